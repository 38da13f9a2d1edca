/*
 * Drives a thermocouple collector whose whole configuration is one type register and a mask of
 * channel enable flags; scans go straight to the block-scan base class. GetChannels reads both and
 * reports each enabled channel with that one type, Auto wiring and Celsius. SetChannels validates
 * the list and requires one function for all channels, then writes the type before the mask and
 * waits for the instrument to apply them. Channel coefficients are empty: setting them does
 * nothing, and getting them shows an empty list.
 */
#include "CollectionArvel_TC_68CH.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"
#include "Timing.h"

using namespace Words;

namespace {
// The instrument takes a moment to apply a new channel configuration.
constexpr int kApplyChannelsMs = 3000;
// Type register reads and writes: up to four tries without pause.
constexpr int kTypeTries = 4;
// The mask's size in bytes, at two bytes per register; getEnableMask refuses a reply that decodes
// to any other length.
constexpr int kMaskBytes = 2 * Arvel::Tc68::EnableMaskRegisters;
} // namespace

CollectionArvel_TC_68CH::CollectionArvel_TC_68CH(const ArvelModel &row) : ModbusBlockCollection(row)
{
}

// ---- Scans ------------------------------------------------------------------

bool CollectionArvel_TC_68CH::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    return prepareBlocks(channels);
}

bool CollectionArvel_TC_68CH::ReadScan(QList<double> &values)
{
    return getScanValues(values);
}

bool CollectionArvel_TC_68CH::ReadOneScan(QList<double> &values)
{
    return getScanValues(values);
}

// ---- Coefficients: none in this instrument -------------------------------------

bool CollectionArvel_TC_68CH::SetChannelParameter(Struct_Channel)
{
    return true;
}

bool CollectionArvel_TC_68CH::GetChannelParameter(Struct_Channel &channel)
{
    ChannelRules::showCoefficients(channel, {});
    return true;
}

// ---- Channel configuration ------------------------------------------------------

bool CollectionArvel_TC_68CH::getTCType(QString &type)
{
    TryPolicy p;
    p.tries = kTypeTries;
    QString data;
    if (!readRegisters(Arvel::RegTcType, 1, data, p))
        return false;
    // Code in the first (low) byte, 00 in the second.
    const int code = data.mid(0, 2).toInt(nullptr, 16);
    if (data.mid(2, 2) == QLatin1String("00") && code < Arvel::Tc68::TypeCodeCount)
        type = QString(QLatin1Char(Arvel::Tc68::TypeCodes[code]));
    return true;
}

bool CollectionArvel_TC_68CH::setTCType(const QString &type)
{
    if (moduleAddress.isEmpty())
        return false;
    const QString codes = QString::fromLatin1(Arvel::Tc68::TypeCodes);
    // Only a one-character text can match; an empty or longer text, or a letter missing from the
    // table, falls back to the index of 'T'.
    int code = type.size() == 1 ? codes.indexOf(type) : -1;
    if (code < 0)
        code = codes.indexOf(QLatin1Char('T'));
    // Code byte, then 00, in one register written with function 06.
    TryPolicy p;
    p.tries = kTypeTries;
    return writeRegister(Arvel::RegTcType, hex2(code) + QStringLiteral("00"), p);
}

bool CollectionArvel_TC_68CH::getEnableMask(QList<bool> &flags)
{
    QString data;
    if (!readRegisters(Arvel::Tc68::RegEnableMask, Arvel::Tc68::EnableMaskRegisters, data, once()))
        return false;
    const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
    if (bytes.size() != kMaskBytes)
        return false;
    flags.clear();
    // Bit i%8 of byte i/8 is channel i+1, so channel 10 is bit 1 of the second byte; bits past
    // ChannelCount are read but not reported.
    for (int i = 0; i < Arvel::Tc68::ChannelCount; ++i)
        flags << bool((quint8(bytes[i / 8]) >> (i % 8)) & 1u);
    return true;
}

bool CollectionArvel_TC_68CH::setEnableMask(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    QByteArray bytes(kMaskBytes, '\0');
    for (const Struct_Channel &c : channels) {
        // Numbers outside 1..ChannelCount are skipped without failing, and every channel missing
        // from the list keeps its zero bit, so it ends up disabled.
        if (c.channel < 1 || c.channel > Arvel::Tc68::ChannelCount)
            continue;
        const int i = c.channel - 1;
        bytes[i / 8] = char(quint8(bytes[i / 8]) | (1u << (i % 8)));
    }
    return writeRegisters(Arvel::Tc68::RegEnableMask, QString::fromLatin1(bytes.toHex()).toUpper());
}

bool CollectionArvel_TC_68CH::GetChannels(QList<Struct_Channel> &channels)
{
    QString type;
    QList<bool> enabled;
    if (!getTCType(type) || !getEnableMask(enabled))
        return false;

    channels = ChannelRules::reportChannels(*this, enabled, channels, [&](int n) {
        Q_UNUSED(n)
        return ChannelRules::Reported{Type::Thermocouple, type, Wire::Auto, Unit::Celsius};
    });
    return true;
}

bool CollectionArvel_TC_68CH::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    QString function;
    // The instrument keeps one type for all channels, so a list naming more than one function is
    // refused here with singleFunction's message.
    if (!singleFunction(channels, function, message))
        return false;
    if (!ChannelRules::writeInOrder(message, {
        {"Set Range Error！", [&] { return setTCType(function); }},
        {"Set State Error！", [&] { return setEnableMask(channels); }},
        }))
        return false;
    // Reached only when both writes succeeded; a failed write returns at once, without the wait.
    Timing::sleepMs(kApplyChannelsMs);
    return true;
}
