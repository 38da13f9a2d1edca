#include "SimModels.h"
#include "SimModelsRtd16Brenik.h"

#include "ArvelConstants.h"
#include "BrenikConstants.h"

// Rows of the Arvel 16-channel platinum collector and of the two Brenik
// 32-channel collectors (platinum, thermistor). Their scans are two double
// blocks (temperatures, resistances) of 4 registers a channel, read whole.
//
// Defaults, for tests to compare:
//   enable mask: every channel on;
//   function code of channel n: (n - 1) % 3, so channel 1 has code 0,
//     channel 2 code 1, channel 3 code 2 ("PT"/"CVD"/"ITS90" on the platinum
//     modules, "Other"/"T(R)"/"R(T)" on the thermistor one);
//   platinum coefficients of channel n (R0, A, B, C, A4, B4): rtdCoefficient();
//   thermistor coefficients: four doubles n, n + 0.5, n + 0.25, n + 0.125 on
//     "R(T)"/"T(R)" channels; on "Other" channels the two floats
//     Rp 10000 + n and beta 3950 in the block's first four registers.

namespace {

using Q = SimBlock::Quantity;

SimBlock doubles(Q quantity, int start, int channels)
{
    return SimModels::block(quantity, start, 1, channels, Arvel::ValueStride);
}

QByteArray cyclingCodes(int channels)
{
    QByteArray out(2 * Arvel::ValueStride, '\0');   // 8 code bytes (0x000B-0x000E)
    for (int n = 1; n <= channels; ++n) {
        const int i = (n - 1) / 4;
        out[i] = char(quint8(out.at(i)) | (((n - 1) % 3) << (2 * ((n - 1) % 4))));
    }
    return out;
}

void initRtd(SimRegisters &regs, int channels, int coefficientBase, int stride)
{
    regs.setU32(Arvel::RegEnableMask32, channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1);
    regs.setBytes(Arvel::RegFunctionCodes, cyclingCodes(channels));
    for (int n = 1; n <= channels; ++n) {
        const int c = coefficientBase + stride * (n - 1);
        for (int k = 0; k < 6; ++k)
            regs.setFloat64(c + 4 * k, SimModels::rtdCoefficient(n, k));
    }
}

void initNtc(SimRegisters &regs, const SimModel &)
{
    const int channels = Brenik::ChannelCount;
    regs.setU32(Arvel::RegEnableMask32, 0xFFFFFFFFu);
    regs.setBytes(Arvel::RegFunctionCodes, cyclingCodes(channels));
    for (int n = 1; n <= channels; ++n) {
        const int c = Brenik::RegCoefficient + Brenik::NtcCoefficientStride * (n - 1);
        if ((n - 1) % 3 == 0) {
            regs.setFloat32(c, float(10000 + n));
            regs.setFloat32(c + 2, 3950.0f);
        } else {
            for (int k = 0; k < 4; ++k)
                regs.setFloat64(c + 4 * k, n + (k == 0 ? 0.0 : 1.0 / (1 << k)));
        }
    }
}

} // namespace

namespace SimModels {

double rtdCoefficient(int channel, int k)
{
    switch (k) {
    case 0: return 100.0 + channel / 100.0;    // R0
    case 1: return 3.9083e-3;                  // A
    case 2: return -5.775e-7;                  // B
    case 3: return -4.183e-12;                 // C
    case 4: return channel * 1e-5;             // A4
    default: return -channel * 1e-6;           // B4
    }
}

void appendRtd16BrenikModels(QList<SimModel> &table)
{
    {
        SimModel m;
        m.name = QString::fromLatin1(Arvel::ModelRtd16);
        m.description = QStringLiteral("Arvel 16-channel resistance-thermometer collector");
        m.channelCount = Arvel::Rtd16::ChannelCount;
        m.registerCount = 0x0220;   // coefficients end at 0x0218
        m.identity = QByteArray(Arvel::IdentityPrefix) + "R160001";
        m.version = 0x0110;
        m.blocks = {doubles(Q::Temperature, Arvel::Rtd16::BlockTempStart, m.channelCount),
                    doubles(Q::PlatinumOhm, Arvel::Rtd16::BlockResistanceStart, m.channelCount)};
        m.init = [](SimRegisters &regs, const SimModel &model) {
            initRtd(regs, model.channelCount, Arvel::Rtd16::RegCoefficient,
                    Arvel::Rtd16::CoefficientStride);
        };
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(Brenik::ModelRtd32);
        m.aliases = QStringList{QStringLiteral("Brenik-RTD-32CH")};
        m.description = QStringLiteral("Brenik 32-channel resistance-thermometer collector");
        m.channelCount = Brenik::ChannelCount;
        m.registerCount = 0x0420;   // coefficients end at 0x0418
        m.identity = QByteArray(Arvel::IdentityPrefix) + "B320001";
        m.version = 0x0120;
        m.blocks = {doubles(Q::Temperature, Brenik::BlockTempStart, m.channelCount),
                    doubles(Q::PlatinumOhm, Brenik::BlockResistanceStart, m.channelCount)};
        m.init = [](SimRegisters &regs, const SimModel &model) {
            initRtd(regs, model.channelCount, Brenik::RegCoefficient,
                    Brenik::RtdCoefficientStride);
        };
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(Brenik::ModelNtc32);
        m.aliases = QStringList{QStringLiteral("Brenik-NTC-32CH")};
        m.description = QStringLiteral("Brenik 32-channel thermistor collector");
        m.channelCount = Brenik::ChannelCount;
        m.registerCount = 0x0320;   // coefficients end at 0x0318
        m.identity = QByteArray(Arvel::IdentityPrefix) + "N320001";
        m.version = 0x0120;
        m.blocks = {doubles(Q::Temperature, Brenik::BlockTempStart, m.channelCount),
                    doubles(Q::ThermistorOhm, Brenik::BlockResistanceStart, m.channelCount)};
        m.init = initNtc;
        table.append(m);
    }
}

} // namespace SimModels
