// The Jorvel thermometer beyond the contract every model keeps
// (tst_conformance): the probe-memory protocol (its framing and the codecs
// between probe records and channel records, as tables), the probes read
// and written end to end over TCP and a pty, the scan, the settings and the
// clock, and the bad input a probe or a line can give.
#include "CollectionJorvel.h"
#include "DriverRig.h"
#include "JorvelConstants.h"
#include "JorvelProbe.h"
#include "BleLink.h"
#include "FakeBleBackend.h"

#include <QMutex>
#include <QSettings>

#include <cstring>
#include <thread>
#include <vector>

// Registers JorvelProbe::Write as a Qt metatype, which QTest::addColumn and QFETCH need for a
// column of that type.
Q_DECLARE_METATYPE(JorvelProbe::Write)

namespace {

constexpr double kSpeedUp = 20.0;

// Type, range, wire and unit texts the driver uses; kAuto serves as type, range and wiring in
// these tests.
const QString kAuto = QStringLiteral("自动");
const QString kRtd = QStringLiteral("铂电阻");
const QString kNtc = QStringLiteral("热敏电阻");
const QString kTc = QStringLiteral("热电偶");
const QString kC = QStringLiteral("℃");

// The driver under test, with CollectionJorvel::getProbe made public.
class TestJorvel : public CollectionJorvel
{
public:
    using CollectionJorvel::getProbe;
};

struct Rig : DriverRig<TestJorvel>
{
    Rig() : DriverRig(QString::fromLatin1(Jorvel::Model)) {}
};

// Probe memory built by the simulator's model with the fixed serial "SN123456", so the encode test
// can check that serial and date bytes are copied from the current record.
QByteArray record(int channel, int type, int subtype, const QList<double> &d)
{
    return SimModels::jorvelRecord(channel, type, subtype, d, "SN123456");
}

QString e12(double v)
{
    return QString::number(v, 'E', 12);
}

// Automatic wiring and ℃, as decode sets them, so these channels pass the wire and unit checks.
Struct_Channel probe(int n, const QString &type, const QString &range)
{
    return makeChannel(n, type, range, kAuto, kC);
}

// Upper case, to compare frames with the hex literals in the tests.
QString hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex()).toUpper();
}

} // namespace

class TstJorvel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void probeFraming();
    void decodeRecords_data();
    void decodeRecords();
    void encodeWrites_data();
    void encodeWrites();
    void endToEnd_data();
    void endToEnd();
    void badProbes();
    void channelConfiguration();
    void settings();
    void overBluetooth();
};

void TstJorvel::probeFraming()
{
    const JorvelProbe::Framing f;
    QCOMPARE(hex(f.frame(JorvelProbe::query(1))), QString("030B0109"));
    QCOMPARE(hex(f.frame(JorvelProbe::query(2))), QString("030B020A"));
    const Modbus::ReplyForm form;
    // replyLength reports 0 while no byte has arrived, the whole length once the first byte is in
    // (04 gives 5, the same as the five-byte acknowledgement below) and -1 for a first byte it
    // rejects.
    QCOMPARE(f.replyLength(QByteArray(), form), 0);
    QCOMPARE(f.replyLength(QByteArray::fromHex("04"), form), 5);
    QCOMPARE(f.replyLength(QByteArray::fromHex("01"), form), -1);
    QByteArray body;
    const QByteArray ack = QByteArray::fromHex("040901000C");
    QCOMPARE(f.check(ack, form, body), Modbus::Framing::Check::Good);
    // On a good frame the body is the whole frame.
    QCOMPARE(body, ack);
    // Changing only the last byte turns a good frame into BadCrc.
    QCOMPARE(f.check(QByteArray::fromHex("040901000D"), form, body), Modbus::Framing::Check::BadCrc);
    QCOMPARE(f.check(QByteArray::fromHex("05090100"), form, body), Modbus::Framing::Check::Refused);
    QVERIFY(JorvelProbe::isNoProbe(QByteArray::fromHex("040B02000D")));
    QVERIFY(!JorvelProbe::isNoProbe(ack));
}

