// The online acquisition run end to end: the dialog with its set-up and
// acquisition workers against collector simulators over loopback TCP and a
// socat pty, on a real database file, with the timing hook sped up so that
// the 25 s recovery pause and long grids take test time. A collector double
// stands in where the simulator cannot produce the case (a short scan) or
// where only the pacing clock is under test (a three-hour grid).
#include "AcquisitionClock.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "OnLineCsvWriter.h"
#include "ParametersOnLine.h"
#include "ParametersStatistics.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Struct_System.h"
#include "Timing.h"
#include "ToolEmail.h"
#include "ToolSqlUp.h"

#include "DatabaseFixture.h"
#include "DatabaseLock.h"
#include "TestParts.h"
#include "tst_online_fake.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>

namespace {

const QString kTime = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString kStop = QStringLiteral("停止");
const QString kEnd = QStringLiteral("结束");
const QString kGoOn = QStringLiteral("继续");

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

// A simulated collector and the record the collector list page would keep
// for it after its connection test: identity, link, channels and units as
// the collector reports them.
struct SimCollector
{
    std::unique_ptr<SimServer> sim;
    Tool::Struct_Collection record;
    QList<double> raw; // one scan, in channel order
};

// How late each row lies after its point of the grid. Row k lies some
// whole number of intervals after the grid's origin plus its own delay (a
// cycle that overran on a loaded machine makes the run skip grid points).
// Delays are taken modulo the interval: a row held up more than half an
// interval must count as late at its own point, not as early at the next
// one. The origin is the row phase that makes the delays least in all:
// the first row may itself be held up by a busy machine.
QList<qint64> gridDelays(const QList<Tool::Struct_ParametersData> &rows, qint64 intervalMs)
{
    QList<qint64> phases;
    for (const Tool::Struct_ParametersData &row : rows)
        phases << rows.first().time.msecsTo(row.time) % intervalMs;
    const auto delay = [intervalMs](qint64 phase, qint64 origin) {
        return ((phase - origin) % intervalMs + intervalMs) % intervalMs;
    };
    qint64 origin = 0, least = -1;
    for (qint64 candidate : qAsConst(phases)) {
        qint64 sum = 0;
        for (qint64 phase : qAsConst(phases))
            sum += delay(phase, candidate);
        if (least < 0 || sum < least) {
            least = sum;
            origin = candidate;
        }
    }
    QList<qint64> delays;
    for (qint64 phase : qAsConst(phases))
        delays << delay(phase, origin);
    return delays;
}

// Sample times on one fixed grid, judged on the run's own clock: the stamps
// it gave its samples. A busy machine may hold the worker up at any cycle
// (the sped-up clock turns milliseconds of real time into seconds): that
// cycle is late, or its point is skipped and counted, and the grid does not
// move. A pacing that drifted (that slept from "now") is late on nearly
// every cycle, and later the longer it runs: its last cycles never come
// back to the grid of its first.
void checkGrid(const QList<Tool::Struct_ParametersData> &rows, qint64 intervalMs, qint64 toleranceMs)
{
    QVERIFY(!rows.isEmpty());
    const QList<qint64> offsets = gridDelays(rows, intervalMs);
    QStringList shown;
    int late = 0;
    for (qint64 off : offsets) {
        late += off >= toleranceMs ? 1 : 0;
        shown << QString::number(off);
    }
    QVERIFY2(late <= int(offsets.size()) / 2,
             qPrintable(QStringLiteral("%1 late cycles; delays %2").arg(late).arg(shown.join(' '))));
    // The least delay of the last tenth (at least five cycles) is as small
    // as that of the first: a machine busy all along delays both alike.
    const int span = qMax(5, int(offsets.size()) / 10);
    const QList<qint64> head = offsets.mid(0, span);
    const QList<qint64> tail = offsets.mid(qMax(0, int(offsets.size()) - span));
    const qint64 headLeast = *std::min_element(head.begin(), head.end());
    const qint64 tailLeast = *std::min_element(tail.begin(), tail.end());
    QVERIFY2(tailLeast < headLeast + toleranceMs,
             qPrintable(QStringLiteral("the grid drifted; delays %1").arg(shown.join(' '))));
}

// Points a run may skip on a busy machine: a quarter of them. Which cycle
// skips what is the pacing's own rule (skipOverrun); a pacing that skipped
// for nothing would skip far more.
bool fewSkipped(qint64 skipped, qint64 planned)
{
    return skipped * 4 <= planned;
}

int projectRows(const QString &name)
{
    QSqlQuery q;
    q.prepare(QStringLiteral("select count(*) from Parameters where Name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QStringList units(int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("℃");
    return out;
}

// The stored record of a collector served by the FakeCollector double.
Tool::Struct_Collection fakeRecord(int channels = 4)
{
    Tool::Struct_Collection c;
    c.Model = QStringLiteral("Fake");
    c.Serial = QStringLiteral("FK00000001");
    c.CHSerial = FakeCollector::numbers(channels);
    c.CHUnit = units(channels);
    return c;
}

} // namespace

class TstOnLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sampleCount_data();
    void sampleCount();
    void absurdIntervalIsRefused_data();
    void absurdIntervalIsRefused();
    void skipOverrun_data();
    void skipOverrun();

    void runStoresEverySampleOnTheGrid_data();
    void runStoresEverySampleOnTheGrid();
    void threeHourGridDoesNotDrift();
    void overrunSkipsToTheNextGridPoint();
    void overrunPastTheEndCountsTheRunsPointsOnly();
    void threeProjectsFromTwoCollectors();
    void setupFailuresAreReportedAtOnce_data();
    void setupFailuresAreReportedAtOnce();
    void runWaitingForStartCanBeStopped();
    void runDoesNotStartWithoutProjectRows();
    void stopAndCloseWhileRunning();

    void recovery_data();
    void recovery();
    void shortScanIsAFailedRead();
    void stopDuringRecovery_data();
    void stopDuringRecovery();
    void lockedDatabaseDuringRun();
    void unstorableSamplesAreCountedAndKeptInCsv();

    void limitsNotifyAndMailOncePerInterval();
    void csvFilesSplitAtMidnight();
    void csvWriterKeepsRowsAndNames();
    void csvBatchCutByFullDiskIsTakenBack();
    void csvCreateFailureIsShownAtOnce();

private:
    SimCollector startSim(const QString &model, const QString &kind);
    void plan(const QList<Tool::Struct_Collection> &collectors, const QStringList &projects,
              const QString &start, const QString &end);
    // Every channel of every collector, project per collector by default.
    QList<Struct_ParametersChannel> channelsOf(const QList<Tool::Struct_Collection> &collectors,
                                               std::function<int(int device, int k)> projectOf = nullptr);
    ParametersOnLine *startRun();
    bool runEnded(ParametersOnLine *d) const;
    // Every cycle the run handed to its database writer is in the file.
    bool allStored(ParametersOnLine *d) const;
    QString button(ParametersOnLine *d) const;
    QString information(ParametersOnLine *d) const;
    QList<Tool::Struct_ParametersData> samples(const QString &project);
    QStringList notifications(const QString &type = QString());

    std::unique_ptr<QTemporaryDir> m_Dir;
    std::unique_ptr<DatabaseFixture> m_Db;
    QString m_OldDir;
    std::unique_ptr<Struct_System> m_System;
    std::unique_ptr<ParametersOnLine> m_Dialog;
    std::unique_ptr<MessageSeamRecorder> m_Boxes;
    QList<FakeCollector *> m_Fakes; // owned by the dialog
    QStringList m_Files;            // CSV files a test made beside the program
    int m_FakeChannels = 4;
    bool m_UseFake = false;
    QAtomicInt m_Mails;
    // Wall times of the set-up worker: the collectors set up, and the wait
    // for the planned start over.
    QDateTime m_SetUp;
    QDateTime m_StartReached;
    QMutex m_SetUpMutex;
};

// ---------------------------------------------------------------- fixture

void TstOnLine::initTestCase()
{
    m_OldDir = QDir::currentPath();
    SetCollectionFactoryHook([this](const QString &model) -> Collection * {
        if (!m_UseFake || model != QLatin1String("Fake"))
            return nullptr;
        auto *fake = new FakeCollector(m_FakeChannels);
        m_Fakes << fake;
        return fake;
    });
    // Alarm mails: count the sessions the run asks for; an unconfigured
    // session fails at once without any network traffic.
    ParametersOnLine::EmailFactory() = [this](const std::atomic<bool> *cancel) {
        m_Mails.ref();
        return std::unique_ptr<ToolEmail>(new ToolEmail(ToolEmail::Settings(), nullptr, cancel));
    };
}

void TstOnLine::init()
{
    Timing::setSpeedUp(20.0);
    AcquisitionClock::setWallOrigin(QDateTime());
    m_Dir.reset(new QTemporaryDir);
    QVERIFY(m_Dir->isValid());
    QVERIFY(QDir::setCurrent(m_Dir->path()));
    m_Db.reset(new DatabaseFixture(DatabaseFixture::WriteAheadLog, m_Dir->path())); // as the program opens it
    QVERIFY(m_Db->isReady());
    m_System.reset(new Struct_System);
    m_System->DataAccuracy = 2;
    m_System->AcquisitionMode = QStringLiteral("在线");
    m_Boxes.reset(new MessageSeamRecorder);
    m_Fakes.clear();
    m_FakeChannels = 4;
    m_UseFake = false;
    m_Mails = 0;
}

void TstOnLine::cleanup()
{
    if (m_Dialog) {
        // A test that failed half-way: end the run so the dialog can go.
        m_Dialog->Run->Stop = true;
        m_Dialog->Run->WaitOperator = false;
        m_Dialog.reset();
    }
    m_Boxes.reset();
    for (const QString &f : qAsConst(m_Files))
        QFile::remove(f);
    m_Files.clear();
    m_Db.reset();
    QDir::setCurrent(m_OldDir);
    m_Dir.reset();
    AcquisitionClock::setWallOrigin(QDateTime());
    Timing::setSpeedUp(1.0);
}

SimCollector TstOnLine::startSim(const QString &model, const QString &kind)
{
    SimCollector c;
    c.sim.reset(new SimServer(model));
    Tool::Struct_Collection &r = c.record;
    r.Model = model;
    r.Rate = QStringLiteral("标准");
    r.Interval = 1.0;
    if (kind == QLatin1String("pty")) {
        if (!c.sim->startPty())
            return SimCollector();
        r.SignalMode = QStringLiteral("串口");
        r.Signal1 = c.sim->ptyPath();
        r.Signal2 = QStringLiteral("115200");
    } else {
        if (!c.sim->startTcp())
            return SimCollector();
        r.SignalMode = QStringLiteral("网络");
        r.Signal1 = QStringLiteral("127.0.0.1");
        r.Signal2 = QString::number(c.sim->port());
    }
    // What the connection test of the collector list page records.
    std::unique_ptr<Collection> probe(CreateCollection(model));
    QString identity;
    if (!probe || !probe->Open(r.SignalMode, r.Signal1, r.Signal2, identity))
        return SimCollector();
    QList<Struct_Channel> channels;
    probe->GetChannels(channels);
    r.Serial = identity;
    for (const Struct_Channel &ch : channels) {
        r.CHSerial << QString::number(ch.channel);
        r.CHUnit << ch.Unit;
    }
    probe->SetCollect(r.Rate, 1.0, channels);
    probe->ReadScan(c.raw);
    probe->Close();
    return c;
}

QList<Struct_ParametersChannel> TstOnLine::channelsOf(const QList<Tool::Struct_Collection> &collectors,
                                                      std::function<int(int, int)> projectOf)
{
    QList<Struct_ParametersChannel> out;
    for (int d = 0; d < collectors.size(); ++d) {
        for (int k = 0; k < collectors[d].CHSerial.size(); ++k) {
            Struct_ParametersChannel c;
            c.DeviceIndex = d;
            c.ProjectIndex = projectOf ? projectOf(d, k) : d;
            c.Channel = collectors[d].CHSerial[k];
            c.Unit = collectors[d].CHUnit.value(k);
            c.DisplayUnit = c.Unit;
            out << c;
        }
    }
    return out;
}

void TstOnLine::plan(const QList<Tool::Struct_Collection> &collectors, const QStringList &projects,
                     const QString &start, const QString &end)
{
    m_System->ProjectCollection = collectors;
    m_System->ProjectName = projects;
    m_System->StartTime = start;
    m_System->EndTime = end;
    m_System->ProjectChannel = channelsOf(collectors);
}

ParametersOnLine *TstOnLine::startRun()
{
    m_Dialog.reset(new ParametersOnLine);
    {
        QMutexLocker lock(&m_SetUpMutex);
        m_SetUp = m_StartReached = QDateTime();
    }
    connect(m_Dialog->Run, &OnLineRun::WaitingForStart_signals, this, [this] {
        QMutexLocker lock(&m_SetUpMutex);
        m_SetUp = AcquisitionClock::now();
    }, Qt::DirectConnection);
    connect(m_Dialog->Run, &OnLineRun::SetDialog_signals, this, [this](bool ok) {
        QMutexLocker lock(&m_SetUpMutex);
        if (ok)
            m_StartReached = AcquisitionClock::now();
    }, Qt::DirectConnection);
    m_Dialog->SetSystem(m_System.get());
    m_Dialog->show();
    return m_Dialog.get();
}

bool TstOnLine::runEnded(ParametersOnLine *d) const
{
    return button(d) == kEnd && (!d->Run->AcquisitionThread || d->Run->AcquisitionThread->isFinished())
           && (!d->Run->SetupThread || d->Run->SetupThread->isFinished());
}

bool TstOnLine::allStored(ParametersOnLine *d) const
{
    return d->Run->UnsavedCycles() == 0;
}

QString TstOnLine::button(ParametersOnLine *d) const
{
    return d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->text();
}

QString TstOnLine::information(ParametersOnLine *d) const
{
    return d->findChild<QLineEdit *>(QStringLiteral("lineEdit_Information"))->text();
}

QList<Tool::Struct_ParametersData> TstOnLine::samples(const QString &project)
{
    QList<Tool::Struct_ParametersData> rows;
    Tool::getParametersData(rows, project);
    std::sort(rows.begin(), rows.end(), Tool::lessTime);
    return rows;
}

QStringList TstOnLine::notifications(const QString &type)
{
    QList<Tool::Struct_AuditLog> rows;
    Tool::getAuditLog(rows, QString(), QString(), QString());
    QStringList out;
    for (const Tool::Struct_AuditLog &r : rows)
        if (type.isEmpty() || r.Type == type)
            out << r.Content;
    return out;
}

#define START_SIM(var, model, kind)                                                                \
    SimCollector var = startSim(QStringLiteral(model), kind);                                      \
    if (!var.sim) {                                                                                 \
        if ((kind) == QLatin1String("pty"))                                                         \
            QSKIP("socat pty pair not available");                                                  \
        QFAIL("simulator did not start");                                                           \
    }

// ---------------------------------------------------------------- sample count

void TstOnLine::sampleCount_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<qint64>("intervalMs");
    QTest::addColumn<qint64>("count");
    const qint64 none = ParametersOnLine::kNoEnd;
    QTest::newRow("10 s at 1 s") << "2025-03-05 10:00:00" << "2025-03-05 10:00:10" << qint64(1000) << qint64(11);
    QTest::newRow("10 s at 3 s") << "2025-03-05 10:00:00" << "2025-03-05 10:00:10" << qint64(3000) << qint64(5);
    QTest::newRow("10 s at 1.5 s") << "2025-03-05 10:00:00" << "2025-03-05 10:00:10" << qint64(1500) << qint64(8);
    QTest::newRow("end equals start") << "2025-03-05 10:00:00" << "2025-03-05 10:00:00" << qint64(1000) << none;
    QTest::newRow("end before start") << "2025-03-05 10:00:00" << "2025-03-05 09:00:00" << qint64(1000) << none;
    QTest::newRow("no end") << "2025-03-05 10:00:00" << "" << qint64(1000) << none;
    QTest::newRow("unparsable end") << "2025-03-05 10:00:00" << "tomorrow" << qint64(1000) << none;
    // Beyond 32 bits: 30 days at 1 ms.
    QTest::newRow("30 days at 1 ms") << "2025-03-01 00:00:00" << "2025-03-31 00:00:00" << qint64(1)
                                     << qint64(2592000001LL);
    QTest::newRow("a year at 10 ms") << "2025-01-01 00:00:00" << "2026-01-01 00:00:00" << qint64(10)
                                     << qint64(3153600001LL);
    QTest::newRow("interval 0 refused") << "2025-03-05 10:00:00" << "2025-03-05 10:00:10" << qint64(0) << qint64(0);
}

