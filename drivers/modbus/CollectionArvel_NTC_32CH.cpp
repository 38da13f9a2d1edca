/*
 * Drives the 32-channel thermistor collector on the raw-block base. SetCollect leaves the channel
 * list to prepareBlocks, and ReadOneScan then reads according to readTempBlock,
 * readResistanceBlock and valueCount: the temperature block, a pause, the resistances, then
 * composeScan builds the result. Wiring is a 32-bit word with one bit per channel, and each
 * channel keeps four double coefficients. SetChannels writes the wire word before the enable mask.
 */
#include "CollectionArvel_NTC_32CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"
#include "Timing.h"

using namespace Words;

CollectionArvel_NTC_32CH::CollectionArvel_NTC_32CH(const ArvelModel &row) : ModbusBlockCollection(row)
{
}

bool CollectionArvel_NTC_32CH::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    return prepareBlocks(channels);
}

bool CollectionArvel_NTC_32CH::ReadScan(QList<double> &values)
{
    return ReadOneScan(values);
}

bool CollectionArvel_NTC_32CH::ReadOneScan(QList<double> &values)
{
    // Before Open there is no module address: false is returned and values is untouched; otherwise
    // values is cleared first.
    if (moduleAddress.isEmpty())
        return false;
    values.clear();
    QList<double> temps;
    QList<double> resistances;
    if (readTempBlock) {
        if (!getTempBlock(temps))
            return false;
        // The module needs a moment between the block and the next request.
        if (readResistanceBlock)
            Timing::sleepMs(30);
    }
    // The resistances of channels 1..valueCount are fetched in one register read.
    if (readResistanceBlock && !getResistance(valueCount, resistances))
        return false;
    // temps or resistances stays empty when its block was not asked for.
    return composeScan(temps, resistances, values);
}

bool CollectionArvel_NTC_32CH::getResistance(int count, QList<double> &values)
{
    // A count below 1 would request no registers and is refused.
    if (moduleAddress.isEmpty() || count < 1)
        return false;
    values.clear();
    TryPolicy p = retriedReads();
    // A retried read with its own send-failure log text and with length logging.
    p.sendFailLog = "写入读取阻值失败！";
    p.logLength = true;
    QString data;
    if (!readRegisters(Arvel::Ntc32::RegResistance, Arvel::Ntc32::ResistanceStride * count, data, p))
        return false;
    // Each float is 8 hex characters of data, with channel k + 1 at characters 8k..8k+7, decoded
    // little-endian.
    for (int k = 0; k < count; ++k)
        values << double(HexLEToFloat(data.mid(8 * k, 8)));
    return true;
}

bool CollectionArvel_NTC_32CH::getWire(QStringList &wires)
{
    QString data;
    if (!readRegisters(Arvel::Ntc32::RegWiring, Arvel::Ntc32::WiringRegisters, data, once()))
        return false;
    // The wiring word is decoded little-endian from the read data.
    const quint32 word = quint32(hexLEToUInt(data, 4));
    QStringList out;
    // A set bit n - 1 means four-wire; e.g. word 0x5 makes channels 1 and 3 four-wire and the rest
    // two-wire.
    for (int n = 1; n <= Arvel::Ntc32::ChannelCount; ++n)
        out << (((word >> (n - 1)) & 1u) ? Wire::Four : Wire::Two);
    // wires changes only after a successful read.
    wires = out;
    return true;
}

bool CollectionArvel_NTC_32CH::setWire(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    // The word starts at zero, so a channel absent from the list becomes two-wire; numbers outside
    // 1..32 are ignored.
    quint32 word = 0;
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= Arvel::Ntc32::ChannelCount && c.Wire == Wire::Four)
            word |= 1u << (c.channel - 1);
    // u32LE turns the word into little-endian register data.
    return writeRegisters(Arvel::Ntc32::RegWiring, u32LE(word));
}

bool CollectionArvel_NTC_32CH::getCoefficient(int index, QList<double> &values)
{
    return getDoubles(coefficientRegister(index), 4, values, once());
}

bool CollectionArvel_NTC_32CH::setCoefficient(int index, const QList<double> &values)
{
    // Anything but exactly four values writes nothing.
    if (values.size() != 4)
        return false;
    return setDoubles(coefficientRegister(index), values);
}

bool CollectionArvel_NTC_32CH::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    // Wiring is read first; its failure skips the state read.
    if (!getWire(wires))
        return false;
    QList<bool> enabled;
    if (!getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        // Type, function and unit are fixed; only the wiring comes from the module word.
        return ChannelRules::Reported{Type::Thermistor, Function::RT, wires.value(n - 1), Unit::Celsius};
    });
    return true;
}

bool CollectionArvel_NTC_32CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Wire Error！", [&] { return setWire(channels); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

bool CollectionArvel_NTC_32CH::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channel.channel - 1;
    QList<double> v;
    // The index is checked against GetChannelCount before a register is addressed; channel 0 gives
    // -1 and fails.
    if (index < 0 || index >= GetChannelCount() || !getCoefficient(index, v))
        return false;
    ChannelRules::showCoefficients(channel, v);
    return true;
}

bool CollectionArvel_NTC_32CH::SetChannelParameter(Struct_Channel channel)
{
    const int index = channel.channel - 1;
    if (index < 0 || index >= GetChannelCount())
        return false;
    QList<double> v;
    // Four coefficient texts must parse, or nothing is written.
    if (!ChannelRules::readCoefficients(channel, 4, v))
        return false;
    return setCoefficient(index, v);
}

