// Modbus-over-hex framing against the collector simulator: the Open
// skeleton (probe, Modbus TCP fallback, identity), the reply checks and the
// fault cases, over loopback TCP and over a pty.
#include "ArvelRig.h"

#include <QElapsedTimer>

Q_DECLARE_METATYPE(SimFault)

class TstModbusFraming : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    // init runs before every test function and every data row, so resetting the speed-up here
    // undoes the setSpeedUp(1.0) that replyFaults and mbapReplyChecks use for rows whose reply
    // comes in pieces.
    void init() { Timing::setSpeedUp(kSpeedUp); }

    // DRIVER_LINK_ROWS supplies the rows; each test fetches their `kind` column and hands it to
    // START_DRIVER_RIG, so the test runs once for each link kind.
    void openProbesThenIdentifies_data() { DRIVER_LINK_ROWS(); }
    void openProbesThenIdentifies();
    void probeFallsBackToUnit01_data() { DRIVER_LINK_ROWS(); }
    void probeFallsBackToUnit01();
    void fallsBackToModbusTcpFraming_data() { DRIVER_LINK_ROWS(); }
    void fallsBackToModbusTcpFraming();
    void openWhenAlreadyOpen();
    void openErrorWhenNothingListens();
    void openErrorForPortThatIsNoNumber();
    void openErrorForMissingSerialPort();
    void openErrorTearsDownALateLink();
    void addressErrorClosesLink();
    void idErrorClosesLinkAndKeepsIdentityOut();
    void addressIsRelearntAtEveryOpen();
    void replyFaults_data();
    void replyFaults();
    void mbapReplyChecks();
    void lateReplyIsNotTakenForTheNextAnswer();
    void garbageFloodIsLoggedShort();
    void peerClosingMidReplyFails();
    void writeCountsOnlyWithMatchingEcho_data();
    void writeCountsOnlyWithMatchingEcho();
    void operationsNeedALearntAddress();
    void mapWithSingleRegisterWrites();
    void mapWithoutASecondProbe();
};

// Unit 00 answers the probe, so no probe to unit 01 follows and exactly two requests go out: the
// probe and the identity read of five registers from 0x0011. That read already goes to unit 01,
// and the address reported afterwards is "01".
void TstModbusFraming::openProbesThenIdentifies()
{
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    QString result;
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("ARV1240001"));
    QVERIFY(rig.dev->IsOpen());
    QVERIFY(rig.dev->isRtuMode());
    QCOMPARE(rig.dev->getModuleAddress(), QString("01"));
    // Byte-exact: the probe to unit 00 with its CRC, then the identity read.
    const QList<QByteArray> raw = rig.sim.requests();
    QCOMPARE(raw.size(), 2);
    // The probe is compared with a literal frame, CRC bytes included, while the identity read uses
    // the rtu() helper; the literal checks the CRC without going through that helper.
    QCOMPARE(raw[0], QByteArray::fromHex("000300010001D41B"));
    QCOMPARE(raw[1], QByteArray::fromHex(rtu("010300110005").toLatin1()));
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
    // Close on an object that is already closed still returns true.
    QVERIFY(rig.dev->Close()); // already closed: true at once
}

// With unit 00 silent, the same probe (register 0x0001, one register) goes to unit 01 before the
// identity read. mid(0, 3) compares only these first three bodies, so any later requests don't
// affect the check.
void TstModbusFraming::probeFallsBackToUnit01()
{
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    rig.sim.setAnswersUnitZero(false);
    QString result;
    QVERIFY(rig.open(&result));
    QCOMPARE(rig.bodies().mid(0, 3),
             QStringList({"000300010001", "010300010001", "010300110005"}));
}

// The simulator answers only MBAP frames, so the RTU probe gets nothing. The driver then retries
// in Modbus TCP framing and keeps that framing for the rest of the connection, scans included.
void TstModbusFraming::fallsBackToModbusTcpFraming()
{
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    rig.sim.setFraming(SimServer::Framing::Mbap);
    QString result;
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("ARV1240001"));
    QVERIFY(!rig.dev->isRtuMode()); // also on a serial link
    // The identity read went out with an MBAP header and no CRC.
    QCOMPARE(rig.sim.lastRequest(), QByteArray::fromHex("000000000006010300110005"));
    QList<double> values;
    Struct_Channel c;
    c.channel = 16;
    c.Unit = "%RH";
    QVERIFY(rig.dev->SetCollect("标准", 1, {c}));
    // One scan over the MBAP link: channel 16 with unit %RH must come back as the simulator's
    // default for that channel.
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{defaultValue(16)});
    // The next Open starts with RTU framing again.
    rig.dev->Close();
    rig.sim.setFraming(SimServer::Framing::Rtu);
    QVERIFY(rig.open(&result));
    QVERIFY(rig.dev->isRtuMode());
}

