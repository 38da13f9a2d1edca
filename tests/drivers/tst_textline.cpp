// The line base of the text-command collectors, driven through the Fenwy V2
// core against the text simulator: the command lines it sends (as tables,
// compared with the simulator's log), how it reads a reply line (complete,
// split, empty, glued to another, late, missing), the scan path, the open
// sequence and the device settings with their order on a serial and on a
// TCP link.
#include "CollectionFenwy_V2.h"
#include "FenwyV2Constants.h"
#include "StoredWords.h"
#include "TextRig.h"

#include <functional>

namespace {

// Default speed-up for every test; init() sets it again before each one, so the tests that lower
// it to 5 or 1 do not change the timing of the tests after them.
constexpr double kSpeedUp = 20.0;

// The NTC model (or another row) with its protected commands in reach.
class Probe : public CollectionFenwy_NTC_V2
{
public:
    // Defaults to the NTC row, but takes any row, so the RTD, VS and HT profiles run through the
    // same class; the using-declarations below make the base's protected commands public so the
    // tables can call them directly.
    explicit Probe(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Ntc))
        : CollectionFenwy_NTC_V2(row)
    {
    }
    using TextLineCollection::cleanChannel;
    using TextLineCollection::getChannelState;
    using TextLineCollection::getNTCCoef;
    using TextLineCollection::getNTCType;
    using TextLineCollection::getNetIP;
    using TextLineCollection::getRTDCoef;
    using TextLineCollection::getScale;
    using TextLineCollection::getTCType;
    using TextLineCollection::getWire;
    using TextLineCollection::setChannelState;
    using TextLineCollection::setKeyLock;
    using TextLineCollection::setNTCCoef;
    using TextLineCollection::setNTCType;
    using TextLineCollection::setNTCUnit;
    using TextLineCollection::setNetIP;
    using TextLineCollection::setRate;
    using TextLineCollection::setRTDType;
    using TextLineCollection::setScale;
    using TextLineCollection::setTCType;
};

// Ties the simulator to the row's first model name, so the simulator plays the same model as the
// driver built from that row.
struct Rig : TextRig<Probe>
{
    // With no argument the rig is the NTC model, which the reader, scan, open and settings tests
    // rely on for identities such as "NT8-V2-240101".
    explicit Rig(FenwyV2Models::Id id = FenwyV2Models::Ntc)
        : TextRig<Probe>(FenwyV2Models::row(id).models.first(), new Probe(FenwyV2Models::row(id)))
    {
    }
};

// Builds bare channel records; a missing range or unit comes back empty from value(i), and the
// wire is always empty. For example records({1, 2, 5}, {"R(T)", "T(R)", "Other"}) gives three
// records with channels 1, 2 and 5 and those ranges.
QList<Struct_Channel> records(const QList<int> &numbers, const QStringList &ranges = {},
                              const QStringList &units = {}, const QString &type = QString())
{
    QList<Struct_Channel> out;
    for (int i = 0; i < numbers.size(); ++i)
        out << makeChannel(numbers[i], type, ranges.value(i), QString(), units.value(i));
    return out;
}

// The joined overloads turn a result into one string that a table row can compare; an empty list
// joins to "", which is why failing rows end in "false ".
QString joined(const QStringList &list) { return list.join(QLatin1Char('|')); }

QString joined(const QList<bool> &list)
{
    QStringList out;
    for (bool b : list)
        out << (b ? QStringLiteral("1") : QStringLiteral("0"));
    return out.join(QLatin1Char('|'));
}

// Twelve significant digits in 'g' form, so 3.9e-3 prints as 0.0039 and -5.8e-7 as -5.8e-07, as
// the getRTDCoef row expects.
QString joined(const QList<double> &values)
{
    QStringList out;
    for (double v : values)
        out << QString::number(v, 'g', 12);
    return out.join(QLatin1Char('|'));
}

