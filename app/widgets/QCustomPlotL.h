#ifndef QCUSTOMPLOTL_H
#define QCUSTOMPLOTL_H

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QStringList>

#include <qcustomplot.h>

class QRubberBand;

// Trend chart of the acquisition tabs (live samples) and the report page
// (stored samples): one graph per channel on a date-time X axis and one or
// two value axes. While it follows live data (an auto-scale flag on) the
// operator's pan, zoom and tooltip are off; a double-click always fits all.
//
// X keys are seconds since 1970-01-01 UTC with the milliseconds kept as the
// fraction, shown in local time.
class QCustomPlotL : public QCustomPlot
{
    Q_OBJECT

public:
    // A live graph holds at most this many points plus the newest one.
    static constexpr int PointCap = 10000;

    explicit QCustomPlotL(QWidget *parent = nullptr);

    // One graph per name. axisLabels: 1 (left axis only) or 2 (left, right).
    // leftAxis: empty (all left) or one flag per name. Refused (false,
    // nothing changed) otherwise.
    bool InitGraphs(const QStringList &names, const QStringList &axisLabels, const QList<bool> &leftAxis,
                    bool legend);
    // Decimals of the value in the tooltip.
    void SetPrecision(int decimals);
    // One live sample: value i to graph i. False (nothing added) when the
    // count differs from the graph count or the time is invalid.
    bool AddData(const QDateTime &time, const QList<double> &values);
    // Replaces one graph's points with stored samples (no cap) and makes the
    // chart interactive. Pairs beyond the shorter list are ignored.
    bool SetGraphData(int graph, const QList<QDateTime> &times, const QList<double> &values);
    void SetXRange(const QDateTime &from, const QDateTime &to);
    // Interactive exactly when both are off.
    void SetAutoScale(bool x, bool y);
    bool SetGraphVisible(int graph, bool visible);
    bool GetGraphColor(int graph, QColor &color) const;

    int Precision() const { return m_Precision; }
    bool IsInteractive() const { return m_Interactive; }
    bool AutoScaleX() const { return m_AutoScaleX; }
    bool AutoScaleY() const { return m_AutoScaleY; }
    const QList<bool> &LeftAxisFlags() const { return m_LeftAxis; }
    // Text the tooltip would show at this widget position, or empty.
    QString ToolTipTextAt(const QPoint &pos) const;

    static double TimeKey(const QDateTime &time);

    // At most this many legend entries share a row; fewer where the chart
    // is too narrow for them, so no entry is ever cut.
    static constexpr int LegendColumns = 10;
    // The narrowest width at which the legend still shows its entries
    // whole: one per row, if need be.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void redraw();
    // Entries per legend row for a chart of this width.
    void FitLegend(int width);

    bool m_Panning = false;
    QPoint m_PanStart;
    QPoint m_BandOrigin;
    QRubberBand *m_RubberBand = nullptr;
    int m_Precision = 2;
    bool m_Interactive = false;
    bool m_AutoScaleX = true;
    bool m_AutoScaleY = true;
    QList<bool> m_LeftAxis;
    QList<QColor> m_Colors;
};

#endif // QCUSTOMPLOTL_H
