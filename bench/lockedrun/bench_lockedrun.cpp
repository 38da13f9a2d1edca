// Locked-database benchmark.
//
// An online run of three simulated collectors (loopback TCP) at 1 s for R
// seconds (argument 2, default 50), with one channel always below its lower
// limit (a notification row every second). Five seconds in, another process
// (Python, BEGIN IMMEDIATE) takes the database's write lock and holds it for
// L seconds (argument 1, default 30). Reported: per project the cycles the
// run made (the lines of its CSV file) against the rows stored, times stored
// twice, what the message line said, and the longest pause of the GUI
// thread (a 10 ms timer) before the lock (the window's first drawings) and
// from the lock until the waiting rows are stored. Goal: every cycle stored
// once, no time twice, no pause over 200 ms while the lock holds.
//
// Last line: "lockedrun: <longest GUI pause from the lock on> ms".
#include "Collection.h"
#include "DatabaseLock.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "ParametersOnLine.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Struct_System.h"
#include "ToolSqlUp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

const char kModel[] = "Arvel-12-4";

// Connects to one simulator over loopback TCP and fills in the collection row from it: the serial
// is the identity Open returns, and CHSerial and CHUnit are parallel lists in channel order. It
// fails when the driver cannot be made or opened, or when the device reports no channels.
bool probe(SimServer &sim, Tool::Struct_Collection &r)
{
    r.Model = QString::fromLatin1(kModel);
    r.Rate = QStringLiteral("标准");
    r.SignalMode = QStringLiteral("网络");
    r.Signal1 = QStringLiteral("127.0.0.1");
    r.Signal2 = QString::number(sim.port());
    r.Interval = 1.0;
    std::unique_ptr<Collection> dev(CreateCollection(r.Model));
    QString identity;
    if (!dev || !dev->Open(r.SignalMode, r.Signal1, r.Signal2, identity))
        return false;
    QList<Struct_Channel> channels;
    dev->GetChannels(channels);
    dev->Close();
    r.Serial = identity;
    for (const Struct_Channel &c : channels) {
        r.CHSerial << QString::number(c.channel);
        r.CHUnit << c.Unit;
    }
    return !channels.isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so the dialog runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int lockSec = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 30;
    // Without a second argument the run is at least 50 s and at least 15 s longer than the lock,
    // e.g. a 40 s lock gives 55 s. A given run time is raised to lockSec + 10, so "30 20" runs 40
    // s.
    const int runSec = argc > 2 ? qMax(lockSec + 10, QByteArray(argv[2]).toInt()) : qMax(50, lockSec + 15);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));

    QTemporaryDir dir;
    // Relative paths the run uses resolve inside the temporary folder.
    QDir::setCurrent(dir.path());
    const QString dbFile = dir.filePath(QStringLiteral("DAQ.db3"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(dbFile);
        if (!db.open() || !ToolSqlUp().createMissingTables() || !Tool::useWriteAheadLog(db)) {
            std::fprintf(stderr, "database\n");
            return 1;
        }
    }
    // Collects the texts of message boxes raised during the run; they are printed as "box:" lines
    // afterwards.
    MessageSeamRecorder boxes;

    SimServer sims[3] = {SimServer(QString::fromLatin1(kModel)), SimServer(QString::fromLatin1(kModel)),
                         SimServer(QString::fromLatin1(kModel))};
    Struct_System system;
    system.DataAccuracy = 2;
    system.DataSave = true;
    system.EmailInterval = 0;
    // The process id keeps the project and CSV names of concurrent or repeated runs apart.
    const QString tag = QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
    for (int i = 0; i < 3; ++i) {
        Tool::Struct_Collection r;
        if (!sims[i].startTcp() || !probe(sims[i], r)) {
            std::fprintf(stderr, "simulator %d\n", i + 1);
            return 1;
        }
        system.ProjectCollection << r;
        system.ProjectName << QStringLiteral("Locked%1").arg(i + 1) + tag;
        for (int k = 0; k < r.CHSerial.size(); ++k) {
            Struct_ParametersChannel c;
            c.DeviceIndex = i;
            c.ProjectIndex = i;
            c.Channel = r.CHSerial[k];
            c.Unit = r.CHUnit[k];
            c.DisplayUnit = c.Unit;
            // Only the first channel of the first collector gets this lower limit, which the
            // simulated readings stay under, so that project writes a notification row every
            // cycle.
            if (i == 0 && k == 0) {
                c.LowEnable = true;
                c.Low = 1000.0;
            }
            system.ProjectChannel << c;
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    system.StartTime = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    system.EndTime = now.addSecs(runSec).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    std::printf("run: 3 collectors of %d channels at 1 s for %d s; database locked from 5 s for %d s\n",
                int(system.ProjectCollection.first().CHSerial.size()), runSec, lockSec);

    qint64 stall = 0;
    qint64 stallBefore = 0;
    QStringList lines;
    double lockedFor = 0;
    {
        ParametersOnLine dialog;
        dialog.SetSystem(&system);
        dialog.show();
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
        auto *line = dialog.findChild<QLineEdit *>(QStringLiteral("lineEdit_Information"));

        QElapsedTimer tick;
        QTimer probeTimer;
        probeTimer.setInterval(10);
        // Each tick records the gap since the previous one; with a 10 ms interval, a 250 ms
        // maximum means the GUI thread was blocked for about 240 ms.
        QObject::connect(&probeTimer, &QTimer::timeout, [&] {
            if (tick.isValid())
                stall = qMax(stall, tick.elapsed());
            tick.start();
        });
        probeTimer.start();

        DatabaseLock lock;
        QElapsedTimer lockClock;
        QEventLoop loop;
        QTimer::singleShot(5000, [&] { lock.start(dbFile); });
        QTimer watch;
        watch.setInterval(50);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // The lock is counted from the first 50 ms check that sees it held. The pause so far
            // is saved as the before-lock figure and reset, and the release is scheduled lockSec
            // later.
            if (!lockClock.isValid() && lock.held()) {
                lockClock.start();
                stallBefore = stall;
                stall = 0;
                QTimer::singleShot(lockSec * 1000, [&] { lock.letGo(); });
            }
            // Set once, on the first check after the lock is let go, so it has 50 ms resolution.
            if (lockClock.isValid() && lockedFor == 0 && lock.released())
                lockedFor = lockClock.elapsed() / 1000.0;
            const QString text = line->text();
            // Only changes of the message line are kept, so a repeated text appears once.
            if (lines.isEmpty() || lines.last() != text)
                lines << text;
            if (button->text() == QStringLiteral("结束") && lockedFor > 0)
                loop.quit();
        });
        watch.start();
        QTimer::singleShot((runSec + 60) * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        probeTimer.stop();
        // Releases the lock even when the loop ended by timeout.
        lock.release();
    } // the last CSV batch, the writer's end
    for (const QString &t : boxes.texts())
        std::fprintf(stderr, "box: %s\n", qPrintable(t));

    bool allOnce = true;
    int repeated = 0;
    for (const QString &name : qAsConst(system.ProjectName)) {
        const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/") + name + QLatin1Char('-')
                             + now.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csv");
        QFile f(file);
        QStringList csv;
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            csv = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(1);
        f.remove();
        QList<Tool::Struct_ParametersData> rows;
        Tool::getParametersData(rows, name);
        QSet<QDateTime> times;
        QStringList stored;
        for (const Tool::Struct_ParametersData &r : rows) {
            // Counted across all projects, but only against times of the same project.
            repeated += times.contains(r.time) ? 1 : 0;
            times.insert(r.time);
            stored << r.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
        }
        QStringList made;
        for (const QString &l : qAsConst(csv))
            made << l.section(QLatin1Char(','), 0, 0);
        allOnce = allOnce && made == stored;
        std::printf("%s: %d cycles made, %d rows stored%s\n", qPrintable(name), int(made.size()), int(rows.size()),
                    made == stored ? ", the same times" : ", DIFFERENT");
    }
    std::printf("lock held for %.1f s; times stored twice: %d; every cycle stored once: %s\n", lockedFor, repeated,
                allOnce ? "yes" : "NO");
    std::printf("message line:\n");
    for (const QString &l : qAsConst(lines))
        std::printf("  %s\n", qPrintable(l));
    std::printf("longest GUI pause: %lld ms before the lock, %lld ms from the lock to the end\n", stallBefore, stall);
    std::printf("lockedrun: %lld ms\n", stall);
    // The exit code depends only on the stored rows; the GUI pause is only reported.
    return allOnce && repeated == 0 ? 0 : 1;
}
