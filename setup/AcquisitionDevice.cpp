/*
 * Runs the page that lists stored collectors, edits one in a form and drives the two-step
 * connection test. The table is rebuilt from Tool's store into m_Collections, one entry per row,
 * and a row click copies the entry back into the form. Save and Delete write the store and then
 * adjust Struct_System::ConnectedCollection. A test runs in InstrumentSession; its report comes
 * back through Forward as SetChsnnel_signals, then as SetDialog_signals after the channel dialog
 * and scan. Each slot first ends the worker before it shows a dialog or starts the next step.
 */
#include "AcquisitionDevice.h"
#include "ui_AcquisitionDevice.h"

#include <QDateTime>
#include <QDebug>
#include <QLineEdit>
#include <QHeaderView>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "AcquisitionTemp.h"
#include "ChannelConfigAdd.h"
#include "Collection.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "QWaiting.h"
#include "Struct_System.h"

#include <cmath>


namespace {

// One runner is shared by every page, because the static lives in this function rather than in an
// object; it starts out as an empty function.
AcquisitionDevice::DialogRunner &dialogRunner()
{
    static AcquisitionDevice::DialogRunner runner;
    return runner;
}

// Style sheets for the connection indicator: red for not connected, green for connected.
const QString kRed = QStringLiteral("background-color:rgb(255, 0, 0)");
const QString kGreen = QStringLiteral("background-color:rgb(0, 255, 0)");

// The set-up a connection test proves: everything acquisition uses to reach
// and drive the collector.
bool sameSetup(const Tool::Struct_Collection &a, const Tool::Struct_Collection &b)
{
    // Compares by value, so a change to any one field counts as a different set-up. The interval
    // is a double compared exactly, so 1 and 1.0 match but 1 and 1.0000001 do not.
    return a.Model == b.Model && a.Serial == b.Serial && a.SignalMode == b.SignalMode
        && a.Signal1 == b.Signal1 && a.Signal2 == b.Signal2 && a.Rate == b.Rate
        && a.Interval == b.Interval && a.CHSerial == b.CHSerial && a.CHUnit == b.CHUnit;
}

} // namespace

AcquisitionDevice::AcquisitionDevice(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::AcquisitionDevice)
    , m_Session(new InstrumentSession(this))
{
    // These texts are set before any slot can run. m_StateTexts index 0 is the connected text and
    // index 1 the not-connected text; SetIndicator and RefreshTable both rely on that order.
    m_Tip = tr("提示");
    m_Warning = tr("警告");
    m_TestSuccess = tr("设备测试成功！");
    m_StateTexts << tr("已连接") << tr("未连接");

    ui->setupUi(this);
    connect(ui->comboBox_Mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { Mode_clicked(ui->comboBox_Mode->itemText(index)); });
    connect(ui->comboBox_Communication, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { Communication_clicked(ui->comboBox_Communication->itemText(index)); });
    connect(ui->pushButton_Save, &QPushButton::clicked, this, &AcquisitionDevice::Save_clicked);
    connect(ui->pushButton_Test, &QPushButton::clicked, this, &AcquisitionDevice::Test_clicked);
    connect(ui->pushButton_Delete, &QPushButton::clicked, this, &AcquisitionDevice::Delete_clicked);
    connect(ui->pushButton_Refresh, &QPushButton::clicked, this, &AcquisitionDevice::Refresh_clicked);
    connect(ui->tableWidget, &QTableWidget::cellClicked, this, &AcquisitionDevice::Acquisition_Clicked);

    // Gives the session a driver before InitTable fills the model combo, so the page has a driver
    // even if the list is empty.
    const QStringList models = GetSupportedModelList();
    if (!models.isEmpty())
        m_Session->SetModel(models.first());
    InitTable();

    // Emitter and receiver are the same object on the GUI thread, so these connections deliver
    // directly.
    connect(this, &AcquisitionDevice::SetChsnnel_signals, this, &AcquisitionDevice::SetChsnnel_slots);
    connect(this, &AcquisitionDevice::SetDialog_signals, this, &AcquisitionDevice::SetDialog_slots);
    // The session's worker reports queued into the GUI thread.
    connect(m_Session, &InstrumentSession::Done_signals, this, &AcquisitionDevice::Forward);
}

