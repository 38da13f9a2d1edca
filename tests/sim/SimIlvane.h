#pragma once

#include "FakeBleBackend.h"
#include "SimLinkServer.h"
#include "SimProtocol.h"

#include <QByteArray>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

// The reference thermometer "OV Ilvane" as a simulator protocol. Commands
// are five bytes (04 05 02 00 03 starts the readings, 04 05 01 01 01 stops
// them; a command with a wrong check byte is noise); none is answered.
// Between start and stop it sends a 24-byte frame every `periodMs`
// (protocol time): 17 05, a sequence byte, fifteen bytes of its own, the
// reading as a big-endian IEEE single at byte 18, an XOR of bytes 0-21, 00.
//
// Faults act on the frames as on replies: SimFault::split (pieces),
// leadingBytes (a misstarted frame), trailingBytes (a long one), rawReply
// (garbage instead), noReply (a frame that never comes). Frames count as
// requests with the body "frame" (onCommand("frame")); commands have their
// five bytes as body.
class SimIlvaneProtocol : public SimProtocol
{
public:
    SimIlvaneProtocol();

    Take take(QByteArray &buffer, Request &request) override;
    bool answer(const Request &request, QByteArray &reply) override;
    bool matches(const SimFault &fault, const Request &request) const override;
    QByteArray wire(const Request &request, QByteArray reply, const QList<SimFault> &active) override;
    bool isValid() const override { return true; }
    int streamPeriodMs() const override;
    bool stream(Request &request, QByteArray &frame) override;

    // A frame carrying this reading.
    static QByteArray frame(float reading, quint8 sequence);

    void setReading(std::function<double()> reading);
    double reading();

    std::atomic<bool> started{false};
    std::atomic<int> periodMs{500};
    std::atomic<int> framesSent{0};

private:
    QMutex mutex_;
    std::function<double()> reading_;
    std::atomic<int> sequence_{0};
};

// The thermometer on the link layer: TCP, pty, or a device of the fake
// Bluetooth LE backend (startBle).
//
//   SimIlvaneServer ov;
//   ov.setReading([] { return 25.5; });
//   QVERIFY(ov.startBle(ble, FakeBleBackend::instrument("OV-0001", "AA:00:00:00:00:01")));
class SimIlvaneServer : public SimLinkServer
{
public:
    SimIlvaneServer();

    void setReading(std::function<double()> reading);
    void setPeriodMs(int protocolMs);
    bool streaming() const;
    int framesSent() const;

private:
    explicit SimIlvaneServer(std::shared_ptr<SimIlvaneProtocol> protocol);
    std::shared_ptr<SimIlvaneProtocol> ilvane_;
};
