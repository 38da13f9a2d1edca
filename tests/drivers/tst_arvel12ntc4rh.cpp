// What the 12-thermistor 4-humidity collector does beyond the contract that
// every model keeps (tst_conformance): its scan requests, the always-enabled
// humidity channels, the function codes, the scale coefficients and the
// checks of its device settings.
#include "ArvelRig.h"
#include "LogCapture.h"

namespace {
// Builds a channel record for this model. An empty type or range takes the model's default from
// the channel number: 12 and below is a thermistor with R(T), and above 12 is humidity with Auto.
// Channel 0 and negative numbers therefore get thermistor defaults. The wiring defaults to Auto.
Struct_Channel ch(int n, const QString &unit, const QString &type = QString(),
                  const QString &range = QString(), const QString &wire = QStringLiteral("Auto"))
{
    Struct_Channel c;
    c.channel = n;
    c.Unit = unit;
    c.Type = type.isEmpty() ? (n <= 12 ? QStringLiteral("热敏电阻") : QStringLiteral("湿度")) : type;
    c.Range = range.isEmpty() ? (n <= 12 ? QStringLiteral("R(T)") : QStringLiteral("Auto")) : range;
    c.Wire = wire;
    return c;
}
} // namespace

class TstArvel12Ntc4Rh : public QObject
{
    Q_OBJECT
private slots:
    // The speed-up is set once for the whole run, so every reply and block timeout a failing test
    // waits through is shortened. openOnRealClock drops it only for the opening itself.
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void lists();
    void scanRequests_data();
    void scanRequests();
    void setCollectRefusesUnknownChannels_data();
    void setCollectRefusesUnknownChannels();
    void channelConfigurationRoundTrip_data() { DRIVER_LINK_ROWS(); }
    void channelConfigurationRoundTrip();
    void getChannelsKeepsCallerUnits();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void setChannelsReportsFailedStep();
    void coefficients_data() { DRIVER_LINK_ROWS(); }
    void coefficients();
    void coefficientTextThatIsNoNumberIsRefused_data();
    void coefficientTextThatIsNoNumberIsRefused();
    void editableColumnsMatchStoredCoefficients_data();
    void editableColumnsMatchStoredCoefficients();
    void getParametersFailures();
    void setParametersWritesAll();
    void setParametersRefusesBadValues_data();
    void setParametersRefusesBadValues();
    void setParametersFailedWriteNamedInLogOnly();
    void setParametersMessagesTranslated();
};

// Checks the model's fixed lists without opening a link. GetParameterEnable gives 11 column flags.
// R(T) offers the first four coefficient columns, and the humidity range Auto offers columns 7 and
// 8 (gain and offset) instead. GetParameter1List returns false and leaves the caller's list as it
// was. OpenCSV refuses even an empty channel list.
void TstArvel12Ntc4Rh::lists()
{
    TestArvel12 d;
    QCOMPARE(d.GetTypeList(12), QStringList{"热敏电阻"});
    QCOMPARE(d.GetTypeList(13), QStringList{"湿度"});
    QCOMPARE(d.GetUnitList("热敏电阻"), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetUnitList("湿度"), QStringList{"%RH"});
    QCOMPARE(d.GetRangeList("热敏电阻"), QStringList({"R(T)", "T(R)", "Other"}));
    QCOMPARE(d.GetChannelList().size(), 16);
    QCOMPARE(d.GetChannelList().last(), QString("16"));
    QString def;
    QCOMPARE(d.GetBaudList(def).size(), 8);
    QCOMPARE(def, QString("9600"));
    QCOMPARE(d.GetFilterList().size(), 16);
    QCOMPARE(d.GetParameterMask(), QList<bool>({true, true, true, true, true, true}));
    QCOMPARE(d.GetCommList(), QStringList({"串口", "网络"}));
    QCOMPARE(d.GetScanTime("标准", 16), 0.1);
    const QList<bool> rt = d.GetParameterEnable("R(T)");
    QCOMPARE(rt.size(), 11);
    QVERIFY(rt[0] && rt[3] && !rt[4] && !rt[7]);
    const QList<bool> rh = d.GetParameterEnable("Auto");
    QVERIFY(!rh[0] && rh[7] && rh[8]);
    QStringList items{"keep"};
    QVERIFY(!d.GetParameter1List("热敏电阻", items));
    QCOMPARE(items, QStringList{"keep"});
    QList<Struct_Channel> none;
    QVERIFY(!d.OpenCSV("x.csv", none));
}

