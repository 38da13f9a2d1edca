// What the Arvel 32-channel thermistor collector does beyond the contract
// that every model keeps (tst_conformance): identity with model letter, wiring, enable mask, the scan of a
// raw three-float block plus float resistances, coefficients, block faults.
#include "Block36Rig.h"
#include "CollectionArvel_NTC_32CH.h"

// SimFault is registered as a metatype so blockFaults_data can carry faults through a QFETCH
// column.
Q_DECLARE_METATYPE(SimFault)

namespace {
using Rig = DriverRig<CollectionArvel_NTC_32CH>;

// Channels default to two-wire and R(T), the only range this model lists.
Struct_Channel ch(int n, const QString &unit, const QString &wire = QStringLiteral("二线制"),
                  const QString &range = QStringLiteral("R(T)"))
{
    return makeChannel(n, QStringLiteral("热敏电阻"), range, wire, unit);
}

// Expected readings come straight from the simulator's registers, blocks[0] for the temperature
// block and blocks[1] for resistances, so the test follows whatever the simulator serves.
double simTemp(Rig &rig, int n) { return SimModels::readingAt(rig.sim.registers(), rig.sim.model().blocks[0], n); }
double simOhm(Rig &rig, int n) { return SimModels::readingAt(rig.sim.registers(), rig.sim.model().blocks[1], n); }
} // namespace

class TstArvelNtc32Ch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kBlockSpeedUp); }

    void lists();
    void collectPreparesBlock_data();
    void collectPreparesBlock();
    void scanRequests_data();
    void scanRequests();
    void identityNeedsModelLetter_data();
    void identityNeedsModelLetter();
    void wiring();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void setChannelsReportsFailedStep();
    void coefficients();
    void blockFaults_data();
    void blockFaults();
    void closedLinkFailsWithoutSending();
};

void TstArvelNtc32Ch::lists()
{
    CollectionArvel_NTC_32CH d;
    QString def;
    // Nine baud rates up to 230400, with 115200 given back as the default through the argument.
    QCOMPARE(d.GetBaudList(def).size(), 9);
    QCOMPARE(d.GetBaudList(def).last(), QString("230400"));
    QCOMPARE(def, QString("115200"));
    QCOMPARE(d.GetChannelCount(), 32);
    QCOMPARE(d.GetChannelList().last(), QString("32"));
    QCOMPARE(d.GetTypeList(7), QStringList{"热敏电阻"});
    QCOMPARE(d.GetUnitList("热敏电阻"), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetWireList("热敏电阻"), QStringList({"二线制", "四线制"}));
    QCOMPARE(d.GetRangeList("热敏电阻"), QStringList{"R(T)"});
    QCOMPARE(d.GetSpeedList(), QStringList{"标准"});
    QCOMPARE(d.GetCommList(), QStringList({"串口", "网络"}));
    QCOMPARE(d.GetScanTime("标准", 32), 0.1);
    QCOMPARE(d.GetParameterHeaders().size(), 11);
    QCOMPARE(d.GetParameterHeaders().first(), QString("A0/B0/Rp"));
    QCOMPARE(d.GetParameterEnable("R(T)"),
             QList<bool>({true, true, true, true, false, false, false, false, false, false, false}));
    QCOMPARE(d.GetParameterEnable("Other"),
             QList<bool>({true, true, false, false, false, false, false, false, false, false, false}));
    // Nothing works before an Open has learnt the module address.
    QList<double> values{1.0};
    // Without an Open the scan fails and, unlike a failed scan after Open, leaves the list
    // untouched.
    QVERIFY(!d.ReadOneScan(values));
    QCOMPARE(values, QList<double>{1.0});
}

void TstArvelNtc32Ch::collectPreparesBlock_data()
{
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("blockLength");
    // Each channel takes six registers (three floats) from 0x0019 up to the highest channel:
    // channel 5 gives 5 × 6 = 30 = 0x1e. The block length adds 5 frame bytes (address, function,
    // byte count, two check bytes): 30 × 2 + 5 = 65.
    QTest::newRow("channel 5") << QList<int>{5} << "01030019001e" << 65;
    // Channel 32 sets the count: 32 × 6 = 192 = 0xc0 registers, 384 + 5 = 389 bytes.
    QTest::newRow("channels 1 and 32") << QList<int>{1, 32} << "0103001900c0" << 389;
    // 9 × 6 = 54 = 0x36 and 108 + 5 = 113, taken from channel 9 although it comes first.
    QTest::newRow("highest first") << QList<int>{9, 3} << "010300190036" << 113;
}

