#include "SimModbus.h"
#include "SimModels.h"

#include "ArvelConstants.h"
#include "MavikConstants.h"

// Rows of the Mavik 21-channel collectors, written from their documentation:
// the common register map of the collectors (address, baud, enable mask, IP,
// mask, port, filter, identity, version), readings laid out by position -
// the standard channel "001" at 0, channel n of 101-120 at n - 100 - as
// doubles from 0x0019 (degC) and 0x006D (ohm), the RTD model's conversion
// codes at 0x000D and the coefficient blocks from 0x00C1, all kept as
// doubles. RTU; writes answered with the byte count and the data.

namespace {

using Q = SimBlock::Quantity;

// Readings by position + 1 ("001" 1, 101 2 ... 120 21), so that they read
// like channels 1-21 of a collector, not like channels 101-120.
int place(int channel)
{
    return channel == Mavik::StandardChannel ? 1 : channel - Mavik::FirstChannel + 2;
}

void readings(SimRegisters &regs, const SimModel &model, double seconds, bool live)
{
    for (const SimBlock &b : model.blocks)
        for (int n = b.firstChannel; n < b.firstChannel + b.channels; ++n)
            SimModels::setReading(regs, b, n, live ? SimModels::liveReading(b.quantity, place(n), seconds)
                                                   : SimModels::defaultReading(b.quantity, place(n)));
}

// All 21 positions enabled; RTD conversion codes ITS90 (2) everywhere;
// standard coefficients 100.0, -3.9e-3, 2.0e-7, 1.0e-9, 1.0e-5, -2.0e-6;
// channel n's block: n, n + 0.5, n + 0.25, n + 0.125 (, n + 0.0625,
// n + 0.03125 on the RTD model).
std::function<void(SimRegisters &, const SimModel &)> init(bool rtd)
{
    return [rtd](SimRegisters &regs, const SimModel &model) {
        using namespace Mavik;
        readings(regs, model, 0, false);
        regs.setU32(Arvel::RegEnableMask32, 0x001FFFFF);
        regs.setBytes(RegConversionCodes, QByteArray::fromHex(rtd ? "aaaaaaaaaa000000" : "0000000000000000"));
        const double standard[] = {100.0, -3.9e-3, 2.0e-7, 1.0e-9, 1.0e-5, -2.0e-6};
        for (int k = 0; k < StandardDoubles; ++k)
            regs.setFloat64(RegStandardCoefficients + 4 * k, standard[k]);
        for (int n = FirstChannel; n <= LastChannel; ++n) {
            const int reg = RegChannelCoefficients
                          + (rtd ? RtdCoefficientStride : NtcCoefficientStride) * (n - FirstChannel);
            const double d[] = {double(n), n + 0.5, n + 0.25, n + 0.125, n + 0.0625, n + 0.03125};
            for (int k = 0; k < (rtd ? RtdDoubles : NtcDoubles); ++k)
                regs.setFloat64(reg + 4 * k, d[k]);
        }
    };
}

SimModel mavik(const char *name, const char *identity, Q raw, bool rtd, const char *description)
{
    using namespace Mavik;
    SimModel m;
    m.name = QString::fromLatin1(name);
    m.description = QString::fromLatin1(description);
    m.channelCount = ChannelCount;
    m.registerCount = 0x0300;   // the RTD blocks end at 0x02B8
    m.identity = identity;
    m.version = 0x0110;
    const int measuring = LastChannel - FirstChannel + 1;
    m.blocks = {SimModels::block(Q::Temperature, RegTemperature, StandardChannel, 1),
                SimModels::block(Q::Temperature, RegTemperature + 4, FirstChannel, measuring),
                SimModels::block(Q::PlatinumOhm, RegResistance, StandardChannel, 1),
                SimModels::block(raw, RegResistance + 4, FirstChannel, measuring)};
    m.init = init(rtd);
    m.live = [](SimRegisters &regs, const SimModel &model, double seconds) {
        readings(regs, model, seconds, true);
    };
    return m;
}

} // namespace

namespace SimModels {

void appendMavikModels(QList<SimModel> &table)
{
    SimModel ntc = mavik(Mavik::ModelNtc, "MVK21N0001", Q::ThermistorOhm, false,
                         "Mavik 21-channel collector: standard channel and 20 thermistors");
    ntc.aliases = QStringList{QString::fromLatin1(Mavik::ModelNtcLegacy)};
    table.append(ntc);
    table.append(mavik(Mavik::ModelRtd, "MVK21R0001", Q::PlatinumOhm, true,
                       "Mavik 21-channel collector: standard channel and 20 platinum thermometers"));
}

} // namespace SimModels
