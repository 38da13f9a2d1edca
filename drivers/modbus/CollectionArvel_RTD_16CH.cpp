#include "CollectionArvel_RTD_16CH.h"

#include "ArvelConstants.h"

namespace {
CollectionBrenik_RTD_32CH::ChannelModel arvelRtd16()
{
    CollectionBrenik_RTD_32CH::ChannelModel m;
    m.channelCount = Arvel::Rtd16::ChannelCount;
    m.type = QStringLiteral("铂电阻");
    m.wire = QStringLiteral("Auto");
    m.codeNames = QStringList{QStringLiteral("PT"), QStringLiteral("CVD"), QStringLiteral("ITS90")};
    m.ranges = QStringList{QStringLiteral("ITS90"), QStringLiteral("PT"), QStringLiteral("CVD")};
    m.coefficientBase = Arvel::Rtd16::RegCoefficient;
    m.coefficientStride = Arvel::Rtd16::CoefficientStride;
    return m;
}

ModbusBlockCollection::BlockLayout arvelRtd16Blocks()
{
    ModbusBlockCollection::BlockLayout l;
    l.firstStart = Arvel::Rtd16::BlockTempStart;
    l.secondStart = Arvel::Rtd16::BlockResistanceStart;
    l.registersPerChannel = Arvel::ValueStride;
    return l;
}
} // namespace

CollectionArvel_RTD_16CH::CollectionArvel_RTD_16CH()
    : CollectionBrenik_RTD_32CH(arvelRtd16(), arvelRtd16Blocks())
{
}
