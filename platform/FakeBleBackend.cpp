/*
 * Simulates a Bluetooth LE backend for tests from a device list the test scripts. The backend and
 * every FakeConnection share one State through shared_ptr, so a connection stays usable after the
 * backend is destroyed, and one mutex guards all of it. connect adds a Connection record that
 * State and the returned FakeConnection both hold; closing or destroying the connection only marks
 * it closed. Delivering notifications, status changes and peer writes copies the callbacks under
 * the lock and calls them after it is released.
 */
#include "FakeBleBackend.h"

#include "Timing.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

// One connect call's record. open turns false on close() or destruction and never back; notifying
// turns true on the first successful enableNotify, for any characteristic, and is never reset.
struct Connection
{
    QString id;
    BleConnection::Callbacks callbacks;
    bool open = true;
    bool notifying = false;
};

} // namespace

struct FakeBleBackend::State
{
    mutable QMutex mutex;
    bool available = true;
    Adapter adapter = Adapter::On;
    bool scanFails = false;
    QList<Device> devices;
    // Write handlers by device id; a device without one confirms every write that reaches it.
    QHash<QString, std::function<bool(const QByteArray &)>> peers;
    // Every write that passed the index checks, per device id, including writes a writeFails
    // device then refuses; never cleared.
    QHash<QString, QList<QByteArray>> writes;
    QHash<QString, int> connects;
    QList<std::shared_ptr<Connection>> connections;
    int scans = 0;

    // The pointer goes into devices, so it is valid only while the mutex stays held, because
    // addDevice and removeDevice change the list.
    const Device *find(const QString &id) const
    {
        for (const Device &d : devices)
            if (d.id == id)
                return &d;
        return nullptr;
    }
    // open must match exactly, so false selects closed connections only; with notifyingOnly,
    // connections that never enabled a notification are skipped. The caller holds the mutex and
    // calls the returned copies after unlocking.
    QList<BleConnection::Callbacks> callbacksOf(const QString &id, bool open, bool notifyingOnly) const
    {
        QList<BleConnection::Callbacks> out;
        for (const auto &c : connections)
            if (c->id == id && c->open == open && (!notifyingOnly || c->notifying))
                out << c->callbacks;
        return out;
    }
};

namespace {

class FakeConnection : public BleConnection
{
public:
    FakeConnection(std::shared_ptr<FakeBleBackend::State> state, std::shared_ptr<Connection> c)
        : m_State(std::move(state)), m_Conn(std::move(c))
    {
    }
    // The record stays in State, now closed, so openConnections stops counting it.
    ~FakeConnection() override
    {
        QMutexLocker lock(&m_State->mutex);
        m_Conn->open = false;
    }