void TstOnLine::sampleCount()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(qint64, intervalMs);
    QFETCH(qint64, count);
    QCOMPARE(ParametersOnLine::ComputeSampleCount(QDateTime::fromString(start, kTime),
                                                  QDateTime::fromString(end, kTime), intervalMs),
             count);
}

void TstOnLine::absurdIntervalIsRefused_data()
{
    QTest::addColumn<double>("seconds");
    QTest::newRow("rounds to 0 ms") << 0.0004;
    QTest::newRow("32 nines") << 99999999999999999999999999999999.0;
    QTest::newRow("beyond 2^31 ms") << 2147484.0;
    QTest::newRow("not a number") << std::nan("");
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity();
    QTest::newRow("negative") << -1.0;
}

void TstOnLine::absurdIntervalIsRefused()
{
    // An interval the grid cannot hold would divide by zero, spin the worker
    // or overflow the rounding: the run is refused before any link is opened.
    QFETCH(double, seconds);
    QCOMPARE(ParametersOnLine::IntervalMsOf(seconds), qint64(0));
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    c.Interval = seconds;
    plan({c}, {QStringLiteral("P")}, QString(), QString());
    ParametersOnLine *d = startRun();
    QTRY_COMPARE_WITH_TIMEOUT(button(d), kEnd, 5000);
    QCOMPARE(m_Boxes->texts(), QStringList{QStringLiteral("采样间隔无效，请重新设置！")});
    QVERIFY(!d->Run->SetupThread);
    QCOMPARE(m_Fakes.first()->opens.load(), 0);
    QVERIFY(!d->Waiting);
    // The largest interval the grid holds is still taken.
    QCOMPARE(ParametersOnLine::IntervalMsOf(2147483.647), qint64(2147483647));
    QCOMPARE(ParametersOnLine::IntervalMsOf(0.3), qint64(300));
}

