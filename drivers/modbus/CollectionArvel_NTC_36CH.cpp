#include "CollectionArvel_NTC_36CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

CollectionArvel_NTC_36CH::CollectionArvel_NTC_36CH(const ArvelModel &row) : Arvel36ChCollection(row)
{
}

// One code per function, the same for reading and writing, so that a
// function written reads back as itself: 0 "R(T)", 1 "Other". A code the
// driver never writes (2, 3) reads as "Other", as it always has.
QStringList CollectionArvel_NTC_36CH::functionNamesOf(const QByteArray &codes) const
{
    QStringList names;
    for (int n = 1; n <= model.channelCount; ++n)
        names << (channelCode(codes, n) == Arvel::Ch36::NtcCodeRT ? Function::RT : Function::Other);
    return names;
}

bool CollectionArvel_NTC_36CH::writeFunctions(const QList<Struct_Channel> &channels)
{
    // SetChannels has checked every Range against {"R(T)", "Other"}, so the
    // shared write's third code (2) is never stored.
    static_assert(Arvel::Ch36::NtcCodeRT == 0 && Arvel::Ch36::NtcCodeOther == 1,
                  "setChannelFunction stores name0 as 0 and name1 as 1");
    return setChannelFunction(channels, Function::RT, Function::Other, model.codeRegister,
                              model.codeRegisters);
}

bool CollectionArvel_NTC_36CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    return index >= 0
        && getThermistorCoefficients(coefficientRegister(index), channel.Range == Function::RT, channel);
}

bool CollectionArvel_NTC_36CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    return index >= 0
        && setThermistorCoefficients(coefficientRegister(index), channel.Range == Function::RT, channel);
}
