#include "ChannelConfigSet.h"
#include "ui_ChannelConfigSet.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <cmath>

#include "ChannelDataFile.h"
#include "ChannelDataName.h"
#include "Collection.h"
#include "InstrumentSession.h"
#include "MessageSeam.h"
#include "QTableWidgetL.h"
#include "QWaiting.h"
#include "Struct_System.h"

namespace {

const QString kNumberPattern = QStringLiteral("[-+0-9.Ee]+$");
// This model's driver titles Parameter2 as its compensation temperature,
// one value for the whole module.
const QString kGalmor = QStringLiteral("Galmor");

} // namespace

ChannelConfigSet::ChannelConfigSet(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::ChannelConfigSetClass)
    , m_Session(new InstrumentSession(this))
{
    ui->setupUi(this);
    connect(ui->pushButton_Get, &QPushButton::clicked, this, &ChannelConfigSet::Get_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigSet::Set_clicked);
    connect(ui->pushButton_Import, &QPushButton::clicked, this, &ChannelConfigSet::Import_clicked);
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &ChannelConfigSet::Save_clicked);
    connect(this, &ChannelConfigSet::Set_signals, this, &ChannelConfigSet::Set_slots);
    connect(this, &ChannelConfigSet::Get_signals, this, &ChannelConfigSet::Get_slots);
    // The session's worker reports queued into the GUI thread.
    connect(m_Session, &InstrumentSession::Done_signals, this, [this](int work, bool ok, QString message) {
        m_Session->Wait();
        if (work == InstrumentSession::WorkReadCoefficients) {
            m_ReadList = m_Session->ReadList();
            emit Get_signals(ok, message);
        } else if (work == InstrumentSession::WorkWriteCoefficients) {
            emit Set_signals(ok, message);
        }
    });
}

ChannelConfigSet::~ChannelConfigSet()
{
    // The session waits for a running worker; the collector stays the caller's.
    disconnect(m_Session, nullptr, this, nullptr);
    delete m_Session;
    delete m_Waiting;
    delete ui;
}

bool ChannelConfigSet::IsBusy() const
{
    return m_Session->IsBusy();
}

