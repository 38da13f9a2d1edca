#include "ParametersStatistics.h"

#include "ui_ParametersStatistics.h"

#include <QAbstractItemView>
#include <QDebug>
#include <QHeaderView>
#include <QRegExp>
#include <QTableWidgetItem>

#include <cmath>

namespace {
// Fixed notation without a sign on a value that rounds to zero: a mean that
// floating-point summing puts a hair above an equal maximum must read 0.00.
QString FormatFixed(double v, int decimals)
{
    QString text = QString::number(v, 'f', decimals);
    if (text.startsWith('-') && !text.contains(QRegExp(QStringLiteral("[1-9]"))))
        text.remove(0, 1);
    return text;
}
} // namespace

ParametersStatistics::ParametersStatistics(QWidget *parent)
    : QWidget(parent), ui(new Ui::ParametersStatistics)
{
    ui->setupUi(this);
}

ParametersStatistics::~ParametersStatistics()
{
    delete ui;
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
    while (m_Units.size() > 2)
        m_Units.removeLast();

    m_FirstGroup.clear();
    for (int i = 0; i < m_Labels.size(); ++i)
        m_FirstGroup.append(!m_Units.isEmpty() && units.value(i) == m_Units.first());

    SetHeaders(m_Units);
}

void ParametersStatistics::SetHeaders(const QStringList &units)
{
    const QStringList words = {tr("最大值"),    tr("最大值通道"), tr("最小值"),
                               tr("最小值通道"), tr("平均值"),     tr("最大-最小"),
                               tr("最大-平均"), tr("平均-最小"),  tr("标准差")};
    QStringList headers{tr("采集时间")};
    for (const QString &unit : units)
        for (const QString &word : words)
            headers.append(word + "(" + unit + ")");

    QTableWidget *table = ui->tableWidget_Statistics;
    table->setColumnCount(headers.size());
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->setHidden(true);
    table->resizeColumnsToContents();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void ParametersStatistics::AddSample(const QDateTime &time, QList<double> values)
{
    if (values.size() != m_Labels.size()) {
        qWarning() << "ParametersStatistics: sample of" << values.size() << "values for" << m_Labels.size()
                   << "channels ignored";
        return;
    }
    QTableWidget *table = ui->tableWidget_Statistics;
    const bool first = table->rowCount() == 0;
    while (table->rowCount() >= RowCap)
        table->removeRow(0);
    AddRow(time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), values);
    if (first)
        table->resizeColumnsToContents();
}

void ParametersStatistics::AddRow(const QString &time, const QList<double> &values)
{
    QList<double> groupValues[2];
    QStringList groupLabels[2];
    for (int i = 0; i < values.size(); ++i) {
        const int g = m_FirstGroup.value(i) ? 0 : 1;
        groupValues[g].append(values.at(i));
        groupLabels[g].append(m_Labels.value(i));
    }

    QTableWidget *table = ui->tableWidget_Statistics;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, new QTableWidgetItem(time));

    auto number = [this](double v) { return FormatFixed(v, m_Decimals); };
    for (int g = 0; g < m_Units.size() && g < 2; ++g) {
        const QList<double> &x = groupValues[g];
        if (x.isEmpty())
            continue;
        const int n = x.size();
        double max = x.first(), min = x.first(), sum = 0;
        QString maxLabel = groupLabels[g].first(), minLabel = maxLabel;
        for (double v : x)
            sum += v;
        const double mean = sum / n;
        double squares = 0;
        for (int k = 0; k < n; ++k) {
            // Strict comparisons: among equal extremes the first channel is named.
            if (x.at(k) > max) {
                max = x.at(k);
                maxLabel = groupLabels[g].at(k);
            }
            if (x.at(k) < min) {
                min = x.at(k);
                minLabel = groupLabels[g].at(k);
            }
            squares += (x.at(k) - mean) * (x.at(k) - mean);
        }
        const double deviation = std::sqrt(squares / n); // population form

        const QStringList cells = {number(max),        maxLabel,           number(min),
                                   minLabel,           number(mean),       number(max - min),
                                   number(max - mean), number(mean - min), number(deviation)};
        const int base = 1 + 9 * g;
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            item->setTextAlignment(Qt::AlignCenter);
            table->setItem(row, base + c, item);
        }
    }
    table->scrollToBottom();
}