void TstArvelNtc32Ch::collectPreparesBlock()
{
    QFETCH(QList<int>, channels);
    QFETCH(QString, request);
    QFETCH(int, blockLength);
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    QList<Struct_Channel> list;
    for (int n : channels)
        list << ch(n, "℃");
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetCollect("标准", 1, list));
    // SetCollect only prepares the request text and the expected reply length; the scan sends them
    // later.
    QCOMPARE(rig.sim.requestCount(), 0);   // nothing is sent
    QCOMPARE(rig.dev->getTempRequest(), request);
    QCOMPARE(rig.dev->getBlockLength(), blockLength);
}

void TstArvelNtc32Ch::scanRequests_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<int>>("fromBlock"); // per record: 0 temperature, 1 resistance
    // Channels 2 and 3 need 3 × 6 = 18 = 0x12 block registers.
    QTest::newRow("temperatures only: one block")
        << QList<Struct_Channel>{ch(2, "℃"), ch(3, "℃")} << QStringList{"010300190012"}
        << QList<int>{0, 0};
    // Resistances are floats at 0x00D9, just past the 0xC0 registers of the block, two registers
    // per channel: channel 6 gives 12 = 0x0C.
    QTest::newRow("resistances only: no block")
        << QList<Struct_Channel>{ch(1, "Ω"), ch(6, "Ω")} << QStringList{"010300D9000C"}
        << QList<int>{1, 1};
    // The block is read before the resistances: 5 × 6 = 30 = 0x1E, then 5 × 2 = 10 = 0x0A.
    QTest::newRow("mixed: block first")
        << QList<Struct_Channel>{ch(2, "℃"), ch(5, "Ω")} << QStringList{"01030019001E", "010300D9000A"}
        << QList<int>{0, 1};
    // The count comes from the highest channel, so a list in any order scans.
    QTest::newRow("descending list") << QList<Struct_Channel>{ch(9, "℃"), ch(3, "Ω")}
                                     << QStringList{"010300190036", "010300D90012"} << QList<int>{0, 1};
}

void TstArvelNtc32Ch::scanRequests()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, requests);
    QFETCH(QList<int>, fromBlock);
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, channels));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(rig.bodies(), requests);
    // One value per channel, in list order, whichever read supplied it.
    QCOMPARE(values.size(), channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        const int n = channels[i].channel;
        QCOMPARE(values[i], fromBlock[i] ? simOhm(rig, n) : simTemp(rig, n));
    }
}

void TstArvelNtc32Ch::identityNeedsModelLetter_data()
{
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<bool>("accepted");
    // Of these rows only the first opens: a different or lower-case letter after ARV32, another
    // first character, or fewer than six characters is refused.
    QTest::newRow("own letter") << QByteArray("ARV32T0001") << true;
    QTest::newRow("other model letter") << QByteArray("ARV36N0001") << false;
    QTest::newRow("lower-case letter") << QByteArray("ARV32t0001") << false;
    QTest::newRow("letter but other prefix") << QByteArray("XRV32T0001") << false;
    QTest::newRow("shorter than six characters") << QByteArray("ARV32") << false;
}

void TstArvelNtc32Ch::identityNeedsModelLetter()
{
    QFETCH(QByteArray, identity);
    QFETCH(bool, accepted);
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.start("tcp"));
    // The identity is written as text over five registers, ten bytes.
    rig.sim.registers().setText(Arvel::RegIdentity, identity, 5);
    QString result;
    QCOMPARE(rig.open(&result), accepted);
    // On success the result string is the identity itself; on refusal it is "ID Error".
    QCOMPARE(result, accepted ? QString::fromLatin1(identity) : QString("ID Error"));
    // IsOpen may settle after open returns, so it is polled for up to 5000 ms.
    QTRY_COMPARE_WITH_TIMEOUT(rig.dev->IsOpen(), accepted, 5000);
    if (accepted)
        return;
    // GetParameters refuses it as well and still hands the identity out.
    rig.sim.registers().setText(Arvel::RegIdentity, "ARV32T0001", 5);
    // A valid identity opens the link first, so the refusal below comes from GetParameters itself.
    QVERIFY(rig.open());
    rig.sim.registers().setText(Arvel::RegIdentity, identity, 5);
    QString serial, version, address, baud, ip, mask, port, filter;
    // It fails, yet still fills serial with the identity it read and address with "01".
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial.toLatin1().left(identity.size()), identity);
    QCOMPARE(address, QString("01"));
}

