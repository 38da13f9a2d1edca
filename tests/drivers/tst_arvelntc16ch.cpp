// What the 16-channel thermistor collector does beyond the contract that
// every model keeps (tst_conformance): lists, the module-wide function,
// scans and the two coefficient layouts.
#include "CollectionArvel_NTC_16CH.h"
#include "SmallRig.h"

namespace {
using Q = SimBlock::Quantity;

const QString kNtc = QStringLiteral("热敏电阻");

Struct_Channel ntc(int n, const QString &unit = QStringLiteral("℃"),
                   const QString &range = QStringLiteral("R(T)"))
{
    return makeChannel(n, kNtc, range, QStringLiteral("Auto"), unit);
}

double temperature(int n) { return SimModels::defaultReading(Q::Temperature, n); }
double ohm(int n) { return SimModels::defaultReading(Q::ThermistorOhm, n); }

using Rig = DriverRig<CollectionArvel_NTC_16CH>;
} // namespace

class TstArvelNtc16Ch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSmallSpeedUp); }

    void lists();
    void scans_data();
    void scans();
    void failedScanReportsNothing();
    void functionRegister_data();
    void functionRegister();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void setChannelsReportsFailedStep();
    void coefficients_data();
    void coefficients();
    void coefficientsRefusedWithoutTraffic();
};

void TstArvelNtc16Ch::lists()
{
    // Channels are 1 to 16, each with the one thermistor type and the one wire "Auto", so type and
    // wire never vary per channel.
    CollectionArvel_NTC_16CH d;
    QCOMPARE(d.GetChannelCount(), 16);
    QCOMPARE(d.GetChannelList().last(), QString("16"));
    QCOMPARE(d.GetTypeList(1), QStringList{kNtc});
    QCOMPARE(d.GetTypeList(16), QStringList{kNtc});
    QCOMPARE(d.GetUnitList(kNtc), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetRangeList(kNtc), QStringList({"R(T)", "T(R)", "Other"}));
    QCOMPARE(d.GetWireList(kNtc), QStringList{"Auto"});
    QCOMPARE(d.GetParameterHeaders().mid(0, 4), QStringList({"A0/B0/Rp", "A1/B1/β", "A2/B2", "A3/B3"}));
    // Eleven flags, one per parameter header: R(T) and T(R) enable the four coefficient columns,
    // while Other and even an empty range enable only the first two.
    const QList<bool> four{true, true, true, true, false, false, false, false, false, false, false};
    const QList<bool> two{true, true, false, false, false, false, false, false, false, false, false};
    QCOMPARE(d.GetParameterEnable("R(T)"), four);
    QCOMPARE(d.GetParameterEnable("T(R)"), four);
    QCOMPARE(d.GetParameterEnable("Other"), two);
    QCOMPARE(d.GetParameterEnable(""), two);
    QString baud;
    // GetBaudList also hands a default back through its argument; only the last entry is pinned
    // here.
    QCOMPARE(d.GetBaudList(baud).last(), QString("115200"));
    QCOMPARE(d.GetScanTime("标准", 16), 0.1);
    QCOMPARE(d.GetCommList(), QStringList({"串口", "网络"}));
}

void TstArvelNtc16Ch::scans_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<double>>("values");
    // Each request is a Modbus read: address 01, function 03, start register, register count.
    // Temperatures start at 0x0019 with four registers per channel, counted up to the highest
    // channel asked for: channel 5 gives 5 × 4 = 20 = 0x14. No Ω channel, so no resistance read.
    QTest::newRow("3 and 5: 20 registers from 0x0019")
        << QList<Struct_Channel>{ntc(3), ntc(5)} << QStringList{"010300190014"}
        << QList<double>{temperature(3), temperature(5)};
    // Both counts follow the highest channel in the list, not its first entry: channel 9 gives 9 ×
    // 4 = 36 = 0x24 for each read. Resistances start at 0x0059, 64 registers (16 × 4) past the
    // temperatures, and are read only because channel 3 asks for Ω.
    QTest::newRow("descending order: read to the highest channel")
        << QList<Struct_Channel>{ntc(9), ntc(3, "Ω"), ntc(2)}
        << QStringList{"010300190024", "010300590024"}
        << QList<double>{temperature(9), ohm(3), temperature(2)};
    // With no ℃ channel the temperature read is left out; channel 16 in Ω reads 16 × 4 = 64 = 0x40
    // registers.
    QTest::newRow("Ω only") << QList<Struct_Channel>{ntc(16, "Ω")} << QStringList{"010300590040"}
                            << QList<double>{ohm(16)};
}

