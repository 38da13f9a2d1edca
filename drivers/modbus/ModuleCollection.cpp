/*
 * Fits the register-scan collector to one ModuleModel row, so that the row's fields decide where
 * functions, wiring, enable flags and coefficients live. A scan needs a channel list that
 * SetCollect has already passed to the base. GetChannels reads the wiring, the functions and the
 * enables before it reports anything. SetChannels checks the list, then queues the function,
 * wiring and enable writes in that order and hands the queue to ChannelRules::writeInOrder.
 * Coefficient blocks are padded or cut to the row's size, and they pass through float where the
 * row asks for it.
 */
#include "ModuleCollection.h"

#include "ChannelRules.h"
#include "StoredWords.h"

#include <cmath>
#include <limits>

using namespace Words;

namespace {

bool hasFourDoubles(const QString &range)
{
    // Only these two ranges use the full four-double block. On an otherAsFloatPair row, any other
    // range goes to the Rp/beta float-pair path.
    return range == Function::RT || range == Function::TR;
}

// The columns a coefficient write reads: those the function edits, or every
// one when the function is none the model knows.
QList<bool> editableColumns(Collection &collector, const QString &range)
{
    QList<bool> editable = collector.GetParameterEnable(range);
    // An empty list stays empty after this. readThermistorColumns then sees editable.value(k) as
    // false for every column and never fails on one.
    if (!editable.contains(true)) {
        for (bool &e : editable)
            e = true;
    }
    return editable;
}

// The four thermistor columns (A_C0 .. D_C3) as numbers: an editable
// column must hold one (blank is 0); another one that holds none stands for 0.
bool readThermistorColumns(const Struct_Channel &c, const QList<bool> &editable, QList<double> &values)
{
    const QString texts[] = {c.A_C0, c.B_C1, c.C_C2, c.D_C3};
    QList<double> out;
    for (int k = 0; k < 4; ++k) {
        double d;
        // A column that cannot be parsed fails the whole read only where it is editable. Anywhere
        // else it is written as 0.
        if (!ChannelRules::parseDouble(texts[k], &d)) {
            if (editable.value(k))
                return false;
            d = 0.0;
        }
        out << d;
    }
    // values is assigned only on success, so a failed read leaves the caller's list as it was.
    values = out;
    return true;
}

} // namespace

// module is a reference member, so the row passed in must outlive this collection.
ModuleCollection::ModuleCollection(const ModuleModel &row) : ArvelRegisterScanCollection(row), module(row)
{
}

// ---- Scan -----------------------------------------------------------------------

bool ModuleCollection::SetCollect(QString speed, double interval, QList<Struct_Channel> channels)
{
    // An empty list, or any channel the model lacks, is refused before anything goes to the
    // module.
    if (channels.isEmpty())
        return false;
    for (const Struct_Channel &c : qAsConst(channels))
        if (!isChannel(c.channel))
            return false;
    // The module must take the speed before the list is kept: a scan never
    // runs on settings the module refused.
    if (module.speedRegister >= 0 && !setSpeed(speed))
        return false;
    // A row without a speed register (speedRegister below 0) reaches this line with nothing
    // written.
    return ArvelRegisterScanCollection::SetCollect(speed, interval, channels);
}

bool ModuleCollection::ReadScan(QList<double> &values)
{
    return ReadOneScan(values);
}

bool ModuleCollection::ReadOneScan(QList<double> &values)
{
    // Without a kept channel list this returns false before any register is read.
    if (collectList.isEmpty())
        return false;
    return getScanValues(values);
}

// ---- Channel configuration ----------------------------------------------------------

