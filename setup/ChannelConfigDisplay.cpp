/*
 * Lists the stored channel data sets of one collector model, shows the chosen set in a read-only
 * table, and deletes, imports, exports or writes the shown set. One handler on the
 * InstrumentSession's Done_signals routes a finished write to SetChannel_slots and a finished
 * import to Import_slots. Each of those slots waits on the session and removes the wait overlay.
 * m_DataList and m_Index are shared by every action: RefreshNames rebuilds the list and clears
 * m_Index, ShowChannelData sets it, and each action checks it first. A write records m_WritingList
 * before it starts; SetChannel_slots may then take that list into m_ChannelList.
 */
#include "ChannelConfigDisplay.h"
#include "ui_ChannelConfigDisplay.h"

#include <QHeaderView>

#include <algorithm>

#include "ChannelDataFile.h"
#include "ChannelDataName.h"
#include "Collection.h"
#include "InstrumentSession.h"
#include "MessageSeam.h"
#include "QWaiting.h"

ChannelConfigDisplay::ChannelConfigDisplay(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::ChannelConfigDisplayClass)
    , m_Session(new InstrumentSession(this))
{
    m_Tip = tr("提示");
    ui->setupUi(this);
    ui->tableWidget->setColumnCount(ColumnCount);
    // Seventeen titles, one per column of ColumnCount: the row number first, then list k of a set
    // in column ColFirstList + k.
    ui->tableWidget->setHorizontalHeaderLabels(
        {tr("序号"), tr("通道号"), tr("类型"), tr("功能"), tr("线制"), tr("单位"), QStringLiteral("A/B0"),
         QStringLiteral("B/B1"), QStringLiteral("C/B2"), QStringLiteral("D/B3"), QStringLiteral("R0"),
         QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("Offset_M"), QStringLiteral("Offset_B"),
         QStringLiteral("Parameter1"), QStringLiteral("Parameter2")});
    ui->tableWidget->verticalHeader()->setHidden(true);
    ui->tableWidget->horizontalHeader()->setCascadingSectionResizes(false);

    connect(ui->comboBox_Name, QOverload<int>::of(&QComboBox::activated), this, &ChannelConfigDisplay::Name_clicked);
    connect(ui->pushButton_Out, &QPushButton::clicked, this, &ChannelConfigDisplay::Out_clicked);
    connect(ui->pushButton_Import, &QPushButton::clicked, this, &ChannelConfigDisplay::Import_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &ChannelConfigDisplay::Delete_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &ChannelConfigDisplay::Set_clicked);
    connect(this, &ChannelConfigDisplay::SetChannel_signals, this, &ChannelConfigDisplay::SetChannel_slots);
    connect(this, &ChannelConfigDisplay::Import_signals, this, &ChannelConfigDisplay::Import_slots);
    // The session's worker reports queued into the GUI thread.
    connect(m_Session, &InstrumentSession::Done_signals, this, [this](int work, bool ok, QString message) {
        m_Session->Wait();
        if (work == InstrumentSession::WorkWriteDataSet) {
            emit SetChannel_signals(ok, message);
        } else if (work == InstrumentSession::WorkImport) {
            m_ImportRefusal = message;
            emit Import_signals();
        }
    });
}

ChannelConfigDisplay::~ChannelConfigDisplay()
{
    // The session waits for a running worker, then deletes the collector.
    disconnect(m_Session, nullptr, this, nullptr);
    delete m_Session;
    delete m_Waiting;
    delete ui;
}

bool ChannelConfigDisplay::IsBusy() const
{
    return m_Session->IsBusy();
}

QTableWidget *ChannelConfigDisplay::Table() const
{
    return ui->tableWidget;
}

void ChannelConfigDisplay::SetDevice(Tool::Struct_Collection collection, QList<Struct_Channel> channels)
{
    m_ChannelList = channels;
    m_Collection = collection;
    // The link is set before the model, whether or not the registry knows that model.
    m_Session->SetLink(m_Collection);
    // A model the registry does not know leaves the dialog without a
    // collector: it can still show, import and export sets.
    if (!m_Session->SetModel(m_Collection.Model))
        m_Session->SetDevice(nullptr);
    // Cells are only displayed here, never edited; sets change only through import, delete or a
    // new store.
    ui->tableWidget->setEditTriggers(QAbstractItemView::NoEditTriggers);
    RefreshNames();
}

// ---------------------------------------------------------------------------
// The list of sets and the table

