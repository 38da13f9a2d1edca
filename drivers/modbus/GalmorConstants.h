#pragma once

// Constants of the Galmor 26-channel multi-function unit, shared by the
// driver, the collector simulator (tests/sim) and the tests. Plain C++ so
// that any target can include it without pulling in Qt.
//
// RTU framing on every link (CRC low byte first). Register contents travel
// least-significant byte first except where noted: the enable mask and the
// channel configuration words travel most significant byte first.

namespace Galmor {

constexpr const char *Model = "Galmor";

// Its identity carries, besides the collectors' prefix, this letter as the
// sixth character (index 5).
constexpr char TypeLetter = 'G';
constexpr int TypeLetterIndex = 5;

// Channels 1-24 multi-function, 25-26 DC current only. A channel n of 1-12
// wired three- or four-wire takes channel n + 12 for its second pair.
constexpr int ChannelCount = 26;
constexpr int FirstCurrentChannel = 25;
constexpr int PairedChannels = 12;

// ---- Register map ------------------------------------------------------------
constexpr int RegAddress = 0x0001;       // address, 00
constexpr int RegBaudIndex = 0x0002;     // position in the baud list, low byte first
constexpr int RegPort = 0x0003;          // TCP port, low byte first
constexpr int RegIp = 0x0004;            // 2 registers: four octets, first first
constexpr int RegSubnetMask = 0x0006;    // 2 registers
constexpr int RegSpeed = 0x000E;         // 3 fast, 2 medium, 1 slow, 0 other (function 06)
// Coefficients of channel n from RegCoefficient + CoefficientStep * (n - 1):
// neighbouring windows overlap.
constexpr int RegCoefficient = 0x0010;
constexpr int CoefficientStep = 2;
constexpr int RegColdJunction = 0x01F0;  // one float for the unit
constexpr int RegIdentity = 0x1000;      // 5 registers: ten characters
constexpr int RegClock = 0x1010;         // 3 registers: year - 2000, month, day, h, min, s
constexpr int RegEnableMask = 0x1017;    // 64-bit mask, most significant byte first
constexpr int RegScanControl = 0x1018;   // written 0 at Open
constexpr int RegInterval = 0x1019;      // 2 registers: hours, minutes, seconds, hundredths
constexpr int RegTrigger = 0x101A;       // written 1: the unit answers with the data frame
constexpr int RegConfig = 0x1020;        // one word a channel, most significant byte first

// Reads the unit answers with more data than registers asked for.
constexpr int ColdJunctionReadRegisters = 1;   // answered with 4 data bytes
constexpr int ColdJunctionDataBytes = 4;
constexpr int EnableMaskReadRegisters = 2;     // answered with 8 data bytes
constexpr int EnableMaskDataBytes = 8;
constexpr int EnableMaskWriteRegisters = 4;
// Its acknowledgements of single-register writes (bytes before the CRC): the
// scan control 4, a configuration word 5 (address, 06, 02, the word).
constexpr int ScanControlAckBytes = 4;
constexpr int ConfigAckBytes = 5;

// Coefficient blocks (registers): R(T) A-D, RTD R0, ITS-90 Rtp, A, B, C,
// A4, B4, scale M, B.
constexpr int ThermistorBlock = 8;
constexpr int R0Block = 2;
constexpr int Its90Block = 12;
constexpr int ScaleBlock = 4;

// ---- Configuration word -------------------------------------------------------
// bits 15-12 type, 11-8 model, 7 unit (0 degC, 1 the raw unit), 6 option
// (100 mA range on 24 V; fixed cold junction), 5-4 wiring, 3-0 range.
constexpr int TypeVoltage = 0;
constexpr int TypeCurrent = 1;
constexpr int TypeResistance = 2;
constexpr int TypeFrequency = 3;
constexpr int TypePlatinum = 8;
constexpr int TypeThermistor = 9;
constexpr int TypeThermocouple = 10;
constexpr int UnitBit = 0x0080;
constexpr int OptionBit = 0x0040;

// Tries.
constexpr int ConfigTries = 3;
constexpr int ColdJunctionWriteTries = 4;
// A scan read waits for the data frame through this many reader rounds
// (a slow scan of 26 channels takes its time); ReadScan triggers twice.
constexpr int ScanReadRounds = 52;
constexpr int ScanTries = 2;
// The interval's hours take one byte.
constexpr int MaxIntervalHours = 255;

} // namespace Galmor
