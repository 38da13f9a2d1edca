#include "CollectionArvel_RTD_36CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
const QString kPT = QStringLiteral("PT");
const QString kCVD = QStringLiteral("CVD");
const QString kITS90 = QStringLiteral("ITS90");
constexpr int CoefficientCount = 6;

int coefficientRegister(int index)
{
    return Arvel::Ch36::RegCoefficient + Arvel::Ch36::RtdCoefficientStride * index;
}
} // namespace

CollectionArvel_RTD_36CH::CollectionArvel_RTD_36CH() = default;

QString CollectionArvel_RTD_36CH::sensorType() const
{
    return QStringLiteral("铂电阻");
}

QStringList CollectionArvel_RTD_36CH::GetRangeList(QString)
{
    return {kITS90, kPT, kCVD};
}

QStringList CollectionArvel_RTD_36CH::GetParameterHeaders()
{
    return {QStringLiteral("A"),       QStringLiteral("B"),       QStringLiteral("C"),
            QStringLiteral("D"),       QStringLiteral("Rtp"),     QStringLiteral("A4"),
            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

QList<bool> CollectionArvel_RTD_36CH::GetParameterEnable(QString range)
{
    QList<bool> flags;
    for (int i = 0; i < 11; ++i)
        flags << false;
    if (range == kPT || range == kCVD || range == kITS90)
        flags[0] = flags[1] = flags[2] = flags[4] = true;   // A, B, C, Rtp
    if (range == kITS90)
        flags[5] = flags[6] = true;                         // A4, B4
    return flags;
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
    // Module order R0, A, B, C, A4, B4; the dialogs' columns A, B, C, D, Rtp, A4, B4.
    channel.A_C0 = ChannelRules::coefficientText(v[1]);
    channel.B_C1 = ChannelRules::coefficientText(v[2]);
    channel.C_C2 = ChannelRules::coefficientText(v[3]);
    channel.D_C3 = QStringLiteral("0");
    channel.R0_C4 = ChannelRules::coefficientText(v[0]);
    channel.A4_C5 = ChannelRules::coefficientText(v[4]);
    channel.B4_C6 = ChannelRules::coefficientText(v[5]);
    channel.MX_B_M = 1.0f;
    channel.MX_B_B = 0.0f;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionArvel_RTD_36CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    double r0, a, b, c, a4, b4;
    if (!ChannelRules::parseDouble(channel.R0_C4, &r0) || !ChannelRules::parseDouble(channel.A_C0, &a)
        || !ChannelRules::parseDouble(channel.B_C1, &b) || !ChannelRules::parseDouble(channel.C_C2, &c)
        || !ChannelRules::parseDouble(channel.A4_C5, &a4)
        || !ChannelRules::parseDouble(channel.B4_C6, &b4))
        return false;
    return setCoefficient(index, {r0, a, b, c, a4, b4});
}