void TstArvelNtc32Ch::wiring()
{
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    // Wiring bit 0 marks channel 1 as four-wire; a clear bit reads as two-wire.
    rig.sim.registers().setU32(Arvel::Ntc32::RegWiring, 0x1);
    rig.sim.registers().setU32(Arvel::RegEnableMask32, 0x80000005); // channels 1, 3, 32
    // Units come from the list passed in: channel 3 keeps its Ω, channel 32, absent from it, comes
    // back in ℃, and channel 5, not enabled, is dropped.
    QList<Struct_Channel> channels{ch(3, "Ω"), ch(5, "Ω")};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 3, 32}));
    QCOMPARE(channels[0].Wire, QString("四线制"));
    QCOMPARE(channels[1].Wire, QString("二线制"));
    QCOMPARE(channels[1].Unit, QString("Ω"));
    QCOMPARE(channels[2].Unit, QString("℃"));

    rig.sim.clearRequests();
    QString message;
    // Two writes, wiring first: two registers at 0x000B holding channel 1's four-wire bit, then
    // the enable mask at 0x0003 with bits for channels 1 and 2.
    QVERIFY(rig.dev->SetChannels({ch(1, "℃", "四线制"), ch(2, "℃", "二线制")}, message));
    // Channels absent from the list become two-wire and disabled.
    QCOMPARE(rig.bodies(), QStringList({"0110000B000204" "01000000", "01100003000204" "03000000"}));
}

void TstArvelNtc32Ch::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    // Only two- and four-wire exist on this model, so the three-wire channel is refused by number.
    QTest::newRow("three-wire") << QList<Struct_Channel>{ch(1, "℃"), ch(4, "℃", "三线制")} << "4:Wire Error！";
    // R(T) is the only range here.
    QTest::newRow("T(R)") << QList<Struct_Channel>{ch(6, "℃", "二线制", "T(R)")} << "6:Range Error！";
    QTest::newRow("wrong type") << QList<Struct_Channel>{makeChannel(2, "铂电阻", "R(T)", "二线制", "℃")}
                                << "2:Type Error！";
    QTest::newRow("unit") << QList<Struct_Channel>{ch(3, "mV")} << "3:Unit Error！";
    // Channels outside 1 to 32, including 0, are reported as Type Error.
    QTest::newRow("channel 33") << QList<Struct_Channel>{ch(1, "℃"), ch(33, "℃")} << "33:Type Error！";
    QTest::newRow("channel 0") << QList<Struct_Channel>{ch(0, "℃")} << "0:Type Error！";
}

void TstArvelNtc32Ch::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
    // A channel the model does not have is never read either.
    bool inRange = !channels.isEmpty();
    for (const Struct_Channel &c : channels)
        inRange = inRange && c.channel >= 1 && c.channel <= 32;
    QCOMPARE(rig.dev->SetCollect("标准", 1, channels), inRange);
    // Neither call sends a request, whether it refuses or accepts.
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstArvelNtc32Ch::setChannelsReportsFailedStep()
{
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    QString message;
    // The wiring write is never answered: nothing else is written.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10));
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetChannels({ch(1, "℃", "四线制")}, message));
    QCOMPARE(message, QString("Set Wire Error！"));
    QCOMPARE(rig.bodies(), repeated(3, "0110000B000204" "01000000"));
    // The mask write fails: the wiring stays written.
    rig.sim.clearFaults();
    // after(1) lets the wiring write be answered and silences the mask write.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(1));
    QVERIFY(!rig.dev->SetChannels({ch(2, "℃", "四线制")}, message));
    QCOMPARE(message, QString("Set State Error！"));
    // Channel 2's four-wire flag is bit 1, so 0x2 stays in the module after the failed mask write.
    QCOMPARE(rig.sim.registers().u32(Arvel::Ntc32::RegWiring), quint32(0x2));
}

