/*
 * Shows one calibration run of CalibrationRun and forwards the operator's presses to it. SetSystem
 * hands the system to the run and builds the point and reading tables from what the run reports.
 * It then starts the run unless the run gave a reason to refuse. The run's worker reports through
 * signals that this dialog re-emits to its own slots, which write the log, the readings and the
 * point colours, while ShowControls redraws the nine point buttons and "结束" from the run's control
 * state. Closing, Esc and "结束" all ask the run's MayClose first.
 */
#include "CalibrationWork.h"
#include "ui_CalibrationWork.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>

#include "CalibrationRun.h"
#include "MessageSeam.h"

CalibrationWork::CalibrationWork(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CalibrationWorkClass)
    , m_Run(new CalibrationRun)
{
    ui->setupUi(this);
    m_Tip = tr("提示");
    m_Retake = tr("重采");
    // Index 0 to 8 of this list matches the point index that the Temp slots pass to TakePoint and
    // the entries of the run's control state.
    m_Buttons = {ui->pushButton_Temp1, ui->pushButton_Temp2, ui->pushButton_Temp3,
                 ui->pushButton_Temp4, ui->pushButton_Temp5, ui->pushButton_Temp6,
                 ui->pushButton_Temp7, ui->pushButton_Temp8, ui->pushButton_Temp9};

    connect(ui->pushButton_Close, &QPushButton::clicked, this, &CalibrationWork::Close_Clicked);
    connect(ui->pushButton_Temp1, &QPushButton::clicked, this, &CalibrationWork::Temp1_Clicked);
    connect(ui->pushButton_Temp2, &QPushButton::clicked, this, &CalibrationWork::Temp2_Clicked);
    connect(ui->pushButton_Temp3, &QPushButton::clicked, this, &CalibrationWork::Temp3_Clicked);
    connect(ui->pushButton_Temp4, &QPushButton::clicked, this, &CalibrationWork::Temp4_Clicked);
    connect(ui->pushButton_Temp5, &QPushButton::clicked, this, &CalibrationWork::Temp5_Clicked);
    connect(ui->pushButton_Temp6, &QPushButton::clicked, this, &CalibrationWork::Temp6_Clicked);
    connect(ui->pushButton_Temp7, &QPushButton::clicked, this, &CalibrationWork::Temp7_Clicked);
    connect(ui->pushButton_Temp8, &QPushButton::clicked, this, &CalibrationWork::Temp8_Clicked);
    connect(ui->pushButton_Temp9, &QPushButton::clicked, this, &CalibrationWork::Temp9_Clicked);

    connect(this, &CalibrationWork::Save_signals, this, &CalibrationWork::Save_slots);
    connect(this, &CalibrationWork::SetButton_signals, this, &CalibrationWork::SetButton_slots);
    connect(this, &CalibrationWork::TableItem_signals, this, &CalibrationWork::TableItem_slots);
    connect(this, &CalibrationWork::PlainTextEdit_signals, this, &CalibrationWork::PlainTextEdit_slots);
    connect(this, &CalibrationWork::MessageBox_signals, this, &CalibrationWork::MessageBox_slots);
    connect(this, &CalibrationWork::TableWidgetDisplay_signals, this, &CalibrationWork::TableWidgetDisplay_slots);

    // The run's reports, emitted by its worker: queued into the GUI thread.
    // It stores its saves and resets its controls itself.
    connect(m_Run, &CalibrationRun::TableItem_signals, this, &CalibrationWork::TableItem_signals);
    connect(m_Run, &CalibrationRun::PlainTextEdit_signals, this, &CalibrationWork::PlainTextEdit_signals);
    connect(m_Run, &CalibrationRun::MessageBox_signals, this, &CalibrationWork::MessageBox_signals);
    connect(m_Run, &CalibrationRun::TableWidgetDisplay_signals, this,
            &CalibrationWork::TableWidgetDisplay_signals);
    // Every change of the run's control state redraws the buttons.
    connect(m_Run, &CalibrationRun::Controls_signals, this, &CalibrationWork::ShowControls);
}

