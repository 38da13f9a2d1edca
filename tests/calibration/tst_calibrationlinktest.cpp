// The link test of the temperature source and the reference thermometer
// without any window: the drivers the calibration run uses, against the
// dry-block and bath simulators (TCP, pty) and the reference thermometer's
// simulator on the fake Bluetooth LE backend. Each test closes the link it
// opened, whatever the instrument did.
#include "BleBackend.h"
#include "BleLink.h"
#include "CalibrationInstruments.h"
#include "CalibrationLinkTest.h"
#include "FakeBleBackend.h"
#include "InterfaceLanguage.h"
#include "SimIlvane.h"
#include "SimSource.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {

const QString kThermometer = QStringLiteral("OV Ilvane 07");
const QString kThermometerId = QStringLiteral("AA:00:00:00:00:07");

struct Outcome
{
    bool reported = false;
    bool ok = false;
    QString message;
};

// Starts a test and waits for its report, queued into this thread as into
// the link dialog, then for the worker.
Outcome run(CalibrationLinkTest &test, const QString &mode, const QString &address, const QString &port)
{
    Outcome out;
    QObject receiver;
    QObject::connect(&test, &CalibrationLinkTest::Done_signals, &receiver, [&](bool ok, const QString &message) {
        out = Outcome{true, ok, message};
    });
    if (!test.Start(mode, address, port))
        return out;
    QElapsedTimer clock;
    clock.start();
    while (!out.reported && clock.elapsed() < 60000)
        QTest::qWait(5);
    test.Wait();
    return out;
}

} // namespace

class TstCalibrationLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Timing::setSpeedUp(10); }
    void cleanupTestCase() { Timing::setSpeedUp(1); }

    void sourceAnswers_data();
    void sourceAnswers();
    void sourceSilentOrAbsent_data();
    void sourceSilentOrAbsent();
    void referenceThermometerOverBluetooth();
    void nothingToTestForOther();
};

void TstCalibrationLinkTest::sourceAnswers_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("dry block, TCP") << "Velko" << "网络" << "zh" << "测试成功！";
    QTest::newRow("dry block with reference, TCP, English") << "Velko-R" << "网络" << "en" << "Test succeeded!";
    QTest::newRow("bath, pty") << "Nurab" << "串口" << "zh" << "测试成功！";
}

void TstCalibrationLinkTest::sourceAnswers()
{
    QFETCH(QString, type);
    QFETCH(QString, link);
    QFETCH(QString, language);
    QFETCH(QString, message);
    InterfaceLanguage translation(language);
    QVERIFY(translation.IsLoaded());
    const bool serial = link == QStringLiteral("串口");
    SimSourceServer sim(type.startsWith(QLatin1String("Velko")) ? QStringLiteral("Velko") : QStringLiteral("Nurab"));
    QString address = QStringLiteral("127.0.0.1");
    QString port;
    if (serial) {
        if (!sim.startPty())
            QSKIP("socat pty pair not available");
        address = sim.ptyPath();
        port = QStringLiteral("9600");
    } else {
        QVERIFY(sim.startTcp());
        port = QString::number(sim.port());
    }

    CalibrationLinkTest test;
    QVERIFY(test.SetType(type));
    QVERIFY(test.HasInstrument());
    const Outcome o = run(test, link, address, port);
    QVERIFY(o.reported);
    QVERIFY(o.ok);
    QCOMPARE(o.message, message);
    QVERIFY(!test.IsBusy());
    QVERIFY(sim.requestCount() > 0);
    if (!serial)
        QTRY_COMPARE(sim.connectionCount(), 0);
}

// A dry block that never answers, and an address where nothing listens:
// the test fails (in the operator's language) and leaves no link open.
// While it runs, no second test and no other instrument.
void TstCalibrationLinkTest::sourceSilentOrAbsent_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("silent") << true << "zh" << "设备连接失败！";
    QTest::newRow("nothing listening, English") << false << "en" << "Device connection failed!";
}

void TstCalibrationLinkTest::sourceSilentOrAbsent()
{
    QFETCH(bool, listening);
    QFETCH(QString, language);
    QFETCH(QString, message);
    InterfaceLanguage translation(language);
    QVERIFY(translation.IsLoaded());
    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    const QString port = QString::number(sim.port());
    if (listening)
        sim.injectFault(SimFault::noReply(SimFault::Always));
    else
        sim.stop();

    CalibrationLinkTest test;
    QVERIFY(test.SetType(QStringLiteral("Velko")));
    Outcome o;
    QObject receiver;
    QObject::connect(&test, &CalibrationLinkTest::Done_signals, &receiver, [&](bool ok, const QString &m) {
        o = Outcome{true, ok, m};
    });
    QVERIFY(test.Start(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), port));
    QVERIFY(test.IsBusy());
    QVERIFY(!test.Start(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), port));
    QVERIFY(!test.SetType(QStringLiteral("Nurab")));
    QTRY_VERIFY_WITH_TIMEOUT(o.reported, 60000);
    test.Wait();
    QVERIFY(!o.ok);
    QCOMPARE(o.message, message);
    if (listening) {
        QVERIFY(sim.requestCount() > 0);
        QTRY_COMPARE(sim.connectionCount(), 0);
    }
}

void TstCalibrationLinkTest::referenceThermometerOverBluetooth()
{
    QFile::remove(QStringLiteral("BLE.ini"));
    auto ble = std::make_shared<FakeBleBackend>();
    BleBackend::install(ble);
    struct Uninstall
    {
        ~Uninstall() { BleBackend::install(nullptr); }
    } uninstall;
    SimIlvaneServer sim;
    QVERIFY(sim.startBle(ble, FakeBleBackend::instrument(kThermometer, kThermometerId)));

    // The link dialog offers what the search finds.
    QCOMPARE(BleLink::Search(), QStringList{kThermometer});
    CalibrationLinkTest test;
    QVERIFY(test.SetType(CalibrationLabels::Thermometer));
    const Outcome o = run(test, QStringLiteral("蓝牙"), kThermometer, QString());
    QVERIFY(o.reported);
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.message, QStringLiteral("测试成功！"));
    QTRY_COMPARE(ble->openConnections(kThermometerId), 0);
}

void TstCalibrationLinkTest::nothingToTestForOther()
{
    CalibrationLinkTest test;
    QVERIFY(test.SetType(QStringLiteral("Velko")));
    QVERIFY(test.HasInstrument());
    // The type typed by hand has no instrument: nothing starts, nothing reports.
    QVERIFY(test.SetType(CalibrationLabels::Other));
    QVERIFY(!test.HasInstrument());
    const Outcome o = run(test, QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QStringLiteral("1"));
    QVERIFY(!o.reported);
    QVERIFY(!test.IsBusy());
}

QTEST_GUILESS_MAIN(TstCalibrationLinkTest)
#include "tst_calibrationlinktest.moc"
