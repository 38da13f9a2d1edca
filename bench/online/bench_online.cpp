// Acquisition benchmark.
//
// 1. An online run over three simulated 68-channel thermocouple collectors
//    (loopback TCP) at the smallest interval they allow, for N cycles
//    (argument 1, default 20), storing into a real database file. Per cycle:
//    the time the scans take, and the time our own code adds beyond them
//    (scaling, handing the cycle's rows to the database writer, queueing;
//    the writer's one transaction per cycle runs on its own thread), as a
//    share of the interval (goal: at most 5 %); and the deviation of each
//    cycle's start from the time grid, first half against second half of
//    the run (goal: not growing with the run's length).
// 2. The memory of the live views of one 68-channel project (statistics
//    table with 100,000 samples; chart, which redraws on every sample, with
//    12,000 of four channels, argument 2) (goal: flat once their caps are
//    reached).
//
// Last line: "online: <own work per cycle in % of the interval>".
#include "Collection.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "ParametersChart.h"
#include "ParametersOnLine.h"
#include "ParametersStatistics.h"
#include "SimServer.h"
#include "Struct_Channel.h"
#include "Struct_System.h"
#include "ToolSqlUp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const char kModel[] = "Arvel-TC";

double rssMb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : -1;
}

bool probe(SimServer &sim, Tool::Struct_Collection &r)
{
    r.Model = QString::fromLatin1(kModel);
    r.Rate = QStringLiteral("标准");
    r.SignalMode = QStringLiteral("网络");
    r.Signal1 = QStringLiteral("127.0.0.1");
    r.Signal2 = QString::number(sim.port());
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
    r.Interval = dev->GetScanTime(r.Rate, channels.size());
    return !channels.isEmpty();
}

