#pragma once

#include "SimIlvane.h"
#include "SimServer.h"
#include "SimSource.h"
#include "SimThermal.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

// A calibration bench: a temperature source (dry block "Velko" or bath
// "Nurab") whose temperature drives everything else on it: the source's
// built-in reference ("READ?", "r"), the reference thermometer (SimIlvane)
// and the temperature and resistance registers of every channel of a
// simulated collector, each channel a sensor of its own:
//   "Arvel-RTD": Pt100 (IEC 60751) channels, channel n with
//     R0 = 100 + 0.01 (n - 1) ohm, A = 3.9083E-3 (1 + 1E-4 (n - 1)),
//     B = -5.775E-7, C = -4.183E-12;
//   "Arvel": 10 kohm thermistors, 1/T = a + b ln R + c (ln R)^3 with
//     a = 1.129148E-3 + 2E-6 (n - 1), b = 2.34125E-4, c = 8.76741E-8.
// The registers follow the temperature every 5 ms; at a stable point the
// reference and every channel read the same temperature exactly.
//
// Nothing is served until the test (or daq-sim --bench) starts the links it
// wants: bench.collector().startTcp(), bench.source().startTcp() ...
class SimBench
{
public:
    explicit SimBench(const QString &collectorModel, const QString &source = QStringLiteral("Velko"));
    ~SimBench();
    SimBench(const SimBench &) = delete;
    SimBench &operator=(const SimBench &) = delete;

    static QStringList models();   // "Arvel-RTD", "Arvel"
    bool isValid() const;
    QString model() const;
    bool platinum() const;         // Pt100 channels (else thermistors)

    SimThermal &thermal();
    SimServer &collector();
    SimSourceServer &source();
    SimIlvaneServer &reference();

    // The sensor of a channel: CVD R0, A, B, C (platinum) or the T(R)
    // coefficients c0, c1, c2, c3 (thermistor).
    QList<double> sensor(int channel) const;
    // Its resistance at t °C.
    double resistance(int channel, double t) const;
    int channelCount() const;

    // Writes the readings of the current temperature now.
    void update();

private:
    QString model_;
    bool platinum_ = false;
    std::shared_ptr<SimThermal> thermal_;
    std::unique_ptr<SimServer> collector_;
    std::unique_ptr<SimSourceServer> source_;
    std::unique_ptr<SimIlvaneServer> reference_;
    std::atomic<bool> stop_{false};
    std::thread updater_;
};
