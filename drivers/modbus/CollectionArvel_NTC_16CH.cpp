#include "CollectionArvel_NTC_16CH.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kThermistor = Words::Type::Thermistor;
constexpr StoredWord kCelsius = Words::Unit::Celsius;
constexpr StoredWord kOhm = Words::Unit::Ohm;
constexpr StoredWord kAuto = Words::Function::Auto;
constexpr StoredWord kRT = Words::Function::RT;
constexpr StoredWord kTR = Words::Function::TR;
constexpr StoredWord kOther = Words::Function::Other;

bool hasFourDoubles(const QString &range)
{
    return range == kRT || range == kTR;
}

int coefficientRegister(int index)
{
    return Arvel::RegCoefficientBase + Arvel::CoefficientStride * index;
}
} // namespace

CollectionArvel_NTC_16CH::CollectionArvel_NTC_16CH()
{
    speedList << Words::Speed::Standard;
    commList << Words::Link::Serial << Words::Link::Network;
    setBaudList(Arvel::BaudRates8Count);
    unitList << kCelsius << kOhm;
    functionList << kRT << kTR << kOther;
}

bool CollectionArvel_NTC_16CH::isValueUnit(const QString &unit) const
{
    return unit == kCelsius;
}

QStringList CollectionArvel_NTC_16CH::GetParameterHeaders()
{
    return ChannelRules::thermistorHeaders();
}

QList<bool> CollectionArvel_NTC_16CH::GetParameterEnable(QString range)
{
    // R(T)/T(R): the four doubles; any other function: the two floats.
    const bool four = hasFourDoubles(range);
    return {true, true, four, four, false, false, false, false, false, false, false};
}

int CollectionArvel_NTC_16CH::GetChannelCount()
{
    return Arvel::Ntc16::ChannelCount;
}

QStringList CollectionArvel_NTC_16CH::GetTypeList(int)
{
    return {kThermistor};
}

QStringList CollectionArvel_NTC_16CH::GetUnitList(QString)
{
    return unitList;
}

QStringList CollectionArvel_NTC_16CH::GetWireList(QString)
{
    return {kAuto};
}

QStringList CollectionArvel_NTC_16CH::GetRangeList(QString)
{
    return functionList;
}

bool CollectionArvel_NTC_16CH::getModuleFunction(QString &function)
{
    QString reply;
    if (!exchange(readRequest(Arvel::RegFunctionCodes, 1), replyChars(10), reply, writes()))
        return false;
    const int code = reply.mid(6, 2).toInt(nullptr, 16);
    function = code == Arvel::Ntc16::FunctionOther ? kOther
             : code == Arvel::Ntc16::FunctionTR    ? kTR
                                                   : kRT;
    return true;
}

bool CollectionArvel_NTC_16CH::setModuleFunction(const QString &function)
{
    if (moduleAddress.isEmpty())
        return false;
    const int code = function == kOther ? Arvel::Ntc16::FunctionOther
                   : function == kTR    ? Arvel::Ntc16::FunctionTR
                                        : Arvel::Ntc16::FunctionRT;
    return writeRegisters(Arvel::RegFunctionCodes, u16LE(quint16(code)));
}

bool CollectionArvel_NTC_16CH::GetChannels(QList<Struct_Channel> &channels)
{
    QString function;
    QList<bool> enabled;
    if (!getModuleFunction(function) || !getChannelState(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        Q_UNUSED(n)
        return ChannelRules::Reported{kThermistor, function, kAuto, kCelsius};
    });
    return true;
}

bool CollectionArvel_NTC_16CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    QString function;
    if (!singleFunction(channels, function, message))
        return false;
    return ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] { return setModuleFunction(function); }},
        {"Set State Error！", [&] { return setChannelState(channels); }},
    });
}

bool CollectionArvel_NTC_16CH::GetChannelParameter(Struct_Channel &channel)
{
    return isChannel(channel.channel)
        && getThermistorCoefficients(coefficientRegister(channel.channel - 1),
                                     hasFourDoubles(channel.Range), channel);
}

bool CollectionArvel_NTC_16CH::SetChannelParameter(Struct_Channel channel)
{
    return isChannel(channel.channel)
        && setThermistorCoefficients(coefficientRegister(channel.channel - 1),
                                     hasFourDoubles(channel.Range), channel);
}

