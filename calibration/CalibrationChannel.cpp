/*
 * The channel-choice step of a calibration run: it shows the collector, source and reference
 * settings, lists the project's channels with check boxes, and on Next writes the chosen rows, set
 * points and delay into the shared Struct_System and accepts. For a new project (no stored channel
 * numbers) it reads channels and coefficients from the collector through InstrumentSession on a
 * worker. The worker's report returns as Channel_signals into Channel_slots, which rebuilds the
 * rows. For a continued project it loads the stored rows instead and does not start a read. m_Rows
 * and m_Missing are parallel lists; SetSystem must be called before the dialog runs, and the delay
 * and set points are saved as system settings on destruction.
 */
#include "CalibrationChannel.h"
#include "ui_CalibrationChannel.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>
#include <limits>

#include "CalibrationInstruments.h"
#include "ChannelDataFile.h"
#include "CoefficientFits.h"
#include "InstrumentSession.h"
#include "MessageSeam.h"
#include "QTableWidgetL.h"
#include "QWaiting.h"
#include "Struct_System.h"
#include "Tool.h"

namespace {

// The two system-settings rows that keep the delay and the comma-joined set points between runs.
const QString kDelayRow = QStringLiteral("CalibrationDelay");
const QString kTempRow = QStringLiteral("CalibrationTemp");

// ColumnCount is 6, matching the six header labels set in InitTable.
enum Column { ColCheck = 0, ColIndex, ColNumber, ColType, ColRange, ColWire, ColumnCount };

Tool::Struct_CalibrationData rowFromChannel(const QString &name, const Struct_Channel &c)
{
    Tool::Struct_CalibrationData r;
    r.Name = name;
    // The channel number becomes unsigned decimal text, the form Number takes in stored rows.
    r.Number = QString::number(uint(c.channel));
    r.Type = c.Type;
    r.Range = c.Range;
    r.Wire = c.Wire;
    r.A = c.A_C0;
    r.B = c.B_C1;
    r.C = c.C_C2;
    r.D = c.D_C3;
    r.R0 = c.R0_C4;
    r.A4 = c.A4_C5;
    r.B4 = c.B4_C6;
    // Every digit the float holds: the run writes gain and offset back.
    r.Offset_M = ChannelDataFile::scaleText(c.MX_B_M);
    r.Offset_B = ChannelDataFile::scaleText(c.MX_B_B);
    r.Parameter1 = c.Parameter1;
    r.Parameter2 = c.Parameter2;
    return r;
}

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    // The whole trimmed text must parse, and isfinite turns away "inf" and "nan"; for example "
    // 25.5 " gives 25.5, while "1-2" fails.
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

CalibrationChannel::CalibrationChannel(QWidget *parent)
    : BusyDialog(parent)
    , ui(new Ui::CalibrationChannelClass)
    , m_Session(new InstrumentSession(this))
{
    ui->setupUi(this);
    m_Temps = {ui->lineEdit_Temp1, ui->lineEdit_Temp2, ui->lineEdit_Temp3, ui->lineEdit_Temp4, ui->lineEdit_Temp5,
               ui->lineEdit_Temp6, ui->lineEdit_Temp7, ui->lineEdit_Temp8, ui->lineEdit_Temp9};
    connect(ui->pushButton_All, &QPushButton::clicked, this, &CalibrationChannel::All_clicked);
    connect(ui->pushButton_Next, &QPushButton::clicked, this, &CalibrationChannel::Next_clicked);
    // Channel_signals is both emitted and handled in this dialog; the session report is relayed
    // through it.
    connect(this, &CalibrationChannel::Channel_signals, this, &CalibrationChannel::Channel_slots);
    // The read's report, emitted by the session's worker: queued into the
    // GUI thread.
    connect(m_Session, &InstrumentSession::Done_signals, this,
            [this](int, bool ok, QString message) { emit Channel_signals(ok, message); });
    InitTable();
    LoadSettings();
}

CalibrationChannel::~CalibrationChannel()
{
    // The settings are saved first, while the line edits still exist.
    SaveSettings();
    // The session waits for a running read before its driver goes.
    disconnect(m_Session, nullptr, this, nullptr);
    delete m_Session;
    // m_Waiting is null unless a read is showing its wait window, and deleting null does nothing.
    delete m_Waiting;
    delete ui;
}

bool CalibrationChannel::IsBusy() const
{
    // A read in progress makes the dialog busy; Next_clicked refuses to continue while it is.
    return m_Session->IsBusy();
}

bool CalibrationChannel::IsCalibratable(const QString &range)
{
    // A channel can be chosen when the run can fit its function.
    return CoefficientFits::IsFittedFunction(range);
}

void CalibrationChannel::InitTable()
{
    m_Table = new QTableWidgetL(this);
    ui->verticalLayout->addWidget(m_Table);
    m_Table->setColumnCount(ColumnCount);
    m_Table->setHorizontalHeaderLabels(
        {tr("状态"), tr("序号"), tr("通道编号"), tr("通道类型"), tr("通道功能"), tr("接线线制")});
    m_Table->verticalHeader()->setHidden(true);
    m_Table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_Table->resizeColumnsToContents();

    // Whole minutes; 0 reads the point as soon as the source is stable.
    ui->lineEdit_Delay->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^(0|[1-9][0-9]*)$")), this));
    // This accepts any mix of digits, '-' and '.', such as "1-2", which is why Next_clicked still
    // parses every point.
    auto *point = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]+$")), this);
    for (QLineEdit *e : qAsConst(m_Temps))
        e->setValidator(point);
}

