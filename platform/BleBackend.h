#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

// The Bluetooth LE layer of the platform: adapter state, the advertisement
// scan and GATT connections, as small blocking operations. The link that
// speaks to the instruments (services FFE0/FFE5, one notify and one write
// characteristic) is built on top of it in the instrument framework; this
// layer knows nothing of those rules.
//
// Every operation blocks its calling thread until the platform has answered
// or its bounded wait has passed, and reports failure as a false result or a
// null object (the platform's error goes to the log). Notifications and
// connection changes arrive on the platform's own threads.
//
// One backend serves the process: the Qt Bluetooth one by default, a
// scripted fake (FakeBleBackend) in tests.

struct BleAdvertisement
{
    QString name;
    QString id;              // the platform's identifier of the device
    bool connectable = true; // a connectable undirected advertisement
};

// GATT characteristic property bits, as the devices report them.
namespace BleProperty {
constexpr int Read = 0x02;
constexpr int WriteNoResponse = 0x04;
constexpr int Write = 0x08;
constexpr int Notify = 0x10;
constexpr int Indicate = 0x20;
} // namespace BleProperty

struct BleCharacteristic
{
    QUuid uuid;
    int properties = 0;      // BleProperty bits
};

// An open connection to one device. Services and characteristics are
// addressed by their index in the lists the connection reported. The
// destructor releases the device (closing it when close() was not called).
class BleConnection
{
public:
    struct Callbacks
    {
        // One value-changed notification of a characteristic whose
        // notifications were enabled.
        std::function<void(const QByteArray &)> notified;
        // The device's connection status changed (true: connected).
        std::function<void(bool)> connectionChanged;
    };

    virtual ~BleConnection() = default;

    // The device's GATT services, read from the device (not a cache).
    virtual bool services(QList<QUuid> &uuids) = 0;
    virtual bool characteristics(int service, QList<BleCharacteristic> &out) = 0;
    // Writes the client configuration descriptor with "notify"; from then on
    // the characteristic's notifications go to Callbacks::notified. False
    // when the descriptor write failed.
    virtual bool enableNotify(int service, int characteristic) = 0;
    // Writes with response: true only once the device has confirmed the
    // write, false when it failed or no confirmation came in time.
    virtual bool write(int service, int characteristic, const QByteArray &bytes) = 0;
    // Closes the device; false when the platform raised an error (the device
    // is released either way).
    virtual bool close() = 0;
};

class BleBackend
{
public:
    enum class Adapter {
        Missing,       // no adapter at all
        NoLowEnergy,   // an adapter without Bluetooth LE
        RadioOff,      // the radio is switched off
        RadioUnknown,  // the radio state could not be read (a scan is still tried)
        On
    };

    virtual ~BleBackend() = default;

    // Whether this program has a Bluetooth LE layer on this system at all
    // (an adapter may still be missing). Cheap; any thread.
    virtual bool available() const = 0;
    virtual Adapter adapter() = 0;
    // Listens for advertisements for scanMs (a protocol duration, Timing)
    // and calls found for each, on the platform's thread. Blocks the caller
    // for the whole scan. False when the scan could not run.
    virtual bool scan(int scanMs, const std::function<void(const BleAdvertisement &)> &found) = 0;
    // Connects to the device with this identifier. Null when it cannot be
    // reached. The callbacks run on the platform's threads while the
    // connection lives; one may still be on its way while the connection
    // is destroyed, so the owner guards what they reach.
    virtual std::unique_ptr<BleConnection> connect(const QString &id,
                                                   const BleConnection::Callbacks &callbacks) = 0;

    // The backend of the process (created on first use).
    static std::shared_ptr<BleBackend> instance();
    // Tests: installs a backend; null goes back to the default.
    static void install(std::shared_ptr<BleBackend> backend);
};