    // Fails when closed, when the device was removed, or with servicesFail. Otherwise uuids is
    // replaced by the services in declaration order, which fixes the indexes the other calls take.
    bool services(QList<QUuid> &uuids) override
    {
        QMutexLocker lock(&m_State->mutex);
        const FakeBleBackend::Device *d = device();
        if (!d || d->servicesFail)
            return false;
        uuids.clear();
        for (const auto &s : d->services)
            uuids << s.uuid;
        return true;
    }
    bool characteristics(int service, QList<BleCharacteristic> &out) override
    {
        QMutexLocker lock(&m_State->mutex);
        const FakeBleBackend::Device *d = device();
        if (!d || service < 0 || service >= d->services.size())
            return false;
        out.clear();
        for (const auto &c : d->services.at(service).characteristics)
            out << BleCharacteristic{c.uuid, c.properties};
        return true;
    }
    bool enableNotify(int service, int characteristic) override
    {
        QMutexLocker lock(&m_State->mutex);
        const FakeBleBackend::Device *d = device();
        if (!d || service < 0 || service >= d->services.size())
            return false;
        const auto &chars = d->services.at(service).characteristics;
        if (characteristic < 0 || characteristic >= chars.size() || chars.at(characteristic).descriptorFails)
            return false;
        // One flag per connection: after enabling any characteristic, notify() delivers every
        // notification of the device to it.
        m_Conn->notifying = true;
        return true;
    }
    bool write(int service, int characteristic, const QByteArray &bytes) override
    {
        std::function<bool(const QByteArray &)> peer;
        {
            QMutexLocker lock(&m_State->mutex);
            const FakeBleBackend::Device *d = device();
            if (!d || service < 0 || service >= d->services.size()
                || characteristic < 0 || characteristic >= d->services.at(service).characteristics.size())
                return false;
            // Recorded before the writeFails check, so writes() also shows the writes that were
            // refused.
            m_State->writes[m_Conn->id] << bytes;
            if (d->writeFails)
                return false;
            peer = m_State->peers.value(m_Conn->id);
        }
        // The handler is copied out and called unlocked, so a peer may call back into the backend,
        // for instance notify, without blocking on the mutex this thread would otherwise still
        // hold.
        return peer ? peer(bytes) : true;
    }
    // Always marks the connection closed; reports false only while the device exists and has
    // closeFails, so a removed device closes with true.
    bool close() override
    {
        QMutexLocker lock(&m_State->mutex);
        m_Conn->open = false;
        const FakeBleBackend::Device *d = m_State->find(m_Conn->id);
        return !(d && d->closeFails);
    }

private:
    // The device while this connection is open.
    const FakeBleBackend::Device *device() const
    {
        return m_Conn->open ? m_State->find(m_Conn->id) : nullptr;
    }

    std::shared_ptr<FakeBleBackend::State> m_State;
    std::shared_ptr<Connection> m_Conn;
};

} // namespace

QUuid FakeBleBackend::uuid16(quint16 value)
{
    return QUuid(value, 0x0000, 0x1000, 0x80, 0x00, 0x00, 0x80, 0x5F, 0x9B, 0x34, 0xFB);
}

FakeBleBackend::Device FakeBleBackend::instrument(const QString &name, const QString &id)
{
    Device d;
    d.name = name;
    d.id = id;
    d.services = {Service{uuid16(0xFFE0), {Characteristic{uuid16(0xFFE4), BleProperty::Notify}}},
                  Service{uuid16(0xFFE5),
                          {Characteristic{uuid16(0xFFE9), BleProperty::Write | BleProperty::WriteNoResponse}}}};
    return d;
}

FakeBleBackend::Device FakeBleBackend::singleService(const QString &name, const QString &id)
{
    Device d;
    d.name = name;
    d.id = id;
    d.services = {Service{uuid16(0xFFE0),
                          {Characteristic{uuid16(0xFFE4), BleProperty::Notify},
                           Characteristic{uuid16(0xFFE9), BleProperty::Write | BleProperty::WriteNoResponse}}}};
    return d;
}

FakeBleBackend::FakeBleBackend() : m_State(std::make_shared<State>())
{
}

FakeBleBackend::~FakeBleBackend() = default;

void FakeBleBackend::setAvailable(bool on)
{
    QMutexLocker lock(&m_State->mutex);
    m_State->available = on;
}

void FakeBleBackend::setAdapter(Adapter state)
{
    QMutexLocker lock(&m_State->mutex);
    m_State->adapter = state;
}

void FakeBleBackend::setScanFails(bool on)
{
    QMutexLocker lock(&m_State->mutex);
    m_State->scanFails = on;
}

// Replacing in place keeps the device's position in scans and lets open connections see the new
// layout and flags at their next call.
void FakeBleBackend::addDevice(const Device &device)
{
    QMutexLocker lock(&m_State->mutex);
    for (Device &d : m_State->devices) {
        if (d.id == device.id) {
            d = device;
            return;
        }
    }
    m_State->devices << device;
}

// Open connections to the removed device keep counting in openConnections, but every operation on
// them fails until a device with that id is added again.
void FakeBleBackend::removeDevice(const QString &id)
{
    QMutexLocker lock(&m_State->mutex);
    for (int i = 0; i < m_State->devices.size(); ++i) {
        if (m_State->devices.at(i).id == id) {
            m_State->devices.removeAt(i);
            return;
        }
    }
}

