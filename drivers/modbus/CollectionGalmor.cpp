/*
 * Drives the Galmor unit, which holds 64 enable flags, a configuration word per channel, a
 * coefficient window per channel and one cold-junction temperature, and whose scans are triggered
 * and then read as one data frame. SetCollect writes the speed and the interval and keeps the
 * channel list, which readDataFrame needs to size the frame and to put its values back in the
 * caller's order. SetChannels checks wire pairing and units, then writes each channel's word
 * before the enable mask. SetChannelParameter parses all its texts before writing the
 * configuration, the cold-junction temperature, the coefficients and finally the gain and offset.
 */
#include "CollectionGalmor.h"

#include "ChannelRules.h"
#include "GalmorConstants.h"
#include "GalmorWords.h"
#include "RecordedCsv.h"
#include "StoredWords.h"

#include <QSet>
#include <QVector>

#include <algorithm>
#include <cmath>

using namespace Words;

namespace {

using WriteEcho = ModbusRegisterMap::WriteEcho;

bool validChannel(int channel)
{
    return channel >= 1 && channel <= Galmor::ChannelCount;
}

bool isOtherPlatinum(const QString &range)
{
    // ITS90 is left out here because it has its own six-value window; every other platinum model
    // uses the one-value R0 window.
    return range != Function::ITS90 && GalmorWords::platinumModels().contains(range);
}

bool namesColdJunction(const QString &mode)
{
    return mode == GalmorWords::internalColdJunction() || mode == GalmorWords::fixedColdJunction();
}

} // namespace

CollectionGalmor::CollectionGalmor(const GalmorModel &row) : ModbusHexCollection(row)
{
}

// ---- Lists ----------------------------------------------------------------------

double CollectionGalmor::GetScanTime(QString speed, int channelCount)
{
    // Scan time is linear in the channel count: 0.1 s per channel and 8 channels give 0.8 s.
    return profile.scanTimeOf(speed) * channelCount;
}

QStringList CollectionGalmor::GetParameterHeaders()
{
    // The first nine profile headers, followed by the two cold-junction columns that Parameter1
    // and Parameter2 carry.
    QStringList headers = profile.headers.mid(0, 9);
    headers << tr("补偿方式") << tr("补偿温度");
    return headers;
}

bool CollectionGalmor::GetParameter1List(QString, QStringList &items)
{
    items.clear();
    // These are the two modes namesColdJunction recognises; any other Parameter1 skips the
    // cold-junction writes in SetChannelParameter.
    items << GalmorWords::internalColdJunction() << GalmorWords::fixedColdJunction();
    return true;
}

bool CollectionGalmor::GetParameter2List(QString, QStringList &)
{
    // Parameter2 has no fixed choices, so items is left as given and the call succeeds.
    return true;
}

bool CollectionGalmor::CheckParameters(QList<Struct_Channel> channels, QString &message)
{
    // The unit keeps one cold-junction temperature, so every Parameter2 must parse as a finite
    // number and all must be equal; an empty channel list leaves the set empty and fails the size
    // check too.
    QSet<double> temperatures;
    for (const Struct_Channel &c : qAsConst(channels)) {
        bool ok = false;
        const double t = c.Parameter2.toDouble(&ok);
        if (!ok || !std::isfinite(t)) {
            message = tr("请检查Parameter2参数是否合规！");
            return false;
        }
        temperatures.insert(t);
    }
    if (temperatures.size() != 1) {
        message = tr("Parameter2参数需要相同！");
        return false;
    }
    return true;
}

// ---- Open ---------------------------------------------------------------------------

bool CollectionGalmor::afterAddress(QString &result)
{
    TryPolicy p;
    p.tries = Galmor::ConfigTries;
    // Writes 0 to the scan-control register on open, using the configuration tries and the
    // register's own acknowledgement length.
    if (!writeRegister(Galmor::RegScanControl, QStringLiteral("0000"), p, Galmor::ScanControlAckBytes)) {
        result = QStringLiteral("Set Scan Error");
        return false;
    }
    return true;
}

