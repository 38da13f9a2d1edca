#include "CollectionArvel_RTD_16CH.h"
#include "StoredWords.h"

#include "ArvelConstants.h"

namespace {
CollectionBrenik_RTD_32CH::ChannelModel arvelRtd16()
{
    CollectionBrenik_RTD_32CH::ChannelModel m;
    m.channelCount = Arvel::Rtd16::ChannelCount;
    m.type = Words::Type::Platinum;
    m.wire = Words::Wire::Auto;
    m.codeNames = QStringList{Words::Function::PT, Words::Function::CVD, Words::Function::ITS90};
    m.ranges = QStringList{Words::Function::ITS90, Words::Function::PT, Words::Function::CVD};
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
