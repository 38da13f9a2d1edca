/*
 * Edits a collector's channel configuration in a table of channel number, type, function (range),
 * wire system and unit, and writes it into the collector. SetDevice hands in the system switches,
 * the driver, the collection record and the stored channel list. SetChannelList keeps that list
 * and the record's CHSerial and CHUnit in step, and RebuildRows draws the list as rows. A cell
 * click opens a drop-down fed by the driver's option lists. CommitCell, which every action calls
 * first, closes that editor and repairs the cells that depend on it. TypeSet_clicked checks the
 * rows and starts the write in the InstrumentSession worker, whose report adopts the new list only
 * on success; Next and 设置 are refused while the table differs from the stored list.
 */
#include "ChannelConfigAdd.h"
#include "ui_ChannelConfigAdd.h"

#include "ChannelConfigBatch.h"
#include "ChannelConfigDisplay.h"
#include "ChannelConfigSet.h"
#include "Collection.h"
#include "InstrumentSession.h"
#include "MessageSeam.h"
#include "QTableWidgetL.h"
#include "QWaiting.h"
#include "Struct_System.h"
#include "WindowFit.h"

#include <QCheckBox>
#include <QHeaderView>

// The session is a child of the dialog; the table is built in code and placed in the form's layout
// before InitTable sizes it.
ChannelConfigAdd::ChannelConfigAdd(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChannelConfigAdd)
    , m_Session(new InstrumentSession(this))
{
    ui->setupUi(this);
    m_Tip = tr("提示");
    m_Warning = tr("警告");

    m_Table = new QTableWidgetL(this);
    ui->verticalLayout_3->addWidget(m_Table);
    InitTable();

    connect(ui->pushButton_Next, &QPushButton::clicked, this, &ChannelConfigAdd::Next_clicked);
    connect(ui->pushButton_All, &QPushButton::clicked, this, &ChannelConfigAdd::All_clicked);
    connect(ui->pushButton_Batch, &QPushButton::clicked, this, &ChannelConfigAdd::Batch_clicked);
    // textActivated fires for the operator's choices only, never for a
    // current entry set by the program.
    connect(ui->comboBox_Number, &QComboBox::textActivated, this, &ChannelConfigAdd::ChannelNum_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigAdd::Set_clicked);
    connect(ui->pushButton_TypeSet, &QPushButton::clicked, this, &ChannelConfigAdd::TypeSet_clicked);
    connect(ui->pushButton_Data, &QPushButton::clicked, this, &ChannelConfigAdd::Data_clicked);
    connect(m_Table, &QTableWidget::cellClicked, this, &ChannelConfigAdd::tw_cellClicked);
    connect(this, &ChannelConfigAdd::SetChsnnel_signals, this, &ChannelConfigAdd::SetChsnnel_slots);
    // The write worker's report arrives queued in the GUI thread; the open
    // result is not kept apart from the message.
    connect(m_Session, &InstrumentSession::Done_signals, this, [this](int, bool ok, QString message) {
        m_Session->Wait();
        // Read by SetChsnnel_slots, which adopts m_NewChannelList only when it is true; the work
        // id is ignored because this page starts no worker other than the channel write.
        m_WriteOk = ok;
        emit SetChsnnel_signals(message, QString());
    });
}

ChannelConfigAdd::~ChannelConfigAdd()
{
    // The session waits for a running write; the collector stays the caller's.
    disconnect(m_Session, nullptr, this, nullptr);
    // Deleted before ui, after the disconnect, so a report still queued never reaches slots that
    // touch the form.
    delete m_Session;
    delete ui;
}

// ---------------------------------------------------------------------------
// Set-up

void ChannelConfigAdd::InitTable()
{
    // The seven header labels follow the column order ColState through ColUnit, which the other
    // methods index by.
    m_Table->setColumnCount(ColumnCount);
    m_Table->setHorizontalHeaderLabels({tr("状态"), tr("序号"), tr("通道编号"), tr("通道类型"),
                                        tr("通道功能"), tr("接线线制"), tr("单位")});
    m_Table->verticalHeader()->setHidden(true);
    FitColumns();
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
}

