// The Fenwy V1 collectors beyond the contract every model keeps
// (tst_conformance): their own RTU dialect (CRC high byte first, whole
// frames handed back in lower case, whole-request echoes, the one-byte
// probe), the channel configuration a module keeps once for all channels,
// the two reading blocks, the coefficient windows and the settings written
// register by register.
#include "CollectionFenwy_All_V1.h"
#include "DriverRig.h"
#include "FenwyConstants.h"

Q_DECLARE_METATYPE(SimFault)

namespace {

constexpr double kSpeedUp = 20.0;

const QString kNtc = QStringLiteral("热敏电阻");
const QString kRtd = QStringLiteral("铂电阻");
const QString kTc = QStringLiteral("热电偶");
const QString kTwo = QStringLiteral("二线制");
const QString kThree = QStringLiteral("三线制");
const QString kFour = QStringLiteral("四线制");
const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");

struct Rig : DriverRig<CollectionFenwy_All_V1>
{
    explicit Rig(const char *model)
        : DriverRig(QString::fromLatin1(model),
                    static_cast<CollectionFenwy_All_V1 *>(FenwyV1Models::create(QString::fromLatin1(model))))
    {
    }
};

QList<Struct_Channel> ntc(std::initializer_list<int> numbers, const QString &wire = kTwo,
                          const QString &unit = kC, const QString &range = QStringLiteral("R(T)"))
{
    QList<Struct_Channel> out;
    for (int n : numbers)
        out << makeChannel(n, kNtc, range, wire, unit);
    return out;
}

// Floats as the module keeps them: what a channel reads back.
double stored(float f) { return double(f); }

QString floatsHex(std::initializer_list<float> values)
{
    QString out;
    for (float v : values)
        out += Collection::FloatToHexLE(v);
    return out.toUpper();
}

} // namespace

class TstFenwyV1 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void readerHandsBackWholeLowerCaseFrames();
    void badRepliesGiveNoValue_data();
    void badRepliesGiveNoValue();
    void openNeedsAnAddress();
    void lists();
    void getChannels_data();
    void getChannels();
    void setChannels_data();
    void setChannels();
    void scans();
    void coefficientWindows();
    void coefficientTextsAreNumbers();
    void thermocoupleGainAndOffset();
    void deviceParameters();
    void clock();
};

// A reply is the whole frame, CRC included, in lower-case hex; the CRC
// stands high byte first.
void TstFenwyV1::readerHandsBackWholeLowerCaseFrames()
{
    Rig rig(Fenwy::ModelNtcV1);
    QVERIFY(rig.openTcp());
    rig.sim.registers().setRaw(Fenwy::RegWiring, 0x00AB);
    QVERIFY(rig.dev->WriteData("0103000C0001"));
    QString reply;
    QVERIFY(rig.dev->ReadData(reply));
    const QByteArray frame = simWithCrcHighFirst(QByteArray::fromHex("01030200AB"));
    QCOMPARE(reply, QString::fromLatin1(frame.toHex()));
    QCOMPARE(reply.size(), 14);
    // The request went out with its CRC high byte first: "010300010001" ends CAD5.
    QVERIFY(rig.dev->WriteData("010300010001"));
    QVERIFY(rig.dev->ReadData(reply));
    QCOMPARE(rig.sim.requests().last().toHex().toUpper(), QByteArray("010300010001CAD5"));
}

void TstFenwyV1::badRepliesGiveNoValue_data()
{
    QTest::addColumn<SimFault>("fault");
    // The whole block of 16 floats, as the module would send it, but for its CRC.
    const QByteArray block = QByteArray::fromHex("010340") + QByteArray(64, '\0');
    const QByteArray good = QByteArray::fromHex("010304") + QByteArray(4, '\0');
    QTest::newRow("crc low byte first") << SimFault::rawReply(simWithCrc(block));
    QTest::newRow("corrupt crc") << SimFault::corruptCheck();
    QTest::newRow("another address") << SimFault::wrongAddress(1, 0x02);
    QTest::newRow("exception") << SimFault::exception(0x02);
    QTest::newRow("two replies") << SimFault::trailingBytes(simWithCrcHighFirst(good));
    QTest::newRow("short") << SimFault::truncated();
    QTest::newRow("none") << SimFault::noReply();
}

