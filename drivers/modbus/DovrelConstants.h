#pragma once

// Constants of the Dovrel precision thermometers, shared by the drivers,
// the simulator (tests/sim) and the tests. Plain C++ so that any target can
// include it without pulling in Qt.
//
// One channel; the common register map of the collectors (address 0x0001,
// baud 0x0002, filter 0x000A, identity 0x0011, version 0x0016), RTU framing
// only; register contents least-significant byte first.

namespace Dovrel {

// Model texts of the registry; "Dovrel" is the name older releases stored
// for the thermistor model.
constexpr const char *ModelNtc = "Dovrel-NTC";
constexpr const char *ModelNtcLegacy = "Dovrel";
constexpr const char *ModelRtd = "Dovrel-RTD";

// Identity (registers 0x0011-0x0015), e.g. "DV20N00153": the family prefix,
// then the instrument's own characters.
constexpr const char *IdentityPrefix = "DV";

constexpr int RegAddress = 0x0001;      // address byte, 00
constexpr int RegBaudIndex = 0x0002;    // index into the baud list, 16-bit
constexpr int RegFilterIndex = 0x000A;  // index into the filter list
constexpr int RegIdentity = 0x0011;
constexpr int RegVersion = 0x0016;
constexpr int RegValue = 0x0019;        // double: temperature in degC
constexpr int RegResistance = 0x0059;   // double: resistance in ohm
// The probe's coefficients: NTC four doubles (R(T) B0-B3), RTD six doubles
// (ITS90: R0, A, B, C, A4, B4). The instrument computes in single precision.
constexpr int RegCoefficient = 0x0099;
constexpr int NtcCoefficientDoubles = 4;
constexpr int RtdCoefficientDoubles = 6;

constexpr int Channels = 1;
constexpr const char *BaudRates[] = {"1200", "2400", "4800", "9600", "19200", "38400", "57600"};
constexpr int BaudRateCount = 7;
constexpr const char *DefaultBaud = "9600";
constexpr int FilterCount = 16;         // "0" to "15"

} // namespace Dovrel
