#include "OnLineRun.h"

#include "AcquisitionClock.h"
#include "Collection.h"
#include "ModelRegistry.h"
#include "Struct_Channel.h"
#include "Struct_System.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QThread>
#include <QtDebug>

#include <cmath>

namespace {

const char kTimeFormat[] = "yyyy-MM-dd hh:mm:ss";
const char kDaqConnection[] = "DAQ";
// Rows reach the CSV files in batches of this many seconds.
constexpr qint64 kCsvBatchSec = 1200;
// Automatic recovery: the links stay closed this long before the reopen.
constexpr int kReconnectPauseSteps = 250;
constexpr int kReconnectStepMs = 100;

} // namespace

OnLineRun::OnLineRun(QObject *parent) : QObject(parent)
{
    TitleTip = tr("提示");
    LastAlarmTime = AcquisitionClock::now().addDays(-10);
}

OnLineRun::~OnLineRun()
{
    // No worker may outlive the members it works on: stop them, then join.
    Stop = true;
    WaitOperator = false;
    for (QThread *t : {SetupThread, AcquisitionThread}) {
        if (t)
            t->wait();
    }
    if (CsvThread)
        CsvThread->wait();
    // Rows the display tick or the final batch has not written yet (the
    // engine goes away before the end of the run reached the display tick).
    if (SaveCsv && AcquisitionThread) {
        {
            QMutexLocker lock(&QueueMutex);
            CsvPending += SampleQueue;
            SampleQueue.clear();
        }
        if (!CsvPending.isEmpty() || Csv.PendingRows() > 0)
            therad_SaveCsv(true);
    }
    delete EmailQueue; // cancels a session in progress, joins its worker, reports unsent mails
    EmailQueue = nullptr;
    delete Store;      // a last short try with what waits, then the writer ends
    Store = nullptr;
    delete SetupThread;
    delete AcquisitionThread;
    delete CsvThread;
    for (Collection *device : Devices) {
        if (device) {
            if (device->IsOpen())
                device->Close();
            delete device;
        }
    }
}

// ------------------------------------------------------------------ helpers

qint64 OnLineRun::ComputeSampleCount(const QDateTime &start, const QDateTime &end, qint64 intervalMs)
{
    if (intervalMs < 1)
        return 0;
    if (!start.isValid() || !end.isValid())
        return kNoEnd;
    const qint64 d = start.msecsTo(end);
    if (d <= 0)
        return kNoEnd;
    return d / intervalMs + 1 + (d % intervalMs ? 1 : 0);
}

qint64 OnLineRun::IntervalMsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    if (!std::isfinite(ms) || ms < 0.5 || ms >= double(kMaxIntervalMs) + 0.5)
        return 0;
    return qRound64(ms);
}

void OnLineRun::SkipOverrun(qint64 started, qint64 now, qint64 intervalMs, qint64 &next, qint64 &index)
{
    if (intervalMs < 1)
        return;
    // A point passed so little ago that it is still taken, or else the first
    // one ahead; and never one closer than half an interval to this scan.
    qint64 earliest = now - next <= intervalMs / 2 ? next : now;
    earliest = qMax(earliest, started + (intervalMs + 1) / 2);
    if (earliest <= next)
        return;
    const qint64 skipped = (earliest - next + intervalMs - 1) / intervalMs;
    next += skipped * intervalMs;
    index += skipped;
}

int OnLineRun::BacklogLimitFor(int projectCount, int channelCount)
{
    // What one cycle's rows take in memory: a name and a time per project,
    // and a value text of about 16 characters (UTF-16) per channel.
    const qint64 perCycle = 200 * qint64(qMax(1, projectCount)) + 48 * qint64(qMax(1, channelCount));
    return int(qBound<qint64>(1000, (qint64(64) << 20) / perCycle, 1000000));
}

QString OnLineRun::ChannelLabel(const Struct_ParametersChannel &channel)
{
    return QString::number(channel.DeviceIndex + 1) + QLatin1Char('-') + channel.Channel;
}

QString OnLineRun::AlarmBody(const QDateTime &time, const QStringList &notifications)
{
    QString body = time.toString(QLatin1String(kTimeFormat));
    for (const QString &text : notifications)
        body += QStringLiteral("\r\n") + text;
    return body;
}