bool ModuleCollection::readFunctions(QStringList &functions)
{
    const int count = GetChannelCount();
    switch (module.functions) {
    // Nothing is read from the module here: each channel gets the first range of its first type.
    case ModuleModel::Functions::Fixed: {
        QStringList out;
        for (int n = 1; n <= count; ++n)
            out << GetRangeList(GetTypeList(n).value(0)).value(0);
        functions = out;
        return true;
    }
    // One read fills every entry. For example, four channels on a module set to "R(T)" give four
    // "R(T)" entries.
    case ModuleModel::Functions::Module: {
        QString function;
        if (!getModuleFunction(function))
            return false;
        QStringList out;
        for (int n = 1; n <= count; ++n)
            out << function;
        functions = out;
        return true;
    }
    case ModuleModel::Functions::PerChannel:
        return getFunctionNames(functions);
    }
    // Reached only by an enum value that no case handles.
    return false;
}

bool ModuleCollection::readEnables(QList<bool> &enabled)
{
    switch (module.enables) {
    case ModuleModel::Enables::None: {
        QList<bool> all;
        for (int n = 1; n <= GetChannelCount(); ++n)
            all << true;
        enabled = all;
        return true;
    }
    case ModuleModel::Enables::Mask32:
        return getChannelState(enabled);
    case ModuleModel::Enables::Mask64:
        return getChannelState64(enabled);
    }
    return false;
}

bool ModuleCollection::readWires(QStringList &wires)
{
    // Without a wiring register, each channel reports the first wiring of its first type, and the
    // bus is not touched.
    if (module.wiringRegister >= 0)
        return getWire(wires, module.wiringRegister, module.wiringRegisters);
    QStringList out;
    for (int n = 1; n <= GetChannelCount(); ++n)
        out << GetWireList(GetTypeList(n).value(0)).value(0);
    wires = out;
    return true;
}

bool ModuleCollection::GetChannels(QList<Struct_Channel> &channels)
{
    QStringList functions;
    QStringList wires;
    QList<bool> enabled;
    // The reads run in this order and stop at the first failure, which leaves channels untouched.
    if (!readWires(wires) || !readFunctions(functions) || !readEnables(enabled))
        return false;
    const auto report = [&](int n) {
        const QString type = GetTypeList(n).value(0);
        // functions.value and wires.value return an empty string for a channel beyond a short
        // list. The default unit is always Celsius.
        return ChannelRules::Reported{type, functions.value(n - 1), wires.value(n - 1), Unit::Celsius};
    };
    if (module.enables != ModuleModel::Enables::None) {
        // With a mask, ChannelRules::reportChannels builds the list from the enable flags and the
        // caller's channels.
        channels = ChannelRules::reportChannels(*this, enabled, channels, report);
        return true;
    }

    // Nothing in the module says which channels are in use: the channels
    // asked for, in the order asked, each with its unit (channels the
    // model does not have are left out); every channel when none is asked for.
    QList<Struct_Channel> asked;
    for (const Struct_Channel &c : qAsConst(channels))
        if (isChannel(c.channel))
            asked << c;
    if (asked.isEmpty()) {
        for (const QString &number : GetChannelList()) {
            Struct_Channel c;
            // GetChannelList gives channel numbers as text, converted here.
            c.channel = number.toInt();
            c.Unit = report(c.channel).unit;
            asked << c;
        }
    }
    QList<Struct_Channel> result;
    for (const Struct_Channel &a : qAsConst(asked)) {
        const ChannelRules::Reported r = report(a.channel);
        Struct_Channel c;
        c.channel = a.channel;
        c.Type = r.type;
        c.Range = r.range;
        c.Wire = r.wire;
        // A unit the channel does not offer would read something else than
        // asked for: the channel's own unit then.
        c.Unit = GetUnitList(r.type).contains(a.Unit) ? a.Unit : r.unit;
        // Each reported channel gets M = 1 and B = 0; the caller's values are not carried over.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        result << c;
    }
    channels = result;
    return true;
}

