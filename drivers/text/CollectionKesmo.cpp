/*
 * Drives a Kesmo instrument through the TextLineCollection base: buildProfile describes the model
 * once (speeds, bauds, sensor types, functions, and which coefficient columns each function
 * enables), and the base does the link, scan and coefficient I/O. Open sends "SYST:KLOC 1" as its
 * setup line and identifies the device. A scan is requested and read in two separate calls.
 * Channel reads fetch wiring, unit, type and state for the whole instrument, then query the
 * function of each switched-on channel. Parameter reads and writes branch on sensor type:
 * thermistor and platinum coefficients, or thermocouple cold junction, then scale gain and offset
 * for every type.
 */
#include "CollectionKesmo.h"

#include "ChannelRules.h"
#include "KesmoConstants.h"
#include "StoredWords.h"
#include "Timing.h"

#include <QDebug>

using namespace Words;

namespace {

// kExternal and kFixed are the two cold-junction modes offered for thermocouples. setColdType maps
// them to Kesmo::ColdExternal and Kesmo::ColdFixed and writes nothing for any other text.
const QString kExternal = QStringLiteral("外部补偿");
const QString kFixed = QStringLiteral("固定冷端");

const QStringList &calres()
{
    static const QStringList w = TextLineCollection::wordsOf(Kesmo::Calres);
    return w;
}

// Reordering this list would change the codes sent and read. setType sends 0, which is platinum,
// for a type that is not in the list.
const QStringList &types()
{
    // Index = "TEMP:TYPE" code.
    static const QStringList w{Type::Platinum, Type::Thermistor, Type::Thermocouple};
    return w;
}

// This is the fallback unit list for a type outside the three known ones.
const QStringList &allUnits()
{
    static const QStringList w{Unit::Celsius, Unit::Ohm, Unit::Millivolt};
    return w;
}

// The function keyword and code table of a sensor type (any type but the
// two resistive ones is a thermocouple).
QString functionKeyword(const QString &type)
{
    if (type == Type::Thermistor)
        return QStringLiteral("TEMP:NTC:TYPE");
    if (type == Type::Platinum)
        return QStringLiteral("TEMP:RTD:TYPE");
    return QStringLiteral("TEMP:TC:TYPE");
}

// The tables are built once, on the first call. Any type other than thermistor or platinum gets
// the thermocouple table, which matches functionKeyword.
const QStringList &functionCodes(const QString &type)
{
    static const QStringList ntc = TextLineCollection::wordsOf(Kesmo::NtcFunctions);
    static const QStringList rtd = TextLineCollection::wordsOf(Kesmo::RtdFunctions);
    static const QStringList tc = TextLineCollection::wordsOf(Kesmo::TcTypes);
    if (type == Type::Thermistor)
        return ntc;
    if (type == Type::Platinum)
        return rtd;
    return tc;
}

// Coefficient columns of the thermistor's four and the platinum six (R0,
// A, B, C, A4, B4).
const TextLineCollection::CoefficientColumns kThermistor{0, 1, 2, 3, -1, -1};
// Read against the headers, platinum R0 lands in the Rtp column (4) and A4 and B4 in columns 5 and
// 6. The thermistor's last two entries are -1 because it has only four coefficients.
const TextLineCollection::CoefficientColumns kPlatinum{4, 0, 1, 2, 5, 6};

// Uses six significant digits, so 23.456789 is sent as "23.4568".
QString general(double v)
{
    return QString::number(v, 'g', 6);
}

CollectorProfile buildProfile()
{
    using Columns = CollectorProfile;
    CollectorProfile p;
    p.models = QStringList{QString::fromLatin1(Kesmo::Model)};
    p.channelCount = Kesmo::Channels;
    p.speeds = QStringList{Speed::Fast, Speed::Medium, Speed::Slow};
    // Slow has no entry here; scanTime 1.0 is the value set alongside it.
    p.scanTimes = {{Speed::Fast, 0.35}, {Speed::Medium, 0.5}};
    p.scanTime = 1.0;
    p.links = QStringList{Link::Serial, Link::Network};
    p.bauds = QStringList{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                          QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                          QStringLiteral("57600"), QStringLiteral("115200")};
    p.defaultBaud = QStringLiteral("9600");
    p.filters = CollectorProfile::numbers(16);
    p.channelTypes = {{1, Kesmo::Channels, types()}};
    const QStringList wires{Wire::Two, Wire::Three, Wire::Four};
    // The thermistor's functions are listed by name here, while getFunction and setFunction use
    // its code table.
    p.typeLists = {{Type::Platinum, {Unit::Celsius, Unit::Ohm}, wires, functionCodes(Type::Platinum)},
                   {Type::Thermistor, {Unit::Celsius, Unit::Ohm}, wires, {Function::RT, Function::TR, Function::Other}},
                   {Type::Thermocouple, {Unit::Celsius, Unit::Millivolt}, wires, functionCodes(Type::Thermocouple)}};
    // Column 9 is translated at the call (GetParameterHeaders).
    p.headers = QStringList{QStringLiteral("A0/B0/A"), QStringLiteral("A1/B1/B"), QStringLiteral("A2/B2/C"),
                            QStringLiteral("A3/B3/D"), QStringLiteral("Rtp"),     QStringLiteral("A4"),
                            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QString(),                 QStringLiteral("Parameter2")};
    // Column 3 is enabled only for RT and TR, and A4/B4 (5, 6) only for ITS90. Columns 7 to 10
    // (scale and the two parameters) are enabled for every function.
    p.enable = {{QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6, 7, 8, 9, 10})},
                {QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4, 7, 8, 9, 10})},
                {QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3, 7, 8, 9, 10})},
                {QStringList{Function::Other}, Columns::columns({0, 7, 8, 9, 10})}};
    p.enableOther = Columns::columns({7, 8, 9, 10});
    p.parameterMask = QList<bool>{false, true, true, true, true, true};
    return p;
}

