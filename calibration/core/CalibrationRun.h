#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

#include "OwnedWorker.h"
#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class Criteria;
class Field;
struct Struct_System;

// One calibration project on chosen channels of one connected collector,
// without any window. The run dialog (CalibrationWork) drives it and shows
// what it reports; a test drives it the same way.
//
//     CalibrationRun run;
//     QString refusal = run.SetSystem(system); // creates the instruments
//     if (refusal.isEmpty())
//         run.Start();                         // results are in the database
//
// With a temperature source the run is automatic: for every set point not
// yet measured the source is driven there, the run waits for stability and
// the delay, reads the reference and one scan, and stores the point; at the
// end (or after End) the coefficients are fitted, written into the
// collector and stored. Without a source the operator takes each point
// (TakePoint), the reference read from the reference thermometer or typed;
// End fits, stores, writes and closes.
//
// Every conversation with the instruments runs in the run's one worker
// thread, one at a time; the instruments are deleted only after the worker
// has been joined. The run lives on the GUI thread, which owns the database
// connection: the worker hands copies of the records to Save_slots, which
// stores each in one transaction, so a failed save keeps the rows stored
// before. A channel left unfitted (too few points, a refused fit) is named
// with the reason in the log and a box, and nothing is written for it; a
// failed write is reported with its channels.
//
// The signals are emitted from the worker and reach a receiver on the GUI
// thread queued; Controls_signals and the save's reports come from the GUI
// thread itself.
class CalibrationRun : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPointCount = 9;

    // What the operator may press: the point buttons (a point taken shows
    // "重采") and "结束".
    struct Struct_Controls
    {
        Struct_Controls()
        {
            for (int i = 0; i < kPointCount; ++i) {
                PointEnabled << false;
                PointTaken << false;
            }
        }
        QList<bool> PointEnabled;
        QList<bool> PointTaken;
        bool CloseEnabled = true;
    };

    explicit CalibrationRun(QObject *parent = nullptr);
    // Stops and joins a running worker, stores the saves it left (the end
    // of a stopped automatic run writes coefficients into the collector),
    // then closes and deletes the reference, the source and the collector.
    // On the thread that owns the run and its database connection.
    ~CalibrationRun() override;

    // Takes the calibration choices of the record (copied; the record is
    // not kept) and creates the instruments. Returns why the run cannot
    // start, or an empty text. Once; refused, nothing changed, while a run
    // goes on (MayClose false).
    QString SetSystem(Struct_System *system);
    // Starts the automatic run, or the manual run's opening worker.
    void Start();

    // Replaces the instruments by new ones for the choices taken; false,
    // nothing replaced, while a run goes on (MayClose false).
    bool CreateDevices();
    // Run in a worker; the first failing step gives false with its text.
    bool OpenDevices(QString &error);
    // Fits every record by its function; a channel left unfitted keeps its
    // record and channel as they were and is listed in m_FitFailures. The
    // indices of the fitted channels go to m_Fitted.
    void Calculate();

    // Manual run (GUI thread): whether a point may be taken now (the run is
    // open and nothing else talks to the instruments), and taking point
    // 0 ... 8 with the typed reference temperature (used without a reference
    // instrument). False when nothing was started.
    bool CanTakePoint() const;
    bool TakePoint(int point, double typed);
    // "结束" (GUI thread): stops the automatic run, or ends the manual run
    // (fits, stores, writes, closes).
    void End();

    // The choices as set up.
    bool IsAutomatic() const { return m_Automatic; }
    bool UsesReference() const { return m_CriteriaUsed; }
    const QList<double> &Temps() const { return m_Temps; }
    const QStringList &ChannelNumbers() const { return m_Numbers; }

    bool IsRunning() const { return m_State; }
    bool IsBusy() const { return m_Worker.IsRunning(); }
    // The collector is closed and no run goes on; MayClose: nor does a worker.
    bool RunEnded() const;
    bool MayClose() const;
    const Struct_Controls &Controls() const { return m_Controls; }

