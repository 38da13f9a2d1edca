#include "SimModels.h"

#include "ArvelConstants.h"

#include <QtMath>

namespace SimModels {

void initCommon(SimRegisters &regs, const SimModel &model)
{
    regs.setAddressByte(Arvel::RegAddress, model.defaultAddress);
    regs.setU16(Arvel::RegBaudIndex, 3);                 // "9600"
    regs.setOctets(Arvel::RegIp, 192, 168, 1, 100);
    regs.setOctets(Arvel::RegSubnetMask, 255, 255, 255, 0);
    regs.setU16(Arvel::RegPort, 502);
    regs.setU16(Arvel::RegFilterIndex, 0);
    regs.setText(Arvel::RegIdentity, model.identity, Arvel::IdentityLength / 2);
    regs.setRaw(Arvel::RegVersion, model.version);
}

double defaultValue12Ntc4Rh(int channel)
{
    return channel <= Arvel::Ntc12Rh4::ThermistorChannels ? 20.0 + 0.25 * channel
                                                          : 40.0 + channel;
}

double defaultResistance12Ntc4Rh(int channel)
{
    return channel <= Arvel::Ntc12Rh4::ThermistorChannels ? 10000.0 - 100.0 * channel : 0.0;
}

} // namespace SimModels

namespace {

int valueReg(int channel) { return Arvel::RegValueBase + Arvel::ValueStride * (channel - 1); }
int resistanceReg(int channel) { return Arvel::RegResistanceBase + Arvel::ValueStride * (channel - 1); }
int coefficientReg(int channel)
{
    return Arvel::RegCoefficientBase + Arvel::CoefficientStride * (channel - 1);
}

// A 10 kohm (25 degC) thermistor with beta 3950: what the module would
// measure at temperature t, so live resistances agree with live temperatures.
double thermistorOhm(double t)
{
    return 10000.0 * qExp(3950.0 * (1.0 / (t + 273.15) - 1.0 / 298.15));
}

void init12Ntc4Rh(SimRegisters &regs, const SimModel &model)
{
    using namespace Arvel;
    SimModels::initCommon(regs, model);
    regs.setU32(RegEnableMask32, 0x00000FFF);
    // Every channel of 1-16 on code 2 ("R(T)"; humidity channels carry 2 too).
    regs.setBytes(RegFunctionCodes, QByteArray::fromHex("aaaaaaaa00000000"));
    for (int n = 1; n <= Ntc12Rh4::ChannelCount; ++n) {
        regs.setFloat64(valueReg(n), SimModels::defaultValue12Ntc4Rh(n));
        regs.setFloat64(resistanceReg(n), SimModels::defaultResistance12Ntc4Rh(n));
        const int c = coefficientReg(n);
        if (n <= Ntc12Rh4::ThermistorChannels) {
            regs.setFloat64(c, n);
            regs.setFloat64(c + 4, n + 0.5);
            regs.setFloat64(c + 8, n + 0.25);
            regs.setFloat64(c + 12, n + 0.125);
        } else {
            regs.setFloat64(c, 0.0);
            regs.setFloat64(c + 4, 0.0);
            regs.setFloat64(c + 8, 1.0);   // gain M
            regs.setFloat64(c + 12, 0.0);  // offset B
        }
    }
}

void live12Ntc4Rh(SimRegisters &regs, double s)
{
    using namespace Arvel;
    for (int n = 1; n <= Ntc12Rh4::ChannelCount; ++n) {
        const double wobble = qSin(s / 7.0 + n) + 0.2 * qSin(s * 1.3 + 2.0 * n);
        if (n <= Ntc12Rh4::ThermistorChannels) {
            const double t = 24.0 + 0.3 * n + 0.4 * wobble;
            regs.setFloat64(valueReg(n), t);
            regs.setFloat64(resistanceReg(n), thermistorOhm(t));
        } else {
            regs.setFloat64(valueReg(n), 45.0 + n - 13 + 1.5 * wobble);
        }
    }
}

QList<SimModel> buildTable()
{
    QList<SimModel> table;

    {
        SimModel m;
        m.name = QString::fromLatin1(Arvel::Model12Ntc4Rh);
        m.description = QStringLiteral("Arvel 12-thermistor 4-humidity collector");
        m.channelCount = Arvel::Ntc12Rh4::ChannelCount;
        m.registerCount = 0x0200;   // coefficient blocks end at 0x0198
        m.identity = QByteArray(Arvel::IdentityPrefix) + "1240001";
        m.version = 0x0102;
        m.init = init12Ntc4Rh;
        m.live = live12Ntc4Rh;
        table.append(m);
    }

    return table;
}

} // namespace

namespace SimModels {

const QList<SimModel> &all()
{
    static const QList<SimModel> table = buildTable();
    return table;
}

const SimModel *find(const QString &name)
{
    for (const SimModel &m : all())
        if (m.name == name)
            return &m;
    return nullptr;
}

QStringList names()
{
    QStringList out;
    for (const SimModel &m : all())
        out << m.name;
    return out;
}

} // namespace SimModels
