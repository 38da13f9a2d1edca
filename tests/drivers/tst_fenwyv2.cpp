// The six Fenwy V2 models: their option lists (a table of the answers that
// differ between models), their channel configuration against the
// simulator (what each model queries and writes, what it refuses before
// writing anything), and their coefficient mapping.
#include "CollectionFenwy_V2.h"
#include "FenwyV2Constants.h"
#include "ModelRegistry.h"
#include "StoredWords.h"
#include "TextRig.h"

namespace {

// Handed to Timing::setSpeedUp in initTestCase, which Qt Test runs before any test function, so
// every test below starts with this factor already set.
constexpr double kSpeedUp = 20.0;

// Wraps the raw pointer from CreateCollection so the model is deleted at the end of each loop pass
// in sharedLists; the Latin-1 conversion suits the plain ASCII model names passed to it.
std::unique_ptr<Collection> model(const char *text)
{
    return std::unique_ptr<Collection>(CreateCollection(QString::fromLatin1(text)));
}

// Joins with '|' to match the answer column, e.g. {"a","b"} gives "a|b" and an empty list gives an
// empty string.
QString joined(const QStringList &list) { return list.join(QLatin1Char('|')); }

// Renders each flag in order as '1' or '0', e.g. {true,false,true} gives "101", so an enable
// answer has one digit per parameter header.
QString flags(const QList<bool> &list)
{
    QString out;
    for (bool b : list)
        out += b ? QLatin1Char('1') : QLatin1Char('0');
    return out;
}

// Writes each channel as "number,Type,Range,Wire,Unit" and joins channels with ';'; an empty list
// gives an empty string, which the all-off row expects.
QString records(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(QLatin1Char(','));
    return out.join(QLatin1Char(';'));
}

using Words::Type::Humidity;
using Words::Type::Platinum;
using Words::Type::Pressure;
using Words::Type::Temperature;
using Words::Type::Thermistor;
using Words::Type::Thermocouple;

} // namespace

// Qt Test runs each slot that has a matching _data slot once per row of the table that slot
// builds, fetching the row's columns with QFETCH.
class TstFenwyV2 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void lists_data();
    void lists();
    void sharedLists();

    void channelsRead_data();
    void channelsRead();
    void channelsRefused_data();
    void channelsRefused();
    void channelWrites_data();
    void channelWrites();
    void resetRefusedEndsTheWrite();

    void coefficients_data();
    void coefficients();
    void coefficientWrites_data();
    void coefficientWrites();
};