AcquisitionDevice::~AcquisitionDevice()
{
    // A report still on its way is for a page that is going away; the
    // session waits for its worker before the driver goes.
    disconnect(m_Session, nullptr, this, nullptr);
    // The session is a child, but it is deleted here explicitly so that its worker is gone before
    // the overlay and the widgets it could report to. m_Waiting may already be null.
    delete m_Session;
    delete m_Waiting;
    delete ui;
}

void AcquisitionDevice::SetSystem(Struct_System *system)
{
    m_System = system;
    RefreshTable();
}

// For example, " 2.5 " gives 2.5; "0", "-1" and "86400.5" are refused. The !(value > 0) test also
// refuses 0 and negative values. A null seconds pointer turns the call into a pure check.
bool AcquisitionDevice::ParseInterval(const QString &text, double *seconds)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || !(value > 0) || value > MaxIntervalSeconds)
        return false;
    if (seconds)
        *seconds = value;
    return true;
}

void AcquisitionDevice::SetDialogRunner(DialogRunner runner)
{
    dialogRunner() = std::move(runner);
}

int AcquisitionDevice::RunDialog(QDialog &dialog)
{
    // An empty runner falls back to the dialog's own modal loop.
    if (dialogRunner())
        return dialogRunner()(dialog);
    return dialog.exec();
}

// ---------------------------------------------------------------- the table

void AcquisitionDevice::InitTable()
{
    QTableWidget *t = ui->tableWidget;
    // The column order matters: Acquisition_Clicked reads the state from column 1, the interval
    // from 4, the rate from 5 and the link type from 6.
    const QStringList headers{tr("序号"), tr("连接状态"), tr("设备型号"), tr("序列号"), tr("扫描间隔"),
                              tr("采集速率"), tr("通讯类型"), tr("通讯参数1"), tr("通讯参数2")};
    t->setColumnCount(headers.size());
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->setHidden(true);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);

    // What the validators let through may still be incomplete ("192.168.1."):
    // Save and Test parse the texts strictly before they use them.
    ui->lineEdit_Interval->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9]{0,5}(\\.[0-9]*)?$")), this));
    // This field holds the TCP port when the link is network; the validator allows 1 to 99999, and
    // ParseTcpLink applies the strict check.
    ui->lineEdit_BaudRate->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[1-9][0-9]{0,4}$")), this));
    // Octets 0-255 in decimal, no leading zero: the system reads "010" as
    // octal.
    const QString octet = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    ui->lineEdit_Com->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(%1\\.){3}%1$").arg(octet)), this));

    // A port the system does not list (a pseudo-terminal, a link made by
    // udev) can be typed as its device path.
    ui->comboBox_Com->setEditable(true);
    // NoInsert keeps a typed path out of the item list, so Refresh_clicked and a change of link
    // type drop it.
    ui->comboBox_Com->setInsertPolicy(QComboBox::NoInsert);
    ui->comboBox_Com->lineEdit()->setPlaceholderText(tr("选择或输入串口设备路径"));

    // Filling the model list selects the first model and so makes its driver
    // and fills the rate and link lists.
    ui->comboBox_Mode->clear();
    ui->comboBox_Mode->addItems(GetSupportedModelList());
}

void AcquisitionDevice::RefreshTable()
{
    QTableWidget *t = ui->tableWidget;
    // The table and m_Collections are cleared together so that row h of the table always matches
    // m_Collections[h].
    t->setRowCount(0);
    m_Collections.clear();
    Tool::getCollection(m_Collections);

    for (int h = 0; h < m_Collections.size(); ++h) {
        const Tool::Struct_Collection &c = m_Collections.at(h);
        t->insertRow(h);
        // The state column comes from the connected list, not from the stored row. The interval
        // uses 'g' with 6 digits, so 0.25 shows as "0.25". Rate and link type show their
        // translated display text, which the combos can match again.
        const QStringList texts{QString::number(h + 1),
                                IsSerialSaved(c.Serial) ? m_StateTexts.at(0) : m_StateTexts.at(1),
                                c.Model,
                                c.Serial,
                                QString::number(c.Interval, 'g', 6),
                                Tool::getTrText(c.Rate),
                                Tool::getTrText(c.SignalMode),
                                c.Signal1,
                                c.Signal2};
        for (int col = 0; col < texts.size(); ++col)
            t->setItem(h, col, new QTableWidgetItem(texts.at(col)));
    }
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    t->resizeColumnsToContents();
}

