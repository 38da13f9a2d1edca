// The Hestra L card cage against its simulator: the slots it reports when
// opened (and what a bad slot reply does), the scan with its start and its
// value order, the per-input reads and the board-wide writes of a channel
// configuration (as command lines), the checks before anything is written,
// the coefficients with rate and filter count, and one run end to end.
#include "CollectionHestra_L.h"
#include "HestraLConstants.h"
#include "SimHestraL.h"
#include "StoredWords.h"
#include "TextRig.h"

namespace {

// Handed to Timing::setSpeedUp once in initTestCase, so the same factor holds for every test slot
// of this class.
constexpr double kSpeedUp = 20.0;

using Words::Type::Platinum;
using Words::Type::Thermistor;
using Words::Type::Thermocouple;

// Text rig bound to the Hestra L model name; cage() reaches the simulated card cage behind the
// rig's link, so a test can set slots, inputs and wiring, or read back what the driver wrote.
struct Rig : TextRig<CollectionHestra_L>
{
    Rig() : TextRig<CollectionHestra_L>(QString::fromLatin1(HestraL::Model)) {}
    SimHestraL &cage() { return *sim.hestra(); }
};

// Flattens channels into "number,Type,Range,Wire,Unit" records joined by ';', so a whole
// configuration compares as one string: a four-wire thermistor on 101 in ℃ gives
// "101,热敏电阻,R(T),四线制,℃". Gain and coefficients are not part of it and are checked on their own.
QString records(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(QLatin1Char(','));
    return out.join(QLatin1Char(';'));
}

// The seven strings fill A_C0 through B4_C6 in order; QStringList::value gives an empty string for
// any missing position, so passing {} leaves all seven blank. The rate goes to Parameter1 and the
// filter count to Parameter2, defaulting to "1Hz" and "0".
Struct_Channel coefficients(int n, const QString &type, const QString &range, const QStringList &seven,
                            const QString &rate = QStringLiteral("1Hz"), const QString &filter = QStringLiteral("0"))
{
    Struct_Channel c = makeChannel(n, type, range);
    c.A_C0 = seven.value(0);
    c.B_C1 = seven.value(1);
    c.C_C2 = seven.value(2);
    c.D_C3 = seven.value(3);
    c.R0_C4 = seven.value(4);
    c.A4_C5 = seven.value(5);
    c.B4_C6 = seven.value(6);
    c.Parameter1 = rate;
    c.Parameter2 = filter;
    return c;
}

} // namespace

class TstHestraL : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void beforeOpen();
    void openReadsTheSlots();
    void openFailures_data();
    void openFailures();
    void scan();
    void collectRefusals();
    void channelsRead();
    void channelsRefusedBeforeAnyWrite_data();
    void channelsRefusedBeforeAnyWrite();
    void channelsWrittenBoardByBoard();
    void checkParameters_data();
    void checkParameters();
    void channelParameters();
    void channelParameterWrites();
    void endToEnd_data();
    void endToEnd();
};

// Without a link the driver assumes twelve slots of eight inputs, numbered slot*100+input, which
// gives the 96 channels 101..108, 201, ... 1208; every number, even 1301 past the last slot, gets
// the thermistor type list.
void TstHestraL::beforeOpen()
{
    CollectionHestra_L cage;
    QCOMPARE(cage.GetChannelCount(), 96);
    const QStringList list = cage.GetChannelList();
    QCOMPARE(list.size(), 96);
    QCOMPARE(list.mid(0, 9), (QStringList{"101", "102", "103", "104", "105", "106", "107", "108", "201"}));
    QCOMPARE(list.last(), QString("1208"));
    QCOMPARE(cage.GetTypeList(1208), QStringList{Thermistor});
    QCOMPARE(cage.GetTypeList(1301), QStringList{Thermistor});   // beyond the slots
    QString baud;
    // GetBaudList fills its argument with the default rate and returns the choices, the last being
    // 230400.
    QCOMPARE(cage.GetBaudList(baud).last(), QString("230400"));
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(cage.GetScanTime(QStringLiteral("快速"), 96), 0.1);
    QCOMPARE(cage.GetRangeList(QStringLiteral("湿度")), QStringList{"Auto"});
    QCOMPARE(cage.GetUnitList(Thermocouple), (QStringList{"℃", "V"}));
    // Eleven flags for the "Other" range; the comparison pins both the count and where each true
    // sits.
    QCOMPARE(cage.GetParameterEnable(QStringLiteral("Other")),
             (QList<bool>{true, true, false, false, false, false, false, true, true, true, true}));
    QStringList items;
    QVERIFY(cage.GetParameter1List(Thermistor, items));
    QCOMPARE(items.size(), 10);
    QCOMPARE(items.last(), QString("10Hz"));
    QVERIFY(cage.GetParameter2List(Thermistor, items));
    QCOMPARE(items.last(), QString("15"));
    // No link: nothing to send, and the clock and the scan request are not
    // the cage's business.
    QVERIFY(cage.SetTime(QDateTime::currentDateTime()));
    QVERIFY(cage.RequestData());
}

