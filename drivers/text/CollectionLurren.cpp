/*
 * Drives the Lurren resistance-thermometer readout over the shared line protocol. A profile row
 * built once describes its speeds, links, type lists and the coefficient columns each function
 * edits, and the base class is built from it with the readout's reply options and settings
 * messages. SetCollect must run before the scan calls: it stores the active channel list that
 * parsePairs orders values by, and the budget that bounds how long awaitScanLine waits. A scan is
 * a "SCAN:ONE" trigger acknowledged "SET OK", then one line of channel/value pairs. The channel
 * and parameter calls map Struct_Channel fields to and from the TEMP:RES commands.
 */
#include "CollectionLurren.h"

#include "ChannelRules.h"
#include "LurrenConstants.h"
#include "StoredWords.h"
#include "Timing.h"

#include <QDebug>
#include <QHash>

#include <cmath>

using namespace Words;

namespace {

// The readout's only sensor type: a resistance thermometer.
const QString kResistanceThermometer = QStringLiteral("热电阻");

// Built once, on first use, from the readout's function table. A word's index in this list is the
// code sent with "TEMP:RES:TYPE" in SetChannels, so the order of the list matters.
const QStringList &functions()
{
    static const QStringList w = TextLineCollection::wordsOf(Lurren::Functions);
    return w;
}

// Reference-resistor words, built once. GetParameter1List offers these words, and getCalres and
// setCalres map Parameter1 through them.
const QStringList &calres()
{
    static const QStringList w = TextLineCollection::wordsOf(Lurren::Calres);
    return w;
}

// Speed word -> rate code 1..4 (0: none).
int rateCode(const QString &speed)
{
    if (speed == Speed::Fast)
        return 1;
    if (speed == Speed::Medium)
        return 2;
    if (speed == Speed::Slow)
        return 3;
    if (speed == Speed::Standard)
        return 4;
    // An unknown or empty speed gives 0. GetScanTime then counts one second per channel through
    // qMax, and setRate sends an empty argument.
    return 0;
}

// The six coefficients of a function and their columns (-1: not used).
bool columnsOf(const QString &function, TextLineCollection::CoefficientColumns *map)
{
    // Entry k is the column that coefficient k is read from and written to. For example, ITS90
    // puts coefficient 0 in column 4 (Rtp), coefficients 1-3 in columns 0-2, and coefficients 4-5
    // in columns 5 and 6 (A4, B4). NTC uses only columns 0 and 1.
    static const QHash<QString, TextLineCollection::CoefficientColumns> table{
        {QStringLiteral("PT"), {4, 0, 1, 2, -1, -1}},     {QStringLiteral("CVD"), {4, 0, 1, 2, -1, -1}},
        {QStringLiteral("CU428"), {4, 0, 1, 2, -1, -1}},  {QStringLiteral("ITS90"), {4, 0, 1, 2, 5, 6}},
        {QStringLiteral("3916"), {4, -1, -1, -1, -1, -1}}, {QStringLiteral("NI672"), {4, -1, -1, -1, -1, -1}},
        {QStringLiteral("CU427"), {4, -1, -1, -1, -1, -1}}, {QStringLiteral("NTC"), {0, 1, -1, -1, -1, -1}},
        {QStringLiteral("R(T)"), {0, 1, 2, 3, -1, -1}},   {QStringLiteral("T(R)"), {0, 1, 2, 3, -1, -1}},
        {QStringLiteral("NI618"), {4, 0, 1, 2, 3, -1}},
    };
    const auto it = table.constFind(function);
    // A function outside the table gives false and leaves *map untouched. GetChannelParameter then
    // skips the coefficient copy, and SetChannelParameter refuses before any write.
    if (it == table.constEnd())
        return false;
    *map = *it;
    return true;
}

QString general(double v)
{
    // Six significant digits: 1.5 prints "1.5" and 0.0001234567 prints "0.000123457". This form is
    // used for the excitation current, both when it is read and when it is sent.
    return QString::number(v, 'g', 6);
}

CollectorProfile buildProfile()
{
    using Columns = CollectorProfile;
    CollectorProfile p;
    p.models = QStringList{QString::fromLatin1(Lurren::Model)};
    p.channelCount = Lurren::Channels;
    p.speeds = QStringList{Speed::Fast, Speed::Medium, Speed::Slow, Speed::Standard};
    p.links = QStringList{Link::Serial, Link::Network};
    p.bauds = QStringList{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                          QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                          QStringLiteral("57600"), QStringLiteral("115200")};
    p.defaultBaud = QStringLiteral("9600");
    p.filters = QStringList{QStringLiteral("0")};
    // Every channel from 1 to Lurren::Channels carries the single resistance-thermometer type.
    p.channelTypes = {{1, Lurren::Channels, {kResistanceThermometer}}};
    // One list for every type.
    p.typeLists = {{kResistanceThermometer, {Unit::Celsius, Unit::Ohm}, {Wire::Two, Wire::Three, Wire::Four},
                    functions()}};
    // Columns 9 and 10 are translated at the call (GetParameterHeaders).
    p.headers = QStringList{QStringLiteral("A0/B0/A"), QStringLiteral("A1/B1/B"), QStringLiteral("A2/B2/C"),
                            QStringLiteral("A3/B3/D"), QStringLiteral("Rtp"),     QStringLiteral("A4"),
                            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QString(),                 QString()};
    const QStringList platinum{QStringLiteral("PT"), QStringLiteral("CVD"), QStringLiteral("CU428")};
    const QStringList r0Only{QStringLiteral("3916"), QStringLiteral("NI672"), QStringLiteral("CU427")};
    // Each function group enables its own coefficient columns plus columns 7 and 8 (gain and
    // offset) and 9 and 10 (reference resistor and excitation current). A function in no group
    // gets enableOther, which holds only those four non-coefficient columns.
    p.enable = {{platinum, Columns::columns({0, 1, 2, 4, 7, 8, 9, 10})},
                {QStringList{QStringLiteral("ITS90")}, Columns::columns({0, 1, 2, 4, 5, 6, 7, 8, 9, 10})},
                {r0Only, Columns::columns({4, 7, 8, 9, 10})},
                {QStringList{QStringLiteral("NTC")}, Columns::columns({0, 1, 7, 8, 9, 10})},
                {QStringList{QStringLiteral("R(T)"), QStringLiteral("T(R)")}, Columns::columns({0, 1, 2, 3, 7, 8, 9, 10})},
                {QStringList{QStringLiteral("NI618")}, Columns::columns({0, 1, 2, 3, 4, 7, 8, 9, 10})}};
    p.enableOther = Columns::columns({7, 8, 9, 10});
    p.parameterMask = QList<bool>{false, true, true, true, true, false};
    return p;
}

TextLineOptions lurrenOptions()
{
    TextLineOptions o;
    // A command reply waits for at most 400 polls 10 ms apart, about 4 s.
    o.replyPolls = 400;
    o.replyPollMs = 10;
    o.complete = TextLineOptions::Complete::Take;
    return o;
}

TextLineSettings lurrenSettings()
{
    TextLineSettings s;
    s.withFilter = false;
    s.done = QT_TRANSLATE_NOOP("TextLineCollection", "设置成功,请断开连接重连。");
    s.failed = QT_TRANSLATE_NOOP("TextLineCollection", "设置失败。");
    return s;
}

} // namespace

