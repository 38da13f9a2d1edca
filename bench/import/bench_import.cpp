// Import benchmark: a file recorded by an 8-channel collector (200,000
// records by default; the first argument changes it) is read through the
// collector's driver, thinned to its interval and stored as a project by
// the import's own code (ImportRecords), then the same file is read by a
// plain split loop and stored with SQLite C API inserts in one transaction,
// in the same run. The last line is the import's time as a multiple of the
// plain one; the memory line is the import's peak growth per record.
#include "Collection.h"
#include "ImportRecords.h"
#include "ModelRegistry.h"
#include "ProcessMemory.h"
#include "SimRecordedFile.h"
#include "Tool.h"
#include "ToolSqlUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// The baseline for the comparison. It reads the whole file into memory first, then stores every
// kept line in one WAL-mode transaction with a single prepared insert. Every row is stored under
// the name "plain". *stored counts only the steps that returned SQLITE_DONE, and the result is
// whether the final COMMIT succeeded.
bool plainImport(const QString &path, const QString &dbPath, int *stored)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QList<QList<QByteArray>> rows;
    // The first line is the header, so it is read and dropped.
    file.readLine();   // header
    while (!file.atEnd()) {
        QList<QByteArray> fields = file.readLine().trimmed().split(',');
        // Only lines with at least three fields are kept, so a blank last line (which trims to one
        // empty field) is skipped.
        if (fields.size() > 2)
            rows << fields;
    }
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(dbPath).constData(), &db) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE ParametersData (Name TEXT, Time TEXT, \"values\" TEXT)", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ParametersData VALUES (?, ?, ?)", -1, &insert, nullptr);
    *stored = 0;
    for (const QList<QByteArray> &r : qAsConst(rows)) {
        QByteArray values;
        for (int i = 2; i < r.size(); ++i)
            values += (i > 2 ? "," : "") + r[i];
        sqlite3_bind_text(insert, 1, "plain", -1, SQLITE_STATIC);
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because `values` is destroyed and rebuilt
        // on every pass.
        sqlite3_bind_text(insert, 2, r[1].constData(), r[1].size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, values.constData(), values.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) == SQLITE_DONE)
            ++*stored;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0 records, which fails the row-count checks below.
    const int records = argc > 1 ? QByteArray(argv[1]).toInt() : 200000;
    const QString model = QStringLiteral("Fenwy-NTC-V2");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recorded.csv"));
    const QDateTime start(QDate(2024, 5, 1), QTime(0, 0, 0));
    if (!SimRecordedFile(model).write(path, records, start, 1000)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }

    {
        // The handle is local to this block, but the connection stays registered as the default
        // one for createMissingTables and ImportRecords::save.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(dir.filePath(QStringLiteral("DAQ.db3")));
        if (!db.open() || !ToolSqlUp().createMissingTables() || !Tool::useWriteAheadLog(db)) {
            std::fprintf(stderr, "cannot open the database\n");
            return 1;
        }
    }
    std::unique_ptr<Collection> collector(CreateCollection(model));
    Tool::Struct_Collection row;
    row.Model = model;
    row.Serial = QStringLiteral("NT8-BENCH");

    // The import's own code, as the dialog runs it.
    const long rssBefore = ProcessStatusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    ImportRecords::File file;
    const ImportRecords::Read read = ImportRecords::read(*collector, path, file);
    const qint64 readMs = timer.elapsed();
    const ImportRecords::Thinned thinned = ImportRecords::thin(file.records, file.earliest, file.latest, 1000);
    // timer.elapsed() keeps running, so each phase is the difference from the previous reading;
    // the store time is whatever remains of importMs.
    const qint64 thinMs = timer.elapsed() - readMs;
    QList<Tool::Struct_ParametersData> samples;
    samples.reserve(thinned.rows.size());
    for (int r : thinned.rows)
        samples << Tool::Struct_ParametersData{QStringLiteral("bench"), file.records[r].Time, file.records[r].Values};
    const bool saved = ImportRecords::save(
        ImportRecords::makeProject(QStringLiteral("bench"), row, file.earliest, 1000, file.channels), samples);
    const double importMs = timer.nsecsElapsed() / 1e6;
    const long peakKb = ProcessStatusKb("VmHWM:");
    if (read != ImportRecords::Read::Complete || thinned.state != ImportRecords::Thinned::Ok
        || thinned.rows.size() != records || !saved) {
        std::fprintf(stderr, "import failed (read %d, thinned %d rows, saved %d)\n", int(read),
                     int(thinned.rows.size()), int(saved));
        return 1;
    }
    // Frees the imported records before the plain run starts.
    file = ImportRecords::File();
    samples.clear();

    timer.restart();
    int plainRows = 0;
    if (!plainImport(path, dir.filePath(QStringLiteral("plain.db3")), &plainRows) || plainRows != records) {
        std::fprintf(stderr, "plain import failed\n");
        return 1;
    }
    const double plainMs = timer.nsecsElapsed() / 1e6;

    std::printf("records: %d of 8 channels\n", records);
    std::printf("import: %.0f ms (read %lld ms, thin %lld ms, store %.0f ms)\n", importMs, readMs, thinMs,
                importMs - readMs - thinMs);
    std::printf("plain split loop + SQLite C API: %.0f ms\n", plainMs);
    // For example, a peak of 300000 kB from 100000 kB over 200000 records gives 200000 * 1024 /
    // 200000 = 1024 bytes.
    std::printf("memory growth per record: %.0f bytes\n", (peakKb - rssBefore) * 1024.0 / records);
    // For example, 1500 ms against 1000 ms prints 1.50.
    std::printf("import: %.2f\n", importMs / plainMs);
    return 0;
}