OnLineRun::Struct_CycleCost OnLineRun::CycleCost() const
{
    QMutexLocker lock(&CostMutex);
    return Cost;
}

ToolEmailQueue::SessionFactory &OnLineRun::EmailFactory()
{
    static ToolEmailQueue::SessionFactory factory;
    return factory;
}

void OnLineRun::RequestStop()
{
    Stop = true;
}

void OnLineRun::Continue()
{
    WaitOperator = false;
}

int OnLineRun::UnsavedCycles() const
{
    return Store ? Store->CurrentStatus().Waiting : 0;
}

void OnLineRun::ShowNote(RunMessageLine::Topic topic, const QString &text)
{
    emit Note_signals(topic, text);
}

void OnLineRun::SaveAuditLog_slots(QString text)
{
    Notify(tr("通讯异常"), text);
}

// ------------------------------------------------------------------ SetSystem

QString OnLineRun::SetSystem(Struct_System *system)
{
    System = system;
    SaveCsv = system->DataSave;
    Collectors = system->ProjectCollection;
    ProjectNames = system->ProjectName;
    Channels = system->ProjectChannel;
    CollectorCount = Collectors.size();
    ProjectCount = ProjectNames.size();
    ChannelCount = Channels.size();
    DataAccuracy = qBound(0, system->DataAccuracy, 6);
    EmailAddress = system->EmailAddress;
    EmailIntervalSec = qint64(system->EmailInterval) * 60;
    EmailAutoTrigger = system->EmailAutoTrigger;
    {
        const QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
        DatabasePath = db.isValid() && !db.databaseName().isEmpty() ? db.databaseName() : QStringLiteral("DAQ.db3");
    }

    IntervalMs = Collectors.isEmpty() ? 0 : IntervalMsOf(Collectors.first().Interval);

    StartTime = QDateTime::fromString(system->StartTime, QLatin1String(kTimeFormat));
    const QDateTime end = QDateTime::fromString(system->EndTime, QLatin1String(kTimeFormat));
    SampleCount = ComputeSampleCount(StartTime, end, IntervalMs);
    if (!StartTime.isValid())
        StartTime = AcquisitionClock::now();

    // Checks that make a run impossible.
    QString refusal;
    if (CollectorCount < 1 || CollectorCount > 3 || ProjectCount < 1 || ProjectCount > 3 || ChannelCount < 1)
        refusal = tr("采集参数不完整，请重新设置！");
    else if (IntervalMs < 1)
        refusal = tr("采样间隔无效，请重新设置！");

    DeviceChannels.clear();
    for (int i = 0; i < CollectorCount; ++i)
        DeviceChannels.append(QList<int>());
    for (int j = 0; j < ChannelCount && refusal.isEmpty(); ++j) {
        const Struct_ParametersChannel &c = Channels.at(j);
        if (c.DeviceIndex < 0 || c.DeviceIndex >= CollectorCount || c.ProjectIndex < -1
            || c.ProjectIndex >= ProjectCount)
            refusal = tr("采集参数不完整，请重新设置！");
        else
            DeviceChannels[c.DeviceIndex].append(j);
    }

    for (int i = 0; i < CollectorCount; ++i) {
        Collection *device = CreateCollection(Collectors.at(i).Model);
        Devices.append(device);
        if (!device && refusal.isEmpty())
            refusal = tr("不支持的设备型号：") + Collectors.at(i).Model;
    }

    for (int i = 0; i < ProjectCount; ++i) {
        QList<Struct_ParametersChannel> records;
        for (const Struct_ParametersChannel &c : qAsConst(Channels)) {
            if (c.ProjectIndex != i)
                continue;
            records.append(c);
            if (c.LowEnable || c.HighEnable)
                LimitsOn = true;
        }
        if (records.isEmpty() && refusal.isEmpty())
            refusal = tr("采集参数不完整，请重新设置！");
        ProjectChannels.append(records);
    }
    if (!refusal.isEmpty())
        qWarning() << "online run refused:" << refusal;
    return refusal;
}

