#include "CollectionArvel_NTC_36CH.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kRT = Words::Function::RT;
constexpr StoredWord kOther = Words::Function::Other;

int coefficientRegister(int index)
{
    return Arvel::Ch36::RegCoefficient + Arvel::Ch36::NtcCoefficientStride * index;
}
} // namespace

CollectionArvel_NTC_36CH::CollectionArvel_NTC_36CH() = default;

QString CollectionArvel_NTC_36CH::sensorType() const
{
    return Words::Type::Thermistor;
}

QStringList CollectionArvel_NTC_36CH::GetRangeList(QString)
{
    return {kRT, kOther};
}

QStringList CollectionArvel_NTC_36CH::GetParameterHeaders()
{
    return {QStringLiteral("B0/Rp"),   QStringLiteral("B1/β"),    QStringLiteral("B2"),
            QStringLiteral("B3"),      QStringLiteral("NULL"),    QStringLiteral("NULL"),
            QStringLiteral("NULL"),    QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

QList<bool> CollectionArvel_NTC_36CH::GetParameterEnable(QString range)
{
    QList<bool> flags;
    for (int i = 0; i < 11; ++i)
        flags << false;
    if (range == kRT)
        flags[0] = flags[1] = flags[2] = flags[3] = true;
    else if (range == kOther)
        flags[0] = flags[1] = true;
    return flags;
}

// One code per function, the same for reading and writing, so that a
// function written reads back as itself: 0 "R(T)", 1 "Other". A code the
// driver never writes (2, 3) reads as "Other", as it always has.
QStringList CollectionArvel_NTC_36CH::functionNamesOf(const QByteArray &codes) const
{
    QStringList names;
    for (int n = 1; n <= Arvel::Ch36::ChannelCount; ++n)
        names << (channelCode(codes, n) == Arvel::Ch36::NtcCodeRT ? kRT : kOther);
    return names;
}

bool CollectionArvel_NTC_36CH::writeFunctions(const QList<Struct_Channel> &channels)
{
    // SetChannels has checked every Range against {"R(T)", "Other"}, so the
    // shared write's third code (2) is never stored.
    static_assert(Arvel::Ch36::NtcCodeRT == 0 && Arvel::Ch36::NtcCodeOther == 1,
                  "setChannelFunction stores name0 as 0 and name1 as 1");
    return setChannelFunction(channels, kRT, kOther, Arvel::RegFunctionCodes64,
                              Arvel::Ch36::CodeRegisters);
}

bool CollectionArvel_NTC_36CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    return index >= 0
        && getThermistorCoefficients(coefficientRegister(index), channel.Range == kRT, channel);
}

bool CollectionArvel_NTC_36CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    return index >= 0
        && setThermistorCoefficients(coefficientRegister(index), channel.Range == kRT, channel);
}

