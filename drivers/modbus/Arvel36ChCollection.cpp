#include "Arvel36ChCollection.h"
#include "StoredWords.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"

namespace {
constexpr StoredWord kCelsius = Words::Unit::Celsius;
constexpr StoredWord kOhm = Words::Unit::Ohm;
constexpr StoredWord kFast = Words::Speed::Fast;
constexpr StoredWord kMedium = Words::Speed::Medium;
constexpr StoredWord kSlow = Words::Speed::Slow;
constexpr StoredWord kTwoWire = Words::Wire::Two;
constexpr StoredWord kThreeWire = Words::Wire::Three;
constexpr StoredWord kFourWire = Words::Wire::Four;
} // namespace

Arvel36ChCollection::Arvel36ChCollection()
{
    BlockLayout l;
    l.firstStart = Arvel::Block36TempStart;
    l.secondStart = Arvel::Block36ResistanceStart;
    l.registersPerChannel = Arvel::Ch36::BlockRegistersPerChannel;
    l.value = BlockLayout::Value::Double;
    setBlockLayout(l);

    speedList << kSlow << kMedium << kFast;
    commList << Words::Link::Serial << Words::Link::Network;
    setBaudList(Arvel::BaudRates9Count);
}

double Arvel36ChCollection::GetScanTime(QString speed, int)
{
    if (speed == kFast)
        return 0.34;
    if (speed == kMedium)
        return 0.5;
    return 1.0;
}

int Arvel36ChCollection::GetChannelCount()
{
    return Arvel::Ch36::ChannelCount;
}

QStringList Arvel36ChCollection::GetTypeList(int)
{
    return {sensorType()};
}

QStringList Arvel36ChCollection::GetUnitList(QString)
{
    return {kCelsius, kOhm};
}

QStringList Arvel36ChCollection::GetWireList(QString)
{
    return {kFourWire, kThreeWire, kTwoWire};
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

int Arvel36ChCollection::channelIndex(int channel)
{
    return channel >= 1 && channel <= GetChannelCount() ? channel - 1 : -1;
}

bool Arvel36ChCollection::setSpeed(const QString &speed)
{
    if (moduleAddress.isEmpty())
        return false;
    const int code = speed == kFast ? Arvel::Ch36::SpeedFast
        : speed == kMedium          ? Arvel::Ch36::SpeedMedium
                                    : Arvel::Ch36::SpeedSlow;
    return writeRegisters(Arvel::RegScanSpeed, u16LE(quint16(code)));
}

bool Arvel36ChCollection::getWire(QStringList &wires)
{
    // The wiring codes have the layout of the function codes: the same read.
    QByteArray codes;
    if (!getChannelFunction(codes, Arvel::Ch36::RegWiring, Arvel::Ch36::CodeRegisters))
        return false;
    wires = functionNames(codes, GetChannelCount(), {kTwoWire, kThreeWire, kFourWire});
    return true;
}

bool Arvel36ChCollection::setWire(const QList<Struct_Channel> &channels)
{
    // The wiring codes are written like the function codes (read, change the
    // listed channels' pairs, write all 16 bytes back), keyed by the wiring:
    // "二线制" 0, "三线制" 1, "四线制" 2.
    QList<Struct_Channel> byWire = channels;
    for (Struct_Channel &c : byWire)
        c.Range = c.Wire;
    return setChannelFunction(byWire, kTwoWire, kThreeWire, Arvel::Ch36::RegWiring,
                              Arvel::Ch36::CodeRegisters);
}

bool Arvel36ChCollection::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    if (!getWire(wires))
        return false;
    QByteArray codes;
    if (!getChannelFunction(codes, Arvel::RegFunctionCodes64, Arvel::Ch36::CodeRegisters))
        return false;
    const QStringList functions = functionNamesOf(codes);
    QList<bool> enabled;
    if (!getChannelState64(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        return ChannelRules::Reported{sensorType(), functions.value(n - 1), wires.value(n - 1),
                                      kCelsius};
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
