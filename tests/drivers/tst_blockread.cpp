// Block reads: preparation of the block requests, the RTU and Modbus TCP
// block readers with their checks and retries, and the block scan, driven
// through the Brenik 32-channel platinum collector against its simulator.
#include "BlockRig.h"
#include "CollectionBrenik_RTD_32CH.h"

#include <QElapsedTimer>

Q_DECLARE_METATYPE(SimFault)

namespace {

const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");

// Sets the learnt address without a link, for the preparation tests.
class TestRtd32 : public CollectionBrenik_RTD_32CH
{
public:
    // moduleAddress is normally learnt when the link opens. Setting it directly lets SetCollect
    // build requests with no link at all.
    void setModuleAddress(const QString &a) { moduleAddress = a; }
};

using Rig = DriverRig<TestRtd32>;

QString model() { return QString::fromLatin1(Brenik::ModelRtd32); }

// The expected resistance for channel n, taken from the simulator's default model.
double simOhm(int n) { return SimModels::defaultReading(SimBlock::Quantity::PlatinumOhm, n); }

// Only the number and unit are set; type, range and wiring are left empty.
QList<Struct_Channel> channels(const QList<int> &numbers, const QString &unit)
{
    QList<Struct_Channel> out;
    for (int n : numbers)
        out << makeChannel(n, QString(), QString(), QString(), unit);
    return out;
}

QList<int> range(int first, int last)
{
    QList<int> out;
    for (int n = first; n <= last; ++n)
        out << n;
    return out;
}

// A Modbus TCP frame: header 00 00 00 00, length, body.
QByteArray mbap(const QByteArray &body)
{
    // Four zero bytes, then the body length, high byte first.
    QByteArray f(4, '\0');
    f.append(char(body.size() >> 8)).append(char(body.size() & 0xFF));
    return f + body;
}

} // namespace

class TstBlockRead : public QObject
{
    Q_OBJECT
private slots:
    // Speeds up the driver's pauses and waits for every test in this class.
    void initTestCase() { Timing::setSpeedUp(kBlockSpeedUp); }

    void preparation_data();
    void preparation();
    void preparationRefusesAndKeepsState_data();
    void preparationRefusesAndKeepsState();

    // DRIVER_LINK_ROWS supplies the "kind" rows that scanAllChannels fetches to pick the link.
    void scanAllChannels_data() { DRIVER_LINK_ROWS(); }
    void scanAllChannels();
    void rtuReplyFaults_data();
    void rtuReplyFaults();
    void anyOrderScansByHighestChannel();
    void unitsDecideWhichBlocksAreRead_data();
    void unitsDecideWhichBlocksAreRead();
    void modbusTcpBlocks();
    void shortModbusTcpReplyIsAFailedRead();
    void scanBeforeOpenAndBeforeSetCollect();
    void closedLinkSendsNothing();
    void requestsFollowTheAddressLearnt();
};

// ---- Preparation ----------------------------------------------------------------

void TstBlockRead::preparation_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<int>("valueCount");
    QTest::addColumn<QString>("tempRequest");
    QTest::addColumn<QString>("resistanceRequest");
    QTest::addColumn<int>("blockLength");

    // A full block is 128 registers and 256 data bytes: more than one
    // byte-count byte can say.
    QTest::newRow("1-32") << range(1, 32) << kC << 32 << "010300190080"
                          << "010300990080" << 261;
    // The blocks run to channel 7 whatever lies in between: 28 registers (0x1c) and 3 + 56 + 2 =
    // 61 bytes. valueCount is 7, the highest channel, not the two channels listed.
    QTest::newRow("3 and 7") << QList<int>{3, 7} << kOhm << 7 << "01030019001c"
                             << "01030099001c" << 61;
    QTest::newRow("1-3") << range(1, 3) << kC << 3 << "01030019000c" << "01030099000c" << 29;
    // The highest channel is 12, so 48 = 0x30 registers and 3 + 96 + 2 = 101 bytes.
    QTest::newRow("5, 12, 7") << QList<int>{5, 12, 7} << kC << 12 << "010300190030"
                              << "010300990030" << 101;
    QTest::newRow("32 first") << QList<int>{32, 1} << kC << 32 << "010300190080"
                              << "010300990080" << 261;
}