void TstOnLine::skipOverrun_data()
{
    // A cycle's scan began at `started` and the cycle ended at `now`; the
    // following cycle was due at `next`.
    QTest::addColumn<qint64>("started");
    QTest::addColumn<qint64>("now");
    QTest::addColumn<qint64>("next");
    QTest::addColumn<qint64>("interval");
    QTest::addColumn<qint64>("nextAfter");
    QTest::addColumn<qint64>("skipped");
    QTest::newRow("on time") << qint64(0) << qint64(900) << qint64(1000) << qint64(1000) << qint64(1000) << qint64(0);
    QTest::newRow("a little late") << qint64(0) << qint64(1300) << qint64(1000) << qint64(1000) << qint64(1000)
                                   << qint64(0);
    QTest::newRow("overran a point") << qint64(0) << qint64(1700) << qint64(1000) << qint64(1000) << qint64(2000)
                                     << qint64(1);
    QTest::newRow("scan of 2.5 s") << qint64(0) << qint64(2500) << qint64(1000) << qint64(1000) << qint64(3000)
                                   << qint64(2);
    QTest::newRow("ends on a point") << qint64(0) << qint64(3000) << qint64(1000) << qint64(1000) << qint64(3000)
                                     << qint64(2);
    QTest::newRow("1 ms grid") << qint64(999) << qint64(1005) << qint64(1000) << qint64(1) << qint64(1005) << qint64(5);
    // The worker was held up before the scan (a busy machine): the scan came
    // close to the following point, which must not follow it back to back.
    QTest::newRow("began half an interval late") << qint64(500) << qint64(510) << qint64(1000) << qint64(1000)
                                                 << qint64(1000) << qint64(0);
    QTest::newRow("began more than half late") << qint64(600) << qint64(610) << qint64(1000) << qint64(1000)
                                               << qint64(2000) << qint64(1);
    QTest::newRow("began past the next point") << qint64(1200) << qint64(1210) << qint64(1000) << qint64(1000)
                                               << qint64(2000) << qint64(1);
    QTest::newRow("began late, overran") << qint64(1200) << qint64(2300) << qint64(1000) << qint64(1000)
                                         << qint64(3000) << qint64(2);
    QTest::newRow("1 ms grid, began late") << qint64(1003) << qint64(1003) << qint64(1000) << qint64(1)
                                           << qint64(1004) << qint64(4);
}

void TstOnLine::skipOverrun()
{
    QFETCH(qint64, started);
    QFETCH(qint64, now);
    QFETCH(qint64, next);
    QFETCH(qint64, interval);
    QFETCH(qint64, nextAfter);
    QFETCH(qint64, skipped);
    qint64 index = 7;
    ParametersOnLine::SkipOverrun(started, now, interval, next, index);
    QCOMPARE(next, nextAfter);
    QCOMPARE(index, 7 + skipped);
}

// ---------------------------------------------------------------- runs

void TstOnLine::runStoresEverySampleOnTheGrid_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("pty") << QStringLiteral("pty");
}

void TstOnLine::runStoresEverySampleOnTheGrid()
{
    QFETCH(QString, kind);
    // A slower clock than most runs': the link's set-up and reply waits and
    // the grid's tolerance are then tens of milliseconds of real time.
    Timing::setSpeedUp(10.0);
    START_SIM(a, "Arvel-12-4", kind);
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:50.000"));
    plan({a.record}, {QStringLiteral("P1")}, QStringLiteral("2025-03-05 10:00:00"),
         QStringLiteral("2025-03-05 10:00:20"));
    ParametersOnLine *d = startRun();
    QVERIFY(d->Waiting);
    QCOMPARE(d->Run->SampleCount, qint64(21));
    QCOMPARE(d->Run->IntervalMs, qint64(1000));
    auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("项目1结果"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("项目1统计"));

    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 20000);
    QVERIFY2(m_Boxes->boxes.isEmpty(), qPrintable(m_Boxes->texts().join(" | ")));
    // The worker's last report reaches the line through the dialog's queue,
    // a moment after the end of the worker turned the button.
    QTRY_COMPARE(information(d), QStringLiteral("采集结束。"));

    Tool::Struct_Parameters project;
    QVERIFY(Tool::getParameters(project, QStringLiteral("P1")));
    QCOMPARE(project.Serial, QStringList{a.record.Serial});
    QCOMPARE(project.StartTime, QStringLiteral("2025-03-05 10:00:00"));
    QCOMPARE(project.Interval, QStringLiteral("1"));
    QCOMPARE(project.Channel.size(), 16);
    QCOMPARE(project.Channel.first(), QStringLiteral("1-1"));
    QCOMPARE(project.MX_B_M.first(), QStringLiteral("1.00000"));
    QCOMPARE(project.Type.first(), QStringLiteral("热敏电阻")); // as the collector reports it

    const QList<Tool::Struct_ParametersData> rows = samples(QStringLiteral("P1"));
    // Every planned grid point is either stored or, after an overrun on a
    // loaded machine, skipped and counted.
    QVERIFY2(fewSkipped(d->Run->Skipped, 21), qPrintable(QStringLiteral("%1 skipped").arg(d->Run->Skipped)));
    QCOMPARE(rows.size() + d->Run->Skipped, qint64(21));
    // The set-up worker waits for the planned start and no longer (the
    // set-up itself may take past it over the link of a busy machine). The
    // run begins as soon as the dialog has stored the project rows (a busy
    // disk may take a moment for that), and its first scan is at its own
    // beginning, before the second grid point. How soon a busy machine's
    // window gets to it in between is not the run's.
    const QDateTime planned = at("2025-03-05 10:00:00.000");
    QDateTime setUp, reached;
    {
        QMutexLocker lock(&m_SetUpMutex);
        setUp = m_SetUp;
        reached = m_StartReached;
    }
    QVERIFY(setUp.isValid() && reached.isValid());
    QVERIFY2(reached > planned && reached < qMax(setUp, planned).addMSecs(5000),
             qPrintable(reached.toString(Qt::ISODateWithMs) + QStringLiteral(", set up ")
                        + setUp.toString(Qt::ISODateWithMs)));
    const QDateTime begun = d->Run->StartTime;
    const QDateTime rowsMade = QDateTime::fromString(project.CreateTime, kTime); // whole seconds
    QVERIFY2(begun >= reached && begun < rowsMade.addMSecs(1000 + 5000),
             qPrintable(begun.toString(Qt::ISODateWithMs) + QStringLiteral(", rows made ") + project.CreateTime));
    const QDateTime first = rows.first().time;
    QVERIFY2(first >= begun && first < begun.addMSecs(1000),
             qPrintable(begun.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + first.toString(Qt::ISODateWithMs)));
    checkGrid(rows, 1000, 400);
    for (const Tool::Struct_ParametersData &row : rows)
        QCOMPARE(row.values.size(), 16);
    QCOMPARE(rows.last().values.first(), QString::number(a.raw.first(), 'f', 10));
    QVERIFY(notifications().isEmpty());
    if (kind == QLatin1String("tcp"))
        QTRY_COMPARE(a.sim->connectionCount(), 0); // links closed at the end

    // Ended: the button closes the dialog.
    d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
}

void TstOnLine::threeHourGridDoesNotDrift()
{
    // Three hours at one sample a minute, in a few seconds of test time:
    // every cycle starts on the grid of the first, the last as well as the
    // second (a pacing that slept from "now" would drift by its overhead).
    Timing::setSpeedUp(2000.0);
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    c.Interval = 60;
    AcquisitionClock::setWallOrigin(at("2025-03-05 07:59:59.000"));
    m_System->DataSave = true;
    const QString name = QStringLiteral("Long-") + QString::number(QCoreApplication::applicationPid());
    plan({c}, {name}, QStringLiteral("2025-03-05 08:00:00"), QStringLiteral("2025-03-05 11:00:00"));
    ParametersOnLine *d = startRun();
    QCOMPARE(d->Run->SampleCount, qint64(181));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 30000);
    // CSV batches every 20 minutes on the grid of the files' start: the
    // 08:20 ... 10:40 batches were due during the run (the 11:00 one perhaps
    // too). At this speed a busy machine may start the files and the run
    // minutes of protocol time after the planned start, never before it.
    m_Files << QCoreApplication::applicationDirPath() + "/Data/" + name + "-2025-03-05.csv";
    {
        QMutexLocker lock(&d->Run->QueueMutex);
        const QDateTime next = d->Run->CsvNextWrite;
        QVERIFY2(next >= at("2025-03-05 11:00:00.000") && next <= d->Run->StartTime.addSecs(200 * 60),
                 qPrintable(next.toString(Qt::ISODateWithMs) + QStringLiteral(", run begun ")
                            + d->Run->StartTime.toString(Qt::ISODateWithMs)));
    }
    const qint64 skipped = d->Run->Skipped;
    m_Dialog.reset();
    const QList<Tool::Struct_ParametersData> rows = samples(name);
    QVERIFY2(fewSkipped(skipped, 181), qPrintable(QStringLiteral("%1 skipped").arg(skipped)));
    QCOMPARE(rows.size() + skipped, qint64(181));
    QFile csv(QCoreApplication::applicationDirPath() + "/Data/" + name + "-2025-03-05.csv");
    QVERIFY(csv.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    csv.remove();
    QCOMPARE(lines.size(), 1 + rows.size());
    for (int k = 0; k < rows.size(); ++k)
        QCOMPARE(lines[k + 1].section(',', 0, 0), rows[k].time.toString("yyyy-MM-dd hh:mm:ss.zzz"));
    for (int k = 0; k < rows.size(); ++k) {
        // Scan s reads s * 100 + channel: no sample lost or repeated.
        QCOMPARE(rows[k].values.first(), QString::number((k + 1) * 100.0 + 1, 'f', 10));
    }
    checkGrid(rows, 60000, 30000);
    // The last grid point is at or after the planned end (unless the busy
    // machine made the run skip it: then the one before).
    QVERIFY2(rows.last().time >= at("2025-03-05 11:00:00.000").addSecs(skipped > 0 ? -60 : 0),
             qPrintable(rows.last().time.toString(Qt::ISODateWithMs)));
    QVERIFY(notifications().isEmpty());
}

