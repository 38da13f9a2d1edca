#include "CollectionArvel_RTD_36CH.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kPT = Words::Function::PT;
constexpr StoredWord kCVD = Words::Function::CVD;
constexpr StoredWord kITS90 = Words::Function::ITS90;
constexpr int CoefficientCount = 6;

int coefficientRegister(int index)
{
    return Arvel::Ch36::RegCoefficient + Arvel::Ch36::RtdCoefficientStride * index;
}
} // namespace

CollectionArvel_RTD_36CH::CollectionArvel_RTD_36CH() = default;

QString CollectionArvel_RTD_36CH::sensorType() const
{
    return Words::Type::Platinum;
}

QStringList CollectionArvel_RTD_36CH::GetRangeList(QString)
{
    return {kITS90, kPT, kCVD};
}

QStringList CollectionArvel_RTD_36CH::GetParameterHeaders()
{
    return ChannelRules::platinumHeaders();
}

QList<bool> CollectionArvel_RTD_36CH::GetParameterEnable(QString range)
{
    return ChannelRules::platinumEnable(range);
}

QStringList CollectionArvel_RTD_36CH::functionNamesOf(const QByteArray &codes) const
{
    return functionNames(codes, Arvel::Ch36::ChannelCount, {kPT, kCVD, kITS90});
}

bool CollectionArvel_RTD_36CH::writeFunctions(const QList<Struct_Channel> &channels)
{
    return setChannelFunction(channels, kPT, kCVD, Arvel::RegFunctionCodes64,
                              Arvel::Ch36::CodeRegisters);
}

bool CollectionArvel_RTD_36CH::getCoefficient(int index, QList<double> &values)
{
    return getDoubles(coefficientRegister(index), CoefficientCount, values, once());
}

bool CollectionArvel_RTD_36CH::setCoefficient(int index, const QList<double> &values)
{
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

