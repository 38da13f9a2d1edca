// The Arvel 36-channel platinum resistance-thermometer collector against its
// simulator, and the frame it shares with the 36-channel
// thermistor collector: speed register, wiring and function codes, 64-bit
// enable mask, two double blocks of 144 registers, six-double coefficients.
#include "Block36Rig.h"
#include "CollectionArvel_RTD_36CH.h"

namespace {
using Rig = DriverRig<CollectionArvel_RTD_36CH>;

// Builds a platinum-resistance channel with the range defaulting to "ITS90" and the wiring to
// "四线制", so most tests give only the channel number and unit, and pass a function or wiring only
// when that is what they exercise.
Struct_Channel ch(int n, const QString &unit, const QString &range = QStringLiteral("ITS90"),
                  const QString &wire = QStringLiteral("四线制"))
{
    return makeChannel(n, QStringLiteral("铂电阻"), range, wire, unit);
}

// The expected temperature for channel n, read from the simulator's own registers through its
// first block, so a test compares against what the simulator holds at that moment rather than
// against a fixed number.
double simTemp(Rig &rig, int n) { return SimModels::readingAt(rig.sim.registers(), rig.sim.model().blocks[0], n); }

// Order matters: GetWireList and GetRangeList must return these texts in exactly this order for
// the comparisons in lists to pass.
const QStringList kWires{"四线制", "三线制", "二线制"};
const QStringList kFunctions{"ITS90", "PT", "CVD"};
} // namespace

class TstArvelRtd36Ch : public QObject
{
    Q_OBJECT
private slots:
    // Shortens the driver's pauses and reply waits so the retries and timeouts below run quickly.
    void initTestCase() { Timing::setSpeedUp(kBlockSpeedUp); }

    void lists();
    void parameterEnable_data();
    void parameterEnable();
    void collectWritesSpeed_data();
    void collectWritesSpeed();
    void failedSpeedWriteKeepsBlocks();
    void getChannelsFromModule();
    void setWireChangesOnlyItsChannel();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void setChannelsStopsAtFailedWrite_data();
    void setChannelsStopsAtFailedWrite();
    void coefficients();
    void getParameters();
};

void TstArvelRtd36Ch::lists()
{
    CollectionArvel_RTD_36CH d;
    QCOMPARE(d.GetSpeedList(), QStringList({"慢速", "中速", "快速"}));
    QCOMPARE(d.GetCommList(), QStringList({"串口", "网络"}));
    // Fast speed over all 36 channels gives 0.34 s and medium gives 0.5 s even for one channel;
    // any text that is not a known speed, the empty text included, falls back to 1.0 s.
    QCOMPARE(d.GetScanTime("快速", 36), 0.34);
    QCOMPARE(d.GetScanTime("中速", 1), 0.5);
    QCOMPARE(d.GetScanTime("标准", 36), 1.0);
    QCOMPARE(d.GetScanTime("", 36), 1.0);
    QString def;
    // Nine baud rates are offered, and 9600 is written into the out-parameter as the default.
    QCOMPARE(d.GetBaudList(def).size(), 9);
    QCOMPARE(def, QString("9600"));
    QCOMPARE(d.GetChannelCount(), 36);
    QCOMPARE(d.GetChannelList().last(), QString("36"));
    QCOMPARE(d.GetTypeList(36), QStringList{"铂电阻"});
    QCOMPARE(d.GetUnitList("铂电阻"), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetWireList("铂电阻"), kWires);
    QCOMPARE(d.GetRangeList("铂电阻"), kFunctions);
    QCOMPARE(d.GetParameterHeaders(),
             QStringList({"A", "B", "C", "D", "Rtp", "A4", "B4", "MX+B(M)", "MX+B(B)", "Parameter1",
                          "Parameter2"}));
    // Six flags, one for each double the module stores per channel as coefficients.
    QCOMPARE(d.GetParameterMask(), QList<bool>({true, true, true, true, true, true}));
}

