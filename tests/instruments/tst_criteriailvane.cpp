// The reference thermometer: its frame reader on streams cut every way, and
// the driver against the simulated thermometer over TCP, a pty and the fake
// Bluetooth LE backend (its only link in the program).
#include "BleLink.h"
#include "CriteriaIlvane.h"
#include "FakeBleBackend.h"
#include "IlvaneConstants.h"
#include "SimIlvane.h"
#include "Timing.h"
#include "ToolComm.h"

#include <QFile>
#include <QtTest>

#include <cmath>
#include <future>

namespace {

constexpr double kSpeedUp = 10.0;

QByteArray frame(float reading, quint8 sequence = 0)
{
    return SimIlvaneProtocol::frame(reading, sequence);
}

QByteArray frameOfBits(const QByteArray &readingBytes)
{
    QByteArray f = frame(0.0f);
    f.replace(Ilvane::ReadingOffset, 4, readingBytes);
    return f;
}

// ReadTemp runs in a worker, as in the calibration run: the readings reach
// the object through its own (the test's) thread, which keeps its events
// going meanwhile.
bool readTemp(CriteriaIlvane &thermometer, double &t)
{
    auto result = std::async(std::launch::async, [&thermometer, &t] { return thermometer.ReadTemp(t); });
    QElapsedTimer timer;
    timer.start();
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
        if (timer.elapsed() > 30000)
            qFatal("ReadTemp did not return");
    }
    return result.get();
}

} // namespace

class TstCriteriaIlvane : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    void cleanupTestCase() { Timing::setSpeedUp(1.0); }

    void checkByte();
    void framesFromChunks_data();
    void framesFromChunks();
    void readsOverEachLink_data();
    void readsOverEachLink();
    void closedLinkRefusesCommands();
};

void TstCriteriaIlvane::checkByte()
{
    QCOMPARE(CriteriaIlvane::appendXor(QStringLiteral("04050200")), QStringLiteral("03"));
    QCOMPARE(CriteriaIlvane::appendXor(QStringLiteral("04050101")), QStringLiteral("01"));
    // At most eight bytes count.
    QCOMPARE(CriteriaIlvane::appendXor(QStringLiteral("0102040810204080FF")), QStringLiteral("ff"));
}

void TstCriteriaIlvane::framesFromChunks_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<double>("reading");
    const QByteArray f = frame(21.25f);
    QTest::newRow("41 CC 00 00") << QList<QByteArray>{frameOfBits(QByteArray::fromHex("41CC0000"))} << true << 25.5;
    QTest::newRow("10 and 14 bytes") << QList<QByteArray>{f.left(10), f.mid(10)} << true << 21.25;
    QTest::newRow("one byte at a time") << [&] {
        QList<QByteArray> bytes;
        for (char c : f)
            bytes << QByteArray(1, c);
        return bytes;
    }() << true << 21.25;
    QTest::newRow("start split between chunks") << QList<QByteArray>{QByteArray("\x33\x17"), f.mid(1)} << true
                                                << 21.25;
    QTest::newRow("noise before the frame") << QList<QByteArray>{QByteArray::fromHex("00ff1704") + f} << true << 21.25;
    QTest::newRow("a frame begun before the link") << QList<QByteArray>{f.mid(7) + f} << true << 21.25;
    QTest::newRow("long frame, then the next")
        << QList<QByteArray>{frame(20.0f) + QByteArray::fromHex("aabbccdd"), frame(22.5f).left(5),
                             frame(22.5f).mid(5)}
        << true << 22.5;
    QTest::newRow("two frames in one chunk, newest wins") << QList<QByteArray>{frame(20.0f) + frame(20.5f)} << true
                                                          << 20.5;
    QTest::newRow("short frame only") << QList<QByteArray>{f.left(23)} << false << 0.0;
    QTest::newRow("no start") << QList<QByteArray>{QByteArray(48, '\x42')} << false << 0.0;
    QTest::newRow("not a number") << QList<QByteArray>{frameOfBits(QByteArray::fromHex("7FC00000"))} << false << 0.0;
    QTest::newRow("infinite") << QList<QByteArray>{frameOfBits(QByteArray::fromHex("7F800000"))} << false << 0.0;
    // More than ten readings without a ReadTemp: all dropped, the next
    // frame gives the only one.
    QList<QByteArray> eleven;
    for (int i = 0; i < 11; ++i)
        eleven << frame(float(i));
    QTest::newRow("eleven frames") << eleven << false << 0.0;
    QTest::newRow("eleven frames, then one") << (eleven << frame(30.0f)) << true << 30.0;
}

