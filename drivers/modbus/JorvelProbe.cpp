/*
 * Implements the Jorvel probe-memory protocol without doing any I/O itself. Framing wraps an
 * outgoing body in a length byte and an XOR checksum and recognises a complete, checked reply;
 * query builds the body that asks a channel for its record, and isNoProbe spots the reply of an
 * empty channel. decode turns a received record (the whole frame that Framing::check hands back)
 * into a Struct_Channel, and encode builds the write body from a channel record plus the probe's
 * current record, so a write needs a successful query first. The length byte and checksum of a
 * write are added by Framing::frame, not by encode.
 */
#include "JorvelProbe.h"

#include "ChannelRules.h"
#include "JorvelConstants.h"
#include "StoredWords.h"

#include <cstring>

using namespace Words;

namespace JorvelProbe {

quint8 checksum(const QByteArray &bytes)
{
    // XOR of every byte; an empty array gives 0. For 02 0B 01: 02^0B = 09, then 09^01 = 08.
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return x;
}

QByteArray Framing::frame(const QByteArray &body) const
{
    QByteArray f;
    // L counts the body plus the checksum byte still to come. query(1) is 0B 01, so L = 03 and the
    // frame is 03 0B 01 09.
    f.append(char(body.size() + 1));
    f += body;
    // The checksum is taken after L is appended, so it covers the length byte too (03^0B^01 = 09).
    f.append(char(checksum(f)));
    return f;
}

int Framing::replyLength(const QByteArray &received, const Modbus::ReplyForm &) const
{
    // 0 while nothing has arrived, since the length is not known yet.
    if (received.isEmpty())
        return 0;
    // L = 04 (the no-probe reply) gives 5 bytes in all; an L below 2 gives -1, a length no reply
    // can have.
    const int length = quint8(received.at(0));
    // At least the command and the checksum follow the length byte.
    return length < 2 ? -1 : length + 1;
}

Modbus::Framing::Check Framing::check(const QByteArray &frame, const Modbus::ReplyForm &,
                                      QByteArray &body) const
{
    // The shortest frame accepted is 3 bytes (L, command, checksum), and the size must be exactly
    // L + 1.
    if (frame.size() < 3 || frame.size() != quint8(frame.at(0)) + 1)
        return Check::Refused;
    if (checksum(frame.left(frame.size() - 1)) != quint8(frame.at(frame.size() - 1)))
        return Check::BadCrc;
    // The body handed back keeps L and the checksum, so record offsets in decode and encode count
    // from the length byte.
    body = frame;
    return Check::Good;
}

QByteArray query(int channel)
{
    QByteArray b;
    b.append(char(Jorvel::ProbeQuery)).append(char(channel));
    return b;
}

bool isNoProbe(const QByteArray &frame)
{
    // Only the length and command bytes are tested; the channel byte is not.
    return frame.size() >= 2 && quint8(frame.at(0)) == Jorvel::NoProbeLength
        && quint8(frame.at(1)) == Jorvel::ProbeQuery;
}

QStringList thermocoupleTypes()
{
    // The order is the subtype code minus one: "S" at index 8 is subtype 9, which decode and
    // encode both depend on.
    return {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("E"), QStringLiteral("J"),
            QStringLiteral("K"), QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("R"),
            QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("U")};
}

namespace {

// The coefficient block of a record: from byte 16 to the checksum, the
// 8-byte block at its end included.
QByteArray blockOf(const QByteArray &record)
{
    // The length leaves out the checksum: a 65-byte record gives bytes 16 to 63, 48 bytes; a
    // record of exactly 17 bytes gives an empty block.
    return record.mid(Jorvel::RecordCoefficientStart,
                      record.size() - 1 - Jorvel::RecordCoefficientStart);
}

// Callers check the block size first, since each value reads all eight bytes of its slice.
QList<double> doubles(const QByteArray &block, int count)
{
    QList<double> out;
    for (int k = 0; k < count; ++k) {
        double v;
        const QByteArray raw = block.mid(8 * k, 8);
        quint64 bits = 0;
        // Byte 0 is least significant whatever the host's byte order; memcpy then reinterprets the
        // 64 bits as the host's double.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | quint8(raw.at(i));
        std::memcpy(&v, &bits, sizeof v);
        out << v;
    }
    return out;
}

QByteArray doubleBytes(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    QByteArray b;
    // Least significant byte first, the inverse of doubles, so a value written by encode decodes
    // back to the same double.
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
    return b;
}

QString text(double v)
{
    return ChannelRules::coefficientText(v);
}

// Four coefficients A, B, C, D (thermistor R(T), thermocouple S).
void showFour(Struct_Channel &c, const QList<double> &d)
{
    c.A_C0 = text(d[0]);
    c.B_C1 = text(d[1]);
    c.C_C2 = text(d[2]);
    c.D_C3 = text(d[3]);
    // Four-coefficient functions store no R0, A4 or B4, so those fields are shown as "0".
    c.R0_C4 = c.A4_C5 = c.B4_C6 = QStringLiteral("0");
}

} // namespace

// The channel is matched on the low four bits of byte 2, so 0x11 still matches channel 1; the
// 17-byte minimum covers bytes 0 to 15 plus a checksum.
bool decode(const QByteArray &record, int channel, Struct_Channel &c)
{
    // Header up to the date, the trailing block and the checksum.
    if (record.size() < Jorvel::RecordCoefficientStart + 1
        || (quint8(record.at(2)) & 0x0F) != channel)
        return false;
    const int type = quint8(record.at(Jorvel::RecordTypeByte));
    const int subtype = quint8(record.at(Jorvel::RecordSubtypeByte));
    const QByteArray block = blockOf(record);
    // Work goes into a copy so that every false return leaves c as it was, even after Type or
    // Range had been set.
    Struct_Channel r = c;
    r.Wire = Wire::Automatic;
    r.Unit = Unit::Celsius;
    r.Parameter1 = r.Parameter2 = QStringLiteral("NULL");
    switch (type) {
    case Jorvel::TypePlatinum:
        r.Type = Type::Platinum;
        if (subtype == Jorvel::SubtypeIts90) {
            r.Range = Function::ITS90;
            // 48 bytes is six doubles, stored R0, A, B, C, A4, B4: the order encode writes them
            // in.
            if (block.size() >= 48) {
                const QList<double> d = doubles(block, 6);
                r.R0_C4 = text(d[0]);
                r.A_C0 = text(d[1]);
                r.B_C1 = text(d[2]);
                r.C_C2 = text(d[3]);
                r.A4_C5 = text(d[4]);
                r.B4_C6 = text(d[5]);
                // ITS-90 has no D coefficient.
                r.D_C3 = QStringLiteral("0");
            }
        } else if (subtype == Jorvel::SubtypePt100) {
            r.Range = QStringLiteral("PT100");
            if (block.size() >= 8) {
                r.R0_C4 = text(doubles(block, 1)[0]);
                r.A_C0 = r.B_C1 = r.C_C2 = r.D_C3 = r.A4_C5 = r.B4_C6 = QStringLiteral("0");
            }
        } else if (subtype == Jorvel::SubtypeCvd) {
            r.Range = Function::CVD;
            if (block.size() >= 32) {
                const QList<double> d = doubles(block, 4);
                r.R0_C4 = text(d[0]);
                r.A_C0 = text(d[1]);
                r.B_C1 = text(d[2]);
                r.C_C2 = text(d[3]);
                r.D_C3 = r.A4_C5 = r.B4_C6 = QStringLiteral("0");
            }
        } else {
            return false;
        }
        break;
    case Jorvel::TypeThermistor:
        r.Type = Type::Thermistor;
        if (subtype == Jorvel::SubtypeRT) {
            r.Range = Function::RT;
            if (block.size() >= 32)
                showFour(r, doubles(block, 4));
        } else if (subtype == Jorvel::SubtypeThermistorAuto) {
            // The automatic thermistor stores no coefficients; those fields keep their previous
            // values.
            r.Range = Type::Automatic;
        } else {
            return false;
        }
        break;
    case Jorvel::TypeThermocouple: {
        const QStringList letters = thermocoupleTypes();
        // Only subtypes 1 to 12 name a letter; 0 or 13 and above are refused.
        if (subtype < 1 || subtype > letters.size())
            return false;
        r.Type = Type::Thermocouple;
        r.Range = letters[subtype - 1];
        // Only S stores coefficients; any other letter leaves the coefficient fields as they were.
        if (subtype == Jorvel::SubtypeThermocoupleS && block.size() >= 32)
            showFour(r, doubles(block, 4));
        break;
    }
    default:
        return false;
    }
    // Gain and offset are reset on every successful decode.
    r.MX_B_M = 1.0f;
    r.MX_B_B = 0.0f;
    c = r;
    return true;
}

Write encode(const QByteArray &record, const Struct_Channel &c, QByteArray &body)
{
    // The record's serial number and date and its trailing block go back as
    // they are: it must hold them.
    if (record.size() < Jorvel::RecordCoefficientStart + Jorvel::RecordTrailerBytes + 1)
        return Write::Refused;
    int type = 0;
    int subtype = 0;
    QString key;                 // zero or blank: nothing to store
    QStringList coefficients;    // in the order they are stored
    if (c.Type == Type::Platinum) {
        type = Jorvel::TypePlatinum;
        // With a platinum range other than the three below, subtype stays 0 and the write is
        // refused after the key test.
        key = c.R0_C4;
        if (c.Range == Function::ITS90) {
            subtype = Jorvel::SubtypeIts90;
            coefficients = QStringList{c.R0_C4, c.A_C0, c.B_C1, c.C_C2, c.A4_C5, c.B4_C6};
        } else if (c.Range == QLatin1String("PT100")) {
            subtype = Jorvel::SubtypePt100;
            coefficients = QStringList{c.R0_C4};
        } else if (c.Range == Function::CVD) {
            subtype = Jorvel::SubtypeCvd;
            coefficients = QStringList{c.R0_C4, c.A_C0, c.B_C1, c.C_C2};
        }
    } else if (c.Type == Type::Thermistor) {
        type = Jorvel::TypeThermistor;
        key = c.A_C0;
        if (c.Range == Function::RT) {
            subtype = Jorvel::SubtypeRT;
            coefficients = QStringList{c.A_C0, c.B_C1, c.C_C2, c.D_C3};
        }
    } else if (c.Type == Type::Thermocouple) {
        type = Jorvel::TypeThermocouple;
        // An unknown letter gives indexOf -1, so subtype 0, refused below.
        subtype = thermocoupleTypes().indexOf(c.Range) + 1;
        if (subtype == Jorvel::SubtypeThermocoupleS) {
            key = c.A_C0;
            coefficients = QStringList{c.A_C0, c.B_C1, c.C_C2, c.D_C3};
        }
    } else {
        return Write::Refused;
    }
    // The zero test comes first: a probe record without its key coefficient
    // is left as it is, whatever the function.
    if (type != Jorvel::TypeThermocouple || subtype == Jorvel::SubtypeThermocoupleS) {
        double k;
        // Non-S thermocouples skip the key test. A platinum record with an unknown Range and R0
        // "0" therefore returns Nothing, not Refused.
        if (!ChannelRules::parseDouble(key, &k))
            return Write::Refused;
        if (k == 0.0)
            return Write::Nothing;
    }
    // Reached with subtype 0 for an unknown platinum range, a thermistor other than R(T),
    // automatic included, or an unknown thermocouple letter.
    if (subtype <= 0)
        return Write::Refused;
    QByteArray values;
    for (const QString &t : qAsConst(coefficients)) {
        double v;
        if (!ChannelRules::parseDouble(t, &v))
            return Write::Refused;
        values += doubleBytes(v);
    }
    QByteArray b;
    // Once framed, the command lands at byte 1, the channel at 2, type at 3 and subtype at 4, the
    // same offsets decode reads; the channel written is c.channel, not the record's.
    b.append(char(Jorvel::ProbeWrite)).append(char(c.channel)).append(char(type)).append(char(subtype));
    // Serial number and date, bytes 5 to 15 of the current record.
    b += record.mid(Jorvel::RecordKeptStart, Jorvel::RecordKeptBytes);
    b += values;
    // The 8 bytes before the checksum. For a 65-byte ITS-90 record this is bytes 56 to 63, and the
    // body is 4 + 11 + 48 + 8 = 71 bytes.
    b += record.mid(record.size() - 1 - Jorvel::RecordTrailerBytes, Jorvel::RecordTrailerBytes);
    body = b;
    return Write::Frame;
}

} // namespace JorvelProbe
