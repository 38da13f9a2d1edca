/*
 * Routes a thermistor channel's coefficient reads and writes to the base class's thermistor
 * helpers at the channel's coefficient register. The double layout is chosen only when the
 * record's Range is R(T) or T(R); every other Range uses the float layout.
 */
#include "CollectionBrenik_NTC_32CH.h"

#include "StoredWords.h"

namespace {
bool doubleFunction(const QString &range)
{
    return range == Words::Function::RT || range == Words::Function::TR;
}
} // namespace

CollectionBrenik_NTC_32CH::CollectionBrenik_NTC_32CH(const ArvelModel &row) : CollectionBrenik_RTD_32CH(row)
{
}

bool CollectionBrenik_NTC_32CH::GetChannelParameter(Struct_Channel &channel)
{
    // "Other" and any text that names no double function: the float pair.
    const int index = channelIndex(channel.channel);
    // A negative index short-circuits the call, so no register is touched for a channel the row
    // does not know.
    return index >= 0
        && getThermistorCoefficients(coefficientRegister(index), doubleFunction(channel.Range),
                                     channel);
}

bool CollectionBrenik_NTC_32CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    return index >= 0
        && setThermistorCoefficients(coefficientRegister(index), doubleFunction(channel.Range),
                                     channel);
}
