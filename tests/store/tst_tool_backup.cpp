#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <thread>

#include "DatabaseFixture.h"
#include "ScratchMount.h"
#include "Tool.h"

namespace {

// Rows of one acquisition cycle of three projects.
QList<Tool::Struct_ParametersData> cycle(int n)
{
    QList<Tool::Struct_ParametersData> rows;
    const QDateTime t = QDateTime(QDate(2025, 7, 28), QTime(9, 0)).addMSecs(n * 500);
    for (const char *p : {"A", "B", "C"}) {
        Tool::Struct_ParametersData d;
        d.Name = QString::fromLatin1(p);
        d.time = t;
        d.values = QStringList{QString::number(n), QString(500, QLatin1Char('7'))};
        rows << d;
    }
    return rows;
}

QStringList column(const QString &file, const QString &sql)
{
    QStringList out;
    const QString name = QStringLiteral("inspect");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

QString journalMode(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode"));
    q.next();
    return q.value(0).toString();
}

sqlite3 *handleOf(QSqlDatabase &db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(v.constData());
}

// Holds a backup in the middle of its copy: the first time SQLite reports
// progress while the backup's connection holds its read snapshot, the
// backup thread waits until the test releases it (deadline 10 s).
struct PausedCopy
{
    std::atomic<bool> paused{false};
    std::atomic<bool> release{false};
    std::atomic<bool> timedOut{false};

    static int progress(void *self)
    {
        auto *p = static_cast<PausedCopy *>(self);
        if (p->paused)
            return 0;
        sqlite3 *h = p->db;
        if (sqlite3_txn_state(h, "main") < SQLITE_TXN_READ)
            return 0; // the snapshot has not started reading yet
        p->paused = true;
        QDeadlineTimer deadline(10000);
        while (!p->release && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        p->timedOut = !p->release;
        return 0;
    }
    sqlite3 *db = nullptr;
};

} // namespace

class TstToolBackup : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { Tool::setBackupConnectionHook({}); }
    void copiesAndRefuses();
    void workerConnectionUsesWriteAheadLog();
    void writerCommitsDuringSnapshot();
    void fullFolderKeepsNothing();
};

void TstToolBackup::copiesAndRefuses()
{
    DatabaseFixture f;
    QVERIFY(Tool::addParametersData(cycle(1), QString()));
    Tool::addAuditLog(QStringLiteral("通讯异常"), QStringLiteral("O'Brien"));
    const QString target = f.file(QStringLiteral("copy 'one'.db3"));
    QString error;
    QVERIFY(Tool::backupDatabase(f.path, target, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(column(target, QStringLiteral("select count(*) from ParametersData")), QStringList{"3"});
    QCOMPARE(column(target, QStringLiteral("select Content from AuditLog")), QStringList{"O'Brien"});

    // An existing file is never touched.
    QVERIFY(!Tool::backupDatabase(f.path, target, &error));
    QVERIFY(error.contains(QStringLiteral("exists")));
    QCOMPARE(column(target, QStringLiteral("select count(*) from ParametersData")), QStringList{"3"});
    const QString other = f.file(QStringLiteral("other.db3"));
    {
        QFile o(other);
        QVERIFY(o.open(QIODevice::WriteOnly));
        o.write("keep");
    }
    QVERIFY(!Tool::backupDatabase(f.path, other, &error));
    QFile o(other);
    QVERIFY(o.open(QIODevice::ReadOnly));
    QCOMPARE(o.readAll(), QByteArray("keep"));

    // Missing source: refused, and no empty database is made of it.
    const QString missing = f.file(QStringLiteral("missing.db3"));
    QVERIFY(!Tool::backupDatabase(missing, f.file(QStringLiteral("c2.db3")), &error));
    QVERIFY(!QFile::exists(missing));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("c2.db3"))));
    // A folder that does not exist.
    QVERIFY(!Tool::backupDatabase(f.path, f.file(QStringLiteral("no/dir.db3")), &error));
    QVERIFY(!error.isEmpty());
    // The copy itself fails (the source is no database): the claimed target goes.
    const QString junk = f.file(QStringLiteral("junk.db3"));
    {
        QFile j(junk);
        QVERIFY(j.open(QIODevice::WriteOnly));
        j.write(QByteArray(4096, 'x'));
    }
    QVERIFY(!Tool::backupDatabase(junk, f.file(QStringLiteral("c3.db3")), &error));
    QVERIFY(!QFile::exists(f.file(QStringLiteral("c3.db3"))));
}

