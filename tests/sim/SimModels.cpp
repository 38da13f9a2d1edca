/*
 * Seeds and drives the register contents of the simulated register models and holds their table.
 * initialise writes the common settings, the default readings of every block and then the model's
 * init hook. updateLive recomputes block readings from elapsed time unless the model brings its
 * own live hook. windowOf maps a read onto a coefficient window channel. all builds the table once
 * on first use, and find and names look into it.
 */
#include "SimModels.h"

#include "ArvelConstants.h"

#include <QtMath>

namespace SimModels {

void initCommon(SimRegisters &regs, const SimModel &model)
{
    regs.setAddressByte(model.addressRegister, model.defaultAddress);
    regs.setU16(Arvel::RegBaudIndex, 3);                 // "9600"
    regs.setOctets(Arvel::RegIp, 192, 168, 1, 100);
    regs.setOctets(Arvel::RegSubnetMask, 255, 255, 255, 0);
    regs.setU16(Arvel::RegPort, 502);
    regs.setU16(Arvel::RegFilterIndex, 0);
    // The identity text occupies half as many registers as its length in bytes.
    regs.setText(model.identityRegister, model.identity, Arvel::IdentityLength / 2);
    regs.setRaw(Arvel::RegVersion, model.version);
}

// Calls that pass four arguments rely on defaults for stride, encoding and offset declared with
// the prototype.
SimBlock block(SimBlock::Quantity quantity, int start, int firstChannel, int channels, int stride,
               SimBlock::Encoding encoding, int offset)
{
    SimBlock b;
    b.quantity = quantity;
    b.start = start;
    b.firstChannel = firstChannel;
    b.channels = channels;
    b.stride = stride;
    b.encoding = encoding;
    b.offset = offset;
    return b;
}

// Four doubles per channel, four registers apart: channel 2 gets 2, 2.5, 2.25 and 2.125 at c, c +
// 4, c + 8 and c + 12.
void setThermistorCoefficients(SimRegisters &regs, int channels)
{
    using namespace Arvel;
    for (int n = 1; n <= channels; ++n) {
        const int c = RegCoefficientBase + CoefficientStride * (n - 1);
        regs.setFloat64(c, n);
        regs.setFloat64(c + 4, n + 0.5);
        regs.setFloat64(c + 8, n + 0.25);
        regs.setFloat64(c + 12, n + 0.125);
    }
}

// n is 1-based; temperature channel 4 reads 21.0 and thermistor channel 4 reads 9600.
double defaultReading(SimBlock::Quantity q, int n)
{
    switch (q) {
    case SimBlock::Quantity::Temperature: return 20.0 + 0.25 * n;
    case SimBlock::Quantity::ThermistorOhm: return 10000.0 - 100.0 * n;
    case SimBlock::Quantity::PlatinumOhm: return 100.0 + 0.5 * n;
    case SimBlock::Quantity::Humidity: return 40.0 + n;
    case SimBlock::Quantity::Pressure: return 101000.0 + 10.0 * n;
    case SimBlock::Quantity::Millivolt: return 0.8 + 0.01 * n;
    case SimBlock::Quantity::Volt: return 0.0008 + 0.00001 * n;
    }
    return 0.0;
}

double liveReading(SimBlock::Quantity q, int n, double s)
{
    // Slow drift per channel plus a little faster ripple, so a chart moves.
    const double wobble = qSin(s / 7.0 + n) + 0.2 * qSin(s * 1.3 + 2.0 * n);
    // wobble stays within ±1.2, so t stays within 0.48 °C of 24 + 0.3 n.
    const double t = 24.0 + 0.3 * n + 0.4 * wobble;
    switch (q) {
    case SimBlock::Quantity::Temperature: return t;
    // 10 kohm at 25 degC, beta 3950: agrees with the channel's temperature.
    case SimBlock::Quantity::ThermistorOhm:
        // At t = 25 the exponent is zero and the result is 10000 Ω.
        return 10000.0 * qExp(3950.0 * (1.0 / (t + 273.15) - 1.0 / 298.15));
    case SimBlock::Quantity::PlatinumOhm: return 100.0 * (1.0 + 0.003851 * t);
    case SimBlock::Quantity::Humidity: return 45.0 + (n % 4) + 1.5 * wobble;
    case SimBlock::Quantity::Pressure: return 101325.0 + 50.0 * wobble;
    case SimBlock::Quantity::Millivolt: return 0.041 * t;   // type K near room temperature
    case SimBlock::Quantity::Volt: return 0.000041 * t;
    }
    return 0.0;
}

double readingAt(const SimRegisters &regs, const SimBlock &b, int channel)
{
    return b.encoding == SimBlock::Encoding::Double ? regs.float64(b.reg(channel))
                                                   : double(regs.float32(b.reg(channel)));
}

void setReading(SimRegisters &regs, const SimBlock &b, int channel, double value)
{
    if (b.encoding == SimBlock::Encoding::Double)
        regs.setFloat64(b.reg(channel), value);
    else
        regs.setFloat32(b.reg(channel), float(value));
}

// Returns the first window whose count, start and step fit the request. Step 8 from 0x100 maps
// register 0x110 to channel 3. A channel beyond the window's count keeps the search going, and
// channel may be null.
bool windowOf(const SimModel &model, int reg, int count, int *channel)
{
    for (const SimWindows &w : model.windows) {
        if (!w.counts.contains(count) || reg < w.start || (reg - w.start) % w.step != 0)
            continue;
        const int n = (reg - w.start) / w.step + 1;
        if (n > w.channels)
            continue;
        if (channel)
            *channel = n;
        return true;
    }
    return false;
}

// The init hook runs last, so it can overwrite block defaults and common settings.
void initialise(SimRegisters &regs, const SimModel &model)
{
    if (model.commonRegisters)
        initCommon(regs, model);
    for (const SimBlock &b : model.blocks)
        for (int n = b.firstChannel; n < b.firstChannel + b.channels; ++n)
            setReading(regs, b, n, defaultReading(b.quantity, n));
    if (model.init)
        model.init(regs, model);
}

void updateLive(SimRegisters &regs, const SimModel &model, double seconds)
{
    if (model.live) {
        model.live(regs, model, seconds);
        return;
    }
    for (const SimBlock &b : model.blocks)
        for (int n = b.firstChannel; n < b.firstChannel + b.channels; ++n)
            setReading(regs, b, n, liveReading(b.quantity, n, seconds));
}

} // namespace SimModels

