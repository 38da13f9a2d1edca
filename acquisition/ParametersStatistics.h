#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QTableView;
class StatisticsTableModel;

namespace Ui {
class ParametersStatistics;
}

// Statistics tab of one project of an online run: one row per sample shown
// (newest sample of each display tick) with, per unit group, the largest and
// smallest value and their channels, the mean, the three spreads and the
// population standard deviation. At most RowCap rows; the oldest leaves first.
// GUI thread only.
//
// The table (tableWidget_Statistics) is a view on a compact model that keeps
// each row's figures as numbers and formats only the cells on screen: a full
// table of a two-unit project costs a few megabytes, not the hundreds that
// one item object per cell would.
class ParametersStatistics : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RowCap = 36000;

    explicit ParametersStatistics(QWidget *parent = nullptr);
    ~ParametersStatistics() override;

    // Once, before the first sample. labels and units: one per channel of the
    // project, in the project's channel order ("2-101", "℃"). At most two
    // distinct units; the first group is the first channel's unit.
    void Init(int decimals, QStringList labels, QStringList units);
    // One sample: one scaled value per channel, in label order. A sample with
    // another number of values is ignored (logged).
    void AddSample(const QDateTime &time, QList<double> values);

    // The ordered unit groups (for the tab's owner and tests).
    const QStringList &Units() const { return m_Units; }
    QTableView *Table() const;

private:
    void SetHeaders(const QStringList &units);
    void AddRow(const QDateTime &time, const QList<double> &values);

    Ui::ParametersStatistics *ui;
    int m_Decimals = 0;
    QStringList m_Labels;
    QStringList m_Units;
    QList<bool> m_FirstGroup;
    StatisticsTableModel *m_Model = nullptr;
};
