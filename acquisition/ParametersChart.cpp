/*
 * Shows one project's samples twice: as rows of a ChartTableModel in tableWidget_Data and as
 * graphs of a QCustomPlotL. Init takes the project's channels, groups them by display unit into at
 * most two axes, and builds the chart, the channel table beside it and the model's columns.
 * AddSample then passes each sample to AddRow, which marks the largest and smallest value of each
 * axis group, and to the chart. The channel table's first column and the "全选" button show or hide
 * graphs through SetShown, and the refresh button steps through four auto-scale modes.
 */
#include "ParametersChart.h"

#include "LiveRowsModel.h"
#include "QCustomPlotL.h"
#include "Struct_System.h"
#include "ui_ParametersChart.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QColor>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QTableView>
#include <QTableWidgetItem>


namespace {
const QString kChecked = QStringLiteral(":/Tavrion/Image/Checkbox_checked.png");
const QString kUnchecked = QStringLiteral(":/Tavrion/Image/Checkbox_unchecked.png");

// The icon alone shows the state. The state itself is kept in m_Shown, and each toggle replaces
// the whole item.
QTableWidgetItem *CheckItem(bool shown)
{
    return new QTableWidgetItem(QIcon(shown ? kChecked : kUnchecked), QString());
}
} // namespace

// A sample row of the data table: one value per shown channel, with its mark.
struct ChartRow
{
    QDateTime Time;
    QVector<double> Values;
    QByteArray Marks; // one ChartTableModel::Mark per value
};

// Sample rows as numbers with their marks, formatted when a cell is drawn.
class ChartTableModel : public LiveRowsModel<ChartRow>
{
public:
    using Row = ChartRow;
    // Stored as one char per value in ChartRow::Marks.
    enum Mark : char { None = 0, Largest = 1, Smallest = 2 };

    explicit ChartTableModel(QObject *parent) : LiveRowsModel<Row>(parent) {}

protected:
    QVariant Cell(const Row &row, int column, int role) const override
    {
        // Column 0 is the time, which LiveRowsModel draws, so column 1 holds value 0. A row with
        // fewer values than the header has columns gives empty cells.
        const int i = column - 1;
        if (i >= row.Values.size())
            return QVariant();
        switch (role) {
        case Qt::DisplayRole:
            return FormatFixed(row.Values.at(i), Decimals());
        case Qt::TextAlignmentRole:
            return int(Qt::AlignCenter);
        case Qt::ForegroundRole:
            // Only the text colour carries the mark: red for the largest value, green for the
            // smallest.
            if (row.Marks.at(i) == Largest)
                return QBrush(QColor(255, 0, 0));
            if (row.Marks.at(i) == Smallest)
                return QBrush(QColor(0, 255, 0));
            return QVariant();
        default:
            return QVariant();
        }
    }
};

