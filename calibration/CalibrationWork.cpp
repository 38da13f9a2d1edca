#include "CalibrationWork.h"
#include "ui_CalibrationWork.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QHeaderView>
#include <QMetaObject>

#include <cmath>

#include "CalibrationInstruments.h"
#include "CoefficientFits.h"
#include "Collection.h"
#include "Criteria.h"
#include "Field.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "Struct_System.h"
#include "Timing.h"

namespace {

constexpr int kButtonCount = 9;
// The stability query of the source comes every 10 s; waits are cut into
// 100 ms steps so that a stop is seen at once.
constexpr int kStableRoundMs = 10000;
constexpr int kStepMs = 100;

QString timeOfDay()
{
    return QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

bool readNumber(const QString &text, double &value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

// Gain and offset as the collector takes them: a text that is no finite
// single-precision number leaves the identity scaling (gain 1, offset 0)
// rather than a gain of 0, which would zero every reading of the channel.
float scaleValue(const QString &text, float fallback)
{
    bool ok = false;
    const float v = text.trimmed().toFloat(&ok);
    return ok && std::isfinite(v) ? v : fallback;
}

} // namespace

CalibrationWork::CalibrationWork(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::CalibrationWorkClass)
{
    ui->setupUi(this);
    m_Tip = tr("提示");
    m_Retake = tr("重采");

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

    // Emitted by the workers: queued into the GUI thread.
    connect(this, &CalibrationWork::Save_signals, this, &CalibrationWork::Save_slots);
    connect(this, &CalibrationWork::SetButton_signals, this, &CalibrationWork::SetButton_slots);
    connect(this, &CalibrationWork::TableItem_signals, this, &CalibrationWork::TableItem_slots);
    connect(this, &CalibrationWork::PlainTextEdit_signals, this, &CalibrationWork::PlainTextEdit_slots);
    connect(this, &CalibrationWork::MessageBox_signals, this, &CalibrationWork::MessageBox_slots);
    connect(this, &CalibrationWork::TableWidgetDisplay_signals, this, &CalibrationWork::TableWidgetDisplay_slots);
}

CalibrationWork::~CalibrationWork()
{
    // A worker still running (only if the dialog is deleted without being
    // closed) is asked to stop and joined before its instruments go.
    m_State = false;
    if (m_Worker.joinable())
        m_Worker.join();
    for (Device *d : {static_cast<Device *>(m_Criteria), static_cast<Device *>(m_Field),
                      static_cast<Device *>(m_Device)}) {
        if (d && d->IsOpen())
            d->Close();
    }
    // The built-in reference refers to the source: it goes first.
    delete m_Criteria;
    delete m_Field;
    delete m_Device;
    delete ui;
}

// ---------------------------------------------------------------------------
// Set-up

void CalibrationWork::SetSystem(Struct_System *system)
{
    m_System = system;
    m_Delay = system->CalibrationDelay;
    m_Calibration.TimeName = system->TimeName;
    m_Calibration.Model = system->Model;
    m_Calibration.Serial = system->Serial;
    m_Calibration.CHNumber = system->CHNumber;
    m_CalibrationData = system->CalibrationData;
    m_Collection = system->CalibrationCollection;
    m_Temps.clear();
    QString badPoint;
    for (const QString &text : qAsConst(system->CalibrationTemp)) {
        double t;
        if (!readNumber(text, t) && badPoint.isNull())
            badPoint = text;
        m_Temps << t;
    }

    InitTables();
    CreateDevices();

    if (!m_Device) {
        Refuse(tr("不支持的采集器型号：%1").arg(m_Collection.Model));
        return;
    }
    if (m_CalibrationData.isEmpty()) {
        Refuse(tr("请先选择通道！"));
        return;
    }
    if (m_Automatic && !m_Field) {
        Refuse(tr("温场设备的驱动尚未提供，无法校准！"));
        return;
    }
    if (m_CriteriaUsed && !m_Criteria) {
        Refuse(tr("标准设备的驱动尚未提供，无法校准！"));
        return;
    }

    if (m_Automatic) {
        // The automatic run reads every point from a reference instrument.
        if (!m_Criteria) {
            Refuse(tr("当前温场不支持标准手动采集!"));
            return;
        }
        if (!badPoint.isNull()) {
            Refuse(tr("校准温度格式错误：%1").arg(badPoint));
            return;
        }
        if (m_CalibrationData.first().CList.size() >= m_Temps.size()) {
            Refuse(tr("校准温度点数大于设置温度点数，请退出重新设置!"));
            return;
        }
        // Set here rather than in the worker, so a stop pressed at once is
        // never overwritten by the worker's start.
        m_State = true;
        StartWorker([this] { therad_Calibration(); });
    } else {
        // "结束" waits until the devices are open.
        ui->pushButton_Close->setEnabled(false);
        StartWorker([this] { therad_Open(); });
    }
}

void CalibrationWork::Refuse(const QString &text)
{
    // Nothing was started: the button leaves the dialog.
    ui->pushButton_Close->setEnabled(true);
    MessageSeam::information(this, m_Tip, text);
}

void CalibrationWork::InitTables()
{
    ui->tableWidget_Dot->setColumnCount(1);
    ui->tableWidget_Dot->setHorizontalHeaderLabels({tr("温度点")});
    ui->tableWidget_Dot->setRowCount(m_Temps.size());
    for (int i = 0; i < m_Temps.size(); ++i) {
        auto *item = new QTableWidgetItem(QString::number(m_Temps.at(i), 'g', 6));
        item->setTextAlignment(Qt::AlignCenter);
        ui->tableWidget_Dot->setItem(i, 0, item);
    }

    // One reading column per calibration record, titled with its channel.
    QStringList titles{tr("采集时间"), tr("标准器")};
    for (const Tool::Struct_CalibrationData &r : qAsConst(m_CalibrationData))
        titles << r.Number;
    ui->tableWidget_Data->setColumnCount(titles.size());
    ui->tableWidget_Data->setHorizontalHeaderLabels(titles);
    ui->tableWidget_Data->setRowCount(0);
    ui->tableWidget_Data->resizeColumnsToContents();

    m_Buttons = {ui->pushButton_Temp1, ui->pushButton_Temp2, ui->pushButton_Temp3,
                 ui->pushButton_Temp4, ui->pushButton_Temp5, ui->pushButton_Temp6,
                 ui->pushButton_Temp7, ui->pushButton_Temp8, ui->pushButton_Temp9};
}

bool CalibrationWork::CreateDevices()
{
    m_Automatic = m_System->FieldType != CalibrationLabels::Other;
    m_CriteriaUsed = m_System->CriteriaType != CalibrationLabels::Other;

    m_Device = CreateCollection(m_Collection.Model);
    m_Field = m_Automatic ? CalibrationInstruments::CreateField(m_System->FieldType) : nullptr;
    m_Criteria = m_CriteriaUsed ? CalibrationInstruments::CreateCriteria(m_System->CriteriaType, m_Field) : nullptr;

    m_Channels.clear();
    for (const Tool::Struct_CalibrationData &r : qAsConst(m_CalibrationData)) {
        Struct_Channel c;
        bool ok = false;
        const uint number = r.Number.toUInt(&ok);
        c.channel = ok ? int(number) : 0;
        c.Type = r.Type;
        c.Range = r.Range;
        c.Wire = r.Wire;
        // The collector reports these channels as resistances while they are
        // calibrated.
        c.Unit = QStringLiteral("Ω");
        c.A_C0 = r.A;
        c.B_C1 = r.B;
        c.C_C2 = r.C;
        c.D_C3 = r.D;
        c.R0_C4 = r.R0;
        c.A4_C5 = r.A4;
        c.B4_C6 = r.B4;
        c.MX_B_M = scaleValue(r.Offset_M, 1.0f);
        c.MX_B_B = scaleValue(r.Offset_B, 0.0f);
        c.Parameter1 = r.Parameter1;
        c.Parameter2 = r.Parameter2;
        m_Channels << c;
    }
    return true;
}

bool CalibrationWork::OpenDevices(QString &error)
{
    QString result;
    if (!m_Device->Open(m_Collection.SignalMode, m_Collection.Signal1, m_Collection.Signal2, result)) {
        error = result;
        return false;
    }
    if (!m_Device->SetChannels(m_Channels, error))
        return false;
    if (!m_Device->SetCollect(m_Collection.Rate, m_Collection.Interval, m_Channels)) {
        error = tr("设置扫描信息失败！");
        return false;
    }
    const bool thermometer = m_System->CriteriaType == CalibrationLabels::Thermometer;
    if (m_Field) {
        if (!m_Field->Open(m_System->FieldSignalMode, m_System->FieldSignal1, m_System->FieldSignal2, result)) {
            error = tr("温场设备连接失败!");
            return false;
        }
        if (!m_Field->Init()) {
            error = tr("温场设备设置失败!");
            return false;
        }
        if (!thermometer)
            return true;
    }
    if (m_Criteria && (thermometer || !m_Field)) {
        if (!m_Criteria->Open(m_System->CriteriaSignalMode, m_System->CriteriaSignal1, m_System->CriteriaSignal2,
                              result)) {
            error = tr("标准设备连接失败!");
            return false;
        }
        if (!m_Criteria->Start()) {
            error = tr("标准设备设置失败!");
            return false;
        }
    }
    return true;
}

void CalibrationWork::CloseDevices()
{
    if (m_Criteria)
        m_Criteria->Close();
    if (m_Device)
        m_Device->Close();
    if (m_Field)
        m_Field->Close();
}

void CalibrationWork::Calculate()
{
    m_FitFailures.clear();
    m_Fitted.clear();
    for (int i = 0; i < m_CalibrationData.size(); ++i) {
        Struct_Channel *channel = i < m_Channels.size() ? &m_Channels[i] : nullptr;
        const CoefficientFits::Result r = CoefficientFits::FitRecord(m_CalibrationData[i], channel);
        if (r.outcome == CoefficientFits::Outcome::Fitted) {
            m_Fitted.insert(i);
        } else if (r.outcome == CoefficientFits::Outcome::Failed) {
            m_FitFailures << r.message;
            qDebug() << "拟合失败：" << r.message;
        }
    }
    if (!m_Fitted.isEmpty())
        ++m_Changes;
}

// ---------------------------------------------------------------------------
// Worker helpers

bool CalibrationWork::StartWorker(std::function<void()> body)
{
    if (m_Busy)
        return false;
    if (m_Worker.joinable())
        m_Worker.join();
    m_Busy = true;
    m_Worker = std::thread([this, body] {
        body();
        // A run that has ended is left with its own button. Posted events
        // die with the dialog, and the destructor joins this thread first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (RunEnded())
                    ui->pushButton_Close->setEnabled(true);
            },
            Qt::QueuedConnection);
        m_Busy = false;
    });
    return true;
}