// One command of the table: what it does, what it answers (as text).
struct Command
{
    const char *name;
    FenwyV2Models::Id model;
    // commandLines appends "\r\n" and injects this as a raw reply before run() is called.
    QByteArray reply;            // the instrument's reply instead of its own; empty: its own
    // Builds its answer from both the returned flag and what the call filled in, so a partial
    // result can be checked as well as a failure.
    std::function<QString(Probe &)> run;
    // Compared in order with the lines the simulator received; an empty list means nothing may be
    // sent.
    QStringList lines;           // the command lines it must send
    QString answer;              // what run() gives
};

QString yes(bool ok) { return ok ? QStringLiteral("true") : QStringLiteral("false"); }

// Built once on first call; commandLines_data refers to the rows only by index and name.
const QList<Command> &commands()
{
    using namespace Words;
    static const QList<Command> table{
        {"getWire: code 2 and 3, any other four-wire", FenwyV2Models::Ntc, "2,3,4,4,2,2,2,9",
         [](Probe &p) { QStringList w; const bool ok = p.getWire(w); return yes(ok) + " " + joined(w); },
         {"WIRE?(@1,2,3,4,5,6,7,8)"},
         "true 二线制|三线制|四线制|四线制|二线制|二线制|二线制|四线制"},
        {"getNTCType: stops at a code outside its table", FenwyV2Models::Ntc, "0,1,7,5,0,0,0,0",
         [](Probe &p) { QStringList r; const bool ok = p.getNTCType(r); return yes(ok) + " " + joined(r); },
         {"TEMP:NTC:TYPE?(@1,2,3,4,5,6,7,8)"}, "false R(T)|2.252kΩ"},
        {"getChannelState: a field short appends nothing", FenwyV2Models::Ntc, "1,1,1,1,1,1,1",
         [](Probe &p) { QList<bool> on; const bool ok = p.getChannelState(on); return yes(ok) + " " + joined(on); },
         {"ROUT:CHAN:STAT?(@1,2,3,4,5,6,7,8)"}, "false "},
        {"getChannelState: 1 is on, anything else off", FenwyV2Models::Ntc, "1,0,1,2,1,x,0,1",
         [](Probe &p) { QList<bool> on; const bool ok = p.getChannelState(on); return yes(ok) + " " + joined(on); },
         {"ROUT:CHAN:STAT?(@1,2,3,4,5,6,7,8)"}, "true 1|0|1|0|1|0|0|1"},
        {"getTCType: the letter for 68 channels, Auto for the last", FenwyV2Models::Vs, "",
         [](Probe &p) {
             // The VS row has 69 channels: index 67 is channel 68, a thermocouple that reads the
             // simulator's letter K, and index 68 is channel 69, which reads as Auto.
             QStringList r;
             const bool ok = p.getTCType(r, p.GetRangeList(Words::Type::Thermocouple));
             return yes(ok) + QStringLiteral(" %1 %2 %3").arg(r.size()).arg(r.value(67), r.value(68));
         },
         {"TEMP:TC:TYPE?"}, "true 69 K Auto"},
        {"getTCType: a reply that is no letter fails", FenwyV2Models::Vs, "ERROR",
         [](Probe &p) { QStringList r; const bool ok = p.getTCType(r, {"K"}); return yes(ok) + " " + joined(r); },
         {"TEMP:TC:TYPE?"}, "false "},
        {"setNTCType: function codes", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setNTCType(records({1, 2, 5}, {"R(T)", "T(R)", "Other"}))); },
         {"TEMP:NTC:TYPE 0,5,4,(@1,2,5)"}, "true"},
        {"setNTCType: the fixed curves", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setNTCType(records({3, 4, 6}, {"2.252kΩ", "5kΩ", "10kΩ"}))); },
         {"TEMP:NTC:TYPE 1,2,3,(@3,4,6)"}, "true"},
        {"setRTDType: a word outside the table is PT", FenwyV2Models::Rtd, "",
         [](Probe &p) { return yes(p.setRTDType(records({1, 2, 3, 4}, {"CVD", "PT392", "Other", "ITS90"}))); },
         {"TEMP:RTD:TYPE 1,4,0,2,(@1,2,3,4)"}, "true"},
        {"setNTCUnit: temperature, humidity 0, the rest 1", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setNTCUnit(records({1, 2, 3}, {}, {"℃", "Ω", "%RH"}))); },
         {"TEMP:NTC:RES 0,1,0,(@1,2,3)"}, "true"},
        {"setTCType: the pressure channel alone sends nothing", FenwyV2Models::Vs, "",
         [](Probe &p) { return yes(p.setTCType(records({69}, {"Auto"}, {}, Type::Pressure), Type::Thermocouple)); },
         {}, "true"},
        {"setTCType: the first thermocouple record's letter", FenwyV2Models::Vs, "",
         [](Probe &p) {
             // The pressure record comes first, so the setter must skip it and use J from the
             // first thermocouple record for the single TYPE line.
             QList<Struct_Channel> list = records({69}, {"Auto"}, {}, Type::Pressure);
             list += records({3, 4}, {"J", "J"}, {}, Type::Thermocouple);
             return yes(p.setTCType(list, Type::Thermocouple));
         },
         {"TEMP:TC:TYPE J"}, "true"},
        {"setScale: gain, then offset, six decimals", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setScale(3, 1.0f, -0.5f)); },
         {"CALC:SCAL:GAIN 1.000000,(@3)", "CALC:SCAL:OFFS -0.500000,(@3)"}, "true"},
        {"setScale: a refused gain sends no offset", FenwyV2Models::Ntc, "ERROR",
         [](Probe &p) { return yes(p.setScale(3, 2.0f, 0.0f)); },
         {"CALC:SCAL:GAIN 2.000000,(@3)"}, "false"},
        {"setNTCCoef: exponent form, ten digits", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setNTCCoef(2, {0.00385, -1.5, 0.0, 12345.678})); },
         {"TEMP:NTC:COEF 3.8500000000e-03,-1.5000000000e+00,0.0000000000e+00,1.2345678000e+04,(@2)"},
         "true"},
        {"setChannelState: an empty list still asks, and is refused", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setChannelState({})); }, {"ROUT:CHAN:STAT ,(@)"}, "false"},
        {"setChannelState: one 1 per channel", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setChannelState(records({2, 7}))); }, {"ROUT:CHAN:STAT 1,1,(@2,7)"},
         "true"},
        {"getScale: a reply that is no number fails", FenwyV2Models::Ntc, "abc",
         [](Probe &p) {
             // Preset to 7 so the answer shows a reply that fails to parse leaves both outputs as
             // they were; only the GAIN query goes out, so the offset is not asked.
             float g = 7, b = 7;
             const bool ok = p.getScale(2, g, b);
             return yes(ok) + QStringLiteral(" %1 %2").arg(double(g)).arg(double(b));
         },
         {"CALC:SCAL:GAIN?(@2)"}, "false 7 7"},
        {"getNTCCoef: three values are not four", FenwyV2Models::Ntc, "1e-3,2e-4,3e-7",
         [](Probe &p) { QList<double> v; const bool ok = p.getNTCCoef(1, v); return yes(ok) + " " + joined(v); },
         {"TEMP:NTC:COEF?(@1)"}, "false "},
        {"getRTDCoef: six numbers", FenwyV2Models::Rtd, "100.5,3.9e-3,-5.8e-7,0,1e-5,2e-6",
         [](Probe &p) { QList<double> v; const bool ok = p.getRTDCoef(4, v); return yes(ok) + " " + joined(v); },
         {"TEMP:RTD:COEF?(@4)"}, "true 100.5|0.0039|-5.8e-07|0|1e-05|2e-06"},
        {"setRate: the three speeds", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setRate("快速") && p.setRate("中速") && p.setRate("慢速")); },
         {"RATE FAST", "RATE MED", "RATE SLOW"}, "true"},
        {"setRate: another word goes out empty", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setRate("默认")); }, {"RATE "}, "false"},
        {"setKeyLock: on and off", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setKeyLock(true) && p.setKeyLock(false)); },
         {"SYST:KLOC 1", "SYST:KLOC 0"}, "true"},
        {"setKeyLock: a blank before the line end is no SET OK", FenwyV2Models::Ntc, "SET OK ",
         [](Probe &p) { return yes(p.setKeyLock(true)); }, {"SYST:KLOC 1"}, "false"},
        {"SetTime: two digits for all but the year", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.SetTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)))); },
         {"SYST:DATE 2024,03,05,14,07,09"}, "true"},
        {"cleanChannel", FenwyV2Models::Ntc, "", [](Probe &p) { return yes(p.cleanChannel()); },
         {"*RST"}, "true"},
        {"setNetIP: the value held already is not written", FenwyV2Models::Ntc, "",
         [](Probe &p) { return yes(p.setNetIP("192.168.1.100", "255.255.255.0", "5025")); },
         {"SYST:NET:IP?"}, "true"},
    };
    // The codes agree in both directions: getNTCType reads 0 as R(T) and 1 as 2.252kΩ, the codes
    // setNTCType sends for those words, and it stops at 7 even though valid codes follow.
    return table;
}

