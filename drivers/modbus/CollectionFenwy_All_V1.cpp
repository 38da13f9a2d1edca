/*
 * Drives the Fenwy V1 modules, which keep one wiring and one function for all channels in two
 * configuration registers, each read or written with the family's configuration tries. SetCollect
 * fixes the scan: how many positions, from the first channel's wiring, and whether each listed
 * channel comes from the temperature or the raw block. ReadOneScan then reads both whole blocks
 * and picks values in that list's order, so it fails until a SetCollect has succeeded.
 * Coefficients live in a per-channel window of floats whose length depends on the function, and
 * recorded CSV files are read through RecordedCsv.
 */
#include "CollectionFenwy_All_V1.h"

#include "ChannelRules.h"
#include "FenwyConstants.h"
#include "RecordedCsv.h"
#include "StoredWords.h"


using namespace Words;

namespace {

// The ranges whose coefficients are the four-float thermistor window: the R(T) function and three
// named resistances.
const QStringList kThermistorFunctions{Function::RT, QStringLiteral("2.252k\u03A9"),
                                       QStringLiteral("5k\u03A9"), QStringLiteral("10k\u03A9")};
const QString kPt385 = QStringLiteral("PT385");

} // namespace

CollectionFenwy_All_V1::CollectionFenwy_All_V1(const FenwyV1Model &row)
    : ModbusHexCollection(row), model(row)
{
}

// ---- Configuration registers ---------------------------------------------------------

bool CollectionFenwy_All_V1::getWire(QString &wire)
{
    TryPolicy p;
    p.tries = Fenwy::ConfigTries;
    QString data;
    if (!readRegisters(Fenwy::RegWiring, 1, data, p))
        return false;
    const int code = data.toInt(nullptr, 16);
    // Any code other than the three- and four-wire codes, zero included, reads as two-wire.
    wire = code == Fenwy::WireThree ? QString(Wire::Three)
         : code == Fenwy::WireFour  ? QString(Wire::Four)
                                    : QString(Wire::Two);
    return true;
}

bool CollectionFenwy_All_V1::setWire(const QString &wire)
{
    // Anything but three- or four-wire writes 0, which getWire reads back as two-wire.
    const int code = wire == Wire::Three ? Fenwy::WireThree : wire == Wire::Four ? Fenwy::WireFour : 0;
    TryPolicy p;
    p.tries = Fenwy::ConfigTries;
    return writeRegister(Fenwy::RegWiring, hex4(code), p);
}

bool CollectionFenwy_All_V1::getFunction(QString &function)
{
    TryPolicy p;
    p.tries = Fenwy::ConfigTries;
    QString data;
    if (!readRegisters(Fenwy::RegFunction, 1, data, p))
        return false;
    bool ok = false;
    // Function codes start at the model's firstFunctionCode: with a first code of 1, a register
    // value of 3 gives position 2, the third name of the range list.
    const int position = data.toInt(&ok, 16) - model.firstFunctionCode;
    const QStringList functions = profile.rangesOf(QString());
    if (!ok || position < 0 || position >= functions.size())
        return false;
    function = functions.at(position);
    return true;
}

bool CollectionFenwy_All_V1::setFunction(const QString &function)
{
    const int position = profile.rangesOf(QString()).indexOf(function);
    // A name outside the list writes 0, which getFunction then rejects whenever firstFunctionCode
    // is above 0.
    const int code = position < 0 ? 0 : position + model.firstFunctionCode;
    TryPolicy p;
    p.tries = Fenwy::ConfigTries;
    return writeRegister(Fenwy::RegFunction, hex4(code), p);
}

// ---- Channel configuration ------------------------------------------------------------

bool CollectionFenwy_All_V1::GetChannels(QList<Struct_Channel> &channels)
{
    const int count = GetChannelCount();
    // These defaults, the first wiring and first function of the profile, are reported when the
    // model reads neither of them from the module.
    QString wire = profile.wiresOf(QString()).value(0);
    QString function = profile.rangesOf(QString()).value(0);
    if (model.wiringRead && !getWire(wire))
        return false;
    if (model.functionInDevice && !getFunction(function))
        return false;

    // The module keeps no units: the caller's records say them.
    QStringList units;
    for (int n = 1; n <= count; ++n)
        units << QString(Unit::Celsius);
    ChannelRules::keepCallerUnits(channels, units);
    QList<int> numbers;
    for (const Struct_Channel &c : qAsConst(channels))
        if (c.channel >= 1 && c.channel <= count)
            numbers << c.channel;
    // When the caller names no channel in 1..count, every channel of GetChannelList is reported
    // instead.
    if (numbers.isEmpty())
        for (const QString &n : GetChannelList())
            numbers << n.toInt();

    const QString type = profile.typesOf(1).value(0);
    QList<Struct_Channel> out;
    for (int n : qAsConst(numbers)) {
        Struct_Channel c;
        c.channel = n;
        c.Type = type;
        c.Range = function;
        c.Wire = wire;
        // A channel number past the units list gets an empty unit through value().
        c.Unit = units.value(n - 1);
        out << c;
    }
    channels = out;
    return true;
}