void CalibrationWork::Log(const QString &text)
{
    emit PlainTextEdit_signals(timeOfDay() + text);
}

bool CalibrationWork::ReadPoint(double &reference, QList<double> &values, QString &error)
{
    if (m_Criteria) {
        double t = 0.0;
        if (!m_Criteria->ReadTemp(t) || !std::isfinite(t)) {
            error = tr("标准获取温度失败!");
            qDebug() << "标准获取温度失败！";
            return false;
        }
        reference = t;
    }
    QList<double> scan;
    bool ok = m_Device->ReadScan(scan) && scan.size() == m_Channels.size();
    for (double v : qAsConst(scan))
        ok = ok && std::isfinite(v);
    if (!ok) {
        error = tr("采集器数据获取失败!");
        qDebug() << "采集器数据获取失败！" << scan;
        return false;
    }
    values = scan;
    return true;
}

void CalibrationWork::RequestSave(const QString &logLine)
{
    {
        QMutexLocker lock(&m_SaveMutex);
        m_PendingSaves.append({m_Calibration, m_CalibrationData, m_Changes, logLine});
    }
    emit Save_signals();
}

void CalibrationWork::WriteCoefficients(QStringList &written, QStringList &refused)
{
    for (int i = 0; i < m_Channels.size(); ++i) {
        // An unfitted channel keeps what the collector holds.
        if (!m_Fitted.contains(i))
            continue;
        const QString number = QString::number(m_Channels.at(i).channel);
        if (m_Device->SetChannelParameter(m_Channels.at(i))) {
            written << number;
        } else {
            refused << number;
            qDebug() << "写入校准系数失败：" << m_Channels.at(i).channel;
        }
    }
}

