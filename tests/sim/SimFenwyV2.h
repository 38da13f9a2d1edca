#pragma once

#include "SimText.h"
#include "SimTextCommand.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVector>

// A Fenwy V2 collector as its command set describes it: identity and
// version, keypad lock, clock, baud rate, network address and filter count,
// the rate, the channel states, wirings, functions and unit flags, the
// thermocouple letter, per-channel gain, offset and coefficients, and
// "DATA:OFFS?" with one reading per switched-on channel in ascending
// channel order. It answers what the model has ("ERROR" to a command of
// another model, a malformed line, a code outside its table), switches
// every channel off on "*RST", and does not answer "SYST:COMM:BAND" on the
// serial link nor "SYST:NET:IP" on the TCP link (either changes the link).
//
// Defaults: every channel on, wiring 4, function 0, unit flag 0 (the
// temperature, pressure or humidity unit), gain 1, offset 0, letter "K",
// baud 19200, network 192.168.1.100;255.255.255.0;5025, filter 0.
// Readings (before the instrument's gain and offset) by channel n:
// temperature 20 + 0.25 n °C, thermistor 10000 - 100 n Ω, platinum
// 100 + 0.5 n Ω, thermocouple 0.8 + 0.01 n mV, pressure 101.3 kPa or
// 2.5 V, humidity 40 + n %RH.
class SimFenwyV2 : public SimCommandInstrument
{
public:
    enum class Kind { Thermistor, Platinum, Scanner, Ht, Ht8 };

    struct Model
    {
        const char *name;
        QStringList aliases;
        const char *description;
        QByteArray identity;
        Kind kind;
        int channels;
        bool rate;       // takes "RATE"
        bool filter;     // keeps a filter count
    };

    explicit SimFenwyV2(const Model &model);

    // The rows of the family for the text model table.
    static void appendModels(QList<SimTextModel> &table);
    static const QList<Model> &models();

    void live(double seconds) override;

    // ---- State, for tests (any thread) --------------------------------------
    const Model &model() const { return model_; }
    int channelCount() const { return model_.channels; }
    bool keyLocked() const;
    QByteArray rate() const;           // last "RATE" argument

    bool channelOn(int n) const;
    void setChannelOn(int n, bool on);
    int wire(int n) const;
    int function(int n) const;         // thermistor or platinum code
    int unitFlag(int n) const;
    QByteArray thermocouple() const;
    float gain(int n) const;
    float offset(int n) const;
    QList<double> coefficients(int n) const;   // 4 (thermistor) or 6 (platinum)
    void setCoefficients(int n, const QList<double> &values);
    // What the channel measures in its current unit, before gain and offset.
    void setReading(int n, double value);
    // The reading "DATA:OFFS?" sends for channel n, as the driver parses it.
    double reported(int n) const;

private:
    struct Channel
    {
        bool on = true;
        int wire = 4;
        int function = 0;
        int unit = 0;
        double gain = 1.0;
        double offset = 0.0;
        QList<double> coefficients;
        double primary = 0.0;     // temperature, pressure or humidity
        double secondary = 0.0;   // resistance or voltage
    };

    QByteArray respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent) override;
    QByteArray reportedText(int n) const;
    bool isTemperatureOnly(int n) const;   // the HT channels measure one quantity
    void defaults();

    const Model model_;
    QVector<Channel> ch_;   // index n - 1
    bool locked_ = false;
    QByteArray rate_;
    QByteArray letter_ = "K";
};
