#pragma once

// Internal to the simulator: the link layer (loopback TCP, the socat pty
// pair, the delivery faults and the request log) in the simulator's own
// thread, serving one SimProtocol. Tests use SimServer.h, SimText.h or
// SimLinkServer.h.

#include "SimFault.h"
#include "SimProtocol.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class QIODevice;
class QProcess;
class QSerialPort;
class QTcpServer;
class QTimer;

// The state the link layer shares between SimLinkServer (any thread) and
// SimEngine (the simulator's thread).
struct SimLinkShared
{
    std::atomic<int> port{0};
    std::atomic<int> connections{0};
    std::atomic<int> lineBaud{0};  // pty: answer only at this line speed; 0: any

    mutable QMutex mutex;          // guards everything below
    QList<SimFault> faults;
    QList<QByteArray> requests;
    QList<QByteArray> bodies;
    QList<QByteArray> replies;
    QString ptyPath;
    QString error;
    int logLimit = 100000;         // entries kept in each log
};

// What one reply turns into after the faults that apply to it.
struct SimDelivery
{
    QByteArray frame;
    bool send = true;
    bool closeAfter = false;  // cut the link after sending `frame`
    int delayMs = 0;
    bool inOrder = false;     // queue behind the replies still waiting (LaggingReply)
    int chunkSize = 0;        // 0: in one piece
    int gapMs = 0;
};

class SimEngine : public QObject
{
    Q_OBJECT
public:
    SimEngine(std::shared_ptr<SimLinkShared> shared, std::shared_ptr<SimProtocol> protocol);
    ~SimEngine() override;

    // Called in the engine's thread.
    bool startTcp(quint16 port);
    bool startPty();
    void stop();
    void dropConnections();
    void setLive(bool on, int periodMs);
    // Starts asking the protocol for its unsolicited frames, when it has any.
    void ensureStream();
    // Holds a descriptor on the driver's end of the pty while a line speed
    // is required, so the speed its last open set can be read.
    void watchLineSpeed();
    // Serves one more link of its own kind (a Bluetooth LE pipe); the engine
    // takes the device and deletes it in stop().
    void addExternalLink(QIODevice *device, SimProtocol::Link kind);

private:
    // A reply waiting in a link's queue, to leave at `due` (clock_ ms).
    struct Outgoing
    {
        qint64 due = 0;
        QByteArray bytes;
        bool closeAfter = false;
    };

    struct Link
    {
        QPointer<QIODevice> device;
        SimProtocol::Link kind = SimProtocol::Link::Tcp;
        QByteArray buffer;
        QTimer *idle = nullptr;
        bool garbage = false;
        // Replies of an instrument that has fallen behind, in the order they leave.
        QList<Outgoing> queue;
        QTimer *queueTimer = nullptr;
        // Gone while a handler still held it: erased once the handler returns.
        bool closed = false;
    };

    // Marks the engine busy with a link for the life of a handler that holds
    // one; a link removed meanwhile is erased when the outermost one ends.
    class Busy
    {
    public:
        explicit Busy(SimEngine *engine) : engine_(engine) { ++engine_->busy_; }
        ~Busy();
        Busy(const Busy &) = delete;
        Busy &operator=(const Busy &) = delete;

    private:
        SimEngine *engine_;
    };

    void addLink(QIODevice *device, SimProtocol::Link kind);
    void removeLink(QIODevice *device);
    void eraseClosedLinks();
    void onReadyRead(QIODevice *device);
    void onIdle(QIODevice *device);
    void parse(Link &link);
    void handle(Link &link, const SimProtocol::Request &request);
    void logRequest(const QByteArray &frame, const QByteArray &body);
    // The faults that apply to the request, each spending one of its times.
    QList<SimFault> activeFaults(const SimProtocol::Request &request);
    SimDelivery applyFaults(const SimProtocol::Request &request, const QByteArray &reply);
    void deliver(Link &link, const SimDelivery &d);
    void sendQueued(QIODevice *device);
    void writeNow(QIODevice *device, const QByteArray &bytes);
    void cut(QIODevice *device);
    void stopPty();
    void onStream();
    // Whether the driver's end of the pty is set to the required speed.
    bool lineAtRequiredSpeed();

    std::shared_ptr<SimLinkShared> shared_;
    std::shared_ptr<SimProtocol> protocol_;
    QTcpServer *server_ = nullptr;
    QProcess *socat_ = nullptr;
    QSerialPort *serial_ = nullptr;
    int lineFd_ = -1;              // the driver's end of the pty, for its termios
    QHash<QIODevice *, Link> links_;
    // Handlers running that hold a Link of links_: a write can make a socket
    // report its end at once ('disconnected' within the write), and the link
    // must outlive the handler that is still using it.
    int busy_ = 0;
    QTimer *liveTimer_ = nullptr;
    QTimer *streamTimer_ = nullptr;
    QList<QPointer<QIODevice>> external_;
    QElapsedTimer clock_;
};
