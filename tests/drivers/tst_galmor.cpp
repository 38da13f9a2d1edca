// The Galmor unit beyond the contract every model keeps (tst_conformance):
// its configuration word, the acknowledgements and reads of its own length,
// the trigger answered by a data frame, the channel pairs of three- and
// four-wire channels, the coefficient windows with the one cold junction,
// and its settings and clock.
#include "CollectionGalmor.h"
#include "DriverRig.h"
#include "GalmorConstants.h"
#include "GalmorWords.h"

#include <QElapsedTimer>

#include <cmath>

// Registering SimFault as a metatype lets it be a QTest data column in silentOrBadTrigger_data.
Q_DECLARE_METATYPE(SimFault)

namespace {

// The factor set before the first test and again after each one. Tests that raise it for a long
// wait get it back from cleanup. silentOrBadTrigger's time bound is computed with Timing::realMs,
// so that bound follows whichever factor is set.
constexpr double kSpeedUp = 20.0;

// The exact texts the driver lists and matches for types, ranges, wiring, units and cold-junction
// modes. The lists test compares driver lists against these constants, and the data rows build
// records from them.
const QString kRtd = QStringLiteral("铂电阻");
const QString kNtc = QStringLiteral("热敏电阻");
const QString kTc = QStringLiteral("热电偶");
const QString kVolt = QStringLiteral("直流电压");
const QString kAmp = QStringLiteral("直流电流");
const QString kRes = QStringLiteral("电阻");
const QString kFreq = QStringLiteral("频率");
const QString kTwo = QStringLiteral("二线制");
const QString kThree = QStringLiteral("三线制");
const QString kFour = QStringLiteral("四线制");
const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");
const QString kInternal = QStringLiteral("内部补偿");
const QString kFixed = QStringLiteral("固定冷端");

// The type the rig drives. Its only addition is making setInterval public.
class TestGalmor : public CollectionGalmor
{
public:
    using CollectionGalmor::setInterval;
};

// Binds DriverRig to the Galmor model name. The tests reach the driver through rig.dev and the
// simulated unit through rig.sim.
struct Rig : DriverRig<TestGalmor>
{
    Rig() : DriverRig(QString::fromLatin1(Galmor::Model)) {}
};

// Parameter1 carries the cold-junction mode. It stays empty unless given, and encode and decode
// compare it as one of the record's fields.
Struct_Channel channel(int n, const QString &type, const QString &range, const QString &wire,
                       const QString &unit, const QString &coldJunction = QString())
{
    Struct_Channel c = makeChannel(n, type, range, wire, unit);
    c.Parameter1 = coldJunction;
    return c;
}

// A platinum PT100-385 channel that is two-wire in ℃ unless told otherwise. Many rows only need
// some valid channel, and this is the one they use.
Struct_Channel pt(int n, const QString &unit = QStringLiteral("℃"), const QString &wire = QStringLiteral("二线制"))
{
    return channel(n, kRtd, QStringLiteral("PT100-385"), wire, unit);
}

// Concatenates each float's hex from Collection::FloatToHexLE, then uppercases the result so it
// matches the uppercase hex of rig.bodies().
QString floatsHex(std::initializer_list<float> values)
{
    QString out;
    for (float v : values)
        out += Collection::FloatToHexLE(v);
    return out.toUpper();
}

// Only these channels enabled in the unit.
void enable(SimServer &sim, quint64 mask)
{
    QByteArray b;
    for (int i = 7; i >= 0; --i)
        b.append(char((mask >> (8 * i)) & 0xFF));
    sim.registers().setBytes(SimModels::GalmorMaskStore, b);
}

// Each float32 takes two registers, so channel n's value sits 2*(n-1) registers into its block.
// For channel 3 that is 4 registers in.
void reading(SimServer &sim, int n, float celsius, float raw)
{
    sim.registers().setFloat32(SimModels::GalmorTempBlock + 2 * (n - 1), celsius);
    sim.registers().setFloat32(SimModels::GalmorRawBlock + 2 * (n - 1), raw);
}

// Joins the five fields that encode and decode carry. The channel number and Parameter2 are left
// out, so a comparison of this text ignores them.
QString fields(const Struct_Channel &c)
{
    return QStringList{c.Type, c.Range, c.Wire, c.Unit, c.Parameter1}.join(',');
}

} // namespace