// ----------------------------------------------------------------- the form

void AcquisitionDevice::SetIndicator(bool connected)
{
    // Index 0 of m_StateTexts is the connected text.
    ui->pushButton_Connect->setText(m_StateTexts.at(connected ? 0 : 1));
    ui->pushButton_Connect->setStyleSheet(connected ? kGreen : kRed);
}

bool AcquisitionDevice::ReadInterval(double &interval) const
{
    if (ParseInterval(ui->lineEdit_Interval->text(), &interval))
        return true;
    // Zeroed on failure so a caller never keeps a stale interval.
    interval = 0;
    return false;
}

QString AcquisitionDevice::IntervalError() const
{
    // With a limit of 86400 and 'g' with 6 digits, the message shows "86400".
    return tr("扫描间隔错误：请输入大于0且不超过%1的秒数。").arg(MaxIntervalSeconds, 0, 'g', 6);
}

void AcquisitionDevice::Mode_clicked(QString model)
{
    // The running worker talks to the driver; it is never replaced under it.
    if (m_Session->IsBusy())
        return;
    // On refusal the rate and link lists keep the previous model's items; Test_clicked catches
    // this by comparing the shown model with the session's model.
    if (!m_Session->SetModel(model)) {
        MessageSeam::information(this, m_Tip, tr("当前型号不支持！"));
        return;
    }
    Collection *device = m_Session->Device();
    ui->comboBox_Rate->clear();
    ui->comboBox_Rate->addItems(Tool::trStringList(device->GetSpeedList()));
    // Refilling the link combo fires Communication_clicked for its first item, which updates the
    // link widgets.
    ui->comboBox_Communication->clear();
    ui->comboBox_Communication->addItems(Tool::trStringList(device->GetCommList()));
}

void AcquisitionDevice::Communication_clicked(QString link)
{
    const QList<QWidget *> serial{ui->label_Com, ui->comboBox_Com, ui->pushButton_Refresh,
                                  ui->label_BaudRate, ui->comboBox_BaudRate};
    const QList<QWidget *> tcp{ui->label_IP, ui->lineEdit_Com, ui->label_Port, ui->lineEdit_BaudRate};
    const QList<QWidget *> ble{ui->label_BLE, ui->comboBox_BLE};
    auto show = [](const QList<QWidget *> &widgets, bool on) {
        for (QWidget *w : widgets)
            w->setVisible(on);
    };

    // The combo shows the display texts of the stored link words.
    const QString stored = Tool::getStoreText(link);
    if (stored == QStringLiteral("串口")) {
        // Each branch hides the other groups before it shows its own, so at most one group stays
        // visible.
        show(ble, false);
        show(tcp, false);
        show(serial, true);
        ui->comboBox_Com->clear();
        ui->comboBox_Com->addItems(Tool::getSerialPorts());
        ui->comboBox_BaudRate->clear();
        if (Collection *device = m_Session->Device()) {
            QString defaultBaud;
            // The driver fills defaultBaud through the reference argument, and that value then
            // becomes the current baud rate.
            ui->comboBox_BaudRate->addItems(device->GetBaudList(defaultBaud));
            ui->comboBox_BaudRate->setCurrentText(defaultBaud);
        }
    } else if (stored == QStringLiteral("网络")) {
        show(ble, false);
        show(serial, false);
        show(tcp, true);
    } else if (stored == QStringLiteral("蓝牙")) {
        show(serial, false);
        show(tcp, false);
        show(ble, true);
        ui->comboBox_BLE->clear();
        // A short advertisement scan on this thread (about 1.5 s).
        ui->comboBox_BLE->addItems(InstrumentSession::SearchBluetooth());
    }
}

