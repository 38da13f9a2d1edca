#include "SimModbus.h"
#include "SimModels.h"

#include "ArvelConstants.h"
#include "GalmorConstants.h"

// The row of the Galmor 26-channel multi-function unit, written from its
// documentation. RTU, CRC low byte first. Besides the common answers:
//   - its address read (the probe) answered with one data byte;
//   - the scan control (function 06 to 0x1018) acknowledged with address,
//     06 and the value; a configuration word (06 to 0x1020 + n - 1) with
//     address, 06, byte count 02 and the word;
//   - the trigger (06, value 1, to 0x101A) answered by the data frame:
//     address, 03, byte count, a float per enabled channel in ascending
//     order - degC where the channel's word says degC, else the raw value;
//   - the cold junction (03 to 0x01F0, one register) answered with its
//     four bytes, the enable mask (03 to 0x1017, two registers) with its
//     eight;
//   - the clock and the coefficient windows echo the whole request; the
//     other writes the byte count and the data.
// The enable mask and the words travel most significant byte first; the
// mask is kept apart from the registers its four would overlap.

namespace {

using Q = SimBlock::Quantity;
using E = SimBlock::Encoding;

constexpr int kTempBlock = SimModels::GalmorTempBlock;
constexpr int kRawBlock = SimModels::GalmorRawBlock;
constexpr int kMaskStore = SimModels::GalmorMaskStore;

quint16 be16(const QByteArray &b, int at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

QList<float> windowDefaults(int n, int count)
{
    switch (count) {
    case Galmor::ThermistorBlock: return {1.0e-3f + 1.0e-6f * n, 2.4e-4f, 0.0f, 8.0e-8f};
    case Galmor::R0Block: return {100.0f + 0.01f * n};
    case Galmor::Its90Block: return {100.0f + 0.01f * n, -3.9e-3f, 2.0e-7f, 1.0e-9f, 1.0e-5f, -2.0e-6f};
    case Galmor::ScaleBlock: return {1.0f, 0.0f};
    }
    return {};
}

// Channels 1-24 platinum PT100-385 two-wire in degC, 25-26 DC current on
// automatic range; all 26 enabled; cold junction 25 degC.
void init(SimRegisters &regs, const SimModel &model)
{
    using namespace Galmor;
    regs.setAddressByte(RegAddress, model.defaultAddress);
    regs.setU16(RegBaudIndex, 3);
    regs.setU16(RegPort, 502);
    regs.setOctets(RegIp, 192, 168, 1, 100);
    regs.setOctets(RegSubnetMask, 255, 255, 255, 0);
    regs.setRaw(RegSpeed, 3);
    regs.setText(RegIdentity, model.identity, Arvel::IdentityLength / 2);
    regs.setBytes(kMaskStore, QByteArray::fromHex("0000000003ffffff"));
    for (int n = 1; n <= ChannelCount; ++n)
        regs.setRaw(RegConfig + n - 1, n < FirstCurrentChannel ? quint16(0x8200) : quint16(0x100F));
    regs.setFloat32(RegColdJunction, 25.0f);
}

QByteArray dataFrame(SimModbusProtocol &sim)
{
    using namespace Galmor;
    SimRegisters &regs = sim.registers;
    const QByteArray maskBytes = regs.bytes(kMaskStore, 4);
    quint64 mask = 0;
    for (char c : maskBytes)
        mask = (mask << 8) | quint8(c);
    QByteArray floats;
    for (int n = 1; n <= ChannelCount; ++n) {
        if (!((mask >> (n - 1)) & 1u))
            continue;
        const quint16 word = regs.raw(RegConfig + n - 1);
        const int type = word >> 12;
        const bool celsius = (type == TypePlatinum || type == TypeThermistor || type == TypeThermocouple)
                             && !(word & UnitBit);
        floats += regs.bytes((celsius ? kTempBlock : kRawBlock) + 2 * (n - 1), 2);
    }
    QByteArray r;
    r.append(char(sim.address.load())).append(char(0x03)).append(char(floats.size() & 0xFF));
    return r + floats;
}

bool answer(SimModbusProtocol &sim, const QByteArray &body, QByteArray &reply)
{
    using namespace Galmor;
    if (simOneByteAddress(sim, body, reply))
        return true;
    if (body.size() < 6)
        return false;
    const char own = char(sim.address.load());
    const quint8 fn = quint8(body.at(1));
    const int reg = be16(body, 2);
    const int value = be16(body, 4);
    SimRegisters &regs = sim.registers;
    reply.clear();
    if (fn == 0x06 && body.size() == 6) {
        if (reg == RegTrigger && value == 1) {
            reply = dataFrame(sim);
            return true;
        }
        if (reg == RegScanControl) {
            regs.setRaw(reg, quint16(value));
            reply.append(own).append(char(0x06)).append(body.mid(4, 2));
            return true;
        }
        if (reg >= RegConfig && reg < RegConfig + ChannelCount) {
            regs.setRaw(reg, quint16(value));
            reply.append(own).append(char(0x06)).append(char(0x02)).append(body.mid(4, 2));
            return true;
        }
        return false;
    }
    if (fn == 0x03 && body.size() == 6) {
        // More data than registers asked for.
        if (reg == RegColdJunction && value == ColdJunctionReadRegisters) {
            reply.append(own).append(char(0x03)).append(char(ColdJunctionDataBytes));
            reply += regs.bytes(reg, ColdJunctionDataBytes / 2);
            return true;
        }
        if (reg == RegEnableMask && value == EnableMaskReadRegisters) {
            reply.append(own).append(char(0x03)).append(char(EnableMaskDataBytes));
            reply += regs.bytes(kMaskStore, EnableMaskDataBytes / 2);
            return true;
        }
        return false;
    }
    if (fn == 0x10 && reg == RegEnableMask && value == EnableMaskWriteRegisters
        && body.size() == 7 + EnableMaskDataBytes && quint8(body.at(6)) == EnableMaskDataBytes) {
        regs.setBytes(kMaskStore, body.mid(7));
        reply.append(own).append(char(0x10)).append(body.mid(6));
        return true;
    }
    if (fn == 0x10 && reg == RegClock && body.size() == 7 + 6 && quint8(body.at(6)) == 6 && value == 3) {
        regs.setBytes(reg, body.mid(7));
        reply = body;
        reply[0] = own;
        return true;
    }
    return false;
}

} // namespace

namespace SimModels {

void appendGalmorModels(QList<SimModel> &table)
{
    using namespace Galmor;
    SimModel m;
    m.name = QString::fromLatin1(Model);
    m.description = QStringLiteral("Galmor 26-channel multi-function unit");
    m.channelCount = ChannelCount;
    m.registerCount = kMaskStore + 0x10;
    // The sixth character is the unit's letter.
    m.identity = QByteArray(Arvel::IdentityPrefix) + "26" + TypeLetter + "0001";
    m.identityRegister = RegIdentity;
    m.commonRegisters = false;
    m.blocks = {SimModels::block(Q::Temperature, kTempBlock, 1, ChannelCount, 2, E::Float),
                SimModels::block(Q::PlatinumOhm, kRawBlock, 1, ChannelCount, 2, E::Float)};
    SimWindows w;
    w.start = RegCoefficient;
    w.step = CoefficientStep;
    w.channels = ChannelCount;
    w.counts = {ThermistorBlock, R0Block, Its90Block, ScaleBlock};
    w.echoWholeRequest = true;
    w.defaults = windowDefaults;
    m.windows = {w};
    m.init = init;
    m.request = answer;
    table.append(m);
}

} // namespace SimModels
