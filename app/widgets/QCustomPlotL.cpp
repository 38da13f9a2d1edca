/*
 * Draws per-channel time trends on a QCustomPlot and decides when the operator may move the view.
 * InitGraphs builds the graphs, colours and legend. AddData then appends live samples, trims each
 * graph at PointCap and rescales by the auto-scale flags, while SetGraphData loads a stored series
 * and makes the chart interactive. m_Interactive gates the mouse handlers: left-drag pans,
 * right-drag draws a rubber band that zooms on release, the wheel zooms about the pointer, and a
 * plain move shows ToolTipTextAt. FitLegend, called from resizes and InitGraphs, keeps the
 * legend's column count within the chart width.
 */
#include "QCustomPlotL.h"

#include <QApplication>
#include <QResizeEvent>
#include <QRubberBand>
#include <QToolTip>
#include <cmath>
#include <cstdlib>

QCustomPlotL::QCustomPlotL(QWidget *parent)
    : QCustomPlot(parent)
{
    // The band is a child widget placed in widget coordinates; it stays hidden until a right press
    // in interactive mode.
    m_RubberBand = new QRubberBand(QRubberBand::Rectangle, this);
    m_RubberBand->hide();

    // Keys are seconds, which QCPAxisTickerDateTime expects. tssReadability with a count of 8 asks
    // for round steps near eight ticks rather than exactly eight.
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("MM-dd\nHH:mm:ss"));
    ticker->setTickStepStrategy(QCPAxisTicker::tssReadability);
    ticker->setTickCount(8);
    xAxis->setTicker(ticker);
    xAxis->setLabel(QStringLiteral("Time"));
    xAxis->setTickLabelFont(QFont(QApplication::font().family(), 8));
    xAxis->setSubTicks(false);
    // The chart starts on a one-hour window from now, so an empty chart still shows a readable
    // time axis until data or SetXRange replaces it.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    xAxis->setRange(now, now + 3600);

    yAxis->setLabel(QStringLiteral("X"));

    // The legend is set up hidden here; InitGraphs shows and places it only when asked to.
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    legend->setWrap(LegendColumns);
    legend->setBorderPen(Qt::NoPen);
    legend->setVisible(false);

    redraw();
}

namespace {

// The widest legend entry with its margins.
int widestLegendEntry(const QCPLegend *legend)
{
    // Empty grid cells are skipped, and a legend with no entries gives 0.
    int widest = 0;
    for (int i = 0; i < legend->itemCount(); ++i) {
        if (const QCPAbstractLegendItem *entry = legend->item(i)) // a grid cell may be empty
            widest = std::max(widest, entry->minimumOuterSizeHint().width());
    }
    return widest;
}

} // namespace

void QCustomPlotL::FitLegend(int width)
{
    // A hidden or empty legend keeps its wrap, so nothing is refitted until InitGraphs shows it.
    if (!legend->visible() || legend->itemCount() == 0)
        return;
    // A grid squeezed below its entries' widths cuts every entry's text at
    // the right; the report's chart image would carry the cut names.
    const int widest = widestLegendEntry(legend);
    const int spacing = legend->columnSpacing();
    const int room = width - legend->margins().left() - legend->margins().right();
    // n entries need n*widest + (n-1)*spacing, hence room plus one spacing divided by widest plus
    // spacing. Example: width 800, margins 7 and 7, widest 100, spacing 8 gives room 786 and
    // 794/108 = 7 columns. The result is clamped to 1..LegendColumns, and the divisor is at least
    // 1.
    const int columns = std::max(1, std::min(LegendColumns, (room + spacing) / std::max(1, widest + spacing)));
    // Only a changed count resets wrap and fill order, which re-flows the entries, and asks the
    // parent layout for new size hints.
    if (columns != legend->wrap()) {
        legend->setWrap(columns);
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
        updateGeometry();
    }
}

QSize QCustomPlotL::minimumSizeHint() const
{
    QSize hint = QCustomPlot::minimumSizeHint();
    if (legend->visible() && legend->itemCount() > 0) {
        // Not the width of a full legend row: the legend wraps instead.
        const int oneColumn = widestLegendEntry(legend) + legend->margins().left() + legend->margins().right();
        // The width is the larger of what the axis rect needs and one legend column, so the chart
        // can shrink until FitLegend is down to one entry per row.
        hint.setWidth(std::max(axisRect()->minimumOuterSizeHint().width(), oneColumn));
    }
    return hint;
}