void ChannelConfigDisplay::RefreshNames()
{
    ui->comboBox_Name->clear();
    QList<Tool::Struct_ChannelData> sets;
    Tool::getChannelData(sets, m_Collection.Model); // a failure is logged there
    // Reversed so that the last set getChannelData returns is shown first and is the one shown by
    // default.
    std::reverse(sets.begin(), sets.end());
    m_DataList = sets;

    QStringList entries;
    for (const Tool::Struct_ChannelData &set : qAsConst(m_DataList)) {
        // For example, a set named A with 8 channels is listed as "A 8CH", and as "A 8CH (数据不完整)"
        // when ChannelDataFile calls it incomplete.
        QString entry = set.Name + QLatin1Char(' ') + QString::number(set.channel.size()) + QStringLiteral("CH");
        if (!ChannelDataFile::isComplete(set))
            entry += QLatin1Char(' ') + tr("(数据不完整)");
        entries << entry;
    }
    // Cleared before the box is refilled: with no sets left, every action's index check refuses.
    // Filling the box does not emit activated, so only ShowChannelData(0) sets a shown set.
    m_Index = -1;
    ui->comboBox_Name->addItems(entries);
    if (!m_DataList.isEmpty()) {
        ShowChannelData(0);
    } else {
        // Nothing left to show: rows of a deleted set must not stay on screen.
        ui->tableWidget->setRowCount(0);
    }
}

void ChannelConfigDisplay::ShowChannelData(int n)
{
    // An index outside the list leaves the table and m_Index as they are.
    if (n < 0 || n >= m_DataList.size())
        return;
    m_Index = n;
    ui->comboBox_Name->setCurrentIndex(n);
    QTableWidget *t = ui->tableWidget;
    t->setRowCount(0);
    const Tool::Struct_ChannelData &set = m_DataList.at(n);
    // The set's lists in column order; list k fills column ColFirstList + k for each row that list
    // reaches.
    const QList<const QStringList *> lists = ChannelDataFile::lists(set);
    auto put = [t](int row, int column, const QString &text) { t->setItem(row, column, new QTableWidgetItem(text)); };
    for (int i = 0; i < set.channel.size(); ++i) {
        t->insertRow(i);
        put(i, ColIndex, QString::number(i + 1));
        for (int k = 0; k < ChannelDataFile::ListCount; ++k) {
            // A list shorter than the channel list leaves its cells empty.
            if (i >= lists.at(k)->size())
                continue;
            const QString text = lists.at(k)->at(i);
            QString shown = text;
            // Lists 1, 3, 14 and beyond hold stored keywords and are shown as display texts. The
            // coefficient lists are shown as E-notation with five decimals, for example 0.0039083
            // as 3.90830E-03. Gain and offset are shown with two decimals, for example 1 as 1.00.
            if (k == 1 || k == 3 || k >= 14) {
                shown = Tool::getTrText(text);
            } else if (k >= ChannelDataFile::FirstNumericList && k < ChannelDataFile::GainList) {
                shown = QString::number(text.toDouble(), 'E', 5); // no number reads as 0
            } else if (k == ChannelDataFile::GainList || k == ChannelDataFile::OffsetList) {
                shown = QString::number(text.toDouble(), 'f', 2);
            }
            put(i, ColFirstList + k, shown);
        }
    }
    t->resizeColumnsToContents();
}

void ChannelConfigDisplay::Name_clicked(int index)
{
    ShowChannelData(index);
}

