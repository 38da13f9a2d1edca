#pragma once

#include "BleBackend.h"

#include <QMutex>

class QThread;
class QObject;

// The Bluetooth LE layer on Qt Bluetooth (BlueZ on Linux).
//
// Qt's Bluetooth objects answer through signals of an event loop, while the
// callers (a transport thread, the GUI thread for the search) need one
// bounded blocking call. So every Qt Bluetooth object lives in one thread of
// this backend, the callers post their request there and wait for its
// answer with a deadline. A caller never runs a nested event loop: nothing
// queued for its own objects (the transport's next write or its close) can
// run in the middle of an operation. Notifications and connection changes
// are handed on from the backend's thread.
//
// The identifier of a device is its Bluetooth address text.
class QtBleBackend : public BleBackend
{
public:
    QtBleBackend();
    ~QtBleBackend() override;

    bool available() const override { return true; }
    Adapter adapter() override;
    bool scan(int scanMs, const std::function<void(const BleAdvertisement &)> &found) override;
    std::unique_ptr<BleConnection> connect(const QString &id, const BleConnection::Callbacks &callbacks) override;

    // Bounded waits, protocol milliseconds.
    static constexpr int ConnectMs = 10000;
    static constexpr int DiscoverMs = 10000;
    static constexpr int DescriptorMs = 3000;
    static constexpr int WriteMs = 2000;
    static constexpr int CloseMs = 3000;
    static constexpr int ScanMarginMs = 3000;

private:
    // The thread where the Qt Bluetooth objects live, started on first use,
    // and an object of that thread to post to.
    QObject *context();

    QMutex m_Mutex;
    QThread *m_Thread = nullptr;
    QObject *m_Context = nullptr;
};
