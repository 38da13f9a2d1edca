// Report workbook benchmark.
//
// 1. Samples in memory to a closed workbook: a project of 64 channels (48 ℃,
//    16 %RH), one segment over every sample, all five tables, two decimals,
//    written by our writer in a child process (timed, peak RSS measured).
//    The same workbook is written again with the writer's operation dump
//    (untimed), and Debian's python3-xlsxwriter replays the dump in another
//    child (timed, peak RSS measured): the same sheets, cells, formats,
//    merges and sizes.
// 2. A long project read from the store by segments: the samples are
//    streamed from a database file, thinned to the print interval and only
//    the rows of six segments are kept; time and peak RSS of that child.
//
// Usage: bench_report [--samples N] [--store-samples M] [--segment-seconds S]
//                     [--print-interval P] [--dir D]
// Defaults (N 5000, M 86400, S 1800, P 1) run in well under a minute. The
// goal figures: --samples 100000 (our time at most 0.3 x the script's, peak
// memory not above it) and --store-samples 2592000 (30 days at 1 s: peak
// memory under 1 GB).
// Last line: "report-xlsx: <our time / script time>".
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVector>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "ProcessMemory.h"
#include "PythonProgram.h"
#include "ReportRun.h"
#include "ToolSqlUp.h"

namespace {

// Sixty-four channels spread over two 32-channel collectors; the first kTemperatures of them are ℃
// thermistors and the rest are %RH.
const int kChannels = 64;
const int kTemperatures = 48;

// Builds the project's settings: two collectors, each given one entry per list, then one entry per
// channel in every per-channel list, so all lists of a kind stay the same length. Channel index i
// is named "collector-channel", e.g. i = 40 gives "2-9" (a ℃ channel) and i = 50 gives "2-19" (an
// %RH channel, since 50 ≥ 48).
Tool::Struct_Parameters benchProject(const QString &interval)
{
    Tool::Struct_Parameters p;
    p.Name = QStringLiteral("Bench");
    p.CreateTime = QStringLiteral("2024-03-01 00:00:00");
    p.StartTime = QStringLiteral("2024-03-01 00:00:00");
    for (int c = 1; c <= 2; ++c) {
        p.Model << QStringLiteral("Arvel-NTC-32CH");
        p.Serial << QStringLiteral("SN%1").arg(c);
        p.SignalMode << QStringLiteral("网络");
        p.Signal1 << QStringLiteral("192.168.1.%1").arg(c);
        p.Signal2 << QStringLiteral("502");
        p.Rate << QStringLiteral("快速");
    }
    p.Interval = interval;
    for (int i = 0; i < kChannels; ++i) {
        p.Channel << QStringLiteral("%1-%2").arg(i / 32 + 1).arg(i % 32 + 1);
        const bool temperature = i < kTemperatures;
        p.Type << (temperature ? QStringLiteral("热敏电阻") : QStringLiteral("湿度"));
        p.Range << QStringLiteral("10K");
        p.Wire << QStringLiteral("二线制");
        p.Unit << (temperature ? QStringLiteral("℃") : QStringLiteral("%RH"));
        p.MX_B_M << QStringLiteral("1");
        p.MX_B_B << QStringLiteral("0");
        p.DisplayUnit << p.Unit.last();
    }
    return p;
}

// Gives the same number for the same sample and channel, so the in-memory run and the database
// store hold identical data. The value is a base, plus a sine with a period of about 3770 samples
// (2π·600) and amplitude 2, plus a term in [0, 0.2) from (sample·7919 + channel) mod 1000. For
// example, sample 0 of channel 0 is 25 + 0 + 0 = 25.0, and the base of channel 48 is 45 + 4.8 =
// 49.8.
double value(qint64 sample, int channel)
{
    const double base = channel < kTemperatures ? 25.0 + channel * 0.01 : 45.0 + channel * 0.1;
    return base + std::sin(double(sample) / 600.0 + channel) * 2.0 + double((sample * 7919 + channel) % 1000) / 5000.0;
}

// A fixed start in the local clock, which main sets to UTC, so the times written to the store and
// the report's period agree.
QDateTime startTime()
{
    return QDateTime(QDate(2024, 3, 1), QTime(0, 0));
}

// A 1100×520 white image with 16 sine curves, each in its own hue (c·22), handed to every job as
// its chart picture.
QImage chartImage()
{
    QImage img(1100, 520, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int c = 0; c < 16; ++c) {
        p.setPen(QColor::fromHsl(c * 22, 200, 120));
        // Each curve is drawn as segments 4 pixels wide, from x to x + 4, until x reaches 1090.
        for (int x = 0; x < 1090; x += 4)
            p.drawLine(x, 260 + int(80 * std::sin(x / 60.0 + c)), x + 4, 260 + int(80 * std::sin((x + 4) / 60.0 + c)));
    }
    return img;
}

// Fills in a report job with every channel checked. spanSeconds decides where the segments start
// and segmentSeconds how long each lasts.
ReportRun::Job job(const QString &path, const QDateTime &from, const QDateTime &to, const QString &interval,
                   const QString &print, int segments, qint64 segmentSeconds, qint64 spanSeconds)
{
    ReportRun::Job j;
    j.Project = benchProject(interval);
    for (int i = 0; i < kChannels; ++i)
        j.ChannelChecked << true;
    Struct_ReportExport &o = j.Options;
    // Turns on all five tables: the data table and the four horizontal and vertical ones.
    o.Data = o.Horizontally1 = o.Vertically1 = o.Horizontally2 = o.Vertically2 = true;
    o.Format = QStringLiteral("Excel");
    o.Path = path;
    o.Interval = interval;
    o.PrintInterval = print;
    o.Segment = QString::number(segments);
    o.Start = from;
    o.End = to;
    // Segments spread evenly over the span.
    for (int k = 0; k < segments; ++k) {
        // Segment k starts at span·k/segments. For example, a span of 86400 s with 6 segments
        // gives starts at 0, 14400, 28800, … s.
        const QDateTime s = from.addSecs(spanSeconds * k / segments);
        o.StartTimes << s;
        // A single segment runs to `to` whatever its length, which is why childMemory can pass 0
        // for segmentSeconds.
        o.EndTimes << (segments == 1 ? to : s.addSecs(segmentSeconds));
        o.Remarks << QStringLiteral("第%1段").arg(k + 1);
    }
    j.DataAccuracy = 2;
    j.Version = QStringLiteral("V2.0.17");
    j.Chart = chartImage();
    return j;
}

// ---- children ------------------------------------------------------------

int childMemory(const QString &path, int samples, const QString &dumpPath)
{
    // All samples are built before the timer starts, so the timed part covers only the writing.
    ReportSamples s(kChannels);
    s.Reserve(samples);
    std::vector<double> row(kChannels);
    QDateTime t = startTime();
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < kChannels; ++c)
            row[size_t(c)] = value(i, c);
        s.Append(t, row.data());
        t = t.addSecs(1);
    }
    // One segment over samples − 1 seconds. Its last time is that of the last sample appended at 1
    // s steps.
    const ReportRun::Job j = job(path, startTime(), s.Time(samples - 1), "1", "1", 1, 0, samples);
    const Tool::Struct_Parameters project = ReportRun::ReportProject(j.Project, j.ChannelChecked, "1");
    QFile dump(dumpPath);
    // The dump file is opened only when a path is given. Exit code 3 (dump) and exit code 2
    // (report) both make the parent's `ok` false.
    if (!dumpPath.isEmpty() && !dump.open(QIODevice::WriteOnly))
        return 3;
    // The resident size before the writing is printed, so the parent can tell the program and the
    // samples apart from what the writing adds.
    const long before = ProcessStatusKb("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    // Without a dump path a null pointer is passed, so the timed first run writes no dump.
    const ReportRun::Outcome out = ReportRun::ExcelReport(j, project, s, dumpPath.isEmpty() ? nullptr : &dump);
    const qint64 ms = timer.elapsed();
    if (!out.Ok) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(out.Error));
        return 2;
    }
    // "milliseconds kilobytes" on one line. The parent splits this at the space.
    std::printf("%lld %ld\n", static_cast<long long>(ms), before);
    return 0;
}