namespace {

using Q = SimBlock::Quantity;

using SimModels::block;

// ---- Arvel 12-thermistor 4-humidity collector -----------------------------
// Enable mask: channels 1-12 (13-16 are always on). Function codes: every
// channel on 2 ("R(T)"). Coefficient block of thermistor channel n: n,
// n + 0.5, n + 0.25, n + 0.125; of humidity channels 0, 0, M 1.0, B 0.0.
void init12Ntc4Rh(SimRegisters &regs, const SimModel &)
{
    using namespace Arvel;
    regs.setU32(RegEnableMask32, 0x00000FFF);
    regs.setBytes(RegFunctionCodes, QByteArray::fromHex("aaaaaaaa00000000"));
    SimModels::setThermistorCoefficients(regs, Ntc12Rh4::ThermistorChannels);
    // Only the third coefficient of each humidity channel is written here.
    for (int n = Ntc12Rh4::ThermistorChannels + 1; n <= Ntc12Rh4::ChannelCount; ++n)
        regs.setFloat64(RegCoefficientBase + CoefficientStride * (n - 1) + 8, 1.0);
}

// find returns the first row whose name or alias matches, so the order of this list decides which
// row a shared name reaches.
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
        m.blocks = {block(Q::Temperature, Arvel::RegValueBase, 1, 12),
                    block(Q::Humidity, Arvel::RegValueBase + 4 * 12, 13, 4),
                    block(Q::ThermistorOhm, Arvel::RegResistanceBase, 1, 12)};
        m.init = init12Ntc4Rh;
        table.append(m);
    }

    SimModels::appendSmallModels(table);
    SimModels::appendBlock36Models(table);
    SimModels::appendRtd16BrenikModels(table);
    SimModels::appendPellorModels(table);
    SimModels::appendTransmitterModels(table);
    SimModels::appendFenwyModels(table);
    SimModels::appendGalmorModels(table);
    SimModels::appendHestraModels(table);
    SimModels::appendMavikModels(table);
    SimModels::appendJorvelModels(table);
    return table;
}

} // namespace

namespace SimModels {

const QList<SimModel> &all()
{
    // A function-local static is built once on first use, with thread-safe initialisation, and
    // lives to program exit, so pointers from find stay valid.
    static const QList<SimModel> table = buildTable();
    return table;
}

const SimModel *find(const QString &name)
{
    for (const SimModel &m : all())
        if (m.name == name || m.aliases.contains(name))
            return &m;
    return nullptr;
}

// Lists primary names only; aliases are not included.
QStringList names()
{
    QStringList out;
    for (const SimModel &m : all())
        out << m.name;
    return out;
}

} // namespace SimModels
