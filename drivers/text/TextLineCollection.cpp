/*
 * Speaks a line-based text protocol to an instrument over a link driven by signals (Open_signals,
 * Write_signals, Close_signals), and reads the files the instrument records. Every exchange runs
 * WriteData (settle the line, clear the read buffer, send) and then readLine (poll for one line);
 * set accepts only the reply "SET OK", and refuse logs a bad reply and marks the line unanswered
 * through quietLine. Channel queries address every channel of GetChannelList and turn device codes
 * into words through fixed tables, while setters build "KEYWORD values,(@channels)" lines from the
 * channel records. A scan needs collect first, which stores the channels parseScan orders the
 * values by; GetCSVData needs OpenCSV first, which reads the header and keeps its columns.
 */
#include "TextLineCollection.h"

#include "ChannelRules.h"
#include "OperatorInput.h"
#include "StoredWords.h"
#include "Timing.h"
#include "ToolComm.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// The only reply set accepts, compared exactly: any other text, even one with blanks around it, is
// a refusal.
const QString kSetOk = QStringLiteral("SET OK");
const QString kLineEnd = QStringLiteral("\r\n");

// The channel numbers of records, as the channel set lists them.
QStringList numbersOf(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << QString::number(c.channel);
    return out;
}

bool toNumber(const QString &text, double *value)
{
    bool ok = false;
    // Blanks around the number are allowed; a non-finite result is refused, and *value is written
    // only on success.
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Device code -> word; false for a code outside the table.
bool wordOf(const QString &code, const QStringList &words, QString *word)
{
    bool ok = false;
    const int i = code.toInt(&ok);
    // Comparing with QString::number(i) rejects forms toInt would still accept, such as "+1" or
    // "01", so only the plain decimal code maps to a word.
    if (!ok || i < 0 || i >= words.size() || code != QString::number(i))
        return false;
    *word = words[i];
    return true;
}

// Word -> device code: its index in the table, `other` for a word outside it.
QString codeOf(const QString &word, const QStringList &words, const QString &other)
{
    const int i = words.indexOf(word);
    // Example: "PT392" in platinumCodes gives "4"; a word in neither table gives `other`.
    return i < 0 ? other : QString::number(i);
}

// Codes of the thermistor functions (index = code; code 4 is "Other" and
// also what any other word is written as).
const QStringList &thermistorCodes()
{
    // The order is the instrument's code order, used both by getNTCType to read and setNTCType to
    // write; inserting a word would shift every later code in both directions.
    static const QStringList words{Words::Function::RT, QStringLiteral("2.252k\u03A9"),
                                   QStringLiteral("5k\u03A9"), QStringLiteral("10k\u03A9"),
                                   Words::Function::Other, Words::Function::TR};
    return words;
}

const QStringList &platinumCodes()
{
    // Index = code here too: "PT385" is 3; setRTDType writes an unknown word as "0".
    static const QStringList words{Words::Function::PT, Words::Function::CVD, Words::Function::ITS90,
                                   QStringLiteral("PT385"), QStringLiteral("PT392")};
    return words;
}

// Unit flag of a unit word: "0" for the temperature unit (and the
// instruments' own units of pressure and humidity), "1" for the measured
// quantity.
QString unitCode(const QString &unit)
{
    // Any unit other than these three, an empty one included, is written as "1".
    return (unit == Words::Unit::Celsius || unit == Words::Unit::KiloPascal
            || unit == Words::Unit::RelativeHumidity)
               ? QStringLiteral("0")
               : QStringLiteral("1");
}

QString wireCode(const QString &wire)
{
    if (wire == Words::Wire::Two)
        return QStringLiteral("2");
    if (wire == Words::Wire::Three)
        return QStringLiteral("3");
    // Any word that is neither two- nor three-wire, an empty one included, goes out as four-wire;
    // getWire reads every code but "2" and "3" back as four-wire in the same way.
    return QStringLiteral("4");
}

} // namespace

TextLineCollection::TextLineCollection(const CollectorProfile &row, const Options &opts,
                                       const RecordedFile::Layout &layout, const Settings &deviceSettings)
    : ProfiledCollection(row), profile(row), options(opts), fileLayout(layout), settings(deviceSettings)
{
}

TextLineCollection::~TextLineCollection() = default;

QString TextLineCollection::bytesForLog(const QByteArray &bytes)
{
    // Every byte as spaced hex, so a NUL or a control byte in a failed reply shows in the log.
    return QuietLine::spacedHex(bytes, bytes.size());
}

// ---- Lists ----------------------------------------------------------------------

QStringList TextLineCollection::GetChannelList()
{
    // Through the interface, so a model's own count decides.
    QStringList list;
    const int count = GetChannelCount();
    // Channels are numbered 1 .. count; a count of 0 gives an empty list, and queries then go out
    // without a channel set.
    for (int n = 1; n <= count; ++n)
        list << QString::number(n);
    return list;
}

// ---- Line syntax ------------------------------------------------------------------

