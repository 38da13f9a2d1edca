/*
 * Implements the run's database writer. Start launches one thread that opens its own SQLite
 * connection, stores the project rows (retrying while the file is busy), then loops: it sleeps on
 * m_Wake until AddCycle or AddNotification queue something or Finish sets m_Stop, and writes
 * cycles in chunked transactions, then notifications. m_Mutex guards the queues, flags and the
 * given-up stretch, but no database call is made while holding it, so producers never wait on the
 * file. After the stop, one last short-lock write runs and whatever remains is given up and
 * logged.
 */
#include "OnLineStore.h"

#include "Timing.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <chrono>

namespace {

// At the end of a run the last try waits only this long for a lock, so
// closing the dialog is not held up by another process.
constexpr int kFinalBusyMs = 200;
// A long backlog goes in transactions of this many cycles.
constexpr int kChunkCycles = 2000;
// Notifications kept unsaved; more are only logged.
constexpr int kMaxNotes = 10000;
const char kNoteTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
const char kSampleTimeFormat[] = "yyyy-MM-dd hh:mm:ss.zzz";

} // namespace

OnLineStore::OnLineStore(const Settings &settings, QObject *parent) : QObject(parent), m_Settings(settings)
{
    // A MaxBacklog of 0 or below becomes 1; with 0, every AddCycle would give its cycle up.
    m_Settings.MaxBacklog = qMax(1, m_Settings.MaxBacklog);
}

OnLineStore::~OnLineStore()
{
    Finish();
}

void OnLineStore::Start(const QList<Tool::Struct_Parameters> &projects)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // A second Start, or a Start after Finish, does nothing, so the writer thread exists at most
    // once.
    if (m_Thread.joinable() || m_Stop)
        return;
    m_Thread = std::thread([this, projects] { Run(projects); });
}

void OnLineStore::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Setting m_Stop under the mutex keeps the writer from checking its wait predicate,
        // missing the flag and then sleeping.
        m_Stop = true;
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

OnLineStore::Status OnLineStore::CurrentStatus() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Status s;
    s.Waiting = int(m_Cycles.size());
    s.GivenUp = m_GivenUp;
    s.Failing = m_Failing;
    return s;
}

void OnLineStore::EmitStatus()
{
    const Status s = CurrentStatus();
    emit Status_signals(s.Waiting, s.GivenUp, s.Failing);
}

void OnLineStore::GiveUpLocked(const Cycle &cycle)
{
    ++m_GivenUp;
    ++m_StretchCount;
    // Cycles are given up newest first while the queue is full, and the
    // queued older ones at the end: the stretch is their earliest to latest.
    const QDateTime t = cycle.isEmpty() ? QDateTime() : cycle.first().time;
    // Example: a cycle of 10:00:05 is refused, and at the end a queued one of 10:00:01 is given
    // up; the stretch becomes 10:00:01 to 10:00:05.
    if (!m_StretchFirst.isValid() || t < m_StretchFirst)
        m_StretchFirst = t;
    if (!m_StretchLast.isValid() || t > m_StretchLast)
        m_StretchLast = t;
}

void OnLineStore::CloseGiveUpStretchLocked()
{
    if (m_StretchCount <= 0)
        return;
    // This note bypasses kMaxNotes. Resetting the counters starts the next stretch afresh.
    const QString text = tr("%1个样本未能保存到数据库（%2 至 %3）。")
                             .arg(m_StretchCount)
                             .arg(m_StretchFirst.toString(QLatin1String(kSampleTimeFormat)),
                                  m_StretchLast.toString(QLatin1String(kSampleTimeFormat)));
    qWarning().noquote() << "online run:" << text;
    Tool::Struct_AuditLog note;
    note.Time = QDateTime::currentDateTime().toString(QLatin1String(kNoteTimeFormat));
    note.Type = tr("通讯异常");
    note.Content = text;
    m_Notes.push_back(note);
    m_StretchCount = 0;
    m_StretchFirst = QDateTime();
    m_StretchLast = QDateTime();
}