// A second Open on an open object returns false without sending anything and without writing the
// result string. It also keeps the framing and the open link as they were.
void TstModbusFraming::openWhenAlreadyOpen()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    const int before = rig.sim.requestCount();
    QString result = "untouched";
    QVERIFY(!rig.dev->Open(rig.link, rig.address, rig.baudOrPort, result));
    QCOMPARE(result, QString("untouched"));
    QCOMPARE(rig.sim.requestCount(), before);
    QVERIFY(rig.dev->isRtuMode());
    QVERIFY(rig.dev->IsOpen());
}

void TstModbusFraming::openErrorWhenNothingListens()
{
    quint16 port;
    {
        // The server binds an ephemeral loopback port and is destroyed at the end of the block.
        // The port number stays known, but nothing listens on it by the time Open connects.
        QTcpServer s;
        QVERIFY(s.listen(QHostAddress::LocalHost));
        port = s.serverPort();
    }
    // The driver is used directly here, with no rig and no simulator behind it.
    TestArvel12 dev;
    QString result;
    QVERIFY(!dev.Open("网络", "127.0.0.1", QString::number(port), result));
    QCOMPARE(result, QString("Open Error"));
    QVERIFY(!dev.IsOpen());
}

// A port text that is not a number fails with "Open Error". The reopen afterwards shows that the
// failed Open left nothing behind that blocks the next one.
void TstModbusFraming::openErrorForPortThatIsNoNumber()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    QString result;
    QVERIFY(!rig.dev->Open(rig.link, rig.address, "port", result));
    QCOMPARE(result, QString("Open Error"));
    // The object opens normally afterwards.
    QVERIFY(rig.open());
}

// A serial device path that does not exist fails with the same "Open Error" as an unreachable
// network peer.
void TstModbusFraming::openErrorForMissingSerialPort()
{
    TestArvel12 dev;
    QString result;
    QVERIFY(!dev.Open("串口", "/dev/ttyNOSUCHPORT", "9600", result));
    QCOMPARE(result, QString("Open Error"));
}

void TstModbusFraming::openErrorTearsDownALateLink()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    // Give up at the first look, before the transport thread has connected:
    // the connection that comes up afterwards must not stay behind.
    rig.dev->options.linkRounds = 0;
    QString result;
    // If the transport thread connects before the first look, the open succeeds and this case
    // cannot be exercised on this run.
    if (rig.open(&result))
        QSKIP("the link came up before the first look");
    QCOMPARE(result, QString("Open Error"));
    // Gives the late connection time to come up. The QTRY checks then require it to be gone on
    // both sides: the driver reports closed and the simulator holds no connection.
    QTest::qWait(100);
    QTRY_VERIFY(!rig.dev->IsOpen());
    QTRY_COMPARE(rig.sim.connectionCount(), 0);
    // Back to 40 rounds, so the reopen has time to connect and identify.
    rig.dev->options.linkRounds = 40;
    QVERIFY(rig.open(&result));
    QCOMPARE(result, QString("ARV1240001"));
}

// Every request goes unanswered. The open tries units 00 and 01 in RTU framing and then again in
// Modbus TCP framing, four requests in all, before it reports "Address Error" and closes the link.
void TstModbusFraming::addressErrorClosesLink()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    rig.sim.injectFault(SimFault::noReply(SimFault::Always));
    QString result;
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Address Error"));
    // RTU probe to 00 and 01, then the same in Modbus TCP framing.
    const QList<QByteArray> raw = rig.sim.requests();
    QCOMPARE(raw.size(), 4);
    QCOMPARE(raw[0], QByteArray::fromHex(rtu("000300010001").toLatin1()));
    QCOMPARE(raw[1], QByteArray::fromHex(rtu("010300010001").toLatin1()));
    // MBAP header: transaction 0000, protocol 0000 and length 0006 for unit, function and the four
    // bytes of address and count, followed by the same probe body.
    QCOMPARE(raw[2], QByteArray::fromHex("000000000006000300010001"));
    QCOMPARE(raw[3], QByteArray::fromHex("000000000006010300010001"));
    QTRY_VERIFY(!rig.dev->IsOpen());
    QTRY_COMPARE(rig.sim.connectionCount(), 0);
}