void TstArvelNtc32Ch::coefficients()
{
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    // This model reads the same four-double layout whatever the range text says.
    Struct_Channel c = ch(3, "℃", "二线制", "anything");   // read whatever the function
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{"010301390010"});   // 0x0119 + 16 x 2
    QCOMPARE(c.A_C0, QString("3.000000000000E+00"));
    QCOMPARE(c.B_C1, QString("3.500000000000E+00"));
    QCOMPARE(c.C_C2, QString("3.250000000000E+00"));
    QCOMPARE(c.D_C3, QString("3.125000000000E+00"));
    QCOMPARE(c.R0_C4, QString("0"));
    QCOMPARE(c.Parameter2, QString("NULL"));

    c.A_C0 = "1.234567890123E-03";
    c.B_C1 = "-2";
    // Empty text is written as 0.0, unlike unparsable text below.
    c.C_C2 = "";
    c.D_C3 = "1e2";
    QVERIFY(rig.dev->SetChannelParameter(c));
    // Channel 3's block starts 16 × 2 registers past the coefficient base; each double takes four
    // registers, so A to D sit at +0, +4, +8 and +12.
    const int block = Arvel::Ntc32::RegCoefficient + 16 * 2;
    QCOMPARE(rig.sim.registers().float64(block), 1.234567890123e-3);
    QCOMPARE(rig.sim.registers().float64(block + 4), -2.0);
    QCOMPARE(rig.sim.registers().float64(block + 8), 0.0);
    QCOMPARE(rig.sim.registers().float64(block + 12), 100.0);

    // Text that is no number is refused, never written as 0; so is a channel
    // the model does not have.
    rig.sim.clearRequests();
    c.B_C1 = "abc";
    QVERIFY(!rig.dev->SetChannelParameter(c));
    Struct_Channel far = ch(33, "℃");
    QVERIFY(!rig.dev->SetChannelParameter(far));
    QVERIFY(!rig.dev->GetChannelParameter(far));
    // Neither refusal reaches the link.
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstArvelNtc32Ch::blockFaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("requests");
    // A single fault is retried and the second request succeeds; a split reply is joined from its
    // pieces with no retry; a fault on every reply fails after three requests.
    QTest::newRow("rtu: bad CRC once, retried") << "tcp" << SimFault::corruptCheck(1) << true << 2;
    QTest::newRow("rtu: other address once") << "tcp" << SimFault::wrongAddress(1) << true << 2;
    QTest::newRow("rtu: split reply") << "tcp" << SimFault::split(10, 2) << true << 1;
    QTest::newRow("rtu: exception always") << "tcp" << SimFault::exception(0x02, SimFault::Always) << false << 3;
    QTest::newRow("rtu: silent") << "tcp" << SimFault::noReply(SimFault::Always) << false << 3;
    QTest::newRow("rtu: truncated always") << "tcp" << SimFault::truncated(SimFault::Always) << false << 3;
    QTest::newRow("pty: bad CRC once, retried") << "pty" << SimFault::corruptCheck(1) << true << 2;
    QTest::newRow("mbap: bad header once") << "mbap" << SimFault::corruptCheck(1) << true << 2;
    // A short Modbus TCP block: a consistent MBAP frame carrying only 2 of
    // the 3 channels asked for. A failed read, never a channel read as 0.0.
    QByteArray shortBlock = QByteArray::fromHex("0000000000" "1b" "010318");
    shortBlock += QByteArray(24, '\x11');
    QTest::newRow("mbap: short block always") << "mbap" << SimFault::rawReply(shortBlock, SimFault::Always) << false << 3;
}

void TstArvelNtc32Ch::blockFaults()
{
    QFETCH(QString, kind);
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(int, requests);
    Rig rig(Arvel::ModelNtc32);
    // A pty link needs socat, so failing to start it skips the test; any other start failure fails
    // it.
    if (!rig.start(kind)) {
        if (kind == "pty")
            QSKIP("socat pty pair not available");
        QFAIL(qPrintable(rig.sim.errorString()));
    }
    QVERIFY(rig.open());
    // Channels 1 and 3: the block covers 3 × 6 = 18 = 0x12 registers, the only request each try
    // sends.
    QVERIFY(rig.dev->SetCollect("标准", 1, {ch(1, "℃"), ch(3, "℃")}));
    rig.sim.clearRequests();
    rig.sim.injectFault(fault);
    QList<double> values;
    QCOMPARE(rig.dev->ReadOneScan(values), ok);
    QCOMPARE(rig.bodies(), repeated(requests, "010300190012"));
    if (ok)
        QCOMPARE(values, QList<double>({simTemp(rig, 1), simTemp(rig, 3)}));
    else
        QVERIFY(values.isEmpty());
}

void TstArvelNtc32Ch::closedLinkFailsWithoutSending()
{
    Rig rig(Arvel::ModelNtc32);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, {ch(1, "℃")}));
    QVERIFY(rig.dev->Close());
    rig.sim.clearRequests();
    QList<double> values;
    // Once closed, the prepared scan is not sent and the read fails.
    QVERIFY(!rig.dev->ReadOneScan(values));
    QCOMPARE(rig.sim.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TstArvelNtc32Ch)
#include "tst_arvelntc32ch.moc"