void TstOnLine::overrunSkipsToTheNextGridPoint()
{
    // A scan that takes 2.5 intervals: the run goes on at the next grid
    // point ahead, never with scans back to back, and still ends at its
    // planned end. A slower clock than the other runs': the scan right
    // after the slow one must lie within 400 ms of its grid point (a scan
    // right after the slow one would lie 500 ms off), which leaves a busy
    // machine 200 ms of real time for a late cycle.
    Timing::setSpeedUp(2.0);
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({c}, {"Slow"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:00:10"));
    ParametersOnLine *d = startRun();
    FakeCollector *fake = m_Fakes.first();
    QTRY_VERIFY_WITH_TIMEOUT(fake->scans >= 2, 20000);
    fake->slowScanMs = 2500;
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 30000);
    const auto rows = samples("Slow");
    QVERIFY2(rows.size() >= 5 && rows.size() <= 9, qPrintable(QString::number(rows.size())));
    QCOMPARE(rows.size() + d->Run->Skipped, qint64(11));
    int slow = 1;
    for (int k = 1; k < rows.size(); ++k) {
        const qint64 gap = rows[k - 1].time.msecsTo(rows[k].time);
        QVERIFY2(gap >= 500, qPrintable(QStringLiteral("rows %1 ms apart").arg(gap)));
        if (gap > rows[slow - 1].time.msecsTo(rows[slow].time))
            slow = k;
    }
    const qint64 longest = rows[slow - 1].time.msecsTo(rows[slow].time);
    QVERIFY2(longest >= 2500, qPrintable(QString::number(longest)));
    // Every sample on the grid of the first; the one after the slow scan
    // too, which a scan right after it would put half an interval off.
    checkGrid(rows, 1000, 400);
    const qint64 after = gridDelays(rows, 1000).at(slow);
    QVERIFY2(after < 400, qPrintable(QString::number(after)));
    QVERIFY2(rows.last().time < d->Run->StartTime.addMSecs(10500), qPrintable(rows.last().time.toString(Qt::ISODateWithMs)));
    QVERIFY(notifications().isEmpty());
}

void TstOnLine::overrunPastTheEndCountsTheRunsPointsOnly()
{
    // Three grid points; the first scan takes five intervals. The run ends
    // with the one sample, and the points it passed over are the two left
    // of the run, not the five the stall spans.
    Timing::setSpeedUp(10.0);
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({c}, {"Stall"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:00:02"));
    ParametersOnLine *d = startRun();
    m_Fakes.first()->slowScanMs = 5000;
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 20000);
    QCOMPARE(samples("Stall").size(), 1);
    QCOMPARE(d->Run->Skipped, qint64(2));
}

void TstOnLine::threeProjectsFromTwoCollectors()
{
    Timing::setSpeedUp(10.0); // the links' waits long enough for a busy machine
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    START_SIM(b, "Arvel-6-2", QStringLiteral("pty"));
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({a.record, b.record}, {"Alpha", "Beta", "Gamma"}, QStringLiteral("2025-03-05 10:00:00"),
         QStringLiteral("2025-03-05 10:00:02"));
    // Alpha: collector 1 channels 1-4 and collector 2 channel 1; Beta: the
    // rest of collector 1, scaled; Gamma: collector 2 from its third channel;
    // collector 2's second channel in no project.
    QList<Struct_ParametersChannel> channels = channelsOf({a.record, b.record}, [](int d, int k) {
        if (d == 0)
            return k < 4 ? 0 : 1;
        return k == 0 ? 0 : k == 1 ? -1 : 2;
    });
    for (Struct_ParametersChannel &c : channels) {
        if (c.ProjectIndex == 1) {
            c.M = 2.0;
            c.B = -1.5;
            c.DisplayUnit = QStringLiteral("°F");
        }
    }
    m_System->ProjectChannel = channels;
    ParametersOnLine *d = startRun();
    auto *tabs = d->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QCOMPARE(tabs->count(), 6);
    QCOMPARE(tabs->tabText(4), QStringLiteral("项目3结果"));
    QCOMPARE(tabs->tabText(5), QStringLiteral("项目3统计"));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 20000);
    QVERIFY2(m_Boxes->boxes.isEmpty(), qPrintable(m_Boxes->texts().join(" | ")));

    Tool::Struct_Parameters alpha, beta, gamma;
    QVERIFY(Tool::getParameters(alpha, "Alpha"));
    QVERIFY(Tool::getParameters(beta, "Beta"));
    QVERIFY(Tool::getParameters(gamma, "Gamma"));
    const QString b1 = "2-" + b.record.CHSerial[0];
    QCOMPARE(alpha.Channel, QStringList({"1-1", "1-2", "1-3", "1-4", b1}));
    QCOMPARE(alpha.Serial, QStringList({a.record.Serial, b.record.Serial}));
    QCOMPARE(beta.Channel.size(), 12);
    QCOMPARE(beta.MX_B_M.first(), QStringLiteral("2.00000"));
    QCOMPARE(beta.MX_B_B.first(), QStringLiteral("-1.50000"));
    QCOMPARE(beta.DisplayUnit.first(), QStringLiteral("°F"));
    QCOMPARE(gamma.Channel.size(), b.record.CHSerial.size() - 2);
    QVERIFY(!gamma.Channel.contains("2-" + b.record.CHSerial[1]));

    const auto ra = samples("Alpha"), rb = samples("Beta"), rg = samples("Gamma");
    // Three grid points, each stored or, after an overrun on a loaded
    // machine, skipped.
    QVERIFY(!ra.isEmpty());
    QCOMPARE(ra.size() + d->Run->Skipped, qint64(3));
    QCOMPARE(rb.size(), ra.size());
    QCOMPARE(rg.size(), ra.size());
    for (int k = 0; k < ra.size(); ++k) {
        // The rows of one cycle carry the one time of that cycle.
        QCOMPARE(ra[k].time, rb[k].time);
        QCOMPARE(ra[k].time, rg[k].time);
    }
    const auto value = [](double v) { return QString::number(v, 'f', 10); };
    QCOMPARE(ra[0].values, QStringList({value(a.raw[0]), value(a.raw[1]), value(a.raw[2]), value(a.raw[3]),
                                        value(b.raw[0])}));
    QCOMPARE(rb[0].values.first(), value(2.0 * a.raw[4] - 1.5));
    QCOMPARE(rb[0].values.last(), value(2.0 * a.raw[15] - 1.5));
    QCOMPARE(rg[0].values.first(), value(b.raw[2]));
    QCOMPARE(rg[0].values.size(), b.raw.size() - 2);
    // Each project's tabs were fed with its own values.
    for (int i = 0; i < 3; ++i)
        QVERIFY(d->StatisticsViews[i]->Table()->model()->rowCount() >= 1);
    QCOMPARE(d->StatisticsViews[1]->Units(), QStringList{QStringLiteral("°F")});
}

void TstOnLine::setupFailuresAreReportedAtOnce_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("other serial") << "serial" << QStringLiteral("序列号不匹配，请检查连接的设备是否为对应序列号的设备！");
    QTest::newRow("other channel count") << "channels" << QStringLiteral("通道参数与设备不匹配!");
    QTest::newRow("no link") << "link" << QStringLiteral("设备连接失败,请退出重试！");
}

void TstOnLine::setupFailuresAreReportedAtOnce()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    START_SIM(b, "Arvel-12-4", QStringLiteral("tcp"));
    if (fault == QLatin1String("serial"))
        b.record.Serial = QStringLiteral("ARV9999999");
    if (fault == QLatin1String("channels")) {
        b.record.CHSerial.removeLast();
        b.record.CHUnit.removeLast();
    }
    if (fault == QLatin1String("link"))
        b.sim->stop();
    // Planned an hour ahead: the failure must not wait for it.
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:00:00.000"));
    plan({a.record, b.record}, {"P"}, QStringLiteral("2025-03-05 10:00:00"), QString());
    m_System->ProjectChannel = channelsOf({a.record, b.record}, [](int, int) { return 0; });
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 20000);
    QCOMPARE(m_Boxes->texts(), QStringList{message});
    QVERIFY(AcquisitionClock::now() < at("2025-03-05 09:10:00.000"));
    QVERIFY(!d->Waiting);
    QVERIFY(!d->Run->AcquisitionThread);
    QCOMPARE(projectRows("P"), 0);
    QVERIFY(samples("P").isEmpty());
    // The dialog can be closed now, and closes the link it opened.
    QVERIFY(d->close());
    m_Dialog.reset();
    QTRY_COMPARE(a.sim->connectionCount(), 0);
}

