#pragma once

#include "OnLineCsvWriter.h"
#include "OnLineStore.h"
#include "RunMessageLine.h"
#include "Struct_OnLineData.h"
#include "Struct_ParametersChannel.h"
#include "Tool.h"
#include "ToolEmail.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <limits>

class Collection;
class QThread;
struct Struct_System;

// The engine of one online acquisition run, without any window: it opens
// the run's collectors, waits for the planned start, stores the project
// rows, then samples every collector on a fixed time grid, stores each
// cycle's rows of all projects in one transaction, checks the limits of the
// samples that the display tick takes (notifications and the alarm-mail
// queue) and writes the CSV files. The online dialog (ParametersOnLine)
// drives it and shows what it reports.
//
// Threads, all owned by the engine and joined by its destructor: the set-up
// worker (therad_Setup), the acquisition worker (therad_Acquisition), the
// run's database writer (OnLineStore, with its own connection "DAQ"), one
// CSV writer at a time (therad_SaveCsv) and the run's alarm-mail queue
// (ToolEmailQueue, one mail after the other). The engine itself lives on the
// GUI thread; its signals are emitted from the workers and reach the dialog
// queued. The flags that the GUI sets for the workers are atomic. The GUI
// thread never touches the database during a run: project rows, samples and
// notifications all go through the writer.
//
// Faults are survived without losing or mis-stamping data: a failed scan is
// retried, then the links are reopened after 25 s (checking each collector's
// identity and channel numbers and repeating its channel set-up), then the
// operator is asked; a sample keeps the time of the scan that produced it;
// a scan with a wrong number of values is a failed scan; a cycle whose rows
// cannot be stored waits in the writer's bounded backlog while it still
// reaches the views and the CSV files; a cycle that overruns the interval is
// followed by the next grid point ahead, never by back-to-back scans.
class OnLineRun : public QObject
{
    Q_OBJECT

public:
    explicit OnLineRun(QObject *parent = nullptr);
    // Stops and joins every worker, writes the CSV rows not written yet, ends
    // the mail queue and the database writer, and closes the collectors.
    ~OnLineRun() override;

    // Number of cycles from start to end at intervalMs: every grid point from
    // the start up to and including the first one at or after the end. 0 for
    // an interval below 1 ms (refused); kNoEnd when the end is missing or not
    // after the start. 64-bit: a month at 1 ms is more than 2^31 cycles, and
    // a run without end must not stop after 2^31 of them.
    static constexpr qint64 kNoEnd = std::numeric_limits<qint64>::max();
    static qint64 ComputeSampleCount(const QDateTime &start, const QDateTime &end, qint64 intervalMs);

    // The sample interval in whole milliseconds (rounded: 0.3 s is 300 ms
    // although 0.3 * 1000 falls a hair below 300 in binary); 0 for one the
    // run cannot keep: not a number, below 1 ms, or above kMaxIntervalMs.
    static constexpr qint64 kMaxIntervalMs = 2147483647; // about 24.8 days
    static qint64 IntervalMsOf(double seconds);

    // The grid after a cycle whose scan began at `started`: `next` is the
    // deadline of the following cycle and `index` its number. When the cycle
    // ended (at `now`) more than half an interval past `next`, the points it
    // overran are skipped: `next` moves to the first grid point at or after
    // `now`. When the scan itself began so late that `next` lies less than
    // half an interval after it, `next` moves on to the first grid point at
    // least half an interval after the scan. `index` counts the skipped
    // points, so the run still ends at its planned end.
    static void SkipOverrun(qint64 started, qint64 now, qint64 intervalMs, qint64 &next, qint64 &index);

    // Unsaved cycles the database writer keeps for a run of this size before
    // it gives new ones up (a memory budget of about 64 MiB).
    static int BacklogLimitFor(int projectCount, int channelCount);
    // The label of a channel: collector number (1-based), "-", channel.
    static QString ChannelLabel(const Struct_ParametersChannel &channel);

    // Body of an alarm mail: the sample's time, then one line per
    // notification of the batch, lines ended by CR LF.
    static QString AlarmBody(const QDateTime &time, const QStringList &notifications);

    // What the cycles of the run cost so far, in real time whatever the
    // timing hook says (for the acquisition benchmark): the collectors'
    // scans, and what our own code adds per cycle (scaling, storing,
    // queueing). Cycles that went through a recovery are not counted.
    struct Struct_CycleCost
    {
        qint64 Cycles = 0;
        qint64 ScanNs = 0;
        qint64 OwnNs = 0;
        qint64 OwnMaxNs = 0;
    };
    Struct_CycleCost CycleCost() const;

    // Tests: how the mail queue makes its sessions (empty: the program's).
    static ToolEmailQueue::SessionFactory &EmailFactory();

    // ---- the run, in the order the dialog calls it -------------------------
    // Takes the run's choices from the settings record (not owned; read for
    // the planned start text when the project rows are built), checks them
    // and creates the collector objects. Returns why the run cannot happen,
    // or an empty text. Once.
    QString SetSystem(Struct_System *system);
    // Starts the set-up worker; it reports through SetDialog_signals.
    void StartSetup();
    // After a successful set-up: builds and stores the project rows; once
    // they are stored the acquisition worker starts (Started_signals).
    void Begin();
    // The display tick: the samples queued since the last tick, oldest
    // first, checked against the limits and handed to the CSV writer.
    QList<Struct_OnLineData> Tick();
    // Checks one sample against the limits (at most once per e-mail
    // interval): notification rows and, when enabled, one alarm mail. True
    // when the sample ended the check for this tick (a batch was reported or
    // the interval has not passed yet, or no channel has a limit).
    bool CheckLimits(Struct_OnLineData sample);

