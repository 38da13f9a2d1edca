// The Lurren readout against its simulator: the triggered scan (its
// acknowledgement and scan line apart, or together in one chunk as behind a
// buffering switch, over TCP and over a pty), what a bad scan line does,
// the acquisition set-up, the channel configuration, the coefficients with
// reference resistor and excitation current, and the device settings
// without a filter count.
#include "CollectionLurren.h"
#include "LurrenConstants.h"
#include "SimLurren.h"
#include "StoredWords.h"
#include "TextRig.h"

namespace {

// Given to Timing::setSpeedUp once for the whole run. scanThatNeverComes also divides its expected
// wait by it, so 9 s of device timeouts is checked as at least 9 * 1000 / 20 * 0.9 = 405 ms.
constexpr double kSpeedUp = 20.0;
// The one type GetTypeList(7) returns, and the type of every channel these tests build.
const QString kRtd = QStringLiteral("热电阻");
const QString kWire4 = Words::Wire::Four;

// Pairs a CollectionLurren with the simulator through TextRig for the Lurren model. Tests drive
// the collector through dev and script the simulated readout through lurren().
struct Rig : TextRig<CollectionLurren>
{
    Rig() : TextRig<CollectionLurren>(QString::fromLatin1(Lurren::Model)) {}
    SimLurren &lurren() { return *sim.lurren(); }
    // Only these channels switched on, as after a configuration of them.
    void only(const QList<int> &on)
    {
        // Goes from 1 up to Lurren::Channels inclusive, so every channel missing from the list is
        // switched off. rig.only({}) therefore leaves none on, which the end of channels() relies
        // on.
        for (int n = 1; n <= Lurren::Channels; ++n)
            lurren().setChannelOn(n, on.contains(n));
    }
};

// Flattens each channel to "number,Type,Range,Wire,Unit" and joins them with ';'. Two lists then
// compare on these five fields only, in order. For example, channel 5 with range ITS90 and unit Ω
// gives "5,<type>,ITS90,<wire>,Ω".
QString records(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(QLatin1Char(','));
    return out.join(QLatin1Char(';'));
}

// Builds one four-wire, ℃, range "PT" channel per number, keeping the caller's order. The scan
// tests rely on that order because values come back in list order.
QList<Struct_Channel> platinum(const QList<int> &numbers)
{
    QList<Struct_Channel> out;
    for (int n : numbers)
        out << makeChannel(n, kRtd, "PT", kWire4, "℃");
    return out;
}

} // namespace

class TstLurren : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any test slot, so every test sees the same speed-up.
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void lists();
    void open();
    void collect();
    void scans_data();
    void scans();
    void badScanLines_data();
    void badScanLines();
    void scanThatNeverComes();
    void channels();
    void coefficients();
    void badCoefficientReplies_data();
    void badCoefficientReplies();
    void settingsWithoutFilter();
};

// Needs no device: every list here comes from the collector alone.
void TstLurren::lists()
{
    CollectionLurren l;
    QCOMPARE(l.GetChannelCount(), 21);
    QCOMPARE(l.GetChannelList().last(), QString("21"));
    QCOMPARE(l.GetTypeList(7), QStringList{kRtd});
    QCOMPARE(l.GetRangeList(QStringLiteral("anything")).size(), 11);
    QCOMPARE(l.GetUnitList(QString()), (QStringList{"℃", "Ω"}));
    QCOMPARE(l.GetSpeedList(), (QStringList{"快速", "中速", "慢速", "标准"}));
    // 84 for 21 channels is 4 per channel at this speed; the next line gives 3 for 3 channels,
    // i.e. 1 per channel.
    QCOMPARE(l.GetScanTime(QStringLiteral("标准"), 21), 84.0);
    QCOMPARE(l.GetScanTime(QStringLiteral("默认"), 3), 3.0);
    QCOMPARE(l.GetFilterList(), QStringList{"0"});
    QCOMPARE(l.GetParameterMask(), (QList<bool>{false, true, true, true, true, false}));
    QCOMPARE(l.GetParameterHeaders().mid(8), (QStringList{"MX+B(B)", "参考电阻", "激励电流"}));
    // The enable mask depends on the range: "3916" switches off the first four columns that
    // "NI618" keeps.
    QCOMPARE(l.GetParameterEnable(QStringLiteral("NI618")),
             (QList<bool>{true, true, true, true, true, false, false, true, true, true, true}));
    QCOMPARE(l.GetParameterEnable(QStringLiteral("3916")),
             (QList<bool>{false, false, false, false, true, false, false, true, true, true, true}));
    // Seeded with "x" to show the list is replaced, not appended to: the result has no "x".
    QStringList items{"x"};
    QVERIFY(l.GetParameter1List(kRtd, items));
    QCOMPARE(items, (QStringList{"25Ω", "100Ω", "1KΩ", "10KΩ"}));
    QVERIFY(l.GetParameter2List(kRtd, items));
    QCOMPARE(items.size(), 4);
}

