// The Mavik collectors beyond the contract every model keeps
// (tst_conformance): the standard channel "001" and the channels 101-120
// laid out by position in the scan, the enable mask and the RTD model's
// conversion codes, the coefficient blocks passed through single precision,
// and the broadcast address probe.
#include "CollectionMavik_NTC.h"
#include "DriverRig.h"
#include "MavikConstants.h"

namespace {

constexpr double kSpeedUp = 20.0;

const QString kNtc = QStringLiteral("热敏电阻");
const QString kRtd = QStringLiteral("铂电阻");
const QString kFour = QStringLiteral("四线制");
const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");

template <class Dev>
struct Rig : DriverRig<Dev>
{
    explicit Rig(const char *model) : DriverRig<Dev>(QString::fromLatin1(model)) {}
};

Struct_Channel ntc(int n, const QString &unit = kC)
{
    return n == 1 ? makeChannel(n, kRtd, "ITS90", kFour, unit) : makeChannel(n, kNtc, "R(T)", kFour, unit);
}

Struct_Channel rtd(int n, const QString &range, const QString &unit = kC)
{
    return makeChannel(n, kRtd, range, kFour, unit);
}

// The reading register of a position.
int temperature(int index) { return Mavik::RegTemperature + 4 * index; }
int resistance(int index) { return Mavik::RegResistance + 4 * index; }

} // namespace

class TstMavik : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void scanByPosition_data();
    void scanByPosition();
    void openProbe();
    void channelsAndMask();
    void rtdCodes();
    void coefficientsThroughFloat();
};

void TstMavik::scanByPosition_data()
{
    DRIVER_LINK_ROWS();
}

void TstMavik::scanByPosition()
{
    QFETCH(QString, kind);
    Rig<CollectionMavik_NTC> rig(Mavik::ModelNtc);
    START_DRIVER_RIG(rig, kind);
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    SimRegisters &r = rig.sim.registers();
    for (int k = 0; k <= 20; ++k) {
        r.setFloat64(temperature(k), 20.0 + k);
        r.setFloat64(resistance(k), 1000.0 + k);
    }

    // 101 and 105: one read of positions 0-5 (24 registers), two values.
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {ntc(101), ntc(105)}));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{21.0, 25.0}));
    QCOMPARE(rig.bodies(), QStringList{"010300190018"});

    // Not ascending: the read covers the highest position all the same.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {ntc(110), ntc(105)}));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{30.0, 25.0}));
    QCOMPARE(rig.bodies(), QStringList{"01030019002C"});

    // Both units: two reads, the values in the list's order; "001" is position 0.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {ntc(120, kOhm), ntc(1), ntc(102, kOhm)}));
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, (QList<double>{1020.0, 20.0, 1002.0}));
    QCOMPARE(rig.bodies(), (QStringList{"010300190054", "0103006D0054"}));

    // Channels the collector does not have: refused, the list kept.
    for (int n : {50, 100, 121, 0, 2})
        QVERIFY2(!rig.dev->SetCollect("标准", 1.0, {ntc(101), ntc(n)}), qPrintable(QString::number(n)));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 3);
}

