// Automatic calibration runs on the simulated bench with every instrument
// real: the dry block's driver against its simulator, the reference (the
// dry block's built-in one, or the reference thermometer over the fake
// Bluetooth LE backend) and the registry's Arvel-RTD driver against the
// simulated collector whose Pt100 channels the bench's temperature drives.
// The Callendar-Van Dusen coefficients come out as each channel's sensor,
// in the database and in the collector.
#include "ArvelConstants.h"
#include "BleBackend.h"
#include "CalibrationWork.h"
#include "CriteriaIlvane.h"
#include "FakeBleBackend.h"
#include "FieldDry.h"
#include "FieldTank.h"
#include "SimBench.h"
#include "Struct_System.h"
#include "ToolComm.h"

#include "CalibrationTestSupport.h"

#include <QFile>
#include <QTableWidget>

#include <memory>

namespace {

const QString kProject = QStringLiteral("2026-04-01 09:00:00");
const QString kThermometer = QStringLiteral("OV Ilvane 01");

double relative(double got, double want)
{
    return std::fabs(got - want) / std::fabs(want);
}

} // namespace

class TstCalibrationBench : public QObject
{
    Q_OBJECT
private slots:
    // Driver waits shrink no more than the driver tests allow.
    void initTestCase() { Timing::setSpeedUp(10); }
    void cleanupTestCase() { Timing::setSpeedUp(1); }

    void labelsGiveTheirDrivers();
    void automaticRunOnTheBench_data();
    void automaticRunOnTheBench();
};

void TstCalibrationBench::labelsGiveTheirDrivers()
{
    std::unique_ptr<Field> bath(CalibrationInstruments::CreateField(CalibrationLabels::Bath));
    std::unique_ptr<Field> bathR(CalibrationInstruments::CreateField(CalibrationLabels::BathR));
    std::unique_ptr<Field> dry(CalibrationInstruments::CreateField(CalibrationLabels::Dry));
    std::unique_ptr<Field> dryR(CalibrationInstruments::CreateField(CalibrationLabels::DryR));
    QVERIFY(dynamic_cast<FieldTank *>(bath.get()) && !dynamic_cast<FieldTankR *>(bath.get()));
    QVERIFY(dynamic_cast<FieldTankR *>(bathR.get()));
    QVERIFY(dynamic_cast<FieldDry *>(dry.get()) && !dynamic_cast<FieldDryR *>(dry.get()));
    QVERIFY(dynamic_cast<FieldDryR *>(dryR.get()));
    QVERIFY(!CalibrationInstruments::CreateField(CalibrationLabels::Other));
    std::unique_ptr<Criteria> thermometer(CalibrationInstruments::CreateCriteria(CalibrationLabels::Thermometer, nullptr));
    QVERIFY(dynamic_cast<CriteriaIlvane *>(thermometer.get()));
}

void TstCalibrationBench::automaticRunOnTheBench_data()
{
    QTest::addColumn<QString>("criteria");
    QTest::newRow("built-in reference") << CalibrationLabels::DryR;
    QTest::newRow("reference thermometer over Bluetooth LE") << CalibrationLabels::Thermometer;
}