// Each row lists the Modbus function-03 request bodies one scan sends. The register count is 4 per
// channel, up to the highest channel listed. For example, channels 2 and 5 give 0x14 = 20 = 5 × 4.
// Values start at register 0x19 and resistances at 0x59, 0x40 = 64 registers (16 channels × 4)
// further on. A read is sent only when some channel needs it.
void TstArvel12Ntc4Rh::scanRequests_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<bool>("ok");
    QTest::newRow("value of 2, resistance of 5")
        << QList<Struct_Channel>{ch(2, "℃"), ch(5, "Ω")}
        << QStringList{"010300190014", "010300590014"}
        << QList<double>{defaultValue(2), defaultResistance(5)}
        << true;
    QTest::newRow("humidity only: no resistance read")
        << QList<Struct_Channel>{ch(13, "%RH"), ch(16, "%RH")} << QStringList{"010300190040"}
        << QList<double>{defaultValue(13), defaultValue(16)}
        << true;
    QTest::newRow("resistance only: no value read")
        << QList<Struct_Channel>{ch(1, "Ω"), ch(3, "Ω")} << QStringList{"01030059000C"}
        << QList<double>{defaultResistance(1), defaultResistance(3)}
        << true;
    // The values read reach the highest channel listed, whatever the order.
    QTest::newRow("descending list")
        << QList<Struct_Channel>{ch(9, "℃"), ch(3, "℃")} << QStringList{"010300190024"}
        << QList<double>{defaultValue(9), defaultValue(3)} << true;
    // Channel 15 is the highest, so both reads cover 0x3C = 60 registers (15 × 4), even though the
    // resistance channels stop at 7.
    QTest::newRow("highest channel in the middle")
        << QList<Struct_Channel>{ch(2, "℃"), ch(15, "%RH"), ch(7, "Ω"), ch(4, "Ω")}
        << QStringList{"01030019003C", "01030059003C"}
        << QList<double>{defaultValue(2), defaultValue(15), defaultResistance(7),
                         defaultResistance(4)}
        << true;
    // A repeated channel costs no extra request. The values still come back one per list entry, in
    // list order, so channel 12 appears twice.
    QTest::newRow("repeated channel, highest first")
        << QList<Struct_Channel>{ch(12, "Ω"), ch(1, "Ω"), ch(12, "Ω")}
        << QStringList{"010300590030"}
        << QList<double>{defaultResistance(12), defaultResistance(1), defaultResistance(12)}
        << true;
}

// Rows of channel lists SetCollect must refuse: empty lists and any number outside 1 to 16.
void TstArvel12Ntc4Rh::setCollectRefusesUnknownChannels_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::newRow("empty") << QList<Struct_Channel>{};
    QTest::newRow("channel 0") << QList<Struct_Channel>{ch(0, "℃")};
    QTest::newRow("channel -1") << QList<Struct_Channel>{ch(1, "℃"), ch(-1, "Ω")};
    // Value 17 would be read from the first resistance register.
    QTest::newRow("channel 17") << QList<Struct_Channel>{ch(2, "℃"), ch(17, "%RH")};
}

// A good scan of channel 3's resistance is prepared first. A refused SetCollect must then send
// nothing and leave that earlier scan in place, so the following ReadOneScan still returns only
// channel 3's resistance.
void TstArvel12Ntc4Rh::setCollectRefusesUnknownChannels()
{
    QFETCH(QList<Struct_Channel>, channels);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, {ch(3, "Ω")}));
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetCollect("标准", 1, channels));
    QCOMPARE(rig.sim.requestCount(), 0);
    // The scan prepared before stays as it was.
    QList<double> got;
    QVERIFY(rig.dev->ReadOneScan(got));
    QCOMPARE(got, QList<double>{defaultResistance(3)});
}