class TstGalmor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    // scans and silentOrBadTrigger raise or lower the speed-up. Resetting it here keeps the next
    // test at kSpeedUp.
    void cleanup() { Timing::setSpeedUp(kSpeedUp); }

    void configurationWord_data();
    void configurationWord();
    void wordsTheUnitDoesNotHave_data();
    void wordsTheUnitDoesNotHave();
    void lists();
    void open();
    void scanSettings_data();
    void scanSettings();
    void scans();
    void silentOrBadTrigger_data();
    void silentOrBadTrigger();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void channelConfiguration();
    void coefficients();
    void coldJunction();
    void checkParameters_data();
    void checkParameters();
    void deviceParameters();
    void clock();
};

// Record <-> word, both ways.
void TstGalmor::configurationWord_data()
{
    // Each row must hold both ways: the record encodes to the word, and the word decodes back to
    // the same five fields.
    QTest::addColumn<Struct_Channel>("record");
    QTest::addColumn<int>("word");
    QTest::newRow("PT100-385 four-wire ℃") << channel(3, kRtd, "PT100-385", kFour, kC, kInternal) << 0x8220;
    QTest::newRow("ITS90 three-wire Ω") << channel(3, kRtd, "ITS90", kThree, kOhm, kInternal) << 0x8B90;
    QTest::newRow("K in V, fixed cold junction") << channel(1, kTc, "K", kTwo, "V", kFixed) << 0xA7C0;
    QTest::newRow("Pt-Pd in ℃, internal") << channel(1, kTc, "Pt-Pd", kTwo, kC, kInternal) << 0xAF00;
    QTest::newRow("100mA on 24 V") << channel(25, kAmp, "100mA-24V", kTwo, "A", kInternal) << 0x1041;
    QTest::newRow("100mA") << channel(25, kAmp, "100mA", kTwo, "A", kInternal) << 0x1001;
    QTest::newRow("1μA") << channel(26, kAmp, "1μA", kTwo, "A", kInternal) << 0x1006;
    QTest::newRow("voltage Auto") << channel(2, kVolt, "Auto", kTwo, "V", kInternal) << 0x000F;
    QTest::newRow("voltage 100mV") << channel(2, kVolt, "100mV", kTwo, "V", kInternal) << 0x0003;
    QTest::newRow("resistance 1MΩ three-wire") << channel(2, kRes, "1MΩ", kThree, kOhm, kInternal) << 0x2010;
    QTest::newRow("thermistor R(T) four-wire Ω") << channel(2, kNtc, "R(T)", kFour, kOhm, kInternal) << 0x93AF;
    QTest::newRow("thermistor 2.252kΩ ℃") << channel(2, kNtc, "2.252kΩ", kTwo, kC, kInternal) << 0x900F;
    // Frequency keeps no unit in its word.
    QTest::newRow("frequency") << channel(2, kFreq, "Auto", kTwo, "", kInternal) << 0x300F;
}

void TstGalmor::configurationWord()
{
    QFETCH(Struct_Channel, record);
    QFETCH(int, word);
    quint16 encoded = 0;
    QVERIFY(GalmorWords::encode(record, encoded));
    // Both sides are compared as hex text, so a mismatch prints readable hex.
    QCOMPARE(QString::number(encoded, 16), QString::number(word, 16));
    Struct_Channel back;
    QVERIFY(GalmorWords::decode(quint16(word), back));
    QCOMPARE(fields(back), fields(record));
}

void TstGalmor::wordsTheUnitDoesNotHave_data()
{
    // Rows with a word check that decoding fails. Rows with -1 check that encoding the record
    // fails.
    QTest::addColumn<int>("word");          // -1: encode `record` instead
    QTest::addColumn<Struct_Channel>("record");
    const Struct_Channel none;
    QTest::newRow("thermistor wired three-wire (word)") << 0x901F << none;
    QTest::newRow("type 4") << 0x4000 << none;
    QTest::newRow("voltage range 7") << 0x0007 << none;
    QTest::newRow("platinum model 12") << 0x8C00 << none;
    QTest::newRow("resistance wiring 3") << 0x2030 << none;
    QTest::newRow("current range 9") << 0x1009 << none;
    QTest::newRow("thermistor three-wire") << -1 << channel(1, kNtc, "R(T)", kThree, kC);
    QTest::newRow("platinum PT") << -1 << channel(1, kRtd, "PT", kTwo, kC);
    QTest::newRow("resistance Auto wiring") << -1 << channel(1, kRes, "1kΩ", "Auto", kOhm);
    QTest::newRow("humidity") << -1 << channel(1, "湿度", "Auto", kTwo, "%RH");
    QTest::newRow("thermocouple L") << -1 << channel(1, kTc, "L", kTwo, kC);
}

