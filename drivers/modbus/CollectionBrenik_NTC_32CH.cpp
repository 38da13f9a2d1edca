#include "CollectionBrenik_NTC_32CH.h"
#include "StoredWords.h"

#include "BrenikConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kRT = Words::Function::RT;
constexpr StoredWord kTR = Words::Function::TR;
constexpr StoredWord kOther = Words::Function::Other;

CollectionBrenik_RTD_32CH::ChannelModel brenikNtc()
{
    CollectionBrenik_RTD_32CH::ChannelModel m;
    m.channelCount = Brenik::ChannelCount;
    m.type = Words::Type::Thermistor;
    m.wire = Words::Wire::Auto;
    m.codeNames = QStringList{kOther, kTR, kRT};
    m.ranges = QStringList{kRT, kTR, kOther};
    m.coefficientBase = Brenik::RegCoefficient;
    m.coefficientStride = Brenik::NtcCoefficientStride;
    return m;
}

bool doubleFunction(const QString &range)
{
    return range == kRT || range == kTR;
}
} // namespace

CollectionBrenik_NTC_32CH::CollectionBrenik_NTC_32CH()
    : CollectionBrenik_RTD_32CH(brenikNtc(), brenikBlockLayout())
{
}

QStringList CollectionBrenik_NTC_32CH::GetParameterHeaders()
{
    return ChannelRules::thermistorHeaders();
}

QList<bool> CollectionBrenik_NTC_32CH::GetParameterEnable(QString range)
{
    QList<bool> flags;
    for (int i = 0; i < 11; ++i)
        flags << false;
    if (doubleFunction(range) || range == kOther)
        flags[0] = flags[1] = true;
    if (doubleFunction(range))
        flags[2] = flags[3] = true;
    return flags;
}

bool CollectionBrenik_NTC_32CH::GetChannelParameter(Struct_Channel &channel)
{
    // "Other" and any text that names no double function: the float pair.
    const int index = channelIndex(channel.channel);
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