// "arv1240001" fills the five identity registers at two characters each, but in lower case. The
// identity check therefore fails with "ID Error" and the link is closed.
void TstModbusFraming::idErrorClosesLinkAndKeepsIdentityOut()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    rig.sim.registers().setText(Arvel::RegIdentity, "arv1240001", 5); // prefix is case-sensitive
    QString result;
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("ID Error"));
    QTRY_VERIFY(!rig.dev->IsOpen());
}

// setAddress writes the new address, but getModuleAddress keeps the learnt one until the module
// restarts. After the simulator restarts at 0x0A, the next Open learns "0A" from the probe and a
// scan to that unit works.
void TstModbusFraming::addressIsRelearntAtEveryOpen()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.dev->getModuleAddress(), QString("01"));
    QVERIFY(rig.dev->setAddress("0A"));
    QCOMPARE(rig.dev->getModuleAddress(), QString("01")); // effective after restart
    QVERIFY(rig.dev->Close());
    rig.sim.restart();
    QCOMPARE(rig.sim.address(), quint8(0x0A));
    QVERIFY(rig.open());
    QCOMPARE(rig.dev->getModuleAddress(), QString("0A"));
    QList<double> values;
    Struct_Channel c;
    c.channel = 1;
    c.Unit = "℃";
    rig.dev->SetCollect("标准", 1, {c});
    QVERIFY(rig.dev->ReadOneScan(values));
}

// Each fault on the value read of a scan (three tries, 300 ms apart).
void TstModbusFraming::replyFaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    // requests counts what the scan sends. A try ends at the first good reply, so 2 means one bad
    // reply followed by a good one, and 3 means every try was spent.
    QTest::addColumn<int>("requests");
    for (const char *k : {"tcp", "pty"}) {
        const QString kind = k;
        auto row = [&](const char *name, const SimFault &f, bool ok, int requests) {
            QTest::addRow("%s %s", k, name) << kind << f << ok << requests;
        };
        // The reply arrives in 3-byte chunks and the reader joins them, so one request is enough.
        row("split in 3-byte chunks", SimFault::split(3, 2), true, 1);
        // More than the one frame: which part answers is unknown, so the try
        // is spent and the next one answered.
        row("trailing byte", SimFault::trailingBytes(), true, 2);
        row("corrupt CRC once, retried", SimFault::corruptCheck(1), true, 2);
        row("corrupt CRC always", SimFault::corruptCheck(SimFault::Always), false, 3);
        row("wrong address always", SimFault::wrongAddress(SimFault::Always), false, 3);
        row("exception always", SimFault::exception(0x02, SimFault::Always), false, 3);
        // Two silent tries, then the third is answered: the scan succeeds with all three requests
        // spent.
        row("no reply twice", SimFault::noReply(2), true, 3);
        row("no reply always", SimFault::noReply(SimFault::Always), false, 3);
        row("truncated always", SimFault::truncated(SimFault::Always), false, 3);
        // A twelve-byte reply that is not a valid frame and is sent on every try.
        row("garbage always", SimFault::rawReply(QByteArray("\x01\x03\xff garbage", 12), SimFault::Always),
            false, 3);
        // A valid frame of 20 registers where 16 were asked for.
        row("oversized frame", SimFault::rawReply(QByteArray::fromHex(
                                   rtu("010328" + QString(80, QLatin1Char('0'))).toLatin1()),
                               SimFault::Always),
            false, 3);
        // Byte count 0x20 is 32 bytes, 16 registers, the size asked for, with 64 hex digits of
        // data. Each frame alone would pass, but two in one read leave it unclear which one
        // answers.
        row("two frames in one burst",
            SimFault::rawReply(QByteArray::fromHex(rtu("010320" + QString(64, QLatin1Char('1'))).toLatin1()).repeated(2),
                               SimFault::Always),
            false, 3);
        // Five bytes: unit 02, function 03, byte count 02 and one register, with no room left for
        // a CRC.
        row("foreign 5-byte frame", SimFault::rawReply(QByteArray::fromHex("0203020001"), SimFault::Always),
            false, 3);
    }
}

