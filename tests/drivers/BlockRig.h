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

// A channel record as the setup pages hand it over.
inline Struct_Channel channelRecord(int n, const QString &unit, const QString &type = QString(),
                                    const QString &range = QString(),
                                    const QString &wire = QString())
{
    return makeChannel(n, type, range, wire, unit);
}

inline double simTemp(int n)
{
    return SimModels::defaultReading(SimBlock::Quantity::Temperature, n);
}