// Values `values` on channels `numbers`: a scan of them stored in the driver.
QList<Struct_Channel> scanOf(const QList<int> &numbers)
{
    // Thermistor records with no range or unit; only the channel numbers and their order matter to
    // the scan tests.
    return records(numbers, {}, {}, Words::Type::Thermistor);
}

} // namespace

// Registers SimFault with the meta-type system so it can be a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(SimFault)

class TstTextLine : public QObject
{
    Q_OBJECT
private slots:
    void init() { Timing::setSpeedUp(kSpeedUp); }

    void lineSyntax();
    void commandLines_data();
    void commandLines();

    void readerTakesOneLine_data();
    void readerTakesOneLine();
    void emptyLineCountsAsOneTry();
    void scanValuesInTheCallersOrder();
    void scanRefusesBadLines_data();
    void scanRefusesBadLines();
    void keptReplyReadsAgain();
    void lateReplyAnswersNothingElse();

    void openResults_data();
    void openResults();
    void openTwiceAndCloseTwice();

    void settingsOrder_data();
    void settingsOrder();
    void settingsRefusedBeforeSending_data();
    void settingsRefusedBeforeSending();
    void settingsReadStopsAtFirstFailure();
};

void TstTextLine::lineSyntax()
{
    using T = TextLineCollection;
    // A query puts "?" after the command and the channel list directly after it as "(@...)", with
    // no blank between them.
    QCOMPARE(T::queryLine("WIRE", {"1", "2", "3"}), QString("WIRE?(@1,2,3)\r\n"));
    QCOMPARE(T::queryLine("*IDN"), QString("*IDN?\r\n"));
    // Each value is followed by a comma, so the last one still has a comma before "(@";
    // Comma::Without drops it, and a setter with no channels has no "(@...)" at all.
    QCOMPARE(T::setterLine("WIRE", {"2", "3", "4"}, {"1", "2", "5"}), QString("WIRE 2,3,4,(@1,2,5)\r\n"));
    QCOMPARE(T::setterLine("TEMP:CALRES", {"100"}, {"1"}, T::Comma::Without), QString("TEMP:CALRES 100(@1)\r\n"));
    QCOMPARE(T::setterLine("SYST:KLOC", {"1"}), QString("SYST:KLOC 1\r\n"));
}

