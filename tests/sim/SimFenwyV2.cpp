#include "SimFenwyV2.h"

#include "FenwyV2Constants.h"

#include <QMutexLocker>

#include <cmath>

namespace {

const QByteArray kOk = "SET OK";
const QByteArray kError = "ERROR";

// A command line taken apart: "KEY?", "KEY?(@1,2)", "KEY arg", "KEY v1,v2,(@1,2)".
struct Parsed
{
    QByteArray keyword;
    bool query = false;
    QByteArray argument;        // a setter's text after the blank (no channel set)
    QList<QByteArray> values;   // a channel setter's values
    QList<int> channels;
    bool hasChannels = false;
    bool ok = true;
};

bool canonicalNumber(const QByteArray &text, int *value)
{
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.startsWith('0')))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    *value = text.toInt();
    return true;
}

bool parseSet(const QByteArray &text, int count, QList<int> &channels)
{
    if (!text.startsWith("(@") || !text.endsWith(')'))
        return false;
    const QByteArray inner = text.mid(2, text.size() - 3);
    if (inner.isEmpty())
        return false;
    for (const QByteArray &part : inner.split(',')) {
        int n = 0;
        if (!canonicalNumber(part, &n) || n < 1 || n > count)
            return false;
        channels << n;
    }
    return true;
}

Parsed parse(const QByteArray &line, int count)
{
    Parsed p;
    const int q = line.indexOf('?');
    if (q >= 0) {
        p.query = true;
        p.keyword = line.left(q);
        const QByteArray rest = line.mid(q + 1);
        if (!rest.isEmpty()) {
            p.hasChannels = true;
            p.ok = parseSet(rest, count, p.channels);
        }
    } else {
        const int sp = line.indexOf(' ');
        p.keyword = sp < 0 ? line : line.left(sp);
        p.argument = sp < 0 ? QByteArray() : line.mid(sp + 1);
        const int at = p.argument.indexOf("(@");
        if (at >= 0) {
            // The values, a comma, then the set: "2,3,(@1,2)".
            p.hasChannels = true;
            const QByteArray values = p.argument.left(at);
            p.ok = values.endsWith(',') && values.size() > 1
                && parseSet(p.argument.mid(at), count, p.channels);
            if (p.ok)
                p.values = values.left(values.size() - 1).split(',');
            p.argument.clear();
        }
    }
    if (p.keyword.isEmpty() || p.keyword.contains(' '))
        p.ok = false;
    return p;
}

bool isNumber(const QByteArray &text, double *value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool validOctets(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray &p : parts) {
        int v = 0;
        if (!canonicalNumber(p, &v) || v > 255)
            return false;
    }
    return true;
}

QByteArray number(double v, char format, int precision)
{
    return QByteArray::number(v, format, precision);
}

} // namespace

// ---- The family's rows -------------------------------------------------------------

const QList<SimFenwyV2::Model> &SimFenwyV2::models()
{
    using namespace FenwyV2;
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
        const Model model = m;
        row.make = [model](const SimTextModel &) { return std::make_unique<SimFenwyV2>(model); };
        table << row;
    }
}

SimFenwyV2::SimFenwyV2(const Model &model) : model_(model), identity_(model.identity)
{
    defaults();
}

// ---- Readings ---------------------------------------------------------------------------