void OnLineRun::StartSetup()
{
    SetupThread = QThread::create([this] { therad_Setup(); });
    SetupThread->start();
}

void OnLineRun::Begin()
{
    BuildProjects();
    StartStore();
}

// ------------------------------------------------------------------ set-up

bool OnLineRun::SetupDevice(int i, bool copyConfig, QString &reason)
{
    Collection *device = Devices.at(i);
    const Tool::Struct_Collection &collector = Collectors.at(i);
    QString identity;
    if (!device->Open(collector.SignalMode, collector.Signal1, collector.Signal2, identity)) {
        reason = tr("设备连接失败,请退出重试！");
        return false;
    }
    if (identity != collector.Serial) {
        qWarning() << "collector" << i + 1 << "reports" << identity << "instead of" << collector.Serial;
        reason = tr("序列号不匹配，请检查连接的设备是否为对应序列号的设备！");
        return false;
    }
    QList<Struct_Channel> list;
    for (int j : DeviceChannels.at(i)) {
        const Struct_ParametersChannel &c = Channels.at(j);
        Struct_Channel s;
        s.channel = int(c.Channel.toUInt());
        s.Type = c.Type;
        s.Range = c.Range;
        s.Wire = c.Wire;
        s.Unit = c.Unit;
        s.MX_B_M = 1.0f;
        s.MX_B_B = 0.0f;
        list.append(s);
    }
    if (!device->GetChannels(list)) {
        reason = tr("获取通道信息失败,请退出重试!");
        return false;
    }
    if (list.size() != collector.CHSerial.size() || list.size() != DeviceChannels.at(i).size()) {
        qWarning() << "collector" << i + 1 << "has" << list.size() << "channels, the run expects"
                   << DeviceChannels.at(i).size();
        reason = tr("通道参数与设备不匹配!");
        return false;
    }
    // The same count is not enough: a collector whose enabled channels
    // changed to another set of that size would put its values on the
    // project's other channels.
    for (int k = 0; k < list.size(); ++k) {
        const QString expected = Channels.at(DeviceChannels.at(i).at(k)).Channel;
        if (uint(list.at(k).channel) != expected.toUInt()) {
            qWarning() << "collector" << i + 1 << "scans channel" << list.at(k).channel << "where the run expects"
                       << expected;
            reason = tr("通道参数与设备不匹配!");
            return false;
        }
    }
    if (copyConfig) {
        for (int k = 0; k < list.size(); ++k) {
            Struct_ParametersChannel &c = Channels[DeviceChannels.at(i).at(k)];
            c.Type = list.at(k).Type;
            c.Range = list.at(k).Range;
            c.Wire = list.at(k).Wire;
        }
    }
    if (!device->SetCollect(collector.Rate, Collectors.first().Interval, list)) {
        reason = tr("通道设置失败,请退出重试!");
        return false;
    }
    return true;
}

void OnLineRun::therad_Setup()
{
    emit Information_signals(tr("采集设备信息设置中..."));
    for (int i = 0; i < CollectorCount; ++i) {
        QString reason;
        if (!SetupDevice(i, true, reason)) {
            // Reported at once: no reason to make the operator wait for the
            // planned start to learn that the run cannot happen.
            emit SetDialog_signals(false, reason);
            return;
        }
    }
    // The wait overlay goes before the wait for the start, so the operator
    // can stop a run planned for later.
    emit WaitingForStart_signals();
    emit Information_signals(tr("开始等待中..."));
    AcquisitionClock::sleepMs(10);
    while (AcquisitionClock::now() <= StartTime) {
        if (Stop) {
            emit SetDialog_signals(false, tr("手动停止采集！"));
            return;
        }
        AcquisitionClock::sleepMs(10);
    }
    emit SetDialog_signals(true, tr("设备设置成功！"));
}

// ------------------------------------------------------------------ project rows

