/*
 * Lets the operator choose how a temperature source or reference thermometer is reached, and test
 * that link. CreateDevice fills the link-kind combo for the record's type and restores the stored
 * parameters. Changing the kind swaps the visible widgets through Communication_clicked.
 * TakeWidgets copies the widgets back into m_Link before it is accepted or tested. A test runs in
 * CalibrationLinkTest's worker and reports to TestDone, which stores the result as the link's
 * State and re-enables the two buttons that Scan_clicked turned off.
 */
#include "CalibrationScan.h"
#include "ui_CalibrationScan.h"

#include <QComboBox>

#include "CalibrationInstruments.h"
#include "CalibrationLinkTest.h"
#include "InstrumentSession.h"
#include "MessageSeam.h"
#include "Tool.h"

namespace {

// These are the stored labels of the three link kinds. The combo shows them through
// Tool::getTrText, and TakeWidgets maps the shown text back with Tool::getStoreText before
// comparing against these.
const QString kSerial = QStringLiteral("串口");
const QString kTcp = QStringLiteral("网络");
const QString kBle = QStringLiteral("蓝牙");

} // namespace

CalibrationScan::CalibrationScan(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::CalibrationScanClass)
    , m_Test(new CalibrationLinkTest(this))
{
    ui->setupUi(this);
    connect(ui->pushButton_Scan, &QPushButton::clicked, this, &CalibrationScan::Scan_clicked);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &CalibrationScan::OK_clicked);
    // The index is turned into the shown text, so Communication_clicked compares translated
    // labels. It also runs on programmatic changes, including the first addItems in CreateDevice.
    connect(ui->comboBox_Communication, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Communication_clicked(ui->comboBox_Communication->itemText(i)); });
    connect(this, &CalibrationScan::MessageBox_signals, this, &CalibrationScan::MessageBox_slots);
    // Emitted by the test's worker: queued into the GUI thread.
    connect(m_Test, &CalibrationLinkTest::Done_signals, this, &CalibrationScan::TestDone);
}

CalibrationScan::~CalibrationScan()
{
    // The test waits for its worker before the instrument object goes.
    disconnect(m_Test, nullptr, this, nullptr);
    // Disconnecting first keeps a report that arrives during teardown away from this dialog. The
    // test goes before ui, so no widget is gone while it is still being waited for.
    delete m_Test;
    delete ui;
}

bool CalibrationScan::IsTesting() const
{
    return m_Test->IsBusy();
}

QStringList CalibrationScan::BaudList()
{
    return {QStringLiteral("4800"),  QStringLiteral("9600"),  QStringLiteral("19200"),
            QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")};
}

void CalibrationScan::SelectText(QComboBox *combo, const QString &text)
{
    // A text that is not in the combo leaves the current choice unchanged, so a stored port that
    // is no longer listed keeps whatever entry is current.
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

void CalibrationScan::CreateDevice(Struct_CalibrationLink link)
{
    m_Link = link;
    using namespace CalibrationLabels;
    QStringList kinds;
    m_Test->SetType(m_Link.Type);
    // Bath types offer only serial, and dry-block types offer serial or network. The reference
    // thermometer offers only Bluetooth, and any other type gets the single Other entry, which
    // Scan_clicked treats as needing no test.
    if (m_Link.Type == Bath || m_Link.Type == BathR) {
        kinds << Tool::getTrText(kSerial);
    } else if (m_Link.Type == Dry || m_Link.Type == DryR) {
        kinds << Tool::getTrText(kSerial) << Tool::getTrText(kTcp);
    } else if (m_Link.Type == Thermometer) {
        kinds << Tool::getTrText(kBle);
    } else {
        kinds << Other;
    }
    // Adding the kinds to the empty combo selects the first one and, through the index signal,
    // fills the port and baud combos. Selecting the stored kind then refills them for that kind,
    // so Signal1 and Signal2 below are looked up in the right lists.
    ui->comboBox_Communication->addItems(kinds);
    SelectText(ui->comboBox_Communication, Tool::getTrText(m_Link.SignalMode));

    // On a network link the two line edits hold the IP address and the port.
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
        // Bluetooth has one parameter, the device name, picked from a fresh scan. The second row
        // stays hidden, and TakeWidgets stores it empty.
        ui->comboBox_Com->clear();
        ui->comboBox_BaudRate->clear();
        // A short scan on the GUI thread.
        ui->comboBox_Com->addItems(InstrumentSession::SearchBluetooth());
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
    // The Other kind has nothing to test, but the widgets are still copied into the record.
    if (m_Link.SignalMode != kTcp && m_Link.SignalMode != kSerial && m_Link.SignalMode != kBle) {
        MessageSeam::information(this, tr("提示"), tr("当前模式无需测试！"));
        return;
    }
    if (!m_Test->HasInstrument()) {
        MessageSeam::information(this, tr("提示"), tr("该设备的驱动尚未提供，无法测试！"));
        return;
    }
    // A refused start leaves both buttons enabled; once started, they stay off until TestDone.
    if (!m_Test->Start(m_Link.SignalMode, m_Link.Signal1, m_Link.Signal2))
        return;
    ui->pushButton_Scan->setEnabled(false);
    ui->pushButton_OK->setEnabled(false);
}

void CalibrationScan::TestDone(bool ok, const QString &message)
{
    // The report is the worker's last act: this wait is immediate.
    m_Test->Wait();
    // ok becomes the link's State, which GetLink returns whether or not the dialog is accepted.
    m_Link.State = ok;
    ui->pushButton_Scan->setEnabled(true);
    ui->pushButton_OK->setEnabled(true);
    emit MessageBox_signals(tr("提示"), message);
}

void CalibrationScan::MessageBox_slots(QString title, QString text)
{
    MessageSeam::information(this, title, text);
}

