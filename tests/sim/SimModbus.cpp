/*
 * Simulates a Modbus holding-register module for SimServer. take cuts one request off the input
 * buffer, as the model's own frame, as an RTU frame checked by CRC, or as an MBAP-framed TCP
 * request. answer turns the request into a reply body through reply() or the model's own-frame
 * hook, matches picks the faults that apply to it, and wire applies those faults and adds the CRC
 * or the MBAP header. The register store, the address and the unit-zero flag are public shared
 * state. The identification and the written coefficient windows sit behind their own mutexes.
 */
#include "SimModbus.h"

namespace {

// Reads the big-endian 16-bit value at byte offset at; the caller must make sure two bytes exist
// there.
quint16 be16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

void appendBe16(QByteArray &b, quint16 v)
{
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
}

// Exception PDU: the function code with its high bit set, then the exception code, e.g. function
// 03 with code 02 gives unit, 83, 02.
QByteArray exceptionReply(quint8 unit, quint8 function, quint8 code)
{
    QByteArray r;
    r.append(char(unit)).append(char(function | 0x80)).append(char(code));
    return r;
}

// MBAP header: transaction id, protocol id 0, then the length of the unit byte plus PDU. A 6-byte
// read body gives 00 06 as the length field.
QByteArray mbapFrame(const QByteArray &body, quint16 tid)
{
    QByteArray f;
    appendBe16(f, tid);
    appendBe16(f, 0x0000);
    appendBe16(f, quint16(body.size()));
    return f + body;
}

SimModel modelOf(const QString &name)
{
    const SimModel *m = SimModels::find(name);
    return m ? *m : SimModel();
}

} // namespace

