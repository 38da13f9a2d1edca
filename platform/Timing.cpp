#include "Timing.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double> g_speedUp{1.0};

// The protocol clock at the last change of the factor, and the real clock
// then: a new factor applies from that moment on, so the protocol clock
// never jumps (a test that changes the factor between two steps must not
// find the driver's stored times in the future or far in the past).
QBasicMutex g_clockMutex;
double g_baseProtocolNs = 0;
qint64 g_baseRealNs = 0;

QElapsedTimer &processClock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}
} // namespace

namespace Timing {

void setSpeedUp(double factor)
{
    QMutexLocker lock(&g_clockMutex);
    const qint64 real = processClock().nsecsElapsed();
    g_baseProtocolNs += double(real - g_baseRealNs) * g_speedUp.load();
    g_baseRealNs = real;
    g_speedUp.store(factor >= 1.0 ? factor : 1.0);
}

double speedUp()
{
    return g_speedUp.load();
}

int realMs(int protocolMs)
{
    if (protocolMs <= 0)
        return 0;
    const int ms = int(std::ceil(protocolMs / g_speedUp.load()));
    return ms < 1 ? 1 : ms;
}

void sleepMs(int protocolMs)
{
    const int ms = realMs(protocolMs);
    if (ms > 0)
        QThread::msleep(ulong(ms));
}

qint64 nowMs()
{
    // Real nanoseconds since the last change of the factor, scaled to
    // protocol time, on top of the protocol time up to that change.
    QMutexLocker lock(&g_clockMutex);
    const qint64 real = processClock().nsecsElapsed();
    return qint64((g_baseProtocolNs + double(real - g_baseRealNs) * g_speedUp.load()) / 1e6);
}

} // namespace Timing

void WakeSignal::notify()
{
    QMutexLocker lock(&m_mutex);
    ++m_seq;
    m_cond.wakeAll();
}

quint64 WakeSignal::sequence() const
{
    QMutexLocker lock(&m_mutex);
    return m_seq;
}

quint64 WakeSignal::wait(quint64 seen, int protocolMs)
{
    QMutexLocker lock(&m_mutex);
    if (m_seq == seen) {
        const int ms = Timing::realMs(protocolMs);
        if (ms > 0)
            m_cond.wait(&m_mutex, ulong(ms));
    }
    return m_seq;
}

PollLoop::PollLoop(WakeSignal *wake, int polls, int stepMs)
    : m_wake(wake), m_step(stepMs),
      m_deadline(Timing::nowMs() + qint64(polls) * stepMs),
      m_seen(0)
{
}

bool PollLoop::next()
{
    if (m_done)
        return false;
    if (m_first) {
        // The first look is immediate: what arrived before the loop began
        // must not cost a step.
        m_first = false;
        m_seen = m_wake ? m_wake->sequence() : 0;
        return true;
    }
    const qint64 remaining = m_deadline - Timing::nowMs();
    if (remaining <= 0) {
        m_done = true;
        return false;
    }
    const int step = int(qMin<qint64>(m_step, remaining));
    if (m_wake)
        m_seen = m_wake->wait(m_seen, step);
    else
        Timing::sleepMs(step);
    return true;
}