// Clearing the request log after SetCollect shows that the scan requests come only from
// ReadOneScan, not from preparing the scan.
void TstArvel12Ntc4Rh::scanRequests()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, requests);
    QFETCH(QList<double>, values);
    QFETCH(bool, ok);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, channels));
    rig.sim.clearRequests();
    QList<double> got;
    QCOMPARE(rig.dev->ReadOneScan(got), ok);
    QCOMPARE(rig.bodies(), requests);
    QCOMPARE(got, values);
}

// Runs over both links. SetChannels writes the function codes first and the enable mask last. On
// success it leaves the caller's message untouched. The codes start from those the simulator
// holds: only channels named in the call change, and the rest keep what was read.
void TstArvel12Ntc4Rh::channelConfigurationRoundTrip()
{
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.openOnRealClock());
    // 0xAA packs four 2-bit codes of 2 (R(T)). The first three bytes give R(T) to channels 1 to
    // 12, and the zero bytes hold the humidity channels' codes.
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes, QByteArray::fromHex("AAAAAA0000000000"));
    QString message = "kept";
    QVERIFY(rig.dev->SetChannels({ch(1, "℃", "", "T(R)"), ch(14, "%RH")}, message));
    QCOMPARE(message, QString("kept"));
    // Exactly channels 1 and 14 enabled: mask 0x00002001, LSB first.
    QCOMPARE(rig.sim.registers().u32(Arvel::RegEnableMask32), quint32(0x2001));
    // The mask write goes to register 3: 2 registers, 4 bytes. The bytes 01 20 00 00 are
    // 0x00002001 with the low byte first.
    const QStringList bodies = rig.bodies();
    QCOMPARE(bodies.last(), QString("0110000300020401200000"));
    // Codes: channel 1 T(R) (1); 2-12 as read (R(T), 2); 14 becomes 2.
    QCOMPARE(bodies.at(bodies.size() - 2), QString("0110000B000408" "A9AAAA08" "00000000"));

    // GetChannels rebuilds the list from the module. Thermistor channels come from the enable mask
    // in ascending order, and the four humidity channels are listed whatever the mask says. Type,
    // range and unit come from the module and the model's defaults.
    QList<Struct_Channel> channels;
    QVERIFY(rig.dev->GetChannels(channels));
    QList<int> numbers;
    for (const Struct_Channel &c : channels)
        numbers << c.channel;
    // Channel 1 from the mask; 13-16 always listed.
    QCOMPARE(numbers, QList<int>({1, 13, 14, 15, 16}));
    QCOMPARE(channels[0].Range, QString("T(R)"));
    QCOMPARE(channels[0].Type, QString("热敏电阻"));
    QCOMPARE(channels[0].Unit, QString("℃"));
    QCOMPARE(channels[1].Range, QString("Auto"));
    QCOMPARE(channels[1].Unit, QString("%RH"));
    QCOMPARE(channels[1].Wire, QString("Auto"));
}

// The caller's list names channel 3 three times. GetChannels returns channel 1 and channel 3 from
// the mask plus 13 to 16, six records in all. Channel 3 takes the unit of the last caller record
// that names it. Channel 1, not in the caller's list, reads back code 0 as "Other" with a default
// gain of 1.
void TstArvel12Ntc4Rh::getChannelsKeepsCallerUnits()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    rig.sim.registers().setU32(Arvel::RegEnableMask32, 0x5); // channels 1 and 3
    // Channel 1 code 0 ("Other"); channel 3 stays R(T).
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes, QByteArray::fromHex("A8AAAAAA00000000"));
    QList<Struct_Channel> channels{ch(3, "Ω"), ch(3, "℃"), ch(3, "Ω")};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channels.size(), 6);
    QCOMPARE(channels[0].channel, 1);
    QCOMPARE(channels[0].Range, QString("Other"));
    QCOMPARE(channels[1].channel, 3);
    QCOMPARE(channels[1].Range, QString("R(T)"));
    QCOMPARE(channels[1].Unit, QString("Ω")); // the later record wins
    QCOMPARE(channels[0].MX_B_M, 1.0f);
}

