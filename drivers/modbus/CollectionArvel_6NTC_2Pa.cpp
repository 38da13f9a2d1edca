#include "CollectionArvel_6NTC_2Pa.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

namespace {
bool isThermistorChannel(int channel)
{
    return channel <= Arvel::Ntc6Pa2::ThermistorChannels;
}
} // namespace

CollectionArvel_6NTC_2Pa::CollectionArvel_6NTC_2Pa(const ArvelModel &row)
    : ArvelRegisterScanCollection(row)
{
}

bool CollectionArvel_6NTC_2Pa::GetChannels(QList<Struct_Channel> &channels)
{
    QList<bool> enabled;
    if (!getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        const bool thermistor = isThermistorChannel(n);
        return ChannelRules::Reported{thermistor ? Type::Thermistor : Type::Pressure,
                                      thermistor ? Function::RT : Function::Auto, Wire::Auto,
                                      thermistor ? Unit::Celsius : Unit::Pascal};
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
    if (channel.Range == Function::RT) {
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
    if (channel.Range != Function::RT)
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
        && (channel.Range != Function::RT || isThermistorChannel(channel.channel));
}
