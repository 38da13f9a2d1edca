#pragma once

// Facts of the Lurren resistance-thermometer readout shared by its driver,
// its simulator and its tests: the model text, the channel count and the
// code tables of its commands (index = device code).
namespace Lurren {

constexpr char Model[] = "Lurren";
constexpr int Channels = 21;

// Channel functions ("TEMP:RES:TYPE").
constexpr const char *Functions[] = {"PT",  "CVD",   "ITS90", "3916",  "NTC",  "T(R)",
                                     "R(T)", "NI618", "NI672", "CU427", "CU428"};
// Reference resistor ("TEMP:CALRES"); unlike the Kesmo thermometer, 2 is 1 kΩ.
constexpr const char *Calres[] = {"25\u03A9", "100\u03A9", "1K\u03A9", "10K\u03A9"};
// Rate codes ("RATE") of the speeds "快速", "中速", "慢速", "标准": 1 to 4;
// the code is also the seconds per channel of a scan.
constexpr int RateCodes = 4;

} // namespace Lurren