void TstModbusFraming::replyFaults()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(int, requests);
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.open());
    Struct_Channel c;
    c.channel = 4;
    c.Unit = "℃";
    QVERIFY(rig.dev->SetCollect("标准", 1, {c}));
    // Cleared after Open and SetCollect, so the count and the bodies cover only the scan's own
    // requests.
    rig.sim.clearRequests();
    rig.sim.injectFault(fault);
    // A reply in a dozen pieces takes as many turns of the simulator and of
    // socat: a busy machine may stretch that past a sped-up timeout. No
    // wait runs out on that row, so it keeps the documented 3 s.
    if (requests == 1)
        Timing::setSpeedUp(1.0);
    QList<double> values;
    QElapsedTimer t;
    t.start();
    QCOMPARE(rig.dev->ReadOneScan(values), ok);
    // Never past three documented timeouts and pauses (3 x (3 s + 0.3 s)),
    // with room for a busy machine.
    QVERIFY2(t.elapsed() < Timing::realMs(3 * 3300) + 10000, qPrintable(QString::number(t.elapsed())));
    QCOMPARE(rig.sim.requestCount(), requests);
    if (ok)
        QCOMPARE(values, QList<double>{defaultValue(4)});
    else
        QVERIFY(values.isEmpty());
    // Every row starts with the same request: 16 registers from 0x0019 for a scan of channel 4.
    QCOMPARE(rig.bodies().first(), QString("010300190010"));
}

// Repeats the reply checks with the module in Modbus TCP framing. Going by the case names, a
// corrupted check here spoils the MBAP header rather than a CRC.
void TstModbusFraming::mbapReplyChecks()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    rig.sim.setFraming(SimServer::Framing::Mbap);
    QVERIFY(rig.open());
    QVERIFY(!rig.dev->isRtuMode());
    Struct_Channel c;
    c.channel = 2;
    c.Unit = "Ω";
    QVERIFY(rig.dev->SetCollect("标准", 1, {c}));
    QList<double> values;
    struct Case { const char *name; SimFault fault; bool ok; int requests; };
    // In the burst case, length 0x0023 = 35 counts the unit, function and byte count plus 32 data
    // bytes (16 registers), and the whole frame is sent twice in one burst.
    const Case cases[] = {
        {"header not 00000000, once", SimFault::corruptCheck(1), true, 2},
        {"header not 00000000, always", SimFault::corruptCheck(SimFault::Always), false, 3},
        {"wrong unit", SimFault::wrongAddress(SimFault::Always), false, 3},
        {"split", SimFault::split(2, 2), true, 1},
        {"trailing byte", SimFault::trailingBytes(), true, 2},
        {"two frames in one burst",
         SimFault::rawReply(QByteArray::fromHex("00000000002301032" "0" + QByteArray(64, '1')).repeated(2),
                            SimFault::Always),
         false, 3},
        // Length field says 7 bytes follow, byte count says 4 registers.
        {"length disagrees with byte count",
         SimFault::rawReply(QByteArray::fromHex("00000000000701030800000000"), SimFault::Always), false, 3},
    };
    // All cases share one open link, so each case first clears the faults and requests the
    // previous case left behind.
    for (const Case &k : cases) {
        rig.sim.clearFaults();
        rig.sim.clearRequests();
        rig.sim.injectFault(k.fault);
        // As in replyFaults: a reply in pieces keeps the documented timeout.
        Timing::setSpeedUp(k.requests == 1 ? 1.0 : kSpeedUp);
        QElapsedTimer t;
        t.start();
        // QVERIFY2 carries the case name, because these cases are not data rows and a failure
        // would otherwise not say which case broke.
        QVERIFY2(rig.dev->ReadOneScan(values) == k.ok, k.name);
        QVERIFY2(rig.sim.requestCount() == k.requests, k.name);
        QVERIFY2(t.elapsed() < Timing::realMs(3 * 3300) + 10000, k.name);
        if (k.ok)
            QCOMPARE(values, QList<double>{defaultResistance(2)});
    }
}