void TstGalmor::wordsTheUnitDoesNotHave()
{
    QFETCH(int, word);
    QFETCH(Struct_Channel, record);
    if (word >= 0) {
        // The record is filled with "x" first, so the Type comparison below proves that a failing
        // decode leaves the caller's record untouched.
        Struct_Channel c = channel(1, "x", "x", "x", "x", "x");
        QVERIFY(!GalmorWords::decode(quint16(word), c));
        QCOMPARE(c.Type, QString("x"));
        return;
    }
    quint16 w = 0x1234;
    QVERIFY(!GalmorWords::encode(record, w));
}

void TstGalmor::lists()
{
    CollectionGalmor d;
    QCOMPARE(d.GetChannelCount(), 26);
    // Channels up to 24 offer six types, while channel 25 offers only current.
    QCOMPARE(d.GetTypeList(24), QStringList({kRtd, kNtc, kTc, kVolt, kRes, kFreq}));
    QCOMPARE(d.GetTypeList(25), QStringList{kAmp});
    QCOMPARE(d.GetRangeList(kRtd).first(), QString("ITS90"));
    QCOMPARE(d.GetRangeList(kRtd).size(), 12);
    // "All" and an empty type give the same one-entry list.
    QCOMPARE(d.GetUnitList("All"), QStringList{"Auto"});
    QCOMPARE(d.GetUnitList(""), QStringList{"Auto"});
    QCOMPARE(d.GetRangeList("其他"), QStringList{"Auto"});
    QCOMPARE(d.GetWireList(kNtc), QStringList({kTwo, kFour}));
    // Ten channels at the medium speed take 1.0 s. An unknown speed name with 26 channels gives
    // 0.26.
    QCOMPARE(d.GetScanTime("中速", 10), 1.0);
    QCOMPARE(d.GetScanTime("其他", 26), 0.26);
    QCOMPARE(d.GetParameterEnable("R(T)"), CollectorProfile::columns({0, 1, 2, 3, 7, 8, 9, 10}));
    QCOMPARE(d.GetParameterEnable("Cu50-428"), CollectorProfile::columns({4, 7, 8, 9, 10}));
    QCOMPARE(d.GetParameterEnable("ITS90"), CollectorProfile::columns({0, 1, 2, 4, 5, 6, 7, 8, 9, 10}));
    QCOMPARE(d.GetParameterEnable("K"), CollectorProfile::columns({7, 8, 9, 10}));
    QCOMPARE(d.GetParameterHeaders().mid(8), QStringList({"MX+B(B)", "补偿方式", "补偿温度"}));
    QStringList items{"old"};
    // The list passed in is replaced, not appended to, so "old" must be gone.
    QVERIFY(d.GetParameter1List(kVolt, items));
    QCOMPARE(items, QStringList({kInternal, kFixed}));
    QVERIFY(d.GetParameter2List(kTc, items));
    QCOMPARE(items, QStringList({kInternal, kFixed}));
    QString baud;
    QCOMPARE(d.GetBaudList(baud).first(), QString("1200"));
    // Seven baud rates. deviceParameters relies on index 7 falling outside this list.
    QCOMPARE(d.GetBaudList(baud).size(), 7);
}

void TstGalmor::open()
{
    Rig rig;
    QVERIFY(rig.start("tcp"));
    QString result;
    // The opening result carries the identity text read from the unit on success, or an error name
    // on failure.
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("ARV26G0001"));
    // Probe to unit 00 (answered with one data byte), scan control (answered
    // in six bytes), identity.
    QCOMPARE(rig.bodies(), QStringList({"000300010001", "010610180000", "010310000005"}));
    QVERIFY(rig.dev->Close());

    // The scan control unanswered: "Set Scan Error" after three tries, closed.
    rig.sim.clearRequests();
    rig.sim.injectFault(SimFault::noReply(3).onRegister(Galmor::RegScanControl));
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Set Scan Error"));
    // The probe goes out once, then the scan-control write is tried three times before the driver
    // gives up.
    QCOMPARE(rig.bodies(), QStringList({"000300010001", "010610180000", "010610180000", "010610180000"}));
    // QTRY_VERIFY polls, so the driver may finish closing after open has returned.
    QTRY_VERIFY(!rig.dev->IsOpen());

    // Another model's identity (letter) is refused.
    rig.sim.registers().setText(Galmor::RegIdentity, "ARV26X0001", 5);
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("ID Error"));
    QTRY_VERIFY(!rig.dev->IsOpen());

    // Unit 00 unanswered: no address, no further frame.
    rig.sim.setAnswersUnitZero(false);
    rig.sim.clearRequests();
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Address Error"));
    // Only the probe is sent. Without a unit address nothing else is tried.
    QCOMPARE(rig.bodies(), QStringList{"000300010001"});
}