void CalibrationWork::ReportEnd(const QStringList &written, const QStringList &refused)
{
    QStringList problems = m_FitFailures;
    if (!refused.isEmpty())
        problems << tr("校准系数写入采集器失败，通道：%1").arg(refused.join(QStringLiteral(", ")));
    for (const QString &p : qAsConst(problems))
        Log(QStringLiteral("： ") + p);
    if (problems.isEmpty())
        Log(tr("： 校准系数已写入采集器！"));
    else if (!written.isEmpty())
        Log(tr("： 校准系数已写入采集器，通道：%1").arg(written.join(QStringLiteral(", "))));
    if (!problems.isEmpty())
        emit MessageBox_signals(m_Tip, problems.join(QLatin1Char('\n')));
}

QString CalibrationWork::EndSaveLine() const
{
    return m_Fitted.isEmpty() ? tr("： 校准数据保存成功！") : tr("： 校准系数保存成功！");
}

// ---------------------------------------------------------------------------
// Automatic run

void CalibrationWork::therad_Calibration()
{
    QString message = tr("校准结束退出!");
    Log(tr("： 设备连接中..."));
    bool failed = !OpenDevices(message);
    if (!failed) {
        Log(tr("： 设备连接成功！"));
        const int first = m_CalibrationData.value(0).CList.size();
        for (int k = first; k < m_Temps.size(); ++k) {
            if (!SetFieldTemp(k, m_Temps.at(k), message)) {
                qDebug() << "温场设置异常！";
                failed = true;
                break;
            }
            if (!m_State)
                break;
            double t = 0.0;
            QList<double> values;
            if (!ReadPoint(t, values, message)) {
                failed = true;
                break;
            }
            const QString reference = QString::number(t, 'f', 6);
            const QStringList texts = Tool::doubleToStringList(8, values);
            for (int i = 0; i < m_CalibrationData.size(); ++i) {
                m_CalibrationData[i].CList << reference;
                m_CalibrationData[i].DList << texts.value(i);
                qDebug() << "通道" << i << ":" << reference << ";" << texts.value(i);
            }
            Log(tr("： 数据采集成功！"));
            emit TableWidgetDisplay_signals(QStringList{reference} + texts);
            ++m_Changes;
            RequestSave(tr("： 校准数据保存成功！"));
        }
    }

    if (failed) {
        // Nothing fitted, nothing written: the points taken are stored.
        if (message.isEmpty())
            message = tr("校准结束退出!");
        CloseDevices();
        emit MessageBox_signals(m_Tip, message);
        m_State = false;
        return;
    }

    Calculate();
    QStringList written, refused;
    WriteCoefficients(written, refused);
    CloseDevices();
    RequestSave(EndSaveLine());
    ReportEnd(written, refused);
    m_State = false;
}

