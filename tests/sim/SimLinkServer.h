#pragma once

#include "FakeBleBackend.h"
#include "SimFault.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class SimEngine;
class SimProtocol;
struct SimLinkShared;

// A simulated instrument on the simulator's link layer: one protocol
// (SimProtocol) served over loopback TCP, a socat pseudo-terminal pair
// and/or a device of the fake Bluetooth LE backend, with injected faults and
// a log of every request. SimServer (the
// Modbus collectors) and SimTextServer (the text-command collectors) are
// this with their protocol and its data.
//
// The server runs in a thread of its own with its own event loop, so a
// driver may block its calling thread while the simulator answers. Every
// member may be called from any thread.
class SimLinkServer
{
public:
    explicit SimLinkServer(std::shared_ptr<SimProtocol> protocol);
    virtual ~SimLinkServer();               // stop()
    SimLinkServer(const SimLinkServer &) = delete;
    SimLinkServer &operator=(const SimLinkServer &) = delete;

    // A server of an instrument the protocol does not know serves nothing
    // (start* fail).
    bool isValid() const;

    // ---- links -------------------------------------------------------------
    bool startTcp(quint16 port = 0);        // 0: a free port; loopback only
    quint16 port() const;                   // 0 when not serving TCP
    bool startPty();                        // socat pty pair; the simulator opens one end
    QString ptyPath() const;                // the end a driver opens; empty when none
    // A device of the fake Bluetooth LE backend: the program's writes to it
    // are requests, the replies leave as its notifications of at most `mtu`
    // bytes each. The device is taken off the backend by stop().
    bool startBle(std::shared_ptr<FakeBleBackend> backend, const FakeBleBackend::Device &device,
                  int mtu = 20);
    // Over the pty, answer only while the driver's end is set to this line
    // speed, as an instrument set to that baud rate does (0, the default:
    // any speed). False for a rate without a termios speed.
    bool setBaudRate(int baud);
    int baudRate() const;
    void stop();                            // closes links, ends socat; idempotent
    void dropConnections();                 // cut every TCP client (server keeps listening)
    int connectionCount() const;            // open TCP clients
    QString errorString() const;            // why the last start failed

    // daq-sim: move the instrument's readings a little every periodMs.
    void setLiveValues(bool on, int periodMs = 1000);

    // ---- faults --------------------------------------------------------------
    void injectFault(const SimFault &fault);
    void clearFaults();
    int pendingFaults() const;              // faults not yet spent

    // ---- request log -----------------------------------------------------------
    // Raw bytes of every request received, in order, framing included.
    // Bytes that make no valid request are logged too, as one entry per
    // burst (a burst ends after 20 ms of silence; an incomplete request
    // after 200 ms).
    QList<QByteArray> requests() const;
    // The same requests as the protocol reads them (Modbus: unit address +
    // PDU, the same for both framings; text: the line without its end);
    // empty entries for invalid requests.
    QList<QByteArray> requestBodies() const;
    int requestCount() const;
    QByteArray lastRequest() const;
    void clearRequests();
    // Replies actually sent (after faults), for debugging a test.
    QList<QByteArray> replies() const;
    // Entries kept in each log (oldest dropped first); default 100000.
    void setLogLimit(int entries);

protected:
    // Runs f in the simulator's thread and waits for it.
    void runInEngine(const std::function<void()> &f);

private:
    std::shared_ptr<SimLinkShared> link_;
    std::shared_ptr<SimProtocol> protocol_;
    QThread *thread_ = nullptr;
    SimEngine *engine_ = nullptr;
};
