/*
 * Implements the collector core for one Fenwy V2 model on top of TextLineCollection, taking every
 * model difference from the row held in `model`. Open brings up the link, locks the keypad and
 * checks that the identity reply starts with the row's tag, emitting Close_signals on any failure.
 * SetCollect stores the channel list that every later scan parse relies on, so it must come before
 * RequestData, ReadOneScan or ReadScan. Channel layout, coefficients and the MX+B scale are read
 * and written through query sets chosen by model.sensor. Device settings go through readSettings
 * and writeSettings with the row's withFilter flag.
 */
#include "CollectionFenwy_All_V2.h"

#include "ChannelRules.h"
#include "StoredWords.h"

namespace {

// Reply waiting for every command of this class: 300 polls spaced 10 ms apart, about 3 s in all.
TextLineOptions v2Options()
{
    TextLineOptions o;
    o.replyPolls = 300;
    o.replyPollMs = 10;
    o.complete = TextLineOptions::Complete::Keep;
    return o;
}

// The first `count` coefficient columns as numbers: a column the function
// edits must hold a number (blank is 0); one it does not edit stands for 0
// whatever it shows ("NULL").
bool columnNumbers(const Struct_Channel &channel, int count, const QList<bool> &editable,
                   QList<double> &values)
{
    // The seven coefficient texts in column order 0 to 6; the k < 7 bound keeps a larger count
    // inside this array.
    const QString texts[] = {channel.A_C0, channel.B_C1, channel.C_C2, channel.D_C3,
                             channel.R0_C4, channel.A4_C5, channel.B4_C6};
    QList<double> out;
    for (int k = 0; k < count && k < 7; ++k) {
        double v = 0.0;
        // A column that parses keeps its number even when it is not editable, and only an
        // unparsable one is checked. editable.value(k) is false past the end of the list, so a
        // short list makes the missing columns non-editable. Example: count 4, editable {true,
        // true, true, false} and D_C3 "NULL" give {A, B, C, 0}; with D editable the same text
        // fails.
        if (!ChannelRules::parseDouble(texts[k], &v)) {
            if (editable.value(k))
                return false;
            v = 0.0;
        }
        out << v;
    }
    // values is replaced only on success, so a failure leaves the caller's list as it was.
    values = out;
    return true;
}

} // namespace

CollectionFenwy_All_V2::CollectionFenwy_All_V2(const FenwyV2Model &row)
    : TextLineCollection(row, v2Options(), row.file), model(row)
{
}

// ---- Link ------------------------------------------------------------------------

bool CollectionFenwy_All_V2::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // Each step runs only after the one before it succeeded: link, keypad lock, identity. Every
    // failure sets its own result text and emits Close_signals.
    if (!openLink(link, address, baudOrPort)) {
        result = QStringLiteral("Open Error");
        // A connection that comes up after we gave up is torn down, so the
        // next Open starts from a closed link.
        emit Close_signals();
        return false;
    }
    if (!setKeyLock(true)) {
        result = QStringLiteral("Set Lock Error");
        emit Close_signals();
        return false;
    }
    QString identity;
    // The identity is queried with the keypad already locked, and a reply that does not begin with
    // model.tag fails the open.
    if (!getIDN(identity) || !identity.startsWith(model.tag)) {
        result = QStringLiteral("ID Error");
        emit Close_signals();
        return false;
    }
    result = identity;
    return true;
}

bool CollectionFenwy_All_V2::Close()
{
    // closeLink runs whatever the unlock returned, and the return value is closeLink's alone.
    setKeyLock(false);   // fails at once on a link that is already closed
    return closeLink();
}

// ---- Scans -------------------------------------------------------------------------

bool CollectionFenwy_All_V2::SetCollect(QString speed, double, QList<Struct_Channel> channels)
{
    // An empty list is refused before anything is stored, so the previous m_ActiveChannels stays.
    // The interval argument is not used.
    if (channels.isEmpty())
        return false;
    m_ActiveChannels = channels;
    // A row without rateCommand ignores speed and succeeds here; the others fail when setRate
    // fails, with the channel list already stored.
    return !model.rateCommand || setRate(speed);
}

bool CollectionFenwy_All_V2::RequestData()
{
    return requestScan();
}

bool CollectionFenwy_All_V2::ReadOneScan(QList<double> &values)
{
    QString reply;
    bool got = false;
    // All three reads wait on the one request sent by RequestData. No new request goes out between
    // them, and the loop stops at the first read that succeeds.
    for (int i = 0; i < 3 && !got; ++i)
        got = ReadData(reply);
    return got && parseScan(reply, m_ActiveChannels, values);
}