void CalibrationChannel::LoadSettings()
{
    QString delay;
    Tool::getSystemSet(kDelayRow, delay);
    ui->lineEdit_Delay->setText(delay);
    QString temps;
    Tool::getSystemSet(kTempRow, temps);
    // Stored parts fill the fields from the first; parts beyond the nine fields are dropped, and
    // fields with no part keep their text.
    const QStringList parts = temps.split(QLatin1Char(','));
    for (int k = 0; k < parts.size() && k < m_Temps.size(); ++k)
        m_Temps[k]->setText(parts[k]);
}

void CalibrationChannel::SaveSettings()
{
    Tool::modifySystemSet(kDelayRow, ui->lineEdit_Delay->text());
    // Only the leading run of filled fields is saved, as SetPointTexts returns it.
    Tool::modifySystemSet(kTempRow, SetPointTexts().join(QLatin1Char(',')));
}

QStringList CalibrationChannel::SetPointTexts() const
{
    QStringList out;
    for (const QLineEdit *e : m_Temps) {
        // Reading stops at the first empty field; for example, fields 1 and 2 filled, 3 empty and
        // 4 filled gives two points.
        if (e->text().isEmpty())
            break;
        out << e->text();
    }
    return out;
}

void CalibrationChannel::SetSystem(Struct_System *system)
{
    m_System = system;
    m_Calibration.TimeName = system->TimeName;
    m_Calibration.Model = system->Model;
    m_Calibration.Serial = system->Serial;
    m_Calibration.CHNumber = system->CHNumber;
    m_Collection = system->CalibrationCollection;

    for (const QString &number : qAsConst(m_Calibration.CHNumber)) {
        Tool::Struct_CalibrationData row;
        const bool found = Tool::getCalibrationData(row, m_Calibration.TimeName, number);
        if (!found) {
            // Shown by its number only; it takes no part in the run, so it is
            // never written back as an empty row.
            row = Tool::Struct_CalibrationData();
            row.Name = m_Calibration.TimeName;
            row.Number = number;
        }
        m_Rows << row;
        m_Missing << !found;
    }
    // A project that already has channel numbers is continued; m_Rows has one entry per stored
    // number.
    m_Continued = !m_Rows.isEmpty();

    ShowInfo();
    // The driver result matters only to a new project; a continued one never reads the collector.
    const bool driver = m_Session->SetModel(m_Collection.Model);
    m_Session->SetLink(m_Collection);

    // With source Other the delay and set points are not used, so they cannot be edited.
    if (m_System->FieldType == CalibrationLabels::Other) {
        ui->lineEdit_Delay->setEnabled(false);
        for (QLineEdit *e : qAsConst(m_Temps))
            e->setEnabled(false);
    }

    if (m_Continued) {
        ShowChannels(true);
        return;
    }
    if (!driver) {
        MessageSeam::information(this, tr("提示"), tr("不支持的采集器型号：%1").arg(m_Collection.Model));
        return;
    }
    // The wait window stays up until Channel_slots deletes it.
    m_Session->StartReadChannels();
    m_Waiting = new QWaiting(this);
    m_Waiting->SetText(tr("参数获取中，请稍等..."));
    m_Waiting->show();
}