void AcquisitionDevice::Refresh_clicked()
{
    // Rebuilds the port list from the system, which discards a path the user typed.
    ui->comboBox_Com->clear();
    ui->comboBox_Com->addItems(Tool::getSerialPorts());
}

void AcquisitionDevice::Acquisition_Clicked(int row, int column)
{
    Q_UNUSED(column)
    if (m_Session->IsBusy() || row < 0 || row >= m_Collections.size()
        || row >= ui->tableWidget->rowCount())
        return;
    // The row is copied before any combo changes, because setting the model fires Mode_clicked,
    // which clears and refills the rate and link lists.
    const Tool::Struct_Collection record = m_Collections.at(row);
    auto cell = [this, row](int col) {
        QTableWidgetItem *item = ui->tableWidget->item(row, col);
        return item ? item->text() : QString();
    };

    // If the cell matches neither state text, the indicator keeps its previous state.
    if (cell(1) == m_StateTexts.at(0))
        SetIndicator(true);
    else if (cell(1) == m_StateTexts.at(1))
        SetIndicator(false);

    // The order matters: the model refills the rate and link lists, and the link type refills the
    // port and baud lists, before those current texts are set from the row.
    ui->comboBox_Mode->setCurrentText(record.Model);
    ui->lineEdit_SerialNumber->setText(record.Serial);
    ui->lineEdit_SerialNumber->setCursorPosition(0);
    ui->lineEdit_Interval->setText(cell(4));
    ui->comboBox_Rate->setCurrentText(cell(5));
    ui->comboBox_Communication->setCurrentText(cell(6));
    if (record.SignalMode == QStringLiteral("串口")) {
        ui->comboBox_Com->setCurrentText(record.Signal1);
        ui->comboBox_BaudRate->setCurrentText(record.Signal2);
    } else if (record.SignalMode == QStringLiteral("网络")) {
        ui->lineEdit_Com->setText(record.Signal1);
        ui->lineEdit_BaudRate->setText(record.Signal2);
    } else if (record.SignalMode == QStringLiteral("蓝牙")) {
        ui->comboBox_BLE->setCurrentText(record.Signal1);
    }
    // This is remembered and handed to StartTest with the next test.
    m_SelectedCollection = record;
}

void AcquisitionDevice::Save_clicked()
{
    if (m_Session->IsBusy())
        return;
    Tool::Struct_Collection record;
    record.Model = ui->comboBox_Mode->currentText();
    record.Serial = ui->lineEdit_SerialNumber->text();
    // The link combo shows display text; the record keeps the stored word.
    record.SignalMode = Tool::getStoreText(ui->comboBox_Communication->currentText());
    if (record.SignalMode == QStringLiteral("网络")) {
        record.Signal1 = ui->lineEdit_Com->text();
        record.Signal2 = ui->lineEdit_BaudRate->text();
    } else if (record.SignalMode == QStringLiteral("串口")) {
        record.Signal1 = ui->comboBox_Com->currentText().trimmed();
        record.Signal2 = ui->comboBox_BaudRate->currentText();
    } else {
        record.Signal1 = ui->comboBox_BLE->currentText();
        record.Signal2 = QStringLiteral("NULL");
    }
    record.Rate = Tool::getStoreText(ui->comboBox_Rate->currentText());

    // The checks run in this order, and the first failure shows its message and stops the save:
    // empty serial, serial format, interval, then the TCP address and port.
    if (record.Serial.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("请先输入序列号！"));
        return;
    }
    // The serial goes into the ";"-joined serial lists of the projects.
    if (!InstrumentSession::IsValidSerial(record.Serial)) {
        MessageSeam::information(this, m_Warning, tr("序列号格式错误！"));
        return;
    }
    if (!ReadInterval(record.Interval)) {
        MessageSeam::information(this, m_Warning, IntervalError());
        return;
    }
    if (record.SignalMode == QStringLiteral("网络")) {
        QString error;
        if (!InstrumentSession::ParseTcpLink(record.Signal1, record.Signal2, error)) {
            MessageSeam::information(this, m_Warning, error);
            return;
        }
    }

    // The serial is the key: a match updates the row, no match inserts a new one.
    int found = -1;
    for (int i = 0; i < m_Collections.size(); ++i) {
        if (m_Collections.at(i).Serial == record.Serial) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // The form does not edit channels, so an update carries over the stored channel serials
        // and units.
        record.CHSerial = m_Collections.at(found).CHSerial;
        record.CHUnit = m_Collections.at(found).CHUnit;
        // With the channels known, so is the collector's shortest interval.
        Collection *device = m_Session->Device();
        // The minimum is checked only if the model is unchanged and channels are known. For
        // example, if GetScanTime returns 2 for the rate and channel count, an interval of 1 is
        // refused.
        if (device && !record.CHSerial.isEmpty() && record.Model == m_Collections.at(found).Model) {
            const double minimum = device->GetScanTime(record.Rate, record.CHSerial.size());
            if (minimum > record.Interval) {
                MessageSeam::information(this, m_Warning,
                                         tr("采集间隔最小需要设置为：") + QString::number(minimum, 'g', 6));
                return;
            }
        }
    }
    // The default connected=false sends the result through DropUntested, so a save can take a
    // collector off the connected list but never put one on it.
    const bool ok = found >= 0 ? ModifyCollection(record) : AddCollection(record);
    // Turned red whatever the outcome, since a form save proves no connection.
    SetIndicator(false);
    if (ok) {
        RefreshTable();
        m_SelectedCollection = record;
        MessageSeam::information(this, m_Tip, tr("数据保存成功！"));
    } else {
        MessageSeam::information(this, m_Warning, tr("数据保存失败！"));
    }
}

