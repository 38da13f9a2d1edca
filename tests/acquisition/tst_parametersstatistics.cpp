// Statistics tab: every figure checked against values worked out here by a
// different route (sorting, long double sums) rather than the view's own pass.
#include <QHeaderView>
#include <QRandomGenerator>
#include <QAbstractItemModel>
#include <QTableView>
#include <QtTest>

#include <algorithm>
#include <cmath>

#include "ParametersStatistics.h"

namespace {

// The 125 ms part makes the time column's millisecond field visible. Local time lets toString on
// the expected side match the view's text without zone conversion.
const QDateTime T0 = QDateTime(QDate(2026, 5, 4), QTime(8, 30, 0, 125), Qt::LocalTime);

// Looks up the table by object name and ties it to Table(). Q_ASSERT only checks this in debug
// builds.
QTableView *tableOf(ParametersStatistics &view)
{
    QTableView *t = view.findChild<QTableView *>(QStringLiteral("tableWidget_Statistics"));
    Q_ASSERT(t && t == view.Table());
    return t;
}

QVariant data(QTableView *t, int row, int column, int role = Qt::DisplayRole)
{
    return t->model()->data(t->model()->index(row, column), role);
}

QString cell(QTableView *t, int row, int column)
{
    const QVariant v = data(t, row, column);
    return v.isValid() ? v.toString() : QStringLiteral("<none>");
}

int rowTotal(QTableView *t)
{
    return t->model()->rowCount();
}

int columns(QTableView *t)
{
    return t->model()->columnCount();
}

QString header(QTableView *t, int column)
{
    return t->model()->headerData(column, Qt::Horizontal).toString();
}

QString fixed(long double v, int decimals)
{
    QString s = QString::number(double(v), 'f', decimals);
    if (s.startsWith('-') && s.count('0') + s.count('.') == s.size() - 1)
        s.remove(0, 1);
    return s;
}

// The nine cells of one group, computed independently: extremes by sorting
// (stable, so the first channel of equal extremes is found first), mean and
// deviation in long double with the two-pass population form.
QStringList expected(const QList<double> &x, const QStringList &labels, int decimals)
{
    QList<int> order;
    for (int i = 0; i < x.size(); ++i)
        order << i;
    // A descending stable sort puts the lowest index first among equal maxima. For {5,7,7,3} the
    // order becomes 1,2,0,3, so maxAt is 1 and the label is "1-2".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] > x[b]; });
    const int maxAt = order.first();
    // Re-sorting the already stable order keeps equal values in index order. For {3,7,3,5} the
    // descending order 1,3,0,2 becomes 0,2,3,1, so minAt is 0 and the label is "1-1".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return x[a] < x[b]; });
    const int minAt = order.first();
    long double sum = 0;
    for (double v : x)
        sum += v;
    // x must not be empty; randomSamples skips empty groups before calling this.
    const long double mean = sum / x.size();
    long double sq = 0;
    for (double v : x)
        sq += (v - mean) * (v - mean);
    // Population form, dividing by n. For {5,7,7,3} the mean is 5.5 and the squared deviations sum
    // to 11, so 11/4 = 2.75, whose square root is about 1.658, giving "1.66".
    const long double sd = std::sqrt(sq / x.size());
    // Cell order is max, max channel, min, min channel, mean, range, max minus mean, mean minus
    // min, deviation.
    return {fixed(x[maxAt], decimals),        labels[maxAt],
            fixed(x[minAt], decimals),        labels[minAt],
            fixed(mean, decimals),            fixed(x[maxAt] - x[minAt], decimals),
            fixed(x[maxAt] - mean, decimals), fixed(mean - x[minAt], decimals),
            fixed(sd, decimals)};
}

// Group g fills columns 1+9g through 9+9g after the time column 0. Group 1 is columns 10 to 18,
// which is why a two-unit table has 19 columns.
QStringList rowCells(QTableView *t, int row, int group)
{
    QStringList out;
    for (int c = 0; c < 9; ++c)
        out << cell(t, row, 1 + 9 * group + c);
    return out;
}

} // namespace