bool CollectionFenwy_All_V2::getOneData(QList<double> &values)
{
    QString reply;
    // Sends its own request and reads once, so each ReadScan is a full request and reply;
    // parseScan puts the values in m_ActiveChannels order.
    return requestScan() && ReadData(reply) && parseScan(reply, m_ActiveChannels, values);
}

bool CollectionFenwy_All_V2::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

// ---- Channels --------------------------------------------------------------------

QStringList CollectionFenwy_All_V2::GetRangeList(QString type)
{
    // A type counts as listed if any of the row's typeLists carries it. An unlisted type gets the
    // row's otherRanges when the row has any; otherwise, and for every listed type, the base
    // class's list is used.
    bool listed = false;
    for (const CollectorProfile::TypeLists &t : model.typeLists)
        listed = listed || t.type == type;
    if (!listed && !model.otherRanges.isEmpty())
        return model.otherRanges;
    return TextLineCollection::GetRangeList(type);
}

bool CollectionFenwy_All_V2::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList wires;
    QStringList ranges;
    QList<bool> temperatureUnit;
    QList<bool> on;
    bool ok = false;
    // Each case runs its queries in turn and stops at the first one that fails. The thermocouple
    // case reads no wiring and the fixed case reads only the channel states, so their other lists
    // stay empty and fall back below.
    switch (model.sensor) {
    case FenwyV2Model::Sensor::Thermistor:
        ok = getWire(wires) && getNTCUnit(temperatureUnit) && getNTCType(ranges) && getChannelState(on);
        break;
    case FenwyV2Model::Sensor::Platinum:
        ok = getWire(wires) && getRTDUnit(temperatureUnit) && getRTDType(ranges) && getChannelState(on);
        break;
    case FenwyV2Model::Sensor::Thermocouple:
        ok = getTCUnit(temperatureUnit)
            && getTCType(ranges, TextLineCollection::GetRangeList(Words::Type::Thermocouple))
            && getChannelState(on);
        break;
    case FenwyV2Model::Sensor::Fixed:
        ok = getChannelState(on);
        break;
    }
    if (!ok)
        return false;

    // Every query answered one entry per channel, so entry i is channel i + 1.
    QList<Struct_Channel> result;
    // Channels that are off are left out, but numbering still follows the index: on = {true,
    // false, true} gives channels 1 and 3.
    for (int i = 0; i < on.size(); ++i) {
        if (!on[i])
            continue;
        Struct_Channel c;
        c.channel = i + 1;
        c.Type = GetTypeList(c.channel).value(0);
        const QStringList units = GetUnitList(c.Type);
        // Empty lists fall back: the range becomes Auto and the wire becomes the first entry of
        // the type's wire list.
        c.Range = ranges.isEmpty() ? QString(Words::Function::Auto) : ranges[i];
        c.Wire = wires.isEmpty() ? GetWireList(c.Type).value(0) : wires[i];
        // The unit flag: the first unit of the type (its temperature, or the
        // instrument's pressure or humidity unit) or the measured quantity.
        c.Unit = temperatureUnit.isEmpty() ? units.value(0) : units.value(temperatureUnit[i] ? 0 : 1);
        // Gain 1 and offset 0 here; the stored scale is read by GetChannelParameter.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        result << c;
    }
    channels = result;
    return true;
}

bool CollectionFenwy_All_V2::checkChannels(const QList<Struct_Channel> &channels, QString &message)
{
    // Only thermocouple scanners are checked, and every other sensor passes.
    if (model.sensor != FenwyV2Model::Sensor::Thermocouple)
        return true;
    QString letter;
    for (const Struct_Channel &c : channels) {
        // Channels of other types take no part. The first thermocouple range sets the letter:
        // ranges K, K and J on channels 1, 2 and 5 give "5:Range Error！".
        if (c.Type != Words::Type::Thermocouple)
            continue;
        if (letter.isNull())
            letter = c.Range;
        else if (c.Range != letter) {
            message = QString::number(c.channel) + QStringLiteral(":Range Error！");
            return false;
        }
    }
    return true;
}