void CalibrationChannel::Channel_slots(bool ok, QString message)
{
    // The report is the worker's last act: this wait is immediate.
    m_Session->Wait();
    delete m_Waiting;
    m_Waiting = nullptr;
    // Whatever was read, also after a failure. A channel whose coefficients
    // never came holds defaults, not the collector's values: a run would
    // write them over the collector's own, so it is shown as missing.
    m_Rows.clear();
    m_Missing.clear();
    const QList<Struct_Channel> &channels = m_Session->Channels();
    for (int i = 0; i < channels.size(); ++i) {
        m_Rows << rowFromChannel(m_Calibration.TimeName, channels.at(i));
        // Coefficients came for the first CoefficientsRead() channels; for example, with 10
        // channels and 6 read, rows 6 to 9 are missing.
        m_Missing << (i >= m_Session->CoefficientsRead());
    }
    if (!ok)
        MessageSeam::information(this, tr("提示"), message);
    ShowChannels(false);
}

void CalibrationChannel::ShowChannels(bool checked)
{
    m_Table->setRowCount(0);
    for (int i = 0; i < m_Rows.size(); ++i) {
        const Tool::Struct_CalibrationData &r = m_Rows.at(i);
        const bool missing = m_Missing.value(i);
        m_Table->insertRow(i);
        const bool chosen = checked && !missing;
        // For a continued project, found rows are pre-checked and the last argument is false. For
        // a new project, nothing is checked and the last argument is true only for found rows
        // whose function can be fitted.
        m_Table->SetCheckBox(i, ColCheck, chosen, !checked && !missing && IsCalibratable(r.Range));
        m_Table->SetItemText(i, ColIndex, QString::number(i + 1), false);
        m_Table->SetItemText(i, ColNumber, r.Number, false);
        if (missing) {
            m_Table->SetItemText(i, ColType, tr("数据缺失"), false);
            m_Table->SetItemText(i, ColRange, QString(), false);
            m_Table->SetItemText(i, ColWire, QString(), false);
        } else {
            m_Table->SetItemText(i, ColType, Tool::getTrText(r.Type), false);
            m_Table->SetItemText(i, ColRange, r.Range, false);
            m_Table->SetItemText(i, ColWire, Tool::getTrText(r.Wire), false);
        }
    }
    m_Table->resizeColumnsToContents();
}

QCheckBox *CalibrationChannel::CheckBoxAt(int row) const
{
    return QTableWidgetL::CellCheckBox(m_Table, row, ColCheck);
}

void CalibrationChannel::All_clicked()
{
    // The button's own text tells the direction, and it flips each time; only enabled boxes
    // change.
    const bool check = ui->pushButton_All->text() == tr("全选");
    ui->pushButton_All->setText(check ? tr("取消全选") : tr("全选"));
    for (int i = 0; i < m_Table->rowCount(); ++i) {
        QCheckBox *box = CheckBoxAt(i);
        if (box && box->isEnabled())
            box->setChecked(check);
    }
}