QString TextLineCollection::channelSet(const QStringList &channels)
{
    // Example: {"1", "3"} gives "(@1,3)".
    return QStringLiteral("(@") + channels.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString TextLineCollection::queryLine(const QString &keyword, const QStringList &channels)
{
    // Examples: "ROUT:CHAN:STAT" with channels 1 and 2 gives "ROUT:CHAN:STAT?(@1,2)\r\n"; "*IDN"
    // without channels gives "*IDN?\r\n".
    return keyword + QLatin1Char('?') + (channels.isEmpty() ? QString() : channelSet(channels)) + kLineEnd;
}

QString TextLineCollection::setterLine(const QString &keyword, const QStringList &values,
                                       const QStringList &channels, Comma comma)
{
    // Example: "WIRE", values {"4", "2"}, channels {"1", "2"} gives "WIRE 4,2,(@1,2)\r\n" with
    // Comma::With and "WIRE 4,2(@1,2)\r\n" with Comma::Without.
    QString line = keyword + QLatin1Char(' ') + values.join(QLatin1Char(','));
    if (!channels.isEmpty()) {
        if (comma == Comma::With)
            line += QLatin1Char(',');
        line += channelSet(channels);
    }
    return line + kLineEnd;
}

// ---- Link ---------------------------------------------------------------------------

bool TextLineCollection::waitLink(bool open)
{
    // Polls with the options' link rounds and round time until IsOpen matches `open`; the check
    // after the loop catches a change in the last round.
    PollLoop poll(ReadWake(), options.linkRounds, options.linkRoundMs);
    while (poll.next()) {
        if (IsOpen() == open)
            return true;
    }
    return IsOpen() == open;
}

bool TextLineCollection::openLink(const QString &link, const QString &address, const QString &baudOrPort)
{
    bool ok = false;
    int number = baudOrPort.toInt(&ok, 10);
    // A port or baud rate that is no decimal number goes out as 0; the result only tells whether
    // the link came up, not whether an instrument answers.
    if (!ok)
        number = 0;
    emit Open_signals(link, address, number);
    return waitLink(true);
}

bool TextLineCollection::closeLink()
{
    emit Close_signals();
    return waitLink(false);
}

bool TextLineCollection::openIdentified(const QString &link, const QString &address, const QString &baudOrPort,
                                        const QString &ready, const char *readyError, const QString &tag,
                                        QString &result)
{
    // Three steps in order: the link, the `ready` command answered with "SET OK", then an "*IDN?"
    // reply beginning with `tag`; each failure closes the link and leaves a short text in
    // `result`.
    if (!openLink(link, address, baudOrPort)) {
        result = QStringLiteral("Open Error");
        // A connection that comes up after we gave up is torn down, so the
        // next Open starts from a closed link.
        emit Close_signals();
        return false;
    }
    if (!set(ready)) {
        result = QString::fromLatin1(readyError);
        emit Close_signals();
        return false;
    }
    QString identity;
    if (!getIDN(identity) || !identity.startsWith(tag)) {
        result = QStringLiteral("ID Error");
        emit Close_signals();
        return false;
    }
    result = identity;
    return true;
}

bool TextLineCollection::closeUnlocked()
{
    // Its result is not looked at: the link is closed whether or not the unlock was accepted.
    setKeyLock(false);   // fails at once on a link that is already closed
    return closeLink();
}

// ---- Line I/O -------------------------------------------------------------------------

void TextLineCollection::markUnanswered()
{
    quietLine.markUnanswered();
}

bool TextLineCollection::WriteData(QString command)
{
    // Settling and clearing the buffer before sending keep a late reply to an earlier command from
    // being read as the answer to this one; a closed link fails without sending.
    quietLine.settle(options.drainQuietMs, options.drainMaxMs);
    ClearReadBuffer();
    if (!IsOpen())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool TextLineCollection::ReadData(QString &reply)
{
    // Uses the options' poll count and completion mode for every reply.
    return readLine(reply, options.replyPolls, options.complete);
}

bool TextLineCollection::readLine(QString &reply, int polls, TextLineOptions::Complete complete, bool quiet)
{
    const bool take = complete == TextLineOptions::Complete::Take;
    PollLoop poll(ReadWake(), polls, options.replyPollMs);
    while (poll.next()) {
        const QByteArray line = FirstReadLine(take);
        // An empty poll result only means nothing complete has arrived yet; the loop waits for the
        // next round.
        if (line.isEmpty())
            continue;
        QString text = QString::fromUtf8(line);
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        // A NUL in a line is no text an instrument sends: line noise.
        if (text.isEmpty() || line.contains('\0')) {
            // A line of only CR and LF is refused without a log entry; the buffer is cleared
            // either way so the rest of a noisy reply is not read as the next answer.
            if (!text.isEmpty())
                qDebug() << "读取失败：" << bytesForLog(line);
            ClearReadBuffer();
            markUnanswered();
            return false;
        }
        reply = text;
        return true;
    }
    // A quiet read that times out neither logs, takes the buffer nor marks the line unanswered.
    if (quiet)
        return false;
    qDebug() << "读取失败：" << bytesForLog(TakeReadBuffer());
    markUnanswered();
    return false;
}

bool TextLineCollection::query(const QString &command, QString &reply)
{
    // The read only starts when the write went out, so a closed link fails at once instead of
    // waiting out the polls.
    return WriteData(command) && ReadData(reply);
}

bool TextLineCollection::set(const QString &command)
{
    QString reply;
    if (!query(command, reply))
        return false;
    // The log shows the command without its CR LF, then the reply.
    if (reply != kSetOk)
        return refuse("设置失败：", command.trimmed() + QStringLiteral(" -> ") + reply);
    return true;
}

bool TextLineCollection::refuse(const char *why, const QString &reply)
{
    // The reply is cut to kLogBytes characters in the log; the result is always false so callers
    // can return it directly.
    qDebug() << why << reply.left(kLogBytes);
    markUnanswered();
    return false;
}

bool TextLineCollection::queryChannels(const QString &keyword, QStringList &fields)
{
    const QStringList channels = GetChannelList();
    QString reply;
    if (!query(queryLine(keyword, channels), reply))
        return false;
    const QStringList split = reply.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // One comma-separated field per channel asked for: with three channels "1,0,1" passes and
    // "1,0" is refused; `fields` is untouched on a refusal.
    if (split.size() != channels.size())
        return refuse("通道数量异常：", reply);
    fields = split;
    return true;
}

bool TextLineCollection::queryWords(const QString &keyword, const QStringList &words, const char *why,
                                    QStringList &out)
{
    QStringList fields;
    if (!queryChannels(keyword, fields))
        return false;
    QStringList found;
    for (const QString &f : qAsConst(fields)) {
        int code = 0;
        // A code must be plain decimal within 0 .. words.size() - 1; with an empty table every
        // code fails.
        if (!codeIn(f, 0, words.size() - 1, &code))
            return refuse(why, f);
        found << words[code];
    }
    // The words are appended to `out`, and only after every field passed.
    out << found;
    return true;
}

// ---- Channel queries -------------------------------------------------------------------

bool TextLineCollection::getChannelState(QList<bool> &on)
{
    QStringList fields;
    if (!queryChannels(QStringLiteral("ROUT:CHAN:STAT"), fields))
        return false;
    for (const QString &f : qAsConst(fields))
        on << (f == QLatin1String("1"));
    return true;
}

bool TextLineCollection::getNTCType(QStringList &ranges)
{
    QStringList fields;
    if (!queryChannels(QStringLiteral("TEMP:NTC:TYPE"), fields))
        return false;
    for (const QString &f : qAsConst(fields)) {
        QString word;
        // Each field must be a plain code inside the thermistor table; the first that is not stops
        // the query with a refusal.
        if (!wordOf(f, thermistorCodes(), &word))
            return refuse("热敏电阻类型异常：", f);
        ranges << word;
    }
    return true;
}

bool TextLineCollection::getRTDType(QStringList &ranges)
{
    QStringList fields;
    if (!queryChannels(QStringLiteral("TEMP:RTD:TYPE"), fields))
        return false;
    for (const QString &f : qAsConst(fields)) {
        QString word;
        if (!wordOf(f, platinumCodes(), &word))
            return refuse("铂电阻类型异常：", f);
        ranges << word;
    }
    return true;
}

namespace {
bool unitFlags(const QStringList &fields, QList<bool> &temperatureUnit)
{
    // Only "0" is the temperature unit, as unitCode writes it; it always returns true, so the
    // callers' && carries just the query's result.
    for (const QString &f : fields)
        temperatureUnit << (f == QLatin1String("0"));
    return true;
}
} // namespace

bool TextLineCollection::getNTCUnit(QList<bool> &temperatureUnit)
{
    QStringList fields;
    return queryChannels(QStringLiteral("TEMP:NTC:RES"), fields) && unitFlags(fields, temperatureUnit);
}

bool TextLineCollection::getRTDUnit(QList<bool> &temperatureUnit)
{
    QStringList fields;
    if (!queryChannels(QStringLiteral("TEMP:RTD:RES"), fields))
        return false;
    qDebug() << "铂电阻单位：" << fields;
    return unitFlags(fields, temperatureUnit);
}

bool TextLineCollection::getTCUnit(QList<bool> &temperatureUnit)
{
    QStringList fields;
    return queryChannels(QStringLiteral("TEMP:TC:VOLT"), fields) && unitFlags(fields, temperatureUnit);
}

bool TextLineCollection::getWire(QStringList &wires)
{
    QStringList fields;
    if (!queryChannels(QStringLiteral("WIRE"), fields))
        return false;
    for (const QString &f : qAsConst(fields)) {
        // The reverse of wireCode: "2" and "3" are two- and three-wire, anything else four-wire.
        if (f == QLatin1String("2"))
            wires << Words::Wire::Two;
        else if (f == QLatin1String("3"))
            wires << Words::Wire::Three;
        else
            wires << Words::Wire::Four;
    }
    return true;
}

bool TextLineCollection::getTCType(QStringList &ranges, const QStringList &letters)
{
    QStringList channels = GetChannelList();
    if (!channels.isEmpty())
        channels.removeLast();   // the last channel (pressure on the scanners) has no letter
    QString reply;
    // The thermocouple letter is one setting of the instrument, so the query carries no channel
    // set; the reply must be one of `letters` exactly.
    if (!query(queryLine(QStringLiteral("TEMP:TC:TYPE")), reply))
        return false;
    if (!letters.contains(reply))
        return refuse("热电偶类型异常：", reply);
    // The one letter is repeated for every channel but the last, which gets Auto: five channels
    // and "K" give K, K, K, K, Auto; no channels give Auto alone.
    for (int i = 0; i < channels.size(); ++i)
        ranges << reply;
    ranges << Words::Function::Auto;
    return true;
}

bool TextLineCollection::getScale(int channel, float &gain, float &offset)
{
    return getScaleOn(QStringLiteral("CALC:SCAL:GAIN"), QStringLiteral("CALC:SCAL:OFFS"), QString::number(channel),
                      gain, offset);
}

bool TextLineCollection::getScaleOn(const QString &gainKeyword, const QString &offsetKeyword,
                                    const QString &channel, float &gain, float &offset)
{
    const QStringList n{channel};
    QString reply;
    double g = 0.0;
    // Two exchanges in order, gain then offset; `gain` is written as soon as it is read, before
    // the offset query runs.
    if (!query(queryLine(gainKeyword, n), reply))
        return false;
    if (!toNumber(reply, &g))
        return refuse("增益异常：", reply);
    gain = float(g);
    double b = 0.0;
    if (!query(queryLine(offsetKeyword, n), reply))
        return false;
    if (!toNumber(reply, &b))
        return refuse("偏移异常：", reply);
    offset = float(b);
    return true;
}

namespace {
bool numbers(const QString &reply, int count, QList<double> &values)
{
    const QStringList fields = reply.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Exactly `count` finite numbers; `values` is replaced only when all of them read.
    if (fields.size() != count)
        return false;
    QList<double> out;
    for (const QString &f : fields) {
        double v;
        if (!toNumber(f, &v))
            return false;
        out << v;
    }
    values = out;
    return true;
}
} // namespace

bool TextLineCollection::getCoefficients(const QString &keyword, const QString &channel, int count,
                                         QList<double> &values)
{
    QString reply;
    if (!query(queryLine(keyword, {channel}), reply))
        return false;
    // refuse always returns false, so the || only adds the log entry for a bad reply.
    return numbers(reply, count, values) || refuse("系数异常：", reply);
}

bool TextLineCollection::getNTCCoef(int channel, QList<double> &values)
{
    // Four thermistor coefficients per channel; setNTCCoef sends only a list of that size.
    return getCoefficients(QStringLiteral("TEMP:NTC:COEF"), QString::number(channel), 4, values);
}

bool TextLineCollection::getRTDCoef(int channel, QList<double> &values)
{
    // Six platinum coefficients per channel, checked the same way by setRTDCoef.
    return getCoefficients(QStringLiteral("TEMP:RTD:COEF"), QString::number(channel), 6, values);
}

bool TextLineCollection::getVoltUnit(QList<bool> &temperatureUnit)
{
    QStringList fields;
    return queryChannels(QStringLiteral("TEMP:VOLT"), fields) && unitFlags(fields, temperatureUnit);
}

bool TextLineCollection::getCalres(int channel, const QStringList &words, QString &word)
{
    QString reply;
    if (!query(queryLine(QStringLiteral("TEMP:CALRES"), {QString::number(channel)}), reply))
        return false;
    int code = 0;
    // The code indexes the caller's table, so its words, not this class, decide what a code means.
    if (!codeIn(reply, 0, words.size() - 1, &code))
        return refuse("参考电阻异常：", reply);
    word = words[code];
    return true;
}

// ---- Channel setters -------------------------------------------------------------------

bool TextLineCollection::cleanChannel()
{
    // "*RST" must also be answered with "SET OK" to count.
    return set(QStringLiteral("*RST\r\n"));
}

bool TextLineCollection::setChannelState(const QList<Struct_Channel> &channels)
{
    QStringList on;
    // Example: channels 2 and 5 give "ROUT:CHAN:STAT 1,1,(@2,5)\r\n"; every listed channel is
    // written as "1".
    for (int i = 0; i < channels.size(); ++i)
        on << QStringLiteral("1");
    // An empty list still goes out ("ROUT:CHAN:STAT ,(@)"): the instrument
    // refuses it.
    const QString line = QStringLiteral("ROUT:CHAN:STAT ") + on.join(QLatin1Char(',')) + QLatin1Char(',')
        + channelSet(numbersOf(channels)) + kLineEnd;
    if (!set(line))
        return false;
    // The instrument needs this long to start measuring on its new channels.
    Timing::sleepMs(1500);
    return true;
}

namespace {
template <typename F>
QStringList valuesOf(const QList<Struct_Channel> &channels, F code)
{
    // One value per channel in list order, the same order numbersOf gives the channel set, so
    // values and channels pair up.
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << code(c);
    return out;
}
} // namespace

bool TextLineCollection::setWire(const QList<Struct_Channel> &channels)
{
    // An empty list is refused before anything is sent.
    if (channels.isEmpty())
        return false;
    return set(setterLine(QStringLiteral("WIRE"),
                          valuesOf(channels, [](const Struct_Channel &c) { return wireCode(c.Wire); }),
                          numbersOf(channels)));
}

bool TextLineCollection::setNTCType(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty())
        return false;
    return set(setterLine(QStringLiteral("TEMP:NTC:TYPE"), valuesOf(channels, [](const Struct_Channel &c) {
                              // A range outside the table is written as "4".
                              return codeOf(c.Range, thermistorCodes(), QStringLiteral("4"));
                          }),
                          numbersOf(channels)));
}

bool TextLineCollection::setRTDType(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty())
        return false;
    return set(setterLine(QStringLiteral("TEMP:RTD:TYPE"), valuesOf(channels, [](const Struct_Channel &c) {
                              // A range outside the table is written as "0", the first platinum
                              // function.
                              return codeOf(c.Range, platinumCodes(), QStringLiteral("0"));
                          }),
                          numbersOf(channels)));
}

