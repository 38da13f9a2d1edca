/*
 * Implements BleBackend on Qt Bluetooth, with every Qt Bluetooth object living in one worker
 * thread that context() starts on first use. Each blocking call posts a lambda there and waits for
 * an Answer with a deadline; a late result is dropped, and whatever was already made is deleted
 * later in that thread. connect creates a QtBleDevice holding the controller, the discovered
 * service list, the service objects and the notifying characteristics, and QtBleConnection reaches
 * it through a QPointer. Service indexes come from the list that services() fills, so services()
 * must succeed before characteristics, enableNotify or write can find a service.
 */
#include "QtBleBackend.h"

#include "Timing.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QDeadlineTimer>
#include <QDebug>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMutexLocker>
#include <QPointer>
#include <QSet>
#include <QThread>
#include <QWaitCondition>

namespace {

// The answer to one request posted to the backend's thread. The poster waits
// for it with a deadline; an answer that comes later is dropped, and the
// shared state keeps it harmless.
class Answer
{
public:
    // Only the first call counts; later calls, and any call after wait gave up, are ignored, so
    // several signal handlers may race to answer one request.
    void finish(bool ok)
    {
        QMutexLocker lock(&m_Mutex);
        if (m_Done)
            return;
        m_Done = true;
        m_Ok = ok;
        m_Cond.wakeAll();
    }
    // True when the answer came in time and was a success.
    bool wait(int protocolMs)
    {
        QMutexLocker lock(&m_Mutex);
        QDeadlineTimer deadline(Timing::realMs(protocolMs));
        // The loop rechecks m_Done after each wakeup and stops once the deadline has passed.
        while (!m_Done) {
            if (!m_Cond.wait(&m_Mutex, deadline))
                break;
        }
        // True only when the deadline passed with no answer; scan reads it to stop a discovery
        // that may still be running. A success arriving later is refused by finish, so m_Ok stays
        // false.
        m_Late = !m_Done;
        m_Done = true; // whatever comes now is too late
        return m_Ok && !m_Late;
    }
    bool late()
    {
        QMutexLocker lock(&m_Mutex);
        return m_Late;
    }

private:
    QMutex m_Mutex;
    QWaitCondition m_Cond;
    bool m_Done = false;
    bool m_Ok = false;
    bool m_Late = false;
};

void post(QObject *context, std::function<void()> f)
{
    // Runs f later from the event loop of context's thread; the poster does not wait. If context
    // is destroyed first, f does not run.
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

// Hands advertisements to the caller's function only while the caller still
// waits for its scan.
class FoundGate
{
public:
    explicit FoundGate(std::function<void(const BleAdvertisement &)> f) : m_Found(std::move(f)) {}
    void call(const BleAdvertisement &ad)
    {
        // The lock is held during the call, so close() returns only after a call in progress ends,
        // and no advertisement reaches the caller afterwards.
        QMutexLocker lock(&m_Mutex);
        if (m_Found)
            m_Found(ad);
    }
    void close()
    {
        QMutexLocker lock(&m_Mutex);
        m_Found = nullptr;
    }

private:
    QMutex m_Mutex;
    std::function<void(const BleAdvertisement &)> m_Found;
};

// One device and its GATT objects, in the backend's thread.
class QtBleDevice : public QObject
{
public:
    QtBleDevice(const QString &id, BleConnection::Callbacks callbacks)
        : m_Id(id), m_Callbacks(std::move(callbacks))
    {
    }

    QString m_Id;
    BleConnection::Callbacks m_Callbacks;
    QLowEnergyController *m_Controller = nullptr;
    QList<QBluetoothUuid> m_ServiceUuids;
    QList<QPointer<QLowEnergyService>> m_Services;
    bool m_Discovered = false;
    bool m_Connected = false;

    // Creates the Qt service object for an index into m_ServiceUuids, which is empty until
    // services() succeeds. m_Services is padded with nulls to the same size, and a slot whose
    // object was deleted reads null and is recreated. Returns null for a bad index, no controller,
    // or when Qt cannot create the object.
    QLowEnergyService *service(int index)
    {
        if (index < 0 || index >= m_ServiceUuids.size() || !m_Controller)
            return nullptr;
        while (m_Services.size() < m_ServiceUuids.size())
            m_Services.append(nullptr);
        if (!m_Services[index]) {
            QLowEnergyService *s = m_Controller->createServiceObject(m_ServiceUuids[index], this);
            if (!s)
                return nullptr;
            m_Services[index] = s;
            // Notifications of every characteristic whose client configuration
            // we wrote; only those reach the owner.
            QObject::connect(s, &QLowEnergyService::characteristicChanged, this,
                             [this](const QLowEnergyCharacteristic &c, const QByteArray &value) {
                                 if (m_Notifying.contains(c.uuid()) && m_Callbacks.notified)
                                     m_Callbacks.notified(value);
                             });
        }
        return m_Services[index];
    }

    // Filled only when a client configuration write is confirmed; never cleared.
    QSet<QBluetoothUuid> m_Notifying;
};

class QtBleConnection : public BleConnection
{
public:
    QtBleConnection(QObject *context, QtBleDevice *device) : m_Context(context), m_Device(device) {}
    // A connection that was not closed is released without waiting, so destroying it never blocks.
    ~QtBleConnection() override
    {
        if (m_Device)
            release();
    }

    bool services(QList<QUuid> &uuids) override;
    bool characteristics(int service, QList<BleCharacteristic> &out) override;
    bool enableNotify(int service, int characteristic) override;
    bool write(int service, int characteristic, const QByteArray &bytes) override;
    bool close() override;

private:
    // Disconnects and deletes the device in its thread without waiting.
    void release()
    {
        QPointer<QtBleDevice> device = m_Device;
        // Cleared first, so later calls on this connection fail at once and the destructor does
        // not release twice.
        m_Device = nullptr;
        post(m_Context, [device] {
            if (!device)
                return;
            // Callbacks are cleared before disconnecting, so the controller's disconnected handler
            // reports no connectionChanged(false) to the owner.
            device->m_Callbacks = {};
            if (device->m_Controller)
                device->m_Controller->disconnectFromDevice();
            device->deleteLater();
        });
    }

    QObject *m_Context;
    QPointer<QtBleDevice> m_Device;
};

// Fails at once after close. Discovery runs once per device: m_Discovered makes later calls reuse
// the controller's list. uuids is replaced only on a timely success and is left untouched
// otherwise.
bool QtBleConnection::services(QList<QUuid> &uuids)
{
    if (!m_Device)
        return false;
    auto answer = std::make_shared<Answer>();
    auto result = std::make_shared<QList<QUuid>>();
    QPointer<QtBleDevice> device = m_Device;
    post(m_Context, [device, answer, result] {
        if (!device || !device->m_Controller) {
            answer->finish(false);
            return;
        }
        QLowEnergyController *c = device->m_Controller;
        auto done = [device, answer, result] {
            device->m_Discovered = true;
            device->m_ServiceUuids = device->m_Controller->services();
            for (const QBluetoothUuid &u : qAsConst(device->m_ServiceUuids))
                result->append(u);
            answer->finish(true);
        };
        if (device->m_Discovered) {
            done();
            return;
        }
        // The handlers' context: deleting it disconnects both, so a later discovery or error
        // cannot answer this request again. As a child of device, it is deleted together with the
        // device.
        auto *op = new QObject(device);
        QObject::connect(c, &QLowEnergyController::discoveryFinished, op, [op, done] {
            done();
            op->deleteLater();
        });
        QObject::connect(c, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), op,
                         [op, answer, c](QLowEnergyController::Error e) {
                             qDebug() << "蓝牙服务发现失败：" << e << c->errorString();
                             answer->finish(false);
                             op->deleteLater();
                         });
        c->discoverServices();
    });
    if (!answer->wait(QtBleBackend::DiscoverMs))
        return false;
    uuids = *result;
    return true;
}

// Returns the service's characteristics in Qt's order, with uuid and property bits; that order
// gives the indexes enableNotify and write take.
bool QtBleConnection::characteristics(int index, QList<BleCharacteristic> &out)
{
    if (!m_Device)
        return false;
    auto answer = std::make_shared<Answer>();
    auto result = std::make_shared<QList<BleCharacteristic>>();
    QPointer<QtBleDevice> device = m_Device;
    post(m_Context, [device, index, answer, result] {
        QLowEnergyService *s = device ? device->service(index) : nullptr;
        if (!s) {
            answer->finish(false);
            return;
        }
        auto done = [s, answer, result] {
            const auto list = s->characteristics();
            for (const QLowEnergyCharacteristic &c : list)
                result->append(BleCharacteristic{c.uuid(), int(c.properties())});
            answer->finish(true);
        };
        if (s->state() == QLowEnergyService::ServiceDiscovered) {
            done();
            return;
        }
        auto *op = new QObject(device);
        QObject::connect(s, &QLowEnergyService::stateChanged, op,
                         [op, done](QLowEnergyService::ServiceState state) {
                             // Intermediate states are ignored; the handler stays connected until
                             // discovery completes.
                             if (state != QLowEnergyService::ServiceDiscovered)
                                 return;
                             done();
                             op->deleteLater();
                         });
        QObject::connect(s, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), op,
                         [op, answer](QLowEnergyService::ServiceError e) {
                             qDebug() << "蓝牙特征发现失败：" << e;
                             answer->finish(false);
                             op->deleteLater();
                         });
        // A service already discovering is only waited for; discovery is started only from
        // DiscoveryRequired.
        if (s->state() == QLowEnergyService::DiscoveryRequired)
            s->discoverDetails();
    });
    if (!answer->wait(QtBleBackend::DiscoverMs))
        return false;
    out = *result;
    return true;
}

