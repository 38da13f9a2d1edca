#pragma once

// A collector double for the online run where the simulator cannot produce
// the case (a scan with one value too few) or where the link itself would
// only slow a test of the pacing clock down (a three-hour grid): it answers
// at once, with scans whose values a test can follow.
#include "Collection.h"

#include <QMutex>
#include <QMutexLocker>
#include <atomic>

class FakeCollector : public Collection
{
    Q_OBJECT
public:
    explicit FakeCollector(int channels = 4, const QString &identity = QStringLiteral("FK00000001"))
        : m_Count(channels), m_Identity(identity)
    {
    }

    // Scans still to come that return one value too few / fail outright.
    std::atomic<int> shortScans{0};
    std::atomic<int> failedScans{0};
    std::atomic<int> failedOpens{0};
    std::atomic<int> opens{0};
    std::atomic<int> scans{0};
    std::atomic<bool> open{false};

    static QStringList numbers(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QString::number(i);
        return out;
    }

    bool Open(QString, QString, QString, QString &result) override
    {
        ++opens;
        if (failedOpens > 0) {
            --failedOpens;
            result = QStringLiteral("Open Error");
            return false;
        }
        open = true;
        result = m_Identity;
        return true;
    }
    bool Close() override
    {
        open = false;
        return true;
    }
    bool IsOpen() override { return open; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }

    QStringList GetSpeedList() override { return {QStringLiteral("标准")}; }
    QStringList GetCommList() override { return {QStringLiteral("网络")}; }
    QStringList GetFilterList() override { return {}; }
    QStringList GetBaudList(QString &def) override
    {
        def = QStringLiteral("9600");
        return {def};
    }
    double GetScanTime(QString, int) override { return 0.001; }
    QStringList GetParameterHeaders() override { return {}; }
    QList<bool> GetParameterEnable(QString) override { return QList<bool>() << false; }
    int GetChannelCount() override { return m_Count; }
    QStringList GetChannelList() override { return numbers(m_Count); }
    QStringList GetTypeList(int) override { return {QStringLiteral("热敏电阻")}; }
    QStringList GetUnitList(QString) override { return {QStringLiteral("℃")}; }
    QStringList GetWireList(QString) override { return {QStringLiteral("二线制")}; }
    QStringList GetRangeList(QString) override { return {QStringLiteral("R(T)")}; }
    bool GetChannels(QList<Struct_Channel> &channels) override
    {
        QList<Struct_Channel> out;
        for (int n = 1; n <= m_Count; ++n) {
            Struct_Channel c;
            c.channel = n;
            c.Type = QStringLiteral("热敏电阻");
            c.Range = QStringLiteral("R(T)");
            c.Wire = QStringLiteral("二线制");
            c.Unit = QStringLiteral("℃");
            out << c;
        }
        channels = out;
        return true;
    }
    bool SetCollect(QString, double, QList<Struct_Channel> channels) override
    {
        QMutexLocker lock(&m_Mutex);
        m_Collect = channels.size();
        return true;
    }
    // Channel n of scan s reads s * 100 + n: a shifted or dropped value shows.
    bool ReadOneScan(QList<double> &values) override
    {
        if (!open)
            return false;
        if (failedScans > 0) {
            --failedScans;
            return false;
        }
        const int s = ++scans;
        QMutexLocker lock(&m_Mutex);
        int n = m_Collect;
        if (shortScans > 0) {
            --shortScans;
            --n;
        }
        values.clear();
        for (int i = 1; i <= n; ++i)
            values << s * 100.0 + i;
        return true;
    }
    bool ReadScan(QList<double> &values) override { return ReadOneScan(values); }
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

private:
    int m_Count;
    QString m_Identity;
    QMutex m_Mutex;
    int m_Collect = 0;
};
