// The calibration run on its own, in a process without any window: stopping,
// failing and resuming automatic runs; the manual run point by point with
// typed references, retakes and the controls it allows; saves that fail;
// refusals before anything opens. Everything it tells the operator is read
// from its signals.
#include "CalibrationRunSupport.h"
#include "InterfaceLanguage.h"

#include <memory>

namespace {

const QString kProject = kRunProject;

double number(const QString &text)
{
    return text.toDouble();
}

bool start(CalibrationRun &run, Struct_System &sys)
{
    const QString refusal = run.SetSystem(&sys);
    if (!refusal.isEmpty()) {
        qWarning() << "refused:" << refusal;
        return false;
    }
    run.Start();
    return true;
}

} // namespace

class TstCalibrationRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Timing::setSpeedUp(1000); }

    // "结束" while the source settles at the second point: the point is not
    // read, its row stays red, and the end still saves the point already
    // taken. One point fits no channel: both are named, nothing is written
    // into the collector, and the log does not claim otherwise.
    void stopWhileSettling()
    {
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        auto *field = new BenchField(&bench);
        field->onSet = [field](double t) { field->neverStable = t > 50; };
        InstrumentHooks hooks(collector, field);
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "100", "200"}, cvdRecords({1, 2}),
                collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(QTest::qWaitFor([&] { return field->sets == 2 && field->stableQueries > 3; }, 20000));
        QVERIFY(run.IsRunning());
        QVERIFY(!run.MayClose());
        run.End();
        QVERIFY(!run.Controls().CloseEnabled);
        QVERIFY(waitIdle(run));
        QVERIFY(!run.IsRunning());
        QCOMPARE(rep.boxes, QStringList{"通道 1 未拟合：校准点不足\n通道 2 未拟合：校准点不足"});
        QVERIFY(rep.logText().contains(QStringLiteral("： 通道 2 未拟合：校准点不足")));
        QVERIFY(!rep.logText().contains(QStringLiteral("校准系数已写入采集器")));
        QCOMPARE(rep.logText().count(QStringLiteral("保存成功")), 1);
        QCOMPARE(storedRow(kProject, "1").CList, QStringList{"0.000000"});
        QCOMPARE(storedRow(kProject, "1").A, QStringLiteral("0"));
        // Point 1 turned red, then green; point 2 only red.
        QCOMPARE(rep.points, (QList<QPair<int, bool>>{{0, false}, {0, true}, {1, false}}));
        QVERIFY(collector->parameterWrites.isEmpty());
        QVERIFY(!collector->IsOpen() && !field->IsOpen());
        QCOMPARE(field->sets.load(), 2);
        // The ended run is left with "结束".
        QVERIFY(run.Controls().CloseEnabled && run.MayClose());
    }

    // The reference, the set point or the stability query fails at the
    // third point: the box says so in the operator's language, the two
    // points taken stay stored, nothing is fitted and nothing written.
    void failsAtThirdPoint_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("reference") << "read" << "zh" << "标准获取温度失败!";
        QTest::newRow("set point") << "set" << "zh" << "设置温场温度失败！";
        QTest::newRow("stability") << "stable" << "zh" << "获取温场稳定失败！";
        QTest::newRow("set point, English") << "set" << "en" << "The temperature source did not accept the set point!";
        QTest::newRow("stability, English")
            << "stable" << "en" << "Failed to query the stability of the temperature source!";
    }
    void failsAtThirdPoint()
    {
        QFETCH(QString, failing);
        QFETCH(QString, language);
        QFETCH(QString, message);
        InterfaceLanguage translation(language);
        QVERIFY(translation.IsLoaded());
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        auto *field = new BenchField(&bench);
        // One stability query per point: the third is the third point's.
        (failing == "read" ? field->failReadAt : failing == "set" ? field->failSetAt : field->failStableAt) = 3;
        InstrumentHooks hooks(collector, field);
        Struct_System sys;
        prepare(sys, CalibrationLabels::BathR, CalibrationLabels::BathR, {"0", "50", "100", "150"},
                cvdRecords({1}), collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        QCOMPARE(rep.boxes, QStringList{message});
        const Tool::Struct_CalibrationData row = storedRow(kProject, "1");
        QCOMPARE(row.CList, (QStringList{"0.000000", "50.000000"}));
        QCOMPARE(row.A, QStringLiteral("0"));
        QCOMPARE(rep.rows.size(), 2);
        QVERIFY(collector->parameterWrites.isEmpty());
        QVERIFY(!collector->IsOpen() && !field->IsOpen());
        QVERIFY(!run.IsRunning());
        QVERIFY(run.MayClose());
    }

    // While the run talks to its instruments, or holds the collector open
    // between points, nothing replaces them: a new set-up is refused and the
    // run goes on with the instruments it has.
    void instrumentsKeptWhileRunning()
    {
        CalibrationDb db;
        {
            Bench bench;
            auto *collector = new RunCollector(&bench);
            auto *field = new BenchField(&bench);
            field->holdOpen = true;
            InstrumentHooks hooks(collector, field);
            Struct_System sys;
            prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "100", "200"}, cvdRecords({1}),
                    collectorRecord());
            CalibrationRun run;
            RunReports rep(run);
            QVERIFY(start(run, sys));
            QVERIFY(QTest::qWaitFor([&] { return collector->IsOpen(); }, 20000));
            QVERIFY(run.IsBusy());
            QVERIFY(!run.CreateDevices());
            QCOMPARE(run.SetSystem(&sys), QStringLiteral("校准进行中，不能重新设置！"));
            field->holdOpen = false;
            QVERIFY(waitIdle(run));
            QVERIFY2(rep.boxes.isEmpty(), qPrintable(rep.boxes.join("|")));
            QCOMPARE(collector->parameterWrites.size(), 1);
            QCOMPARE(storedRow(kProject, "1").CList.size(), 3);
        }
        {
            auto *collector = new RunCollector;
            InstrumentHooks hooks(collector);
            Struct_System sys;
            prepare(sys, CalibrationLabels::Other, CalibrationLabels::Other, {}, cvdRecords({2}), collectorRecord());
            CalibrationRun run;
            RunReports rep(run);
            QVERIFY(start(run, sys));
            QVERIFY(QTest::qWaitFor([&] { return run.CanTakePoint(); }, 20000));
            QVERIFY(!run.CreateDevices());
            QVERIFY(!run.SetSystem(&sys).isEmpty());
            QVERIFY(run.TakePoint(0, 20.0));
            QVERIFY(waitIdle(run));
            QCOMPARE(collector->scans.load(), 1);
            run.End();
            QVERIFY(QTest::qWaitFor([&] { return run.MayClose(); }, 20000));
            QVERIFY(!collector->IsOpen());
        }
    }

    // A run deleted while the source settles at its fourth point ends as a
    // stop does: it fits the three points and writes the coefficients into
    // the collector, and what it wrote is stored before the run is gone.
    void deletedRunStoresWhatItWrote()
    {
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        QList<Struct_Channel> written;
        collector->onWrite = [&written](const Struct_Channel &c) { written << c; };
        auto *field = new BenchField(&bench);
        field->onSet = [field](double t) { field->neverStable = t > 250; };
        InstrumentHooks hooks(collector, field);
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "100", "200", "300"}, cvdRecords({1}),
                collectorRecord());

        auto run = std::make_unique<CalibrationRun>();
        RunReports rep(*run);
        QVERIFY(start(*run, sys));
        QVERIFY(QTest::qWaitFor([&] { return field->sets == 4 && field->stableQueries > 4; }, 20000));
        drainEvents();
        QCOMPARE(storedRow(kProject, "1").CList.size(), 3);
        QCOMPARE(storedRow(kProject, "1").A, QStringLiteral("0"));
        run.reset(); // no event reaches the run any more

        QCOMPARE(written.size(), 1);
        const Tool::Struct_CalibrationData row = storedRow(kProject, "1");
        QVERIFY2(relative(number(row.A), 3.9083E-3) < 1e-7, qPrintable(row.A));
        QCOMPARE(row.A, written.first().A_C0);
        QCOMPARE(row.R0, written.first().R0_C4);
        QVERIFY(rep.logText().contains(QStringLiteral("校准系数保存成功")));
    }

    // A channel whose fit is refused (a resistance of 0 Ω) keeps its record
    // and its collector coefficients; a channel the collector refuses is
    // named; both are told in one box, and the others are written.
    void failedFitAndRefusedWriteAreReported()
    {
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        collector->value = [](int channel, double t) { return channel == 2 ? t : pt100(t); };
        collector->refuseWrite = {3};
        auto *field = new BenchField(&bench);
        InstrumentHooks hooks(collector, field);
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "100", "200"}, cvdRecords({1, 2, 3}),
                collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        QCOMPARE(rep.boxes.size(), 1);
        const QString text = rep.boxes[0];
        QVERIFY2(text.contains(QLatin1Char('2')) && text.contains(QStringLiteral("校准系数写入采集器失败，通道：3")),
                 qPrintable(text));
        QList<int> written;
        for (const Struct_Channel &c : qAsConst(collector->parameterWrites))
            written << c.channel;
        QCOMPARE(written, (QList<int>{1, 3}));
        QCOMPARE(storedRow(kProject, "2").A, QStringLiteral("0"));
        QCOMPARE(storedRow(kProject, "2").CList.size(), 3);
        QVERIFY(relative(number(storedRow(kProject, "1").A), 3.9083E-3) < 1e-7);
        QVERIFY(relative(number(storedRow(kProject, "3").A), 3.9083E-3) < 1e-7); // stored though refused
        // The log names the one channel that reached the collector.
        QVERIFY(rep.logText().contains(QStringLiteral("校准系数已写入采集器，通道：1")));
        QVERIFY(!rep.logText().contains(QStringLiteral("校准系数已写入采集器！")));
    }

    // A project with 2 of 4 points stored goes on at the third set point and
    // appends after the stored points.
    void resumesAfterStoredPoints()
    {
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        auto *field = new BenchField(&bench);
        InstrumentHooks hooks(collector, field);
        QList<Tool::Struct_CalibrationData> records = cvdRecords({1});
        records[0].CList = QStringList{"0.000000", "50.000000"};
        records[0].DList = QStringList{"100.00000000", "119.39706250"};
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR, CalibrationLabels::DryR, {"0", "50", "100", "150"}, records,
                collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        QVERIFY(rep.boxes.isEmpty());
        QCOMPARE(field->setPoints(), (QList<double>{100, 150}));
        const Tool::Struct_CalibrationData row = storedRow(kProject, "1");
        QCOMPARE(row.CList, (QStringList{"0.000000", "50.000000", "100.000000", "150.000000"}));
        QCOMPARE(row.DList.mid(0, 2), records[0].DList);
        QVERIFY(relative(number(row.R0), 100.0) < 1e-7);
    }

    // Refusals before anything is opened: the reason, no worker, no link,
    // and the run may be left at once.
    void refusesToStart_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("temps");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message");
        QTest::newRow("points already taken") << CalibrationLabels::DryR << QStringList{"0", "100"} << 2
                                              << "校准温度点数大于设置温度点数，请退出重新设置!";
        QTest::newRow("set point no number") << CalibrationLabels::DryR << QStringList{"0", "1-2"} << 0
                                             << "校准温度格式错误：1-2";
    }
    void refusesToStart()
    {
        QFETCH(QString, field);
        QFETCH(QStringList, temps);
        QFETCH(int, stored);
        QFETCH(QString, message);
        CalibrationDb db;
        auto *collector = new RunCollector;
        InstrumentHooks hooks(collector, new BenchField);
        QList<Tool::Struct_CalibrationData> records = cvdRecords({1});
        for (int k = 0; k < stored; ++k) {
            records[0].CList << QString::number(k);
            records[0].DList << QString::number(100 + k);
        }
        Struct_System sys;
        prepare(sys, field, field, temps, records, collectorRecord());
        CalibrationRun run;
        QCOMPARE(run.SetSystem(&sys), message);
        QVERIFY(!run.IsBusy() && !run.IsRunning());
        QCOMPARE(collector->opens.load(), 0);
        QVERIFY(run.MayClose());
    }

    // Manual run with typed reference values: each point is taken with its
    // own temperature, a retake replaces its point in place and adds a
    // reading, and the point buttons move on one point at a time. The run
    // refuses to be left until End has fitted, saved, written and closed.
    void manualRunWithRetake()
    {
        ManualRunBench m({1, 2});

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, m.sys));
        QVERIFY(!run.Controls().CloseEnabled); // until the devices are open
        QVERIFY(waitIdle(run));
        QVERIFY(run.IsRunning() && !run.UsesReference());
        QVERIFY(run.Controls().CloseEnabled);
        QCOMPARE(run.Controls().PointEnabled, (QList<bool>{true, false, false, false, false, false, false, false, false}));

        const QList<double> temps{0, 50, 100, 150};
        for (int p = 0; p < 4; ++p) {
            m.bench.temperature = temps[p];
            QVERIFY(run.TakePoint(p, temps[p]));
            QVERIFY(!run.Controls().CloseEnabled && !run.Controls().PointEnabled[p]);
            QVERIFY(waitIdle(run));
            QVERIFY(run.Controls().PointTaken[p]);
            QVERIFY(run.Controls().PointEnabled[p] && run.Controls().PointEnabled[p + 1]);
        }
        QVERIFY(!run.Controls().PointEnabled[5]);
        // Retake of point 3 at 75 °C.
        m.bench.temperature = 75;
        QVERIFY(run.TakePoint(2, 75));
        QVERIFY(waitIdle(run));
        Tool::Struct_CalibrationData row = storedRow(kProject, "2");
        QCOMPARE(row.CList, (QStringList{"0.000000", "50.000000", "75.000000", "150.000000"}));
        QCOMPARE(row.DList[2], QString::number(pt100(75), 'f', 8));
        QCOMPARE(rep.rows.size(), 5);
        QCOMPARE(rep.rows.last().first(), QStringLiteral("75.000000"));
        QVERIFY(rep.boxes.isEmpty());
        QVERIFY(!run.MayClose());

        run.End();
        QVERIFY(waitIdle(run));
        QVERIFY(!run.IsRunning());
        QVERIFY(!m.collector->IsOpen());
        QCOMPARE(m.collector->parameterWrites.size(), 2);
        row = storedRow(kProject, "2");
        QVERIFY(relative(number(row.A), 3.9083E-3) < 1e-7);
        QCOMPARE(m.collector->parameterWrites[1].A_C0, row.A);
        const CalibrationRun::Struct_Controls fresh;
        QCOMPARE(run.Controls().PointEnabled, fresh.PointEnabled);
        QCOMPARE(run.Controls().PointTaken, fresh.PointTaken);
        QVERIFY(rep.logText().contains(QStringLiteral("设备断开成功！")));
        QCOMPARE(rep.logText().count(QStringLiteral("校准数据保存成功！")), 5);
        QCOMPARE(rep.logText().count(QStringLiteral("校准系数保存成功！")), 1);
        // Ended: "结束" is the way out.
        QVERIFY(run.Controls().CloseEnabled && run.MayClose());
        QVERIFY(!run.TakePoint(5, 200));
    }

    // While a reading runs nothing else talks to the instruments: another
    // point and End start nothing.
    void manualReadingIsOneAtATime()
    {
        ManualRunBench m({1}, true);
        m.thermometer->holdRead = true;

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, m.sys));
        QVERIFY(waitIdle(run));
        QCOMPARE(m.thermometer->opens.load(), 1);
        QVERIFY(run.TakePoint(0, 0));
        QVERIFY(run.IsBusy() && !run.CanTakePoint());
        QVERIFY(!run.TakePoint(0, 0));
        run.End();
        m.thermometer->holdRead = false;
        QVERIFY(waitIdle(run));
        QCOMPARE(m.thermometer->reads.load(), 1);
        QCOMPARE(storedRow(kProject, "1").CList, QStringList{"10.000000"});
        QVERIFY(run.IsRunning() && m.collector->IsOpen());
        QVERIFY(run.Controls().PointEnabled[1] && run.Controls().CloseEnabled);
        // End closes the thermometer with the collector, in its worker.
        run.End();
        QVERIFY(waitIdle(run));
        QVERIFY(!m.collector->IsOpen() && !m.thermometer->IsOpen());
        QCOMPARE(m.thermometer->closes.load(), 1);
    }

    // A save that fails midway keeps every row of the save before it: the
    // first channel is not left one point ahead of the others.
    void failedSaveKeepsEarlierRows()
    {
        CalibrationDb db;
        Bench bench;
        auto *collector = new RunCollector(&bench);
        InstrumentHooks hooks(collector);
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other, CalibrationLabels::Other, {}, cvdRecords({1, 2, 3}),
                collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        QVERIFY(run.TakePoint(0, 0));
        QVERIFY(waitIdle(run));
        QVERIFY(CalibrationDb::failSavesOf("2"));
        bench.temperature = 100;
        QVERIFY(run.TakePoint(1, 100));
        QVERIFY(waitIdle(run));
        QCOMPARE(rep.boxes, QStringList{"数据库保存数据失败！"});
        for (const char *n : {"1", "2", "3"})
            QCOMPARE(storedRow(kProject, n).CList, QStringList{"0.000000"});

        QVERIFY(CalibrationDb::allowSaves());
        QVERIFY(run.TakePoint(1, 100));
        QVERIFY(waitIdle(run));
        for (const char *n : {"1", "2", "3"})
            QCOMPARE(storedRow(kProject, n).CList, (QStringList{"0.000000", "100.000000"}));
        QCOMPARE(rep.boxes.size(), 1);
    }

    // A failed start closes what it opened and writes nothing; the run can
    // be left at once. Gains and offsets that are no numbers reach the
    // collector as 1 and 0.
    void failedManualOpenClosesAgain()
    {
        CalibrationDb db;
        auto *collector = new RunCollector;
        collector->setOk = false;
        collector->setMessage = QStringLiteral("Set Range Error！");
        auto *thermometer = new ScriptedThermometer;
        InstrumentHooks hooks(collector, nullptr, thermometer);
        QList<Tool::Struct_CalibrationData> records = cvdRecords({1, 2, 3});
        records[0].Offset_M.clear();
        records[1].Offset_M = QStringLiteral("abc");
        records[1].Offset_B = QStringLiteral("x");
        records[2].Offset_M = QStringLiteral("1.5");
        records[2].Offset_B = QStringLiteral("-0.25");
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other, CalibrationLabels::Thermometer, {}, records, collectorRecord());

        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        QCOMPARE(rep.boxes, QStringList{"Set Range Error！"});
        QVERIFY(!collector->IsOpen());
        QVERIFY(collector->closes >= 1);
        QCOMPARE(thermometer->opens.load(), 0);
        QVERIFY(collector->parameterWrites.isEmpty());
        QVERIFY(!run.IsRunning());
        QVERIFY(run.Controls().CloseEnabled && run.MayClose());
        QVERIFY(!run.Controls().PointEnabled.contains(true));
        QCOMPARE(collector->written.size(), 3);
        QCOMPARE(collector->written[0].MX_B_M, 1.0f);
        QCOMPARE(collector->written[1].MX_B_M, 1.0f);
        QCOMPARE(collector->written[1].MX_B_B, 0.0f);
        QCOMPARE(collector->written[2].MX_B_M, 1.5f);
        QCOMPARE(collector->written[2].MX_B_B, -0.25f);
        QCOMPARE(collector->written[0].Unit, QStringLiteral("Ω"));
        QVERIFY(storedRow(kProject, "1").Name.isEmpty()); // nothing stored
    }

    // A continued manual project: nine stored points offer nine retakes;
    // ten are "数据异常!" with no point, and End still fits and closes.
    void continuedManualProject_data()
    {
        QTest::addColumn<int>("stored");
        QTest::newRow("nine") << 9;
        QTest::newRow("ten") << 10;
    }
    void continuedManualProject()
    {
        QFETCH(int, stored);
        CalibrationDb db;
        auto *collector = new RunCollector;
        InstrumentHooks hooks(collector);
        QList<Tool::Struct_CalibrationData> records = cvdRecords({1});
        for (int k = 0; k < stored; ++k) {
            records[0].CList << QString::number(10 * k, 'f', 6);
            records[0].DList << QString::number(pt100(10 * k), 'f', 8);
        }
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other, CalibrationLabels::Other, {}, records, collectorRecord());
        CalibrationRun run;
        RunReports rep(run);
        QVERIFY(start(run, sys));
        QVERIFY(waitIdle(run));
        for (int b = 0; b < CalibrationRun::kPointCount; ++b) {
            QCOMPARE(run.Controls().PointEnabled[b], stored == 9);
            QCOMPARE(run.Controls().PointTaken[b], stored == 9);
        }
        QCOMPARE(rep.boxes, stored == 9 ? QStringList() : QStringList{"数据异常!"});
        run.End();
        QVERIFY(waitIdle(run));
        QVERIFY(!run.IsRunning());
        QVERIFY(relative(number(storedRow(kProject, "1").A), 3.9083E-3) < 1e-7);
        QCOMPARE(collector->parameterWrites.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TstCalibrationRun)
#include "tst_calibrationrun.moc"