// Fails when the characteristic has no client configuration descriptor; on confirmation its uuid
// joins m_Notifying, and from then on its changes reach the notified callback.
bool QtBleConnection::enableNotify(int index, int characteristic)
{
    if (!m_Device)
        return false;
    auto answer = std::make_shared<Answer>();
    QPointer<QtBleDevice> device = m_Device;
    post(m_Context, [device, index, characteristic, answer] {
        QLowEnergyService *s = device ? device->service(index) : nullptr;
        const auto list = s ? s->characteristics() : QList<QLowEnergyCharacteristic>();
        if (characteristic < 0 || characteristic >= list.size()) {
            answer->finish(false);
            return;
        }
        const QLowEnergyCharacteristic c = list.at(characteristic);
        const QLowEnergyDescriptor d = c.descriptor(QBluetoothUuid::ClientCharacteristicConfiguration);
        if (!d.isValid()) {
            answer->finish(false);
            return;
        }
        auto *op = new QObject(device);
        const QBluetoothUuid uuid = c.uuid();
        QObject::connect(s, &QLowEnergyService::descriptorWritten, op,
                         [op, answer, device, uuid, d](const QLowEnergyDescriptor &written, const QByteArray &) {
                             // descriptorWritten and error belong to the whole service and fire
                             // for every request on it, so this handler answers only for this
                             // descriptor, and its error handler only for descriptor write errors.
                             if (written != d)
                                 return;
                             device->m_Notifying.insert(uuid);
                             answer->finish(true);
                             op->deleteLater();
                         });
        QObject::connect(s, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), op,
                         [op, answer](QLowEnergyService::ServiceError e) {
                             if (e != QLowEnergyService::DescriptorWriteError)
                                 return;
                             answer->finish(false);
                             op->deleteLater();
                         });
        s->writeDescriptor(d, QByteArray::fromHex("0100"));
    });
    return answer->wait(QtBleBackend::DescriptorMs);
}

