/*
 * Builds one ArvelModel row per ArvelModels::Id and provides two lookups on a row. build() fills a
 * list with Count default rows, then for each model starts from family(), applies the shared
 * frames (frame36, brenikFrame, platinumColumns) and then that model's own overrides, and stores
 * the result at its Id. Order matters, because each later assignment replaces an earlier one: the
 * Rtd16 row calls brenikFrame and then replaces its block starts, block stride and coefficient
 * base. codeNamesOf and speedCodeOf turn a channel type or a speed word into the row's names or
 * register code, falling back to a row-wide default when nothing matches.
 */
#include "ArvelModels.h"

#include "ArvelConstants.h"
#include "BrenikConstants.h"
#include "ChannelRules.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "CollectionArvel_6NTC_2Pa.h"
#include "CollectionArvel_NTC_16CH.h"
#include "CollectionArvel_NTC_32CH.h"
#include "CollectionArvel_NTC_36CH.h"
#include "CollectionArvel_RTD_16CH.h"
#include "CollectionArvel_RTD_36CH.h"
#include "CollectionArvel_TC_68CH.h"
#include "CollectionBrenik_NTC_32CH.h"
#include "CollectionBrenik_RTD_32CH.h"
#include "ModelTable.h"
#include "StoredWords.h"

// The models of the Arvel and Brenik collectors, one row each. A model that
// behaves like one of the classes here is a new row naming that class; a
// class is written only for behaviour the existing ones do not have.

using namespace Words;
using Columns = CollectorProfile;

namespace {

// Returns the first count entries of the nine-entry BaudRates9 table, so the smaller counts
// (BaudRates8Count, BaudRatesTc68Count) select a prefix of the same table; a count of zero or less
// gives an empty list.
QStringList bauds(int count)
{
    QStringList list;
    // The second bound caps count at the table length, so a count larger than BaudRates9Count
    // cannot read past the array.
    for (int i = 0; i < count && i < Arvel::BaudRates9Count; ++i)
        list << QString::fromLatin1(Arvel::BaudRates9[i]);
    return list;
}

// What every model of the family shares: the common register map, the
// identity prefix, both links, the sixteen filter settings, the 9600 baud
// default and all six settings editable.
ArvelModel family(QStringList models, int channels)
{
    // Scan time, baud list, headers, column enables and code registers are left at their defaults
    // here; every caller in build() sets them afterwards.
    ArvelModel m;
    m.models = models;
    m.channelCount = channels;
    m.speeds = QStringList{Speed::Standard};
    m.links = QStringList{Link::Serial, Link::Network};
    m.defaultBaud = QString::fromLatin1(Arvel::DefaultBaud);
    m.filters = CollectorProfile::numbers(Arvel::FilterCount);
    m.parameterMask = QList<bool>{true, true, true, true, true, true};
    m.valueUnits = QStringList{Unit::Celsius};

    m.map.address = Arvel::RegAddress;
    m.map.baud = Arvel::RegBaudIndex;
    m.map.identity = Arvel::RegIdentity;
    m.map.ip = Arvel::RegIp;
    m.map.subnetMask = Arvel::RegSubnetMask;
    m.map.port = Arvel::RegPort;
    m.map.filter = Arvel::RegFilterIndex;
    m.map.version = Arvel::RegVersion;
    // The probe that detects a collector reads the same register as the device address.
    m.map.probe.reg = Arvel::RegAddress;
    m.options.identityPrefix = QString::fromLatin1(Arvel::IdentityPrefix);
    return m;
}

// One inclusive, 1-based range of channels sharing a single type word; callers make consecutive
// ranges meet, e.g. 1..ThermistorChannels and ThermistorChannels + 1..ChannelCount.
CollectorProfile::ChannelTypes channels(int first, int last, StoredWord type)
{
    return CollectorProfile::ChannelTypes{first, last, QStringList{type}};
}

// Groups one channel type with its selectable units, wirings and functions (the last argument
// fills the function list).
CollectorProfile::TypeLists lists(StoredWord type, QStringList units, QStringList wires,
                                  QStringList ranges)
{
    return CollectorProfile::TypeLists{type, units, wires, ranges};
}

// The platinum functions: A, B, C and Rtp for "PT" and "CVD", A4 and B4 as
// well for "ITS90", nothing for any other text.
void platinumColumns(ArvelModel &m)
{
    // The column numbers index into the headers list: PT and CVD enable columns 0, 1, 2 and 4, and
    // ITS90 adds 5 and 6.
    m.headers = ChannelRules::platinumHeaders();
    m.enable = {{QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4})},
                {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})}};
    m.enableOther = Columns::columns({});
}

