/*
 * Provides the base collector. Construction starts the transport with this object, and the
 * read-buffer, timing and connection queries are forwarded to comm. Optional features get fixed
 * default answers. Static helpers turn doubles and floats into little-endian hex text and back by
 * copying raw bit patterns. They also compute the CRC-16 used in frames, with initial value 0xFFFF
 * and reflected polynomial 0xA001 (the Modbus CRC), both as text and as bytes.
 */
#include "Collection.h"

#include <cstring>

Collection::Collection()
{
    transport.Start(this);
}

bool Collection::IsOpen()
{
    return comm->IsConnected();
}

// Defaults: parameter lists and CSV reading report false, checks, time setting and data requests
// report success, and the damaged count is 0.
bool Collection::GetParameter1List(QString, QStringList &) { return false; }
bool Collection::GetParameter2List(QString, QStringList &) { return false; }
bool Collection::CheckParameters(QList<Struct_Channel>, QString &) { return true; }
bool Collection::SetTime(QDateTime) { return true; }
bool Collection::RequestData() { return true; }
bool Collection::OpenCSV(QString, QList<Struct_Channel> &) { return false; }
bool Collection::GetCSVData(QDateTime &, QStringList &) { return false; }
bool Collection::CloseCSV() { return false; }
int Collection::GetCSVDamagedCount() { return 0; }

void Collection::ClearReadBuffer()
{
    comm->ClearReadBuffer();
}

QByteArray Collection::GetReadBuffer()
{
    return comm->GetReadBuffer();
}

QByteArray Collection::TakeReadBuffer()
{
    return comm->TakeReadBuffer();
}

QByteArray Collection::FirstReadLine(bool take)
{
    return comm->FirstLine(take);
}

qint64 Collection::LastReceiveMs() const
{
    return comm->LastReceiveMs();
}

WakeSignal *Collection::ReadWake()
{
    return comm->wakeSignal();
}

int Collection::GetCommType() const
{
    return comm->GetCommType();
}

// ---- Hex conversions and CRC-16 ---------------------------------------------

namespace {
// The bytes of a value in little-endian order as lower-case hex.
QString bytesLE(quint64 bits, int size)
{
    QByteArray bytes(size, '\0');
    // Byte i is bits >> (8 * i); the double 1.0 (0x3FF0000000000000) becomes "000000000000f03f".
    for (int i = 0; i < size; ++i)
        bytes[i] = char((bits >> (8 * i)) & 0xFF);
    return QString::fromLatin1(bytes.toHex());
}

// First `size` bytes of the hex text (blanks removed) read LSB first; ok is
// false when the text is too short or not hex.
quint64 fromHexLE(QString hex, int size, bool *ok)
{
    // Blanks are dropped so spaced text such as "00 00 80 3f" parses; characters beyond the first
    // 2 * size digits are ignored.
    hex.remove(QLatin1Char(' '));
    *ok = false;
    if (hex.size() < 2 * size)
        return 0;
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        bool byteOk = false;
        const uint byte = hex.midRef(2 * i, 2).toUInt(&byteOk, 16);
        // A byte starting with '+' or '-' is refused even where the number parser would read it.
        if (!byteOk || hex.at(2 * i) == QLatin1Char('+') || hex.at(2 * i) == QLatin1Char('-'))
            return 0;
        // Example: "0000803f" gives 0x3F800000, the float 1.0.
        value |= quint64(byte) << (8 * i);
    }
    *ok = true;
    return value;
}
} // namespace

QString Collection::DoubleToHexLE(double value)
{
    quint64 bits;
    // memcpy takes the exact bit pattern without breaking aliasing rules.
    std::memcpy(&bits, &value, sizeof bits);
    return bytesLE(bits, 8);
}

QString Collection::FloatToHexLE(float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bytesLE(bits, 4);
}

quint64 Collection::HexLEToULongLong(QString hex)
{
    bool ok;
    // A failed parse gives 0, the same result as an all-zero text.
    return fromHexLE(hex, 8, &ok);
}

double Collection::HexLEToDouble(QString hex)
{
    bool ok;
    const quint64 bits = fromHexLE(hex, 8, &ok);
    if (!ok)
        return 0.0;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

float Collection::HexLEToFloat(QString hex)
{
    bool ok;
    // Only four bytes are read, so the narrowing cast loses nothing.
    const quint32 bits = quint32(fromHexLE(hex, 4, &ok));
    if (!ok)
        return 0.0f;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

quint16 Collection::crc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        // Each byte is folded in and shifted out lowest bit first, which is why the reflected
        // polynomial 0xA001 is used.
        crc ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QString Collection::GetCRC16(QString hexFrame)
{
    // fromHex skips characters that are not hex digits (blanks and the like).
    const quint16 crc = crc16(QByteArray::fromHex(hexFrame.toLatin1()));
    // The low byte goes first in the text: crc 0x1234 becomes 0x3412, shown as "3412", the order
    // the bytes travel in.
    const quint16 swapped = quint16((crc << 8) | (crc >> 8));
    return QStringLiteral("%1").arg(swapped, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray Collection::GetCRC16Bytes(const QByteArray &bytes)
{
    const quint16 crc = crc16(bytes);
    QByteArray out(2, '\0');
    // Low byte first, the same order as the text from GetCRC16.
    out[0] = char(crc & 0xFF);
    out[1] = char(crc >> 8);
    return out;
}
