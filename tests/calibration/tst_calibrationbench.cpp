// Automatic calibration runs on the simulated bench, driven without any
// window, with every instrument real: the dry block's driver against its simulator, the reference (the
// dry block's built-in one, or the reference thermometer over the fake
// Bluetooth LE backend) and the registry's Arvel-RTD driver against the
// simulated collector whose Pt100 channels the bench's temperature drives.
// The Callendar-Van Dusen coefficients come out as each channel's sensor,
// in the database and in the collector.
#include "ArvelConstants.h"
#include "BleBackend.h"
#include "CalibrationRun.h"
#include "CriteriaIlvane.h"
#include "FakeBleBackend.h"
#include "FieldDry.h"
#include "FieldTank.h"
#include "SimBench.h"
#include "Struct_System.h"
#include "ToolComm.h"

#include "CalibrationRunSupport.h"

#include <QFile>

#include <memory>

namespace {

const QString kProject = QStringLiteral("2026-04-01 09:00:00");
const QString kThermometer = QStringLiteral("OV Ilvane 01");

// A bench with the platinum collector whose temperature settles quickly;
// the collector and the dry block served over TCP.
bool startBench(SimBench &bench)
{
    bench.thermal().setRate(600.0);
    bench.thermal().setTimeConstantMs(300);
    bench.thermal().setHoldMs(1000);
    return bench.isValid() && bench.collector().startTcp() && bench.source().startTcp();
}

// The calibration choices of an automatic run on the bench: the dry block
// (its built-in reference unless `criteria` is the thermometer), channels
// with their functions, set points.
void benchRun(Struct_System &sys, SimBench &bench, const QString &criteria,
              const QList<QPair<int, QString>> &channels, const QStringList &temps)
{
    Tool::Struct_Collection collector;
    collector.Model = QString::fromLatin1(Arvel::ModelRtd16);
    collector.Serial = QStringLiteral("ARV-R160001");
    collector.SignalMode = QStringLiteral("网络");
    collector.Signal1 = QStringLiteral("127.0.0.1");
    collector.Signal2 = QString::number(bench.collector().port());
    collector.Rate = QStringLiteral("标准");

    const bool thermometer = criteria == CalibrationLabels::Thermometer;
    sys.FieldType = thermometer ? CalibrationLabels::Dry : CalibrationLabels::DryR;
    sys.FieldSignalMode = QStringLiteral("网络");
    sys.FieldSignal1 = QStringLiteral("127.0.0.1");
    sys.FieldSignal2 = QString::number(bench.source().port());
    sys.CriteriaType = criteria;
    sys.CriteriaSignalMode = thermometer ? QStringLiteral("蓝牙") : QString();
    sys.CriteriaSignal1 = thermometer ? kThermometer : QString();
    sys.CalibrationDelay = 0;
    sys.CalibrationTemp = temps;
    sys.TimeName = kProject;
    sys.Model = collector.Model;
    sys.Serial = collector.Serial;
    for (const auto &c : channels) {
        sys.CHNumber << QString::number(c.first);
        sys.CalibrationData << channelRecord(kProject, QString::number(c.first), c.second);
        sys.CalibrationData.last().Wire = QStringLiteral("Auto");
    }
    sys.CalibrationCollection = collector;
}

// A channel's platinum coefficients in the collector: R0, A, B, C, A4, B4.
QList<double> coefficientRegisters(SimBench &bench, int channel)
{
    const int base = Arvel::Rtd16::RegCoefficient + Arvel::Rtd16::CoefficientStride * (channel - 1);
    QList<double> out;
    for (int k = 0; k < 6; ++k)
        out << bench.collector().registers().float64(base + 4 * k);
    return out;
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
    void unfittedChannelIsNamedAndLeftAlone();
    void stopWhileTheSourceLineSettles();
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
    QVERIFY(startBench(bench));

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

    const QList<int> channels{1, 4, 16};
    Struct_System sys;
    benchRun(sys, bench, criteria, {{1, "CVD"}, {4, "CVD"}, {16, "CVD"}}, {"0", "100", "200"});

    CalibrationRun run;
    RunReports rep(run);
    QCOMPARE(run.SetSystem(&sys), QString());
    run.Start();
    QVERIFY(waitIdle(run, 120000));
    QVERIFY2(rep.boxes.isEmpty(), qPrintable(rep.boxes.join("|")));
    QCOMPARE(rep.rows.size(), 3);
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
        const QList<double> registers = coefficientRegisters(bench, n);
        QCOMPARE(registers[0], row.R0.toDouble());
        QCOMPARE(registers[1], row.A.toDouble());
        QCOMPARE(registers[2], row.B.toDouble());
    }
    // Every instrument is closed at the end; the thermometer was stopped.
    QTRY_COMPARE(bench.collector().connectionCount(), 0);
    QTRY_COMPARE(bench.source().connectionCount(), 0);
    if (thermometer) {
        QVERIFY(!bench.reference().streaming());
        QCOMPARE(ble->openConnections(QStringLiteral("AA:00:00:00:00:07")), 0);
    }
    QVERIFY(run.MayClose());
}

