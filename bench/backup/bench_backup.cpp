// Database backup benchmark: a database of N samples (three projects of a
// 69-channel collector per cycle, write-ahead-log mode as the program keeps
// it) is copied once by the settings page's backup routine
// (Tool::backupDatabase) and once by SQLite's online backup API, into the
// same folder, and the two times are compared.
// Usage: bench_backup [samples | <size>M | <size>G]   (default 30000 samples;
// "1G" writes samples until the database holds about 1 GB)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

#include "Tool.h"

namespace {

const int kValues = 69;
const char *kTables[] = {
    "CREATE TABLE Collection(Model TEXT,Serial TEXT,SignalMode TEXT,Signal1 TEXT,Signal2 TEXT,Rate TEXT,"
    "Interval TEXT,CHSerial TEXT,CHUnit TEXT)",
    "CREATE TABLE SystemSet(Name TEXT,Data TEXT)",
    "CREATE TABLE AuditLog(Time TEXT,Type TEXT,Content TEXT)",
    "CREATE TABLE ParametersData(Name TEXT,time TEXT,\"values\" TEXT)",
};

bool exec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
    sqlite3_free(err);
    return false;
}

// Writes samples rows (or until the file reaches targetBytes when that is
// not 0) in transactions of 1000 rows.
qint64 makeDatabase(const QString &file, qint64 samples, qint64 targetBytes)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    exec(db, "PRAGMA journal_mode=WAL");
    for (const char *t : kTables)
        exec(db, t);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "insert into ParametersData values (?,?,?)", -1, &insert, nullptr);
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
    qint64 n = 0;
    for (;;) {
        if (targetBytes == 0 && n >= samples)
            break;
        if (targetBytes > 0 && n % 10000 == 0 && n > 0) {
            exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
            if (QFileInfo(file).size() >= targetBytes)
                break;
        }
        if (n % 1000 == 0)
            exec(db, "BEGIN");
        QStringList values;
        for (int i = 0; i < kValues; ++i)
            values << QString::number(20.0 + 0.0001 * ((n * 31 + i * 7) % 100000), 'f', 10);
        const QByteArray name = QStringLiteral("Project %1").arg(n % 3 + 1).toUtf8();
        const QByteArray time = start.addMSecs((n / 3) * 1000).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toUtf8();
        const QByteArray text = values.join(QLatin1Char(',')).toUtf8();
        sqlite3_bind_text(insert, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, time.constData(), time.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, text.constData(), text.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
            return -1;
        }
        sqlite3_reset(insert);
        ++n;
        if (n % 1000 == 0)
            exec(db, "COMMIT");
    }
    if (n % 1000 != 0)
        exec(db, "COMMIT");
    sqlite3_finalize(insert);
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    return n;
}

double runPage(const QString &source, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!Tool::backupDatabase(source, target, &error)) {
        std::fprintf(stderr, "page backup failed: %s\n", qPrintable(error));
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

double runOnlineBackup(const QString &source, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *src = nullptr, *dst = nullptr;
    double seconds = -1;
    if (sqlite3_open_v2(source.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open(target.toUtf8().constData(), &dst) == SQLITE_OK) {
        if (sqlite3_backup *b = sqlite3_backup_init(dst, "main", src, "main")) {
            const int rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
            if (rc == SQLITE_DONE)
                seconds = timer.nsecsElapsed() / 1e9;
        }
    }
    sqlite3_close(dst);
    sqlite3_close(src);
    if (seconds < 0)
        std::fprintf(stderr, "online backup failed\n");
    return seconds;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    qint64 samples = 30000;
    qint64 targetBytes = 0;
    if (argc > 1) {
        QByteArray arg = QByteArray(argv[1]).toUpper();
        qint64 unit = 0;
        if (arg.endsWith('G'))
            unit = qint64(1) << 30;
        else if (arg.endsWith('M'))
            unit = qint64(1) << 20;
        if (unit) {
            arg.chop(1);
            targetBytes = qMax<qint64>(1, arg.toLongLong()) * unit;
        } else {
            samples = qMax<qint64>(100, arg.toLongLong());
        }
    }
    // On the build tree's disk, as the program's database and backup folder
    // would be, not tmpfs.
    QTemporaryDir dir(QDir::current().absoluteFilePath(QStringLiteral("bench_backup_XXXXXX")));
    const QString source = dir.filePath(QStringLiteral("DAQ.db3"));
    const qint64 written = makeDatabase(source, samples, targetBytes);
    if (written < 0) {
        std::fprintf(stderr, "could not build the database\n");
        return 1;
    }
    // Two rounds each, interleaved, so drift of the disk and cache hits both alike.
    double page = 0, online = 0;
    for (int round = 0; round < 2; ++round) {
        const QString onlineCopy = dir.filePath(QStringLiteral("online%1.db3").arg(round));
        const QString pageCopy = dir.filePath(QStringLiteral("page%1.db3").arg(round));
        const double o = runOnlineBackup(source, onlineCopy);
        const double p = runPage(source, pageCopy);
        // Only the source stays: a 1 GB run needs room for two copies, not four.
        QFile::remove(onlineCopy);
        QFile::remove(pageCopy);
        if (o < 0 || p < 0)
            return 1;
        online += o;
        page += p;
    }
    QTextStream out(stdout);
    out << "samples: " << written << ", database: " << QFileInfo(source).size() / (1024 * 1024) << " MiB\n";
    out << "page backup (Tool::backupDatabase) s: " << QString::number(page / 2, 'f', 3) << "\n";
    out << "sqlite3 online backup API s: " << QString::number(online / 2, 'f', 3) << "\n";
    out << "backup: " << QString::number(page / online, 'f', 3) << "\n";
    return 0;
}