void TstArvelRtd36Ch::parameterEnable_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<int>>("enabled");
    // Indexes are positions in GetParameterHeaders: 0 A, 1 B, 2 C, 4 Rtp, 5 A4, 6 B4. D at index 3
    // and the MX+B and Parameter columns are never enabled, and a range that is not one of the
    // three functions enables nothing.
    QTest::newRow("PT") << "PT" << QList<int>{0, 1, 2, 4};
    QTest::newRow("CVD") << "CVD" << QList<int>{0, 1, 2, 4};
    QTest::newRow("ITS90") << "ITS90" << QList<int>{0, 1, 2, 4, 5, 6};
    QTest::newRow("other text") << "R(T)" << QList<int>{};
}

void TstArvelRtd36Ch::parameterEnable()
{
    QFETCH(QString, range);
    QFETCH(QList<int>, enabled);
    CollectionArvel_RTD_36CH d;
    const QList<bool> flags = d.GetParameterEnable(range);
    // The list always has eleven flags, one per header, whatever the range text.
    QCOMPARE(flags.size(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(flags[i], enabled.contains(i));
}

void TstArvelRtd36Ch::collectWritesSpeed_data()
{
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("data");
    QTest::newRow("fast") << "快速" << "0300";
    QTest::newRow("medium") << "中速" << "0200";
    QTest::newRow("slow") << "慢速" << "0100";
    // A speed text outside the three is written as 0100, the same code as slow.
    QTest::newRow("unknown text") << "标准" << "0100";
}

void TstArvelRtd36Ch::collectWritesSpeed()
{
    QFETCH(QString, speed);
    QFETCH(QString, data);
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    // Drops the requests sent while opening, so only what SetCollect sends is compared.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect(speed, 1, {ch(1, "℃"), ch(3, "Ω")}));
    // A single write-multiple-registers (0x10) of one register at 0x000C with two data bytes that
    // carry the speed code.
    QCOMPARE(rig.bodies(), QStringList{"0110000C000102" + data});
    // Both block reads run up to the highest channel, 3: 3 channels × 4 registers per double = 12
    // (0x0c). The resistance block at 0xD1 starts 144 registers after the temperature block at
    // 0x41.
    QCOMPARE(rig.dev->getTempRequest(), QString("01030041000c"));
    QCOMPARE(rig.dev->getResistanceRequest(), QString("010300d1000c"));
}

void TstArvelRtd36Ch::failedSpeedWriteKeepsBlocks()
{
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    // Every 0x10 write goes unanswered, so the speed write fails.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10));
    QVERIFY(!rig.dev->SetCollect("快速", 1, {ch(2, "℃")}));
    rig.sim.clearFaults();
    QList<double> values;
    // The scan still reads channel 2, so the channel list and block requests from the failed call
    // are already in place.
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{simTemp(rig, 2)});
    // An empty list changes nothing and writes nothing.
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetCollect("快速", 1, {}));
    QCOMPARE(rig.sim.requestCount(), 0);
    QCOMPARE(rig.dev->getCollectList().size(), 1);
}

