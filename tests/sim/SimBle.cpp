/*
 * Makes a QIODevice out of the device end of the fake BLE backend. The backend's peer callback
 * appends what the program writes to a mutex-guarded Inbox and queues readyRead on the pipe's
 * thread. Reads drain that inbox, and writes leave as notifications of at most mtu_ bytes.
 */
#include "SimBle.h"

#include <QMutexLocker>

SimBlePipe::SimBlePipe(std::shared_ptr<FakeBleBackend> backend, const FakeBleBackend::Device &device, int mtu)
    : backend_(std::move(backend)), id_(device.id), mtu_(qMax(1, mtu)), inbox_(std::make_shared<Inbox>())
{
    inbox_->pipe = this;
    open(QIODevice::ReadWrite | QIODevice::Unbuffered);
    backend_->addDevice(device);
    // The callback holds the Inbox, not the pipe, so it stays usable after the pipe is gone and
    // then returns false.
    std::shared_ptr<Inbox> inbox = inbox_;
    backend_->setPeer(id_, [inbox](const QByteArray &bytes) {
        QMutexLocker lock(&inbox->mutex);
        if (!inbox->pipe)
            return false;   // nobody at the device's end: not confirmed
        inbox->bytes += bytes;
        QPointer<SimBlePipe> pipe = inbox->pipe;
        QMetaObject::invokeMethod(inbox->pipe, [pipe] {
            if (pipe)
                emit pipe->readyRead();
        }, Qt::QueuedConnection);
        return true;
    });
}

SimBlePipe::~SimBlePipe()
{
    {
        // The pointer is cleared under the lock before the peer is unregistered, so a callback
        // already running either finishes its append or sees null.
        QMutexLocker lock(&inbox_->mutex);
        inbox_->pipe = nullptr;
    }
    backend_->setPeer(id_, nullptr);
    backend_->removeDevice(id_);
}

qint64 SimBlePipe::bytesAvailable() const
{
    QMutexLocker lock(&inbox_->mutex);
    return inbox_->bytes.size() + QIODevice::bytesAvailable();
}

qint64 SimBlePipe::readData(char *data, qint64 maxSize)
{
    QMutexLocker lock(&inbox_->mutex);
    const qint64 n = qMin<qint64>(maxSize, inbox_->bytes.size());
    memcpy(data, inbox_->bytes.constData(), size_t(n));
    inbox_->bytes.remove(0, int(n));
    return n;
}

qint64 SimBlePipe::writeData(const char *data, qint64 size)
{
    const QByteArray bytes(data, int(size));
    // Example: a 45-byte write with mtu 20 leaves as notifications of 20, 20 and 5 bytes.
    for (int i = 0; i < bytes.size(); i += mtu_)
        backend_->notify(id_, bytes.mid(i, mtu_));
    return size;
}