// Each row is checked in list order, and the first bad record is named in the message. A channel
// number the model does not have is reported as a type error, even when its type and unit would
// suit a humidity channel.
void TstArvel12Ntc4Rh::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    QTest::newRow("thermistor on 13") << QList<Struct_Channel>{ch(13, "℃", "热敏电阻", "R(T)")}
                                      << "13:Type Error！";
    QTest::newRow("humidity unit on 2") << QList<Struct_Channel>{ch(1, "℃"), ch(2, "%RH")}
                                        << "2:Unit Error！";
    QTest::newRow("bad range") << QList<Struct_Channel>{ch(4, "℃", "", "ITS90")} << "4:Range Error！";
    QTest::newRow("bad wire") << QList<Struct_Channel>{ch(4, "℃", "", "", "四线制")} << "4:Wire Error！";
    // Channel numbers outside the model's list, even with texts the
    // humidity channels accept.
    QTest::newRow("channel 17") << QList<Struct_Channel>{ch(1, "℃"), ch(17, "%RH")}
                                << "17:Type Error！";
    QTest::newRow("channel 0") << QList<Struct_Channel>{ch(0, "℃", "热敏电阻", "R(T)")}
                               << "0:Type Error！";
    QTest::newRow("channel -3") << QList<Struct_Channel>{ch(-3, "℃", "热敏电阻", "R(T)")}
                                << "-3:Type Error！";
    QTest::newRow("channel 33 after good ones")
        << QList<Struct_Channel>{ch(1, "℃"), ch(14, "%RH"), ch(33, "%RH", "湿度", "Auto")}
        << "33:Type Error！";
}

// refusedChannels returns the driver's message only if no request reached the simulator. Otherwise
// it returns "accepted", or how many requests were sent.
void TstArvel12Ntc4Rh::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

// Two failures at different steps give different messages. With the first function-10 request (the
// codes) answered and the second (the mask) left unanswered, the state step fails. With a Modbus
// exception 04 on every function-03 read, the range step fails. clearFaults between them keeps the
// first fault from reaching the second call.
void TstArvel12Ntc4Rh::setChannelsReportsFailedStep()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QString message;
    // The mask write (second function-10 request) is never answered.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(1));
    QVERIFY(!rig.dev->SetChannels({ch(1, "℃")}, message));
    QCOMPARE(message, QString("Set State Error！"));
    rig.sim.clearFaults();
    rig.sim.injectFault(SimFault::exception(0x04, SimFault::Always).onFunction(0x03));
    QVERIFY(!rig.dev->SetChannels({ch(1, "℃")}, message));
    QCOMPARE(message, QString("Set Range Error！"));
}

// Channel 1's default coefficients come back as 13-significant-digit exponent text. Unused texts
// read "0" and Parameter1 reads "NULL". An empty D_C3 is written as 0.0. Each coefficient is a
// double taking 4 registers, so the block holds four at offsets 0, 4, 8 and 12.
void TstArvel12Ntc4Rh::coefficients()
{
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.openOnRealClock());
    Struct_Channel c = ch(1, "℃");
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("1.000000000000E+00"));
    QCOMPARE(c.B_C1, QString("1.500000000000E+00"));
    QCOMPARE(c.R0_C4, QString("0"));
    QCOMPARE(c.Parameter1, QString("NULL"));

    c.A_C0 = "1.234567890123E-03";
    c.B_C1 = "-2";
    c.C_C2 = "3.5e-7";
    c.D_C3 = "";
    QVERIFY(rig.dev->SetChannelParameter(c));
    const int block = Arvel::RegCoefficientBase;
    QCOMPARE(rig.sim.registers().float64(block), 1.234567890123e-3);
    QCOMPARE(rig.sim.registers().float64(block + 4), -2.0);
    QCOMPARE(rig.sim.registers().float64(block + 8), 3.5e-7);
    QCOMPARE(rig.sim.registers().float64(block + 12), 0.0);

    // A humidity channel stores no A to D: the first two doubles are zero, and gain and offset sit
    // in the third and fourth. Channel 15's block starts 16 registers per channel after the base:
    // 14 × 16 = 0xE0.
    Struct_Channel h = ch(15, "%RH");
    h.MX_B_M = 1.5f;
    h.MX_B_B = -2.0f;
    QVERIFY(rig.dev->SetChannelParameter(h));
    const int hb = Arvel::RegCoefficientBase + 16 * 14;
    QCOMPARE(rig.sim.registers().float64(hb), 0.0);
    QCOMPARE(rig.sim.registers().float64(hb + 4), 0.0);
    QCOMPARE(rig.sim.registers().float64(hb + 8), 1.5);
    QCOMPARE(rig.sim.registers().float64(hb + 12), -2.0);
    Struct_Channel back = ch(15, "%RH");
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.MX_B_M, 1.5f);
    QCOMPARE(back.MX_B_B, -2.0f);
    QCOMPARE(back.A_C0, QString("0"));
    // The write is one function-10 request of 16 registers.
    QCOMPARE(rig.bodies().at(rig.bodies().size() - 2).left(14), QString("011000990010").replace("0099", "0179") + "20");
}