void QCustomPlotL::resizeEvent(QResizeEvent *event)
{
    // The wrap is refitted before the base class lays out and replots at the new size, so this
    // resize already draws with the right column count.
    FitLegend(event->size().width());
    QCustomPlot::resizeEvent(event);
}

// Example: a time 1500 ms after the epoch gives key 1.5. ToolTipTextAt turns a key back with
// llround(key * 1000).
double QCustomPlotL::TimeKey(const QDateTime &time)
{
    // Milliseconds are kept: collectors scan faster than once a second, and
    // two samples of one second must stay two distinct, ordered points.
    return double(time.toMSecsSinceEpoch()) / 1000.0;
}

void QCustomPlotL::redraw()
{
    // rpRefreshHint leaves it to QCustomPlot's phImmediateRefresh hint whether the widget repaints
    // at once or queued.
    replot(QCustomPlot::rpRefreshHint);
}

bool QCustomPlotL::InitGraphs(const QStringList &names, const QStringList &axisLabels, const QList<bool> &leftAxis,
                              bool legendOn)
{
    // All checks come before clearGraphs, so a refused call leaves the old graphs, colours and
    // flags in place.
    if (names.isEmpty() || axisLabels.isEmpty() || axisLabels.size() > 2)
        return false;
    if (!leftAxis.isEmpty() && leftAxis.size() != names.size())
        return false;

    clearGraphs();
    m_Colors.clear();
    m_LeftAxis.clear();

    // The generator is never seeded, so every run draws the same colours.
    for (int i = 0; i < names.size(); ++i) {
        // Qt's HSL lightness runs 0 to 255, with 255 white; keeping it below 200 keeps every line
        // visibly darker than a white background.
        const int lightness = std::rand() % 200;
        const int saturation = std::rand() % 256;
        const int hue = std::rand() % 360;
        m_Colors.append(QColor::fromHsl(hue, saturation, lightness, 255));
        // With leftAxis empty every graph goes on the left axis. m_LeftAxis and m_Colors stay
        // index-aligned with the graphs.
        m_LeftAxis.append(leftAxis.isEmpty() ? true : leftAxis.at(i));
    }

    yAxis->setLabel(axisLabels.at(0));
    // A second label makes yAxis2 visible. AddData, zoom and pan touch yAxis2 only while it is
    // visible.
    if (axisLabels.size() == 2) {
        yAxis2->setVisible(true);
        yAxis2->setLabel(axisLabels.at(1));
    } else {
        yAxis2->setVisible(false);
    }

    for (int i = 0; i < names.size(); ++i) {
        QCPGraph *graph = addGraph(xAxis, m_LeftAxis.at(i) ? yAxis : yAxis2);
        graph->setName(names.at(i));
        graph->setLineStyle(QCPGraph::lsLine);
        graph->setPen(QPen(m_Colors.at(i)));
    }

    if (legendOn) {
        legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
        legend->setWrap(LegendColumns);
        legend->setBorderPen(Qt::NoPen);
        legend->setVisible(true);
        // QCustomPlot starts the legend inside the axis rect. This moves it to its own row below
        // the plot with a small stretch, and the check stops a repeated InitGraphs from adding it
        // again.
        if (legend->layout() != plotLayout()) {
            plotLayout()->addElement(1, 0, legend);
            plotLayout()->setRowStretchFactor(1, 0.1);
        }
        // FitLegend needs the current width, and updateGeometry lets the parent layout pick up the
        // new minimumSizeHint.
        FitLegend(width());
        updateGeometry();
    }

    redraw();
    return true;
}

void QCustomPlotL::SetPrecision(int decimals)
{
    // Negative counts become 0, which is the decimals argument QString::number gets in the
    // tooltip.
    m_Precision = std::max(0, decimals);
}

bool QCustomPlotL::AddData(const QDateTime &time, const QList<double> &values)
{
    // Refusing a mismatched count keeps value i paired with graph i; a refused call adds nothing.
    if (values.size() != graphCount() || !time.isValid())
        return false;

    // All graphs get the same key, so one sample lines up across the channels.
    const double key = TimeKey(time);
    for (int i = 0; i < graphCount(); ++i) {
        QCPGraph *g = graph(i);
        QSharedPointer<QCPGraphDataContainer> data = g->data();
        // Drop exactly one point, the oldest, even when several share its key.
        if (data->size() > PointCap)
            data->remove(data->constBegin()->key);
        g->addData(key, values.at(i));
    }

    // When both flags are on, rescaleAxes covers all axes. With one flag only that direction is
    // refitted, and the secondary axis only when it is visible.
    if (m_AutoScaleX && m_AutoScaleY) {
        rescaleAxes();
    } else if (m_AutoScaleX) {
        xAxis->rescale();
        if (xAxis2->visible())
            xAxis2->rescale();
    } else if (m_AutoScaleY) {
        yAxis->rescale();
        if (yAxis2->visible())
            yAxis2->rescale();
    }
    redraw();
    return true;
}

