/*
 * Keeps one pending unanswered try as a time stamp, set by markUnanswered and cleared by forget or
 * by a settle that waits. While the link stays open, settle drains the receive buffer on each
 * pass. It keeps up to kLogBytes for the log and counts every byte. It then recomputes the quiet
 * deadline and sleeps on the transport's wake signal until that deadline or the cap.
 */
#include "QuietLine.h"

#include "Timing.h"
#include "ToolComm.h"

#include <QDebug>

QuietLine::QuietLine(ToolComm *comm, LogForm logForm)
    : comm(comm), logForm(logForm ? logForm : &QuietLine::spacedHex)
{
}

void QuietLine::markUnanswered()
{
    unansweredSince = Timing::nowMs();
}

void QuietLine::forget()
{
    unansweredSince = -1;
}

bool QuietLine::settle(int quietMs, int maxMs)
{
    if (!pending())
        return true;
    // A closed link returns without clearing the pending try.
    if (!comm->IsConnected())
        return false;
    WakeSignal *wake = comm->wakeSignal();
    const qint64 giveUp = Timing::nowMs() + maxMs;
    QByteArray head;
    qint64 total = 0;
    bool quiet = false;
    for (;;) {
        // The sequence is read before the buffer is taken, so a chunk that
        // lands in between ends the wait below at once.
        const quint64 seen = wake->sequence();
        const QByteArray stray = comm->TakeReadBuffer();
        if (head.size() < kLogBytes)
            head += stray.left(kLogBytes - head.size());
        total += stray.size();
        // Example: failure at 1000 ms, last byte at 1200, quietMs 300 gives 1500; a byte at 1400
        // moves it to 1700.
        const qint64 quietEnd = qMax(unansweredSince, comm->LastReceiveMs()) + quietMs;
        const qint64 end = qMin(quietEnd, giveUp);
        const qint64 now = Timing::nowMs();
        if (!comm->IsConnected())
            break;
        if (now >= end) {
            // The cap came first, so the line is not quiet.
            quiet = now >= quietEnd;
            break;
        }
        wake->wait(seen, int(end - now));
    }
    unansweredSince = -1;
    if (total > 0)
        qDebug() << "丢弃迟到数据：" << logForm(head, total);
    return quiet;
}

QString QuietLine::spacedHex(const QByteArray &head, qint64 total)
{
    QString text = QString::fromLatin1(head.left(kLogBytes).toHex(' ')).toUpper();
    // Past the shown bytes the total is appended.
    if (total > kLogBytes)
        text += QStringLiteral("... (%1 bytes)").arg(total);
    return text;
}
