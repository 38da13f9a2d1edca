// Start-up benchmark: the program (build/app/daq) is launched offscreen five
// times on a fresh working folder (nothing but the translation files) and
// five times on a populated one (Chinese interface, every feature switch
// on, collectors, projects with samples, notifications, calibration
// projects, a month of log files and some expired ones). Each launch gets
// its own copy of the folder, so every launch finds the same files.
//
// A launch is timed from just before the program is started to the line
// "main window shown" that the program logs on the window's first paint
// (the log line's own time stamp); the splash picture's two seconds are
// taken off, so the figure is what the operator waits beyond the splash.
// The program is killed once the line is there.
//
// DAQ_BENCH_PLATFORM=xcb (with DISPLAY set, for example to an Xvfb server)
// launches on that platform instead of offscreen.
//
// Last line: "startup-ms: <median beyond the splash of the slower folder>".
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantList>

#include <algorithm>
#include <cstdio>

#include "ToolSqlUp.h"

namespace {

const int kLaunches = 5;
// Subtracted from every launch time: a marker stamped 2350 ms after the start counts as 350 ms
// beyond the splash, and a window shown earlier than 2000 ms gives a negative figure.
const int kSplashMs = 2000;
// Polling limit per launch; if no marker line appears within it, launch returns -1 and main exits
// with status 1.
const int kTimeoutMs = 30000;
const QString kMarker = QStringLiteral("main window shown");

QString programDir()
{
    // DAQ_BINARY_DIR is a compile-time macro; the same folder supplies both the program and the
    // .qm files copied into every working folder.
    return QStringLiteral(DAQ_BINARY_DIR) + QStringLiteral("/app");
}

bool copyTranslations(const QString &dir)
{
    // QFile::copy does not overwrite, so a missing source or an existing target file returns false
    // and stops folder preparation.
    for (const char *name : {"DAQ_zh.qm", "DAQ_en.qm"}) {
        const QString n = QString::fromLatin1(name);
        if (!QFile::copy(programDir() + QLatin1Char('/') + n, dir + QLatin1Char('/') + n))
            return false;
    }
    return true;
}

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    // Only the regular files at the top level are copied, not subfolders, so the populated folder
    // has to stay flat.
    for (const QFileInfo &f : QDir(from).entryInfoList(QDir::Files)) {
        if (!QFile::copy(f.absoluteFilePath(), to + QLatin1Char('/') + f.fileName()))
            return false;
    }
    return true;
}