namespace {
QStringList unitCodes(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << unitCode(c.Unit);
    return out;
}
} // namespace

bool TextLineCollection::setNTCUnit(const QList<Struct_Channel> &channels)
{
    // One unit flag per channel from unitCode; an empty list sends nothing and fails.
    return !channels.isEmpty()
        && set(setterLine(QStringLiteral("TEMP:NTC:RES"), unitCodes(channels), numbersOf(channels)));
}

bool TextLineCollection::setRTDUnit(const QList<Struct_Channel> &channels)
{
    return !channels.isEmpty()
        && set(setterLine(QStringLiteral("TEMP:RTD:RES"), unitCodes(channels), numbersOf(channels)));
}

bool TextLineCollection::setTCUnit(const QList<Struct_Channel> &channels)
{
    return !channels.isEmpty()
        && set(setterLine(QStringLiteral("TEMP:TC:VOLT"), unitCodes(channels), numbersOf(channels)));
}

bool TextLineCollection::setTCType(const QList<Struct_Channel> &channels, const QString &thermocouple)
{
    // Only the first channel whose Type equals `thermocouple` counts: its Range is sent as the
    // letter, without a channel set; with no such channel nothing is sent and the result is true.
    if (channels.isEmpty())
        return false;
    // One letter for every thermocouple channel of the instrument; a list of
    // the pressure channel alone has none to write.
    for (const Struct_Channel &c : channels)
        if (c.Type == thermocouple)
            return set(setterLine(QStringLiteral("TEMP:TC:TYPE"), {c.Range}));
    return true;
}