void TstBlockRead::preparation()
{
    QFETCH(QList<int>, numbers);
    QFETCH(QString, unit);
    TestRtd32 dev;
    dev.setModuleAddress(QStringLiteral("01"));
    QVERIFY(dev.SetCollect(QStringLiteral("标准"), 1.0, channels(numbers, unit)));
    QTEST(dev.getValueCount(), "valueCount");
    // Both requests are prepared whatever the unit; only the two flags below decide which of them
    // is sent.
    QTEST(dev.getTempRequest(), "tempRequest");
    QTEST(dev.getResistanceRequest(), "resistanceRequest");
    QTEST(dev.getBlockLength(), "blockLength");
    QCOMPARE(dev.getCollectList().size(), numbers.size());
    QCOMPARE(dev.readsTempBlock(), unit == kC);
    QCOMPARE(dev.readsResistanceBlock(), unit != kC);
}

void TstBlockRead::preparationRefusesAndKeepsState_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("empty") << QList<int>();
    QTest::newRow("channel 33") << QList<int>{1, 33};
    QTest::newRow("channel 0") << QList<int>{0, 2};
    QTest::newRow("negative") << QList<int>{-1};
}

void TstBlockRead::preparationRefusesAndKeepsState()
{
    QFETCH(QList<int>, numbers);
    TestRtd32 dev;
    dev.setModuleAddress(QStringLiteral("01"));
    QVERIFY(dev.SetCollect(QString(), 0, channels({3, 7}, kC)));
    // Every refused list (empty, channel 0, a negative number, or a channel past 32) leaves all
    // the state from the earlier {3, 7} call in place.
    QVERIFY(!dev.SetCollect(QString(), 0, channels(numbers, kOhm)));
    QCOMPARE(dev.getValueCount(), 7);
    QCOMPARE(dev.getBlockLength(), 61);
    QCOMPARE(dev.getTempRequest(), QString("01030019001c"));
    QCOMPARE(dev.getCollectList().size(), 2);
    QVERIFY(dev.readsTempBlock());
    QVERIFY(!dev.readsResistanceBlock());
}

// ---- Scans -------------------------------------------------------------------------

void TstBlockRead::scanAllChannels()
{
    QFETCH(QString, kind);
    Rig rig(model());
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.open());
    // 64 entries: channels 1-32 in ℃, then the same channels in Ω, so channel n's resistance ends
    // up at index 31+n.
    QList<Struct_Channel> list = channels(range(1, 32), kC) + channels(range(1, 32), kOhm);
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, list));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 64);
    for (int n = 1; n <= 32; ++n) {
        QCOMPARE(values[n - 1], simTemp(n));
        QCOMPARE(values[31 + n], simOhm(n));
    }
    // Exactly two requests, byte for byte with their CRC.
    const QList<QByteArray> raw = rig.sim.requests();
    QCOMPARE(raw.size(), 2);
    // The first request is compared raw: the body followed by the CRC bytes from GetCRC16.
    QCOMPARE(raw[0], QByteArray::fromHex("010300190080") + QByteArray::fromHex(
                         Collection::GetCRC16("010300190080").toLatin1()));
    QCOMPARE(rig.bodies()[1], QString("010300990080"));

    // Values that change in the module are read anew.
    rig.sim.registers().setFloat64(Brenik::BlockTempStart + 4 * 31, -12.5);
    // ReadScan also reads the values from the module anew.
    QVERIFY(rig.dev->ReadScan(values));
    QCOMPARE(values[31], -12.5);
}

