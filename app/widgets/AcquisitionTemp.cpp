/*
 * Shows a fixed-size, read-only two-column table filled from parallel label, unit and value lists,
 * one row per index. The constructor places the table above a button row and connects the button
 * to close(). SetData appends rows, so calling it twice lists both sets.
 */
#include "AcquisitionTemp.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSpacerItem>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

AcquisitionTemp::AcquisitionTemp(QWidget *parent)
    : QDialog(parent)
{
    setFixedSize(320, 400);
    setStyleSheet(QStringLiteral("font: 16pt '宋体';"));
    setWindowTitle(tr("通道确认"));

    m_Table = new QTableWidget(this);
    m_Table->setColumnCount(2);
    m_Table->setHorizontalHeaderLabels({tr("名称"), tr("数据")});
    m_Table->verticalHeader()->setVisible(false);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->horizontalHeader()->setStretchLastSection(true);

    // The expanding spacer pushes the button to the right edge of its row.
    m_Spacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_Cancel = new QPushButton(tr("确定"), this);
    m_ButtonLayout = new QHBoxLayout();
    m_ButtonLayout->setSpacing(5);
    m_ButtonLayout->setContentsMargins(4, 4, 4, 4);
    m_ButtonLayout->addItem(m_Spacer);
    m_ButtonLayout->addWidget(m_Cancel);

    m_MainLayout = new QVBoxLayout(this);
    m_MainLayout->addWidget(m_Table);
    m_MainLayout->addLayout(m_ButtonLayout);

    connect(m_Cancel, &QPushButton::clicked, this, &AcquisitionTemp::Cancel_clicked);
}

void AcquisitionTemp::SetData(int decimals, const QStringList &labels, const QStringList &units,
                              const QStringList &values)
{
    // A record whose unit or value list is shorter than its label list (a
    // damaged row, a short scan) shows the complete rows only, never a row
    // with a value under the wrong unit.
    const int rows = std::min({labels.size(), units.size(), values.size()});
    // Only a shortfall against the labels is logged; units or values beyond the last label are
    // dropped without a message.
    if (rows < labels.size())
        qWarning() << "channel confirmation: labels" << labels.size() << "units" << units.size() << "values"
                   << values.size();
    // A negative count is clamped to 0 decimals. For example, value "23.456" with 2 decimals and
    // unit "°C" shows "23.46°C".
    decimals = std::max(0, decimals);

    for (int i = 0; i < rows; ++i) {
        // Rows are appended after any existing ones, because the table is never cleared here.
        const int row = m_Table->rowCount();
        m_Table->insertRow(row);
        m_Table->setItem(row, 0, new QTableWidgetItem(labels.at(i)));
        // A text that is not a number reads as 0.
        const double value = values.at(i).toDouble();
        auto *item = new QTableWidgetItem(QString::number(value, 'f', decimals) + units.at(i));
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        m_Table->setItem(row, 1, item);
    }
    // Sized after every row is in, so the widest text in each column sets its width.
    m_Table->resizeColumnsToContents();
}

void AcquisitionTemp::Cancel_clicked()
{
    close();
}
