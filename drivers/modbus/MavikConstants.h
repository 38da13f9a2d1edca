#pragma once

// Constants of the Mavik 21-channel collectors, shared by the driver, the
// collector simulator (tests/sim) and the tests. Plain C++ so that any
// target can include it without pulling in Qt.
//
// The collectors keep the common register map of the Arvel collectors
// (ArvelConstants.h: address, baud, enable mask, IP, mask, port, filter,
// identity, version) and speak RTU on serial and network links alike.
// Register contents travel least-significant byte first.

namespace Mavik {

constexpr const char *ModelNtc = "Mavik-NTC";
constexpr const char *ModelNtcLegacy = "Mavik";
constexpr const char *ModelRtd = "Mavik-RTD";

// The standard channel "001" (a four-wire platinum thermometer, ITS-90)
// and the measuring channels "101" - "120". Registers are laid out by
// position: "001" is 0, channel n of 101-120 is n - 100.
constexpr int ChannelCount = 21;
constexpr int StandardChannel = 1;
constexpr int FirstChannel = 101;
constexpr int LastChannel = 120;

// ---- Register map beyond the common one ----------------------------------------
// RTD model: 2-bit conversion code of each position (00 PT, 01 CVD, 10 ITS90).
constexpr int RegConversionCodes = 0x000D;
constexpr int ConversionRegisters = 4;
// Readings, a double at 4 registers a position.
constexpr int RegTemperature = 0x0019;
constexpr int RegResistance = 0x006D;
// The standard channel's six coefficients (R0, A, B, C, A4, B4).
constexpr int RegStandardCoefficients = 0x00C1;
constexpr int StandardDoubles = 6;
// Channel n of 101-120 from here: four doubles (A, B, C, D) on the NTC
// model, six (R0, A, B, C, A4, B4) on the RTD model.
constexpr int RegChannelCoefficients = 0x00D9;
constexpr int NtcCoefficientStride = 16;
constexpr int RtdCoefficientStride = 24;
constexpr int NtcDoubles = 4;
constexpr int RtdDoubles = 6;

constexpr int FilterCount = 16;
constexpr int BaudCount = 7;   // 1200 - 57600

} // namespace Mavik
