/*
 * Implements the platinum module on the block-scan base class. Scans go to prepareBlocks and
 * getScanValues, channel configuration goes to the function codes and the enable mask, and
 * coefficients go to doubles at the channel's coefficient register. GetChannels needs both the
 * function names and the enable flags before it reports anything. SetChannels validates the list,
 * then writes the functions first and the state second. The subclasses reuse all of this through
 * their rows.
 */
#include "CollectionBrenik_RTD_32CH.h"

#include "BrenikConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

CollectionBrenik_RTD_32CH::CollectionBrenik_RTD_32CH(const ArvelModel &row) : ModbusBlockCollection(row)
{
}

// ---- Scans --------------------------------------------------------------------------

bool CollectionBrenik_RTD_32CH::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    return prepareBlocks(channels);
}

bool CollectionBrenik_RTD_32CH::ReadScan(QList<double> &values)
{
    return getScanValues(values);
}

bool CollectionBrenik_RTD_32CH::ReadOneScan(QList<double> &values)
{
    return getScanValues(values);
}

// ---- Channel configuration -------------------------------------------------------------

bool CollectionBrenik_RTD_32CH::getChannelState(QList<bool> &flags)
{
    // The qualified call reaches the base class's version; without the qualifier this method would
    // call itself.
    return ArvelCollection::getChannelState(flags);
}

bool CollectionBrenik_RTD_32CH::getChannelFunctionList(QStringList &names)
{
    return getFunctionNames(names);
}

bool CollectionBrenik_RTD_32CH::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QList<bool> enabled;
    if (!getChannelFunctionList(functions) || !getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        // Each channel reports the first type of its type list and, for that type, the first
        // wiring. Its function is the name at position n-1, which is empty when the list read from
        // the module is shorter.
        const QString type = GetTypeList(n).value(0);
        return ChannelRules::Reported{type, functions.value(n - 1), GetWireList(type).value(0),
                                      Unit::Celsius};
    });
    return true;
}

bool CollectionBrenik_RTD_32CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] { return setFunctions(channels); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

// ---- Coefficients -------------------------------------------------------------------------

bool CollectionBrenik_RTD_32CH::getCoefficients(int index, int count, QList<double> &values)
{
    // One try only: a failed read is reported to the caller without a retry.
    return getDoubles(coefficientRegister(index), count, values, once());
}

bool CollectionBrenik_RTD_32CH::setCoefficients(int index, const QList<double> &values)
{
    return setDoubles(coefficientRegister(index), values);
}

bool CollectionBrenik_RTD_32CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    QList<double> v;
    // The read count is fixed by Brenik::RtdCoefficientCount, while the write sends as many values
    // as readPlatinum produced.
    if (index < 0 || !getCoefficients(index, Brenik::RtdCoefficientCount, v))
        return false;
    ChannelRules::showPlatinum(channel, v);
    return true;
}

bool CollectionBrenik_RTD_32CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    QList<bool> editable = GetParameterEnable(channel.Range);
    if (!editable.contains(true)) {
        // No known function: every stored column must hold a number.
        for (bool &e : editable)
            e = true;
    }
    QList<double> values;
    // A record that readPlatinum rejects returns false here, before any coefficient register is
    // written.
    if (!ChannelRules::readPlatinum(channel, editable, values))
        return false;
    return setCoefficients(index, values);
}