// Always writes with response, so success means characteristicWritten came for this characteristic
// within WriteMs.
bool QtBleConnection::write(int index, int characteristic, const QByteArray &bytes)
{
    if (!m_Device)
        return false;
    auto answer = std::make_shared<Answer>();
    QPointer<QtBleDevice> device = m_Device;
    post(m_Context, [device, index, characteristic, bytes, answer] {
        QLowEnergyService *s = device ? device->service(index) : nullptr;
        const auto list = s ? s->characteristics() : QList<QLowEnergyCharacteristic>();
        if (characteristic < 0 || characteristic >= list.size()) {
            answer->finish(false);
            return;
        }
        const QLowEnergyCharacteristic c = list.at(characteristic);
        auto *op = new QObject(device);
        QObject::connect(s, &QLowEnergyService::characteristicWritten, op,
                         [op, answer, c](const QLowEnergyCharacteristic &written, const QByteArray &) {
                             if (written != c)
                                 return;
                             answer->finish(true);
                             op->deleteLater();
                         });
        QObject::connect(s, QOverload<QLowEnergyService::ServiceError>::of(&QLowEnergyService::error), op,
                         [op, answer](QLowEnergyService::ServiceError e) {
                             // Errors of other kinds on the same service belong to other requests
                             // and are left to them.
                             if (e != QLowEnergyService::CharacteristicWriteError)
                                 return;
                             answer->finish(false);
                             op->deleteLater();
                         });
        s->writeCharacteristic(c, bytes, QLowEnergyService::WriteWithResponse);
    });
    return answer->wait(QtBleBackend::WriteMs);
}

