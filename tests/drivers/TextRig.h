#pragma once

// The test rig of the text-command collector drivers: a driver of type Dev
// (often a subclass exposing protected commands) against the text simulator
// of one model, over loopback TCP or over a socat pty opened with the real
// QSerialPort. The simulator logs every command line; the tests compare
// them as text.
#include "ChannelRecord.h"
#include "LinkRig.h"
#include "SimFenwyV2.h"
#include "SimText.h"
#include "Struct_Channel.h"
#include "Timing.h"

template <class Dev>
struct TextRig : LinkRig<SimTextServer, Dev>
{
    explicit TextRig(const QString &model, Dev *driver = new Dev) : LinkRig<SimTextServer, Dev>(model, driver) {}
    explicit TextRig(const char *model) : TextRig(QString::fromLatin1(model)) {}

    // kind: "tcp" or "pty"
    bool start(const QString &kind)
    {
        return this->startLink(kind == QLatin1String("pty"), QStringLiteral("19200"));
    }

    // The usual start of a test: the simulator on loopback TCP, the driver
    // open, the log of the opening commands cleared.
    bool openTcp()
    {
        const bool ok = start(QStringLiteral("tcp")) && this->openOnRealClock();
        this->sim.clearRequests();
        return ok;
    }

    SimFenwyV2 &fenwy() { return *this->sim.fenwy(); }

    // The command lines received since the log was last cleared (without
    // their line ends), and the log cleared.
    QStringList takeLines()
    {
        const QStringList out = this->sim.lines();
        this->sim.clearRequests();
        return out;
    }

    QString refusedChannels(const QList<Struct_Channel> &channels)
    {
        return LinkRig<SimTextServer, Dev>::refusedWith(channels, "lines");
    }
};

// Rows of a test run over both links.
#define TEXT_LINK_ROWS() LINK_RIG_ROWS()
// Starts the rig on the link `kind`; a pty test is skipped where socat is missing.
#define START_TEXT_RIG(rig, kind) START_LINK_RIG(rig, kind)
