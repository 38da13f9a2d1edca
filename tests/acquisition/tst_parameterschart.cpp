// Live data and trend tab: sample table with the group extremes marked, the
// chart fed one point per channel, the channel table hiding and showing
// graphs, and the rescale button's cycle.
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

#include "ParametersChart.h"
#include "QCustomPlotL.h"
#include "Struct_System.h"

namespace {

// Exercises ParametersChart through a View fixture that initialises it with a Struct_System and a
// channel list, then finds its data table, channel list and two buttons by object name. Samples go
// in only through AddSample, and the tests follow each one into the table model (text, alignment,
// foreground colour) and into the chart graphs (one point per graph). Chart_clicked and the
// select-all button drive graph visibility, which is read back through ShownFlags, the graphs and
// the check-box icons; the rescale button is clicked through its four states. Each test builds a
// fresh View, so no state carries between tests.
const QDateTime T0 = QDateTime(QDate(2026, 5, 4), QTime(8, 30, 0, 250), Qt::LocalTime);
// Red marks the largest value of a unit group and Green the smallest, as the marks column of
// rowsMarkGroupExtremes_data shows (20 and 25 in ℃ give green then red).
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);

// One channel per unit, numbered from "1", all on one device, with Unit and DisplayUnit equal;
// channels sharing a unit form one group for the axes and for the extreme marks.
QList<Struct_ParametersChannel> channels(const QStringList &units, int device = 0)
{
    QList<Struct_ParametersChannel> out;
    for (int i = 0; i < units.size(); ++i) {
        Struct_ParametersChannel c;
        c.DeviceIndex = device;
        c.Channel = QString::number(i + 1);
        c.Unit = units[i];
        c.DisplayUnit = units[i];
        out << c;
    }
    return out;
}

// Same pixels as the resource image: which of the two icons a cell shows.
bool showsIcon(QTableWidgetItem *item, const QString &path)
{
    const QImage a = item->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage b = QIcon(path).pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    // The null check keeps a cell without an icon from matching when the resource image also fails
    // to load and both images are null.
    return !a.isNull() && a == b;
}
const QString Checked = QStringLiteral(":/Tavrion/Image/Checkbox_checked.png");
const QString Unchecked = QStringLiteral(":/Tavrion/Image/Checkbox_unchecked.png");

// system is declared before view, so it is built first and destroyed last, and the pointer Init
// receives stays valid for the view's whole life.
struct View
{
    Struct_System system;
    ParametersChart view;
    QTableView *data = nullptr;
    QTableWidget *list = nullptr;
    QPushButton *all = nullptr;
    QPushButton *renovate = nullptr;

    // decimals becomes DataAccuracy, the digits the table shows: 2 gives "20.00", 0 turns 12.6
    // into "13", 3 turns 12.3456 into "12.346".
    View(const QList<Struct_ParametersChannel> &chs, int decimals = 2)
    {
        system.DataAccuracy = decimals;
        view.Init(&system, chs);
        data = view.findChild<QTableView *>("tableWidget_Data");
        // Q_ASSERT only checks in debug builds; it ties the object found by name to the one
        // DataTable() returns.
        Q_ASSERT(data && data == view.DataTable());
        list = view.findChild<QTableWidget *>("tableWidget_Chart");
        all = view.findChild<QPushButton *>("pushButton_All");
        renovate = view.findChild<QPushButton *>("pushButton_Renovate");
    }
    QCPGraph *graph(int i) const { return view.Chart()->graph(i); }
    QVariant at(int row, int col, int role = Qt::DisplayRole) const
    {
        return data->model()->data(data->model()->index(row, col), role);
    }
    QString text(int row, int col) const { return at(row, col).toString(); }
    QColor fg(int row, int col) const { return at(row, col, Qt::ForegroundRole).value<QBrush>().color(); }
    // A cell with no foreground role at all counts as unmarked, as opposed to a mark in some other
    // colour.
    bool plain(int row, int col) const { return !at(row, col, Qt::ForegroundRole).isValid(); }
    int rows() const { return data->model()->rowCount(); }
    int columns() const { return data->model()->columnCount(); }
    QString header(int col) const { return data->model()->headerData(col, Qt::Horizontal).toString(); }
};

} // namespace