// Binds the values positionally in order; on failure it prints the SQL and the driver error and
// returns false instead of stopping, so callers can run every statement and only record the
// failure.
bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values = {})
{
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (q.exec())
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// Repeats text n times with the separator, e.g. joined("℃", 3) gives "℃,℃,℃"; n of 0 gives an
// empty string.
QString joined(const QString &text, int n, const QString &sep = QStringLiteral(","))
{
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << text;
    return parts.join(sep);
}

// The working folder of a laboratory that has used the program for a while.
bool makePopulated(const QString &dir)
{
    if (!copyTranslations(dir))
        return false;
    bool ok = true;
    {
        // A named connection inside its own block so that db and q are destroyed before
        // removeDatabase below, which needs the connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("populate"));
        db.setDatabaseName(dir + QStringLiteral("/DAQ.db3"));
        if (!db.open())
            return false;
        QSqlQuery q(db);
        // Everything below is one transaction, committed together at the end; ok is written as
        // exec(...) && ok so each statement still runs after an earlier one fails.
        db.transaction();
        // Tables are made with the program's own create statements, so the rows below must match
        // its column counts.
        for (const char *table : {"Collection", "ChannelData", "Parameters", "ParametersData", "AuditLog",
                                  "SystemSet", "Calibration", "CalibrationData"})
            ok = exec(q, ToolSqlUp::createStatement(QString::fromLatin1(table))) && ok;

        ok = exec(q, QStringLiteral("insert into SystemSet values (?,?)"), {"SystemLanguage", "中文"}) && ok;
        ok = exec(q, QStringLiteral("insert into SystemSet values (?,?)"), {"DataAccuracy", "2"}) && ok;
        for (const char *name : {"Switch_ChannelTypeSet", "Switch_ChannelParameterSet", "Switch_ChannelConfig",
                                 "Switch_ChannelCalibration", "Switch_Notification", "Switch_ExportADvanced",
                                 "Switch_DeviceSupport", "Switch_DeviceSet"})
            ok = exec(q, QStringLiteral("insert into SystemSet values (?,?)"), {QString::fromLatin1(name), "true"})
                 && ok;

        const int channels = 32;
        QStringList labels;
        for (int c = 1; c <= channels; ++c)
            labels << QString::number(c);
        // Eight collectors with serials SN1000 to SN1007 and ports 5020 to 5027, each with 32
        // channels labelled 1 to 32.
        for (int i = 0; i < 8; ++i)
            ok = exec(q, QStringLiteral("insert into Collection values (?,?,?,?,?,?,?,?,?)"),
                      {"Arvel-NTC-32CH", QStringLiteral("SN%1").arg(1000 + i), "网络", "127.0.0.1",
                       QString::number(5020 + i), "快速", "1", labels.join(','), joined("℃", channels)})
                 && ok;
        for (int c = 1; c <= channels; ++c)
            ok = exec(q, QStringLiteral("insert into ChannelData values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {"常用配置", "Arvel-NTC-32CH", QString::number(c), "热敏电阻", "", "二线制", "℃", "1", "0",
                       "0", "0", "0", "0", "0", "1", "0", "", ""})
                 && ok;

        const QDateTime start(QDate(2025, 3, 1), QTime(8, 0));
        QStringList projectLabels;
        for (int c = 1; c <= channels; ++c)
            projectLabels << QStringLiteral("1-%1").arg(c);
        // Twelve projects started a day apart, each with 3000 samples one second apart, 36000
        // sample rows in all.
        for (int p = 0; p < 12; ++p) {
            const QString name = QStringLiteral("项目%1").arg(p + 1);
            const QString t = start.addDays(p).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ok = exec(q, QStringLiteral("insert into Parameters values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                      {name, t, t, "Arvel-NTC-32CH", "SN1000", "网络", "127.0.0.1", "5020", "快速", "1",
                       projectLabels.join(','), joined("热敏电阻", channels), joined("", channels),
                       joined("二线制", channels), joined("℃", channels), joined("1", channels),
                       joined("0", channels), joined("℃", channels)})
                 && ok;
            // execBatch takes one list per placeholder and inserts one row per list index, here
            // 3000 rows in a single call.
            q.prepare(QStringLiteral("insert into ParametersData values (?,?,?)"));
            QVariantList names, times, values;
            for (int s = 0; s < 3000; ++s) {
                QStringList v;
                for (int c = 0; c < channels; ++c)
                    v << QString::number(20.0 + (s % 97) * 0.01 + c * 0.1, 'f', 2);
                names << name;
                times << start.addDays(p).addSecs(s).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
                values << v.join(',');
            }
            q.addBindValue(names);
            q.addBindValue(times);
            q.addBindValue(values);
            ok = q.execBatch() && ok;
        }
        // 500 notices one minute apart; i % 3 chooses the type, and the message cycles through
        // channels 1 to 32.
        for (int i = 0; i < 500; ++i)
            ok = exec(q, QStringLiteral("insert into AuditLog values (?,?,?)"),
                      {start.addSecs(i * 60).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                       i % 3 ? "上限通知" : "通讯异常", QStringLiteral("项目1 1-%1 超出上限").arg(i % channels + 1)})
                 && ok;
        // Five calibration projects a day apart, each holding the same four channels.
        for (int i = 0; i < 5; ++i) {
            const QString timeName = start.addDays(i).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            ok = exec(q, QStringLiteral("insert into Calibration values (?,?,?,?)"),
                      {timeName, "Arvel-NTC-32CH", "SN1000", "1,2,3,4"})
                 && ok;
            for (int c = 1; c <= 4; ++c)
                ok = exec(q, QStringLiteral("insert into CalibrationData values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                          {timeName, QString::number(c), "热敏电阻", "", "二线制", "1", "0", "0", "0", "0", "0", "0",
                           "1", "0", "", "", "0,10,20", "0.01,0.02,0.01"})
                     && ok;
        }
        ok = db.commit() && ok;
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("populate"));

    // A month of daily logs stays; five older ones are cleared at start-up.
    const QDate today = QDate::currentDate();
    // Files dated from yesterday back 35 days, each with 200 lines that do not contain the marker;
    // a file that cannot be opened marks the result failed.
    for (int d = 0; d < 35; ++d) {
        QFile f(dir + QStringLiteral("/log_%1.log").arg(today.addDays(-d - 1).toString(QStringLiteral("yyyy-MM-dd"))));
        ok = f.open(QIODevice::WriteOnly) && ok;
        for (int i = 0; i < 200; ++i)
            f.write("Debug: (2025-03-01 08:00:00.000)   File:(x) Line:(1) a line of an earlier day\n");
    }
    return ok;
}

// Milliseconds from start to the marker line, or -1.
qint64 launch(const QString &dir)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen by default; a UTF-8 locale keeps the Chinese text and the log readable the same
    // way on every run.
    const QString platform = qEnvironmentVariable("DAQ_BENCH_PLATFORM", QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    // The program's stderr goes to ours and its stdout is discarded.
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());

    // Captures the parenthesised time stamp of a line that also contains the marker, e.g.
    // "(2025-03-01 08:00:02.350) ... main window shown".
    const QRegularExpression line(QStringLiteral("\\((\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3})\\)[^\\n]*")
                                  + kMarker);
    // Wall-clock time, because the log stamp is wall-clock; the QElapsedTimer below only bounds
    // the polling.
    const qint64 t0 = QDateTime::currentMSecsSinceEpoch();
    p.start(programDir() + QStringLiteral("/daq"), QStringList());
    QElapsedTimer clock;
    clock.start();
    qint64 result = -1;
    while (clock.elapsed() < kTimeoutMs && result < 0) {
        // A process that is not running and cannot be confirmed as started has either failed to
        // start or already exited, so polling ends with -1.
        if (p.state() == QProcess::NotRunning && !p.waitForStarted(0))
            break;
        for (const QFileInfo &f : QDir(dir).entryInfoList({QStringLiteral("log_*.log")}, QDir::Files)) {
            // Only files written in the last minute are searched.
            if (f.lastModified().msecsTo(QDateTime::currentDateTime()) > 60000)
                continue; // an earlier day's file of the folder
            QFile file(f.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // The whole file is reread on every poll and the first marker line in it counts.
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(file.readAll()));
            if (m.hasMatch()) {
                const QDateTime at = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
                result = at.toMSecsSinceEpoch() - t0;
            }
        }
        if (result < 0)
            p.waitForFinished(5); // also a short sleep while it runs
    }
    // The program keeps running after its window is shown, so it is always killed, then waited for
    // so it is reaped.
    p.kill();
    p.waitForFinished(5000);
    return result;
}