bool CollectionFenwy_All_V1::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (channels.isEmpty()) {
        message = QStringLiteral("No Channel！");
        return false;
    }
    const Struct_Channel &first = channels.first();
    // Three- and four-wire use fewer positions, so numbers above WiredChannelCount are refused
    // only when the first channel is not two-wire.
    if (first.Wire != Wire::Two) {
        for (const Struct_Channel &c : qAsConst(channels)) {
            if (c.channel > Fenwy::WiredChannelCount || c.channel < 0) {
                message = tr("四线制下通道编号超限！");
                return false;
            }
        }
    }
    QString function;
    if (!singleFunction(channels, function, message))
        return false;
    // Every channel must share the first channel's wiring, because the module keeps only one.
    for (const Struct_Channel &c : qAsConst(channels)) {
        if (c.Wire != first.Wire) {
            message = tr("接线方式不许超过1个！");
            return false;
        }
    }
    // The function is written before the wiring, and each only if the model keeps it.
    QList<ChannelRules::ChannelWrite> writes;
    if (model.functionInDevice)
        writes << ChannelRules::ChannelWrite{"Set Range Error！", [&] { return setFunction(function); }};
    if (model.wiringWritten)
        writes << ChannelRules::ChannelWrite{"Set Wire Error！", [&] { return setWire(first.Wire); }};
    return ChannelRules::writeInOrder(message, writes);
}

// ---- Scans -----------------------------------------------------------------------------

bool CollectionFenwy_All_V1::SetCollect(QString speed, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // Example: two-wire allows channels 1..ChannelCount; any other wiring on the first channel
    // limits every listed channel to 1..WiredChannelCount.
    const int count = channels.first().Wire == Wire::Two ? Fenwy::ChannelCount
                                                         : Fenwy::WiredChannelCount;
    QList<ScanEntry> entries;
    for (const Struct_Channel &c : qAsConst(channels)) {
        // One channel out of range refuses the whole set-up before the speed is written.
        if (c.channel < 1 || c.channel > count)
            return false;
        entries << ScanEntry{c.channel, c.Unit == Unit::Celsius};
    }
    // The scan settings change only when the module took the speed.
    if (!setSpeed(speed))
        return false;
    channelCount = count;
    scanEntries = entries;
    return true;
}

bool CollectionFenwy_All_V1::readBlock(int reg, QList<double> &values)
{
    TryPolicy p;
    p.tries = Fenwy::ScanTries;
    QString data;
    // Two registers per float: with 8 positions, 16 registers are read, and each float takes 8 hex
    // characters of the data.
    if (!readRegisters(reg, 2 * channelCount, data, p))
        return false;
    values.clear();
    for (int k = 0; k < channelCount; ++k)
        values << double(HexLEToFloat(data.mid(8 * k, 8)));
    return true;
}

bool CollectionFenwy_All_V1::getTemp(QList<double> &values)
{
    return readBlock(Fenwy::RegTemperature, values);
}

bool CollectionFenwy_All_V1::getResistance(QList<double> &values)
{
    return readBlock(Fenwy::RegRaw, values);
}

bool CollectionFenwy_All_V1::ReadOneScan(QList<double> &values)
{
    values.clear();
    if (channelCount == 0)
        return false;   // no SetCollect yet: nothing to ask for
    QList<double> temps;
    QList<double> raws;
    if (!getTemp(temps) || !getResistance(raws))
        return false;
    // In the order of the SetCollect list, as every collector delivers its scan.
    for (const ScanEntry &e : qAsConst(scanEntries))
        values << (e.celsius ? temps : raws).value(e.position - 1);
    return true;
}

