#pragma once

// The one test rig of the Modbus collector drivers: a driver of type Dev
// (often a subclass exposing protected operations) against the collector
// simulator of one model, over loopback TCP or over a socat pty opened with
// the real QSerialPort, in RTU or in Modbus TCP framing.
#include "ChannelRecord.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

template <class Dev>
struct DriverRig
{
    explicit DriverRig(const QString &model, Dev *driver = new Dev) : sim(model), dev(driver) {}
    explicit DriverRig(const char *model) : DriverRig(QString::fromLatin1(model)) {}

    SimServer sim;
    std::unique_ptr<Dev> dev;
    QString link;
    QString address;
    QString baudOrPort;

    // kind: "tcp" or "pty" (RTU framing), "mbap" (TCP link, Modbus TCP
    // framing), "pty-mbap" (a serial line carrying Modbus TCP frames)
    bool start(const QString &kind)
    {
        if (kind == QLatin1String("pty-mbap"))
            sim.setFraming(SimServer::Framing::Mbap);
        if (kind.startsWith(QLatin1String("pty"))) {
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

    // The usual start of a test: the simulator on loopback TCP, the driver open.
    bool openTcp() { return start(QStringLiteral("tcp")) && open(); }

    // The message of a SetChannels the driver must refuse before any write;
    // "accepted" or "sent N requests" where it did not.
    QString refusedChannels(const QList<Struct_Channel> &channels)
    {
        sim.clearRequests();
        QString message;
        if (dev->SetChannels(channels, message))
            return QStringLiteral("accepted");
        if (sim.requestCount() > 0)
            return QStringLiteral("sent %1 requests").arg(sim.requestCount());
        return message;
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

inline QStringList repeated(int times, const QString &text)
{
    QStringList out;
    for (int i = 0; i < times; ++i)
        out << text;
    return out;
}

// Rows of a test run over both links (RTU framing) ...
#define DRIVER_LINK_ROWS()                                                                         \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

// ... and over the TCP link in Modbus TCP framing as well.
#define DRIVER_LINK_ROWS_MBAP()                                                                    \
    DRIVER_LINK_ROWS();                                                                             \
    QTest::newRow("mbap") << QStringLiteral("mbap")

// Starts the rig on the link `kind`; a pty test is skipped where socat is missing.
#define START_DRIVER_RIG(rig, kind)                                                                \
    if (!(rig).start(kind)) {                                                                       \
        if ((kind).startsWith(QLatin1String("pty")))                                                \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
