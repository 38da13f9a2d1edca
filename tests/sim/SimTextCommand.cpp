/*
 * Parses command lines of the text-command instruments into SimTextCommand and answers the
 * commands they all share. parse splits a line into keyword, query flag, plain argument or channel
 * values and a channel set, checking numbers with code. SimCommandInstrument::respond holds the
 * instrument mutex while the subclass's respondLocked works out the reply. answeredAhead answers a
 * malformed line with "ERROR" and the device-settings commands through SimTextSettings::respond.
 * The locked getters let a test read the settings from any thread, and coefficientList reads or
 * replaces one channel's coefficients.
 */
#include "SimTextCommand.h"

#include <QMutexLocker>

#include <cmath>

namespace {

// Each comma part is one channel or, when ranges is set, "a:b" with b from a to count, expanded in
// order: with count 8, "(@1,3:5)" gives 1,3,4,5. Duplicates stay, and channels appended before a
// failing part remain in the list.
bool parseSet(const QByteArray &text, int count, bool ranges, QList<int> &channels)
{
    if (!text.startsWith("(@") || !text.endsWith(')'))
        return false;
    const QByteArray inner = text.mid(2, text.size() - 3);
    if (inner.isEmpty())
        return false;
    for (const QByteArray &part : inner.split(',')) {
        const int colon = part.indexOf(':');
        int first = 0;
        int last = 0;
        // Without ranges a part holding ':' goes to code whole and fails its digit check.
        if (colon < 0 || !ranges) {
            if (!SimTextCommand::code(part, 1, count, &first))
                return false;
            last = first;
        } else if (!SimTextCommand::code(part.left(colon), 1, count, &first)
                   || !SimTextCommand::code(part.mid(colon + 1), first, count, &last)) {
            return false;
        }
        for (int n = first; n <= last; ++n)
            channels << n;
    }
    return true;
}

} // namespace

namespace {
bool validOctets(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QByteArray &p : parts)
        if (!SimTextCommand::code(p, 0, 255))
            return false;
    return true;
}
} // namespace

bool SimTextSettings::respond(const SimTextCommand &c, SimProtocol::Link link, bool *silent, QByteArray &reply)
{
    const QByteArray &k = c.keyword;
    static const QByteArray ok = "SET OK";
    static const QByteArray error = "ERROR";
    // Each branch takes only its own form, so a "*IDN" setter, or "SYST:DATE" without hasClock,
    // falls through to false for the instrument's own code.
    if (k == "*IDN" && c.plainQuery()) {
        reply = identity;
    } else if (k == "EDITION:SOFT" && c.plainQuery()) {
        reply = version;
    } else if (k == "SYST:DATE" && hasClock && c.plainSetter()) {
        // A date that does not match "yyyy,MM,dd,hh,mm,ss" answers "ERROR" and leaves the clock as
        // it was.
        const QDateTime t = QDateTime::fromString(QString::fromLatin1(c.argument), QStringLiteral("yyyy,MM,dd,hh,mm,ss"));
        reply = t.isValid() ? ok : error;
        if (t.isValid())
            clock = t;
    } else if (k == "SYST:COMM:BAND" && (c.plainQuery() || c.plainSetter())) {
        if (c.query) {
            reply = baud;
        } else if (!bauds.contains(c.argument)) {
            reply = error;
        } else {
            baud = c.argument;
            reply = ok;
            *silent = link == SimProtocol::Link::Serial;
        }
    } else if (k == "SYST:NET:IP" && (c.plainQuery() || c.plainSetter())) {
        const QList<QByteArray> parts = c.argument.split(';');
        if (c.query) {
            reply = network;
        } else if (parts.size() != 3 || !validOctets(parts[0]) || !validOctets(parts[1])
                   || !SimTextCommand::code(parts[2], 1, 65535)) {
            reply = error;
        } else {
            network = c.argument;
            reply = ok;
            *silent = link == SimProtocol::Link::Tcp;
        }
    } else if (k == "SYST:FILTERING" && hasFilter && (c.plainQuery() || c.plainSetter())) {
        if (c.query) {
            reply = filter;
        } else if (SimTextCommand::code(c.argument, 0, 15)) {
            filter = c.argument;
            reply = ok;
        } else {
            reply = error;
        }
    } else {
        return false;
    }
    return true;
}

bool SimTextCommand::code(const QByteArray &text, int low, int high, int *value)
{
    // Canonical: one to nine digits, so the value fits an int, no sign and no leading zero except
    // "0" itself; "07", "+7" and "" fail.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.startsWith('0')))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    const int v = text.toInt();
    if (v < low || v > high)
        return false;
    if (value)
        *value = v;
    return true;
}

