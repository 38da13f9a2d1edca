#pragma once

// Test rig of the block-read collectors (32-channel thermistor, 36-channel
// platinum and thermistor): a driver of type Dev against the simulator of
// its model over loopback TCP or a socat pty opened with QSerialPort, in
// RTU framing or in Modbus TCP framing.
#include "ArvelConstants.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

// Every protocol wait of the driver runs this many times faster, so the
// failure paths (1.1 s block timeouts, 3 s reply timeouts, 300 ms pauses)
// take a fraction of the time.
constexpr double kBlockSpeedUp = 10.0;

template <class Dev>
struct BlockRig
{
    explicit BlockRig(const char *model) : sim(QString::fromLatin1(model)) {}

    SimServer sim;
    std::unique_ptr<Dev> dev{new Dev};
    QString link;
    QString address;
    QString baudOrPort;

    // kind: "tcp", "pty" (both RTU framing) or "mbap" (TCP link, Modbus TCP framing)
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

inline Struct_Channel channelRecord(int n, const QString &type, const QString &range,
                                    const QString &wire, const QString &unit)
{
    Struct_Channel c;
    c.channel = n;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    c.Unit = unit;
    return c;
}

inline QStringList repeated(int times, const QString &text)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out;
}

inline QList<int> channelNumbers(const QList<Struct_Channel> &channels)
{
    QList<int> out;
    for (const Struct_Channel &c : channels)
        out << c.channel;
    return out;
}

#define BLOCK_LINK_ROWS()                                                                          \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty");                                                  \
    QTest::newRow("mbap") << QStringLiteral("mbap")

#define START_BLOCK_RIG(rig)                                                                       \
    QFETCH(QString, kind);                                                                          \
    if (!(rig).start(kind)) {                                                                       \
        if (kind == QLatin1String("pty"))                                                           \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
