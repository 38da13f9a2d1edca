/*
 * Simulates a text-command resistance-thermometer readout, with per-channel state kept in ch_ and
 * guarded by mutex_. respondLocked parses each command line and answers it from that state. For
 * "SCAN:ONE" it either returns the scan line together with the OK or queues the line in later_,
 * which the server drains through takeLater. live() moves the readings over time, and the locked
 * accessors let tests read and steer the same state from any thread.
 */
#include "SimLurren.h"

#include "LurrenConstants.h"

#include <QMutexLocker>

#include <cmath>

namespace {

using namespace SimTextChannels;
// References to the shared reply texts, so each branch returns the same bytes the other text
// instruments use.
const QByteArray &kOk = SimTextReply::ok;
const QByteArray &kError = SimTextReply::error;

// n is 1-based, so channel 1 starts at 20.5 and 100.2, and channel 21 at 30.5 and 104.2.
double defaultTemperature(int n) { return 20.0 + 0.5 * n; }
double defaultMeasured(int n) { return 100.0 + 0.2 * n; }

} // namespace

// Registry row for this readout; make ignores the row it is given and builds a fresh instance with
// default state on each call.
SimTextModel SimLurren::modelRow()
{
    SimTextModel row;
    row.name = QString::fromLatin1(Lurren::Model);
    row.description = QStringLiteral("Lurren resistance-thermometer readout, 21 channels, triggered scans");
    row.channelCount = Lurren::Channels;
    row.scanRequest = "SCAN:ONE";
    row.make = [](const SimTextModel &) { return std::make_unique<SimLurren>(); };
    return row;
}

// Slot i holds channel i + 1, so the readings are seeded with the 1-based defaults.
SimLurren::SimLurren() : ch_(Lurren::Channels)
{
    settings_.identity = "LURREN-21 LR240109";
    settings_.version = "R3.1.0";
    settings_.network = "192.168.1.130;255.255.255.0;5025";
    settings_.hasFilter = false;
    for (int i = 0; i < ch_.size(); ++i) {
        ch_[i].temperature = defaultTemperature(i + 1);
        ch_[i].measured = defaultMeasured(i + 1);
    }
}

// Picks temperature when the unit flag is 0 and the measured value otherwise, then applies gain
// and offset and prints 10 significant digits: with gain 2, offset 1 and 20.5 °C the text is "42".
QByteArray SimLurren::reportedText(const Channel &c) const
{
    const double base = c.unit == 0 ? c.temperature : c.measured;
    return QByteArray::number(c.gain * base + c.offset, 'g', 10);
}

// A forced line wins over the channels. Otherwise channels 1 and 3 on, with defaults, give
// "1,20.5,3,21.5", and no channel on gives an empty line. The line carries no terminator; callers
// append "\r\n".
QByteArray SimLurren::scanLine() const
{
    if (!forcedLine_.isEmpty())
        return forcedLine_;
    QList<QByteArray> out;
    for (int i = 0; i < ch_.size(); ++i)
        if (ch_[i].on)
            out << QByteArray::number(i + 1) << reportedText(ch_[i]);
    return out.join(',');
}

// Each channel gets its own phase i on a sine with a period of 14π seconds: temperature swings
// ±0.3 around its default and the measured value ±0.2 %. Any value set through setReading is
// overwritten.
void SimLurren::live(double seconds)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < ch_.size(); ++i) {
        const double wave = std::sin(seconds / 7.0 + i);
        ch_[i].temperature = defaultTemperature(i + 1) + 0.3 * wave;
        ch_[i].measured = defaultMeasured(i + 1) * (1.0 + 0.002 * wave);
    }
}

// The swap hands the queued lines over and empties the queue in one locked step, so no line is
// delivered twice.
QList<SimProtocol::Later> SimLurren::takeLater()
{
    QMutexLocker lock(&mutex_);
    QList<SimProtocol::Later> out;
    out.swap(later_);
    return out;
}