void TstJorvel::decodeRecords_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("ok");
    // Type, Range, then A B C D R0 A4 B4 ("keep": as the caller had it).
    QTest::addColumn<QStringList>("fields");
    using namespace Jorvel;
    const QString k = QStringLiteral("keep");
    // For ITS90 the first double is R0 and the rest A, B, C, A4, B4, with D shown as "0"; two
    // doubles are too few and leave all seven fields as they were.
    QTest::newRow("ITS90") << record(1, TypePlatinum, SubtypeIts90, {100.5, 1, 2, 3, 4, 5}) << 1 << true
                           << QStringList{kRtd, "ITS90", e12(1), e12(2), e12(3), "0", e12(100.5), e12(4), e12(5)};
    QTest::newRow("ITS90 with two doubles") << record(1, TypePlatinum, SubtypeIts90, {100.5, 1}) << 1 << true
                                            << QStringList{kRtd, "ITS90", k, k, k, k, k, k, k};
    // PT100 takes R0 alone and sets the other six to "0".
    QTest::newRow("PT100") << record(2, TypePlatinum, SubtypePt100, {99.75}) << 2 << true
                           << QStringList{kRtd, "PT100", "0", "0", "0", "0", e12(99.75), "0", "0"};
    // Four doubles and the 8-byte block: 80 characters, read.
    QTest::newRow("CVD") << record(1, TypePlatinum, SubtypeCvd, {100, 3.9e-3, -5.8e-7, -4.2e-12}) << 1 << true
                         << QStringList{kRtd, "CVD", e12(3.9e-3), e12(-5.8e-7), e12(-4.2e-12), "0", e12(100), "0", "0"};
    // R(T) and thermocouple S take four doubles into A to D and set the rest to "0"; automatic
    // thermistors and thermocouples K and U take none and leave all seven.
    QTest::newRow("R(T)") << record(2, TypeThermistor, SubtypeRT, {1e-3, 2e-4, 3e-7, 4e-8}) << 2 << true
                          << QStringList{kNtc, "R(T)", e12(1e-3), e12(2e-4), e12(3e-7), e12(4e-8), "0", "0", "0"};
    QTest::newRow("thermistor, automatic") << record(1, TypeThermistor, SubtypeThermistorAuto, {}) << 1 << true
                                           << QStringList{kNtc, kAuto, k, k, k, k, k, k, k};
    QTest::newRow("thermocouple K") << record(1, TypeThermocouple, 5, {}) << 1 << true
                                    << QStringList{kTc, "K", k, k, k, k, k, k, k};
    QTest::newRow("thermocouple S") << record(1, TypeThermocouple, SubtypeThermocoupleS, {1, 2, 3, 4}) << 1 << true
                                    << QStringList{kTc, "S", e12(1), e12(2), e12(3), e12(4), "0", "0", "0"};
    QTest::newRow("thermocouple U") << record(2, TypeThermocouple, 12, {}) << 2 << true
                                    << QStringList{kTc, "U", k, k, k, k, k, k, k};
    // Refused: thermocouple 13 while U at 12 is accepted, type 4, platinum subtype 4, a channel-2
    // record read as channel 1, and a record cut to 15 bytes.
    QTest::newRow("thermocouple 13") << record(1, TypeThermocouple, 13, {}) << 1 << false << QStringList{};
    QTest::newRow("type 4") << record(1, 4, 1, {1, 2, 3, 4}) << 1 << false << QStringList{};
    QTest::newRow("platinum subtype 4") << record(1, TypePlatinum, 4, {1}) << 1 << false << QStringList{};
    QTest::newRow("another channel's record") << record(2, TypePlatinum, SubtypePt100, {99.75}) << 1 << false
                                              << QStringList{};
    QTest::newRow("cut after the date") << record(1, TypePlatinum, SubtypePt100, {}).left(15) << 1 << false
                                        << QStringList{};
}

void TstJorvel::decodeRecords()
{
    QFETCH(QByteArray, record);
    QFETCH(int, channel);
    QFETCH(bool, ok);
    QFETCH(QStringList, fields);
    Struct_Channel c = makeChannel(channel);
    // All seven set to "keep" and MX_B_M to 7, so the checks show which fields decode writes and,
    // on refusal, that it touches none.
    c.A_C0 = c.B_C1 = c.C_C2 = c.D_C3 = c.R0_C4 = c.A4_C5 = c.B4_C6 = QStringLiteral("keep");
    c.MX_B_M = 7.0f;
    const Struct_Channel before = c;
    QCOMPARE(JorvelProbe::decode(record, channel, c), ok);
    if (!ok) {
        QCOMPARE(c.Type, before.Type);   // nothing taken from a refused record
        QCOMPARE(c.MX_B_M, 7.0f);
        return;
    }
    // On success decode also sets wiring, unit, MX_B_M, MX_B_B and Parameter1 to fixed values,
    // whatever the channel held.
    QCOMPARE(QStringList({c.Type, c.Range, c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6}), fields);
    QCOMPARE(c.Wire, kAuto);
    QCOMPARE(c.Unit, kC);
    QCOMPARE(c.MX_B_M, 1.0f);
    QCOMPARE(c.MX_B_B, 0.0f);
    QCOMPARE(c.Parameter1, QString("NULL"));
}