// ---- Scans ---------------------------------------------------------------------------

bool CollectionGalmor::intervalData(double seconds, QString &data)
{
    // Hours, minutes, seconds and hundredths, a byte each: 256 hours and
    // more do not fit.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= (Galmor::MaxIntervalHours + 1) * 3600.0)
        return false;
    // Example: 3725.678 s gives 1 h, 2 min, 5 s and 67 hundredths, sent as the bytes 01 02 05 43.
    const qint64 whole = qint64(seconds);
    const int hundredths = int((seconds - double(whole)) * 100);   // cut, not rounded
    data = hex2(int(whole / 3600)) + hex2(int((whole / 60) % 60)) + hex2(int(whole % 60)) + hex2(hundredths);
    return true;
}

bool CollectionGalmor::setInterval(double seconds)
{
    QString data;
    if (moduleAddress.isEmpty() || !intervalData(seconds, data))
        return false;
    return writeRegisters(Galmor::RegInterval, data, WriteEcho::ByteCountAndData);
}

bool CollectionGalmor::SetCollect(QString speed, double interval, QList<Struct_Channel> channels)
{
    // An interval the unit cannot hold is refused before the speed is
    // written: a refused set-up leaves the unit as it was.
    QString data;
    if (!intervalData(interval, data))
        return false;
    if (!setSpeed(speed) || !setInterval(interval))
        return false;
    scanChannels = channels;
    return true;
}

bool CollectionGalmor::RequestData()
{
    if (moduleAddress.isEmpty())
        return false;
    // A function 06 write of 0001 to the trigger register; no reply is read here, so the data
    // frame that follows is left for readDataFrame.
    return WriteData(moduleAddress + QStringLiteral("06") + hex4(Galmor::RegTrigger) + QStringLiteral("0001"));
}

bool CollectionGalmor::readDataFrame(QList<double> &values)
{
    const int count = scanChannels.size();
    // The unit's address, two header bytes nobody reads, a float per channel.
    Modbus::ReplyForm form;
    // With 5 channels the form expects 3 + 4 × 5 = 23 bytes, whatever the function byte.
    form.fromUnit(int(moduleAddress.toUInt(nullptr, 16))).acceptAnyFunction(3 + 4 * count);
    QString reply;
    for (int round = 0; round < Galmor::ScanReadRounds; ++round) {
        if (readReply(form, reply))
            break;
        // A slow scan: keep waiting while the line is silent; anything that
        // came and was no data frame ends the wait.
        if (!lastReadHeardNothing())
            return false;
        if (round + 1 == Galmor::ScanReadRounds)
            return false;
    }
    // The frame holds the channels in ascending order; the caller's list may
    // name them in any order.
    QList<int> order;
    for (int k = 0; k < count; ++k)
        order << k;
    // Example: a caller list of channels 5, 2, 9 sorts to order 1, 0, 2. Frame value 0 (channel 2)
    // lands in record 1 and frame value 1 (channel 5) in record 0. The stable sort keeps duplicate
    // numbers in list order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return scanChannels[a].channel < scanChannels[b].channel;
    });
    QVector<double> byRecord(count);
    for (int j = 0; j < count; ++j)
        byRecord[order[j]] = double(HexLEToFloat(reply.mid(6 + 8 * j, 8)));
    values = QList<double>::fromVector(byRecord);
    return true;
}

bool CollectionGalmor::ReadOneScan(QList<double> &values)
{
    values.clear();
    if (moduleAddress.isEmpty())
        return false;
    return readDataFrame(values);
}