// Every try of a block read answered badly: the scan fails within its four
// tries and delivers nothing; a good reply afterwards is read as usual.
void TstFenwyV1::badRepliesGiveNoValue()
{
    QFETCH(SimFault, fault);
    Rig rig(Fenwy::ModelNtcV1);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("快速", 1, ntc({2})));
    fault.times = SimFault::Always;
    rig.sim.injectFault(fault.onRegister(Fenwy::RegTemperature));
    rig.sim.clearRequests();
    QList<double> values{-1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    QCOMPARE(rig.bodies(), repeated(Fenwy::ScanTries, "010301000020"));
    rig.sim.clearFaults();
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{stored(float(SimModels::defaultReading(SimBlock::Quantity::Temperature, 2)))});
}

void TstFenwyV1::openNeedsAnAddress()
{
    Rig rig(Fenwy::ModelRtdV1);
    QVERIFY(rig.start("tcp"));
    QString result = "kept";
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("ARVF1R0001"));
    // Already open: nothing sent, result untouched.
    rig.sim.clearRequests();
    result = "kept";
    QVERIFY(!rig.dev->Open(rig.link, rig.address, rig.baudOrPort, result));
    QCOMPARE(result, QString("kept"));
    QCOMPARE(rig.sim.requestCount(), 0);
    QVERIFY(rig.dev->Close());
    QVERIFY(rig.dev->Close());   // closed already: at once

    // The probe goes to unit 00 only; no answer: no frame without an address.
    rig.sim.setAnswersUnitZero(false);
    rig.sim.clearRequests();
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Address Error"));
    QCOMPARE(rig.bodies(), QStringList{"000300010001"});

    // A module whose address was changed and restarted is found anew.
    rig.sim.setAnswersUnitZero(true);
    rig.sim.setAddress(0x0A);
    QTRY_VERIFY(!rig.dev->IsOpen());
    QVERIFY(rig.open(&result));
    QCOMPARE(rig.dev->getModuleAddress(), QString("0a"));
}

void TstFenwyV1::lists()
{
    std::unique_ptr<Collection> tc(FenwyV1Models::create(Fenwy::ModelTcV1));
    std::unique_ptr<Collection> v11(FenwyV1Models::create(Fenwy::ModelNtcV1_1));
    std::unique_ptr<Collection> rtd(FenwyV1Models::create(Fenwy::ModelRtdV1));
    // Sixteen positions' time whatever the channel count.
    QCOMPARE(tc->GetScanTime("中速", 5), 1.2);
    QCOMPARE(tc->GetScanTime("其他", 16), 2.4);
    QCOMPARE(tc->GetScanTime("快速", 1), 0.16);
    QCOMPARE(tc->GetRangeList(kTc).size(), 20);
    QCOMPARE(tc->GetRangeList(kTc).last(), QString("Pt_Pd"));
    QCOMPARE(tc->GetUnitList(kTc), QStringList({kC, "mV"}));
    QCOMPARE(tc->GetParameterEnable("K"), CollectorProfile::columns({7, 8}));
    QCOMPARE(v11->GetParameterEnable("5kΩ"), CollectorProfile::columns({0}));
    QCOMPARE(v11->GetParameterEnable("R(T)"), CollectorProfile::columns({0, 1, 2, 3}));
    QCOMPARE(rtd->GetParameterEnable("PT385"), CollectorProfile::columns({4}));
    QCOMPARE(rtd->GetWireList(kRtd), QStringList({kTwo, kThree, kFour}));
    QString baud;
    QCOMPARE(tc->GetBaudList(baud), QStringList({"2400", "4800", "9600", "19200", "38400", "57600"}));
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(tc->GetFilterList(), QStringList{"0"});
    QCOMPARE(tc->GetParameterMask(), QList<bool>({true, true, true, true, true, false}));
    QCOMPARE(tc->GetCommList(), QStringList({"串口", "网络"}));
    // One translation context for the family.
    QCOMPARE(QString(tc->metaObject()->className()), QString("CollectionFenwy_All_V1"));
}

