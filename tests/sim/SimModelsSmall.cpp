/*
 * Adds three collector rows to the model table: the 6-thermistor 2-pressure collector, the
 * 16-channel thermistor collector and the 68-channel thermocouple collector. Each row sets its
 * name, channel count, register count, identity, version and reading blocks, plus an init function
 * that writes the default settings. The first two rows leave the common settings registers on, so
 * their init functions only set the enable mask, function and coefficients. The thermocouple row
 * turns the common registers off, so initTc68 writes its whole settings map itself.
 */
#include "SimModels.h"

#include "ArvelConstants.h"

// Rows of the Arvel 6-thermistor 2-pressure collector, the 16-channel
// thermistor collector and the 68-channel thermocouple collector.

namespace {

using Q = SimBlock::Quantity;
using E = SimBlock::Encoding;

using SimModels::block;
using SimModels::setThermistorCoefficients;

// ---- 6-thermistor 2-pressure: all eight channels enabled ---------------------
void init6Ntc2Pa(SimRegisters &regs, const SimModel &)
{
    // 0xFF sets the low eight bits, one for each of channels 1-8, so the two pressure channels are
    // enabled along with the six thermistors.
    regs.setU32(Arvel::RegEnableMask32, 0xFFu);
    // Only the six thermistor channels get coefficient blocks; the pressure channels 7 and 8 get
    // none.
    setThermistorCoefficients(regs, Arvel::Ntc6Pa2::ThermistorChannels);
}

// ---- 16-channel thermistor: all enabled, module function R(T) -----------------
void initNtc16(SimRegisters &regs, const SimModel &)
{
    // 0xFFFF sets sixteen bits, one for each of channels 1-16.
    regs.setU32(Arvel::RegEnableMask32, 0xFFFFu);
    regs.setU16(Arvel::RegFunctionCodes, Arvel::Ntc16::FunctionRT);
    setThermistorCoefficients(regs, Arvel::Ntc16::ChannelCount);
}

// ---- 68-channel thermocouple: its own map, no common registers ----------------
// Address 01, baud index 3 (9600), all 68 channels enabled, IP 192.168.1.100,
// mask 255.255.255.0, port 502, filter 0, type K.
void initTc68(SimRegisters &regs, const SimModel &model)
{
    using namespace Arvel;
    regs.setAddressByte(RegAddress, model.defaultAddress);
    regs.setU16(RegBaudIndex, 3);
    // Ten bytes: the eight FF bytes set 64 bits, and 0F sets four more, for 68 channels in all.
    regs.setBytes(Tc68::RegEnableMask, QByteArray::fromHex("FFFFFFFFFFFFFFFF0F00"));
    regs.setOctets(Tc68::RegIp, 192, 168, 1, 100);
    regs.setOctets(Tc68::RegSubnetMask, 255, 255, 255, 0);
    regs.setU16(Tc68::RegPort, 502);
    regs.setU16(Tc68::RegFilterIndex, 0);
    regs.setBytes(RegTcType, QByteArray::fromHex("0300"));   // code byte, then 00: K
    regs.setText(RegIdentityTc68, model.identity, IdentityLength / 2);
    regs.setRaw(Tc68::RegVersion, model.version);
}

} // namespace

namespace SimModels {

void appendSmallModels(QList<SimModel> &table)
{
    using namespace Arvel;
    {
        SimModel m;
        m.name = QString::fromLatin1(Model6Ntc2Pa);
        m.description = QStringLiteral("Arvel 6-thermistor 2-pressure collector");
        m.channelCount = Ntc6Pa2::ChannelCount;
        m.registerCount = 0x0200;
        m.identity = QByteArray(IdentityPrefix) + "0620001";
        m.version = 0x0101;
        // The pressure block starts just after the six thermistor values (RegValueBase +
        // ValueStride * 6) and numbers its channels from 7. The resistance block covers only
        // channels 1-6.
        m.blocks = {block(Q::Temperature, RegValueBase, 1, Ntc6Pa2::ThermistorChannels),
                    block(Q::Pressure, RegValueBase + ValueStride * Ntc6Pa2::ThermistorChannels,
                          Ntc6Pa2::ThermistorChannels + 1,
                          Ntc6Pa2::ChannelCount - Ntc6Pa2::ThermistorChannels),
                    block(Q::ThermistorOhm, RegResistanceBase, 1, Ntc6Pa2::ThermistorChannels)};
        m.init = init6Ntc2Pa;
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(ModelNtc16);
        // Each alias is another name that selects this same row.
        m.aliases = QStringList{QStringLiteral("Arvel-Plus"), QStringLiteral("Brenik-Plus"),
                                QStringLiteral("Arvel-NTC"), QStringLiteral("Brenik")};
        m.description = QStringLiteral("Arvel 16-channel thermistor collector");
        m.channelCount = Ntc16::ChannelCount;
        m.registerCount = 0x0200;   // coefficient blocks end at 0x0198
        m.identity = QByteArray(IdentityPrefix) + "1600001";
        m.version = 0x0103;
        m.blocks = {block(Q::Temperature, RegValueBase, 1, Ntc16::ChannelCount),
                    block(Q::ThermistorOhm, RegResistanceBase, 1, Ntc16::ChannelCount)};
        m.init = initNtc16;
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(ModelTc68);
        m.description = QStringLiteral("Arvel 68-channel thermocouple collector (RTU framing only)");
        m.channelCount = Tc68::ChannelCount;
        m.registerCount = 0x0200;   // temperature block ends at 0x013A
        m.identity = QByteArray(IdentityPrefix) + "6800001";
        m.identityRegister = RegIdentityTc68;
        m.version = 0x0201;
        // With the common registers off, address, baud, network, filter, identity and version all
        // come from initTc68 at this model's own addresses.
        m.commonRegisters = false;
        // Both blocks are floats, with RegisterPerChannel registers per channel. The voltage block
        // and the temperature block each cover all 68 channels.
        m.blocks = {block(Q::Millivolt, BlockTc68VoltageStart, 1, Tc68::ChannelCount,
                          Tc68::RegisterPerChannel, E::Float),
                    block(Q::Temperature, BlockTc68TempStart, 1, Tc68::ChannelCount,
                          Tc68::RegisterPerChannel, E::Float)};
        m.init = initTc68;
        table.append(m);
    }
}

} // namespace SimModels