void ChannelConfigAdd::SetDevice(Struct_System *system, Collection *device, Tool::Struct_Collection collection,
                                 QList<Struct_Channel> channels)
{
    m_System = system;
    m_Device = device;
    m_Collection = collection;
    m_Session->SetDevice(device);
    m_Session->SetLink(collection);
    SetChannelList(channels);

    ui->comboBox_Number->clear();
    const int count = m_Device ? m_Device->GetChannelCount() : 0;
    for (int n = 0; n <= count; ++n)
        ui->comboBox_Number->addItem(QString::number(n));
    // The drop-down holds "0" up to the channel count, so a driver with 8 channels gives nine
    // entries; a stored list of 3 selects "3", and a list longer than the count finds nothing and
    // leaves index -1.
    ui->comboBox_Number->setCurrentIndex(ui->comboBox_Number->findText(QString::number(m_ChannelList.size())));

    RebuildRows();

    // Without a system record every one of these switches is taken as off, so all the controls
    // they govern are hidden.
    const bool typeSet = m_System && m_System->Switch_ChannelTypeSet;
    const bool parameterSet = m_System && m_System->Switch_ChannelParameterSet;
    const bool config = m_System && m_System->Switch_ChannelConfig;
    ui->label_Number->setVisible(typeSet);
    ui->comboBox_Number->setVisible(typeSet);
    ui->pushButton_TypeSet->setVisible(typeSet);
    ui->pushButton_All->setVisible(typeSet);
    ui->pushButton_Batch->setVisible(typeSet);
    ui->pushButton_Set->setVisible(parameterSet);
    ui->pushButton_Data->setVisible(config);
}

void ChannelConfigAdd::SetChannelList(const QList<Struct_Channel> &channels)
{
    // The record handed back must describe the configuration handed back:
    // the list page stores CHSerial / CHUnit and later scans by them.
    m_ChannelList = channels;
    // Rebuilt in list order: channels 1 and 2 give CHSerial "1","2" and the two units in the same
    // order.
    m_Collection.CHSerial.clear();
    m_Collection.CHUnit.clear();
    for (const Struct_Channel &c : channels) {
        m_Collection.CHSerial << QString::number(c.channel);
        m_Collection.CHUnit << c.Unit;
    }
}

// ---------------------------------------------------------------------------
// Rows and cells

void ChannelConfigAdd::SetCell(int row, int column, const QString &text)
{
    // An existing item keeps its flags; a missing one is created with the same last argument
    // AddRow gives that column.
    if (QTableWidgetItem *item = m_Table->item(row, column))
        item->setText(text);
    else
        m_Table->SetItemText(row, column, text, column == ColIndex);
}

QString ChannelConfigAdd::CellText(int row, int column) const
{
    const QTableWidgetItem *item = m_Table->item(row, column);
    return item ? item->text() : QString();
}

QString ChannelConfigAdd::StoredCell(int row, int column) const
{
    // Type, function and wire cells show Tool::getTrText of the value, so they are read back
    // through Tool::getStoreText before any comparison with the driver's lists.
    return Tool::getStoreText(CellText(row, column));
}

void ChannelConfigAdd::AddRow(int row, const QString &channel, const QString &type, const QString &range,
                              const QString &wire, const QString &unit)
{
    // The 序号 cell is 1-based: row 0 shows "1".
    m_Table->insertRow(row);
    m_Table->SetCheckBox(row, ColState, false, true);
    m_Table->SetItemText(row, ColIndex, QString::number(row + 1), true);
    m_Table->SetItemText(row, ColChannel, channel, false);
    m_Table->SetItemText(row, ColType, Tool::getTrText(type), false);
    m_Table->SetItemText(row, ColRange, Tool::getTrText(range), false);
    m_Table->SetItemText(row, ColWire, Tool::getTrText(wire), false);
    m_Table->SetItemText(row, ColUnit, unit, false);
}

void ChannelConfigAdd::AddRow(int row, const Struct_Channel &channel)
{
    AddRow(row, QString::number(channel.channel), channel.Type, channel.Range, channel.Wire, channel.Unit);
}

void ChannelConfigAdd::RebuildRows()
{
    // Forgets the open editor, so a later CommitCell does nothing with rows that no longer exist.
    m_EditRow = -1;
    m_EditColumn = -1;
    m_Table->setRowCount(0);
    for (int i = 0; i < m_ChannelList.size(); ++i)
        AddRow(i, m_ChannelList.at(i));
    FitColumns();
}

void ChannelConfigAdd::FitColumns()
{
    // Measured in the form's font, which its style sheet sets at polish.
    ensurePolished();
    m_Table->resizeColumnsToContents();
    // The English headers and texts are longer than the form was drawn
    // for: the window grows (never shrinks) until every column is in view,
    // as far as the screen allows.
    WindowFit::WidenForTable(this, m_Table);
}

