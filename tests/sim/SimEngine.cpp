#include "SimEngine.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// socat must not outlive a test that crashes: it is told to end with the
// thread that started it (the simulator's thread).
class SocatProcess : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override { ::prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

// Bytes that make no request are dropped after this much silence, like an
// RTU device resynchronising on the inter-frame gap. Short, so a driver's
// next request (after its reply wait, even sped up in tests) never lands in
// the discarded bytes of the last one.
constexpr int GarbageGapMs = 20;
// A request still incomplete after this much silence is dropped too; longer,
// since a request split by the link is still good.
constexpr int PartialGapMs = 200;
constexpr int PtyCutDelayMs = 100;

// termios speed of a baud rate; B0 for a rate termios has no constant for.
speed_t speedOf(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
    }
}

} // namespace

SimEngine::SimEngine(std::shared_ptr<SimLinkShared> shared, std::shared_ptr<SimProtocol> protocol)
    : shared_(std::move(shared)), protocol_(std::move(protocol))
{
    clock_.start();
}

SimEngine::~SimEngine()
{
    stop();
}

// ---- links ------------------------------------------------------------------

bool SimEngine::startTcp(quint16 port)
{
    if (server_) {
        QMutexLocker lock(&shared_->mutex);
        shared_->error = QStringLiteral("already serving TCP");
        return false;
    }
    server_ = new QTcpServer(this);
    if (!server_->listen(QHostAddress::LocalHost, port)) {
        QMutexLocker lock(&shared_->mutex);
        shared_->error = server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *s = server_->nextPendingConnection()) {
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            addLink(s, SimProtocol::Link::Tcp);
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                removeLink(s);
                s->deleteLater();
            });
        }
    });
    shared_->port = server_->serverPort();
    ensureStream();
    return true;
}

bool SimEngine::startPty()
{
    auto fail = [this](const QString &why) {
        QMutexLocker lock(&shared_->mutex);
        shared_->error = why;
        return false;
    };
    if (socat_)
        return fail(QStringLiteral("already serving a pty"));

    socat_ = new SocatProcess(this);
    socat_->setProcessChannelMode(QProcess::MergedChannels);
    socat_->start(QStringLiteral("socat"),
                  {QStringLiteral("-d"), QStringLiteral("-d"),
                   QStringLiteral("pty,raw,echo=0"), QStringLiteral("pty,raw,echo=0")});
    if (!socat_->waitForStarted(5000)) {
        const QString why = QStringLiteral("socat did not start: ") + socat_->errorString();
        stopPty();
        return fail(why);
    }
    // socat names both ends ("N PTY is /dev/pts/N") and then announces its
    // transfer loop, after which both ends carry data.
    static const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
    QString out;
    QDeadlineTimer deadline(5000);
    while (!out.contains(QLatin1String("starting data transfer loop")) && !deadline.hasExpired()) {
        if (socat_->state() != QProcess::Running)
            break;
        socat_->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        out += QString::fromLocal8Bit(socat_->readAll());
    }
    QStringList paths;
    for (auto it = ptyLine.globalMatch(out); it.hasNext();)
        paths << it.next().captured(1);
    if (paths.size() < 2 || !out.contains(QLatin1String("starting data transfer loop"))) {
        stopPty();
        return fail(QStringLiteral("socat gave no pty pair: ") + out.trimmed());
    }
    // Keep draining socat's notices so its output pipe never fills.
    connect(socat_, &QProcess::readyRead, this, [this] { socat_->readAll(); });
    // socat gone by itself (killed from outside): the pty is no more.
    connect(socat_, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            [this] { QTimer::singleShot(0, this, [this] { stopPty(); }); });

    serial_ = new QSerialPort(paths.at(1), this);
    if (!serial_->open(QIODevice::ReadWrite)) {
        const QString why = QStringLiteral("cannot open %1: %2").arg(paths.at(1), serial_->errorString());
        stopPty();
        return fail(why);
    }
    serial_->setBaudRate(QSerialPort::Baud115200);
    serial_->setDataBits(QSerialPort::Data8);
    serial_->setParity(QSerialPort::NoParity);
    serial_->setStopBits(QSerialPort::OneStop);
    serial_->setFlowControl(QSerialPort::NoFlowControl);
    addLink(serial_, SimProtocol::Link::Serial);
    {
        QMutexLocker lock(&shared_->mutex);
        shared_->ptyPath = paths.at(0);
    }
    watchLineSpeed();
    ensureStream();
    return true;
}

