#pragma once

// Constants of the Brenik 32-channel collectors (platinum resistance and
// thermistor), shared by the drivers, the collector simulator (tests/sim) and
// the tests. They speak the Arvel family's protocol and common register map
// (ArvelConstants.h), identity prefix included.

#include "ArvelConstants.h"

namespace Brenik {

// Model texts of the registry; the second of each pair is the name that
// older releases stored for the same module.
constexpr const char *ModelRtd32 = "Brenik-Plus-RTD-32CH";
constexpr const char *ModelRtd32Legacy = "Brenik-RTD-32CH";
constexpr const char *ModelNtc32 = "Brenik-Plus-NTC-32CH";
constexpr const char *ModelNtc32Legacy = "Brenik-NTC-32CH";

constexpr int ChannelCount = 32;

// Value blocks, one double (4 registers) per channel, read as raw blocks:
// temperatures in degC, then resistances in ohm.
constexpr int BlockTempStart = Arvel::BlockBrenikTempStart;              // 0x0019-0x0098
constexpr int BlockResistanceStart = Arvel::BlockBrenikResistanceStart;  // 0x0099-0x0118
constexpr int BlockRegistersPerChannel = 4;

// Coefficients of channel n at RegCoefficient + stride * (n - 1).
constexpr int RegCoefficient = 0x0119;
// Platinum: six doubles R0, A, B, C, A4, B4 (0x0119-0x0418).
constexpr int RtdCoefficientStride = 24;
constexpr int RtdCoefficientCount = 6;
// Thermistor: "R(T)"/"T(R)" four doubles; "Other" two floats (Rp, beta) in
// the first four registers of the 16 (0x0119-0x0318).
constexpr int NtcCoefficientStride = 16;
constexpr int NtcCoefficientCount = 4;
constexpr int NtcFloatRegisters = 4;

} // namespace Brenik