const CollectorProfile &CollectionLurren::profileRow()
{
    // Built on the first call and shared by every instance. The constructor passes it to the base,
    // so it is built before any object exists.
    static const CollectorProfile row = buildProfile();
    return row;
}

CollectionLurren::CollectionLurren()
    : TextLineCollection(profileRow(), lurrenOptions(), RecordedFile::Layout(), lurrenSettings())
{
}

CollectionLurren::~CollectionLurren() = default;

// ---- Link -----------------------------------------------------------------------------------

bool CollectionLurren::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // The setup line sent during the identity step is "SCAN 0", and a refusal fails with "Set Scan
    // Error". After a successful handshake, the final IsOpen reports the link's actual state.
    if (!openIdentified(link, address, baudOrPort, setterLine(QStringLiteral("SCAN"), {QStringLiteral("0")}),
                        "Set Scan Error", QString(), result))
        return false;
    return IsOpen();
}

bool CollectionLurren::Close()
{
    return closeLink();
}

// ---- Lists -------------------------------------------------------------------------------------

double CollectionLurren::GetScanTime(QString speed, int channelCount)
{
    // Example: 5 channels at Slow (code 3) give 15 s. An unknown speed counts as 1 s per channel.
    return double(channelCount) * double(qMax(1, rateCode(speed)));
}

