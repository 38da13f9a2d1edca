#include "SimModels.h"

#include "DovrelConstants.h"
#include "SovikConstants.h"

// Rows of the Sovik transmitters and the Dovrel thermometers. Both keep the
// common settings registers (address 01, baud index 3, identity, version);
// the Sovik filter index lies at 0x000B. Readings are doubles in ℃ and Ω,
// four registers a channel.

namespace {

using Q = SimBlock::Quantity;
using SimModels::block;

// ---- Sovik: every channel on, four-wire; a function code byte a channel
// on 2 ("R(T)" or "ITS90"). The wiring block's bytes past the ranges and
// currents hold a pattern the module never changes.
void initSovik(SimRegisters &regs, const SimModel &model, bool platinum)
{
    using namespace Sovik;
    const int channels = model.channelCount;
    regs.setU16(RegFilterIndex, 0);
    regs.setU64(RegEnableMask, (quint64(1) << channels) - 1);
    QByteArray wiring = QByteArray::fromHex("0000005a3cc30f0f");
    QByteArray codes(8, '\0');
    for (int n = 1; n <= channels; ++n) {
        const int shift = 2 * (n - 1);
        wiring[0] = char(quint8(wiring[0]) | (2 << shift));                         // four-wire
        wiring[RangeByte] = char(quint8(wiring[RangeByte]) | (((n - 1) % 4) << shift)); // 25Ω, 100Ω, ...
        wiring[CurrentByte] = char(quint8(wiring[CurrentByte]) | ((3 - (n - 1) % 4) << shift));
        codes[n - 1] = 2;
    }
    regs.setBytes(RegWiring, wiring);
    regs.setBytes(RegFunctionCodes, codes);
    for (int n = 1; n <= channels; ++n) {
        const int reg = RegCoefficientBase + CoefficientStride * (n - 1);
        // SovikC: A, B, C, D of channel n, then two unused doubles (0);
        // SovikD: Rtp, A, B, C, A4, B4.
        const double thermistor[] = {double(n), n + 0.5, n + 0.25, n + 0.125, 0.0, 0.0};
        const double pt[] = {100.0 + n, 3.9083e-3, -5.775e-7, -4.183e-12, 1.0e-4 * n, -2.0e-5 * n};
        for (int k = 0; k < CoefficientDoubles; ++k)
            regs.setFloat64(reg + 4 * k, platinum ? pt[k] : thermistor[k]);
    }
}

void initSovikC(SimRegisters &regs, const SimModel &model) { initSovik(regs, model, false); }
void initSovikD(SimRegisters &regs, const SimModel &model) { initSovik(regs, model, true); }

SimModel sovik(const char *name, const char *identity, int channels, bool platinum)
{
    using namespace Sovik;
    SimModel m;
    m.name = QString::fromLatin1(name);
    m.channelCount = channels;
    m.registerCount = 0x0200;
    m.identity = QByteArray(identity);
    m.identityRegister = RegIdentity;
    m.addressRegister = RegAddress;
    m.version = 0x0301;
    m.blocks = {block(Q::Temperature, RegValueBase, 1, channels),
                block(platinum ? Q::PlatinumOhm : Q::ThermistorOhm, RegResistanceBase, 1, channels)};
    m.init = platinum ? initSovikD : initSovikC;
    return m;
}

// ---- Dovrel: one channel; coefficients of the probe at 0x0099 - NTC
// B0-B3 1, 1.5, 1.25, 1.125; RTD R0 100.02, A, B, C, A4, B4 - each a value
// single precision holds, as the instrument stores what it is sent.
void initDovrelNtc(SimRegisters &regs, const SimModel &)
{
    const double b[] = {1.0, 1.5, 1.25, 1.125};
    for (int k = 0; k < Dovrel::NtcCoefficientDoubles; ++k)
        regs.setFloat64(Dovrel::RegCoefficient + 4 * k, b[k]);
}

void initDovrelRtd(SimRegisters &regs, const SimModel &)
{
    const double c[] = {double(100.02f), double(3.9083e-3f), double(-5.775e-7f), double(-4.183e-12f),
                        double(1.0e-4f), double(-2.0e-5f)};
    for (int k = 0; k < Dovrel::RtdCoefficientDoubles; ++k)
        regs.setFloat64(Dovrel::RegCoefficient + 4 * k, c[k]);
}

SimModel dovrel(const char *name, const char *identity, bool platinum)
{
    using namespace Dovrel;
    SimModel m;
    m.name = QString::fromLatin1(name);
    m.channelCount = Channels;
    m.registerCount = 0x0100;
    m.identity = QByteArray(identity);
    m.identityRegister = RegIdentity;
    m.addressRegister = RegAddress;
    m.version = 0x0110;
    m.blocks = {block(Q::Temperature, RegValue, 1, Channels),
                block(platinum ? Q::PlatinumOhm : Q::ThermistorOhm, RegResistance, 1, Channels)};
    m.init = platinum ? initDovrelRtd : initDovrelNtc;
    return m;
}

} // namespace

namespace SimModels {

void appendTransmitterModels(QList<SimModel> &table)
{
    using namespace Sovik;
    {
        // A SovikC with one input fitted: it identifies as a SovikC.
        SimModel m = sovik(ModelA, "S1C2300412", ChannelsA, false);
        m.description = QStringLiteral("Sovik 1-channel thermistor transmitter (RTU or Modbus TCP)");
        table.append(m);
    }
    {
        SimModel m = sovik(ModelC, "S1C2300117", ChannelsC, false);
        m.description = QStringLiteral("Sovik 4-channel thermistor transmitter, function, wiring and enable a channel");
        table.append(m);
    }
    {
        SimModel m = sovik(ModelB, "S2B2400031", ChannelsB, true);
        m.description = QStringLiteral("Sovik 1-channel platinum transmitter, device identification");
        m.identification = SimIdentification{BrandWord, ProductCodesD[8], "2.1.07"};
        table.append(m);
    }
    {
        SimModel m = sovik(ModelD, "S2D2400208", ChannelsD, true);
        m.description = QStringLiteral("Sovik 4-channel platinum transmitter, device identification");
        m.identification = SimIdentification{BrandWord, ProductCodesD[0], "2.1.07"};
        table.append(m);
    }
    {
        SimModel m = dovrel(Dovrel::ModelNtc, "DV20N00153", false);
        m.aliases = QStringList{QString::fromLatin1(Dovrel::ModelNtcLegacy)};
        m.description = QStringLiteral("Dovrel precision thermometer, thermistor probe (RTU only)");
        table.append(m);
    }
    {
        SimModel m = dovrel(Dovrel::ModelRtd, "DV20R00077", true);
        m.description = QStringLiteral("Dovrel precision thermometer, platinum probe (RTU only)");
        table.append(m);
    }
}

} // namespace SimModels