void OnLineRun::BuildProjects()
{
    Projects.clear();
    QStringList model, serial, mode, signal1, signal2, rate;
    for (const Tool::Struct_Collection &c : qAsConst(Collectors)) {
        model << c.Model;
        serial << c.Serial;
        mode << c.SignalMode;
        signal1 << c.Signal1;
        signal2 << c.Signal2;
        rate << c.Rate;
    }
    const QString created = AcquisitionClock::now().toString(QLatin1String(kTimeFormat));
    for (int i = 0; i < ProjectCount; ++i) {
        Tool::Struct_Parameters row;
        row.Name = ProjectNames.at(i);
        row.CreateTime = created;
        row.StartTime = System->StartTime;
        row.Model = model;
        row.Serial = serial;
        row.SignalMode = mode;
        row.Signal1 = signal1;
        row.Signal2 = signal2;
        row.Rate = rate;
        row.Interval = QString::number(Collectors.first().Interval, 'g', 6);
        for (const Struct_ParametersChannel &c : qAsConst(Channels)) {
            if (c.ProjectIndex != i)
                continue;
            row.Channel << ChannelLabel(c);
            row.Type << c.Type;
            row.Range << c.Range;
            row.Wire << c.Wire;
            row.Unit << c.Unit;
            row.MX_B_M << QString::number(c.M, 'f', 5);
            row.MX_B_B << QString::number(c.B, 'f', 5);
            row.DisplayUnit << c.DisplayUnit;
        }
        Projects.append(row);
    }
}

// ------------------------------------------------------------------ database writer

void OnLineRun::StartStore()
{
    OnLineStore::Settings settings;
    settings.DatabasePath = DatabasePath;
    settings.ConnectionName = QLatin1String(kDaqConnection);
    settings.MaxBacklog = BacklogLimit > 0 ? BacklogLimit : BacklogLimitFor(ProjectCount, ChannelCount);
    settings.Cancel = &Stop;
    Store = new OnLineStore(settings);
    connect(Store, &OnLineStore::Started_signals, this,
            [this](int result, QString error) { StoreStarted(result, error); }, Qt::QueuedConnection);
    connect(Store, &OnLineStore::Status_signals, this,
            [this](int waiting, qint64 givenUp, bool failing) { StoreStatus(waiting, givenUp, failing); },
            Qt::QueuedConnection);
    // The project rows first: samples without them could never be found.
    Store->Start(Projects);
}

void OnLineRun::StoreStarted(int result, const QString &error)
{
    if (result == OnLineStore::OpenFailed)
        qWarning() << "online run: the database cannot be opened:" << error;
    if (result != OnLineStore::Started || Stop) {
        emit Started_signals(result == OnLineStore::Started ? int(OnLineStore::Cancelled) : result);
        return;
    }
    CreateCsvFiles();
    AcquisitionThread = QThread::create([this] { therad_Acquisition(); });
    connect(AcquisitionThread, &QThread::finished, this, &OnLineRun::RunFinished);
    emit Started_signals(result);
    AcquisitionThread->start();
}

void OnLineRun::StoreStatus(int waiting, qint64 givenUp, bool failing)
{
    QString note;
    if (failing) {
        note = waiting > 0 ? tr("%1个样本等待保存到数据库").arg(waiting) : tr("数据库被占用，等待写入...");
        StorageNoteShown = true;
    } else if (StorageNoteShown) {
        note = tr("等待的样本已保存到数据库");
    }
    emit Note_signals(RunMessageLine::Storage, note);
    emit Note_signals(RunMessageLine::StorageLost, givenUp > 0 ? tr("%1个样本未能保存到数据库").arg(givenUp) : QString());
}

void OnLineRun::Notify(const QString &type, const QString &content)
{
    if (Store)
        Store->AddNotification(type, content, AcquisitionClock::now());
    else
        qWarning().noquote() << "online run: notification without a database writer:" << type << content;
}

// ------------------------------------------------------------------ acquisition worker