bool QCustomPlotL::SetGraphData(int graphIndex, const QList<QDateTime> &times, const QList<double> &values)
{
    if (graphIndex < 0 || graphIndex >= graphCount())
        return false;
    // Loading stored data always makes the chart interactive, even with auto-scale flags still on;
    // the next SetAutoScale recomputes it.
    m_Interactive = true;

    const int n = std::min(times.size(), values.size());
    QVector<double> keys;
    QVector<double> vals;
    keys.reserve(n);
    vals.reserve(n);
    // Invalid times are dropped together with their values, so keys and values keep the same
    // length. Example: three pairs with the middle time invalid give two points.
    for (int i = 0; i < n; ++i) {
        if (!times.at(i).isValid())
            continue;
        keys.append(TimeKey(times.at(i)));
        vals.append(values.at(i));
    }
    // alreadySorted false makes QCustomPlot sort the points by key, so the lists may come in any
    // order.
    graph(graphIndex)->setData(keys, vals, false);

    // Every axis is refitted to all graphs, not only to the one just loaded.
    rescaleAxes();
    redraw();
    return true;
}

void QCustomPlotL::SetXRange(const QDateTime &from, const QDateTime &to)
{
    xAxis->setRange(double(from.toSecsSinceEpoch()), double(to.toSecsSinceEpoch()));
    redraw();
}

void QCustomPlotL::SetAutoScale(bool x, bool y)
{
    m_AutoScaleX = x;
    m_AutoScaleY = y;
    m_Interactive = !x && !y;
    if (!m_Interactive) {
        // Leaving the interactive mode mid-gesture must not leave a band or
        // a drag behind.
        m_Panning = false;
        m_RubberBand->hide();
        QToolTip::hideText();
    }
}

bool QCustomPlotL::SetGraphVisible(int graphIndex, bool visible)
{
    if (graphIndex < 0 || graphIndex >= graphCount())
        return false;
    graph(graphIndex)->setVisible(visible);
    return true;
}

bool QCustomPlotL::GetGraphColor(int graphIndex, QColor &color) const
{
    // Indices are checked against m_Colors, which matches the graph count after each accepted
    // InitGraphs.
    if (graphIndex < 0 || graphIndex >= m_Colors.size())
        return false;
    color = m_Colors.at(graphIndex);
    return true;
}

