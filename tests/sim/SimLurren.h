#pragma once

#include "SimText.h"
#include "SimTextCommand.h"

#include <QByteArray>
#include <QList>
#include <QVector>

// The Lurren readout as its command set describes it: 21 channels with
// state, function code (0-10), unit flag, wiring, gain, offset, six
// coefficients, reference resistor code (0-3) and excitation current; the
// clock, the device settings (no filter count), "SCAN 0|1", "INTERVAL",
// "STORE:TIME", "RATE 1-4". "SCAN:ONE" is answered "SET OK" and, scanGapMs
// later, by a line of channel and value pairs of the switched-on channels
// in ascending order; with setMergedScan(true) both leave in one chunk, as
// behind a network switch that buffers them. "*RST" switches every channel
// off. "ERROR" to a malformed line or a code outside its table.
//
// Defaults: every channel on, function "PT" (0), unit flag 0, wiring 4,
// reference resistor 100 Ω (1), excitation 1 mA, gain 1, offset 0. Readings
// (before gain and offset) of channel n: 20 + 0.5 n °C, 100 + 0.2 n Ω.
class SimLurren : public SimCommandInstrument
{
public:
    SimLurren();

    static SimTextModel modelRow();

    void live(double seconds) override;
    QList<SimProtocol::Later> takeLater() override;

    // ---- State, for tests (any thread) --------------------------------------
    bool scanning() const;                // "SCAN 1"
    QByteArray interval() const;          // last "INTERVAL" argument
    QByteArray rate() const;              // last "RATE" argument
    bool storing() const;                 // "STORE:TIME 1"

    void setScanGapMs(int ms);
    void setMergedScan(bool merged);
    // The scan lines that follow "SCAN:ONE" from now on, instead of the
    // instrument's own (a test's malformed line); empty: its own again.
    void setScanLine(const QByteArray &line);
    // No scan line at all after "SCAN:ONE" (a measurement that never ends).
    void setScanSilent(bool silent);

    bool channelOn(int n) const;
    void setChannelOn(int n, bool on);
    int function(int n) const;
    int unitFlag(int n) const;
    int wire(int n) const;
    int calres(int n) const;
    void setCalres(int n, int code);
    double excitation(int n) const;
    float gain(int n) const;
    float offset(int n) const;
    QList<double> coefficients(int n) const;
    void setReading(int n, double value);
    double reported(int n) const;

private:
    struct Channel
    {
        bool on = true;
        int function = 0;
        int unit = 0;
        int wire = 4;
        int calres = 1;
        double excitation = 1.0;
        double gain = 1.0;
        double offset = 0.0;
        QList<double> coefficients{100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.0, 0.0};
        double temperature = 0.0;
        double measured = 0.0;
    };

    QByteArray respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent) override;
    QByteArray reportedText(const Channel &c) const;
    QByteArray scanLine() const;

    QVector<Channel> ch_;
    bool scanning_ = false;
    bool storing_ = false;
    QByteArray interval_;
    QByteArray rate_;
    int scanGapMs_ = 60;
    bool merged_ = false;
    bool silent_ = false;
    QByteArray forcedLine_;
    QList<SimProtocol::Later> later_;
};
