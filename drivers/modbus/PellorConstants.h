#pragma once

// Constants of the Pellor input modules, shared by the drivers, the module
// simulator (tests/sim) and the tests. Plain C++ so that any target can
// include it without pulling in Qt.
//
// Register numbers are Modbus holding-register numbers as they travel in a
// request (big-endian on the wire); register contents travel
// least-significant byte first (a double takes four registers, a 16-bit
// number one, the module address one: address byte, then 00).

namespace Pellor {

// Identity (registers 0x0011-0x0015): UTF-8 text, padded with zero bytes,
// e.g. "PL21C00417": the family prefix, two digits of hardware generation,
// the model's type letter at index 4, then the serial number.
constexpr const char *IdentityPrefix = "PL";
constexpr int TypeLetterIndex = 4;
constexpr char LetterA = 'A';
constexpr char LetterB = 'B';
constexpr char LetterC = 'C';
constexpr char LetterD = 'D';
constexpr char LetterE = 'E';
// The PellorF and PellorG modules run the PellorH firmware with fewer inputs
// fitted: they identify as PellorH modules.
constexpr char LetterH = 'H';

// Model texts of the registry.
constexpr const char *ModelA = "PellorA";
constexpr const char *ModelB = "PellorB";
constexpr const char *ModelC = "PellorC";
constexpr const char *ModelD = "PellorD";
constexpr const char *ModelE = "PellorE";
constexpr const char *ModelF = "PellorF-P";
constexpr const char *ModelG = "PellorG-P";
constexpr const char *ModelH = "PellorH-P";

// ---- Registers every module keeps ----------------------------------------------
constexpr int RegAddress = 0x0001;       // address byte, 00
constexpr int RegBaudIndex = 0x0002;     // index into the baud list
constexpr int RegFilterIndex = 0x000A;   // index into the filter list
constexpr int RegIdentity = 0x0011;      // five registers: ten bytes of text
constexpr int RegVersion = 0x0016;       // two bytes shown as four hex digits

// ---- PellorA, PellorB and the PellorH modules (F, G, H) --------------------------
constexpr int RegEnableMask = 0x0003;    // H: 32-bit mask, bit n-1 = channel n
constexpr int RegIp = 0x0005;            // A: four octets
constexpr int RegSubnetMask = 0x0007;    // A: four octets
constexpr int RegPort = 0x0009;          // A: TCP port
constexpr int RegRate = 0x0009;          // H: sampling rate 1-10 (scans a second)
constexpr int RegFunction = 0x000B;      // A: one function, 16-bit code;
                                         // H: 2-bit codes, four registers
constexpr int RegValueBase = 0x0019;     // double a channel, 4 registers
constexpr int RegResistanceBase = 0x0059;
constexpr int RegCoefficientBase = 0x0099;  // four doubles a channel (A "Other":
constexpr int CoefficientStride = 16;       // two floats Rp, beta first)
constexpr int CoefficientDoubles = 4;
// A's module function (16-bit): 1 "Other", 2 "T(R)", 3 "R(T)".
constexpr int FunctionOther = 1;
constexpr int FunctionTR = 2;
constexpr int FunctionRT = 3;
constexpr int FunctionRegisters = 4;     // H: 8 bytes of 2-bit codes

// ---- PellorC, PellorE, PellorD (RTU framing only) ---------------------------------
constexpr int RegSpeed = 0x000C;         // 3 fast, 2 medium, 1 slow
constexpr int SpeedFast = 3;
constexpr int SpeedMedium = 2;
constexpr int SpeedSlow = 1;
constexpr int RegFunctionCodes = 0x0021; // four registers of 2-bit codes
constexpr int RegValueBase8 = 0x0041;
constexpr int RegResistanceBase8 = 0x0061;
constexpr int RegCoefficientBase8 = 0x0081; // six doubles a channel
constexpr int CoefficientStride8 = 24;
constexpr int CoefficientDoubles8 = 6;

// 2-bit channel codes (H, C, E, D): channel n in byte (n-1)/4, bits
// 2*((n-1)%4) and one above. Thermistor channels: 0 "Other", 1 "T(R)",
// 2 "R(T)"; platinum channels: 0 "PT", 1 "CVD", 2 "ITS90"; 3 reads as 2.
constexpr int Code0 = 0;
constexpr int Code1 = 1;
constexpr int Code2 = 2;

// Channel counts.
constexpr int ChannelsA = 4;
constexpr int ChannelsB = 4;
constexpr int ChannelsF = 2;
constexpr int ChannelsG = 4;
constexpr int ChannelsH = 8;
constexpr int Channels8 = 8;             // C, E, D; D's channel 1 is platinum

// Option lists: the registers hold indices.
constexpr const char *BaudRates[] = {"1200", "2400", "4800", "9600", "19200",
                                     "38400", "57600", "115200", "230400"};
constexpr int BaudRatesABH = 8;          // without 230400
constexpr int BaudRatesCDE = 9;
constexpr const char *DefaultBaud = "9600";
constexpr int FilterCount = 16;          // "0" to "15"
constexpr int RateCount = 10;            // H: rates "1" to "10"

// ---- PellorJ thermistor transmitter (RTU framing only) ------------------------------
// Its own map from register 0: 16-bit settings big-endian, written one
// register at a time with function 06; the address register holds 00, then
// the address byte. Readings and coefficients least-significant byte first.
constexpr const char *ModelJ = "PellorJ";
constexpr int ChannelsJ = 4;
constexpr int RegAddressJ = 0x0000;
constexpr int RegBaudIndexJ = 0x0001;
constexpr int RegFilterIndexJ = 0x0009;
constexpr int RegIdentityJ = 0x0010;        // five registers: ten bytes of text
constexpr int RegValueBaseJ = 0x0018;       // double a channel, 4 registers
constexpr int RegResistanceBaseJ = 0x0058;
constexpr int RegCoefficientBaseJ = 0x0098; // four doubles B0-B3 a channel
constexpr int CoefficientStrideJ = 16;
constexpr int CoefficientDoublesJ = 4;

// Modbus Read Device Identification of the transmitters (PellorJ here, the
// SovikD and SovikB transmitters too): the vendor name is the maker's brand
// word; the product code tells the model. The revision is the firmware version.
constexpr const char *BrandWord = "VESKA";
constexpr const char *ProductCodeJ = "PLJ04";

} // namespace Pellor
