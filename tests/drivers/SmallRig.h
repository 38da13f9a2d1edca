#pragma once

// Test rig of the 6-thermistor 2-pressure, 16-channel thermistor and
// 68-channel thermocouple collectors: a driver of type Dev (usually a
// subclass exposing protected operations) against the simulator of its model
// over loopback TCP or over a socat pty opened with QSerialPort.
#include "ArvelConstants.h"
#include "DriverRig.h"

// Every protocol wait of the drivers runs this many times faster, so failure
// paths (3 s reply timeouts, 1 s block timeouts, 3 s settle) take little time.
constexpr double kSmallSpeedUp = 20.0;