QList<Struct_Channel> ChannelConfigAdd::ReadTable() const
{
    QList<Struct_Channel> list;
    for (int row = 0; row < m_Table->rowCount(); ++row) {
        Struct_Channel c;
        bool ok = false;
        // Text that is no number, or a negative one, gives channel 0.
        const uint number = CellText(row, ColChannel).toUInt(&ok);
        c.channel = ok ? int(number) : 0;
        c.Type = StoredCell(row, ColType);
        c.Range = StoredCell(row, ColRange);
        c.Wire = StoredCell(row, ColWire);
        c.Unit = CellText(row, ColUnit);
        list << c;
    }
    return list;
}

void ChannelConfigAdd::ChannelNum_clicked(QString count)
{
    // Pending edits are committed and then discarded with the rows. Each new row takes the next
    // channel of the driver's list, that channel's first type and that type's first function, wire
    // and unit; a count of "3" against a two-channel list gives two rows.
    CommitCell();
    m_Table->setRowCount(0);
    if (!m_Device)
        return;
    const QStringList channels = m_Device->GetChannelList();
    const int n = count.toInt();
    // A channel list shorter than the count gives fewer rows; an empty
    // option list leaves the cells that depend on it empty, which a write
    // refuses, rather than inventing a value.
    for (int i = 0; i < n && i < channels.size(); ++i) {
        const QString c = channels.at(i);
        const QString t = m_Device->GetTypeList(c.toInt()).value(0);
        QString f, w, u;
        if (!t.isEmpty()) {
            f = m_Device->GetRangeList(t).value(0);
            w = m_Device->GetWireList(t).value(0);
            u = m_Device->GetUnitList(t).value(0);
        }
        AddRow(i, c, t, f, w, u);
    }
    FitColumns();
}

void ChannelConfigAdd::tw_cellClicked(int row, int column)
{
    CommitCell();
    m_EditRow = row;
    m_EditColumn = column;
    // Clicking the state or 序号 column only closes the previous editor; those columns get no
    // drop-down.
    if (!m_Device || row < 0 || row >= m_Table->rowCount() || column < ColChannel)
        return;

    // Function, wire and unit options depend on the row's stored type; the type options depend on
    // its channel cell.
    const QString type = StoredCell(row, ColType);
    QStringList items;
    switch (column) {
    case ColChannel:
        items = m_Device->GetChannelList();
        break;
    case ColType:
        items = Tool::trStringList(m_Device->GetTypeList(CellText(row, ColChannel).toInt()));
        break;
    case ColRange:
        items = Tool::trStringList(m_Device->GetRangeList(type));
        break;
    case ColWire:
        items = Tool::trStringList(m_Device->GetWireList(type));
        break;
    case ColUnit:
        // Units are offered as the driver gives them, untranslated, matching how unit cells are
        // stored.
        items = m_Device->GetUnitList(type);
        break;
    default:
        return;
    }
    // An empty drop-down would blank the cell when committed.
    if (!items.isEmpty())
        m_Table->EditComboBox(row, column, items);
}

void ChannelConfigAdd::CommitCell()
{
    const int r = m_EditRow;
    const int k = m_EditColumn;
    // The editor is closed first so the cell texts below are the committed values.
    m_Table->EndEdit(-1, -1);
    m_EditRow = -1;
    m_EditColumn = -1;
    if (!m_Device || r < 0 || r >= m_Table->rowCount())
        return;

    if (k == ColChannel) {
        // Closing a channel editor renumbers its row and the rows below with
        // consecutive channels of the list, up to the list's end; a row whose
        // type the new channel does not offer gets the channel's first type.
        const QStringList channels = m_Device->GetChannelList();
        // Example: channel list "1","2","3","4" and three rows; setting row 0 to "3" gives row 0
        // "3" and row 1 "4", and row 2 is left as it was because the list ends.
        int p = channels.indexOf(CellText(r, ColChannel));
        if (p < 0)
            return;
        for (int j = r; j < m_Table->rowCount() && p < channels.size(); ++j, ++p) {
            SetCell(j, ColChannel, channels.at(p));
            const QStringList types = m_Device->GetTypeList(channels.at(p).toInt());
            if (types.contains(StoredCell(j, ColType)))
                continue;
            if (types.isEmpty()) {
                // Nothing offered on this channel: no value may stay.
                for (int c = ColType; c <= ColUnit; ++c)
                    SetCell(j, c, QString());
                continue;
            }
            SetCell(j, ColType, Tool::getTrText(types.first()));
            UpdateRowOptions(j, types.first());
        }
        FitColumns();
    } else if (k == ColType) {
        // Only a change of type or channel can make the other cells invalid; function, wire and
        // unit edits need no repair.
        UpdateRowOptions(r, StoredCell(r, ColType));
        FitColumns();
    }
}

