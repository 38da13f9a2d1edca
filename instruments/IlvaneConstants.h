#pragma once

// Reference thermometer "OV Ilvane": the frame layout the driver
// (CriteriaIlvane), its simulator and their tests share.
namespace Ilvane {

// A reading frame: 17 05, sixteen bytes the driver does not use, the reading
// as an IEEE single (most significant byte first) at byte 18, two more bytes.
constexpr int FrameLength = 24;
constexpr char FrameStart0 = 0x17;
constexpr char FrameStart1 = 0x05;
constexpr int ReadingOffset = 18;

// Commands (hex text, before the XOR check byte).
constexpr const char *CommandStart = "04050200";
constexpr const char *CommandStop = "04050101";

} // namespace Ilvane