void QCustomPlotL::mousePressEvent(QMouseEvent *event)
{
    // Outside interactive mode, presses still reach QCustomPlot but start no pan or band.
    if (m_Interactive) {
        if (event->button() == Qt::LeftButton) {
            m_Panning = true;
            m_PanStart = event->pos();
        } else if (event->button() == Qt::RightButton) {
            m_BandOrigin = event->pos();
            // The band starts as an empty rectangle at the press point, and mouseMoveEvent grows
            // it.
            m_RubberBand->setGeometry(QRect(m_BandOrigin, QSize()));
            m_RubberBand->show();
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void QCustomPlotL::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_Interactive) {
        if (event->button() == Qt::LeftButton)
            m_Panning = false;
        if (event->button() == Qt::RightButton && m_RubberBand->isVisible()) {
            const QRect band = m_RubberBand->geometry();
            // A band of 5 pixels or less in either direction counts as a click and zooms nothing.
            if (band.width() > 5 && band.height() > 5) {
                xAxis->setRange(xAxis->pixelToCoord(band.left()), xAxis->pixelToCoord(band.right()));
                // Pixel y grows downward, so the band's bottom edge gives the lower value and its
                // top edge the upper one.
                yAxis->setRange(yAxis->pixelToCoord(band.bottom()), yAxis->pixelToCoord(band.top()));
                if (yAxis2->visible())
                    yAxis2->setRange(yAxis2->pixelToCoord(band.bottom()), yAxis2->pixelToCoord(band.top()));
                redraw();
            }
        }
        // Any release in interactive mode hides the band, a left release included.
        m_RubberBand->hide();
    }
    QCustomPlot::mouseReleaseEvent(event);
}

void QCustomPlotL::mouseDoubleClickEvent(QMouseEvent *)
{
    // Runs in every mode and skips the base handler, fitting all axes to all graphs.
    rescaleAxes();
    redraw();
}

void QCustomPlotL::mouseMoveEvent(QMouseEvent *event)
{
    if (m_Interactive) {
        if (m_Panning) {
            // m_PanStart moves along with each event, so d is the movement since the last event,
            // not since the press.
            const QPoint d = event->pos() - m_PanStart;
            if (width() > 0 && height() > 0) {
                // Pixels become axis units through range size over widget size. Dragging 100 px
                // right on a 500 px wide chart showing 3600 s moves the range by -720 s, so the
                // data follows the pointer. Y takes the opposite sign because pixel y grows
                // downward.
                xAxis->moveRange(-d.x() * xAxis->range().size() / width());
                yAxis->moveRange(d.y() * yAxis->range().size() / height());
                if (yAxis2->visible())
                    yAxis2->moveRange(d.y() * yAxis2->range().size() / height());
            }
            m_PanStart = event->pos();
            redraw();
        } else if (m_RubberBand->isVisible()) {
            // normalized lets the band be dragged above or to the left of its origin.
            m_RubberBand->setGeometry(QRect(m_BandOrigin, event->pos()).normalized());
        } else {
            // When neither panning nor banding, the tooltip follows the pointer.
            const QString text = ToolTipTextAt(event->pos());
            if (text.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(event->globalPos(), text, this);
        }
    }
    QCustomPlot::mouseMoveEvent(event);
}

void QCustomPlotL::wheelEvent(QWheelEvent *event)
{
    if (m_Interactive) {
        const int delta = event->angleDelta().y();
        // Wheel up shrinks the ranges by 1/1.1 (zoom in) and wheel down widens them by 1.1. A
        // purely horizontal wheel gives delta 0 and changes nothing. Scaling is about the axis
        // value under the pointer, so that point stays in place.
        const double factor = delta > 0 ? 1.0 / 1.1 : (delta < 0 ? 1.1 : 1.0);
        const QPointF pos = event->position();
        if (delta != 0) {
            xAxis->scaleRange(factor, xAxis->pixelToCoord(pos.x()));
            yAxis->scaleRange(factor, yAxis->pixelToCoord(pos.y()));
            if (yAxis2->visible())
                yAxis2->scaleRange(factor, yAxis2->pixelToCoord(pos.y()));
        }
        redraw();
    }
    QCustomPlot::wheelEvent(event);
}

QString QCustomPlotL::ToolTipTextAt(const QPoint &pos) const
{
    // k is the key under the pointer. y stays in pixels, and each graph's value is converted to
    // pixels on its own axis, so left and right graphs compare alike.
    const double k = xAxis->pixelToCoord(pos.x());
    const double y = pos.y();
    for (int i = 0; i < graphCount(); ++i) {
        const QCPGraph *g = graph(i);
        QSharedPointer<QCPGraphDataContainer> data = g->data();
        // Searching very long live graphs on every mouse move would stall the
        // window; give up at the first one.
        if (data->size() > PointCap)
            return QString();
        // A hidden channel has no line under the pointer to explain.
        if (data->isEmpty() || !g->visible())
            continue;
        // Graphs on any other value axis are never matched.
        if (g->valueAxis() != yAxis && g->valueAxis() != yAxis2)
            continue;
        // Last point whose key lies below k, or the first point.
        QCPGraphDataContainer::const_iterator it = data->findBegin(k, false);
        if (it != data->constBegin())
            --it;
        // Only the value of the chosen point is compared. The pointer matches when it lies less
        // than 3 pixels above or below it.
        const double pixel = g->valueAxis()->coordToPixel(it->value);
        if (std::fabs(y - pixel) < 3) {
            const QString name = g->name().isEmpty() ? QStringLiteral("CH %1").arg(i + 1) : g->name();
            // The key goes back to whole milliseconds. A key ending in .5 has msec 500 and shows
            // .500, while a whole-second key shows no fraction.
            const QDateTime t = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(it->key * 1000.0)));
            QString time = t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (t.time().msec() != 0)
                time += t.toString(QStringLiteral(".zzz"));
            return name + QStringLiteral("\nTime:") + time + QStringLiteral("\nData:") +
                   QString::number(it->value, 'f', m_Precision);
        }
    }
    // When no graph is within 3 pixels the text is empty, and mouseMoveEvent then hides the
    // tooltip.
    return QString();
}
