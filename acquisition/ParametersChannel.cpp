/*
 * Lists every channel of the project's collectors in one editable table and turns that table into
 * the channel list of Struct_System. SetSystem fills the rows once. tw_cellClicked opens an
 * in-cell editor and remembers its cell; FillDown copies that cell's text to the rows below when
 * the next cell is clicked or "下一步" is pressed. OK_clicked checks each row and each project, then
 * SaveChannel rebuilds Struct_System::ProjectChannel in table order, and the dialog closes only if
 * that list is not empty. The limit columns and their two buttons exist only when the record's
 * notification switch is on.
 */
#include "ParametersChannel.h"
#include "ui_ParametersChannel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QSet>
#include <cmath>

#include "MessageSeam.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"
#include "WindowFit.h"

namespace {

// Digits, signs, points and exponent letters only; the line edit cannot
// tell a valid number from "1-2", so "下一步" converts every cell again.
const QString kNumberPattern = QStringLiteral("[-+0-9.Ee]+$");

// A cell counts as a number only when it converts to a finite double: a
// pasted "inf" or "nan" would scale every sample of the run into nonsense.
bool toNumber(const QString &text, double &value)
{
    // `ok` is false for empty text and for text such as "1-2" that the editor's pattern lets
    // through; `value` is left untouched on every failure.
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// A yes/no check only; the converted figure is thrown away.
bool isNumber(const QString &text)
{
    double v = 0.0;
    return toNumber(text, v);
}

} // namespace

ParametersChannel::ParametersChannel(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ParametersChannel)
{
    // One title for every message box the dialog shows.
    m_Title = tr("警告");
    ui->setupUi(this);

    // The table is built in code and put into the form's layout. It is a QTableWidgetL, whose
    // in-cell editors and checkbox cells the other methods rely on.
    m_Table = new QTableWidgetL(this);
    m_Table->setObjectName(QStringLiteral("tableWidget"));
    ui->verticalLayout_2->addWidget(m_Table);

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &ParametersChannel::OK_clicked);
    connect(ui->pushButton_Low, &QPushButton::clicked, this, &ParametersChannel::Low_clicked);
    connect(ui->pushButton_Hight, &QPushButton::clicked, this, &ParametersChannel::Hight_clicked);
    connect(m_Table, &QTableWidget::cellClicked, this, &ParametersChannel::tw_cellClicked);
}

ParametersChannel::~ParametersChannel()
{
    delete ui;
}

void ParametersChannel::SetSystem(Struct_System *system)
{
    m_System = system;
    if (!m_System)
        return;
    // Both values are copied once here. The notification switch sets the column count in
    // InitTable, so it must be read before that call; the project names feed the project combo box
    // and SaveChannel.
    m_Notification = m_System->Switch_Notification;
    m_Projects = m_System->ProjectName;
    // The columns are sized to their texts in the form's font.
    ensurePolished();

    if (!m_Notification) {
        ui->pushButton_Low->hide();
        ui->pushButton_Hight->hide();
    }

    InitTable();

    // Every channel starts in the first project; an empty project list leaves the cell empty.
    const QString firstProject = m_Projects.value(0);
    const QList<Tool::Struct_Collection> &collectors = m_System->ProjectCollection;
    for (int d = 0; d < collectors.size(); ++d) {
        const Tool::Struct_Collection &c = collectors.at(d);
        for (int i = 0; i < c.CHSerial.size(); ++i) {
            // A unit list shorter than the channel list leaves the unit
            // empty: the row is still shown (it keeps the positions of the
            // run's values right) and "下一步" asks for its display unit.
            const QString unit = c.CHUnit.value(i);
            // One row per channel, collectors in record order: a first collector of three channels
            // and a second of two give five rows with device numbers 1, 1, 1, 2, 2. The device
            // number is shown 1-based and SaveChannel subtracts one again. The last argument of
            // SetItemText marks the editable cells.
            const int row = m_Table->rowCount();
            m_Table->insertRow(row);
            m_Table->SetItemText(row, ColDevice, QString::number(d + 1), false);
            m_Table->SetItemText(row, ColModel, c.Model, false);
            m_Table->SetItemText(row, ColChannel, c.CHSerial.at(i), false);
            m_Table->SetItemText(row, ColUnit, unit, false);
            m_Table->SetItemText(row, ColProject, firstProject, true);
            m_Table->SetItemText(row, ColDisplayUnit, unit, true);
            // The default scaling M = 1, B = 0 leaves each value as it was read.
            m_Table->SetItemText(row, ColM, QStringLiteral("1"), true);
            m_Table->SetItemText(row, ColB, QStringLiteral("0"), true);
            if (m_Notification) {
                // Both limits start switched off, at 0 and 100.
                m_Table->SetCheckBox(row, ColLowEnable, false, true);
                m_Table->SetItemText(row, ColLow, QStringLiteral("0"), true);
                m_Table->SetCheckBox(row, ColHighEnable, false, true);
                m_Table->SetItemText(row, ColHigh, QStringLiteral("100"), true);
            }
        }
    }
    m_Table->resizeColumnsToContents();
    // Every column in view where the screen allows: the unit and limit
    // columns are the ones checked before a run.
    WindowFit::WidenForTable(this, m_Table);
}