QByteArray SimLurren::respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent)
{
    // Only the lines after this command's reply stay to be taken.
    later_.clear();
    SimTextCommand c;
    QByteArray reply;
    // When answeredAhead returns true its reply is final; otherwise c holds the parsed command for
    // the keyword checks below.
    if (answeredAhead(line, Lurren::Channels, link, silent, c, reply))
        return reply;
    const QByteArray &k = c.keyword;

    // A silent scan returns only the OK. A merged scan puts the OK and the line into one reply
    // joined by CRLF. Otherwise the line is queued to follow after scanGapMs_.
    if (k == "SCAN:ONE" && c.plainSetter() && c.argument.isEmpty()) {
        if (silent_)
            return kOk;
        if (merged_)
            return kOk + "\r\n" + scanLine();
        later_ << SimProtocol::Later{scanLine() + "\r\n", scanGapMs_};
        return kOk;
    }
    if (k == "SCAN" && c.plainSetter() && (c.argument == "0" || c.argument == "1")) {
        scanning_ = c.argument == "1";
        return kOk;
    }
    // The argument is kept as the text that was sent, once SimTextCommand::code accepts it within
    // 0..86400.
    if (k == "INTERVAL" && c.plainSetter() && SimTextCommand::code(c.argument, 0, 86400)) {
        interval_ = c.argument;
        return kOk;
    }
    if (k == "STORE:TIME" && c.plainSetter() && (c.argument == "0" || c.argument == "1")) {
        storing_ = c.argument == "1";
        return kOk;
    }
    if (k == "RATE" && c.plainSetter() && SimTextCommand::code(c.argument, 1, Lurren::RateCodes)) {
        rate_ = c.argument;
        return kOk;
    }
    // The shared channel commands are tried before the readout-specific fields, so any keyword
    // they handle never reaches the checks below.
    if (commonChannelCommand(c, ch_, reply))
        return reply;

    if (k == "WIRE")
        return intField(c, ch_, &Channel::wire, 2, 4);
    if (k == "TEMP:VOLT")
        return intField(c, ch_, &Channel::unit, 0, 1);
    if (k == "TEMP:RES:TYPE")
        return intField(c, ch_, &Channel::function, 0, 10);
    if (k == "TEMP:CALRES")
        return intField(c, ch_, &Channel::calres, 0, 3, false);
    if (k == "TEMP:RES:EXCI")
        return numberField(c, ch_, &Channel::excitation, false);
    // c.one() is the 1-based channel number; a result of zero fails the condition and falls
    // through to the error.
    if (k == "TEMP:RES:COEF" && c.one())
        return coefficientList(c, ch_[c.one() - 1].coefficients, 6);
    return kError;
}

// ---- State ----------------------------------------------------------------------------------

bool SimLurren::scanning() const { QMutexLocker l(&mutex_); return scanning_; }
QByteArray SimLurren::interval() const { QMutexLocker l(&mutex_); return interval_; }
QByteArray SimLurren::rate() const { QMutexLocker l(&mutex_); return rate_; }
bool SimLurren::storing() const { QMutexLocker l(&mutex_); return storing_; }
void SimLurren::setScanGapMs(int ms) { QMutexLocker l(&mutex_); scanGapMs_ = ms; }
void SimLurren::setMergedScan(bool merged) { QMutexLocker l(&mutex_); merged_ = merged; }
void SimLurren::setScanLine(const QByteArray &line) { QMutexLocker l(&mutex_); forcedLine_ = line; }
void SimLurren::setScanSilent(bool silent) { QMutexLocker l(&mutex_); silent_ = silent; }
// QVector::value returns a default-constructed Channel for an out-of-range n, so these getters
// then report the struct defaults rather than failing.
bool SimLurren::channelOn(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).on; }
// Setters ignore channel numbers outside 1..channel count.
void SimLurren::setChannelOn(int n, bool on) { QMutexLocker l(&mutex_); if (n >= 1 && n <= ch_.size()) ch_[n - 1].on = on; }
int SimLurren::function(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).function; }
int SimLurren::unitFlag(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).unit; }
int SimLurren::wire(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).wire; }
int SimLurren::calres(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).calres; }
void SimLurren::setCalres(int n, int code) { QMutexLocker l(&mutex_); if (n >= 1 && n <= ch_.size()) ch_[n - 1].calres = code; }
double SimLurren::excitation(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).excitation; }
// Gain and offset are stored as double and narrowed to float only here.
float SimLurren::gain(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).gain); }
float SimLurren::offset(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).offset); }
QList<double> SimLurren::coefficients(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).coefficients; }

// Writes whichever quantity the unit flag selects, so reported() shows it after gain and offset
// are applied; the next live() call replaces it.
void SimLurren::setReading(int n, double value)
{
    QMutexLocker l(&mutex_);
    if (n < 1 || n > ch_.size())
        return;
    Channel &ch = ch_[n - 1];
    (ch.unit == 0 ? ch.temperature : ch.measured) = value;
}

// Parses the reply text, so the result carries the same 10-digit rounding the scan line has; an
// out-of-range n gives 0.0.
double SimLurren::reported(int n) const
{
    QMutexLocker l(&mutex_);
    return n >= 1 && n <= ch_.size() ? reportedText(ch_[n - 1]).toDouble() : 0.0;
}