bool ModuleCollection::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    // On failure, validate has filled message and nothing has been written.
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    QList<ChannelRules::ChannelWrite> writes;
    switch (module.functions) {
    case ModuleModel::Functions::Fixed:
        break;
    case ModuleModel::Functions::Module: {
        QString function;
        if (!singleFunction(channels, function, message))
            return false;
        // function is captured by value because its block ends before writeInOrder runs the
        // lambda. The [&] lambdas only touch channels and module, which live until the return.
        writes << ChannelRules::ChannelWrite{"Set Range Error！", [this, function] {
            return setModuleFunction(function);
        }};
        break;
    }
    case ModuleModel::Functions::PerChannel:
        writes << ChannelRules::ChannelWrite{"Set Range Error！", [&] { return setFunctions(channels); }};
        break;
    }
    if (module.wiringRegister >= 0) {
        writes << ChannelRules::ChannelWrite{"Set Wire Error！", [&] {
            return setWire(channels, module.wiringRegister, module.wiringRegisters);
        }};
    }
    switch (module.enables) {
    case ModuleModel::Enables::None:
        break;
    case ModuleModel::Enables::Mask32:
        writes << ChannelRules::ChannelWrite{"Set State Error！", [&] { return setChannelState(channels); }};
        break;
    case ModuleModel::Enables::Mask64:
        writes << ChannelRules::ChannelWrite{"Set State Error！", [&] { return setChannelState64(channels); }};
        break;
    }
    // Each queued entry pairs an error text with its write, and the writes run in the order
    // queued: function, wiring, enables.
    return ChannelRules::writeInOrder(message, writes);
}

// ---- Coefficients ---------------------------------------------------------------------

bool ModuleCollection::getCoefficients(int index, QList<double> &values)
{
    QList<double> v;
    // Reads coefficientDoubles doubles starting at coefficientRegister(index).
    if (!getDoubles(coefficientRegister(index), module.coefficientDoubles, v, once()))
        return false;
    // For example, 0.1 reads back as 0.10000000149011612. Rows with only singlePrecisionWrites
    // take the doubles as they come.
    if (module.singlePrecision) {
        for (double &d : v)
            d = double(float(d));
    }
    values = v;
    return true;
}

bool ModuleCollection::setCoefficients(int index, QList<double> values)
{
    // The list is padded with zeros and then cut to the block size. Four values for a six-double
    // block gain two zeros; six values for a four-double block keep the first four.
    while (values.size() < module.coefficientDoubles)
        values << 0.0;
    values = values.mid(0, module.coefficientDoubles);
    if (module.singlePrecision || module.singlePrecisionWrites) {
        for (double &d : values) {
            // A number the module cannot hold is refused, not stored as infinity.
            if (std::fabs(d) > double(std::numeric_limits<float>::max()))
                return false;
            d = double(float(d));
        }
    }
    return setDoubles(coefficientRegister(index), values);
}

bool ModuleCollection::GetChannelParameter(Struct_Channel &channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    const QString type = GetTypeList(channel.channel).value(0);
    // The decision uses the Range the caller passed in, not the function the module holds.
    if (type != Type::Platinum && module.otherAsFloatPair && !hasFourDoubles(channel.Range))
        return getThermistorCoefficients(coefficientRegister(index), false, channel);
    QList<double> values;
    if (!getCoefficients(index, values))
        return false;
    if (type == Type::Platinum)
        ChannelRules::showPlatinum(channel, values);
    else
        ChannelRules::showCoefficients(channel, values.mid(0, 4));
    return true;
}

bool ModuleCollection::SetChannelParameter(Struct_Channel channel)
{
    const int index = channelIndex(channel.channel);
    if (index < 0)
        return false;
    const QString type = GetTypeList(channel.channel).value(0);
    if (type != Type::Platinum && module.otherAsFloatPair && !hasFourDoubles(channel.Range))
        return setThermistorCoefficients(coefficientRegister(index), false, channel);
    const QList<bool> editable = editableColumns(*this, channel.Range);
    QList<double> values;
    const bool read = type == Type::Platinum ? ChannelRules::readPlatinum(channel, editable, values)
                                             : readThermistorColumns(channel, editable, values);
    // If the columns cannot be read, nothing is sent.
    return read && setCoefficients(index, values);
}