int childStoreMake(const QString &file, qint64 samples)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return 2;
    // No journal and no syncing: the store is only a benchmark input that can be rebuilt.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE ParametersData(Name TEXT,time TEXT,\"values\" TEXT)", nullptr, nullptr, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "insert into ParametersData values (?,?,?)", -1, &st, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    const QDateTime t0 = startTime();
    const qint64 base = t0.toMSecsSinceEpoch();
    // 24 bytes of text per value are set aside for one row's comma-separated values.
    char text[kChannels * 24];
    for (qint64 i = 0; i < samples; ++i) {
        // Times carry milliseconds and are formatted in the local clock, which main sets to UTC.
        const QByteArray time = QDateTime::fromMSecsSinceEpoch(base + i * 1000)
                                    .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"))
                                    .toLatin1();
        int n = 0;
        for (int c = 0; c < kChannels; ++c)
            n += std::snprintf(text + n, sizeof text - size_t(n), c ? ",%.10f" : "%.10f", value(i, c));
        // The name literal and the text buffer are bound in place; neither changes until
        // sqlite3_step has run. The time is copied (SQLITE_TRANSIENT) because its QByteArray is
        // local to the loop body.
        sqlite3_bind_text(st, 1, "Bench", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, time.constData(), time.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, text, n, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
        // Commits every 200,000 rows: i = 199999 ends the first transaction of 200,000 rows and
        // opens the next.
        if (i % 200000 == 199999) {
            sqlite3_exec(db, "COMMIT; BEGIN", nullptr, nullptr, nullptr);
        }
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}

int childStoreReport(const QString &file, const QString &path, qint64 samples, qint64 segmentSeconds,
                     const QString &print)
{
    const QDateTime from = startTime();
    // With samples at 1 s steps, the last sample lies samples − 1 seconds after the first.
    const QDateTime to = from.addSecs(samples - 1);
    // Six segments spread over the whole span, each segmentSeconds long, read from the store
    // through ReportRun::Run.
    ReportRun::Job j = job(path, from, to, "1", print, 6, segmentSeconds, samples);
    j.DatabaseFile = file;
    QElapsedTimer timer;
    timer.start();
    const ReportRun::Outcome out = ReportRun::Run(j);
    const qint64 ms = timer.elapsed();
    if (!out.Ok) {
        std::fprintf(stderr, "report failed: %s\n", qPrintable(out.Error));
        return 2;
    }
    // The parent reads "milliseconds rows" from this line.
    std::printf("%lld %d\n", static_cast<long long>(ms), out.Samples);
    return 0;
}

// ---- parent --------------------------------------------------------------

struct Child
{
    // True only when the child exited normally with status 0.
    bool ok = false;
    QByteArray out;
    // The child's peak resident size, taken from wait4's ru_maxrss.
    long peakKb = 0;
};

// Starts a program with its standard output piped back. The output is read to end of file before
// waiting, so a child is never blocked on a full pipe.
Child run(const QString &program, const QStringList &args)
{
    Child c;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return c;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's standard output becomes the pipe's write end.
        dup2(pipefd[1], 1);
        close(pipefd[0]);
        close(pipefd[1]);
        // The byte arrays are kept in `store` so the pointers put in argv stay valid until execv.
        std::vector<QByteArray> store;
        store.push_back(QFile::encodeName(program));
        for (const QString &a : args)
            store.push_back(a.toLocal8Bit());
        std::vector<char *> argv;
        for (QByteArray &b : store)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. Status 127 makes the parent's `ok` false.
        _exit(127);
    }
    // The parent must close its copy of the write end, or read would never see end of file.
    close(pipefd[1]);
    char buf[4096];
    ssize_t n;
    while ((n = read(pipefd[0], buf, sizeof buf)) > 0)
        c.out.append(buf, int(n));
    close(pipefd[0]);
    int status = 0;
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    // wait4 reports the resource use of this one child, so each measurement covers a single
    // process.
    if (wait4(pid, &status, 0, &usage) == pid) {
        c.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        c.peakKb = usage.ru_maxrss;
    }
    return c;
}

} // namespace

