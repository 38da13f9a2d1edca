#include "SimModbus.h"
#include "SimModels.h"

#include "ArvelConstants.h"
#include "FenwyConstants.h"

// Rows of the Fenwy V1 collectors: five models on one register map, written
// from the collectors' documentation. RTU with the CRC high byte first (a
// request with a low-first CRC is ignored), 16-bit values high byte first,
// function-10 writes answered with the whole request, the address probe
// answered with one data byte; readings as floats, one block in degC at
// 0x0100 and one in the other unit at 0x0200; coefficient windows kept
// apart by start and length.

namespace {

using Q = SimBlock::Quantity;
using E = SimBlock::Encoding;

// Coefficient windows before any write: a thermistor's A-D, a platinum
// thermometer's R0 (and its ITS-90 R0, A, B, C, A4, B4), gain 1 and offset 0.
QList<float> windowDefaults(int n, int count)
{
    switch (count) {
    case Fenwy::ThermistorBlock: return {1.0e-3f + 1.0e-6f * n, 2.4e-4f, 0.0f, 8.0e-8f};
    case Fenwy::R0Block: return {100.0f + 0.01f * n};
    case Fenwy::Its90Block: return {100.0f + 0.01f * n, -3.9e-3f, 2.0e-7f, 1.0e-9f, 1.0e-5f, -2.0e-6f};
    case Fenwy::ScaleBlock: return {1.0f, 0.0f};
    }
    return {};
}

// Address 01, baud position 3, port 502, IP 192.168.1.100, mask
// 255.255.255.0, two-wire, the given function code, fast.
std::function<void(SimRegisters &, const SimModel &)> init(int functionCode)
{
    return [functionCode](SimRegisters &regs, const SimModel &model) {
        using namespace Fenwy;
        regs.setRaw(RegAddress, model.defaultAddress);
        regs.setRaw(RegBaudIndex, 3);
        regs.setRaw(RegPort, 502);
        regs.setOctets(RegIp, 192, 168, 1, 100);
        regs.setOctets(RegSubnetMask, 255, 255, 255, 0);
        regs.setRaw(RegWiring, 0);
        regs.setRaw(RegFunction, quint16(functionCode));
        regs.setRaw(RegSpeed, 3);
        regs.setText(RegIdentity, model.identity, Arvel::IdentityLength / 2);
    };
}

SimModel fenwy(const char *name, const char *identity, Q raw, int functionCode, const char *description)
{
    using namespace Fenwy;
    SimModel m;
    m.name = QString::fromLatin1(name);
    m.description = QString::fromLatin1(description);
    m.channelCount = ChannelCount;
    m.registerCount = RegClock + 0x10;
    m.identity = QByteArray(Arvel::IdentityPrefix) + identity;
    m.identityRegister = RegIdentity;
    m.commonRegisters = false;
    m.writeEcho = SimModel::WriteEcho::WholeRequest;
    m.crcOrder = SimModel::CrcOrder::HighFirst;
    m.wordOrder = SimModel::WordOrder::HighFirst;
    m.blocks = {SimModels::block(Q::Temperature, RegTemperature, 1, ChannelCount, 2, E::Float),
                SimModels::block(raw, RegRaw, 1, ChannelCount, 2, E::Float)};
    SimWindows w;
    w.start = RegCoefficient;
    w.step = CoefficientStep;
    w.channels = ChannelCount;
    w.counts = {ThermistorBlock, R0Block, Its90Block, ScaleBlock};
    w.defaults = windowDefaults;
    m.windows = {w};
    m.init = init(functionCode);
    m.request = simOneByteAddress;
    return m;
}

} // namespace

namespace SimModels {

void appendFenwyModels(QList<SimModel> &table)
{
    using namespace Fenwy;
    // The legacy names answer as V1, the driver the program gives them unless
    // config.ini points them elsewhere.
    {
        SimModel m = fenwy(ModelNtcV1, "F1N0001", Q::ThermistorOhm, 0, "Fenwy V1 16-channel thermistor collector");
        m.aliases = QStringList{QString::fromLatin1(ModelNtcLegacy)};
        table.append(m);
    }
    // Function 0: R(T).
    table.append(fenwy(ModelNtcV1_1, "F1M0001", Q::ThermistorOhm, 0,
                       "Fenwy V1.1 16-channel thermistor collector (function in the module)"));
    table.append(fenwy(ModelPcr, "F1P0001", Q::ThermistorOhm, 0,
                       "Fenwy PCR 16-channel thermistor collector (fixed two-wire)"));
    {
        SimModel m = fenwy(ModelRtdV1, "F1R0001", Q::PlatinumOhm, 0, "Fenwy V1 16-channel platinum resistance collector");
        m.aliases = QStringList{QString::fromLatin1(ModelRtdLegacy)};
        table.append(m);
    }
    {
        // Type code 8: K.
        SimModel m = fenwy(ModelTcV1, "F1T0001", Q::Millivolt, 8, "Fenwy V1 16-channel thermocouple collector");
        m.aliases = QStringList{QString::fromLatin1(ModelTcLegacy)};
        table.append(m);
    }
}

} // namespace SimModels
