#pragma once

#include "SimText.h"
#include "SimTextCommand.h"

#include <QByteArray>
#include <QList>
#include <QVector>

// The Kesmo thermometer as its command set describes it: four channels,
// each with its state, sensor type (0 platinum, 1 thermistor, 2
// thermocouple), unit flag, wiring, thermistor, platinum and thermocouple
// function codes, reference resistor code, cold-junction mode and
// temperature, gain, offset, four thermistor and six platinum
// coefficients; the keypad lock, the clock, the rate and the device
// settings. "DATA:OFFS?" answers one value per switched-on channel in
// ascending order; "*RST" switches every channel off. "ERROR" to a
// malformed line or a code outside its table.
//
// Defaults: every channel on, platinum, function "ITS90" (2), unit flag 0,
// wiring 4, reference resistor 100 Ω (1), cold junction external at 0 °C,
// thermocouple "K" (3), gain 1, offset 0. Readings (before gain and
// offset) of channel n: 20 + 0.5 n °C, 100 + 0.2 n Ω, 0.8 + 0.1 n mV.
class SimKesmo : public SimCommandInstrument
{
public:
    SimKesmo();

    static SimTextModel modelRow();

    void live(double seconds) override;

    // ---- State, for tests (any thread) --------------------------------------
    bool keyLocked() const;
    QByteArray rate() const;

    bool channelOn(int n) const;
    void setChannelOn(int n, bool on);
    int type(int n) const;
    int calres(int n) const;
    void setCalres(int n, int code);
    int coldType(int n) const;
    double coldTemperature(int n) const;
    float gain(int n) const;
    float offset(int n) const;
    QList<double> coefficients(int n) const;   // of the channel's type (4 or 6)
    void setReading(int n, double value);
    double reported(int n) const;

private:
    struct Channel
    {
        bool on = true;
        int type = 0;
        int unit = 0;
        int wire = 4;
        int ntc = 2;
        int rtd = 2;
        int tc = 3;
        int calres = 1;
        int coldType = 0;
        double cold = 0.0;
        double gain = 1.0;
        double offset = 0.0;
        QList<double> ntcCoefficients{1.129e-3, 2.341e-4, 0.0, 8.775e-8};
        QList<double> rtdCoefficients{100.0, 3.9083e-3, -5.775e-7, -4.183e-12, 0.0, 0.0};
        double temperature = 0.0;
        double measured = 0.0;
    };

    QByteArray respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent) override;
    QByteArray reportedText(const Channel &c) const;

    QVector<Channel> ch_;
    bool locked_ = false;
    QByteArray rate_;
};
