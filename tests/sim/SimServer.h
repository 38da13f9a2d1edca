#pragma once

#include "SimFault.h"
#include "SimModels.h"
#include "SimRegisters.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class QThread;
class SimEngine;
struct SimShared;

// A simulated Modbus collector serving one model's registers over loopback
// TCP and/or a socat pseudo-terminal pair, in RTU framing (CRC-16/MODBUS) or
// Modbus TCP framing (MBAP header). It speaks what the collectors speak,
// including what standard servers refuse: the function-10 echo with byte
// count and data, function-03 reads longer than 125 registers (byte-count
// byte then holds the low 8 bits) and the address probe to unit 00.
//
// The server runs in a thread of its own with its own event loop, so a
// driver may block its calling thread while the simulator answers. Every
// member may be called from any thread.
//
//   SimServer sim("Arvel-12-4");
//   QVERIFY(sim.startTcp());               // or sim.startPty()
//   driver->Open("网络", "127.0.0.1", QString::number(sim.port()), result);
//   sim.registers().setFloat64(0x0019, 21.5);
//   sim.injectFault(SimFault::noReply(1));
//   QCOMPARE(sim.requests().last().toHex(), QByteArray("01030019004095fd"));
class SimServer
{
public:
    enum class Framing { Rtu, Mbap };

    // An unknown model text gives a server with isValid() false that serves
    // nothing (start* fail).
    explicit SimServer(const QString &model = QStringLiteral("Arvel-12-4"));
    ~SimServer();                           // stop()
    SimServer(const SimServer &) = delete;
    SimServer &operator=(const SimServer &) = delete;

    bool isValid() const;
    const SimModel &model() const;

    // ---- framing and address ---------------------------------------------
    void setFraming(Framing framing);       // default Rtu; applies to the next request
    Framing framing() const;
    // The address answered to; also stored in the address register (0x0001).
    void setAddress(quint8 address);
    quint8 address() const;
    // Like a module restart: take the address now in the address register as
    // the one answered to. (A written address only takes effect after restart.)
    void restart();
    void setAnswersUnitZero(bool on);        // default from the model

    // ---- links -------------------------------------------------------------
    bool startTcp(quint16 port = 0);        // 0: a free port; loopback only
    quint16 port() const;                   // 0 when not serving TCP
    bool startPty();                        // socat pty pair; the simulator opens one end
    QString ptyPath() const;                // the end a driver opens; empty when none
    // Over the pty, answer only while the driver's end is set to this line
    // speed, as a module set to that baud rate does (0, the default: any
    // speed). False for a rate without a termios speed.
    bool setBaudRate(int baud);
    int baudRate() const;
    void stop();                            // closes links, ends socat; idempotent
    void dropConnections();                 // cut every TCP client (server keeps listening)
    int connectionCount() const;            // open TCP clients
    QString errorString() const;            // why the last start failed

    // ---- data ----------------------------------------------------------------
    SimRegisters &registers();
    void resetRegisters();                  // back to the model's defaults
    // daq-sim: move the model's readings a little every periodMs.
    void setLiveValues(bool on, int periodMs = 1000);

    // ---- faults --------------------------------------------------------------
    void injectFault(const SimFault &fault);
    void clearFaults();
    int pendingFaults() const;              // faults not yet spent

    // ---- request log -----------------------------------------------------------
    // Raw bytes of every request received, in order, framing included (RTU:
    // with CRC; Modbus TCP: with MBAP header). Bytes that make no valid frame
    // in the current framing are logged too, as one entry per burst (a burst
    // ends after 20 ms of silence; an incomplete request after 200 ms).
    QList<QByteArray> requests() const;
    // The same requests without framing (unit address + PDU), so one table of
    // expected requests serves both framings; empty entries for invalid frames.
    QList<QByteArray> requestBodies() const;
    int requestCount() const;
    QByteArray lastRequest() const;
    void clearRequests();
    // Replies actually sent (after faults), for debugging a test.
    QList<QByteArray> replies() const;
    // Entries kept in each log (oldest dropped first); default 100000.
    void setLogLimit(int entries);

private:
    std::shared_ptr<SimShared> shared_;
    QThread *thread_ = nullptr;
    SimEngine *engine_ = nullptr;
};

// CRC-16/MODBUS (init 0xFFFF, reflected poly 0xA001), independent of the
// drivers' own so each checks the other. Appended low byte first.
quint16 simCrc16(const QByteArray &bytes);
QByteArray simWithCrc(const QByteArray &frame);