void TstLurren::open()
{
    Rig rig;
    START_TEXT_RIG(rig, QStringLiteral("tcp"));
    QString result;
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("LURREN-21 LR240109"));
    // Opening turns scanning off before it asks the identity, in this order.
    QCOMPARE(rig.takeLines(), (QStringList{"SCAN 0", "*IDN?"}));
    QVERIFY(rig.dev->Close());
    QCOMPARE(rig.takeLines(), QStringList());   // nothing goes to the readout

    // A refused "SCAN 0" fails the open before the identity is asked.
    rig.sim.injectFault(SimFault::errorLine().onCommand("SCAN 0"));
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Set Scan Error"));
    // QTRY_VERIFY polls until the condition holds or its timeout passes, so the collector may
    // close asynchronously after the failure.
    QTRY_VERIFY(!rig.dev->IsOpen());
    rig.sim.injectFault(SimFault::noReply().onCommand("*IDN"));
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("ID Error"));
}

void TstLurren::collect()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // Each row is the interval in seconds, the speed name, the exact lines sent and the expected
    // result of SetCollect.
    const struct
    {
        double interval;
        const char *speed;
        QStringList lines;
        bool ok;
    } rows[] = {
        {2.9, "标准", {"INTERVAL 2", "STORE:TIME 1", "RATE 4"}, true},
        {0.5, "快速", {"INTERVAL 0", "STORE:TIME 1", "RATE 1"}, true},
        {59.99, "慢速", {"INTERVAL 59", "STORE:TIME 1", "RATE 3"}, true},
        {-3.0, "中速", {"INTERVAL 0", "STORE:TIME 1", "RATE 2"}, true},
        // A speed the readout has no code for: the readout refuses "RATE ".
        {1.0, "默认", {"INTERVAL 1", "STORE:TIME 1", "RATE "}, false},
    };
    // Across the rows, the interval is truncated toward zero and floored at 0 (2.9 to 2, 59.99 to
    // 59, 0.5 and -3.0 to 0). The speeds map to RATE codes 4, 1, 3 and 2.
    for (const auto &r : rows) {
        QCOMPARE(rig.dev->SetCollect(QString::fromUtf8(r.speed), r.interval, platinum({3, 1})), r.ok);
        QCOMPARE(rig.takeLines(), r.lines);
    }
    // The refused "RATE " of the last row leaves the readout at the last rate it accepted, 2.
    QCOMPARE(rig.lurren().rate(), QByteArray("2"));
    // An empty list: nothing sent, the last list kept.
    QVERIFY(!rig.dev->SetCollect(QStringLiteral("快速"), 1.0, {}));
    QCOMPARE(rig.sim.requestCount(), 0);
    // The active list stays as the earlier call set it, in its given order 3, 1, not sorted.
    QCOMPARE(channelNumbers(rig.dev->activeChannels()), (QList<int>{3, 1}));
}

void TstLurren::scans_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("merged");
    // Four rows: each link kind with the acknowledgement and scan line apart, and with both in one
    // chunk.
    for (const char *kind : {"tcp", "pty"}) {
        QTest::addRow("%s, scan line after a gap", kind) << QString::fromLatin1(kind) << false;
        QTest::addRow("%s, acknowledgement and line in one chunk", kind) << QString::fromLatin1(kind) << true;
    }
}

void TstLurren::scans()
{
    QFETCH(QString, kind);
    QFETCH(bool, merged);
    Rig rig;
    START_TEXT_RIG(rig, kind);
    QVERIFY(rig.openOnRealClock());
    rig.lurren().setMergedScan(merged);
    // The scan line follows the acknowledgement after 150 ms when the two are not merged.
    rig.lurren().setScanGapMs(150);
    rig.only({2, 9, 17});
    rig.lurren().setReading(9, 99.5);
    QVERIFY(rig.dev->SetCollect(QStringLiteral("快速"), 1.0, platinum({17, 2, 9})));
    rig.takeLines();
    // Expected values follow the collect list (17, 2, 9), not channel order. Channel 9 has a set
    // reading, so its position is easy to check.
    const QList<double> expected{rig.lurren().reported(17), rig.lurren().reported(2), 99.5};

    // RequestData sends the one trigger; ReadOneScan only reads the line that answers it.
    QVERIFY(rig.dev->RequestData());
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, expected);
    // One trigger, one scan: nothing sent again.
    QCOMPARE(rig.takeLines(), QStringList{"SCAN:ONE"});

    // ReadScan triggers for itself: after the earlier lines were taken, its own SCAN:ONE is the
    // only line.
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, expected);
    QCOMPARE(rig.takeLines(), QStringList{"SCAN:ONE"});
}