// Each byte is XORed into the low end and shifted out bit by bit through the reflected polynomial.
// The body 01 03 00 00 00 01 gives 0x0A84.
quint16 simCrc16(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

// Low byte first, so the example frame ends 84 0A.
QByteArray simWithCrc(const QByteArray &frame)
{
    const quint16 crc = simCrc16(frame);
    QByteArray out = frame;
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

// High byte first, so the example frame ends 0A 84 instead.
QByteArray simWithCrcHighFirst(const QByteArray &frame)
{
    const quint16 crc = simCrc16(frame);
    QByteArray out = frame;
    out.append(char(crc >> 8));
    out.append(char(crc & 0xFF));
    return out;
}

// Handles only a 6-byte read of exactly one register at the address register. The unit byte is
// already filtered by reply() before this hook runs, and wire adds the CRC later.
bool simOneByteAddress(SimModbusProtocol &sim, const QByteArray &body, QByteArray &reply)
{
    if (body.size() != 6 || quint8(body.at(1)) != 0x03 || be16(body, 2) != sim.model.addressRegister
        || be16(body, 4) != 1)
        return false;
    const char own = char(sim.address.load());
    reply.clear();
    reply.append(own).append(char(0x03)).append(char(0x01)).append(own);
    return true;
}

QByteArray SimModbusProtocol::withCrc(const QByteArray &body) const
{
    return model.crcOrder == SimModel::CrcOrder::HighFirst ? simWithCrcHighFirst(body) : simWithCrc(body);
}

// With high-first word order the address sits in the low byte of the register, otherwise in the
// high byte.
quint8 SimModbusProtocol::storedAddress() const
{
    const quint16 raw = registers.raw(model.addressRegister);
    return model.wordOrder == SimModel::WordOrder::HighFirst ? quint8(raw & 0xFF) : quint8(raw >> 8);
}

void SimModbusProtocol::storeAddress(quint8 a)
{
    if (model.wordOrder == SimModel::WordOrder::HighFirst)
        registers.setRaw(model.addressRegister, a);
    else
        registers.setAddressByte(model.addressRegister, a);
}

namespace {
// Packs register and count into one hash key: register 0x100 with count 4 gives 0x1000004.
qint64 windowKey(int reg, int count)
{
    return (qint64(reg) << 16) | qint64(count & 0xFFFF);
}
} // namespace

// A written window wins. A request that is no window reads as zeros. Otherwise the first matching
// window's defaults are laid out as float32 every two registers, values that do not fit are
// dropped, and any remaining registers stay zero.
QByteArray SimModbusProtocol::window(int reg, int count) const
{
    {
        QMutexLocker lock(&windowMutex_);
        const auto it = windows_.constFind(windowKey(reg, count));
        if (it != windows_.constEnd())
            return it.value();
    }
    int channel = 0;
    if (!SimModels::windowOf(model, reg, count, &channel))
        return QByteArray(2 * count, '\0');
    QList<float> values;
    for (const SimWindows &w : model.windows)
        if (w.defaults && w.counts.contains(count) && reg >= w.start && (reg - w.start) % w.step == 0) {
            values = w.defaults(channel, count);
            break;
        }
    SimRegisters tmp(count);
    for (int k = 0; k < values.size() && 2 * k + 1 < count; ++k)
        tmp.setFloat32(2 * k, values[k]);
    return tmp.bytes(0, count);
}

// Only the first 2 * count bytes are kept, so a longer write cannot grow the window.
void SimModbusProtocol::setWindow(int reg, int count, const QByteArray &bytes)
{
    QMutexLocker lock(&windowMutex_);
    windows_.insert(windowKey(reg, count), bytes.left(2 * count));
}

void SimModbusProtocol::resetWindows()
{
    QMutexLocker lock(&windowMutex_);
    windows_.clear();
}

SimModbusProtocol::SimModbusProtocol(const QString &name) : model(modelOf(name))
{
    answersUnitZero = model.answersUnitZero;
    identification_ = model.identification;
}

SimIdentification SimModbusProtocol::identification() const
{
    QMutexLocker lock(&identificationMutex_);
    return identification_;
}

void SimModbusProtocol::setIdentification(const SimIdentification &identification)
{
    QMutexLocker lock(&identificationMutex_);
    identification_ = identification;
}

// An empty vendor means the model has no identification, answered as illegal function. Any request
// other than the exact 5-byte basic-object read from object 0 is answered as illegal data value.
QByteArray SimModbusProtocol::identificationReply(quint8 own, const QByteArray &body) const
{
    const SimIdentification id = identification();
    if (id.vendor.isEmpty())
        return exceptionReply(own, 0x2B, 0x01);
    // Only the basic objects, from the first: MEI type 0E, code 01, object 00.
    if (body.size() != 5 || quint8(body.at(2)) != 0x0E || quint8(body.at(3)) != 0x01
        || quint8(body.at(4)) != 0x00)
        return exceptionReply(own, 0x2B, 0x03);
    QList<QByteArray> objects{id.vendor, id.product, id.revision};
    // The object list is trimmed or padded with "X" entries to id.objects, so tests can shape the
    // object count.
    while (objects.size() > id.objects && !objects.isEmpty())
        objects.removeLast();
    while (objects.size() < id.objects)
        objects << QByteArray("X");
    QByteArray r;
    // Header: unit, 2B, MEI type 0E, read code 01, conformity 01, no more follows, next object 00,
    // object count; then each object as id, length, bytes.
    r.append(char(own)).append(char(0x2B)).append(char(0x0E)).append(char(0x01));
    r.append(char(0x01)).append(char(0x00)).append(char(0x00)).append(char(objects.size()));
    for (int k = 0; k < objects.size(); ++k)
        r.append(char(k)).append(char(objects[k].size())).append(objects[k]);
    return r;
}

bool SimModbusProtocol::isOwnFrame(const QByteArray &raw) const
{
    return model.ownFrameLength && model.ownFrameLength(raw) == raw.size();
}

// The model's own-frame length takes precedence. Zero, or a positive length the buffer has not
// reached yet, waits for more bytes; a negative length falls through to the standard parsing.
SimProtocol::Take SimModbusProtocol::take(QByteArray &b, Request &request)
{
    if (rtu.load() && model.ownFrameLength) {
        const int own = model.ownFrameLength(b);
        if (own == 0 || (own > 0 && b.size() < own))
            return Take::NeedMore;
        if (own > 0) {
            request.raw = request.body = b.left(own);
            request.tid = 0;
            b.remove(0, own);
            return Take::Request;
        }
    }
    if (rtu.load()) {
        if (b.size() < 2)
            return Take::NeedMore;
        const quint8 fn = quint8(b.at(1));
        int len = 0;
        if (fn == 0x03 || fn == 0x06) {
            len = 8;
        } else if (fn == 0x2B) {
            len = 7;   // unit, 2B, MEI type, code, object id, CRC
        } else if (fn == 0x10) {
            if (b.size() < 7)
                return Take::NeedMore;
            // Function 10: unit, function, start, count, byte count, data and CRC make 9 plus the
            // byte count, so writing 2 registers takes 13 bytes.
            len = 9 + quint8(b.at(6));
        } else {
            return Take::Garbage;   // unknown function: no length to go by
        }
        if (b.size() < len)
            return Take::NeedMore;
        const QByteArray frame = b.left(len);
        const QByteArray body = frame.left(len - 2);
        // Comparing against a freshly framed body checks the CRC in the model's own byte order.
        if (withCrc(body) != frame)
            return Take::Garbage;   // a device ignores a frame with a bad CRC (or its CRC
                                    // in the other byte order)
        b.remove(0, len);
        request.raw = frame;
        request.body = body;
        request.tid = 0;
        return Take::Request;
    }
    if (b.size() < 6)
        return Take::NeedMore;
    const quint16 tid = be16(b, 0);
    const quint16 pid = be16(b, 2);
    const int len = be16(b, 4);
    // A nonzero protocol id, or a length outside 2..260, cannot be a request; the length counts
    // the unit byte plus the PDU.
    if (pid != 0 || len < 2 || len > 260)
        return Take::Garbage;
    if (b.size() < 6 + len)
        return Take::NeedMore;
    request.raw = b.left(6 + len);
    request.body = request.raw.mid(6);
    request.tid = tid;
    b.remove(0, 6 + len);
    return Take::Request;
}

bool SimModbusProtocol::answer(const Request &request, QByteArray &out)
{
    // A module's own frame is answered only by the model's hook; an empty reply from it means the
    // module stays silent.
    if (rtu.load() && isOwnFrame(request.raw)) {
        out = model.ownFrame ? model.ownFrame(*this, request.raw) : QByteArray();
        return !out.isEmpty();
    }
    out = reply(request.body);
    return !out.isEmpty();
}

bool SimModbusProtocol::matches(const SimFault &f, const Request &request) const
{
    const QByteArray &body = request.body;
    const int function = body.size() >= 2 ? quint8(body.at(1)) : -1;
    const bool hasRegister = (function == 0x03 || function == 0x06 || function == 0x10)
                             && body.size() >= 4;
    const int reg = hasRegister ? be16(body, 2) : -1;
    // A fault matches when each set filter agrees: function, and start register for 03, 06 and 10.
    // A fault carrying a text command never matches a Modbus request.
    return !((f.function >= 0 && f.function != function)
             || (f.startRegister >= 0 && f.startRegister != reg)
             || !f.command.isEmpty());
}

QByteArray SimModbusProtocol::wire(const Request &request, QByteArray body,
                                   const QList<SimFault> &active)
{
    const quint8 function = quint8(request.body.at(1));
    const bool isRtu = rtu.load();
    // Own frames skip the Modbus faults; only CorruptCheck applies, inverting the last byte.
    if (isRtu && isOwnFrame(request.raw)) {
        // The module's own frame carries its own check: its last byte.
        for (const SimFault &f : active)
            if (f.kind == SimFault::CorruptCheck && !body.isEmpty())
                body[body.size() - 1] = char(body.at(body.size() - 1) ^ 0xFF);
        return body;
    }
    const quint8 own = quint8(address.load());
    for (const SimFault &f : active) {
        // An Exception fault replaces the whole reply. When several are active, the last one wins.
        if (f.kind == SimFault::Exception)
            body = exceptionReply(own, function, f.exceptionCode);
    }
    for (const SimFault &f : active) {
        if (f.kind == SimFault::WrongAddress)
            body[0] = char(f.address ? f.address : quint8(own + 1));
    }
    QByteArray frame = isRtu ? withCrc(body) : mbapFrame(body, request.tid);
    for (const SimFault &f : active) {
        if (f.kind != SimFault::CorruptCheck)
            continue;
        // RTU corrupts by inverting the last CRC byte; TCP has no CRC, so the protocol id's low
        // byte is set nonzero instead.
        if (isRtu)
            frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0xFF);
        else
            frame[3] = char(0x01);
    }
    return frame;
}

void SimModbusProtocol::live(double seconds)
{
    SimModels::updateLive(registers, model, seconds);
}

QByteArray SimModbusProtocol::reply(const QByteArray &body)
{
    if (body.size() < 2)
        return {};
    const quint8 unit = quint8(body.at(0));
    const quint8 own = quint8(address.load());
    // The unit byte is checked before any model hook, so hooks only ever see requests addressed to
    // this module or to unit 0 when that is enabled.
    if (unit != own && !(unit == 0 && answersUnitZero.load()))
        return {};   // another module's request: a bus device keeps quiet
    const quint8 fn = quint8(body.at(1));
    SimRegisters &regs = registers;

    QByteArray special;
    // The model's request hook runs before the standard functions and can override any of them.
    if (model.request && model.request(*this, body, special))
        return special;

    QByteArray r;
    r.append(char(own)).append(char(fn));
    switch (fn) {
    case 0x03: {
        if (body.size() != 6)
            return exceptionReply(own, fn, 0x03);
        const int start = be16(body, 2);
        const int count = be16(body, 4);
        if (count == 0)
            return exceptionReply(own, fn, 0x03);
        if (SimModels::windowOf(model, start, count)) {
            // The byte count keeps only the low 8 bits: reading 192 registers sends 128 in this
            // byte.
            r.append(char((2 * count) & 0xFF));
            return r + window(start, count);
        }
        if (!regs.contains(start, count))
            return exceptionReply(own, fn, 0x02);
        // No 125-register limit: the block-read collectors answer up to 192
        // registers and the byte-count byte then holds only the low 8 bits.
        r.append(char((2 * count) & 0xFF));
        r.append(regs.bytes(start, count));
        return r;
    }
    case 0x06: {
        if (body.size() != 6)
            return exceptionReply(own, fn, 0x03);
        const int reg = be16(body, 2);
        if (!regs.contains(reg, 1))
            return exceptionReply(own, fn, 0x02);
        // Write-single echoes the register address and the value that was written; afterWrite lets
        // the model react, e.g. to a new address.
        regs.setBytes(reg, body.mid(4, 2));
        if (model.afterWrite)
            model.afterWrite(regs, reg, 1);
        return r + body.mid(2, 4);
    }
    case 0x10: {
        if (body.size() < 7)
            return exceptionReply(own, fn, 0x03);
        const int start = be16(body, 2);
        const int count = be16(body, 4);
        const int bytes = quint8(body.at(6));
        if (count == 0 || bytes != 2 * count || body.size() != 7 + bytes)
            return exceptionReply(own, fn, 0x03);
        const QByteArray data = body.mid(7, bytes);
        bool wholeRequest = model.writeEcho == SimModel::WriteEcho::WholeRequest;
        // Window writes go to the window cache, not the register store, and skip afterWrite; any
        // matching window that echoes the whole request switches the echo to that form.
        if (SimModels::windowOf(model, start, count)) {
            setWindow(start, count, data);
            for (const SimWindows &w : model.windows)
                if (w.counts.contains(count) && start >= w.start && (start - w.start) % w.step == 0)
                    wholeRequest = wholeRequest || w.echoWholeRequest;
        } else {
            if (!regs.contains(start, count))
                return exceptionReply(own, fn, 0x02);
            regs.setBytes(start, data);
            if (model.afterWrite)
                model.afterWrite(regs, start, count);
        }
        // The whole-request echo returns start, count, byte count and data; the standard echo
        // returns only start and count.
        if (wholeRequest)
            return r + body.mid(2);
        if (model.writeEcho == SimModel::WriteEcho::Standard)
            return r + body.mid(2, 4);
        // These modules echo the byte count and the data written.
        r.append(char(bytes));
        return r + data;
    }
    case 0x2B:
        return identificationReply(own, body);
    default:
        return exceptionReply(own, fn, 0x01);
    }
}

