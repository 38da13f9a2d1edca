#include "SimModels.h"

#include "PellorConstants.h"

// Rows of the Pellor input modules. Every module answers with the common
// settings registers (address 01, baud index 3, filter 0, identity,
// version); PellorA also keeps IP, mask and port. Readings are doubles in
// ℃ (values) and Ω (resistances), four registers a channel. The PellorJ
// transmitter has a map of its own and answers the device identification.

namespace {

using Q = SimBlock::Quantity;
using SimModels::block;

// The 2-bit codes of `channels` channels all set to `code`, eight bytes.
QByteArray codes(int channels, int code)
{
    QByteArray bytes(8, '\0');
    for (int n = 1; n <= channels; ++n)
        bytes[(n - 1) / 4] = char(quint8(bytes[(n - 1) / 4]) | (code << (2 * ((n - 1) % 4))));
    return bytes;
}

// Thermistor coefficients of channel n (A, B, C, D of R(T)): n, n + 0.5,
// n + 0.25, n + 0.125; in a block of six doubles the last two are 0.
void thermistorBlock(SimRegisters &regs, int reg, int n)
{
    regs.setFloat64(reg, n);
    regs.setFloat64(reg + 4, n + 0.5);
    regs.setFloat64(reg + 8, n + 0.25);
    regs.setFloat64(reg + 12, n + 0.125);
}

// Platinum coefficients of channel n in the order the modules keep them:
// Rtp 100 + n, A, B, C, and where the block has room A4, B4.
void platinumBlock(SimRegisters &regs, int reg, int n, int doubles)
{
    const double values[] = {100.0 + n, 3.9083e-3, -5.775e-7, -4.183e-12, 1.0e-4 * n, -2.0e-5 * n};
    for (int k = 0; k < doubles; ++k)
        regs.setFloat64(reg + 4 * k, values[k]);
}

// ---- PellorA: module function "Other"; Rp and beta as two floats at the
// start of every channel's coefficient block.
void initA(SimRegisters &regs, const SimModel &)
{
    using namespace Pellor;
    regs.setU16(RegFunction, FunctionOther);
    for (int n = 1; n <= ChannelsA; ++n) {
        const int reg = RegCoefficientBase + CoefficientStride * (n - 1);
        regs.setFloat32(reg, float(10000.0 + n));
        regs.setFloat32(reg + 2, float(3950.0 + n));
    }
}

void initB(SimRegisters &regs, const SimModel &)
{
    using namespace Pellor;
    for (int n = 1; n <= ChannelsB; ++n)
        platinumBlock(regs, RegCoefficientBase + CoefficientStride * (n - 1), n, CoefficientDoubles);
}

// ---- PellorH (and F, G): every channel on, "R(T)", rate 1 (the register
// the other modules keep their port in).
void initH(SimRegisters &regs, const SimModel &model)
{
    using namespace Pellor;
    regs.setU32(RegEnableMask, model.channelCount >= 32 ? 0xFFFFFFFFu : (1u << model.channelCount) - 1);
    regs.setBytes(RegFunction, codes(model.channelCount, Code2));
    regs.setU16(RegRate, 1);
    for (int n = 1; n <= model.channelCount; ++n)
        thermistorBlock(regs, RegCoefficientBase + CoefficientStride * (n - 1), n);
}

// ---- PellorC, E, D: running fast, every channel on code 2 ("R(T)" or
// "ITS90"); six doubles a channel.
void initEight(SimRegisters &regs, const SimModel &model)
{
    using namespace Pellor;
    regs.setU16(RegSpeed, SpeedFast);
    regs.setBytes(RegFunctionCodes, codes(Channels8, Code2));
    const char letter = model.identity.size() > TypeLetterIndex ? model.identity.at(TypeLetterIndex) : 0;
    for (int n = 1; n <= Channels8; ++n) {
        const int reg = RegCoefficientBase8 + CoefficientStride8 * (n - 1);
        const bool platinum = letter == LetterE || (letter == LetterD && n == 1);
        if (platinum)
            platinumBlock(regs, reg, n, CoefficientDoubles8);
        else
            thermistorBlock(regs, reg, n);
    }
}

// ---- PellorJ: its own map from register 0, 16-bit settings big-endian:
// address 00 01, baud index 3 (9600), filter 0, the identity; "R(T)"
// coefficients B0-B3 of every channel.
void initJ(SimRegisters &regs, const SimModel &model)
{
    using namespace Pellor;
    regs.setRaw(RegAddressJ, model.defaultAddress);
    regs.setRaw(RegBaudIndexJ, 3);
    regs.setRaw(RegFilterIndexJ, 0);
    regs.setText(RegIdentityJ, model.identity, 5);
    for (int n = 1; n <= ChannelsJ; ++n)
        thermistorBlock(regs, RegCoefficientBaseJ + CoefficientStrideJ * (n - 1), n);
}

SimModel module(const char *name, const char *identity, int channels, quint16 version)
{
    SimModel m;
    m.name = QString::fromLatin1(name);
    m.channelCount = channels;
    m.registerCount = 0x0200;
    m.identity = QByteArray(identity);
    m.identityRegister = Pellor::RegIdentity;
    m.addressRegister = Pellor::RegAddress;
    m.version = version;
    return m;
}

SimModel pellorH(const char *name, const char *description, int channels)
{
    using namespace Pellor;
    SimModel m = module(name, "PL11H00208", channels, 0x0105);
    m.description = QString::fromLatin1(description);
    m.blocks = {block(Q::Temperature, RegValueBase, 1, channels),
                block(Q::ThermistorOhm, RegResistanceBase, 1, channels)};
    m.init = initH;
    return m;
}

} // namespace