bool TextLineCollection::setScale(int channel, float gain, float offset)
{
    // Fixed-point with six decimals: a gain of 1.5 goes out as "1.500000".
    return setScaleOn(QStringLiteral("CALC:SCAL:GAIN"), QStringLiteral("CALC:SCAL:OFFS"), QString::number(channel),
                      gain, offset, 'f');
}

bool TextLineCollection::setScaleOn(const QString &gainKeyword, const QString &offsetKeyword,
                                    const QString &channel, float gain, float offset, char format)
{
    const QStringList n{channel};
    // The offset is only sent when the gain was accepted.
    if (!set(setterLine(gainKeyword, {QString::number(double(gain), format, 6)}, n)))
        return false;
    // The instrument stores the gain before it takes the next command.
    Timing::sleepMs(500);
    return set(setterLine(offsetKeyword, {QString::number(double(offset), format, 6)}, n));
}

namespace {
QStringList exponents(const QList<double> &values)
{
    QStringList out;
    // Scientific form with ten digits after the point: 0.0039083 goes out as "3.9083000000e-03".
    for (double v : values)
        out << QString::number(v, 'e', 10);
    return out;
}
} // namespace

bool TextLineCollection::setCoefficients(const QString &keyword, const QString &channel,
                                         const QList<double> &values)
{
    return set(setterLine(keyword, exponents(values), {channel}));
}