void TstArvel12Ntc4Rh::coefficientTextThatIsNoNumberIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("comma") << "1,5e-3";
    QTest::newRow("letters") << "abc";
    QTest::newRow("trailing text") << "2.5x";
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not a number") << "nan";
    QTest::newRow("overflow") << "1e999";
}

// Every bad text is tried in each of the four coefficient columns under both thermistor ranges,
// and every one must be refused before any request is sent. Text that is not finite, or that
// overflows a double, counts as no number.
void TstArvel12Ntc4Rh::coefficientTextThatIsNoNumberIsRefused()
{
    QFETCH(QString, text);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    for (const QString &range : {QStringLiteral("R(T)"), QStringLiteral("T(R)")}) {
        for (int column = 0; column < 4; ++column) {
            Struct_Channel c = ch(2, "℃", "", range);
            QString *texts[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3};
            *texts[column] = text;
            QVERIFY2(!rig.dev->SetChannelParameter(c), qPrintable(range));
        }
    }
    QCOMPARE(rig.sim.requestCount(), 0);
}

// The columns GetParameterEnable offers for a function are exactly the
// coefficients the module stores for it: what the operator types in an
// editable column reads back, a column that is not editable is never
// written and reads back as "0" (texts) or 1/0 (gain/offset).
void TstArvel12Ntc4Rh::editableColumnsMatchStoredCoefficients_data()
{
    // For R(T) and T(R) the four texts are stored as typed. For Other and humidity Auto only gain
    // and offset are stored, in the third and fourth doubles, and the first two are zero.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<bool>>("editable");   // the 11 columns
    QTest::addColumn<QList<double>>("block");    // the four doubles stored
    const QList<bool> four{true, true, true, true, false, false, false, false, false, false, false};
    const QList<bool> scale{false, false, false, false, false, false, false, true, true, false, false};
    QTest::newRow("R(T)") << 3 << "R(T)" << four << QList<double>{1.25, -2.5, 3e-7, 4.0};
    QTest::newRow("T(R)") << 3 << "T(R)" << four << QList<double>{1.25, -2.5, 3e-7, 4.0};
    QTest::newRow("Other") << 3 << "Other" << scale << QList<double>{0.0, 0.0, 1.5, -0.75};
    QTest::newRow("humidity Auto") << 14 << "Auto" << scale << QList<double>{0.0, 0.0, 1.5, -0.75};
}