// Each cell keeps its value while the type still offers it; otherwise it gets the type's first
// option, or becomes empty when the type offers none.
void ChannelConfigAdd::UpdateRowOptions(int row, QString type)
{
    if (!m_Device || row < 0 || row >= m_Table->rowCount())
        return;
    const QStringList ranges = m_Device->GetRangeList(type);
    if (!ranges.contains(StoredCell(row, ColRange)))
        SetCell(row, ColRange, Tool::getTrText(ranges.value(0)));
    const QStringList wires = m_Device->GetWireList(type);
    if (!wires.contains(StoredCell(row, ColWire)))
        SetCell(row, ColWire, Tool::getTrText(wires.value(0)));
    const QStringList units = m_Device->GetUnitList(type);
    if (!units.contains(CellText(row, ColUnit)))
        SetCell(row, ColUnit, units.value(0));
}

void ChannelConfigAdd::All_clicked()
{
    // The button text is the toggle state: "全选" ticks every row and turns into "取消全选".
    const bool tick = ui->pushButton_All->text() == tr("全选");
    ui->pushButton_All->setText(tick ? tr("取消全选") : tr("全选"));
    for (int row = 0; row < m_Table->rowCount(); ++row)
        if (QCheckBox *box = QTableWidgetL::CellCheckBox(m_Table, row, ColState))
            box->setChecked(tick);
}

void ChannelConfigAdd::Batch_clicked()
{
    CommitCell();
    // Rows are taken by where they are, not by their 序号 text: that cell
    // is editable and may name a row that does not exist.
    QList<int> rows;
    int firstChannel = 0;
    for (int row = 0; row < m_Table->rowCount(); ++row) {
        const QCheckBox *box = QTableWidgetL::CellCheckBox(m_Table, row, ColState);
        if (!box || !box->isChecked())
            continue;
        if (rows.isEmpty())
            firstChannel = CellText(row, ColChannel).toInt();
        // Stored 1-based; ApplyBatch subtracts one and skips a row that has gone.
        rows << row + 1;
    }
    if (rows.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("请先选择通道！"));
        return;
    }

    ChannelConfigBatch batch;
    batch.SetDevice(m_Device, firstChannel);
    if (batch.exec() != QDialog::Accepted)
        return;
    QString type, range, wire, unit;
    batch.GetValues(type, range, wire, unit);
    ApplyBatch(rows, type, range, wire, unit);
}

void ChannelConfigAdd::ApplyBatch(QList<int> rows, QString type, QString range, QString wire, QString unit)
{
    if (!m_Device)
        return;
    for (int s : qAsConst(rows)) {
        const int row = s - 1;
        if (row < 0 || row >= m_Table->rowCount())
            continue;
        const int n = CellText(row, ColChannel).toInt();
        // Each value only where the row's channel offers it; the cells set
        // before the first refused value stay set and a write reports them.
        if (!m_Device->GetTypeList(n).contains(type))
            continue;
        SetCell(row, ColType, Tool::getTrText(type));
        // A refused value stops this row only; later values are not tried on it, and the loop goes
        // on with the next row.
        if (!m_Device->GetRangeList(type).contains(range))
            continue;
        SetCell(row, ColRange, Tool::getTrText(range));
        if (!m_Device->GetWireList(type).contains(wire))
            continue;
        SetCell(row, ColWire, Tool::getTrText(wire));
        if (!m_Device->GetUnitList(type).contains(unit))
            continue;
        SetCell(row, ColUnit, unit);
    }
    FitColumns();
}

// ---------------------------------------------------------------------------
// Writing, comparing, leaving

