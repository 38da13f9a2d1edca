#pragma once

#include <QMutex>
#include <QtGlobal>

// The temperature of a simulated source (dry block, bath) on the protocol
// clock (Timing), so a test that speeds the clock up gets there sooner.
//
// With the heating on, the temperature heads for the set point at no more
// than `rate` degrees a minute and settles on it exponentially (time
// constant `tau`); within half a millidegree it stands exactly on the set
// point, so a reference reading and a channel reading taken at a stable
// point agree to the last digit. With the heating off it drifts back to
// ambient the same way. The source reports itself stable once it has stood
// on the set point for `hold`.
//
// Thread-safe: the source's protocol, the bench and a test read it at once.
class SimThermal
{
public:
    explicit SimThermal(double ambient = 23.0);

    double temperature();              // now
    bool stable();                     // now
    double setPoint() const;
    void setSetPoint(double t);
    bool output() const;
    void setOutput(bool on);

    // Faults and shortcuts.
    void setNeverStable(bool on);      // reports "not stable" whatever it stands at
    void setTemperature(double t);     // stands at t now (and is not yet stable)

    // Dynamics (protocol time).
    void setRate(double degreesPerMinute);
    void setTimeConstantMs(int ms);
    void setHoldMs(int ms);

private:
    void advance();                    // to Timing::nowMs(); under m_Mutex

    mutable QMutex m_Mutex;
    double m_Ambient;
    double m_T;
    double m_Set;
    bool m_Output = false;
    bool m_NeverStable = false;
    double m_Rate = 30.0;              // degrees per minute
    double m_TauMs = 3000.0;
    int m_HoldMs = 15000;
    qint64 m_Last;
    qint64 m_StableSince = -1;
};