CalibrationWork::~CalibrationWork()
{
    // Disconnecting before the run is deleted keeps its last reports from reaching this dialog
    // while it ends. The run goes before ui, so no widget it reports to is gone first.
    disconnect(m_Run, nullptr, this, nullptr);
    delete m_Run;
    delete ui;
}

bool CalibrationWork::IsRunning() const
{
    return m_Run->IsRunning();
}

bool CalibrationWork::IsBusy() const
{
    return m_Run->IsBusy();
}

// ---------------------------------------------------------------------------
// Set-up

void CalibrationWork::SetSystem(Struct_System *system)
{
    // A run going on keeps its instruments, its tables and its controls.
    if (!m_Run->MayClose()) {
        // The run's answer to the new system is only shown; nothing here is rebuilt or started.
        MessageSeam::information(this, m_Tip, m_Run->SetSystem(system));
        return;
    }
    const QString refusal = m_Run->SetSystem(system);
    // The tables are built before the refusal is checked, so they show the new system's points and
    // channels even when the run does not start.
    InitTables();
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return;
    }
    m_Run->Start();
}

void CalibrationWork::Refuse(const QString &text)
{
    // Nothing was started: the button leaves the dialog.
    ui->pushButton_Close->setEnabled(true);
    MessageSeam::information(this, m_Tip, text);
}

void CalibrationWork::InitTables()
{
    const QList<double> &temps = m_Run->Temps();
    ui->tableWidget_Dot->setColumnCount(1);
    ui->tableWidget_Dot->setHorizontalHeaderLabels({tr("温度点")});
    ui->tableWidget_Dot->setRowCount(temps.size());
    for (int i = 0; i < temps.size(); ++i) {
        // Up to six significant digits, so 25.5 shows as 25.5 and 100 as 100.
        auto *item = new QTableWidgetItem(QString::number(temps.at(i), 'g', 6));
        item->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget_Dot->setItem(i, 0, item);
    }

    // One reading column per calibration record, titled with its channel.
    const QStringList titles = QStringList{tr("采集时间"), tr("标准器")} + m_Run->ChannelNumbers();
    ui->tableWidget_Data->setColumnCount(titles.size());
    ui->tableWidget_Data->setHorizontalHeaderLabels(titles);
    // Readings of an earlier run are cleared.
    ui->tableWidget_Data->setRowCount(0);
    ui->tableWidget_Data->resizeColumnsToContents();
}

bool CalibrationWork::CreateDevices()
{
    return m_Run->CreateDevices();
}

bool CalibrationWork::OpenDevices(QString &error)
{
    return m_Run->OpenDevices(error);
}

void CalibrationWork::Calculate()
{
    m_Run->Calculate();
}

// ---------------------------------------------------------------------------
// Buttons and closing

void CalibrationWork::Temp1_Clicked() { TakePoint(0); }
void CalibrationWork::Temp2_Clicked() { TakePoint(1); }
void CalibrationWork::Temp3_Clicked() { TakePoint(2); }
void CalibrationWork::Temp4_Clicked() { TakePoint(3); }
void CalibrationWork::Temp5_Clicked() { TakePoint(4); }
void CalibrationWork::Temp6_Clicked() { TakePoint(5); }
void CalibrationWork::Temp7_Clicked() { TakePoint(6); }
void CalibrationWork::Temp8_Clicked() { TakePoint(7); }
void CalibrationWork::Temp9_Clicked() { TakePoint(8); }