bool CollectionGalmor::ReadScan(QList<double> &values)
{
    values.clear();
    if (moduleAddress.isEmpty())
        return false;
    // Each try triggers a fresh scan before reading, so a frame that is lost costs a new
    // measurement; a failed trigger ends the loop at once.
    for (int attempt = 0; attempt < Galmor::ScanTries; ++attempt) {
        if (!RequestData())
            return false;
        if (readDataFrame(values))
            return true;
    }
    return false;
}

// ---- Channel configuration ---------------------------------------------------------------

bool CollectionGalmor::getColdTemp(float &celsius)
{
    QString reply;
    // One register asked for, four data bytes answered.
    if (!exchange(readRequest(Galmor::RegColdJunction, Galmor::ColdJunctionReadRegisters),
                  replyChars(6 + 2 * Galmor::ColdJunctionDataBytes), reply, once()))
        return false;
    // The float starts after the three header bytes, at hex offset 6.
    celsius = HexLEToFloat(reply.mid(6, 8));
    return true;
}

bool CollectionGalmor::setColdTemp(float celsius)
{
    if (moduleAddress.isEmpty())
        return false;
    const QString request = writeRequest(Galmor::RegColdJunction, FloatToHexLE(celsius));
    // Taken by any answer to this write from the unit with a good CRC.
    for (int attempt = 0; attempt < Galmor::ColdJunctionWriteTries; ++attempt) {
        if (!WriteData(request))
            return false;
        QString reply;
        if (ReadData(reply) && reply.mid(2, 2) == QLatin1String("10"))
            return true;
        markUnanswered();
    }
    return false;
}

bool CollectionGalmor::getChannelConfig(int channel, Struct_Channel &out)
{
    if (!validChannel(channel))
        return false;
    TryPolicy p;
    p.tries = Galmor::ConfigTries;
    QString data;
    if (!readRegisters(Galmor::RegConfig + channel - 1, 1, data, p))
        return false;
    // Decoding works on a copy, so a word that GalmorWords::decode rejects, or a failed
    // cold-junction read, leaves out unchanged.
    Struct_Channel c = out;
    if (!GalmorWords::decode(quint16(data.toUInt(nullptr, 16)), c))
        return false;
    c.channel = channel;
    if (c.Type == Type::Thermocouple) {
        float t;
        if (!getColdTemp(t))
            return false;
        // Only thermocouple channels carry the unit's cold-junction temperature in Parameter2,
        // printed with six significant digits.
        c.Parameter2 = QString::number(double(t), 'g', 6);
    }
    out = c;
    return true;
}

bool CollectionGalmor::setChannelConfig(const Struct_Channel &channel)
{
    quint16 word;
    if (moduleAddress.isEmpty() || !validChannel(channel.channel) || !GalmorWords::encode(channel, word))
        return false;
    TryPolicy p;
    p.tries = Galmor::ConfigTries;
    return writeRegister(Galmor::RegConfig + channel.channel - 1, hex4(word), p, Galmor::ConfigAckBytes);
}

bool CollectionGalmor::getChannelState(QList<bool> &flags)
{
    TryPolicy p;
    p.tries = Galmor::ConfigTries;
    QString reply;
    // Two registers asked for, the eight bytes of the mask answered.
    if (!exchange(readRequest(Galmor::RegEnableMask, Galmor::EnableMaskReadRegisters),
                  replyChars(6 + 2 * Galmor::EnableMaskDataBytes), reply, p))
        return false;
    // The sixteen hex characters are read as one 64-bit number, and bit k is the flag of channel
    // k+1.
    const quint64 mask = reply.mid(6, 16).toULongLong(nullptr, 16);
    flags.clear();
    for (int k = 0; k < 64; ++k)
        flags << bool((mask >> k) & 1u);
    return true;
}

bool CollectionGalmor::setChannelState(const QList<bool> &flags)
{
    quint64 mask = 0;
    for (int k = 0; k < flags.size() && k < 64; ++k)
        if (flags[k])
            mask |= quint64(1) << k;
    // The mask goes back as 16 zero-padded lower-case hex digits: channels 1 and 3 alone give
    // 0000000000000005.
    const QString data = QStringLiteral("%1").arg(mask, 16, 16, QLatin1Char('0'));
    return writeRegisters(Galmor::RegEnableMask, data, WriteEcho::ByteCountAndData);
}