void TstArvelNtc16Ch::scans()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, requests);
    QFETCH(QList<double>, values);
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, channels));
    // Requests sent by open and SetCollect are dropped so bodies() holds only the scan's.
    rig.sim.clearRequests();
    QList<double> got;
    QVERIFY(rig.dev->ReadScan(got));
    QCOMPARE(got, values);
    QCOMPARE(rig.bodies(), requests);
    // Channel 17 lies beyond the sixteen this model has, so the whole list is refused.
    QVERIFY(!rig.dev->SetCollect("标准", 1, {ntc(1), ntc(17)}));
}

void TstArvelNtc16Ch::failedScanReportsNothing()
{
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, {ntc(1), ntc(2, "Ω")}));
    // Values answered, resistances never: three tries, then the scan fails
    // without reporting the values it had.
    rig.sim.clearRequests();
    // after(1) lets the first request, the temperature read, be answered; every later one gets no
    // reply.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).after(1));
    // values is seeded so the check below shows the call empties the list on failure instead of
    // leaving old or partial data.
    QList<double> values{1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    // One temperature read of 2 × 4 = 8 registers, then the resistance read sent three times in
    // all before the scan gives up.
    QCOMPARE(rig.bodies(), QStringList({"010300190008", "010300590008", "010300590008", "010300590008"}));
}

void TstArvelNtc16Ch::functionRegister_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("function");
    // Register values map to functions: 1 reads as Other, 2 as T(R), and 0, 3 and 9 all read as
    // R(T).
    QTest::newRow("0") << 0 << "R(T)";
    QTest::newRow("1") << 1 << "Other";
    QTest::newRow("2") << 2 << "T(R)";
    QTest::newRow("3") << 3 << "R(T)";
    QTest::newRow("0x0102") << 0x0102 << "T(R)";   // only the low byte counts
    QTest::newRow("9") << 9 << "R(T)";
}

void TstArvelNtc16Ch::functionRegister()
{
    QFETCH(int, stored);
    QFETCH(QString, function);
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    // One function register serves the whole module, so both enabled channels report the same
    // range.
    rig.sim.registers().setU16(Arvel::RegFunctionCodes, quint16(stored));
    // Mask bits 0 and 15 enable channels 1 and 16.
    rig.sim.registers().setU32(Arvel::RegEnableMask32, 0x8001);
    QList<Struct_Channel> channels;
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 16}));
    QCOMPARE(channels[0].Range, function);
    QCOMPARE(channels[1].Range, function);

    // Written back, the function reads the same.
    QString message;
    // SetChannels rewrites the enable mask too, so the next GetChannels sees channel 2 alone.
    QVERIFY(rig.dev->SetChannels({ntc(2, "℃", function)}, message));
    channels.clear();
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>{2});
    QCOMPARE(channels[0].Range, function);
    const QStringList bodies = rig.bodies();
    // The function write is a write-multiple (function 0x10) to register 0x000B, one register, two
    // bytes; R(T) is written as code 3 although 0 also reads as R(T).
    const QString code = function == "Other" ? "0100" : function == "T(R)" ? "0200" : "0300";
    QVERIFY(bodies.contains("0110000B000102" + code));
}

void TstArvelNtc16Ch::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    // The function is module-wide, so a list mixing two functions is refused as a whole.
    QTest::newRow("two functions") << QList<Struct_Channel>{ntc(1), ntc(2, "℃", "T(R)")}
                                   << "通道功能不许超过1个！";
    QTest::newRow("humidity unit") << QList<Struct_Channel>{ntc(1, "%RH")} << "1:Unit Error！";
    QTest::newRow("platinum") << QList<Struct_Channel>{makeChannel(1, "铂电阻", "R(T)", QStringLiteral("Auto"), "℃")}
                              << "1:Type Error！";
    // A channel past 16 is named by number and reported as a Type Error.
    QTest::newRow("channel 17") << QList<Struct_Channel>{ntc(1), ntc(17)} << "17:Type Error！";
    // PT is none of R(T), T(R) and Other.
    QTest::newRow("range PT") << QList<Struct_Channel>{ntc(5, "℃", "PT")} << "5:Range Error！";
}

void TstArvelNtc16Ch::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstArvelNtc16Ch::setChannelsReportsFailedStep()
{
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    QString message;
    // The function write is answered, the mask write never.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(1));
    QVERIFY(!rig.dev->SetChannels({ntc(1, "℃", "Other")}, message));
    QCOMPARE(message, QString("Set State Error！"));
    // The function register already holds Other: the function is written before the mask, and the
    // failed mask write does not undo it.
    QCOMPARE(rig.sim.registers().u16(Arvel::RegFunctionCodes), quint16(Arvel::Ntc16::FunctionOther));
    rig.sim.clearFaults();
    // An exception on every write fails the first step, so the message names the range write
    // instead of the state write.
    rig.sim.injectFault(SimFault::exception(0x04, SimFault::Always).onFunction(0x10));
    QVERIFY(!rig.dev->SetChannels({ntc(1)}, message));
    QCOMPARE(message, QString("Set Range Error！"));
}