void AcquisitionDevice::Delete_clicked()
{
    if (m_Session->IsBusy())
        return;
    // The serial is taken from the form field, not from the selected row.
    const QString serial = ui->lineEdit_SerialNumber->text();
    if (serial.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("请先选择需要删除的文件！"));
        return;
    }
    if (MessageSeam::information(this, m_Tip, serial + tr("：是否删除?"), QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (Tool::deleteCollection(serial)) {
        // The connected entry is dropped only after the stored row has been deleted.
        RemoveConnected(serial);
        RefreshTable();
    } else {
        MessageSeam::information(this, m_Warning, tr("删除数据失败！"));
    }
}

// ------------------------------------------------------ the connected list

bool AcquisitionDevice::IsSerialSaved(QString serial)
{
    if (!m_System)
        return false;
    // Checks the connected list in the shared system struct, not the stored rows; with no system
    // set, every row reads as not connected.
    for (const Tool::Struct_Collection &c : m_System->ConnectedCollection)
        if (c.Serial == serial)
            return true;
    return false;
}

void AcquisitionDevice::PutConnected(const Tool::Struct_Collection &collection)
{
    if (!m_System)
        return;
    // Keeps the collector's place in the list the dialogs offer.
    QList<Tool::Struct_Collection> &list = m_System->ConnectedCollection;
    // The first match is replaced in place and later duplicates are removed. For example, [A, B,
    // A] with a new A gives [A', B]. The inner loop walks backwards so removals do not shift the
    // indices still to be checked.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).Serial == collection.Serial) {
            list[i] = collection;
            for (int j = list.size() - 1; j > i; --j)
                if (list.at(j).Serial == collection.Serial)
                    list.removeAt(j);
            return;
        }
    }
    list.append(collection);
}

void AcquisitionDevice::RemoveConnected(const QString &serial)
{
    if (!m_System)
        return;
    QList<Tool::Struct_Collection> &list = m_System->ConnectedCollection;
    // Walks backwards so removeAt does not skip the entry that moves into the removed slot.
    for (int i = list.size() - 1; i >= 0; --i)
        if (list.at(i).Serial == serial)
            list.removeAt(i);
}

void AcquisitionDevice::DropUntested(const Tool::Struct_Collection &collection)
{
    if (!m_System)
        return;
    // For example, if the stored interval changes from 1 to 2 for a connected serial, every entry
    // with that serial is removed. An identical set-up keeps the entry.
    for (const Tool::Struct_Collection &c : m_System->ConnectedCollection) {
        if (c.Serial == collection.Serial && !sameSetup(c, collection)) {
            RemoveConnected(collection.Serial);
            return;
        }
    }
}