void OnLineStore::AddCycle(const QList<Tool::Struct_ParametersData> &rows)
{
    if (rows.isEmpty())
        return;
    bool storable = true;
    for (const Tool::Struct_ParametersData &row : rows)
        storable = storable && Tool::sampleStorable(row);
    bool report = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!storable || m_Stop) {
            // A row the store refuses would block every later cycle of the
            // queue: it is given up at once, like one that comes too late.
            qWarning() << "online run: sample of" << rows.first().time << "cannot be stored";
            GiveUpLocked(rows);
            report = true;
        } else if (int(m_Cycles.size()) >= m_Settings.MaxBacklog) {
            GiveUpLocked(rows);
            report = true;
        } else {
            m_Cycles.push_back(rows);
            // While writes succeed, queuing emits nothing. While they fail, each queued cycle
            // reports the growing backlog.
            report = m_Failing;
        }
    }
    m_Wake.notify_one();
    if (report)
        EmitStatus();
}

void OnLineStore::AddNotification(const QString &type, const QString &content, const QDateTime &time)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // After the stop, or beyond kMaxNotes waiting, a notification is only logged.
        if (m_Stop || int(m_Notes.size()) >= kMaxNotes) {
            qWarning().noquote() << "online run: notification not stored:" << type << content;
            return;
        }
        Tool::Struct_AuditLog note;
        note.Time = time.toString(QLatin1String(kNoteTimeFormat));
        note.Type = type;
        note.Content = content;
        m_Notes.push_back(note);
    }
    m_Wake.notify_one();
}

bool OnLineStore::WaitRetry(bool honourCancel)
{
    QElapsedTimer clock;
    clock.start();
    // RetryMs is in protocol milliseconds; the timing hook turns it into real milliseconds, at
    // least 1.
    const qint64 pause = Timing::realMs(qMax(1, m_Settings.RetryMs));
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;) {
        // Cancel may be null; it is only consulted with honourCancel, that is, while the project
        // rows wait.
        if (m_Stop || (honourCancel && m_Settings.Cancel && m_Settings.Cancel->load()))
            return false;
        const qint64 left = pause - clock.elapsed();
        if (left <= 0)
            return true;
        // The cancel flag is not signalled: look at it every 50 ms.
        m_Wake.wait_for(lock, std::chrono::milliseconds(qMin<qint64>(left, 50)));
    }
}

int OnLineStore::StoreProjects(const QList<Tool::Struct_Parameters> &projects)
{
    for (;;) {
        if (Tool::addParameters(projects, m_Settings.ConnectionName))
            break;
        // Only a lock held elsewhere is waited out; any other failure ends the start with
        // ProjectsFailed.
        if (!Tool::lastFailureWasBusy())
            return ProjectsFailed;
        bool first = false;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Status is emitted on the first busy failure only, not on every retry.
            first = !m_Failing;
            m_Failing = true;
        }
        if (first) {
            qWarning() << "online run: the database is held by another connection, the project rows wait";
            EmitStatus();
        }
        if (!WaitRetry(true))
            return Cancelled;
    }
    bool wasFailing = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        wasFailing = m_Failing;
        m_Failing = false;
    }
    // One status after a wait tells the dialog the database is free again.
    if (wasFailing)
        EmitStatus();
    return Started;
}

