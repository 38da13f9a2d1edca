/*
 * Drives the 16-channel thermistor module, whose one function register serves every channel.
 * GetChannels reports that single function for each enabled channel. SetChannels validates the
 * list and reduces it to one function with singleFunction before writing the function, then the
 * mask. The coefficient calls hand the block of channel - 1 to the shared thermistor helpers.
 */
#include "CollectionArvel_NTC_16CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

namespace {
bool hasFourDoubles(const QString &range)
{
    return range == Function::RT || range == Function::TR;
}
} // namespace

CollectionArvel_NTC_16CH::CollectionArvel_NTC_16CH(const ArvelModel &row)
    : ArvelRegisterScanCollection(row)
{
}

bool CollectionArvel_NTC_16CH::GetChannels(QList<Struct_Channel> &channels)
{
    QString function;
    QList<bool> enabled;
    if (!getModuleFunction(function) || !getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        // Every channel reports the same type, function, wiring and unit, so n is unused.
        Q_UNUSED(n)
        return ChannelRules::Reported{Type::Thermistor, function, Wire::Auto, Unit::Celsius};
    });
    return true;
}

bool CollectionArvel_NTC_16CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    QString function;
    // A false from singleFunction ends the call before any write.
    if (!singleFunction(channels, function, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] { return setModuleFunction(function); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

bool CollectionArvel_NTC_16CH::GetChannelParameter(Struct_Channel &channel)
{
    // isChannel guards first, so && stops before a block of an unknown channel is addressed. The
    // flag selects four doubles for R(T)/T(R), else the float pair.
    return isChannel(channel.channel)
        && getThermistorCoefficients(coefficientRegister(channel.channel - 1),
                                     hasFourDoubles(channel.Range), channel);
}

bool CollectionArvel_NTC_16CH::SetChannelParameter(Struct_Channel channel)
{
    return isChannel(channel.channel)
        && setThermistorCoefficients(coefficientRegister(channel.channel - 1),
                                     hasFourDoubles(channel.Range), channel);
}