QStringList CollectionLurren::GetParameterHeaders()
{
    QStringList h = TextLineCollection::GetParameterHeaders();
    // Headers 9 and 10 are empty in the shared profile and are filled here, so they follow the
    // current translation.
    h[9] = tr("参考电阻");
    h[10] = tr("激励电流");
    return h;
}

bool CollectionLurren::GetParameter1List(QString, QStringList &items)
{
    items = calres();
    return true;
}

bool CollectionLurren::GetParameter2List(QString, QStringList &)
{
    // The excitation current is typed, not chosen.
    return true;
}

// ---- Scans -----------------------------------------------------------------------------------------

bool CollectionLurren::setRate(const QString &speed)
{
    const int code = rateCode(speed);
    // Stored whatever the outcome of the write, because SetCollect multiplies it into the scan
    // budget.
    m_ReadFactor = quint32(code);
    return set(setterLine(QStringLiteral("RATE"), {code ? QString::number(code) : QString()}));
}

bool CollectionLurren::SetCollect(QString speed, double interval, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // Stored before any write: parsePairs checks the pair count against this list and orders the
    // values by it.
    m_ActiveChannels = channels;
    // Whole seconds, cut (2.9 s is 2).
    const double seconds = std::isfinite(interval) && interval > 0 ? std::floor(interval) : 0.0;
    const quint32 whole = seconds > 4294967295.0 ? 4294967295u : quint32(seconds);
    if (!set(setterLine(QStringLiteral("INTERVAL"), {QString::number(whole)}))
        || !set(setterLine(QStringLiteral("STORE:TIME"), {QStringLiteral("1")})) || !setRate(speed))
        return false;
    // Example: 6 channels at Medium (code 2) give 12. awaitScanLine then allows 2 x 12 + 5 = 29
    // reads of about 1 s each.
    m_BudgetBase = quint32(channels.size()) * m_ReadFactor;
    return true;
}

bool CollectionLurren::RequestData()
{
    QString ack;
    // ReadData takes only the acknowledgement line. The scan line follows once measuring is done
    // and is read by ReadOneScan.
    if (!WriteData(QStringLiteral("SCAN:ONE\r\n")) || !ReadData(ack))
        return false;
    // A refused trigger starts no scan: its line would never come.
    if (ack != QLatin1String("SET OK"))
        return refuse("扫描触发失败：", ack);
    return true;
}

bool CollectionLurren::readScanLine(QString &line)
{
    return readLine(line, 100, TextLineOptions::Complete::Take, true);
}

bool CollectionLurren::parsePairs(const QString &line, QList<double> &values)
{
    values.clear();
    // KeepEmptyParts keeps empty fields, so a missing value still counts toward the field total
    // and then fails the number check instead of shifting the pairs.
    const QStringList fields = line.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Two fields per active channel: with channels 3 and 7 active, "3,100.25,7,99.8" has four
    // fields. Any other count is refused before parsing.
    if (fields.size() != 2 * m_ActiveChannels.size()) {
        qDebug() << "Data.size!  " << line.left(kLogBytes);
        return refuse("通道数量异常：", line);
    }
    // The readout names every value's channel: a value is taken for the
    // channel it names, never for its position.
    QHash<int, double> byChannel;
    for (int k = 0; k + 1 < fields.size(); k += 2) {
        int channel = 0;
        bool ok = false;
        const double v = fields[k + 1].trimmed().toDouble(&ok);
        // The whole line is rejected if a channel is outside 1..Lurren::Channels, a channel is
        // named twice, or a value is not a finite number.
        if (!codeIn(fields[k], 1, Lurren::Channels, &channel) || byChannel.contains(channel) || !ok
            || !std::isfinite(v))
            return refuse("数据格式错误：", line);
        byChannel.insert(channel, v);
    }
    QList<double> out;
    // The output follows the SetCollect order: with active channels 7 then 3, the line above gives
    // {99.8, 100.25}. Because the count matches and there are no duplicates, a pair for an
    // inactive channel leaves some active channel unpaired, and that fails here.
    for (const Struct_Channel &c : qAsConst(m_ActiveChannels)) {
        if (!byChannel.contains(c.channel))
            return refuse("通道不匹配：", line);
        out << byChannel.value(c.channel);
    }
    // values was cleared at the start and is filled only on success, so a refused line leaves it
    // empty.
    values = out;
    return true;
}