bool OnLineStore::WriteQueued(bool final)
{
    const QString name = m_Settings.ConnectionName;
    bool cyclesOk = true;
    for (;;) {
        QList<Tool::Struct_ParametersData> rows;
        int n = 0;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Example: 4500 waiting cycles go as transactions of 2000, 2000 and 500. They are
            // copied under the lock and written without it, so AddCycle keeps queuing meanwhile.
            n = int(qMin<size_t>(m_Cycles.size(), size_t(kChunkCycles)));
            for (int i = 0; i < n; ++i)
                rows += m_Cycles[size_t(i)];
        }
        if (n == 0)
            break;
        // All the cycles of the chunk in one transaction: stored together,
        // in order, or not at all (and then tried again as they are).
        if (!Tool::addParametersData(rows, name)) {
            cyclesOk = false;
            break;
        }
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Producers only append and only this thread removes, so the first n are still the cycles
        // just written.
        m_Cycles.erase(m_Cycles.begin(), m_Cycles.begin() + n);
    }
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // On the final pass, cycles still unwritten are given up. Their stretch is closed here,
        // before the notes step, so its notification joins the last notes write.
        if (final) {
            for (const Cycle &cycle : m_Cycles)
                GiveUpLocked(cycle);
            m_Cycles.clear();
        }
        // The database takes rows again: the given-up stretch is over.
        if (cyclesOk || final)
            CloseGiveUpStretchLocked();
    }

    bool notesOk = true;
    QList<Tool::Struct_AuditLog> notes;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Tool::Struct_AuditLog &note : m_Notes)
            notes << note;
    }
    if (!notes.isEmpty()) {
        notesOk = Tool::addAuditLog(notes, name);
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (notesOk) {
            // Only the notes copied are removed; ones added during the write stay queued.
            m_Notes.erase(m_Notes.begin(), m_Notes.begin() + notes.size());
        } else if (final) {
            for (const Tool::Struct_AuditLog &note : m_Notes)
                qWarning().noquote() << "online run: notification not stored:" << note.Time << note.Type
                                     << note.Content;
            m_Notes.clear();
        }
    }

    const bool ok = cyclesOk && notesOk;
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // True when the outcome flips: a failing writer now succeeded, or a working one now
        // failed.
        changed = m_Failing == ok;
        m_Failing = !ok;
    }
    if (changed) {
        if (ok)
            qWarning() << "online run: the database takes rows again";
        else
            qWarning() << "online run: rows wait for the database";
        EmitStatus();
    }
    return ok;
}

void OnLineStore::Run(QList<Tool::Struct_Parameters> projects)
{
    const QString name = m_Settings.ConnectionName;
    {
        // A leftover connection of the same name is removed before it is added again.
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name); // left by an earlier run
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_Settings.DatabasePath);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(qMax(0, m_Settings.BusyTimeoutMs)));
        if (!db.open()) {
            const QString why = db.lastError().text();
            qWarning() << "online run: cannot open" << m_Settings.DatabasePath << why;
            // The handle is released before removeDatabase, so no QSqlDatabase copy still refers
            // to the connection.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            emit Started_signals(OpenFailed, why);
            return;
        }
    }

    const int started = StoreProjects(projects);
    emit Started_signals(started, QString());
    if (started == Started) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // Sleeps until there is work or a stop. Spurious wakes are absorbed by the
                // predicate.
                m_Wake.wait(lock, [this] { return m_Stop || !m_Cycles.empty() || !m_Notes.empty(); });
                if (m_Stop)
                    break;
            }
            // After a failed write it waits the retry pause and tries again even without new work;
            // Cancel is ignored here. Only a stop ends the loop.
            if (!WriteQueued(false) && !WaitRetry(false))
                break;
        }
        {
            QSqlQuery q(QSqlDatabase::database(name, false));
            // The last try waits at most kFinalBusyMs for a lock instead of BusyTimeoutMs, so
            // Finish is not held up.
            q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(kFinalBusyMs));
        }
        WriteQueued(true);
    } else {
        // Without project rows nothing is written: queued notifications are logged and dropped.
        std::lock_guard<std::mutex> lock(m_Mutex);
        for (const Tool::Struct_AuditLog &note : m_Notes)
            qWarning().noquote() << "online run: notification not stored:" << note.Type << note.Content;
        m_Notes.clear();
    }

    {
        // The scope ends this handle before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