bool ChannelConfigDisplay::ShownSetUsable()
{
    // No shown set gives false without a message box.
    if (m_Index < 0 || m_Index >= m_DataList.size())
        return false;
    if (!ChannelDataFile::isComplete(m_DataList.at(m_Index))) {
        MessageSeam::information(this, m_Tip, tr("该通道数据不完整，无法使用！"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Delete, import, export

void ChannelConfigDisplay::Delete_clicked()
{
    if (m_Index < 0 || m_Index >= m_DataList.size()) {
        MessageSeam::information(this, m_Tip, tr("请先选择需要删除的数据！"));
        return;
    }
    const QString name = m_DataList.at(m_Index).Name;
    if (MessageSeam::information(this, m_Tip, name + tr("：是否删除?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Only this model's sets of that name: another model may use the name.
    if (!Tool::deleteChannelData(name, m_Collection.Model)) {
        MessageSeam::information(this, m_Tip, tr("删除数据失败！"));
        return;
    }
    // The list is rebuilt from storage, so the newest remaining set is shown, or an empty table if
    // none is left.
    RefreshNames();
}

void ChannelConfigDisplay::Import_clicked()
{
    // Only one worker runs at a time; a click during a write or an import does nothing.
    if (IsBusy())
        return;
    const QString path = MessageSeam::getOpenFileName(this, tr("选择文件"), QStringLiteral("./"),
                                                      QStringLiteral("Text files (*.xlsx)"));
    if (path.isEmpty())
        return;
    m_ImportRefusal.clear();
    // A worker that fails to start leaves the button enabled and shows no overlay.
    if (!m_Session->StartImport(path, m_Collection.Model))
        return;
    // The button stays disabled until Import_slots re-enables it.
    ui->pushButton_Import->setEnabled(false);
    ShowWaiting(tr("数据读取中，请稍等..."));
}

void ChannelConfigDisplay::Import_slots()
{
    m_Session->Wait();
    ui->pushButton_Import->setEnabled(true);
    delete m_Waiting;
    m_Waiting = nullptr;
    // A refusal from the worker is shown, and nothing is stored.
    if (!m_ImportRefusal.isEmpty()) {
        MessageSeam::information(this, m_Tip, m_ImportRefusal);
        return;
    }
    // The operator names the set; only a set that was actually stored refreshes the list. A cancel
    // leaves the list and the shown set unchanged.
    if (ChannelDataName::askAndStore(this, m_Session->ImportSet(), m_Collection.Model)
        == ChannelDataName::Result::Stored)
        RefreshNames();
}

void ChannelConfigDisplay::Out_clicked()
{
    if (m_Index < 0 || m_Index >= m_DataList.size())
        return;
    if (!ShownSetUsable())
        return;
    const QString path = MessageSeam::getSaveFileName(this, tr("打开文件"), QString(),
                                                      QStringLiteral("Text Files (*.xlsx)"));
    if (path.isEmpty())
        return;
    QString error;
    // The writer's error text follows the failure message on its own line.
    if (!ChannelDataFile::writeWorkbook(m_DataList.at(m_Index), path, &error)) {
        MessageSeam::information(this, m_Tip, tr("数据导出失败!") + QLatin1Char('\n') + error);
        return;
    }
    MessageSeam::information(this, m_Tip, tr("数据导出成功!"));
}

// ---------------------------------------------------------------------------
// Writing the shown set into the collector

void ChannelConfigDisplay::Set_clicked()
{
    if (m_Index < 0 || m_Index >= m_DataList.size() || IsBusy())
        return;
    if (!ShownSetUsable())
        return;
    Collection *device = m_Session->Device();
    if (!device) {
        MessageSeam::information(this, m_Tip, tr("当前型号不支持！"));
        return;
    }
    // A stored or imported set passes the same checks as a typed table
    // before anything reaches the collector.
    const Tool::Struct_ChannelData &set = m_DataList.at(m_Index);
    // Checks run in order: numeric texts first, then, only if those pass, the collector's
    // CheckParameters. A CheckParameters failure without a text of its own falls back to the
    // generic refusal.
    QString refusal = ChannelDataFile::numericRefusal(set);
    const QList<Struct_Channel> list = ChannelDataFile::toChannels(set);
    if (refusal.isEmpty() && !device->CheckParameters(list, refusal) && refusal.isEmpty())
        refusal = tr("请检查输入的参数是否合规！");
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, m_Tip, refusal);
        return;
    }

    // Set before the worker starts: its report takes this list.
    m_WritingList = list;
    // A write that fails to start shows nothing, and the button stays enabled.
    if (!m_Session->StartWriteDataSet(list))
        return;
    ui->pushButton_Set->setEnabled(false);
    ShowWaiting(tr("参数设置中，请稍等..."));
}

void ChannelConfigDisplay::ShowWaiting(const QString &text)
{
    // Each start makes a new overlay, and the matching slot deletes it; one worker at a time keeps
    // this to one overlay.
    m_Waiting = new QWaiting(this);
    m_Waiting->SetText(text);
    m_Waiting->show();
}

void ChannelConfigDisplay::SetChannel_slots(bool ok, QString message)
{
    Q_UNUSED(ok)
    m_Session->Wait();
    ui->pushButton_Set->setEnabled(true);
    delete m_Waiting;
    m_Waiting = nullptr;
    // m_ChannelList takes the written list whenever the session's ConfigWritten holds, whatever ok
    // says. The worker's message is shown in either case.
    if (m_Session->ConfigWritten())
        m_ChannelList = m_WritingList;
    MessageSeam::information(this, m_Tip, message);
}