bool SimTextCommand::number(const QByteArray &text, double *value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    // A parse failure and a non-finite result are both rejected, so only finite values are stored.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

SimTextCommand SimTextCommand::parse(const QByteArray &line, int count, bool ranges)
{
    SimTextCommand p;
    // The first "?" makes a query, and anything after it must be a channel set: "KEY?(@1:3)" gives
    // channels 1, 2, 3, while "KEY?x" is malformed.
    const int q = line.indexOf('?');
    if (q >= 0) {
        p.query = true;
        p.keyword = line.left(q);
        const QByteArray rest = line.mid(q + 1);
        if (!rest.isEmpty()) {
            p.hasChannels = true;
            p.ok = parseSet(rest, count, ranges, p.channels);
        }
    } else {
        // The first blank ends the keyword. An argument holding "(@" makes a channel setter: "GAIN
        // 1.5,2,(@1,2)" gives values "1.5" and "2" with comma set, and "GAIN (@1)" is malformed
        // for lacking values.
        const int sp = line.indexOf(' ');
        p.keyword = sp < 0 ? line : line.left(sp);
        p.argument = sp < 0 ? QByteArray() : line.mid(sp + 1);
        const int at = p.argument.indexOf("(@");
        if (at >= 0) {
            p.hasChannels = true;
            QByteArray values = p.argument.left(at);
            p.comma = values.endsWith(',');
            if (p.comma)
                values.chop(1);
            p.ok = !values.isEmpty() && parseSet(p.argument.mid(at), count, ranges, p.channels);
            if (p.ok)
                p.values = values.split(',');
            // The argument is cleared, so a channel setter never carries a plain argument too.
            p.argument.clear();
        }
    }
    // Catches an empty keyword (as in "?") and a blank before "?" (as in "A B?").
    if (p.keyword.isEmpty() || p.keyword.contains(' '))
        p.ok = false;
    return p;
}

// ---- Instrument ---------------------------------------------------------------------------

bool SimCommandInstrument::respond(const QByteArray &line, SimProtocol::Link link, QByteArray &reply)
{
    // The lock is held for the whole reply, so a test's accessors never see half-applied state; a
    // silent reply still fills reply but returns false.
    QMutexLocker lock(&mutex_);
    bool silent = false;
    reply = respondLocked(line, link, &silent);
    return !silent;
}

bool SimCommandInstrument::answeredAhead(const QByteArray &line, int channels, SimProtocol::Link link, bool *silent,
                                         SimTextCommand &c, QByteArray &reply)
{
    c = SimTextCommand::parse(line, channels);
    if (!c.ok) {
        reply = SimTextReply::error;
        return true;
    }
    return settings_.respond(c, link, silent, reply);
}

QByteArray SimCommandInstrument::identity() const { QMutexLocker l(&mutex_); return settings_.identity; }
void SimCommandInstrument::setIdentity(const QByteArray &identity) { QMutexLocker l(&mutex_); settings_.identity = identity; }
QDateTime SimCommandInstrument::clock() const { QMutexLocker l(&mutex_); return settings_.clock; }
QByteArray SimCommandInstrument::baud() const { QMutexLocker l(&mutex_); return settings_.baud; }
QByteArray SimCommandInstrument::network() const { QMutexLocker l(&mutex_); return settings_.network; }
QByteArray SimCommandInstrument::filter() const { QMutexLocker l(&mutex_); return settings_.filter; }

QByteArray SimTextChannels::coefficientList(const SimTextCommand &c, QList<double> &list, int count)
{
    // one() is 0 unless exactly one channel is named, so plain forms and multi-channel sets answer
    // "ERROR".
    if (!c.one())
        return SimTextReply::error;
    if (c.channelQuery()) {
        QList<QByteArray> out;
        // Exponent form with ten digits after the point: 1.5 becomes "1.5000000000e+00".
        for (double v : qAsConst(list))
            out << QByteArray::number(v, 'e', 10);
        return out.join(',');
    }
    // The setter needs "," before "(@" and exactly count values; the list is replaced only after
    // every value proves finite.
    if (!c.channelSetter() || !c.comma || c.values.size() != count)
        return SimTextReply::error;
    QList<double> values;
    for (const QByteArray &t : c.values) {
        double v = 0.0;
        if (!SimTextCommand::number(t, &v))
            return SimTextReply::error;
        values << v;
    }
    list = values;
    return SimTextReply::ok;
}