void TstGalmor::scanSettings_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QStringList>("bodies");   // none: refused before the first frame
    // The interval goes out as hours, minutes, seconds and hundredths, one byte each. Example:
    // 3725.25 s gives 1 h, 2 min, 5 s and 25 hundredths, so 01 02 05 19. The speed name picks the
    // value in the first frame.
    QTest::newRow("3725.25 s") << "快速" << 3725.25 << QStringList{"0106000E0003", "01101019000204" "01020519"};
    QTest::newRow("1.5 s") << "中速" << 1.5 << QStringList{"0106000E0002", "01101019000204" "00000132"};
    // In double precision 0.29 lies just below 0.29, so 0.29*100 truncates to 28 hundredths (0x1C)
    // instead of rounding to 29.
    QTest::newRow("0.29 s: hundredths cut") << "慢速" << 0.29 << QStringList{"0106000E0001", "01101019000204" "0000001C"};
    // An unknown speed name such as "x" still writes speed 0. 255 h 59 min is the largest interval
    // these rows show fitting.
    QTest::newRow("255 h 59 min") << "x" << 255 * 3600.0 + 59 * 60 << QStringList{"0106000E0000", "01101019000204" "FF3B0000"};
    // 256 hours overflows the hour byte. This row, the negative, the NaN and the infinite rows are
    // all refused before any frame is sent.
    QTest::newRow("256 h: does not fit") << "快速" << 256 * 3600.0 << QStringList{};
    QTest::newRow("negative") << "快速" << -1.0 << QStringList{};
    QTest::newRow("not a number") << "快速" << std::nan("") << QStringList{};
    QTest::newRow("infinite") << "中速" << HUGE_VAL << QStringList{};
}

void TstGalmor::scanSettings()
{
    QFETCH(QString, speed);
    QFETCH(double, interval);
    QFETCH(QStringList, bodies);
    Rig rig;
    QVERIFY(rig.openTcp());
    // Sets a one-channel list first, so a refused call can be seen to keep it.
    QVERIFY(rig.dev->SetCollect("快速", 1, {pt(1)}));
    rig.sim.clearRequests();
    QCOMPARE(rig.dev->SetCollect(speed, interval, {pt(1), pt(2)}), bodies.size() == 2);
    QCOMPARE(rig.bodies(), bodies);
    if (bodies.isEmpty())
        QVERIFY(rig.sim.requests().isEmpty());   // not a byte of any frame
    // A refused interval keeps the list of before: one value a scan.
    enable(rig.sim, bodies.size() == 2 ? 0x3 : 0x1);
    QList<double> values;
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values.size(), bodies.size() == 2 ? 2 : 1);
}