void OnLineRun::therad_Acquisition()
{
    StartTime = AcquisitionClock::now();
    emit Information_signals(StartTime.toString(QLatin1String(kTimeFormat)) + tr(" 采集中..."));

    // A fixed grid on the monotonic clock: grid point k at base0 + k * interval.
    // `next` is the deadline of cycle `i`; the first cycle scans at once.
    qint64 next = AcquisitionClock::monotonicMs();
    for (qint64 i = 0; i < SampleCount; ++i) {
        if (Stop)
            break;
        QList<double> values;
        QDateTime scanTime;
        QElapsedTimer cost;
        cost.start();
        qint64 started = AcquisitionClock::monotonicMs();
        bool ok = ReadAllDevices(values, scanTime);
        const qint64 scanNs = cost.nsecsElapsed();
        const bool recovered = !ok;
        if (!ok) {
            ok = Reconnect(values, scanTime);
            if (!ok)
                break;
            // The grid starts again from the end of the recovery: the next
            // scan one interval after the one that ended it.
            next = AcquisitionClock::monotonicMs();
            started = next;
        }
        SaveSample(scanTime, values);
        if (!recovered) {
            const qint64 own = cost.nsecsElapsed() - scanNs + ScaleNs;
            QMutexLocker lock(&CostMutex);
            ++Cost.Cycles;
            Cost.ScanNs += scanNs - ScaleNs;
            Cost.OwnNs += own;
            Cost.OwnMaxNs = qMax(Cost.OwnMaxNs, own);
        }
        next += IntervalMs;
        // A cycle that overran the interval (a slow collector) is followed by
        // the next grid point ahead, never by scans back to back, which would
        // store samples a millisecond apart. The same holds for a scan that
        // began late because the worker itself was held up (a busy machine):
        // the grid point it came close to is passed over.
        const qint64 before = i;
        SkipOverrun(started, AcquisitionClock::monotonicMs(), IntervalMs, next, i);
        // Only the run's own points count: a stall near the end may carry
        // the grid past the last one.
        const qint64 lost = qMin(i, SampleCount - 1) - before;
        if (lost > 0) {
            Skipped += lost;
            qWarning() << "cycle overran the interval:" << lost << "grid point(s) skipped";
        }
        if (i + 1 >= SampleCount)
            break;
        for (qint64 now = AcquisitionClock::monotonicMs(); !Stop && now < next; now = AcquisitionClock::monotonicMs())
            AcquisitionClock::sleepMs(qMin<qint64>(next - now, 50));
    }

    CloseAll();
    if (!Stop)
        emit Information_signals(tr("采集结束。"));
}

void OnLineRun::RunFinished()
{
    // The dialog shows what the last cycles queued (its display tick) before
    // the final batch takes the rows.
    emit Finished_signals();
    if (SaveCsv)
        StartCsvWriter(true);
}

void OnLineRun::CloseAll()
{
    for (Collection *device : qAsConst(Devices))
        if (device && device->IsOpen())
            device->Close();
}

bool OnLineRun::ReadAllDevices(QList<double> &values, QDateTime &scanTime)
{
    const QDateTime t = AcquisitionClock::now();
    for (int i = 0; i < CollectorCount; ++i) {
        if (!Devices.at(i)->RequestData())
            return false;
        if (Stop)
            return false;
    }
    QList<QList<double>> raw;
    for (int i = 0; i < CollectorCount; ++i) {
        QList<double> scan;
        if (!Devices.at(i)->ReadOneScan(scan))
            return false;
        // A scan of the wrong length cannot be put on the channels without
        // shifting values onto other channels: it is a failed read.
        if (scan.size() != DeviceChannels.at(i).size()) {
            qWarning() << "collector" << i + 1 << "returned" << scan.size() << "values for"
                       << DeviceChannels.at(i).size() << "channels";
            return false;
        }
        raw.append(scan);
    }
    QElapsedTimer scaling;
    scaling.start();
    QList<double> scaled;
    scaled.reserve(ChannelCount);
    for (int j = 0; j < ChannelCount; ++j)
        scaled.append(0.0);
    for (int i = 0; i < CollectorCount; ++i) {
        const QList<int> &index = DeviceChannels.at(i);
        for (int k = 0; k < index.size(); ++k) {
            const Struct_ParametersChannel &c = Channels.at(index.at(k));
            scaled[index.at(k)] = c.M * raw.at(i).at(k) + c.B;
        }
    }
    values = scaled;
    scanTime = t;
    ScaleNs = scaling.nsecsElapsed();
    return true;
}

bool OnLineRun::ReopenAll(QString &reason)
{
    for (int i = 0; i < CollectorCount; ++i) {
        if (Stop)
            return false;
        // The same checks as at the start: the collector on the link must be
        // the one of the project, and it must scan the project's channels.
        if (!SetupDevice(i, false, reason)) {
            reason = Collectors.at(i).Serial + QStringLiteral(": ") + reason;
            return false;
        }
    }
    return true;
}