void TstHestraL::openReadsTheSlots()
{
    Rig rig;
    // setSlots takes one family code per slot, with -1 for an empty slot; four slots holding two
    // boards give 16 channels, so the list jumps from 108 straight to 301 at positions 7 and 8.
    rig.cage().setSlots({HestraL::FamilyTc, -1, HestraL::FamilyRtd, -1});
    START_TEXT_RIG(rig, QStringLiteral("tcp"));
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QCOMPARE(result, QString::fromLatin1(rig.cage().identity()));
    // Opening stops any running scan, then asks the identity, the slot states and the board
    // families, in that order; a change to that sequence has to be mirrored here.
    QCOMPARE(rig.takeLines(), (QStringList{"REAL:STAT 0", "*IDN?", "ROUT:CHAN:STAT?", "TYPE:BOARD?"}));
    QCOMPARE(rig.dev->GetChannelCount(), 16);
    QCOMPARE(rig.dev->GetChannelList().mid(7, 2), (QStringList{"108", "301"}));
    QCOMPARE(rig.dev->GetTypeList(105), QStringList{Thermocouple});
    QCOMPARE(rig.dev->GetTypeList(305), QStringList{Platinum});
    QCOMPARE(rig.dev->GetTypeList(205), QStringList{Thermistor});   // empty slot: the cage says code 0

    // A family code outside the table counts as a thermistor board.
    rig.sim.injectFault(SimFault::rawReply("2,1,5,0\r\n").onCommand("TYPE:BOARD?"));
    QVERIFY(rig.open(&result));
    QCOMPARE(rig.dev->boards().family, (QStringList{"TC", "RTD", "NTC", "NTC"}));
}

// Each row breaks exactly one reply of the open sequence and names the text the driver must
// report; the slot rows use an error line and a field that is no number, the family rows an error
// line and three codes for four slots.
void TstHestraL::openFailures_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("result");
    QTest::newRow("scan stop refused") << QByteArray("REAL:STAT") << QByteArray("ERROR\r\n") << "Set Scan Error";
    QTest::newRow("empty identity") << QByteArray("*IDN?") << QByteArray("\r\n") << "ID Error";
    QTest::newRow("slots ERROR") << QByteArray("ROUT:CHAN:STAT?") << QByteArray("ERROR 12\r\n") << "Card State Error";
    QTest::newRow("slot no number") << QByteArray("ROUT:CHAN:STAT?") << QByteArray("1,x,1\r\n") << "Card State Error";
    QTest::newRow("families ERROR") << QByteArray("TYPE:BOARD?") << QByteArray("ERROR\r\n") << "Card State Error";
    QTest::newRow("a family short") << QByteArray("TYPE:BOARD?") << QByteArray("0,1,2\r\n") << "Card State Error";
}

