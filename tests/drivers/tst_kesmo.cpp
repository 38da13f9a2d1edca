// The Kesmo thermometer against its simulator: its option lists, the open
// sequence, the channel configuration (command lines and the checks before
// them), the coefficients with the reference resistor and the cold
// junction of each sensor type, and one run end to end.
#include "CollectionKesmo.h"
#include "KesmoConstants.h"
#include "SimKesmo.h"
#include "StoredWords.h"
#include "TextRig.h"

namespace {

// Handed to Timing::setSpeedUp in initTestCase, so every test here runs under the same factor,
// including the second-long pauses between reference-resistor tries in platinumCoefficients.
constexpr double kSpeedUp = 20.0;

using Words::Type::Platinum;
using Words::Type::Thermistor;
using Words::Type::Thermocouple;
const QString kWire4 = Words::Wire::Four;

// Rig for the Kesmo driver, built with the model name; kesmo() reaches the simulated device
// through sim, so it is used only after START_TEXT_RIG or openTcp has started the rig.
struct Rig : TextRig<CollectionKesmo>
{
    Rig() : TextRig<CollectionKesmo>(QString::fromLatin1(Kesmo::Model)) {}
    SimKesmo &kesmo() { return *sim.kesmo(); }
};

// Flattens channels into one string so a single QCOMPARE checks them, keeping list order and only
// channel, type, range, wire and unit; one thermistor on channel 2 gives "2,热敏电阻,R(T),四线制,Ω".
// Coefficients and scale are left out and are checked separately.
QString records(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(QLatin1Char(','));
    return out.join(QLatin1Char(';'));
}

// The seven coefficient texts in column order A_C0 to B4_C6, so one comparison checks every value
// and also which column it landed in.
QStringList coefficientTexts(const Struct_Channel &c)
{
    return {c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6};
}

} // namespace

class TstKesmo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void lists();
    void openAndClose();
    void channelsRefused_data();
    void channelsRefused();
    void channelsWritten();
    void channelsRead();
    void platinumCoefficients();
    void thermistorAndThermocouple();
    void badReplies_data();
    void badReplies();
    void endToEnd();
};

// Uses a bare CollectionKesmo with no connection, so every list here is fixed data. An empty type
// gives the same units as "All", an unknown type offers only "Auto" as range, and scan time
// depends on speed and channel count: standard with four channels 1.0 s, an empty speed the same,
// fast with one channel 0.35 s.
void TstKesmo::lists()
{
    CollectionKesmo k;
    const QStringList all{"℃", "Ω", "mV"};
    QCOMPARE(k.GetUnitList(QStringLiteral("All")), all);
    QCOMPARE(k.GetUnitList(QString()), all);
    QCOMPARE(k.GetUnitList(Thermocouple), (QStringList{"℃", "mV"}));
    QCOMPARE(k.GetUnitList(Platinum), (QStringList{"℃", "Ω"}));
    QCOMPARE(k.GetRangeList(QStringLiteral("湿度")), QStringList{"Auto"});
    QCOMPARE(k.GetRangeList(Thermistor), (QStringList{"R(T)", "T(R)", "Other"}));
    QCOMPARE(k.GetRangeList(Thermocouple).last(), QString("Au-Pt"));
    QCOMPARE(k.GetTypeList(3), (QStringList{Platinum, Thermistor, Thermocouple}));
    QCOMPARE(k.GetChannelList(), (QStringList{"1", "2", "3", "4"}));
    // GetBaudList both returns the eight rates and writes the default one, "9600", into its
    // argument.
    QString baud;
    QCOMPARE(k.GetBaudList(baud).size(), 8);
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(k.GetScanTime(QStringLiteral("标准"), 4), 1.0);
    QCOMPARE(k.GetScanTime(QString(), 4), 1.0);
    QCOMPARE(k.GetScanTime(QStringLiteral("快速"), 1), 0.35);
    QCOMPARE(k.GetFilterList().size(), 16);
    QCOMPARE(k.GetParameterHeaders().value(9), QString("参考电阻/补偿方式"));
    QCOMPARE(k.GetParameterHeaders().value(10), QString("Parameter2"));
    QCOMPARE(k.GetParameterEnable(QStringLiteral("Other")),
             (QList<bool>{true, false, false, false, false, false, false, true, true, true, true}));
    QCOMPARE(k.GetParameterEnable(QStringLiteral("K")),
             (QList<bool>{false, false, false, false, false, false, false, true, true, true, true}));
    QCOMPARE(k.GetParameterEnable(QStringLiteral("PT")),
             (QList<bool>{true, true, true, false, true, false, false, true, true, true, true}));
    // items starts as {"x"} so the check shows GetParameter1List replaces the list rather than
    // appending; the platinum resistors 25Ω, 100Ω and 10KΩ are later sent by index, 25Ω as CALRES
    // 0 and 10KΩ as CALRES 2.
    QStringList items{"x"};
    QVERIFY(k.GetParameter1List(Thermistor, items));
    QCOMPARE(items, QStringList{"10KΩ"});
    QVERIFY(k.GetParameter1List(Platinum, items));
    QCOMPARE(items, (QStringList{"25Ω", "100Ω", "10KΩ"}));
    QVERIFY(k.GetParameter1List(Thermocouple, items));
    QCOMPARE(items, (QStringList{"外部补偿", "固定冷端"}));
    // A false return leaves items as the previous call left it, still the two cold-junction modes.
    QVERIFY(!k.GetParameter2List(Thermocouple, items));
    QCOMPARE(items.size(), 2);
    // Seeded so the check shows CheckParameters does not touch the message when it accepts the
    // channels.
    QString message = QStringLiteral("kept");
    QVERIFY(k.CheckParameters({makeChannel(1)}, message));
    QCOMPARE(message, QString("kept"));
}

