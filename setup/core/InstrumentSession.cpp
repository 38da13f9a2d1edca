/*
 * Runs collector conversations and workbook imports as bodies on one worker. Each Start… method
 * copies the current link and its arguments into a body, and Start refuses while earlier work or
 * its report is outstanding. Most bodies open the link through Converse, talk, always close, store
 * their result in a member field, and then emit Done_signals with their Work kind. Because each
 * result is set just before its report, a reader that waits for Done_signals sees it complete. The
 * session either owns a driver made by CreateCollection for a model or borrows one given through
 * SetDevice, and Wait must join the worker before that driver is replaced or deleted.
 */
#include "InstrumentSession.h"

#include <QDateTime>
#include <QDebug>

#include "BleLink.h"
#include "ChannelDataFile.h"
#include "Collection.h"
#include "ModelRegistry.h"
#include "OperatorInput.h"
#include "Timing.h"

namespace {

// The eight device settings in the order of GetParameters.
QStringList eightTexts()
{
    // There is one empty text per out-parameter of GetParameters; readSettings indexes exactly
    // v[0] to v[7].
    return QStringList{QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString()};
}

bool readSettings(Collection *device, QStringList &v)
{
    // v starts as eight empty texts on every call, so values from an earlier read never survive
    // into this one.
    v = eightTexts();
    return device->GetParameters(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

} // namespace

// ---------------------------------------------------------------------------
// Operator input

bool InstrumentSession::IsValidSerial(const QString &serial)
{
    // A serial is refused when it is empty, longer than MaxSerialLength, contains a non-printable
    // character, or contains "," or ";".
    if (serial.isEmpty() || serial.size() > MaxSerialLength)
        return false;
    for (const QChar c : serial) {
        if (!c.isPrint() || c == QLatin1Char(',') || c == QLatin1Char(';'))
            return false;
    }
    return true;
}

bool InstrumentSession::ParseTcpLink(QString &address, QString &port, QString &error)
{
    quint8 octets[4];
    // address and port are rewritten only when both parse. On failure, error gets the message for
    // the first field that failed and both inputs stay as given.
    if (!OperatorInput::parseOctets(address, octets)) {
        error = tr("IP地址错误：请输入4个0-255的十进制数，以“.”分隔，不要前导零，例如 192.168.1.150。");
        return false;
    }
    quint16 number = 0;
    if (!OperatorInput::parsePort(port, &number)) {
        error = tr("端口号错误：请输入1-65535的十进制整数，不要前导零。");
        return false;
    }
    // The link is opened from the numbers, never from a text the system's
    // own parser might read otherwise.
    address = QStringLiteral("%1.%2.%3.%4").arg(octets[0]).arg(octets[1]).arg(octets[2]).arg(octets[3]);
    port = QString::number(number);
    return true;
}

QString InstrumentSession::SerialPortRefusal(const QString &port)
{
    if (OperatorInput::serialPortExists(port))
        return QString();
    return tr("串口不存在：") + port + QStringLiteral("\n")
        + tr("请从列表中选择串口，或输入已存在的串口设备路径（例如 /dev/ttyUSB0）。");
}

QStringList InstrumentSession::SearchBluetooth()
{
    return BleLink::Search();
}

// ---------------------------------------------------------------------------
// The driver and the worker

InstrumentSession::InstrumentSession(QObject *parent)
    : QObject(parent)
{
}

InstrumentSession::~InstrumentSession()
{
    // The worker uses the driver: it must be done before the driver goes.
    Wait();
    // A driver borrowed through SetDevice is left to its owner.
    if (m_OwnsDevice)
        delete m_Device;
}

bool InstrumentSession::SetModel(const QString &model)
{
    // The driver can be swapped only while idle and closed, because both the worker and an open
    // link use it.
    if (IsBusy() || IsOpen())
        return false;
    Collection *device = CreateCollection(model);
    if (!device)
        return false;
    // The new driver is created before the old one is deleted, so a failed creation keeps the
    // previous driver and model.
    if (m_OwnsDevice)
        delete m_Device;
    m_Device = device;
    m_OwnsDevice = true;
    m_Model = model;
    return true;
}

bool InstrumentSession::SetDevice(Collection *device)
{
    if (IsBusy() || IsOpen())
        return false;
    if (m_OwnsDevice)
        delete m_Device;
    m_Device = device;
    m_OwnsDevice = false;
    // A borrowed driver carries no model name in this session.
    m_Model.clear();
    return true;
}

void InstrumentSession::SetLink(const QString &mode, const QString &address, const QString &baudOrPort)
{
    // The link is only stored here. Each Start… copies it when called, so a later SetLink does not
    // change work already started.
    m_Link = Link{mode, address, baudOrPort};
}

void InstrumentSession::SetLink(const Tool::Struct_Collection &collection)
{
    SetLink(collection.SignalMode, collection.Signal1, collection.Signal2);
}

bool InstrumentSession::IsOpen() const
{
    return m_Device && m_Device->IsOpen();
}

void InstrumentSession::Wait()
{
    // The report is the worker's last act, so this join is immediate once
    // the report has arrived.
    m_Worker.Wait();
}

bool InstrumentSession::Start(bool needsDevice, std::function<void()> body)
{
    // Busy until the last report has been taken (Wait): a body that has
    // returned still has its report on the way, which must not be read as
    // the next piece of work's.
    if (IsBusy() || (needsDevice && !m_Device))
        return false;
    return m_Worker.Start(std::move(body));
}

void InstrumentSession::Report(Work work, bool ok, const QString &message)
{
    // Work travels as an int, so one signal serves every kind of work.
    emit Done_signals(int(work), ok, message);
}

bool InstrumentSession::Open(const Link &link, QString &result)
{
    return m_Device->Open(link.Mode, link.Address, link.BaudOrPort, result);
}

bool InstrumentSession::Converse(const Link &link, QString &message,
                                 const std::function<bool(const QString &opened)> &talk,
                                 const QString &openFailText)
{
    QString result;
    // talk receives the text that the open call returned; therad_Test treats it as the collector's
    // serial.
    bool ok = Open(link, result);
    // On a failed open, openFailText replaces the driver's result text, and an empty result
    // becomes a generic connection-failure text. A message set inside talk is kept as it stands.
    if (ok)
        ok = talk(result);
    else if (!openFailText.isEmpty())
        message = openFailText;
    else
        message = result.isEmpty() ? tr("设备连接失败！") : result;
    // Closed in every case: a failed open may still hold a half-open link.
    m_Device->Close();
    return ok;
}

// ---------------------------------------------------------------------------
// The connection test (collector list page)

bool InstrumentSession::StartTest(const Tool::Struct_Collection &collection,
                                  const Tool::Struct_Collection &selected)
{
    SetLink(collection);
    const Link link = m_Link;
    // The lambda captures link and both collections by value, so the worker works on copies and
    // the caller's structures stay untouched.
    return Start(true, [this, link, collection, selected] { therad_Test(link, collection, selected); });
}

void InstrumentSession::therad_Test(Link link, Tool::Struct_Collection collection, Tool::Struct_Collection selected)
{
    QString message;
    const bool ok = Converse(link, message, [&](const QString &identity) {
        // The clock is set first; if that fails, the test ends before the serial is checked.
        if (!m_Device->SetTime(QDateTime::currentDateTime())) {
            message = tr("同步设备时间失败！");
            return false;
        }
        if (!IsValidSerial(identity)) {
            // Stored, it would split the "," / ";" lists it travels in.
            qDebug() << "序列号格式错误：" << identity;
            message = tr("设备序列号错误！");
            return false;
        }
        // Example: testing a collector whose serial differs from the last stored one drops the
        // stored channel numbers and units. It then takes those of the selected collector if its
        // serial matches.
        if (identity != collection.Serial) {
            // The lists left by the previous test belong to another collector:
            // handing its units on would show, say, a pressure channel in degC.
            collection.CHSerial.clear();
            collection.CHUnit.clear();
        }
        collection.Serial = identity;
        if (identity == selected.Serial) {
            collection.CHSerial = selected.CHSerial;
            collection.CHUnit = selected.CHUnit;
        }
        QList<Struct_Channel> channels;
        // Channel numbers are parsed with toUInt, so a text that is no number becomes channel 0.
        // Each gain starts at 1.0.
        for (int i = 0; i < collection.CHSerial.size(); ++i) {
            Struct_Channel c;
            c.channel = int(collection.CHSerial.at(i).toUInt());
            c.Unit = collection.CHUnit.value(i);
            c.MX_B_M = 1.0f;
            channels << c;
        }
        // The list as GetChannels leaves it becomes both m_Channels and the collector's stored
        // channel numbers and units.
        if (!m_Device->GetChannels(channels)) {
            message = tr("获取通道信息失败！");
            return false;
        }
        m_Channels = channels;
        collection.CHSerial.clear();
        collection.CHUnit.clear();
        for (const Struct_Channel &c : qAsConst(channels)) {
            collection.CHSerial << QString::number(c.channel);
            collection.CHUnit << c.Unit;
        }
        return true;
    });
    // Stored even when the test failed, with whatever the conversation had changed before the
    // failure.
    m_TestCollection = collection;
    Report(WorkTest, ok, message);
}

bool InstrumentSession::StartScan(const Tool::Struct_Collection &collection, const QList<Struct_Channel> &channels)
{
    SetLink(collection);
    const Link link = m_Link;
    return Start(true, [this, link, collection, channels] { therad_GetData(link, collection, channels); });
}

void InstrumentSession::therad_GetData(Link link, Tool::Struct_Collection collection, QList<Struct_Channel> channels)
{
    QString message;
    QStringList values;
    const bool ok = Converse(
        link, message,
        [&](const QString &) {
            if (!m_Device->SetCollect(collection.Rate, collection.Interval, channels)) {
                message = tr("通道设置失败,请退出重试!");
                qDebug() << message;
                return false;
            }
            QList<double> scan;
            if (!m_Device->ReadScan(scan)) {
                message = tr("获取通道数据失败,请退出重试!");
                return false;
            }
            // values is assigned only after a successful read, so m_Values ends up empty after any
            // failure.
            values = Tool::doubleToStringList(10, scan);
            return true;
        },
        tr("设备连接失败！"));
    m_Values = values;
    Report(WorkScan, ok, message);
}

// ---------------------------------------------------------------------------
// Device settings (device-settings page)

bool InstrumentSession::StartOpen()
{
    const Link link = m_Link;
    return Start(true, [this, link] { therad_Open(link); });
}

void InstrumentSession::therad_Open(Link link)
{
    // Unlike the other bodies, this one leaves the link open on success, for later settings work
    // and StartClose. It closes only on failure.
    QString message = tr("设备连接成功！");
    QString result;
    QStringList values;
    bool ok = Open(link, result);
    if (!ok) {
        message = tr("设备连接失败,请退出重试！");
        m_Device->Close();
    } else if (!(ok = readSettings(m_Device, values))) {
        message = tr("数据获取失败,请退出重试!");
        m_Device->Close();
    }
    m_Values = ok ? values : QStringList();
    Report(WorkOpen, ok, message);
}

bool InstrumentSession::StartClose()
{
    return Start(true, [this] { therad_Close(); });
}

void InstrumentSession::therad_Close()
{
    const bool ok = m_Device->Close();
    Report(WorkClose, ok, ok ? tr("设备断开成功！") : tr("设备断开失败,请退出重试！"));
}

bool InstrumentSession::StartWriteSettings(const QStringList &six)
{
    return Start(true, [this, six] { therad_SetParameters(six); });
}

void InstrumentSession::therad_SetParameters(QStringList six)
{
    const QString success = tr("设置成功！");
    QString message = success;
    // message starts as the success text, so a driver that says nothing on success still reports
    // it.
    const bool ok = m_Device->SetParameters(six.value(0), six.value(1), six.value(2), six.value(3), six.value(4),
                                            six.value(5), message);
    // A refusal must never read as success, even without a reason.
    if (!ok && (message.isEmpty() || message == success))
        message = tr("设置失败！");
    Report(WorkWriteSettings, ok, message);
}

bool InstrumentSession::StartBaudSearch()
{
    const Link link = m_Link;
    return Start(true, [this, link] { therad_BaudSearch(link); });
}

void InstrumentSession::therad_BaudSearch(Link link)
{
    QString message = tr("测试失败！");
    bool found = false;
    QString defaultBaud;
    const QStringList bauds = m_Device->GetBaudList(defaultBaud);
    QStringList values;
    // Each baud rate of the driver's list is tried in order, with a close after every attempt. The
    // first rate that both opens and yields the settings wins, and its text becomes the message.
    // The pause of SearchPauseMs comes between attempts, never after the last one.
    for (int i = 0; i < bauds.size() && !found; ++i) {
        QString result;
        link.BaudOrPort = bauds.at(i);
        if (Open(link, result) && readSettings(m_Device, values)) {
            message = bauds.at(i);
            found = true;
        }
        m_Device->Close();
        if (!found && i + 1 < bauds.size())
            Timing::sleepMs(SearchPauseMs);
    }
    m_Values = found ? values : QStringList();
    Report(WorkBaudSearch, found, message);
}

// ---------------------------------------------------------------------------
// Channels and coefficients (channel dialogs)

bool InstrumentSession::WriteChannels(const QList<Struct_Channel> &channels, QString &message)
{
    const QString success = tr("参数设置成功！");
    // message is preset to the success text so the driver may leave it untouched when it accepts.
    message = success;
    if (m_Device->SetChannels(channels, message))
        return true;
    // A refusal must never read as success, even when the driver left no
    // reason.
    if (message.isEmpty() || message == success)
        message = tr("通道设置失败！");
    return false;
}

bool InstrumentSession::StartWriteChannels(const QList<Struct_Channel> &channels)
{
    const Link link = m_Link;
    return Start(true, [this, link, channels] { therad_TypeSet(link, channels); });
}

void InstrumentSession::therad_TypeSet(Link link, QList<Struct_Channel> channels)
{
    QString message;
    // On a failed open, Converse supplies the message; otherwise WriteChannels does.
    const bool ok = Converse(link, message, [&](const QString &) { return WriteChannels(channels, message); });
    Report(WorkWriteChannels, ok, message);
}

bool InstrumentSession::EachChannel(const Link &link, const QList<Struct_Channel> &channels,
                                    const std::function<bool(Struct_Channel &)> &step, const QString &failText,
                                    QList<Struct_Channel> *done, QString &message)
{
    return Converse(link, message, [&](const QString &) {
        // Each channel is copied, so step changes only the copy that is appended to done, and the
        // caller's list stays as given. The first failing channel stops the loop, leaving done
        // with the channels before it and message set to failText.
        for (Struct_Channel c : channels) {
            if (!step(c)) {
                message = failText;
                return false;
            }
            if (done)
                *done << c;
        }
        return true;
    });
}

bool InstrumentSession::StartReadCoefficients(const QList<Struct_Channel> &channels)
{
    const Link link = m_Link;
    return Start(true, [this, link, channels] { therad_GetChannelParameter(link, channels); });
}

void InstrumentSession::therad_GetChannelParameter(Link link, QList<Struct_Channel> channels)
{
    QString message;
    QList<Struct_Channel> read;
    const bool ok = EachChannel(
        link, channels, [this](Struct_Channel &c) { return m_Device->GetChannelParameter(c); },
        tr("获取参数失败！"), &read, message);
    // m_ReadList holds only the channels read before any failure, so it can be shorter than the
    // request.
    m_ReadList = read;
    Report(WorkReadCoefficients, ok, message);
}

bool InstrumentSession::StartWriteCoefficients(const QList<Struct_Channel> &channels)
{
    const Link link = m_Link;
    return Start(true, [this, link, channels] { therad_SetChannelParameter(link, channels); });
}

void InstrumentSession::therad_SetChannelParameter(Link link, QList<Struct_Channel> channels)
{
    QString message;
    const bool ok = EachChannel(
        link, channels, [this](Struct_Channel &c) { return m_Device->SetChannelParameter(c); },
        tr("设置参数失败！"), nullptr, message);
    Report(WorkWriteCoefficients, ok, message);
}

bool InstrumentSession::StartWriteDataSet(const QList<Struct_Channel> &channels)
{
    const Link link = m_Link;
    return Start(true, [this, link, channels] { therad_SetDataSet(link, channels); });
}

void InstrumentSession::therad_SetDataSet(Link link, QList<Struct_Channel> channels)
{
    // It is reset before the conversation, so a failed open or channel write reports false. Once
    // SetChannels has succeeded it stays true, even when a later coefficient write fails.
    m_ConfigWritten = false;
    QString message;
    const bool ok = Converse(link, message, [&](const QString &) {
        if (!WriteChannels(channels, message))
            return false;
        // The collector now holds this configuration, whatever follows.
        m_ConfigWritten = true;
        // Coefficients are sent only after the collector has accepted the channel configuration.
        for (const Struct_Channel &c : qAsConst(channels)) {
            if (!m_Device->SetChannelParameter(c)) {
                message = tr("参数设置失败！");
                return false;
            }
        }
        return true;
    });
    Report(WorkWriteDataSet, ok, message);
}

// ---------------------------------------------------------------------------
// Channels before a calibration (calibration channel dialog)

bool InstrumentSession::StartReadChannels()
{
    const Link link = m_Link;
    return Start(true, [this, link] { therad_GetParameter(link); });
}

void InstrumentSession::therad_GetParameter(Link link)
{
    // The success text survives only when the whole conversation succeeds, because every failure
    // path overwrites message.
    QString message = tr("参数获取成功！");
    QList<Struct_Channel> channels;
    int read = 0;
    const bool ok = Converse(link, message, [&](const QString &) {
        if (!m_Device->GetChannels(channels)) {
            // A failed channel query leaves no channels at all, rather than a partial list.
            channels.clear();
            message = tr("参数获取失败！");
            return false;
        }
        for (Struct_Channel &c : channels) {
            if (!m_Device->GetChannelParameter(c)) {
                message = tr("参数获取失败！");
                return false;
            }
            ++read;
        }
        return true;
    });
    m_Channels = channels;
    // m_CoefficientsRead counts the channels whose coefficients were read before a failure; it
    // equals the channel count only on success.
    m_CoefficientsRead = read;
    Report(WorkReadChannels, ok, message);
}

// ---------------------------------------------------------------------------
// Data-set workbook

bool InstrumentSession::StartImport(const QString &path, const QString &model)
{
    // false here, because an import reads a file and needs no driver.
    return Start(false, [this, path, model] { therad_Import(path, model); });
}

void InstrumentSession::therad_Import(QString path, QString model)
{
    // Read only: the operator's file is never written, whatever it holds.
    Tool::Struct_ChannelData set;
    const QString refusal = ChannelDataFile::importWorkbook(path, model, set);
    // On refusal the stored set is empty and the refusal text becomes the report message; success
    // reports an empty message.
    m_ImportSet = refusal.isEmpty() ? set : Tool::Struct_ChannelData();
    Report(WorkImport, refusal.isEmpty(), refusal);
}