bool TextLineCollection::setNTCCoef(int channel, const QList<double> &values)
{
    // A list of the wrong size is refused without sending.
    return values.size() == 4 && setCoefficients(QStringLiteral("TEMP:NTC:COEF"), QString::number(channel), values);
}

bool TextLineCollection::setRTDCoef(int channel, const QList<double> &values)
{
    return values.size() == 6 && setCoefficients(QStringLiteral("TEMP:RTD:COEF"), QString::number(channel), values);
}

bool TextLineCollection::setVoltUnit(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty())
        return false;
    QStringList flags;
    for (const Struct_Channel &c : channels)
        flags << (c.Unit == Words::Unit::Celsius ? QStringLiteral("0") : QStringLiteral("1"));
    return set(setterLine(QStringLiteral("TEMP:VOLT"), flags, numbersOf(channels)));
}

bool TextLineCollection::setRetried(const QString &line, const char *label)
{
    // Up to three attempts one second apart, each sending the whole line again; a closed link ends
    // the attempts at once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            Timing::sleepMs(1000);
        if (!WriteData(line))
            return false;
        QString reply;
        const bool got = ReadData(reply);
        if (got && reply == kSetOk)
            return true;
        qDebug() << label << (got ? reply.left(kLogBytes) : QString());
        // A timeout was already marked by readLine; only a reply other than "SET OK" is marked
        // here.
        if (got)
            markUnanswered();
    }
    return false;
}