// The record fills every column, including those not offered. This shows the driver stores only
// the offered ones.
void TstArvel12Ntc4Rh::editableColumnsMatchStoredCoefficients()
{
    QFETCH(int, channel);
    QFETCH(QString, range);
    QFETCH(QList<bool>, editable);
    QFETCH(QList<double>, block);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.dev->GetParameterEnable(range), editable);

    // The operator's record: every column filled, editable or not.
    Struct_Channel c = ch(channel, channel <= 12 ? "℃" : "%RH", "", range);
    c.A_C0 = "1.25";
    c.B_C1 = "-2.5";
    c.C_C2 = "3e-7";
    c.D_C3 = "4";
    c.MX_B_M = 1.5f;
    c.MX_B_B = -0.75f;
    QVERIFY(rig.dev->SetChannelParameter(c));
    // The block of channel n starts CoefficientStride × (n − 1) registers after the base, so
    // channel 3 is at base + 2 strides.
    const int reg = Arvel::RegCoefficientBase + Arvel::CoefficientStride * (channel - 1);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(rig.sim.registers().float64(reg + 4 * i), block[i]);

    Struct_Channel back = ch(channel, c.Unit, "", range);
    QVERIFY(rig.dev->GetChannelParameter(back));
    const QStringList texts{back.A_C0, back.B_C1, back.C_C2, back.D_C3};
    const QStringList typed{c.A_C0, c.B_C1, c.C_C2, c.D_C3};
    // Editable texts are compared as numbers, because the driver reads them back in its own
    // exponent format rather than as typed.
    for (int i = 0; i < 4; ++i) {
        if (editable[i])
            QCOMPARE(texts[i].toDouble(), typed[i].toDouble());
        else
            QCOMPARE(texts[i], QString("0"));
    }
    // Columns 7 and 8 are gain and offset. Where they are not offered, the read gives 1 and 0,
    // whatever was typed.
    QCOMPARE(back.MX_B_M, editable[7] ? c.MX_B_M : 1.0f);
    QCOMPARE(back.MX_B_B, editable[8] ? c.MX_B_B : 0.0f);
}

// Index 8 is past the eight baud rates, so GetParameters fails, yet the serial is still filled in.
// With a valid baud index but a different identity text, it is refused again. The serial and
// address are still given out.
void TstArvel12Ntc4Rh::getParametersFailures()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QString serial, version, address, baud, ip, mask, port, filter;
    rig.sim.registers().setU16(Arvel::RegBaudIndex, 8); // beyond the 8-entry list
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString("ARV1240001"));
    rig.sim.registers().setU16(Arvel::RegBaudIndex, 3);
    rig.sim.registers().setText(Arvel::RegIdentity, "XYZ1240001", 5);
    serial.clear();
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString("XYZ1240001")); // given out even when refused
    QCOMPARE(address, QString("01"));
}

// Each setting is its own function-10 request, sent in a fixed order: address, baud index, IP,
// mask, port, filter. The values go low byte first. Baud 115200 becomes index 7, port 502 = 0x01F6
// is sent as F6 01, and filter 15 is 0F 00. The address driver keeps using is still 01, because
// the message says the new settings take effect after a restart.
void TstArvel12Ntc4Rh::setParametersWritesAll()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetParameters("0A", "115200", "10.0.0.9", "255.255.0.0", "502", "15", message));
    QCOMPARE(message, QString("设置成功，重启后生效。"));
    QCOMPARE(rig.bodies(), QStringList({"01100001000102" "0A00", "01100002000102" "0700",
                                        "01100005000204" "0A000009", "01100007000204" "FFFF0000",
                                        "01100009000102" "F601", "0110000A000102" "0F00"}));
    QCOMPARE(rig.sim.registers().addressByte(Arvel::RegAddress), quint8(0x0A));
    QCOMPARE(rig.dev->getModuleAddress(), QString("01"));
}

// Each row changes one setting of a good set. The message must name that setting, and no request
// may go out. The address must be two hex digits from 01 up to below F8. The port must be 1 to
// 65535, and the filter below 16.
void TstArvel12Ntc4Rh::setParametersRefusesBadValues_data()
{
    QTest::addColumn<QStringList>("values"); // address, baud, ip, mask, port, filter
    QTest::addColumn<QString>("setting");
    const QStringList good{"01", "9600", "192.168.1.5", "255.255.255.0", "502", "0"};
    auto with = [&](int i, const QString &v) { QStringList l = good; l[i] = v; return l; };
    QTest::newRow("address one digit") << with(0, "1") << "模块地址";
    QTest::newRow("address 00") << with(0, "00") << "模块地址";
    QTest::newRow("address F8") << with(0, "F8") << "模块地址";
    QTest::newRow("address not hex") << with(0, "0G") << "模块地址";
    QTest::newRow("baud not offered") << with(1, "230400") << "波特率";
    QTest::newRow("ip three parts") << with(2, "192.168.1") << "IP地址";
    QTest::newRow("ip octet 256") << with(2, "192.168.1.256") << "IP地址";
    QTest::newRow("ip letter") << with(2, "192.168.1.a") << "IP地址";
    QTest::newRow("ip with separator") << with(2, "192.168.1.5;") << "IP地址";
    QTest::newRow("mask negative") << with(3, "255.255.-1.0") << "子网掩码";
    QTest::newRow("port 65536") << with(4, "65536") << "端口";
    QTest::newRow("port 0") << with(4, "0") << "端口";
    QTest::newRow("port text") << with(4, "80a") << "端口";
    QTest::newRow("filter 16") << with(5, "16") << "滤波";
}

