/*
 * Runs one SimProtocol in a dedicated thread. SimEngine lives in that thread and does all link
 * work. Every operation that touches sockets, the pty or BLE goes through runInEngine(), which
 * blocks until the engine has done it. Fault lists, request and reply logs, port, baud rate and
 * connection count sit in the shared SimLinkShared object, either under its mutex or as atomics,
 * so they can be read without entering the engine. Teardown is stop(), then ending the thread,
 * which deletes the engine.
 */
#include "SimLinkServer.h"

#include "SimBle.h"
#include "SimEngine.h"

#include <QMutexLocker>
#include <QThread>

SimLinkServer::SimLinkServer(std::shared_ptr<SimProtocol> protocol)
    : link_(std::make_shared<SimLinkShared>()), protocol_(std::move(protocol))
{
    // The thread has no parent; the destructor deletes it after waiting for it.
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("daq-sim"));
    engine_ = new SimEngine(link_, protocol_);
    engine_->moveToThread(thread_);
    // The engine owns sockets, the serial port and socat: they are closed and
    // deleted in its own thread, as that thread finishes.
    QObject::connect(thread_, &QThread::finished, engine_, &QObject::deleteLater);
    // The thread is started here because the blocking queued calls in runInEngine need a running
    // event loop in it.
    thread_->start();
}

SimLinkServer::~SimLinkServer()
{
    // Links are closed in the engine thread before its loop is asked to quit.
    stop();
    thread_->quit();
    thread_->wait();
    delete thread_;
}

void SimLinkServer::runInEngine(const std::function<void()> &f)
{
    // Called from the engine thread itself, f runs directly, because a blocking queued call into
    // one's own thread would never return.
    if (QThread::currentThread() == thread_)
        f();
    else
        QMetaObject::invokeMethod(engine_, f, Qt::BlockingQueuedConnection);
}

bool SimLinkServer::isValid() const { return protocol_ && protocol_->isValid(); }

bool SimLinkServer::startTcp(quint16 port)
{
    if (!isValid())
        return false;
    bool ok = false;
    // Capturing ok by reference works because runInEngine returns only after the lambda has run.
    runInEngine([&] { ok = engine_->startTcp(port); });
    return ok;
}

quint16 SimLinkServer::port() const { return quint16(link_->port.load()); }

bool SimLinkServer::startPty()
{
    if (!isValid())
        return false;
    bool ok = false;
    runInEngine([&] { ok = engine_->startPty(); });
    return ok;
}

bool SimLinkServer::startBle(std::shared_ptr<FakeBleBackend> backend, const FakeBleBackend::Device &device,
                             int mtu)
{
    if (!isValid() || !backend)
        return false;
    // Once the server is valid and a backend is given, this always reports success; the pipe is
    // created and registered inside the engine thread.
    runInEngine([&] { engine_->addExternalLink(new SimBlePipe(backend, device, mtu), SimProtocol::Link::Ble); });
    return true;
}

QString SimLinkServer::ptyPath() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->ptyPath;
}

bool SimLinkServer::setBaudRate(int baud)
{
    // 0 means any line speed; the other entries are the accepted baud rates.
    static const QList<int> rates{0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    if (!rates.contains(baud))
        return false;
    // The shared rate is stored before the engine is asked to recheck the line, so the check sees
    // the new value.
    link_->lineBaud = baud;
    runInEngine([&] { engine_->watchLineSpeed(); });
    return true;
}

int SimLinkServer::baudRate() const { return link_->lineBaud.load(); }

void SimLinkServer::stop()
{
    runInEngine([&] { engine_->stop(); });
}

void SimLinkServer::dropConnections()
{
    runInEngine([&] { engine_->dropConnections(); });
}

int SimLinkServer::connectionCount() const { return link_->connections.load(); }

QString SimLinkServer::errorString() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->error;
}

void SimLinkServer::setLiveValues(bool on, int periodMs)
{
    runInEngine([&] { engine_->setLive(on, periodMs); });
}

void SimLinkServer::injectFault(const SimFault &fault)
{
    QMutexLocker lock(&link_->mutex);
    // A fault with zero uses is never stored, so it cannot show up in pendingFaults().
    if (fault.times != 0)
        link_->faults.append(fault);
}

void SimLinkServer::clearFaults()
{
    QMutexLocker lock(&link_->mutex);
    link_->faults.clear();
}

int SimLinkServer::pendingFaults() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->faults.size();
}

QList<QByteArray> SimLinkServer::requests() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->requests;
}

QList<QByteArray> SimLinkServer::requestBodies() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->bodies;
}

int SimLinkServer::requestCount() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->requests.size();
}

QByteArray SimLinkServer::lastRequest() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->requests.isEmpty() ? QByteArray() : link_->requests.last();
}

void SimLinkServer::clearRequests()
{
    QMutexLocker lock(&link_->mutex);
    // All three logs are cleared together under one lock, so their entries stay aligned.
    link_->requests.clear();
    link_->bodies.clear();
    link_->replies.clear();
}

QList<QByteArray> SimLinkServer::replies() const
{
    QMutexLocker lock(&link_->mutex);
    return link_->replies;
}

void SimLinkServer::setLogLimit(int entries)
{
    QMutexLocker lock(&link_->mutex);
    // The limit is at least one entry.
    link_->logLimit = qMax(1, entries);
}
