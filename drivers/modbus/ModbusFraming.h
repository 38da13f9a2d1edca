#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The two Modbus framings of the collectors, behind one interface: RTU
// (the request body followed by its CRC-16/MODBUS) and Modbus TCP (an MBAP
// header - transaction and protocol identifier 0, the length of what
// follows - before the body). A body is the unit address and the PDU.
//
// Both are pure: they build request frames and judge what a receive buffer
// holds, and never touch a link, so they are tested by tables of frames.
// A collector picks one at Open; everything above them - the register
// operations, the reply readers' loops - does not know which.
namespace Modbus {

// Byte order of the CRC on the wire: low byte first as Modbus has it, or
// high byte first as some instruments send it.
enum class CrcOrder { LowFirst, HighFirst };

// How long the body of a reply to one function code is, read from its
// first bytes.
enum class ReplyLength {
    ByteCount,     // address, function, byte count b, b data bytes: 3 + b
                   // (reads; these collectors' answer to a function-10 write)
    RequestEcho,   // the whole function-10 request echoed: 7 + its byte count
    Fixed,         // a fixed number of bytes (06 acknowledgement: 6; block reads)
    DeviceIdentification   // Read Device Identification (2B, MEI type 0E): eight header
                           // bytes, then as many objects - id, length, value - as the
                           // last of them counts
};

// The longest body a Modbus frame carries: the unit address and a PDU of
// at most 253 bytes (RTU: 256 bytes with address and CRC; Modbus TCP: the
// same behind its header). A length beyond it is no reply.
constexpr int MaxBodyBytes = 254;

struct ReplyRule
{
    quint8 function = 0;
    ReplyLength length = ReplyLength::ByteCount;
    int bytes = 0;   // Fixed: the body length
};

// What the reader takes as a reply: from which unit, with which function
// codes and how long each one's body is. Anything else - another unit, an
// exception reply, an unknown function - is no reply.
class ReplyForm
{
public:
    ReplyForm &fromUnit(int unit);            // -1: any unit (the address probe)
    ReplyForm &accept(quint8 function, ReplyLength length, int bytes = 0);
    // Besides the rules above: a body of exactly `bytes` bytes with any
    // function code but an exception - a frame whose header bytes carry
    // nothing to check (a data frame sent in answer to a trigger).
    ReplyForm &acceptAnyFunction(int bytes);

    int unit() const { return m_unit; }
    // The body length the first bytes of a body announce: 0 while too few
    // bytes have come to tell, -1 when the body is none of the accepted ones.
    int bodyLength(const QByteArray &body) const;

private:
    int m_unit = -1;
    std::array<ReplyRule, 4> m_rules{};
    int m_count = 0;
    int m_anyFunctionBytes = 0;   // 0: only the functions of the rules
};

class Framing
{
public:
    enum class Check {
        Good,      // the frame holds an accepted body
        Refused,   // the frame is sound but holds no accepted body
        BadCrc     // RTU: the CRC does not match
    };

    virtual ~Framing() = default;

    // The bytes that go on the wire for a request body.
    virtual QByteArray frame(const QByteArray &body) const = 0;
    // From what has arrived so far: the length the whole reply frame must
    // have, 0 while that is not known yet, -1 when the bytes already show
    // that this is no reply (another unit, a bad header, an exception).
    virtual int replyLength(const QByteArray &received, const ReplyForm &form) const = 0;
    // The checks of a whole frame (exactly replyLength bytes): CRC or MBAP
    // length field, unit, function and length of the body. Good: `body` is
    // the unit address and PDU.
    virtual Check check(const QByteArray &frame, const ReplyForm &form, QByteArray &body) const = 0;
    // Bytes a frame carries besides its body after it (the RTU CRC); a
    // reader that hands the frame back with them counts them in its lengths.
    virtual int trailerBytes() const = 0;
    virtual bool isRtu() const = 0;
};

class RtuFraming final : public Framing
{
public:
    explicit RtuFraming(CrcOrder order = CrcOrder::LowFirst) : m_order(order) {}

    QByteArray frame(const QByteArray &body) const override;
    int replyLength(const QByteArray &received, const ReplyForm &form) const override;
    Check check(const QByteArray &frame, const ReplyForm &form, QByteArray &body) const override;
    int trailerBytes() const override { return 2; }
    bool isRtu() const override { return true; }

    // The two CRC bytes of a body in this framing's order.
    QByteArray crc(const QByteArray &body) const;

private:
    CrcOrder m_order;
};

class TcpFraming final : public Framing
{
public:
    QByteArray frame(const QByteArray &body) const override;
    int replyLength(const QByteArray &received, const ReplyForm &form) const override;
    Check check(const QByteArray &frame, const ReplyForm &form, QByteArray &body) const override;
    int trailerBytes() const override { return 0; }
    bool isRtu() const override { return false; }

    static constexpr int HeaderBytes = 6;
};

// CRC-16/MODBUS: initial value 0xFFFF, reflected polynomial 0xA001.
quint16 crc16(const QByteArray &bytes);

} // namespace Modbus
