#pragma once

#include <QtGlobal>
#include <QMutex>
#include <QWaitCondition>

// The one timing hook that every protocol wait of the instrument code goes
// through: fixed sleeps, the poll loops of the reply readers and the link
// waits. Protocol durations (the documented 10 ms polls, 3 s timeouts,
// 100 ms open rounds) are written in the code as they are documented; tests
// divide them all by a speed-up factor so failure paths do not wait out real
// seconds. The factor is process-wide and 1 in the program.
namespace Timing {

// Divides every protocol duration by factor (>= 1; tests only).
void setSpeedUp(double factor);
double speedUp();

// A protocol duration in real milliseconds (at least 1 when ms > 0).
int realMs(int protocolMs);

// Sleeps a protocol duration.
void sleepMs(int protocolMs);

// Monotonic clock in protocol milliseconds.
qint64 nowMs();

} // namespace Timing

// Something that changes while a driver waits (bytes received, link state):
// the transport notifies, a waiting poll loop wakes at once instead of
// sleeping out its step. Thread-safe.
class WakeSignal
{
public:
    void notify();
    quint64 sequence() const;
    // Waits up to protocolMs for a notification after `seen`; returns the
    // sequence number at the end of the wait.
    quint64 wait(quint64 seen, int protocolMs);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_cond;
    quint64 m_seq = 0;
};

// A bounded poll loop: `polls` steps of `stepMs` each, as the protocol
// documents them. next() waits one step, ending early when the wake signal
// fires, and returns false once the whole budget (polls x step) has passed.
// The overall timeout is therefore exactly the documented one, while a
// reply that arrives is looked at within microseconds.
//
//     PollLoop poll(wake, 300, 10);
//     while (poll.next()) { if (replyComplete()) ... }
class PollLoop
{
public:
    PollLoop(WakeSignal *wake, int polls, int stepMs);
    bool next();

private:
    WakeSignal *m_wake;
    int m_step;
    qint64 m_deadline;
    quint64 m_seen;
    bool m_done = false;
    bool m_first = true;
};