void TstGalmor::scans()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    enable(rig.sim, (1u << 2) | (1u << 4) | (1u << 6));   // channels 3, 5, 7
    // A channel's configuration word sits at RegConfig + n - 1, so offset 4 is channel 5 and
    // offset 6 is channel 7.
    rig.sim.registers().setRaw(Galmor::RegConfig + 4, 0x8280);   // channel 5 in Ω
    rig.sim.registers().setRaw(Galmor::RegConfig + 6, 0x0003);   // channel 7: 100 mV range
    reading(rig.sim, 3, 21.5f, 108.0f);
    reading(rig.sim, 5, 22.5f, 109.0f);
    reading(rig.sim, 7, 23.5f, 0.0625f);
    // The frame's ascending values go onto the list's records: 7, 3, 5.
    QVERIFY(rig.dev->SetCollect("快速", 1, {channel(7, kVolt, "100mV", kTwo, "V"), pt(3), pt(5, kOhm)}));
    rig.sim.clearRequests();
    QVERIFY(rig.dev->RequestData());
    // The list is seeded with 9.0 so the check shows that ReadOneScan replaces the list rather
    // than appending to it.
    QList<double> values{9.0};
    QVERIFY(rig.dev->ReadOneScan(values));
    // Channel 5, configured in Ω, yields its raw value 109.0. Channel 3 in ℃ yields its
    // temperature 21.5, and the voltage channel yields 0.0625.
    QCOMPARE(values, QList<double>({0.0625, 21.5, 109.0}));
    QCOMPARE(rig.bodies(), QStringList{"0106101A0001"});
    rig.sim.clearRequests();
    // ReadScan sends its own trigger, the same single write RequestData sends.
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, QList<double>({0.0625, 21.5, 109.0}));
    QCOMPARE(rig.bodies(), QStringList{"0106101A0001"});

    // No channel in the scan: the unit sends a frame without values.
    enable(rig.sim, 0);
    QVERIFY(rig.dev->SetCollect("快速", 1, {}));
    QVERIFY(rig.dev->RequestData());
    QVERIFY(rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());

    // The first trigger unanswered: ReadScan triggers once more.
    enable(rig.sim, 1u << 2);
    QVERIFY(rig.dev->SetCollect("快速", 1, {pt(3)}));
    rig.sim.clearRequests();
    rig.sim.injectFault(SimFault::noReply(1).onRegister(Galmor::RegTrigger));
    // A higher factor shortens the wait for the missing first reply. cleanup restores kSpeedUp
    // afterwards.
    Timing::setSpeedUp(200);
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, QList<double>{21.5});
    QCOMPARE(rig.bodies(), QStringList({"0106101A0001", "0106101A0001"}));
}

void TstGalmor::silentOrBadTrigger_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("waits");   // the line stays silent: the reader's rounds run out
    QTest::newRow("silent") << SimFault::noReply() << true;
    QTest::newRow("exception") << SimFault::exception(0x04) << false;
    QTest::newRow("bad crc") << SimFault::corruptCheck() << false;
    QTest::newRow("another address") << SimFault::wrongAddress(1, 0x02) << false;
    // Three values where two are listed: no value is taken from it.
    QTest::newRow("longer frame") << SimFault::trailingBytes(QByteArray(4, '\0')) << false;
}

void TstGalmor::silentOrBadTrigger()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, waits);
    Rig rig;
    QVERIFY(rig.openTcp());
    enable(rig.sim, 0x3);
    QVERIFY(rig.dev->SetCollect("快速", 1, {pt(1), pt(2)}));
    rig.sim.injectFault(fault.onRegister(Galmor::RegTrigger));
    // The silent line waits its rounds out (52 x 3 s), sped up a lot; a bad
    // reply ends the read at once, well inside rounds that last 7.8 s here
    // (the rest is the room a busy machine has).
    Timing::setSpeedUp(waits ? 500 : 20);
    QVERIFY(rig.dev->RequestData());
    // Seeded with 1.0 so a failed read can be seen to leave the list empty, not stale.
    QList<double> values{1.0};
    QElapsedTimer t;
    t.start();
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    if (!waits)
        QVERIFY2(t.elapsed() < Timing::realMs(52 * 3000) / 2, qPrintable(QString::number(t.elapsed())));
    // The next trigger is answered as usual.
    QVERIFY(rig.dev->RequestData());
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 2);
}

void TstGalmor::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    // Channel 25 accepts only current, so resistance fails the type check.
    QTest::newRow("25 as resistance") << QList<Struct_Channel>{channel(25, kRes, "Auto", kTwo, kOhm)}
                                      << "25:Type Error！";
    // Channels 0 and 27 lie outside the unit's 26 and are reported as type errors with their own
    // number.
    QTest::newRow("channel 27") << QList<Struct_Channel>{channel(27, kAmp, "Auto", kTwo, "A")} << "27:Type Error！";
    QTest::newRow("channel 0") << QList<Struct_Channel>{pt(0)} << "0:Type Error！";
    QTest::newRow("PT range") << QList<Struct_Channel>{channel(2, kRtd, "PT", kTwo, kC)} << "2:Range Error！";
    QTest::newRow("thermistor three-wire") << QList<Struct_Channel>{channel(2, kNtc, "R(T)", kThree, kC)}
                                           << "2:Wire Error！";
    QTest::newRow("voltage in ℃") << QList<Struct_Channel>{channel(2, kVolt, "1V", kTwo, kC)} << "2:Unit Error！";
    // A four-wire channel 5 takes channel 17 with it. Whichever of the two comes first in the
    // list, 17 is the one reported as taken.
    QTest::newRow("5 four-wire and 17") << QList<Struct_Channel>{pt(5, kC, kFour), pt(17)} << "17已被占用！";
    QTest::newRow("17 and 5 four-wire") << QList<Struct_Channel>{pt(17), pt(5, kC, kFour)} << "17已被占用！";
    QTest::newRow("15 three-wire") << QList<Struct_Channel>{pt(15, kC, kThree)} << "15不能被设置为:三线制";
    // Three distinct units (℃, Ω and V) exceed the two a scan may hold.
    QTest::newRow("three units") << QList<Struct_Channel>{pt(1), pt(2, kOhm), channel(3, kVolt, "1V", kTwo, "V")}
                                 << "通道单位不许超过2个！";
}

