/*
 * Shows one table row of statistics per sample, with channels split into at most two unit groups.
 * Init keeps the labels, clamps the decimals to 0..6, finds the distinct units and marks which
 * channels belong to the first unit, then SetHeaders rebuilds the model's columns. Each AddSample
 * splits the values by that mark, runs GroupStatistics::Compute on each group and appends one
 * StatisticsRow. The model keeps the figures as numbers and formats them only when a cell is
 * drawn. Init must come first: until then m_Labels is empty, so any sample with values is refused.
 */
#include "ParametersStatistics.h"

#include "GroupStatistics.h"
#include "LiveRowsModel.h"
#include "ui_ParametersStatistics.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QHeaderView>
#include <QTableView>

// Figures of one unit group at one statistics step, and a row of both groups.
struct StatisticsGroup
{
    // False leaves all nine columns of the group blank, because Cell returns an empty QVariant for
    // every role.
    bool Present = false;
    double Max = 0, Min = 0, Mean = 0, Deviation = 0;
    // These are indexes into the full label list of the project, not into the group; AddRow maps
    // them back through groupLabels.
    int MaxLabel = 0, MinLabel = 0; // indexes into the labels
};
struct StatisticsRow
{
    QDateTime Time;
    // Index 0 is the first channel's unit. Index 1 holds every other channel.
    StatisticsGroup Groups[2];
};

// Rows of figures, formatted when a cell is drawn.
class StatisticsTableModel : public LiveRowsModel<StatisticsRow>
{
public:
    using Group = StatisticsGroup;
    using Row = StatisticsRow;

    explicit StatisticsTableModel(QObject *parent) : LiveRowsModel<Row>(parent) {}

    // Labels and columns change inside one reset, so views drop every cached row and header
    // together.
    void Setup(const QStringList &headers, const QStringList &labels, int decimals)
    {
        beginResetModel();
        m_Labels = labels;
        SetColumns(headers, decimals);
        endResetModel();
    }

protected:
    QVariant Cell(const Row &row, int column, int role) const override
    {
        // After the time column, each group takes a block of nine columns. For example, column 10
        // gives g = 1 and position 0, the second group's maximum. Column 19 gives g = 2, which is
        // refused.
        const int g = (column - 1) / 9;
        if (g > 1 || !row.Groups[g].Present)
            return QVariant();
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        if (role != Qt::DisplayRole)
            return QVariant();
        const Group &x = row.Groups[g];
        switch ((column - 1) % 9) {
        case 0: return FormatFixed(x.Max, Decimals());
        // value() gives an empty text for an index outside the labels.
        case 1: return m_Labels.value(x.MaxLabel);
        case 2: return FormatFixed(x.Min, Decimals());
        case 3: return m_Labels.value(x.MinLabel);
        case 4: return FormatFixed(x.Mean, Decimals());
        // The three spreads are worked out from the stored figures on each draw and are not kept
        // in the row.
        case 5: return FormatFixed(x.Max - x.Min, Decimals());
        case 6: return FormatFixed(x.Max - x.Mean, Decimals());
        case 7: return FormatFixed(x.Mean - x.Min, Decimals());
        default: return FormatFixed(x.Deviation, Decimals());
        }
    }

private:
    QStringList m_Labels;
};

ParametersStatistics::ParametersStatistics(QWidget *parent)
    : QWidget(parent), ui(new Ui::ParametersStatistics)
{
    ui->setupUi(this);
    m_Model = new StatisticsTableModel(this);
    ui->tableWidget_Statistics->setModel(m_Model);
}

ParametersStatistics::~ParametersStatistics()
{
    delete ui;
}

QTableView *ParametersStatistics::Table() const
{
    return ui->tableWidget_Statistics;
}

