#pragma once

// A collector double for the collector list page: a plausible four-channel
// thermistor collector whose conversation fails at one scripted step of the
// connection test, so each failure of the road can be reached exactly.
#include "FakeCollection.h"

#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

// Holds a collector's open until the test lets it go, like a link that is
// slow to come up. Owned by the test, so it outlives the driver it holds.
struct OpenGate
{
    std::atomic<bool> entered{false}; // the open has begun (stays set)
    std::atomic<bool> released{false};
};

class ScriptedCollector : public FakeCollection
{
    Q_OBJECT
public:
    // Step at which the conversation fails: "" (none), "open" (first open),
    // "clock", "channels", "open2" (open of the scan worker), "collect",
    // "scan", "count" (one value too few).
    QString failAt;
    double minimum = 0.1;

    // When set, Open waits at this gate until released (at most 30 s).
    OpenGate *gate = nullptr;
    // Counts drivers deleted while one of their calls was still running.
    static std::atomic<int> &deletedWhileBusy()
    {
        static std::atomic<int> n{0};
        return n;
    }

    ScriptedCollector()
    {
        comms = QStringList{QStringLiteral("网络"), QStringLiteral("串口")};
        bauds = QStringList{QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("115200")};
        units[QStringLiteral("热敏电阻")] = QStringList{QStringLiteral("℃"), QStringLiteral("Ω")};
        ranges[QStringLiteral("热敏电阻")] = QStringList{QStringLiteral("R(T)"), QStringLiteral("T(R)")};
    }
    ~ScriptedCollector() override
    {
        if (busy)
            ++deletedWhileBusy();
    }

    std::atomic<bool> busy{false};
    // The list the page handed to GetChannels (read after the worker ended).
    QList<Struct_Channel> probed;
    QList<Struct_Channel> collected;

    // What GetChannels reports: channel 4 measures a resistance.
    static QList<Struct_Channel> configuration()
    {
        QList<Struct_Channel> list;
        for (int n = 1; n <= 4; ++n) {
            Struct_Channel c;
            c.channel = n;
            c.Type = QStringLiteral("热敏电阻");
            c.Range = QStringLiteral("R(T)");
            c.Wire = QStringLiteral("二线制");
            c.Unit = n == 4 ? QStringLiteral("Ω") : QStringLiteral("℃");
            list << c;
        }
        return list;
    }

    // The link texts of the last open (read after the worker ended).
    QString openedWith;

    bool Open(QString mode, QString signal1, QString signal2, QString &result) override
    {
        openedWith = signal1 + QLatin1Char('|') + signal2;
        busy = true;
        if (gate) {
            gate->entered = true;
            const QDeadlineTimer limit(30000);
            while (!gate->released && !limit.hasExpired())
                QThread::msleep(1);
        }
        busy = false;
        return FakeCollection::Open(mode, signal1, signal2, result);
    }
    double GetScanTime(QString, int) override { return minimum; }
    bool SetTime(QDateTime) override { return failAt != QLatin1String("clock"); }
    bool GetChannels(QList<Struct_Channel> &channels) override
    {
        probed = channels;
        if (failAt == QLatin1String("channels"))
            return false;
        channels = configuration();
        return true;
    }
    bool SetCollect(QString, double, QList<Struct_Channel> channels) override
    {
        collected = channels;
        return failAt != QLatin1String("collect");
    }
    bool ReadScan(QList<double> &values) override
    {
        if (failAt == QLatin1String("scan"))
            return false;
        values.clear();
        const int n = collected.size() - (failAt == QLatin1String("count") ? 1 : 0);
        for (int i = 0; i < n; ++i)
            values << 20.5 + i;
        return true;
    }
    bool ReadOneScan(QList<double> &values) override { return ReadScan(values); }

protected:
    bool OpenFails(int n) override
    {
        return (failAt == QLatin1String("open") && n == 1) || (failAt == QLatin1String("open2") && n == 2);
    }
};
