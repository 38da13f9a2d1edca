/*
 * Simulates the Fenwy V2 family of text-line collectors. models() holds one row per model,
 * appendModels() turns each row into a factory for the model table, and each instrument keeps a
 * per-channel state vector that defaults() seeds. respondLocked() parses each line and lets the
 * shared settings answer first. It then matches the model's own keywords and replies "ERROR" to
 * anything left over. live() moves every reading along a slow sine, and the test accessors read or
 * change the same state under mutex_.
 */
#include "SimFenwyV2.h"

#include "FenwyV2Constants.h"

#include <QMutexLocker>

#include <cmath>

namespace {

using namespace SimTextChannels;
const QByteArray &kOk = SimTextReply::ok;
const QByteArray &kError = SimTextReply::error;

// respondLocked calls this with 'f' and 6 decimals for gain and offset; reportedText formats
// readings with 'g' and 10 significant digits.
QByteArray number(double v, char format, int precision)
{
    return QByteArray::number(v, format, precision);
}

} // namespace

// ---- The family's rows -------------------------------------------------------------

const QList<SimFenwyV2::Model> &SimFenwyV2::models()
{
    using namespace FenwyV2;
    // Only the thermistor and platinum rows take "RATE", and the two HT rows keep no filter count.
    // The list is a function-local static, built once on the first call.
    static const QList<Model> rows{
        {ModelNtc, {}, "Fenwy V2 thermistor collector, 8 channels",
         "NT8-V2-240101", Kind::Thermistor, ChannelsNtc, true, true},
        {ModelRtd, {}, "Fenwy V2 platinum-resistance collector, 8 channels",
         "RT8-V2-240102", Kind::Platinum, ChannelsRtd, true, true},
        {ModelVs, {}, "Fenwy V2 thermocouple scanner, 68 thermocouples and pressure",
         "VS69-240103", Kind::Scanner, ChannelsScanner, false, true},
        {ModelTc, {}, "Fenwy V2 thermocouple scanner (TC), 68 thermocouples and pressure",
         "TC69-V2-240104", Kind::Scanner, ChannelsScanner, false, true},
        {ModelHt, {}, "Fenwy V2 temperature/humidity collector, 15 Pt + 4 RH",
         "HT19-240105", Kind::Ht, ChannelsHt, false, false},
        {ModelHt8, {}, "Fenwy V2 temperature/humidity collector, 8 sensor pairs",
         "HT8P-240106", Kind::Ht8, ChannelsHt8, false, false},
    };
    return rows;
}

void SimFenwyV2::appendModels(QList<SimTextModel> &table)
{
    for (const Model &m : models()) {
        SimTextModel row;
        row.name = QString::fromLatin1(m.name);
        row.aliases = m.aliases;
        row.description = QString::fromLatin1(m.description);
        row.channelCount = m.channels;
        // The factory captures its own copy of the row, so each instrument it builds holds the row
        // by value in its const model_.
        const Model model = m;
        row.make = [model](const SimTextModel &) { return std::make_unique<SimFenwyV2>(model); };
        table << row;
    }
}

// Version and baud are the same for every model. defaults() has to run after model_ is set,
// because it sizes ch_ from the channel count.
SimFenwyV2::SimFenwyV2(const Model &model) : model_(model)
{
    settings_.identity = model.identity;
    settings_.version = "V2.3.1";
    settings_.baud = "19200";
    settings_.hasFilter = model.filter;
    defaults();
}

// ---- Readings ---------------------------------------------------------------------------

namespace {

// Channel n is 1-based. The scanner's pressure channel reads 101.3; HT channels from
// HtFirstHumidity and even HT8 channels read 40 + n (HT8 channel 2: 42); every other channel reads
// 20 + 0.25 n (channel 4: 21).
double defaultPrimary(SimFenwyV2::Kind kind, int n)
{
    using K = SimFenwyV2::Kind;
    if (kind == K::Scanner && n == FenwyV2::PressureChannel)
        return 101.3;
    if ((kind == K::Ht && n >= FenwyV2::HtFirstHumidity) || (kind == K::Ht8 && n % 2 == 0))
        return 40.0 + n;
    return 20.0 + 0.25 * n;
}

// The HT kinds measure one quantity and get 0. Example: thermistor channel 3 gives 10000 - 300 =
// 9700.
double defaultSecondary(SimFenwyV2::Kind kind, int n)
{
    using K = SimFenwyV2::Kind;
    switch (kind) {
    case K::Thermistor: return 10000.0 - 100.0 * n;
    case K::Platinum: return 100.0 + 0.5 * n;
    case K::Scanner: return n == FenwyV2::PressureChannel ? 2.5 : 0.8 + 0.01 * n;
    default: return 0.0;
    }
}

} // namespace

