#include "ArvelRegisterScanCollection.h"

#include "Timing.h"

ArvelRegisterScanCollection::ArvelRegisterScanCollection(const ArvelModel &row) : ArvelCollection(row)
{
}

bool ArvelRegisterScanCollection::isChannel(int channel)
{
    return channelIndex(channel) >= 0;
}

bool ArvelRegisterScanCollection::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // The read covers the positions 0..N - 1 (channelIndex), N - 1 being the
    // highest active one, so a list in any order is served. A number the
    // model does not have would read registers that belong to something else.
    int highest = -1;
    for (const Struct_Channel &c : qAsConst(channels)) {
        const int index = channelIndex(c.channel);
        if (index < 0)
            return false;
        highest = qMax(highest, index);
    }
    collectList = channels;
    firstIndex = 0;
    valueCount = highest + 1;
    readTempBlock = false;
    readResistanceBlock = false;
    for (const Struct_Channel &c : qAsConst(collectList)) {
        if (isValueUnit(c.Unit))
            readTempBlock = true;
        if (needsResistance(c.Unit))
            readResistanceBlock = true;
    }
    return true;
}

bool ArvelRegisterScanCollection::ReadScan(QList<double> &values)
{
    return getScanValues(values);
}

bool ArvelRegisterScanCollection::ReadOneScan(QList<double> &values)
{
    return getScanValues(values);
}

bool ArvelRegisterScanCollection::getScanValues(QList<double> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    values.clear();
    QList<double> readings;
    QList<double> resistances;
    if (readTempBlock) {
        if (!getTemp(firstIndex, valueCount, readings))
            return false;
        if (readResistanceBlock && model.scanPauseMs > 0)
            Timing::sleepMs(model.scanPauseMs);
    }
    if (readResistanceBlock && !getResistance(firstIndex, valueCount, resistances))
        return false;
    // Nothing half-read is reported: the caller's list stays empty on failure.
    QList<double> scan;
    for (const Struct_Channel &c : qAsConst(collectList)) {
        const QList<double> &source = isValueUnit(c.Unit) ? readings : resistances;
        const int index = channelIndex(c.channel);
        if (index < 0 || index >= source.size())
            return false;
        scan << source[index];
    }
    values = scan;
    return true;
}
