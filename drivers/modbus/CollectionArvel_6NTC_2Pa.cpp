#include "CollectionArvel_6NTC_2Pa.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kThermistor = Words::Type::Thermistor;
constexpr StoredWord kPressure = Words::Type::Pressure;
constexpr StoredWord kCelsius = Words::Unit::Celsius;
constexpr StoredWord kOhm = Words::Unit::Ohm;
constexpr StoredWord kPa = Words::Unit::Pascal;
constexpr StoredWord kAuto = Words::Function::Auto;
constexpr StoredWord kRT = Words::Function::RT;

bool isThermistorChannel(int channel)
{
    return channel <= Arvel::Ntc6Pa2::ThermistorChannels;
}
} // namespace

CollectionArvel_6NTC_2Pa::CollectionArvel_6NTC_2Pa()
{
    speedList << Words::Speed::Standard;
    commList << Words::Link::Serial << Words::Link::Network;
    setBaudList(Arvel::BaudRates8Count);
}

bool CollectionArvel_6NTC_2Pa::isValueUnit(const QString &unit) const
{
    return unit == kCelsius || unit == kPa;
}

QStringList CollectionArvel_6NTC_2Pa::GetParameterHeaders()
{
    return {QStringLiteral("B0"),      QStringLiteral("B1"),      QStringLiteral("B2"),
            QStringLiteral("B3"),      QStringLiteral("NULL"),    QStringLiteral("NULL"),
            QStringLiteral("NULL"),    QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

QList<bool> CollectionArvel_6NTC_2Pa::GetParameterEnable(QString range)
{
    const bool rt = range == kRT;
    return {rt, rt, rt, rt, false, false, false, false, false, false, false};
}

int CollectionArvel_6NTC_2Pa::GetChannelCount()
{
    return Arvel::Ntc6Pa2::ChannelCount;
}

QStringList CollectionArvel_6NTC_2Pa::GetTypeList(int channel)
{
    return isThermistorChannel(channel) ? QStringList{kThermistor} : QStringList{kPressure};
}

QStringList CollectionArvel_6NTC_2Pa::GetUnitList(QString type)
{
    return type == kPressure ? QStringList{kPa} : QStringList{kCelsius, kOhm};
}

QStringList CollectionArvel_6NTC_2Pa::GetWireList(QString)
{
    return {kAuto};
}

QStringList CollectionArvel_6NTC_2Pa::GetRangeList(QString type)
{
    return type == kPressure ? QStringList{kAuto} : QStringList{kRT};
}

bool CollectionArvel_6NTC_2Pa::GetChannels(QList<Struct_Channel> &channels)
{
    QList<bool> enabled;
    if (!getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        const bool thermistor = isThermistorChannel(n);
        return ChannelRules::Reported{thermistor ? kThermistor : kPressure, thermistor ? kRT : kAuto,
                                      kAuto, thermistor ? kCelsius : kPa};
    });
    return true;
}

bool CollectionArvel_6NTC_2Pa::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    // The functions are fixed by the channel number: only the mask is written.
    if (!setChannelState(channels)) {
        message = QStringLiteral("Set State Error！");
        return false;
    }
    return true;
}

bool CollectionArvel_6NTC_2Pa::GetChannelParameter(Struct_Channel &channel)
{
    if (!hasCoefficients(channel))
        return false;
    // Pressure channels keep no coefficients in the module.
    QList<double> shown;
    if (channel.Range == kRT) {
        double d[4];
        if (!getCoefficient(channel.channel - 1, d[0], d[1], d[2], d[3])) {
            // A failed read leaves no old coefficient on show.
            channel.A_C0 = channel.B_C1 = channel.C_C2 = channel.D_C3 = channel.R0_C4 =
                channel.A4_C5 = channel.B4_C6 = QStringLiteral("0");
            return false;
        }
        shown = {d[0], d[1], d[2], d[3]};
    }
    ChannelRules::showCoefficients(channel, shown);
    return true;
}

bool CollectionArvel_6NTC_2Pa::SetChannelParameter(Struct_Channel channel)
{
    if (!hasCoefficients(channel))
        return false;
    if (channel.Range != kRT)
        return true;   // nothing to write for a pressure channel
    QList<double> d;
    if (!ChannelRules::readCoefficients(channel, 4, d))
        return false;
    return setCoefficient(channel.channel - 1, d[0], d[1], d[2], d[3]);
}

bool CollectionArvel_6NTC_2Pa::hasCoefficients(const Struct_Channel &channel)
{
    // Coefficients exist for the thermistor channels only; "R(T)" on a
    // pressure channel would address a block the module does not have.
    return isChannel(channel.channel)
        && (channel.Range != kRT || isThermistorChannel(channel.channel));
}