TextLineOptions kesmoOptions()
{
    TextLineOptions o;
    // 300 polls of 10 ms bound a reply wait at about 3 s.
    o.replyPolls = 300;
    o.replyPollMs = 10;
    o.complete = TextLineOptions::Complete::Keep;
    return o;
}

RecordedFile::Layout kesmoFile()
{
    RecordedFile::Layout l;
    l.celsiusSign = false;   // this instrument's files are read with "C" as it stands
    return l;
}

TextLineSettings kesmoSettings()
{
    TextLineSettings s;
    s.withFilter = true;
    s.done = QT_TRANSLATE_NOOP("TextLineCollection", "设置成功,请断开连接重连。");
    s.failed = QT_TRANSLATE_NOOP("TextLineCollection", "设置失败。");
    return s;
}

} // namespace

const CollectorProfile &CollectionKesmo::profileRow()
{
    // The profile is built on the first call; the constructor and every later caller share that
    // one instance.
    static const CollectorProfile row = buildProfile();
    return row;
}

CollectionKesmo::CollectionKesmo() : TextLineCollection(profileRow(), kesmoOptions(), kesmoFile(), kesmoSettings()) {}

CollectionKesmo::~CollectionKesmo() = default;

// ---- Link --------------------------------------------------------------------------------

bool CollectionKesmo::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // "Set Lock Error" is the failure text for the lock line. The final answer comes from IsOpen()
    // rather than from openIdentified alone.
    if (!openIdentified(link, address, baudOrPort, setterLine(QStringLiteral("SYST:KLOC"), {QStringLiteral("1")}),
                        "Set Lock Error", QString(), result))
        return false;
    return IsOpen();
}

bool CollectionKesmo::Close()
{
    return closeUnlocked();
}

// ---- Lists ----------------------------------------------------------------------------------

QStringList CollectionKesmo::GetUnitList(QString type)
{
    // The three known types use the base's per-type unit list; anything else is offered all three
    // units.
    if (type == Type::Thermocouple || type == Type::Thermistor || type == Type::Platinum)
        return TextLineCollection::GetUnitList(type);
    return allUnits();
}

QStringList CollectionKesmo::GetRangeList(QString type)
{
    if (type == Type::Thermocouple || type == Type::Thermistor || type == Type::Platinum)
        return TextLineCollection::GetRangeList(type);
    // An unknown type can only be set to Auto.
    return QStringList{Function::Auto};
}

QStringList CollectionKesmo::GetParameterHeaders()
{
    QStringList h = TextLineCollection::GetParameterHeaders();
    // Writing h[9] relies on the base returning the profile's eleven headers.
    h[9] = tr("参考电阻/补偿方式");
    return h;
}

bool CollectionKesmo::GetParameter1List(QString type, QStringList &items)
{
    // Thermocouples choose a cold-junction mode and platinum any reference resistor. Thermistors
    // and other types get only the last calres entry, the same one GetChannelParameter reports for
    // a thermistor.
    if (type == Type::Thermocouple)
        items = QStringList{kExternal, kFixed};
    else if (type == Type::Platinum)
        items = calres();
    else
        items = QStringList{calres().last()};
    return true;
}

// ---- Scans -------------------------------------------------------------------------------------

bool CollectionKesmo::SetCollect(QString speed, double, QList<Struct_Channel> channels)
{
    // The interval argument is ignored.
    return collect(speed, channels, true);
}