bool CollectionGalmor::GetChannels(QList<Struct_Channel> &channels)
{
    QList<bool> flags;
    if (!getChannelState(flags))
        return false;
    QList<Struct_Channel> out;
    // Only enabled channels are reported, each with its own configuration read; one failed read
    // fails the whole call and leaves channels unchanged.
    for (int n = 1; n <= GetChannelCount(); ++n) {
        if (!flags.value(n - 1))
            continue;
        Struct_Channel c;
        if (!getChannelConfig(n, c))
            return false;
        out << c;
    }
    channels = out;
    return true;
}

bool CollectionGalmor::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    // A channel 1-12 on three or four wires takes channel n + 12 for its
    // second pair; channels 13-24 have none to take.
    QSet<int> numbers;
    for (const Struct_Channel &c : qAsConst(channels))
        numbers.insert(c.channel);
    for (const Struct_Channel &c : qAsConst(channels)) {
        if (c.Wire == Wire::Two)
            continue;
        // Example with 12 paired channels: channel 3 on four wires refuses a list that also names
        // channel 15, and channel 15 on three wires is refused whatever else is listed.
        if (c.channel <= Galmor::PairedChannels && numbers.contains(c.channel + Galmor::PairedChannels)) {
            message = QString::number(c.channel + Galmor::PairedChannels) + tr("已被占用！");
            return false;
        }
        if (c.channel > Galmor::PairedChannels && c.channel <= 2 * Galmor::PairedChannels) {
            message = QString::number(c.channel) + tr("不能被设置为:") + c.Wire;
            return false;
        }
    }
    QSet<QString> units;
    for (const Struct_Channel &c : qAsConst(channels))
        units.insert(c.Unit);
    // At most two different units are allowed across all the channels.
    if (units.size() > 2) {
        message = tr("通道单位不许超过2个！");
        return false;
    }

    QList<bool> flags;
    for (int k = 0; k < 64; ++k)
        flags << false;
    QList<ChannelRules::ChannelWrite> writes;
    for (const Struct_Channel &c : qAsConst(channels)) {
        flags[c.channel - 1] = true;
        // Each lambda keeps its own copy of the channel, so every write uses its own record, and
        // the enable mask is queued after all of them, so it is written last.
        writes << ChannelRules::ChannelWrite{"Set Range Error！", [this, c] { return setChannelConfig(c); }};
    }
    writes << ChannelRules::ChannelWrite{"Set State Error！", [&] { return setChannelState(flags); }};
    return ChannelRules::writeInOrder(message, writes);
}

// ---- Coefficients ----------------------------------------------------------------------

bool CollectionGalmor::getWindow(int channel, int registers, QList<float> &values)
{
    if (!validChannel(channel))
        return false;
    QString data;
    if (!readRegisters(Galmor::RegCoefficient + Galmor::CoefficientStep * (channel - 1), registers, data,
                       once()))
        return false;
    values.clear();
    for (int k = 0; k < registers / 2; ++k)
        values << HexLEToFloat(data.mid(8 * k, 8));
    return true;
}

bool CollectionGalmor::setWindow(int channel, const QList<float> &values)
{
    if (moduleAddress.isEmpty() || !validChannel(channel))
        return false;
    QString data;
    for (float f : values)
        data += FloatToHexLE(f);
    // Written as one block whose reply must echo the whole request.
    return writeRegisters(Galmor::RegCoefficient + Galmor::CoefficientStep * (channel - 1), data,
                          WriteEcho::WholeRequest);
}