void AcquisitionDevice::Stored(const Tool::Struct_Collection &collection, bool connected)
{
    if (connected)
        PutConnected(collection);
    else
        DropUntested(collection);
}

bool AcquisitionDevice::AddCollection(Tool::Struct_Collection collection, bool connected)
{
    // The connected list is touched only once the store has accepted the record.
    if (!Tool::addCollection(collection))
        return false;
    Stored(collection, connected);
    return true;
}

bool AcquisitionDevice::ModifyCollection(Tool::Struct_Collection collection, bool connected)
{
    if (!Tool::modifyCollection(collection))
        return false;
    Stored(collection, connected);
    return true;
}

// ------------------------------------------------------------ the test road

bool AcquisitionDevice::StartWorker(bool started, const QString &text)
{
    // Nothing is shown when the session did not start a worker; callers ignore the return value.
    if (!started)
        return false;
    // The overlay is parented to the page and lives until EndWorker deletes it.
    m_Waiting = new QWaiting(this);
    if (!text.isEmpty())
        m_Waiting->SetText(text);
    m_Waiting->show();
    ui->pushButton_Test->setEnabled(false);
    return true;
}

void AcquisitionDevice::EndWorker()
{
    // Joins the worker before the button comes back, so no second worker can start while one is
    // still running.
    m_Session->Wait();
    ui->pushButton_Test->setEnabled(true);
    delete m_Waiting;
    m_Waiting = nullptr;
}

void AcquisitionDevice::Forward(int work, bool ok, const QString &message)
{
    // The worker has finished before its results are read. Success is mapped to m_TestSuccess, and
    // the slots tell success from failure by comparing against that text.
    m_Session->Wait();
    const QString text = ok ? m_TestSuccess : message;
    if (work == InstrumentSession::WorkTest)
        emit SetChsnnel_signals(text);
    else if (work == InstrumentSession::WorkScan)
        emit SetDialog_signals(text, m_Session->Values());
}

void AcquisitionDevice::Test_clicked()
{
    if (m_Session->IsBusy())
        return;
    // The indicator goes red as soon as a test is asked for; only a completed scan that is then
    // stored turns it green again.
    SetIndicator(false);
    // After a refused model choice the driver in hand is another model's:
    // it must not test, and so register, the model shown.
    if (!m_Session->Device() || ui->comboBox_Mode->currentText() != m_Session->Model()) {
        MessageSeam::information(this, m_Tip, tr("当前型号不支持！"));
        return;
    }

    m_TestCollection.Model = ui->comboBox_Mode->currentText();
    m_TestCollection.SignalMode = Tool::getStoreText(ui->comboBox_Communication->currentText());
    if (m_TestCollection.SignalMode == QStringLiteral("串口")) {
        m_TestCollection.Signal1 = ui->comboBox_Com->currentText().trimmed();
        m_TestCollection.Signal2 = ui->comboBox_BaudRate->currentText();
    } else if (m_TestCollection.SignalMode == QStringLiteral("网络")) {
        m_TestCollection.Signal1 = ui->lineEdit_Com->text();
        m_TestCollection.Signal2 = ui->lineEdit_BaudRate->text();
    } else if (m_TestCollection.SignalMode == QStringLiteral("蓝牙")) {
        m_TestCollection.Signal1 = ui->comboBox_BLE->currentText();
        m_TestCollection.Signal2 = QStringLiteral("NULL");
    }
    m_TestCollection.Rate = Tool::getStoreText(ui->comboBox_Rate->currentText());
    // The interval is read here but reported only after the link checks, so a missing link is
    // reported first.
    const bool intervalOk = ReadInterval(m_TestCollection.Interval);

    if (m_TestCollection.Signal1.isEmpty() || m_TestCollection.Signal2.isEmpty()) {
        MessageSeam::information(this, m_Warning, tr("连接信息错误！"));
        return;
    }
    // An interval of 0 would make acquisition poll without pause.
    if (!intervalOk) {
        MessageSeam::information(this, m_Warning, IntervalError());
        return;
    }
    if (m_TestCollection.SignalMode == QStringLiteral("网络")) {
        QString error;
        if (!InstrumentSession::ParseTcpLink(m_TestCollection.Signal1, m_TestCollection.Signal2, error)) {
            MessageSeam::information(this, m_Warning, error);
            return;
        }
    } else if (m_TestCollection.SignalMode == QStringLiteral("串口")) {
        // An empty refusal means the port may be opened.
        const QString refusal = InstrumentSession::SerialPortRefusal(m_TestCollection.Signal1);
        if (!refusal.isEmpty()) {
            MessageSeam::information(this, m_Warning, refusal);
            return;
        }
    }
    // The next step is chosen by the report: a successful test leads to SetChsnnel_slots.
    StartWorker(m_Session->StartTest(m_TestCollection, m_SelectedCollection), tr("通道信息获取中，请稍等..."));
}