    // The operator ends the run (the workers see it between their steps).
    void RequestStop();
    // The operator lets the worker in manual reconnect mode try again.
    void Continue();
    bool IsStopped() const { return Stop.load(); }
    // Cycles still waiting for the database.
    int UnsavedCycles() const;

    // A notification row, through the writer (any thread).
    void Notify(const QString &type, const QString &content);

    // What the dialog shows of the run.
    const QStringList &ProjectNameList() const { return ProjectNames; }
    const QList<QList<Struct_ParametersChannel>> &ProjectChannelList() const { return ProjectChannels; }
    int Decimals() const { return DataAccuracy; }

signals:
    // The set-up worker's result: the run can start (after the planned
    // start), or why it cannot.
    void SetDialog_signals(bool ok, QString message);
    // The run's state for the message line.
    void Information_signals(QString text);
    // A communication fault or recovery step to store as a notification
    // (SaveAuditLog_slots does it).
    void SaveAuditLog_signals(QString text);
    void MessageBox_signals(QString title, QString text);
    // The collectors are set up; the run now waits for its planned start.
    void WaitingForStart_signals();
    // The acquisition worker waits for the operator (true) or runs again.
    void OperatorWait_signals(bool waiting);
    // A condition beside the run's state (a RunMessageLine::Topic); an empty
    // text clears it.
    void Note_signals(int topic, QString text);
    // The outcome of storing the project rows, an OnLineStore::StartResult;
    // Cancelled as well when the run was stopped meanwhile. On Started the
    // acquisition worker runs.
    void Started_signals(int result);
    // The acquisition worker has ended; the final CSV batch follows.
    void Finished_signals();

public slots:
    // Stores the text as a communication notification (type "通讯异常").
    void SaveAuditLog_slots(QString text);

private:
    friend class TstOnLine;

    // ---- set-up -------------------------------------------------------------
    void therad_Setup();
    // Opens collector i, checks the identity it reports, reads and checks
    // its channel configuration and hands it the channels to scan. Used at
    // set-up (copyConfig: the configuration goes into Channels) and after
    // every reopen of a recovery. False with the operator's text in `reason`.
    bool SetupDevice(int i, bool copyConfig, QString &reason);

    // ---- project rows and the database writer ---------------------------------
    void BuildProjects();
    void StartStore();
    void StoreStarted(int result, const QString &error);
    void StoreStatus(int waiting, qint64 givenUp, bool failing);
    void ShowNote(RunMessageLine::Topic topic, const QString &text); // from any thread

    // ---- acquisition worker ---------------------------------------------------
    void therad_Acquisition();
    bool ReadAllDevices(QList<double> &values, QDateTime &scanTime);
    bool Reconnect(QList<double> &values, QDateTime &scanTime);
    bool ReopenAll(QString &reason);
    void CloseAll();
    void SaveSample(QDateTime time, const QList<double> &values);
    void RunFinished();

    // ---- limits and mails -------------------------------------------------------
    void StartEmail(const QString &body);

    // ---- CSV files -------------------------------------------------------------
    void CreateCsvFiles();
    void StartCsvWriter(bool final);
    void therad_SaveCsv(bool final);

    Struct_System *System = nullptr;
    QList<Tool::Struct_Collection> Collectors;
    QStringList ProjectNames;
    QList<Struct_ParametersChannel> Channels;
    QList<QList<Struct_ParametersChannel>> ProjectChannels;
    QList<QList<int>> DeviceChannels;        // per collector: indexes into Channels, in order
    QList<Collection *> Devices;
    QList<Tool::Struct_Parameters> Projects;
    int CollectorCount = 0;
    int ProjectCount = 0;
    int ChannelCount = 0;
    int DataAccuracy = 0;
    qint64 SampleCount = kNoEnd;
    qint64 IntervalMs = 1000;
    QDateTime StartTime;
    QDateTime LastAlarmTime;
    qint64 EmailIntervalSec = 0;
    bool EmailAutoTrigger = false;
    QStringList EmailAddress;
    bool SaveCsv = false;
    QString DatabasePath;
    QString TitleTip;

    QString CsvFolder;
    QDateTime CsvNextWrite;
    QList<Struct_OnLineData> CsvPending;
    OnLineCsvWriter Csv;                     // used by one writer thread at a time

    QList<Struct_OnLineData> SampleQueue;
    QMutex QueueMutex;                       // SampleQueue, CsvPending, CsvNextWrite
    bool LimitsOn = false;
    std::atomic<bool> Stop{false};
    std::atomic<qint64> Skipped{0};          // grid points passed over after overruns
    std::atomic<bool> WaitOperator{false};

    OnLineStore *Store = nullptr;            // made when the set-up succeeded
    int BacklogLimit = 0;                    // 0: BacklogLimitFor the run (tests set it)
    bool StorageNoteShown = false;           // the line told of rows waiting for the database
    QDateTime LastSampleTime;                // worker only

    mutable QMutex CostMutex;
    Struct_CycleCost Cost;
    qint64 ScaleNs = 0;                      // worker only: scaling of the last scan

    QThread *SetupThread = nullptr;
    QThread *AcquisitionThread = nullptr;
    QThread *CsvThread = nullptr;
    ToolEmailQueue *EmailQueue = nullptr;    // made at the first alarm mail
};
