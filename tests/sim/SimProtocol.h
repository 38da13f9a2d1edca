#pragma once

#include "SimFault.h"

#include <QByteArray>
#include <QList>

// A wire protocol served on the simulator's link layer (SimEngine): the
// link layer owns the TCP server, the pty pair, the request log and the
// delivery faults (no reply, late, lagging, split, cut, truncated, raw,
// trailing bytes); a protocol says where a request ends, what it is
// answered, and what its own faults do to a reply (a bad CRC, a wrong
// address, an "ERROR" line, ...). One protocol object serves every link of
// its server. Frame protocols (Modbus RTU and TCP: SimModbus.h) and line
// protocols (SCPI-style text: SimText.h; the temperature sources:
// SimSource.h) are both served this way. An instrument that also sends on
// its own (the reference thermometer's readings: SimIlvane.h) streams.
//
// take(), answer() and wire() run in the simulator's thread; whatever
// state a protocol shares with the test's thread it guards itself.
class SimProtocol
{
public:
    virtual ~SimProtocol() = default;

    // Which kind of link a request came over: some instruments answer a
    // command differently (or not at all) depending on it.
    enum class Link { Tcp, Serial, Ble };

    struct Request
    {
        QByteArray raw;       // the bytes as received, framing included (the request log)
        QByteArray body;      // what the protocol reads: Modbus unit + PDU, a text line
                              // without its line end (the log of bodies)
        quint16 tid = 0;      // Modbus TCP transaction identifier
        Link link = Link::Tcp;
    };

    enum class Take {
        NeedMore,   // the front of the buffer is no complete request yet
        Request,    // one request taken off the front of the buffer
        Garbage     // the front of the buffer makes no request: drop what follows
                    // until the line falls silent (SimEngine's garbage gap)
    };
    virtual Take take(QByteArray &buffer, Request &request) = 0;

    // The reply to a request, without framing; false: the instrument keeps
    // quiet (no fault can make it answer).
    virtual bool answer(const Request &request, QByteArray &reply) = 0;

    // Whether a fault narrowed by the protocol's own criteria (function,
    // register, command) applies to the request. SimEngine spends `skip`
    // and `times` of the faults that match.
    virtual bool matches(const SimFault &fault, const Request &request) const = 0;

    // The bytes that leave for a reply: the protocol's faults on its
    // content, then its framing, then its faults on the framing. The
    // delivery faults are the link layer's (applied afterwards).
    virtual QByteArray wire(const Request &request, QByteArray reply,
                            const QList<SimFault> &active) = 0;

    // Whether the server is a known instrument (start* fail otherwise).
    virtual bool isValid() const = 0;

    // daq-sim: move the readings to their values at `seconds`.
    virtual void live(double seconds) { (void)seconds; }

    // Unsolicited output. While streamPeriodMs() is above 0 the link layer
    // asks every streamPeriodMs() real milliseconds, on each link, for a
    // frame; one that stream() gives leaves like a reply (the faults that
    // match `request` apply to it). `request` comes with its link set.
    virtual int streamPeriodMs() const { return 0; }
    virtual bool stream(Request &request, QByteArray &frame)
    {
        (void)request;
        (void)frame;
        return false;
    }
};