void FakeBleBackend::setPeer(const QString &id, std::function<bool(const QByteArray &)> peer)
{
    QMutexLocker lock(&m_State->mutex);
    m_State->peers[id] = std::move(peer);
}

// The result says whether any listener was found, even one whose notified callback is empty.
bool FakeBleBackend::notify(const QString &id, const QByteArray &bytes)
{
    QList<BleConnection::Callbacks> targets;
    {
        QMutexLocker lock(&m_State->mutex);
        targets = m_State->callbacksOf(id, true, true);
    }
    for (const auto &cb : qAsConst(targets))
        if (cb.notified)
            cb.notified(bytes);
    return !targets.isEmpty();
}

void FakeBleBackend::setConnectionStatus(const QString &id, bool connected)
{
    QList<BleConnection::Callbacks> targets;
    {
        QMutexLocker lock(&m_State->mutex);
        targets = m_State->callbacksOf(id, true, false);
    }
    for (const auto &cb : qAsConst(targets))
        if (cb.connectionChanged)
            cb.connectionChanged(connected);
}

// Each closed connection gets notified, then connectionChanged(true); open connections of the same
// id get nothing. Returns how many were reached.
int FakeBleBackend::notifyClosed(const QString &id, const QByteArray &bytes)
{
    QList<BleConnection::Callbacks> targets;
    {
        QMutexLocker lock(&m_State->mutex);
        targets = m_State->callbacksOf(id, false, false);
    }
    for (const auto &cb : qAsConst(targets)) {
        if (cb.notified)
            cb.notified(bytes);
        if (cb.connectionChanged)
            cb.connectionChanged(true);
    }
    return targets.size();
}

QList<QByteArray> FakeBleBackend::writes(const QString &id) const
{
    QMutexLocker lock(&m_State->mutex);
    return m_State->writes.value(id);
}

int FakeBleBackend::openConnections(const QString &id) const
{
    QMutexLocker lock(&m_State->mutex);
    int n = 0;
    for (const auto &c : m_State->connections)
        if (c->id == id && c->open)
            ++n;
    return n;
}

int FakeBleBackend::connectAttempts(const QString &id) const
{
    QMutexLocker lock(&m_State->mutex);
    return m_State->connects.value(id);
}

int FakeBleBackend::scans() const
{
    QMutexLocker lock(&m_State->mutex);
    return m_State->scans;
}

bool FakeBleBackend::available() const
{
    QMutexLocker lock(&m_State->mutex);
    return m_State->available;
}

BleBackend::Adapter FakeBleBackend::adapter()
{
    QMutexLocker lock(&m_State->mutex);
    return m_State->adapter;
}

// The attempt is counted before the failure check. Advertising devices are collected under the
// lock in list order, handed to found unlocked, and only then does the call block for scanMs.
bool FakeBleBackend::scan(int scanMs, const std::function<void(const BleAdvertisement &)> &found)
{
    QList<BleAdvertisement> ads;
    {
        QMutexLocker lock(&m_State->mutex);
        ++m_State->scans;
        if (m_State->scanFails)
            return false;
        for (const Device &d : qAsConst(m_State->devices))
            if (d.advertising)
                ads << BleAdvertisement{d.name, d.id, d.connectable};
    }
    for (const BleAdvertisement &ad : qAsConst(ads))
        found(ad);
    // A scan listens for its whole time.
    Timing::sleepMs(scanMs);
    return true;
}

// Every attempt is counted, including ones to unknown or connectFails devices, which yield null.
std::unique_ptr<BleConnection> FakeBleBackend::connect(const QString &id, const BleConnection::Callbacks &callbacks)
{
    QMutexLocker lock(&m_State->mutex);
    ++m_State->connects[id];
    const Device *d = m_State->find(id);
    if (!d || d->connectFails)
        return nullptr;
    auto c = std::make_shared<Connection>();
    c->id = id;
    c->callbacks = callbacks;
    // Closed connections stay listed: notifyClosed reaches them.
    m_State->connections << c;
    return std::unique_ptr<BleConnection>(new FakeConnection(m_State, c));
}
