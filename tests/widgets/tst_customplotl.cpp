/*
 * Widget tests for QCustomPlotL, a QCustomPlot chart of time-stamped graphs. InitGraphs builds
 * named graphs on the left or right value axis, AddData appends one sample to every graph under a
 * point cap, and SetGraphData replaces one graph's data without a cap. Mouse panning, zooming and
 * tooltips are checked with auto-scaling on and off. Times become axis keys in seconds since the
 * epoch, with milliseconds kept as fractions. The Chart helper shows a 600×400 chart and sends
 * mouse and wheel events to it synchronously, and each test reads back axis ranges, graph data or
 * tooltip text.
 */
#include <QApplication>
#include <QElapsedTimer>
#include <QRubberBand>
#include <QToolTip>
#include <QtTest>

#include "QCustomPlotL.h"

namespace {

// A fixed local start time, so the times shown in tooltips, which the tests format with toString,
// do not depend on the current date.
const QDateTime T0 = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::LocalTime);

// Owns a shown 600×400 chart. Events go through sendEvent, so they are handled before send
// returns, and each carries a global position mapped from the widget position.
struct Chart
{
    QCustomPlotL c;
    Chart()
    {
        c.resize(600, 400);
        c.show();
    }
    // button is the button whose state changed and buttons the set held after the event; a move
    // while dragging passes NoButton and the held button.
    void send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent ev(type, pos, c.mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&c, &ev);
    }
    void wheel(QPoint pos, int delta)
    {
        // The angle delta (0, delta) is vertical; 120 is one wheel notch, positive away from the
        // user.
        QWheelEvent ev(QPointF(pos), QPointF(c.mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&c, &ev);
    }
    // Stored data on one graph, fitted, interactive.
    void stored(int points = 5)
    {
        // One name, one axis label and an empty flag list; the tests after this point expect
        // SetGraphData to leave the chart fitted and interactive.
        QVERIFY(c.InitGraphs({"A"}, {"℃"}, {}, false));
        QList<QDateTime> t;
        QList<double> v;
        for (int i = 0; i < points; ++i) {
            t << T0.addSecs(60 * i);
            v << double(i);
        }
        QVERIFY(c.SetGraphData(0, t, v));
        c.replot();
    }
};

// Collects a graph's values in key order, the order its data container iterates in.
QList<double> values(const QCPGraph *g)
{
    QList<double> out;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
        out << it->value;
    return out;
}

} // namespace