void SimEngine::watchLineSpeed()
{
    if (lineFd_ >= 0 || shared_->lineBaud.load() == 0)
        return;
    QString path;
    {
        QMutexLocker lock(&shared_->mutex);
        path = shared_->ptyPath;
    }
    // Opened before the driver's port (which takes the line exclusively);
    // the termios of a tty are shared by all its descriptors, so this one
    // sees the speed the driver sets. Never read: the driver gets every byte.
    if (!path.isEmpty())
        lineFd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
}

bool SimEngine::lineAtRequiredSpeed()
{
    const int baud = shared_->lineBaud.load();
    if (baud == 0)
        return true;
    termios t;
    if (lineFd_ < 0 || ::tcgetattr(lineFd_, &t) != 0)
        return false;
    return cfgetospeed(&t) == speedOf(baud);
}

void SimEngine::stopPty()
{
    if (lineFd_ >= 0) {
        ::close(lineFd_);
        lineFd_ = -1;
    }
    if (serial_) {
        removeLink(serial_);
        serial_->close();
        delete serial_;
        serial_ = nullptr;
    }
    if (socat_) {
        socat_->disconnect(this);
        if (socat_->state() != QProcess::NotRunning) {
            socat_->terminate();
            if (!socat_->waitForFinished(2000)) {
                socat_->kill();
                socat_->waitForFinished(2000);
            }
        }
        delete socat_;
        socat_ = nullptr;
    }
    QMutexLocker lock(&shared_->mutex);
    shared_->ptyPath.clear();
}

void SimEngine::addExternalLink(QIODevice *device, SimProtocol::Link kind)
{
    device->setParent(this);
    external_.append(device);
    addLink(device, kind);
    ensureStream();
}

void SimEngine::stop()
{
    setLive(false, 0);
    delete streamTimer_;
    streamTimer_ = nullptr;
    for (const QPointer<QIODevice> &d : qAsConst(external_)) {
        if (d) {
            removeLink(d);
            delete d;
        }
    }
    external_.clear();
    dropConnections();
    if (server_) {
        server_->close();
        delete server_;
        server_ = nullptr;
    }
    shared_->port = 0;
    stopPty();
    for (Link &l : links_) {
        delete l.idle;
        delete l.queueTimer;
    }
    links_.clear();
}

void SimEngine::dropConnections()
{
    const auto devices = links_.keys();
    for (QIODevice *d : devices) {
        if (auto *s = qobject_cast<QTcpSocket *>(d)) {
            removeLink(s);
            s->disconnect(this);
            s->abort();
            s->deleteLater();
        }
    }
}

void SimEngine::addLink(QIODevice *device, SimProtocol::Link kind)
{
    Link link;
    link.device = device;
    link.kind = kind;
    link.idle = new QTimer(this);
    link.idle->setSingleShot(true);
    connect(link.idle, &QTimer::timeout, this, [this, device] { onIdle(device); });
    links_.insert(device, link);
    connect(device, &QIODevice::readyRead, this, [this, device] { onReadyRead(device); });
    if (qobject_cast<QTcpSocket *>(device))
        ++shared_->connections;
}

SimEngine::Busy::~Busy()
{
    if (--engine_->busy_ == 0)
        engine_->eraseClosedLinks();
}