void ChannelConfigAdd::TypeSet_clicked()
{
    CommitCell();
    if (!m_Device)
        return;
    // Empty channel cells read as 0, and a blank type fails the checks below.
    const QList<Struct_Channel> list = ReadTable();
    if (list.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("未检测到需要设置的通道！"));
        return;
    }
    // Channels must strictly increase: 1, 3, 2 is refused at the third row, and a repeated channel
    // is refused too.
    for (int i = 1; i < list.size(); ++i) {
        if (uint(list.at(i).channel) <= uint(list.at(i - 1).channel)) {
            MessageSeam::information(this, m_Warning, tr("通道编号需要递增！"));
            return;
        }
    }
    // Checked row by row in field order, so only the first refusal found is shown, such as
    // "5:没有此功能！".
    for (const Struct_Channel &c : list) {
        const QString n = QString::number(uint(c.channel));
        QString refusal;
        if (!m_Device->GetTypeList(c.channel).contains(c.Type))
            refusal = n + tr(":没有此类型！");
        else if (!m_Device->GetRangeList(c.Type).contains(c.Range))
            refusal = n + tr(":没有此功能！");
        else if (!m_Device->GetWireList(c.Type).contains(c.Wire))
            refusal = n + tr(":没有此线制！");
        else if (!m_Device->GetUnitList(c.Type).contains(c.Unit))
            refusal = n + tr(":没有此单位！");
        if (!refusal.isEmpty()) {
            MessageSeam::information(this, m_Warning, refusal);
            return;
        }
    }

    // Cleared before the start so a report from this write alone can set it.
    m_WriteOk = false;
    // Set before the worker starts: its report takes this list.
    m_NewChannelList = list;
    // When no worker starts, no overlay is shown and the button stays enabled.
    if (!m_Session->StartWriteChannels(list))
        return;
    m_Waiting = new QWaiting(this);
    m_Waiting->SetText(tr("参数设置中，请稍等..."));
    m_Waiting->show();
    ui->pushButton_TypeSet->setEnabled(false);
}

void ChannelConfigAdd::SetChsnnel_slots(QString message, QString openResult)
{
    Q_UNUSED(openResult)
    m_Session->Wait();
    ui->pushButton_TypeSet->setEnabled(true);
    if (m_Waiting) {
        m_Waiting->hide();
        delete m_Waiting;
        m_Waiting = nullptr;
    }
    // On failure the stored list stays the old one while the table keeps what the operator
    // entered, so UnchangedCheck still refuses 下一步 until a write succeeds.
    if (m_WriteOk) {
        m_WriteOk = false;
        SetChannelList(m_NewChannelList);
    }
    MessageSeam::information(this, m_Tip, message);
}

QString ChannelConfigAdd::UnchangedCheck()
{
    // Compares the committed table with the last stored list row by row and returns the message
    // for the first difference found, or an empty string when they match.
    const QList<Struct_Channel> table = ReadTable();
    if (table.size() != m_ChannelList.size())
        return tr("通道个数已改变，需要先设置再进行下一步！");
    for (int i = 0; i < table.size(); ++i) {
        const Struct_Channel &a = table.at(i);
        const Struct_Channel &b = m_ChannelList.at(i);
        if (a.channel != b.channel)
            return tr("通道编号已改变，需要先设置再进行下一步！");
        if (a.Type != b.Type)
            return tr("通道类型已改变，需要先设置再进行下一步！");
        if (a.Range != b.Range)
            return tr("通道功能已改变，需要先设置再进行下一步！");
        if (a.Wire != b.Wire)
            return tr("通道线制已改变，需要先设置再进行下一步！");
        if (a.Unit != b.Unit)
            return tr("通道单位已改变，需要先设置再进行下一步！");
    }
    return QString();
}

void ChannelConfigAdd::Next_clicked()
{
    CommitCell();
    const QString refusal = UnchangedCheck();
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, m_Warning, refusal);
        return;
    }
    // Reached only when the table matches a stored list, so the caller gets a configuration that
    // is the one in the collector or the one handed in.
    accept();
}

void ChannelConfigAdd::Set_clicked()
{
    CommitCell();
    const QString refusal = UnchangedCheck();
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, m_Warning, refusal);
        return;
    }
    // The parameter dialog receives the stored list, which the check above has just shown to equal
    // the table.
    ChannelConfigSet dialog;
    dialog.SetDevice(m_System, m_Device, m_Collection, m_ChannelList);
    dialog.exec();
}

void ChannelConfigAdd::Data_clicked()
{
    CommitCell();
    ChannelConfigDisplay dialog;
    dialog.SetDevice(m_Collection, m_ChannelList);
    dialog.exec();
    // Whatever exec returned: the list handed in, or the last set whose
    // configuration the dialog wrote into the collector.
    SetChannelList(dialog.m_ChannelList);
    // Redraws from the adopted list, discarding any table edits that were not written.
    RebuildRows();
}
