#pragma once

// Test rig: a CollectionArvel_12NTC_4RH driven against the collector
// simulator over loopback TCP or over a socat pty opened with QSerialPort.
#include "ArvelConstants.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "DriverRig.h"

#include <QTcpServer>

// Every protocol wait of the driver runs this many times faster, so the
// failure paths (3 s reply timeouts, 4 s link waits, 1 s setting pauses)
// take a fraction of a second.
constexpr double kSpeedUp = 10.0;

// Exposes the protected register operations to the tests.
class TestArvel12 : public CollectionArvel_12NTC_4RH
{
public:
    using CollectionArvel_12NTC_4RH::CollectionArvel_12NTC_4RH;
    using ModbusHexCollection::exchange;
    using ModbusHexCollection::options;
    using ArvelCollection::getChannelFunction;
    using ArvelCollection::getTemp;
    using ModbusHexCollection::setAddress;
    using ArvelCollection::setChannelState;
    using ModbusHexCollection::setIP;
    using ModbusHexCollection::setPort;
};

struct ArvelRig : DriverRig<TestArvel12>
{
    ArvelRig() : DriverRig(Arvel::Model12Ntc4Rh) {}
};

// The simulator's default readings of this model.
inline double defaultValue(int n)
{
    return SimModels::defaultReading(n <= 12 ? SimBlock::Quantity::Temperature
                                             : SimBlock::Quantity::Humidity, n);
}
inline double defaultResistance(int n)
{
    return SimModels::defaultReading(SimBlock::Quantity::ThermistorOhm, n);
}

inline QString rtu(const QString &hex)
{
    return hex.toUpper() + Collection::GetCRC16(hex);
}

