#pragma once

#include "ModbusFraming.h"
#include "Struct_Channel.h"

#include <QByteArray>
#include <QStringList>

// The probe-memory protocol of the Jorvel thermometer, pure: its framing and
// the codecs between a probe record and a channel record. It shares the link
// with the thermometer's Modbus RTU traffic (CollectionJorvel).
//
// A frame is a length byte L (the bytes that follow, checksum included),
// the command (0B query, 09 write), the channel (01, 02), a payload and the
// XOR of every byte before it. A query is answered by the probe's record, or
// by a short frame 04 0B ... when no probe is plugged in; a write by a
// five-byte acknowledgement.
namespace JorvelProbe {

quint8 checksum(const QByteArray &bytes);

// The second framing of the link: a body (command onwards) goes out with its
// length byte and checksum; a reply is complete at L + 1 bytes and good when
// its checksum matches. A reply with a wrong checksum is no reply: nothing of
// it is used, nor written back to a probe.
class Framing final : public Modbus::Framing
{
public:
    QByteArray frame(const QByteArray &body) const override;
    int replyLength(const QByteArray &received, const Modbus::ReplyForm &form) const override;
    // Good: `body` is the whole frame (the record as the instrument sent it).
    Check check(const QByteArray &frame, const Modbus::ReplyForm &form, QByteArray &body) const override;
    int trailerBytes() const override { return 1; }
    bool isRtu() const override { return false; }
};

// The body of the query of a channel (1 or 2): 0B and the channel.
QByteArray query(int channel);

// Whether a reply to a query says that no probe is plugged in.
bool isNoProbe(const QByteArray &frame);

// The thermocouple types in the order of their subtype codes (B = 1).
QStringList thermocoupleTypes();

// A probe record (the whole frame) of channel `channel` into the record:
// Type, Range, Wire "自动", Unit "℃", gain 1, offset 0, both parameters
// "NULL" and the coefficients its subtype keeps (exponent form, 12 digits);
// a coefficient block too short for its subtype leaves those fields as they
// were. False for a record of another channel, a record too short to hold its
// header, or a type or subtype the thermometer does not have.
bool decode(const QByteArray &record, int channel, Struct_Channel &c);

// What a write of the record `c` into the probe whose current record is
// `record` sends.
enum class Write {
    Frame,     // `body` is the write (command onwards; the framing adds L and checksum)
    Nothing,   // the key coefficient (R0 of a platinum, A of a thermistor or
               // an S thermocouple probe) is zero or blank: nothing to store
    Refused    // a type or function the probe protocol has no code for, a
               // coefficient text that is no number, a current record too short
};
Write encode(const QByteArray &record, const Struct_Channel &c, QByteArray &body);

} // namespace JorvelProbe