void TstMavik::openProbe()
{
    // The broadcast probe alone; a foreign identity is taken.
    Rig<CollectionMavik_NTC> rig(Mavik::ModelNtc);
    rig.sim.registers().setText(0x0011, "OTHER12345", 5);
    QVERIFY(rig.start("tcp"));
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QCOMPARE(result, QString("OTHER12345"));
    QCOMPARE(rig.bodies().first(), QString("000300010001"));
    QCOMPARE(rig.dev->getModuleAddress(), QString("01"));
    QVERIFY(rig.dev->Close());

    // An answer of another length to the probe: no address, nothing more sent.
    Rig<CollectionMavik_NTC> other(Mavik::ModelNtc);
    QByteArray odd = QByteArray::fromHex("0003030100AA");
    other.sim.injectFault(SimFault::rawReply(simWithCrc(odd)).onRegister(0x0001));
    QVERIFY(other.start("tcp"));
    QVERIFY(!other.open(&result));
    QCOMPARE(result, QString("Address Error"));
    QCOMPARE(other.bodies(), QStringList{"000300010001"});
    QString serial, version, address, baud, ip, mask, port, filter;
    QVERIFY(!other.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QVERIFY(!other.dev->SetChannelParameter(ntc(101)));
    QCOMPARE(other.sim.requestCount(), 1);
}

void TstMavik::channelsAndMask()
{
    Rig<CollectionMavik_NTC> rig(Mavik::ModelNtc);
    QVERIFY(rig.openTcp());
    SimRegisters &r = rig.sim.registers();

    // Positions 0 and 3 enabled: channels 1 and 103, the caller's unit kept.
    r.setU32(0x0003, 0x00000009);
    QList<Struct_Channel> list{ntc(103, kOhm)};
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(channelNumbers(list), (QList<int>{1, 103}));
    QCOMPARE(list[0].Type, kRtd);
    QCOMPARE(list[0].Range, QString("ITS90"));
    QCOMPARE(list[0].Unit, kC);
    QCOMPARE(list[1].Type, kNtc);
    QCOMPARE(list[1].Range, QString("R(T)"));
    QCOMPARE(list[1].Wire, kFour);
    QCOMPARE(list[1].Unit, kOhm);

    // "001" and 120: mask bytes 01 00 10 00.
    rig.sim.clearRequests();
    QString message;
    QVERIFY2(rig.dev->SetChannels({ntc(1), ntc(120)}, message), qPrintable(message));
    QCOMPARE(rig.bodies(), QStringList{"0110000300020401001000"});
    QCOMPARE(r.u32(0x0003), quint32(0x00100001));

    QCOMPARE(rig.refusedChannels({ntc(101), makeChannel(50, kNtc, "R(T)", kFour, kC)}), QString("50:Type Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(101, kNtc, "ITS90", kFour, kC)}), QString("101:Range Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(1, kRtd, "ITS90", QStringLiteral("二线制"), kC)}), QString("1:Wire Error！"));

    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10));
    QVERIFY(!rig.dev->SetChannels({ntc(101)}, message));
    QCOMPARE(message, QString("Set State Error！"));
}

void TstMavik::rtdCodes()
{
    Rig<CollectionMavik_RTD> rig(Mavik::ModelRtd);
    QVERIFY(rig.openTcp());
    SimRegisters &r = rig.sim.registers();
    // Codes as read: position 0 PT, 1 CVD, 2 ITS90, 3 "11" (reads ITS90).
    r.setBytes(Mavik::RegConversionCodes, QByteArray::fromHex("e4aaaaaaaa0000c3"));
    QList<Struct_Channel> list;
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(list.size(), 21);
    QCOMPARE(list[0].Range, QString("PT"));
    QCOMPARE(list[1].Range, QString("CVD"));
    QCOMPARE(list[2].Range, QString("ITS90"));
    QCOMPARE(list[3].Range, QString("ITS90"));

    // 102 (position 2) to CVD: bits 4-5 of the first byte, every other bit as read.
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetChannels({rtd(102, "CVD")}, message));
    QCOMPARE(rig.bodies().value(1), QString("0110000D000408D4AAAAAAAA0000C3"));
    QCOMPARE(rig.bodies().value(2), QString("0110000300020404000000"));

    // Which write failed, said.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(Mavik::RegConversionCodes).onFunction(0x10));
    QVERIFY(!rig.dev->SetChannels({rtd(102, "PT")}, message));
    QCOMPARE(message, QString("Set Range Error！"));
    rig.sim.clearFaults();
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(0x0003).onFunction(0x10));
    QVERIFY(!rig.dev->SetChannels({rtd(102, "PT")}, message));
    QCOMPARE(message, QString("Set State Error！"));
}