// One answer of one model's list operations, as text.
void TstFenwyV2::lists_data()
{
    // The first word of an operation names the query and the rest is its argument, so "units "
    // carries an empty argument and "type -1" carries -1.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("answer");
    // Literals are kept as raw UTF-8 and converted when the rows are added, since most answers
    // hold non-ASCII text.
    struct Row { const char *model, *operation, *answer; };
    const Row rows[] = {
        {"Fenwy-NTC-V2", "speeds", "快速|中速|慢速"},
        {"Fenwy-VS", "speeds", "默认"},
        {"Fenwy-HT-8P", "speeds", "默认"},
        {"Fenwy-RTD-V2", "scan 快速", "0.1"},
        {"Fenwy-NTC-V2", "scan 快速", "0.35"},
        {"Fenwy-VS", "scan 中速", "0.5"},
        {"Fenwy-HT", "scan 慢速", "1"},
        {"Fenwy-VS", "type 69", "压力"},
        {"Fenwy-VS", "type 70", "热电偶"},
        {"Fenwy-VS", "type 0", "热电偶"},
        {"Fenwy-TC-V2", "type 1", "热电偶"},
        {"Fenwy-HT", "type 15", "铂电阻"},
        {"Fenwy-HT", "type 16", "湿度"},
        {"Fenwy-HT", "type 25", "湿度"},
        {"Fenwy-HT-8P", "type 1", "温度"},
        {"Fenwy-HT-8P", "type 0", "湿度"},
        {"Fenwy-HT-8P", "type -1", "湿度"},
        {"Fenwy-NTC-V2", "type 99", "热敏电阻"},
        {"Fenwy-VS", "units ", "℃|mV"},
        {"Fenwy-VS", "units 压力", "KPa|V"},
        {"Fenwy-HT", "units ", "℃"},
        {"Fenwy-HT", "units 湿度", "%RH"},
        {"Fenwy-HT-8P", "units ", "%RH"},
        {"Fenwy-HT-8P", "units 温度", "℃"},
        {"Fenwy-NTC-V2", "units x", "℃|Ω"},
        {"Fenwy-VS", "ranges 压力", "Auto"},
        {"Fenwy-VS", "ranges 热电偶", "B|E|J|K|N|R|S|T"},
        {"Fenwy-VS", "ranges ", "Auto"},
        {"Fenwy-NTC-V2", "ranges ", "R(T)|T(R)|2.252kΩ|5kΩ|10kΩ|Other"},
        {"Fenwy-RTD-V2", "ranges ", "ITS90|CVD|PT392|PT385|PT"},
        {"Fenwy-HT", "ranges 湿度", "Auto"},
        {"Fenwy-NTC-V2", "wires ", "二线制|四线制"},
        {"Fenwy-VS", "wires 压力", "二线制"},
        {"Fenwy-HT", "wires ", "四线制"},
        {"Fenwy-HT-8P", "wires 温度", "Auto"},
        {"Fenwy-NTC-V2", "headers", "A0/B0|A1/B1|A2/B2|A3/B3|NULL|NULL|NULL|MX+B(M)|MX+B(B)|Parameter1|Parameter2"},
        {"Fenwy-RTD-V2", "headers", "A|B|C|D|Rtp|A4|B4|MX+B(M)|MX+B(B)|Parameter1|Parameter2"},
        {"Fenwy-HT", "headers", "NULL|NULL|NULL|NULL|NULL|NULL|NULL|MX+B(M)|MX+B(B)|Parameter1|Parameter2"},
        {"Fenwy-NTC-V2", "enable R(T)", "11110001100"},
        {"Fenwy-NTC-V2", "enable T(R)", "11110001100"},
        {"Fenwy-NTC-V2", "enable 5kΩ", "01000001100"},
        {"Fenwy-NTC-V2", "enable Other", "11000001100"},
        {"Fenwy-NTC-V2", "enable 5kO", "11000001100"},   // Latin O: a text outside the list
        {"Fenwy-RTD-V2", "enable ITS90", "11101111100"},
        {"Fenwy-RTD-V2", "enable CVD", "11101001100"},
        {"Fenwy-TC-V2", "enable K", "00000001100"},
        {"Fenwy-HT-8P", "enable Auto", "00000000000"},
        {"Fenwy-NTC-V2", "mask", "011111"},
        {"Fenwy-HT", "mask", "011110"},
        {"Fenwy-VS", "channels", "69 1 69"},
        {"Fenwy-HT", "channels", "19 1 19"},
        {"Fenwy-HT-8P", "channels", "16 1 16"},
    };
    // Each row is named "model operation", so a failing row names both; fromUtf8 is needed for the
    // non-ASCII operations and answers.
    for (const Row &r : rows)
        QTest::addRow("%s %s", r.model, r.operation) << r.model << QString::fromUtf8(r.operation)
                                                     << QString::fromUtf8(r.answer);
}