// The 36-channel frame: three speeds, three wirings, two double blocks.
void frame36(ArvelModel &m)
{
    // Replaces the single Standard speed that family() sets.
    m.speeds = QStringList{Speed::Slow, Speed::Medium, Speed::Fast};
    // Slow has no entry here, so it takes the scanTime of 1.0 set below; Fast scans in 0.34 s and
    // Medium in 0.5 s.
    m.scanTimes = {{Speed::Fast, 0.34}, {Speed::Medium, 0.5}};
    m.speedRegister = Arvel::RegScanSpeed;
    // Slow is not listed, so speedCodeOf gives SpeedSlow for "Slow" and also for any other
    // unlisted word, which means no speed word is refused on these models.
    m.speedCodes = {{Speed::Fast, Arvel::Ch36::SpeedFast}, {Speed::Medium, Arvel::Ch36::SpeedMedium}};
    m.otherSpeedCode = Arvel::Ch36::SpeedSlow;
    m.scanTime = 1.0;
    m.bauds = bauds(Arvel::BaudRates9Count);
    m.codeRegister = Arvel::RegFunctionCodes64;
    m.codeRegisters = Arvel::Ch36::CodeRegisters;
    m.coefficientBase = Arvel::Ch36::RegCoefficient;
    m.blocks.firstStart = Arvel::Block36TempStart;
    m.blocks.secondStart = Arvel::Block36ResistanceStart;
    m.blocks.registersPerChannel = Arvel::Ch36::BlockRegistersPerChannel;
}

// The Brenik modules and their Arvel 16-channel sibling: two double blocks,
// one scan interval of a second, an enable mask read once.
void brenikFrame(ArvelModel &m)
{
    // Callers that need another block layout or coefficient base set it after calling this.
    m.scanTime = 1.0;
    m.bauds = bauds(Arvel::BaudRates9Count);
    m.codeRegister = Arvel::RegFunctionCodes;
    // Four code registers, the same as ArvelModel's default, written out here so the whole frame
    // is stated in one place.
    m.codeRegisters = 4;
    m.blocks.firstStart = Brenik::BlockTempStart;
    m.blocks.secondStart = Brenik::BlockResistanceStart;
    m.blocks.registersPerChannel = Brenik::BlockRegistersPerChannel;
    m.options.maskReadTries = 1;
}

} // namespace

