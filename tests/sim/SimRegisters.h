#pragma once

#include <QByteArray>
#include <QMutex>
#include <QVector>

// Holding-register store of a simulated collector. Thread-safe: the
// simulator's thread serves requests from it while a test sets or reads
// values from its own thread.
//
// A register is held as it travels: `raw` has the first byte on the wire in
// its high half (plain Modbus order). The typed helpers place values the way
// the collectors do, least-significant byte first across the registers, so
// a double set at register r is exactly the 8 bytes a driver decodes with
// HexLEToDouble from the reply data of a read starting at r.
class SimRegisters
{
public:
    explicit SimRegisters(int count = 0x400);

    int size() const;
    void resize(int count);                      // new registers read 0
    bool contains(int reg, int count) const;     // the range lies in the store
    void clear();                                // every register 0

    quint16 raw(int reg) const;                  // 0 outside the store
    void setRaw(int reg, quint16 value);         // ignored outside the store

    // `count` registers from `reg` as the bytes that travel (2 per register).
    QByteArray bytes(int reg, int count) const;
    // Stores wire bytes from `reg` on; an odd length is padded with 00.
    void setBytes(int reg, const QByteArray &wireBytes);

    // Numbers least-significant byte first (16-bit values and indices, the
    // port, 32- and 64-bit enable masks).
    quint16 u16(int reg) const;
    void setU16(int reg, quint16 value);
    quint32 u32(int reg) const;
    void setU32(int reg, quint32 value);
    quint64 u64(int reg) const;
    void setU64(int reg, quint64 value);

    // IEEE 754 values, least-significant byte first: a float takes two
    // registers, a double four.
    float float32(int reg) const;
    void setFloat32(int reg, float value);
    double float64(int reg) const;
    void setFloat64(int reg, double value);

    // Text in reading order (identity: ten characters over five registers);
    // padded with 00 bytes or cut to 2 * registers bytes.
    QByteArray text(int reg, int registers) const;
    void setText(int reg, const QByteArray &text, int registers);

    // The module address register: address byte first, then 00.
    quint8 addressByte(int reg) const;
    void setAddressByte(int reg, quint8 address);

    // Four octets in the order written (IP address, subnet mask).
    void setOctets(int reg, quint8 a, quint8 b, quint8 c, quint8 d);

private:
    QByteArray bytesLocked(int reg, int count) const;
    void setBytesLocked(int reg, const QByteArray &wireBytes);

    mutable QMutex mutex_;
    QVector<quint16> regs_;
};
