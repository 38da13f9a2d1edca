#pragma once

// Test rig of the block-read collectors: a driver of class D against the
// collector simulator of one model, over loopback TCP or a socat pty opened
// with QSerialPort.
#include "ArvelConstants.h"
#include "BrenikConstants.h"
#include "SimModelsRtd16Brenik.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

// Protocol waits run this many times faster (block polls, 100 ms pauses,
// link waits), so failure paths take a fraction of a second.
constexpr double kBlockSpeedUp = 10.0;

template <class D>
struct BlockRig
{
    explicit BlockRig(const QString &model) : sim(model), dev(new D) {}
    // A driver made elsewhere (a derived model behind a base pointer).
    BlockRig(const QString &model, D *driver) : sim(model), dev(driver) {}

    SimServer sim;
    std::unique_ptr<D> dev;
    QString link, address, baudOrPort;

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

// A channel record as the setup pages hand it over.
inline Struct_Channel channelRecord(int n, const QString &unit, const QString &type = QString(),
                                    const QString &range = QString(),
                                    const QString &wire = QString())
{
    Struct_Channel c;
    c.channel = n;
    c.Unit = unit;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    return c;
}

inline double simTemp(int n)
{
    return SimModels::defaultReading(SimBlock::Quantity::Temperature, n);
}

#define BLOCK_LINK_ROWS()                                                                          \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

#define START_BLOCK_RIG(rig, kind)                                                                 \
    if (!(rig).start(kind)) {                                                                       \
        if ((kind) == QLatin1String("pty"))                                                         \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