void TstFenwyV2::lists()
{
    QFETCH(QString, model);
    QFETCH(QString, operation);
    QFETCH(QString, answer);
    std::unique_ptr<Collection> c(CreateCollection(model));
    QVERIFY(c);
    // section(' ', 0, 0) takes the text before the first space; section(' ', 1) takes everything
    // after it, e.g. "scan 中速" splits into "scan" and the speed name.
    const QString op = operation.section(QLatin1Char(' '), 0, 0);
    const QString arg = operation.section(QLatin1Char(' '), 1);
    QString got;
    // An operation matching none of these branches leaves got empty, so the comparison then fails
    // unless the expected answer is empty too.
    if (op == QLatin1String("speeds"))
        got = joined(c->GetSpeedList());
    else if (op == QLatin1String("scan"))
        got = QString::number(c->GetScanTime(arg, 8));
    else if (op == QLatin1String("type"))
        got = joined(c->GetTypeList(arg.toInt()));
    else if (op == QLatin1String("units"))
        got = joined(c->GetUnitList(arg));
    else if (op == QLatin1String("ranges"))
        got = joined(c->GetRangeList(arg));
    else if (op == QLatin1String("wires"))
        got = joined(c->GetWireList(arg));
    else if (op == QLatin1String("headers"))
        got = joined(c->GetParameterHeaders());
    else if (op == QLatin1String("enable"))
        got = flags(c->GetParameterEnable(arg));
    else if (op == QLatin1String("mask"))
        got = flags(c->GetParameterMask());
    else if (op == QLatin1String("channels"))
        got = QStringLiteral("%1 %2 %3").arg(c->GetChannelCount()).arg(c->GetChannelList().first(),
                                                                      c->GetChannelList().last());
    // For "channels" the two-string arg overload fills %2 and %3 at once, so the VS model yields
    // "69 1 69": count, first name, last name.
    QCOMPARE(got, answer);
}