void TstFenwyV1::getChannels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("wiring");     // register 0x000C
    QTest::addColumn<int>("function");   // register 0x000D
    QTest::addColumn<QList<Struct_Channel>>("caller");
    QTest::addColumn<QStringList>("expected");   // "n,type,range,wire,unit"; empty: fails

    const QList<Struct_Channel> none;
    QTest::newRow("given 5 in Ω and 2 in ℃: those, in that order")
        << QString(Fenwy::ModelNtcV1) << 2 << 0
        << QList<Struct_Channel>{makeChannel(5, kNtc, "R(T)", kTwo, kOhm), makeChannel(2, kNtc, "R(T)", kTwo, kC)}
        << QStringList{"5,热敏电阻,R(T),四线制,Ω", "2,热敏电阻,R(T),四线制,℃"};
    QTest::newRow("given only 20: all sixteen in ℃")
        << QString(Fenwy::ModelNtcV1) << 1 << 0 << QList<Struct_Channel>{makeChannel(20, kNtc, "R(T)", kTwo, kOhm)}
        << QStringList{"1,热敏电阻,R(T),三线制,℃", "16,热敏电阻,R(T),三线制,℃"};
    QTest::newRow("V1.1 function 2") << QString(Fenwy::ModelNtcV1_1) << 0 << 2 << none
                                     << QStringList{"1,热敏电阻,5kΩ,二线制,℃", "16,热敏电阻,5kΩ,二线制,℃"};
    QTest::newRow("V1.1 function 4: none") << QString(Fenwy::ModelNtcV1_1) << 0 << 4 << none << QStringList();
    QTest::newRow("TC type 15: T") << QString(Fenwy::ModelTcV1) << 0 << 15 << none
                                   << QStringList{"1,热电偶,T,二线制,℃", "16,热电偶,T,二线制,℃"};
    QTest::newRow("TC type 21: none") << QString(Fenwy::ModelTcV1) << 0 << 21 << none << QStringList();
    QTest::newRow("TC type 0: none") << QString(Fenwy::ModelTcV1) << 0 << 0 << none << QStringList();
    QTest::newRow("RTD, wiring 7 reads two-wire") << QString(Fenwy::ModelRtdV1) << 7 << 0 << none
                                                  << QStringList{"1,铂电阻,ITS90,二线制,℃", "16,铂电阻,ITS90,二线制,℃"};
}

void TstFenwyV1::getChannels()
{
    QFETCH(QString, model);
    QFETCH(int, wiring);
    QFETCH(int, function);
    QFETCH(QList<Struct_Channel>, caller);
    QFETCH(QStringList, expected);
    Rig rig(model.toLatin1().constData());
    QVERIFY(rig.openTcp());
    rig.sim.registers().setRaw(Fenwy::RegWiring, quint16(wiring));
    rig.sim.registers().setRaw(Fenwy::RegFunction, quint16(function));
    QList<Struct_Channel> channels = caller;
    if (expected.isEmpty()) {
        QVERIFY(!rig.dev->GetChannels(channels));
        QCOMPARE(channelNumbers(channels), channelNumbers(caller));
        return;
    }
    QVERIFY(rig.dev->GetChannels(channels));
    QStringList got;
    for (const Struct_Channel &c : channels)
        got << QStringList{QString::number(c.channel), c.Type, c.Range, c.Wire, c.Unit}.join(',');
    if (expected.size() == 2 && channels.size() == 16)
        got = QStringList{got.first(), got.last()};
    QCOMPARE(got, expected);
}