void CalibrationChannel::Next_clicked()
{
    if (RefuseWhileBusy())
        return;
    // Cleared first, so with source Other the run gets no set points.
    m_System->CalibrationTemp.clear();

    QList<Tool::Struct_CalibrationData> chosen;
    QStringList numbers;
    for (int i = 0; i < m_Table->rowCount() && i < m_Rows.size(); ++i) {
        QCheckBox *box = CheckBoxAt(i);
        if (box && box->isChecked() && !m_Missing.value(i)) {
            chosen << m_Rows.at(i);
            numbers << m_Rows.at(i).Number;
        }
    }
    if (chosen.isEmpty()) {
        MessageSeam::information(this, tr("提示"), tr("请先选择通道！"));
        return;
    }

    if (m_System->FieldType != CalibrationLabels::Other) {
        const QString delayText = ui->lineEdit_Delay->text();
        if (delayText.isEmpty()) {
            MessageSeam::information(this, tr("提示"), tr("稳定延时未设置！"));
            return;
        }
        const QStringList points = SetPointTexts();
        if (points.isEmpty()) {
            MessageSeam::information(this, tr("提示"), tr("校准温度未设置！"));
            return;
        }
        // A set point the source would be driven to must be a number: "1-2"
        // read leniently would become 0 °C.
        for (const QString &p : points) {
            double t;
            if (!readNumber(p, t)) {
                MessageSeam::information(this, tr("提示"), tr("校准温度格式错误：%1").arg(p));
                return;
            }
        }
        double delay;
        // The upper bound keeps the int() conversion below within range.
        if (!readNumber(delayText, delay) || delay < 0 || delay >= double(std::numeric_limits<int>::max())) {
            MessageSeam::information(this, tr("提示"), tr("稳定延时格式错误：%1").arg(delayText));
            return;
        }
        m_System->CalibrationDelay = int(delay);
        m_System->CalibrationTemp = points;
    }

    // A continued project keeps its channel list as stored, missing rows
    // included, so the run leaves the project's list as it found it.
    if (!m_Continued)
        m_Calibration.CHNumber = numbers;
    m_System->TimeName = m_Calibration.TimeName;
    m_System->Model = m_Calibration.Model;
    m_System->Serial = m_Calibration.Serial;
    m_System->CHNumber = m_Calibration.CHNumber;
    // Only checked, found rows go to the run; missing rows are never passed on.
    m_System->CalibrationData = chosen;
    accept();
}

void CalibrationChannel::ShowInfo()
{
    QPlainTextEdit *t = ui->plainTextEdit_Data;
    const QString model = tr("型号:");
    const QString link = tr("通信方式:");
    t->appendPlainText(tr("采集器"));
    t->appendPlainText(model + m_Collection.Model);
    t->appendPlainText(tr("序列号:") + m_Collection.Serial);
    t->appendPlainText(tr("采集速率:") + Tool::getTrText(m_Collection.Rate));
    t->appendPlainText(link + Tool::getTrText(m_Collection.SignalMode));
    t->appendPlainText(QStringLiteral("IP/COM:") + m_Collection.Signal1);
    t->appendPlainText(QStringLiteral("Port/BaudRate:") + m_Collection.Signal2);
    t->appendPlainText(QString());
    t->appendPlainText(tr("温场"));
    // The source's link lines follow only for a source other than Other; the reference's link
    // lines follow only for the thermometer, whose Signal1 is shown as its name.
    t->appendPlainText(model + m_System->FieldType);
    if (m_System->FieldType != CalibrationLabels::Other) {
        t->appendPlainText(link + Tool::getTrText(m_System->FieldSignalMode));
        t->appendPlainText(QStringLiteral("IP/COM:") + m_System->FieldSignal1);
        t->appendPlainText(QStringLiteral("Port/BaudRate:") + m_System->FieldSignal2);
    }
    t->appendPlainText(QString());
    t->appendPlainText(tr("标准"));
    t->appendPlainText(model + m_System->CriteriaType);
    if (m_System->CriteriaType == CalibrationLabels::Thermometer) {
        t->appendPlainText(link + Tool::getTrText(m_System->CriteriaSignalMode));
        t->appendPlainText(QStringLiteral("Name:") + m_System->CriteriaSignal1);
    }
    t->appendPlainText(QString());
    t->appendPlainText(tr("校准需求"));
    t->appendPlainText(tr("只支持热敏电阻 R(T)/T(R)、铂电阻 CVD/ITS90 校准"));
    t->appendPlainText(tr("R(T)/T(R)校准不能少于4个温度点"));
    t->appendPlainText(tr("CVD校准不能少于3个温度点"));
    t->appendPlainText(tr("ITS90校准必须为3个或5个温度点，3个温度点为1个0℃、2个正温/2个负温，")
                       + tr("5个温度点为1个0℃、2个正温、2个负温"));
    // Read from the top: the collector comes first.
    t->moveCursor(QTextCursor::Start);
    t->ensureCursorVisible();
}