bool CollectionKesmo::RequestData()
{
    return requestScan();
}

bool CollectionKesmo::ReadOneScan(QList<double> &values)
{
    // ReadOneScan reads the reply to RequestData's requestScan, while ReadScan takes the
    // getOneData path instead.
    return readRequestedScan(values);
}

bool CollectionKesmo::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

// ---- Commands ------------------------------------------------------------------------------------

bool CollectionKesmo::getType(QStringList &out)
{
    // The reply carries one code per channel, mapped to a name by its index in types().
    return queryWords(QStringLiteral("TEMP:TYPE"), types(), "传感器类型异常：", out);
}

bool CollectionKesmo::getFunction(int channel, const QString &type, QString &function)
{
    QString reply;
    if (!query(queryLine(functionKeyword(type), {QString::number(channel)}), reply))
        return false;
    const QStringList &table = functionCodes(type);
    int code = 0;
    // With a table of n words, only codes 0 to n-1 are accepted; any other reply is refused and
    // its text is logged.
    if (!codeIn(reply, 0, table.size() - 1, &code))
        return refuse("通道功能异常：", reply);
    function = table[code];
    return true;
}

bool CollectionKesmo::getColdType(int channel, QString &mode, float &temperature)
{
    const QStringList n{QString::number(channel)};
    QString reply;
    if (!query(queryLine(QStringLiteral("TEMP:TC:COLDTYPE"), n), reply))
        return false;
    int code = 0;
    // After this check, any code that is not ColdExternal is reported as kFixed.
    if (!codeIn(reply, Kesmo::ColdExternal, Kesmo::ColdFixed, &code))
        return refuse("冷端方式异常：", reply);
    // The instrument switches its answer source between the two queries.
    Timing::sleepMs(500);
    QString degrees;
    if (!query(queryLine(QStringLiteral("TEMP:TC:COLD"), n), degrees))
        return false;
    float t = 0.0f;
    // An empty or unparsable temperature reply is refused, so mode and temperature are both left
    // unchanged.
    if (degrees.trimmed().isEmpty() || !ChannelRules::parseFloat(degrees, &t))
        return refuse("冷端温度异常：", degrees);
    mode = code == Kesmo::ColdExternal ? kExternal : kFixed;
    temperature = t;
    return true;
}

bool CollectionKesmo::setType(const QList<Struct_Channel> &channels)
{
    // An empty list sends nothing and counts as a failure.
    if (channels.isEmpty())
        return false;
    QStringList codes;
    QStringList numbers;
    for (const Struct_Channel &c : channels) {
        // The codes and channel numbers are built in the same order, so the setter pairs them by
        // position.
        codes << QString::number(qMax(0, types().indexOf(c.Type)));
        numbers << QString::number(c.channel);
    }
    return set(setterLine(QStringLiteral("TEMP:TYPE"), codes, numbers));
}

bool CollectionKesmo::setFunction(const Struct_Channel &channel)
{
    // Range holds the function name; a name missing from the type's table is sent as code 0.
    const int code = functionCodes(channel.Type).indexOf(channel.Range);
    return set(setterLine(functionKeyword(channel.Type), {QString::number(qMax(0, code))},
                          {QString::number(channel.channel)}));
}

bool CollectionKesmo::setColdType(int channel, const QString &mode, float temperature)
{
    // Any other mode returns success with nothing written, so the instrument keeps its
    // cold-junction setting.
    if (mode != kExternal && mode != kFixed)
        return true;
    const QStringList n{QString::number(channel)};
    if (!set(setterLine(QStringLiteral("TEMP:TC:COLDTYPE"),
                        {QString::number(mode == kExternal ? Kesmo::ColdExternal : Kesmo::ColdFixed)}, n)))
        return false;
    // The same 500 ms pause as in getColdType; the mode is written before the temperature.
    Timing::sleepMs(500);
    return set(setterLine(QStringLiteral("TEMP:TC:COLD"), {general(double(temperature))}, n, Comma::Without));
}

// ---- Channel configuration ------------------------------------------------------------------

