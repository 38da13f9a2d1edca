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
constexpr int Ntc32ModelLetterIndex = 5;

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

// ---- Arvel 32-channel thermistor, 36-channel RTD and 36-channel thermistor collectors ----
namespace Arvel {

constexpr const char *ModelNtc32 = "Arvel-NTC-32CH";
constexpr const char *ModelNtc32Legacy = "Arvel-32CH";   // older name of the same module
constexpr const char *ModelRtd36 = "Arvel-RTD-36CH";
constexpr const char *ModelNtc36 = "Arvel-NTC-36CH";

// 32-channel thermistor collector.
namespace Ntc32 {
constexpr int ChannelCount = 32;
// 32-bit wiring word, least-significant byte first: bit n-1 set = channel n
// four-wire, clear = two-wire. It takes the place of the function codes.
constexpr int RegWiring = 0x000B;
constexpr int WiringRegisters = 2;
// Temperature block: a group of three floats per channel from BlockNtc32Start;
// only the third (registers 4-5 of the group) is the temperature in degC.
constexpr int GroupRegisters = 6;
constexpr int TempRegisterInGroup = 4;
constexpr int TempByteInGroup = 8;         // byte offset of the third float in a group
// Resistances: one float (two registers) per channel.
constexpr int RegResistance = 0x00D9;
constexpr int ResistanceStride = 2;
// Coefficients: four doubles A, B, C, D per channel.
constexpr int RegCoefficient = 0x0119;
constexpr int CoefficientStride = 16;
} // namespace Ntc32

// The two 36-channel collectors (platinum resistance and thermistor) share
// one frame: speed register, 64-bit enable mask, wiring and function codes,
// and two double blocks (temperatures, resistances) of 4 registers per channel.
namespace Ch36 {
constexpr int ChannelCount = 36;
// Speed register (RegScanSpeed): 16-bit code.
constexpr int SpeedSlow = 1;               // "慢速" and any unknown text
constexpr int SpeedMedium = 2;             // "中速"
constexpr int SpeedFast = 3;               // "快速"
// Wiring codes: 16 bytes, 2 bits per channel laid out as the function codes.
constexpr int RegWiring = 0x0019;
constexpr int CodeRegisters = 8;           // wiring and function codes: 8 registers each
constexpr int WireTwo = 0;                 // "二线制"
constexpr int WireThree = 1;               // "三线制"
constexpr int WireFour = 2;                // "四线制"; 3 reads the same
constexpr int BlockRegistersPerChannel = 4;
// Coefficient blocks of channel n at base + stride * (n - 1).
constexpr int RegCoefficient = 0x0161;
constexpr int RtdCoefficientStride = 24;   // six doubles: R0, A, B, C, A4, B4
constexpr int NtcCoefficientStride = 16;   // R(T): four doubles; Other: two floats first
// Function codes of the platinum collector: CodeOther "PT", CodeTR "CVD",
// CodeRT "ITS90". The thermistor collector stores one code per function, and
// reads back what it wrote: 0 "R(T)", 1 "Other" (any code but 0 reads "Other").
constexpr int NtcCodeRT = 0;
constexpr int NtcCodeOther = 1;
} // namespace Ch36

} // namespace Arvel

// ---- Arvel 6-thermistor 2-pressure, 16-channel thermistor and 68-channel thermocouple collectors ----
namespace Arvel {

constexpr const char *Model6Ntc2Pa = "Arvel-6-2";
// One 16-channel thermistor module sold under several names; the last two
// are names that older releases stored.
constexpr const char *ModelNtc16 = "Arvel";
constexpr const char *ModelNtc16Plus = "Arvel-Plus";
constexpr const char *ModelNtc16Brenik = "Brenik-Plus";
constexpr const char *ModelNtc16Legacy = "Arvel-NTC";
constexpr const char *ModelNtc16BrenikLegacy = "Brenik";
constexpr const char *ModelTc68 = "Arvel-TC";

// 6-thermistor 2-pressure collector: channels 1-6 thermistors, 7-8 pressure
// (Pa). Values, resistances and coefficients in the common per-channel blocks.
namespace Ntc6Pa2 {
constexpr int ChannelCount = 8;
constexpr int ThermistorChannels = 6;
} // namespace Ntc6Pa2

// 16-channel thermistor collector: one function for the whole module, a
// 16-bit number in RegFunctionCodes (low byte first). Read back, any value
// but Other and T(R) means R(T). "Other" keeps two floats at the start of
// the channel's coefficient block instead of four doubles.
namespace Ntc16 {
constexpr int ChannelCount = 16;
constexpr int FunctionOther = 1;
constexpr int FunctionTR = 2;
constexpr int FunctionRT = 3;
constexpr int OtherFloatRegisters = 4;   // two floats
} // namespace Ntc16

// 68-channel thermocouple collector: RTU framing only, its own map shifted by
// a five-register (80-bit) enable mask. Readings are floats, two registers a
// channel: voltages (mV) from BlockTc68VoltageStart, temperatures from
// BlockTc68TempStart; identity at RegIdentityTc68.
namespace Tc68 {
constexpr int ChannelCount = 68;
constexpr int RegEnableMask = 0x0003;
constexpr int EnableMaskRegisters = 5;   // 10 bytes, byte k = channels 8k+1..8k+8
constexpr int RegIp = 0x0008;
constexpr int RegSubnetMask = 0x000A;
constexpr int RegPort = 0x000C;
constexpr int RegFilterIndex = 0x000D;
constexpr int RegVersion = 0x0019;
constexpr int RegisterPerChannel = 2;    // one float
// Thermocouple type in the low byte of RegTcType: code = index in this text.
constexpr const char *TypeCodes = "BEJKNRST";
constexpr int TypeCodeCount = 8;
// Its text reader polls every 2 ms, 500 times (about 1 s).
constexpr int ReplyPolls = 500;
constexpr int ReplyPollMs = 2;
} // namespace Tc68

} // namespace Arvel

// ---- Arvel 16-channel resistance-thermometer collector ----
namespace Arvel {

constexpr const char *ModelRtd16 = "Arvel-RTD";

// Platinum channels 1-16 (types, functions and coefficients as the Brenik
// 32-channel resistance-thermometer collector, BrenikConstants.h), with the
// resistance block and the coefficients lower in the map.
namespace Rtd16 {
constexpr int ChannelCount = 16;
constexpr int BlockTempStart = Block16TempStart;              // 0x0019
constexpr int BlockResistanceStart = Block16ResistanceStart;  // 0x0059
// Six doubles per channel: R0, A, B, C, A4, B4 (0x0099-0x0218).
constexpr int RegCoefficient = 0x0099;
constexpr int CoefficientStride = 24;
} // namespace Rtd16

} // namespace Arvel