void TstGalmor::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig;
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstGalmor::channelConfiguration()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // Channel 5 on four wires passes without 17 in the list; the words in
    // the list's order, then the mask of exactly the listed channels.
    rig.sim.clearRequests();
    // Success leaves the message as given. Only a failure writes one.
    QString message = "kept";
    const QList<Struct_Channel> list{pt(5, kC, kFour), channel(26, kAmp, "100mA-24V", kTwo, "A"),
                                     channel(1, kTc, "K", kTwo, kC, kFixed)};
    QVERIFY(rig.dev->SetChannels(list, message));
    QCOMPARE(message, QString("kept"));
    // Each channel's word is written at RegConfig + n - 1, so channel 26 goes to offset 25. The
    // mask for channels 1, 5 and 26 comes last, as eight bytes.
    QCOMPARE(rig.bodies(), QStringList({"010610248220", "010610391041", "01061020A740",
                                        "01101017000408" "0000000002000011"}));

    rig.sim.registers().setFloat32(Galmor::RegColdJunction, 23.5f);
    // The seeded pt(9) must be replaced by the channels the unit has enabled.
    QList<Struct_Channel> back{pt(9)};
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannels(back));
    // The channels come back in ascending channel order, not in the order SetChannels was given.
    QCOMPARE(channelNumbers(back), QList<int>({1, 5, 26}));
    QCOMPARE(fields(back[0]), QString("热电偶,K,二线制,℃,固定冷端"));
    QCOMPARE(back[0].Parameter2, QString("23.5"));
    QCOMPARE(fields(back[1]), QString("铂电阻,PT100-385,四线制,℃,内部补偿"));
    QCOMPARE(fields(back[2]), QString("直流电流,100mA-24V,二线制,A,内部补偿"));
    // First the mask is read, then each enabled channel's word in ascending order. Right after
    // channel 1's word comes the cold-junction read, which is where its Parameter2 of 23.5 comes
    // from.
    QCOMPARE(rig.bodies(), QStringList({"010310170002", "010310200001", "010301F00001", "010310240001",
                                        "010310390001"}));

    // A word the unit cannot have fails the read; the caller's list stays.
    rig.sim.registers().setRaw(Galmor::RegConfig + 4, 0x901F);
    back = {pt(9)};
    QVERIFY(!rig.dev->GetChannels(back));
    QCOMPARE(channelNumbers(back), QList<int>{9});

    // A word not taken: "Set Range Error！", the mask as it was.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(Galmor::RegConfig + 1));
    QVERIFY(!rig.dev->SetChannels({pt(1), pt(2)}, message));
    QCOMPARE(message, QString("Set Range Error！"));
    QCOMPARE(rig.sim.registers().bytes(SimModels::GalmorMaskStore, 4), QByteArray::fromHex("0000000002000011"));
    rig.sim.clearFaults();
    // With every word taken but the mask write unanswered, the error names the state instead.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(Galmor::RegEnableMask));
    QVERIFY(!rig.dev->SetChannels({pt(1), pt(2)}, message));
    QCOMPARE(message, QString("Set State Error！"));
}

