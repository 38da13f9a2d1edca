#pragma once

#include "CommLink.h"

#include <QStringList>

#include <functional>
#include <memory>

class BleConnection;

// The Bluetooth LE link of the instruments that speak it (the Jorvel
// collector, the reference thermometer): services FFE0 and FFE5 with exactly
// one notify-only characteristic and exactly one write characteristic
// between them. Built on the platform's Bluetooth LE layer (BleBackend).
//
// Each link holds its own device, so a second instrument on Bluetooth LE,
// or a transport made only for a search, leaves a live link alone. The
// link's notifications and connection changes come on the platform's
// threads; they reach the transport only while the link is open, never
// after Close (nor after the transport is gone, which closes its link).
//
// "BLE.ini" in the working directory remembers the device opened last
// ("/Config/Name") and the identifier of every device a search found, in a
// group named after the device ("/<name>/ID"; IniGroup escapes the
// characters QSettings reads as group separators).
class BleLink : public CommLink
{
public:
    explicit BleLink(LinkSink *sink);
    ~BleLink() override;

    Kind kind() const override { return Ble; }
    // Opens the device remembered under this name. Blocks the transport
    // thread while the platform connects and lists the services.
    bool Open(const QString &name, int) override;
    // Sends the bytes to the write characteristic and waits for the device
    // to confirm them; an unconfirmed write marks the link closed.
    void Write(const QByteArray &bytes) override;
    void Close() override;

    // Device search (about 1.5 s, on the calling thread): the names of the
    // connectable devices nearby in the order found, each once, plus the
    // name opened last when it was not seen. With Bluetooth LE unusable (no
    // adapter, radio off) only that remembered name.
    static QStringList Search();

    // Asked, on the search's thread, when a remembered device name is now
    // found with another identifier (a replaced or re-paired device): true
    // binds the name to the new identifier. Without a question installed,
    // or when it answers false, the name keeps its identifier.
    using RebindQuestion = std::function<bool(const QString &name)>;
    static void SetRebindQuestion(RebindQuestion question);

    // The "BLE.ini" group of a device name.
    static QString IniGroup(const QString &name);

    // How long a search listens (protocol ms).
    static constexpr int ScanMs = 1500;

private:
    struct Gate;
    void release();

    std::shared_ptr<Gate> m_Gate;
    std::unique_ptr<BleConnection> m_Device;
    int m_Step = 0;
    int m_NotifyService = -1;
    int m_NotifyCharacteristic = -1;
    int m_WriteService = -1;
    int m_WriteCharacteristic = -1;
};