void TstTextLine::commandLines_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < commands().size(); ++i)
        QTest::newRow(commands()[i].name) << i;
}

// The link is opened before the reply is injected, so the fault answers the command under test and
// not the lock or identity query of the open sequence.
void TstTextLine::commandLines()
{
    QFETCH(int, row);
    const Command &c = commands()[row];
    Rig rig(c.model);
    QVERIFY(rig.openTcp());
    if (!c.reply.isEmpty())
        rig.sim.injectFault(SimFault::rawReply(c.reply + "\r\n"));
    QCOMPARE(c.run(*rig.dev), c.answer);
    QCOMPARE(rig.takeLines(), c.lines);
}

void TstTextLine::readerTakesOneLine_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("reply");
    // A delay of zero serves as the no-fault case, so every row can have the same columns.
    const SimFault none = SimFault::late(0);
    QTest::newRow("whole line") << none << true << "NT8-V2-240101";
    QTest::newRow("in pieces, read when the line end comes") << SimFault::split(3, 20) << true << "NT8-V2-240101";
    // Only the first line is returned; the second stays for whatever reads next.
    QTest::newRow("two lines together: the first, not both glued")
        << SimFault::twoLines("second\r\n") << true << "NT8-V2-240101";
    // A lone "\n" ends a line too, as the "NT8" row shows.
    QTest::newRow("no carriage return") << SimFault::rawReply("NT8\n") << true << "NT8";
    QTest::newRow("empty line") << SimFault::emptyLine() << false << "";
    QTest::newRow("no line end within the wait") << SimFault::truncated() << false << "";
    QTest::newRow("no reply") << SimFault::noReply() << false << "";
    QTest::newRow("a NUL byte is line noise") << SimFault::rawReply(QByteArray("NT8\0x\r\n", 7)) << false << "";
}

