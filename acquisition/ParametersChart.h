#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "Struct_ParametersChannel.h"

class ChartTableModel;
class QCustomPlotL;
class QTableView;
struct Struct_System;

namespace Ui {
class ParametersChart;
}

// Result tab of one project of an online run: the table of the samples shown
// so far (at most RowCap rows, oldest dropped first; per unit group the
// largest value red, the smallest green) and the trend chart, one graph per
// channel, first display unit on the left axis, the other on the right. A
// channel table beside the chart shows each graph's colour and hides or
// shows graphs; a button cycles the automatic rescaling. GUI thread only.
//
// The sample table (tableWidget_Data) is a view on a compact model that keeps
// each row as numbers plus its red/green marks and formats only the cells on
// screen: a full table of 69 channels takes tens of megabytes, not the close
// to a gigabyte that one item object per cell would.
class ParametersChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCap = 36000;

    explicit ParametersChart(QWidget *parent = nullptr);
    ~ParametersChart() override;

    // Once, before the first sample, with this project's channels only.
    void Init(Struct_System *system, QList<Struct_ParametersChannel> channels);
    // One sample: one scaled value per channel, in channel order. Ignored
    // before Init. The chart ignores a sample of another size; the table row
    // is still added.
    void AddSample(const QDateTime &time, QList<double> values);

    // For the tab's owner and tests.
    QCustomPlotL *Chart() const { return m_Chart; }
    QTableView *DataTable() const;
    const QList<bool> &ShownFlags() const { return m_Shown; }
    const QList<bool> &AxisFlags() const { return m_Axis; }
    const QStringList &Units() const { return m_Units; }

public slots:
    void All_clicked();
    void Renovate_clicked();
    void Chart_clicked(int row, int column);

private:
    void BuildChannelTable();
    void AddRow(const QDateTime &time, const QList<double> &values);
    void SetShown(int row, bool shown);

    Ui::ParametersChart *ui;
    QList<Struct_ParametersChannel> m_Channels;
    int m_Count = 0;
    QList<bool> m_Shown;
    QList<bool> m_Axis;
    QStringList m_Labels;
    QStringList m_Units;
    int m_Decimals = 0;
    QCustomPlotL *m_Chart = nullptr;
    ChartTableModel *m_Model = nullptr;
};