void TstToolBackup::workerConnectionUsesWriteAheadLog()
{
    DatabaseFixture f;
    QCOMPARE(journalMode(QSqlDatabase::database()), QStringLiteral("delete"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
        db.setDatabaseName(f.path);
        QVERIFY(db.open());
        QVERIFY(Tool::addParametersData(cycle(1), QStringLiteral("DAQ")));
        QCOMPARE(journalMode(db), QStringLiteral("wal"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
    // The mode is kept in the file: a new connection finds it there.
    QCOMPARE(column(f.path, QStringLiteral("PRAGMA journal_mode")), QStringList{"wal"});
    QSqlDatabase main = QSqlDatabase::database();
    QVERIFY(Tool::useWriteAheadLog(main));
}

// The acquisition worker commits a cycle every interval with a busy
// timeout of its own; a backup of a large database reads for a long time.
// The copy is held in the middle of its read while the worker commits: with
// a rollback journal the reader's lock would make each commit fail, here
// each must go through at once (busy timeout 0), and the copy still holds
// whole cycles only.
void TstToolBackup::writerCommitsDuringSnapshot()
{
    DatabaseFixture f;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
        db.setDatabaseName(f.path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(db.open());
    }
    for (int n = 0; n < 200; ++n)
        QVERIFY(Tool::addParametersData(cycle(n), QStringLiteral("DAQ")));

    PausedCopy pause;
    QThread *backupThread = nullptr;
    Tool::setBackupConnectionHook([&](QSqlDatabase &db) {
        backupThread = QThread::currentThread();
        pause.db = handleOf(db);
        if (pause.db)
            sqlite3_progress_handler(pause.db, 100, &PausedCopy::progress, &pause);
    });
    const QString target = f.file(QStringLiteral("snapshot.db3"));
    std::atomic<bool> copied{false};
    std::thread backup([&] { copied = Tool::backupDatabase(f.path, target); });
    struct Join
    {
        PausedCopy &p;
        std::thread &t;
        ~Join()
        {
            p.release = true;
            if (t.joinable())
                t.join();
        }
    } join{pause, backup};

    QTRY_VERIFY_WITH_TIMEOUT(pause.paused.load(), 5000);
    QVERIFY(backupThread != QThread::currentThread());
    for (int n = 200; n < 210; ++n)
        QVERIFY2(Tool::addParametersData(cycle(n), QStringLiteral("DAQ")), "commit blocked by the backup");
    pause.release = true;
    backup.join();
    QVERIFY(!pause.timedOut);
    QVERIFY(copied);

    QCOMPARE(column(target, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
    // The snapshot was taken before the held commits: exactly the first 200 cycles.
    QCOMPARE(column(target, QStringLiteral("select count(*) from ParametersData")), QStringList{"600"});
    QCOMPARE(column(f.path, QStringLiteral("select count(*) from ParametersData")), QStringList{"630"});
    {
        QSqlDatabase db = QSqlDatabase::database(QStringLiteral("DAQ"), false);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
}

// A copy larger than SQLite's page cache spills into a journal beside the
// target; a full folder must be left as it was found.
void TstToolBackup::fullFolderKeepsNothing()
{
    DatabaseFixture f;
    QVERIFY(DatabaseFixture::exec(QStringLiteral(
        "with recursive n(x) as (select 1 union all select x + 1 from n where x < 12000) "
        "insert into ParametersData select 'P', x, hex(randomblob(500)) from n")));
    QTemporaryDir base;
    const ScratchMount full = ScratchMount::tmpfs(base.filePath(QStringLiteral("full")), QStringLiteral("2m"));
    if (!full.ok())
        QSKIP(qPrintable(full.reason()));
    const QString target = Tool::backupFileName(full.path(), QDateTime(QDate(2025, 7, 28), QTime(9, 0)));
    QString error;
    QVERIFY(!Tool::backupDatabase(f.path, target, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(QDir(full.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(DatabaseFixture::column(QStringLiteral("select count(*) from ParametersData")), QStringList{"12000"});
}

QTEST_GUILESS_MAIN(TstToolBackup)
#include "tst_tool_backup.moc"
