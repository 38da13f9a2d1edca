#pragma once

// Facts of the Fenwy V2 collectors shared by their drivers, their simulator
// and their tests: model texts, the identity tag each model's "*IDN?" reply
// begins with, channel counts and the special channels.
namespace FenwyV2 {

// Model texts; the legacy texts older releases stored for the first two.
constexpr char ModelNtc[] = "Fenwy-NTC-V2";
constexpr char LegacyNtc[] = "Fenwy-NTC";
constexpr char ModelRtd[] = "Fenwy-RTD-V2";
constexpr char LegacyRtd[] = "Fenwy-RTD";
constexpr char ModelVs[] = "Fenwy-VS";
constexpr char ModelTc[] = "Fenwy-TC-V2";
constexpr char ModelHt[] = "Fenwy-HT";
constexpr char ModelHt8[] = "Fenwy-HT-8P";

// Identity tags (case-sensitive prefixes of the "*IDN?" reply).
constexpr char TagNtc[] = "NT";
constexpr char TagRtd[] = "RT";
constexpr char TagVs[] = "VS";
constexpr char TagTc[] = "TC";
constexpr char TagHt[] = "HT";   // both HT models

constexpr int ChannelsNtc = 8;
constexpr int ChannelsRtd = 8;
constexpr int ChannelsScanner = 69;
constexpr int PressureChannel = 69;     // the scanners' last channel
constexpr int ChannelsHt = 19;
constexpr int HtFirstHumidity = 16;     // channels 1-15 platinum, 16-19 humidity
constexpr int ChannelsHt8 = 16;         // eight temperature/humidity pairs

} // namespace FenwyV2