class TestParametersChart : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the channel units, the expected left-axis flag per channel and the two axis
    // labels; an empty right label means the right axis stays hidden.
    void initBuildsTablesAndChart_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QList<bool>>("left");
        QTest::addColumn<QString>("leftLabel");
        QTest::addColumn<QString>("rightLabel");
        QTest::newRow("one unit") << QStringList{"℃", "℃"} << QList<bool>{true, true} << "℃" << QString();
        QTest::newRow("two units") << QStringList{"℃", "℃", "%RH", "%RH"} << QList<bool>{true, true, false, false}
                                   << "℃"
                                   << "%RH";
        // The first channel's unit takes the left axis even when it is %RH, and the ℃ channels
        // after it go to the right.
        QTest::newRow("first channel in %RH") << QStringList{"%RH", "℃", "℃"} << QList<bool>{true, false, false}
                                              << "%RH"
                                              << "℃";
    }
    void initBuildsTablesAndChart()
    {
        QFETCH(QStringList, units);
        QFETCH(QList<bool>, left);
        QFETCH(QString, leftLabel);
        QFETCH(QString, rightLabel);
        // Device index 1 makes every graph and list name start with "2-", followed by the channel
        // number.
        View v(channels(units, 1));
        const int n = units.size();

        QCOMPARE(v.view.AxisFlags(), left);
        QCOMPARE(v.view.Chart()->LeftAxisFlags(), left);
        QCOMPARE(v.view.Chart()->graphCount(), n);
        QCOMPARE(v.view.Chart()->yAxis->label(), leftLabel);
        QCOMPARE(v.view.Chart()->yAxis2->visible(), !rightLabel.isEmpty());
        if (!rightLabel.isEmpty())
            QCOMPARE(v.view.Chart()->yAxis2->label(), rightLabel);
        for (int i = 0; i < n; ++i) {
            QCOMPARE(v.graph(i)->name(), QStringLiteral("2-%1").arg(i + 1));
            // Each graph's value axis follows its flag: left flag true means yAxis, false means
            // yAxis2.
            QCOMPARE(v.graph(i)->valueAxis(), left[i] ? v.view.Chart()->yAxis : v.view.Chart()->yAxis2);
        }

        // The data table has one column more than there are channels, because the time column
        // comes first.
        QCOMPARE(v.columns(), n + 1);
        QCOMPARE(v.header(0), QStringLiteral("采集时间"));
        // Channel headers add the unit in parentheses to the graph name, for example "2-1(℃)".
        QCOMPARE(v.header(1), "2-1(" + units[0] + ")");
        QCOMPARE(v.header(n), QStringLiteral("2-%1(%2)").arg(n).arg(units[n - 1]));
        QVERIFY(v.data->verticalHeader()->isHidden());
        QCOMPARE(v.data->editTriggers(), QAbstractItemView::NoEditTriggers);

        QCOMPARE(v.list->rowCount(), n);
        QCOMPARE(v.list->columnCount(), 3);
        for (int i = 0; i < n; ++i) {
            QVERIFY(showsIcon(v.list->item(i, 0), Checked));
            QCOMPARE(v.list->item(i, 2)->text(), QStringLiteral("2-%1").arg(i + 1));
            // The name column can be neither selected nor enabled, so clicks on it change nothing.
            QVERIFY(!(v.list->item(i, 2)->flags() & (Qt::ItemIsEnabled | Qt::ItemIsSelectable)));
            QColor c;
            QVERIFY(v.view.Chart()->GetGraphColor(i, c));
            // Column 1 holds a widget whose label shows the graph's own colour as a style-sheet
            // background.
            auto *mark = v.list->cellWidget(i, 1)->findChild<QLabel *>();
            QVERIFY(mark);
            QCOMPARE(mark->styleSheet(), QStringLiteral("QLabel{background-color:rgb(%1,%2,%3);}")
                                             .arg(c.red())
                                             .arg(c.green())
                                             .arg(c.blue()));
        }
        // After Init every graph is shown.
        QCOMPARE(v.view.ShownFlags(), QVector<bool>(n, true).toList());
    }

    void rowsMarkGroupExtremes_data()
    {
        QTest::addColumn<QStringList>("units");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QStringList>("texts");
        // Within a group, the earliest of tied largest values gets red. When a group's values are
        // all equal, its first channel shows green and the others stay plain. A single channel
        // shows only green.
        QTest::addColumn<QString>("marks"); // per channel: r red, g green, . plain
        QTest::newRow("two groups") << QStringList{"℃", "℃", "%RH", "%RH"} << QList<double>{20, 25, 60, 40} << 2
                                    << QStringList{"20.00", "25.00", "60.00", "40.00"} << "grrg";
        QTest::newRow("equal values in a group") << QStringList{"℃", "℃", "%RH", "%RH"}
                                                 << QList<double>{20, 25, 60, 60} << 2
                                                 << QStringList{"20.00", "25.00", "60.00", "60.00"} << "grg.";
        QTest::newRow("one channel") << QStringList{"℃"} << QList<double>{12.6} << 0 << QStringList{"13"} << "g";
        QTest::newRow("three decimals, ties to earliest")
            << QStringList{"℃", "℃", "℃"} << QList<double>{12.3456, 12.3456, -1} << 3
            << QStringList{"12.346", "12.346", "-1.000"} << "r.g";
        // The ℃ value -0.0001 prints as "0.00" with two decimals and is still the group's largest
        // against -3, so it gets red.
        QTest::newRow("interleaved groups") << QStringList{"%RH", "℃", "%RH", "℃"}
                                            << QList<double>{50, -0.0001, 55, -3} << 2
                                            << QStringList{"50.00", "0.00", "55.00", "-3.00"} << "grrg";
    }
    void rowsMarkGroupExtremes()
    {
        QFETCH(QStringList, units);
        QFETCH(QList<double>, values);
        QFETCH(int, decimals);
        QFETCH(QStringList, texts);
        QFETCH(QString, marks);
        View v(channels(units), decimals);
        v.view.AddSample(T0, values);
        QCOMPARE(v.rows(), 1);
        // The time column keeps milliseconds, so T0's 250 ms appear as ".250".
        QCOMPARE(v.text(0, 0), QStringLiteral("2026-05-04 08:30:00.250"));
        for (int i = 0; i < units.size(); ++i) {
            QCOMPARE(v.text(0, i + 1), texts[i]);
            QCOMPARE(v.at(0, i + 1, Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
            if (marks[i] == 'r')
                QCOMPARE(v.fg(0, i + 1), Red);
            else if (marks[i] == 'g')
                QCOMPARE(v.fg(0, i + 1), Green);
            else
                QVERIFY(v.plain(0, i + 1));
        }
        // The chart got one point per graph at the sample's time.
        for (int i = 0; i < units.size(); ++i) {
            QCOMPARE(v.graph(i)->dataCount(), 1);
            QCOMPARE(v.graph(i)->data()->constBegin()->value, values[i]);
            // The point's key is T0 converted by QCustomPlotL::TimeKey, the same conversion the x
            // axis uses.
            QCOMPARE(v.graph(i)->data()->constBegin()->key, QCustomPlotL::TimeKey(T0));
        }
    }

    // Five samples one second apart: row 4 shows 4 in channel 1 and 10 - 4 = 6 in channel 2.
    void liveUpdatesAndWrongSize()
    {
        View v(channels({"℃", "℃"}));
        for (int i = 0; i < 5; ++i)
            v.view.AddSample(T0.addSecs(i), {double(i), double(10 - i)});
        QCOMPARE(v.rows(), 5);
        QCOMPARE(v.text(4, 1), QStringLiteral("4.00"));
        QCOMPARE(v.graph(0)->dataCount(), 5);
        QCOMPARE(v.graph(1)->data()->at(4)->value, 6.0);
        // Automatic rescale follows the new data on both axes.
        QVERIFY(v.view.Chart()->xAxis->range().contains(QCustomPlotL::TimeKey(T0.addSecs(4))));
        QVERIFY(v.view.Chart()->yAxis->range().contains(10.0));

        // A sample of the wrong size still gets its table row, not a chart point.
        v.view.AddSample(T0.addSecs(5), {1.0});
        QCOMPARE(v.rows(), 6);
        QCOMPARE(v.text(5, 1), QStringLiteral("1.00"));
        QCOMPARE(v.graph(0)->dataCount(), 5);
    }

    // RowCap + 1 = 36001 samples. The table drops its oldest row, so it keeps 36000 rows starting
    // at value 1. The graph has its own limit and keeps PointCap + 1 points.
    void rowCapDropsOldest()
    {
        View v(channels({"℃"}), 1);
        // Every sample redraws the chart: with its graph hidden, 36,001
        // redraws of up to 10,000 points stay cheap on a busy machine.
        v.graph(0)->setVisible(false);
        for (int i = 0; i < ParametersChart::RowCap + 1; ++i)
            v.view.AddSample(T0.addSecs(i), {double(i)});
        QCOMPARE(v.rows(), 36000);
        QCOMPARE(v.text(0, 1), QStringLiteral("1.0"));
        QCOMPARE(v.text(35999, 1), QStringLiteral("36000.0"));
        QCOMPARE(v.text(35999, 0), T0.addSecs(36000).toString("yyyy-MM-dd HH:mm:ss.zzz"));
        QCOMPARE(v.graph(0)->dataCount(), QCustomPlotL::PointCap + 1);
    }

    void hideAndShowGraphs()
    {
        View v(channels({"℃", "℃", "%RH"}));
        v.view.Chart_clicked(1, 2); // only the check-box column reacts
        v.view.Chart_clicked(1, 1);
        // Clicks on columns 2 and 1 leave every flag as it was.
        QCOMPARE(v.view.ShownFlags(), (QList<bool>{true, true, true}));

        v.view.Chart_clicked(1, 0);
        QCOMPARE(v.view.ShownFlags(), (QList<bool>{true, false, true}));
        QVERIFY(!v.graph(1)->visible());
        QVERIFY(showsIcon(v.list->item(1, 0), Unchecked));
        // With one graph hidden, the select-all button shows its select-all text.
        QCOMPARE(v.all->text(), QStringLiteral("全选"));
        v.view.AddSample(T0, {1, 2, 3});
        QCOMPARE(v.columns(), 4); // the table keeps every column
        QCOMPARE(v.text(0, 2), QStringLiteral("2.00"));

        emit v.list->cellClicked(1, 0); // the signal is wired
        QVERIFY(v.graph(1)->visible());
        QVERIFY(showsIcon(v.list->item(1, 0), Checked));

        // All shown: the first press only changes the text; the next hides all.
        v.all->click();
        QCOMPARE(v.all->text(), QStringLiteral("全不选"));
        // The first press changed only the button text, so all three flags are still true.
        QCOMPARE(v.view.ShownFlags(), (QList<bool>{true, true, true}));
        v.all->click();
        QCOMPARE(v.all->text(), QStringLiteral("全选"));
        QCOMPARE(v.view.ShownFlags(), (QList<bool>{false, false, false}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!v.graph(i)->visible());
            QVERIFY(showsIcon(v.list->item(i, 0), Unchecked));
        }
        // With all graphs hidden, row 2 is shown again. The next press of the button shows all
        // three, because not all were shown.
        v.view.Chart_clicked(2, 0);
        v.all->click();
        QCOMPARE(v.view.ShownFlags(), (QList<bool>{true, true, true}));
        for (int i = 0; i < 3; ++i) {
            QVERIFY(v.graph(i)->visible());
            QVERIFY(showsIcon(v.list->item(i, 0), Checked));
        }
    }

    // The button starts auto-rescaling both axes. Each click moves to X only, then Y only, then
    // neither, then back to both. The chart is interactive only when neither axis rescales itself.
    void rescaleButtonCycles()
    {
        View v(channels({"℃"}));
        QCustomPlotL *chart = v.view.Chart();
        QCOMPARE(v.renovate->text(), QStringLiteral("刷新中"));
        QVERIFY(chart->AutoScaleX() && chart->AutoScaleY());
        const struct
        {
            const char *text;
            bool x, y;
        } steps[] = {{"X轴刷新", true, false}, {"Y轴刷新", false, true}, {"停止刷新", false, false}, {"刷新中", true, true}};
        for (const auto &s : steps) {
            v.renovate->click();
            QCOMPARE(v.renovate->text(), QString::fromUtf8(s.text));
            QCOMPARE(chart->AutoScaleX(), s.x);
            QCOMPARE(chart->AutoScaleY(), s.y);
            QCOMPARE(chart->IsInteractive(), !s.x && !s.y);
        }
    }

    // AddSample before Init adds no row, even though the data table already exists.
    void sampleBeforeInitIgnored()
    {
        ParametersChart view;
        view.AddSample(T0, {1.0});
        QCOMPARE(view.DataTable()->model()->rowCount(), 0);
    }
};

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class sits in
// this .cpp.
QTEST_MAIN(TestParametersChart)
#include "tst_parameterschart.moc"