void TstLurren::badScanLines_data()
{
    // A scan line is channel,value pairs. Each row breaks one rule for the two channels 3 and 7:
    // field count, an empty field, an unasked or repeated channel, a non-numeric field, or an
    // acknowledgement text in place of data.
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("three fields for two channels") << QByteArray("3,20.5,7");
    QTest::newRow("trailing comma") << QByteArray("3,20.5,7,21.5,");
    QTest::newRow("a channel not asked for") << QByteArray("3,20.5,8,21.5");
    QTest::newRow("one channel twice") << QByteArray("3,20.5,3,21.5");
    QTest::newRow("channel no number") << QByteArray("3,20.5,x7,21.5");
    QTest::newRow("value no number") << QByteArray("3,20.5,7,abc");
    QTest::newRow("SET OK again") << QByteArray("SET OK");
}

void TstLurren::badScanLines()
{
    QFETCH(QByteArray, line);
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.only({3, 7});
    QVERIFY(rig.dev->SetCollect(QStringLiteral("快速"), 1.0, platinum({3, 7})));
    rig.lurren().setScanLine(line);
    QVERIFY(rig.dev->RequestData());
    // Seeded with 1.0 so the test can see that a rejected line empties the values.
    QList<double> values{1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    // The pairs in another order than the list: matched by channel.
    rig.lurren().setScanLine("7,21.5,3,20.5");
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, (QList<double>{20.5, 21.5}));
}

void TstLurren::scanThatNeverComes()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.only({1, 2});
    QVERIFY(rig.dev->SetCollect(QStringLiteral("快速"), 1.0, platinum({1, 2})));
    rig.takeLines();
    rig.lurren().setScanSilent(true);
    // A refused trigger: no scan to wait for.
    rig.sim.injectFault(SimFault::errorLine().onCommand("SCAN:ONE"));
    QVERIFY(!rig.dev->RequestData());

    // 2 x (2 channels x 1 s) + 5 tries of 1 s each, then given up; the
    // values stay as they were.
    QVERIFY(rig.dev->RequestData());
    QList<double> values{7.0};
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!rig.dev->ReadOneScan(values));
    // A timeout leaves the caller's values as they were, unlike a bad line, which empties them.
    QCOMPARE(values, QList<double>{7.0});
    // The 0.9 factor leaves room for timer slack: 9 * 1000 / 20 * 0.9 = 405 ms.
    QVERIFY(timer.elapsed() >= 9 * 1000 / kSpeedUp * 0.9);
    // The single scan triggers twice before it gives up.
    rig.takeLines();
    QVERIFY(!rig.dev->ReadScan(values));
    QCOMPARE(rig.takeLines(), (QStringList{"SCAN:ONE", "SCAN:ONE"}));
    // A scan line read in place of the acknowledgement fails the trigger,
    // and the next command gets its own reply.
    rig.lurren().setScanSilent(false);
    rig.lurren().setScanGapMs(300);
    rig.sim.injectFault(SimFault::noReply().onCommand("SCAN:ONE"));
    QVERIFY(!rig.dev->RequestData());
    QString serial, version, address, baud, ip, mask, port, filter;
    // The identity query still gets the serial, so the late scan line was not taken as its reply.
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString("LURREN-21 LR240109"));
}

