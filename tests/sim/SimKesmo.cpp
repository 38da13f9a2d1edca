/*
 * Simulates the four-channel Kesmo thermometer over text commands. respondLocked() tries its
 * checks in a fixed order: device-level setters, then the shared channel commands, then the data
 * query, and last the per-channel fields, which go to the intField, numberField and
 * coefficientList helpers. Each channel's base readings come from its 1-based number, and live()
 * adds a slow sine wobble to them. reportedText() applies gain and offset in one place, so
 * "DATA:OFFS?" and reported() agree. Every test accessor takes mutex_ for itself, while
 * respondLocked() takes no lock of its own.
 */
#include "SimKesmo.h"

#include "KesmoConstants.h"

#include <QMutexLocker>

#include <cmath>

namespace {

using namespace SimTextChannels;
const QByteArray &kOk = SimTextReply::ok;
const QByteArray &kError = SimTextReply::error;

// n is the 1-based channel number: channel 2 gives 21.0.
double defaultTemperature(int n) { return 20.0 + 0.5 * n; }

// Thermocouples get 0.8 + 0.1 n and every other type 100 + 0.2 n; for channel 1 that is 0.9 or
// 100.2.
double defaultMeasured(int type, int n)
{
    return type == Kesmo::TypeThermocouple ? 0.8 + 0.1 * n : 100.0 + 0.2 * n;
}

} // namespace

SimTextModel SimKesmo::modelRow()
{
    SimTextModel row;
    row.name = QString::fromLatin1(Kesmo::Model);
    row.description = QStringLiteral("Kesmo four-channel thermometer (Pt, thermistor, thermocouple)");
    row.channelCount = Kesmo::Channels;
    row.make = [](const SimTextModel &) { return std::make_unique<SimKesmo>(); };
    return row;
}

// The channels start with the struct defaults (type 0), so the initial measured values are 100.2,
// 100.4, 100.6 and 100.8.
SimKesmo::SimKesmo() : ch_(Kesmo::Channels)
{
    settings_.identity = "KESMO-4 KS240108";
    settings_.version = "K2.0.5";
    for (int i = 0; i < ch_.size(); ++i) {
        ch_[i].temperature = defaultTemperature(i + 1);
        ch_[i].measured = defaultMeasured(ch_[i].type, i + 1);
    }
}

QByteArray SimKesmo::reportedText(const Channel &c) const
{
    // Unit flag 0 reports the temperature and any other flag the measured value, written with 10
    // significant digits; with gain 2, offset 1 and temperature 20.5 the text is "42".
    const double base = c.unit == 0 ? c.temperature : c.measured;
    return QByteArray::number(c.gain * base + c.offset, 'g', 10);
}

void SimKesmo::live(double seconds)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < ch_.size(); ++i) {
        // The phase is shifted by the channel index and one cycle takes 7·2π ≈ 44 s. Temperature
        // moves ±0.3 around its default and the measured value ±0.2 %. At seconds = 0, channel 1
        // reads exactly 20.5.
        const double wave = std::sin(seconds / 7.0 + i);
        ch_[i].temperature = defaultTemperature(i + 1) + 0.3 * wave;
        ch_[i].measured = defaultMeasured(ch_[i].type, i + 1) * (1.0 + 0.002 * wave);
    }
}