void TstHestraL::openFailures()
{
    QFETCH(QByteArray, command);
    QFETCH(QByteArray, reply);
    QFETCH(QString, result);
    Rig rig;
    // Four slots differ visibly from the twelve-slot state an unopened driver has, so a partial
    // read would show in the checks below.
    rig.cage().setSlots({0, 1, 2, -1});
    START_TEXT_RIG(rig, QStringLiteral("tcp"));
    rig.sim.injectFault(SimFault::rawReply(reply).onCommand(command));
    QString text;
    QVERIFY(!rig.open(&text));
    QCOMPARE(text, result);
    // The link is given up, and the slots stay as they were: a half-read
    // cage would list channels of boards it does not have.
    QTRY_VERIFY(!rig.dev->IsOpen());
    // 96 channels and twelve NTC families are the values the driver holds before any successful
    // open.
    QCOMPARE(rig.dev->GetChannelCount(), 96);
    QCOMPARE(rig.dev->boards().family, QStringList(QVector<QString>(12, "NTC").toList()));
}

void TstHestraL::scan()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    QList<double> values;
    const QList<Struct_Channel> all{makeChannel(101), makeChannel(102), makeChannel(203), makeChannel(308)};
    // Every input of boards 1..3 is switched off, then only the four listed ones back on, so the
    // cage reports exactly four values; board and input come from channel / 100 and channel % 100,
    // so 308 gives board 3, input 8.
    for (int b = 1; b <= 3; ++b)
        for (int c = 1; c <= 8; ++c)
            rig.cage().setInputOn(b, c, false);
    for (const Struct_Channel &c : all)
        rig.cage().setInputOn(c.channel / 100, c.channel % 100, true);

    // The list in another order than the cage's: the values follow the list.
    const QList<Struct_Channel> active{all[3], all[0], all[2], all[1]};
    QVERIFY(rig.dev->SetCollect(QStringLiteral("标准"), 1.0, active));
    // Only the scan start goes out; "标准" and the interval add no command.
    QCOMPARE(rig.takeLines(), QStringList{"REAL:STAT 1"});
    QVERIFY(rig.cage().scanning());
    QVERIFY(rig.dev->RequestData());
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(rig.takeLines(), QStringList{"DATA?"});
    // reported(board, input) is the simulated reading; the expected order is that of active, 308
    // first, not the cage's board order.
    QCOMPARE(values, (QList<double>{rig.cage().reported(3, 8), rig.cage().reported(1, 1), rig.cage().reported(2, 3),
                                    rig.cage().reported(1, 2)}));

    // Wrong counts and fields that are no numbers fail the scan, with no values.
    for (const QByteArray &bad : {QByteArray("1.5,2.5,3.5\r\n"), QByteArray("1.5,,x,4\r\n"), QByteArray("ERROR\r\n")}) {
        rig.sim.injectFault(SimFault::rawReply(bad).onCommand("DATA?"));
        // Preset so the isEmpty check shows a failed read empties the list rather than leaving old
        // values in it.
        values = {99.0};
        QVERIFY2(!rig.dev->ReadScan(values), bad.constData());
        QVERIFY(values.isEmpty());
    }
    // A cage that stopped scanning (a restart) answers "ERROR" until the
    // scan is started again.
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.cage().scanning());
    QVERIFY(rig.openOnRealClock());
    QVERIFY(!rig.dev->ReadScan(values));
    QVERIFY(rig.dev->SetCollect(QStringLiteral("标准"), 1.0, active));
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values.size(), 4);
}

void TstHestraL::collectRefusals()
{
    Rig rig;
    rig.cage().setSlots({0, -1, 1});
    QVERIFY(rig.openTcp());
    // Five lists refused: empty, one naming board 2 (an empty slot here), board 4 past the three
    // slots, input 9, and 5, which has no board part; a zero request count after each shows the
    // checks come before any command.
    for (const QList<Struct_Channel> &list :
         {QList<Struct_Channel>{}, QList<Struct_Channel>{makeChannel(101), makeChannel(201)},
          QList<Struct_Channel>{makeChannel(401)}, QList<Struct_Channel>{makeChannel(109)},
          QList<Struct_Channel>{makeChannel(5)}}) {
        QVERIFY(!rig.dev->SetCollect(QStringLiteral("标准"), 1.0, list));
        QCOMPARE(rig.sim.requestCount(), 0);
    }
}