void TstBlockRead::rtuReplyFaults_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("requests");

    struct Row
    {
        const char *name;
        SimFault fault;
        bool ok;
        int requests;
    };
    const Row rows[] = {
        // A reply in small pieces is complete once blockLength bytes are there.
        {"split", SimFault::split(64, 2), true, 1},
        // Failed tries are retried after a pause, three tries in all.
        {"wrong address", SimFault::wrongAddress(1), true, 2},
        {"exception", SimFault::exception(0x02, 2), true, 3},
        {"crc", SimFault::corruptCheck(1), true, 2},
        {"no reply twice", SimFault::noReply(2), true, 3},
        {"truncated", SimFault::truncated(1), true, 2},
        {"no reply", SimFault::noReply(SimFault::Always), false, 3},
        {"crc always", SimFault::corruptCheck(SimFault::Always), false, 3},
        {"wrong address always", SimFault::wrongAddress(SimFault::Always), false, 3},
    };
    // Every row runs once over TCP and once over a pseudo-terminal.
    for (const char *kind : {"tcp", "pty"})
        for (const Row &r : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(kind, r.name)))
                << QString::fromLatin1(kind) << r.fault << r.ok << r.requests;
}

void TstBlockRead::rtuReplyFaults()
{
    QFETCH(QString, kind);
    QFETCH(SimFault, fault);
    QFETCH(bool, ok);
    QFETCH(int, requests);
    Rig rig(model());
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.open());
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels(range(1, 32), kC)));
    rig.sim.clearRequests();
    rig.sim.injectFault(fault);
    // values starts non-empty so that a failed scan can be seen to clear it.
    QList<double> values{99.0};
    QCOMPARE(rig.dev->ReadOneScan(values), ok);
    // For example, "exception" fails the first two tries and the third is answered, which makes 3
    // requests.
    QCOMPARE(rig.sim.requestCount(), requests);
    if (ok) {
        QCOMPARE(values.size(), 32);
        QCOMPARE(values[0], simTemp(1));
        QCOMPARE(values[31], simTemp(32));
    } else {
        QVERIFY(values.isEmpty());   // nothing half-read is reported
    }
}

void TstBlockRead::anyOrderScansByHighestChannel()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.open());
    // The Ω channel 12 makes both blocks run to channel 12, although the other two channels are in
    // ℃.
    QList<Struct_Channel> list{makeChannel(5, QString(), QString(), QString(), kC), makeChannel(12, QString(), QString(), QString(), kOhm), makeChannel(7, QString(), QString(), QString(), kC)};
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, list));
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{simTemp(5), simOhm(12), simTemp(7)}));
    // Only the last two bodies are compared, because the requests sent while opening were not
    // cleared.
    QCOMPARE(rig.bodies().mid(rig.bodies().size() - 2),
             QStringList({"010300190030", "010300990030"}));
}

void TstBlockRead::unitsDecideWhichBlocksAreRead_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("request");
    // Each unit alone means a single block read.
    QTest::newRow("degC only") << kC << "01030019001C";
    QTest::newRow("ohm only") << kOhm << "01030099001C";
}

void TstBlockRead::unitsDecideWhichBlocksAreRead()
{
    QFETCH(QString, unit);
    QFETCH(QString, request);
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.open());
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels({3, 7}, unit)));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(rig.bodies(), QStringList{request});
    QCOMPARE(values, unit == kC ? (QList<double>{simTemp(3), simTemp(7)})
                                : (QList<double>{simOhm(3), simOhm(7)}));
}

void TstBlockRead::modbusTcpBlocks()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    rig.sim.setFraming(SimServer::Framing::Mbap);
    QVERIFY(rig.open());
    QVERIFY(!rig.dev->isRtuMode());
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels(range(1, 32), kOhm)));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 32);
    QCOMPARE(values[31], simOhm(32));
    // Header, length 6, unit and PDU; no CRC.
    QCOMPARE(rig.sim.requests().value(0), QByteArray::fromHex("000000000006010300990080"));

    // Faults of the framing are retried like those of RTU.
    rig.sim.injectFault(SimFault::corruptCheck(1));   // protocol identifier 0001
    // The second request is answered with a wrong unit and the third is answered cleanly, so three
    // tries are used in all, which is the limit.
    rig.sim.injectFault(SimFault::wrongAddress(1).after(1));
    rig.sim.clearRequests();
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(rig.sim.requestCount(), 3);
    QCOMPARE(values[0], simOhm(1));
}

