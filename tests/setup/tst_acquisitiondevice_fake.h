#pragma once

// A collector double for the collector list page: a plausible four-channel
// thermistor collector whose conversation fails at one scripted step of the
// connection test, so each failure of the road can be reached exactly.
#include "Collection.h"

#include <QList>
#include <QString>
#include <QThread>
#include <atomic>

class ScriptedCollector : public Collection
{
    Q_OBJECT
public:
    // Step at which the conversation fails: "" (none), "open" (first open),
    // "clock", "channels", "open2" (open of the scan worker), "collect",
    // "scan", "count" (one value too few).
    QString failAt;
    QString identity = QStringLiteral("FK00000001");
    double minimum = 0.1;

    // Open takes this long (ms), like a link that is slow to come up.
    int openDelayMs = 0;
    // Counts drivers deleted while one of their calls was still running.
    static std::atomic<int> &deletedWhileBusy()
    {
        static std::atomic<int> n{0};
        return n;
    }
    ~ScriptedCollector() override
    {
        if (busy)
            ++deletedWhileBusy();
    }

    std::atomic<bool> busy{false};
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    // The list the page handed to GetChannels (read after the worker ended).
    QList<Struct_Channel> probed;
    QList<Struct_Channel> collected;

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

    bool Open(QString, QString, QString, QString &result) override
    {
        busy = true;
        if (openDelayMs > 0)
            QThread::msleep(openDelayMs);
        busy = false;
        const int n = ++opens;
        if ((failAt == QLatin1String("open") && n == 1) || (failAt == QLatin1String("open2") && n == 2)) {
            result = QStringLiteral("Open Error");
            return false;
        }
        result = identity;
        return true;
    }
    bool Close() override { ++closes; return true; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }

    QStringList GetSpeedList() override { return {QStringLiteral("标准")}; }
    QStringList GetCommList() override { return {QStringLiteral("网络"), QStringLiteral("串口")}; }
    QStringList GetFilterList() override { return {}; }
    QStringList GetBaudList(QString &def) override
    {
        def = QStringLiteral("9600");
        return {QStringLiteral("4800"), def, QStringLiteral("115200")};
    }
    double GetScanTime(QString, int) override { return minimum; }
    QStringList GetParameterHeaders() override { return {}; }
    QList<bool> GetParameterEnable(QString) override { return QList<bool>() << false; }
    int GetChannelCount() override { return 4; }
    QStringList GetChannelList() override { return {"1", "2", "3", "4"}; }
    QStringList GetTypeList(int) override { return {QStringLiteral("热敏电阻")}; }
    QStringList GetUnitList(QString) override { return {QStringLiteral("℃"), QStringLiteral("Ω")}; }
    QStringList GetWireList(QString) override { return {QStringLiteral("二线制")}; }
    QStringList GetRangeList(QString) override { return {QStringLiteral("R(T)"), QStringLiteral("T(R)")}; }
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
    bool SetChannelParameter(Struct_Channel) override { return false; }
    bool GetChannelParameter(Struct_Channel &) override { return false; }
    bool SetChannels(QList<Struct_Channel>, QString &) override { return false; }
    QList<bool> GetParameterMask() override { return {false, false, false, false, false, false}; }
    bool GetParameters(QString &, QString &, QString &, QString &, QString &, QString &, QString &,
                       QString &) override
    {
        return false;
    }
    bool SetParameters(QString, QString, QString, QString, QString, QString, QString &) override
    {
        return false;
    }
};