void TstHestraL::channelsRead()
{
    Rig rig;
    // Slot 1 holds a thermistor board and slot 2 a thermocouple board; with only 101 and 204 left
    // on, the read sends 16 state queries plus three queries each for the two active inputs, 16 +
    // 2 * 3 = 22 lines.
    rig.cage().setSlots({0, 2});
    QVERIFY(rig.openTcp());
    for (int c = 2; c <= 8; ++c)
        rig.cage().setInputOn(1, c, false);
    for (int c = 1; c <= 8; ++c)
        rig.cage().setInputOn(2, c, c == 4);
    // A "1" from the TEMP:VOLT query of 204 makes its unit V, while 101 reads ℃ from the
    // simulator's own answer.
    rig.sim.injectFault(SimFault::rawReply("1\r\n").onCommand("TEMP:VOLT:BOARD2?(@4)"));
    // Starting with channel 7 shows that GetChannels replaces the list rather than adding to it.
    QList<Struct_Channel> got{makeChannel(7)};
    QVERIFY(rig.dev->GetChannels(got));
    QCOMPARE(records(got), QString("101,热敏电阻,R(T),四线制,℃;204,热电偶,S,四线制,V"));
    // The read sets MX_B_M to 1 and leaves the coefficient strings empty.
    QCOMPARE(got.first().MX_B_M, 1.0f);
    QVERIFY(got.first().A_C0.isEmpty());
    const QStringList lines = rig.takeLines();
    QCOMPARE(lines.size(), 16 + 2 * 3);
    QCOMPARE(lines.mid(0, 5), (QStringList{"ROUT:CHAN:STAT:BOARD1?(@1)", "TEMP:VOLT:BOARD1?(@1)",
                                           "TEMP:TYPE:BOARD1?(@1)", "WIRE:BOARD1?(@1)", "ROUT:CHAN:STAT:BOARD1?(@2)"}));

    // A bad answer to any query fails the whole read and leaves the list.
    const QList<QPair<QByteArray, QByteArray>> bad{{"TEMP:TYPE:BOARD2?(@4)", "NO BOARD\r\n"},
                                                   {"TEMP:TYPE:BOARD1?(@1)", "ERROR\r\n"},
                                                   {"WIRE:BOARD1?(@1)", "7\r\n"},
                                                   {"TEMP:VOLT:BOARD1?(@1)", "2\r\n"},
                                                   {"ROUT:CHAN:STAT:BOARD1?(@3)", "ON\r\n"}};
    for (const auto &b : bad) {
        rig.sim.injectFault(SimFault::rawReply(b.second).onCommand(b.first));
        QList<Struct_Channel> kept{makeChannel(7)};
        QVERIFY2(!rig.dev->GetChannels(kept), b.first.constData());
        QCOMPARE(channelNumbers(kept), QList<int>{7});
        rig.sim.clearFaults();
    }
}

void TstHestraL::channelsRefusedBeforeAnyWrite_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    const QString t = Thermistor;
    const QString w4 = Words::Wire::Four;
    // A thermistor input on slot 1 that passes every check, placed first in two rows so the whole
    // list is refused even when its first entry is fine.
    const Struct_Channel good = makeChannel(101, t, "R(T)", w4, "℃");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("board beyond the slots") << QList<Struct_Channel>{good, makeChannel(501, t, "R(T)", w4, "℃")}
                                            << "Number Error！";
    QTest::newRow("input 9") << QList<Struct_Channel>{makeChannel(109, t, "R(T)", w4, "℃")} << "Number Error！";
    QTest::newRow("input 0") << QList<Struct_Channel>{makeChannel(100, t, "R(T)", w4, "℃")} << "Number Error！";
    QTest::newRow("below 100") << QList<Struct_Channel>{makeChannel(8, t, "R(T)", w4, "℃")} << "Number Error！";
    QTest::newRow("empty slot") << QList<Struct_Channel>{makeChannel(301, t, "R(T)", w4, "℃")} << "Card Error！";
    QTest::newRow("platinum on a thermistor board")
        << QList<Struct_Channel>{good, makeChannel(102, Platinum, "PT", w4, "℃")} << "102:Type Error！";
    QTest::newRow("function of another family")
        << QList<Struct_Channel>{makeChannel(201, Platinum, "R(T)", w4, "℃")} << "201:Range Error！";
    QTest::newRow("wiring") << QList<Struct_Channel>{makeChannel(101, t, "R(T)", "五线制", "℃")} << "101:Wire Error！";
    QTest::newRow("unit") << QList<Struct_Channel>{makeChannel(101, t, "R(T)", w4, "V")} << "101:Unit Error！";
}

