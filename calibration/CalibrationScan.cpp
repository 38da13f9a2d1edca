#include "CalibrationScan.h"
#include "ui_CalibrationScan.h"

#include <QComboBox>

#include "CalibrationInstruments.h"
#include "Criteria.h"
#include "Field.h"
#include "MessageSeam.h"
#include "Tool.h"
#include "ToolComm.h"

namespace {

const QString kSerial = QStringLiteral("串口");
const QString kTcp = QStringLiteral("网络");
const QString kBle = QStringLiteral("蓝牙");

} // namespace

CalibrationScan::CalibrationScan(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::CalibrationScanClass)
{
    ui->setupUi(this);
    connect(ui->pushButton_Scan, &QPushButton::clicked, this, &CalibrationScan::Scan_clicked);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &CalibrationScan::OK_clicked);
    connect(ui->comboBox_Communication, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Communication_clicked(ui->comboBox_Communication->itemText(i)); });
    // Emitted by the test worker: queued into the GUI thread.
    connect(this, &CalibrationScan::MessageBox_signals, this, &CalibrationScan::MessageBox_slots);
}

CalibrationScan::~CalibrationScan()
{
    // The test uses the instrument object: it goes only after the worker.
    if (m_Worker.joinable())
        m_Worker.join();
    delete m_Device;
    delete ui;
}

QStringList CalibrationScan::BaudList()
{
    return {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
            QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
}

void CalibrationScan::SelectText(QComboBox *combo, const QString &text)
{
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

void CalibrationScan::CreateDevice(Struct_CalibrationLink link)
{
    m_Link = link;
    using namespace CalibrationLabels;
    QStringList kinds;
    if (m_Link.Type == Bath || m_Link.Type == BathR) {
        m_Device = CalibrationInstruments::CreateField(m_Link.Type);
        kinds << Tool::getTrText(kSerial);
    } else if (m_Link.Type == Dry || m_Link.Type == DryR) {
        m_Device = CalibrationInstruments::CreateField(m_Link.Type);
        kinds << Tool::getTrText(kSerial) << Tool::getTrText(kTcp);
    } else if (m_Link.Type == Thermometer) {
        m_Device = CalibrationInstruments::CreateReferenceThermometer();
        kinds << Tool::getTrText(kBle);
    } else {
        kinds << Other;
    }
    ui->comboBox_Communication->addItems(kinds);
    SelectText(ui->comboBox_Communication, Tool::getTrText(m_Link.SignalMode));

    if (m_Link.SignalMode == kTcp) {
        ui->lineEdit_Com->setText(m_Link.Signal1);
        ui->lineEdit_BaudRate->setText(m_Link.Signal2);
    } else if (m_Link.SignalMode == kSerial) {
        SelectText(ui->comboBox_Com, m_Link.Signal1);
        SelectText(ui->comboBox_BaudRate, m_Link.Signal2);
    } else if (m_Link.SignalMode == kBle) {
        SelectText(ui->comboBox_Com, m_Link.Signal1);
    }
}

Struct_CalibrationLink CalibrationScan::GetLink() const
{
    return m_Link;
}

void CalibrationScan::Communication_clicked(QString text)
{
    if (text == Tool::getTrText(kTcp)) {
        ui->label_Com->setText(tr("IP地址："));
        ui->label_BaudRate->setText(tr("端口号："));
        ui->label_BaudRate->show();
        ui->lineEdit_Com->show();
        ui->lineEdit_BaudRate->show();
        ui->comboBox_Com->hide();
        ui->comboBox_BaudRate->hide();
    } else if (text == Tool::getTrText(kBle)) {
        ui->label_Com->setText(tr("设备名："));
        ui->label_BaudRate->setText(tr("空："));
        ui->comboBox_Com->show();
        ui->label_BaudRate->hide();
        ui->lineEdit_Com->hide();
        ui->lineEdit_BaudRate->hide();
        ui->comboBox_BaudRate->hide();
        ui->comboBox_Com->clear();
        ui->comboBox_BaudRate->clear();
        // A short scan on the GUI thread through a transport made for it alone.
        ToolComm search;
        ui->comboBox_Com->addItems(search.BleSearch());
    } else {
        ui->label_Com->setText(tr("串口号："));
        ui->label_BaudRate->setText(tr("波特率："));
        ui->label_BaudRate->show();
        ui->comboBox_Com->show();
        ui->comboBox_BaudRate->show();
        ui->lineEdit_Com->hide();
        ui->lineEdit_BaudRate->hide();
        ui->comboBox_Com->clear();
        ui->comboBox_BaudRate->clear();
        ui->comboBox_Com->addItems(Tool::getSerialPorts());
        ui->comboBox_BaudRate->addItems(BaudList());
    }
}

void CalibrationScan::TakeWidgets()
{
    m_Link.SignalMode = Tool::getStoreText(ui->comboBox_Communication->currentText());
    if (m_Link.SignalMode == kTcp) {
        m_Link.Signal1 = ui->lineEdit_Com->text();
        m_Link.Signal2 = ui->lineEdit_BaudRate->text();
    } else if (m_Link.SignalMode == kSerial) {
        m_Link.Signal1 = ui->comboBox_Com->currentText();
        m_Link.Signal2 = ui->comboBox_BaudRate->currentText();
    } else if (m_Link.SignalMode == kBle) {
        m_Link.Signal1 = ui->comboBox_Com->currentText();
        m_Link.Signal2.clear();
    }
}

void CalibrationScan::OK_clicked()
{
    if (RefuseWhileBusy())
        return;
    // 确定 keeps the last test's result: it neither tests nor clears it.
    TakeWidgets();
    accept();
}

void CalibrationScan::Scan_clicked()
{
    if (IsTesting())
        return;
    TakeWidgets();
    if (m_Link.SignalMode != kTcp && m_Link.SignalMode != kSerial && m_Link.SignalMode != kBle) {
        MessageSeam::information(this, tr("提示"), tr("当前模式无需测试！"));
        return;
    }
    if (!m_Device) {
        MessageSeam::information(this, tr("提示"), tr("该设备的驱动尚未提供，无法测试！"));
        return;
    }
    ui->pushButton_Scan->setEnabled(false);
    ui->pushButton_OK->setEnabled(false);
    m_Testing = true;
    m_Worker = std::thread(&CalibrationScan::therad_Test, this, m_Link.SignalMode, m_Link.Signal1, m_Link.Signal2);
}

void CalibrationScan::therad_Test(QString mode, QString signal1, QString signal2)
{
    QString result;
    const bool ok = m_Device->Open(mode, signal1, signal2, result);
    // Closed in both cases: a failed open may still hold a half-open port.
    m_Device->Close();
    m_TestOk = ok;
    m_Testing = false;
    emit MessageBox_signals(tr("提示"), ok ? tr("测试成功！") : tr("设备连接失败！"));
}

void CalibrationScan::MessageBox_slots(QString title, QString text)
{
    if (m_Worker.joinable()) {
        // The report is the worker's last act: this join is immediate.
        m_Worker.join();
        m_Link.State = m_TestOk;
        ui->pushButton_Scan->setEnabled(true);
        ui->pushButton_OK->setEnabled(true);
    }
    MessageSeam::information(this, title, text);
}