void SimFenwyV2::defaults()
{
    // Only readings and coefficients are set here; the other Channel fields keep their struct
    // defaults. Kinds other than thermistor and platinum keep an empty coefficient list.
    ch_.resize(model_.channels);
    for (int i = 0; i < ch_.size(); ++i) {
        const int n = i + 1;
        Channel &c = ch_[i];
        c.primary = defaultPrimary(model_.kind, n);
        c.secondary = defaultSecondary(model_.kind, n);
        if (model_.kind == Kind::Thermistor)
            c.coefficients = {1.129e-3 + 1e-6 * n, 2.341e-4, 0.0, 8.775e-8};
        else if (model_.kind == Kind::Platinum)
            c.coefficients = {100.0 + 0.01 * n, 3.9083e-3, -5.775e-7, -4.183e-12, 0.0, 0.0};
    }
}

// The channel number is ignored: on HT and HT8 models every channel reports primary, whatever its
// unit flag.
bool SimFenwyV2::isTemperatureOnly(int) const
{
    return model_.kind == Kind::Ht || model_.kind == Kind::Ht8;
}

// There is no bounds check here, so n must be in 1..channels. Example: gain 2, offset 1 and
// primary 21 give "43".
QByteArray SimFenwyV2::reportedText(int n) const
{
    const Channel &c = ch_[n - 1];
    const double base = (isTemperatureOnly(n) || c.unit == 0) ? c.primary : c.secondary;
    return number(c.gain * base + c.offset, 'g', 10);
}

void SimFenwyV2::live(double seconds)
{
    // Each reading is recomputed from its default rather than from its last value, so a value set
    // by setReading lasts only until the next call. The phase n keeps channels apart; primary
    // moves by up to ±0.3 and secondary by up to ±0.2 %.
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < ch_.size(); ++i) {
        const int n = i + 1;
        const double wave = std::sin(seconds / 7.0 + n);
        ch_[i].primary = defaultPrimary(model_.kind, n) + 0.3 * wave;
        ch_[i].secondary = defaultSecondary(model_.kind, n) * (1.0 + 0.002 * wave);
    }
}

// ---- Commands --------------------------------------------------------------------------

