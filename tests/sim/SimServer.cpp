#include "SimServer.h"

#include "SimEngine.h"

#include <QMutexLocker>
#include <QThread>

namespace {

template <typename F>
void runInEngine(QThread *thread, SimEngine *engine, F &&f)
{
    if (QThread::currentThread() == thread)
        f();
    else
        QMetaObject::invokeMethod(engine, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

} // namespace

SimServer::SimServer(const QString &model) : shared_(std::make_shared<SimShared>())
{
    if (const SimModel *m = SimModels::find(model))
        shared_->model = *m;
    shared_->answersUnitZero = shared_->model.answersUnitZero;
    resetRegisters();

    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("daq-sim"));
    engine_ = new SimEngine(shared_);
    engine_->moveToThread(thread_);
    // The engine owns sockets, the serial port and socat: they are closed and
    // deleted in its own thread, as that thread finishes.
    QObject::connect(thread_, &QThread::finished, engine_, &QObject::deleteLater);
    thread_->start();
}

SimServer::~SimServer()
{
    stop();
    thread_->quit();
    thread_->wait();
    delete thread_;
}

bool SimServer::isValid() const { return !shared_->model.name.isEmpty(); }
const SimModel &SimServer::model() const { return shared_->model; }

void SimServer::setFraming(Framing framing) { shared_->rtu = framing == Framing::Rtu; }
SimServer::Framing SimServer::framing() const
{
    return shared_->rtu ? Framing::Rtu : Framing::Mbap;
}

void SimServer::setAddress(quint8 address)
{
    shared_->address = address;
    shared_->registers.setAddressByte(shared_->model.addressRegister, address);
}

quint8 SimServer::address() const { return quint8(shared_->address.load()); }

void SimServer::restart()
{
    shared_->address = shared_->registers.addressByte(shared_->model.addressRegister);
}

void SimServer::setAnswersUnitZero(bool on) { shared_->answersUnitZero = on; }

bool SimServer::startTcp(quint16 port)
{
    if (!isValid())
        return false;
    bool ok = false;
    runInEngine(thread_, engine_, [&] { ok = engine_->startTcp(port); });
    return ok;
}

quint16 SimServer::port() const { return quint16(shared_->port.load()); }

bool SimServer::startPty()
{
    if (!isValid())
        return false;
    bool ok = false;
    runInEngine(thread_, engine_, [&] { ok = engine_->startPty(); });
    return ok;
}

QString SimServer::ptyPath() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->ptyPath;
}

bool SimServer::setBaudRate(int baud)
{
    static const QList<int> rates{0, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
    if (!rates.contains(baud))
        return false;
    shared_->lineBaud = baud;
    runInEngine(thread_, engine_, [&] { engine_->watchLineSpeed(); });
    return true;
}

int SimServer::baudRate() const { return shared_->lineBaud.load(); }

void SimServer::stop()
{
    runInEngine(thread_, engine_, [&] { engine_->stop(); });
}

void SimServer::dropConnections()
{
    runInEngine(thread_, engine_, [&] { engine_->dropConnections(); });
}

int SimServer::connectionCount() const { return shared_->connections.load(); }

QString SimServer::errorString() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->error;
}

SimRegisters &SimServer::registers() { return shared_->registers; }

void SimServer::resetRegisters()
{
    SimRegisters &regs = shared_->registers;
    regs.resize(shared_->model.registerCount);
    regs.clear();
    SimModels::initialise(regs, shared_->model);
    shared_->address = isValid() ? regs.addressByte(shared_->model.addressRegister) : 0;
}

void SimServer::setLiveValues(bool on, int periodMs)
{
    runInEngine(thread_, engine_, [&] { engine_->setLive(on, periodMs); });
}

void SimServer::injectFault(const SimFault &fault)
{
    QMutexLocker lock(&shared_->mutex);
    if (fault.times != 0)
        shared_->faults.append(fault);
}

void SimServer::clearFaults()
{
    QMutexLocker lock(&shared_->mutex);
    shared_->faults.clear();
}

int SimServer::pendingFaults() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->faults.size();
}

QList<QByteArray> SimServer::requests() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->requests;
}

QList<QByteArray> SimServer::requestBodies() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->bodies;
}

int SimServer::requestCount() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->requests.size();
}

QByteArray SimServer::lastRequest() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->requests.isEmpty() ? QByteArray() : shared_->requests.last();
}

void SimServer::clearRequests()
{
    QMutexLocker lock(&shared_->mutex);
    shared_->requests.clear();
    shared_->bodies.clear();
    shared_->replies.clear();
}

QList<QByteArray> SimServer::replies() const
{
    QMutexLocker lock(&shared_->mutex);
    return shared_->replies;
}

void SimServer::setLogLimit(int entries)
{
    QMutexLocker lock(&shared_->mutex);
    shared_->logLimit = qMax(1, entries);
}