QList<ArvelModel> ArvelModels::build()
{
    QList<ArvelModel> rows;
    // Prefilling Count default rows lets each block below assign rows[Id] by index, whatever order
    // the blocks are in. An Id with no block would stay a default row whose create is nullptr.
    for (int i = 0; i < ArvelModels::Count; ++i)
        rows << ArvelModel();
    // Shared lists copied into several rows below.
    const QStringList thermistorFunctions{Function::RT, Function::TR, Function::Other};
    const QStringList platinumFunctions{Function::ITS90, Function::PT, Function::CVD};
    const QStringList celsiusOhm{Unit::Celsius, Unit::Ohm};
    const QStringList autoWire{Wire::Auto};
    const QStringList wires36{Wire::Four, Wire::Three, Wire::Two};

    {   // 12 thermistor channels and 4 humidity channels, read register by register.
        ArvelModel m = family({QString::fromLatin1(Arvel::Model12Ntc4Rh)}, Arvel::Ntc12Rh4::ChannelCount);
        // create points at the factory for this model's driver class.
        m.create = make<CollectionArvel_12NTC_4RH>;
        // Channels 1..ThermistorChannels are thermistors and the remaining channels up to
        // ChannelCount are humidity.
        m.channelTypes = {channels(1, Arvel::Ntc12Rh4::ThermistorChannels, Type::Thermistor),
                          channels(Arvel::Ntc12Rh4::ThermistorChannels + 1, Arvel::Ntc12Rh4::ChannelCount,
                                   Type::Humidity)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, autoWire, thermistorFunctions),
                       lists(Type::Humidity, {Unit::RelativeHumidity}, autoWire, {Function::Auto})};
        m.scanTime = 0.1;
        m.bauds = bauds(Arvel::BaudRates8Count);
        m.headers = ChannelRules::thermistorHeaders();
        // Humidity "Auto" and "Other": the block holds gain and offset in its
        // third and fourth double.
        m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})}};
        m.enableOther = Columns::columns({7, 8});
        m.valueUnits = QStringList{Unit::Celsius, Unit::RelativeHumidity};
        // Only Ω asks for the resistance read, so a humidity channel in %RH is served from the
        // value registers alone.
        m.resistanceUnits = QStringList{Unit::Ohm};
        m.codeRegister = Arvel::RegFunctionCodes;
        // Code 0 reads as Other, 1 as T(R), 2 as R(T); as the header states, code 3 reads as 2, so
        // it also gives R(T).
        m.codeNames = QStringList{Function::Other, Function::TR, Function::RT};
        m.coefficientBase = Arvel::RegCoefficientBase;
        m.coefficientStride = Arvel::CoefficientStride;
        rows[ArvelModels::Ntc12Rh4] = m;
    }
    {   // 6 thermistor channels (R(T) only) and 2 pressure channels.
        // No codeRegister or codeNames are set, so the row stays at -1 with empty names and the
        // model keeps no function codes.
        ArvelModel m = family({QString::fromLatin1(Arvel::Model6Ntc2Pa)}, Arvel::Ntc6Pa2::ChannelCount);
        m.create = make<CollectionArvel_6NTC_2Pa>;
        m.channelTypes = {channels(1, Arvel::Ntc6Pa2::ThermistorChannels, Type::Thermistor),
                          channels(Arvel::Ntc6Pa2::ThermistorChannels + 1, Arvel::Ntc6Pa2::ChannelCount,
                                   Type::Pressure)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, autoWire, {Function::RT}),
                       lists(Type::Pressure, {Unit::Pascal}, autoWire, {Function::Auto})};
        m.scanTime = 0.1;
        m.bauds = bauds(Arvel::BaudRates8Count);
        // Columns 0–3 are the R(T) coefficients enabled below, and 7–8 hold the linear gain and
        // offset; the NULL entries at 4–6 keep that layout aligned with the other models.
        m.headers = QStringList{QStringLiteral("B0"), QStringLiteral("B1"), QStringLiteral("B2"),
                                QStringLiteral("B3"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                QStringLiteral("NULL"), QStringLiteral("MX+B(M)"),
                                QStringLiteral("MX+B(B)"), QStringLiteral("Parameter1"),
                                QStringLiteral("Parameter2")};
        m.enable = {{QStringList{Function::RT}, Columns::columns({0, 1, 2, 3})}};
        m.enableOther = Columns::columns({});
        // A pressure channel comes from the value read and asks for the
        // resistance read as well (every unit but ℃ does).
        m.valueUnits = QStringList{Unit::Celsius, Unit::Pascal};
        // Channel n's coefficients start at coefficientBase + coefficientStride * (n - 1); e.g.
        // channel 3 starts two strides past the base.
        m.coefficientBase = Arvel::RegCoefficientBase;
        m.coefficientStride = Arvel::CoefficientStride;
        rows[ArvelModels::Ntc6Pa2] = m;
    }
    {   // 16 thermistor channels, one function for the module.
        // All five model names share this one row and therefore the same driver class.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelNtc16), QString::fromLatin1(Arvel::ModelNtc16Plus),
                               QString::fromLatin1(Arvel::ModelNtc16Brenik), QString::fromLatin1(Arvel::ModelNtc16Legacy),
                               QString::fromLatin1(Arvel::ModelNtc16BrenikLegacy)},
                              Arvel::Ntc16::ChannelCount);
        m.create = make<CollectionArvel_NTC_16CH>;
        m.channelTypes = {channels(1, Arvel::Ntc16::ChannelCount, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, autoWire, thermistorFunctions)};
        m.scanTime = 0.1;
        m.bauds = bauds(Arvel::BaudRates8Count);
        m.headers = ChannelRules::thermistorHeaders();
        // R(T)/T(R): the four doubles; any other function: the two floats.
        m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})}};
        // Every function other than R(T) and T(R) enables only columns 0 and 1.
        m.enableOther = Columns::columns({0, 1});
        m.coefficientBase = Arvel::RegCoefficientBase;
        m.coefficientStride = Arvel::CoefficientStride;
        rows[ArvelModels::Ntc16] = m;
    }
    {   // 32 thermistor channels, two- or four-wire, one block of float groups.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelNtc32), QString::fromLatin1(Arvel::ModelNtc32Legacy)},
                              Arvel::Ntc32::ChannelCount);
        m.create = make<CollectionArvel_NTC_32CH>;
        m.channelTypes = {channels(1, Arvel::Ntc32::ChannelCount, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, {Wire::Two, Wire::Four}, {Function::RT})};
        m.scanTime = 0.1;
        m.bauds = bauds(Arvel::BaudRates9Count);
        // Overrides the 9600 default that family() set.
        m.defaultBaud = QStringLiteral("115200");
        m.headers = ChannelRules::thermistorHeaders();
        m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})}};
        m.enableOther = Columns::columns({0, 1});
        m.coefficientBase = Arvel::Ntc32::RegCoefficient;
        m.coefficientStride = Arvel::Ntc32::CoefficientStride;
        // Temperatures: channel j's group of three floats, the third one.
        m.blocks.firstStart = Arvel::BlockNtc32Start;
        // -1 means no second block, so resistance cannot be taken from a block on this model.
        m.blocks.secondStart = -1;
        m.blocks.registersPerChannel = Arvel::Ntc32::GroupRegisters;
        // Channel j's slot begins GroupRegisters * (j - 1) registers after firstStart, and its
        // 4-byte float begins TempByteInGroup bytes into that slot.
        m.blocks.valueOffset = Arvel::Ntc32::TempByteInGroup;
        m.blocks.value = ArvelBlockLayout::Value::Float;
        m.options.identityLetter = QLatin1Char(Arvel::Ntc32ModelLetter);
        m.options.identityLetterIndex = Arvel::Ntc32ModelLetterIndex;
        rows[ArvelModels::Ntc32] = m;
    }
    {   // 36 thermistor channels.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelNtc36)}, Arvel::Ch36::ChannelCount);
        m.create = make<CollectionArvel_NTC_36CH>;
        // Applied before the channel settings; the coefficient base and code registers set by
        // frame36 stay as they are, and only the stride is changed below.
        frame36(m);
        m.channelTypes = {channels(1, Arvel::Ch36::ChannelCount, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, wires36, {Function::RT, Function::Other})};
        m.headers = QStringList{QStringLiteral("B0/Rp"), QStringLiteral("B1/β"), QStringLiteral("B2"),
                                QStringLiteral("B3"), QStringLiteral("NULL"), QStringLiteral("NULL"),
                                QStringLiteral("NULL"), QStringLiteral("MX+B(M)"),
                                QStringLiteral("MX+B(B)"), QStringLiteral("Parameter1"),
                                QStringLiteral("Parameter2")};
        m.enable = {{QStringList{Function::RT}, Columns::columns({0, 1, 2, 3})},
                    {QStringList{Function::Other}, Columns::columns({0, 1})}};
        m.enableOther = Columns::columns({});
        // Code 0 reads as R(T) and code 1 as Other.
        m.codeNames = QStringList{Function::RT, Function::Other};
        m.coefficientStride = Arvel::Ch36::NtcCoefficientStride;
        rows[ArvelModels::Ntc36] = m;
    }
    {   // 36 platinum channels.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelRtd36)}, Arvel::Ch36::ChannelCount);
        m.create = make<CollectionArvel_RTD_36CH>;
        frame36(m);
        m.channelTypes = {channels(1, Arvel::Ch36::ChannelCount, Type::Platinum)};
        m.typeLists = {lists(Type::Platinum, celsiusOhm, wires36, platinumFunctions)};
        platinumColumns(m);
        m.codeNames = QStringList{Function::PT, Function::CVD, Function::ITS90};
        // Same frame as the thermistor 36-channel model, but with its own coefficient stride.
        m.coefficientStride = Arvel::Ch36::RtdCoefficientStride;
        rows[ArvelModels::Rtd36] = m;
    }
    {   // 16 platinum channels, the Brenik platinum module's sibling.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelRtd16)}, Arvel::Rtd16::ChannelCount);
        m.create = make<CollectionArvel_RTD_16CH>;
        // brenikFrame is applied first, and its block starts and stride are then replaced below
        // with this module's own layout.
        brenikFrame(m);
        m.channelTypes = {channels(1, Arvel::Rtd16::ChannelCount, Type::Platinum)};
        m.typeLists = {lists(Type::Platinum, celsiusOhm, autoWire, platinumFunctions)};
        platinumColumns(m);
        m.codeNames = QStringList{Function::PT, Function::CVD, Function::ITS90};
        m.coefficientBase = Arvel::Rtd16::RegCoefficient;
        m.coefficientStride = Arvel::Rtd16::CoefficientStride;
        m.blocks.firstStart = Arvel::Rtd16::BlockTempStart;
        m.blocks.secondStart = Arvel::Rtd16::BlockResistanceStart;
        m.blocks.registersPerChannel = Arvel::ValueStride;
        rows[ArvelModels::Rtd16] = m;
    }
    {   // 68 thermocouple channels, one type for all; RTU framing only, its
        // device settings shifted by an 80-bit enable mask.
        ArvelModel m = family({QString::fromLatin1(Arvel::ModelTc68)}, Arvel::Tc68::ChannelCount);
        m.create = make<CollectionArvel_TC_68CH>;
        m.channelTypes = {channels(1, Arvel::Tc68::ChannelCount, Type::Thermocouple)};
        // valueUnits stays Celsius only (from family()), so a channel in mV asks for the second
        // read, which here is the voltage block.
        m.typeLists = {lists(Type::Thermocouple, {Unit::Celsius, Unit::Millivolt}, autoWire,
                             {Thermocouple::T, Thermocouple::K, Thermocouple::B, Thermocouple::E,
                              Thermocouple::J, Thermocouple::N, Thermocouple::R, Thermocouple::S})};
        m.scanTime = 1.0;
        m.bauds = bauds(Arvel::BaudRatesTc68Count);
        // Seven NULL headers take columns 0–6, so the gain and offset fall at 7 and 8 as on the
        // other models. No enable entries are set, so every function takes enableOther, which
        // enables no column.
        for (int i = 0; i < 7; ++i)
            m.headers << QStringLiteral("NULL");
        m.headers << QStringLiteral("MX+B(M)") << QStringLiteral("MX+B(B)")
                  << QStringLiteral("Parameter1") << QStringLiteral("Parameter2");
        m.enableOther = Columns::columns({});
        // The address and baud registers stay as family() set them; the remaining registers move
        // to this model's own map.
        m.map.identity = Arvel::RegIdentityTc68;
        m.map.ip = Arvel::Tc68::RegIp;
        m.map.subnetMask = Arvel::Tc68::RegSubnetMask;
        m.map.port = Arvel::Tc68::RegPort;
        m.map.filter = Arvel::Tc68::RegFilterIndex;
        m.map.version = Arvel::Tc68::RegVersion;
        // Turns off TCP framing so that RTU framing is used, with replies awaited through
        // ReplyPolls polls at ReplyPollMs each.
        m.options.tcpFraming = false;
        m.options.replyPolls = Arvel::Tc68::ReplyPolls;
        m.options.replyPollMs = Arvel::Tc68::ReplyPollMs;
        m.blocks.firstStart = Arvel::BlockTc68TempStart;
        m.blocks.secondStart = Arvel::BlockTc68VoltageStart;
        m.blocks.registersPerChannel = Arvel::Tc68::RegisterPerChannel;
        m.blocks.value = ArvelBlockLayout::Value::Float;
        // The instrument's block read is one try: a scan that fails is
        // retried by the acquisition run, not here.
        m.blocks.tries = 1;
        // No pause after the single failed try, so a failing scan returns without delay.
        m.blocks.pauseMs = 0;
        rows[ArvelModels::Tc68] = m;
    }
    {   // Brenik 32 platinum channels, four-wire.
        ArvelModel m = family({QString::fromLatin1(Brenik::ModelRtd32), QString::fromLatin1(Brenik::ModelRtd32Legacy)},
                              Brenik::ChannelCount);
        m.create = make<CollectionBrenik_RTD_32CH>;
        brenikFrame(m);
        m.channelTypes = {channels(1, Brenik::ChannelCount, Type::Platinum)};
        // Only four-wire is offered on this module.
        m.typeLists = {lists(Type::Platinum, celsiusOhm, {Wire::Four}, platinumFunctions)};
        platinumColumns(m);
        m.codeNames = QStringList{Function::PT, Function::CVD, Function::ITS90};
        m.coefficientBase = Brenik::RegCoefficient;
        // Thermistor and platinum modules share RegCoefficient but use different strides.
        m.coefficientStride = Brenik::RtdCoefficientStride;
        rows[ArvelModels::BrenikRtd32] = m;
    }
    {   // Brenik 32 thermistor channels.
        ArvelModel m = family({QString::fromLatin1(Brenik::ModelNtc32), QString::fromLatin1(Brenik::ModelNtc32Legacy)},
                              Brenik::ChannelCount);
        m.create = make<CollectionBrenik_NTC_32CH>;
        brenikFrame(m);
        m.channelTypes = {channels(1, Brenik::ChannelCount, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, autoWire, thermistorFunctions)};
        m.headers = ChannelRules::thermistorHeaders();
        m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})},
                    {QStringList{Function::Other}, Columns::columns({0, 1})}};
        m.enableOther = Columns::columns({});
        // Same code order as the 12-channel model: 0 Other, 1 T(R), 2 R(T).
        m.codeNames = QStringList{Function::Other, Function::TR, Function::RT};
        m.coefficientBase = Brenik::RegCoefficient;
        m.coefficientStride = Brenik::NtcCoefficientStride;
        rows[ArvelModels::BrenikNtc32] = m;
    }
    return rows;
}

const QStringList &ArvelModel::codeNamesOf(const QString &type) const
{
    // Returns the names of the first entry whose type matches. No row built in this file fills
    // typeCodeNames, so for these rows the result is always codeNames; the reference stays valid
    // only as long as the row it came from.
    for (const TypeCodes &t : typeCodeNames)
        if (t.type == type)
            return t.names;
    return codeNames;
}

int ArvelModel::speedCodeOf(const QString &speed) const
{
    // Returns the first matching speed's code. Rows without speedCodes return otherSpeedCode,
    // which is -1 (the word is refused) unless a frame sets it, as frame36 does with SpeedSlow.
    for (const SpeedCode &s : speedCodes)
        if (s.speed == speed)
            return s.code;
    return otherSpeedCode;
}
