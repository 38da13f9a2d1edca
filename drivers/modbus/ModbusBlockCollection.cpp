/*
 * Reads every listed channel with one or two Modbus function-03 block reads rather than one
 * request per channel. prepareBlocks must run first: it keeps the channel list, sizes the blocks
 * to the highest channel number and builds the request strings. getScanValues then fetches the
 * temperature block, the resistance block or both, as the channels' units demand, and composeScan
 * picks each listed channel's value out of them in list order. The register starts, width per
 * channel, value offset and type, tries and pause all come from the row's block layout.
 */
#include "ModbusBlockCollection.h"

#include "Timing.h"

#include <QDebug>

ModbusBlockCollection::ModbusBlockCollection(const ArvelModel &row)
    : ArvelCollection(row), layout(row.blocks)
{
}

ModbusBlockCollection::~ModbusBlockCollection() = default;

QString ModbusBlockCollection::blockRequest(int start) const
{
    // With 4 registers per channel and a highest channel of 21, the request asks for 84 registers.
    return readRequest(start, layout.registersPerChannel * valueCount);
}

bool ModbusBlockCollection::prepareBlocks(const QList<Struct_Channel> &channels)
{
    if (channels.isEmpty())
        return false;
    // The blocks cover channels 1 to the highest number in the list, whatever
    // the list's order; a number the model does not have would read registers
    // that belong to something else.
    const int count = GetChannelCount();
    // The list is not empty and each number is checked to be at least 1, so highest ends at 1 or
    // more.
    int highest = 0;
    for (const Struct_Channel &c : channels) {
        if (c.channel < 1 || c.channel > count) {
            qDebug() << "通道号超出范围：" << c.channel;
            return false;
        }
        highest = qMax(highest, c.channel);
    }

    collectList = channels;
    valueCount = highest;
    tempRequest = blockRequest(layout.firstStart);
    // A layout with a negative second start has no resistance block and gets an empty request.
    resistanceRequest = layout.secondStart >= 0 ? blockRequest(layout.secondStart) : QString();
    // Address, function and byte count before the data and the two CRC bytes after it make five
    // bytes beyond the data.
    blockLength = bytesPerChannel() * valueCount + 5;
    readTempBlock = false;
    readResistanceBlock = false;
    // A list of only Celsius channels reads just the first block; one ohm channel adds the second.
    for (const Struct_Channel &c : channels) {
        if (isValueUnit(c.Unit))
            readTempBlock = true;
        else
            readResistanceBlock = true;
    }
    return true;
}

bool ModbusBlockCollection::readBlockIn(const Modbus::Framing &f, QByteArray &block)
{
    // The length follows from the channels asked for, never from the
    // byte-count byte (it cannot hold more than 255): a frame of any other
    // length is no block.
    Modbus::ReplyForm form;
    // The address is kept as hex text. Only a function-03 reply from that unit, of exactly 3 +
    // data bytes, is accepted: 21 channels of 8 bytes give 171.
    form.fromUnit(int(moduleAddress.toUInt(nullptr, 16)))
        .accept(0x03, Modbus::ReplyLength::Fixed, 3 + bytesPerChannel() * valueCount);
    QByteArray frame;
    return readFrame(f, form, options.blockPolls, options.blockPollMs, frame, block);
}

bool ModbusBlockCollection::ReadChannelRTU(QByteArray &block)
{
    // RTU framing whatever the link; readBlock instead uses whichever framing() chooses.
    return readBlockIn(Modbus::RtuFraming(options.crcOrder), block);
}

bool ModbusBlockCollection::ReadChannelTCP(QByteArray &block)
{
    return readBlockIn(Modbus::TcpFraming(), block);
}

bool ModbusBlockCollection::readBlock(QByteArray &block)
{
    return readBlockIn(framing(), block);
}

bool ModbusBlockCollection::decodeBlock(const QByteArray &block, QList<double> &values) const
{
    const int width = bytesPerChannel();
    const int valueBytes = layout.value == BlockLayout::Value::Double ? 8 : 4;
    // The layout is refused too when a value would run past the end of its channel's bytes.
    if (block.size() < 3 + width * valueCount || layout.valueOffset + valueBytes > width)
        return false;
    QList<double> decoded;
    for (int j = 0; j < valueCount; ++j) {
        // Channel j + 1's value starts at 3 + width * j + valueOffset: with width 8 and offset 0,
        // channel 3 is bytes 19 to 26.
        const QString hex = QString::fromLatin1(block.mid(3 + width * j + layout.valueOffset,
                                                          valueBytes).toHex());
        decoded << (valueBytes == 8 ? HexLEToDouble(hex) : double(HexLEToFloat(hex)));
    }
    values = decoded;
    return true;
}

bool ModbusBlockCollection::getBlock(int start, QString &request, QList<double> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    values.clear();
    if (valueCount < 1)
        return false;
    // A request built before the address was learnt (or before a module was
    // readdressed and reopened) would go to another unit.
    if (!request.startsWith(moduleAddress))
        request = blockRequest(start);
    // Each failed attempt marks the module unanswered and pauses before the next; a layout with no
    // tries sends nothing and returns false.
    for (int attempt = 0; attempt < layout.tries; ++attempt) {
        if (!IsOpen())
            return false;
        WriteData(request);
        QByteArray block;
        if (readBlock(block) && decodeBlock(block, values))
            return true;
        markUnanswered();
        if (layout.pauseMs > 0)
            Timing::sleepMs(layout.pauseMs);
    }
    return false;
}

bool ModbusBlockCollection::getTempBlock(QList<double> &values)
{
    return getBlock(layout.firstStart, tempRequest, values);
}

bool ModbusBlockCollection::getResistanceBlock(QList<double> &values)
{
    if (layout.secondStart < 0)
        return false;
    return getBlock(layout.secondStart, resistanceRequest, values);
}

bool ModbusBlockCollection::getScanValues(QList<double> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    values.clear();
    QList<double> temps;
    QList<double> resistances;
    // A block no channel needs is not read; if either block needed fails, the whole scan fails.
    if (readTempBlock && !getTempBlock(temps))
        return false;
    if (readResistanceBlock && !getResistanceBlock(resistances))
        return false;
    return composeScan(temps, resistances, values);
}

bool ModbusBlockCollection::composeScan(const QList<double> &temps,
                                        const QList<double> &resistances,
                                        QList<double> &values) const
{
    values.clear();
    QList<double> scan;
    for (const Struct_Channel &c : collectList) {
        // Blocks start at channel 1, so channel n is at index n - 1; a channel past the end of its
        // block fails the whole scan.
        const QList<double> &source = isValueUnit(c.Unit) ? temps : resistances;
        const int index = c.channel - 1;
        if (index < 0 || index >= source.size())
            return false;
        scan << source.at(index);
    }
    values = scan;
    return true;
}
