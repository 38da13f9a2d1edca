/*
 * Builds the transmitter and thermometer collectors. Each constructor only hands its model row
 * down (SovikA through SovikC, SovikB through SovikD, the thermometers through CollectionDovrel),
 * so the row sets the behaviour. Only two overrides remain: SovikD adds a channel's range and
 * current to its coefficients, and Dovrel cuts the scan list to one channel.
 */
#include "TransmitterCollections.h"

#include "ChannelRules.h"
#include "SovikConstants.h"

CollectionSovikC::CollectionSovikC(const ModuleModel &row) : ModuleCollection(row) {}
CollectionSovikA::CollectionSovikA(const ModuleModel &row) : CollectionSovikC(row) {}
CollectionSovikD::CollectionSovikD(const ModuleModel &row) : ModuleCollection(row) {}
CollectionSovikB::CollectionSovikB(const ModuleModel &row) : CollectionSovikD(row) {}
CollectionDovrel::CollectionDovrel(const ModuleModel &row) : ModuleCollection(row) {}
CollectionDovrel_NTC::CollectionDovrel_NTC(const ModuleModel &row) : CollectionDovrel(row) {}
CollectionDovrel_RTD::CollectionDovrel_RTD(const ModuleModel &row) : CollectionDovrel(row) {}

bool CollectionSovikD::GetChannelParameter(Struct_Channel &channel)
{
    // A negative index fails before any register is read.
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    QList<double> stored;
    if (!getCoefficients(index, stored))
        return false;
    // Range and current codes lie in the bytes after the wiring codes, a
    // 2-bit code a channel laid out as the wiring.
    QByteArray block;
    // The whole block is read at once. It is then cut so the range byte, and then the current
    // byte, comes first, where channelCode reads the wiring codes.
    if (!getChannelFunction(block, Sovik::RegWiring, Sovik::WiringRegisters))
        return false;
    const int range = channelCode(block.mid(Sovik::RangeByte), channel.channel);
    const int current = channelCode(block.mid(Sovik::CurrentByte), channel.channel);
    if (range < 0 || current < 0)
        return false;

    // The transmitter keeps no D: the caller's text stands.
    const QString d = channel.D_C3;
    ChannelRules::showPlatinum(channel, stored);
    channel.D_C3 = d;
    channel.Parameter1 = QString::fromUtf8(Sovik::Ranges[range]);
    channel.Parameter2 = QString::fromUtf8(Sovik::Currents[current]);
    return true;
}

bool CollectionDovrel::SetCollect(QString speed, double interval, QList<Struct_Channel> channels)
{
    // An empty list stays empty.
    return ModuleCollection::SetCollect(speed, interval, channels.mid(0, 1));
}
