#pragma once

#include "SimProtocol.h"
#include "SimText.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QVector>

// A command line of the text-command instruments taken apart, as an
// instrument reads it:
//   "KEY?"  "KEY?(@1,2)"  "KEY?(@1:8)"   queries
//   "KEY arg"                              a plain setter
//   "KEY v1,v2,(@1,2)"                     a setter over a channel set
//   "KEY v(@3)"                            the same without the comma
// Channel numbers are canonical decimals (no sign, no leading zero) from 1
// to `channels`; "a:b" stands for a to b where `ranges` allows it.
struct SimTextCommand
{
    QByteArray keyword;
    bool query = false;
    QByteArray argument;        // a plain setter's text after the blank
    QList<QByteArray> values;   // a channel setter's values
    QList<int> channels;
    bool hasChannels = false;
    bool comma = false;         // a channel setter with "," before "(@"
    bool ok = true;             // false: a malformed line

    static SimTextCommand parse(const QByteArray &line, int channels, bool ranges = true);

    bool plainQuery() const { return query && !hasChannels; }
    bool plainSetter() const { return !query && !hasChannels; }
    bool channelQuery() const { return query && hasChannels; }
    bool channelSetter() const { return !query && hasChannels; }
    // One channel named.
    int one() const { return channels.size() == 1 ? channels.first() : 0; }

    // A canonical decimal from low to high.
    static bool code(const QByteArray &text, int low, int high, int *value = nullptr);
    // A finite number.
    static bool number(const QByteArray &text, double *value);
};

// The device-wide settings the text instruments keep alike: identity,
// software version, clock, baud rate, network address ("ip;mask;port") and
// filter count. A baud rate is not answered on the serial link, a network
// address not on the TCP link: either changes the link in use.
struct SimTextSettings
{
    QByteArray identity;
    QByteArray version;
    QByteArray baud = "9600";
    QList<QByteArray> bauds{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    QByteArray network = "192.168.1.100;255.255.255.0;5025";
    bool hasFilter = true;
    QByteArray filter = "0";
    bool hasClock = true;
    QDateTime clock;

    // The reply when the command is one of these ("*IDN?", "EDITION:SOFT?",
    // "SYST:DATE", "SYST:COMM:BAND", "SYST:NET:IP", "SYST:FILTERING");
    // false for any other command.
    bool respond(const SimTextCommand &c, SimProtocol::Link link, bool *silent, QByteArray &reply);
};

// The two replies every text instrument gives to a setter.
namespace SimTextReply {
inline const QByteArray ok = "SET OK";
inline const QByteArray error = "ERROR";
} // namespace SimTextReply

// A text instrument of this command set: its state behind one mutex, its
// device settings, and each reply worked out with the mutex held.
class SimCommandInstrument : public SimTextInstrument
{
public:
    bool respond(const QByteArray &line, SimProtocol::Link link, QByteArray &reply) override;

    // ---- Device settings, for tests (any thread) ----------------------------
    QByteArray identity() const;
    void setIdentity(const QByteArray &identity);
    QDateTime clock() const;
    QByteArray baud() const;
    QByteArray network() const;
    QByteArray filter() const;

protected:
    // The reply to a command line; *silent: nothing is answered.
    virtual QByteArray respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent) = 0;
    // The start of every respondLocked: the line taken apart for `channels`
    // channels into `c`. True when that already answers it (`reply`): a
    // malformed line ("ERROR") or one of the device settings.
    bool answeredAhead(const QByteArray &line, int channels, SimProtocol::Link link, bool *silent,
                       SimTextCommand &c, QByteArray &reply);

    mutable QMutex mutex_;
    SimTextSettings settings_;
};

// Per-channel commands over a vector of channel records (index n - 1).
namespace SimTextChannels {

inline auto codeIn(int low, int high)
{
    return [low, high](const QByteArray &v) { return SimTextCommand::code(v, low, high); };
}

inline bool isNumber(const QByteArray &v)
{
    double d = 0.0;
    return SimTextCommand::number(v, &d);
}

// A query over a set answers one field a channel, joined by ","; a setter
// gives one value a channel (with "," before "(@" when `withComma`, without
// it otherwise) and stores them only when every value is accepted.
template <class Channel, class Get, class Accept, class Store>
QByteArray perChannel(const SimTextCommand &c, QVector<Channel> &channels, bool withComma, Get get, Accept accept,
                      Store store)
{
    if (c.channelQuery()) {
        QList<QByteArray> out;
        for (int n : c.channels)
            out << get(channels[n - 1]);
        return out.join(',');
    }
    if (!c.channelSetter() || c.comma != withComma || c.values.size() != c.channels.size())
        return SimTextReply::error;
    for (const QByteArray &v : c.values)
        if (!accept(v))
            return SimTextReply::error;
    for (int i = 0; i < c.channels.size(); ++i)
        store(channels[c.channels[i] - 1], c.values[i]);
    return SimTextReply::ok;
}

// An integer code from low to high.
template <class Channel>
QByteArray intField(const SimTextCommand &c, QVector<Channel> &channels, int Channel::*field, int low, int high,
                    bool withComma = true)
{
    return perChannel(
        c, channels, withComma, [field](const Channel &ch) { return QByteArray::number(ch.*field); },
        codeIn(low, high), [field](Channel &ch, const QByteArray &v) { ch.*field = v.toInt(); });
}

// A finite number, answered with ten significant digits.
template <class Channel>
QByteArray numberField(const SimTextCommand &c, QVector<Channel> &channels, double Channel::*field, bool withComma)
{
    return perChannel(
        c, channels, withComma, [field](const Channel &ch) { return QByteArray::number(ch.*field, 'g', 10); },
        isNumber, [field](Channel &ch, const QByteArray &v) { ch.*field = v.toDouble(); });
}

// The channel commands a single-box instrument answers alike over records
// with `on`, `gain` and `offset`: "*RST" (every channel off), "ROUT:CHAN:STAT"
// and the scaling "CALC:SCAL:GAIN" / "CALC:SCAL:OFFS" of at most one
// channel. False, `reply` untouched, for any other command or form.
template <class Channel>
bool commonChannelCommand(const SimTextCommand &c, QVector<Channel> &channels, QByteArray &reply)
{
    const QByteArray &k = c.keyword;
    if (k == "*RST" && c.plainSetter() && c.argument.isEmpty()) {
        for (Channel &ch : channels)
            ch.on = false;
        reply = SimTextReply::ok;
        return true;
    }
    if (k == "ROUT:CHAN:STAT") {
        reply = perChannel(
            c, channels, true, [](const Channel &ch) { return QByteArray(ch.on ? "1" : "0"); }, codeIn(0, 1),
            [](Channel &ch, const QByteArray &v) { ch.on = v == "1"; });
        return true;
    }
    if ((k == "CALC:SCAL:GAIN" || k == "CALC:SCAL:OFFS") && c.channels.size() <= 1) {
        reply = numberField(c, channels, k == "CALC:SCAL:GAIN" ? &Channel::gain : &Channel::offset, true);
        return true;
    }
    return false;
}

// The coefficients of one channel: "KEY?(@n)" answers them in exponent form,
// "KEY v1,...,vk,(@n)" replaces them with exactly `count` numbers.
QByteArray coefficientList(const SimTextCommand &c, QList<double> &list, int count);

} // namespace SimTextChannels