void SimEngine::removeLink(QIODevice *device)
{
    auto it = links_.find(device);
    if (it == links_.end() || it->closed)
        return;
    it->closed = true;
    it->idle->stop();
    // Bytes that were still waiting for their quiet gap are what the peer
    // sent last: log them as the gap would have, so no request is lost
    // because the peer closed first.
    if (!it->buffer.isEmpty()) {
        logRequest(it->buffer, QByteArray());
        it->buffer.clear();
    }
    if (it->queueTimer)
        it->queueTimer->stop();
    if (qobject_cast<QTcpSocket *>(device))
        --shared_->connections;
    if (busy_ == 0)
        eraseClosedLinks();
}

void SimEngine::eraseClosedLinks()
{
    for (auto it = links_.begin(); it != links_.end();) {
        if (!it->closed) {
            ++it;
            continue;
        }
        // Possibly from within one of these timers' own signals (sendQueued).
        it->idle->deleteLater();
        if (it->queueTimer)
            it->queueTimer->deleteLater();
        it = links_.erase(it);
    }
}

void SimEngine::onReadyRead(QIODevice *device)
{
    Busy busy(this);
    auto it = links_.find(device);
    if (it == links_.end() || it->closed)
        return;
    it->buffer += device->readAll();
    parse(*it);
    if (it->closed)
        return;
    if (it->garbage)
        it->idle->start(GarbageGapMs);
    else if (!it->buffer.isEmpty())
        it->idle->start(PartialGapMs);
    else
        it->idle->stop();
}

void SimEngine::onIdle(QIODevice *device)
{
    auto it = links_.find(device);
    if (it == links_.end() || it->buffer.isEmpty())
        return;
    // A partial frame or bytes that made no frame: log them as one invalid
    // request so a test can see what the driver sent, then start afresh.
    logRequest(it->buffer, QByteArray());
    it->buffer.clear();
    it->garbage = false;
}

void SimEngine::parse(Link &link)
{
    const SimProtocol::Link kind = link.kind;
    while (!link.closed && !link.garbage && !link.buffer.isEmpty()) {
        SimProtocol::Request request;
        request.link = kind;
        switch (protocol_->take(link.buffer, request)) {
        case SimProtocol::Take::NeedMore:
            return;
        case SimProtocol::Take::Garbage:
            link.garbage = true;
            return;
        case SimProtocol::Take::Request:
            handle(link, request);
            break;
        }
    }
}

void SimEngine::logRequest(const QByteArray &frame, const QByteArray &body)
{
    QMutexLocker lock(&shared_->mutex);
    shared_->requests.append(frame);
    shared_->bodies.append(body);
    // A long daq-sim session must not grow without bound: keep the newest.
    while (shared_->requests.size() > shared_->logLimit) {
        shared_->requests.removeFirst();
        shared_->bodies.removeFirst();
    }
}

void SimEngine::handle(Link &link, const SimProtocol::Request &request)
{
    logRequest(request.raw, request.body);
    // At another line speed an instrument hears noise: it stays silent.
    if (link.device == serial_ && !lineAtRequiredSpeed())
        return;
    QByteArray reply;
    if (!protocol_->answer(request, reply))
        return;
    const SimDelivery d = applyFaults(request, reply);
    if (d.send)
        deliver(link, d);
    QPointer<QIODevice> dev(link.device);
    for (const SimProtocol::Later &l : protocol_->later()) {
        const QByteArray bytes = l.bytes;
        QTimer::singleShot(d.delayMs + l.delayMs, this, [this, dev, bytes] {
            if (!dev)
                return;
            {
                QMutexLocker lock(&shared_->mutex);
                shared_->replies.append(bytes);
                while (shared_->replies.size() > shared_->logLimit)
                    shared_->replies.removeFirst();
            }
            writeNow(dev, bytes);
        });
    }
}

