#pragma once

// Test rig of the block-read collectors (32-channel thermistor, 36-channel
// platinum and thermistor): a driver of type Dev against the simulator of
// its model over loopback TCP or a socat pty opened with QSerialPort, in
// RTU framing or in Modbus TCP framing.
#include "ArvelConstants.h"
#include "DriverRig.h"

// Every protocol wait of the driver runs this many times faster, so the
// failure paths (1.1 s block timeouts, 3 s reply timeouts, 300 ms pauses)
// take a fraction of the time.
constexpr double kBlockSpeedUp = 10.0;