void TstHestraL::channelsRefusedBeforeAnyWrite()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig;
    // Families 0, 1 and 2 sit on boards 1, 2 and 4 with slot 3 empty: 101 takes thermistor
    // functions, 201 platinum, 301 is the empty slot and 501 lies past the four slots.
    rig.cage().setSlots({0, 1, -1, 2});
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstHestraL::channelsWrittenBoardByBoard()
{
    Rig rig;
    rig.cage().setSlots({0, 1, 2});
    QVERIFY(rig.openTcp());
    // Board 1 reads "R(T)" everywhere and four-wire; board 2 finds its wiring
    // itself; board 3 already holds what is asked.
    for (int c = 1; c <= 8; ++c)
        rig.cage().setWire(2, c, HestraL::WireAuto);
    const QString w4 = Words::Wire::Four;
    const QList<Struct_Channel> list{makeChannel(101, Thermistor, "R(T)", w4, "℃"),
                                     makeChannel(105, Thermistor, "T(R)", Words::Wire::Two, "Ω"),
                                     makeChannel(202, Platinum, "PT", w4, "℃"),
                                     makeChannel(303, Thermocouple, "S", w4, "V")};
    // Preset so the equality after success shows SetChannels leaves the message alone when nothing
    // fails.
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(list, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QStringList writes;
    // Queries carry '?', so this filter keeps only the writes, in the order sent.
    for (const QString &l : rig.takeLines())
        if (!l.contains(QLatin1Char('?')))
            writes << l;
    // *RST first, then for each listed input in list order its enable and TEMP:VOLT pair (0 for ℃,
    // 1 for Ω and V), then board-wide WIRE and TEMP:TYPE over inputs 1..8: board 1 WIRE has 2 at
    // input 5 for the two-wire 105, TEMP:TYPE 1 for T(R) there and 2 for R(T), board 2 TEMP:TYPE 0
    // for PT at input 2; board 2 gets no WIRE line and board 3 neither line.
    QCOMPARE(writes, (QStringList{"*RST", "ROUT:CHAN:STAT:BOARD1 1,(@1)", "TEMP:VOLT:BOARD1 0,(@1)",
                                  "ROUT:CHAN:STAT:BOARD1 1,(@5)", "TEMP:VOLT:BOARD1 1,(@5)",
                                  "ROUT:CHAN:STAT:BOARD2 1,(@2)", "TEMP:VOLT:BOARD2 0,(@2)",
                                  "ROUT:CHAN:STAT:BOARD3 1,(@3)", "TEMP:VOLT:BOARD3 1,(@3)",
                                  "WIRE:BOARD1 4,4,4,4,2,4,4,4,(@1:8)",
                                  "TEMP:TYPE:BOARD1 2,2,2,2,1,2,2,2,(@1:8)",
                                  "TEMP:TYPE:BOARD2 2,0,2,2,2,2,2,2,(@1:8)"}));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    // 202 reads back Auto wiring although four-wire was asked.
    QCOMPARE(records(back), QString("101,热敏电阻,R(T),四线制,℃;105,热敏电阻,T(R),二线制,Ω;"
                                    "202,铂电阻,PT,Auto,℃;303,热电偶,S,四线制,V"));

    // A refused board write names its step; what went before stays.
    rig.sim.injectFault(SimFault::errorLine().onCommand("TEMP:TYPE:BOARD1 "));
    QVERIFY(!rig.dev->SetChannels({makeChannel(101, Thermistor, "Other", w4, "℃")}, message));
    QCOMPARE(message, QString("Set Range Error！"));
    // With no reply to *RST the call fails at its first step and reports that step.
    rig.sim.injectFault(SimFault::noReply().onCommand("*RST"));
    QVERIFY(!rig.dev->SetChannels(list, message));
    QCOMPARE(message, QString("set Clean Channel Error！"));
}

void TstHestraL::checkParameters_data()
{
    QTest::addColumn<QStringList>("rates");    // channels 101, 102, 201
    QTest::addColumn<QStringList>("filters");
    QTest::addColumn<QString>("message");
    // Rates and filters on one board must agree; "05" names the same count as "5" yet is refused
    // as a text not in the list, before any comparison, and the message quotes the text as given.
    QTest::newRow("board 1 two rates") << QStringList{"5Hz", "10Hz", "1Hz"} << QStringList{"0", "0", "0"}
                                       << "同一个板卡的速率需要相同！";
    QTest::newRow("board 1 two filters") << QStringList{"5Hz", "5Hz", "1Hz"} << QStringList{"5", "05", "0"}
                                         << "通道102的滤波次数无效：05";
    QTest::newRow("filter counts differ") << QStringList{"5Hz", "5Hz", "1Hz"} << QStringList{"5", "6", "0"}
                                          << "同一个板卡的滤波次数需要相同！";
    // Board 2 may run at its own rate and filter count.
    QTest::newRow("boards differ") << QStringList{"5Hz", "5Hz", "10Hz"} << QStringList{"3", "3", "15"} << "ok";
    QTest::newRow("rate outside the list") << QStringList{"11Hz", "11Hz", "1Hz"} << QStringList{"0", "0", "0"}
                                           << "通道101的速率无效：11Hz";
    QTest::newRow("filter into a command") << QStringList{"1Hz", "1Hz", "1Hz"} << QStringList{"1\r\n*RST", "0", "0"}
                                           << "通道101的滤波次数无效：1\r\n*RST";
}

void TstHestraL::checkParameters()
{
    QFETCH(QStringList, rates);
    QFETCH(QStringList, filters);
    QFETCH(QString, message);
    // CheckParameters runs on an unopened driver, so these checks need no link.
    CollectionHestra_L cage;
    QList<Struct_Channel> list;
    const int numbers[] = {101, 102, 201};
    for (int k = 0; k < 3; ++k)
        list << coefficients(numbers[k], Thermistor, "R(T)", {}, rates[k], filters[k]);
    QString got = QStringLiteral("ok");
    // The call returns true exactly when the row expects "ok", and got keeps its "ok" only if
    // nothing is refused.
    QCOMPARE(cage.CheckParameters(list, got), message == QLatin1String("ok"));
    QCOMPARE(got, message);
}

void TstHestraL::channelParameters()
{
    Rig rig;
    rig.cage().setSlots({0, 1, 2});
    QVERIFY(rig.openTcp());
    // Small coefficients survive the trip: they are read back in exponent form.
    Struct_Channel c = coefficients(201, Platinum, "ITS90",
                                    {"3.9083E-03", "-5.775E-07", "-4.183E-12", "", "100.25", "1.5E-09", "-2.5E-10"},
                                    "5Hz", "7");
    c.MX_B_M = 1.5f;
    c.MX_B_B = -0.25f;
    QVERIFY(rig.dev->SetChannelParameter(c));
    // The cage holds six numbers, R0 first, then A, B, C, A4 and B4; the blank D is not among
    // them.
    QCOMPARE(rig.cage().coefficients(2, 1), (QList<double>{100.25, 3.9083e-3, -5.775e-7, -4.183e-12, 1.5e-9, -2.5e-10}));
    QCOMPARE(rig.cage().rate(2), 5);
    QCOMPARE(rig.cage().filterCount(2), 7);
    Struct_Channel back = makeChannel(201, Platinum, "ITS90");
    // Read back in twelve-digit E form, so 100.25 returns as "1.002500000000E+02" and the blank D
    // as zero.
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(QStringList({back.A_C0, back.B_C1, back.C_C2, back.D_C3, back.R0_C4, back.A4_C5, back.B4_C6}),
             (QStringList{"3.908300000000E-03", "-5.775000000000E-07", "-4.183000000000E-12", "0.000000000000E+00",
                          "1.002500000000E+02", "1.500000000000E-09", "-2.500000000000E-10"}));
    QCOMPARE(back.MX_B_M, 1.5f);
    QCOMPARE(back.MX_B_B, -0.25f);
    QCOMPARE(back.Parameter1, QString("5Hz"));
    QCOMPARE(back.Parameter2, QString("7"));

    // A failed query fails the read and leaves the record as it was.
    const QList<QPair<QByteArray, QByteArray>> bad{{"TEMP:COEF:BOARD2?(@1)", "1,2,3,4,5\r\n"},
                                                   {"CALC:SCAL:GAIN:BOARD2?(@1)", "abc\r\n"},
                                                   {"RATE:BOARD2?", "11\r\n"},
                                                   {"FILT:BOARD2?", "ERROR\r\n"}};
    for (const auto &b : bad) {
        rig.sim.injectFault(SimFault::rawReply(b.second).onCommand(b.first));
        Struct_Channel kept = makeChannel(201, Platinum, "ITS90");
        // "mine" shows that a failed read writes nothing into the record.
        kept.A_C0 = QStringLiteral("mine");
        QVERIFY2(!rig.dev->GetChannelParameter(kept), b.first.constData());
        QCOMPARE(kept.A_C0, QString("mine"));
        rig.sim.clearFaults();
    }
    // A board that is not there is not asked.
    rig.sim.clearRequests();
    Struct_Channel absent = makeChannel(401, Thermistor, "R(T)");
    QVERIFY(!rig.dev->GetChannelParameter(absent));
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstHestraL::channelParameterWrites()
{
    Rig rig;
    rig.cage().setSlots({0, 1, 2});
    QVERIFY(rig.openTcp());
    // "Other": A and B, then four zeros; rate and filter count already held.
    Struct_Channel other = coefficients(102, Thermistor, "Other", {"1.5", "3950", "9", "9", "9", "9", "9"});
    QVERIFY(rig.dev->SetChannelParameter(other));
    // Only A and B of the seven strings are used; the later 9s never reach the cage. Coefficients
    // go out with ten decimals although reads return twelve, and gain 1 and offset 0 come from the
    // untouched MX_B_M and MX_B_B.
    QCOMPARE(rig.takeLines(),
             (QStringList{"TEMP:COEF:BOARD1 1.5000000000e+00,3.9500000000e+03,0.0000000000e+00,0.0000000000e+00,"
                          "0.0000000000e+00,0.0000000000e+00,(@2)",
                          "CALC:SCAL:GAIN:BOARD1 1,(@2)", "CALC:SCAL:OFFS:BOARD1 0,(@2)", "RATE:BOARD1?", "FILT:BOARD1?"}));
    // A thermocouple input: no coefficients; a new rate and filter count.
    Struct_Channel k = coefficients(304, Thermocouple, "K", {}, "10Hz", "15");
    k.MX_B_M = 2.0f;
    k.MX_B_B = -0.5f;
    QVERIFY(rig.dev->SetChannelParameter(k));
    // MX_B_M and MX_B_B give the gain 2 and offset -0.5 writes; each of RATE? and FILT? is
    // followed by a write because 10Hz and 15 differ from what board 3 holds.
    QCOMPARE(rig.takeLines(), (QStringList{"CALC:SCAL:GAIN:BOARD3 2,(@4)", "CALC:SCAL:OFFS:BOARD3 -0.5,(@4)",
                                           "RATE:BOARD3?", "RATE:BOARD3 10", "FILT:BOARD3?", "FILT:BOARD3 15"}));
    // Refused before anything is sent: a rate or filter count the cage does
    // not offer (they go into board commands), a coefficient that is no
    // number, an input on an empty slot.
    const QList<Struct_Channel> refused{coefficients(101, Thermistor, "R(T)", {}, "0Hz"),
                                        coefficients(101, Thermistor, "R(T)", {}, "1Hz", "16"),
                                        coefficients(101, Thermistor, "R(T)", {}, "1Hz", "1,(@1:8)"),
                                        coefficients(101, Thermistor, "R(T)", {"1", "x"}),
                                        coefficients(401, Thermistor, "R(T)", {})};
    for (const Struct_Channel &c : refused) {
        // Rate, filter and B are printed so a failing entry can be told apart.
        QVERIFY2(!rig.dev->SetChannelParameter(c), qPrintable(c.Parameter1 + " " + c.Parameter2 + " " + c.B_C1));
        QCOMPARE(rig.sim.requestCount(), 0);
    }
    // A refused write fails the call.
    rig.sim.injectFault(SimFault::errorLine().onCommand("CALC:SCAL:OFFS:BOARD3"));
    QVERIFY(!rig.dev->SetChannelParameter(k));
}

void TstHestraL::endToEnd_data()
{
    TEXT_LINK_ROWS();
}

void TstHestraL::endToEnd()
{
    QFETCH(QString, kind);
    Rig rig;
    START_TEXT_RIG(rig, kind);
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    // The identity the simulated cage answers.
    QCOMPARE(result, QString("HESTRA-L 12-SLOT HL240107"));

    QString serial, version, address, baud, ip, mask, port, filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // The serial equals the identity string; address, baud and filter come back as "01", "9600"
    // and "0".
    QCOMPARE(QStringList({serial, address, baud, filter}), (QStringList{result, "01", "9600", "0"}));
    // IP, mask and port, joined with ';', match the simulator's network text.
    QCOMPARE(QStringList({ip, mask, port}).join(';'), QString::fromLatin1(rig.cage().network()));
    // Refused before anything is sent: a filter count the cage does not offer.
    QString message;
    rig.sim.clearRequests();
    // clearRequests just before makes the zero count show refusal before any command.
    QVERIFY(!rig.dev->SetParameters(address, baud, ip, mask, port, QStringLiteral("3"), message));
    QCOMPARE(rig.sim.requestCount(), 0);

    const QList<Struct_Channel> list{makeChannel(102, Thermistor, "T(R)", Words::Wire::Three, "Ω"),
                                     makeChannel(207, Platinum, "CVD", Words::Wire::Four, "℃"),
                                     makeChannel(301, Thermocouple, "K", Words::Wire::Auto, "℃")};
    QVERIFY2(rig.dev->SetChannels(list, message), qPrintable(message));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    // Comparing the records covers number, type, range, wiring and unit, including Auto wiring on
    // the thermocouple.
    QCOMPARE(records(back), records(list));

    // back holds the same records as list, so back[1] is the platinum input 207.
    Struct_Channel c = back[1];
    QVERIFY(rig.dev->GetChannelParameter(c));
    c.A_C0 = QStringLiteral("0.0039");
    c.MX_B_M = 1.001f;
    c.Parameter1 = QStringLiteral("2Hz");
    QVERIFY(rig.dev->SetChannelParameter(c));
    Struct_Channel again = back[1];
    QVERIFY(rig.dev->GetChannelParameter(again));
    // "0.0039" comes back in twelve-digit E form.
    QCOMPARE(again.A_C0, QString("3.900000000000E-03"));
    QCOMPARE(again.MX_B_M, 1.001f);
    QCOMPARE(again.Parameter1, QString("2Hz"));

    // The order 301, 102, 207 sets the order of the values below.
    QVERIFY(rig.dev->SetCollect(QStringLiteral("标准"), 1.0, {back[2], back[0], back[1]}));
    QList<double> values;
    QVERIFY(rig.dev->RequestData());
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{rig.cage().reported(3, 1), rig.cage().reported(1, 2), rig.cage().reported(2, 7)}));

    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
    QVERIFY(!rig.cage().scanning());
    // Closing a cage that does not answer its scan stop still closes the link.
    QVERIFY(rig.openOnRealClock());
    // The fault matches the scan stop sent by Close.
    rig.sim.injectFault(SimFault::noReply().onCommand("REAL:STAT"));
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
}

QTEST_GUILESS_MAIN(TstHestraL)
#include "tst_hestral.moc"