bool CalibrationWork::SetFieldTemp(int point, double temperature, QString &error)
{
    if (!m_State) {
        qDebug() << "SetFieldTemp = !m_State";
        return true;
    }
    if (!m_Field->SetTemp(temperature)) {
        error = QStringLiteral("设置温场温度失败！");
        return false;
    }
    emit TableItem_signals(point, false);
    Log(tr("： 温场温度设置成功：") + QString::number(temperature, 'g', 6) + QStringLiteral("℃"));
    Log(tr("： 温场稳定等待中..."));

    for (;;) {
        const qint64 start = Timing::nowMs();
        while (Timing::nowMs() - start < kStableRoundMs) {
            Timing::sleepMs(kStepMs);
            if (!m_State)
                return true;
        }
        bool stable = false;
        if (!m_Field->IsStable(stable)) {
            error = QStringLiteral("获取温场稳定失败！");
            return false;
        }
        if (!m_State)
            return true;
        if (stable)
            break;
    }

    Log(tr("： 温场稳定延迟等待中 ") + QString::number(m_Delay) + tr("分钟"));
    const qint64 deadline = Timing::nowMs() + qint64(m_Delay) * 60000;
    Timing::sleepMs(kStepMs);
    for (;;) {
        if (!m_State)
            return true;
        if (Timing::nowMs() >= deadline)
            break;
        Timing::sleepMs(kStepMs);
    }
    emit TableItem_signals(point, true);
    Log(tr("： 温场已稳定"));
    return true;
}