ParametersChart::ParametersChart(QWidget *parent) : QWidget(parent), ui(new Ui::ParametersChart)
{
    // Registers the resource file that holds the checkbox images CheckItem uses.
    Q_INIT_RESOURCE(ParametersChart);
    ui->setupUi(this);
    m_Model = new ChartTableModel(this);
    ui->tableWidget_Data->setModel(m_Model);
    connect(ui->tableWidget_Chart, &QTableWidget::cellClicked, this, &ParametersChart::Chart_clicked);
    connect(ui->pushButton_Renovate, &QPushButton::clicked, this, &ParametersChart::Renovate_clicked);
    connect(ui->pushButton_All, &QPushButton::clicked, this, &ParametersChart::All_clicked);

    QTableWidget *table = ui->tableWidget_Chart;
    table->setColumnCount(3);
    // Narrow columns for the check icon and the colour mark; the name column stretches.
    table->setColumnWidth(0, 13);
    table->setColumnWidth(1, 13);
    table->setColumnWidth(2, 60);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setShowGrid(false);
    table->horizontalHeader()->setHidden(true);
    table->verticalHeader()->setHidden(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
}

ParametersChart::~ParametersChart()
{
    delete ui;
}

QTableView *ParametersChart::DataTable() const
{
    return ui->tableWidget_Data;
}

void ParametersChart::Init(Struct_System *system, QList<Struct_ParametersChannel> channels)
{
    m_Channels = channels;
    m_Count = m_Channels.size();
    // Decimals are clamped to 0..6 and used both by the chart and by every table cell.
    m_Decimals = system ? qBound(0, system->DataAccuracy, 6) : 0;

    m_Labels.clear();
    m_Units.clear();
    QStringList units;
    for (const Struct_ParametersChannel &c : qAsConst(m_Channels)) {
        // A label reads device-channel with the device counted from 1: DeviceIndex 0 and channel
        // "CH01" give "1-CH01".
        m_Labels.append(QString::number(c.DeviceIndex + 1) + "-" + c.Channel);
        units.append(c.DisplayUnit);
        if (!m_Units.contains(c.DisplayUnit))
            m_Units.append(c.DisplayUnit);
    }
    // Distinct units in order of first appearance, so the first channel's unit
    // is the first group and the left axis. The channel dialog allows two.
    if (m_Units.size() > 2)
        qWarning() << "ParametersChart: more than two display units, extra units go to the right axis" << m_Units;
    while (m_Units.size() > 2)
        m_Units.removeLast();

    m_Axis.clear();
    QStringList headers{tr("采集时间")};
    for (int i = 0; i < m_Count; ++i) {
        // True means the left axis. Units V, °C, V give m_Units V, °C and m_Axis true, false,
        // true; a third unit is false as well, so it goes right.
        m_Axis.append(units.at(i) == m_Units.value(0));
        headers.append(m_Labels.at(i) + "(" + units.at(i) + ")");
    }

    // A repeated Init replaces the chart; the layout becomes the new chart's parent.
    delete m_Chart;
    m_Chart = new QCustomPlotL();
    ui->horizontalLayout_Chart->addWidget(m_Chart);
    if (!m_Chart->InitGraphs(m_Labels, m_Units, m_Axis, false))
        qWarning() << "ParametersChart: chart not set up for" << m_Count << "channels";
    m_Chart->SetPrecision(m_Decimals);

    // Must come after InitGraphs, because it reads each graph's colour from the chart.
    BuildChannelTable();

    // Setup also drops the rows of any earlier Init.
    m_Model->Setup(headers, m_Decimals);
    QTableView *table = ui->tableWidget_Data;
    table->verticalHeader()->setHidden(true);
    table->resizeColumnsToContents();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ParametersChart::BuildChannelTable()
{
    QTableWidget *table = ui->tableWidget_Chart;
    // Rebuilt from scratch, with every graph shown.
    table->setRowCount(0);
    m_Shown.clear();
    for (int i = 0; i < m_Count; ++i) {
        m_Shown.append(true);
        QColor color;
        m_Chart->GetGraphColor(i, color);

        table->insertRow(i);
        table->setItem(i, 0, CheckItem(true));

        auto *mark = new QLabel;
        mark->setMaximumSize(13, 3);
        mark->setStyleSheet(QStringLiteral("QLabel{background-color:rgb(%1,%2,%3);}")
                                .arg(color.red())
                                .arg(color.green())
                                .arg(color.blue()));
        auto *box = new QWidget;
        auto *layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(mark, 0, Qt::AlignCenter);
        table->setCellWidget(i, 1, box);

        auto *name = new QTableWidgetItem(m_Labels.at(i));
        // The name is display only; Chart_clicked acts on column 0 alone.
        name->setFlags(name->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
        table->setItem(i, 2, name);
    }
    table->resizeColumnsToContents();
}

void ParametersChart::AddSample(const QDateTime &time, QList<double> values)
{
    if (!m_Chart) {
        qWarning() << "ParametersChart: sample before Init ignored";
        return;
    }
    // The table row is added first, whether or not the chart accepts the sample.
    AddRow(time, values);
    if (!m_Chart->AddData(time, values))
        qWarning() << "ParametersChart: sample of" << values.size() << "values for" << m_Count
                   << "graphs not drawn";
}

void ParametersChart::AddRow(const QDateTime &time, const QList<double> &values)
{
    ChartTableModel::Row row;
    row.Time = time;
    // Values beyond m_Count are dropped; a sample with fewer values gives a shorter row.
    const int n = qMin(values.size(), m_Count);
    row.Values.reserve(n);
    for (int i = 0; i < n; ++i)
        row.Values.append(values.at(i));
    row.Marks = QByteArray(n, ChartTableModel::None);

    // Group 0 holds the left-axis channels, group 1 the right-axis ones.
    QList<int> groups[2];
    for (int i = 0; i < n; ++i)
        groups[m_Axis.at(i) ? 0 : 1].append(i);
    for (const QList<int> &group : groups) {
        if (group.isEmpty())
            continue;
        // For a group whose channels 0 to 3 hold 3, 5, 5 and 1, channel 1 is marked red and
        // channel 3 green.
        int max = group.first(), min = group.first();
        for (int i : group) {
            // Strict comparisons: the earliest channel wins a tie.
            if (values.at(i) > values.at(max))
                max = i;
            if (values.at(i) < values.at(min))
                min = i;
        }
        // Largest first, then smallest: a group of equal values ends green.
        row.Marks[max] = ChartTableModel::Largest;
        row.Marks[min] = ChartTableModel::Smallest;
    }

    // Column widths are measured once, from the first row; later rows are not measured, which
    // saves that cost on every sample.
    const bool first = m_Model->rowCount() == 0;
    m_Model->Append(std::move(row), RowCap);
    QTableView *table = ui->tableWidget_Data;
    // Keeps the newest row in view.
    table->scrollToBottom();
    if (first)
        table->resizeColumnsToContents();
}

void ParametersChart::SetShown(int row, bool shown)
{
    // `row` must be a valid index: Chart_clicked checks it, and All_clicked stays inside m_Shown.
    m_Shown[row] = shown;
    if (m_Chart)
        m_Chart->SetGraphVisible(row, shown);
    ui->tableWidget_Chart->setItem(row, 0, CheckItem(shown));
}

void ParametersChart::Chart_clicked(int row, int column)
{
    if (column != 0 || row < 0 || row >= m_Shown.size())
        return;
    // Takes effect on the chart with the next sample's redraw.
    SetShown(row, !m_Shown.at(row));
}

void ParametersChart::All_clicked()
{
    // "全选" shows every graph and turns the text into "全不选", which hides them all.
    const bool show = ui->pushButton_All->text() == tr("全选");
    ui->pushButton_All->setText(show ? tr("全不选") : tr("全选"));
    // Only the rows whose state differs are changed.
    for (int i = 0; i < m_Shown.size(); ++i)
        if (m_Shown.at(i) != show)
            SetShown(i, show);
}

void ParametersChart::Renovate_clicked()
{
    // The text names the mode just set, and each click moves on: any other text (the start or
    // "停止刷新") sets both axes and "刷新中"; "刷新中" sets X only and "X轴刷新"; "X轴刷新" sets Y only and
    // "Y轴刷新"; "Y轴刷新" sets neither and "停止刷新".
    const QString text = ui->pushButton_Renovate->text();
    bool x = true, y = true;
    QString next = tr("刷新中");
    if (text == tr("刷新中")) {
        x = true;
        y = false;
        next = tr("X轴刷新");
    } else if (text == tr("X轴刷新")) {
        x = false;
        y = true;
        next = tr("Y轴刷新");
    } else if (text == tr("Y轴刷新")) {
        x = false;
        y = false;
        next = tr("停止刷新");
    }
    if (m_Chart)
        m_Chart->SetAutoScale(x, y);
    ui->pushButton_Renovate->setText(next);
}
