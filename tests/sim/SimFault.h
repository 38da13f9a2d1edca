#pragma once

#include <QByteArray>

// A fault the simulator puts on the replies of matching requests. Faults
// are kept in the order injected; every fault that matches a request
// applies to its reply (so a late reply may also arrive split), and each
// spends one of its `times` on it. A fault with `times` = SimFault::Always
// stays until SimLinkServer::clearFaults().
//
// The delivery kinds (no reply, late, lagging, split, cut, truncated, raw,
// leading and trailing bytes) are the link layer's and work with every protocol; the
// others belong to one protocol (CorruptCheck, WrongAddress, Exception:
// Modbus; ErrorLine, EmptyLine, FieldCount, TwoLines: text lines) and leave
// the replies of the others alone.
struct SimFault
{
    enum Kind {
        NoReply,        // the request is logged and never answered
        LateReply,      // the reply leaves after `delayMs`; later replies do not wait for it
        LaggingReply,   // the reply leaves after `delayMs`, and the replies to requests
                        // that come meanwhile queue behind it (leaving with it, back
                        // to back): a module that answers one request at a time and
                        // has fallen behind. With Always it stays behind for good.
        SplitReply,     // the reply leaves in chunks of `chunkSize` bytes, `delayMs` apart
        CorruptCheck,   // RTU: last CRC byte flipped; Modbus TCP: protocol id 0001
        WrongAddress,   // the reply carries `address` (0: module address + 1) as unit
        TrailingBytes,  // `bytes` (default one 00 byte) sent right after a valid reply
        LeadingBytes,   // `bytes` sent right before the reply (a misstarted frame)
        Exception,      // a Modbus exception reply (function | 0x80) with `exceptionCode`
        CloseMidReply,  // half the reply, then the link is cut (TCP: connection
                        // closed; pty: the pair ends, like a pulled adapter)
        Truncated,      // only the first half of the reply is ever sent
        RawReply,       // `bytes` are sent as they are instead of the reply
        // Line protocols (SimText.h):
        ErrorLine,      // the instrument answers "ERROR" instead
        EmptyLine,      // an empty line (the line end alone) instead of the reply
        FieldCount,     // the reply carries `fields` more fields (copies of its last;
                        // negative: that many of its last fields dropped)
        TwoLines        // another line follows the reply in the same chunk: `bytes`
                        // (line end included), or the reply once more when empty
    };
    static constexpr int Always = -1;

    Kind kind = NoReply;
    int times = 1;          // requests to act on; Always: until cleared
    int skip = 0;           // matching requests let through untouched first
    int function = -1;      // act only on requests with this function code; -1: any
    int startRegister = -1; // act only on requests (03, 06, 10) from this register; -1: any
    QByteArray command;     // line protocols: act only on request lines beginning with this
    int delayMs = 0;        // LateReply, LaggingReply: delay; SplitReply: gap between chunks
    int chunkSize = 1;      // SplitReply
    quint8 exceptionCode = 0x02;
    quint8 address = 0;     // WrongAddress
    int fields = 0;         // FieldCount
    QByteArray bytes;       // LeadingBytes, TrailingBytes, RawReply

    static SimFault noReply(int times = 1) { return make(NoReply, times); }
    static SimFault late(int delayMs, int times = 1)
    { SimFault f = make(LateReply, times); f.delayMs = delayMs; return f; }
    static SimFault lagging(int delayMs, int times = 1)
    { SimFault f = make(LaggingReply, times); f.delayMs = delayMs; return f; }
    static SimFault split(int chunkSize, int gapMs, int times = 1)
    { SimFault f = make(SplitReply, times); f.chunkSize = chunkSize; f.delayMs = gapMs; return f; }
    static SimFault corruptCheck(int times = 1) { return make(CorruptCheck, times); }
    static SimFault wrongAddress(int times = 1, quint8 address = 0)
    { SimFault f = make(WrongAddress, times); f.address = address; return f; }
    static SimFault trailingBytes(const QByteArray &extra = QByteArray(1, '\0'), int times = 1)
    { SimFault f = make(TrailingBytes, times); f.bytes = extra; return f; }
    static SimFault leadingBytes(const QByteArray &extra, int times = 1)
    { SimFault f = make(LeadingBytes, times); f.bytes = extra; return f; }
    static SimFault exception(quint8 code = 0x02, int times = 1)
    { SimFault f = make(Exception, times); f.exceptionCode = code; return f; }
    static SimFault closeMidReply(int times = 1) { return make(CloseMidReply, times); }
    static SimFault truncated(int times = 1) { return make(Truncated, times); }
    static SimFault rawReply(const QByteArray &reply, int times = 1)
    { SimFault f = make(RawReply, times); f.bytes = reply; return f; }
    static SimFault errorLine(int times = 1) { return make(ErrorLine, times); }
    static SimFault emptyLine(int times = 1) { return make(EmptyLine, times); }
    static SimFault fieldCount(int delta, int times = 1)
    { SimFault f = make(FieldCount, times); f.fields = delta; return f; }
    static SimFault twoLines(const QByteArray &second = QByteArray(), int times = 1)
    { SimFault f = make(TwoLines, times); f.bytes = second; return f; }

    // Chainable narrowing: SimFault::noReply(2).onFunction(0x10).after(1)
    SimFault onFunction(int code) const { SimFault f = *this; f.function = code; return f; }
    SimFault onRegister(int reg) const { SimFault f = *this; f.startRegister = reg; return f; }
    SimFault onCommand(const QByteArray &prefix) const { SimFault f = *this; f.command = prefix; return f; }
    SimFault after(int requests) const { SimFault f = *this; f.skip = requests; return f; }

private:
    static SimFault make(Kind k, int times) { SimFault f; f.kind = k; f.times = times; return f; }
};
