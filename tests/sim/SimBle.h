#pragma once

#include "FakeBleBackend.h"

#include <QIODevice>
#include <QMutex>
#include <QPointer>

#include <memory>

// A simulated instrument's end of a Bluetooth LE link on the fake backend
// (FakeBleBackend), as one more link of the simulator's link layer: what the
// program writes to the device's write characteristic comes out of this
// device for the protocol to read, and what the simulator writes leaves as
// notifications of the device's notify characteristic, at most `mtu` bytes
// each (a notification carries 20 bytes at the default ATT MTU, so a longer
// frame reaches the program in pieces, as it does over the air).
//
// Lives in the simulator's thread; the program's writes arrive in its
// transport thread and are handed over under a lock.
class SimBlePipe : public QIODevice
{
    Q_OBJECT
public:
    SimBlePipe(std::shared_ptr<FakeBleBackend> backend, const FakeBleBackend::Device &device, int mtu = 20);
    ~SimBlePipe() override;

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    struct Inbox
    {
        QMutex mutex;
        QByteArray bytes;
        QPointer<SimBlePipe> pipe;
    };

    std::shared_ptr<FakeBleBackend> backend_;
    QString id_;
    int mtu_;
    std::shared_ptr<Inbox> inbox_;
};