void TstFenwyV2::sharedLists()
{
    // Checks the answers all six models give alike, in one pass per model.
    for (const char *text : {"Fenwy-NTC-V2", "Fenwy-RTD-V2", "Fenwy-VS", "Fenwy-TC-V2", "Fenwy-HT", "Fenwy-HT-8P"}) {
        auto c = model(text);
        QCOMPARE(c->GetCommList(), (QStringList{"串口", "网络"}));
        QCOMPARE(c->GetFilterList().size(), 16);
        QCOMPARE(c->GetFilterList().last(), QString("15"));
        // GetBaudList takes the default by reference and overwrites it: "4800" goes in and "19200"
        // comes back.
        QString def = QStringLiteral("4800");
        QCOMPARE(c->GetBaudList(def), (QStringList{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
        QCOMPARE(def, QString("19200"));
        // The list is seeded with "kept" so the test shows a false return leaves the caller's list
        // untouched.
        QStringList items{"kept"};
        QVERIFY(!c->GetParameter1List(Thermistor, items));
        QCOMPARE(items, QStringList{"kept"});
        // The channel list and the channel count agree for every model.
        QCOMPARE(c->GetChannelList().size(), c->GetChannelCount());
    }
}

void TstFenwyV2::channelsRead_data()
{
    QTest::addColumn<QString>("model");
    // Channels in this list are switched on in the simulator before the read; every other channel
    // is switched off.
    QTest::addColumn<QList<int>>("on");
    QTest::addColumn<QList<int>>("voltUnit");   // channels switched to the measured quantity
    QTest::addColumn<QString>("records");
    // Expected queries in the order sent; an empty list means the sent lines are not checked for
    // that row.
    QTest::addColumn<QStringList>("lines");
    // Query suffix naming all eight channels of the eight-channel models.
    const QString all8 = QStringLiteral("(@1,2,3,4,5,6,7,8)");
    // Channel 7 is switched to the second unit, so it reads back in Ω while channel 2 stays in ℃.
    QTest::newRow("thermistor") << "Fenwy-NTC-V2" << QList<int>{2, 7} << QList<int>{7}
                                << "2,热敏电阻,R(T),四线制,℃;7,热敏电阻,R(T),四线制,Ω"
                                << QStringList{"WIRE?" + all8, "TEMP:NTC:RES?" + all8, "TEMP:NTC:TYPE?" + all8,
                                               "ROUT:CHAN:STAT?" + all8};
    QTest::newRow("platinum") << "Fenwy-RTD-V2" << QList<int>{1} << QList<int>{}
                              << "1,铂电阻,PT,四线制,℃"
                              << QStringList{"WIRE?" + all8, "TEMP:RTD:RES?" + all8, "TEMP:RTD:TYPE?" + all8,
                                             "ROUT:CHAN:STAT?" + all8};
    QTest::newRow("scanner, pressure channel in V") << "Fenwy-VS" << QList<int>{68, 69} << QList<int>{69}
                                                    << "68,热电偶,K,二线制,℃;69,压力,Auto,二线制,V"
                                                    << QStringList();
    QTest::newRow("scanner, pressure channel in kPa") << "Fenwy-TC-V2" << QList<int>{69} << QList<int>{}
                                                      << "69,压力,Auto,二线制,KPa" << QStringList();
    // The 19-channel model's read-back follows its own lists, so what is
    // read can be written back.
    QTest::newRow("15 Pt + 4 RH") << "Fenwy-HT" << QList<int>{15, 16} << QList<int>{}
                                  << "15,铂电阻,Auto,四线制,℃;16,湿度,Auto,四线制,%RH"
                                  << QStringList{"ROUT:CHAN:STAT?(@1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19)"};
    QTest::newRow("pairs") << "Fenwy-HT-8P" << QList<int>{3, 4} << QList<int>{}
                           << "3,温度,Auto,Auto,℃;4,湿度,Auto,Auto,%RH" << QStringList();
    // With nothing on, the records are empty, so GetChannels must also drop the seeded channel 99.
    QTest::newRow("all channels off") << "Fenwy-NTC-V2" << QList<int>{} << QList<int>{} << "" << QStringList();
}

void TstFenwyV2::channelsRead()
{
    QFETCH(QString, model);
    QFETCH(QList<int>, on);
    QFETCH(QList<int>, voltUnit);
    QFETCH(QString, records);
    QFETCH(QStringList, lines);
    // The rig pairs the created model with its simulator; openTcp must succeed before any command
    // is sent.
    TextRig<Collection> rig(model, CreateCollection(model));
    QVERIFY(rig.openTcp());
    SimFenwyV2 &sim = rig.fenwy();
    // Sets the state of every simulated channel, so exactly the listed ones are on whatever the
    // simulator started with.
    for (int n = 1; n <= sim.channelCount(); ++n)
        sim.setChannelOn(n, on.contains(n));
    // The unit flags through the instrument's own command.
    if (!voltUnit.isEmpty()) {
        QStringList ones;
        QStringList numbers;
        for (int n : voltUnit) {
            ones << "1";
            numbers << QString::number(n);
        }
        // The thermistor model switches units with its resistance command and the others with the
        // thermocouple voltage one; voltUnit {69} gives ones {"1"} and numbers {"69"}.
        const QString keyword = model.contains("NTC") ? "TEMP:NTC:RES" : "TEMP:TC:VOLT";
        QVERIFY(rig.dev->WriteData(TextLineCollection::setterLine(keyword, ones, numbers)));
        QString reply;
        QVERIFY(rig.dev->ReadData(reply));
        QCOMPARE(reply, QString("SET OK"));
        // Requests are cleared after the setter's reply, before GetChannels runs.
        rig.sim.clearRequests();
    }
    // Seeded with channel 99: if GetChannels appended instead of replacing, 99 would appear in the
    // records and the comparison would fail.
    QList<Struct_Channel> channels{makeChannel(99)};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(::records(channels), records);
    // Every channel read back carries a gain of 1 and an offset of 0.
    for (const Struct_Channel &c : channels) {
        QCOMPARE(c.MX_B_M, 1.0f);
        QCOMPARE(c.MX_B_B, 0.0f);
    }
    if (!lines.isEmpty())
        QCOMPARE(rig.takeLines(), lines);

    // A failing query leaves the caller's list as it was.
    rig.sim.injectFault(SimFault::fieldCount(1).onCommand("ROUT:CHAN:STAT?"));
    QList<Struct_Channel> kept{makeChannel(99)};
    QVERIFY(!rig.dev->GetChannels(kept));
    // The seeded list still holds only channel 99 after the failure.
    QCOMPARE(channelNumbers(kept), QList<int>{99});
}

void TstFenwyV2::channelsRefused_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<Struct_Channel>>("channels");
    // The exact text SetChannels reports, full-width exclamation mark included.
    QTest::addColumn<QString>("message");
    const QString pair = QStringLiteral("The humidity channel should be opened simultaneously with the corresponding "
                                        "temperature channel！");
    auto t = [](int n) { return makeChannel(n, Temperature, "Auto", "Auto", "℃"); };
    auto h = [](int n) { return makeChannel(n, Humidity, "Auto", "Auto", "%RH"); };
    // The wire defaults to two-wire, so ntc(1) is an accepted thermistor record.
    auto ntc = [](int n, const QString &wire = "二线制") { return makeChannel(n, Thermistor, "R(T)", wire, "℃"); };
    auto tc = [](int n, const QString &letter) { return makeChannel(n, Thermocouple, letter, "二线制", "℃"); };

    QTest::newRow("empty list") << "Fenwy-NTC-V2" << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("thermocouple on the pressure channel")
        << "Fenwy-VS" << QList<Struct_Channel>{tc(69, "K")} << "69:Type Error！";
    QTest::newRow("three-wire thermistor") << "Fenwy-NTC-V2" << QList<Struct_Channel>{ntc(1), ntc(4, "三线制")}
                                           << "4:Wire Error！";
    // Both records are wrong for this model, yet only channel 2, the first, is named.
    QTest::newRow("only the first wrong record")
        << "Fenwy-NTC-V2" << QList<Struct_Channel>{ntc(2, "三线制"), makeChannel(3, Platinum, "PT", "二线制", "℃")}
        << "2:Wire Error！";
    QTest::newRow("channel beyond the model") << "Fenwy-NTC-V2" << QList<Struct_Channel>{ntc(9)} << "9:Type Error！";
    QTest::newRow("unit of another type")
        << "Fenwy-VS" << QList<Struct_Channel>{makeChannel(69, Pressure, "Auto", "二线制", "mV")} << "69:Unit Error！";
    // Channels 1 and 2 share a letter, so the refusal names channel 3, the first whose letter
    // differs.
    QTest::newRow("two thermocouple letters") << "Fenwy-VS" << QList<Struct_Channel>{tc(1, "K"), tc(2, "K"), tc(3, "J")}
                                              << "3:Range Error！";
    // The three pair rows fail on count, on order and on a humidity channel not beside its
    // temperature channel, all with the same message.
    QTest::newRow("pairs: odd count") << "Fenwy-HT-8P" << QList<Struct_Channel>{t(1), h(2), t(3)} << pair;
    QTest::newRow("pairs: humidity first") << "Fenwy-HT-8P" << QList<Struct_Channel>{h(2), t(1)} << pair;
    QTest::newRow("pairs: humidity of another sensor") << "Fenwy-HT-8P" << QList<Struct_Channel>{t(1), h(4)} << pair;
    QTest::newRow("HT: humidity on a platinum channel")
        << "Fenwy-HT" << QList<Struct_Channel>{makeChannel(15, Humidity, "Auto", "四线制", "%RH")} << "15:Type Error！";
}

void TstFenwyV2::channelsRefused()
{
    QFETCH(QString, model);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    TextRig<Collection> rig(model, CreateCollection(model));
    QVERIFY(rig.openTcp());
    // refusedChannels hands back the message text for the given records.
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstFenwyV2::channelWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("lines");
    auto t = [](int n) { return makeChannel(n, Temperature, "Auto", "Auto", "℃"); };
    auto h = [](int n) { return makeChannel(n, Humidity, "Auto", "Auto", "%RH"); };
    // The unit values follow the order of the unit list: ℃ gives 0 and Ω gives 1; two-wire gives 2
    // and four-wire gives 4.
    QTest::newRow("thermistor: wiring before unit")
        << "Fenwy-NTC-V2"
        << QList<Struct_Channel>{makeChannel(1, Thermistor, "T(R)", "二线制", "Ω"),
                                 makeChannel(3, Thermistor, "10kΩ", "四线制", "℃")}
        << QStringList{"*RST", "WIRE 2,4,(@1,3)", "TEMP:NTC:RES 1,0,(@1,3)", "TEMP:NTC:TYPE 5,3,(@1,3)",
                       "ROUT:CHAN:STAT 1,1,(@1,3)"};
    // PT385 is at index 3 of the platinum range list, and the write sends 3.
    QTest::newRow("platinum: unit before wiring")
        << "Fenwy-RTD-V2" << QList<Struct_Channel>{makeChannel(2, Platinum, "PT385", "四线制", "℃")}
        << QStringList{"*RST", "TEMP:RTD:RES 0,(@2)", "WIRE 4,(@2)", "TEMP:RTD:TYPE 3,(@2)", "ROUT:CHAN:STAT 1,(@2)"};
    // The scanner takes a single letter for all thermocouple channels, sent once without a channel
    // set, and sends no wiring line; mV gives 1 and KPa gives 0.
    QTest::newRow("scanner: one letter, no wiring")
        << "Fenwy-VS"
        << QList<Struct_Channel>{makeChannel(5, Thermocouple, "T", "二线制", "mV"),
                                 makeChannel(69, Pressure, "Auto", "二线制", "KPa")}
        << QStringList{"*RST", "TEMP:TC:TYPE T", "TEMP:TC:VOLT 1,0,(@5,69)", "ROUT:CHAN:STAT 1,1,(@5,69)"};
    QTest::newRow("scanner: the pressure channel alone")
        << "Fenwy-TC-V2" << QList<Struct_Channel>{makeChannel(69, Pressure, "Auto", "二线制", "V")}
        << QStringList{"*RST", "TEMP:TC:VOLT 1,(@69)", "ROUT:CHAN:STAT 1,(@69)"};
    // The paired model writes only the reset and the channel states.
    QTest::newRow("pairs: states only") << "Fenwy-HT-8P" << QList<Struct_Channel>{t(3), h(4)}
                                        << QStringList{"*RST", "ROUT:CHAN:STAT 1,1,(@3,4)"};
}

// Every row starts with *RST, so each write begins by clearing the channel states.
void TstFenwyV2::channelWrites()
{
    QFETCH(QString, model);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, lines);
    TextRig<Collection> rig(model, CreateCollection(model));
    QVERIFY(rig.openTcp());
    // Seeded so the test shows a successful write leaves the message untouched.
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(channels, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QCOMPARE(rig.takeLines(), lines);
    // After the write, exactly the listed channels are on in the simulator and every other channel
    // is off.
    for (int n = 1; n <= rig.fenwy().channelCount(); ++n)
        QCOMPARE(rig.fenwy().channelOn(n), channelNumbers(channels).contains(n));
}

void TstFenwyV2::resetRefusedEndsTheWrite()
{
    TextRig<Collection> rig("Fenwy-NTC-V2", CreateCollection("Fenwy-NTC-V2"));
    QVERIFY(rig.openTcp());
    // An error reply to the reset ends the write at once: only *RST is sent and the message names
    // the clearing step.
    rig.sim.injectFault(SimFault::errorLine().onCommand("*RST"));
    QString message;
    QVERIFY(!rig.dev->SetChannels({makeChannel(1, Thermistor, "R(T)", "二线制", "℃")}, message));
    QCOMPARE(message, QString("Clean Channel Error！"));
    QCOMPARE(rig.takeLines(), QStringList{"*RST"});

    // A refusal later on names its own step; what was written stays written.
    rig.sim.injectFault(SimFault::errorLine().onCommand("TEMP:NTC:TYPE"));
    QVERIFY(!rig.dev->SetChannels({makeChannel(1, Thermistor, "R(T)", "二线制", "℃")}, message));
    QCOMPARE(message, QString("Set Range Error！"));
    QCOMPARE(rig.fenwy().wire(1), 2);
}

void TstFenwyV2::coefficients_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("coefficientReply");   // empty: the instrument's own
    QTest::addColumn<QByteArray>("gainReply");
    QTest::addColumn<bool>("ok");
    // Each answer is compared as these eleven fields joined with '|', in this order.
    QTest::addColumn<QString>("columns");   // A_C0 .. B4_C6, gain, offset, Parameter1, Parameter2
    // Coefficients come back as 12-digit exponent text, e.g. 2.5e-4 becomes 2.500000000000E-04;
    // the unused columns read 0 and both parameters become NULL.
    QTest::newRow("thermistor") << "Fenwy-NTC-V2" << QString(Thermistor) << QByteArray("1e-3,2.5e-4,0,8.5e-8")
                                << QByteArray("1.25") << true
                                << "1.000000000000E-03|2.500000000000E-04|0.000000000000E+00|8.500000000000E-08|0|0|0|1.25|0|NULL|NULL";
    // On failure A_C0 and R0_C4, seeded with x, still read 0, while gain, offset and both
    // parameters keep their seeded values.
    QTest::newRow("thermistor, three values") << "Fenwy-NTC-V2" << QString(Thermistor) << QByteArray("1,2,3")
                                              << QByteArray() << false << "0|0|0|0|0|0|0|7|7|p1|p2";
    // Stored R0, A, B, C, A4, B4: shown Rtp, A, B, C, A4, B4; D stays 0.
    QTest::newRow("platinum") << "Fenwy-RTD-V2" << QString(Platinum) << QByteArray("100.02,3.9e-3,-5.8e-7,-4.2e-12,1e-5,2e-6")
                              << QByteArray() << true
                              << "3.900000000000E-03|-5.800000000000E-07|-4.200000000000E-12|0|1.000200000000E+02|"
                                 "1.000000000000E-05|2.000000000000E-06|1|0|NULL|NULL";
    QTest::newRow("thermocouple: gain and offset only") << "Fenwy-VS" << QString(Thermocouple) << QByteArray()
                                                        << QByteArray("0.998") << true
                                                        << "0|0|0|0|0|0|0|0.998|0|NULL|NULL";
    // An unreadable gain fails the read just as a short coefficient reply does, with the same
    // resulting fields.
    QTest::newRow("a gain that is no number") << "Fenwy-VS" << QString(Thermocouple) << QByteArray()
                                              << QByteArray("abc") << false << "0|0|0|0|0|0|0|7|7|p1|p2";
    // The 19-channel model sends no request; the test checks this below.
    QTest::newRow("HT: nothing asked") << "Fenwy-HT" << QString(Platinum) << QByteArray() << QByteArray() << true
                                       << "0|0|0|0|0|0|0|1|0|NULL|NULL";
}

void TstFenwyV2::coefficients()
{
    QFETCH(QString, model);
    QFETCH(QString, type);
    QFETCH(QByteArray, coefficientReply);
    QFETCH(QByteArray, gainReply);
    QFETCH(bool, ok);
    QFETCH(QString, columns);
    TextRig<Collection> rig(model, CreateCollection(model));
    QVERIFY(rig.openTcp());
    if (!coefficientReply.isEmpty())
        rig.sim.injectFault(SimFault::rawReply(coefficientReply + "\r\n").onCommand("TEMP:"));
    if (!gainReply.isEmpty())
        rig.sim.injectFault(SimFault::rawReply(gainReply + "\r\n").onCommand("CALC:SCAL:GAIN?"));
    // Range R(T) is used for every type in this test.
    Struct_Channel c = makeChannel(2, type, "R(T)", "二线制", "℃");
    // Sentinel values show which fields GetChannelParameter overwrites and which it leaves.
    c.A_C0 = c.R0_C4 = QStringLiteral("x");
    c.MX_B_M = 7.0f;
    c.MX_B_B = 7.0f;
    c.Parameter1 = QStringLiteral("p1");
    c.Parameter2 = QStringLiteral("p2");
    QCOMPARE(rig.dev->GetChannelParameter(c), ok);
    // QString::number uses six significant digits, so the float 0.998f prints as "0.998" and 1.25f
    // as "1.25".
    QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6, QString::number(double(c.MX_B_M)),
                          QString::number(double(c.MX_B_B)), c.Parameter1, c.Parameter2})
                 .join('|'),
             columns);
    if (model == QLatin1String("Fenwy-HT"))
        QCOMPARE(rig.sim.requestCount(), 0);
}

