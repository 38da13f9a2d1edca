#include "SimModels.h"

#include "ArvelConstants.h"

// Rows of the Arvel 32-channel thermistor collector and of the two 36-channel
// collectors (platinum resistance, thermistor). Their scans are register
// blocks longer than 125 registers; the engine answers them whole.

namespace {

using Q = SimBlock::Quantity;
using E = SimBlock::Encoding;

// Every block of these rows begins at channel 1.
SimBlock blockFrom1(Q quantity, int start, int channels, int stride, E encoding, int offset = 0)
{
    return SimModels::block(quantity, start, 1, channels, stride, encoding, offset);
}

// 2-bit codes of channels 1..channels all set to `code`, in `bytes` bytes.
QByteArray allCodes(int code, int channels, int bytes)
{
    QByteArray out(bytes, '\0');
    for (int n = 1; n <= channels; ++n) {
        const int i = (n - 1) / 4;
        out[i] = char(quint8(out.at(i)) | (code << (2 * ((n - 1) % 4))));
    }
    return out;
}

// The first two floats of a channel's group: not the temperature. They hold
// values a driver must never report (so a test sees a wrong offset at once).
constexpr float Ntc32Unused0 = -1000.0f;
constexpr float Ntc32Unused1 = 12345.0f;

// ---- Arvel 32-channel thermistor collector ---------------------------------
// All 32 channels enabled; channels 1-4 four-wire, the rest two-wire.
// Coefficients of channel n: n, n + 0.5, n + 0.25, n + 0.125.
void initNtc32(SimRegisters &regs, const SimModel &)
{
    using namespace Arvel;
    regs.setU32(RegEnableMask32, 0xFFFFFFFFu);
    regs.setU32(Ntc32::RegWiring, 0x0000000Fu);
    for (int n = 1; n <= Ntc32::ChannelCount; ++n) {
        const int group = BlockNtc32Start + Ntc32::GroupRegisters * (n - 1);
        regs.setFloat32(group, Ntc32Unused0 - n);
        regs.setFloat32(group + 2, Ntc32Unused1 + n);
        const int c = Ntc32::RegCoefficient + Ntc32::CoefficientStride * (n - 1);
        regs.setFloat64(c, n);
        regs.setFloat64(c + 4, n + 0.5);
        regs.setFloat64(c + 8, n + 0.25);
        regs.setFloat64(c + 12, n + 0.125);
    }
}

// ---- Common frame of the 36-channel collectors ------------------------------
// All 36 channels enabled, four-wire, speed "慢速".
void init36Frame(SimRegisters &regs)
{
    using namespace Arvel;
    regs.setU64(RegEnableMask64, (quint64(1) << Ch36::ChannelCount) - 1);
    regs.setBytes(Ch36::RegWiring, allCodes(Ch36::WireFour, Ch36::ChannelCount, 2 * Ch36::CodeRegisters));
    regs.setU16(RegScanSpeed, Ch36::SpeedSlow);
}

// Platinum: every channel "ITS90"; coefficients of channel n R0 100 + n / 100,
// A 3.9083e-3, B -5.775e-7, C -4.183e-12, A4 n * 1e-5, B4 -n * 1e-6.
void initRtd36(SimRegisters &regs, const SimModel &)
{
    using namespace Arvel;
    init36Frame(regs);
    regs.setBytes(RegFunctionCodes64, allCodes(CodeRT, Ch36::ChannelCount, 2 * Ch36::CodeRegisters));
    for (int n = 1; n <= Ch36::ChannelCount; ++n) {
        const int c = Ch36::RegCoefficient + Ch36::RtdCoefficientStride * (n - 1);
        regs.setFloat64(c, 100.0 + n / 100.0);
        regs.setFloat64(c + 4, 3.9083e-3);
        regs.setFloat64(c + 8, -5.775e-7);
        regs.setFloat64(c + 12, -4.183e-12);
        regs.setFloat64(c + 16, n * 1e-5);
        regs.setFloat64(c + 20, -n * 1e-6);
    }
}

// Thermistor: every channel "R(T)"; coefficients of channel n: n, n + 0.5,
// n + 0.25, n + 0.125.
void initNtc36(SimRegisters &regs, const SimModel &)
{
    using namespace Arvel;
    init36Frame(regs);
    regs.setBytes(RegFunctionCodes64, allCodes(Ch36::NtcCodeRT, Ch36::ChannelCount, 2 * Ch36::CodeRegisters));
    for (int n = 1; n <= Ch36::ChannelCount; ++n) {
        const int c = Ch36::RegCoefficient + Ch36::NtcCoefficientStride * (n - 1);
        regs.setFloat64(c, n);
        regs.setFloat64(c + 4, n + 0.5);
        regs.setFloat64(c + 8, n + 0.25);
        regs.setFloat64(c + 12, n + 0.125);
    }
}

} // namespace

namespace SimModels {

void appendBlock36Models(QList<SimModel> &table)
{
    using namespace Arvel;
    {
        SimModel m;
        m.name = QString::fromLatin1(ModelNtc32);
        m.aliases = QStringList{QStringLiteral("Arvel-32CH")};
        m.description = QStringLiteral("Arvel 32-channel thermistor collector");
        m.channelCount = Ntc32::ChannelCount;
        m.registerCount = 0x0400;   // coefficient blocks end at 0x0318
        // The sixth character is the model letter that the driver requires.
        m.identity = QByteArray(IdentityPrefix) + "32" + Ntc32ModelLetter + "0001";
        m.version = 0x0105;
        m.blocks = {blockFrom1(Q::Temperature, BlockNtc32Start, Ntc32::ChannelCount, Ntc32::GroupRegisters,
                          E::Float, Ntc32::TempRegisterInGroup),
                    blockFrom1(Q::ThermistorOhm, Ntc32::RegResistance, Ntc32::ChannelCount,
                          Ntc32::ResistanceStride, E::Float)};
        m.init = initNtc32;
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(ModelRtd36);
        m.description = QStringLiteral("Arvel 36-channel resistance-thermometer collector");
        m.channelCount = Ch36::ChannelCount;
        m.registerCount = 0x0500;   // coefficient blocks end at 0x04C0
        m.identity = QByteArray(IdentityPrefix) + "36P0001";
        m.version = 0x0201;
        m.blocks = {blockFrom1(Q::Temperature, Block36TempStart, Ch36::ChannelCount, 4, E::Double),
                    blockFrom1(Q::PlatinumOhm, Block36ResistanceStart, Ch36::ChannelCount, 4, E::Double)};
        m.init = initRtd36;
        table.append(m);
    }
    {
        SimModel m;
        m.name = QString::fromLatin1(ModelNtc36);
        m.description = QStringLiteral("Arvel 36-channel thermistor collector");
        m.channelCount = Ch36::ChannelCount;
        m.registerCount = 0x0400;   // coefficient blocks end at 0x03A0
        m.identity = QByteArray(IdentityPrefix) + "36N0001";
        m.version = 0x0202;
        m.blocks = {blockFrom1(Q::Temperature, Block36TempStart, Ch36::ChannelCount, 4, E::Double),
                    blockFrom1(Q::ThermistorOhm, Block36ResistanceStart, Ch36::ChannelCount, 4, E::Double)};
        m.init = initNtc36;
        table.append(m);
    }
}

} // namespace SimModels
