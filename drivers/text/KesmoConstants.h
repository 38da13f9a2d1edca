#pragma once

// Facts of the Kesmo thermometer shared by its driver, its simulator and its
// tests: the model text, the channel count and the code tables of its
// commands (index = device code).
namespace Kesmo {

constexpr char Model[] = "Kesmo";
constexpr int Channels = 4;

// "TEMP:TYPE": 0 platinum resistance, 1 thermistor, 2 thermocouple.
constexpr int TypePlatinum = 0;
constexpr int TypeThermistor = 1;
constexpr int TypeThermocouple = 2;

constexpr const char *NtcFunctions[] = {"Other", "T(R)", "R(T)"};          // "TEMP:NTC:TYPE"
constexpr const char *RtdFunctions[] = {"PT", "CVD", "ITS90"};             // "TEMP:RTD:TYPE"
constexpr const char *TcTypes[] = {"B", "E", "J", "K", "N", "R", "S", "T", "Au-Pt"};   // "TEMP:TC:TYPE"
// Reference resistor of a platinum channel ("TEMP:CALRES").
constexpr const char *Calres[] = {"25\u03A9", "100\u03A9", "10K\u03A9"};
// Cold-junction mode of a thermocouple channel ("TEMP:TC:COLDTYPE"):
// 0 external compensation, 1 fixed cold junction.
constexpr int ColdExternal = 0;
constexpr int ColdFixed = 1;

} // namespace Kesmo