// A second close, or one after release, returns true at once. Callbacks are cleared before
// disconnecting, so the owner hears no connectionChanged(false). A controller already unconnected
// is deleted without waiting for a disconnected signal.
bool QtBleConnection::close()
{
    if (!m_Device)
        return true;
    auto answer = std::make_shared<Answer>();
    QPointer<QtBleDevice> device = m_Device;
    m_Device = nullptr;
    post(m_Context, [device, answer] {
        if (!device) {
            answer->finish(true);
            return;
        }
        device->m_Callbacks = {};
        QLowEnergyController *c = device->m_Controller;
        if (!c || c->state() == QLowEnergyController::UnconnectedState) {
            device->deleteLater();
            answer->finish(true);
            return;
        }
        QObject::connect(c, &QLowEnergyController::disconnected, device, [device, answer] {
            answer->finish(true);
            device->deleteLater();
        });
        c->disconnectFromDevice();
    });
    const bool ok = answer->wait(QtBleBackend::CloseMs);
    if (!ok) {
        // Never confirmed: released anyway.
        post(m_Context, [device] {
            // The disconnected handler may also have asked for deletion; Qt allows deleteLater to
            // be called more than once.
            if (device)
                device->deleteLater();
        });
    }
    return ok;
}

} // namespace

QtBleBackend::QtBleBackend() = default;

QtBleBackend::~QtBleBackend()
{
    if (m_Thread) {
        // The thread ends first; its objects are released once nothing runs
        // in it any more (at process end, without its event loop).
        m_Thread->quit();
        m_Thread->wait();
        // m_Context is the parent of every device and discovery agent, so deleting it here, after
        // the worker stopped, deletes them too.
        delete m_Context;
        delete m_Thread;
    }
}

// The mutex keeps concurrent first calls from starting two threads. The context moves to the
// thread before it starts, so every posted lambda runs there.
QObject *QtBleBackend::context()
{
    QMutexLocker lock(&m_Mutex);
    if (!m_Thread) {
        m_Thread = new QThread();
        m_Thread->setObjectName(QStringLiteral("ble"));
        m_Context = new QObject();
        m_Context->moveToThread(m_Thread);
        m_Thread->start();
    }
    return m_Context;
}

// Looks only at the first local adapter Qt lists, in the caller's thread.
BleBackend::Adapter QtBleBackend::adapter()
{
    const QList<QBluetoothHostInfo> hosts = QBluetoothLocalDevice::allDevices();
    if (hosts.isEmpty())
        return Adapter::Missing;
    QBluetoothLocalDevice local(hosts.first().address());
    if (!local.isValid())
        return Adapter::RadioUnknown;
    if (local.hostMode() == QBluetoothLocalDevice::HostPoweredOff)
        return Adapter::RadioOff;
    return Adapter::On;
}