void TstArvel12Ntc4Rh::setParametersRefusesBadValues()
{
    QFETCH(QStringList, values);
    QFETCH(QString, setting);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message;
    QVERIFY(!rig.dev->SetParameters(values[0], values[1], values[2], values[3], values[4], values[5],
                                    message));
    QVERIFY2(message.contains(setting), qPrintable(message));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// after(2) lets the first two function-10 requests (address, baud) through and leaves every later
// one unanswered. The caller gets only a general failure message. The log names the failed setting
// and its value, and the two earlier writes stay in the simulator.
void TstArvel12Ntc4Rh::setParametersFailedWriteNamedInLogOnly()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    // Address and baud rate are answered, the IP write never.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(2));
    QString message;
    LogCapture log;
    QVERIFY(!rig.dev->SetParameters("02", "19200", "10.0.0.9", "255.255.0.0", "502", "1", message));
    QCOMPARE(message, QString("设置失败，请检查设备连接。"));
    QVERIFY2(log.contains("设置失败：IP地址 10.0.0.9"), qPrintable(log.lines().join('\n')));
    QCOMPARE(rig.sim.registers().addressByte(Arvel::RegAddress), quint8(0x02));
    QCOMPARE(rig.sim.registers().u16(Arvel::RegBaudIndex), quint16(4));
}

namespace {
// English for a few texts: the shared ones in the base's context, one
// worded differently in the model's own context.
class EnglishTexts : public QTranslator
{
public:
    // Reporting itself non-empty keeps the translator from being treated as having no texts, since
    // no file is loaded into it.
    bool isEmpty() const override { return false; }
    // The model's own context is checked first, so its wording of "端口" wins over the base's. Texts
    // in other contexts, or not listed here, return an empty string and stay untranslated.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QString c = QString::fromLatin1(context);
        const QString s = QString::fromUtf8(source);
        if (c == QLatin1String("CollectionArvel_12NTC_4RH") && s == QStringLiteral("端口"))
            return QStringLiteral("TCP port");
        if (c != QLatin1String("ModbusHexCollection"))
            return QString();
        if (s == QStringLiteral("参数无效："))
            return QStringLiteral("Invalid value: ");
        if (s == QStringLiteral("端口"))
            return QStringLiteral("Port");
        if (s == QStringLiteral("设置成功，重启后生效。"))
            return QStringLiteral("Saved.");
        return QString();
    }
};
} // namespace

// The refusal message is put together from the base's prefix, the model's name for the setting,
// and the value in quotes. For example, "Invalid value: " + "TCP port" + "\"80a\"". The translator
// is removed at the end so it cannot affect later tests.
void TstArvel12Ntc4Rh::setParametersMessagesTranslated()
{
    EnglishTexts english;
    QCoreApplication::installTranslator(&english);
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QString message;
    QVERIFY(!rig.dev->SetParameters("01", "9600", "10.0.0.9", "255.255.0.0", "80a", "0", message));
    QCOMPARE(message, QString("Invalid value: TCP port \"80a\""));
    QVERIFY(rig.dev->SetParameters("01", "9600", "10.0.0.9", "255.255.0.0", "502", "0", message));
    QCOMPARE(message, QString("Saved."));
    QCoreApplication::removeTranslator(&english);
}

QTEST_GUILESS_MAIN(TstArvel12Ntc4Rh)
#include "tst_arvel12ntc4rh.moc"
