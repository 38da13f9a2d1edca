// What the 6-thermistor 2-pressure collector does beyond the contract that
// every model keeps (tst_conformance): lists, scans, channel checks, a
// configuration that is only a mask, and coefficients.
#include "CollectionArvel_6NTC_2Pa.h"
#include "SmallRig.h"

namespace {
using Q = SimBlock::Quantity;

// Type texts shared by the record helpers and the expected lists below.
const QString kNtc = QStringLiteral("热敏电阻");
const QString kPressure = QStringLiteral("压力");

// Thermistor records always use range R(T) and Auto wiring. Only the unit varies: ℃ for a value, Ω
// for a resistance.
Struct_Channel thermistor(int n, const QString &unit = QStringLiteral("℃"))
{
    return makeChannel(n, kNtc, "R(T)", QStringLiteral("Auto"), unit);
}

Struct_Channel pressure(int n)
{
    return makeChannel(n, kPressure, "Auto", QStringLiteral("Auto"), "Pa");
}

// Readings the simulator gives by default for channel n, one helper per quantity, for the expected
// scan values.
double temperature(int n) { return SimModels::defaultReading(Q::Temperature, n); }
double ohm(int n) { return SimModels::defaultReading(Q::ThermistorOhm, n); }
double pascal(int n) { return SimModels::defaultReading(Q::Pressure, n); }

class Test6Ntc2Pa : public CollectionArvel_6NTC_2Pa
{
public:
    using ModbusHexCollection::getModuleAddress;
};

using Rig = DriverRig<Test6Ntc2Pa>;
} // namespace

class TstArvel6Ntc2Pa : public QObject
{
    Q_OBJECT
private slots:
    // This collector family has its own speed-up, shared through SmallRig.h.
    void initTestCase() { Timing::setSpeedUp(kSmallSpeedUp); }

    void lists();
    void setChannelsWritesOnlyTheMask();
    void scans_data();
    void scans();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void getChannelsKeepsCallerUnits();
    void coefficients();
    void coefficientsRefusedWithoutTraffic_data();
    void coefficientsRefusedWithoutTraffic();
    void nothingBeforeOpen();
};

// Channels 1 to 6 are thermistors offering only R(T), and 7 and 8 are pressure in Pa. Pressure
// (Auto) offers none of the 11 coefficient columns.
void TstArvel6Ntc2Pa::lists()
{
    Test6Ntc2Pa d;
    QCOMPARE(d.GetChannelCount(), 8);
    QCOMPARE(d.GetChannelList(), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(d.GetTypeList(6), QStringList{kNtc});
    QCOMPARE(d.GetTypeList(7), QStringList{kPressure});
    QCOMPARE(d.GetUnitList(kPressure), QStringList{"Pa"});
    QCOMPARE(d.GetUnitList(kNtc), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetRangeList(kPressure), QStringList{"Auto"});
    QCOMPARE(d.GetRangeList(kNtc), QStringList{"R(T)"});
    QCOMPARE(d.GetWireList(kPressure), QStringList{"Auto"});
    QCOMPARE(d.GetParameterHeaders().mid(0, 5), QStringList({"B0", "B1", "B2", "B3", "NULL"}));
    QCOMPARE(d.GetParameterHeaders().size(), 11);
    QCOMPARE(d.GetParameterEnable("R(T)"),
             QList<bool>({true, true, true, true, false, false, false, false, false, false, false}));
    QCOMPARE(d.GetParameterEnable("Auto"), QList<bool>() << QVector<bool>(11, false).toList());
    QString baud;
    QCOMPARE(d.GetBaudList(baud).size(), 8);
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(d.GetSpeedList(), QStringList{"标准"});
    QCOMPARE(d.GetCommList(), QStringList({"串口", "网络"}));
    QCOMPARE(d.GetScanTime("标准", 8), 0.1);
    QCOMPARE(d.GetParameterMask(), QList<bool>({true, true, true, true, true, true}));
}

// The functions follow from the channel numbers: of a configuration only
// the enable mask goes to the module.
void TstArvel6Ntc2Pa::setChannelsWritesOnlyTheMask()
{
    // Channels 2, 4, 5 and 7 set bits 1, 3, 4 and 6: 0x02 + 0x08 + 0x10 + 0x40 = 0x5A. This is
    // written as four bytes, low first, to register 3. No function-code write is sent, and a
    // thermistor in Ω changes nothing.
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message = "kept";
    QVERIFY(rig.dev->SetChannels({thermistor(2), thermistor(4, "Ω"), thermistor(5), pressure(7)}, message));
    QCOMPARE(message, QString("kept"));
    QCOMPARE(rig.bodies(), QStringList{"01100003000204" "5A000000"});
}

// As on the larger models, each read covers 4 registers per channel up to the highest one listed.
// Channel 7 gives 0x1C = 28 and channel 8 gives 0x20 = 32. Pressure readings come from the
// resistance read at 0x59.
void TstArvel6Ntc2Pa::scans_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<bool>("prepared");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<double>>("values");

    QTest::newRow("value of 2, pressure of 7: both reads of channels 1-7")
        << QList<Struct_Channel>{thermistor(2), pressure(7)} << true
        << QStringList{"01030019001C", "01030059001C"}
        << QList<double>{temperature(2), pascal(7)};
    QTest::newRow("℃ only: one read")
        << QList<Struct_Channel>{thermistor(1), thermistor(6)} << true
        << QStringList{"010300190018"} << QList<double>{temperature(1), temperature(6)};
    QTest::newRow("Ω only: one resistance read")
        << QList<Struct_Channel>{thermistor(3, "Ω")} << true << QStringList{"01030059000C"}
        << QList<double>{ohm(3)};
    QTest::newRow("any order: read up to the highest channel")
        << QList<Struct_Channel>{pressure(8), thermistor(3), thermistor(1, "Ω")} << true
        << QStringList{"010300190020", "010300590020"}
        << QList<double>{pascal(8), temperature(3), ohm(1)};
    QTest::newRow("channel 9 refused") << QList<Struct_Channel>{thermistor(1), pressure(9)} << false
                                       << QStringList{} << QList<double>{};
    QTest::newRow("channel 0 refused") << QList<Struct_Channel>{thermistor(0)} << false
                                       << QStringList{} << QList<double>{};
    QTest::newRow("empty list refused") << QList<Struct_Channel>{} << false << QStringList{}
                                        << QList<double>{};
}