void CalibrationWork::TakePoint(int point)
{
    if (m_Run->IsAutomatic()) {
        MessageSeam::information(this, m_Tip, tr("当前为自动模式，此按钮不可用!"));
        return;
    }
    // One conversation at a time: a reading or the end already running.
    if (!m_Run->CanTakePoint())
        return;
    // Read from the reference instrument when there is one.
    double typed = 0.0;
    if (!m_Run->UsesReference()) {
        bool ok = false;
        // Without a reference instrument the operator types the temperature in steps of 0.1, from
        // -120 to 3000, with four decimals; cancelling takes no point. With a reference
        // instrument, typed stays 0.0.
        typed = MessageSeam::getDouble(this, tr("标准"), tr("请输入标准温度："), 0.1, -120, 3000, 4, &ok);
        if (!ok)
            return;
    }
    m_Run->TakePoint(point, typed);
}

void CalibrationWork::Close_Clicked()
{
    // The run has ended (or never started): the button leaves the dialog.
    if (m_Run->MayClose()) {
        close();
        return;
    }
    // During a run the button asks the run to end, and the dialog stays until a later press or
    // close finds MayClose true.
    m_Run->End();
}

void CalibrationWork::closeEvent(QCloseEvent *event)
{
    if (m_Run->MayClose()) {
        event->accept();
        return;
    }
    MessageSeam::information(this, m_Tip, tr("正在校准中，不能退出!"));
    event->ignore();
}

void CalibrationWork::reject()
{
    // While the run goes on, Esc is refused with the same message as closeEvent, and the dialog
    // stays open.
    if (m_Run->MayClose()) {
        QDialog::reject();
        return;
    }
    MessageSeam::information(this, m_Tip, tr("正在校准中，不能退出!"));
}

void CalibrationWork::ShowControls()
{
    const CalibrationRun::Struct_Controls &c = m_Run->Controls();
    for (int b = 0; b < m_Buttons.size() && b < c.PointEnabled.size(); ++b) {
        // A taken point reads 重采, and an untaken one shows its 1-based number, so index 2 reads
        // 温度点3. PointTaken is read at the same indexes, so it needs as many entries as
        // PointEnabled.
        m_Buttons[b]->setText(c.PointTaken.at(b) ? m_Retake : tr("温度点%1").arg(b + 1));
        m_Buttons[b]->setEnabled(c.PointEnabled.at(b));
    }
    ui->pushButton_Close->setEnabled(c.CloseEnabled);
}

// ---------------------------------------------------------------------------
// Slots of the run's reports

void CalibrationWork::Save_slots()
{
    m_Run->Save_slots();
}

void CalibrationWork::SetButton_slots()
{
    m_Run->SetButton_slots();
}

void CalibrationWork::TableItem_slots(int point, bool stable)
{
    // Rows outside the point table are ignored; a stable point turns green and an unstable one
    // red.
    if (point < 0 || point >= ui->tableWidget_Dot->rowCount())
        return;
    if (QTableWidgetItem *item = ui->tableWidget_Dot->item(point, 0))
        item->setForeground(stable ? QColor(0, 255, 0) : QColor(255, 0, 0));
}

void CalibrationWork::PlainTextEdit_slots(QString line)
{
    ui->plainTextEdit->appendPlainText(line);
}

void CalibrationWork::MessageBox_slots(QString title, QString text)
{
    MessageSeam::information(this, title, text);
}

void CalibrationWork::TableWidgetDisplay_slots(QStringList row)
{
    QTableWidget *t = ui->tableWidget_Data;
    // The newest reading goes on top, stamped with the time it is shown.
    t->insertRow(0);
    t->setItem(0, 0, new QTableWidgetItem(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    // Value i lands in column i+1, so the first is the reference's and the rest follow the
    // channels. Each is parsed and shown with six decimals, so 25.1 becomes 25.100000 and
    // non-numeric text becomes 0.000000. Values beyond the last column are dropped.
    for (int i = 0; i < row.size() && i + 1 < t->columnCount(); ++i)
        t->setItem(0, i + 1, new QTableWidgetItem(QString::number(row.at(i).toDouble(), 'f', 6)));
    t->resizeColumnsToContents();
}