void TstOnLine::runWaitingForStartCanBeStopped()
{
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:00:00.000"));
    plan({a.record}, {"Later"}, QStringLiteral("2025-03-05 10:00:00"), QString());
    ParametersOnLine *d = startRun();
    QTRY_COMPARE_WITH_TIMEOUT(information(d), QStringLiteral("开始等待中..."), 10000);
    // The wait overlay is gone so the operator can reach the button.
    QTRY_VERIFY(!d->Waiting);
    QCOMPARE(button(d), kStop);
    m_Boxes->queueAnswer(QMessageBox::Ok);
    d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
    QCOMPARE(information(d), QStringLiteral("提前终止采集。"));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 5000);
    QCOMPARE(m_Boxes->texts(), QStringList({QStringLiteral("是否停止数据采集？"), QStringLiteral("手动停止采集！")}));
    QCOMPARE(projectRows("Later"), 0);
}

void TstOnLine::runDoesNotStartWithoutProjectRows()
{
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    plan({a.record}, {"NoRows"}, QStringLiteral("2000-01-01 00:00:00"), QString());
    {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("drop table Parameters")));
    }
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 20000);
    QCOMPARE(m_Boxes->boxes.size(), 1);
    QVERIFY(m_Boxes->texts().first().startsWith(QStringLiteral("项目保存失败，采集未开始！")));
    QVERIFY(!d->Run->AcquisitionThread);
    QVERIFY(samples("NoRows").isEmpty());
}

void TstOnLine::stopAndCloseWhileRunning()
{
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    plan({a.record}, {"Stopped"}, QStringLiteral("2000-01-01 00:00:00"), QString());
    ParametersOnLine *d = startRun();
    QCOMPARE(d->Run->SampleCount, ParametersOnLine::kNoEnd);
    QTRY_VERIFY_WITH_TIMEOUT(samples("Stopped").size() >= 2, 20000);

    // Neither the close button nor Esc ends a run.
    QVERIFY(!d->close());
    QCOMPARE(m_Boxes->texts(), QStringList{QStringLiteral("正在采集中，请先结束！")});
    QTest::keyClick(d, Qt::Key_Escape);
    QVERIFY(d->isVisible());

    auto *ok = d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
    m_Boxes->queueAnswer(QMessageBox::Cancel);
    ok->click();
    QCOMPARE(button(d), kStop);
    QVERIFY(!d->Run->Stop);
    const MessageSeam::ButtonTexts words{{QMessageBox::Ok, QStringLiteral("确定")},
                                         {QMessageBox::Cancel, QStringLiteral("取消")}};
    QCOMPARE(m_Boxes->last().text, QStringLiteral("是否停止数据采集？"));
    QCOMPARE(m_Boxes->last().buttonTexts, words);
    QCOMPARE(m_Boxes->last().defaultButton, QMessageBox::Ok);
    m_Boxes->queueAnswer(QMessageBox::Ok);
    ok->click();
    QCOMPARE(information(d), QStringLiteral("提前终止采集。"));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 5000);
    QCOMPARE(information(d), QStringLiteral("提前终止采集。"));
    // What the run scanned before the stop reaches the file; nothing after.
    QTRY_VERIFY_WITH_TIMEOUT(allStored(d), 10000);
    const int stored = samples("Stopped").size();
    QTest::qWait(100);
    QCOMPARE(samples("Stopped").size(), stored);
    QVERIFY(d->close());
}

// ---------------------------------------------------------------- recovery

void TstOnLine::recovery_data()
{
    // How the link fails after the second sample, and what the run writes.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("paused");
    const QString failed = QStringLiteral("数据获取失败。");
    const QString reconnect = QStringLiteral("设备重新连接。");
    const QString connected = QStringLiteral("设备连接成功。");
    // The driver tries a read three times itself: three lost replies make
    // one failed read, six a failed read and a failed retry.
    QTest::newRow("retry succeeds") << "noReply3" << QStringList{failed} << false;
    QTest::newRow("reopen after the pause") << "noReply6" << QStringList{failed, reconnect, connected} << true;
    QTest::newRow("link cut") << "cut" << QStringList{failed, reconnect, connected} << true;
    QTest::newRow("other channels after reopen")
        << "channels"
        << QStringList{failed, reconnect, QStringLiteral("设备重新连接失败：ARV1240001: 通道参数与设备不匹配!"),
                       QStringLiteral("进入手动重连模式！"), QStringLiteral("手动重连成功！")}
        << true;
    QTest::newRow("other collector after reopen")
        << "serial"
        << QStringList{failed, reconnect, QStringLiteral("设备重新连接失败：ARV1240001: 序列号不匹配，请检查连接的设备是否为对应序列号的设备！"),
                       QStringLiteral("进入手动重连模式！"), QStringLiteral("手动重连成功！")}
        << true;
}