QList<SimFault> SimEngine::activeFaults(const SimProtocol::Request &request)
{
    QList<SimFault> active;
    QMutexLocker lock(&shared_->mutex);
    for (int i = 0; i < shared_->faults.size();) {
        SimFault &f = shared_->faults[i];
        if (!protocol_->matches(f, request)) {
            ++i;
            continue;
        }
        if (f.skip > 0) {
            --f.skip;
            ++i;
            continue;
        }
        active.append(f);
        if (f.times > 0 && --f.times == 0)
            shared_->faults.removeAt(i);
        else
            ++i;
    }
    return active;
}

SimDelivery SimEngine::applyFaults(const SimProtocol::Request &request, const QByteArray &reply)
{
    const QList<SimFault> active = activeFaults(request);
    // Faults on the reply's content and framing first (the protocol's),
    // then what replaces or follows it, then its delivery, whatever the
    // order they were injected in.
    SimDelivery d;
    d.frame = protocol_->wire(request, reply, active);
    for (const SimFault &f : active) {
        if (f.kind == SimFault::RawReply)
            d.frame = f.bytes;
    }
    for (const SimFault &f : active) {
        if (f.kind == SimFault::TrailingBytes)
            d.frame += f.bytes;
        else if (f.kind == SimFault::LeadingBytes)
            d.frame.prepend(f.bytes);
    }
    for (const SimFault &f : active) {
        switch (f.kind) {
        case SimFault::NoReply:
            d.send = false;
            break;
        case SimFault::LateReply:
            d.delayMs += f.delayMs;
            break;
        case SimFault::LaggingReply:
            d.delayMs += f.delayMs;
            d.inOrder = true;
            break;
        case SimFault::SplitReply:
            d.chunkSize = qMax(1, f.chunkSize);
            d.gapMs = f.delayMs;
            break;
        case SimFault::Truncated:
            d.frame = d.frame.left(d.frame.size() / 2);
            break;
        case SimFault::CloseMidReply:
            d.frame = d.frame.left(d.frame.size() / 2);
            d.closeAfter = true;
            break;
        default:
            break;
        }
    }
    return d;
}

void SimEngine::deliver(Link &link, const SimDelivery &d)
{
    {
        QMutexLocker lock(&shared_->mutex);
        shared_->replies.append(d.frame);
        while (shared_->replies.size() > shared_->logLimit)
            shared_->replies.removeFirst();
    }
    QIODevice *device = link.device;
    QPointer<QIODevice> dev(device);
    QList<QByteArray> pieces;
    if (d.chunkSize > 0) {
        for (int i = 0; i < d.frame.size(); i += d.chunkSize)
            pieces << d.frame.mid(i, d.chunkSize);
    } else {
        pieces << d.frame;
    }
    if (d.inOrder || !link.queue.isEmpty()) {
        // A module that has fallen behind answers in order: this reply leaves
        // no earlier than the ones still waiting.
        qint64 due = clock_.elapsed() + d.delayMs;
        if (!link.queue.isEmpty())
            due = qMax(due, link.queue.last().due);
        for (int i = 0; i < pieces.size(); ++i) {
            const bool last = i == pieces.size() - 1;
            link.queue.append(Outgoing{due + qint64(i) * d.gapMs, pieces.at(i), d.closeAfter && last});
        }
        if (!link.queueTimer) {
            link.queueTimer = new QTimer(this);
            link.queueTimer->setSingleShot(true);
            link.queueTimer->setTimerType(Qt::PreciseTimer);
            connect(link.queueTimer, &QTimer::timeout, this, [this, device] { sendQueued(device); });
        }
        if (!link.queueTimer->isActive())
            link.queueTimer->start(int(qMax<qint64>(0, link.queue.first().due - clock_.elapsed())));
        return;
    }
    if (d.delayMs == 0 && pieces.size() == 1) {
        writeNow(device, pieces.first());
        // Cut later: the parser may still be walking this link's buffer.
        if (d.closeAfter)
            QTimer::singleShot(0, this, [this, dev] { if (dev) cut(dev); });
        return;
    }
    for (int i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        const QByteArray piece = pieces.at(i);
        const bool closeAfter = d.closeAfter && last;
        QTimer::singleShot(d.delayMs + i * d.gapMs, this, [this, dev, piece, closeAfter] {
            if (!dev)
                return;
            writeNow(dev, piece);
            if (closeAfter)
                cut(dev);
        });
    }
}

