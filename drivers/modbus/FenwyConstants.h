#pragma once

// Constants of the Fenwy V1 collectors, shared by the drivers, the collector
// simulator (tests/sim) and the tests. Plain C++ so that any target can
// include it without pulling in Qt.
//
// RTU framing on every link, with the CRC high byte first (the other Modbus
// collectors send it low byte first). Register numbers travel big-endian as
// usual; 16-bit register contents travel high byte first as well, floats
// (two registers) least-significant byte first. A write of several
// registers is answered with the whole request.

namespace Fenwy {

// Model texts of the registry; the last three are names older releases stored.
constexpr const char *ModelNtcV1 = "Fenwy-NTC-V1";
constexpr const char *ModelNtcV1_1 = "Fenwy-NTC-V1.1";
constexpr const char *ModelRtdV1 = "Fenwy-RTD-V1";
constexpr const char *ModelPcr = "Fenwy-PCR";
constexpr const char *ModelTcV1 = "Fenwy-TC-V1";
constexpr const char *ModelTcLegacy = "Fenwy-TC";
constexpr const char *ModelNtcLegacy = "Fenwy-NTC";   // reaches V1 through the registry's alias
constexpr const char *ModelRtdLegacy = "Fenwy-RTD";

// Sixteen channel positions two-wire, eight three- or four-wire.
constexpr int ChannelCount = 16;
constexpr int WiredChannelCount = 8;

// ---- Register map ------------------------------------------------------------
constexpr int RegAddress = 0x0001;      // 00, address (16-bit, high byte first)
constexpr int RegBaudIndex = 0x0002;    // position in the baud list
constexpr int RegPort = 0x0003;         // TCP port
constexpr int RegIp = 0x0004;           // 2 registers: four octets, first first
constexpr int RegSubnetMask = 0x0006;   // 2 registers
constexpr int RegWiring = 0x000C;       // wiring code (below)
constexpr int RegFunction = 0x000D;     // thermistor function or thermocouple type
constexpr int RegSpeed = 0x000E;        // 3 fast, 2 medium, 1 slow, 0 other
// Coefficients of channel n from RegCoefficient + CoefficientStep * (n - 1):
// the step is 2 registers whatever the block, so neighbouring windows overlap.
constexpr int RegCoefficient = 0x0010;
constexpr int CoefficientStep = 2;
constexpr int RegTemperature = 0x0100;  // one float (2 registers) a position, degC
constexpr int RegRaw = 0x0200;          // the same in the channel's other unit (ohm, mV)
constexpr int RegIdentity = 0x1000;     // 5 registers: ten characters
constexpr int RegClock = 0x1010;        // 3 registers: year - 2000, month, day, h, min, s

// Wiring codes of RegWiring: any other value reads as two-wire.
constexpr int WireThree = 1;
constexpr int WireFour = 2;

// Coefficient blocks (registers): thermistor A-D, platinum R0, ITS-90 R0, A,
// B, C, A4, B4, thermocouple scale M, B.
constexpr int ThermistorBlock = 8;
constexpr int R0Block = 2;
constexpr int Its90Block = 12;
constexpr int ScaleBlock = 4;

// Tries: configuration and speed registers and the reading blocks 4, the
// others as the Modbus conventions have them.
constexpr int ConfigTries = 4;
constexpr int ScanTries = 4;
// The collectors want a rest between the reads of their settings.
constexpr int SettingReadPauseMs = 200;

// Baud rates, the register holds the position.
constexpr const char *BaudRates[] = {"2400", "4800", "9600", "19200", "38400", "57600"};
constexpr int BaudRateCount = 6;
constexpr const char *DefaultBaud = "9600";

// Thermocouple types of the thermocouple model: code = position + 1.
constexpr const char *TcTypes[] = {"A", "B", "C", "D", "E", "G", "J", "K", "L", "M",
                                   "N", "P", "R", "S", "T", "U", "BP", "XK", "Au_Pt", "Pt_Pd"};
constexpr int TcTypeCount = 20;
constexpr int FirstTcCode = 1;
// Thermistor functions of the V1.1 model: code = position.
constexpr int FirstThermistorCode = 0;

// A recorded data file has its "Time" column and at least eight channel columns.
constexpr int RecordedMinFields = 9;

} // namespace Fenwy