namespace SimModels {

void appendPellorModels(QList<SimModel> &table)
{
    using namespace Pellor;
    {
        // A short serial number, padded with zero bytes.
        SimModel m = module(ModelA, "PL11A0031", ChannelsA, 0x0104);
        m.description = QStringLiteral("Pellor 4-channel thermistor module, one function (RTU or Modbus TCP)");
        m.blocks = {block(Q::Temperature, RegValueBase, 1, ChannelsA),
                    block(Q::ThermistorOhm, RegResistanceBase, 1, ChannelsA)};
        m.init = initA;
        table.append(m);
    }
    {
        SimModel m = module(ModelB, "PL11B00112", ChannelsB, 0x0104);
        m.description = QStringLiteral("Pellor 4-channel platinum module, CVD");
        m.blocks = {block(Q::Temperature, RegValueBase, 1, ChannelsB),
                    block(Q::PlatinumOhm, RegResistanceBase, 1, ChannelsB)};
        m.init = initB;
        table.append(m);
    }
    table.append(pellorH(ModelH, "Pellor 8-channel thermistor module, a function and rate", ChannelsH));
    table.append(pellorH(ModelF, "Pellor 2-channel thermistor module (PellorH firmware)", ChannelsF));
    table.append(pellorH(ModelG, "Pellor 4-channel thermistor module (PellorH firmware)", ChannelsG));
    {
        SimModel m = module(ModelC, "PL21C00417", Channels8, 0x0201);
        m.description = QStringLiteral("Pellor 8-channel thermistor module (RTU only)");
        m.blocks = {block(Q::Temperature, RegValueBase8, 1, Channels8),
                    block(Q::ThermistorOhm, RegResistanceBase8, 1, Channels8)};
        m.init = initEight;
        table.append(m);
    }
    {
        SimModel m = module(ModelE, "PL21E00090", Channels8, 0x0201);
        m.description = QStringLiteral("Pellor 8-channel platinum module (RTU only)");
        m.blocks = {block(Q::Temperature, RegValueBase8, 1, Channels8),
                    block(Q::PlatinumOhm, RegResistanceBase8, 1, Channels8)};
        m.init = initEight;
        table.append(m);
    }
    {
        SimModel m = module(ModelD, "PL21D00051", Channels8, 0x0202);
        m.description = QStringLiteral("Pellor 8-channel module: platinum channel 1, thermistors 2-8 (RTU only)");
        m.blocks = {block(Q::Temperature, RegValueBase8, 1, Channels8),
                    block(Q::PlatinumOhm, RegResistanceBase8, 1, 1),
                    block(Q::ThermistorOhm, RegResistanceBase8 + 4, 2, Channels8 - 1)};
        m.init = initEight;
        table.append(m);
    }
    {
        SimModel m = module(ModelJ, "PJ4T240318", ChannelsJ, 0);
        m.description = QStringLiteral("Pellor 4-channel thermistor transmitter, device identification (RTU only)");
        m.commonRegisters = false;
        m.addressRegister = RegAddressJ;
        m.identityRegister = RegIdentityJ;
        m.wordOrder = SimModel::WordOrder::HighFirst;
        m.identification = SimIdentification{BrandWord, ProductCodeJ, "V1.03"};
        m.blocks = {block(Q::Temperature, RegValueBaseJ, 1, ChannelsJ),
                    block(Q::ThermistorOhm, RegResistanceBaseJ, 1, ChannelsJ)};
        m.init = initJ;
        table.append(m);
    }
}

} // namespace SimModels
