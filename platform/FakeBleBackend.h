#pragma once

#include "BleBackend.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// A scripted Bluetooth LE layer for tests: devices with the GATT layout a
// test describes (services, characteristics and their property bits, a
// client configuration descriptor that refuses writes), advertised to
// scans, connected, written to and notifying on the test's command.
//
//   auto ble = std::make_shared<FakeBleBackend>();
//   ble->addDevice(FakeBleBackend::instrument("OV-0001", "AA:BB:CC:00:00:01"));
//   BleBackend::install(ble);
//   ...
//   ble->notify("AA:BB:CC:00:00:01", frame);     // to every subscriber
//   ble->writes("AA:BB:CC:00:00:01");           // what the program wrote
//
// Writes are answered at once (in the writer's thread); notifications and
// connection changes are delivered in the thread of the test call that
// makes them. Thread-safe.
class FakeBleBackend : public BleBackend
{
public:
    struct Characteristic
    {
        QUuid uuid;
        int properties = 0;           // BleProperty bits
        bool descriptorFails = false; // the client configuration write is refused
    };
    struct Service
    {
        QUuid uuid;
        QList<Characteristic> characteristics;
    };
    struct Device
    {
        QString name;
        QString id;
        QList<Service> services;
        bool advertising = true;      // seen by scans
        bool connectable = true;      // its advertisements are connectable
        bool connectFails = false;    // a connection attempt finds nobody
        bool servicesFail = false;    // the service query raises an error
        bool closeFails = false;      // closing raises an error
        bool writeFails = false;      // writes are not confirmed
    };

    // 0000xxxx-0000-1000-8000-00805F9B34FB: a 16-bit UUID in its long form.
    static QUuid uuid16(quint16 value);
    // The instruments' layout: service FFE0 with the notify characteristic
    // FFE4 (notify only), service FFE5 with the write characteristic FFE9
    // (write and write without response).
    static Device instrument(const QString &name, const QString &id);
    // Both characteristics in service FFE0.
    static Device singleService(const QString &name, const QString &id);

    FakeBleBackend();
    ~FakeBleBackend() override;

    // ---- script ---------------------------------------------------------------
    void setAvailable(bool on);
    void setAdapter(Adapter state);
    void setScanFails(bool on);
    void addDevice(const Device &device);    // replaces a device of the same id
    void removeDevice(const QString &id);
    // What the device does with a write: the handler's result confirms it
    // (false: the write fails). Called in the writer's thread.
    void setPeer(const QString &id, std::function<bool(const QByteArray &)> peer);
    // A notification from the device on its enabled characteristics; false
    // when no open connection listens.
    bool notify(const QString &id, const QByteArray &bytes);
    // The device's connection status changes (true: connected again).
    void setConnectionStatus(const QString &id, bool connected);
    // A notification the platform still delivers to connections that were
    // already closed (one on its way while the owner closed or went away).
    int notifyClosed(const QString &id, const QByteArray &bytes);

    // ---- observe --------------------------------------------------------------
    QList<QByteArray> writes(const QString &id) const;
    int openConnections(const QString &id) const;   // connected and not yet released
    int connectAttempts(const QString &id) const;
    int scans() const;

    // ---- BleBackend -------------------------------------------------------------
    bool available() const override;
    Adapter adapter() override;
    bool scan(int scanMs, const std::function<void(const BleAdvertisement &)> &found) override;
    std::unique_ptr<BleConnection> connect(const QString &id, const BleConnection::Callbacks &callbacks) override;

    struct State;

private:
    std::shared_ptr<State> m_State;
};