namespace {

double defaultPrimary(SimFenwyV2::Kind kind, int n)
{
    using K = SimFenwyV2::Kind;
    if (kind == K::Scanner && n == FenwyV2::PressureChannel)
        return 101.3;
    if ((kind == K::Ht && n >= FenwyV2::HtFirstHumidity) || (kind == K::Ht8 && n % 2 == 0))
        return 40.0 + n;
    return 20.0 + 0.25 * n;
}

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

bool SimFenwyV2::isTemperatureOnly(int) const
{
    return model_.kind == Kind::Ht || model_.kind == Kind::Ht8;
}

QByteArray SimFenwyV2::reportedText(int n) const
{
    const Channel &c = ch_[n - 1];
    const double base = (isTemperatureOnly(n) || c.unit == 0) ? c.primary : c.secondary;
    return number(c.gain * base + c.offset, 'g', 10);
}

void SimFenwyV2::live(double seconds)
{
    QMutexLocker lock(&mutex_);
    for (int i = 0; i < ch_.size(); ++i) {
        const int n = i + 1;
        const double wave = std::sin(seconds / 7.0 + n);
        ch_[i].primary = defaultPrimary(model_.kind, n) + 0.3 * wave;
        ch_[i].secondary = defaultSecondary(model_.kind, n) * (1.0 + 0.002 * wave);
    }
}

// ---- Commands --------------------------------------------------------------------------

bool SimFenwyV2::respond(const QByteArray &line, SimProtocol::Link link, QByteArray &reply)
{
    QMutexLocker lock(&mutex_);
    bool silent = false;
    reply = respondLocked(line, link, &silent);
    return !silent;
}

QByteArray SimFenwyV2::respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent)
{
    const Parsed p = parse(line, model_.channels);
    if (!p.ok)
        return kError;
    const QByteArray &k = p.keyword;
    const bool setter = !p.query;
    const bool plainSetter = setter && !p.hasChannels;
    const bool plainQuery = p.query && !p.hasChannels;
    const Kind kind = model_.kind;

    // Per-channel settings: a query over a set, or values for a set.
    auto channelQuery = [&](auto field) {
        QList<QByteArray> out;
        for (int n : p.channels)
            out << field(ch_[n - 1]);
        return out.join(',');
    };
    auto channelSetter = [&](auto accept, auto store) -> QByteArray {
        if (p.values.size() != p.channels.size())
            return kError;
        for (const QByteArray &v : p.values)
            if (!accept(v))
                return kError;
        for (int i = 0; i < p.channels.size(); ++i)
            store(ch_[p.channels[i] - 1], p.values[i]);
        return kOk;
    };
    auto codeIn = [](int low, int high) {
        return [low, high](const QByteArray &v) {
            int code = 0;
            return canonicalNumber(v, &code) && code >= low && code <= high;
        };
    };
    auto perChannel = [&](auto get, auto accept, auto store) -> QByteArray {
        if (p.query && p.hasChannels)
            return channelQuery(get);
        if (setter && p.hasChannels)
            return channelSetter(accept, store);
        return kError;
    };

    if (k == "*IDN" && plainQuery)
        return identity_;
    if (k == "EDITION:SOFT" && plainQuery)
        return version_;
    if (k == "*RST" && plainSetter && p.argument.isEmpty()) {
        for (Channel &c : ch_)
            c.on = false;
        return kOk;
    }
    if (k == "SYST:KLOC" && plainSetter && (p.argument == "0" || p.argument == "1")) {
        locked_ = p.argument == "1";
        return kOk;
    }
    if (k == "SYST:DATE" && plainSetter) {
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(p.argument),
                                                  QStringLiteral("yyyy,MM,dd,hh,mm,ss"));
        if (!t.isValid())
            return kError;
        clock_ = t;
        return kOk;
    }
    if (k == "SYST:COMM:BAND") {
        if (plainQuery)
            return baud_;
        static const QList<QByteArray> rates{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
        if (!plainSetter || !rates.contains(p.argument))
            return kError;
        baud_ = p.argument;
        // The new speed applies at once: an answer would go out at it.
        *silent = link == SimProtocol::Link::Serial;
        return kOk;
    }
    if (k == "SYST:NET:IP") {
        if (plainQuery)
            return network_;
        const QList<QByteArray> parts = p.argument.split(';');
        int port = 0;
        if (!plainSetter || parts.size() != 3 || !validOctets(parts[0]) || !validOctets(parts[1])
            || !canonicalNumber(parts[2], &port) || port < 1 || port > 65535)
            return kError;
        network_ = p.argument;
        // The connection ends for the new address: nothing is answered on it.
        *silent = link == SimProtocol::Link::Tcp;
        return kOk;
    }
    if (k == "SYST:FILTERING" && model_.filter) {
        if (plainQuery)
            return filter_;
        if (plainSetter && codeIn(0, 15)(p.argument)) {
            filter_ = p.argument;
            return kOk;
        }
        return kError;
    }
    if (k == "RATE" && model_.rate && plainSetter
        && (p.argument == "FAST" || p.argument == "MED" || p.argument == "SLOW")) {
        rate_ = p.argument;
        return kOk;
    }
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
        if (setter && one && p.values.size() == 1 && isNumber(p.values[0], &v)) {
            ch_[p.channels[0] - 1].*field = v;
            return kOk;
        }
        return kError;
    }
    if ((k == "TEMP:NTC:COEF" && thermistor) || (k == "TEMP:RTD:COEF" && platinum)) {
        const int count = thermistor ? 4 : 6;
        if (p.query && one) {
            QList<QByteArray> out;
            for (double v : ch_[p.channels[0] - 1].coefficients)
                out << number(v, 'e', 10);
            return out.join(',');
        }
        if (!setter || !one || p.values.size() != count)
            return kError;
        QList<double> values;
        for (const QByteArray &t : p.values) {
            double v = 0.0;
            if (!isNumber(t, &v))
                return kError;
            values << v;
        }
        ch_[p.channels[0] - 1].coefficients = values;
        return kOk;
    }
    return kError;
}

// ---- State ----------------------------------------------------------------------------

QByteArray SimFenwyV2::identity() const { QMutexLocker l(&mutex_); return identity_; }
void SimFenwyV2::setIdentity(const QByteArray &identity) { QMutexLocker l(&mutex_); identity_ = identity; }
bool SimFenwyV2::keyLocked() const { QMutexLocker l(&mutex_); return locked_; }
QByteArray SimFenwyV2::rate() const { QMutexLocker l(&mutex_); return rate_; }
QDateTime SimFenwyV2::clock() const { QMutexLocker l(&mutex_); return clock_; }
QByteArray SimFenwyV2::baud() const { QMutexLocker l(&mutex_); return baud_; }
QByteArray SimFenwyV2::network() const { QMutexLocker l(&mutex_); return network_; }
QByteArray SimFenwyV2::filter() const { QMutexLocker l(&mutex_); return filter_; }
QByteArray SimFenwyV2::thermocouple() const { QMutexLocker l(&mutex_); return letter_; }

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
    return reportedText(n).toDouble();
}