void TstBlockRead::shortModbusTcpReplyIsAFailedRead()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    rig.sim.setFraming(SimServer::Framing::Mbap);
    QVERIFY(rig.open());
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels({1, 2, 3}, kC)));
    // A well-formed frame whose length field announces one channel of three:
    // the missing channels must never come out as 0.0.
    QByteArray body = QByteArray::fromHex("010318");
    body += rig.sim.registers().bytes(Brenik::BlockTempStart, 4);
    const QByteArray shortReply = mbap(body);

    // Only the first reply is short.
    rig.sim.injectFault(SimFault::rawReply(shortReply, 1));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));   // the second try gets the whole block
    QCOMPARE(rig.sim.requestCount(), 2);
    QCOMPARE(values, (QList<double>{simTemp(1), simTemp(2), simTemp(3)}));

    rig.sim.injectFault(SimFault::rawReply(shortReply, SimFault::Always));
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->ReadOneScan(values));
    QCOMPARE(rig.sim.requestCount(), 3);
    QVERIFY(values.isEmpty());

    // Too long a frame is not the block asked for either.
    rig.sim.clearFaults();
    QByteArray longBody = QByteArray::fromHex("010318");
    // 16 registers (32 bytes) follow a byte count of 24.
    longBody += rig.sim.registers().bytes(Brenik::BlockTempStart, 16);
    rig.sim.injectFault(SimFault::rawReply(mbap(longBody), SimFault::Always));
    QVERIFY(!rig.dev->ReadOneScan(values));
}

void TstBlockRead::scanBeforeOpenAndBeforeSetCollect()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QList<double> values{1.0};
    // Before opening, no address is known: the scan fails and leaves values as they were given.
    QVERIFY(!rig.dev->ReadOneScan(values));   // no address learnt yet
    QCOMPARE(values, QList<double>{1.0});
    QVERIFY(rig.open());
    rig.sim.clearRequests();
    // After opening but with no SetCollect, the scan succeeds, clears values and sends nothing.
    QVERIFY(rig.dev->ReadOneScan(values));    // nothing to collect yet
    QVERIFY(values.isEmpty());
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstBlockRead::closedLinkSendsNothing()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.open());
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels({1}, kC)));
    QVERIFY(rig.dev->Close());
    rig.sim.clearRequests();
    // At once, not after a reply wait (3 s on the real clock here; what is
    // left of it is the room a busy machine has).
    Timing::setSpeedUp(1.0);
    QList<double> values;
    QElapsedTimer t;
    t.start();
    QVERIFY(!rig.dev->ReadOneScan(values));
    // getTempBlock also fails at once on a closed link.
    QVERIFY(!rig.dev->getTempBlock(values));
    QCOMPARE(rig.sim.requestCount(), 0);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    // Restores the faster timing for the tests that follow.
    Timing::setSpeedUp(kBlockSpeedUp);
}

void TstBlockRead::requestsFollowTheAddressLearnt()
{
    Rig rig(model());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    // The simulator answers as unit 5.
    rig.sim.setAddress(0x05);
    // Prepared before the address was known: the scan still asks unit 05.
    QVERIFY(rig.dev->SetCollect(QString(), 1.0, channels({2}, kC)));
    QVERIFY(rig.open());
    QCOMPARE(rig.dev->getModuleAddress(), QString("05"));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{simTemp(2)});
    // The request uses the address learnt at open, not an address fixed when SetCollect ran.
    QCOMPARE(rig.bodies(), QStringList{"050300190008"});
}

QTEST_GUILESS_MAIN(TstBlockRead)
#include "tst_blockread.moc"