bool TextLineCollection::setCalres(int channel, const QStringList &words, const QString &word)
{
    // An empty word sends nothing and counts as success; a word outside the table fails without
    // sending.
    if (word.isEmpty())
        return true;
    const int code = words.indexOf(word);
    if (code < 0) {
        qDebug() << "参考电阻无效：" << word.left(kLogBytes);
        return false;
    }
    return setRetried(setterLine(QStringLiteral("TEMP:CALRES"), {QString::number(code)},
                                 {QString::number(channel)}, Comma::Without),
                      "setCalres:");
}

// ---- Device settings --------------------------------------------------------------------

bool TextLineCollection::setKeyLock(bool locked)
{
    return set(setterLine(QStringLiteral("SYST:KLOC"), {locked ? QStringLiteral("1") : QStringLiteral("0")}));
}

bool TextLineCollection::setRate(const QString &speed)
{
    QString argument;
    // The three speed words map to FAST, MED and SLOW; any other word leaves the argument empty.
    if (speed == Words::Speed::Fast)
        argument = QStringLiteral("FAST");
    else if (speed == Words::Speed::Medium)
        argument = QStringLiteral("MED");
    else if (speed == Words::Speed::Slow)
        argument = QStringLiteral("SLOW");
    return set(setterLine(QStringLiteral("RATE"), {argument}));
}

bool TextLineCollection::getIDN(QString &text)
{
    return query(queryLine(QStringLiteral("*IDN")), text);
}

bool TextLineCollection::getEdition(QString &text)
{
    return query(queryLine(QStringLiteral("EDITION:SOFT")), text);
}

bool TextLineCollection::getBaudRate(QString &text)
{
    return query(queryLine(QStringLiteral("SYST:COMM:BAND")), text);
}

bool TextLineCollection::getNetIP(QString &ip, QString &mask, QString &port)
{
    QString reply;
    if (!query(queryLine(QStringLiteral("SYST:NET:IP")), reply))
        return false;
    // The reply must be "ip;mask;port" with exactly three parts; the outputs are written only when
    // it is.
    const QStringList parts = reply.split(QLatin1Char(';'), Qt::KeepEmptyParts);
    if (parts.size() != 3)
        return refuse("网络参数异常：", reply);
    ip = parts[0];
    mask = parts[1];
    port = parts[2];
    return true;
}

bool TextLineCollection::getFiltering(QString &text)
{
    return query(queryLine(QStringLiteral("SYST:FILTERING")), text);
}

bool TextLineCollection::setFiltering(const QString &filter)
{
    return set(setterLine(QStringLiteral("SYST:FILTERING"), {filter}));
}

bool TextLineCollection::setBaudRate(const QString &baud)
{
    const QString line = setterLine(QStringLiteral("SYST:COMM:BAND"), {baud});
    // On the serial link the instrument switches its speed at once and
    // answers nothing the old speed could carry.
    if (GetCommType() == ToolComm::LinkSerial)
        return WriteData(line);
    return set(line);
}

bool TextLineCollection::setNetIP(const QString &ip, const QString &mask, const QString &port)
{
    const QString value = ip + QLatin1Char(';') + mask + QLatin1Char(';') + port;
    QString held;
    if (!query(queryLine(QStringLiteral("SYST:NET:IP")), held))
        return false;
    // An unchanged value sends nothing, so a TCP link is only dropped when the address really
    // changes.
    if (held == value)
        return true;
    const QString line = setterLine(QStringLiteral("SYST:NET:IP"), {value});
    // Over TCP the instrument drops the connection for its new address.
    if (GetCommType() == ToolComm::LinkTcp)
        return WriteData(line);
    return set(line);
}

bool TextLineCollection::readSettings(bool withFilter, QString &serial, QString &version,
                                      QString &address, QString &baud, QString &ip, QString &mask,
                                      QString &port, QString &filter)
{
    // The address is fixed to "01"; the queries stop at the first that fails, and the filter is
    // only read on models that have it.
    address = QStringLiteral("01");
    if (!getIDN(serial) || !getEdition(version) || !getBaudRate(baud) || !getNetIP(ip, mask, port))
        return false;
    return !withFilter || getFiltering(filter);
}