void TstOnLine::recovery()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, expected);
    QFETCH(bool, paused);
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    QCOMPARE(a.record.Serial, QStringLiteral("ARV1240001"));
    // Thermistor channels 1 to 11 on (the humidity channels 13 to 16 always
    // are): a set that another of the same size can replace.
    const quint32 oneToEleven = 0x7FF, twoToTwelve = 0xFFE;
    if (fault == QLatin1String("channels")) {
        a.sim->registers().setU32(0x0003, oneToEleven);
        const int twelve = a.record.CHSerial.indexOf(QStringLiteral("12"));
        QVERIFY(twelve >= 0);
        a.record.CHSerial.removeAt(twelve);
        a.record.CHUnit.removeAt(twelve);
    }
    const int channelCount = a.record.CHSerial.size();
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({a.record}, {"R"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:01:00"));
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(samples("R").size() >= 2, 20000);

    const QDateTime failedAt = AcquisitionClock::now();
    if (fault == QLatin1String("noReply3"))
        a.sim->injectFault(SimFault::noReply(3).onFunction(0x03));
    else if (fault == QLatin1String("noReply6"))
        a.sim->injectFault(SimFault::noReply(6).onFunction(0x03));
    else if (fault == QLatin1String("cut"))
        a.sim->injectFault(SimFault::closeMidReply(1).onFunction(0x03));
    else if (fault == QLatin1String("serial")) {
        // Another collector answers on the link after the reopen.
        a.sim->injectFault(SimFault::noReply(6).onFunction(0x03));
        a.sim->registers().setText(0x0011, "ARV9999999", 5);
    } else if (fault == QLatin1String("channels")) {
        // The same collector, with another set of channels of the same size:
        // its values would land on the project's other channels.
        a.sim->injectFault(SimFault::noReply(6).onFunction(0x03));
        a.sim->registers().setU32(0x0003, twoToTwelve);
    }
    if (fault == QLatin1String("serial") || fault == QLatin1String("channels")) {
        QTRY_COMPARE_WITH_TIMEOUT(button(d), kGoOn, 20000);
        QTRY_VERIFY(m_Boxes->texts().contains(QStringLiteral("通讯异常，请设备关机重试！")));
        a.sim->registers().setText(0x0011, "ARV1240001", 5);
        if (fault == QLatin1String("channels"))
            a.sim->registers().setU32(0x0003, oneToEleven);
        m_Boxes->queueAnswer(QMessageBox::Retry); // 继续: reconnect
        d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->click();
        // The operator reads the dialog's own words on the three buttons.
        const MessageSeam::ButtonTexts words{{QMessageBox::Abort, QStringLiteral("终止")},
                                             {QMessageBox::Retry, QStringLiteral("继续")},
                                             {QMessageBox::Cancel, QStringLiteral("取消")}};
        QCOMPARE(m_Boxes->last().text, QStringLiteral("是否终止项目？"));
        QCOMPARE(m_Boxes->last().buttonTexts, words);
        QCOMPARE(m_Boxes->last().defaultButton, QMessageBox::Abort);
        QTRY_COMPARE_WITH_TIMEOUT(button(d), kStop, 10000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 60000);
    QTRY_COMPARE(notifications(QStringLiteral("通讯异常")), expected);

    const QList<Tool::Struct_ParametersData> rows = samples("R");
    // Every stored sample is complete and stamped by its own scan: times
    // strictly rising, none twice, none before the failure that is later
    // than the scan after it.
    QVERIFY(rows.size() >= 3);
    for (int k = 1; k < rows.size(); ++k) {
        QVERIFY(rows[k - 1].time < rows[k].time);
        QCOMPARE(rows[k].values.size(), channelCount);
    }
    // The recovered sample ends the longest gap: after the failure, and after
    // the 25 s pause when the links were reopened.
    int recovered = 1;
    for (int k = 2; k < rows.size(); ++k)
        if (rows[k - 1].time.msecsTo(rows[k].time) > rows[recovered - 1].time.msecsTo(rows[recovered].time))
            recovered = k;
    QVERIFY(rows[recovered].time > failedAt);
    const qint64 gap = rows[recovered - 1].time.msecsTo(rows[recovered].time);
    if (paused)
        QVERIFY2(gap >= 25000, qPrintable(QString::number(gap)));
    else
        QVERIFY2(gap > 3000 && gap < 25000, qPrintable(QString::number(gap)));
    // After recovery the run goes on at 1 s, on a grid counted from the end
    // of the recovery: the next scan a full interval after the recovered one
    // (never two samples at once), then on the grid (a cycle held up by a
    // busy machine may come late, the grid does not move).
    if (recovered + 1 < rows.size()) {
        const qint64 next = rows[recovered].time.msecsTo(rows[recovered + 1].time);
        QVERIFY2(next >= 950, qPrintable(QString::number(next)));
        checkGrid(rows.mid(recovered + 1), 1000, 400);
    }
    QVERIFY(rows.last().time >= at("2025-03-05 10:01:00.000"));
}

void TstOnLine::shortScanIsAFailedRead()
{
    // A scan with one value too few would put every later value on the wrong
    // channel: it is a failed read, recovered like any other.
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({c}, {"Short"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:00:05"));
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(m_Fakes.first()->scans >= 1, 20000);
    m_Fakes.first()->shortScans = 2; // the read and its retry
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d) && allStored(d), 20000);
    QTRY_COMPARE(notifications(QStringLiteral("通讯异常")),
                 QStringList({"数据获取失败。", "设备重新连接。", "设备连接成功。"}));
    const auto rows = samples("Short");
    // Every grid point stored (the failed one by the recovered scan) or,
    // after an overrun on a loaded machine, skipped.
    QCOMPARE(rows.size() + d->Run->Skipped, qint64(6));
    for (const auto &row : rows) {
        QCOMPARE(row.values.size(), 4);
        // Channel n of a scan reads <scan> * 100 + n: nothing shifted.
        for (int n = 1; n <= 4; ++n)
            QCOMPARE(qRound(row.values[n - 1].toDouble()) % 100, n);
    }
    QCOMPARE(m_Fakes.first()->opens.load(), 2);
}

void TstOnLine::stopDuringRecovery_data()
{
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("during the 25 s pause") << false
                                           << QStringList({"数据获取失败。", "设备重新连接。"});
    QTest::newRow("in manual reconnect mode")
        << true
        << QStringList({"数据获取失败。", "设备重新连接。", "设备重新连接失败：FK00000001: 设备连接失败,请退出重试！",
                        "进入手动重连模式！"});
}

void TstOnLine::stopDuringRecovery()
{
    QFETCH(bool, manual);
    QFETCH(QStringList, expected);
    // A slower clock than most runs': the 25 s pause is then 5 s of real
    // time, room for a busy machine to get the stop in during it.
    Timing::setSpeedUp(5.0);
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord();
    plan({c}, {"Halt"}, QStringLiteral("2000-01-01 00:00:00"), QString());
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(samples("Halt").size() >= 1, 20000);
    FakeCollector *fake = m_Fakes.first();
    if (manual)
        fake->failedOpens = 1;
    fake->failedScans = 2;
    auto *ok = d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
    if (manual) {
        QTRY_COMPARE_WITH_TIMEOUT(button(d), kGoOn, 20000);
        QTRY_VERIFY(m_Boxes->texts().contains(QStringLiteral("通讯异常，请设备关机重试！")));
        m_Boxes->queueAnswer(QMessageBox::Abort); // 终止
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(notifications().contains(QStringLiteral("设备重新连接。")), 20000);
        m_Boxes->queueAnswer(QMessageBox::Ok);
    }
    // No cycle comes while the run recovers: what it scanned before is all
    // in the file, and stays all after the stop.
    QTRY_VERIFY_WITH_TIMEOUT(allStored(d), 10000);
    const int stored = samples("Halt").size();
    const qint64 stopped = AcquisitionClock::monotonicMs();
    ok->click();
    QCOMPARE(information(d), QStringLiteral("提前终止采集。"));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 60000);
    // Within a step of the pause (100 ms) and the worker's join, not at the
    // end of the 25 s pause, which the stop came early in: on the run's own
    // clock, under half the pause (2.5 s of real time for a busy machine).
    const qint64 took = AcquisitionClock::monotonicMs() - stopped;
    QVERIFY2(took < 25000 / 2, qPrintable(QString::number(took)));
    QCOMPARE(information(d), QStringLiteral("提前终止采集。"));
    // The recovery's reports reach the database through the dialog's queue
    // and the writer, a moment after the worker ended.
    QTRY_COMPARE(notifications(QStringLiteral("通讯异常")), expected);
    QCOMPARE(samples("Halt").size(), stored);
    QVERIFY(!fake->open);
}

void TstOnLine::lockedDatabaseDuringRun()
{
    // Three collectors; another process takes the database's write lock for
    // many cycles and well past the writer's lock wait, while limit alarms,
    // alarm-mail failures and a link fault all want notification rows. Every
    // cycle is stored once, no two rows of a project share a time, the
    // message line tells of the wait and of its end, and the window never
    // freezes.
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    START_SIM(b, "Arvel-6-2", QStringLiteral("tcp"));
    START_SIM(c, "Arvel-12-4", QStringLiteral("tcp"));
    Timing::setSpeedUp(10.0);
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    const QString tag = QStringLiteral("-") + QString::number(QCoreApplication::applicationPid());
    const QStringList names{"LockA" + tag, "LockB" + tag, "LockC" + tag};
    plan({a.record, b.record, c.record}, names, QStringLiteral("2025-03-05 10:00:00"),
         QStringLiteral("2025-03-05 10:01:00"));
    m_System->DataSave = true;
    m_System->EmailInterval = 0;
    m_System->EmailAutoTrigger = true;
    m_System->EmailAddress = QStringList{QStringLiteral("ops@example.com")};
    m_System->ProjectChannel[0].LowEnable = true; // always below: an alarm every tick
    m_System->ProjectChannel[0].Low = 1000.0;

    // The GUI thread's longest pause between two 10 ms timer ticks.
    QElapsedTimer tick;
    qint64 stall = 0;
    QTimer probe;
    probe.setInterval(10);
    connect(&probe, &QTimer::timeout, [&] {
        if (tick.isValid())
            stall = qMax(stall, tick.elapsed());
        tick.start();
    });
    probe.start();

    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(samples(names[0]).size() >= 5, 20000);
    DatabaseLock lock;
    lock.start(m_Dir->filePath(QStringLiteral("DAQ.db3")));
    QTRY_VERIFY_WITH_TIMEOUT(lock.held(), 20000);
    b.sim->injectFault(SimFault::noReply(3).onFunction(0x03)); // a failed read, retried
    QTRY_VERIFY_WITH_TIMEOUT(information(d).contains(QStringLiteral("个样本等待保存到数据库")), 20000);
    // The window's first drawings (fonts, the charts' first ranges) are not
    // what is measured: the pauses while the lock holds and ends are.
    qInfo() << "longest GUI pause before the lock took hold:" << stall << "ms";
    stall = 0;
    // Held over many cycles and several of the writer's one-second waits.
    QTRY_VERIFY_WITH_TIMEOUT(d->Run->Store->CurrentStatus().Waiting >= 20, 30000);
    const int storedDuringLock = samples(names[0]).size();
    lock.letGo();
    QTRY_VERIFY_WITH_TIMEOUT(lock.released(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(information(d).contains(QStringLiteral("等待的样本已保存到数据库")), 20000);
    probe.stop();
    qInfo() << "longest GUI pause while the database was locked and after:" << stall << "ms";
    QVERIFY2(stall < 1000, qPrintable(QString::number(stall)));
    QVERIFY(samples(names[0]).size() >= storedDuringLock + 20);
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 60000);
    QCOMPARE(d->Run->Store->CurrentStatus().GivenUp, qint64(0));
    QVERIFY2(m_Boxes->boxes.isEmpty(), qPrintable(m_Boxes->texts().join(" | ")));
    m_Dialog.reset(); // the last CSV batch

    // Every cycle the run made (each one reached the CSV file) is in the
    // database exactly once, for every project, at one time per cycle.
    QList<QDateTime> cycleTimes;
    for (int p = 0; p < 3; ++p) {
        const QString file = QCoreApplication::applicationDirPath() + "/Data/" + names[p] + "-2025-03-05.csv";
        m_Files << file;
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        QList<QDateTime> csvTimes;
        for (const QString &line : lines.mid(1))
            csvTimes << at(line.section(',', 0, 0));
        const auto rows = samples(names[p]);
        QList<QDateTime> dbTimes;
        for (const auto &row : rows)
            dbTimes << row.time;
        QCOMPARE(dbTimes, csvTimes);
        for (int k = 1; k < dbTimes.size(); ++k)
            QVERIFY2(dbTimes[k - 1] < dbTimes[k], qPrintable(dbTimes[k].toString(Qt::ISODateWithMs)));
        if (p == 0)
            cycleTimes = dbTimes;
        else
            QCOMPARE(dbTimes, cycleTimes);
    }
    QVERIFY2(cycleTimes.size() >= 40, qPrintable(QString::number(cycleTimes.size())));
    // The notifications of the locked stretch were stored once it ended.
    QVERIFY(notifications(QStringLiteral("通讯异常")).contains(QStringLiteral("数据获取失败。")));
    QVERIFY(notifications(QStringLiteral("下限通知")).size() >= 10);
}

void TstOnLine::unstorableSamplesAreCountedAndKeptInCsv()
{
    // The sample table is gone: every cycle waits in the writer's backlog
    // (here 2 cycles), the next is given up; the operator sees both counts,
    // is asked before closing gives the waiting ones up, and finds the
    // stretch in the notification log. The CSV file has every sample. A
    // slower clock than the other runs': a point skipped after an overrun on
    // a busy machine would leave the backlog short of full.
    Timing::setSpeedUp(5.0);
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord(2);
    m_FakeChannels = 2;
    m_System->DataSave = true;
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    const QString name = QStringLiteral("NoStore-") + QString::number(QCoreApplication::applicationPid());
    plan({c}, {name}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:00:02"));
    {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("drop table ParametersData")));
    }
    ParametersOnLine *d = startRun();
    d->Run->BacklogLimit = 2;
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 20000);
    QCOMPARE(d->Run->Skipped, qint64(0));
    // The state and the writer's counts reach the line through queues of
    // their own.
    QTRY_COMPARE_WITH_TIMEOUT(information(d),
                              QStringLiteral("采集结束。 | 2个样本等待保存到数据库 | 1个样本未能保存到数据库"), 10000);

    auto *ok = d->findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
    m_Boxes->queueAnswer(QMessageBox::Cancel);
    ok->click();
    QCOMPARE(m_Boxes->last().text, QStringLiteral("仍有2个样本未保存到数据库，关闭窗口将放弃这些样本。是否关闭？"));
    QCOMPARE(m_Boxes->last().defaultButton, QMessageBox::Cancel);
    QVERIFY(d->result() != QDialog::Accepted);
    m_Boxes->queueAnswer(QMessageBox::Ok);
    ok->click();
    QCOMPARE(d->result(), int(QDialog::Accepted));
    m_Dialog.reset(); // the writer's last try, the last CSV batch

    const QString file = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/") + name
                         + QStringLiteral("-2025-03-05.csv");
    m_Files << file;
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 3);
    QCOMPARE(lines.first(), QStringLiteral("Time,1-1(℃),1-2(℃)"));
    // The log tells of the stretch the CSV file alone keeps.
    QCOMPARE(notifications(QStringLiteral("通讯异常")),
             QStringList{QStringLiteral("3个样本未能保存到数据库（%1 至 %2）。")
                             .arg(lines.at(1).section(',', 0, 0), lines.at(3).section(',', 0, 0))});
}

