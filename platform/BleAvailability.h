#pragma once

// Whether this program can reach Bluetooth LE devices at all: the reference
// thermometer (linked only over Bluetooth LE) is offered to the operator
// only then: when the Bluetooth LE backend (BleBackend) says this system has
// a Bluetooth LE layer. Without it the calibration page offers only the
// source's built-in reference and typed values. Tests force either answer.
namespace BleAvailability {

// The backend's answer, or the forced one while an override is set. Cheap;
// called on the GUI thread when the calibration page fills its lists.
bool isAvailable();

enum class Override { None, Available, Unavailable };
// Tests: force the answer (None restores the backend's).
void setOverride(Override value);

} // namespace BleAvailability
