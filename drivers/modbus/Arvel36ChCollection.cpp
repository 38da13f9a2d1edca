/*
 * Implements the list operations of the 36-channel collectors on top of the family's register
 * helpers. Scans come from the block reader. The channel list is assembled from three reads:
 * wiring, function codes and the 64-bit enable mask. A channel write is validated first, then
 * wiring, function codes and enable mask are written in that order. Function codes pass through
 * two virtual hooks, so a model can read or write them its own way.
 */
#include "Arvel36ChCollection.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

Arvel36ChCollection::Arvel36ChCollection(const ArvelModel &row) : ModbusBlockCollection(row)
{
}

bool Arvel36ChCollection::ReadScan(QList<double> &values)
{
    return getScanValues(values);
}

bool Arvel36ChCollection::ReadOneScan(QList<double> &values)
{
    return getScanValues(values);
}

bool Arvel36ChCollection::SetCollect(QString speed, double, QList<Struct_Channel> channels)
{
    if (!prepareBlocks(channels))
        return false;
    return setSpeed(speed);
}

bool Arvel36ChCollection::getWire(QStringList &wires)
{
    return ArvelCollection::getWire(wires, Arvel::Ch36::RegWiring, Arvel::Ch36::CodeRegisters);
}

bool Arvel36ChCollection::setWire(const QList<Struct_Channel> &channels)
{
    return ArvelCollection::setWire(channels, Arvel::Ch36::RegWiring, Arvel::Ch36::CodeRegisters);
}

bool Arvel36ChCollection::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    if (!getWire(wires))
        return false;
    QByteArray codes;
    // Function codes come from the row's codeRegister and register count, not from the Ch36 wiring
    // register.
    if (!getChannelFunction(codes, model.codeRegister, model.codeRegisters))
        return false;
    const QStringList functions = functionNamesOf(codes);
    QList<bool> enabled;
    if (!getChannelState64(enabled))
        return false;

    // Channel n takes entry n − 1 of the function and wiring lists; value() gives an empty text
    // for a channel past the lists.
    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        return ChannelRules::Reported{GetTypeList(n).value(0), functions.value(n - 1),
                                      wires.value(n - 1), Unit::Celsius};
    });
    return true;
}

bool Arvel36ChCollection::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Wire Error！", [&] { return setWire(channels); }},
        {"Set Range Error！", [&] { return writeFunctions(channels); }},
        {"Set State Error！", [&] { return setChannelState64(channels); }},
    });
}

QStringList Arvel36ChCollection::functionNamesOf(const QByteArray &codes) const
{
    return functionNames(codes, model.channelCount, model.codeNames);
}

bool Arvel36ChCollection::writeFunctions(const QList<Struct_Channel> &channels)
{
    return setFunctions(channels);
}
