/*
 * Handles coefficients and channel configuration for the NTC collector and its RTD subclass.
 * channelIndex maps a channel to its position, and coefficient blocks are located from that
 * position and pass through float both ways. GetChannels reads the codes through the virtual
 * readFunctions and then the enable state, and lets ChannelRules::reportChannels build the records
 * through the virtual reported(). SetChannels validates first and then writes in a fixed order
 * through writeInOrder. The RTD model uses one six-value block per position, and it writes the
 * function codes before the enable state.
 */
#include "CollectionMavik_NTC.h"

#include "ChannelRules.h"
#include "MavikConstants.h"
#include "StoredWords.h"

using namespace Words;

CollectionMavik_NTC::CollectionMavik_NTC(const ArvelModel &row) : ArvelRegisterScanCollection(row)
{
}

// ---- Coefficient blocks ---------------------------------------------------------------

bool CollectionMavik_NTC::getFloatBlock(int reg, int doubles, QList<double> &values)
{
    QList<double> read;
    // The block is read with the once() policy. Narrowing means a stored 0.1 comes back as
    // 0.100000001490116…
    if (!getDoubles(reg, doubles, read, once()))
        return false;
    values.clear();
    for (double v : qAsConst(read))
        values << double(float(v));
    return true;
}

bool CollectionMavik_NTC::setFloatBlock(int reg, const QStringList &texts)
{
    QList<double> values;
    for (const QString &t : texts) {
        float v;
        // A single unparsable text refuses the whole block before anything is written.
        if (!ChannelRules::parseFloat(t, &v))
            return false;
        values << double(v);
    }
    return setDoubles(reg, values);
}

bool CollectionMavik_NTC::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    QList<double> v;
    // For a channel at position 3, R(T) reads RegChannelCoefficients + 2 * NtcCoefficientStride.
    // ITS90 reads the standard block whatever the channel.
    if (channel.Range == Function::RT) {
        if (index == 0)   // the standard channel has no thermistor block
            return false;
        if (!getFloatBlock(Mavik::RegChannelCoefficients + Mavik::NtcCoefficientStride * (index - 1),
                           Mavik::NtcDoubles, v))
            return false;
        ChannelRules::showCoefficients(channel, v);
    } else if (channel.Range == Function::ITS90) {
        if (!getFloatBlock(Mavik::RegStandardCoefficients, Mavik::StandardDoubles, v))
            return false;
        ChannelRules::showPlatinum(channel, v);
    }
    // Every function ends here with gain 1, offset 0 and both parameters "NULL"; any function
    // other than the two reads nothing.
    channel.MX_B_M = 1.0f;
    channel.MX_B_B = 0.0f;
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionMavik_NTC::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0 || moduleAddress.isEmpty())
        return false;
    if (channel.Range == Function::RT) {
        if (index == 0)
            return false;
        // The order is A, B, C, D. ITS90 below writes R0, A, B, C, A4, B4 to the standard block
        // from any valid channel.
        return setFloatBlock(Mavik::RegChannelCoefficients + Mavik::NtcCoefficientStride * (index - 1),
                             {channel.A_C0, channel.B_C1, channel.C_C2, channel.D_C3});
    }
    if (channel.Range == Function::ITS90)
        return setFloatBlock(Mavik::RegStandardCoefficients,
                             {channel.R0_C4, channel.A_C0, channel.B_C1, channel.C_C2, channel.A4_C5,
                              channel.B4_C6});
    // Nothing the collector keeps for another function.
    return true;
}

// ---- Channel configuration --------------------------------------------------------------

QList<Struct_Channel> CollectionMavik_NTC::byPosition(const QList<Struct_Channel> &channels) const
{
    QList<Struct_Channel> out;
    // Records of channels that are not this collector's are dropped; the others are renumbered so
    // position 0 becomes 1.
    for (Struct_Channel c : channels) {
        const int index = channelIndex(c.channel);
        if (index < 0)
            continue;
        c.channel = index + 1;
        out << c;
    }
    return out;
}

ChannelRules::Reported CollectionMavik_NTC::reported(int index, const QStringList &) const
{
    // The NTC model ignores the codes: position 0 is a four-wire platinum thermometer on ITS90,
    // every other position a four-wire thermistor on R(T), all in Celsius.
    if (index == 0)
        return {Type::Platinum, Function::ITS90, Wire::Four, Unit::Celsius};
    return {Type::Thermistor, Function::RT, Wire::Four, Unit::Celsius};
}

bool CollectionMavik_NTC::readFunctions(QStringList &functions)
{
    // The NTC model keeps no conversion codes, so this returns an empty list and never fails.
    functions.clear();
    return true;
}

bool CollectionMavik_NTC::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList functions;
    if (!readFunctions(functions))
        return false;
    QList<bool> enabled;
    if (!getChannelState(enabled))
        return false;
    // The caller's records serve only for the unit choice; the result replaces them.
    channels = ChannelRules::reportChannels(*this, enabled, byPosition(channels), [&](int n) {
        return reported(n - 1, functions);
    });
    return true;
}

bool CollectionMavik_NTC::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    // On the NTC model only the enable state is written.
    return ChannelRules::writeInOrder(
        message, {{"Set State Error！", [&] { return setChannelState(channels); }}});
}

// ---- RTD model --------------------------------------------------------------------------

CollectionMavik_RTD::CollectionMavik_RTD(const ArvelModel &row) : CollectionMavik_NTC(row)
{
}

int CollectionMavik_RTD::blockOf(int channel) const
{
    const int index = channelIndex(channel);
    if (index < 0)
        return -1;
    // Position 0 uses the standard block; position i uses RegChannelCoefficients +
    // RtdCoefficientStride * (i - 1); -1 marks a channel not found.
    return index == 0 ? Mavik::RegStandardCoefficients
                      : Mavik::RegChannelCoefficients + Mavik::RtdCoefficientStride * (index - 1);
}

bool CollectionMavik_RTD::GetChannelParameter(Struct_Channel &channel)
{
    const int reg = blockOf(channel.channel);
    QList<double> v;
    // RtdDoubles are read whatever the channel's function.
    if (reg < 0 || !getFloatBlock(reg, Mavik::RtdDoubles, v))
        return false;
    // Parameter1 and Parameter2 are the caller's.
    const QString p1 = channel.Parameter1;
    const QString p2 = channel.Parameter2;
    ChannelRules::showPlatinum(channel, v);
    channel.Parameter1 = p1;
    channel.Parameter2 = p2;
    return true;
}

bool CollectionMavik_RTD::SetChannelParameter(Struct_Channel channel)
{
    const int reg = blockOf(channel.channel);
    if (reg < 0 || moduleAddress.isEmpty())
        return false;
    // The block is written in the same order in which it is read.
    return setFloatBlock(reg, {channel.R0_C4, channel.A_C0, channel.B_C1, channel.C_C2, channel.A4_C5,
                               channel.B4_C6});
}

ChannelRules::Reported CollectionMavik_RTD::reported(int index, const QStringList &functions) const
{
    // A position beyond the code list gets an empty function, because value() returns a default
    // instead of failing.
    return {Type::Platinum, functions.value(index), Wire::Four, Unit::Celsius};
}

bool CollectionMavik_RTD::readFunctions(QStringList &functions)
{
    return getFunctionNames(functions);
}

bool CollectionMavik_RTD::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    // The function codes are written before the enable state; the first failure stops the sequence
    // and sets its message.
    return ChannelRules::writeInOrder(message,
                                      {{"Set Range Error！", [&] { return setFunctions(channels); }},
                                       {"Set State Error！", [&] { return setChannelState(channels); }}});
}
