#include "CollectionArvel_NTC_16CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

namespace {
bool hasFourDoubles(const QString &range)
{
    return range == Function::RT || range == Function::TR;
}
} // namespace

CollectionArvel_NTC_16CH::CollectionArvel_NTC_16CH(const ArvelModel &row)
    : ArvelRegisterScanCollection(row)
{
}

bool CollectionArvel_NTC_16CH::getModuleFunction(QString &function)
{
    QString reply;
    if (!exchange(readRequest(Arvel::RegFunctionCodes, 1), replyChars(10), reply, writes()))
        return false;
    const int code = reply.mid(6, 2).toInt(nullptr, 16);
    function = code == Arvel::Ntc16::FunctionOther ? Function::Other
             : code == Arvel::Ntc16::FunctionTR    ? Function::TR
                                                   : Function::RT;
    return true;
}

bool CollectionArvel_NTC_16CH::setModuleFunction(const QString &function)
{
    if (moduleAddress.isEmpty())
        return false;
    const int code = function == Function::Other ? Arvel::Ntc16::FunctionOther
                   : function == Function::TR    ? Arvel::Ntc16::FunctionTR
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
        return ChannelRules::Reported{Type::Thermistor, function, Wire::Auto, Unit::Celsius};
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