// SetCollect sends nothing whether or not it succeeds. When it refuses, no scan is prepared after
// open. ReadOneScan then succeeds with no requests and empties the caller's list, which started
// with 42.0.
void TstArvel6Ntc2Pa::scans()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(bool, prepared);
    QFETCH(QStringList, requests);
    QFETCH(QList<double>, values);
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QCOMPARE(rig.dev->SetCollect("标准", 1, channels), prepared);
    QCOMPARE(rig.sim.requestCount(), 0);
    QList<double> got{42.0};
    QVERIFY(rig.dev->ReadOneScan(got));   // a refused list leaves no scan prepared
    QCOMPARE(got, values);
    QCOMPARE(rig.bodies(), requests);
}

void TstArvel6Ntc2Pa::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("pressure in ℃") << QList<Struct_Channel>{makeChannel(7, kPressure, "Auto", QStringLiteral("Auto"), "℃")}
                                  << "7:Unit Error！";
    QTest::newRow("T(R) on a thermistor") << QList<Struct_Channel>{thermistor(1), makeChannel(3, kNtc, "T(R)", QStringLiteral("Auto"), "℃")}
                                          << "3:Range Error！";
    QTest::newRow("thermistor on 7") << QList<Struct_Channel>{makeChannel(7, kNtc, "R(T)", QStringLiteral("Auto"), "℃")}
                                     << "7:Type Error！";
    QTest::newRow("wiring") << QList<Struct_Channel>{makeChannel(2, kNtc, "R(T)", "四线制", "℃")}
                            << "2:Wire Error！";
    QTest::newRow("channel 9") << QList<Struct_Channel>{pressure(9)} << "9:Type Error！";
    QTest::newRow("channel 0") << QList<Struct_Channel>{thermistor(0)} << "0:Type Error！";
}

void TstArvel6Ntc2Pa::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

// Mask 0x81 sets bits 0 and 7, so channels 1 and 8 are enabled. Channel 3 from the caller's list
// is dropped. Channel 1 keeps the caller's Ω, and channel 8 takes the pressure defaults. A failed
// read returns false and leaves the caller's list as it was.
void TstArvel6Ntc2Pa::getChannelsKeepsCallerUnits()
{
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    rig.sim.registers().setU32(Arvel::RegEnableMask32, 0x81);   // channels 1 and 8
    QList<Struct_Channel> channels{thermistor(1, "Ω"), thermistor(3, "Ω")};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 8}));
    QCOMPARE(channels[0].Unit, QString("Ω"));
    QCOMPARE(channels[1].Unit, QString("Pa"));
    QCOMPARE(channels[1].Type, kPressure);

    rig.sim.injectFault(SimFault::noReply(SimFault::Always));
    QList<Struct_Channel> kept{thermistor(2)};
    QVERIFY(!rig.dev->GetChannels(kept));
    QCOMPARE(channelNumbers(kept), QList<int>{2});
}