void TstArvelRtd36Ch::getChannelsFromModule()
{
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    // Bit n-1 of the 64-bit mask enables channel n.
    rig.sim.registers().setU64(Arvel::RegEnableMask64, (quint64(1) << 35) | 1);   // channels 1, 36
    // Channel 1: wiring code 3, function code 3; channel 36: codes 1 and 0.
    QByteArray wires(16, '\0'), functions(16, '\0');
    wires[0] = char(0x03);
    // Each channel has two wiring bits and each byte holds four channels, so channel n is in byte
    // (n-1)/4 at bits 2·((n-1)%4). For channel 36 that is byte 8, bits 6-7, and 0x40 puts code 1
    // there.
    wires[8] = char(0x40);   // channel 36: byte 8, bits 6-7
    functions[0] = char(0x03);
    rig.sim.registers().setBytes(Arvel::Ch36::RegWiring, wires);
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes64, functions);
    QList<Struct_Channel> channels{ch(3, "Ω"), ch(36, "Ω")};
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannels(channels));
    // Three reads in this order: wiring at 0x19 (8 registers, 16 bytes), function codes at 0x21 (8
    // registers) and the 64-bit mask at 0x0D (4 registers).
    QCOMPARE(rig.bodies(), QStringList({"010300190008", "010300210008", "0103000D0004"}));
    // The list is rebuilt from the mask: channel 3 is not enabled, so it is dropped, and channel 1
    // is added.
    QCOMPARE(channelNumbers(channels), QList<int>({1, 36}));
    QCOMPARE(channels[0].Wire, QString("四线制"));
    QCOMPARE(channels[0].Range, QString("ITS90"));
    // A channel new to the list comes back in ℃, while channel 36, which was already in the list,
    // keeps the Ω the caller had given it.
    QCOMPARE(channels[0].Unit, QString("℃"));
    QCOMPARE(channels[1].Wire, QString("三线制"));
    QCOMPARE(channels[1].Range, QString("PT"));
    QCOMPARE(channels[1].Unit, QString("Ω"));
    QCOMPARE(channels[1].MX_B_M, 1.0f);
    // GetChannels reads no coefficients: the scale keeps its default of 1 and A stays empty.
    QCOMPARE(channels[1].A_C0, QString());

    // Any of the three reads failing leaves the caller's list as it was.
    const QList<Struct_Channel> before = channels;
    // The first two 0x03 reads are answered and every later one gets exception 0x02, so the mask
    // read fails after the wiring and function codes have already arrived.
    rig.sim.injectFault(SimFault::exception(0x02, SimFault::Always).onFunction(0x03).after(2));
    QVERIFY(!rig.dev->GetChannels(channels));
    QVERIFY(channels == before);
}

void TstArvelRtd36Ch::setWireChangesOnlyItsChannel()
{
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QVERIFY(rig.dev->setWire({ch(5, "℃", "PT", "三线制")}));
    // The module's codes (all four-wire, 0xAA) stay, but channel 5's pair.
    QCOMPARE(rig.bodies(), QStringList({"010300190008", "01100019000810"
                                                        "AAA9AAAAAAAAAAAAAA00000000000000"}));
}

void TstArvelRtd36Ch::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("thermistor type")
        << QList<Struct_Channel>{makeChannel(2, "热敏电阻", "ITS90", "四线制", "℃")} << "2:Type Error！";
    QTest::newRow("thermistor function") << QList<Struct_Channel>{ch(1, "℃"), ch(4, "℃", "R(T)")}
                                         << "4:Range Error！";
    QTest::newRow("auto wiring") << QList<Struct_Channel>{ch(9, "℃", "PT", "Auto")} << "9:Wire Error！";
    QTest::newRow("unit") << QList<Struct_Channel>{ch(7, "mV")} << "7:Unit Error！";
    // A channel past 36 is reported as a type error, not as a range or unit error.
    QTest::newRow("channel 37") << QList<Struct_Channel>{ch(37, "℃")} << "37:Type Error！";
}

void TstArvelRtd36Ch::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstArvelRtd36Ch::setChannelsStopsAtFailedWrite_data()
{
    QTest::addColumn<int>("answeredWrites");
    QTest::addColumn<QString>("message");
    // answeredWrites is how many 0x10 writes are answered before the simulator stops replying.
    // Because the three writes go out in a fixed order, that count decides which message comes
    // back.
    QTest::newRow("wiring") << 0 << "Set Wire Error！";
    QTest::newRow("functions") << 1 << "Set Range Error！";
    QTest::newRow("mask") << 2 << "Set State Error！";
}

