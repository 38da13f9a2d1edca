/*
 * Drives the 12-thermistor, 4-humidity module on the register-scan base. Functions come from
 * stored codes for channels 1-12, with the humidity channels fixed to Auto, and the enable mask
 * covers only the thermistors. GetChannels combines the function list and the enable flags, and
 * SetChannels validates, then writes the functions before the mask through writeInOrder. The
 * coefficient calls pick four doubles or a float gain and offset from the record's function.
 */
#include "CollectionArvel_12NTC_4RH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

namespace {
bool isThermistorChannel(int channel)
{
    // No lower bound is checked, so callers pass a valid channel number.
    return channel <= Arvel::Ntc12Rh4::ThermistorChannels;
}

// R(T) and T(R) keep four doubles; any other function the scale (gain and
// offset in the block's third and fourth double).
bool hasFourDoubles(const QString &range)
{
    return range == Function::RT || range == Function::TR;
}
} // namespace

CollectionArvel_12NTC_4RH::CollectionArvel_12NTC_4RH(const ArvelModel &row)
    : ArvelRegisterScanCollection(row)
{
}

bool CollectionArvel_12NTC_4RH::getChannelFunctionList(QStringList &names)
{
    QByteArray codes;
    if (!getChannelFunction(codes, model.codeRegister, model.codeRegisters))
        return false;
    // Only the first ThermistorChannels codes become names. Auto is appended for the humidity
    // channels so names holds one entry per channel, entry n - 1 for channel n.
    names = functionNames(codes, Arvel::Ntc12Rh4::ThermistorChannels, model.codeNames);
    for (int n = Arvel::Ntc12Rh4::ThermistorChannels + 1; n <= Arvel::Ntc12Rh4::ChannelCount; ++n)
        names << Function::Auto;
    return true;
}

bool CollectionArvel_12NTC_4RH::getChannelState12(QList<bool> &flags)
{
    quint32 mask;
    if (!getChannelMask32(mask))
        return false;
    flags.clear();
    // Bit i enables channel i + 1, but positions from ThermistorChannels on are true whatever the
    // bit. For example, mask 0x1 enables channel 1 and channels 13-16.
    for (int i = 0; i < Arvel::Ntc12Rh4::ChannelCount; ++i)
        flags << (i >= Arvel::Ntc12Rh4::ThermistorChannels || ((mask >> i) & 1u));
    return true;
}

bool CollectionArvel_12NTC_4RH::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QList<bool> enabled;
    if (!getChannelFunctionList(functions) || !getChannelState12(enabled))
        return false;

    // The caller's incoming list serves as the source of units before it is replaced by the
    // reported list.
    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        const bool thermistor = isThermistorChannel(n);
        // functions.value gives an empty function text should the list be short.
        return ChannelRules::Reported{thermistor ? Type::Thermistor : Type::Humidity,
                                      functions.value(n - 1), Wire::Auto,
                                      thermistor ? Unit::Celsius : Unit::RelativeHumidity};
    });
    return true;
}

bool CollectionArvel_12NTC_4RH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    // Every record is checked, its channel number included, before anything
    // is written.
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] { return setFunctions(channels); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

bool CollectionArvel_12NTC_4RH::GetChannelParameter(Struct_Channel &channel)
{
    if (!isChannel(channel.channel))
        return false;
    // Coefficient blocks are addressed by channel - 1.
    const int index = channel.channel - 1;
    // The caller's Range, not a value read from the module, picks the layout. R(T) and T(R) read
    // four doubles; anything else, Other or a humidity channel's Auto, reads the float gain and
    // offset.
    if (hasFourDoubles(channel.Range)) {
        double d[4];
        if (!getCoefficient(index, d[0], d[1], d[2], d[3]))
            return false;
        ChannelRules::showCoefficients(channel, {d[0], d[1], d[2], d[3]});
    } else {
        float m, b;
        if (!getScale(index, m, b))
            return false;
        // The double list is empty, so only gain and offset are shown.
        ChannelRules::showCoefficients(channel, {}, m, b);
    }
    return true;
}

bool CollectionArvel_12NTC_4RH::SetChannelParameter(Struct_Channel channel)
{
    if (!isChannel(channel.channel))
        return false;
    const int index = channel.channel - 1;
    if (hasFourDoubles(channel.Range)) {
        QList<double> d;
        // Four values must parse before d[0..3] is used; a refused text writes nothing.
        if (!ChannelRules::readCoefficients(channel, 4, d))
            return false;
        return setCoefficient(index, d[0], d[1], d[2], d[3]);
    }
    // Other functions write MX_B_M and MX_B_B directly as gain and offset.
    return setScale(index, channel.MX_B_M, channel.MX_B_B);
}
