#pragma once

// A collector double for the online run where the simulator cannot produce
// the case (a scan with one value too few) or where the link itself would
// only slow a test of the pacing clock down (a three-hour grid): it answers
// at once, with scans whose values a test can follow.
#include "FakeCollection.h"
#include "Timing.h"

#include <QMutex>
#include <QMutexLocker>

class FakeCollector : public FakeCollection
{
    Q_OBJECT
public:
    explicit FakeCollector(int channels = 4, const QString &identity = QStringLiteral("FK00000001"))
        : FakeCollection(channels)
    {
        this->identity = identity;
        scanTime = 0.001;
    }

    // Scans still to come that return one value too few / fail outright.
    std::atomic<int> shortScans{0};
    std::atomic<int> failedScans{0};
    std::atomic<int> scans{0};
    // The next scan takes this long (protocol ms), as a slow collector's.
    std::atomic<int> slowScanMs{0};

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
        if (const int slow = slowScanMs.exchange(0))
            Timing::sleepMs(slow);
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

private:
    QMutex m_Mutex;
    int m_Collect = 0;
};