void ParametersStatistics::Init(int decimals, QStringList labels, QStringList units)
{
    m_Labels = labels;
    m_Decimals = qBound(0, decimals, 6);

    // Distinct units in order of first appearance: the first channel's unit
    // always leads, so its group is the first block of columns.
    m_Units.clear();
    for (const QString &unit : units)
        if (!m_Units.contains(unit))
            m_Units.append(unit);
    if (m_Units.size() > 2)
        qWarning() << "ParametersStatistics: more than two display units, extra units join the second group"
                   << m_Units;
    // A third unit is dropped here, so its channels fail the first-unit test below and join group
    // 1. For example, units ℃, V, ℃, A give m_Units ℃, V and m_FirstGroup true, false, true,
    // false.
    while (m_Units.size() > 2)
        m_Units.removeLast();

    m_FirstGroup.clear();
    // A channel past the end of units reads an empty unit, and with no units at all every mark is
    // false.
    for (int i = 0; i < m_Labels.size(); ++i)
        m_FirstGroup.append(!m_Units.isEmpty() && units.value(i) == m_Units.first());

    // The headers come from the trimmed list, so the table has 1 + 9 × (number of units) columns.
    SetHeaders(m_Units);
}

void ParametersStatistics::SetHeaders(const QStringList &units)
{
    // These nine words follow the order of the switch in Cell, so the two must be reordered
    // together.
    const QStringList words = {tr("最大值"),    tr("最大值通道"), tr("最小值"),
                               tr("最小值通道"), tr("平均值"),     tr("最大-最小"),
                               tr("最大-平均"), tr("平均-最小"),  tr("标准差")};
    QStringList headers{tr("采集时间")};
    for (const QString &unit : units)
        for (const QString &word : words)
            headers.append(word + "(" + unit + ")");

    m_Model->Setup(headers, m_Labels, m_Decimals);
    QTableView *table = ui->tableWidget_Statistics;
    // The view settings are applied again after every Setup.
    table->verticalHeader()->setHidden(true);
    table->resizeColumnsToContents();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ParametersStatistics::AddSample(const QDateTime &time, QList<double> values)
{
    // A mismatch would shift values onto the wrong labels, so the whole sample is dropped.
    if (values.size() != m_Labels.size()) {
        qWarning() << "ParametersStatistics: sample of" << values.size() << "values for" << m_Labels.size()
                   << "channels ignored";
        return;
    }
    // This is read before AddRow, so the columns are sized once, when the first row gives them
    // real widths.
    const bool first = m_Model->rowCount() == 0;
    AddRow(time, values);
    if (first)
        ui->tableWidget_Statistics->resizeColumnsToContents();
}

void ParametersStatistics::AddRow(const QDateTime &time, const QList<double> &values)
{
    QList<double> groupValues[2];
    QList<int> groupLabels[2];
    for (int i = 0; i < values.size(); ++i) {
        // value() is false for an index past m_FirstGroup, so such a channel goes to group 1.
        const int g = m_FirstGroup.value(i) ? 0 : 1;
        groupValues[g].append(values.at(i));
        groupLabels[g].append(i);
    }

    StatisticsTableModel::Row row;
    row.Time = time;
    // Only groups that have a header block are filled. With one unit, values routed to group 1 are
    // computed for no column and are dropped.
    for (int g = 0; g < m_Units.size() && g < 2; ++g) {
        // An empty group stays not Present and is never passed to Compute.
        if (groupValues[g].isEmpty())
            continue;
        const GroupStatistics x = GroupStatistics::Compute(groupValues[g]);
        StatisticsTableModel::Group &out = row.Groups[g];
        out.Present = true;
        out.Max = x.Max;
        out.Min = x.Min;
        out.Mean = x.Mean;
        out.Deviation = x.Deviation;
        // MaxIndex counts within the group. For example, if group 1 holds channels {1, 3}, then
        // MaxIndex 1 gives label index 3.
        out.MaxLabel = groupLabels[g].at(x.MaxIndex);
        out.MinLabel = groupLabels[g].at(x.MinIndex);
    }
    m_Model->Append(std::move(row), RowCap);
    // The view follows the newest row.
    ui->tableWidget_Statistics->scrollToBottom();
}