void TstGalmor::coefficients()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // The simulator keeps windows apart by their start and length, so the six-float and the
    // two-float windows at 0x0014 coexist.
    rig.sim.setWindowFloats(0x0014, {100.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f});
    rig.sim.setWindowFloats(0x0014, {2.0f, -1.0f});

    // Channel 3 ITS-90: word, window of twelve registers (Rtp first), gain
    // and offset, cold junction.
    Struct_Channel c = pt(3);
    c.Range = "ITS90";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(c));
    // The reads go word, twelve-register coefficient window, four-register gain and offset, then
    // the cold junction. A channel's window starts at 0x0010 + 2*(n-1), which for channel 3 is
    // 0x0014.
    QCOMPARE(rig.bodies(), QStringList({"010310220001", "01030014000C", "010300140004", "010301F00001"}));
    QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6}),
             QStringList({"1.500000000000E+00", "2.500000000000E+00", "3.500000000000E+00", "0",
                          "1.005000000000E+02", "4.500000000000E+00", "5.500000000000E+00"}));
    QCOMPARE(c.MX_B_M, 2.0f);
    QCOMPARE(c.MX_B_B, -1.0f);
    QCOMPARE(c.Parameter1, kInternal);
    // "25" is the cold-junction temperature the simulator starts with.
    QCOMPARE(c.Parameter2, QString("25"));

    // A voltage channel: no coefficients of its own.
    Struct_Channel v = channel(2, kVolt, "1V", kTwo, "V");
    v.A_C0 = "7";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(v));
    QCOMPARE(rig.bodies(), QStringList({"010310210001", "010300120004", "010301F00001"}));
    // The old "7" is overwritten with "0", since a voltage channel has no coefficient window of
    // its own.
    QCOMPARE(v.A_C0, QString("0"));

    // Written back: ITS-90 in the window's order, then gain and offset;
    // with an empty cold-junction mode neither the word nor the temperature.
    c.Parameter1.clear();
    c.MX_B_M = 1.5f;
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList({"01100014000C18" + floatsHex({100.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}),
                                        "01100014000408" + floatsHex({1.5f, -1.0f})}));
    // R(T) and another platinum model.
    Struct_Channel r = channel(4, kNtc, "R(T)", kTwo, kC);
    r.A_C0 = "1e-3";
    Struct_Channel cu = channel(6, kRtd, "Cu50-428", kTwo, kC);
    cu.R0_C4 = "50";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(r));
    QVERIFY(rig.dev->SetChannelParameter(cu));
    // Channel 4 starts at 0x0016 and channel 6 at 0x001A, matching 0x0010 + 2*(n-1). A record
    // whose gain and offset were never set writes 1 and 0. Cu50-428 writes only R0, in a
    // two-register window.
    QCOMPARE(rig.bodies(), QStringList({"01100016000810" + floatsHex({1e-3f, 0, 0, 0}),
                                        "01100016000408" + floatsHex({1, 0}),
                                        "0110001A000204" + floatsHex({50}),
                                        "0110001A000408" + floatsHex({1, 0})}));
    // The windows of one start are kept apart.
    QCOMPARE(rig.sim.windowFloats(0x0016, 8).value(0), 1e-3f);
    QCOMPARE(rig.sim.windowFloats(0x0016, 4), QList<float>({1.0f, 0.0f}));

    // Texts that are no numbers and channels the unit does not have: nothing sent.
    rig.sim.clearRequests();
    r.B_C1 = "x";
    QVERIFY(!rig.dev->SetChannelParameter(r));
    Struct_Channel t = channel(1, kTc, "K", kTwo, kC, kFixed);
    t.Parameter2 = "warm";
    QVERIFY(!rig.dev->SetChannelParameter(t));
    Struct_Channel far = pt(27);
    QVERIFY(!rig.dev->SetChannelParameter(far));
    QVERIFY(!rig.dev->GetChannelParameter(far));
    // Each of the four calls fails before the first byte is sent.
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstGalmor::coldJunction()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    Struct_Channel t = channel(1, kTc, "K", kTwo, kC, kFixed);
    t.Parameter2 = "18.5";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(t));
    // The order is the configuration word, then the cold-junction temperature as a float32 at
    // RegColdJunction, then gain and offset.
    QCOMPARE(rig.bodies(), QStringList({"01061020A740", "011001F0000204" + floatsHex({18.5f}),
                                        "01100010000408" + floatsHex({1, 0})}));
    QCOMPARE(rig.sim.registers().float32(Galmor::RegColdJunction), 18.5f);

    // Only an answer to the write with a good CRC counts: four tries, then false.
    for (const SimFault &f : {SimFault::corruptCheck(SimFault::Always),
                              SimFault::rawReply(simWithCrc(QByteArray::fromHex("010601F00000")), SimFault::Always),
                              SimFault::noReply(SimFault::Always)}) {
        rig.sim.clearFaults();
        rig.sim.injectFault(f.onRegister(Galmor::RegColdJunction).onFunction(0x10));
        rig.sim.clearRequests();
        QVERIFY(!rig.dev->SetChannelParameter(t));
        // mid(1) skips the word write. The temperature write is then tried four times, and gain
        // and offset are never sent after it fails.
        QCOMPARE(rig.bodies().mid(1), repeated(4, "011001F0000204" + floatsHex({18.5f})));
    }
}