QByteArray SimKesmo::respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent)
{
    SimTextCommand c;
    QByteArray reply;
    // When answeredAhead returns true, its reply (possibly marked silent) is final; otherwise c
    // holds the parsed line for the checks below.
    if (answeredAhead(line, Kesmo::Channels, link, silent, c, reply))
        return reply;
    const QByteArray &k = c.keyword;

    // Only the literal arguments "0" and "1" are accepted; any other argument falls through the
    // later checks and ends as ERROR.
    if (k == "SYST:KLOC" && c.plainSetter() && (c.argument == "0" || c.argument == "1")) {
        locked_ = c.argument == "1";
        return kOk;
    }
    // The rate word is stored exactly as sent.
    if (k == "RATE" && c.plainSetter() && (c.argument == "FAST" || c.argument == "MED" || c.argument == "SLOW")) {
        rate_ = c.argument;
        return kOk;
    }
    if (commonChannelCommand(c, ch_, reply))
        return reply;
    // Switched-off channels are left out, so a value's position depends on which channels are on;
    // with none on, the reply is empty.
    if (k == "DATA:OFFS" && c.plainQuery()) {
        QList<QByteArray> out;
        for (const Channel &ch : qAsConst(ch_))
            if (ch.on)
                out << reportedText(ch);
        return out.join(',');
    }

    // A query over a set, or a setter of values for a set (with the comma
    // before "(@", or without it for the commands that take it so).
    if (k == "TEMP:TYPE")
        return intField(c, ch_, &Channel::type, 0, 2);
    if (k == "TEMP:VOLT")
        return intField(c, ch_, &Channel::unit, 0, 1);
    if (k == "WIRE")
        return intField(c, ch_, &Channel::wire, 2, 4);
    if (k == "TEMP:NTC:TYPE")
        return intField(c, ch_, &Channel::ntc, 0, 2);
    if (k == "TEMP:RTD:TYPE")
        return intField(c, ch_, &Channel::rtd, 0, 2);
    if (k == "TEMP:TC:TYPE")
        return intField(c, ch_, &Channel::tc, 0, 8);
    if (k == "TEMP:CALRES")
        return intField(c, ch_, &Channel::calres, 0, 2, false);
    if (k == "TEMP:TC:COLDTYPE")
        return intField(c, ch_, &Channel::coldType, 0, 1);
    if (k == "TEMP:TC:COLD")
        return numberField(c, ch_, &Channel::cold, false);
    // The coefficient list keeps its current length (4 for the thermistor, 6 for platinum) as the
    // expected count.
    if ((k == "TEMP:NTC:COEF" || k == "TEMP:RTD:COEF") && c.one()) {
        QList<double> Channel::*field = k == "TEMP:NTC:COEF" ? &Channel::ntcCoefficients : &Channel::rtdCoefficients;
        QList<double> &list = ch_[c.one() - 1].*field;
        return coefficientList(c, list, list.size());
    }
    // Anything that matched none of the checks above is answered with ERROR.
    return kError;
}

// ---- State ----------------------------------------------------------------------------------

bool SimKesmo::keyLocked() const { QMutexLocker l(&mutex_); return locked_; }
QByteArray SimKesmo::rate() const { QMutexLocker l(&mutex_); return rate_; }
// QVector::value returns a default Channel for an out-of-range n, so such getters report the
// struct defaults instead of failing.
bool SimKesmo::channelOn(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).on; }
// Setters ignore channel numbers outside 1…size.
void SimKesmo::setChannelOn(int n, bool on) { QMutexLocker l(&mutex_); if (n >= 1 && n <= ch_.size()) ch_[n - 1].on = on; }
int SimKesmo::type(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).type; }
int SimKesmo::calres(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).calres; }
void SimKesmo::setCalres(int n, int code) { QMutexLocker l(&mutex_); if (n >= 1 && n <= ch_.size()) ch_[n - 1].calres = code; }
int SimKesmo::coldType(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).coldType; }
double SimKesmo::coldTemperature(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).cold; }
float SimKesmo::gain(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).gain); }
float SimKesmo::offset(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).offset); }

QList<double> SimKesmo::coefficients(int n) const
{
    QMutexLocker l(&mutex_);
    const Channel ch = ch_.value(n - 1);
    // Only thermistor channels report the thermistor list; platinum and thermocouple channels both
    // report the platinum list.
    return ch.type == Kesmo::TypeThermistor ? ch.ntcCoefficients : ch.rtdCoefficients;
}

// Writes into whichever value the unit flag selects, matching what reportedText() reads.
void SimKesmo::setReading(int n, double value)
{
    QMutexLocker l(&mutex_);
    if (n < 1 || n > ch_.size())
        return;
    Channel &ch = ch_[n - 1];
    (ch.unit == 0 ? ch.temperature : ch.measured) = value;
}

double SimKesmo::reported(int n) const
{
    QMutexLocker l(&mutex_);
    // Goes through the same 10-digit text that "DATA:OFFS?" sends, so tests compare against
    // exactly what the driver parses; an out-of-range n gives 0.0.
    return n >= 1 && n <= ch_.size() ? reportedText(ch_[n - 1]).toDouble() : 0.0;
}
