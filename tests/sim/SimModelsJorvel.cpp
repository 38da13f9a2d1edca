#include "SimModbus.h"
#include "SimModels.h"

#include "JorvelConstants.h"

#include <cstring>

// The row of the Jorvel two-channel thermometer, written from its
// documentation. Modbus RTU on its registers - identity at 0x0001, filter
// 0x0015, address 0x0016 (read by the broadcast probe), version 0x001D, the
// clock from 0x0020, the two temperatures as floats at 0x004B (channel 1)
// and 0x0055 (channel 2, data bytes 20-23) - and, on the same line, the
// probe-memory protocol: length-prefixed frames closed by an XOR byte.
//   query   03 0B ch xor         -> the channel's probe record, or
//                                   04 0B ch 00 xor when no probe is plugged in
//   write   L 09 ch ... xor      -> stored as the channel's record (command
//                                   0B), acknowledged by 04 09 ch 00 xor
// A frame whose XOR is wrong, or for a channel other than 1 and 2, gets no
// answer. The probe memories live in the register store
// (SimModels::JorvelProbeStore); a channel's bad-checksum flag spoils every
// frame it sends, and SimFault::corruptCheck does the same for one request.

namespace {

using Q = SimBlock::Quantity;
using E = SimBlock::Encoding;

quint8 xorOf(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return x;
}

QByteArray closed(QByteArray frame)
{
    frame.append(char(xorOf(frame)));
    return frame;
}

int frameLength(const QByteArray &b)
{
    if (b.size() < 2)
        return b.isEmpty() ? 0 : (quint8(b.at(0)) >= 2 ? 0 : -1);
    const quint8 command = quint8(b.at(1));
    if (command != Jorvel::ProbeQuery && command != Jorvel::ProbeWrite)
        return -1;   // a Modbus request: its second byte is the function code
    return quint8(b.at(0)) + 1;
}

QByteArray spoiled(SimRegisters &regs, int channel, QByteArray frame)
{
    if (regs.raw(SimModels::JorvelBadChecksum + channel - 1) != 0 && !frame.isEmpty())
        frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
    return frame;
}

QByteArray answerFrame(SimModbusProtocol &sim, const QByteArray &frame)
{
    if (frame.size() < 4 || xorOf(frame.left(frame.size() - 1)) != quint8(frame.at(frame.size() - 1)))
        return {};
    const int channel = quint8(frame.at(2));
    if (channel < 1 || channel > Jorvel::ChannelCount)
        return {};
    SimRegisters &regs = sim.registers;
    QByteArray head;
    if (quint8(frame.at(1)) == Jorvel::ProbeQuery) {
        const QByteArray record = SimModels::jorvelProbe(regs, channel);
        if (!record.isEmpty())
            return spoiled(regs, channel, record);
        head.append(char(Jorvel::NoProbeLength)).append(char(Jorvel::ProbeQuery));
    } else {
        QByteArray record = frame.left(frame.size() - 1);
        record[1] = char(Jorvel::ProbeQuery);
        SimModels::setJorvelProbe(regs, channel, closed(record));
        head.append(char(Jorvel::NoProbeLength)).append(char(Jorvel::ProbeWrite));
    }
    head.append(char(channel)).append(char(0));
    return spoiled(regs, channel, closed(head));
}

QByteArray doubleBytes(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    QByteArray b;
    for (int i = 0; i < 8; ++i)
        b.append(char((bits >> (8 * i)) & 0xFF));
    return b;
}

// Address 01, filter 0; channel 1 an ITS-90 platinum probe, channel 2 an
// R(T) thermistor probe.
void init(SimRegisters &regs, const SimModel &model)
{
    using namespace Jorvel;
    regs.setAddressByte(RegAddress, model.defaultAddress);
    regs.setU16(RegFilterIndex, 0);
    regs.setText(RegIdentity, model.identity, 5);
    regs.setRaw(RegVersion, model.version);
    SimModels::setJorvelProbe(regs, 1, SimModels::jorvelRecord(1, TypePlatinum, SubtypeIts90,
                                                               {100.0123, -3.9e-3, 2.0e-7, 1.0e-9, 1.0e-5, -2.0e-6},
                                                               "PT000101"));
    SimModels::setJorvelProbe(regs, 2, SimModels::jorvelRecord(2, TypeThermistor, SubtypeRT,
                                                               {1.1e-3, 2.4e-4, 0.0, 8.0e-8}, "NT000202"));
}

} // namespace

namespace SimModels {

QByteArray jorvelRecord(int channel, int type, int subtype, const QList<double> &coefficients,
                        const QByteArray &serial)
{
    QByteArray r;
    r.append(char(0)).append(char(Jorvel::ProbeQuery)).append(char(channel)).append(char(type))
        .append(char(subtype));
    r += serial.leftJustified(8, ' ', true);
    r.append(char(25)).append(char(3)).append(char(14));   // 2025-03-14
    for (double v : coefficients)
        r += doubleBytes(v);
    r += QByteArray::fromHex("0102030405060708");   // the probe's own block
    r[0] = char(r.size());                           // the bytes that follow, checksum included
    return closed(r);
}

QByteArray jorvelProbe(const SimRegisters &regs, int channel)
{
    const int at = JorvelProbeStore + JorvelProbeStride * (channel - 1);
    const int length = regs.raw(at);
    if (length <= 0 || length > 2 * (JorvelProbeStride - 1))
        return {};
    return regs.bytes(at + 1, (length + 1) / 2).left(length);
}

void setJorvelProbe(SimRegisters &regs, int channel, const QByteArray &record)
{
    const int at = JorvelProbeStore + JorvelProbeStride * (channel - 1);
    const QByteArray r = record.left(2 * (JorvelProbeStride - 1));
    regs.setRaw(at, quint16(r.size()));
    QByteArray padded = r;
    if (padded.size() % 2)
        padded.append(char(0));
    regs.setBytes(at + 1, padded);
}

void setJorvelBadChecksum(SimRegisters &regs, int channel, bool on)
{
    regs.setRaw(JorvelBadChecksum + channel - 1, on ? 1 : 0);
}

void appendJorvelModels(QList<SimModel> &table)
{
    using namespace Jorvel;
    SimModel m;
    m.name = QString::fromLatin1(Model);
    m.aliases = QStringList{QString::fromLatin1(ModelLegacy)};
    m.description = QStringLiteral("Jorvel two-channel thermometer with smart probes");
    m.channelCount = ChannelCount;
    m.registerCount = 0x0200;
    m.identity = "JRV2P00001";
    m.identityRegister = RegIdentity;
    m.addressRegister = RegAddress;
    m.version = 0x0105;
    m.commonRegisters = false;
    m.blocks = {SimModels::block(Q::Temperature, RegMeasurements, 1, ChannelCount, Channel2Byte / 2,
                                 E::Float)};
    m.init = init;
    m.ownFrameLength = frameLength;
    m.ownFrame = answerFrame;
    table.append(m);
}

} // namespace SimModels
