#include "CollectionBrenik_RTD_32CH.h"
#include "StoredWords.h"

#include "BrenikConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kPlatinum = Words::Type::Platinum;
constexpr StoredWord kFourWire = Words::Wire::Four;
constexpr StoredWord kCelsius = Words::Unit::Celsius;
constexpr StoredWord kOhm = Words::Unit::Ohm;
constexpr StoredWord kPT = Words::Function::PT;
constexpr StoredWord kCVD = Words::Function::CVD;
constexpr StoredWord kITS90 = Words::Function::ITS90;

CollectionBrenik_RTD_32CH::ChannelModel brenikRtd()
{
    CollectionBrenik_RTD_32CH::ChannelModel m;
    m.channelCount = Brenik::ChannelCount;
    m.type = kPlatinum;
    m.wire = kFourWire;
    m.codeNames = QStringList{kPT, kCVD, kITS90};
    m.ranges = QStringList{kITS90, kPT, kCVD};
    m.coefficientBase = Brenik::RegCoefficient;
    m.coefficientStride = Brenik::RtdCoefficientStride;
    return m;
}
} // namespace

ModbusBlockCollection::BlockLayout CollectionBrenik_RTD_32CH::brenikBlockLayout()
{
    ModbusBlockCollection::BlockLayout l;
    l.firstStart = Brenik::BlockTempStart;
    l.secondStart = Brenik::BlockResistanceStart;
    l.registersPerChannel = Brenik::BlockRegistersPerChannel;
    return l;
}

CollectionBrenik_RTD_32CH::CollectionBrenik_RTD_32CH()
    : CollectionBrenik_RTD_32CH(brenikRtd(), brenikBlockLayout())
{
}

CollectionBrenik_RTD_32CH::CollectionBrenik_RTD_32CH(const ChannelModel &model,
                                                     const BlockLayout &layout)
    : channelModel(model)
{
    setBlockLayout(layout);
    // The enable mask is read once, like the coefficients.
    options.maskReadTries = 1;
    speedList << Words::Speed::Standard;
    commList << Words::Link::Serial << Words::Link::Network;
    setBaudList(Arvel::BaudRates9Count);
}

double CollectionBrenik_RTD_32CH::GetScanTime(QString, int)
{
    return 1.0;
}

QStringList CollectionBrenik_RTD_32CH::GetParameterHeaders()
{
    return ChannelRules::platinumHeaders();
}

QList<bool> CollectionBrenik_RTD_32CH::GetParameterEnable(QString range)
{
    return ChannelRules::platinumEnable(range);
}

int CollectionBrenik_RTD_32CH::GetChannelCount()
{
    return channelModel.channelCount;
}

QStringList CollectionBrenik_RTD_32CH::GetTypeList(int)
{
    return {channelModel.type};
}

QStringList CollectionBrenik_RTD_32CH::GetUnitList(QString)
{
    return {kCelsius, kOhm};
}

QStringList CollectionBrenik_RTD_32CH::GetWireList(QString)
{
    return {channelModel.wire};
}

QStringList CollectionBrenik_RTD_32CH::GetRangeList(QString)
{
    return channelModel.ranges;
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
    return ModbusHexCollection::getChannelState(flags);
}

bool CollectionBrenik_RTD_32CH::getChannelFunctionList(QStringList &names)
{
    QByteArray codes;
    if (!getChannelFunction(codes))
        return false;
    names = functionNames(codes, GetChannelCount(), channelModel.codeNames);
    return true;
}

bool CollectionBrenik_RTD_32CH::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QList<bool> enabled;
    if (!getChannelFunctionList(functions) || !getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        return ChannelRules::Reported{channelModel.type, functions.value(n - 1), channelModel.wire,
                                      kCelsius};
    });
    return true;
}

bool CollectionBrenik_RTD_32CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] {
             return setChannelFunction(channels, channelModel.codeNames.value(0),
                                       channelModel.codeNames.value(1));
         }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

// ---- Coefficients -------------------------------------------------------------------------

int CollectionBrenik_RTD_32CH::coefficientRegister(int index) const
{
    return channelModel.coefficientBase + channelModel.coefficientStride * index;
}

int CollectionBrenik_RTD_32CH::channelIndex(int channel)
{
    return channel >= 1 && channel <= GetChannelCount() ? channel - 1 : -1;
}

bool CollectionBrenik_RTD_32CH::getCoefficients(int index, int count, QList<double> &values)
{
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
    if (!ChannelRules::readPlatinum(channel, editable, values))
        return false;
    return setCoefficients(index, values);
}

