/*
 * Moves the six double coefficients of one platinum channel between the module's coefficient
 * registers and the channel record. Both channel-parameter methods first turn the channel number
 * into an index, and a negative index fails them before any register is read or written. The write
 * goes through readPlatinum, so a record it rejects leaves the module unchanged.
 */
#include "CollectionArvel_RTD_36CH.h"

#include "ChannelRules.h"

namespace {
constexpr int CoefficientCount = 6;
} // namespace

CollectionArvel_RTD_36CH::CollectionArvel_RTD_36CH(const ArvelModel &row) : Arvel36ChCollection(row)
{
}

bool CollectionArvel_RTD_36CH::getCoefficient(int index, QList<double> &values)
{
    return getDoubles(coefficientRegister(index), CoefficientCount, values, once());
}

bool CollectionArvel_RTD_36CH::setCoefficient(int index, const QList<double> &values)
{
    // A list of any other length is refused here, before setDoubles sends anything to the module.
    if (values.size() != CoefficientCount)
        return false;
    return setDoubles(coefficientRegister(index), values);
}

bool CollectionArvel_RTD_36CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    QList<double> v;
    if (index < 0 || !getCoefficient(index, v))
        return false;
    ChannelRules::showPlatinum(channel, v);
    return true;
}

bool CollectionArvel_RTD_36CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    // Every stored column must hold a number, whatever the function.
    QList<double> v;
    if (!ChannelRules::readPlatinum(channel, QVector<bool>(11, true).toList(), v))
        return false;
    return setCoefficient(index, v);
}