void TstFenwyV1::setChannels_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");      // "kept": accepted
    QTest::addColumn<QStringList>("bodies");

    QList<Struct_Channel> nine;
    for (int n = 1; n <= 9; ++n)
        nine << makeChannel(n, kNtc, "R(T)", kFour, kC);
    QList<Struct_Channel> eight = nine.mid(0, 8);
    QList<Struct_Channel> nineTwo = ntc({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const QString wiring = "0106000C";
    const QString function = "0106000D";

    QTest::newRow("empty") << QString(Fenwy::ModelNtcV1) << QList<Struct_Channel>{} << "No Channel！"
                           << QStringList();
    QTest::newRow("channel 9 on four wires")
        << QString(Fenwy::ModelNtcV1) << nine << "四线制下通道编号超限！" << QStringList();
    QTest::newRow("channels 1-9 two-wire") << QString(Fenwy::ModelNtcV1) << nineTwo << "kept"
                                           << QStringList{wiring + "0000"};
    QTest::newRow("channels 1-8 four-wire") << QString(Fenwy::ModelNtcV1) << eight << "kept"
                                            << QStringList{wiring + "0002"};
    QTest::newRow("two functions")
        << QString(Fenwy::ModelNtcV1_1) << (ntc({1}) + ntc({2}, kTwo, kC, "5kΩ")) << "通道功能不许超过1个！"
        << QStringList();
    QTest::newRow("two wirings") << QString(Fenwy::ModelNtcV1_1) << (ntc({1}) + ntc({2}, kFour))
                                 << "接线方式不许超过1个！" << QStringList();
    QTest::newRow("V1.1: function, then wiring")
        << QString(Fenwy::ModelNtcV1_1) << ntc({1, 3}, kFour, kC, "5kΩ") << "kept"
        << QStringList{function + "0002", wiring + "0002"};
    QTest::newRow("TC K: the type only")
        << QString(Fenwy::ModelTcV1) << QList<Struct_Channel>{makeChannel(4, kTc, "K", kTwo, kC)} << "kept"
        << QStringList{function + "0008"};
    QTest::newRow("TC type outside the table")
        << QString(Fenwy::ModelTcV1) << QList<Struct_Channel>{makeChannel(4, kTc, "Q", kTwo, kC)} << "kept"
        << QStringList{function + "0000"};
    QTest::newRow("PCR: nothing to write") << QString(Fenwy::ModelPcr) << ntc({1, 2}) << "kept" << QStringList();
    QTest::newRow("RTD three-wire") << QString(Fenwy::ModelRtdV1)
                                    << QList<Struct_Channel>{makeChannel(8, kRtd, "ITS90", kThree, kOhm)}
                                    << "kept" << QStringList{wiring + "0001"};
}

void TstFenwyV1::setChannels()
{
    QFETCH(QString, model);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    QFETCH(QStringList, bodies);
    Rig rig(model.toLatin1().constData());
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString got = "kept";
    QCOMPARE(rig.dev->SetChannels(channels, got), message == "kept");
    QCOMPARE(got, message);
    QCOMPARE(rig.bodies(), bodies);
}

void TstFenwyV1::scans()
{
    using Q = SimBlock::Quantity;
    Rig rig(Fenwy::ModelNtcV1);
    QVERIFY(rig.openTcp());
    const auto temp = [](int n) { return stored(float(SimModels::defaultReading(Q::Temperature, n))); };
    const auto ohm = [](int n) { return stored(float(SimModels::defaultReading(Q::ThermistorOhm, n))); };

    // Nothing collected yet: nothing to ask for.
    QList<double> values{7.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());

    // 5 in Ω and 3 in ℃, in the list's order; both blocks of 32 registers.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect("中速", 1, ntc({5}, kTwo, kOhm) + ntc({3})));
    QCOMPARE(rig.bodies(), QStringList{"0106000E0002"});
    rig.sim.clearRequests();
    values = {7.0};   // replaced, not appended to
    QVERIFY(rig.dev->RequestData());
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>({ohm(5), temp(3)}));
    QCOMPARE(rig.bodies(), QStringList({"010301000020", "010302000020"}));
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values, QList<double>({ohm(5), temp(3)}));

    // Four-wire: eight positions, 16 registers each.
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect("其他", 1, ntc({8, 1}, kFour)));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>({temp(8), temp(1)}));
    QCOMPARE(rig.bodies(), QStringList({"0106000E0000", "010301000010", "010302000010"}));

    // Refused lists change nothing and send nothing; the scan stays as it was.
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetCollect("快速", 1, ntc({1, 9}, kFour)));
    QVERIFY(!rig.dev->SetCollect("快速", 1, {}));
    QCOMPARE(rig.sim.requestCount(), 0);
    // A speed the module does not take keeps the old scan too.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x06));
    QVERIFY(!rig.dev->SetCollect("快速", 1, ntc({2})));
    rig.sim.clearFaults();
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>({temp(8), temp(1)}));

    // The settings survive Close and Open.
    QVERIFY(rig.dev->Close());
    QVERIFY(rig.openOnRealClock());
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 2);
}