// Registers the resource that holds the report logo before any workbook is written.
static void initResources()
{
    Q_INIT_RESOURCE(widgets_res); // the report logo
}

int main(int argc, char **argv)
{
    // One clock for the samples written and read: the store holds local
    // clock texts.
    qputenv("TZ", "UTC");
    // Applies the TZ setting to the C library's local-time functions.
    tzset();
    QCoreApplication app(argc, argv);
    initResources();
    const QStringList a = app.arguments();
    // The same binary serves as each child, chosen by the first argument; otherwise it runs as the
    // parent.
    if (a.size() > 1 && a.at(1) == QLatin1String("--child-memory"))
        return childMemory(a.at(2), a.at(3).toInt(), a.value(4));
    if (a.size() > 1 && a.at(1) == QLatin1String("--child-store-make"))
        return childStoreMake(a.at(2), a.at(3).toLongLong());
    if (a.size() > 1 && a.at(1) == QLatin1String("--child-store-report"))
        return childStoreReport(a.at(2), a.at(3), a.at(4).toLongLong(), a.at(5).toLongLong(), a.at(6));

    int samples = 5000;
    qint64 storeSamples = 86400;
    qint64 segmentSeconds = 1800;
    QString print = QStringLiteral("1");
    QString dirArg;
    // Options are read in pairs. Unknown names are skipped, and a last option without a value is
    // ignored.
    for (int i = 1; i + 1 < a.size(); i += 2) {
        if (a.at(i) == QLatin1String("--samples"))
            samples = a.at(i + 1).toInt();
        else if (a.at(i) == QLatin1String("--store-samples"))
            storeSamples = a.at(i + 1).toLongLong();
        else if (a.at(i) == QLatin1String("--segment-seconds"))
            segmentSeconds = a.at(i + 1).toLongLong();
        else if (a.at(i) == QLatin1String("--print-interval"))
            print = a.at(i + 1);
        else if (a.at(i) == QLatin1String("--dir"))
            dirArg = a.at(i + 1);
    }
    // Every file of the run lives in this directory, which is removed when `temp` goes out of
    // scope.
    QTemporaryDir temp(dirArg.isEmpty() ? QDir::tempPath() + QStringLiteral("/bench_report-XXXXXX")
                                        : dirArg + QStringLiteral("/bench_report-XXXXXX"));
    const QString dir = temp.path();
    // Re-running this program for each child keeps every measured peak to that child alone.
    const QString self = QCoreApplication::applicationFilePath();

    std::printf("report workbook: %d samples x %d channels (48 ℃, 16 %%RH), one segment, five tables\n", samples,
                kChannels);
    const Child ours = run(self, {QStringLiteral("--child-memory"), dir + QStringLiteral("/ours.xls"),
                                  QString::number(samples)});
    if (!ours.ok) {
        std::printf("our writer failed\n");
        return 1;
    }
    const QList<QByteArray> ourFigures = ours.out.trimmed().split(' ');
    const double ourMs = ourFigures.value(0).toDouble();
    // The child reports VmRSS in kB; dividing by 1024 gives MB.
    const double beforeMb = ourFigures.value(1).toDouble() / 1024.0;
    const QString dump = dir + QStringLiteral("/dump.jsonl");
    // The second run writes the dump. Only its success is checked; its time is not reported.
    const Child dumped = run(self, {QStringLiteral("--child-memory"), dir + QStringLiteral("/dumped.xls"),
                                    QString::number(samples), dump});
    if (!dumped.ok) {
        std::printf("the dump run failed\n");
        return 1;
    }
    // The script's arguments are the module directory, the dump and the output workbook. It prints
    // its replay time in whole milliseconds.
    const QString script = QStringLiteral(
        "import sys, time\n"
        "sys.path.insert(0, sys.argv[1])\n"
        "import xlsx_replay\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[2], encoding='utf-8') as f:\n"
        "    xlsx_replay.replay(f, sys.argv[3])\n"
        "print(int((time.perf_counter() - t) * 1000))\n");
    const Child py = run(pythonProgram(), {QStringLiteral("-c"), script, QStringLiteral(DAQ_SOURCE_DIR "/tests/xlsx"),
                                           dump, dir + QStringLiteral("/python.xlsx")});
    if (!py.ok) {
        std::printf("the python3-xlsxwriter replay failed\n");
        return 1;
    }
    const double pyMs = py.out.trimmed().toDouble();
    std::printf("  ours:   %8.0f ms, peak RSS %7.1f MB, %lld bytes\n", ourMs, ours.peakKb / 1024.0,
                static_cast<long long>(QFileInfo(dir + QStringLiteral("/ours.xls")).size()));
    std::printf("  python: %8.0f ms, peak RSS %7.1f MB, %lld bytes\n", pyMs, py.peakKb / 1024.0,
                static_cast<long long>(QFileInfo(dir + QStringLiteral("/python.xlsx")).size()));
    // The values alone take samples × 64 × 8 bytes. For example, 5000 samples give 2,560,000
    // bytes, about 2.4 MB.
    std::printf("  our process held %.1f MB before the timed part (program and the samples in memory, %.1f MB of\n"
                "  them values); the writing itself added %.1f MB at its peak\n",
                beforeMb, double(samples) * kChannels * 8 / 1048576.0, ours.peakKb / 1024.0 - beforeMb);
    std::printf("  time ratio %.3f, memory ratio %.3f\n", ourMs / pyMs, double(ours.peakKb) / double(py.peakKb));
    QFile::remove(dump);

    // Passing --store-samples 0 skips the store part.
    if (storeSamples > 0) {
        std::printf("store project: %lld samples x %d channels at 1 s, six segments of %lld s, print interval %s s\n",
                    static_cast<long long>(storeSamples), kChannels, static_cast<long long>(segmentSeconds),
                    qPrintable(print));
        const QString file = dir + QStringLiteral("/DAQ.db3");
        QElapsedTimer make;
        make.start();
        // The time for making the store includes the child's start-up, since it is measured around
        // the whole child run.
        if (!run(self, {QStringLiteral("--child-store-make"), file, QString::number(storeSamples)}).ok) {
            std::printf("making the store failed\n");
            return 1;
        }
        std::printf("  store made in %.1f s, %.0f MB\n", make.elapsed() / 1000.0,
                    QFileInfo(file).size() / 1048576.0);
        const Child store = run(self, {QStringLiteral("--child-store-report"), file, dir + QStringLiteral("/store.xls"),
                                       QString::number(storeSamples), QString::number(segmentSeconds), print});
        if (!store.ok) {
            std::printf("the store report failed\n");
            return 1;
        }
        const QList<QByteArray> f = store.out.trimmed().split(' ');
        std::printf("  report: %8.0f ms, %s rows reported, peak RSS %7.1f MB\n", f.value(0).toDouble(),
                    f.value(1).constData(), store.peakKb / 1024.0);
    }
    // This is the last line: our writer's time divided by the script's.
    std::printf("report-xlsx: %.3f\n", ourMs / pyMs);
    return 0;
}