void TstJorvel::encodeWrites_data()
{
    QTest::addColumn<Struct_Channel>("channel");
    QTest::addColumn<JorvelProbe::Write>("write");
    QTest::addColumn<int>("frameBytes");   // with length byte and checksum
    QTest::addColumn<QString>("head");     // the frame's first five bytes
    using W = JorvelProbe::Write;
    Struct_Channel its90 = probe(1, kRtd, "ITS90");
    its90.R0_C4 = "100.5";
    its90.A_C0 = "1e-3";
    // Frame size grows by 8 per double: 25 with none, 33 with R0, 57 with four, 73 with six.
    QTest::newRow("ITS90: six doubles") << its90 << W::Frame << 73 << "4809010101";
    Struct_Channel k = probe(1, kTc, "K");
    QTest::newRow("thermocouple K: no doubles") << k << W::Frame << 25 << "1809010305";
    Struct_Channel s = probe(2, kTc, "S");
    s.A_C0 = "2";
    QTest::newRow("thermocouple S: four") << s << W::Frame << 57 << "3809020309";
    Struct_Channel pt = probe(1, kRtd, "PT100");
    pt.R0_C4 = "99.9";
    QTest::newRow("PT100: R0") << pt << W::Frame << 33 << "2009010102";
    Struct_Channel zero = probe(1, kRtd, "CVD");
    zero.R0_C4 = "0";
    // Nothing is written when a platinum R0 is zero or blank, or a thermistor leaves A unset.
    QTest::newRow("platinum, R0 zero") << zero << W::Nothing << 0 << "";
    zero.R0_C4 = "";
    QTest::newRow("platinum, R0 blank") << zero << W::Nothing << 0 << "";
    Struct_Channel rtAuto = probe(2, kNtc, kAuto);
    QTest::newRow("thermistor, A zero, any function") << rtAuto << W::Nothing << 0 << "";
    rtAuto.A_C0 = "1e-3";
    // A nonzero A on an automatic-range thermistor is refused, as are any coefficient text that is
    // no number, an automatic type and a thermocouple range with no code.
    QTest::newRow("thermistor, automatic") << rtAuto << W::Refused << 0 << "";
    Struct_Channel bad = probe(1, kRtd, "ITS90");
    bad.R0_C4 = "100";
    bad.B4_C6 = "x";
    QTest::newRow("a text that is no number") << bad << W::Refused << 0 << "";
    bad.R0_C4 = "one hundred";
    QTest::newRow("key that is no number") << bad << W::Refused << 0 << "";
    QTest::newRow("type automatic") << probe(1, kAuto, kAuto) << W::Refused << 0 << "";
    QTest::newRow("thermocouple of no code") << probe(1, kTc, "Q") << W::Refused << 0 << "";
}

void TstJorvel::encodeWrites()
{
    QFETCH(Struct_Channel, channel);
    QFETCH(JorvelProbe::Write, write);
    QFETCH(int, frameBytes);
    QFETCH(QString, head);
    // Every row encodes against a PT100 platinum record with R0 100 for the row's own channel.
    const QByteArray current = record(channel.channel, Jorvel::TypePlatinum, Jorvel::SubtypePt100, {100.0});
    QByteArray body;
    QCOMPARE(JorvelProbe::encode(current, channel, body), write);
    // Other outcomes leave no body to check.
    if (write != JorvelProbe::Write::Frame)
        return;
    const QByteArray frame = JorvelProbe::Framing().frame(body);
    QCOMPARE(frame.size(), frameBytes);
    QCOMPARE(hex(frame.left(5)), head);
    // Serial number and date, and the probe's own block, as they were.
    QCOMPARE(frame.mid(5, 11), current.mid(5, 11));
    // Both ends share one layout, so these offsets hold whatever number of doubles lies between.
    QCOMPARE(frame.mid(frame.size() - 9, 8), current.mid(current.size() - 9, 8));
    // The last byte is the checksum of all the bytes before it.
    QCOMPARE(JorvelProbe::checksum(frame.left(frame.size() - 1)), quint8(frame.back()));
    // Too short a current record to copy from: refused.
    QCOMPARE(JorvelProbe::encode(current.left(20), channel, body), JorvelProbe::Write::Refused);
}