bool CollectionFenwy_All_V1::ReadScan(QList<double> &values)
{
    // No trigger is sent, so ReadScan does exactly the reads of ReadOneScan.
    return ReadOneScan(values);
}

// ---- Coefficients ----------------------------------------------------------------------

int CollectionFenwy_All_V1::coefficientRegister(int channel) const
{
    // Outside 1..16 a window would reach the configuration registers below.
    if (channel < 1 || channel > Fenwy::ChannelCount)
        return -1;
    // Example: channel 3 starts two CoefficientSteps above RegCoefficient.
    return Fenwy::RegCoefficient + Fenwy::CoefficientStep * (channel - 1);
}

bool CollectionFenwy_All_V1::getWindow(int channel, int registers, QList<float> &values)
{
    QString data;
    if (!readRegisters(coefficientRegister(channel), registers, data, once()))
        return false;
    values.clear();
    // registers/2 floats are decoded, so an odd register count drops the last register.
    for (int k = 0; k < registers / 2; ++k)
        values << HexLEToFloat(data.mid(8 * k, 8));
    return true;
}

bool CollectionFenwy_All_V1::setWindow(int channel, const QList<float> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    QString data;
    for (float f : values)
        data += FloatToHexLE(f);
    return writeRegisters(coefficientRegister(channel), data);
}

bool CollectionFenwy_All_V1::GetChannelParameter(Struct_Channel &channel)
{
    // This call runs first with no values, so a Range that matches none of the branches below
    // still returns true with its result.
    ChannelRules::showCoefficients(channel, {});
    QList<float> v;
    if (kThermistorFunctions.contains(channel.Range)) {
        if (!getWindow(channel.channel, Fenwy::ThermistorBlock, v))
            return false;
        ChannelRules::showCoefficients(channel, widened(v));
    } else if (channel.Range == kPt385) {
        if (!getWindow(channel.channel, Fenwy::R0Block, v))
            return false;
        ChannelRules::showPlatinum(channel, widened(v));
    } else if (channel.Range == Function::ITS90) {
        // The module's order R0, A, B, C, A4, B4: the platinum columns' order.
        if (!getWindow(channel.channel, Fenwy::Its90Block, v))
            return false;
        ChannelRules::showPlatinum(channel, widened(v));
    }
    return true;
}

bool CollectionFenwy_All_V1::SetChannelParameter(Struct_Channel channel)
{
    QList<float> v;
    if (kThermistorFunctions.contains(channel.Range))
        return columnFloats(channel, {0, 1, 2, 3}, v) && setWindow(channel.channel, v);
    if (channel.Range == kPt385)
        return columnFloats(channel, {4}, v) && setWindow(channel.channel, v);
    if (channel.Range == Function::ITS90)
        return columnFloats(channel, {4, 0, 1, 2, 5, 6}, v) && setWindow(channel.channel, v);
    // Any other Range has no window in the module and succeeds without writing.
    return true;
}

bool CollectionFenwy_TC_V1::GetChannelParameter(Struct_Channel &channel)
{
    // All seven coefficient columns read as 0, because this model keeps only a gain and an offset.
    for (int k = 0; k < 7; ++k)
        *coefficientColumn(channel, k) = QStringLiteral("0");
    QList<float> v;
    if (!getWindow(channel.channel, Fenwy::ScaleBlock, v))
        return false;
    // A short reply leaves a missing value at 0 through value().
    channel.MX_B_M = v.value(0);
    channel.MX_B_B = v.value(1);
    channel.Parameter1 = channel.Parameter2 = QStringLiteral("NULL");
    return true;
}

bool CollectionFenwy_TC_V1::SetChannelParameter(Struct_Channel channel)
{
    // Gain and offset: the two columns this model edits, in its window.
    return setWindow(channel.channel, {channel.MX_B_M, channel.MX_B_B});
}

// ---- Recorded files ---------------------------------------------------------------------

bool CollectionFenwy_All_V1::OpenCSV(QString fileName, QList<Struct_Channel> &channels)
{
    // Passes 0 where the Galmor reader passes its channel count.
    return RecordedCsv::open(csvFile, fileName, Fenwy::RecordedMinFields, 0, channels, csvChannelCount);
}

bool CollectionFenwy_All_V1::GetCSVData(QDateTime &time, QStringList &values)
{
    return RecordedCsv::next(csvFile, csvChannelCount, time, values);
}

bool CollectionFenwy_All_V1::CloseCSV()
{
    csvFile.close();
    return true;
}