void TstTextLine::readerTakesOneLine()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(QString, reply);
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.sim.injectFault(fault);
    // Preset so a failed read can be seen to leave the output untouched.
    QString got = QStringLiteral("untouched");
    QVERIFY(rig.dev->WriteData("*IDN?\r\n"));
    QCOMPARE(rig.dev->ReadData(got), ok);
    QCOMPARE(got, ok ? reply : QString("untouched"));
    // An empty buffer after a failure means bytes that arrive late or stay unread cannot become
    // the reply to a later command.
    if (!ok)
        QCOMPARE(rig.dev->GetReadBuffer(), QByteArray());   // a failed read leaves nothing behind
}

// An empty line is one of ReadOneScan's three reads; the reply that follows
// it is the next.
void TstTextLine::emptyLineCountsAsOneTry()
{
    // A lower speed-up than the default, so the delayed pieces below still come within
    // ReadOneScan's waits; init() restores the default for the next test.
    Timing::setSpeedUp(5.0);
    Rig rig;
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("慢速", 1, scanOf({2})));
    // Both faults apply to the DATA request: its reply is an empty line and then "20.75",
    // delivered in pieces; the empty line takes one of the three tries and the value arrives on a
    // later one.
    rig.sim.injectFault(SimFault::rawReply("\r\n20.75\r\n").onCommand("DATA"));
    rig.sim.injectFault(SimFault::split(2, 100).onCommand("DATA"));
    QVERIFY(rig.dev->RequestData());
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{20.75});
}

// The instrument sends its channels in ascending order; the values come back
// in the order of the SetCollect list.
void TstTextLine::scanValuesInTheCallersOrder()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // Only channels 1, 3 and 5 are on, so the instrument's line carries their values in ascending
    // order: 11.5, 33.5, 55.5.
    for (int n = 1; n <= 8; ++n)
        rig.fenwy().setChannelOn(n, n == 1 || n == 3 || n == 5);
    rig.fenwy().setReading(1, 11.5);
    rig.fenwy().setReading(3, 33.5);
    rig.fenwy().setReading(5, 55.5);
    // The list {5, 1, 3} reorders that line to 55.5, 11.5, 33.5.
    QVERIFY(rig.dev->SetCollect("快速", 1, scanOf({5, 1, 3})));
    QList<double> values;
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, (QList<double>{55.5, 11.5, 33.5}));
    // SetCollect sends only the rate; ReadScan sends the data request itself.
    QCOMPARE(rig.takeLines(), (QStringList{"RATE FAST", "DATA:OFFS?"}));
}

void TstTextLine::scanRefusesBadLines_data()
{
    QTest::addColumn<QByteArray>("reply");
    // Three channels are collected below, so only a line of exactly three numeric fields is
    // accepted; each row breaks that in one way.
    QTest::newRow("a field too many") << QByteArray("1.5,2.5,3.5,4.5");
    QTest::newRow("a field short") << QByteArray("1.5,2.5");
    QTest::newRow("an empty field") << QByteArray("1.5,,2.5");
    QTest::newRow("a field that is no number") << QByteArray("1.5,abc,2.5");
    QTest::newRow("ERROR") << QByteArray("ERROR");
    QTest::newRow("not a number at all") << QByteArray("1.5,nan,2.5");
}