void ParametersChannel::InitTable()
{
    QStringList headers{tr("设备序号"), tr("设备类型"), tr("通道序号"), tr("通道单位"),
                        tr("项目"),     tr("显示单位"), QStringLiteral("Mx+B(M)"), QStringLiteral("Mx+B(B)")};
    // Only in this case do the columns ColLowEnable to ColHigh exist, which is why every use of
    // them checks m_Notification.
    if (m_Notification)
        headers << tr("下限通知") << tr("下限") << tr("上限通知") << tr("上限");
    m_Table->setColumnCount(headers.size());
    m_Table->setHorizontalHeaderLabels(headers);
    m_Table->verticalHeader()->hide();
    m_Table->resizeColumnsToContents();
    // Every edit goes through the in-cell editors opened by tw_cellClicked.
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_Table->horizontalHeader()->setStretchLastSection(true);
}

QString ParametersChannel::CellText(int row, int column) const
{
    const QTableWidgetItem *item = m_Table->item(row, column);
    return item ? item->text() : QString();
}

bool ParametersChannel::CellChecked(int row, int column) const
{
    const QCheckBox *box = QTableWidgetL::CellCheckBox(m_Table, row, column);
    return box && box->isChecked();
}

void ParametersChannel::FillDown()
{
    // The edited cell is read before it is reset, so a second call, such as OK_clicked right after
    // a click, finds no cell and does nothing.
    const int r = m_EditRow;
    const int c = m_EditColumn;
    m_Table->EndEdit(-1, -1);
    m_EditRow = -1;
    m_EditColumn = -1;

    // The -1 left when no editor is open ends here.
    if (r < 0 || r >= m_Table->rowCount())
        return;
    // Only the text columns are copied down; the device, model, channel, unit and checkbox columns
    // never are.
    switch (c) {
    case ColProject:
    case ColDisplayUnit:
    case ColM:
    case ColB:
        break;
    case ColLow:
    case ColHigh:
        if (!m_Notification)
            return;
        break;
    default:
        return;
    }
    // Only the rows below are overwritten: setting M to "2" in row 2 of five rows sets rows 3 and
    // 4 to "2" and leaves rows 0 and 1 as they were.
    const QString text = CellText(r, c);
    for (int row = r + 1; row < m_Table->rowCount(); ++row)
        m_Table->SetItemText(row, c, text, true);
}

void ParametersChannel::tw_cellClicked(int row, int column)
{
    // The previous cell is closed and filled down before the new one is remembered. A click on a
    // column without an editor is still remembered; the next FillDown drops it in its default
    // case.
    FillDown();
    m_EditRow = row;
    m_EditColumn = column;

    switch (column) {
    case ColProject:
        m_Table->EditComboBox(row, column, m_Projects);
        break;
    case ColDisplayUnit:
        m_Table->EditLineEdit(row, column, QString());
        break;
    case ColM:
    case ColB:
        m_Table->EditLineEdit(row, column, kNumberPattern);
        break;
    case ColLow:
    case ColHigh:
        if (m_Notification)
            m_Table->EditLineEdit(row, column, kNumberPattern);
        break;
    default:
        break;
    }
}

void ParametersChannel::SetAllChecked(int column, bool checked)
{
    // Rows without a checkbox in that column are skipped.
    for (int row = 0; row < m_Table->rowCount(); ++row)
        if (QCheckBox *box = QTableWidgetL::CellCheckBox(m_Table, row, column))
            box->setChecked(checked);
}

void ParametersChannel::Low_clicked()
{
    // The button's text names the next action: "下限全选" checks every low-limit box and turns the
    // text into "取消全选", which unchecks them all and turns it back.
    const bool selectAll = ui->pushButton_Low->text() == tr("下限全选");
    ui->pushButton_Low->setText(selectAll ? tr("取消全选") : tr("下限全选"));
    SetAllChecked(ColLowEnable, selectAll);
}