void TstLurren::channels()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    QString message;
    // refusedChannels reports the first bad field as "channel:... Error！": range PT100 and unit K
    // are refused, and channel 22, past the 21, is reported as a type error.
    QCOMPARE(rig.refusedChannels({makeChannel(3, kRtd, "PT100", kWire4, "℃")}), QString("3:Range Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(3, kRtd, "PT", kWire4, "K")}), QString("3:Unit Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(22, kRtd, "PT", kWire4, "℃")}), QString("22:Type Error！"));
    QCOMPARE(rig.refusedChannels({}), QString("No Channel！"));

    const QList<Struct_Channel> list{makeChannel(5, kRtd, "ITS90", Words::Wire::Three, "Ω"),
                                     makeChannel(21, kRtd, "CU428", kWire4, "℃")};
    QVERIFY2(rig.dev->SetChannels(list, message), qPrintable(message));
    // *RST comes first. Then, per channel in list order: switch on, function code (ITS90 2, CU428
    // 10), wire count, and TEMP:VOLT 1 for Ω or 0 for ℃.
    QCOMPARE(rig.takeLines(), (QStringList{"*RST", "ROUT:CHAN:STAT 1,(@5)", "TEMP:RES:TYPE 2,(@5)", "WIRE 3,(@5)",
                                           "TEMP:VOLT 1,(@5)", "ROUT:CHAN:STAT 1,(@21)", "TEMP:RES:TYPE 10,(@21)",
                                           "WIRE 4,(@21)", "TEMP:VOLT 0,(@21)"}));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(records(back), records(list));
    // The channel read asks all 21 channels in one command, whichever are on.
    QCOMPARE(rig.takeLines().first(), QString("WIRE?(@1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21)"));

    // Channel 5 is three-wire, so only channel 21's "WIRE 4" hits the fault, and the whole set
    // fails with the wire message.
    rig.sim.injectFault(SimFault::errorLine().onCommand("WIRE 4"));
    QVERIFY(!rig.dev->SetChannels(list, message));
    QCOMPARE(message, QString("Set Wire Error！"));

    // Function codes outside the table, or one short: the read fails and
    // the list stays.
    for (const QByteArray &bad : {QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,11\r\n"),
                                  QByteArray("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n")}) {
        // The first reply holds code 11, outside the table; the second has 20 fields for 21
        // channels.
        rig.sim.injectFault(SimFault::rawReply(bad).onCommand("TEMP:RES:TYPE?"));
        // Seeded with channel 9 to show a failed read leaves the list untouched.
        QList<Struct_Channel> kept{makeChannel(9)};
        QVERIFY(!rig.dev->GetChannels(kept));
        QCOMPARE(channelNumbers(kept), QList<int>{9});
    }
    rig.only({});
    QVERIFY(rig.dev->GetChannels(back));
    QVERIFY(back.isEmpty());
}

void TstLurren::coefficients()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // "NTC" fills A and B only; the other columns keep what the caller had.
    Struct_Channel c = makeChannel(4, kRtd, "NTC");
    c.C_C2 = QStringLiteral("keep");
    c.R0_C4 = QStringLiteral("keep");
    // Coefficients come back in 'E' format with twelve decimals, e.g. 1.000000000000E+02.
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.R0_C4}),
             (QStringList{"1.000000000000E+02", "3.908300000000E-03", "keep", "keep"}));
    QCOMPARE(c.Parameter1, QString("100Ω"));
    QCOMPARE(c.Parameter2, QString("1"));
    rig.takeLines();

    // Gain -1000: the scaling is left alone; 1 kΩ is code 2; the
    // excitation current in the general format.
    c = makeChannel(5, kRtd, "3916");
    // For "3916", R0 is the only coefficient sent: A's text is never parsed, and the other five go
    // out as zero.
    c.R0_C4 = QStringLiteral("100.5");
    c.A_C0 = QStringLiteral("ignored");
    c.MX_B_M = -1000.0f;
    c.Parameter1 = QStringLiteral("1KΩ");
    c.Parameter2 = QStringLiteral("0.1");
    QVERIFY(rig.dev->SetChannelParameter(c));
    // The reference resistor and excitation commands put "(@5)" straight after the value, with no
    // comma, unlike the coefficient line.
    QCOMPARE(rig.takeLines(), (QStringList{"TEMP:RES:COEF 1.0050000000e+02,0.0000000000e+00,0.0000000000e+00,"
                                           "0.0000000000e+00,0.0000000000e+00,0.0000000000e+00,(@5)",
                                           "TEMP:CALRES 2(@5)", "TEMP:RES:EXCI 0.1(@5)"}));
    QCOMPARE(rig.lurren().calres(5), 2);
    c.MX_B_M = 1.0f;
    c.MX_B_B = 0.5f;
    c.Parameter1 = QStringLiteral("10KΩ");
    c.Parameter2 = QStringLiteral("1.25");
    QVERIFY(rig.dev->SetChannelParameter(c));
    // mid(1) skips the coefficient line. With gain 1 the scaling is written, gain then offset,
    // before the resistor (10 kΩ is code 3) and the excitation.
    QCOMPARE(rig.takeLines().mid(1), (QStringList{"CALC:SCAL:GAIN 1,(@5)", "CALC:SCAL:OFFS 0.5,(@5)",
                                                  "TEMP:CALRES 3(@5)", "TEMP:RES:EXCI 1.25(@5)"}));
    Struct_Channel back = makeChannel(5, kRtd, "3916");
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(QStringList({back.R0_C4, back.Parameter1, back.Parameter2}),
             (QStringList{"1.005000000000E+02", "10KΩ", "1.25"}));
    QCOMPARE(back.MX_B_B, 0.5f);

    // The excitation is tried three times.
    rig.takeLines();
    // errorLine(2) refuses the first two tries. The third succeeds, so the set still returns true.
    rig.sim.injectFault(SimFault::errorLine(2).onCommand("TEMP:RES:EXCI"));
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.takeLines().filter("TEMP:RES:EXCI").size(), 3);

    // Refused before anything is sent: a function outside the eleven, a
    // reference resistor it does not have, an excitation that is no number.
    for (auto change : {+[](Struct_Channel &x) { x.Range = QStringLiteral("PT1000"); },
                        +[](Struct_Channel &x) { x.Parameter1 = QStringLiteral("50Ω"); },
                        +[](Struct_Channel &x) { x.Parameter2 = QStringLiteral("1(@2)"); },
                        +[](Struct_Channel &x) { x.R0_C4 = QStringLiteral("1e999"); }}) {
        // Copies the last good channel, so each case differs from an accepted set by one field
        // only.
        Struct_Channel bad = c;
        change(bad);
        QVERIFY(!rig.dev->SetChannelParameter(bad));
        QCOMPARE(rig.sim.requestCount(), 0);
    }
}