// Open locks the keys first, then asks for identity and hands back the identity line as result;
// Close unlocks. A lost lock reply and an empty identity line each fail the open with their own
// message.
void TstKesmo::openAndClose()
{
    Rig rig;
    START_TEXT_RIG(rig, QStringLiteral("tcp"));
    // Any identity line opens it: no tag is asked for.
    rig.kesmo().setIdentity("other maker 12");
    QString result;
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("other maker 12"));
    QVERIFY(rig.kesmo().keyLocked());
    QCOMPARE(rig.takeLines(), (QStringList{"SYST:KLOC 1", "*IDN?"}));
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.kesmo().keyLocked());

    rig.sim.injectFault(SimFault::noReply().onCommand("SYST:KLOC"));
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Set Lock Error"));
    // QTRY_VERIFY polls with events running, so the check also holds if the link closes only after
    // the failed open has returned.
    QTRY_VERIFY(!rig.dev->IsOpen());
    rig.sim.injectFault(SimFault::emptyLine().onCommand("*IDN"));
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("ID Error"));
}

// Each row pairs a channel list with its refusal text; messages carry the channel number and end
// in a full-width exclamation mark, so they compare byte for byte. The second row puts a valid
// channel first to show the check passes good channels and names channel 2; channel 5, outside the
// 1 to 4 of GetChannelList, is reported as a type error.
void TstKesmo::channelsRefused_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    const Struct_Channel good = makeChannel(1, Platinum, "PT", kWire4, "Ω");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("thermocouple with a platinum function")
        << QList<Struct_Channel>{good, makeChannel(2, Thermocouple, "PT", kWire4, "℃")} << "2:Range Error！";
    QTest::newRow("thermocouple in ohms")
        << QList<Struct_Channel>{makeChannel(3, Thermocouple, "K", kWire4, "Ω")} << "3:Unit Error！";
    QTest::newRow("channel 5") << QList<Struct_Channel>{makeChannel(5, Platinum, "PT", kWire4, "℃")} << "5:Type Error！";
    QTest::newRow("wiring Auto") << QList<Struct_Channel>{makeChannel(1, Platinum, "PT", "Auto", "℃")}
                                 << "1:Wire Error！";
}

void TstKesmo::channelsRefused()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

