#pragma once

// Test rig of the block-read collectors: a driver of class D against the
// collector simulator of one model, over loopback TCP or a socat pty opened
// with QSerialPort.
#include "ArvelConstants.h"
#include "BrenikConstants.h"
#include "SimModelsRtd16Brenik.h"
#include "DriverRig.h"

// Protocol waits run this many times faster (block polls, 100 ms pauses,
// link waits), so failure paths take a fraction of a second.
constexpr double kBlockSpeedUp = 10.0;

inline double simTemp(int n)
{
    return SimModels::defaultReading(SimBlock::Quantity::Temperature, n);
}
