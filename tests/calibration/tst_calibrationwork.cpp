// The calibration run dialog over its run: an automatic run against the
// simulated Arvel-RTD collector shown in the point rows, the readings and the
// log; refusals shown before anything opens; the manual run through the
// point buttons with the typed-reference question; and the rule that the
// dialog stays open while it talks to the instruments. What the run does on
// its own (stops, failures, resumes, saves) is tst_calibrationrun.
#include "ArvelConstants.h"
#include "CalibrationWork.h"
#include "SimServer.h"
#include "Struct_System.h"

#include "CalibrationRunSupport.h"
#include "MessageSeam.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kProject = kRunProject;

QColor dotColor(CalibrationWork &w, int row)
{
    return w.findChild<QTableWidget *>(QStringLiteral("tableWidget_Dot"))->item(row, 0)->foreground().color();
}

QString logText(CalibrationWork &w)
{
    return w.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEdit"))->toPlainText();
}

QPushButton *closeButton(CalibrationWork &w)
{
    return w.findChild<QPushButton *>(QStringLiteral("pushButton_Close"));
}

double number(const QString &text)
{
    return text.toDouble();
}

} // namespace

class TstCalibrationWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Timing::setSpeedUp(1000); }

    // The bench: the dry block's built-in reference and the simulated
    // collector's resistance registers follow the set point. Three points on
    // a Pt100 give back R0, A and B of IEC 60751; the green point rows, the
    // stored row and the collector's coefficient registers all show them.
    void automaticRunOnSimulatedCollector()
    {
        // The driver's reply waits shrink with the run's: no more than the
        // driver tests allow, so a loaded machine still gets its replies in.
        Timing::setSpeedUp(10);
        struct Restore
        {
            ~Restore() { Timing::setSpeedUp(1000); }
        } restore;
        CalibrationDb db;
        QVERIFY(db.isReady());
        SimServer sim(QString::fromLatin1(Arvel::ModelRtd16));
        QVERIFY(sim.startTcp());
        auto *field = new BenchField;
        const QList<int> channels{2, 3, 5};
        field->onSet = [&sim, channels](double t) {
            for (int n : channels)
                sim.registers().setFloat64(Arvel::Rtd16::BlockResistanceStart + Arvel::ValueStride * (n - 1),
                                           pt100(t));
        };
        InstrumentHooks hooks(nullptr, field); // the registry's real driver for "Arvel-RTD"

        Tool::Struct_Collection collector = collectorRecord(QString::fromLatin1(Arvel::ModelRtd16));
        collector.Signal2 = QString::number(sim.port());
        QList<Tool::Struct_CalibrationData> records;
        records << channelRecord(kProject, "2", "CVD") << channelRecord(kProject, "3", "ITS90")
                << channelRecord(kProject, "5", "CVD");
        for (auto &r : records)
            r.Wire = QStringLiteral("Auto");
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "100", "200"}, records, collector);

        MessageSeamRecorder rec;
        CalibrationWork w;
        w.SetSystem(&sys);
        w.show();
        QVERIFY(waitIdle(w));
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join("|")));
        QVERIFY(!w.IsRunning());
        QCOMPARE(field->setPoints(), (QList<double>{0, 100, 200}));
        for (int row = 0; row < 3; ++row)
            QCOMPARE(dotColor(w, row), QColor(0, 255, 0));
        QCOMPARE(w.findChild<QTableWidget *>("tableWidget_Data")->rowCount(), 3);
        QVERIFY(logText(w).contains(QStringLiteral("校准系数已写入采集器")));

        for (int n : {2, 5}) {
            const Tool::Struct_CalibrationData row = storedRow(kProject, QString::number(n));
            QCOMPARE(row.CList, (QStringList{"0.000000", "100.000000", "200.000000"}));
            QCOMPARE(row.DList.size(), 3);
            QVERIFY2(relative(number(row.R0), 100.0) < 1e-9, qPrintable(row.R0));
            QVERIFY2(relative(number(row.A), 3.9083E-3) < 1e-7, qPrintable(row.A));
            QVERIFY2(relative(number(row.B), -5.775E-7) < 1e-6, qPrintable(row.B));
            // In the collector: R0, A, B, C, A4, B4 as doubles, the stored texts exactly.
            const int base = Arvel::Rtd16::RegCoefficient + Arvel::Rtd16::CoefficientStride * (n - 1);
            QCOMPARE(sim.registers().float64(base), number(row.R0));
            QCOMPARE(sim.registers().float64(base + 4), number(row.A));
            QCOMPARE(sim.registers().float64(base + 8), number(row.B));
            QCOMPARE(sim.registers().float64(base + 12), 0.0);
        }
        // ITS-90 on three points from 0 °C: the range above 0 °C, R0 the 0 °C point.
        QCOMPARE(storedRow(kProject, "3").R0, QStringLiteral("1.00000000E+02"));
        QCOMPARE(storedRow(kProject, "3").A4, QStringLiteral("0.00000000E+00"));

        QList<Tool::Struct_Calibration> projects;
        QVERIFY(Tool::getCalibration(projects, kProject));
        QCOMPARE(projects.size(), 1);
        QCOMPARE(projects[0].CHNumber, (QStringList{"2", "3", "5"}));

        // Each outcome is logged once: three points stored, then the coefficients.
        QCOMPARE(logText(w).count(QStringLiteral("校准数据保存成功！")), 3);
        QCOMPARE(logText(w).count(QStringLiteral("校准系数保存成功！")), 1);

        QTRY_COMPARE(sim.connectionCount(), 0);
        // The ended run is left with its own button.
        QVERIFY(closeButton(w)->isEnabled());
        closeButton(w)->click();
        QVERIFY(!w.isVisible());
    }

    // Refusals before anything is opened: the box, "结束" disabled, no link.
    void refusesToStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("temps");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("sourceDriver");
        QTest::addColumn<QString>("message");
        QTest::newRow("points already taken") << CalibrationLabels::DryR << QStringList{"0", "100"} << 2 << true
                                              << "校准温度点数大于设置温度点数，请退出重新设置!";
        QTest::newRow("set point no number") << CalibrationLabels::DryR << QStringList{"0", "1-2"} << 0 << true
                                             << "校准温度格式错误：1-2";
    }
    void refusesToStart()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, temps);
        QFETCH(int, stored);
        QFETCH(bool, sourceDriver);
        QFETCH(QString, message);
        CalibrationDb db;
        auto *collector = new RunCollector;
        InstrumentHooks hooks(collector, sourceDriver ? new BenchField : nullptr);
        QList<Tool::Struct_CalibrationData> records = cvdRecords({1});
        for (int k = 0; k < stored; ++k) {
            records[0].CList << QString::number(k);
            records[0].DList << QString::number(100 + k);
        }
        Struct_System sys;
        prepare(sys, field, field, temps, records, collectorRecord());
        MessageSeamRecorder rec;
        CalibrationWork w;
        w.SetSystem(&sys);
        QCOMPARE(rec.texts(), QStringList{message});
        QVERIFY(!w.IsBusy() && !w.IsRunning());
        QCOMPARE(collector->opens.load(), 0);
        w.show();
        closeButton(w)->click();
        QVERIFY(!w.isVisible());
    }

    // Manual run with typed reference values: one number question per point
    // (0.1, -120 to 3000, 4 decimals; a cancel takes nothing), a retake
    // replaces its point in place and adds a reading row, and the buttons
    // move on one point at a time. The dialog stays open until "结束" has
    // fitted, saved, written and closed.
    void manualRunWithRetake()
    {
        ManualRunBench m({1, 2});

        MessageSeamRecorder rec;
        CalibrationWork w;
        w.SetSystem(&m.sys);
        w.show();
        QVERIFY(waitIdle(w));
        QVERIFY(w.IsRunning());
        const QList<QPushButton *> b = w.Buttons();
        QVERIFY(b[0]->isEnabled() && !b[1]->isEnabled());

        rec.queueNumberCancel();
        w.Temp1_Clicked();
        QCOMPARE(rec.numberAsks.size(), 1);
        QCOMPARE(rec.numberAsks[0].value, 0.1);
        QCOMPARE(rec.numberAsks[0].minimum, -120.0);
        QCOMPARE(rec.numberAsks[0].maximum, 3000.0);
        QCOMPARE(rec.numberAsks[0].decimals, 4);
        QVERIFY(!w.IsBusy());
        QCOMPARE(m.collector->scans.load(), 0);

        const QList<double> temps{0, 50, 100, 150};
        for (int p = 0; p < 4; ++p) {
            m.bench.temperature = temps[p];
            rec.queueNumber(temps[p]);
            b[p]->click();
            QVERIFY(waitIdle(w));
            QCOMPARE(b[p]->text(), QStringLiteral("重采"));
            QVERIFY(b[p + 1]->isEnabled());
        }
        QVERIFY(!b[5]->isEnabled());
        // Retake of point 3 at 75 °C.
        m.bench.temperature = 75;
        rec.queueNumber(75);
        b[2]->click();
        QVERIFY(waitIdle(w));
        Tool::Struct_CalibrationData row = storedRow(kProject, "2");
        QCOMPARE(row.CList, (QStringList{"0.000000", "50.000000", "75.000000", "150.000000"}));
        QCOMPARE(row.DList[2], QString::number(pt100(75), 'f', 8));
        QCOMPARE(w.findChild<QTableWidget *>("tableWidget_Data")->rowCount(), 5);
        QVERIFY(rec.boxes.isEmpty());

        // Still open: no way out but "结束".
        QVERIFY(!w.close());
        w.reject();
        QVERIFY(w.isVisible());
        QCOMPARE(rec.texts(), (QStringList{"正在校准中，不能退出!", "正在校准中，不能退出!"}));

        closeButton(w)->click();
        QVERIFY(waitIdle(w));
        QVERIFY(!w.IsRunning());
        QVERIFY(!m.collector->IsOpen());
        QCOMPARE(m.collector->parameterWrites.size(), 2);
        row = storedRow(kProject, "2");
        QVERIFY(relative(number(row.A), 3.9083E-3) < 1e-7);
        QCOMPARE(m.collector->parameterWrites[1].A_C0, row.A);
        for (int i = 0; i < 9; ++i) {
            QCOMPARE(b[i]->text(), QStringLiteral("温度点%1").arg(i + 1));
            QVERIFY(!b[i]->isEnabled());
        }
        QVERIFY(logText(w).contains(QStringLiteral("设备断开成功！")));
        QCOMPARE(logText(w).count(QStringLiteral("校准数据保存成功！")), 5);
        QCOMPARE(logText(w).count(QStringLiteral("校准系数保存成功！")), 1);
        closeButton(w)->click();
        QVERIFY(!w.isVisible());
    }

    // With the reference thermometer a point is read, not typed; while a
    // reading runs every button waits, so a second press starts nothing.
    void manualReadingIsOneAtATime()
    {
        ManualRunBench m({1}, true);
        m.thermometer->holdRead = true;

        MessageSeamRecorder rec;
        CalibrationWork w;
        w.SetSystem(&m.sys);
        QVERIFY(waitIdle(w));
        QCOMPARE(m.thermometer->opens.load(), 1);
        w.Buttons()[0]->click();
        QVERIFY(w.IsBusy());
        QVERIFY(!w.Buttons()[0]->isEnabled() && !closeButton(w)->isEnabled());
        w.Temp1_Clicked();
        w.Close_Clicked();
        m.thermometer->holdRead = false;
        QVERIFY(waitIdle(w));
        QCOMPARE(m.thermometer->reads.load(), 1);
        QCOMPARE(storedRow(kProject, "1").CList, QStringList{"10.000000"});
        QVERIFY(rec.numberAsks.isEmpty());
        QVERIFY(w.Buttons()[1]->isEnabled() && closeButton(w)->isEnabled());
    }
};

QTEST_MAIN(TstCalibrationWork)
#include "tst_calibrationwork.moc"