bool TextLineCollection::writeSettings(bool withFilter, const QString &baud, const QString &ip,
                                       const QString &mask, const QString &port, const QString &filter,
                                       QString &refused)
{
    // Every value the operator typed is checked before anything is sent:
    // they go into command lines, where a CR, LF, ";" or "," would change
    // the command, and a value the instrument does not know must not leave
    // it half-configured.
    quint8 octets[4];
    // `check` false skips a row, so the filter is only validated on models that have a filter
    // setting.
    const struct
    {
        bool check;
        const char *name;
        QString value;
        bool valid;
    } checks[] = {
        {true, QT_TR_NOOP("波特率"), baud, profile.bauds.contains(baud)},
        {true, QT_TR_NOOP("IP地址"), ip, OperatorInput::parseOctets(ip, octets)},
        {true, QT_TR_NOOP("子网掩码"), mask, OperatorInput::parseOctets(mask, octets)},
        {true, QT_TR_NOOP("端口"), port, OperatorInput::parsePort(port, nullptr)},
        {withFilter, QT_TR_NOOP("滤波"), filter, profile.filters.contains(filter)},
    };
    for (const auto &c : checks) {
        if (c.check && !c.valid) {
            // `refused` names the first value that failed and quotes it as typed.
            refused = translated(QT_TR_NOOP("参数无效：")) + translated(c.name) + QStringLiteral(" \"")
                + c.value + QLatin1Char('"');
            return false;
        }
    }
    // The filter goes first, while the link in use is still unchanged.
    if (withFilter && !setFiltering(filter))
        return false;
    // The setting that changes the link in use goes last, unanswered.
    if (GetCommType() == ToolComm::LinkSerial)
        return setNetIP(ip, mask, port) && setBaudRate(baud);
    return setBaudRate(baud) && setNetIP(ip, mask, port);
}

bool TextLineCollection::GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                                       QString &ip, QString &mask, QString &port, QString &filter)
{
    return readSettings(settings.withFilter, serial, version, address, baud, ip, mask, port, filter);
}

bool TextLineCollection::SetParameters(QString, QString baud, QString ip, QString mask, QString port,
                                       QString filter, QString &message)
{
    QString refused;
    // The first parameter is not used.
    const bool ok = writeSettings(settings.withFilter, baud, ip, mask, port, filter, refused);
    // A refused value wins over the outcome; otherwise a send that failed after validation gets
    // the translated failure message.
    if (!refused.isEmpty()) {
        message = refused;
        return false;
    }
    message = translated(ok ? settings.done : settings.failed);
    return ok;
}

bool TextLineCollection::SetTime(QDateTime time)
{
    // Six comma-separated fields, year first, each of the others two digits.
    return set(setterLine(QStringLiteral("SYST:DATE"), {time.toString(QStringLiteral("yyyy,MM,dd,hh,mm,ss"))}));
}

// ---- Scans ---------------------------------------------------------------------------

bool TextLineCollection::collect(const QString &speed, const QList<Struct_Channel> &channels, bool rateCommand)
{
    if (channels.isEmpty())
        return false;
    // The channels are kept for parseScan; the rate is only sent on models that take it as "RATE".
    m_ActiveChannels = channels;
    return !rateCommand || setRate(speed);
}

bool TextLineCollection::requestScan()
{
    // Only sends "DATA:OFFS?\r\n"; the reply is read by readRequestedScan.
    return WriteData(queryLine(QStringLiteral("DATA:OFFS")));
}

bool TextLineCollection::readRequestedScan(QList<double> &values)
{
    QString reply;
    bool got = false;
    // Up to three full read rounds; only the first line that arrives is parsed.
    for (int i = 0; i < 3 && !got; ++i)
        got = ReadData(reply);
    return got && parseScan(reply, m_ActiveChannels, values);
}

bool TextLineCollection::getOneData(QList<double> &values)
{
    QString reply;
    // Request and a single read round in one call.
    return requestScan() && ReadData(reply) && parseScan(reply, m_ActiveChannels, values);
}

bool TextLineCollection::parseScan(const QString &reply, const QList<Struct_Channel> &channels,
                                   QList<double> &values)
{
    values.clear();
    const QStringList fields = reply.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // `values` stays empty on any refusal; the field count must equal the number of active
    // channels.
    if (fields.isEmpty() || fields.size() != channels.size())
        return refuse("通道数量异常：", reply);
    // The instrument sends its channels in ascending order; the caller's
    // list may be in any order.
    QList<int> order;
    for (int i = 0; i < channels.size(); ++i)
        order << i;
    // Example: channels listed 5, 2, 9 give order [1, 0, 2]; the reply "a,b,c" then puts a at list
    // index 1 (channel 2), b at 0 (channel 5) and c at 2 (channel 9). stable_sort keeps repeated
    // channel numbers in list order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return channels[a].channel < channels[b].channel; });
    QVector<double> byList(channels.size());
    for (int k = 0; k < fields.size(); ++k) {
        double v;
        if (!toNumber(fields[k], &v))
            return refuse("数据格式错误：", reply);
        byList[order[k]] = v;
    }
    for (double v : qAsConst(byList))
        values << v;
    return true;
}