class TestCustomPlotL : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        QCustomPlotL c;
        QVERIFY(c.AutoScaleX());
        QVERIFY(c.AutoScaleY());
        QVERIFY(!c.IsInteractive());
        QCOMPARE(c.Precision(), 2);
        QCOMPARE(c.xAxis->label(), QStringLiteral("Time"));
        QCOMPARE(c.yAxis->label(), QStringLiteral("X"));
        // The default x range spans 3600 seconds, one hour, since keys are in seconds.
        QCOMPARE(c.xAxis->range().size(), 3600.0);
        auto ticker = c.xAxis->ticker().dynamicCast<QCPAxisTickerDateTime>();
        QVERIFY(ticker);
        QCOMPARE(ticker->dateTimeFormat(), QStringLiteral("MM-dd\nHH:mm:ss"));
        QVERIFY(!c.legend->visible());
    }

    // Each row breaks one rule of InitGraphs: there must be at least one name, one or two axis
    // labels, and a flag list that is either empty or has one entry per name.
    void initGraphsRefusals_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QList<bool>>("flags");
        QTest::newRow("no names") << QStringList{} << QStringList{"℃"} << QList<bool>{};
        QTest::newRow("no axis label") << QStringList{"a"} << QStringList{} << QList<bool>{};
        QTest::newRow("three axis labels") << QStringList{"a"} << QStringList{"℃", "%RH", "V"} << QList<bool>{};
        QTest::newRow("two names one flag") << QStringList{"a", "b"} << QStringList{"℃"} << QList<bool>{true};
    }
    void initGraphsRefusals()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, labels);
        QFETCH(QList<bool>, flags);
        QCustomPlotL c;
        // Three graphs with flags true, false and true, so graph 1 sits on the right axis labelled
        // with the second label.
        QVERIFY(c.InitGraphs({"old1", "old2", "old3"}, {"℃", "Ω"}, {true, false, true}, false));
        // The refused call asks for a legend; the checks below require the earlier graphs, axes,
        // flags and the hidden legend to stay as they were.
        QVERIFY(!c.InitGraphs(names, labels, flags, true));
        QCOMPARE(c.graphCount(), 3);
        QCOMPARE(c.graph(1)->name(), QStringLiteral("old2"));
        QCOMPARE(c.graph(1)->valueAxis(), c.yAxis2);
        QCOMPARE(c.LeftAxisFlags(), (QList<bool>{true, false, true}));
        QCOMPARE(c.yAxis2->label(), QStringLiteral("Ω"));
        QVERIFY(!c.legend->visible());
    }

    void initGraphsAxesColoursLegend()
    {
        QCustomPlotL c;
        // A true flag puts a graph on the left axis and a false flag on the right one; a second
        // label names the right axis and makes it visible.
        QVERIFY(c.InitGraphs({"T1", "R1"}, {"℃", "Ω"}, {true, false}, false));
        QCOMPARE(c.yAxis->label(), QStringLiteral("℃"));
        QVERIFY(c.yAxis2->visible());
        QCOMPARE(c.graph(0)->valueAxis(), c.yAxis);
        QCOMPARE(c.graph(1)->valueAxis(), c.yAxis2);
        for (int i = 0; i < 2; ++i) {
            QColor colour;
            QVERIFY(c.GetGraphColor(i, colour));
            QCOMPARE(c.graph(i)->pen().color(), colour);
            // Graph colours must be fully opaque and have a lightness below 200 of 255.
            QVERIFY(colour.lightness() < 200);
            QCOMPARE(colour.alpha(), 255);
        }

        // One label: right axis hidden; a false flag still goes to it.
        QVERIFY(c.InitGraphs({"a", "b", "c"}, {"℃"}, {true, true, false}, true));
        // With only one label the right axis stays hidden, yet graphs flagged false still use it.
        QVERIFY(!c.yAxis2->visible());
        QCOMPARE(c.graph(2)->valueAxis(), c.yAxis2);
        QCOMPARE(c.graphCount(), 3);

        // Legend moved under the plot once; a rebuild leaves it there.
        QVERIFY(c.legend->visible());
        // The legend is placed in the plot's own layout as a second row. Rebuilding the graphs
        // must reuse that row rather than add a third.
        QCOMPARE(c.legend->layout(), static_cast<QCPLayout *>(c.plotLayout()));
        QCOMPARE(c.plotLayout()->rowCount(), 2);
        QVERIFY(c.InitGraphs({"a"}, {"℃"}, {}, true));
        QCOMPARE(c.plotLayout()->rowCount(), 2);
        QCOMPARE(c.legend->itemCount(), 1);
    }

    // A legend too wide for the chart wraps into more rows instead of
    // cutting its entries short; with room, ten entries share a row.
    void legendEntriesNeverCut_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("wrap");
        QTest::newRow("narrow chart") << 420 << 0;
        QTest::newRow("wide chart") << 1800 << 10;
    }

    // 24 entries named "3-1(℃)" to "3-24(℃)". The narrow case checks only that no entry is
    // squeezed or runs past the right edge; the wide case also expects exactly ten entries per
    // row.
    void legendEntriesNeverCut()
    {
        QFETCH(int, width);
        QFETCH(int, wrap);
        QStringList names;
        for (int i = 1; i <= 24; ++i)
            names << QStringLiteral("3-%1(℃)").arg(i);
        QCustomPlotL c;
        QVERIFY(c.InitGraphs(names, {"℃"}, {}, true));
        c.resize(width, 400);
        c.show();
        // Layout sizes are settled only once the window is exposed and replotted, so the geometry
        // checks come after both.
        QVERIFY(QTest::qWaitForWindowExposed(&c));
        c.replot();
        if (wrap > 0)
            QCOMPARE(c.legend->wrap(), wrap);
        for (int i = 0; i < c.legend->itemCount(); ++i) {
            QCPAbstractLegendItem *entry = c.legend->item(i);
            if (!entry)
                continue;
            // An entry narrower than its minimum width would have its text cut; names.at(i) labels
            // the failure, assuming the legend keeps the graph order.
            QVERIFY2(entry->outerRect().width() >= entry->minimumOuterSizeHint().width(),
                     qPrintable(names.at(i)));
            QVERIFY2(entry->outerRect().right() < width, qPrintable(names.at(i)));
        }
        // The chart does not ask a page for the width of a full row.
        QVERIFY(static_cast<QWidget &>(c).minimumSizeHint().width() < 420);
    }

    void indexChecks()
    {
        QCustomPlotL c;
        QVERIFY(c.InitGraphs({"a", "b"}, {"℃"}, {}, false));
        const QColor marker(1, 2, 3);
        // Out of range on both sides: -1, 2 (one past the last of two graphs) and 99. The marker
        // colour shows that a refused GetGraphColor leaves its output argument untouched.
        for (int bad : {-1, 2, 99}) {
            QColor colour = marker;
            QVERIFY(!c.GetGraphColor(bad, colour));
            QCOMPARE(colour, marker);
            QVERIFY(!c.SetGraphVisible(bad, false));
            QVERIFY(!c.SetGraphData(bad, {T0}, {1.0}));
        }
        QVERIFY(c.SetGraphVisible(1, false));
        QVERIFY(!c.graph(1)->visible());
        // A successful SetGraphData makes the chart interactive, so staying non-interactive shows
        // every refused call returned before changing anything.
        QVERIFY(!c.IsInteractive()); // refused SetGraphData changed nothing
    }

    void addDataRefusals()
    {
        QCustomPlotL c;
        QVERIFY(c.InitGraphs({"a", "b", "c"}, {"℃"}, {}, false));
        // AddData needs exactly one value per graph and a valid time; each refusal must add
        // nothing to any graph.
        QVERIFY(!c.AddData(T0, {1, 2}));
        QVERIFY(!c.AddData(T0, {1, 2, 3, 4}));
        QVERIFY(!c.AddData(QDateTime(), {1, 2, 3}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(c.graph(i)->dataCount(), 0);
        QVERIFY(c.AddData(T0, {1, 2, 3}));
        QCOMPARE(c.graph(2)->dataCount(), 1);
    }

    void timesKeepMilliseconds()
    {
        QCustomPlotL c;
        QVERIFY(c.InitGraphs({"a"}, {"℃"}, {}, false));
        QVERIFY(c.AddData(T0.addMSecs(250), {1}));
        QVERIFY(c.AddData(T0.addMSecs(750), {2}));
        QCOMPARE(c.graph(0)->dataCount(), 2);
        // Keys are milliseconds divided by 1000, so 250 ms after T0 gives the key of T0 plus 0.25
        // seconds.
        QCOMPARE(c.graph(0)->data()->at(0)->key, T0.toMSecsSinceEpoch() / 1000.0 + 0.25);
        QCOMPARE(c.graph(0)->data()->at(1)->key, T0.toMSecsSinceEpoch() / 1000.0 + 0.75);

        // The times are given out of order: 9 at +900 ms and 1 at +100 ms come out as 1 then 9.
        QVERIFY(c.SetGraphData(0, {T0.addMSecs(900), T0.addMSecs(100)}, {9, 1}));
        QCOMPARE(values(c.graph(0)), (QList<double>{1, 9})); // sorted by time
        QCOMPARE(c.graph(0)->data()->at(0)->key, T0.toMSecsSinceEpoch() / 1000.0 + 0.1);
        QVERIFY(c.IsInteractive());
    }

    // The cap drops exactly the oldest point, also when many points share a
    // second or even a millisecond.
    void pointCap_data()
    {
        QTest::addColumn<int>("stepMs");
        QTest::newRow("one per second") << 1000;
        QTest::newRow("ten per second") << 100;
        // A step of 0 gives every sample the same key, so the cap must drop the oldest sample by
        // position, not by key.
        QTest::newRow("same instant") << 0;
    }
    void pointCap()
    {
        QFETCH(int, stepMs);
        QCustomPlotL c;
        c.resize(80, 60);
        QVERIFY(c.InitGraphs({"a", "b"}, {"℃"}, {}, false));
        // With auto-scaling off, AddData does no rescaling, which keeps the calls below quick.
        c.SetAutoScale(false, false); // keep the test quick: no rescale work
        // The test expects a live graph to hold PointCap + 1 points before anything is dropped.
        const int n = QCustomPlotL::PointCap + 1;
        // Preload all but the last two samples in bulk (a redraw per sample
        // would make this slow), then feed the rest through AddData.
        for (int i = 0; i < n - 2; ++i)
            for (int g = 0; g < 2; ++g)
                c.graph(g)->addData(QCustomPlotL::TimeKey(T0.addMSecs(qint64(i) * stepMs)), g ? -double(i) : double(i));
        for (int i = n - 2; i < n; ++i)
            QVERIFY(c.AddData(T0.addMSecs(qint64(i) * stepMs), {double(i), -double(i)}));
        QCOMPARE(c.graph(0)->dataCount(), n); // no point dropped up to the cap
        QCOMPARE(c.graph(0)->data()->constBegin()->value, 0.0);
        // Each extra AddData must drop exactly one point per graph: after the first extra one, the
        // oldest value is 1 and the newest is n. Graph 1 holds the negated values, so its oldest
        // is -1.
        for (int extra = 0; extra < 3; ++extra) {
            QVERIFY(c.AddData(T0.addMSecs(qint64(n + extra) * stepMs), {double(n + extra), -double(n + extra)}));
            QCOMPARE(c.graph(0)->dataCount(), n);
            QCOMPARE(c.graph(1)->dataCount(), n);
            // Oldest remaining sample is the next in line, newest the last.
            QCOMPARE(c.graph(0)->data()->constBegin()->value, double(extra + 1));
            // constEnd() - 1 is the newest point.
            QCOMPARE((c.graph(0)->data()->constEnd() - 1)->value, double(n + extra));
            QCOMPARE(c.graph(1)->data()->constBegin()->value, -double(extra + 1));
        }
    }

    void storedGraphsHaveNoCap()
    {
        QCustomPlotL c;
        QVERIFY(c.InitGraphs({"a"}, {"℃"}, {}, false));
        QList<QDateTime> t;
        QList<double> v;
        for (int i = 0; i < 10500; ++i) {
            t << T0.addSecs(i);
            v << i;
        }
        // With 10500 times and 10499 values, pairs are taken up to the shorter list, and all 10499
        // are kept.
        v.removeLast(); // a shorter value list is used up to its end only
        QVERIFY(c.SetGraphData(0, t, v));
        QCOMPARE(c.graph(0)->dataCount(), 10499);
    }

    void autoScaleModes()
    {
        Chart ch;
        QCustomPlotL &c = ch.c;
        QVERIFY(c.InitGraphs({"a"}, {"℃"}, {}, false));
        QVERIFY(c.AddData(T0, {10}));
        QVERIFY(c.AddData(T0.addSecs(10), {20}));
        // With both auto-scales on, x ends at the newest time and y at the largest value, 20.
        QCOMPARE(c.xAxis->range().upper, double(T0.addSecs(10).toSecsSinceEpoch()));
        QCOMPARE(c.yAxis->range().upper, 20.0);

        // X still follows the data, so its upper end moves to T0+20 s, while y keeps its range of
        // 20 although 50 arrives.
        c.SetAutoScale(true, false);
        QVERIFY(!c.IsInteractive());
        QVERIFY(c.AddData(T0.addSecs(20), {50}));
        QCOMPARE(c.xAxis->range().upper, double(T0.addSecs(20).toSecsSinceEpoch()));
        QCOMPARE(c.yAxis->range().upper, 20.0);

        // Now x keeps ending at T0+20 s and y grows to 60.
        c.SetAutoScale(false, true);
        QVERIFY(c.AddData(T0.addSecs(30), {60}));
        QCOMPARE(c.xAxis->range().upper, double(T0.addSecs(20).toSecsSinceEpoch()));
        QCOMPARE(c.yAxis->range().upper, 60.0);

        // With both auto-scales off the chart becomes interactive, and AddData must leave both
        // ranges as they are.
        c.SetAutoScale(false, false);
        QVERIFY(c.IsInteractive());
        const QCPRange x = c.xAxis->range(), y = c.yAxis->range();
        QVERIFY(c.AddData(T0.addSecs(40), {70}));
        QCOMPARE(c.xAxis->range(), x);
        QCOMPARE(c.yAxis->range(), y);

        // SetXRange takes times and sets the x range in seconds since the epoch.
        c.SetXRange(T0, T0.addSecs(100));
        QCOMPARE(c.xAxis->range(), QCPRange(T0.toSecsSinceEpoch(), T0.addSecs(100).toSecsSinceEpoch()));
    }

    // While following live data the mouse changes nothing, except that a
    // double-click fits all data.
    void mouseOffWhileFollowing()
    {
        Chart ch;
        QCustomPlotL &c = ch.c;
        QVERIFY(c.InitGraphs({"a"}, {"℃"}, {}, false));
        QVERIFY(c.AddData(T0, {10}));
        QVERIFY(c.AddData(T0.addSecs(100), {20}));
        c.SetAutoScale(true, true);
        // Ranges are set far from the data, so any pan, zoom or rescale caused by the mouse would
        // show in the checks.
        c.xAxis->setRange(0, 1);
        c.yAxis->setRange(0, 1);
        c.replot();

        ch.send(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
        ch.send(QEvent::MouseMove, {350, 250}, Qt::NoButton, Qt::LeftButton);
        ch.send(QEvent::MouseButtonRelease, {350, 250}, Qt::LeftButton, Qt::NoButton);
        ch.send(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton, Qt::RightButton);
        // A right press while following live data must not even show the rubber band.
        QVERIFY(!c.findChild<QRubberBand *>()->isVisible());
        ch.send(QEvent::MouseMove, {300, 300}, Qt::NoButton, Qt::RightButton);
        ch.send(QEvent::MouseButtonRelease, {300, 300}, Qt::RightButton, Qt::NoButton);
        ch.wheel({300, 200}, 120);
        QCOMPARE(c.xAxis->range(), QCPRange(0, 1));
        QCOMPARE(c.yAxis->range(), QCPRange(0, 1));

        // A double-click fits x to the first and last times and y to the smallest and largest
        // values, 10 and 20.
        ch.send(QEvent::MouseButtonDblClick, {300, 200}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(c.xAxis->range(), QCPRange(T0.toSecsSinceEpoch(), T0.addSecs(100).toSecsSinceEpoch()));
        QCOMPARE(c.yAxis->range(), QCPRange(10, 20));
    }

    void panAndWheel()
    {
        Chart ch;
        QCustomPlotL &c = ch.c;
        ch.stored();
        const QCPRange x = c.xAxis->range(), y = c.yAxis->range();

        ch.send(QEvent::MouseButtonPress, {300, 200}, Qt::LeftButton, Qt::LeftButton);
        ch.send(QEvent::MouseMove, {360, 180}, Qt::NoButton, Qt::LeftButton);
        ch.send(QEvent::MouseButtonRelease, {360, 180}, Qt::LeftButton, Qt::NoButton);
        // The shift uses the widget's full size: dragging 60 pixels right moves x back by 60 ×
        // range size ÷ 600, and dragging 20 pixels up moves y down by 20 × range size ÷ 400.
        QCOMPARE(c.xAxis->range().lower, x.lower - 60 * x.size() / c.width());
        QCOMPARE(c.yAxis->range().lower, y.lower - 20 * y.size() / c.height());

        // Wheel up zooms in by 1.1 about the coordinate under the pointer,
        // wheel down zooms out by 1.1.
        const QPoint at(250, 150);
        for (int delta : {120, -120}) {
            const QCPRange before = c.xAxis->range();
            const double centre = c.xAxis->pixelToCoord(at.x());
            // For a range from 0 to 10 with the pointer at 5, zooming in gives 5 + (0 − 5)/1.1 ≈
            // 0.455 as the new lower end. The factor 1.1 then zooms back out about the new centre.
            const double factor = delta > 0 ? 1.0 / 1.1 : 1.1;
            ch.wheel(at, delta);
            QVERIFY(qAbs(c.xAxis->range().lower - (centre + (before.lower - centre) * factor)) < 1e-3);
            QVERIFY(qAbs(c.xAxis->range().upper - (centre + (before.upper - centre) * factor)) < 1e-3);
        }

        // Moving without a button no longer pans.
        const QCPRange now = c.xAxis->range();
        ch.send(QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(c.xAxis->range(), now);
    }

    void rubberBand_data()
    {
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<bool>("zooms");
        // The band spans both corner pixels: a drag of 4 gives 5 pixels.
        QTest::newRow("5 x 40") << QPoint(4, 39) << false;
        QTest::newRow("40 x 5 upwards") << QPoint(39, -4) << false;
        QTest::newRow("6 x 6") << QPoint(5, 5) << true;
        QTest::newRow("6 x 6 up-left") << QPoint(-5, -5) << true;
    }
    void rubberBand()
    {
        QFETCH(QPoint, drag);
        QFETCH(bool, zooms);
        Chart ch;
        QCustomPlotL &c = ch.c;
        ch.stored();
        const QCPRange x = c.xAxis->range(), y = c.yAxis->range();
        auto *band = c.findChild<QRubberBand *>();
        const QPoint origin(300, 200);
        ch.send(QEvent::MouseButtonPress, origin, Qt::RightButton, Qt::RightButton);
        QVERIFY(band->isVisible());
        ch.send(QEvent::MouseMove, origin + drag, Qt::NoButton, Qt::RightButton);
        const QRect r = band->geometry();
        // The band is the normalized rectangle from press to pointer, so dragging up or left gives
        // the same geometry as the mirrored drag.
        QCOMPARE(r, QRect(origin, origin + drag).normalized());
        ch.send(QEvent::MouseButtonRelease, origin + drag, Qt::RightButton, Qt::NoButton);
        QVERIFY(!band->isVisible());
        if (zooms) {
            // Zooming into a box of about 6 pixels must shrink each range to under a tenth of its
            // size.
            QVERIFY(c.xAxis->range().size() < x.size() / 10);
            QVERIFY(c.yAxis->range().size() < y.size() / 10);
        } else {
            QCOMPARE(c.xAxis->range(), x);
            QCOMPARE(c.yAxis->range(), y);
        }
    }

    void toolTip()
    {
        Chart ch;
        QCustomPlotL &c = ch.c;
        // Unnamed graphs are shown in the tooltip as "CH " plus the 1-based graph index, so the
        // third graph appears as "CH 3".
        QVERIFY(c.InitGraphs({"", "", ""}, {"℃"}, {}, false));
        c.SetPrecision(3);
        const QDateTime t = T0.addMSecs(0);
        QVERIFY(c.SetGraphData(0, {t, t.addSecs(100)}, {0, 0}));
        QVERIFY(c.SetGraphData(1, {t, t.addSecs(100)}, {100, 100}));
        QVERIFY(c.SetGraphData(2, {t, t.addSecs(100)}, {50.12345, 50.12345}));
        c.replot();

        // The pointer sits over the middle time, 2 pixels above the third graph's line at
        // 50.12345. Precision 3 shows the value as 50.123, while 3 pixels past the line's pixel on
        // either side gives no tooltip.
        const int px = int(c.xAxis->coordToPixel(c.TimeKey(t.addSecs(50))));
        const int py = int(std::lround(c.yAxis->coordToPixel(50.12345)));
        QCOMPARE(c.ToolTipTextAt({px, py - 2}),
                 QStringLiteral("CH 3\nTime:") + t.toString("yyyy-MM-dd HH:mm:ss") + QStringLiteral("\nData:50.123"));
        const double exact = c.yAxis->coordToPixel(50.12345);
        QCOMPARE(c.ToolTipTextAt({px, int(std::ceil(exact)) + 3}), QString());
        QCOMPARE(c.ToolTipTextAt({px, int(std::floor(exact)) - 3}), QString());

        // A named graph shows its name; a hidden one shows nothing.
        QVERIFY(c.InitGraphs({"T1"}, {"℃"}, {}, false));
        // The one point lies 500 ms after t, and the pointer lies 5 seconds after t. The tooltip
        // must show the point's own time, with its milliseconds.
        QVERIFY(c.SetGraphData(0, {t.addMSecs(500)}, {50.12345}));
        c.xAxis->setRange(c.TimeKey(t) - 10, c.TimeKey(t) + 10);
        c.yAxis->setRange(0, 100);
        c.replot();
        const QPoint at(int(c.xAxis->coordToPixel(c.TimeKey(t) + 5)), int(std::lround(c.yAxis->coordToPixel(50.12345))));
        QVERIFY(c.ToolTipTextAt(at).startsWith(QStringLiteral("T1\nTime:") + t.toString("yyyy-MM-dd HH:mm:ss.500")));

        // The real tooltip follows the pointer.
        ch.send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        // The real tooltip is shown from the event loop, so the check retries for up to 2 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 2000);
        QVERIFY(QToolTip::text().startsWith(QStringLiteral("T1\n")));

        c.SetGraphVisible(0, false);
        QCOMPARE(c.ToolTipTextAt(at), QString());
    }

    void toolTipGivesUpOnLongFirstGraph()
    {
        Chart ch;
        QCustomPlotL &c = ch.c;
        QVERIFY(c.InitGraphs({"big", "small"}, {"℃"}, {}, false));
        QList<QDateTime> t;
        QList<double> v;
        // The first graph gets PointCap + 1 points at 1000, far from the pointer, and the second a
        // flat line at 0 under it. The test expects the tooltip to give no answer at all in this
        // case, and to answer from the second graph once the first holds one point fewer.
        for (int i = 0; i <= QCustomPlotL::PointCap; ++i) {
            t << T0.addSecs(i);
            v << 1000;
        }
        QVERIFY(c.SetGraphData(0, t, v));
        QVERIFY(c.SetGraphData(1, {T0, T0.addSecs(QCustomPlotL::PointCap)}, {0, 0}));
        c.replot();
        const QPoint at(300, int(std::lround(c.yAxis->coordToPixel(0))));
        QCOMPARE(c.ToolTipTextAt(at), QString());
        // With the long graph one point shorter, the small one answers.
        QVERIFY(c.SetGraphData(0, t.mid(1), v.mid(1)));
        c.replot();
        QVERIFY(c.ToolTipTextAt({300, int(std::lround(c.yAxis->coordToPixel(0)))}).startsWith("small"));
    }
};

// QTEST_MAIN creates a QApplication, which the shown widgets, the rubber band and the tooltip
// need; the other test files use the GUI-less form.
QTEST_MAIN(TestCustomPlotL)
#include "tst_customplotl.moc"