// A scan line that is not one value per channel gives no values at all.
void TstTextLine::scanRefusesBadLines()
{
    QFETCH(QByteArray, reply);
    Rig rig;
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("慢速", 1, scanOf({1, 2, 3})));
    rig.sim.injectFault(SimFault::rawReply(reply + "\r\n"));
    // Preset with one value so the test shows a refused line empties the list instead of leaving
    // old contents.
    QList<double> values{9.0};
    QVERIFY(!rig.dev->ReadScan(values));
    QVERIFY(values.isEmpty());

    // Before any SetCollect every scan fails: a line has at least one field.
    Rig fresh;
    QVERIFY(fresh.openTcp());
    QVERIFY(!fresh.dev->ReadScan(values));
    QVERIFY(!fresh.dev->SetCollect("慢速", 1, {}));
}

// The V2 reader leaves a complete reply in the buffer until the next
// command: a second ReadOneScan after one RequestData gives the same values.
void TstTextLine::keptReplyReadsAgain()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // All eight channels, one RequestData and two reads; the lines show that the second
    // ReadOneScan sends no new request.
    QVERIFY(rig.dev->SetCollect("慢速", 1, scanOf({1, 2, 3, 4, 5, 6, 7, 8})));
    QVERIFY(rig.dev->RequestData());
    QList<double> first, second;
    QVERIFY(rig.dev->ReadOneScan(first));
    QVERIFY(rig.dev->ReadOneScan(second));
    QCOMPARE(second, first);
    QCOMPARE(rig.takeLines(), (QStringList{"RATE SLOW", "DATA:OFFS?"}));
}

// A reply that comes after the driver gave up on it never answers the next
// command: the coefficients of channel 1 arrive late, while the request for
// channel 2 would be waiting for its own (slow) reply.
void TstTextLine::lateReplyAnswersNothingElse()
{
    Timing::setSpeedUp(5.0);
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.fenwy().setCoefficients(1, {1, 1, 1, 1});
    rig.fenwy().setCoefficients(2, {2, 2, 2, 2});
    // Channel 1's reply arrives 100 ms after the driver's wait, converted to real time by
    // Timing::realMs, has run out, so that read fails; channel 2's reply is delayed 300 ms every
    // time.
    rig.sim.injectFault(SimFault::late(Timing::realMs(3000) + 100).onCommand("TEMP:NTC:COEF?(@1)"));
    rig.sim.injectFault(SimFault::late(300, SimFault::Always).onCommand("TEMP:NTC:COEF?(@2)"));
    Struct_Channel c = makeChannel(1, Words::Type::Thermistor, "R(T)", "二线制", "℃");
    QVERIFY(!rig.dev->GetChannelParameter(c));
    c.channel = 2;
    QVERIFY(rig.dev->GetChannelParameter(c));
    // The value must be channel 2's coefficient 2 in this twelve-digit exponent form, not channel
    // 1's late reply of 1.
    QCOMPARE(c.A_C0, QString("2.000000000000E+00"));
}

void TstTextLine::openResults_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("lines");
    const SimFault none = SimFault::late(0);
    // Open sends the lock before the identity query; when the lock is refused, only the lock line
    // goes out.
    const QStringList both{"SYST:KLOC 1", "*IDN?"};
    QTest::newRow("identity with the tag") << "NT8-V2-240101" << none << true << "NT8-V2-240101" << both;
    // The tag check is case-sensitive and model-specific: "nt8-V2" and "RT8-V2" both fail with the
    // same text as a missing identity.
    QTest::newRow("tag in lower case") << "nt8-V2" << none << false << "ID Error" << both;
    QTest::newRow("another model's tag") << "RT8-V2" << none << false << "ID Error" << both;
    QTest::newRow("lock refused") << "NT8" << SimFault::errorLine().onCommand("SYST:KLOC") << false
                                  << "Set Lock Error" << QStringList{"SYST:KLOC 1"};
    QTest::newRow("no identity") << "NT8" << SimFault::noReply().onCommand("*IDN") << false << "ID Error" << both;
}