void TstJorvel::endToEnd_data()
{
    DRIVER_LINK_ROWS();
}

void TstJorvel::endToEnd()
{
    QFETCH(QString, kind);
    Rig rig;
    START_DRIVER_RIG(rig, kind);
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QCOMPARE(result, QString("JRV2P00001"));
    QCOMPARE(rig.bodies().first(), QString("000300160001"));   // the broadcast probe only

    // The probes as they are plugged in.
    QList<Struct_Channel> channels;
    QVERIFY(rig.dev->GetChannels(channels));
    // Coefficients are compared through e12, the form decode produces.
    QCOMPARE(channelNumbers(channels), (QList<int>{1, 2}));
    QCOMPARE(channels[0].Type, kRtd);
    QCOMPARE(channels[0].Range, QString("ITS90"));
    QCOMPARE(channels[0].R0_C4, e12(100.0123));
    QCOMPARE(channels[1].Type, kNtc);
    QCOMPARE(channels[1].D_C3, e12(8.0e-8));

    // A probe rewritten: the query, the write, the acknowledgement; it reads back.
    Struct_Channel c = channels[1];
    c.A_C0 = "1.25e-3";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    // Exactly two requests: the probe query, then the write built from that query's record.
    QCOMPARE(rig.sim.requests().size(), 2);
    QCOMPARE(hex(rig.sim.requests()[0]), QString("030B020A"));
    QVERIFY(hex(rig.sim.requests()[1]).startsWith("3809020201"));
    Struct_Channel back = makeChannel(2);
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.A_C0, e12(1.25e-3));
    // B_C1 keeps the probe's earlier value, so the write changed only A.
    QCOMPARE(back.B_C1, e12(2.4e-4));

    // The scan: the values in the order of the list.
    rig.sim.registers().setFloat32(Jorvel::RegMeasurements, 21.5f);
    rig.sim.registers().setFloat32(Jorvel::RegMeasurements + Jorvel::Channel2Byte / 2, -3.25f);
    // Channel 2 comes first in the list, so its -3.25 leads the values.
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {makeChannel(2, kAuto, kAuto, kAuto, kC), makeChannel(1)}));
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{-3.25, 21.5}));
    // A new SetCollect replaces the list, and ReadScan then returns one value.
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {makeChannel(2)}));
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, QList<double>{-3.25});
    // Channel 3, outside the two channels listed above, is refused.
    QVERIFY(!rig.dev->SetCollect("标准", 1.0, {makeChannel(3)}));

    // The clock: one byte a field, in base 16.
    rig.sim.clearRequests();
    // The time goes out as one request, whose body is compared whole.
    QVERIFY(rig.dev->SetTime(QDateTime(QDate(2031, 12, 5), QTime(14, 7, 9))));
    QCOMPARE(rig.bodies(), QStringList{"011000200003061F0C050E0709"});

    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
}

