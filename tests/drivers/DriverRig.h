#pragma once

// The one test rig of the Modbus collector drivers: a driver of type Dev
// (often a subclass exposing protected operations) against the collector
// simulator of one model, over loopback TCP or over a socat pty opened with
// the real QSerialPort, in RTU or in Modbus TCP framing.
#include "ChannelRecord.h"
#include "LinkRig.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Timing.h"

template <class Dev>
struct DriverRig : LinkRig<SimServer, Dev>
{
    explicit DriverRig(const QString &model, Dev *driver = new Dev) : LinkRig<SimServer, Dev>(model, driver) {}
    explicit DriverRig(const char *model) : DriverRig(QString::fromLatin1(model)) {}

    // kind: "tcp" or "pty" (RTU framing), "mbap" (TCP link, Modbus TCP
    // framing), "pty-mbap" (a serial line carrying Modbus TCP frames)
    bool start(const QString &kind)
    {
        if (kind == QLatin1String("pty-mbap") || kind == QLatin1String("mbap"))
            this->sim.setFraming(SimServer::Framing::Mbap);
        return this->startLink(kind.startsWith(QLatin1String("pty")), QStringLiteral("115200"));
    }

    // The usual start of a test: the simulator on loopback TCP, the driver open.
    bool openTcp() { return start(QStringLiteral("tcp")) && this->openOnRealClock(); }

    QString refusedChannels(const QList<Struct_Channel> &channels)
    {
        return LinkRig<SimServer, Dev>::refusedWith(channels, "requests");
    }

    // Request bodies (unit + PDU) as upper-case hex, framing removed.
    QStringList bodies() const
    {
        QStringList out;
        for (const QByteArray &b : this->sim.requestBodies())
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
#define DRIVER_LINK_ROWS() LINK_RIG_ROWS()

// ... and over the TCP link in Modbus TCP framing as well.
#define DRIVER_LINK_ROWS_MBAP()                                                                    \
    DRIVER_LINK_ROWS();                                                                             \
    QTest::newRow("mbap") << QStringLiteral("mbap")

// Starts the rig on the link `kind`; a pty test is skipped where socat is missing.
#define START_DRIVER_RIG(rig, kind) START_LINK_RIG(rig, kind)