void TstCriteriaIlvane::framesFromChunks()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, reads);
    QFETCH(double, reading);
    // No link here: the readings are in place before the read, so its
    // wait (only a failing read waits it out) may be short.
    Timing::setSpeedUp(100.0);
    CriteriaIlvane thermometer;
    for (const QByteArray &c : chunks)
        thermometer.ReadData_slots(c);
    double t = -1;
    QCOMPARE(readTemp(thermometer, t), reads);
    if (reads)
        QCOMPARE(t, reading);
    // Each reading is handed out once.
    if (QTest::currentDataTag() == QLatin1String("41 CC 00 00"))
        QVERIFY(!readTemp(thermometer, t));
    Timing::setSpeedUp(kSpeedUp);
}

void TstCriteriaIlvane::readsOverEachLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("Bluetooth LE") << QStringLiteral("蓝牙");
    QTest::newRow("tcp") << QStringLiteral("网络");
    QTest::newRow("pty") << QStringLiteral("串口");
}

void TstCriteriaIlvane::readsOverEachLink()
{
    QFETCH(QString, link);
    SimIlvaneServer sim;
    std::atomic<double> value{21.5};
    sim.setReading([&value] { return value.load(); });
    auto ble = std::make_shared<FakeBleBackend>();
    QString address, port;
    if (link == QStringLiteral("蓝牙")) {
        QFile::remove(QStringLiteral("BLE.ini"));
        BleBackend::install(ble);
        address = QStringLiteral("OV Ilvane 01");
        QVERIFY(sim.startBle(ble, FakeBleBackend::instrument(address, QStringLiteral("AA:00:00:00:00:01"))));
        ToolComm search;
        QCOMPARE(search.BleSearch(), QStringList{address});
    } else if (link == QStringLiteral("网络")) {
        QVERIFY(sim.startTcp());
        address = QStringLiteral("127.0.0.1");
        port = QString::number(sim.port());
    } else {
        if (!sim.startPty())
            QSKIP("socat not available");
        address = sim.ptyPath();
        port = QStringLiteral("115200");
    }

    CriteriaIlvane thermometer;
    QString result;
    QVERIFY(thermometer.Open(link, address, port, result));
    QCOMPARE(result, address);
    QString id;
    QVERIFY(thermometer.GetID(id));
    QCOMPARE(id, address);
    // Open on an open link: false, nothing changes.
    QVERIFY(!thermometer.Open(link, QStringLiteral("other"), port, result));
    QCOMPARE(result, address);

    // Not started: no frames, the read fails after its wait.
    const bool once = link == QStringLiteral("蓝牙");
    double t = 0;
    if (once)
        QVERIFY(!readTemp(thermometer, t));
    QVERIFY(thermometer.Start());
    QTRY_VERIFY(sim.streaming());
    QCOMPARE(sim.requests().last(), QByteArray::fromHex("0405020003"));
    QVERIFY(readTemp(thermometer, t));
    QCOMPARE(t, 21.5);

    // Frames cut up, misstarted, long: every reading still arrives whole.
    sim.injectFault(SimFault::split(5, 1, 2));
    sim.injectFault(SimFault::leadingBytes(QByteArray::fromHex("0517aa")));
    sim.injectFault(SimFault::trailingBytes(QByteArray::fromHex("0d0a"), 3));
    value = -12.25;
    QTRY_COMPARE(sim.pendingFaults(), 0);
    QVERIFY(readTemp(thermometer, t));
    QCOMPARE(t, -12.25);
    // Garbage in place of frames gives no reading.
    if (once) {
        sim.injectFault(SimFault::rawReply(QByteArray(30, '\x55'), SimFault::Always).onCommand("frame"));
        QTest::qWait(100);
        readTemp(thermometer, t); // whatever came before the garbage
        QVERIFY(!readTemp(thermometer, t));
        sim.clearFaults();
    }

    QVERIFY(thermometer.Close());
    QVERIFY(!thermometer.IsOpen());
    QTRY_VERIFY(!sim.streaming());
    QTRY_VERIFY(sim.requests().contains(QByteArray::fromHex("0405010101")));
    BleBackend::install(nullptr);
}

void TstCriteriaIlvane::closedLinkRefusesCommands()
{
    CriteriaIlvane thermometer;
    QVERIFY(!thermometer.IsOpen());
    QVERIFY(!thermometer.WriteData(QStringLiteral("0405020003")));
    QVERIFY(!thermometer.Start());
    QString reply;
    QVERIFY(!thermometer.ReadData(reply));
    // Closing a link that never opened still ends closed.
    QVERIFY(thermometer.Close());
    // A device name nobody found: "Open Error" is the caller's; here the
    // result is the address and the link stays closed.
    QFile::remove(QStringLiteral("BLE.ini"));
    auto ble = std::make_shared<FakeBleBackend>();
    BleBackend::install(ble);
    QString result;
    QVERIFY(!thermometer.Open(QStringLiteral("蓝牙"), QStringLiteral("OV-404"), QString(), result));
    QCOMPARE(result, QStringLiteral("OV-404"));
    BleBackend::install(nullptr);
}

QTEST_GUILESS_MAIN(TstCriteriaIlvane)
#include "tst_criteriailvane.moc"