// Takes the list by value and sorts the copy; index size/2 is the third of five values, the upper
// middle for an even count, and an empty list is never passed.
qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Stops early if the program has not been built.
    if (!QFileInfo(programDir() + QStringLiteral("/daq")).isExecutable()) {
        std::fprintf(stderr, "no program at %s/daq: build it first\n", qPrintable(programDir()));
        return 1;
    }
    // All working folders and their copies live here and are removed when tmp goes out of scope.
    QTemporaryDir tmp;
    const QString fresh = tmp.filePath(QStringLiteral("fresh"));
    const QString populated = tmp.filePath(QStringLiteral("populated"));
    if (!QDir().mkpath(fresh) || !copyTranslations(fresh) || !QDir().mkpath(populated)
        || !makePopulated(populated)) {
        std::fprintf(stderr, "could not prepare the working folders in %s\n", qPrintable(tmp.path()));
        return 1;
    }
    std::printf("database of the populated folder: %lld kB\n",
                QFileInfo(populated + QStringLiteral("/DAQ.db3")).size() / 1024);

    qint64 worst = 0;
    // Fresh first, then populated; worst keeps the larger median of the two.
    for (const auto &folder : {qMakePair(QStringLiteral("fresh"), fresh), qMakePair(QStringLiteral("populated"), populated)}) {
        QList<qint64> beyond;
        QStringList shown;
        for (int i = 0; i < kLaunches; ++i) {
            // Folders such as "fresh-0" to "populated-4": each launch gets its own copy, so files
            // changed by one launch are never seen by the next.
            const QString dir = tmp.filePath(QStringLiteral("%1-%2").arg(folder.first).arg(i));
            if (!copyFolder(folder.second, dir)) {
                std::fprintf(stderr, "could not copy %s\n", qPrintable(folder.second));
                return 1;
            }
            const qint64 ms = launch(dir);
            if (ms < 0) {
                std::fprintf(stderr, "%s: no \"%s\" line within %d s\n", qPrintable(folder.first),
                             qPrintable(kMarker), kTimeoutMs / 1000);
                return 1;
            }
            // The median is taken over these splash-adjusted figures, while the raw times are only
            // printed.
            beyond << ms - kSplashMs;
            shown << QString::number(ms);
        }
        const qint64 m = median(beyond);
        worst = qMax(worst, m);
        std::printf("%-9s window after %s ms; beyond the splash: median %lld ms\n", qPrintable(folder.first),
                    qPrintable(shown.join(QStringLiteral(", "))), m);
    }
    std::printf("startup-ms: %lld\n", worst);
    return 0;
}