// ---------------------------------------------------------------------------
// Manual run

void CalibrationWork::therad_Open()
{
    const QString success = tr("设备打开成功！");
    QString message = success;
    if (!OpenDevices(message)) {
        // Nothing stays open after a failed start, and nothing is written.
        CloseDevices();
        // A step that fails without a text of its own is still a failure.
        if (message == success || message.isEmpty())
            message = tr("设备打开失败！");
        emit MessageBox_signals(m_Tip, message);
        return;
    }
    emit PlainTextEdit_signals(timeOfDay() + QStringLiteral("： ") + message);
    m_State = true;
    const int n = m_CalibrationData.value(0).CList.size();
    if (n >= 10)
        emit MessageBox_signals(m_Tip, tr("数据异常!"));
    QMetaObject::invokeMethod(
        this,
        [this, n] {
            if (n < 10) {
                for (int b = 0; b < m_Buttons.size(); ++b) {
                    if (b < n)
                        m_Buttons[b]->setText(m_Retake);
                    m_Buttons[b]->setEnabled(b <= n);
                }
            }
            ui->pushButton_Close->setEnabled(true);
        },
        Qt::QueuedConnection);
}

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
    if (m_Automatic) {
        MessageSeam::information(this, m_Tip, tr("当前为自动模式，此按钮不可用!"));
        return;
    }
    // One conversation at a time: a reading or the end already running.
    if (!m_State || IsBusy())
        return;
    if (!m_CriteriaUsed) {
        bool ok = false;
        const double t = MessageSeam::getDouble(this, tr("标准"), tr("请输入标准温度："), 0.1, -120, 3000, 4, &ok);
        if (!ok)
            return;
        m_TypedTemp = t;
    }
    // Every button waits for the reading; it gives them back when it ends.
    m_EnabledBefore.clear();
    for (QPushButton *b : qAsConst(m_Buttons)) {
        m_EnabledBefore << b->isEnabled();
        b->setEnabled(false);
    }
    ui->pushButton_Close->setEnabled(false);
    const double typed = m_TypedTemp;
    StartWorker([this, point, typed] { therad_Collection(point, typed); });
}

void CalibrationWork::therad_Collection(int point, double typed)
{
    Log(tr("： 开始采集温度点 ") + QString::number(point + 1));
    double t = typed;
    QList<double> values;
    QString error;
    const bool ok = ReadPoint(t, values, error);
    if (ok) {
        const QString reference = QString::number(t, 'f', 6);
        const QStringList texts = Tool::doubleToStringList(8, values);
        for (int i = 0; i < m_CalibrationData.size(); ++i) {
            Tool::Struct_CalibrationData &r = m_CalibrationData[i];
            if (point < r.CList.size() && point < r.DList.size()) {
                r.CList[point] = reference;
                r.DList[point] = texts.value(i);
            } else {
                r.CList << reference;
                r.DList << texts.value(i);
            }
            qDebug() << "通道" << i << ":" << reference << ";" << texts.value(i);
        }
        emit TableWidgetDisplay_signals(QStringList{reference} + texts);
        ++m_Changes;
        RequestSave(tr("： 校准数据保存成功！"));
    } else {
        emit MessageBox_signals(m_Tip, error);
    }
    QMetaObject::invokeMethod(
        this,
        [this, point, ok] {
            for (int b = 0; b < m_Buttons.size() && b < m_EnabledBefore.size(); ++b)
                m_Buttons[b]->setEnabled(m_EnabledBefore.at(b));
            if (ok) {
                m_Buttons[point]->setEnabled(true);
                m_Buttons[point]->setText(m_Retake);
                if (point + 1 < m_Buttons.size())
                    m_Buttons[point + 1]->setEnabled(true);
            }
            ui->pushButton_Close->setEnabled(true);
        },
        Qt::QueuedConnection);
}