// Setting runs in a fixed order: a reset, then unit, type and wire as one line each over all
// channels, values in channel-list order, so WIRE 2,3,(@1,3) gives channel 1 two wires and channel
// 3 three. Lines for one kind follow for just those channels, the thermistor range on 1 and
// thermocouple type 8 (Au-Pt) on 3; enabling comes last.
void TstKesmo::channelsWritten()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    const QList<Struct_Channel> list{makeChannel(1, Thermistor, "T(R)", Words::Wire::Two, "Ω"),
                                     makeChannel(3, Thermocouple, "Au-Pt", Words::Wire::Three, "mV")};
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(list, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QCOMPARE(rig.takeLines(),
             (QStringList{"*RST", "TEMP:VOLT 1,1,(@1,3)", "TEMP:TYPE 1,2,(@1,3)", "WIRE 2,3,(@1,3)",
                          "TEMP:NTC:TYPE 1,(@1)", "TEMP:TC:TYPE 8,(@3)", "ROUT:CHAN:STAT 1,1,(@1,3)"}));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(records(back), records(list));

    // Each refused step names itself.
    const QList<QPair<QByteArray, QString>> steps{{"*RST", "Clean Channel Error！"},
                                                  {"TEMP:VOLT ", "Set Unit Error！"},
                                                  {"TEMP:TYPE ", "Set Type Error！"},
                                                  {"WIRE ", "Set Wire Error！"},
                                                  {"TEMP:TC:TYPE ", "Set Range Error！"},
                                                  {"ROUT:CHAN:STAT ", "Set State Error！"}};
    // The thermistor range step has no entry here; each fault makes SetChannels return false with
    // the message of the step it hit rather than a general one.
    for (const auto &s : steps) {
        rig.sim.injectFault(SimFault::errorLine().onCommand(s.first));
        QVERIFY(!rig.dev->SetChannels(list, message));
        QCOMPARE(message, s.second);
    }
}

// Only channel 2 stays on. The raw replies hold one value per channel, channel 2 second: type 1
// reads as thermistor and 2 as thermocouple, the codes SetChannels writes, and unit value 1 reads
// as the type's raw unit, Ω for a thermistor and mV for a thermocouple. The range is queried for
// the enabled channel only.
void TstKesmo::channelsRead()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    for (int n : {1, 3, 4})
        rig.kesmo().setChannelOn(n, false);
    rig.sim.injectFault(SimFault::rawReply("2,1,0,2\r\n").onCommand("TEMP:TYPE?"));
    rig.sim.injectFault(SimFault::rawReply("0,1,0,0\r\n").onCommand("TEMP:VOLT?"));
    QList<Struct_Channel> got;
    QVERIFY(rig.dev->GetChannels(got));
    QCOMPARE(records(got), QString("2,热敏电阻,R(T),四线制,Ω"));
    // Reading channels leaves the coefficient texts empty and the gain at 1.0; GetChannelParameter
    // is what queries those.
    QCOMPARE(got.first().MX_B_M, 1.0f);
    QVERIFY(got.first().A_C0.isEmpty());
    QCOMPARE(rig.takeLines().last(), QString("TEMP:NTC:TYPE?(@2)"));

    // A thermocouple in its raw unit reads mV.
    rig.sim.injectFault(SimFault::rawReply("2,2,0,2\r\n").onCommand("TEMP:TYPE?"));
    rig.sim.injectFault(SimFault::rawReply("0,1,0,0\r\n").onCommand("TEMP:VOLT?"));
    QVERIFY(rig.dev->GetChannels(got));
    QCOMPARE(records(got), QString("2,热电偶,K,四线制,mV"));
    // All channels off: an empty list.
    rig.kesmo().setChannelOn(2, false);
    QVERIFY(rig.dev->GetChannels(got));
    QVERIFY(got.isEmpty());
}

void TstKesmo::platinumCoefficients()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    Struct_Channel c = makeChannel(2, Platinum, "ITS90");
    QVERIFY(rig.dev->GetChannelParameter(c));
    // R0 comes first on the wire and stands in the Rtp column; D stays "0".
    QCOMPARE(coefficientTexts(c), (QStringList{"3.908300000000E-03", "-5.775000000000E-07", "-4.183000000000E-12", "0",
                                               "1.000000000000E+02", "0.000000000000E+00", "0.000000000000E+00"}));
    QCOMPARE(c.Parameter1, QString("100Ω"));
    QCOMPARE(c.Parameter2, QString("0"));
    rig.takeLines();

    c.R0_C4 = QStringLiteral("99.98");
    c.MX_B_M = 1.25f;
    c.MX_B_B = 1.25e-07f;
    c.Parameter1 = QStringLiteral("25Ω");
    QVERIFY(rig.dev->SetChannelParameter(c));
    // Writing sends R0 first, then A, B, C and two zero terms, each with ten mantissa digits
    // (99.98 becomes 9.9980000000e+01), then the reference resistor as an index (25Ω is 0), then
    // gain and offset as given.
    QCOMPARE(rig.takeLines(),
             (QStringList{"TEMP:RTD:COEF 9.9980000000e+01,3.9083000000e-03,-5.7750000000e-07,-4.1830000000e-12,"
                          "0.0000000000e+00,0.0000000000e+00,(@2)",
                          "TEMP:CALRES 0(@2)", "CALC:SCAL:GAIN 1.25,(@2)", "CALC:SCAL:OFFS 1.25e-07,(@2)"}));
    // The simulator holds index 0, so the command was taken, not only sent.
    QCOMPARE(rig.kesmo().calres(2), 0);

    // No reference resistor given: none sent. One it does not have: refused
    // before anything is sent.
    c.Parameter1.clear();
    QVERIFY(rig.dev->SetChannelParameter(c));
    QVERIFY(!rig.takeLines().join(' ').contains("CALRES"));
    c.Parameter1 = QStringLiteral("1KΩ");
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);

    // The reference resistor is tried three times, a second apart.
    c.Parameter1 = QStringLiteral("10KΩ");
    // Two failures then a success: the third try is accepted and the set returns true. With three
    // failures it returns false and the gain and offset lines never go out.
    rig.sim.injectFault(SimFault::errorLine(2).onCommand("TEMP:CALRES"));
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.takeLines().filter("TEMP:CALRES 2(@2)").size(), 3);
    rig.sim.injectFault(SimFault::errorLine(3).onCommand("TEMP:CALRES"));
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QVERIFY(!rig.takeLines().join(' ').contains("CALC:SCAL"));
}

