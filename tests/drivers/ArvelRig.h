#pragma once

// Test rig: a CollectionArvel_12NTC_4RH driven against the collector
// simulator over loopback TCP or over a socat pty opened with QSerialPort.
#include "ArvelConstants.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "SimServer.h"
#include "Timing.h"

#include <QTcpServer>
#include <QtTest>
#include <memory>

// Every protocol wait of the driver runs this many times faster, so the
// failure paths (3 s reply timeouts, 4 s link waits, 1 s setting pauses)
// take a fraction of a second.
constexpr double kSpeedUp = 10.0;

// Exposes the protected register operations to the tests.
class TestArvel12 : public CollectionArvel_12NTC_4RH
{
public:
    using ModbusHexCollection::exchange;
    using ModbusHexCollection::options;
    using ModbusHexCollection::getChannelFunction;
    using ModbusHexCollection::getTemp;
    using ModbusHexCollection::setAddress;
    using ModbusHexCollection::setChannelState;
    using ModbusHexCollection::setIP;
    using ModbusHexCollection::setPort;
};

struct ArvelRig
{
    SimServer sim{QString::fromLatin1(Arvel::Model12Ntc4Rh)};
    std::unique_ptr<TestArvel12> dev{new TestArvel12};
    QString link;
    QString address;
    QString baudOrPort;

    // kind: "tcp" or "pty"
    bool start(const QString &kind)
    {
        if (kind == QLatin1String("pty")) {
            if (!sim.startPty())
                return false;
            link = QStringLiteral("串口");
            address = sim.ptyPath();
            baudOrPort = QStringLiteral("115200");
        } else {
            if (!sim.startTcp())
                return false;
            link = QStringLiteral("网络");
            address = QStringLiteral("127.0.0.1");
            baudOrPort = QString::number(sim.port());
        }
        return true;
    }

    bool open(QString *result = nullptr)
    {
        QString r;
        const bool ok = dev->Open(link, address, baudOrPort, r);
        if (result)
            *result = r;
        return ok;
    }

    // Request bodies (unit + PDU) as upper-case hex, framing removed.
    QStringList bodies() const
    {
        QStringList out;
        for (const QByteArray &b : sim.requestBodies())
            out << QString::fromLatin1(b.toHex()).toUpper();
        return out;
    }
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

#define LINK_ROWS()                                                                                \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

#define START_RIG(rig)                                                                             \
    if (!(rig).start(kind)) {                                                                       \
        if (kind == QLatin1String("pty"))                                                           \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