signals:
    void TableItem_signals(int point, bool stable);
    void PlainTextEdit_signals(QString line);
    void MessageBox_signals(QString title, QString text);
    void TableWidgetDisplay_signals(QStringList row);
    // Controls() changed.
    void Controls_signals();

public slots:
    // Stores the oldest copy handed over by the worker (queued by it).
    void Save_slots();
    // The manual run has closed the collector: nothing can be pressed but
    // what leaves.
    void SetButton_slots();

private:
    // ---- automatic run ------------------------------------------------
    void therad_Calibration();
    bool SetFieldTemp(int point, double temperature, QString &error);
    // ---- manual run ---------------------------------------------------------
    void therad_Open();
    void therad_Collection(int point, double typed);
    void therad_Close();

    // Runs body on the worker thread; when it has ended, "结束" becomes the
    // way out if the run has ended.
    bool StartWorker(std::function<void()> body);
    // Changes the controls on the GUI thread (from any thread).
    void PostControls(std::function<void(Struct_Controls &)> change);
    void SetControls(const std::function<void(Struct_Controls &)> &change);
    // A log line with the time of day in front.
    void Log(const QString &text);
    // The reference, then the collector, then the source.
    void CloseDevices();
    void DeleteDevices();
    // Reference temperature and one scan (worker). False with the text.
    bool ReadPoint(double &reference, QList<double> &values, QString &error);
    // Stores the oldest copy handed over (GUI thread); false when none was
    // waiting.
    bool StoreNextSave();
    // Copies the project and queues Save_slots (worker);
    // `logLine` is what a successful save adds to the run log. A copy that
    // is no newer than the rows already stored is not stored again.
    void RequestSave(const QString &logLine);
    // Writes the coefficients of every fitted channel into the collector;
    // the channel numbers the collector took and those it refused.
    void WriteCoefficients(QStringList &written, QStringList &refused);
    // Logs and reports what did not reach the records or the collector.
    void ReportEnd(const QStringList &written, const QStringList &refused);
    // The log line of the save that ends a run.
    QString EndSaveLine() const;

    // The type and link texts of the source and the reference.
    struct Struct_Links
    {
        QString FieldType, FieldSignalMode, FieldSignal1, FieldSignal2;
        QString CriteriaType, CriteriaSignalMode, CriteriaSignal1, CriteriaSignal2;
    };

    QString m_Tip;
    int m_Delay = 0;
    bool m_Automatic = false;
    bool m_CriteriaUsed = false;
    std::atomic<bool> m_State{false};
    QList<double> m_Temps;
    QStringList m_Numbers;               // the channel numbers, in record order
    Struct_Links m_Links;
    Field *m_Field = nullptr;
    Criteria *m_Criteria = nullptr;
    Collection *m_Device = nullptr;
    QList<Struct_Channel> m_Channels;
    Tool::Struct_Calibration m_Calibration;
    Tool::Struct_Collection m_Collection;
    QList<Tool::Struct_CalibrationData> m_CalibrationData;

    // Fit results of the last Calculate (worker).
    QStringList m_FitFailures;
    QSet<int> m_Fitted;

    // The copies saves store, handed from the worker to Save_slots in order.
    // Each carries the count of changes it holds (m_Changes, worker), so a
    // copy already stored (m_StoredChanges, GUI thread) is not saved twice.
    struct PendingSave
    {
        Tool::Struct_Calibration project;
        QList<Tool::Struct_CalibrationData> records;
        quint64 changes = 0;
        QString logLine;
    };
    QMutex m_SaveMutex;
    QList<PendingSave> m_PendingSaves;
    quint64 m_Changes = 1;
    quint64 m_StoredChanges = 0;

    // GUI thread only; the manual run's point buttons enabled before a
    // reading started.
    Struct_Controls m_Controls;
    QList<bool> m_EnabledBefore;

    OwnedWorker m_Worker;
};
