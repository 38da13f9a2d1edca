#include "CollectionArvel_12NTC_4RH.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kThermistor = Words::Type::Thermistor;
constexpr StoredWord kHumidity = Words::Type::Humidity;
constexpr StoredWord kCelsius = Words::Unit::Celsius;
constexpr StoredWord kOhm = Words::Unit::Ohm;
constexpr StoredWord kRH = Words::Unit::RelativeHumidity;
constexpr StoredWord kAuto = Words::Function::Auto;
constexpr StoredWord kRT = Words::Function::RT;
constexpr StoredWord kTR = Words::Function::TR;
constexpr StoredWord kOther = Words::Function::Other;
} // namespace

CollectionArvel_12NTC_4RH::CollectionArvel_12NTC_4RH()
{
    speedList << Words::Speed::Standard;
    commList << Words::Link::Serial << Words::Link::Network;
    setBaudList(Arvel::BaudRates8Count);
}

bool CollectionArvel_12NTC_4RH::isValueUnit(const QString &unit) const
{
    return unit == kCelsius || unit == kRH;
}

bool CollectionArvel_12NTC_4RH::needsResistance(const QString &unit) const
{
    return unit == kOhm;
}

QStringList CollectionArvel_12NTC_4RH::GetParameterHeaders()
{
    return ChannelRules::thermistorHeaders();
}

QList<bool> CollectionArvel_12NTC_4RH::GetParameterEnable(QString range)
{
    QList<bool> flags;
    for (int i = 0; i < 11; ++i)
        flags << false;
    if (range == kRT || range == kTR) {
        flags[0] = flags[1] = flags[2] = flags[3] = true;
    } else {
        // Humidity "Auto" and "Other": the block holds gain and offset in its
        // third and fourth double, which is what Get/SetChannelParameter use.
        flags[7] = flags[8] = true;
    }
    return flags;
}

int CollectionArvel_12NTC_4RH::GetChannelCount()
{
    return Arvel::Ntc12Rh4::ChannelCount;
}

QStringList CollectionArvel_12NTC_4RH::GetTypeList(int channel)
{
    return channel <= Arvel::Ntc12Rh4::ThermistorChannels ? QStringList{kThermistor}
                                                          : QStringList{kHumidity};
}

QStringList CollectionArvel_12NTC_4RH::GetUnitList(QString type)
{
    return type == kHumidity ? QStringList{kRH} : QStringList{kCelsius, kOhm};
}

QStringList CollectionArvel_12NTC_4RH::GetWireList(QString)
{
    return {kAuto};
}

QStringList CollectionArvel_12NTC_4RH::GetRangeList(QString type)
{
    return type == kHumidity ? QStringList{kAuto} : QStringList{kRT, kTR, kOther};
}

bool CollectionArvel_12NTC_4RH::getChannelFunctionList(QStringList &names)
{
    QByteArray codes;
    if (!getChannelFunction(codes))
        return false;
    names = functionNames(codes, Arvel::Ntc12Rh4::ThermistorChannels, {kOther, kTR, kRT});
    for (int n = Arvel::Ntc12Rh4::ThermistorChannels + 1; n <= Arvel::Ntc12Rh4::ChannelCount; ++n)
        names << kAuto;
    return true;
}

bool CollectionArvel_12NTC_4RH::getChannelState12(QList<bool> &flags)
{
    quint32 mask;
    if (!getChannelMask32(mask))
        return false;
    flags.clear();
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

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        const bool thermistor = n <= Arvel::Ntc12Rh4::ThermistorChannels;
        return ChannelRules::Reported{thermistor ? kThermistor : kHumidity, functions.value(n - 1),
                                      kAuto, thermistor ? kCelsius : kRH};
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
        {"Set Range Error！", [&] { return setChannelFunction(channels, kOther, kTR); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

bool CollectionArvel_12NTC_4RH::GetChannelParameter(Struct_Channel &channel)
{
    if (!isChannel(channel.channel))
        return false;
    const int index = channel.channel - 1;
    if (channel.Range == kRT || channel.Range == kTR) {
        double d[4];
        if (!getCoefficient(index, d[0], d[1], d[2], d[3]))
            return false;
        ChannelRules::showCoefficients(channel, {d[0], d[1], d[2], d[3]});
    } else {
        float m, b;
        if (!getScale(index, m, b))
            return false;
        ChannelRules::showCoefficients(channel, {}, m, b);
    }
    return true;
}

bool CollectionArvel_12NTC_4RH::SetChannelParameter(Struct_Channel channel)
{
    if (!isChannel(channel.channel))
        return false;
    const int index = channel.channel - 1;
    if (channel.Range == kRT || channel.Range == kTR) {
        QList<double> d;
        if (!ChannelRules::readCoefficients(channel, 4, d))
            return false;
        return setCoefficient(index, d[0], d[1], d[2], d[3]);
    }
    return setScale(index, channel.MX_B_M, channel.MX_B_B);
}