void TstModbusFraming::lateReplyIsNotTakenForTheNextAnswer()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    // The IP reply comes after the reader gave up; the mask read that follows
    // has the same length and must not take it.
    const int lateMs = int(3000 / kSpeedUp) + 150;
    rig.sim.injectFault(SimFault::late(lateMs));
    QString serial, version, address, baud, ip, mask, port, filter;
    rig.sim.registers().setOctets(Arvel::RegIp, 10, 1, 2, 3);
    QVERIFY(!rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // Lets the late reply land before the second call, which must not take it as its own answer.
    QTest::qWait(lateMs);
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(ip, QString("10.1.2.3"));
    QCOMPARE(mask, QString("255.255.255.0"));
}

namespace {
// A QtMessageHandler is a plain function with no context, so the messages are collected into a
// file-level list.
QStringList g_log;
void keepLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_log << message;
}
} // namespace

// A reply that claims 255 data bytes and then runs on for 100 kB must fail the scan and log a read
// failure. Every log line must still stay under 700 characters.
void TstModbusFraming::garbageFloodIsLoggedShort()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    Struct_Channel c;
    c.channel = 1;
    c.Unit = "℃";
    QVERIFY(rig.dev->SetCollect("标准", 1, {c}));
    // 100 kB answer every request: a frame header announcing 255 data bytes,
    // then noise.
    QByteArray flood = QByteArray::fromHex("0103FF");
    flood += QByteArray(100000, '\x5A');
    rig.sim.injectFault(SimFault::rawReply(flood, SimFault::Always));
    g_log.clear();
    // The handler is installed only around the scan and put back before the checks, so QVERIFY
    // output is handled as usual again.
    const QtMessageHandler previous = qInstallMessageHandler(keepLog);
    QList<double> values;
    const bool ok = rig.dev->ReadOneScan(values);
    qInstallMessageHandler(previous);
    QVERIFY(!ok);
    QVERIFY(!g_log.filter("读取失败").isEmpty());
    // left(200) keeps the failure message itself short when a line is too long.
    for (const QString &line : qAsConst(g_log))
        QVERIFY2(line.size() < 700, qPrintable(line.left(200)));
    // At least one line must contain "bytes)". On failure, the first 2000 characters of the log
    // are shown.
    QVERIFY2(!g_log.filter("bytes)").isEmpty(), qPrintable(g_log.join('\n').left(2000)));
}

// The simulator closes the connection partway through a reply. The scan fails, the driver reports
// the link closed, and Close followed by Open brings back a working link.
void TstModbusFraming::peerClosingMidReplyFails()
{
    ArvelRig rig;
    QVERIFY(rig.openTcp());
    rig.sim.injectFault(SimFault::closeMidReply());
    Struct_Channel c;
    c.channel = 1;
    c.Unit = "Ω";
    rig.dev->SetCollect("标准", 1, {c});
    QList<double> values;
    QVERIFY(!rig.dev->ReadOneScan(values));
    QTRY_VERIFY(!rig.dev->IsOpen());
    // Reopens cleanly.
    QVERIFY(rig.dev->Close());
    QVERIFY(rig.open());
    QVERIFY(rig.dev->ReadOneScan(values));
}

void TstModbusFraming::writeCountsOnlyWithMatchingEcho_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("requests");
    for (const char *k : {"tcp", "pty"}) {
        const QString kind = k;
        QTest::addRow("%s clean", k) << kind << SimFault() << true << 1;
        QTest::addRow("%s corrupt CRC once", k) << kind << SimFault::corruptCheck(1) << true << 2;
        QTest::addRow("%s corrupt CRC always", k) << kind << SimFault::corruptCheck(SimFault::Always)
                                                 << false << 3;
        // Right length, wrong data: 01 10 04 + four bytes that were not written.
        QTest::addRow("%s wrong echo data", k)
            << kind
            << SimFault::rawReply(QByteArray::fromHex(rtu("011004DEADBEEF").toLatin1()),
                                  SimFault::Always)
            << false << 3;
        // 011000050002 is the standard Modbus reply to function 10 (start address and register
        // count). Here it is not taken as confirmation, so all three tries are spent and setIP
        // returns false.
        QTest::addRow("%s standard echo", k)
            << kind << SimFault::rawReply(QByteArray::fromHex(rtu("011000050002").toLatin1()), SimFault::Always)
            << false << 3;
    }
}