// ---- Recorded files ------------------------------------------------------------------

bool TextLineCollection::OpenCSV(QString fileName, QList<Struct_Channel> &channels)
{
    if (csvFile.isOpen())
        csvFile.close();
    csvFile.setFileName(fileName);
    // Text mode turns "\r\n" into "\n", as parseRecord expects; an empty file is refused.
    if (!csvFile.open(QIODevice::ReadOnly | QIODevice::Text) || csvFile.atEnd())
        return false;
    QList<RecordedFile::Column> columns;
    csvLine = 1;
    csvDamaged = 0;
    if (!RecordedFile::parseHeader(csvFile.readLine(), fileLayout, GetChannelCount(), columns))
        return false;
    for (const RecordedFile::Column &c : qAsConst(columns)) {
        Struct_Channel record;
        record.channel = c.channel;
        record.Unit = c.unit;
        // Every recorded channel starts with MX_B_M 1.0 and MX_B_B 0.0, one record per header
        // column in header order.
        record.MX_B_M = 1.0f;
        record.MX_B_B = 0.0f;
        channels << record;
    }
    csvColumns = columns;
    csvChannelCount = columns.size();
    return true;
}

bool TextLineCollection::GetCSVData(QDateTime &time, QStringList &values)
{
    values.clear();
    if (!csvFile.isOpen())
        return false;
    // At the end of the file the result is true with empty values, the same answer the statistics
    // block gives below, so the caller stops on empty values.
    if (csvFile.atEnd())
        return true;
    QString why;
    int damaged = 0;
    const QByteArray line = csvFile.readLine();
    ++csvLine;
    switch (RecordedFile::parseRecord(line, fileLayout, csvColumns, time, values, why, &damaged)) {
    case RecordedFile::Result::Record:
        // The damaged count adds up over the whole file since OpenCSV; a record with damaged
        // fields is still returned.
        csvDamaged += damaged;
        if (!why.isEmpty())
            qDebug().noquote() << why << QStringLiteral("第%1行：").arg(csvLine) + QString::fromUtf8(line).trimmed();
        return true;
    case RecordedFile::Result::End:
        qDebug() << why;
        values.clear();
        return true;
    case RecordedFile::Result::Failed:
        break;
    }
    qDebug() << why;
    // A failed line gives false with empty values after its diagnostic is logged.
    values.clear();
    return false;
}

bool TextLineCollection::CloseCSV()
{
    csvFile.close();
    return true;
}

int TextLineCollection::GetCSVDamagedCount()
{
    // Total of fields read as -1000 since the last OpenCSV.
    return csvDamaged;
}

// ---- Coefficient columns ----------------------------------------------------------------

namespace {
QString *columnText(Struct_Channel &c, int column)
{
    // Column indexes 0 .. 6 select these seven text fields in this order; any other index gives
    // nullptr.
    QString *const columns[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
    return column >= 0 && column < 7 ? columns[column] : nullptr;
}
} // namespace

bool TextLineCollection::coefficientsFrom(const Struct_Channel &channel, const CoefficientColumns &columns,
                                          const QList<bool> &editable, QList<double> &values)
{
    // A copy, because columnText hands out writable pointers.
    Struct_Channel c = channel;
    QList<double> out;
    for (int column : columns) {
        double v = 0.0;
        const QString *text = columnText(c, column);
        // A column index outside 0 .. 6 reads as 0.0; a text that does not parse only fails when
        // that column is editable.
        if (text && !ChannelRules::parseDouble(*text, &v)) {
            // QList::value gives false past the end of `editable`, so a column it does not cover
            // reads a bad text as 0.0.
            if (editable.value(column))
                return false;
            v = 0.0;
        }
        out << v;
    }
    values = out;
    return true;
}

void TextLineCollection::coefficientsInto(Struct_Channel &channel, const CoefficientColumns &columns,
                                          const QList<double> &values)
{
    // Stops at the shorter of the two lists; a column index without a field is skipped.
    for (int k = 0; k < int(columns.size()) && k < values.size(); ++k)
        if (QString *text = columnText(channel, columns[k]))
            *text = ChannelRules::coefficientText(values[k]);
}

bool TextLineCollection::codeIn(const QString &text, int low, int high, int *value)
{
    // Plain decimal only: no sign, no leading zero except "0" itself, nine digits at most so toInt
    // cannot overflow; "07" fails, "7" fails only when it lies outside low .. high.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text.startsWith(QLatin1Char('0'))))
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    const int v = text.toInt();
    if (v < low || v > high)
        return false;
    if (value)
        *value = v;
    return true;
}
