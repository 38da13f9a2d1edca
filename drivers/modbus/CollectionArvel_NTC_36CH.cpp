#include "CollectionArvel_NTC_36CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
const QString kRT = QStringLiteral("R(T)");
const QString kOther = QStringLiteral("Other");

int coefficientRegister(int index)
{
    return Arvel::Ch36::RegCoefficient + Arvel::Ch36::NtcCoefficientStride * index;
}
} // namespace

CollectionArvel_NTC_36CH::CollectionArvel_NTC_36CH() = default;

QString CollectionArvel_NTC_36CH::sensorType() const
{
    return QStringLiteral("热敏电阻");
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

bool CollectionArvel_NTC_36CH::getCoefficient(int index, QList<double> &values)
{
    return getDoubles(coefficientRegister(index), 4, values, once());
}

bool CollectionArvel_NTC_36CH::setCoefficient(int index, const QList<double> &values)
{
    if (values.size() != 4)
        return false;
    return setDoubles(coefficientRegister(index), values);
}

bool CollectionArvel_NTC_36CH::getFloatCoefficient(int index, float &rp, float &beta)
{
    QString data;
    if (!readRegisters(coefficientRegister(index), 4, data, once()))
        return false;
    rp = HexLEToFloat(data.mid(0, 8));
    beta = HexLEToFloat(data.mid(8, 8));
    return true;
}

bool CollectionArvel_NTC_36CH::setFloatCoefficient(int index, float rp, float beta)
{
    if (moduleAddress.isEmpty())
        return false;
    return writeRegisters(coefficientRegister(index), FloatToHexLE(rp) + FloatToHexLE(beta));
}

bool CollectionArvel_NTC_36CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    QString a, b, c, d;
    if (channel.Range == kRT) {
        QList<double> v;
        if (!getCoefficient(index, v))
            return false;
        a = ChannelRules::coefficientText(v[0]);
        b = ChannelRules::coefficientText(v[1]);
        c = ChannelRules::coefficientText(v[2]);
        d = ChannelRules::coefficientText(v[3]);
    } else {
        float rp, beta;
        if (!getFloatCoefficient(index, rp, beta))
            return false;
        a = ChannelRules::coefficientText(rp);
        b = ChannelRules::coefficientText(beta);
        c = d = QStringLiteral("0");
    }
    channel.A_C0 = a;
    channel.B_C1 = b;
    channel.C_C2 = c;
    channel.D_C3 = d;
    channel.R0_C4 = channel.A4_C5 = channel.B4_C6 = QStringLiteral("0");
    channel.MX_B_M = 1.0f;
    channel.MX_B_B = 0.0f;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionArvel_NTC_36CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    if (channel.Range == kRT) {
        double v[4];
        if (!ChannelRules::parseDouble(channel.A_C0, &v[0]) || !ChannelRules::parseDouble(channel.B_C1, &v[1])
            || !ChannelRules::parseDouble(channel.C_C2, &v[2])
            || !ChannelRules::parseDouble(channel.D_C3, &v[3]))
            return false;
        return setCoefficient(index, {v[0], v[1], v[2], v[3]});
    }
    float rp, beta;
    if (!ChannelRules::parseFloat(channel.A_C0, &rp) || !ChannelRules::parseFloat(channel.B_C1, &beta))
        return false;
    return setFloatCoefficient(index, rp, beta);
}