QString ChannelConfigSet::coefficientText(const QString &read)
{
    // A driver leaves the fields a channel's function does not use as the
    // caller gave them, mostly empty; they are zero to the collector, and a
    // blank cell would refuse every later write and save of the table.
    if (read.trimmed().isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double v = read.trimmed().toDouble(&ok);
    if (ok && v == 0.0)
        return QStringLiteral("0");
    // Otherwise the driver's text as it is: shortened, it would be written
    // back shortened; a text that is no number ("nan", a garbled reply)
    // shows what the collector holds, and the numeric check refuses to
    // write it back.
    return read;
}

// ---------------------------------------------------------------------------
// Set-up and table

void ChannelConfigSet::InitTable()
{
    m_Table = new QTableWidgetL(this);
    ui->horizontalLayout->addWidget(m_Table);
    connect(m_Table, &QTableWidget::cellClicked, this, &ChannelConfigSet::tw_cellClicked);
    QStringList titles{tr("通道编号"), tr("通道类型"), tr("通道功能")};
    if (m_Device)
        titles << m_Device->GetParameterHeaders();
    // The table always has the eleven coefficient columns the records carry;
    // a driver naming fewer leaves the rest untitled.
    m_Table->setColumnCount(qMax(int(ColumnCount), titles.size()));
    m_Table->setHorizontalHeaderLabels(titles);
    m_Table->verticalHeader()->setHidden(true);
    m_Table->resizeColumnsToContents();
    m_Table->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

void ChannelConfigSet::SetDevice(Struct_System *system, Collection *device, Tool::Struct_Collection collection,
                                 QList<Struct_Channel> channels)
{
    m_System = system;
    m_Collection = collection;
    m_ChannelList = channels;
    m_Device = device;
    m_Session->SetDevice(device);
    m_Session->SetLink(collection);
    InitTable();
    if (!(m_System && m_System->Switch_ChannelConfig))
        ui->pushButton_Save->hide();

    for (int i = 0; i < m_ChannelList.size(); ++i) {
        const Struct_Channel &c = m_ChannelList.at(i);
        m_Table->insertRow(i);
        m_Table->SetItemText(i, ColNumber, QString::number(c.channel), false);
        m_Table->SetItemText(i, ColType, Tool::getTrText(c.Type), false);
        m_Table->SetItemText(i, ColRange, Tool::getTrText(c.Range), false);
        const QList<bool> flags = m_Device ? m_Device->GetParameterEnable(c.Range) : QList<bool>();
        for (int j = 0; j < ColumnCount - ColFirstCoefficient; ++j) {
            auto *item = new QTableWidgetItem(ColFirstCoefficient + j == ColGain ? QStringLiteral("1")
                                                                                : QStringLiteral("0"));
            // The dialog opens its own editors, so no cell is editable by the
            // table itself. A column the driver does not offer for this
            // function (also one it gives no flag for) shows greyed: neither
            // enabled nor selectable.
            if (flags.value(j, false))
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            else
                item->setFlags(Qt::ItemIsEditable);
            m_Table->setItem(i, ColFirstCoefficient + j, item);
        }
    }
    m_Table->resizeColumnsToContents();
    m_Table->EndEdit(-1, -1);

    StartWorker(m_Session->StartReadCoefficients(m_ChannelList), tr("获取参数中..."));
}

void ChannelConfigSet::SetCell(int row, int column, const QString &text)
{
    // setText keeps the item's flags: a greyed cell stays greyed.
    if (QTableWidgetItem *item = m_Table->item(row, column))
        item->setText(text);
    else
        m_Table->SetItemText(row, column, text, false);
}

QString ChannelConfigSet::CellText(int row, int column) const
{
    const QTableWidgetItem *item = m_Table->item(row, column);
    return item ? item->text() : QString();
}

void ChannelConfigSet::tw_cellClicked(int row, int column)
{
    if (!m_Device || row < 0 || row >= m_ChannelList.size() || column < ColFirstCoefficient
        || column >= ColumnCount)
        return;
    const QTableWidgetItem *item = m_Table->item(row, column);
    if (!item || item->flags() == Qt::ItemIsEditable)
        return;
    // A click on another cell first commits the open editor.
    m_Table->EndEdit(row, column);
    if (column <= ColOffset) {
        m_Table->EditLineEdit(row, column, kNumberPattern);
    } else {
        const QString type = m_ChannelList.at(row).Type;
        QStringList items;
        const bool offered = column == ColParameter1 ? m_Device->GetParameter1List(type, items)
                                                     : m_Device->GetParameter2List(type, items);
        if (!offered)
            return;
        if (items.isEmpty())
            m_Table->EditLineEdit(row, column, kNumberPattern);
        else
            m_Table->EditComboBox(row, column, items);
    }
    // The operator types at once: the editor takes the keyboard, a text
    // field with its text selected.
    if (QWidget *editor = m_Table->cellWidget(row, column)) {
        editor->installEventFilter(this);
        editor->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
    }
}

bool ChannelConfigSet::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return BusyDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return BusyDialog::eventFilter(watched, event);
    QPointer<QWidget> editor = qobject_cast<QWidget *>(watched);
    if (!editor || !m_Table->IsEditing() || m_Table->cellWidget(m_Table->EditRow(), m_Table->EditColumn()) != editor)
        return BusyDialog::eventFilter(watched, event);
    // Committing deletes the editor, which is still in its key handling
    // here: commit once the event has been delivered.
    QMetaObject::invokeMethod(
        this,
        [this, editor] {
            if (editor && m_Table->IsEditing()
                && m_Table->cellWidget(m_Table->EditRow(), m_Table->EditColumn()) == editor) {
                m_Table->EndEdit(-1, -1);
                m_Table->setFocus();
            }
        },
        Qt::QueuedConnection);
    // Taken here: as an unhandled Enter it would travel up to the dialog
    // and press a button.
    return true;
}

QString ChannelConfigSet::NumericRefusal() const
{
    for (int i = 0; i < m_ChannelList.size(); ++i) {
        for (int k = ColFirstCoefficient; k <= ColOffset; ++k) {
            const QString text = CellText(i, k);
            if (!(k >= ColGain ? ChannelDataFile::isScale(text) : ChannelDataFile::isCoefficient(text)))
                return tr("请检查输入的参数是否合规！");
        }
    }
    return QString();
}

QList<Struct_Channel> ChannelConfigSet::EditedList() const
{
    QList<Struct_Channel> list = m_ChannelList;
    for (int i = 0; i < list.size(); ++i) {
        Struct_Channel &c = list[i];
        c.A_C0 = CellText(i, ColFirstCoefficient + 0);
        c.B_C1 = CellText(i, ColFirstCoefficient + 1);
        c.C_C2 = CellText(i, ColFirstCoefficient + 2);
        c.D_C3 = CellText(i, ColFirstCoefficient + 3);
        c.R0_C4 = CellText(i, ColFirstCoefficient + 4);
        c.A4_C5 = CellText(i, ColFirstCoefficient + 5);
        c.B4_C6 = CellText(i, ColFirstCoefficient + 6);
        c.MX_B_M = CellText(i, ColGain).toFloat();
        c.MX_B_B = CellText(i, ColOffset).toFloat();
        c.Parameter1 = CellText(i, ColParameter1);
        c.Parameter2 = CellText(i, ColParameter2);
    }
    return list;
}

// ---------------------------------------------------------------------------
// Workers

bool ChannelConfigSet::StartWorker(bool started, const QString &text)
{
    if (!started)
        return false;
    m_Waiting = new QWaiting(this);
    if (!text.isEmpty())
        m_Waiting->SetText(text);
    m_Waiting->show();
    ui->pushButton_Get->setEnabled(false);
    ui->pushButton_Set->setEnabled(false);
    return true;
}

void ChannelConfigSet::EndWorker()
{
    m_Session->Wait();
    delete m_Waiting;
    m_Waiting = nullptr;
    ui->pushButton_Get->setEnabled(true);
    ui->pushButton_Set->setEnabled(true);
}

void ChannelConfigSet::Get_slots(bool ok, QString message)
{
    EndWorker();
    if (!ok) {
        MessageSeam::information(this, tr("提示"), message);
        return;
    }
    for (int i = 0; i < m_ReadList.size() && i < m_Table->rowCount(); ++i) {
        const Struct_Channel &c = m_ReadList.at(i);
        const QStringList coefficients{c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6};
        for (int j = 0; j < coefficients.size(); ++j)
            SetCell(i, ColFirstCoefficient + j, coefficientText(coefficients.at(j)));
        SetCell(i, ColGain, ChannelDataFile::scaleText(c.MX_B_M));
        SetCell(i, ColOffset, ChannelDataFile::scaleText(c.MX_B_B));
        SetCell(i, ColParameter1, c.Parameter1);
        SetCell(i, ColParameter2, c.Parameter2);
    }
    m_Table->resizeColumnsToContents();
    MessageSeam::information(this, tr("提示"), tr("获取参数成功！"));
}

void ChannelConfigSet::Set_slots(bool ok, QString message)
{
    EndWorker();
    MessageSeam::information(this, tr("提示"), ok ? tr("设置成功！") : message);
}

// ---------------------------------------------------------------------------
// Buttons

void ChannelConfigSet::Get_clicked()
{
    m_Table->EndEdit(-1, -1);
    if (!m_Device || IsBusy())
        return;
    StartWorker(m_Session->StartReadCoefficients(m_ChannelList), tr("获取参数中..."));
}

void ChannelConfigSet::Set_clicked()
{
    m_Table->EndEdit(-1, -1);
    if (!m_Device || IsBusy())
        return;
    const QString refusal = NumericRefusal();
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, tr("提示"), refusal);
        return;
    }
    const QList<Struct_Channel> edited = EditedList();
    QString message;
    if (!m_Device->CheckParameters(edited, message)) {
        MessageSeam::information(this, tr("提示"), message.isEmpty() ? tr("请检查输入的参数是否合规！") : message);
        return;
    }
    if (MessageSeam::information(this, tr("警告"), tr("修改参数后会影响通道精度，是否确定需要修改通道参数？"),
                                 QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    m_ChannelList = edited;
    StartWorker(m_Session->StartWriteCoefficients(m_ChannelList), QString());
}

void ChannelConfigSet::Save_clicked()
{
    m_Table->EndEdit(-1, -1);
    QString refusal = NumericRefusal();
    if (refusal.isEmpty() && m_Collection.Model == kGalmor) {
        QList<double> values;
        for (int i = 0; i < m_ChannelList.size() && refusal.isEmpty(); ++i) {
            bool ok = false;
            const double v = CellText(i, ColParameter2).toDouble(&ok);
            if (!ok || !std::isfinite(v))
                refusal = tr("请检查输入的参数是否合规！");
            else if (!values.isEmpty() && v != values.first())
                refusal = tr("Parameter2参数需要相同！");
            values << v;
        }
    }
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, tr("提示"), refusal);
        return;
    }

    Tool::Struct_ChannelData set;
    const QList<QStringList *> lists = ChannelDataFile::lists(set);
    for (int i = 0; i < m_ChannelList.size(); ++i) {
        const Struct_Channel &c = m_ChannelList.at(i);
        set.channel << CellText(i, ColNumber);
        set.Type << c.Type;
        set.Range << c.Range;
        set.Wire << c.Wire;
        set.Unit << c.Unit;
        for (int k = 5; k < ChannelDataFile::ListCount; ++k)
            (*lists[k]) << CellText(i, ColFirstCoefficient + k - 5);
    }
    // Pasted text can hold anything; a separator would split the stored list.
    refusal = ChannelDataFile::separatorRefusal(set);
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, tr("提示"), refusal);
        return;
    }
    ChannelDataName::askAndStore(this, set, m_Collection.Model);
}

void ChannelConfigSet::Import_clicked()
{
    m_Table->EndEdit(-1, -1);
    const QString path = MessageSeam::getOpenFileName(this, tr("打开文件"), QString(),
                                                      QStringLiteral("Config Files (*.ini)"));
    if (path.isEmpty())
        return;
    QList<QStringList> columns;
    QString error;
    if (!ChannelDataFile::readIni(path, columns, &error)) {
        MessageSeam::information(this, tr("提示"), error);
        return;
    }
    const int rows = m_Table->rowCount();
    bool shorter = false;
    for (int k = 0; k < columns.size(); ++k) {
        const QStringList &values = columns.at(k);
        shorter = shorter || (!values.isEmpty() && values.size() < rows);
        for (int i = 0; i < rows && i < values.size(); ++i)
            SetCell(i, ColFirstCoefficient + k, values.at(i));
    }
    m_Table->resizeColumnsToContents();
    // Only texts change here; nothing reaches the collector before "设置参数",
    // which checks them as it checks typed ones.
    if (shorter)
        MessageSeam::information(this, tr("提示"), tr("文件中的通道数少于表格行数，其余行保持不变。"));
}

