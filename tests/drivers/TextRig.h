#pragma once

// The test rig of the text-command collector drivers: a driver of type Dev
// (often a subclass exposing protected commands) against the text simulator
// of one model, over loopback TCP or over a socat pty opened with the real
// QSerialPort. The simulator logs every command line; the tests compare
// them as text.
#include "ChannelRecord.h"
#include "SimFenwyV2.h"
#include "SimText.h"
#include "Struct_Channel.h"
#include "Timing.h"

#include <QtTest>
#include <memory>

template <class Dev>
struct TextRig
{
    explicit TextRig(const QString &model, Dev *driver = new Dev) : sim(model), dev(driver) {}
    explicit TextRig(const char *model) : TextRig(QString::fromLatin1(model)) {}

    SimTextServer sim;
    std::unique_ptr<Dev> dev;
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
            baudOrPort = QStringLiteral("19200");
            return true;
        }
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

    // The usual start of a test: the simulator on loopback TCP, the driver
    // open, the log of the opening commands cleared.
    bool openTcp()
    {
        const bool ok = start(QStringLiteral("tcp")) && open();
        sim.clearRequests();
        return ok;
    }

    SimFenwyV2 &fenwy() { return *sim.fenwy(); }

    // The command lines received since the log was last cleared (without
    // their line ends), and the log cleared.
    QStringList takeLines()
    {
        const QStringList out = sim.lines();
        sim.clearRequests();
        return out;
    }

    // The message of a SetChannels the driver must refuse before any write;
    // "accepted" or "sent N lines" where it did not.
    QString refusedChannels(const QList<Struct_Channel> &channels)
    {
        sim.clearRequests();
        QString message;
        if (dev->SetChannels(channels, message))
            return QStringLiteral("accepted");
        if (sim.requestCount() > 0)
            return QStringLiteral("sent %1 lines").arg(sim.requestCount());
        return message;
    }
};

// Rows of a test run over both links.
#define TEXT_LINK_ROWS()                                                                            \
    QTest::addColumn<QString>("kind");                                                              \
    QTest::newRow("tcp") << QStringLiteral("tcp");                                                  \
    QTest::newRow("pty") << QStringLiteral("pty")

// Starts the rig on the link `kind`; a pty test is skipped where socat is missing.
#define START_TEXT_RIG(rig, kind)                                                                   \
    if (!(rig).start(kind)) {                                                                       \
        if ((kind) == QLatin1String("pty"))                                                         \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL(qPrintable((rig).sim.errorString()));                                                 \
    }
