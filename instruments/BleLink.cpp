#include "BleLink.h"

#include "BleBackend.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

namespace {

const QString IniFile = QStringLiteral("BLE.ini");

// The services the instruments put their characteristics in.
const QString ServiceNotify = QStringLiteral("FFE0");
const QString ServiceWrite = QStringLiteral("FFE5");
// A notify characteristic must offer notify and nothing else; a write
// characteristic write and write without response and nothing else.
constexpr int NotifyOnly = BleProperty::Notify;
constexpr int WriteBoth = BleProperty::Write | BleProperty::WriteNoResponse;
// One notify characteristic subscribed, one write characteristic found, and
// the service walk completed.
constexpr int StepsOpen = 3;

std::unique_ptr<QSettings> openIni()
{
    auto ini = std::make_unique<QSettings>(IniFile, QSettings::IniFormat);
    ini->setIniCodec("UTF-8");
    return ini;
}

// The first 32 bits of a UUID in hex, at least four upper-case digits: the
// short form of the standard 16-bit UUIDs ("FFE0").
QString shortUuid(const QUuid &uuid)
{
    return QStringLiteral("%1").arg(uuid.data1, 4, 16, QLatin1Char('0')).toUpper();
}

QMutex g_QuestionMutex;
BleLink::RebindQuestion g_Question;

} // namespace

// What the platform's callbacks reach: the transport while the link is open.
struct BleLink::Gate
{
    QMutex mutex;
    LinkSink *sink = nullptr;
    bool live = false; // the open has completed

    void received(const QByteArray &bytes)
    {
        QMutexLocker lock(&mutex);
        if (sink && live)
            sink->LinkReceived(bytes);
    }
    void status(bool connected)
    {
        QMutexLocker lock(&mutex);
        if (!sink || !live)
            return;
        qDebug() << "ConnectionStatus:" << (connected ? 1 : 0);
        sink->LinkState(connected);
    }
    void shut()
    {
        // Waits for a callback that is delivering right now.
        QMutexLocker lock(&mutex);
        sink = nullptr;
        live = false;
    }
};

BleLink::BleLink(LinkSink *sink) : CommLink(sink)
{
}

BleLink::~BleLink()
{
    release();
}

QString BleLink::IniGroup(const QString &name)
{
    // QSettings reads "/" and "\" as group separators; "%" is escaped too so
    // that the escaped form of one name is never the plain form of another.
    QString group;
    group.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('%'))
            group += QLatin1String("%25");
        else if (c == QLatin1Char('/'))
            group += QLatin1String("%2F");
        else if (c == QLatin1Char('\\'))
            group += QLatin1String("%5C");
        else
            group += c;
    }
    return group;
}

void BleLink::SetRebindQuestion(RebindQuestion question)
{
    QMutexLocker lock(&g_QuestionMutex);
    g_Question = std::move(question);
}

void BleLink::release()
{
    if (m_Gate) {
        m_Gate->shut();
        m_Gate.reset();
    }
    if (m_Device) {
        if (m_Device->close())
            qDebug() << "关闭设备；";
        else
            qDebug() << "关闭异常；";
        m_Device.reset();
    }
    m_Step = 0;
    m_NotifyService = m_NotifyCharacteristic = -1;
    m_WriteService = m_WriteCharacteristic = -1;
}