void TstJorvel::badProbes()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    SimRegisters &r = rig.sim.registers();

    // A record whose checksum is wrong is no record: not read, not written back.
    SimModels::setJorvelBadChecksum(r, 1, true);
    Struct_Channel c = makeChannel(1);
    QVERIFY(!rig.dev->GetChannelParameter(c));
    // The failed read wrote nothing into c.
    QCOMPARE(c.Type, QString());
    Struct_Channel w = probe(1, kRtd, "ITS90");
    w.R0_C4 = "100";
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetChannelParameter(w));
    for (const QByteArray &req : rig.sim.requests())
        QVERIFY2(quint8(req.at(1)) != Jorvel::ProbeWrite, req.toHex().constData());
    QList<Struct_Channel> list{makeChannel(7)};
    QVERIFY(!rig.dev->GetChannels(list));
    QCOMPARE(channelNumbers(list), QList<int>{7});   // the caller's list unchanged
    SimModels::setJorvelBadChecksum(r, 1, false);
    // ... and one spoilt by the line.
    rig.sim.injectFault(SimFault::corruptCheck().onFunction(Jorvel::ProbeQuery));
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.Range, QString("ITS90"));

    // A record of a type the thermometer does not have.
    SimModels::setJorvelProbe(r, 1, record(1, 7, 1, {1, 2, 3, 4}));
    c = makeChannel(1);
    QVERIFY(!rig.dev->GetChannelParameter(c));

    // No probe on channel 2: read as it was, listed empty, never written.
    SimModels::setJorvelProbe(r, 2, QByteArray());
    c = makeChannel(2);
    c.A_C0 = "as it was";
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("as it was"));
    // Channel 1 is restored as a PT100 probe so GetChannels can succeed and list both channels.
    SimModels::setJorvelProbe(r, 1, record(1, Jorvel::TypePlatinum, Jorvel::SubtypePt100, {100.0}));
    list.clear();
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[1].Type, QString());
    rig.sim.clearRequests();
    w = probe(2, kNtc, "R(T)");
    w.A_C0 = "1e-3";
    QVERIFY(!rig.dev->SetChannelParameter(w));
    // A write to the empty probe sends its query and stops there.
    QCOMPARE(rig.sim.requestCount(), 1);   // the query alone

    // Channel 3: nothing sent.
    rig.sim.clearRequests();
    c = makeChannel(3);
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);

    // A platinum record whose R0 is blank: the query alone, success.
    w = probe(1, kRtd, "PT100");
    QVERIFY(rig.dev->SetChannelParameter(w));
    QCOMPARE(rig.sim.requestCount(), 1);

    // A closed link: failures, no values.
    QVERIFY(rig.dev->Close());
    // c is reset to channel 1 inside the call.
    QVERIFY(!rig.dev->GetChannelParameter(c = makeChannel(1)));
    QList<double> values;
    // SetCollect is still accepted on a closed link; the scan read is what fails.
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {makeChannel(1)}));
    QVERIFY(!rig.dev->ReadOneScan(values));
}

void TstJorvel::channelConfiguration()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    QString message;
    // "自动" on both channels: the probes stay as they are.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannels({probe(1, kAuto, kAuto), probe(2, kAuto, kAuto)}, message));
    QCOMPARE(rig.sim.requestCount(), 0);
    QCOMPARE(rig.refusedChannels({}), QString("No Channel！"));
    // A thermistor with automatic range is refused at the range check.
    QCOMPARE(rig.refusedChannels({probe(1, kAuto, kAuto), probe(2, kNtc, kAuto)}), QString("2:Range Error！"));
    QCOMPARE(rig.refusedChannels({probe(3, kRtd, "ITS90")}), QString("3:Type Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(1, kRtd, "ITS90", QStringLiteral("四线制"), kC)}),
             QString("1:Wire Error！"));

    // A probe write that is not acknowledged.
    Struct_Channel w = probe(1, kTc, "K");
    // Always makes every probe write go unanswered; after clearFaults the same call succeeds and K
    // reads back.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(Jorvel::ProbeWrite));
    QVERIFY(!rig.dev->SetChannels({w}, message));
    QCOMPARE(message, QString("Set Range Error！"));
    rig.sim.clearFaults();
    QVERIFY2(rig.dev->SetChannels({w}, message), qPrintable(message));
    Struct_Channel back = makeChannel(1);
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.Type, kTc);
    QCOMPARE(back.Range, QString("K"));
}

void TstJorvel::settings()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // Baud and IP preset to "kept" show that GetParameters leaves them as passed.
    QString serial, version, address, baud = "kept", ip = "kept", mask, port, filter;
    // Filter index 3 in the register comes back as the filter text "3".
    rig.sim.registers().setU16(Jorvel::RegFilterIndex, 3);
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({serial, version, address, baud, ip, filter}),
             QStringList({"JRV2P00001", "0105", "01", "kept", "kept", "3"}));
    QString def;
    // A single rate, which is also the default.
    QCOMPARE(rig.dev->GetBaudList(def), QStringList{"115200"});
    QCOMPARE(def, QString("115200"));

    // A filter outside the list: refused before anything is sent.
    rig.sim.clearRequests();
    QString message;
    // 16 lies past 15, the last filter accepted below.
    QVERIFY(!rig.dev->SetParameters("05", baud, ip, mask, port, "16", message));
    QCOMPARE(rig.sim.requestCount(), 0);
    QVERIFY(!message.isEmpty());
    QVERIFY(rig.dev->SetParameters("05", baud, ip, mask, port, "15", message));
    // Two writes, the address first and the filter second.
    QCOMPARE(rig.bodies(), (QStringList{"01100016000102" "0500", "01100015000102" "0F00"}));
    // The address takes effect at the next start.
    QCOMPARE(rig.sim.address(), quint8(1));
}