bool OnLineRun::Reconnect(QList<double> &values, QDateTime &scanTime)
{
    values.clear();
    if (Stop)
        return false;
    emit SaveAuditLog_signals(tr("数据获取失败。"));
    if (ReadAllDevices(values, scanTime))
        return true;

    emit SaveAuditLog_signals(tr("设备重新连接。"));
    for (Collection *device : qAsConst(Devices))
        device->Close();
    for (int step = 0; step < kReconnectPauseSteps; ++step) {
        AcquisitionClock::sleepMs(kReconnectStepMs);
        if (Stop)
            return false;
    }
    QString reason;
    if (ReopenAll(reason)) {
        emit SaveAuditLog_signals(tr("设备连接成功。"));
        if (ReadAllDevices(values, scanTime))
            return true;
    } else if (!Stop) {
        emit SaveAuditLog_signals(tr("设备重新连接失败：") + reason);
    }

    while (!Stop) {
        emit SaveAuditLog_signals(tr("进入手动重连模式！"));
        for (Collection *device : qAsConst(Devices))
            device->Close();
        WaitOperator = true;
        emit OperatorWait_signals(true);
        emit MessageBox_signals(TitleTip, tr("通讯异常，请设备关机重试！"));
        while (WaitOperator) {
            if (Stop)
                return false;
            AcquisitionClock::sleepMs(kReconnectStepMs);
        }
        if (Stop)
            return false;
        values.clear();
        if (!ReopenAll(reason)) {
            if (!Stop)
                emit SaveAuditLog_signals(tr("设备重新连接失败：") + reason);
            continue;
        }
        emit OperatorWait_signals(false);
        if (ReadAllDevices(values, scanTime)) {
            emit SaveAuditLog_signals(tr("手动重连成功！"));
            return true;
        }
    }
    return false;
}

void OnLineRun::SaveSample(QDateTime time, const QList<double> &values)
{
    if (Stop || values.size() != ChannelCount)
        return;
    // Two samples of a project never share a time, even when the wall clock
    // is set back or two scans fall into one millisecond.
    if (LastSampleTime.isValid() && time <= LastSampleTime) {
        qWarning() << "online run: sample time" << time << "not after" << LastSampleTime << "- stored 1 ms later";
        time = LastSampleTime.addMSecs(1);
    }
    LastSampleTime = time;
    Struct_OnLineData sample;
    sample.Time = time;
    for (int p = 0; p < ProjectCount; ++p)
        sample.Data.append(QList<double>());
    for (int j = 0; j < ChannelCount; ++j) {
        const int p = Channels.at(j).ProjectIndex;
        if (p >= 0 && p < ProjectCount)
            sample.Data[p].append(values.at(j));
    }
    QList<Tool::Struct_ParametersData> rows;
    for (int p = 0; p < ProjectCount; ++p) {
        Tool::Struct_ParametersData row;
        row.Name = Projects.at(p).Name;
        row.time = time;
        row.values = Tool::doubleToStringList(10, sample.Data.at(p));
        rows.append(row);
    }
    // The writer stores the cycle's rows of all projects in one transaction;
    // while the database cannot take them they wait in its backlog, and the
    // sample reaches the views and the CSV files all the same.
    Store->AddCycle(rows);
    QMutexLocker lock(&QueueMutex);
    SampleQueue.append(sample);
}

// ------------------------------------------------------------------ display tick

QList<Struct_OnLineData> OnLineRun::Tick()
{
    QList<Struct_OnLineData> taken;
    {
        QMutexLocker lock(&QueueMutex);
        if (SampleQueue.isEmpty())
            return taken;
        taken.swap(SampleQueue);
    }
    for (const Struct_OnLineData &sample : qAsConst(taken)) {
        if (CheckLimits(sample))
            break;
    }
    if (SaveCsv) {
        {
            QMutexLocker lock(&QueueMutex);
            CsvPending += taken;
        }
        StartCsvWriter(false);
    }
    return taken;
}