bool CollectionFenwy_All_V2::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    // The option lists and checkChannels (overridden by the eight-channel model) are both checked
    // before the first command, so a refused list sends nothing to the instrument.
    if (!ChannelRules::validate(*this, channels, message) || !checkChannels(channels, message))
        return false;
    using W = ChannelRules::ChannelWrite;
    // The steps go to writeInOrder in this order, each with its own failure message: cleanChannel
    // first, then the sensor's wire, unit and range writes, and the channel states last. The
    // platinum case writes the unit before the wiring. The lambdas capture channels by reference,
    // and both channels and writes are locals of this call.
    QList<W> writes{W{"Clean Channel Error！", [this] { return cleanChannel(); }}};
    switch (model.sensor) {
    case FenwyV2Model::Sensor::Thermistor:
        writes << W{"Set Wire Error！", [&] { return setWire(channels); }}
               << W{"Set Unit Error！", [&] { return setNTCUnit(channels); }}
               << W{"Set Range Error！", [&] { return setNTCType(channels); }};
        break;
    case FenwyV2Model::Sensor::Platinum:
        writes << W{"Set Unit Error！", [&] { return setRTDUnit(channels); }}
               << W{"Set Wire Error！", [&] { return setWire(channels); }}
               << W{"Set Range Error！", [&] { return setRTDType(channels); }};
        break;
    case FenwyV2Model::Sensor::Thermocouple:
        writes << W{"Set Range Error！", [&] { return setTCType(channels, Words::Type::Thermocouple); }}
               << W{"Set Unit Error！", [&] { return setTCUnit(channels); }};
        break;
    case FenwyV2Model::Sensor::Fixed:
        break;
    }
    writes << W{"Set State Error！", [&] { return setChannelState(channels); }};
    return ChannelRules::writeInOrder(message, writes);
}

bool CollectionFenwy_All_V2::GetChannelParameter(Struct_Channel &channel)
{
    // Fixed models answer without any device query: empty coefficients with gain 1 and offset 0.
    if (model.sensor == FenwyV2Model::Sensor::Fixed) {
        // These instruments keep no coefficients and no correction.
        ChannelRules::showCoefficients(channel, {}, 1.0f, 0.0f);
        return true;
    }
    // All seven texts start as "0", so any column the device does not fill shows 0.
    for (QString *text : {&channel.A_C0, &channel.B_C1, &channel.C_C2, &channel.D_C3, &channel.R0_C4,
                          &channel.A4_C5, &channel.B4_C6})
        *text = QStringLiteral("0");
    QList<double> coefficients;
    // Only thermistor and platinum channels query coefficients. Other types keep an empty list but
    // still read their scale.
    const bool thermistor = channel.Type == Words::Type::Thermistor;
    const bool platinum = channel.Type == Words::Type::Platinum;
    if (thermistor && !getNTCCoef(channel.channel, coefficients))
        return false;
    if (platinum && !getRTDCoef(channel.channel, coefficients))
        return false;
    float gain = 1.0f;
    float offset = 0.0f;
    if (!getScale(channel.channel, gain, offset))
        return false;
    // Platinum coefficients are laid out by showPlatinum, and all others by showCoefficients.
    if (platinum)
        ChannelRules::showPlatinum(channel, coefficients);
    else
        ChannelRules::showCoefficients(channel, coefficients);
    channel.MX_B_M = gain;
    channel.MX_B_B = offset;
    return true;
}

bool CollectionFenwy_All_V2::SetChannelParameter(Struct_Channel channel)
{
    // Fixed models store nothing, so any parameters succeed and nothing is sent.
    if (model.sensor == FenwyV2Model::Sensor::Fixed)
        return true;
    const QList<bool> editable = GetParameterEnable(channel.Range);
    QList<double> values;
    if (channel.Type == Words::Type::Thermistor) {
        // Thermistor channels send the first four columns, A_C0 to D_C3.
        if (!columnNumbers(channel, 4, editable, values) || !setNTCCoef(channel.channel, values))
            return false;
    } else if (channel.Type == Words::Type::Platinum) {
        // Stored R0, A, B, C, A4, B4.
        if (!ChannelRules::readPlatinum(channel, editable, values) || !setRTDCoef(channel.channel, values))
            return false;
    }
    // The scale is written for every type, after any coefficients.
    return setScale(channel.channel, channel.MX_B_M, channel.MX_B_B);
}

// ---- Device settings -------------------------------------------------------------

bool CollectionFenwy_All_V2::GetParameters(QString &serial, QString &version, QString &address,
                                           QString &baud, QString &ip, QString &mask, QString &port,
                                           QString &filter)
{
    return readSettings(model.withFilter, serial, version, address, baud, ip, mask, port, filter);
}

bool CollectionFenwy_All_V2::SetParameters(QString, QString baud, QString ip, QString mask,
                                           QString port, QString filter, QString &message)
{
    // The address argument is unused. A refusal text from writeSettings wins over the return
    // value: it becomes the message, and the call fails even when ok is true. Otherwise the row's
    // done or failed text is translated.
    QString refused;
    const bool ok = writeSettings(model.withFilter, baud, ip, mask, port, filter, refused);
    if (!refused.isEmpty()) {
        message = refused;
        return false;
    }
    message = translated(ok ? model.settingsDone : model.settingsFailed);
    return ok;
}
