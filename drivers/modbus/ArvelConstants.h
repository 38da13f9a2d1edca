#pragma once

// Constants of the Arvel and Brenik collector family, shared by the drivers,
// the collector simulator (tests/sim) and the tests. Plain C++ so that any
// target can include it without pulling in Qt.
//
// Register numbers are Modbus holding-register numbers as they travel in a
// request (big-endian on the wire). Register contents travel least-significant
// byte first: a double takes four registers, a float two, a 16-bit number one
// (low byte first), the module address one (address byte, then 00).

namespace Arvel {

// Every collector of the family reports a ten-character identity (registers
// 0x0011-0x0015) beginning with this prefix; the comparison is exact and
// case-sensitive.
constexpr const char *IdentityPrefix = "ARV";
constexpr int IdentityLength = 10;

// The 32-channel thermistor collector carries this letter as the sixth
// character (index 5) of its identity.
constexpr char Ntc32ModelLetter = 'T';

// Model texts of the registry.
constexpr const char *Model12Ntc4Rh = "Arvel-12-4";

// ---- Common register map --------------------------------------------------
constexpr int RegAddress = 0x0001;        // 1 register: address byte, 00
constexpr int RegBaudIndex = 0x0002;      // 1 register: index into the baud list
constexpr int RegEnableMask32 = 0x0003;   // 2 registers: 32-bit mask, LSB first
constexpr int RegIp = 0x0005;             // 2 registers: four octets, first first
constexpr int RegSubnetMask = 0x0007;     // 2 registers: four octets
constexpr int RegPort = 0x0009;           // 1 register: 16-bit, low byte first
constexpr int RegFilterIndex = 0x000A;    // 1 register: index into the filter list
constexpr int RegFunctionCodes = 0x000B;  // 4 registers: 2 bits per channel, 32 channels
constexpr int RegScanSpeed = 0x000C;      // single classes only
constexpr int RegEnableMask64 = 0x000D;   // 4 registers: 64-bit mask (36-channel classes)
constexpr int RegTcType = 0x000E;         // 68-channel thermocouple class only
constexpr int RegIdentity = 0x0011;       // 5 registers: ten characters
constexpr int RegIdentityTc68 = 0x0014;   // the thermocouple collector keeps it here
constexpr int RegVersion = 0x0016;        // 1 register: two bytes shown as hex
constexpr int RegFunctionCodes64 = 0x0021;// 8 registers: 2 bits per channel, 64 channels

// Per-channel blocks of the collectors of up to 16 channels
// (12NTC_4RH, 6NTC_2Pa, NTC_16CH). Channel n (1-based) lives at
// base + stride * (n - 1).
constexpr int RegValueBase = 0x0019;        // double: value in the channel's unit
constexpr int RegResistanceBase = 0x0059;   // double: resistance in ohm
constexpr int RegCoefficientBase = 0x0099;  // four doubles
constexpr int ValueStride = 4;              // registers per double
constexpr int CoefficientStride = 16;       // registers per coefficient block

// Raw block starts of the block-read classes.
constexpr int Block36TempStart = 0x0041;
constexpr int Block36ResistanceStart = 0x00D1;
constexpr int Block16TempStart = 0x0019;
constexpr int Block16ResistanceStart = 0x0059;
constexpr int BlockBrenikTempStart = 0x0019;
constexpr int BlockBrenikResistanceStart = 0x0099;
constexpr int BlockNtc32Start = 0x0019;
constexpr int BlockTc68TempStart = 0x00B3;
constexpr int BlockTc68VoltageStart = 0x002B;

// ---- Channel function codes (2 bits per channel) --------------------------
// Channel n: byte (n-1)/4 of the code bytes, bits 2*((n-1)%4) and one above.
constexpr int CodeOther = 0;   // "Other" (NTC) / "PT" (RTD)
constexpr int CodeTR = 1;      // "T(R)"  (NTC) / "CVD" (RTD)
constexpr int CodeRT = 2;      // "R(T)"  (NTC) / "ITS90" (RTD); 3 reads the same

// ---- Option lists -----------------------------------------------------------
// The registers hold indices into these lists.
constexpr const char *BaudRates8[] = {"1200", "2400", "4800", "9600",
                                      "19200", "38400", "57600", "115200"};
constexpr int BaudRates8Count = 8;
constexpr const char *BaudRates9[] = {"1200", "2400", "4800", "9600", "19200",
                                      "38400", "57600", "115200", "230400"};
constexpr int BaudRates9Count = 9;
constexpr int BaudRatesTc68Count = 7; // the first seven of BaudRates8
constexpr const char *DefaultBaud = "9600";
constexpr int FilterCount = 16;       // "0" to "15"; the index equals the number

// ---- 12-thermistor 4-humidity collector -------------------------------------
namespace Ntc12Rh4 {
constexpr int ChannelCount = 16;
constexpr int ThermistorChannels = 12; // channels 1-12; 13-16 are humidity
} // namespace Ntc12Rh4

} // namespace Arvel