void TstTextLine::openResults()
{
    QFETCH(QString, identity);
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    QFETCH(QStringList, lines);
    Rig rig;
    // Only started, not opened, so the identity can be set before open() sends its queries.
    QVERIFY(rig.start("tcp"));
    rig.fenwy().setIdentity(identity.toLatin1());
    rig.sim.injectFault(fault);
    QString got;
    QCOMPARE(rig.open(&got), ok);
    QCOMPARE(got, result);
    QCOMPARE(rig.takeLines(), lines);
    if (!ok)
        QTRY_VERIFY(!rig.dev->IsOpen());   // the link goes
}

void TstTextLine::openTwiceAndCloseTwice()
{
    Rig rig;
    QString result;
    // Port 1 on loopback has no listener, so the connection itself fails and neither lock nor
    // identity is tried.
    QVERIFY(!rig.dev->Open("网络", "127.0.0.1", "1", result));   // nobody listens there
    QCOMPARE(result, QString("Open Error"));

    QVERIFY(rig.openTcp());
    // Open on an open link locks and identifies again.
    QVERIFY(rig.open(&result));
    // Opening an open link sends the lock and identity again instead of failing.
    QCOMPARE(rig.takeLines(), (QStringList{"SYST:KLOC 1", "*IDN?"}));
    QVERIFY(rig.dev->Close());
    // Close unlocks the keypad before closing.
    QCOMPARE(rig.takeLines(), QStringList{"SYST:KLOC 0"});
    // Already closed: at once, not after the link wait (4 s on the real
    // clock here; what is left of it is the room a busy machine has).
    Timing::setSpeedUp(1.0);
    QElapsedTimer t;
    t.start();
    QVERIFY(rig.dev->Close());
    // The second Close must return true without waiting for the link.
    QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
}

void TstTextLine::settingsOrder_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("message");
    // The success text of the NTC model; the HT row expects its own text.
    const QString done = QStringLiteral("设置成功,请断开连接重连。");
    // Serial: the network address first, the baud rate (unanswered) last.
    QTest::newRow("serial") << int(FenwyV2Models::Ntc) << "pty" << "10.0.0.9"
                            << QStringList{"SYST:FILTERING 3", "SYST:NET:IP?", "SYST:NET:IP 10.0.0.9;255.255.0.0;4001",
                                           "SYST:COMM:BAND 9600"}
                            << done;
    // TCP: the baud rate first, the network address (unanswered) last.
    QTest::newRow("tcp") << int(FenwyV2Models::Ntc) << "tcp" << "10.0.0.9"
                         << QStringList{"SYST:FILTERING 3", "SYST:COMM:BAND 9600", "SYST:NET:IP?",
                                        "SYST:NET:IP 10.0.0.9;255.255.0.0;4001"}
                         << done;
    // HT sends no filter line even though SetParameters is given a filter of "3", and its success
    // text differs.
    QTest::newRow("HT: no filter count") << int(FenwyV2Models::Ht) << "tcp" << "10.0.0.9"
                                         << QStringList{"SYST:COMM:BAND 9600", "SYST:NET:IP?",
                                                        "SYST:NET:IP 10.0.0.9;255.255.0.0;4001"}
                                         << QStringLiteral("设置成功，请断开从新连接。");
}

void TstTextLine::settingsOrder()
{
    QFETCH(int, model);
    QFETCH(QString, kind);
    QFETCH(QString, ip);
    QFETCH(QStringList, lines);
    QFETCH(QString, message);
    Rig rig{FenwyV2Models::Id(model)};
    START_TEXT_RIG(rig, kind);
    QVERIFY(rig.openOnRealClock());
    // Clears what the open sequence sent, so only the lines of SetParameters are compared; the
    // address "01" adds no line.
    rig.sim.clearRequests();
    QString got;
    QVERIFY(rig.dev->SetParameters("01", "9600", ip, "255.255.0.0", "4001", "3", got));
    QCOMPARE(got, message);
    // The last command is not answered: wait for it to arrive.
    QTRY_COMPARE(rig.sim.requestCount(), lines.size());
    QCOMPARE(rig.takeLines(), lines);
    // The simulator holds both values afterwards, whichever of them was sent last.
    QCOMPARE(rig.fenwy().baud(), QByteArray("9600"));
    QCOMPARE(rig.fenwy().network(), QByteArray("10.0.0.9;255.255.0.0;4001"));
}

