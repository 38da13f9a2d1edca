#pragma once

// Constants of the Hestra N card cage, shared by the driver, the collector
// simulator (tests/sim) and the tests. Plain C++ so that any target can
// include it without pulling in Qt.
//
// A chassis of up to twelve plug-in boards of eight channels each; channel
// n = board x 100 + c (board 1-12, c 1-8). Modbus RTU or Modbus TCP framing,
// as Open finds out. Register contents travel least-significant byte first.

namespace Hestra {

constexpr const char *Model = "Hestra-N";
constexpr const char *ModelLegacy = "Hestra";

// The identity (ten characters at RegIdentity) begins with this letter and
// carries IdentityLetter at index 3.
constexpr const char *IdentityPrefix = "H";
constexpr char IdentityLetter = 'N';
constexpr int IdentityLetterIndex = 3;

constexpr int BoardCount = 12;
constexpr int ChannelsPerBoard = 8;
constexpr int ChannelsPerBoardNumber = 100;   // channel = board x 100 + c
// A board's code registers hold sixteen 2-bit codes; positions 0-7 are its
// channels, 8-15 are kept as read.
constexpr int CodePositions = 16;
constexpr int CodeRegisters = 2;

// ---- Register map ------------------------------------------------------------
constexpr int RegAddress = 0x0001;      // address byte, 00
constexpr int RegBaudIndex = 0x0002;    // position in the baud list
constexpr int RegIp = 0x0005;           // 2 registers: four octets
constexpr int RegSubnetMask = 0x0007;   // 2 registers
constexpr int RegPort = 0x0009;         // low byte first
constexpr int RegPresence = 0x000F;     // 2 registers: bit i of byte i / 8 = board index i present
constexpr int PresenceRegisters = 2;
constexpr int RegIdentity = 0x0011;     // 5 registers: ten characters
constexpr int RegVersion = 0x0016;      // shown as the four hex digits
// Board index i (0-11) from here on: its readings, type, codes, coefficients.
constexpr int BoardStride = 0x138;
constexpr int RegBlock = 0x001D;        // 16 doubles: degC of channels 1-8, then raw values
constexpr int BlockStride = 0x44;
constexpr int BlockRegisters = 0x40;
constexpr int BlockValues = 16;
constexpr int RegBoardType = 0x034A;    // second data byte: BoardNtc, BoardRtd or BoardTc
constexpr int RegWiring = 0x0359;       // 2 registers: sixteen 2-bit wiring codes
constexpr int RegFunction = 0x035B;     // 2 registers: sixteen 2-bit function codes
// Coefficient block of channel c of board index i at
// RegCoefficient + BoardStride * i + CoefficientStride * (c - 1).
constexpr int RegCoefficient = 0x035D;
constexpr int CoefficientStride = 0x1C;

constexpr int BoardNtc = 1;
constexpr int BoardRtd = 2;
constexpr int BoardTc = 3;

// Coefficient blocks (registers): ITS-90 six doubles, PT/CVD/R(T)/T(R) four,
// "Other" and thermocouples two; each ends with the two floats below.
constexpr int Its90BlockRegisters = 28;
constexpr int FourBlockRegisters = 20;
constexpr int ScaleBlockRegisters = 12;
constexpr float BlockTailLow = -100.0f;
constexpr float BlockTailHigh = 700.0f;

// ---- Tries --------------------------------------------------------------------
// The reply reader: 500 polls of 2 ms.
constexpr int ReplyPolls = 500;
constexpr int ReplyPollMs = 2;
// A board's data block: 3 tries, 100 ms after a failed one.
constexpr int BlockTries = 3;
constexpr int BlockPauseMs = 100;
// Code and coefficient writes: 3 tries, 200 ms after an unanswered one; a
// coefficient write is followed by a rest of 200 ms.
constexpr int WriteTries = 3;
constexpr int WritePauseMs = 200;

// The baud list (the register holds the position).
constexpr const char *BaudRates[] = {"1200", "2400", "4800", "9600", "19200",
                                     "38400", "57600", "115200", "230400"};
constexpr int BaudRateCount = 9;
constexpr const char *DefaultBaud = "9600";

} // namespace Hestra
