#include "CalibrationRun.h"

#include <QDebug>
#include <QMetaObject>
#include <QTime>

#include <cmath>

#include "CalibrationInstruments.h"
#include "CoefficientFits.h"
#include "Collection.h"
#include "Criteria.h"
#include "Field.h"
#include "ModelRegistry.h"
#include "Struct_System.h"
#include "Timing.h"

namespace {

// The stability query of the source comes every 10 s; waits are cut into
// 100 ms steps so that a stop is seen at once.
constexpr int kStableRoundMs = 10000;
constexpr int kStepMs = 100;
// A manual project with more stored points than point buttons is broken.
constexpr int kTooManyPoints = 10;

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

CalibrationRun::CalibrationRun(QObject *parent) : QObject(parent)
{
    m_Tip = tr("提示");
}

CalibrationRun::~CalibrationRun()
{
    // A worker still running (only if the run is deleted before it ended)
    // is asked to stop and joined before its instruments go.
    m_State = false;
    m_Worker.Wait();
    // A stopped run still fits and writes into the collector; its queued
    // saves die with the run, so they are stored here, on the thread that
    // owns the database: the collector never holds coefficients the
    // database did not record.
    while (StoreNextSave()) {
    }
    DeleteDevices();
}

void CalibrationRun::DeleteDevices()
{
    for (Device *d : {static_cast<Device *>(m_Criteria), static_cast<Device *>(m_Field),
                      static_cast<Device *>(m_Device)}) {
        if (d && d->IsOpen())
            d->Close();
    }
    // The built-in reference refers to the source: it goes first.
    delete m_Criteria;
    delete m_Field;
    delete m_Device;
    m_Criteria = nullptr;
    m_Field = nullptr;
    m_Device = nullptr;
}

// ---------------------------------------------------------------------------
// Set-up

QString CalibrationRun::SetSystem(Struct_System *system)
{
    // The worker and the open instruments use what a new set-up replaces.
    if (!MayClose())
        return tr("校准进行中，不能重新设置！");
    m_Delay = system->CalibrationDelay;
    m_Calibration.TimeName = system->TimeName;
    m_Calibration.Model = system->Model;
    m_Calibration.Serial = system->Serial;
    m_Calibration.CHNumber = system->CHNumber;
    m_CalibrationData = system->CalibrationData;
    m_Collection = system->CalibrationCollection;
    m_Links = {system->FieldType,    system->FieldSignalMode,    system->FieldSignal1,    system->FieldSignal2,
               system->CriteriaType, system->CriteriaSignalMode, system->CriteriaSignal1, system->CriteriaSignal2};
    m_Numbers.clear();
    for (const Tool::Struct_CalibrationData &r : qAsConst(m_CalibrationData))
        m_Numbers << r.Number;
    m_Temps.clear();
    QString badPoint; // the first set point that is no number
    for (const QString &text : qAsConst(system->CalibrationTemp)) {
        double t;
        if (!readNumber(text, t) && badPoint.isNull())
            badPoint = text;
        m_Temps << t;
    }

    CreateDevices();

    if (!m_Device)
        return tr("不支持的采集器型号：%1").arg(m_Collection.Model);
    if (m_CalibrationData.isEmpty())
        return tr("请先选择通道！");
    if (m_Automatic && !m_Field)
        return tr("温场设备的驱动尚未提供，无法校准！");
    if (m_CriteriaUsed && !m_Criteria)
        return tr("标准设备的驱动尚未提供，无法校准！");
    if (m_Automatic) {
        // The automatic run reads every point from a reference instrument.
        if (!m_Criteria)
            return tr("当前温场不支持标准手动采集!");
        if (!badPoint.isNull())
            return tr("校准温度格式错误：%1").arg(badPoint);
        if (m_CalibrationData.first().CList.size() >= m_Temps.size())
            return tr("校准温度点数大于设置温度点数，请退出重新设置!");
    }
    return QString();
}

void CalibrationRun::Start()
{
    if (m_Automatic) {
        // Set here rather than in the worker, so a stop pressed at once is
        // never overwritten by the worker's start.
        m_State = true;
        StartWorker([this] { therad_Calibration(); });
    } else {
        // "结束" waits until the devices are open.
        SetControls([](Struct_Controls &c) { c.CloseEnabled = false; });
        StartWorker([this] { therad_Open(); });
    }
}

bool CalibrationRun::CreateDevices()
{
    if (!MayClose())
        return false;
    DeleteDevices();
    m_Automatic = m_Links.FieldType != CalibrationLabels::Other;
    m_CriteriaUsed = m_Links.CriteriaType != CalibrationLabels::Other;

    m_Device = CreateCollection(m_Collection.Model);
    m_Field = m_Automatic ? CalibrationInstruments::CreateField(m_Links.FieldType) : nullptr;
    m_Criteria = m_CriteriaUsed ? CalibrationInstruments::CreateCriteria(m_Links.CriteriaType, m_Field) : nullptr;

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

bool CalibrationRun::OpenDevices(QString &error)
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
    const bool thermometer = m_Links.CriteriaType == CalibrationLabels::Thermometer;
    if (m_Field) {
        if (!m_Field->Open(m_Links.FieldSignalMode, m_Links.FieldSignal1, m_Links.FieldSignal2, result)) {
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
        if (!m_Criteria->Open(m_Links.CriteriaSignalMode, m_Links.CriteriaSignal1, m_Links.CriteriaSignal2,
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

void CalibrationRun::CloseDevices()
{
    if (m_Criteria)
        m_Criteria->Close();
    if (m_Device)
        m_Device->Close();
    if (m_Field)
        m_Field->Close();
}

void CalibrationRun::Calculate()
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

bool CalibrationRun::StartWorker(std::function<void()> body)
{
    return m_Worker.Start([this, body] {
        body();
        // A run that has ended is left with its own button. Posted events
        // die with the run, and the destructor joins this thread first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (RunEnded())
                    SetControls([](Struct_Controls &c) { c.CloseEnabled = true; });
            },
            Qt::QueuedConnection);
    });
}

void CalibrationRun::SetControls(const std::function<void(Struct_Controls &)> &change)
{
    change(m_Controls);
    emit Controls_signals();
}

void CalibrationRun::PostControls(std::function<void(Struct_Controls &)> change)
{
    QMetaObject::invokeMethod(
        this, [this, change] { SetControls(change); }, Qt::QueuedConnection);
}

void CalibrationRun::Log(const QString &text)
{
    emit PlainTextEdit_signals(timeOfDay() + text);
}

bool CalibrationRun::ReadPoint(double &reference, QList<double> &values, QString &error)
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

void CalibrationRun::RequestSave(const QString &logLine)
{
    {
        QMutexLocker lock(&m_SaveMutex);
        m_PendingSaves.append({m_Calibration, m_CalibrationData, m_Changes, logLine});
    }
    // Into the thread that owns the database.
    QMetaObject::invokeMethod(this, &CalibrationRun::Save_slots, Qt::QueuedConnection);
}

void CalibrationRun::WriteCoefficients(QStringList &written, QStringList &refused)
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

void CalibrationRun::ReportEnd(const QStringList &written, const QStringList &refused)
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

QString CalibrationRun::EndSaveLine() const
{
    return m_Fitted.isEmpty() ? tr("： 校准数据保存成功！") : tr("： 校准系数保存成功！");
}

// ---------------------------------------------------------------------------
// Automatic run

void CalibrationRun::therad_Calibration()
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

bool CalibrationRun::SetFieldTemp(int point, double temperature, QString &error)
{
    if (!m_State) {
        qDebug() << "SetFieldTemp = !m_State";
        return true;
    }
    if (!m_Field->SetTemp(temperature)) {
        error = tr("设置温场温度失败！");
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
            error = tr("获取温场稳定失败！");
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

void CalibrationRun::therad_Open()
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
    if (n >= kTooManyPoints)
        emit MessageBox_signals(m_Tip, tr("数据异常!"));
    PostControls([n](Struct_Controls &c) {
        if (n < kTooManyPoints) {
            for (int b = 0; b < kPointCount; ++b) {
                if (b < n)
                    c.PointTaken[b] = true;
                c.PointEnabled[b] = b <= n;
            }
        }
        c.CloseEnabled = true;
    });
}

bool CalibrationRun::CanTakePoint() const
{
    return !m_Automatic && m_State && !IsBusy();
}

bool CalibrationRun::TakePoint(int point, double typed)
{
    // One conversation at a time: a reading or the end already running.
    if (!CanTakePoint() || point < 0 || point >= kPointCount)
        return false;
    // Every button waits for the reading; it gives them back when it ends.
    m_EnabledBefore = m_Controls.PointEnabled;
    SetControls([](Struct_Controls &c) {
        for (int b = 0; b < kPointCount; ++b)
            c.PointEnabled[b] = false;
        c.CloseEnabled = false;
    });
    return StartWorker([this, point, typed] { therad_Collection(point, typed); });
}

void CalibrationRun::therad_Collection(int point, double typed)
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
    PostControls([this, point, ok](Struct_Controls &c) {
        for (int b = 0; b < kPointCount && b < m_EnabledBefore.size(); ++b)
            c.PointEnabled[b] = m_EnabledBefore.at(b);
        if (ok) {
            c.PointEnabled[point] = true;
            c.PointTaken[point] = true;
            if (point + 1 < kPointCount)
                c.PointEnabled[point + 1] = true;
        }
        c.CloseEnabled = true;
    });
}

void CalibrationRun::therad_Close()
{
    Calculate();
    RequestSave(EndSaveLine());
    QStringList written, refused;
    WriteCoefficients(written, refused);
    ReportEnd(written, refused);
    // The reference thermometer too: closing it stops its stream, which
    // otherwise would wait for the run's destructor on the GUI thread.
    CloseDevices();
    Timing::sleepMs(500);
    emit PlainTextEdit_signals(tr("设备断开成功！"));
    QMetaObject::invokeMethod(this, &CalibrationRun::SetButton_slots, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Ending and closing

void CalibrationRun::End()
{
    if (m_Automatic) {
        // Stops the run; an end already under way needs no second stop.
        if (!m_State)
            return;
        SetControls([](Struct_Controls &c) { c.CloseEnabled = false; });
        m_State = false;
        return;
    }
    if (!m_State || IsBusy())
        return;
    SetControls([](Struct_Controls &c) {
        c.CloseEnabled = false;
        for (int b = 0; b < kPointCount; ++b)
            c.PointEnabled[b] = false;
    });
    StartWorker([this] { therad_Close(); });
}

bool CalibrationRun::RunEnded() const
{
    return (!m_Device || !m_Device->IsOpen()) && !m_State;
}

bool CalibrationRun::MayClose() const
{
    return RunEnded() && !IsBusy();
}

// ---------------------------------------------------------------------------
// Slots of the worker signals

void CalibrationRun::Save_slots()
{
    StoreNextSave();
}

bool CalibrationRun::StoreNextSave()
{
    PendingSave save;
    {
        QMutexLocker lock(&m_SaveMutex);
        if (m_PendingSaves.isEmpty())
            return false;
        save = m_PendingSaves.takeFirst();
    }
    // The rows stored already hold this copy (the end of a run that fitted
    // nothing): nothing to store again, nothing to log twice.
    if (save.changes <= m_StoredChanges)
        return true;
    // One transaction: a failed save leaves the rows of the last good one.
    if (!Tool::saveCalibration(save.project, save.records)) {
        emit MessageBox_signals(m_Tip, tr("数据库保存数据失败！"));
        return true;
    }
    m_StoredChanges = save.changes;
    emit PlainTextEdit_signals(timeOfDay() + save.logLine);
    emit PlainTextEdit_signals(QString());
    return true;
}

void CalibrationRun::SetButton_slots()
{
    m_State = false;
    SetControls([](Struct_Controls &c) {
        for (int b = 0; b < kPointCount; ++b) {
            c.PointEnabled[b] = false;
            c.PointTaken[b] = false;
        }
        c.CloseEnabled = false;
    });
}
