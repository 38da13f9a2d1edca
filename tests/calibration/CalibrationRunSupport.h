#pragma once

// The calibration run's tests, with and without its dialog: the choices of
// one run in the system record, and what a run reports.
#include "CalibrationRun.h"
#include "Struct_System.h"

#include "CalibrationTestSupport.h"

const QString kRunProject = QStringLiteral("2026-03-01 08:00:00");

inline Tool::Struct_Collection collectorRecord(const QString &model = QStringLiteral("Fake"))
{
    Tool::Struct_Collection c;
    c.Model = model;
    c.Serial = QStringLiteral("ARV-0001");
    c.SignalMode = QStringLiteral("网络");
    c.Signal1 = QStringLiteral("127.0.0.1");
    c.Signal2 = QStringLiteral("502");
    c.Rate = QStringLiteral("标准");
    return c;
}

// The calibration fields of the system record for one run of kRunProject.
inline void prepare(Struct_System &sys, const QString &field, const QString &criteria, const QStringList &temps,
                    const QList<Tool::Struct_CalibrationData> &records, const Tool::Struct_Collection &collector)
{
    sys.FieldType = field;
    sys.FieldSignalMode = QStringLiteral("串口");
    sys.FieldSignal1 = QStringLiteral("/dev/ttyS0");
    sys.FieldSignal2 = QStringLiteral("9600");
    sys.CriteriaType = criteria;
    sys.CriteriaSignalMode = QStringLiteral("蓝牙");
    sys.CriteriaSignal1 = QStringLiteral("OV-0001");
    sys.CalibrationDelay = 0;
    sys.CalibrationTemp = temps;
    sys.TimeName = kRunProject;
    sys.Model = collector.Model;
    sys.Serial = collector.Serial;
    sys.CHNumber.clear();
    for (const Tool::Struct_CalibrationData &r : records)
        sys.CHNumber << r.Number;
    sys.CalibrationCollection = collector;
    sys.CalibrationData = records;
}

inline QList<Tool::Struct_CalibrationData> cvdRecords(const QList<int> &channels)
{
    QList<Tool::Struct_CalibrationData> out;
    for (int n : channels)
        out << channelRecord(kRunProject, QString::number(n), QStringLiteral("CVD"));
    return out;
}

// One manual run of kRunProject on `channels`, with typed reference values
// or with the reference thermometer: a fresh database, the collector at the
// bench temperature, the instruments the run gets and the system record.
struct ManualRunBench
{
    explicit ManualRunBench(const QList<int> &channels, bool withThermometer = false)
        : collector(new RunCollector(&bench))
        , thermometer(withThermometer ? new ScriptedThermometer : nullptr)
        , hooks(collector, nullptr, thermometer)
    {
        prepare(sys, CalibrationLabels::Other,
                withThermometer ? CalibrationLabels::Thermometer : CalibrationLabels::Other, {},
                cvdRecords(channels), collectorRecord());
    }

    CalibrationDb db;
    Bench bench;
    RunCollector *collector;          // the run's once it has started
    ScriptedThermometer *thermometer; // likewise; null without one
    InstrumentHooks hooks;
    Struct_System sys;
};

inline double relative(double got, double want)
{
    return std::fabs(got - want) / std::fabs(want);
}

// What a run reports through its signals, in order, once they have reached
// the test's thread.
struct RunReports
{
    explicit RunReports(CalibrationRun &run)
    {
        QObject::connect(&run, &CalibrationRun::PlainTextEdit_signals, &run, [this](const QString &line) {
            log << line;
        });
        QObject::connect(&run, &CalibrationRun::MessageBox_signals, &run, [this](const QString &, const QString &text) {
            boxes << text;
        });
        QObject::connect(&run, &CalibrationRun::TableItem_signals, &run, [this](int point, bool stable) {
            points << qMakePair(point, stable);
        });
        QObject::connect(&run, &CalibrationRun::TableWidgetDisplay_signals, &run, [this](const QStringList &row) {
            rows << row;
        });
    }
    QString logText() const { return log.join(QLatin1Char('\n')); }

    QStringList log;
    QStringList boxes;
    QList<QPair<int, bool>> points; // point, stable
    QList<QStringList> rows;
};

// Lets the queued reports of a worker that has ended reach the test.
inline void drainEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Waits until the worker of a run (or of its dialog) has ended, then takes
// its last reports.
template <class Run>
bool waitIdle(Run &run, int timeoutMs = 20000)
{
    const bool idle = QTest::qWaitFor([&] { return !run.IsBusy(); }, timeoutMs);
    drainEvents();
    return idle;
}