void ParametersChannel::Hight_clicked()
{
    // The same toggle as Low_clicked, for the high-limit boxes.
    const bool selectAll = ui->pushButton_Hight->text() == tr("上限全选");
    ui->pushButton_Hight->setText(selectAll ? tr("取消全选") : tr("上限全选"));
    SetAllChecked(ColHighEnable, selectAll);
}

void ParametersChannel::OK_clicked()
{
    // The open edit is closed and copied down first, so the checks below see the values just
    // typed.
    FillDown();

    const int rows = m_Table->rowCount();
    // The first failing row stops the check with one message, and nothing is saved.
    for (int row = 0; row < rows; ++row) {
        const QString unit = CellText(row, ColDisplayUnit);
        if (unit.isEmpty()) {
            MessageSeam::information(this, m_Title, tr("单位不能为空！"));
            return;
        }
        // The project row keeps the display units of its channels as one
        // comma-joined list: a comma inside a unit would split it in two.
        if (unit.contains(QLatin1Char(','))) {
            MessageSeam::information(this, m_Title, tr("显示单位不能包含“,”！"));
            return;
        }
        if (!isNumber(CellText(row, ColM))) {
            MessageSeam::information(this, m_Title, tr("输入的M参数异常！"));
            return;
        }
        if (!isNumber(CellText(row, ColB))) {
            MessageSeam::information(this, m_Title, tr("输入的B参数异常！"));
            return;
        }
        if (m_Notification) {
            if (!isNumber(CellText(row, ColLow))) {
                MessageSeam::information(this, m_Title, tr("输入的下限温度异常！"));
                return;
            }
            if (!isNumber(CellText(row, ColHigh))) {
                MessageSeam::information(this, m_Title, tr("输入的上限温度异常！"));
                return;
            }
        }
    }

    // Each project needs at least one channel and at most two distinct display units, which
    // ParametersChart puts on its left and right axes. The messages number projects from 1.
    for (int p = 0; p < m_Projects.size(); ++p) {
        const QString &name = m_Projects.at(p);
        QSet<QString> units;
        bool any = false;
        for (int row = 0; row < rows; ++row) {
            if (CellText(row, ColProject) != name)
                continue;
            any = true;
            units.insert(CellText(row, ColDisplayUnit));
        }
        if (!any) {
            MessageSeam::information(this, m_Title, tr("项目") + QString::number(p + 1) + tr(":未选择通道！"));
            return;
        }
        if (units.size() > 2) {
            MessageSeam::information(this, m_Title,
                                     tr("项目") + QString::number(p + 1) + tr(":通道单位最多为两类！"));
            return;
        }
    }

    // The dialog is accepted only with a non-empty list; with no rows it stays open.
    SaveChannel();
    if (m_System && !m_System->ProjectChannel.isEmpty())
        accept();
}

void ParametersChannel::SaveChannel()
{
    if (!m_System)
        return;
    // The list is rebuilt, not merged, so earlier entries are dropped.
    m_System->ProjectChannel.clear();
    const QString autoWord = QStringLiteral("Auto");
    for (int row = 0; row < m_Table->rowCount(); ++row) {
        Struct_ParametersChannel c;
        // ProjectIndex is the position of the row's project name in the record's project list.
        c.DeviceIndex = CellText(row, ColDevice).toInt() - 1;
        c.ProjectIndex = m_Projects.indexOf(CellText(row, ColProject));
        c.Channel = CellText(row, ColChannel);
        // Type, range and wiring are always "Auto"; the dialog offers no choice for them.
        c.Type = autoWord;
        c.Range = autoWord;
        c.Wire = autoWord;
        c.Unit = CellText(row, ColUnit);
        c.DisplayUnit = CellText(row, ColDisplayUnit);
        // The results are ignored because OK_clicked has already checked these cells; a failed
        // conversion would leave the struct's default.
        toNumber(CellText(row, ColM), c.M);
        toNumber(CellText(row, ColB), c.B);
        // Without notification the limit fields keep the defaults of Struct_ParametersChannel.
        if (m_Notification) {
            c.LowEnable = CellChecked(row, ColLowEnable);
            toNumber(CellText(row, ColLow), c.Low);
            c.HighEnable = CellChecked(row, ColHighEnable);
            toNumber(CellText(row, ColHigh), c.High);
        }
        m_System->ProjectChannel.append(c);
    }
}