// Blocks up to scanMs plus ScanMarginMs. Qt's discovery timeout is the scan time, so finished
// normally ends the wait first. found runs in the worker thread and never after scan returns,
// because the gate closes before that.
bool QtBleBackend::scan(int scanMs, const std::function<void(const BleAdvertisement &)> &found)
{
    auto answer = std::make_shared<Answer>();
    auto gate = std::make_shared<FoundGate>(found);
    QObject *ctx = context();
    // Lets a late cleanup reach the agent made in the worker thread; reads null once the agent is
    // deleted.
    auto agentHolder = std::make_shared<QPointer<QBluetoothDeviceDiscoveryAgent>>();
    post(ctx, [ctx, scanMs, answer, gate, agentHolder] {
        auto *agent = new QBluetoothDeviceDiscoveryAgent(ctx);
        *agentHolder = agent;
        agent->setLowEnergyDiscoveryTimeout(Timing::realMs(scanMs));
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, agent,
                         [gate](const QBluetoothDeviceInfo &info) {
                             // Devices without the low energy configuration are skipped; one
                             // without an address is identified by its UUID string.
                             if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration))
                                 return;
                             BleAdvertisement ad;
                             ad.name = info.name();
                             ad.id = info.address().isNull() ? info.deviceUuid().toString()
                                                             : info.address().toString();
                             gate->call(ad);
                         });
        QObject::connect(agent, &QBluetoothDeviceDiscoveryAgent::finished, agent, [agent, answer] {
            answer->finish(true);
            agent->deleteLater();
        });
        QObject::connect(agent, QOverload<QBluetoothDeviceDiscoveryAgent::Error>::of(
                                    &QBluetoothDeviceDiscoveryAgent::error),
                         agent, [agent, answer](QBluetoothDeviceDiscoveryAgent::Error e) {
                             qDebug() << "蓝牙搜索失败：" << e << agent->errorString();
                             answer->finish(false);
                             agent->deleteLater();
                         });
        agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    });
    const bool ok = answer->wait(scanMs + ScanMarginMs);
    gate->close();
    // Only when no answer came in time: the agent may still run, so it is stopped and deleted in
    // its thread.
    if (answer->late()) {
        post(ctx, [agentHolder] {
            if (QBluetoothDeviceDiscoveryAgent *agent = *agentHolder) {
                agent->stop();
                agent->deleteLater();
            }
        });
    }
    return ok;
}

std::unique_ptr<BleConnection> QtBleBackend::connect(const QString &id, const BleConnection::Callbacks &callbacks)
{
    // An id that does not parse as an address fails before the worker thread is touched.
    const QBluetoothAddress address(id);
    if (address.isNull()) {
        qDebug() << "蓝牙设备标识无效：" << id;
        return nullptr;
    }
    QObject *ctx = context();
    auto answer = std::make_shared<Answer>();
    auto holder = std::make_shared<QPointer<QtBleDevice>>();
    post(ctx, [ctx, id, address, callbacks, answer, holder] {
        auto *device = new QtBleDevice(id, callbacks);
        // Parenting to the context keeps the device in the worker thread and ties it to the
        // backend's destructor.
        device->setParent(ctx);
        *holder = device;
        QBluetoothDeviceInfo info(address, QString(), 0);
        info.setCoreConfigurations(QBluetoothDeviceInfo::LowEnergyCoreConfiguration);
        QLowEnergyController *c = QLowEnergyController::createCentral(info, device);
        device->m_Controller = c;
        QObject::connect(c, &QLowEnergyController::connected, device, [device, answer] {
            device->m_Connected = true;
            answer->finish(true);
            if (device->m_Callbacks.connectionChanged)
                device->m_Callbacks.connectionChanged(true);
        });
        // Before connected, this fails the pending request; after it, finish is ignored, and only
        // a connection that had been up reports connectionChanged(false).
        QObject::connect(c, &QLowEnergyController::disconnected, device, [device, answer] {
            answer->finish(false);
            if (device->m_Connected && device->m_Callbacks.connectionChanged)
                device->m_Callbacks.connectionChanged(false);
            device->m_Connected = false;
        });
        // Fails a pending connect; after the answer is settled, errors are only logged.
        QObject::connect(c, QOverload<QLowEnergyController::Error>::of(&QLowEnergyController::error), device,
                         [c, answer](QLowEnergyController::Error e) {
                             qDebug() << "蓝牙连接失败：" << e << c->errorString();
                             answer->finish(false);
                         });
        c->connectToDevice();
    });
    // On failure or timeout the device, if made, loses its callbacks first, so the owner hears
    // nothing while it disconnects.
    if (!answer->wait(ConnectMs)) {
        // Whatever was made is released in its thread.
        post(ctx, [holder] {
            if (QtBleDevice *device = *holder) {
                device->m_Callbacks = {};
                if (device->m_Controller)
                    device->m_Controller->disconnectFromDevice();
                device->deleteLater();
            }
        });
        return nullptr;
    }
    // holder was set before connectToDevice, so a successful answer guarantees a device here.
    return std::unique_ptr<BleConnection>(new QtBleConnection(ctx, *holder));
}