bool CollectionLurren::awaitScanLine(QString &line)
{
    // The count is kept in 64 bits, so 2 x budget + 5 cannot overflow even at the largest 32-bit
    // budget.
    const quint64 calls = 2 * quint64(m_BudgetBase) + 5;
    for (quint64 i = 0; i < calls; ++i)
        if (readScanLine(line))
            return true;
    // A scan line that comes after this must not answer the next command.
    markUnanswered();
    return false;
}

bool CollectionLurren::readScan(QList<double> &values)
{
    QString line;
    return awaitScanLine(line) && parsePairs(line, values);
}

bool CollectionLurren::ReadOneScan(QList<double> &values)
{
    return readScan(values);
}

bool CollectionLurren::getOneData(QList<double> &values)
{
    const QString trigger = QStringLiteral("SCAN:ONE\r\n");
    // Two rounds. A failed acknowledgement read, or an acknowledgement not starting with "SET OK",
    // starts the next round; a write failure ends the call at once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!WriteData(trigger)) {
            qDebug() << "!WriteData(SCAN:ONE)";
            return false;
        }
        QString ack;
        if (!ReadData(ack)) {
            qDebug() << "!ReadData(data1)";
            continue;
        }
        if (!ack.startsWith(QLatin1String("SET OK"))) {
            // The line is marked unanswered before retrying, as awaitScanLine does on a timeout.
            markUnanswered();
            continue;
        }
        QString line;
        // A scan line that arrives ends the attempts, and its parse result is returned without a
        // retry. Only a timeout moves on to the second round.
        if (awaitScanLine(line))
            return parsePairs(line, values);
    }
    qDebug() << "!End";
    return false;
}

bool CollectionLurren::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

// ---- Channels ----------------------------------------------------------------------------------------

bool CollectionLurren::getType(QStringList &out)
{
    return queryWords(QStringLiteral("TEMP:RES:TYPE"), functions(), "通道功能异常：", out);
}

bool CollectionLurren::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    QList<bool> temperature;
    QStringList ranges;
    QList<bool> on;
    // All four queries must succeed before anything is built. Each list is indexed by channel
    // position, so a channel that is off is skipped but still takes its slot.
    if (!getWire(wires) || !getVoltUnit(temperature) || !getType(ranges) || !getChannelState(on))
        return false;
    const QStringList numbers = GetChannelList();
    QList<Struct_Channel> result;
    for (int i = 0; i < on.size(); ++i) {
        if (!on[i])
            continue;
        Struct_Channel c;
        // Channel numbers come from GetChannelList, taken by position.
        c.channel = numbers.value(i).toInt();
        c.Type = kResistanceThermometer;
        c.Range = ranges[i];
        c.Wire = wires[i];
        // A true flag means Celsius; otherwise the channel reads in ohms.
        c.Unit = temperature[i] ? QString(Unit::Celsius) : QString(Unit::Ohm);
        // Neutral scaling is set here; GetChannelParameter reads the readout's actual gain and
        // offset.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        result << c;
    }
    channels = result;
    return true;
}