bool CollectionKesmo::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    QList<bool> temperature;
    QStringList sensor;
    QList<bool> on;
    // Each query returns one entry per channel, and all four lists and GetChannelList are indexed
    // by the same position i.
    if (!getWire(wires) || !getVoltUnit(temperature) || !getType(sensor) || !getChannelState(on))
        return false;
    const QStringList numbers = GetChannelList();
    QList<Struct_Channel> result;
    for (int i = 0; i < on.size(); ++i) {
        if (!on[i])
            continue;
        Struct_Channel c;
        // value() gives channel 0 when the channel list is shorter than the state list.
        c.channel = numbers.value(i).toInt();
        c.Type = sensor[i];
        c.Wire = wires[i];
        // The scale starts at gain 1 and offset 0; the real values are read by
        // GetChannelParameter.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        if (!getFunction(c.channel, c.Type, c.Range))
            return false;
        // For example, a thermocouple with a true temperature flag takes index 0 (Celsius), and
        // one with false takes index 1 (Millivolt), following typeLists.
        c.Unit = GetUnitList(c.Type).value(temperature[i] ? 0 : 1);
        result << c;
    }
    channels = result;
    return true;
}

bool CollectionKesmo::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    using W = ChannelRules::ChannelWrite;
    // The steps run in this order: clear first, then unit and type before wire and function, and
    // the on/off state last.
    const QList<W> writes{
        W{"Clean Channel Error！", [this] { return cleanChannel(); }},
        W{"Set Unit Error！", [&] { return setVoltUnit(channels); }},
        W{"Set Type Error！", [&] { return setType(channels); }},
        W{"Set Wire Error！", [&] { return setWire(channels); }},
        W{"Set Range Error！",
          [&] {
              // One setFunction per channel; the first failure ends the loop and fails this step.
              for (const Struct_Channel &c : qAsConst(channels))
                  if (!setFunction(c))
                      return false;
              return true;
          }},
        W{"Set State Error！", [&] { return setChannelState(channels); }},
    };
    return ChannelRules::writeInOrder(message, writes);
}

bool CollectionKesmo::GetChannelParameter(Struct_Channel &channel)
{
    // Working on a copy means channel is only replaced when every query succeeds. The zeroed
    // fields make columns a type does not fill read as "0".
    Struct_Channel read = channel;
    for (QString *text : {&read.A_C0, &read.B_C1, &read.C_C2, &read.D_C3, &read.R0_C4, &read.A4_C5, &read.B4_C6})
        *text = QStringLiteral("0");
    QList<double> values;
    if (channel.Type == Type::Thermistor) {
        if (!getNTCCoef(channel.channel, values))
            return false;
        coefficientsInto(read, kThermistor, values);
        read.Parameter1 = calres().last();   // not asked: a thermistor channel always uses it
        read.Parameter2 = QStringLiteral("0");
    } else if (channel.Type == Type::Platinum) {
        if (!getRTDCoef(channel.channel, values) || !getCalres(channel.channel, calres(), read.Parameter1))
            return false;
        coefficientsInto(read, kPlatinum, values);
        read.Parameter2 = QStringLiteral("0");
    } else {
        float degrees = 0.0f;
        if (!getColdType(channel.channel, read.Parameter1, degrees))
            return false;
        read.Parameter2 = general(double(degrees));
    }
    // The scale gain and offset are read for every sensor type.
    if (!getScale(channel.channel, read.MX_B_M, read.MX_B_B))
        return false;
    channel = read;
    return true;
}

bool CollectionKesmo::SetChannelParameter(Struct_Channel channel)
{
    // Every value is checked before the first write.
    const QList<bool> editable = GetParameterEnable(channel.Range);
    const int n = channel.channel;
    QList<double> values;
    bool written = false;
    if (channel.Type == Type::Thermistor) {
        if (!coefficientsFrom(channel, kThermistor, editable, values))
            return false;
        // Only the first four values are sent for a thermistor.
        written = setNTCCoef(n, values.mid(0, 4));
    } else if (channel.Type == Type::Platinum) {
        if (!coefficientsFrom(channel, kPlatinum, editable, values)
            || (!channel.Parameter1.isEmpty() && !calres().contains(channel.Parameter1))) {
            qDebug() << "系数或参考电阻无效：" << channel.Parameter1.left(kLogBytes);
            return false;
        }
        written = setRTDCoef(n, values) && setCalres(n, calres(), channel.Parameter1);
    } else {
        float degrees = 0.0f;
        if (!ChannelRules::parseFloat(channel.Parameter2, &degrees)) {
            qDebug() << "冷端温度无效：" << channel.Parameter2.left(kLogBytes);
            return false;
        }
        // Parameter1 is the cold-junction mode and Parameter2 the temperature parsed above.
        written = setColdType(n, channel.Parameter1, degrees);
    }
    // The scale is written only after the type-specific writes succeed, with the channel number as
    // its argument.
    return written
        && setScaleOn(QStringLiteral("CALC:SCAL:GAIN"), QStringLiteral("CALC:SCAL:OFFS"), QString::number(n),
                      channel.MX_B_M, channel.MX_B_B, 'g');
}
