#pragma once

// Constants of the Jorvel two-channel thermometer, shared by the driver, the
// collector simulator (tests/sim) and the tests. Plain C++ so that any
// target can include it without pulling in Qt.
//
// Two protocols share its link: Modbus RTU for the device registers and the
// two temperatures (register contents least-significant byte first), and the
// probe-memory protocol of length-prefixed frames closed by an XOR byte.

namespace Jorvel {

constexpr const char *Model = "Jorvel Plus";
constexpr const char *ModelLegacy = "Jorvel";
// The first line of a data file the thermometer records begins with this.
constexpr const char *FileDesignation = "JORVL";

constexpr int ChannelCount = 2;

// ---- Register map ------------------------------------------------------------
constexpr int RegIdentity = 0x0001;      // 5 registers: ten characters
constexpr int RegFilterIndex = 0x0015;   // index into the filter list, low byte first
constexpr int RegAddress = 0x0016;       // address byte, 00 (the probe reads it from unit 00)
constexpr int RegVersion = 0x001D;       // shown as the four hex digits
constexpr int RegClock = 0x0020;         // 3 registers: year - 2000, month, day, h, min, s
// Twelve registers of measurements: channel 1 a float at data bytes 0-3,
// channel 2 at data bytes 20-23.
constexpr int RegMeasurements = 0x004B;
constexpr int MeasurementRegisters = 12;
constexpr int Channel2Byte = 20;

constexpr int FilterCount = 16;
constexpr const char *Baud = "115200";

// ---- Probe memory protocol ---------------------------------------------------
// A frame: L (bytes that follow, checksum included), command, channel,
// payload, XOR of every byte before it.
constexpr unsigned char ProbeQuery = 0x0B;
constexpr unsigned char ProbeWrite = 0x09;
// A channel without a probe answers a query with a frame of L 04 (04 0B ...).
constexpr unsigned char NoProbeLength = 0x04;
// Probe record: type and subtype at bytes 3 and 4, serial number (8) and
// date (3) at 5-15, coefficient doubles from byte 16, then an 8-byte block
// that a write copies back unchanged, then the checksum.
constexpr int RecordTypeByte = 3;
constexpr int RecordSubtypeByte = 4;
constexpr int RecordKeptStart = 5;
constexpr int RecordKeptBytes = 11;
constexpr int RecordCoefficientStart = 16;
constexpr int RecordTrailerBytes = 8;
// A write is acknowledged by a frame of this many bytes.
constexpr int ProbeAckBytes = 5;

constexpr int TypePlatinum = 1;
constexpr int TypeThermistor = 2;
constexpr int TypeThermocouple = 3;
constexpr int SubtypeIts90 = 1;          // platinum
constexpr int SubtypePt100 = 2;
constexpr int SubtypeCvd = 3;
constexpr int SubtypeRT = 1;             // thermistor
constexpr int SubtypeThermistorAuto = 2;
// Thermocouple subtypes: position in the thermocouple list + 1 (B 1 ... U 12);
// S (9) keeps four coefficients.
constexpr int SubtypeThermocoupleS = 9;

// The probe reader: 3000 polls of 1 ms.
constexpr int ProbeReplyPolls = 3000;
constexpr int ProbeReplyPollMs = 1;

} // namespace Jorvel