void TstFenwyV1::coefficientWindows()
{
    Rig rig(Fenwy::ModelRtdV1);
    QVERIFY(rig.openTcp());
    rig.sim.setWindowFloats(0x0014, {100.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f});

    // Channel 3 ITS-90: twelve registers from 0x0014; R0 first.
    rig.sim.clearRequests();
    Struct_Channel c = makeChannel(3, kRtd, "ITS90", kTwo, kC);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"01030014000C"});
    QCOMPARE(c.R0_C4, QString("1.005000000000E+02"));
    QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.A4_C5, c.B4_C6}),
             QStringList({"1.500000000000E+00", "2.500000000000E+00", "3.500000000000E+00", "0",
                          "4.500000000000E+00", "5.500000000000E+00"}));
    QCOMPARE(c.Parameter1, QString("NULL"));

    // Written back in the module's order, answered by the whole request.
    rig.sim.clearRequests();
    c.A_C0 = "-3.9E-3";
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"01100014000C18" + floatsHex({100.5f, -3.9e-3f, 2.5f, 3.5f, 4.5f, 5.5f})});
    QCOMPARE(rig.sim.windowFloats(0x0014, 12).value(1), -3.9e-3f);

    // PT385: R0 alone, in column 4; a function without coefficients reads
    // and writes nothing.
    rig.sim.clearRequests();
    c = makeChannel(16, kRtd, "PT385", kTwo, kC);
    c.R0_C4 = "100.25";
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"0110002E000204" + floatsHex({100.25f})});
    c = makeChannel(2, kRtd, "Other", kTwo, kC);
    c.MX_B_M = 3.0f;
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(c));
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);
    QCOMPARE(c.A_C0, QString("0"));
    QCOMPARE(c.MX_B_M, 1.0f);
    QCOMPARE(c.Parameter2, QString("NULL"));
}

// Channel 16 R(T): four floats from 0x002E, a request of 46 characters
// answered by itself and its CRC; texts that are no numbers write nothing,
// nor do channels the module does not have.
void TstFenwyV1::coefficientTextsAreNumbers()
{
    Rig rig(Fenwy::ModelNtcV1_1);
    QVERIFY(rig.openTcp());
    Struct_Channel c = makeChannel(16, kNtc, "R(T)", kTwo, kC);
    c.A_C0 = "1.1E-3";
    c.B_C1 = "";
    c.C_C2 = "2";
    c.D_C3 = "3";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    const QString request = "0110002E000810" + floatsHex({1.1e-3f, 0.0f, 2.0f, 3.0f});
    QCOMPARE(request.size(), 46);
    QCOMPARE(rig.bodies(), QStringList{request});
    QCOMPARE(rig.sim.windowFloats(0x002E, 8), QList<float>({1.1e-3f, 0.0f, 2.0f, 3.0f}));

    rig.sim.clearRequests();
    for (const char *bad : {"abc", "1e400", "nan"}) {
        c.B_C1 = bad;
        QVERIFY2(!rig.dev->SetChannelParameter(c), bad);
    }
    c.B_C1 = "1";
    c.channel = 17;
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QVERIFY(!rig.dev->GetChannelParameter(c));
    c.channel = 0;
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);

    // A preset thermistor writes all four floats as well.
    c = makeChannel(1, kNtc, "10kΩ", kTwo, kC);
    c.A_C0 = "5";
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"01100010000810" + floatsHex({5.0f, 0.0f, 0.0f, 0.0f})});
    // A write the module does not confirm fails after three tries.
    rig.sim.clearRequests();
    rig.sim.injectFault(SimFault::noReply(SimFault::Always));
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 3);
}

