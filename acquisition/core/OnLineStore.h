#pragma once

#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// The database writer of an online run: one thread with its own connection
// ("DAQ") stores the run's project rows, the sample rows of every cycle and
// the run's notification rows. The acquisition worker hands a cycle over and
// goes on scanning, the GUI thread hands a notification over and goes on
// drawing: neither ever waits on the database, whatever another process does
// with the file.
//
// A write that fails (the file locked by another process, a full disk)
// loses nothing: the unsaved cycles stay queued in their order and go into
// the database with the next successful write, in one transaction, each
// exactly once. The queue is bounded: once it holds MaxBacklog cycles, a new
// cycle is given up and counted; the stretch of given-up cycles becomes one
// notification row as soon as the database takes rows again (or a log line
// when the run closes first).
//
// Status_signals and Started_signals are emitted on the writer's thread;
// connect them queued.
class OnLineStore : public QObject
{
    Q_OBJECT

public:
    struct Settings
    {
        QString DatabasePath = QStringLiteral("DAQ.db3");
        QString ConnectionName = QStringLiteral("DAQ");
        // Real milliseconds one statement waits for a lock held elsewhere
        // before the write counts as failed and its rows stay queued.
        int BusyTimeoutMs = 1000;
        // Pause between tries while writes fail (protocol ms, timing hook).
        int RetryMs = 500;
        // Unsaved cycles kept before new ones are given up.
        int MaxBacklog = 100000;
        // Set from any thread: a wait for the project rows ends.
        const std::atomic<bool> *Cancel = nullptr;
    };

    enum StartResult { Started, OpenFailed, ProjectsFailed, Cancelled };

    struct Status
    {
        int Waiting = 0;      // cycles queued and not yet stored
        qint64 GivenUp = 0;   // cycles given up since the start
        bool Failing = false; // the last write failed
    };

    explicit OnLineStore(const Settings &settings, QObject *parent = nullptr);
    // Finish().
    ~OnLineStore() override;

    // Starts the writer thread: opens the connection, then stores the
    // project rows, all or none. While another connection holds the
    // database it keeps trying (Status_signals reports the wait) until it
    // succeeds or Cancel is set. Reports through Started_signals. Once.
    void Start(const QList<Tool::Struct_Parameters> &projects);

    // Any thread; both return at once.
    void AddCycle(const QList<Tool::Struct_ParametersData> &rows);
    void AddNotification(const QString &type, const QString &content, const QDateTime &time);

    Status CurrentStatus() const;

    // One last try with what is queued (waiting only briefly for a lock),
    // then the thread ends; what is still unsaved is given up and logged.
    // Not from the writer's thread; idempotent.
    void Finish();

signals:
    void Started_signals(int result, QString error);
    // A write failed or succeeded after failing, the queue grew while
    // writes fail, or cycles were given up.
    void Status_signals(int waiting, qint64 givenUp, bool failing);

private:
    using Cycle = QList<Tool::Struct_ParametersData>;

    void Run(QList<Tool::Struct_Parameters> projects);
    // A StartResult.
    int StoreProjects(const QList<Tool::Struct_Parameters> &projects);
    // Writes what is queued, oldest first; false when a write failed. The
    // final call gives up what it could not write.
    bool WriteQueued(bool final);
    void GiveUpLocked(const Cycle &cycle);
    // Turns the given-up stretch into a queued notification.
    void CloseGiveUpStretchLocked();
    void EmitStatus();
    // Waits the retry pause; false when the writer is to end (or, with
    // honourCancel, the run was cancelled).
    bool WaitRetry(bool honourCancel);

    Settings m_Settings;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Cycle> m_Cycles;
    std::deque<Tool::Struct_AuditLog> m_Notes;
    bool m_Stop = false;
    bool m_Failing = false;
    qint64 m_GivenUp = 0;
    // Given-up cycles not yet reported in a notification.
    qint64 m_StretchCount = 0;
    QDateTime m_StretchFirst;
    QDateTime m_StretchLast;
    std::thread m_Thread;
};