void TstLurren::badCoefficientReplies_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    // The coefficient reply must hold exactly six values, so five and seven both fail. Code 7 and
    // ERROR are no reference resistor, and ERROR is no excitation.
    QTest::newRow("five coefficients") << QByteArray("TEMP:RES:COEF?") << QByteArray("1,2,3,4,5\r\n");
    QTest::newRow("seven coefficients") << QByteArray("TEMP:RES:COEF?") << QByteArray("1,2,3,4,5,6,7\r\n");
    QTest::newRow("reference resistor 7") << QByteArray("TEMP:CALRES?") << QByteArray("7\r\n");
    QTest::newRow("reference resistor ERROR") << QByteArray("TEMP:CALRES?") << QByteArray("ERROR\r\n");
    QTest::newRow("excitation no number") << QByteArray("TEMP:RES:EXCI?") << QByteArray("ERROR\r\n");
}

void TstLurren::badCoefficientReplies()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.sim.injectFault(SimFault::rawReply(reply).onCommand(command));
    Struct_Channel c = makeChannel(1, kRtd, "PT");
    // Preset to 3.0 so the test can see that a failed read leaves the gain, and the still empty
    // Parameter1, as they were.
    c.MX_B_M = 3.0f;
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QCOMPARE(c.MX_B_M, 3.0f);
    QVERIFY(c.Parameter1.isEmpty());
}

void TstLurren::settingsWithoutFilter()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // Seeded so the test can see that this model writes nothing to the filter output.
    QString serial, version, address, baud, ip, mask, port, filter = QStringLiteral("untouched");
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(filter, QString("untouched"));
    QCOMPARE(rig.takeLines(), (QStringList{"*IDN?", "EDITION:SOFT?", "SYST:COMM:BAND?", "SYST:NET:IP?"}));
    QString message;
    // Only the baud rate is written, then the IP is read again. The filter "9" sends nothing.
    QVERIFY(rig.dev->SetParameters(address, QStringLiteral("19200"), ip, mask, port, QStringLiteral("9"), message));
    QCOMPARE(message, QString("设置成功,请断开连接重连。"));
    QCOMPARE(rig.takeLines(), (QStringList{"SYST:COMM:BAND 19200", "SYST:NET:IP?"}));
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    QVERIFY(rig.dev->SetTime(now));
    QCOMPARE(rig.lurren().clock(), now);
    rig.takeLines();
    // An IP text with ";x" is refused before any request reaches the readout.
    QVERIFY(!rig.dev->SetParameters(address, QStringLiteral("19200"), QStringLiteral("10.0.0.1;x"), mask, port,
                                    QString(), message));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// Builds main with a non-GUI application object and runs every private slot of TstLurren.
QTEST_GUILESS_MAIN(TstLurren)
#include "tst_lurren.moc"