bool CollectionLurren::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    using W = ChannelRules::ChannelWrite;
    // The channels are cleared first. Then each channel in turn gets its state, function, wiring
    // and unit writes, in that order.
    QList<W> writes{W{"Clean Channel Error！", [this] { return cleanChannel(); }}};
    for (const Struct_Channel &c : qAsConst(channels)) {
        const QList<Struct_Channel> one{c};
        const QStringList n{QString::number(c.channel)};
        writes << W{"Set State Error！", [this, one] { return setChannelState(one); }}
               << W{"Set Range Error！",
                    [this, c, n] {
                        return set(setterLine(QStringLiteral("TEMP:RES:TYPE"),
                                              {QString::number(functions().indexOf(c.Range))}, n));
                    }}
               << W{"Set Wire Error！", [this, one] { return setWire(one); }}
               << W{"Set Unit Error！", [this, one] { return setVoltUnit(one); }};
    }
    return ChannelRules::writeInOrder(message, writes);
}

bool CollectionLurren::GetChannelParameter(Struct_Channel &channel)
{
    // The work is done on a copy, so the caller's channel changes only when every query succeeds.
    Struct_Channel read = channel;
    const int n = channel.channel;
    QList<double> values;
    QString excitation;
    float current = 0.0f;
    if (!getScale(n, read.MX_B_M, read.MX_B_B)
        || !getCoefficients(QStringLiteral("TEMP:RES:COEF"), QString::number(n), 6, values)
        || !getCalres(n, calres(), read.Parameter1)
        || !query(queryLine(QStringLiteral("TEMP:RES:EXCI"), {QString::number(n)}), excitation))
        return false;
    // An empty or non-numeric excitation reply is refused before the channel is touched.
    if (excitation.trimmed().isEmpty() || !ChannelRules::parseFloat(excitation, &current))
        return refuse("激励电流异常：", excitation);
    CoefficientColumns columns;
    // Coefficients are copied only for a function in columnsOf's table; otherwise the columns keep
    // their incoming values.
    if (columnsOf(channel.Range, &columns))
        coefficientsInto(read, columns, values);
    read.Parameter2 = general(double(current));
    channel = read;
    return true;
}

bool CollectionLurren::SetChannelParameter(Struct_Channel channel)
{
    const int n = channel.channel;
    // Every value is checked before the first write: a function the readout
    // does not have, a coefficient that is no number, a reference resistor
    // it does not offer, an excitation current that is no number.
    CoefficientColumns columns;
    QList<double> values;
    float current = 0.0f;
    // The channel number must lie within 1..Lurren::Channels. An empty Parameter1 passes the
    // resistor check.
    if (!columnsOf(channel.Range, &columns) || !codeIn(QString::number(n), 1, Lurren::Channels)
        || !coefficientsFrom(channel, columns, GetParameterEnable(channel.Range), values)
        || (!channel.Parameter1.isEmpty() && !calres().contains(channel.Parameter1))
        || !ChannelRules::parseFloat(channel.Parameter2, &current)) {
        qDebug() << "通道系数无效：" << n << channel.Range.left(kLogBytes) << channel.Parameter1.left(kLogBytes)
                 << channel.Parameter2.left(kLogBytes);
        return false;
    }
    // The writes run in this order: coefficients, scaling, reference resistor, excitation current.
    // The first failure stops the ones after it.
    if (!setCoefficients(QStringLiteral("TEMP:RES:COEF"), QString::number(n), values))
        return false;
    // -1000 in the gain column: leave the readout's scaling as it is.
    if (channel.MX_B_M != -1000.0f
        && !setScaleOn(QStringLiteral("CALC:SCAL:GAIN"), QStringLiteral("CALC:SCAL:OFFS"), QString::number(n),
                       channel.MX_B_M, channel.MX_B_B, 'g'))
        return false;
    // The excitation current is sent in the same six-digit general form that GetChannelParameter
    // reports.
    return setCalres(n, calres(), channel.Parameter1)
        && setRetried(setterLine(QStringLiteral("TEMP:RES:EXCI"), {general(double(current))}, {QString::number(n)},
                                 Comma::Without),
                      "setExcl:");
}