bool CollectionGalmor::GetChannelParameter(Struct_Channel &channel)
{
    if (!validChannel(channel.channel))
        return false;
    // The columns are zeroed first, so a function with no window shows zeros.
    for (int k = 0; k < 7; ++k)
        *coefficientColumn(channel, k) = QStringLiteral("0");
    Struct_Channel device;
    if (!getChannelConfig(channel.channel, device))
        return false;
    // By the caller's function, which the dialog is about to edit.
    QList<float> v;
    // Values are shown into a copy, and only the seven coefficient columns are copied back, so the
    // show calls change nothing else in the caller's record.
    Struct_Channel shown = channel;
    if (channel.Range == Function::RT) {
        if (!getWindow(channel.channel, Galmor::ThermistorBlock, v))
            return false;
        ChannelRules::showCoefficients(shown, widened(v));
    } else if (isOtherPlatinum(channel.Range)) {
        if (!getWindow(channel.channel, Galmor::R0Block, v))
            return false;
        ChannelRules::showPlatinum(shown, widened(v));
    } else if (channel.Range == Function::ITS90) {
        // Rtp, A, B, C, A4, B4: the platinum columns' order.
        if (!getWindow(channel.channel, Galmor::Its90Block, v))
            return false;
        ChannelRules::showPlatinum(shown, widened(v));
    }
    for (int k = 0; k < 7; ++k)
        *coefficientColumn(channel, k) = *coefficientColumn(shown, k);
    // Gain and offset come from a separate window, read for every function.
    if (!getWindow(channel.channel, Galmor::ScaleBlock, v))
        return false;
    channel.MX_B_M = v.value(0);
    channel.MX_B_B = v.value(1);
    float t;
    if (!getColdTemp(t))
        return false;
    // The mode comes from the channel's configuration word and the temperature from the unit's
    // single cold-junction register.
    channel.Parameter1 = device.Parameter1;
    channel.Parameter2 = QString::number(double(t), 'g', 6);
    return true;
}

bool CollectionGalmor::SetChannelParameter(Struct_Channel channel)
{
    if (!validChannel(channel.channel))
        return false;
    // Every text read before anything is written: one that is no number
    // refuses the whole record.
    const bool coldJunction = namesColdJunction(channel.Parameter1);
    float junction = 0;
    if (coldJunction && !ChannelRules::parseFloat(channel.Parameter2, &junction))
        return false;
    QList<float> coefficients;
    if (channel.Range == Function::RT) {
        if (!columnFloats(channel, {0, 1, 2, 3}, coefficients))
            return false;
    } else if (isOtherPlatinum(channel.Range)) {
        if (!columnFloats(channel, {4}, coefficients))
            return false;
    } else if (channel.Range == Function::ITS90) {
        if (!columnFloats(channel, {4, 0, 1, 2, 5, 6}, coefficients))
            return false;
    }

    // The configuration word and the temperature are written only for a cold-junction mode; any
    // other Parameter1 leaves the channel's word as it is.
    if (coldJunction && (!setChannelConfig(channel) || !setColdTemp(junction)))
        return false;
    if (!coefficients.isEmpty() && !setWindow(channel.channel, coefficients))
        return false;
    // Gain and offset are written last for every function, even when there were no coefficients to
    // write.
    return setWindow(channel.channel, {channel.MX_B_M, channel.MX_B_B});
}

// ---- Recorded files ---------------------------------------------------------------------

bool CollectionGalmor::OpenCSV(QString fileName, QList<Struct_Channel> &channels)
{
    // Rows need at least two fields, and the unit's channel count is passed on to
    // RecordedCsv::open.
    return RecordedCsv::open(csvFile, fileName, 2, GetChannelCount(), channels, csvChannelCount);
}

bool CollectionGalmor::GetCSVData(QDateTime &time, QStringList &values)
{
    return RecordedCsv::next(csvFile, csvChannelCount, time, values);
}

bool CollectionGalmor::CloseCSV()
{
    csvFile.close();
    return true;
}
