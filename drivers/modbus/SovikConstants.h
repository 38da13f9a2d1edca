#pragma once

#include "PellorConstants.h"

// Constants of the Sovik transmitters, shared by the drivers, the
// simulator (tests/sim) and the tests. Plain C++ so that any target can
// include it without pulling in Qt.
//
// Register numbers as they travel in a request (big-endian on the wire);
// register contents least-significant byte first (a double takes four
// registers, a 16-bit number one, the address one: address byte, then 00).

namespace Sovik {

// Model texts of the registry.
constexpr const char *ModelA = "SovikA";
constexpr const char *ModelB = "SovikB";
constexpr const char *ModelC = "SovikC";
constexpr const char *ModelD = "SovikD";

// Identity (registers 0x0011-0x0015), e.g. "S1C2300117": the family letter
// first, the model's type letter third. SovikA is a SovikC with one input
// fitted and identifies as one. SovikD and SovikB are told by their device
// identification instead (their identity is read, not compared).
constexpr char FamilyLetter = 'S';
constexpr int TypeLetterIndex = 2;
constexpr char LetterC = 'C';

// Device identification of SovikD and SovikB: the maker's brand word and
// one of these product codes (four- and one-channel builds of each range
// and current option).
constexpr const char *BrandWord = Pellor::BrandWord;
constexpr const char *ProductCodesD[] = {"SVD401", "SVD402", "SVD403", "SVD404",
                                         "SVD411", "SVD412", "SVD413", "SVD414",
                                         "SVB101", "SVB102", "SVB111", "SVB112"};
constexpr int ProductCodeCount = 12;

// ---- Register map ---------------------------------------------------------------------
constexpr int RegAddress = 0x0001;        // address byte, 00
constexpr int RegBaudIndex = 0x0002;      // index into the baud list
constexpr int RegFilterIndex = 0x000B;    // index into the filter list
constexpr int RegEnableMask = 0x000D;     // 4 registers: 64-bit mask, bit n-1 = channel n
constexpr int RegIdentity = 0x0011;       // five registers: ten bytes of text
constexpr int RegVersion = 0x0016;        // SovikC, SovikA: two bytes shown as hex
// Wiring block, 4 registers (8 bytes): byte 0 the 2-bit wiring code of
// channel n in bits 2(n-1) and one above (0 two-wire, 1 three-wire, 2 and 3
// four-wire); SovikD keeps a 2-bit range code per channel in byte 1 and a
// 2-bit excitation current code in byte 2, laid out alike.
constexpr int RegWiring = 0x0019;
constexpr int WiringRegisters = 4;
constexpr int RangeByte = 1;
constexpr int CurrentByte = 2;
constexpr const char *Ranges[] = {"25Ω", "100Ω", "1kΩ", "10kΩ"};
constexpr const char *Currents[] = {"1mA", "100uA", "10uA", "2uA"};
// Function codes, 4 registers: byte n-1 is the code of channel n.
// SovikC: 0 "Other", 1 "T(R)", 2 "R(T)"; SovikD: 0 "PT", 1 "CVD", 2 "ITS90";
// any value above 2 reads as 2.
constexpr int RegFunctionCodes = 0x001D;
constexpr int FunctionRegisters = 4;
constexpr int RegValueBase = 0x0041;      // double a channel, 4 registers
constexpr int RegResistanceBase = 0x0051;
// Six doubles a channel: SovikC A, B, C, D and two unused; SovikD Rtp, A,
// B, C, A4, B4.
constexpr int RegCoefficientBase = 0x0075;
constexpr int CoefficientStride = 24;
constexpr int CoefficientDoubles = 6;

// Channel counts.
constexpr int ChannelsA = 1;
constexpr int ChannelsB = 1;
constexpr int ChannelsC = 4;
constexpr int ChannelsD = 4;

// Option lists: the registers hold indices.
constexpr int BaudRates = 9;              // Pellor::BaudRates, "1200" to "230400"
constexpr const char *DefaultBaud = "9600";
constexpr int FilterCount = 16;           // "0" to "15"

} // namespace Sovik