void TstGalmor::checkParameters_data()
{
    QTest::addColumn<QStringList>("temperatures");
    QTest::addColumn<QString>("message");   // empty: passes
    // The temperatures are compared as numbers, so "25" and "25.0" match.
    QTest::newRow("25 and 25.0") << QStringList{"25", "25.0"} << "";
    // An empty list fails with the same message as differing temperatures.
    QTest::newRow("none") << QStringList{} << "Parameter2参数需要相同！";
    QTest::newRow("25 and 26") << QStringList{"25", "26"} << "Parameter2参数需要相同！";
    QTest::newRow("not a number") << QStringList{"25", "warm"} << "请检查Parameter2参数是否合规！";
    // A blank text fails the parse check, the same way "warm" does.
    QTest::newRow("blank") << QStringList{""} << "请检查Parameter2参数是否合规！";
}

void TstGalmor::checkParameters()
{
    QFETCH(QStringList, temperatures);
    QFETCH(QString, message);
    CollectionGalmor d;
    QList<Struct_Channel> rows;
    for (const QString &t : temperatures) {
        Struct_Channel c = pt(rows.size() + 1);
        c.Parameter2 = t;
        rows << c;
    }
    QString got;
    QCOMPARE(d.CheckParameters(rows, got), message.isEmpty());
    QCOMPARE(got, message);
}

void TstGalmor::deviceParameters()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // filter is seeded so the check shows that GetParameters leaves it unchanged.
    QString serial, version, address, baud, ip, mask, port, filter = "untouched";
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filter}),
             QStringList({"ARV26G0001", "1", "01", "9600", "192.168.1.100", "255.255.255.0", "502", "untouched"}));
    // Index 7 is one past the seven baud rates, so the read fails. Index 3 restores the 9600
    // reported above.
    rig.sim.registers().setU16(Galmor::RegBaudIndex, 7);
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    rig.sim.registers().setU16(Galmor::RegBaudIndex, 3);
    rig.sim.registers().setText(Galmor::RegIdentity, "ARV26X0001", 5);
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // The read fails on the wrong identity but still reports the serial it read.
    QCOMPARE(serial, QString("ARV26X0001"));

    // Sixteen-bit values low byte first, each write answered by byte count and data.
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetParameters("0A", "57600", "10.0.0.9", "255.255.0.0", "502", "", message));
    QCOMPARE(message, QString("设置成功，重启后生效。"));
    // Sixteen-bit values go out low byte first. Address 0A gives 0A00, baud 57600 (index 6) gives
    // 0600, and port 502 (0x01F6) gives F601. The mask and the IP go out one byte per octet, and
    // the port is written last.
    QCOMPARE(rig.bodies(), QStringList({"01100001000102" "0A00", "01100002000102" "0600",
                                        "01100004000204" "0A000009", "01100006000204" "FFFF0000",
                                        "01100003000102" "F601"}));
    rig.sim.clearRequests();
    // A three-octet IP, an address not given as two digits, and a port of 65536 are each refused
    // before sending.
    QVERIFY(!rig.dev->SetParameters("01", "9600", "192.168.1", "255.255.0.0", "502", "", message));
    QVERIFY(!rig.dev->SetParameters("1", "9600", "192.168.1.2", "255.255.0.0", "502", "", message));
    QVERIFY(!rig.dev->SetParameters("01", "9600", "192.168.1.2", "255.255.0.0", "65536", "", message));
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstGalmor::clock()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetTime(QDateTime(QDate(2025, 7, 28), QTime(14, 5, 9))));
    // Six fields go out as one byte each, in three registers. 25 appears as 0x19 and 28 as 0x1C.
    QCOMPARE(rig.bodies(), QStringList{"01101010000306" "19071C0E0509"});
    QCOMPARE(rig.sim.registers().bytes(Galmor::RegClock, 3), QByteArray::fromHex("19071c0e0509"));
    rig.sim.clearRequests();
    // A year out of range and an invalid QDateTime are refused without a frame.
    QVERIFY(!rig.dev->SetTime(QDateTime(QDate(1999, 1, 1), QTime(0, 0))));
    QVERIFY(!rig.dev->SetTime(QDateTime()));
    QCOMPARE(rig.sim.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TstGalmor)
#include "tst_galmor.moc"