// Gain and offset of the thermocouple model: read from and written to the
// channel's four registers (M, B), answered by the whole request.
void TstFenwyV1::thermocoupleGainAndOffset()
{
    Rig rig(Fenwy::ModelTcV1);
    QVERIFY(rig.openTcp());
    Struct_Channel c = makeChannel(2, kTc, "K", kTwo, kC);
    c.MX_B_M = 1.25f;
    c.MX_B_B = -0.5f;
    c.A_C0 = "9";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"01100012000408" + floatsHex({1.25f, -0.5f})});
    // Windows are kept apart: the thermistor window of the same start is untouched.
    QCOMPARE(rig.sim.windowFloats(0x0012, 8).value(0), 1.0e-3f + 1.0e-6f * 2);

    Struct_Channel back = makeChannel(2, kTc, "K", kTwo, kC);
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(rig.bodies(), QStringList{"010300120004"});
    QCOMPARE(back.MX_B_M, 1.25f);
    QCOMPARE(back.MX_B_B, -0.5f);
    QCOMPARE(back.A_C0, QString("0"));
    QCOMPARE(back.Parameter1, QString("NULL"));

    // No reply: false, gain and offset as the caller had them.
    rig.sim.injectFault(SimFault::noReply());
    back.MX_B_M = 7.0f;
    back.A_C0 = "5";
    QVERIFY(!rig.dev->GetChannelParameter(back));
    QCOMPARE(back.MX_B_M, 7.0f);
    QCOMPARE(back.A_C0, QString("0"));
}

void TstFenwyV1::deviceParameters()
{
    Rig rig(Fenwy::ModelNtcV1);
    QVERIFY(rig.openTcp());
    QString serial, version, address, baud, ip, mask, port, filter = "untouched";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filter}),
             QStringList({"ARVF1N0001", "1", "01", "19200", "192.168.1.100", "255.255.255.0", "502", "untouched"}));
    QCOMPARE(rig.bodies(), QStringList({"010310000005", "010300020001", "010300040002", "010300060002",
                                        "010300030001"}));
    // A baud position beyond the list fails.
    rig.sim.registers().setRaw(Fenwy::RegBaudIndex, 6);
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));

    // Written register by register: 16-bit values high byte first with
    // function 06, the octets with function 10.
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetParameters("0A", "57600", "10.0.0.9", "255.255.0.0", "502", "", message));
    QCOMPARE(message, QString("设置成功，重启后生效。"));
    QCOMPARE(rig.bodies(), QStringList({"01060001000A", "010600020005", "01100004000204" "0A000009",
                                        "01100006000204" "FFFF0000", "0106000301F6"}));
    // The module answers under the new address after a restart.
    QCOMPARE(rig.sim.registers().raw(Fenwy::RegAddress), quint16(0x000A));
    QCOMPARE(rig.dev->getModuleAddress(), QString("01"));

    // Refused before anything goes out.
    rig.sim.clearRequests();
    for (const QStringList &bad : {QStringList{"1", "9600", "10.0.0.9", "255.255.0.0", "502"},
                                   QStringList{"01", "115200", "10.0.0.9", "255.255.0.0", "502"},
                                   QStringList{"01", "9600", "192.168.1", "255.255.0.0", "502"},
                                   QStringList{"01", "9600", "192.168.1.300", "255.255.0.0", "502"},
                                   QStringList{"01", "9600", "10.0.0.9", "255.255.0.0", "65536"}}) {
        QVERIFY2(!rig.dev->SetParameters(bad[0], bad[1], bad[2], bad[3], bad[4], "", message),
                 qPrintable(bad.join(' ')));
    }
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstFenwyV1::clock()
{
    Rig rig(Fenwy::ModelPcr);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetTime(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9))));
    QCOMPARE(rig.bodies(), QStringList{"01101010000306" "190307" "0E0509"});
    QCOMPARE(rig.sim.registers().bytes(Fenwy::RegClock, 3), QByteArray::fromHex("1903070e0509"));
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
    QVERIFY(!rig.dev->SetTime(QDateTime(QDate(2256, 1, 1), QTime(0, 0))));
    QVERIFY(rig.dev->SetTime(QDateTime(QDate(2255, 12, 31), QTime(0, 0))));
    QCOMPARE(rig.bodies(), QStringList{"01101010000306" "FF0C1F" "000000"});
}

QTEST_GUILESS_MAIN(TstFenwyV1)
#include "tst_fenwyv1.moc"