void TstArvelRtd36Ch::setChannelsStopsAtFailedWrite()
{
    QFETCH(int, answeredWrites);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(answeredWrites));
    rig.sim.clearRequests();
    QString got;
    QVERIFY(!rig.dev->SetChannels({ch(1, "℃", "CVD", "二线制")}, got));
    QCOMPARE(got, message);
    // The failed write was tried three times; nothing after it was sent.
    QStringList writes;
    for (const QString &b : rig.bodies())
        if (b.mid(2, 2) == "10")
            writes << b.left(10);
    // The three writes in the order SetChannels sends them: wiring at 0x19, function codes at 0x21
    // and the enable mask at 0x0D.
    const QStringList registers{"0110001900", "0110002100", "0110000D00"};
    QStringList expected = registers.mid(0, answeredWrites);
    // For example, with answeredWrites = 1 the expected list is the wiring write once, then the
    // function-code write three times, and no mask write.
    expected += repeated(3, registers[answeredWrites]);
    QCOMPARE(writes, expected);
}

void TstArvelRtd36Ch::coefficients()
{
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    Struct_Channel c = ch(2, "℃", "PT");
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"010301790018"});   // 0x0161 + 24
    // Values read back are 12-digit scientific text, except zero, which comes back as "0".
    // Parameter1 reads "NULL" and the scale M reads 1.
    QCOMPARE(c.R0_C4, QString("1.000200000000E+02"));
    QCOMPARE(c.A_C0, QString("3.908300000000E-03"));
    QCOMPARE(c.B_C1, QString("-5.775000000000E-07"));
    QCOMPARE(c.C_C2, QString("-4.183000000000E-12"));
    QCOMPARE(c.D_C3, QString("0"));
    QCOMPARE(c.A4_C5, QString("2.000000000000E-05"));
    QCOMPARE(c.B4_C6, QString("-2.000000000000E-06"));
    QCOMPARE(c.Parameter1, QString("NULL"));
    QCOMPARE(c.MX_B_M, 1.0f);

    c.R0_C4 = "99.98";
    c.A_C0 = "3.9e-3";
    c.B_C1 = "-6e-7";
    // An empty text is written as 0.0.
    c.C_C2 = "";
    // D is not one of the six doubles written, which in block order are Rtp, A, B, C, A4 and B4 at
    // four registers each, so this text is never parsed.
    c.D_C3 = "not written";
    c.A4_C5 = "1";
    c.B4_C6 = "-1";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    // One write of 24 registers (byte count 30 hex) at channel 2's block.
    QCOMPARE(rig.bodies().size(), 1);
    QCOMPARE(rig.bodies()[0].left(14), QString("01100179001830"));
    // 14 hex characters of header plus 96 characters for the 48 data bytes, that is, six doubles.
    QCOMPARE(rig.bodies()[0].size(), 14 + 96);
    // Channel 2's block sits 24 registers past RegCoefficient, the same offset as the read of
    // 0x0179.
    const int block = Arvel::Ch36::RegCoefficient + 24;
    const QList<double> expected{99.98, 3.9e-3, -6e-7, 0.0, 1.0, -1.0};
    for (int k = 0; k < 6; ++k)
        QCOMPARE(rig.sim.registers().float64(block + 4 * k), expected[k]);

    rig.sim.clearRequests();
    c.A4_C5 = "1.0.0";
    // A malformed number and infinity are both refused; the request count below shows that nothing
    // was sent for them.
    QVERIFY(!rig.dev->SetChannelParameter(c));
    c.A4_C5 = "inf";
    QVERIFY(!rig.dev->SetChannelParameter(c));
    Struct_Channel far = ch(37, "℃");
    // Channel 37 is refused without any read going out.
    QVERIFY(!rig.dev->GetChannelParameter(far));
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstArvelRtd36Ch::getParameters()
{
    Rig rig(Arvel::ModelRtd36);
    QVERIFY(rig.openTcp());
    // Baud index 8 in the module is read back as the text "230400".
    rig.sim.registers().setU16(Arvel::RegBaudIndex, 8);
    QString serial, version, address, baud, ip, mask, port, filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString("ARV36P0001"));
    QCOMPARE(version, QString("0201"));
    QCOMPARE(baud, QString("230400"));
    QCOMPARE(port, QString("502"));
}

QTEST_GUILESS_MAIN(TstArvelRtd36Ch)
#include "tst_arvelrtd36ch.moc"
