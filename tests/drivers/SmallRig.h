#pragma once

// Test rig of the 6-thermistor 2-pressure, 16-channel thermistor and
// 68-channel thermocouple collectors: a driver of type Dev (usually a
// subclass exposing protected operations) against the simulator of its model
// over loopback TCP or over a socat pty opened with QSerialPort.
#include "ArvelConstants.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

// Every protocol wait of the drivers runs this many times faster, so failure
// paths (3 s reply timeouts, 1 s block timeouts, 3 s settle) take little time.
constexpr double kSmallSpeedUp = 20.0;

template <class Dev>
struct SmallRig
{
    explicit SmallRig(const char *model) : sim(QString::fromLatin1(model)) {}

    SimServer sim;
    std::unique_ptr<Dev> dev{new Dev};
    QString link;
    QString address;
    QString baudOrPort;

    // kind: "tcp" or "pty" (RTU framing), "mbap" (TCP link, Modbus TCP framing)
    bool start(const QString &kind)
    {
        if (kind == QLatin1String("pty")) {
            if (!sim.startPty())
                return false;
            link = QStringLiteral("串口");
            address = sim.ptyPath();
            baudOrPort = QStringLiteral("115200");
            return true;
        }
        if (kind == QLatin1String("mbap"))
            sim.setFraming(SimServer::Framing::Mbap);
        if (!sim.startTcp())
            return false;
        link = QStringLiteral("网络");
        address = QStringLiteral("127.0.0.1");
        baudOrPort = QString::number(sim.port());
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

inline Struct_Channel record(int n, const QString &type, const QString &range, const QString &unit,
                             const QString &wire = QStringLiteral("Auto"))
{
    Struct_Channel c;
    c.channel = n;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    c.Unit = unit;
    return c;
}

inline QList<int> numbersOf(const QList<Struct_Channel> &channels)
{
    QList<int> out;
    for (const Struct_Channel &c : channels)
        out << c.channel;
    return out;
}

#define SMALL_LINK_ROWS()                                                                          \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

#define START_SMALL_RIG(rig, kind)                                                                 \
    if (!(rig).start(kind)) {                                                                       \
        if ((kind) == QLatin1String("pty"))                                                         \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
