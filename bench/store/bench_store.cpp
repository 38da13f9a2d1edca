// Sample-store benchmark: one acquisition cycle is one row per project, all
// projects of the cycle in one transaction, on a connection of its own, as
// the acquisition worker writes them. The same rows are written once through
// Tool::addParametersData and once through the plain SQLite C API with the
// same transaction grouping, on two files in the same folder, and the cycle
// rates are compared. Usage: bench_store [cycles]   (default 8000)
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <sqlite3.h>

#include <cstdio>

#include "Tool.h"

namespace {

const int kProjects = 3;
const int kValues = 69;   // a full 69-channel collector per project
const char *kCreate = "CREATE TABLE ParametersData(Name TEXT,time TEXT,\"values\" TEXT)";

// The caller's part of a cycle (taking the scans and formatting them) is the
// same for both paths and is built before timing starts.
QList<QList<Tool::Struct_ParametersData>> makeCycles(int pool)
{
    QList<QList<Tool::Struct_ParametersData>> cycles;
    for (int c = 0; c < pool; ++c) {
        QList<Tool::Struct_ParametersData> rows;
        for (int p = 0; p < kProjects; ++p) {
            QList<double> v;
            for (int i = 0; i < kValues; ++i)
                v << 20.0 + 0.001 * (c * 7 + p * 13 + i);
            Tool::Struct_ParametersData d;
            d.Name = QStringLiteral("Project %1").arg(p + 1);
            d.values = Tool::doubleToStringList(10, v);
            rows << d;
        }
        cycles << rows;
    }
    return cycles;
}

double runTool(const QString &file, int n, QList<QList<Tool::Struct_ParametersData>> cycles)
{
    double seconds = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
        db.setDatabaseName(file);
        db.open();
        QSqlQuery(db).exec(QString::fromLatin1(kCreate));
        const QDateTime start = QDateTime::currentDateTime();
        QElapsedTimer timer;
        timer.start();
        for (int c = 0; c < n; ++c) {
            QList<Tool::Struct_ParametersData> &rows = cycles[c % cycles.size()];
            const QDateTime t = start.addMSecs(qint64(c) * 100);
            for (Tool::Struct_ParametersData &r : rows)
                r.time = t;
            if (!Tool::addParametersData(rows, QStringLiteral("DAQ"))) {
                std::fprintf(stderr, "Tool path failed at cycle %d\n", c);
                return -1;
            }
        }
        seconds = timer.nsecsElapsed() / 1e9;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
    return seconds;
}

double runPlain(const QString &file, int n, const QList<QList<Tool::Struct_ParametersData>> &cycles)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        return -1;
    // The program keeps its database in write-ahead-log mode; compare like with like.
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db, kCreate, nullptr, nullptr, nullptr);
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *insert = nullptr;
    sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    sqlite3_prepare_v2(db, "insert into ParametersData values (?,?,?)", -1, &insert, nullptr);
    const QDateTime start = QDateTime::currentDateTime();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    QElapsedTimer timer;
    timer.start();
    bool ok = true;
    for (int c = 0; c < n && ok; ++c) {
        const QList<Tool::Struct_ParametersData> &rows = cycles[c % cycles.size()];
        const QByteArray time = start.addMSecs(qint64(c) * 100).toString(format).toUtf8();
        ok = sqlite3_step(begin) == SQLITE_DONE;
        sqlite3_reset(begin);
        for (const Tool::Struct_ParametersData &r : rows) {
            const QByteArray name = r.Name.toUtf8();
            const QByteArray values = r.values.join(QLatin1Char(',')).toUtf8();
            sqlite3_bind_text(insert, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, time.constData(), time.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, values.constData(), values.size(), SQLITE_TRANSIENT);
            ok = ok && sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        ok = ok && sqlite3_step(commit) == SQLITE_DONE;
        sqlite3_reset(commit);
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    sqlite3_finalize(begin);
    sqlite3_finalize(commit);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int n = 8000;
    if (argc > 1)
        n = qMax(10, QByteArray(argv[1]).toInt());
    // On the build tree's disk, as the program's database would be, not tmpfs.
    QTemporaryDir dir(QDir::current().absoluteFilePath(QStringLiteral("bench_store_XXXXXX")));
    const auto cycles = makeCycles(64);
    // Two rounds each, interleaved, so drift of the disk hits both alike.
    double plain = 0, tool = 0;
    for (int round = 0; round < 2; ++round) {
        const double p = runPlain(dir.filePath(QStringLiteral("plain%1.db3").arg(round)), n / 2, cycles);
        const double t = runTool(dir.filePath(QStringLiteral("tool%1.db3").arg(round)), n / 2, cycles);
        if (p < 0 || t < 0) {
            std::fprintf(stderr, "benchmark failed\n");
            return 1;
        }
        plain += p;
        tool += t;
    }
    const int done = (n / 2) * 2;
    QTextStream out(stdout);
    out << "cycles: " << done << " (" << kProjects << " projects x " << kValues << " values)\n";
    out << "plain sqlite3 cycles/s: " << QString::number(done / plain, 'f', 1) << "\n";
    out << "Tool::addParametersData cycles/s: " << QString::number(done / tool, 'f', 1) << "\n";
    out << "store-cycles: " << QString::number(tool / plain, 'f', 3) << "\n";
    return 0;
}