bool OnLineRun::CheckLimits(Struct_OnLineData sample)
{
    if (!LimitsOn)
        return true;
    const QDateTime now = AcquisitionClock::now();
    if (now < LastAlarmTime.addSecs(EmailIntervalSec))
        return true;
    QStringList batch;
    for (int i = 0; i < ProjectCount && i < sample.Data.size(); ++i) {
        const QList<double> &values = sample.Data.at(i);
        const QList<Struct_ParametersChannel> &records = ProjectChannels.at(i);
        for (int j = 0; j < values.size() && j < records.size(); ++j) {
            const Struct_ParametersChannel &c = records.at(j);
            const double v = values.at(j);
            if (c.LowEnable && c.Low > v) {
                const QString text = ChannelLabel(c) + tr(" 低于下限:") + QString::number(v, 'f', 3);
                Notify(tr("下限通知"), text);
                batch << text;
            }
            if (c.HighEnable && v > c.High) {
                const QString text = ChannelLabel(c) + tr(" 高于上限:") + QString::number(v, 'f', 3);
                Notify(tr("上限通知"), text);
                batch << text;
            }
        }
    }
    if (batch.isEmpty())
        return false;
    LastAlarmTime = now;
    if (EmailAutoTrigger)
        StartEmail(AlarmBody(sample.Time, batch));
    return true;
}

void OnLineRun::StartEmail(const QString &body)
{
    // One queue per run, one mail after the other: a burst of alarms never
    // becomes a burst of threads and sessions.
    if (!EmailQueue) {
        EmailQueue = new ToolEmailQueue(this, EmailFactory());
        EmailQueue->SetNotificationSink([this](const QString &type, const QString &content) { Notify(type, content); });
    }
    EmailQueue->Enqueue(EmailAddress, tr("异常通知"), body);
}

// ------------------------------------------------------------------ CSV files

void OnLineRun::CreateCsvFiles()
{
    if (!SaveCsv)
        return;
    if (CsvFolder.isEmpty()) // tests may point the run elsewhere
        CsvFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Data/");
    const QDateTime now = AcquisitionClock::now();
    {
        QMutexLocker lock(&QueueMutex);
        CsvNextWrite = now.addSecs(kCsvBatchSec);
    }
    QList<QStringList> columns;
    for (int p = 0; p < ProjectCount; ++p) {
        QStringList titles;
        for (const Struct_ParametersChannel &c : qAsConst(ProjectChannels.at(p)))
            titles << ChannelLabel(c) + QLatin1Char('(') + c.DisplayUnit + QLatin1Char(')');
        columns << titles;
    }
    Csv.Setup(CsvFolder, ProjectNames, columns);
    QString error;
    if (!Csv.CreateFiles(now.date(), error)) {
        qWarning() << "CSV:" << error;
        // Stays on the line (the run's start message does not hide it) until
        // a batch reaches the files.
        ShowNote(RunMessageLine::Csv, tr("CSV文件创建失败，稍后重试。"));
    }
}

void OnLineRun::StartCsvWriter(bool final)
{
    if (CsvThread) {
        if (!CsvThread->isFinished()) {
            if (!final)
                return; // the running writer or the next tick takes the rows
            CsvThread->wait();
        }
        delete CsvThread;
        CsvThread = nullptr;
    }
    CsvThread = QThread::create([this, final] { therad_SaveCsv(final); });
    CsvThread->start();
}

void OnLineRun::therad_SaveCsv(bool final)
{
    QList<Struct_OnLineData> batch;
    {
        QMutexLocker lock(&QueueMutex);
        if (!final) {
            if (AcquisitionClock::now() < CsvNextWrite)
                return;
            // On the grid of the start: a late batch does not shift the next.
            CsvNextWrite = CsvNextWrite.addSecs(kCsvBatchSec);
        }
        batch.swap(CsvPending);
    }
    QString error;
    if (!Csv.Write(batch, DataAccuracy, error))
        ShowNote(RunMessageLine::Csv, final ? tr("CSV文件写入失败！") : tr("CSV文件写入失败，稍后重试。"));
    else if (!batch.isEmpty())
        ShowNote(RunMessageLine::Csv, QString());
}