// The thermometer at the far end of a Bluetooth LE link (the fake backend):
// what the driver writes goes to the simulator's protocol, its answers come
// back as notifications - the same conversation as on a serial line.
void TstJorvel::overBluetooth()
{
    const QString name = QStringLiteral("Jorvel 7");
    const QString id = QStringLiteral("AA:BB:CC:00:00:07");
    auto ble = std::make_shared<FakeBleBackend>();
    ble->addDevice(FakeBleBackend::instrument(name, id));
    BleBackend::install(ble);
    {
        QSettings ini(QStringLiteral("BLE.ini"), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        ini.setValue(BleLink::IniGroup(name) + QStringLiteral("/ID"), id);
    }
    // The model's protocol simulator, with its register file sized and initialised, answered here
    // through the peer callback instead of a rig.
    SimModbusProtocol thermometer(QString::fromLatin1(Jorvel::Model));
    thermometer.registers.resize(thermometer.model.registerCount);
    SimModels::initialise(thermometer.registers, thermometer.model);
    // Guards pending, senders and the thermometer, which the callback and the joins share.
    QMutex mutex;
    QByteArray pending;
    std::vector<std::thread> senders;
    // Every sender joined, whatever way the test leaves.
    struct Join
    {
        QMutex &mutex;
        std::vector<std::thread> &threads;
        // Join is declared after senders, so it is destroyed first and joins every thread before
        // the vector would destroy a joinable std::thread, which calls std::terminate; the lock
        // keeps the callback from adding a thread during the joins.
        ~Join()
        {
            QMutexLocker lock(&mutex);
            for (std::thread &t : threads)
                t.join();
        }
    } join{mutex, senders};
    // Each driver write lands here; bytes pile up in pending because a request can arrive in
    // pieces, and take pulls out complete requests until none are left.
    ble->setPeer(id, [&](const QByteArray &bytes) {
        QMutexLocker lock(&mutex);
        pending += bytes;
        QList<QByteArray> replies;
        SimProtocol::Request request;
        while (thermometer.take(pending, request) == SimProtocol::Take::Request) {
            QByteArray reply;
            if (thermometer.answer(request, reply))
                replies << thermometer.wire(request, reply, {});
        }
        // The device notifies on its own, not inside the write.
        if (!replies.isEmpty())
            senders.emplace_back([ble, id, replies] {
                for (const QByteArray &r : replies)
                    ble->notify(id, r);
            });
        return true;
    });

    {
        // Scoped so the driver is closed and destroyed before Join joins the sender threads.
        TestJorvel dev;
        QString result;
        QVERIFY2(dev.Open(QStringLiteral("蓝牙"), name, QStringLiteral("115200"), result), qPrintable(result));
        QCOMPARE(result, QString("JRV2P00001"));
        QList<Struct_Channel> channels;
        QVERIFY(dev.GetChannels(channels));
        QCOMPARE(channels.value(0).Range, QString("ITS90"));
        QCOMPARE(channels.value(1).Range, QString("R(T)"));
        thermometer.registers.setFloat32(Jorvel::RegMeasurements, 36.5f);
        QVERIFY(dev.SetCollect("标准", 1.0, {makeChannel(1)}));
        QList<double> values;
        QVERIFY(dev.ReadOneScan(values));
        QCOMPARE(values, QList<double>{36.5});
        Struct_Channel c = channels.value(1);
        c.A_C0 = "2e-3";
        QVERIFY(dev.SetChannelParameter(c));
        // Bytes 16 to 23 of probe 2's memory hold A as a little-endian double, compared with
        // DoubleToHexLE of the value written.
        QCOMPARE(SimModels::jorvelProbe(thermometer.registers, 2).mid(16, 8),
                 QByteArray::fromHex(Collection::DoubleToHexLE(2e-3).toLatin1()));
        QVERIFY(dev.Close());
    }
}

QTEST_GUILESS_MAIN(TstJorvel)
#include "tst_jorvel.moc"
