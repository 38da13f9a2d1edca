#include "ChannelConfigDisplay.h"
#include "ui_ChannelConfigDisplay.h"

#include <QHeaderView>

#include <algorithm>

#include "ChannelDataFile.h"
#include "Collection.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "QWaiting.h"

ChannelConfigDisplay::ChannelConfigDisplay(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::ChannelConfigDisplayClass)
{
    m_Tip = tr("提示");
    ui->setupUi(this);
    ui->tableWidget->setColumnCount(ColumnCount);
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
    // Emitted by the write worker: queued into the GUI thread.
    connect(this, &ChannelConfigDisplay::SetChannel_signals, this, &ChannelConfigDisplay::SetChannel_slots);
    connect(this, &ChannelConfigDisplay::Import_signals, this, &ChannelConfigDisplay::Import_slots);
}

ChannelConfigDisplay::~ChannelConfigDisplay()
{
    if (m_Worker.joinable())
        m_Worker.join();
    delete m_Waiting;
    delete m_Device;
    delete ui;
}

QTableWidget *ChannelConfigDisplay::Table() const
{
    return ui->tableWidget;
}

void ChannelConfigDisplay::SetDevice(Tool::Struct_Collection collection, QList<Struct_Channel> channels)
{
    m_ChannelList = channels;
    m_Collection = collection;
    delete m_Device;
    m_Device = CreateCollection(m_Collection.Model);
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
    std::reverse(sets.begin(), sets.end());
    m_DataList = sets;

    QStringList entries;
    for (const Tool::Struct_ChannelData &set : qAsConst(m_DataList)) {
        QString entry = set.Name + QLatin1Char(' ') + QString::number(set.channel.size()) + QStringLiteral("CH");
        if (!ChannelDataFile::isComplete(set))
            entry += QLatin1Char(' ') + tr("(数据不完整)");
        entries << entry;
    }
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
    if (n < 0 || n >= m_DataList.size())
        return;
    m_Index = n;
    ui->comboBox_Name->setCurrentIndex(n);
    QTableWidget *t = ui->tableWidget;
    t->setRowCount(0);
    const Tool::Struct_ChannelData &set = m_DataList.at(n);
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
    RefreshNames();
}

bool ChannelConfigDisplay::ReadWorkbook(const Xlsx::Sheet &sheet, Tool::Struct_ChannelData &set, QString *refusal)
{
    const QString why = ChannelDataFile::readWorkbook(sheet, m_Collection.Model, set);
    if (refusal)
        *refusal = why;
    return why.isEmpty();
}

void ChannelConfigDisplay::Import_clicked()
{
    if (IsBusy())
        return;
    const QString path = MessageSeam::getOpenFileName(this, tr("选择文件"), QStringLiteral("./"),
                                                      QStringLiteral("Text files (*.xlsx)"));
    if (path.isEmpty())
        return;
    ui->pushButton_Import->setEnabled(false);
    ShowWaiting(tr("数据读取中，请稍等..."));
    m_ImportSet = Tool::Struct_ChannelData();
    m_ImportRefusal.clear();
    m_Worker = std::thread(&ChannelConfigDisplay::therad_Import, this, path, m_Collection.Model);
}

void ChannelConfigDisplay::therad_Import(QString path, QString model)
{
    // Read only: the operator's file is never written, whatever it holds.
    Tool::Struct_ChannelData set;
    m_ImportRefusal = ChannelDataFile::importWorkbook(path, model, set);
    m_ImportSet = set;
    emit Import_signals();
}

void ChannelConfigDisplay::Import_slots()
{
    if (m_Worker.joinable())
        m_Worker.join();
    ui->pushButton_Import->setEnabled(true);
    delete m_Waiting;
    m_Waiting = nullptr;
    if (!m_ImportRefusal.isEmpty()) {
        MessageSeam::information(this, m_Tip, m_ImportRefusal);
        return;
    }
    if (ChannelDataFile::askNameAndStore(this, m_ImportSet, m_Collection.Model)
        == ChannelDataFile::StoreResult::Stored)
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
    if (!m_Device) {
        MessageSeam::information(this, m_Tip, tr("当前型号不支持！"));
        return;
    }
    // A stored or imported set passes the same checks as a typed table
    // before anything reaches the collector.
    const Tool::Struct_ChannelData &set = m_DataList.at(m_Index);
    QString refusal = ChannelDataFile::numericRefusal(set);
    const QList<Struct_Channel> list = ChannelDataFile::toChannels(set);
    if (refusal.isEmpty() && !m_Device->CheckParameters(list, refusal) && refusal.isEmpty())
        refusal = tr("请检查输入的参数是否合规！");
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, m_Tip, refusal);
        return;
    }

    ui->pushButton_Set->setEnabled(false);
    ShowWaiting(tr("参数设置中，请稍等..."));
    m_WritingList = list;
    m_ConfigWritten = false;
    m_Worker = std::thread(&ChannelConfigDisplay::therad_Set, this, m_Collection.SignalMode, m_Collection.Signal1,
                           m_Collection.Signal2, list);
}

void ChannelConfigDisplay::ShowWaiting(const QString &text)
{
    m_Waiting = new QWaiting(this);
    m_Waiting->SetText(text);
    m_Waiting->show();
}

void ChannelConfigDisplay::therad_Set(QString link, QString address, QString baudOrPort,
                                      QList<Struct_Channel> channels)
{
    const QString success = tr("参数设置成功！");
    QString message = success;
    QString openResult;
    bool ok = m_Device->Open(link, address, baudOrPort, openResult);
    if (!ok) {
        message = openResult.isEmpty() ? tr("设备连接失败！") : openResult;
    } else if (!(ok = m_Device->SetChannels(channels, message))) {
        // A refusal must never read as success, even without a reason.
        if (message.isEmpty() || message == success)
            message = tr("通道设置失败！");
    } else {
        // The collector now holds this configuration, whatever follows.
        m_ConfigWritten = true;
        for (const Struct_Channel &c : qAsConst(channels)) {
            ok = m_Device->SetChannelParameter(c);
            if (!ok) {
                message = tr("参数设置失败！");
                break;
            }
        }
    }
    m_Device->Close();
    emit SetChannel_signals(ok, message);
}

void ChannelConfigDisplay::SetChannel_slots(bool ok, QString message)
{
    Q_UNUSED(ok)
    if (m_Worker.joinable())
        m_Worker.join();
    ui->pushButton_Set->setEnabled(true);
    delete m_Waiting;
    m_Waiting = nullptr;
    if (m_ConfigWritten.exchange(false))
        m_ChannelList = m_WritingList;
    MessageSeam::information(this, m_Tip, message);
}