// ---------------------------------------------------------------- limits

void TstOnLine::limitsNotifyAndMailOncePerInterval()
{
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    // Channel 1 reads 19.5, channel 2 exactly its upper limit 30, channel 3
    // 30.25: lower on 1, upper on 2 (equal: no alarm) and 3.
    a.sim->registers().setFloat64(0x0019, 19.5);
    a.sim->registers().setFloat64(0x0019 + 4, 30.0);
    a.sim->registers().setFloat64(0x0019 + 8, 30.25);
    m_System->EmailInterval = 1; // minutes
    m_System->EmailAutoTrigger = true;
    m_System->EmailAddress = QStringList{QStringLiteral("ops@example.com")};
    // The links' waits of most runs (150 ms): a read that a busy machine
    // made miss a shorter one would be one more "通讯异常" notification.
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    a.record.Interval = 10;
    plan({a.record}, {"L"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:02:30"));
    QList<Struct_ParametersChannel> &channels = m_System->ProjectChannel;
    channels[0].LowEnable = true;
    channels[0].Low = 20.0;
    channels[1].HighEnable = true;
    channels[1].High = 30.0;
    channels[2].HighEnable = true;
    channels[2].High = 30.0;
    channels[3].LowEnable = true; // 0 < reading: never
    channels[3].Low = 0.0;
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 30000);
    // Each mail session fails at once (no mail server configured), which the
    // queue reports as a notification.
    QTRY_VERIFY_WITH_TIMEOUT(d->Run->EmailQueue && d->Run->EmailQueue->Pending() == 0
                                 && notifications(QStringLiteral("通讯异常")).size()
                                        == notifications(QStringLiteral("下限通知")).size(),
                             10000);
    m_Dialog.reset();

    const QStringList low = notifications(QStringLiteral("下限通知"));
    const QStringList high = notifications(QStringLiteral("上限通知"));
    // 16 samples over 2.5 minutes, one batch a minute: at 0, 1 and 2 min.
    QVERIFY2(low.size() >= 2 && low.size() <= 3, qPrintable(low.join(" | ")));
    QCOMPARE(high.size(), low.size());
    QCOMPARE(low.first(), QStringLiteral("1-1 低于下限:19.500"));
    QCOMPARE(high.first(), QStringLiteral("1-3 高于上限:30.250"));
    // One mail per batch, through the one queue of the run.
    QCOMPARE(int(m_Mails.loadAcquire()), low.size());
    QCOMPARE(notifications(QStringLiteral("通讯异常")).size(), low.size()); // unconfigured mail reported
    QCOMPARE(ParametersOnLine::AlarmBody(at("2025-03-05 10:00:00.004"), {low.first(), high.first()}),
             QStringLiteral("2025-03-05 10:00:00\r\n1-1 低于下限:19.500\r\n1-3 高于上限:30.250"));
}

// ---------------------------------------------------------------- CSV

void TstOnLine::csvFilesSplitAtMidnight()
{
    START_SIM(a, "Arvel-12-4", QStringLiteral("tcp"));
    a.sim->registers().setFloat64(0x0019, 23.514);
    m_System->DataSave = true;
    AcquisitionClock::setWallOrigin(at("2025-03-05 23:59:30.000"));
    // A name with path separators stays inside "Data".
    const QString name = QStringLiteral("../Night/") + QString::number(QCoreApplication::applicationPid());
    const QString safe = OnLineCsvWriter::SafeFileName(name);
    QVERIFY(!safe.contains('/') && !safe.startsWith('.'));
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
    QDir().mkpath(folder);
    // An older file of the first day with other columns is not appended to.
    const QString older = folder + safe + QStringLiteral("-2025-03-05.csv");
    {
        QFile f(older);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
        f.write("Time,1-1(℃)\n2025-03-05 08:00:00.000,1.00\n");
    }
    plan({a.record}, {name}, QStringLiteral("2025-03-05 23:59:40"), QStringLiteral("2025-03-06 00:00:20"));
    m_System->ProjectChannel = channelsOf({a.record}, [](int, int k) { return k < 2 ? 0 : -1; });
    ParametersOnLine *d = startRun();
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 30000);
    const qint64 skipped = d->Run->Skipped;
    m_Dialog.reset(); // the last batch is written when the run ends

    const auto read = [](const QString &path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringList();
        QTextStream in(&f);
        QStringList lines;
        while (!in.atEnd())
            lines << in.readLine();
        return lines;
    };
    const QString first = folder + safe + QStringLiteral("-2025-03-05(2).csv");
    const QString second = folder + safe + QStringLiteral("-2025-03-06.csv");
    m_Files << older << first << second;
    const QStringList kept = read(older), day1 = read(first), day2 = read(second);
    QFile::remove(older);
    QFile::remove(first);
    QFile::remove(second);
    QCOMPARE(kept.size(), 2);
    QCOMPARE(day1.value(0), QStringLiteral("Time,1-1(℃),1-2(℃)"));
    QCOMPARE(day2.value(0), day1.value(0));
    // 23:59:40 .. 23:59:59 in the first day's file, 00:00:00 .. 00:00:20 in
    // the second's: each row in the file of its own date, every stored
    // sample once, in order. A busy machine may begin the run a little
    // late or skip a point after an overrun.
    const auto rows = samples(name);
    QCOMPARE(rows.size() + skipped, qint64(41));
    QStringList times;
    for (const QString &line : day1.mid(1) + day2.mid(1))
        times << line.section(',', 0, 0);
    QStringList stored;
    for (const auto &row : rows)
        stored << row.time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    QCOMPARE(times, stored);
    QVERIFY2(day1.size() - 1 >= 10 && day2.size() - 1 >= 10, qPrintable(QStringLiteral("%1 + %2 rows").arg(day1.size() - 1).arg(day2.size() - 1)));
    for (const QString &line : day1.mid(1))
        QVERIFY2(line.startsWith(QStringLiteral("2025-03-05 23:59:")), qPrintable(line));
    for (const QString &line : day2.mid(1))
        QVERIFY2(line.startsWith(QStringLiteral("2025-03-06 00:00:")), qPrintable(line));
    QCOMPARE(day1.at(1).section(',', 1, 1), QStringLiteral("23.51"));
    QCOMPARE(day1.at(1).count(','), 2);
}