void CalibrationWork::therad_Close()
{
    Calculate();
    RequestSave(EndSaveLine());
    QStringList written, refused;
    WriteCoefficients(written, refused);
    ReportEnd(written, refused);
    m_Device->Close();
    Timing::sleepMs(500);
    emit PlainTextEdit_signals(tr("设备断开成功！"));
    emit SetButton_signals();
}

// ---------------------------------------------------------------------------
// Buttons and closing

void CalibrationWork::Close_Clicked()
{
    // The run has ended (or never started): the button leaves the dialog.
    if (MayClose()) {
        close();
        return;
    }
    if (m_Automatic) {
        // Stops the run; an end already under way needs no second stop.
        if (!m_State)
            return;
        ui->pushButton_Close->setEnabled(false);
        m_State = false;
        return;
    }
    if (!m_State || IsBusy())
        return;
    ui->pushButton_Close->setEnabled(false);
    for (QPushButton *b : qAsConst(m_Buttons))
        b->setEnabled(false);
    StartWorker([this] { therad_Close(); });
}

bool CalibrationWork::RunEnded() const
{
    return (!m_Device || !m_Device->IsOpen()) && !m_State;
}

bool CalibrationWork::MayClose() const
{
    return RunEnded() && !m_Busy;
}

void CalibrationWork::closeEvent(QCloseEvent *event)
{
    if (MayClose()) {
        event->accept();
        return;
    }
    MessageSeam::information(this, m_Tip, tr("正在校准中，不能退出!"));
    event->ignore();
}

void CalibrationWork::reject()
{
    if (MayClose()) {
        QDialog::reject();
        return;
    }
    MessageSeam::information(this, m_Tip, tr("正在校准中，不能退出!"));
}

// ---------------------------------------------------------------------------
// Slots of the worker signals

void CalibrationWork::Save_slots()
{
    PendingSave save;
    {
        QMutexLocker lock(&m_SaveMutex);
        if (m_PendingSaves.isEmpty())
            return;
        save = m_PendingSaves.takeFirst();
    }
    // The rows stored already hold this copy (the end of a run that fitted
    // nothing): nothing to store again, nothing to log twice.
    if (save.changes <= m_StoredChanges)
        return;
    // One transaction: a failed save leaves the rows of the last good one.
    if (!Tool::saveCalibration(save.project, save.records)) {
        MessageSeam::information(this, m_Tip, tr("数据库保存数据失败！"));
        return;
    }
    m_StoredChanges = save.changes;
    ui->plainTextEdit->appendPlainText(timeOfDay() + save.logLine);
    ui->plainTextEdit->appendPlainText(QString());
}

void CalibrationWork::SetButton_slots()
{
    for (int b = 0; b < m_Buttons.size(); ++b) {
        m_Buttons[b]->setText(tr("温度点%1").arg(b + 1));
        m_Buttons[b]->setEnabled(false);
    }
    ui->pushButton_Close->setEnabled(false);
    m_State = false;
}

void CalibrationWork::TableItem_slots(int point, bool stable)
{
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
    t->insertRow(0);
    t->setItem(0, 0, new QTableWidgetItem(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    for (int i = 0; i < row.size() && i + 1 < t->columnCount(); ++i)
        t->setItem(0, i + 1, new QTableWidgetItem(QString::number(row.at(i).toDouble(), 'f', 6)));
    t->resizeColumnsToContents();
}