void TstArvelNtc16Ch::coefficients_data()
{
    QTest::addColumn<QString>("range");
    QTest::newRow("R(T)") << "R(T)";
    QTest::newRow("T(R)") << "T(R)";
    QTest::newRow("Other") << "Other";
}

void TstArvelNtc16Ch::coefficients()
{
    QFETCH(QString, range);
    const bool four = range != "Other";
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    // Coefficient blocks sit CoefficientStride registers apart per channel; channels count from 1,
    // so channel 3 is index 2.
    const int block = Arvel::RegCoefficientBase + Arvel::CoefficientStride * 2;   // channel 3
    // For the two-float layout the simulator is seeded with known floats in the block's first four
    // registers; the four-double case uses its default block.
    if (!four) {
        rig.sim.registers().setFloat32(block, 1.5f);
        rig.sim.registers().setFloat32(block + 2, -0.25f);
    }
    rig.sim.clearRequests();
    Struct_Channel c = ntc(3, "℃", range);
    QVERIFY(rig.dev->GetChannelParameter(c));
    if (four) {
        // Coefficients come back as text in scientific notation with twelve decimals.
        QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3}),
                 QStringList({"3.000000000000E+00", "3.500000000000E+00", "3.250000000000E+00",
                              "3.125000000000E+00"}));
        // R(T) and T(R) read four doubles: 16 = 0x10 registers at 0x00B9.
        QCOMPARE(rig.bodies(), QStringList{"010300B90010"});
    } else {
        // Other reads only two floats (4 registers) and reports C and D as "0".
        QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3}),
                 QStringList({"1.500000000000E+00", "-2.500000000000E-01", "0", "0"}));
        QCOMPARE(rig.bodies(), QStringList{"010300B90004"});
    }
    // The columns past the fourth are not read in either layout: three zeros and two NULLs.
    QCOMPARE(QStringList({c.R0_C4, c.A4_C5, c.B4_C6, c.Parameter1, c.Parameter2}),
             QStringList({"0", "0", "0", "NULL", "NULL"}));

    // The text is parsed as numbers, so "-4e2" is written as -400.
    c.A_C0 = "0.015625";
    c.B_C1 = "-4e2";
    c.C_C2 = "7";
    c.D_C3 = "8";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    if (four) {
        QCOMPARE(rig.sim.registers().float64(block), 0.015625);
        QCOMPARE(rig.sim.registers().float64(block + 4), -400.0);
        QCOMPARE(rig.sim.registers().float64(block + 8), 7.0);
        QCOMPARE(rig.sim.registers().float64(block + 12), 8.0);
        // Write-multiple at 0x00B9 of 16 registers carrying 0x20 = 32 data bytes.
        QCOMPARE(rig.bodies().first().left(14), QString("011000B9001020"));
    } else {
        QCOMPARE(rig.sim.registers().float32(block), 0.015625f);
        QCOMPARE(rig.sim.registers().float32(block + 2), -400.0f);
        // 4 registers and 8 data bytes; the body is 14 header characters plus 16 hex characters of
        // data.
        QCOMPARE(rig.bodies().first().left(14), QString("011000B9000408"));
        QCOMPARE(rig.bodies().first().size(), 14 + 16);   // C and D are not written
    }
    Struct_Channel back = ntc(3, "℃", range);
    QVERIFY(rig.dev->GetChannelParameter(back));
    // Both layouts return the written values in the same scientific text.
    QCOMPARE(back.A_C0, QString("1.562500000000E-02"));
    QCOMPARE(back.B_C1, QString("-4.000000000000E+02"));
}

void TstArvelNtc16Ch::coefficientsRefusedWithoutTraffic()
{
    Rig rig(Arvel::ModelNtc16);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    Struct_Channel c = ntc(1);
    // One unparsable coefficient refuses the whole write, not just that field.
    c.C_C2 = "abc";
    QVERIFY(!rig.dev->SetChannelParameter(c));
    Struct_Channel other = ntc(1, "℃", "Other");
    other.A_C0 = "1e39";   // beyond a float
    QVERIFY(!rig.dev->SetChannelParameter(other));
    // Channel 17 is refused for both the write and the read.
    Struct_Channel outside = ntc(17);
    QVERIFY(!rig.dev->SetChannelParameter(outside));
    QVERIFY(!rig.dev->GetChannelParameter(outside));
    // All four refusals happen before anything is sent.
    QCOMPARE(rig.sim.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TstArvelNtc16Ch)
#include "tst_arvelntc16ch.moc"
