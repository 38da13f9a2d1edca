#include "CollectionBrenik_NTC_32CH.h"

#include "BrenikConstants.h"
#include "ChannelRules.h"

namespace {
const QString kRT = QStringLiteral("R(T)");
const QString kTR = QStringLiteral("T(R)");
const QString kOther = QStringLiteral("Other");

CollectionBrenik_RTD_32CH::ChannelModel brenikNtc()
{
    CollectionBrenik_RTD_32CH::ChannelModel m;
    m.channelCount = Brenik::ChannelCount;
    m.type = QStringLiteral("热敏电阻");
    m.wire = QStringLiteral("Auto");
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
    return {QStringLiteral("A0/B0/Rp"), QStringLiteral("A1/B1/β"), QStringLiteral("A2/B2"),
            QStringLiteral("A3/B3"),    QStringLiteral("NULL"),    QStringLiteral("NULL"),
            QStringLiteral("NULL"),     QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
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

bool CollectionBrenik_NTC_32CH::getFloatCoefficient(int index, float &rp, float &beta)
{
    QString data;
    if (!readRegisters(coefficientRegister(index), Brenik::NtcFloatRegisters, data, once()))
        return false;
    rp = HexLEToFloat(data.mid(0, 8));
    beta = HexLEToFloat(data.mid(8, 8));
    return true;
}

bool CollectionBrenik_NTC_32CH::setFloatCoefficient(int index, float rp, float beta)
{
    if (moduleAddress.isEmpty())
        return false;
    return writeRegisters(coefficientRegister(index), FloatToHexLE(rp) + FloatToHexLE(beta));
}

bool CollectionBrenik_NTC_32CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    const QString zero = QStringLiteral("0");
    if (doubleFunction(channel.Range)) {
        QList<double> v;
        if (!getCoefficients(index, Brenik::NtcCoefficientCount, v))
            return false;
        channel.A_C0 = ChannelRules::coefficientText(v[0]);
        channel.B_C1 = ChannelRules::coefficientText(v[1]);
        channel.C_C2 = ChannelRules::coefficientText(v[2]);
        channel.D_C3 = ChannelRules::coefficientText(v[3]);
    } else {
        // "Other" and any text that names no double function.
        float rp, beta;
        if (!getFloatCoefficient(index, rp, beta))
            return false;
        channel.A_C0 = ChannelRules::coefficientText(double(rp));
        channel.B_C1 = ChannelRules::coefficientText(double(beta));
        channel.C_C2 = channel.D_C3 = zero;
    }
    channel.R0_C4 = channel.A4_C5 = channel.B4_C6 = zero;
    channel.MX_B_M = 1.0f;
    channel.MX_B_B = 0.0f;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionBrenik_NTC_32CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    if (doubleFunction(channel.Range)) {
        const QString texts[] = {channel.A_C0, channel.B_C1, channel.C_C2, channel.D_C3};
        QList<double> values;
        for (const QString &t : texts) {
            double d;
            if (!ChannelRules::parseDouble(t, &d))
                return false;
            values << d;
        }
        return setCoefficients(index, values);
    }
    float rp, beta;
    if (!ChannelRules::parseFloat(channel.A_C0, &rp) || !ChannelRules::parseFloat(channel.B_C1, &beta))
        return false;
    return setFloatCoefficient(index, rp, beta);
}