// A thermistor block holds B0 to B3 as doubles. Text around a number may carry spaces. Channel 6's
// block starts 5 strides after the base, which the request shows as 0xE9, with 16 registers and 32
// bytes. Pressure channels are handled without any request. A failed read returns false and resets
// the texts to "0".
void TstArvel6Ntc2Pa::coefficients()
{
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    Struct_Channel c = thermistor(2);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6}),
             QStringList({"2.000000000000E+00", "2.500000000000E+00", "2.250000000000E+00",
                          "2.125000000000E+00", "0", "0", "0"}));
    QCOMPARE(c.Parameter1, QString("NULL"));
    QCOMPARE(c.MX_B_M, 1.0f);

    c = thermistor(6);
    c.A_C0 = "1.234567890123E-03";
    c.B_C1 = "-2";
    c.C_C2 = " 3.5e-7 ";
    c.D_C3 = "";
    QVERIFY(rig.dev->SetChannelParameter(c));
    const int block = Arvel::RegCoefficientBase + Arvel::CoefficientStride * 5;
    QCOMPARE(rig.sim.registers().float64(block), 1.234567890123e-3);
    QCOMPARE(rig.sim.registers().float64(block + 4), -2.0);
    QCOMPARE(rig.sim.registers().float64(block + 8), 3.5e-7);
    QCOMPARE(rig.sim.registers().float64(block + 12), 0.0);
    QCOMPARE(rig.bodies().last().left(14), QString("011000E9001020"));

    // Pressure channels keep no coefficients: nothing is read or written.
    rig.sim.clearRequests();
    Struct_Channel p = pressure(7);
    p.A_C0 = "5";
    QVERIFY(rig.dev->SetChannelParameter(p));
    QVERIFY(rig.dev->GetChannelParameter(p));
    QCOMPARE(p.A_C0, QString("0"));
    QCOMPARE(p.MX_B_M, 1.0f);
    QCOMPARE(p.MX_B_B, 0.0f);
    QCOMPARE(rig.sim.requestCount(), 0);

    // A failed read reports false; the coefficient texts read "0".
    rig.sim.injectFault(SimFault::noReply());
    c = thermistor(1);
    c.A_C0 = "7";
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("0"));
}

void TstArvel6Ntc2Pa::coefficientsRefusedWithoutTraffic_data()
{
    QTest::addColumn<Struct_Channel>("channel");
    Struct_Channel text = thermistor(2);
    text.B_C1 = "1,5";
    QTest::newRow("text that is no number") << text;
    Struct_Channel nan = thermistor(2);
    nan.D_C3 = "nan";
    QTest::newRow("not finite") << nan;
    QTest::newRow("R(T) on a pressure channel") << makeChannel(8, kPressure, "R(T)", QStringLiteral("Auto"), "Pa");
    QTest::newRow("channel 9") << thermistor(9);
    QTest::newRow("channel 0") << thermistor(0);
}

// SetChannelParameter must refuse each row without traffic. GetChannelParameter is checked only
// for channel numbers outside 1 to 6, because a read of pressure channel 8 succeeds without
// traffic.
void TstArvel6Ntc2Pa::coefficientsRefusedWithoutTraffic()
{
    QFETCH(Struct_Channel, channel);
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetChannelParameter(channel));
    if (channel.channel < 1 || channel.channel > 6)
        QVERIFY(!rig.dev->GetChannelParameter(channel));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// With the simulator started but the driver never opened, SetCollect still succeeds, because
// preparing a scan sends nothing. Every call that needs the link fails without a request. A failed
// ReadOneScan leaves the caller's values as they were.
void TstArvel6Ntc2Pa::nothingBeforeOpen()
{
    Rig rig(Arvel::Model6Ntc2Pa);
    QVERIFY(rig.start("tcp"));
    QVERIFY(rig.dev->SetCollect("标准", 1, {thermistor(1)}));
    QList<double> values{1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{1.0});
    QList<Struct_Channel> channels;
    QVERIFY(!rig.dev->GetChannels(channels));
    QString message;
    QVERIFY(!rig.dev->SetChannels({thermistor(1)}, message));
    QCOMPARE(rig.sim.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TstArvel6Ntc2Pa)
#include "tst_arvel6ntc2pa.moc"