void TstTextLine::settingsRefusedBeforeSending_data()
{
    QTest::addColumn<QStringList>("values");   // baud, ip, mask, port, filter
    QTest::addColumn<QString>("message");
    const QStringList good{"9600", "10.0.0.9", "255.255.255.0", "4001", "3"};
    // Copies the good values and replaces the one at index i, so each row has exactly one bad
    // field.
    auto with = [&](int i, const QString &v) { QStringList l = good; l[i] = v; return l; };
    QTest::newRow("baud not offered") << with(0, "14400") << "参数无效：波特率 \"14400\"";
    // A value with a line end in it is refused rather than sent, since it would add a second
    // command such as "*RST" to the line.
    QTest::newRow("baud with a line end") << with(0, "9600\r\n*RST") << "参数无效：波特率 \"9600\r\n*RST\"";
    QTest::newRow("IP of three parts") << with(1, "10.0.9") << "参数无效：IP地址 \"10.0.9\"";
    QTest::newRow("IP beyond 255") << with(1, "10.0.0.256") << "参数无效：IP地址 \"10.0.0.256\"";
    QTest::newRow("IP with a separator") << with(1, "10.0.0.9;1") << "参数无效：IP地址 \"10.0.0.9;1\"";
    QTest::newRow("mask with a comma") << with(2, "255,255.255.0") << "参数无效：子网掩码 \"255,255.255.0\"";
    QTest::newRow("port 0") << with(3, "0") << "参数无效：端口 \"0\"";
    QTest::newRow("port 65536") << with(3, "65536") << "参数无效：端口 \"65536\"";
    QTest::newRow("filter 16") << with(4, "16") << "参数无效：滤波 \"16\"";
    QTest::newRow("filter with a line end") << with(4, "1\r\n") << "参数无效：滤波 \"1\r\n\"";
}

void TstTextLine::settingsRefusedBeforeSending()
{
    QFETCH(QStringList, values);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.openTcp());
    QString got;
    QVERIFY(!rig.dev->SetParameters("01", values[0], values[1], values[2], values[3], values[4], got));
    QCOMPARE(got, message);
    // Gives a wrongly sent line time to arrive before the simulator is checked for zero requests.
    QTest::qWait(50);
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstTextLine::settingsReadStopsAtFirstFailure()
{
    Rig rig;
    QString serial, version, address, baud, ip = "ip", mask = "mask", port = "port", filter = "filter";
    // Before opening, the read fails, yet the address is already "01".
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(address, QString("01"));   // set before anything is asked

    QVERIFY(rig.openTcp());
    // The network reply has only two of its three parts, so the read fails at that step.
    rig.sim.injectFault(SimFault::rawReply("10.0.0.9;255.0.0.0\r\n").onCommand("SYST:NET:IP?"));
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // Serial, version and baud are filled before the network query, while ip, mask, port and
    // filter keep their presets: nothing after the failing step is written to its output.
    QCOMPARE(QStringList({serial, version, baud}), QStringList({"NT8-V2-240101", "V2.3.1", "19200"}));
    QCOMPARE(QStringList({ip, mask, port, filter}), QStringList({"ip", "mask", "port", "filter"}));

    // A refused write reports the model's failure text.
    rig.sim.injectFault(SimFault::errorLine().onCommand("SYST:FILTERING"));
    QString message;
    QVERIFY(!rig.dev->SetParameters("01", "9600", "10.0.0.9", "255.0.0.0", "4001", "2", message));
    QCOMPARE(message, QString("设置失败。"));
}

QTEST_GUILESS_MAIN(TstTextLine)
#include "tst_textline.moc"