void TstModbusFraming::writeCountsOnlyWithMatchingEcho()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(int, requests);
    QFETCH(QString, kind);
    ArvelRig rig;
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.open());
    rig.sim.clearRequests();
    // Every fault except a NoReply that fires exactly once is injected.
    if (fault.kind != SimFault::NoReply || fault.times != 1)
        rig.sim.injectFault(fault);
    QCOMPARE(rig.dev->setIP("10.0.0.7"), ok);
    QCOMPARE(rig.sim.requestCount(), requests);
    QCOMPARE(rig.bodies().first(), QString("01100005000204"  "0A000007"));
}

// The rig is started but never opened, so no address was learnt. The scan, the channel read and
// the parameter read all fail without sending a request.
void TstModbusFraming::operationsNeedALearntAddress()
{
    ArvelRig rig;
    QVERIFY(rig.start("tcp"));
    QList<double> values;
    Struct_Channel c;
    c.channel = 1;
    c.Unit = "℃";
    QVERIFY(rig.dev->SetCollect("标准", 1, {c}));
    QVERIFY(!rig.dev->ReadOneScan(values));
    QList<Struct_Channel> channels;
    QVERIFY(!rig.dev->GetChannels(channels));
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// A family whose settings are single registers written with function 06
// and hold their 16-bit values big-endian: the same operations, other frames.
void TstModbusFraming::mapWithSingleRegisterWrites()
{
    // Built once by the lambda from the Ntc12Rh4 row, with settings written one register at a time
    // and the high byte first.
    static const ArvelModel row = [] {
        ArvelModel r = ArvelModels::row(ArvelModels::Ntc12Rh4);
        r.map.settingWrite = ModbusRegisterMap::SettingWrite::Single;
        r.map.wordOrder = ModbusRegisterMap::WordOrder::HighFirst;
        return r;
    }();
    DriverRig<TestArvel12> rig(QString::fromLatin1(Arvel::Model12Ntc4Rh), new TestArvel12(row));
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message;
    QVERIFY2(rig.dev->SetParameters("0A", "19200", "10.0.0.9", "255.255.0.0", "502", "1", message),
             qPrintable(message));
    // One register each with function 06, answered by the request itself;
    // the two-register settings still with function 10.
    QCOMPARE(rig.bodies(), QStringList({"01060001" "000A", "01060002" "0004",
                                        "01100005000204" "0A000009", "01100007000204" "FFFF0000",
                                        "01060009" "01F6", "0106000A" "0001"}));
    QString serial, version, address, baud, ip, mask, port, filter;
    // Read back through the same map: baud 19200, port 502 and filter 1.
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(baud, QString("19200"));
    QCOMPARE(port, QString("502"));
    QCOMPARE(filter, QString("1"));
    // An acknowledgement that is not the request is no acknowledgement.
    rig.sim.injectFault(SimFault::rawReply(QByteArray::fromHex(rtu("010600090000").toLatin1()),
                                           SimFault::Always));
    // The reply names register 0x0009 but carries 0000 where the request wrote 0x01F6, so setPort
    // fails.
    QVERIFY(!rig.dev->setPort("502"));
}

// A family whose modules answer the probe only at unit 00.
void TstModbusFraming::mapWithoutASecondProbe()
{
    // secondUnit -1 drops the probe to unit 01, and tcpFraming false drops the Modbus TCP retry. A
    // silent unit 00 therefore leaves exactly one request before "Address Error".
    static const ArvelModel row = [] {
        ArvelModel r = ArvelModels::row(ArvelModels::Ntc12Rh4);
        r.map.probe.secondUnit = -1;
        r.options.tcpFraming = false;
        return r;
    }();
    DriverRig<TestArvel12> rig(QString::fromLatin1(Arvel::Model12Ntc4Rh), new TestArvel12(row));
    QVERIFY(rig.start("tcp"));
    rig.sim.setAnswersUnitZero(false);
    QString result;
    QVERIFY(!rig.open(&result));
    QCOMPARE(result, QString("Address Error"));
    QCOMPARE(rig.bodies(), QStringList{"000300010001"});
}

// Runs the class under a QCoreApplication. The moc include is needed because a Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TstModbusFraming)
#include "tst_modbusframing.moc"