bool BleLink::Open(const QString &name, int)
{
    release();
    QString id;
    {
        auto ini = openIni();
        ini->setValue(QStringLiteral("Config/Name"), name);
        if (!name.isEmpty())
            id = ini->value(IniGroup(name) + QStringLiteral("/ID")).toString();
    }
    if (id.isEmpty()) {
        qDebug() << "蓝牙设备未搜索到：" << name;
        return false;
    }

    auto gate = std::make_shared<Gate>();
    gate->sink = sink();
    BleConnection::Callbacks callbacks;
    callbacks.notified = [gate](const QByteArray &bytes) { gate->received(bytes); };
    callbacks.connectionChanged = [gate](bool connected) { gate->status(connected); };
    m_Gate = gate;
    m_Device = BleBackend::instance()->connect(id, callbacks);
    if (!m_Device) {
        qDebug() << "蓝牙设备连接失败：" << name << id;
        release();
        return false;
    }

    QList<QUuid> services;
    if (!m_Device->services(services)) {
        qDebug() << "蓝牙服务读取失败：" << name;
        release();
        return false;
    }
    qDebug() << "Services:" << services.size();
    for (int s = 0; s < services.size(); ++s) {
        const QString text = shortUuid(services.at(s));
        if (text != ServiceWrite && text != ServiceNotify)
            continue;
        qDebug() << "Service:" << text;
        QList<BleCharacteristic> characteristics;
        if (!m_Device->characteristics(s, characteristics)) {
            qDebug() << "蓝牙特征读取失败：" << text;
            release();
            return false;
        }
        for (int c = 0; c < characteristics.size(); ++c) {
            const BleCharacteristic &ch = characteristics.at(c);
            qDebug() << "Charact:" << shortUuid(ch.uuid);
            if (ch.properties == NotifyOnly) {
                qDebug() << "具有通知权限；";
                m_NotifyService = s;
                m_NotifyCharacteristic = c;
                if (!m_Device->enableNotify(s, c)) {
                    qDebug() << "statuss.Status；";
                    break;
                }
                ++m_Step;
            } else if (ch.properties == WriteBoth) {
                qDebug() << "具有写入权限；";
                m_WriteService = s;
                m_WriteCharacteristic = c;
                ++m_Step;
            }
        }
    }
    ++m_Step;
    if (m_Step != StepsOpen) {
        qDebug() << "蓝牙特征不符：" << name << m_Step;
        release();
        return false;
    }
    {
        QMutexLocker lock(&gate->mutex);
        gate->live = true;
    }
    qDebug() << "蓝牙连接成功";
    return true;
}

void BleLink::Write(const QByteArray &bytes)
{
    if (m_Step != StepsOpen || !m_Device || m_WriteService < 0) {
        sink()->LinkState(false);
        return;
    }
    // Judged on completion: only a write the device did not confirm marks
    // the link closed.
    if (!m_Device->write(m_WriteService, m_WriteCharacteristic, bytes)) {
        qDebug() << "写入异常";
        sink()->LinkState(false);
    }
}

void BleLink::Close()
{
    release();
}

QStringList BleLink::Search()
{
    std::shared_ptr<BleBackend> backend = BleBackend::instance();

    // Names in the order found, each with the identifier it was first seen
    // with and every identifier that advertised it during this scan.
    struct Found
    {
        QMutex mutex;
        QStringList names;
        QStringList ids;
        QHash<QString, QStringList> seen;
    };
    auto found = std::make_shared<Found>();

    bool usable = true;
    switch (backend->adapter()) {
    case BleBackend::Adapter::Missing:
    case BleBackend::Adapter::NoLowEnergy:
        qDebug() << "windows电脑不支持ble";
        usable = false;
        break;
    case BleBackend::Adapter::RadioOff:
        qDebug() << "电脑蓝牙状态" << 0;
        usable = false;
        break;
    case BleBackend::Adapter::RadioUnknown:
        qDebug() << "蓝牙异常" << 0;
        break;
    case BleBackend::Adapter::On:
        break;
    }
    if (usable) {
        usable = backend->scan(ScanMs, [found](const BleAdvertisement &ad) {
            // A device without a name cannot be chosen nor stored.
            if (!ad.connectable || ad.name.isEmpty())
                return;
            QMutexLocker lock(&found->mutex);
            found->seen[ad.name] << ad.id;
            if (found->names.contains(ad.name))
                return;
            found->names << ad.name;
            found->ids << ad.id;
        });
    }

    QStringList list;
    auto ini = openIni();
    if (usable) {
        QStringList names, ids;
        QHash<QString, QStringList> seen;
        {
            QMutexLocker lock(&found->mutex);
            names = found->names;
            ids = found->ids;
            seen = found->seen;
        }
        RebindQuestion question;
        {
            QMutexLocker lock(&g_QuestionMutex);
            question = g_Question;
        }
        for (int i = 0; i < names.size(); ++i) {
            const QString key = IniGroup(names.at(i)) + QStringLiteral("/ID");
            const QString stored = ini->value(key).toString();
            if (stored.isEmpty()) {
                ini->setValue(key, ids.at(i));
            } else if (stored != ids.at(i) && !seen.value(names.at(i)).contains(stored)) {
                // The name now stands for another device: a device opened by
                // this name must not silently become a different one.
                if (question && question(names.at(i))) {
                    qDebug() << "蓝牙设备重新绑定：" << names.at(i) << stored << "->" << ids.at(i);
                    ini->setValue(key, ids.at(i));
                } else {
                    qDebug() << "蓝牙设备标识变化未确认：" << names.at(i) << ids.at(i);
                }
            }
        }
        ini->sync();
        list = names;
    }
    const QString last = ini->value(QStringLiteral("Config/Name")).toString();
    if (!last.isEmpty() && !list.contains(last))
        list << last;
    return list;
}