void AcquisitionDevice::SetChsnnel_slots(QString text)
{
    // The overlay is removed before any message or dialog opens.
    EndWorker();
    // The serial the collector reported is kept whatever failed after it.
    m_TestCollection = m_Session->TestCollection();
    if (text != m_TestSuccess) {
        MessageSeam::information(this, m_Tip, text);
        return;
    }
    m_Channels = m_Session->Channels();
    ui->lineEdit_SerialNumber->setText(m_TestCollection.Serial);
    ui->lineEdit_SerialNumber->setCursorPosition(0);

    {
        // The dialog lives in its own scope, so it is destroyed before the scan worker starts.
        ChannelConfigAdd dialog;
        dialog.SetDevice(m_System, m_Session->Device(), m_TestCollection, m_Channels);
        if (RunDialog(dialog) != QDialog::Accepted)
            return;
        // The operator's edits replace both the test record and its channel list.
        m_TestCollection = dialog.m_Collection;
        m_Channels = dialog.m_ChannelList;
    }

    // The minimum is computed from the channels as configured in the dialog, not from what the
    // collector reported.
    const double minimum = m_Session->Device()->GetScanTime(m_TestCollection.Rate, m_Channels.size());
    if (minimum > m_TestCollection.Interval || !(m_TestCollection.Interval > 0)) {
        MessageSeam::information(this, m_Warning,
                                 tr("采集间隔最小需要设置为：") + QString::number(minimum, 'g', 6));
        return;
    }
    StartWorker(m_Session->StartScan(m_TestCollection, m_Channels), QString());
}

void AcquisitionDevice::SetDialog_slots(QString text, QStringList values)
{
    EndWorker();
    if (text != m_TestSuccess) {
        MessageSeam::information(this, m_Tip, text);
        return;
    }
    // The indicator stays red until the collector is stored.
    if (m_TestCollection.CHSerial.size() != values.size()) {
        MessageSeam::information(this, m_Tip, tr("通道数不匹配！"));
        return;
    }

    {
        AcquisitionTemp confirm(this);
        // With no system set, values are shown with 0 decimal places.
        confirm.SetData(m_System ? m_System->DataAccuracy : 0, m_TestCollection, values);
        RunDialog(confirm); // whichever button closes it, the road goes on
    }

    // Decide insert or update by the rows as stored now, so the collector
    // joins the connected list only with a row behind it.
    QList<Tool::Struct_Collection> rows;
    // The rows are read again from the store rather than from m_Collections; a failed read counts
    // as a failed save.
    bool ok = Tool::getCollection(rows);
    if (ok) {
        bool stored = false;
        for (const Tool::Struct_Collection &r : rows)
            stored = stored || r.Serial == m_TestCollection.Serial;
        // connected=true sends the record through PutConnected.
        ok = stored ? ModifyCollection(m_TestCollection, true) : AddCollection(m_TestCollection, true);
    }
    if (!ok) {
        MessageSeam::information(this, m_Warning, tr("数据保存失败！"));
        return;
    }
    // Green only after the row is stored and the collector is on the connected list.
    SetIndicator(true);
    m_SelectedCollection = m_TestCollection;
    RefreshTable();
}