double mean(const QList<qint64> &v)
{
    double s = 0;
    for (qint64 x : v)
        s += double(x);
    return v.isEmpty() ? 0 : s / v.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int cycles = argc > 1 ? qMax(4, QByteArray(argv[1]).toInt()) : 20;
    qSetMessagePattern(QStringLiteral("%{if-warning}%{message}%{endif}%{if-critical}%{message}%{endif}"));

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(dir.filePath(QStringLiteral("DAQ.db3")));
        if (!db.open() || !ToolSqlUp().createMissingTables()) {
            std::fprintf(stderr, "database\n");
            return 1;
        }
    }
    MessageSeamRecorder boxes;

    // ---- 1. the run
    SimServer sims[3] = {SimServer(QString::fromLatin1(kModel)), SimServer(QString::fromLatin1(kModel)),
                         SimServer(QString::fromLatin1(kModel))};
    Struct_System system;
    system.DataAccuracy = 2;
    for (int i = 0; i < 3; ++i) {
        Tool::Struct_Collection r;
        if (!sims[i].startTcp() || !probe(sims[i], r)) {
            std::fprintf(stderr, "simulator %d\n", i + 1);
            return 1;
        }
        system.ProjectCollection << r;
        system.ProjectName << QStringLiteral("Bench%1").arg(i + 1);
        for (int k = 0; k < r.CHSerial.size(); ++k) {
            Struct_ParametersChannel c;
            c.DeviceIndex = i;
            c.ProjectIndex = i;
            c.Channel = r.CHSerial[k];
            c.Unit = r.CHUnit[k];
            c.DisplayUnit = c.Unit;
            c.M = 1.0001;
            c.B = 0.01;
            system.ProjectChannel << c;
        }
    }
    const double interval = system.ProjectCollection.first().Interval;
    const QDateTime now = QDateTime::currentDateTime();
    system.StartTime = now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    system.EndTime = now.addMSecs(qint64((cycles - 1) * interval * 1000) + 1000)
                         .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    std::printf("run: 3 x %d channels, interval %.3f s, about %d cycles\n",
                int(system.ProjectCollection.first().CHSerial.size()), interval, cycles);

    ParametersOnLine::Struct_CycleCost cost;
    QList<Tool::Struct_ParametersData> rows;
    {
        ParametersOnLine dialog;
        dialog.SetSystem(&system);
        dialog.show();
        auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButton_OK"));
        QElapsedTimer limit;
        limit.start();
        const qint64 budget = qint64((cycles + 20) * interval * 1000) + 20000;
        while (button->text() != QStringLiteral("结束") && limit.elapsed() < budget) {
            app.processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(5);
        }
        cost = dialog.CycleCost();
    }
    for (const QString &t : boxes.texts())
        std::fprintf(stderr, "box: %s\n", qPrintable(t));
    Tool::getParametersData(rows, QStringLiteral("Bench1"));
    std::sort(rows.begin(), rows.end(), Tool::lessTime);
    if (cost.Cycles < 2 || rows.size() < 4) {
        std::fprintf(stderr, "the run did not sample (%lld cycles)\n", cost.Cycles);
        return 1;
    }
    const double scanMs = cost.ScanNs / 1e6 / cost.Cycles;
    const double ownMs = cost.OwnNs / 1e6 / cost.Cycles;
    const double ownPct = 100.0 * ownMs / (interval * 1000.0);
    QList<qint64> early, late;
    const qint64 step = qRound64(interval * 1000.0);
    qint64 worst = 0;
    for (int k = 0; k < rows.size(); ++k) {
        const qint64 off = qAbs(rows.first().time.msecsTo(rows[k].time) - k * step);
        (k < rows.size() / 2 ? early : late) << off;
        worst = qMax(worst, off);
    }
    std::printf("cycles: %lld, scans %.2f ms per cycle, own work %.3f ms per cycle (max %.3f ms)\n",
                cost.Cycles, scanMs, ownMs, cost.OwnMaxNs / 1e6);
    std::printf("grid deviation: first half mean %.1f ms, second half mean %.1f ms, worst %lld ms\n",
                mean(early), mean(late), worst);

    // ---- 2. the views
    {
        QList<Struct_ParametersChannel> channels;
        QStringList labels, units;
        for (const Struct_ParametersChannel &c : qAsConst(system.ProjectChannel)) {
            if (c.DeviceIndex != 0)
                continue;
            channels << c;
            labels << ParametersOnLine::ChannelLabel(c);
            units << c.DisplayUnit;
        }
        QList<double> values;
        for (int i = 0; i < channels.size(); ++i)
            values << 20.0 + i * 0.01;
        // Statistics table of all 68 channels, 100,000 samples.
        {
            ParametersStatistics statistics;
            statistics.Init(2, labels, units);
            QDateTime t = QDateTime::currentDateTime();
            const double before = rssMb();
            QElapsedTimer timer;
            timer.start();
            std::printf("statistics view, %d channels, memory growth (MB):", int(channels.size()));
            for (int n = 1; n <= 100000; ++n) {
                values[n % values.size()] += 0.5;
                statistics.AddSample(t, values);
                t = t.addSecs(1);
                if (n % 20000 == 0)
                    std::printf(" %dk %.1f", n / 1000, rssMb() - before);
            }
            std::printf(" (%.1f s)\n", timer.elapsed() / 1000.0);
        }
        // The chart redraws on every sample, which makes 100,000 of them a
        // matter of many minutes: its memory is measured on four channels,
        // well past its caps (10,000 points per graph, 36,000 table rows).
        {
            channels = channels.mid(0, 4);
            ParametersChart chart;
            chart.Init(&system, channels);
            QList<double> four = values.mid(0, 4);
            QDateTime t = QDateTime::currentDateTime();
            const double before = rssMb();
            QElapsedTimer timer;
            timer.start();
            const int total = argc > 2 ? QByteArray(argv[2]).toInt() : 12000;
            std::printf("chart view, 4 channels, memory growth (MB):");
            for (int n = 1; n <= total; ++n) {
                four[n % 4] += 0.5;
                chart.AddSample(t, four);
                t = t.addSecs(1);
                if (n % 3000 == 0)
                    std::printf(" %dk %.1f", n / 1000, rssMb() - before);
                std::fflush(stdout);
            }
            std::printf(" (%.1f s)\n", timer.elapsed() / 1000.0);
        }
    }

    std::printf("online: %.3f %% of the interval\n", ownPct);
    return 0;
}