// Four set points: the CVD channels are fitted and written; the ITS-90
// channel (three or five points) is not. The box and the log name it with
// the reason, its coefficient registers and its stored coefficients stay as
// they were, and the log claims only the channels that were written.
void TstCalibrationBench::unfittedChannelIsNamedAndLeftAlone()
{
    CalibrationDb db;
    SimBench bench(QString::fromLatin1(Arvel::ModelRtd16));
    QVERIFY(startBench(bench));
    const QList<double> before = coefficientRegisters(bench, 16);
    Struct_System sys;
    benchRun(sys, bench, CalibrationLabels::DryR, {{1, "CVD"}, {4, "CVD"}, {16, "ITS90"}}, {"0", "100", "200", "300"});

    CalibrationRun run;
    RunReports rep(run);
    QCOMPARE(run.SetSystem(&sys), QString());
    run.Start();
    QVERIFY(waitIdle(run, 120000));

    const QString named = QStringLiteral("通道 16 未拟合：ITS90需要3个或5个校准点");
    QCOMPARE(rep.boxes, QStringList{named});
    const QString log = rep.logText();
    QVERIFY2(log.contains(QStringLiteral("： ") + named), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("校准系数已写入采集器，通道：1, 4")), qPrintable(log));
    QVERIFY(!log.contains(QStringLiteral("校准系数已写入采集器！")));

    QCOMPARE(coefficientRegisters(bench, 16), before);
    const Tool::Struct_CalibrationData its90 = storedRow(kProject, "16");
    QCOMPARE(its90.CList.size(), 4);
    QCOMPARE((QStringList{its90.A, its90.B, its90.R0, its90.A4, its90.B4}), (QStringList{"0", "0", "0", "0", "0"}));
    for (int n : {1, 4}) {
        const Tool::Struct_CalibrationData row = storedRow(kProject, QString::number(n));
        QVERIFY2(relative(row.R0.toDouble(), bench.sensor(n)[0]) < 1e-6, qPrintable(row.R0));
        QCOMPARE(coefficientRegisters(bench, n)[0], row.R0.toDouble());
    }
    QTRY_COMPARE(bench.collector().connectionCount(), 0);
    QVERIFY(run.MayClose());
}

// "结束" while the dry block's set-point read-back goes unanswered: the
// source lets its line fall quiet for a whole reply wait before it sends
// the set point again, and the stop takes effect as soon as the set point
// is confirmed. No point is read, and the run ends with every instrument
// closed, as a stop at any other moment does.
void TstCalibrationBench::stopWhileTheSourceLineSettles()
{
    CalibrationDb db;
    SimBench bench(QString::fromLatin1(Arvel::ModelRtd16));
    QVERIFY(startBench(bench));
    // The first read-back ("s") goes unanswered.
    bench.source().injectFault(SimFault::noReply().onCommand("s"));
    Struct_System sys;
    benchRun(sys, bench, CalibrationLabels::DryR, {{1, "CVD"}}, {"0", "100", "200"});

    CalibrationRun run;
    RunReports rep(run);
    QCOMPARE(run.SetSystem(&sys), QString());
    run.Start();
    QVERIFY(QTest::qWaitFor([&] { return bench.source().requestBodies().contains("s"); }, 20000));
    run.End();
    QVERIFY(!run.Controls().CloseEnabled);
    QVERIFY(waitIdle(run, 60000));

    // The set point was sent again after the wait and confirmed.
    QCOMPARE(bench.source().requestBodies().count("s 0.00"), 2);
    QCOMPARE(bench.source().requestBodies().count("s"), 2);
    QVERIFY(!bench.source().requestBodies().contains("READ?"));
    QVERIFY(rep.rows.isEmpty());
    QVERIFY(storedRow(kProject, "1").CList.isEmpty());
    QVERIFY2(!rep.boxes.join('|').contains(QStringLiteral("设置温场温度失败")), qPrintable(rep.boxes.join('|')));
    QTRY_COMPARE(bench.collector().connectionCount(), 0);
    QTRY_COMPARE(bench.source().connectionCount(), 0);
    QVERIFY(run.MayClose() && run.Controls().CloseEnabled);
}

QTEST_GUILESS_MAIN(TstCalibrationBench)
#include "tst_calibrationbench.moc"
