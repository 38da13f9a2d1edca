#include "AcquisitionSet.h"
#include "ui_AcquisitionSet.h"

#include <QCloseEvent>

#include "Collection.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "QWaiting.h"
#include "Tool.h"

namespace {

const QString kSerial = QStringLiteral("串口");
const QString kNetwork = QStringLiteral("网络");
// Module addresses offered: "00" to "fd"; the driver refuses the ones a
// collector cannot take before anything is sent.
constexpr int AddressCount = 254;

} // namespace

AcquisitionSet::AcquisitionSet(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AcquisitionSetClass)
    , m_Session(new InstrumentSession(this))
{
    ui->setupUi(this);
    m_FormTexts = QStringList{ui->lineEdit_SetIP->text(), ui->lineEdit_SetMask->text(),
                              ui->lineEdit_SetPort->text()};
    connect(this, &AcquisitionSet::therad_signals, this, &AcquisitionSet::therad_slots);
    connect(this, &AcquisitionSet::theradGet_signals, this, &AcquisitionSet::theradGet_slots);
    // The session's worker reports queued into the GUI thread.
    connect(m_Session, &InstrumentSession::Done_signals, this, &AcquisitionSet::Forward);
    connect(ui->comboBox_Mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { Mode_clicked(ui->comboBox_Mode->itemText(index)); });
    connect(ui->pushButton_Test, &QPushButton::clicked, this, &AcquisitionSet::Test_clicked);
    connect(ui->pushButton_Com, &QPushButton::clicked, this, &AcquisitionSet::Com_clicked);
    connect(ui->pushButton_TCP, &QPushButton::clicked, this, &AcquisitionSet::Tcp_clicked);
    connect(ui->pushButton_Set, &QPushButton::clicked, this, &AcquisitionSet::Set_clicked);

    ui->comboBox_Mode->addItems(GetSupportedModelList());
    for (int a = 0; a < AddressCount; ++a)
        ui->comboBox_Address->addItem(QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0')));
    // A port the system does not list (a pseudo-terminal, a link made by
    // udev) can be typed as its device path.
    ui->comboBox_Com->setEditable(true);
    ui->comboBox_Com->setInsertPolicy(QComboBox::NoInsert);
    ui->comboBox_Com->lineEdit()->setPlaceholderText(tr("选择或输入串口设备路径"));
    ui->comboBox_Com->addItems(Tool::getSerialPorts());
    // The second of several ports (the first is mostly the board's own);
    // a single port is the one to use.
    const int ports = ui->comboBox_Com->count();
    ui->comboBox_Com->setCurrentIndex(ports >= 2 ? 1 : ports - 1);
}

AcquisitionSet::~AcquisitionSet()
{
    // A report still on its way is for a page that is going away; the
    // session waits for its worker before the driver goes (whose destructor
    // closes a link still open).
    disconnect(m_Session, nullptr, this, nullptr);
    delete m_Session;
    delete m_Waiting;
    delete ui;
}

// ---------------------------------------------------------------------------
// Model

void AcquisitionSet::Mode_clicked(QString model)
{
    // A running worker or an open link uses the driver: never replaced then.
    if (m_Session->IsBusy() || m_Session->IsOpen() || model.isEmpty())
        return;
    // What the page shows belongs to the collector last read, a collector
    // of the model that is no longer chosen.
    ClearValues();
    if (!m_Session->SetModel(model)) {
        MessageSeam::information(this, tr("提示"), tr("当前型号不支持！"));
        return;
    }
    Collection *device = m_Session->Device();

    QString defaultBaud;
    const QStringList bauds = device->GetBaudList(defaultBaud);
    ui->comboBox_BaudRate->clear();
    ui->comboBox_SetBaudRate->clear();
    ui->comboBox_BaudRate->addItems(bauds);
    ui->comboBox_SetBaudRate->addItems(bauds);
    ui->comboBox_BaudRate->setCurrentText(defaultBaud);
    ui->comboBox_Filtering->clear();
    ui->comboBox_Filtering->addItems(device->GetFilterList());

    const QList<bool> mask = device->GetParameterMask();
    if (mask.size() == 6) {
        QWidget *fields[] = {ui->comboBox_Address, ui->comboBox_SetBaudRate, ui->lineEdit_SetIP,
                             ui->lineEdit_SetMask,  ui->lineEdit_SetPort,     ui->comboBox_Filtering};
        for (int i = 0; i < 6; ++i)
            fields[i]->setEnabled(mask.at(i));
    }
}

void AcquisitionSet::ClearValues()
{
    ui->lineEdit_Serial->clear();
    ui->lineEdit_Version->clear();
    for (QComboBox *combo : {ui->comboBox_Address, ui->comboBox_SetBaudRate, ui->comboBox_Filtering}) {
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        combo->setPlaceholderText(QString());
    }
    ui->lineEdit_SetIP->setText(m_FormTexts.value(0));
    ui->lineEdit_SetMask->setText(m_FormTexts.value(1));
    ui->lineEdit_SetPort->setText(m_FormTexts.value(2));
}

bool AcquisitionSet::SerialPortReady(QString &port)
{
    port = ui->comboBox_Com->currentText().trimmed();
    if (port.isEmpty()) {
        MessageSeam::information(this, tr("警告"), tr("连接信息错误！"));
        return false;
    }
    const QString refusal = InstrumentSession::SerialPortRefusal(port);
    if (!refusal.isEmpty()) {
        MessageSeam::information(this, tr("警告"), refusal);
        return false;
    }
    return true;
}

bool AcquisitionSet::DeviceReady()
{
    // After a refused model choice the driver in hand is another model's.
    if (!m_Session->Device() || ui->comboBox_Mode->currentText() != m_Session->Model()) {
        MessageSeam::information(this, tr("提示"), tr("当前型号不支持！"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Buttons

bool AcquisitionSet::StartWorker(bool started, const QString &text)
{
    if (!started)
        return false;
    m_Waiting = new QWaiting(this);
    m_Waiting->SetText(text);
    m_Waiting->show();
    return true;
}

void AcquisitionSet::SetConnectControlsEnabled(bool enabled)
{
    ui->pushButton_Com->setEnabled(enabled);
    ui->pushButton_TCP->setEnabled(enabled);
    ui->pushButton_Test->setEnabled(enabled);
    ui->comboBox_Mode->setEnabled(enabled);
}

void AcquisitionSet::Com_clicked()
{
    if (m_Session->IsBusy())
        return;
    if (ui->pushButton_Com->text() == tr("连接")) {
        QString port;
        if (!DeviceReady() || !SerialPortReady(port))
            return;
        SetConnectControlsEnabled(false);
        m_SignalMode = kSerial;
        m_Signal1 = port;
        m_Signal2 = ui->comboBox_BaudRate->currentText();
        m_Session->SetLink(m_SignalMode, m_Signal1, m_Signal2);
        StartWorker(m_Session->StartOpen(), tr("参数获取中，请稍等..."));
    } else {
        ui->pushButton_Com->setEnabled(false);
        StartWorker(m_Session->StartClose(), tr("设备断开中，请稍等..."));
    }
}

void AcquisitionSet::Tcp_clicked()
{
    if (m_Session->IsBusy())
        return;
    if (ui->pushButton_TCP->text() == tr("连接")) {
        if (!DeviceReady())
            return;
        SetConnectControlsEnabled(false);
        m_SignalMode = kNetwork;
        m_Signal1 = ui->lineEdit_IP->text();
        m_Signal2 = ui->lineEdit_Port->text();
        m_Session->SetLink(m_SignalMode, m_Signal1, m_Signal2);
        StartWorker(m_Session->StartOpen(), tr("参数获取中，请稍等..."));
    } else {
        ui->pushButton_TCP->setEnabled(false);
        StartWorker(m_Session->StartClose(), tr("设备断开中，请稍等..."));
    }
}

void AcquisitionSet::Set_clicked()
{
    if (m_Session->IsBusy())
        return;
    if (!m_Session->IsOpen()) {
        MessageSeam::information(this, tr("提示"), tr("请先连接设备！"));
        return;
    }
    // The values as they are now; the driver checks every one of them
    // before it sends anything.
    const QStringList values{ui->comboBox_Address->currentText(), ui->comboBox_SetBaudRate->currentText(),
                             ui->lineEdit_SetIP->text(),          ui->lineEdit_SetMask->text(),
                             ui->lineEdit_SetPort->text(),        ui->comboBox_Filtering->currentText()};
    ui->pushButton_Set->setEnabled(false);
    StartWorker(m_Session->StartWriteSettings(values), tr("参数设置中，请稍等..."));
}

void AcquisitionSet::Test_clicked()
{
    if (m_Session->IsBusy())
        return;
    if (!m_Session->Device()) {
        MessageSeam::information(this, tr("提示"), tr("请先连接设备！"));
        return;
    }
    if (!DeviceReady())
        return;
    if (m_Session->IsOpen()) {
        MessageSeam::information(this, tr("提示"), tr("请先关闭设备！"));
        return;
    }
    QString port;
    if (!SerialPortReady(port))
        return;
    m_SignalMode = kSerial;
    m_Signal1 = port;
    m_Signal2 = ui->comboBox_BaudRate->currentText();
    m_Session->SetLink(m_SignalMode, m_Signal1, m_Signal2);
    ui->pushButton_Test->setEnabled(false);
    StartWorker(m_Session->StartBaudSearch(), tr("测试中，请稍等..."));
}

// ---------------------------------------------------------------------------
// Reports

void AcquisitionSet::Forward(int work, bool ok, const QString &message)
{
    m_Session->Wait();
    int kind = -1;
    switch (work) {
    case InstrumentSession::WorkOpen:
        kind = KindOpen;
        break;
    case InstrumentSession::WorkClose:
        kind = KindClose;
        break;
    case InstrumentSession::WorkWriteSettings:
        kind = KindSet;
        break;
    case InstrumentSession::WorkBaudSearch:
        kind = KindTest;
        break;
    default:
        return;
    }
    // The values fill the fields before the result is shown.
    if (ok && (kind == KindOpen || kind == KindTest))
        emit theradGet_signals(m_Session->Values());
    emit therad_signals(kind, ok, message);
}

void AcquisitionSet::therad_slots(int kind, bool ok, QString message)
{
    m_Session->Wait();
    delete m_Waiting;
    m_Waiting = nullptr;

    QPushButton *linkButton = m_SignalMode == kNetwork ? ui->pushButton_TCP : ui->pushButton_Com;
    switch (kind) {
    case KindOpen:
        if (!ok)
            MessageSeam::information(this, tr("提示"), message);
        linkButton->setEnabled(true);
        if (ok)
            linkButton->setText(tr("断开"));
        else
            SetConnectControlsEnabled(true);
        break;
    case KindClose:
        linkButton->setEnabled(true);
        if (ok) {
            SetConnectControlsEnabled(true);
            linkButton->setText(tr("连接"));
        } else {
            // The link may still be open: the button stays "断开" so the
            // operator can try again, and the model stays locked.
            MessageSeam::information(this, tr("提示"), message);
        }
        break;
    case KindSet:
        ui->pushButton_Set->setEnabled(true);
        MessageSeam::information(this, tr("提示"), message);
        break;
    case KindTest:
        ui->pushButton_Test->setEnabled(true);
        if (ok) {
            ui->comboBox_SetBaudRate->setCurrentText(message);
            message = tr("测试成功。");
        }
        MessageSeam::information(this, tr("提示"), message);
        break;
    default:
        break;
    }
}

void AcquisitionSet::SelectValue(QComboBox *combo, const QString &value)
{
    // Qt::MatchFixedString compares without regard to letter case: the
    // driver reports the address "0A" where the list holds "0a".
    const int index = combo->findText(value, Qt::MatchFixedString);
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setPlaceholderText(tr("未知：%1").arg(value));
}

void AcquisitionSet::theradGet_slots(QStringList values)
{
    ui->lineEdit_Serial->setText(values.value(0));
    ui->lineEdit_Version->setText(values.value(1));
    SelectValue(ui->comboBox_Address, values.value(2));
    SelectValue(ui->comboBox_SetBaudRate, values.value(3));
    ui->lineEdit_SetIP->setText(values.value(4));
    ui->lineEdit_SetMask->setText(values.value(5));
    ui->lineEdit_SetPort->setText(values.value(6));
    SelectValue(ui->comboBox_Filtering, values.value(7));
}

// ---------------------------------------------------------------------------
// Closing

void AcquisitionSet::closeEvent(QCloseEvent *event)
{
    if (m_Session->IsBusy()) {
        event->ignore();
        return;
    }
    if (m_Session->IsOpen()) {
        MessageSeam::information(this, tr("提示"), tr("请先关闭设备！"));
        event->ignore();
        return;
    }
    event->accept();
}

void AcquisitionSet::reject()
{
    if (isWindow())
        close();
}