class TestParametersStatistics : public QObject
{
    Q_OBJECT

private slots:
    void headers_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("firstUnit");
        QTest::addColumn<QString>("secondUnit");
        // One unit gives the time column plus 9. Groups follow the order units first appear in, so
        // the first channel's unit always leads.
        QTest::newRow("one unit") << QStringList{"℃", "℃", "℃"} << 10 << "℃" << QString();
        QTest::newRow("two units") << QStringList{"℃", "%RH", "℃"} << 19 << "℃" << "%RH";
        QTest::newRow("first channel leads") << QStringList{"%RH", "℃", "℃"} << 19 << "%RH" << "℃";
        // "mV" and "MV" count as two units, giving two groups.
        QTest::newRow("case-sensitive") << QStringList{"mV", "MV"} << 19 << "mV" << "MV";
    }
    void headers()
    {
        QFETCH(QStringList, units);
        QFETCH(int, columns);
        QFETCH(QString, firstUnit);
        QFETCH(QString, secondUnit);
        ParametersStatistics view;
        QStringList labels;
        for (int i = 0; i < units.size(); ++i)
            labels << QStringLiteral("1-%1").arg(i + 1);
        view.Init(2, labels, units);
        QTableView *t = tableOf(view);
        QCOMPARE(::columns(t), columns);
        QCOMPARE(header(t, 0), QStringLiteral("采集时间"));
        QCOMPARE(header(t, 1), "最大值(" + firstUnit + ")");
        QCOMPARE(header(t, 9), "标准差(" + firstUnit + ")");
        if (columns == 19) {
            QCOMPARE(header(t, 10), "最大值(" + secondUnit + ")");
            // Column 13 is the fourth cell of group 1 (10 + 3), the minimum's channel.
            QCOMPARE(header(t, 13), "最小值通道(" + secondUnit + ")");
        }
        QVERIFY(t->verticalHeader()->isHidden());
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(t->selectionBehavior(), QAbstractItemView::SelectRows);
    }

    // Worked examples, written out by hand.
    void rows_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QStringList>("group0");
        QTest::addColumn<QStringList>("group1");
        const QStringList c4{"℃", "℃", "℃", "℃"};
        QTest::newRow("first of equal maxima named")
            << 2 << c4 << QList<double>{5, 7, 7, 3}
            << QStringList{"7.00", "1-2", "3.00", "1-4", "5.50", "4.00", "1.50", "2.50", "1.66"} << QStringList();
        QTest::newRow("first of equal minima named")
            << 1 << c4 << QList<double>{3, 7, 3, 5}
            << QStringList{"7.0", "1-2", "3.0", "1-1", "4.5", "4.0", "2.5", "1.5", "1.7"} << QStringList();
        QTest::newRow("one channel") << 3 << QStringList{"℃"} << QList<double>{-12.3456}
                                     << QStringList{"-12.346", "1-1", "-12.346", "1-1", "-12.346", "0.000",
                                                    "0.000", "0.000", "0.000"}
                                     << QStringList();
        // With {20.4, 21.6}: mean 21, range 1.2 and both half-ranges 0.6, and the deviation is
        // also 0.6; with no decimals these print as "1".
        QTest::newRow("no decimals") << 0 << QStringList{"℃", "℃"} << QList<double>{20.4, 21.6}
                                     << QStringList{"22", "1-2", "20", "1-1", "21", "1", "1", "1", "1"}
                                     << QStringList();
        // A mean that float summing puts a hair above the equal values.
        QTest::newRow("equal values") << 2 << QStringList{"℃", "℃", "℃"} << QList<double>{0.1, 0.1, 0.1}
                                      << QStringList{"0.10", "1-1", "0.10", "1-1", "0.10", "0.00", "0.00",
                                                     "0.00", "0.00"}
                                      << QStringList();
        // Channels 1 and 3 share ℃ and channels 2 and 4 share %RH, so each group gathers
        // non-adjacent channels with their own labels.
        QTest::newRow("two groups interleaved")
            << 2 << QStringList{"℃", "%RH", "℃", "%RH"} << QList<double>{20, 60, 25, 40}
            << QStringList{"25.00", "1-3", "20.00", "1-1", "22.50", "5.00", "2.50", "2.50", "2.50"}
            << QStringList{"60.00", "1-2", "40.00", "1-4", "50.00", "20.00", "10.00", "10.00", "10.00"};
    }
    void rows()
    {
        QFETCH(int, decimals);
        QFETCH(QStringList, units);
        QFETCH(QList<double>, values);
        QFETCH(QStringList, group0);
        QFETCH(QStringList, group1);
        ParametersStatistics view;
        QStringList labels;
        for (int i = 0; i < units.size(); ++i)
            labels << QStringLiteral("1-%1").arg(i + 1);
        view.Init(decimals, labels, units);
        view.AddSample(T0, values);
        QTableView *t = tableOf(view);
        QCOMPARE(rowTotal(t), 1);
        QCOMPARE(cell(t, 0, 0), QStringLiteral("2026-05-04 08:30:00.125"));
        QCOMPARE(rowCells(t, 0, 0), group0);
        if (!group1.isEmpty())
            QCOMPARE(rowCells(t, 0, 1), group1);
        // Statistic cells are centred, while the time column carries no alignment role at all.
        QCOMPARE(data(t, 0, 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        QVERIFY(!data(t, 0, 0, Qt::TextAlignmentRole).isValid());
        if (group1.isEmpty())
            QCOMPARE(::columns(t), 10);
    }

    // Random two-unit projects against the independent computation.
    void randomSamples()
    {
        // A fixed seed makes every run draw the same projects.
        QRandomGenerator rng(20260504);
        for (int run = 0; run < 40; ++run) {
            // Runs use 1 to 12 channels and 0 to 6 decimals.
            const int n = 1 + int(rng.bounded(12));
            const int decimals = int(rng.bounded(7));
            QStringList labels, units;
            for (int i = 0; i < n; ++i) {
                labels << QStringLiteral("%1-%2").arg(1 + i / 5).arg(101 + i);
                // Channel 0 is always ℃, so group 0 is ℃ and the kPa group may be empty.
                units << (i == 0 || rng.bounded(2) ? QStringLiteral("℃") : QStringLiteral("kPa"));
            }
            ParametersStatistics view;
            view.Init(decimals, labels, units);
            QTableView *t = tableOf(view);
            for (int s = 0; s < 3; ++s) {
                QList<double> values;
                for (int i = 0; i < n; ++i)
                    values << std::round((rng.generateDouble() * 400 - 200) * 4) / 4; // ties happen
                view.AddSample(T0.addSecs(s), values);
                for (int g = 0; g < 2; ++g) {
                    QList<double> x;
                    QStringList l;
                    for (int i = 0; i < n; ++i)
                        if ((units[i] == units[0]) == (g == 0)) {
                            x << values[i];
                            l << labels[i];
                        }
                    // With no kPa channel there is a single group, so the table has only 10
                    // columns.
                    if (x.isEmpty()) {
                        QCOMPARE(::columns(t), 10);
                        continue;
                    }
                    // Three samples stay far below the row cap, so row s holds sample s.
                    QCOMPARE(rowCells(t, s, g), expected(x, l, decimals));
                }
            }
        }
    }

    void rowCapDropsOldest()
    {
        ParametersStatistics view;
        view.Init(1, {"1-1", "1-2"}, {"℃", "℃"});
        QTableView *t = tableOf(view);
        // One sample past the cap. The compare after it shows the cap is 36000 rows, and the
        // oldest sample (i = 0) is dropped.
        for (int i = 0; i < ParametersStatistics::RowCap + 1; ++i)
            view.AddSample(T0.addSecs(i), {double(i), 1.0});
        QCOMPARE(rowTotal(t), 36000);
        QCOMPARE(cell(t, 0, 0), T0.addSecs(1).toString("yyyy-MM-dd HH:mm:ss.zzz"));
        QCOMPARE(cell(t, 35999, 0), T0.addSecs(36000).toString("yyyy-MM-dd HH:mm:ss.zzz"));
        // The newest sample's first value is 36000, which is its group maximum, printed with 1
        // decimal.
        QCOMPARE(cell(t, 35999, 1), QStringLiteral("36000.0"));
    }

    void wrongSizeIgnored()
    {
        ParametersStatistics view;
        view.Init(2, {"1-1", "1-2"}, {"℃", "℃"});
        // A sample whose length differs from the channel count adds no row, whether it is shorter
        // or longer.
        view.AddSample(T0, {1.0});
        view.AddSample(T0, {1.0, 2.0, 3.0});
        QCOMPARE(rowTotal(tableOf(view)), 0);
        view.AddSample(T0, {1.0, 2.0});
        QCOMPARE(rowTotal(tableOf(view)), 1);
    }
};

QTEST_MAIN(TestParametersStatistics)
#include "tst_parametersstatistics.moc"