void TstCalibrationBench::automaticRunOnTheBench()
{
    QFETCH(QString, criteria);
    CalibrationDb db;
    SimBench bench(QString::fromLatin1(Arvel::ModelRtd16));
    QVERIFY(bench.isValid());
    bench.thermal().setRate(600.0);
    bench.thermal().setTimeConstantMs(300);
    bench.thermal().setHoldMs(1000);
    QVERIFY(bench.collector().startTcp());
    QVERIFY(bench.source().startTcp());

    auto ble = std::make_shared<FakeBleBackend>();
    struct Uninstall
    {
        ~Uninstall() { BleBackend::install(nullptr); }
    } uninstall;
    const bool thermometer = criteria == CalibrationLabels::Thermometer;
    if (thermometer) {
        QFile::remove(QStringLiteral("BLE.ini"));
        BleBackend::install(ble);
        QVERIFY(bench.reference().startBle(ble, FakeBleBackend::instrument(kThermometer, "AA:00:00:00:00:07")));
        // The link dialog's search remembers the device.
        ToolComm search;
        QCOMPARE(search.BleSearch(), QStringList{kThermometer});
    }

    Tool::Struct_Collection collector;
    collector.Model = QString::fromLatin1(Arvel::ModelRtd16);
    collector.Serial = QStringLiteral("ARV-R160001");
    collector.SignalMode = QStringLiteral("网络");
    collector.Signal1 = QStringLiteral("127.0.0.1");
    collector.Signal2 = QString::number(bench.collector().port());
    collector.Rate = QStringLiteral("标准");

    const QList<int> channels{1, 4, 16};
    QList<Tool::Struct_CalibrationData> records;
    for (int n : channels) {
        records << channelRecord(kProject, QString::number(n), QStringLiteral("CVD"));
        records.last().Wire = QStringLiteral("Auto");
    }
    Struct_System sys;
    sys.FieldType = thermometer ? CalibrationLabels::Dry : CalibrationLabels::DryR;
    sys.FieldSignalMode = QStringLiteral("网络");
    sys.FieldSignal1 = QStringLiteral("127.0.0.1");
    sys.FieldSignal2 = QString::number(bench.source().port());
    sys.CriteriaType = criteria;
    sys.CriteriaSignalMode = thermometer ? QStringLiteral("蓝牙") : QString();
    sys.CriteriaSignal1 = thermometer ? kThermometer : QString();
    sys.CalibrationDelay = 0;
    sys.CalibrationTemp = QStringList{"0", "100", "200"};
    sys.TimeName = kProject;
    sys.Model = collector.Model;
    sys.Serial = collector.Serial;
    for (int n : channels)
        sys.CHNumber << QString::number(n);
    sys.CalibrationCollection = collector;
    sys.CalibrationData = records;

    MessageSeamRecorder rec;
    CalibrationWork w;
    w.SetSystem(&sys);
    w.show();
    QVERIFY(QTest::qWaitFor([&] { return !w.IsBusy(); }, 120000));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join("|")));
    QCOMPARE(w.findChild<QTableWidget *>("tableWidget_Data")->rowCount(), 3);
    if (thermometer)
        QVERIFY(bench.reference().framesSent() > 0);

    for (int n : channels) {
        const Tool::Struct_CalibrationData row = storedRow(kProject, QString::number(n));
        QCOMPARE(row.CList, (QStringList{"0.000000", "100.000000", "200.000000"}));
        const QList<double> sensor = bench.sensor(n);
        QVERIFY2(relative(row.R0.toDouble(), sensor[0]) < 1e-9, qPrintable(row.R0));
        QVERIFY2(relative(row.A.toDouble(), sensor[1]) < 1e-8, qPrintable(row.A));
        QVERIFY2(relative(row.B.toDouble(), sensor[2]) < 1e-7, qPrintable(row.B));
        // The same numbers in the collector's coefficient registers.
        const int base = Arvel::Rtd16::RegCoefficient + Arvel::Rtd16::CoefficientStride * (n - 1);
        QCOMPARE(bench.collector().registers().float64(base), row.R0.toDouble());
        QCOMPARE(bench.collector().registers().float64(base + 4), row.A.toDouble());
        QCOMPARE(bench.collector().registers().float64(base + 8), row.B.toDouble());
    }
    // Every instrument is closed at the end; the thermometer was stopped.
    QTRY_COMPARE(bench.collector().connectionCount(), 0);
    QTRY_COMPARE(bench.source().connectionCount(), 0);
    if (thermometer) {
        QVERIFY(!bench.reference().streaming());
        QCOMPARE(ble->openConnections(QStringLiteral("AA:00:00:00:00:07")), 0);
    }
    QVERIFY(w.close());
}

QTEST_MAIN(TstCalibrationBench)
#include "tst_calibrationbench.moc"
