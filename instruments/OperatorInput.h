#pragma once

#include <QString>
#include <QtGlobal>

// Strict parsing of the device settings an operator types (module address,
// IP address and subnet mask, TCP port, serial port) before any of them goes
// into an instrument command or opens a link. A text is taken only when it
// is exactly the form asked for - digits only, in range; a port that exists
// - so nothing else (a CR, LF, ";" or ",", a sign, blanks) can reach the
// instrument; the callers show a clear message and send nothing when a
// value is refused.
namespace OperatorInput {

// Module address: exactly two hex digits, 01-F7 (1-247).
bool parseModuleAddress(const QString &text, quint8 *address);
// Dotted IPv4 text: four decimal parts of 1-3 digits, each 0-255, no
// leading zero ("0" itself is fine).
bool parseOctets(const QString &text, quint8 octets[4]);
// TCP port: decimal digits only, no leading zero, 1-65535.
bool parsePort(const QString &text, quint16 *port);
// Serial port: a name the system lists, or the absolute path of an existing
// character device (a USB adapter's or a pseudo-terminal's node, or a link
// to one), so a port the list does not show can still be typed.
bool serialPortExists(const QString &port);

} // namespace OperatorInput