void TstMavik::coefficientsThroughFloat()
{
    Rig<CollectionMavik_NTC> rig(Mavik::ModelNtc);
    QVERIFY(rig.openTcp());
    SimRegisters &r = rig.sim.registers();

    // 0.1 goes out as the double of the float nearest to it, and reads back so.
    rig.sim.clearRequests();
    Struct_Channel c = ntc(105);
    c.A_C0 = "0.1";
    c.B_C1 = "";
    c.C_C2 = "2.5e-4";
    c.D_C3 = "-1";
    QVERIFY(rig.dev->SetChannelParameter(c));
    const QString block = QString("%1").arg(Mavik::RegChannelCoefficients + 16 * 4, 4, 16, QChar('0')).toUpper();
    QVERIFY2(rig.bodies().value(0).startsWith("0110" + block + "001020" + "000000A09999B93F"),
             qPrintable(rig.bodies().value(0)));
    Struct_Channel back = ntc(105);
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.A_C0, QString("1.000000014901E-01"));
    QCOMPARE(back.B_C1, QString("0.000000000000E+00"));
    QCOMPARE(back.R0_C4, QString("0"));
    QCOMPARE(back.MX_B_M, 1.0f);
    QCOMPARE(back.Parameter2, QString("NULL"));

    // "001" (ITS90): the standard block, Rtp first.
    back = ntc(1);
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.R0_C4, QString("1.000000000000E+02"));
    QCOMPARE(back.A_C0, QString::number(double(float(-3.9e-3)), 'E', 12));
    QCOMPARE(back.D_C3, QString("0"));

    // Refused before anything is sent: a text that is no number, a channel
    // the collector does not have, R(T) on the standard channel.
    rig.sim.clearRequests();
    c.B_C1 = "abc";
    QVERIFY(!rig.dev->SetChannelParameter(c));
    Struct_Channel fifty = ntc(50);
    QVERIFY(!rig.dev->SetChannelParameter(fifty));
    QVERIFY(!rig.dev->GetChannelParameter(fifty));
    Struct_Channel standard = makeChannel(1, kRtd, "R(T)", kFour, kC);
    QVERIFY(!rig.dev->GetChannelParameter(standard));
    QCOMPARE(rig.sim.requestCount(), 0);

    // RTD: 001 the standard block, 102 its own; R0, A, B, C, A4, B4 both ways.
    Rig<CollectionMavik_RTD> rtdRig(Mavik::ModelRtd);
    QVERIFY(rtdRig.openTcp());
    Struct_Channel p = rtd(102, "CVD");
    p.R0_C4 = "100.25";
    p.A_C0 = "3.9083E-3";
    p.B_C1 = "-5.775E-7";
    p.C_C2 = "0";
    p.A4_C5 = "0";
    p.B4_C6 = "0";
    p.Parameter1 = "mine";
    QVERIFY(rtdRig.dev->SetChannelParameter(p));
    const int reg = Mavik::RegChannelCoefficients + Mavik::RtdCoefficientStride;
    QCOMPARE(rtdRig.sim.registers().float64(reg), 100.25);
    QCOMPARE(rtdRig.sim.registers().float64(reg + 4), double(float(3.9083e-3)));
    Struct_Channel q = rtd(102, "CVD");
    q.Parameter1 = "mine";
    QVERIFY(rtdRig.dev->GetChannelParameter(q));
    QCOMPARE(q.R0_C4, QString("1.002500000000E+02"));
    QCOMPARE(q.A_C0, QString::number(double(float(3.9083e-3)), 'E', 12));
    QCOMPARE(q.Parameter1, QString("mine"));
    Struct_Channel s = rtd(1, "ITS90");
    QVERIFY(rtdRig.dev->GetChannelParameter(s));
    QCOMPARE(s.R0_C4, QString("1.000000000000E+02"));
    // The last channel's blocks, on both models.
    s = rtd(120, "PT");
    QVERIFY(rtdRig.dev->GetChannelParameter(s));
    QCOMPARE(s.R0_C4, QString("1.200000000000E+02"));
    QCOMPARE(s.B4_C6, QString("1.200312500000E+02"));
    s = ntc(120);
    QVERIFY(rig.dev->GetChannelParameter(s));
    QCOMPARE(s.A_C0, QString("1.200000000000E+02"));
    QCOMPARE(s.D_C3, QString("1.201250000000E+02"));
    Q_UNUSED(r);
}

QTEST_GUILESS_MAIN(TstMavik)
#include "tst_mavik.moc"