void TstOnLine::csvWriterKeepsRowsAndNames()
{
    QCOMPARE(OnLineCsvWriter::SafeFileName("A:B"), QStringLiteral("A_B"));
    QCOMPARE(OnLineCsvWriter::SafeFileName(".."), QStringLiteral("_"));
    QCOMPARE(OnLineCsvWriter::SafeFileName("a\\b/c*?\"<>|"), QStringLiteral("a_b_c______"));
    QCOMPARE(OnLineCsvWriter::SafeFileName("x\ny. "), QStringLiteral("x_y"));
    QCOMPARE(OnLineCsvWriter::SafeFileName(""), QStringLiteral("_"));

    // The folder cannot be made (a file has its name): the rows are kept.
    QTemporaryDir dir;
    const QString folder = dir.filePath("out");
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    OnLineCsvWriter w;
    w.Setup(folder, {"A:B", ".."}, {{"1-1(℃)"}, {"1-2(℃)"}});
    Struct_OnLineData s;
    s.Time = at("2025-03-05 12:00:00.250");
    s.Data = {{1.234}, {5.678}};
    QString error;
    QVERIFY(!w.Write({s}, 1, error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(w.PendingRows(), 2);

    // Once the folder can be made, the kept rows go first.
    QVERIFY(QFile::remove(folder));
    s.Time = at("2025-03-05 12:00:01.250");
    error.clear();
    QVERIFY2(w.Write({s}, 1, error), qPrintable(error));
    QCOMPARE(w.PendingRows(), 0);
    const auto content = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
    };
    QCOMPARE(content(folder + "/A_B-2025-03-05.csv"),
             QStringLiteral("Time,1-1(℃)\n2025-03-05 12:00:00.250,1.2\n2025-03-05 12:00:01.250,1.2\n"));
    QCOMPARE(content(folder + "/_-2025-03-05.csv"),
             QStringLiteral("Time,1-2(℃)\n2025-03-05 12:00:00.250,5.7\n2025-03-05 12:00:01.250,5.7\n"));

    // A later writer of the same project and columns appends to that file.
    OnLineCsvWriter again;
    again.Setup(folder, {"A:B"}, {{"1-1(℃)"}});
    QVERIFY(again.CreateFiles(QDate(2025, 3, 5), error));
    QCOMPARE(again.FileOf(0, QDate(2025, 3, 5)), folder + "/A_B-2025-03-05.csv");

    // Two projects of one run whose names make the same file name never
    // share a file, even with the same columns.
    OnLineCsvWriter twins;
    twins.Setup(folder, {"T:1", "T_1"}, {{"1-1(℃)"}, {"1-1(℃)"}});
    QVERIFY(twins.CreateFiles(QDate(2025, 3, 5), error));
    QCOMPARE(twins.FileOf(0, QDate(2025, 3, 5)), folder + "/T_1-2025-03-05.csv");
    QCOMPARE(twins.FileOf(1, QDate(2025, 3, 5)), folder + "/T_1-2025-03-05(2).csv");

    // A name longer than a file name may be (200 Chinese characters are 600
    // bytes): the name part is cut, the date and "(n)" kept, the project
    // name itself unchanged.
    const QString longName = QString(200, QChar(0x6e29)) + QStringLiteral("x");
    const QString part = OnLineCsvWriter::SafeFileName(longName);
    QVERIFY(longName.startsWith(part));
    QVERIFY(QFile::encodeName(part + "-2025-03-05(999).csv").size() <= 255);
    QVERIFY(QFile::encodeName(part + QChar(0x6e29) + "-2025-03-05(999).csv").size() > 255);
    // Never half a character: a surrogate pair stays whole.
    const QString pairs = QString::fromUtf8("\xF0\x9F\x8C\xA1").repeated(100);
    QVERIFY(!OnLineCsvWriter::SafeFileName(pairs).endsWith(QString::fromUtf8("\xF0\x9F\x8C\xA1").left(1)));
    QCOMPARE(OnLineCsvWriter::SafeFileName(pairs).size() % 2, 0);
    OnLineCsvWriter longWriter;
    longWriter.Setup(folder, {longName, longName}, {{"1-1(℃)"}, {"1-2(℃)"}});
    error.clear();
    QVERIFY2(longWriter.CreateFiles(QDate(2025, 3, 5), error), qPrintable(error));
    QCOMPARE(QFileInfo(longWriter.FileOf(0, QDate(2025, 3, 5))).fileName(), part + "-2025-03-05.csv");
    QCOMPARE(QFileInfo(longWriter.FileOf(1, QDate(2025, 3, 5))).fileName(), part + "-2025-03-05(2).csv");
    s.Time = at("2025-03-05 12:00:02.250");
    QVERIFY2(longWriter.Write({s}, 1, error), qPrintable(error));
    QCOMPARE(content(longWriter.FileOf(1, QDate(2025, 3, 5))),
             QStringLiteral("Time,1-2(℃)\n2025-03-05 12:00:02.250,5.7\n"));
}

namespace {

// A place to write that fills up. Where the test may mount one (root), a
// 64 KiB tmpfs that a filler file fills; else a file-size limit on this
// process just past the file's present size (a write beyond it fails with
// EFBIG; SIGXFSZ is ignored), lifted again by free().
class SmallDisk
{
public:
    explicit SmallDisk(const QString &dir) : m_Dir(dir)
    {
        QDir().mkpath(dir);
        m_Mounted = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", 0, "size=64k") == 0;
        getrlimit(RLIMIT_FSIZE, &m_Limit);
    }
    ~SmallDisk()
    {
        free();
        if (m_Mounted)
            ::umount2(QFile::encodeName(m_Dir).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_Mounted; }

    // Leaves about `room` bytes for `file` to grow.
    bool fill(const QString &file, qint64 room)
    {
        if (!m_Mounted) {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_Limit;
            limit.rlim_cur = rlim_t(QFileInfo(file).size() + room);
            m_Limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
            return m_Limited;
        }
        // tmpfs counts whole pages: fill every free one; the file keeps the
        // rest of its own last page.
        QFile filler(m_Dir + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
        return true;
    }
    void free()
    {
        if (m_Limited)
            setrlimit(RLIMIT_FSIZE, &m_Limit);
        m_Limited = false;
        QFile::remove(m_Dir + QStringLiteral("/filler"));
    }

private:
    QString m_Dir;
    bool m_Mounted = false;
    bool m_Limited = false;
    rlimit m_Limit{};
};

} // namespace

void TstOnLine::csvBatchCutByFullDiskIsTakenBack()
{
    // A disk that fills in the middle of a batch: the file goes back to its
    // last whole line, and the batch is written once, whole, when there is
    // room again. No line is repeated or cut.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("disk"));
    SmallDisk disk(folder);
    qInfo() << (disk.mounted() ? "a full 64 KiB tmpfs" : "a file-size limit");
    OnLineCsvWriter w;
    w.Setup(folder, {"Full"}, {{"1-1(℃)", "1-2(℃)"}});
    QString error;
    QVERIFY2(w.CreateFiles(QDate(2025, 3, 5), error), qPrintable(error));
    const QString file = w.FileOf(0, QDate(2025, 3, 5));
    QDateTime t = at("2025-03-05 12:00:00.000");
    const auto batch = [&t](int n) {
        QList<Struct_OnLineData> out;
        for (int k = 0; k < n; ++k) {
            Struct_OnLineData s;
            s.Time = t;
            s.Data = {{double(k), -double(k)}};
            out << s;
            t = t.addMSecs(250);
        }
        return out;
    };
    QVERIFY2(w.Write(batch(10), 3, error), qPrintable(error));
    const qint64 before = QFileInfo(file).size();

    QVERIFY(disk.fill(file, 1000));
    QVERIFY(!w.Write(batch(400), 3, error)); // about 16 KB: cannot fit
    QCOMPARE(QFileInfo(file).size(), before);
    QCOMPARE(w.PendingRows(), 400);

    disk.free();
    error.clear();
    QVERIFY2(w.Write(batch(5), 3, error), qPrintable(error));
    QCOMPARE(w.PendingRows(), 0);
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 10 + 400 + 5);
    QDateTime expected = at("2025-03-05 12:00:00.000");
    for (const QString &line : lines.mid(1)) {
        QCOMPARE(line.section(',', 0, 0), expected.toString("yyyy-MM-dd hh:mm:ss.zzz"));
        QCOMPARE(line.count(','), 2);
        expected = expected.addMSecs(250);
    }
}

void TstOnLine::csvCreateFailureIsShownAtOnce()
{
    // The CSV folder cannot be made: the operator reads it on the message
    // line as soon as the run starts, beside the run's own state, and once
    // the folder can be made the rows are all there.
    m_UseFake = true;
    Tool::Struct_Collection c = fakeRecord(2);
    m_FakeChannels = 2;
    m_System->DataSave = true;
    AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
    plan({c}, {"Blocked"}, QStringLiteral("2025-03-05 10:00:00"), QStringLiteral("2025-03-05 10:00:05"));
    const QString folder = m_Dir->filePath(QStringLiteral("Data"));
    {
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    ParametersOnLine *d = startRun();
    d->Run->CsvFolder = folder + QLatin1Char('/');
    QTRY_VERIFY_WITH_TIMEOUT(information(d).contains(QStringLiteral(" 采集中...")), 20000);
    QTRY_VERIFY(information(d).endsWith(QStringLiteral(" 采集中... | CSV文件创建失败，稍后重试。")));
    QVERIFY(QFile::remove(folder));
    QTRY_VERIFY_WITH_TIMEOUT(runEnded(d), 20000);
    // The run's last batch reaches the file and the line no longer warns.
    QTRY_COMPARE_WITH_TIMEOUT(information(d), QStringLiteral("采集结束。"), 10000);
    const qint64 skipped = d->Run->Skipped;
    m_Dialog.reset();
    QFile f(folder + QStringLiteral("/Blocked-2025-03-05.csv"));
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + samples("Blocked").size());
    QCOMPARE(lines.size() - 1 + skipped, qint64(6));
}

// The longest runs in parts of their own (the CMake file sets PARTS 3).
DAQ_TEST_MAIN_PARTS(TstOnLine, "recovery",
                    "lockedDatabaseDuringRun limitsNotifyAndMailOncePerInterval runStoresEverySampleOnTheGrid")
#include "tst_online.moc"
