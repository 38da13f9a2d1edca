#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ToolComm;

// The wait for a quiet line after a failed try, shared by every instrument
// that polls its transport's receive buffer.
//
// A reply carries nothing that ties it to its request: after a try that
// went unanswered (no reply in time, or a bad or unexpected one) its reply
// may still be on its way, and it would answer the next request. So before
// that request goes out the line must fall quiet: the wait lasts until
// nothing has arrived for `quietMs`, counted from the failure or from the
// last byte received, whichever came later, and never longer than `maxMs`
// in all (a line that never falls silent). What came meanwhile is thrown
// away and logged as "丢弃迟到数据：". Exchanges that succeed never wait.
//
// Durations are protocol milliseconds (platform/Timing.h). One object per
// instrument, used on the thread that runs its conversations.
class QuietLine
{
public:
    // How the thrown-away bytes appear in the log line: the first kLogBytes
    // of them and how many came in all.
    using LogForm = QString (*)(const QByteArray &head, qint64 total);
    static constexpr int kLogBytes = 256;

    // The transport must outlive the object. Without a log form the bytes
    // are logged as hex pairs separated by blanks.
    explicit QuietLine(ToolComm *comm, LogForm logForm = nullptr);

    // A try went unanswered just now.
    void markUnanswered();
    // Nothing to wait for any more (a link opened anew).
    void forget();
    bool pending() const { return unansweredSince >= 0; }

    // Before a request: after an unanswered try, and while the link is open,
    // waits for the quiet and throws away what came; nothing is pending
    // afterwards. Otherwise returns at once, and a wait that is pending on a
    // closed link stays pending for the next request.
    // True when the line is quiet: nothing was pending, or nothing arrived
    // for quietMs. False when the cap ended the wait with the line still
    // talking, or the link was (or went) closed.
    bool settle(int quietMs, int maxMs);

    // Hex pairs separated by blanks, upper case; past kLogBytes the total.
    static QString spacedHex(const QByteArray &head, qint64 total);

private:
    ToolComm *const comm;
    const LogForm logForm;
    qint64 unansweredSince = -1; // Timing::nowMs() of the last unanswered try; -1: none
};
