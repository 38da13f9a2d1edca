#pragma once

#include "OnLineCsvWriter.h"
#include "OnLineStore.h"
#include "RunMessageLine.h"
#include "Struct_OnLineData.h"
#include "Struct_ParametersChannel.h"
#include "Tool.h"
#include "ToolEmail.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <limits>
#include <functional>

class Collection;
class ParametersChart;
class ParametersStatistics;
class QThread;
class QTimer;
class QWaiting;
struct Struct_System;

namespace Ui {
class ParametersOnLine;
}

// The online acquisition run: opens the run's collectors, waits for the
// planned start, stores the project rows, then samples every collector on a
// fixed time grid, stores each cycle's rows of all projects in one
// transaction, shows the newest sample in each project's tabs once a second,
// reports limit violations and link faults, and writes the CSV files.
//
// Threads, all owned by the dialog and joined before it goes away: the
// set-up worker (therad_Setup), the acquisition worker (therad_Acquisition),
// the run's database writer (OnLineStore, with its own connection "DAQ"),
// one CSV writer at a time (therad_SaveCsv) and the run's alarm-mail queue
// (ToolEmailQueue, one mail after the other). Workers talk to the GUI
// through the four queued "_signals"; the flags the GUI sets for them are
// atomic. The GUI thread never touches the database during a run: project
// rows, samples and notifications all go through the writer.
//
// Faults are survived without losing or mis-stamping data: a failed scan is
// retried, then the links are reopened after 25 s (checking each collector's
// identity and channel numbers and repeating its channel set-up), then the
// operator is asked; a sample keeps the time of the scan that produced it;
// a scan with a wrong number of values is a failed scan; a cycle whose rows
// cannot be stored waits in the writer's bounded backlog (the message line
// says how many) while it still reaches the tabs and the CSV files; a cycle
// that overruns the interval is followed by the next grid point ahead, never
// by back-to-back scans.
class ParametersOnLine : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersOnLine(QWidget *parent = nullptr);
    ~ParametersOnLine() override;

    // Prepares and starts the run; called once, before the dialog is shown.
    void SetSystem(Struct_System *system);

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

    // The grid after a cycle: `next` is the deadline of the following cycle
    // and `index` its number. When the cycle ended (at `now`) more than half
    // an interval past `next`, the points it overran are skipped: `next`
    // moves to the first grid point at or after `now` and `index` counts the
    // skipped points, so the run still ends at its planned end.
    static void SkipOverrun(qint64 now, qint64 intervalMs, qint64 &next, qint64 &index);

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

signals:
    void SetDialog_signals(bool ok, QString message);
    void Information_signals(QString text);
    void SaveAuditLog_signals(QString text);
    void MessageBox_signals(QString title, QString text);

public slots:
    void OK_clicked();
    void Display_slots();
    void SetDialog_slots(bool ok, QString message);
    void Information_slots(QString text);
    void SaveAuditLog_slots(QString text);
    void MessageBox_slots(QString title, QString text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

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
    // A notification row, through the writer (any thread).
    void Notify(const QString &type, const QString &content);
    // Before the ended dialog closes: true unless cycles still wait for the
    // database and the operator keeps the dialog open.
    bool ConfirmUnsaved();

    // ---- message line -----------------------------------------------------------
    void ShowState(const QString &text);
    void ShowNote(RunMessageLine::Topic topic, const QString &text); // from any thread
    void ShowMessages();

    // ---- acquisition worker ---------------------------------------------------
    void therad_Acquisition();
    bool ReadAllDevices(QList<double> &values, QDateTime &scanTime);
    bool Reconnect(QList<double> &values, QDateTime &scanTime);
    bool ReopenAll(QString &reason);
    void CloseAll();
    void SaveSample(QDateTime time, const QList<double> &values);
    void SetButtonText(const QString &text); // from any thread
    void RunFinished();

    // ---- display tick ---------------------------------------------------------
    bool CheckLimits(Struct_OnLineData sample);
    void StartEmail(const QString &body);
    // Tests: how the mail queue makes its sessions (empty: the program's).
    static ToolEmailQueue::SessionFactory &EmailFactory();

    // ---- CSV files -------------------------------------------------------------
    void CreateCsvFiles();
    void StartCsvWriter(bool final);
    void therad_SaveCsv(bool final);

    Ui::ParametersOnLine *ui;

    Struct_System *System = nullptr;
    QList<Tool::Struct_Collection> Collectors;
    QStringList ProjectNames;
    QList<Struct_ParametersChannel> Channels;
    QList<QList<Struct_ParametersChannel>> ProjectChannels;
    QList<QList<int>> DeviceChannels;        // per collector: indexes into Channels, in order
    QList<Collection *> Devices;
    QList<ParametersChart *> Charts;
    QList<ParametersStatistics *> StatisticsViews;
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

    QString CsvFolder;
    QDateTime CsvNextWrite;
    QList<Struct_OnLineData> CsvPending;
    OnLineCsvWriter Csv;                     // used by one writer thread at a time

    QList<Struct_OnLineData> SampleQueue;
    QMutex QueueMutex;                       // SampleQueue, CsvPending, CsvNextWrite
    bool LimitsOn = false;
    std::atomic<bool> Stop{false};
    std::atomic<bool> WaitOperator{false};

    QTimer *DisplayTimer = nullptr;
    QWaiting *Waiting = nullptr;
    QString TitleTip;
    RunMessageLine Messages;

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