// Thermistors have no reference-resistor query: reading is coefficients, gain and offset only, and
// Parameter1 shows "10KΩ", the one choice GetParameter1List offers them. Writing sends A, B, C, D
// in that order, so the changed A goes out first as 1.0000000000e-03.
void TstKesmo::thermistorAndThermocouple()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    Struct_Channel n = makeChannel(1, Thermistor, "R(T)");
    QVERIFY(rig.dev->GetChannelParameter(n));
    QCOMPARE(rig.takeLines(), (QStringList{"TEMP:NTC:COEF?(@1)", "CALC:SCAL:GAIN?(@1)", "CALC:SCAL:OFFS?(@1)"}));
    QCOMPARE(n.D_C3, QString("8.775000000000E-08"));
    QCOMPARE(n.R0_C4, QString("0"));
    QCOMPARE(n.Parameter1, QString("10KΩ"));
    n.A_C0 = QStringLiteral("0.001");
    QVERIFY(rig.dev->SetChannelParameter(n));
    QCOMPARE(rig.takeLines().first(), QString("TEMP:NTC:COEF 1.0000000000e-03,2.3410000000e-04,0.0000000000e+00,"
                                              "8.7750000000e-08,(@1)"));

    // Cold-junction mode 1 reads as "固定冷端", the second item of GetParameter1List, and the cold
    // temperature fills Parameter2; a thermocouple gets all seven coefficient texts as "0".
    // Writing sends mode and temperature before the scale.
    rig.sim.injectFault(SimFault::rawReply("1\r\n").onCommand("TEMP:TC:COLDTYPE?"));
    rig.sim.injectFault(SimFault::rawReply("23.5\r\n").onCommand("TEMP:TC:COLD?"));
    Struct_Channel t = makeChannel(3, Thermocouple, "K");
    QVERIFY(rig.dev->GetChannelParameter(t));
    QCOMPARE(coefficientTexts(t), QStringList(QVector<QString>(7, "0").toList()));
    QCOMPARE(t.Parameter1, QString("固定冷端"));
    QCOMPARE(t.Parameter2, QString("23.5"));
    rig.takeLines();
    QVERIFY(rig.dev->SetChannelParameter(t));
    QCOMPARE(rig.takeLines(), (QStringList{"TEMP:TC:COLDTYPE 1,(@3)", "TEMP:TC:COLD 23.5(@3)",
                                           "CALC:SCAL:GAIN 1,(@3)", "CALC:SCAL:OFFS 0,(@3)"}));
    QCOMPARE(rig.kesmo().coldType(3), Kesmo::ColdFixed);
    QCOMPARE(rig.kesmo().coldTemperature(3), 23.5);
    // A mode it does not know: no cold junction written, the scale still is.
    t.Parameter1 = QStringLiteral("内部补偿");
    QVERIFY(rig.dev->SetChannelParameter(t));
    QCOMPARE(rig.takeLines(), (QStringList{"CALC:SCAL:GAIN 1,(@3)", "CALC:SCAL:OFFS 0,(@3)"}));
    // A temperature that is no number is refused before anything is sent.
    t.Parameter1 = QStringLiteral("外部补偿");
    // The temperature text sits straight before the channel list in the command, as in
    // TEMP:TC:COLD 23.5(@3), so this text would put a second channel list on the line.
    t.Parameter2 = QStringLiteral("20(@1)");
    QVERIFY(!rig.dev->SetChannelParameter(t));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// Each row spoils one reply a read depends on: an error word, a resistor index past the three
