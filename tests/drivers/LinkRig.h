#pragma once

// The part the driver test rigs share: a driver of type Dev against a
// simulator of type Sim (one model), over loopback TCP or over a socat pty
// opened with the real QSerialPort.
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

template <class Sim, class Dev>
struct LinkRig
{
    LinkRig(const QString &model, Dev *driver) : sim(model), dev(driver) {}

    Sim sim;
    std::unique_ptr<Dev> dev;
    QString link;
    QString address;
    QString baudOrPort;

    bool open(QString *result = nullptr)
    {
        QString r;
        const bool ok = dev->Open(link, address, baudOrPort, r);
        if (result)
            *result = r;
        return ok;
    }

    // Open where no wait is meant to run out (the simulator answers every
    // step at once), on the real clock: a busy machine that holds a thread
    // up for longer than a sped-up timeout does not make it fail. The
    // speed-up is back for what the test does next.
    bool openOnRealClock(QString *result = nullptr)
    {
        const double factor = Timing::speedUp();
        Timing::setSpeedUp(1.0);
        const bool ok = open(result);
        Timing::setSpeedUp(factor);
        return ok;
    }

protected:
    // The simulator on a pty pair (the driver opens it at `baud`) or on
    // loopback TCP; false when it did not start.
    bool startLink(bool pty, const QString &baud)
    {
        if (pty) {
            if (!sim.startPty())
                return false;
            link = QStringLiteral("串口");
            address = sim.ptyPath();
            baudOrPort = baud;
            return true;
        }
        if (!sim.startTcp())
            return false;
        link = QStringLiteral("网络");
        address = QStringLiteral("127.0.0.1");
        baudOrPort = QString::number(sim.port());
        return true;
    }

    // The message of a SetChannels the driver must refuse before any write;
    // "accepted" or "sent N <what>" where it did not.
    QString refusedWith(const QList<Struct_Channel> &channels, const char *what)
    {
        sim.clearRequests();
        QString message;
        if (dev->SetChannels(channels, message))
            return QStringLiteral("accepted");
        if (sim.requestCount() > 0)
            return QStringLiteral("sent %1 %2").arg(sim.requestCount()).arg(QLatin1String(what));
        return message;
    }
};

// Rows of a test run over both links.
#define LINK_RIG_ROWS()                                                                             \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

// Starts the rig on the link `kind`; a pty test is skipped where socat is missing.
#define START_LINK_RIG(rig, kind)                                                                   \
    if (!(rig).start(kind)) {                                                                       \
        if ((kind).startsWith(QLatin1String("pty")))                                                \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