void SimEngine::sendQueued(QIODevice *device)
{
    Busy busy(this);
    auto it = links_.find(device);
    if (it == links_.end() || it->closed)
        return;
    // Everything due leaves in one write, so replies that waited behind each
    // other arrive back to back.
    const qint64 now = clock_.elapsed();
    QByteArray bytes;
    bool closeAfter = false;
    while (!it->queue.isEmpty() && it->queue.first().due <= now && !closeAfter) {
        const Outgoing out = it->queue.takeFirst();
        bytes += out.bytes;
        closeAfter = out.closeAfter;
    }
    QPointer<QIODevice> dev(device);
    if (!bytes.isEmpty())
        writeNow(device, bytes);
    if (it->closed)
        return;
    if (closeAfter) {
        it->queue.clear();
        // Cut outside this timer's own signal: cutting removes the link and its timer.
        QTimer::singleShot(0, this, [this, dev] { if (dev) cut(dev); });
        return;
    }
    if (!it->queue.isEmpty())
        it->queueTimer->start(int(qMax<qint64>(0, it->queue.first().due - clock_.elapsed())));
}

void SimEngine::writeNow(QIODevice *device, const QByteArray &bytes)
{
    if (!device || !device->isOpen())
        return;
    device->write(bytes);
    if (auto *s = qobject_cast<QTcpSocket *>(device))
        s->flush();
    else if (auto *p = qobject_cast<QSerialPort *>(device))
        p->flush();
}

void SimEngine::cut(QIODevice *device)
{
    if (auto *s = qobject_cast<QTcpSocket *>(device)) {
        s->flush();
        s->disconnectFromHost();   // 'disconnected' removes the link
    } else if (device == serial_) {
        // A serial line cut mid-reply: the pair goes away like a pulled
        // adapter, and the driver's port sees its device vanish. socat gets
        // a moment to pass on the bytes already written.
        QTimer::singleShot(PtyCutDelayMs, this, [this, device] {
            if (device == serial_)
                stopPty();
        });
    }
}

void SimEngine::ensureStream()
{
    if (streamTimer_ || protocol_->streamPeriodMs() <= 0)
        return;
    streamTimer_ = new QTimer(this);
    streamTimer_->setSingleShot(true);
    streamTimer_->setTimerType(Qt::PreciseTimer);
    connect(streamTimer_, &QTimer::timeout, this, &SimEngine::onStream);
    streamTimer_->start(protocol_->streamPeriodMs());
}

void SimEngine::onStream()
{
    Busy busy(this);
    const auto devices = links_.keys();
    for (QIODevice *device : devices) {
        auto it = links_.find(device);
        if (it == links_.end() || it->closed)
            continue;
        SimProtocol::Request request;
        request.link = it->kind;
        QByteArray frame;
        if (!protocol_->stream(request, frame))
            continue;
        if (it->device == serial_ && !lineAtRequiredSpeed())
            continue;
        const SimDelivery d = applyFaults(request, frame);
        if (d.send)
            deliver(*it, d);
    }
    // The period is asked again each time: a test may speed the clock up.
    if (streamTimer_)
        streamTimer_->start(qMax(1, protocol_->streamPeriodMs()));
}

void SimEngine::setLive(bool on, int periodMs)
{
    if (!on) {
        delete liveTimer_;
        liveTimer_ = nullptr;
        return;
    }
    auto update = [this] { protocol_->live(clock_.elapsed() / 1000.0); };
    if (!liveTimer_) {
        liveTimer_ = new QTimer(this);
        connect(liveTimer_, &QTimer::timeout, this, update);
    }
    liveTimer_->start(qMax(10, periodMs));
    update();
}