void TstFenwyV2::coefficientWrites_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("columns");   // A_C0 .. B4_C6
    QTest::addColumn<QStringList>("lines");
    // The gain of 2 and offset of -0.5 set below, printed with six decimals, for channel 2.
    const QStringList scale{"CALC:SCAL:GAIN 2.000000,(@2)", "CALC:SCAL:OFFS -0.500000,(@2)"};
    // With the 5kΩ curve, A0 "NULL" and the blank C and D are all sent as 0, and "3950" becomes
    // 3.9500000000e+03.
    QTest::newRow("thermistor: an A0 the curve does not edit is 0")
        << "Fenwy-NTC-V2" << QString(Thermistor) << "5kΩ" << QStringList{"NULL", "3950", "", "", "", "", ""}
        << QStringList{"TEMP:NTC:COEF 0.0000000000e+00,3.9500000000e+03,0.0000000000e+00,0.0000000000e+00,(@2)"} + scale;
    // Under R(T) the A0 column is edited, so "NULL" there refuses the write before anything is
    // sent.
    QTest::newRow("thermistor: a coefficient it edits must be a number")
        << "Fenwy-NTC-V2" << QString(Thermistor) << "R(T)" << QStringList{"NULL", "1", "2", "3", "", "", ""}
        << QStringList();
    // R0_C4 "100" is sent first, then A, B and C; D's "9" is left out and the NULL A4 and B4 go as
    // 0.
    QTest::newRow("platinum: stored R0 first, D not written")
        << "Fenwy-RTD-V2" << QString(Platinum) << "CVD" << QStringList{"3.9e-3", "-5.8e-7", "-4.2e-12", "9", "100", "NULL", "NULL"}
        << QStringList{"TEMP:RTD:COEF 1.0000000000e+02,3.9000000000e-03,-5.8000000000e-07,-4.2000000000e-12,"
                       "0.0000000000e+00,0.0000000000e+00,(@2)"} + scale;
    QTest::newRow("thermocouple: gain and offset") << "Fenwy-TC-V2" << QString(Thermocouple) << "K"
                                                   << QStringList{"", "", "", "", "", "", ""} << scale;
    // The paired model writes nothing yet still reports success.
    QTest::newRow("HT: nothing") << "Fenwy-HT-8P" << QString(Temperature) << "Auto"
                                 << QStringList{"1", "2", "", "", "", "", ""} << QStringList();
}

void TstFenwyV2::coefficientWrites()
{
    QFETCH(QString, model);
    QFETCH(QString, type);
    QFETCH(QString, range);
    QFETCH(QStringList, columns);
    QFETCH(QStringList, lines);
    TextRig<Collection> rig(model, CreateCollection(model));
    QVERIFY(rig.openTcp());
    Struct_Channel c = makeChannel(2, type, range, "二线制", "℃");
    // Pointers let the seven column texts be filled in their column order in one loop.
    QString *const texts[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
    for (int k = 0; k < 7; ++k)
        *texts[k] = columns[k];
    c.MX_B_M = 2.0f;
    c.MX_B_B = -0.5f;
    // An empty line list means a refused write, except for the paired model, which sends nothing
    // and succeeds.
    const bool refused = lines.isEmpty() && model != QLatin1String("Fenwy-HT-8P");
    QCOMPARE(rig.dev->SetChannelParameter(c), !refused);
    QCOMPARE(rig.takeLines(), lines);
}

// Builds a main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this file.
QTEST_GUILESS_MAIN(TstFenwyV2)
#include "tst_fenwyv2.moc"
