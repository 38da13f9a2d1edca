#include "ModbusFraming.h"

namespace Modbus {

quint16 crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// ---- Reply form ------------------------------------------------------------------

ReplyForm &ReplyForm::fromUnit(int unit)
{
    m_unit = unit;
    return *this;
}

ReplyForm &ReplyForm::accept(quint8 function, ReplyLength length, int bytes)
{
    for (int i = 0; i < m_count; ++i) {
        if (m_rules[std::size_t(i)].function == function) {
            m_rules[std::size_t(i)] = ReplyRule{function, length, bytes};
            return *this;
        }
    }
    Q_ASSERT(m_count < int(m_rules.size()));
    if (m_count < int(m_rules.size()))
        m_rules[std::size_t(m_count++)] = ReplyRule{function, length, bytes};
    return *this;
}

namespace {

// Unit, 2B, MEI type, read-device-id code, conformity level, more follows,
// next object id, number of objects; then the objects, each an id, a
// length and that many bytes. Walked only as far as the bytes have come,
// and never past the longest frame: a count or length the frame cannot
// hold makes it no reply.
int identificationLength(const QByteArray &body)
{
    constexpr int header = 8;
    if (body.size() < 3)
        return 0;
    if (quint8(body[2]) != 0x0E)
        return -1;
    if (body.size() < header)
        return 0;
    const int objects = quint8(body[header - 1]);
    int length = header;
    for (int k = 0; k < objects; ++k) {
        if (length + 2 > MaxBodyBytes)
            return -1;
        if (body.size() < length + 2)
            return 0;
        length += 2 + quint8(body[length + 1]);
    }
    return length > MaxBodyBytes ? -1 : length;
}

} // namespace

ReplyForm &ReplyForm::acceptAnyFunction(int bytes)
{
    m_anyFunctionBytes = bytes;
    return *this;
}

int ReplyForm::bodyLength(const QByteArray &body) const
{
    if (body.size() < 2)
        return 0;
    if (m_unit >= 0 && quint8(body[0]) != quint8(m_unit))
        return -1;
    const quint8 function = quint8(body[1]);
    for (int i = 0; i < m_count; ++i) {
        const ReplyRule &r = m_rules[std::size_t(i)];
        if (r.function != function)
            continue;
        switch (r.length) {
        case ReplyLength::ByteCount:
            return body.size() < 3 ? 0 : 3 + quint8(body[2]);
        case ReplyLength::RequestEcho:
            return body.size() < 7 ? 0 : 7 + quint8(body[6]);
        case ReplyLength::Fixed:
            return r.bytes;
        case ReplyLength::DeviceIdentification:
            return identificationLength(body);
        }
    }
    if (m_anyFunctionBytes > 0 && !(function & 0x80))
        return m_anyFunctionBytes;
    return -1;   // exception replies (function | 0x80) and unknown functions
}

// ---- RTU ---------------------------------------------------------------------------

QByteArray RtuFraming::crc(const QByteArray &body) const
{
    const quint16 c = crc16(body);
    const char low = char(c & 0xFF);
    const char high = char(c >> 8);
    QByteArray out;
    if (m_order == CrcOrder::LowFirst)
        out.append(low).append(high);
    else
        out.append(high).append(low);
    return out;
}

QByteArray RtuFraming::frame(const QByteArray &body) const
{
    return body + crc(body);
}

int RtuFraming::replyLength(const QByteArray &received, const ReplyForm &form) const
{
    // Address, function and byte count tell the length; a frame from another
    // unit or with an exception is refused as soon as they are there.
    if (received.size() < 3)
        return 0;
    const int body = form.bodyLength(received);
    return body <= 0 ? body : body + 2;
}

Framing::Check RtuFraming::check(const QByteArray &frame, const ReplyForm &form, QByteArray &body) const
{
    const QByteArray b = frame.left(frame.size() - 2);
    if (frame.size() < 4 || crc(b) != frame.right(2))
        return Check::BadCrc;
    if (form.bodyLength(b) != b.size())
        return Check::Refused;
    body = b;
    return Check::Good;
}

// ---- Modbus TCP --------------------------------------------------------------------

QByteArray TcpFraming::frame(const QByteArray &body) const
{
    QByteArray out(4, '\0');   // transaction and protocol identifier 0
    out.append(char((body.size() >> 8) & 0xFF)).append(char(body.size() & 0xFF));
    return out + body;
}

int TcpFraming::replyLength(const QByteArray &received, const ReplyForm &) const
{
    if (received.size() < HeaderBytes)
        return 0;
    if (received.left(4) != QByteArray(4, '\0'))
        return -1;
    return HeaderBytes + ((quint8(received[4]) << 8) | quint8(received[5]));
}

Framing::Check TcpFraming::check(const QByteArray &frame, const ReplyForm &form, QByteArray &body) const
{
    const QByteArray b = frame.mid(HeaderBytes);
    // The length field must agree with what the body says of itself (its
    // byte count, the function-06 size), or one of them is wrong.
    if (b.size() < 2 || form.bodyLength(b) != b.size())
        return Check::Refused;
    body = b;
    return Check::Good;
}

} // namespace Modbus