// offered, a coefficient reply of five values, or a gain, offset or cold temperature that is no
// number. The row's type decides which queries run, so each fault is set for a type that asks that
// query.
void TstKesmo::badReplies_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("reference resistor ERROR") << QString(Platinum) << QByteArray("TEMP:CALRES?") << QByteArray("ERROR\r\n");
    QTest::newRow("reference resistor 7") << QString(Platinum) << QByteArray("TEMP:CALRES?") << QByteArray("7\r\n");
    QTest::newRow("five platinum coefficients") << QString(Platinum) << QByteArray("TEMP:RTD:COEF?")
                                                << QByteArray("1,2,3,4,5\r\n");
    QTest::newRow("gain no number") << QString(Thermistor) << QByteArray("CALC:SCAL:GAIN?") << QByteArray("abc\r\n");
    QTest::newRow("offset missing") << QString(Thermistor) << QByteArray("CALC:SCAL:OFFS?") << QByteArray("\r\n");
    QTest::newRow("cold junction ERROR") << QString(Thermocouple) << QByteArray("TEMP:TC:COLDTYPE?")
                                         << QByteArray("ERROR\r\n");
    QTest::newRow("cold temperature no number") << QString(Thermocouple) << QByteArray("TEMP:TC:COLD?")
                                                << QByteArray("--\r\n");
}

// The channel is prefilled with "mine" and gain 3 so the checks show a failed read leaves the
// struct as it was: nothing read before the bad reply is copied in.
void TstKesmo::badReplies()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.sim.injectFault(SimFault::rawReply(reply).onCommand(command));
    Struct_Channel c = makeChannel(2, type, "PT");
    c.A_C0 = QStringLiteral("mine");
    c.MX_B_M = 3.0f;
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("mine"));
    QCOMPARE(c.MX_B_M, 3.0f);
}

// One session through the public calls: open, device parameters and filter, clock, channels, rate
// and readings, then close.
void TstKesmo::endToEnd()
{
    Rig rig;
    START_TEXT_RIG(rig, QStringLiteral("tcp"));
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QString serial, version, address, baud, ip, mask, port, filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // The serial number equals the identity line open returned; address, baud and filter are the
    // simulator's starting values.
    QCOMPARE(QStringList({serial, address, baud, filter}), (QStringList{result, "01", "9600", "0"}));
    QString message;
    // Only the filter changes; the other fields go back as read, and success comes as a message
    // asking for a reconnect.
    QVERIFY(rig.dev->SetParameters(address, baud, ip, mask, port, QStringLiteral("12"), message));
    QCOMPARE(message, QString("设置成功,请断开连接重连。"));
    QCOMPARE(rig.kesmo().filter(), QByteArray("12"));
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    QVERIFY(rig.dev->SetTime(now));
    QCOMPARE(rig.kesmo().clock(), now);

    const QList<Struct_Channel> list{makeChannel(4, Platinum, "CVD", kWire4, "℃"),
                                     makeChannel(2, Thermocouple, "J", Words::Wire::Two, "℃"),
                                     makeChannel(3, Thermistor, "Other", Words::Wire::Three, "Ω")};
    QVERIFY2(rig.dev->SetChannels(list, message), qPrintable(message));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    // The list is set in the order 4, 2, 3, but GetChannels returns it by channel number, 2, 3, 4.
    QCOMPARE(records(back), records({list[1], list[2], list[0]}));

    // "中速" reaches the device as rate MED.
    QVERIFY(rig.dev->SetCollect(QStringLiteral("中速"), 1.0, list));
    QCOMPARE(rig.kesmo().rate(), QByteArray("MED"));
    rig.kesmo().setReading(4, 21.25);
    QVERIFY(rig.dev->RequestData());
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    // A scan follows the order of the list given to SetCollect, 4, 2, 3, not channel order, so
    // channel 4's fixed 21.25 comes first and the others are whatever the simulator reports.
    QCOMPARE(values, (QList<double>{21.25, rig.kesmo().reported(2), rig.kesmo().reported(3)}));
    QList<double> again;
    // ReadScan after the same request gives the same values as ReadOneScan.
    QVERIFY(rig.dev->ReadScan(again));
    QCOMPARE(again, values);

    // Close also releases the key lock that open set.
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
    QVERIFY(!rig.kesmo().keyLocked());
}

QTEST_GUILESS_MAIN(TstKesmo)
#include "tst_kesmo.moc"
