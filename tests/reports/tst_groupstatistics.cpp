// Statistics of a group of values as the live view and the reports show them.
#include "GroupStatistics.h"

#include <QtTest>

#include <cmath>

class TstGroupStatistics : public QObject
{
    Q_OBJECT

private slots:
    void compute_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("maxIndex");
        QTest::addColumn<double>("min");
        QTest::addColumn<int>("minIndex");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        // Equal extremes name the first position; divisor n, not n - 1.
        QTest::newRow("ties") << QList<double>{5, 7, 7, 3} << 7.0 << 1 << 3.0 << 3 << 5.5 << std::sqrt(2.75);
        // The minimum 1 appears at positions 1 and 3, and the expected index is 1. The squared
        // deviations from the mean 2 add up to 6, and 6 / 4 gives 1.5.
        QTest::newRow("equal minimums") << QList<double>{2, 1, 4, 1} << 4.0 << 2 << 1.0 << 1 << 2.0 << std::sqrt(1.5);
        QTest::newRow("rising") << QList<double>{1, 2, 3, 4} << 4.0 << 3 << 1.0 << 0 << 2.5 << std::sqrt(1.25);
        QTest::newRow("one value") << QList<double>{-12.5} << -12.5 << 0 << -12.5 << 0 << -12.5 << 0.0;
        QTest::newRow("all equal") << QList<double>{3, 3, 3} << 3.0 << 0 << 3.0 << 0 << 3.0 << 0.0;
        // The mean is -2 and the squared deviations are 1, 1 and 0, so 2 / 3 is the variance.
        QTest::newRow("negative") << QList<double>{-1, -3, -2} << -1.0 << 0 << -3.0 << 1 << -2.0 << std::sqrt(2.0 / 3);
    }
    void compute()
    {
        QFETCH(QList<double>, values);
        QFETCH(double, max);
        QFETCH(int, maxIndex);
        QFETCH(double, min);
        QFETCH(int, minIndex);
        QFETCH(double, mean);
        QFETCH(double, deviation);
        const GroupStatistics s = GroupStatistics::Compute(values);
        QCOMPARE(s.Count, values.size());
        QCOMPARE(s.Max, max);
        QCOMPARE(s.MaxIndex, maxIndex);
        QCOMPARE(s.Min, min);
        QCOMPARE(s.MinIndex, minIndex);
        QCOMPARE(s.Mean, mean);
        // The deviation comes out of a square root, so it is compared within a tolerance rather
        // than exactly.
        QVERIFY(qAbs(s.Deviation - deviation) < 1e-12);
        QCOMPARE(s.MaxMinusMin(), s.Max - s.Min);
        QCOMPARE(s.MaxMinusMean(), s.Max - s.Mean);
        QCOMPARE(s.MeanMinusMin(), s.Mean - s.Min);
    }

    void noValues()
    {
        // An empty input keeps both indices at -1 and the deviation at zero, so nothing is divided
        // by a zero count.
        const GroupStatistics s = GroupStatistics::Compute({});
        QCOMPARE(s.Count, 0);
        QCOMPARE(s.MaxIndex, -1);
        QCOMPARE(s.MinIndex, -1);
        QCOMPARE(s.Deviation, 0.0);
    }
};

QTEST_APPLESS_MAIN(TstGroupStatistics)
#include "tst_groupstatistics.moc"
