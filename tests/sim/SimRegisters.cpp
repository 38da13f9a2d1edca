/*
 * Keeps 16-bit registers in a vector guarded by one mutex. Each public accessor locks once, and
 * the *Locked helpers work unlocked, so bytes() and setBytes() are the paths every typed helper
 * goes through. Typed values become little-endian byte images that are stored as wire bytes, two
 * per register with the first byte in the high half. Reads outside the store give 0, and writes
 * there are dropped.
 */
#include "SimRegisters.h"

#include <QMutexLocker>

#include <cstring>

// A negative count gives an empty store.
SimRegisters::SimRegisters(int count) : regs_(qMax(0, count), 0) {}

int SimRegisters::size() const
{
    QMutexLocker lock(&mutex_);
    return regs_.size();
}

void SimRegisters::resize(int count)
{
    QMutexLocker lock(&mutex_);
    regs_.resize(qMax(0, count));
}

bool SimRegisters::contains(int reg, int count) const
{
    QMutexLocker lock(&mutex_);
    // An empty range at reg == size() counts as contained.
    return reg >= 0 && count >= 0 && reg + count <= regs_.size();
}

void SimRegisters::clear()
{
    QMutexLocker lock(&mutex_);
    regs_.fill(0);
}

quint16 SimRegisters::raw(int reg) const
{
    QMutexLocker lock(&mutex_);
    return (reg >= 0 && reg < regs_.size()) ? regs_.at(reg) : 0;
}

void SimRegisters::setRaw(int reg, quint16 value)
{
    QMutexLocker lock(&mutex_);
    if (reg >= 0 && reg < regs_.size())
        regs_[reg] = value;
}

// The caller must hold mutex_. Registers outside the store read as 00 00, so the result has 2 ×
// count bytes whatever reg is.
QByteArray SimRegisters::bytesLocked(int reg, int count) const
{
    QByteArray out;
    out.reserve(2 * qMax(0, count));
    for (int i = 0; i < count; ++i) {
        const int r = reg + i;
        const quint16 v = (r >= 0 && r < regs_.size()) ? regs_.at(r) : 0;
        out.append(char(v >> 8));
        out.append(char(v & 0xFF));
    }
    return out;
}

// The caller must hold mutex_. Bytes that fall past the store are dropped while the ones inside
// are still written; an odd last byte gets 00 as its low half.
void SimRegisters::setBytesLocked(int reg, const QByteArray &wireBytes)
{
    for (int i = 0; i < wireBytes.size(); i += 2) {
        const int r = reg + i / 2;
        const quint8 hi = quint8(wireBytes.at(i));
        const quint8 lo = i + 1 < wireBytes.size() ? quint8(wireBytes.at(i + 1)) : 0;
        if (r >= 0 && r < regs_.size())
            regs_[r] = quint16((hi << 8) | lo);
    }
}

QByteArray SimRegisters::bytes(int reg, int count) const
{
    QMutexLocker lock(&mutex_);
    return bytesLocked(reg, count);
}

void SimRegisters::setBytes(int reg, const QByteArray &wireBytes)
{
    QMutexLocker lock(&mutex_);
    setBytesLocked(reg, wireBytes);
}

namespace {

// Little-endian byte image of an unsigned number of `n` bytes.
QByteArray leBytes(quint64 v, int n)
{
    // For example leBytes(0x1234, 2) gives 34 12, which setU16 stores as raw 0x3412.
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

quint64 fromLe(const QByteArray &b)
{
    quint64 v = 0;
    // Walking from the last byte down leaves byte 0 in the lowest eight bits, so this undoes
    // leBytes.
    for (int i = b.size() - 1; i >= 0; --i)
        v = (v << 8) | quint8(b.at(i));
    return v;
}

} // namespace

// A multi-register value is read under a single lock inside bytes(), so a concurrent set cannot
// tear it; for example raw 0x3412 reads back as 0x1234.
quint16 SimRegisters::u16(int reg) const { return quint16(fromLe(bytes(reg, 1))); }
void SimRegisters::setU16(int reg, quint16 value) { setBytes(reg, leBytes(value, 2)); }
quint32 SimRegisters::u32(int reg) const { return quint32(fromLe(bytes(reg, 2))); }
void SimRegisters::setU32(int reg, quint32 value) { setBytes(reg, leBytes(value, 4)); }
quint64 SimRegisters::u64(int reg) const { return fromLe(bytes(reg, 4)); }
void SimRegisters::setU64(int reg, quint64 value) { setBytes(reg, leBytes(value, 8)); }

float SimRegisters::float32(int reg) const
{
    const quint32 bits = u32(reg);
    float f;
    // memcpy reinterprets the bits without breaking aliasing rules.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void SimRegisters::setFloat32(int reg, float value)
{
    quint32 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setU32(reg, bits);
}

double SimRegisters::float64(int reg) const
{
    const quint64 bits = u64(reg);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void SimRegisters::setFloat64(int reg, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    setU64(reg, bits);
}

QByteArray SimRegisters::text(int reg, int registers) const
{
    return bytes(reg, registers);
}

void SimRegisters::setText(int reg, const QByteArray &text, int registers)
{
    // For example "AB" over five registers stores A, B and then eight 00 bytes.
    QByteArray b = text.left(2 * registers);
    b.append(QByteArray(2 * registers - b.size(), '\0'));
    setBytes(reg, b);
}

quint8 SimRegisters::addressByte(int reg) const
{
    return quint8(raw(reg) >> 8);
}

void SimRegisters::setAddressByte(int reg, quint8 address)
{
    // The low half is cleared.
    setRaw(reg, quint16(address) << 8);
}

void SimRegisters::setOctets(int reg, quint8 a, quint8 b, quint8 c, quint8 d)
{
    QByteArray o;
    o.append(char(a)).append(char(b)).append(char(c)).append(char(d));
    setBytes(reg, o);
}