QByteArray SimFenwyV2::respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent)
{
    // Channel sets are lists of channels (no "a:b"), and every channel
    // setter puts "," before "(@".
    SimTextCommand p = SimTextCommand::parse(line, model_.channels, false);
    // A channel setter without the "," before "(@" counts as malformed.
    if (p.channelSetter() && !p.comma)
        p.ok = false;
    if (!p.ok)
        return kError;
    QByteArray reply;
    // Lines the shared settings handle never reach the model keywords below.
    if (settings_.respond(p, link, silent, reply))
        return reply;
    const QByteArray &k = p.keyword;
    const bool setter = !p.query;
    const bool plainSetter = p.plainSetter();
    const bool plainQuery = p.plainQuery();
    const Kind kind = model_.kind;

    // Per-channel settings: a query over a set, or values for a set.
    auto perChannel = [&](auto get, auto accept, auto store) {
        return SimTextChannels::perChannel(p, ch_, true, get, accept, store);
    };

    // After this, "DATA:OFFS?" returns an empty reply until some channel is switched on again.
    if (k == "*RST" && plainSetter && p.argument.isEmpty()) {
        for (Channel &c : ch_)
            c.on = false;
        return kOk;
    }
    if (k == "SYST:KLOC" && plainSetter && (p.argument == "0" || p.argument == "1")) {
        locked_ = p.argument == "1";
        return kOk;
    }
    // On a model whose row has rate false, or with any other word, the line falls through to the
    // final "ERROR".
    if (k == "RATE" && model_.rate && plainSetter
        && (p.argument == "FAST" || p.argument == "MED" || p.argument == "SLOW")) {
        rate_ = p.argument;
        return kOk;
    }
    // Channels that are off leave no empty field, so the later fields shift position.
    if (k == "DATA:OFFS" && plainQuery) {
        QList<QByteArray> fields;
        for (int n = 1; n <= model_.channels; ++n)
            if (ch_[n - 1].on)
                fields << reportedText(n);
        return fields.join(',');
    }
    if (k == "ROUT:CHAN:STAT")
        return perChannel([](const Channel &c) { return QByteArray(c.on ? "1" : "0"); }, codeIn(0, 1),
                          [](Channel &c, const QByteArray &v) { c.on = v == "1"; });

    // These build get and store callbacks for an int field of Channel; storeCode converts with
    // toInt and leaves range checking to the accept callback.
    const auto code = [](int Channel::*field) {
        return [field](const Channel &c) { return QByteArray::number(c.*field); };
    };
    const auto storeCode = [](int Channel::*field) {
        return [field](Channel &c, const QByteArray &v) { c.*field = v.toInt(); };
    };
    const bool thermistor = kind == Kind::Thermistor;
    const bool platinum = kind == Kind::Platinum;
    const bool scanner = kind == Kind::Scanner;
    if (k == "WIRE" && (thermistor || platinum))
        return perChannel(code(&Channel::wire), codeIn(2, 4), storeCode(&Channel::wire));
    if ((k == "TEMP:NTC:TYPE" && thermistor) || (k == "TEMP:RTD:TYPE" && platinum))
        return perChannel(code(&Channel::function), codeIn(0, thermistor ? 5 : 4), storeCode(&Channel::function));
    if ((k == "TEMP:NTC:RES" && thermistor) || (k == "TEMP:RTD:RES" && platinum) || (k == "TEMP:TC:VOLT" && scanner))
        return perChannel(code(&Channel::unit), codeIn(0, 1), storeCode(&Channel::unit));
    // The thermocouple letter belongs to the whole scanner rather than to a channel; a setter must
    // name one of the eight letters.
    if (k == "TEMP:TC:TYPE" && scanner) {
        if (plainQuery)
            return letter_;
        static const QList<QByteArray> letters{"B", "E", "J", "K", "N", "R", "S", "T"};
        if (!plainSetter || !letters.contains(p.argument))
            return kError;
        letter_ = p.argument;
        return kOk;
    }

    // One channel: gain, offset, coefficients.
    const bool one = p.channels.size() == 1;
    if (k == "CALC:SCAL:GAIN" || k == "CALC:SCAL:OFFS") {
        double Channel::*field = k == "CALC:SCAL:GAIN" ? &Channel::gain : &Channel::offset;
        if (p.query && one)
            return number(ch_[p.channels[0] - 1].*field, 'f', 6);
        double v = 0.0;
        if (setter && one && p.values.size() == 1 && SimTextCommand::number(p.values[0], &v)) {
            ch_[p.channels[0] - 1].*field = v;
            return kOk;
        }
        return kError;
    }
    // Thermistor channels take 4 coefficients and platinum channels take 6; other kinds, or more
    // than one channel, get "ERROR".
    if (((k == "TEMP:NTC:COEF" && thermistor) || (k == "TEMP:RTD:COEF" && platinum)) && one)
        return coefficientList(p, ch_[p.one() - 1].coefficients, thermistor ? 4 : 6);
    return kError;
}

// ---- State ----------------------------------------------------------------------------

bool SimFenwyV2::keyLocked() const { QMutexLocker l(&mutex_); return locked_; }
QByteArray SimFenwyV2::rate() const { QMutexLocker l(&mutex_); return rate_; }
QByteArray SimFenwyV2::thermocouple() const { QMutexLocker l(&mutex_); return letter_; }

// For n out of range, value() returns a default-constructed Channel, so channelOn gives true and
// wire gives 4 instead of failing.
bool SimFenwyV2::channelOn(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).on; }
void SimFenwyV2::setChannelOn(int n, bool on)
{
    QMutexLocker l(&mutex_);
    if (n >= 1 && n <= ch_.size())
        ch_[n - 1].on = on;
}
int SimFenwyV2::wire(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).wire; }
int SimFenwyV2::function(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).function; }
int SimFenwyV2::unitFlag(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).unit; }
float SimFenwyV2::gain(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).gain); }
float SimFenwyV2::offset(int n) const { QMutexLocker l(&mutex_); return float(ch_.value(n - 1).offset); }
QList<double> SimFenwyV2::coefficients(int n) const { QMutexLocker l(&mutex_); return ch_.value(n - 1).coefficients; }

void SimFenwyV2::setCoefficients(int n, const QList<double> &values)
{
    QMutexLocker l(&mutex_);
    if (n >= 1 && n <= ch_.size())
        ch_[n - 1].coefficients = values;
}

void SimFenwyV2::setReading(int n, double value)
{
    QMutexLocker l(&mutex_);
    if (n < 1 || n > ch_.size())
        return;
    Channel &c = ch_[n - 1];
    // This writes the same base that reportedText reads, so with gain 1 and offset 0, reported(n)
    // returns the value set.
    if (isTemperatureOnly(n) || c.unit == 0)
        c.primary = value;
    else
        c.secondary = value;
}

double SimFenwyV2::reported(int n) const
{
    QMutexLocker l(&mutex_);
    if (n < 1 || n > ch_.size())
        return 0.0;
    // The value goes through the 10-digit text, so it carries the same rounding as the reply the
    // driver parses.
    return reportedText(n).toDouble();
}
