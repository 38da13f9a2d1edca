/*
 * Implements the thermal model. Every public call takes the mutex, and every call that reads the
 * temperature or changes the set point, heating, temperature or dynamics first runs advance. Time
 * up to that call is therefore integrated with the old settings. advance also tracks since when
 * the source has stood exactly on its set point with heating on, which stable compares against the
 * hold time.
 */
#include "SimThermal.h"

#include "Timing.h"

#include <QMutexLocker>

#include <cmath>

namespace {
constexpr double SnapDegrees = 0.0005;
}

SimThermal::SimThermal(double ambient)
    : m_Ambient(ambient), m_T(ambient), m_Set(ambient), m_Last(Timing::nowMs())
{
}

void SimThermal::advance()
{
    const qint64 now = Timing::nowMs();
    const double dt = double(now - m_Last);
    m_Last = now;
    const double target = m_Output ? m_Set : m_Ambient;
    if (dt > 0) {
        const double diff = target - m_T;
        // Exponential approach over dt, then clipped to the rate limit: 25 degrees off, dt 1000
        // ms, tau 3000 ms gives about 7.09, but the limit is 30/60000·1000 = 0.5, so it moves 0.5.
        double step = diff * (1.0 - std::exp(-dt / m_TauMs));
        const double limit = m_Rate / 60000.0 * dt;
        if (std::fabs(step) > limit)
            step = std::copysign(limit, step);
        m_T += step;
    }
    // The snap makes the exact comparison below reachable.
    if (std::fabs(target - m_T) < SnapDegrees)
        m_T = target;
    // Leaving the set point or turning heating off restarts the hold.
    if (m_Output && m_T == m_Set) {
        if (m_StableSince < 0)
            m_StableSince = now;
    } else {
        m_StableSince = -1;
    }
}

double SimThermal::temperature()
{
    QMutexLocker lock(&m_Mutex);
    advance();
    return m_T;
}

bool SimThermal::stable()
{
    QMutexLocker lock(&m_Mutex);
    advance();
    return !m_NeverStable && m_StableSince >= 0 && Timing::nowMs() - m_StableSince >= m_HoldMs;
}

double SimThermal::setPoint() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Set;
}

void SimThermal::setSetPoint(double t)
{
    QMutexLocker lock(&m_Mutex);
    advance();
    m_Set = t;
    // Any new set point, even the same value, restarts the hold.
    m_StableSince = -1;
}

bool SimThermal::output() const
{
    QMutexLocker lock(&m_Mutex);
    return m_Output;
}

void SimThermal::setOutput(bool on)
{
    QMutexLocker lock(&m_Mutex);
    advance();
    m_Output = on;
}

void SimThermal::setNeverStable(bool on)
{
    QMutexLocker lock(&m_Mutex);
    m_NeverStable = on;
}

void SimThermal::setTemperature(double t)
{
    QMutexLocker lock(&m_Mutex);
    advance();
    m_T = t;
    m_StableSince = -1;
}

void SimThermal::setRate(double degreesPerMinute)
{
    QMutexLocker lock(&m_Mutex);
    advance();
    // Floors keep the rate limit above zero, tau from dividing by zero, and the hold non-negative.
    m_Rate = qMax(1e-6, degreesPerMinute);
}

void SimThermal::setTimeConstantMs(int ms)
{
    QMutexLocker lock(&m_Mutex);
    advance();
    m_TauMs = qMax(1, ms);
}

void SimThermal::setHoldMs(int ms)
{
    QMutexLocker lock(&m_Mutex);
    m_HoldMs = qMax(0, ms);
}
