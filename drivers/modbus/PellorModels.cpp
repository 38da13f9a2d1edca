#include "PellorModels.h"

#include "ChannelRules.h"
#include "ModelTable.h"
#include "PellorCollections.h"
#include "PellorConstants.h"
#include "StoredWords.h"

// The Pellor input modules, one row each. A module that behaves like one of
// these is a new row naming that class.

using namespace Words;
using Columns = CollectorProfile;

namespace {

QStringList bauds(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::fromLatin1(Pellor::BaudRates[i]);
    return list;
}

const QStringList kThermistorFunctions{Function::RT, Function::TR, Function::Other};
const QStringList kPlatinumFunctions{Function::ITS90, Function::CVD, Function::PT};
// Code names, code 0 first.
const QStringList kThermistorCodes{Function::Other, Function::TR, Function::RT};
const QStringList kPlatinumCodes{Function::PT, Function::CVD, Function::ITS90};

CollectorProfile::ChannelTypes channels(int first, int last, StoredWord type)
{
    return CollectorProfile::ChannelTypes{first, last, QStringList{type}};
}

CollectorProfile::TypeLists lists(StoredWord type, QStringList wires, QStringList ranges)
{
    return CollectorProfile::TypeLists{type, QStringList{Unit::Celsius, Unit::Ohm}, wires, ranges};
}

// What every module shares: the family's identity, the address probe,
// address, baud, filter, identity and version registers, the sixteen filter
// settings, 9600 baud by default; address, baud and filter editable (IP,
// mask and port only where a row adds them). Readings in ℃ from the value
// registers, every other unit from the resistances.
ModuleModel family(const char *model, int channelCount, char letter)
{
    ModuleModel m;
    m.models = QStringList{QString::fromLatin1(model)};
    m.channelCount = channelCount;
    m.links = QStringList{Link::Serial};
    m.defaultBaud = QString::fromLatin1(Pellor::DefaultBaud);
    m.filters = CollectorProfile::numbers(Pellor::FilterCount);
    m.parameterMask = QList<bool>{true, true, false, false, false, true};
    m.valueUnits = QStringList{Unit::Celsius};

    m.map.address = Pellor::RegAddress;
    m.map.baud = Pellor::RegBaudIndex;
    m.map.identity = Pellor::RegIdentity;
    m.map.filter = Pellor::RegFilterIndex;
    m.map.version = Pellor::RegVersion;
    m.map.probe.reg = Pellor::RegAddress;
    m.options.identityPrefix = QString::fromLatin1(Pellor::IdentityPrefix);
    m.options.identityLetter = QLatin1Char(letter);
    m.options.identityLetterIndex = Pellor::TypeLetterIndex;
    m.options.identityEndsAtZero = true;
    return m;
}

// PellorA, PellorB and the PellorH modules: readings and coefficients of the
// collectors' register layout, RTU or Modbus TCP framing as Open finds out.
void fourDoubleLayout(ModuleModel &m)
{
    m.bauds = bauds(Pellor::BaudRatesABH);
    m.valueRegister = Pellor::RegValueBase;
    m.resistanceRegister = Pellor::RegResistanceBase;
    m.coefficientBase = Pellor::RegCoefficientBase;
    m.coefficientStride = Pellor::CoefficientStride;
    m.coefficientDoubles = Pellor::CoefficientDoubles;
}

// PellorC, PellorE, PellorD: eight channels, RTU framing only, lower-case
// replies, a probe that may be answered with one data byte, three speeds,
// 2-bit codes at 0x0021, six single-precision coefficients a channel.
void eightChannelLayout(ModuleModel &m)
{
    m.speeds = QStringList{Speed::Fast, Speed::Medium, Speed::Slow};
    m.scanTimes = {{Speed::Fast, 0.35}, {Speed::Medium, 0.5}};
    m.scanTime = 1.0;
    m.bauds = bauds(Pellor::BaudRatesCDE);
    m.map.probe.shortestReplyChars = 8;
    m.options.tcpFraming = false;
    m.options.lowerCaseReply = true;
    m.valueRegister = Pellor::RegValueBase8;
    m.resistanceRegister = Pellor::RegResistanceBase8;
    m.codeRegister = Pellor::RegFunctionCodes;
    m.codeRegisters = Pellor::FunctionRegisters;
    m.otherFunctionCode = -1;
    m.functions = ModuleModel::Functions::PerChannel;
    m.coefficientBase = Pellor::RegCoefficientBase8;
    m.coefficientStride = Pellor::CoefficientStride8;
    m.coefficientDoubles = Pellor::CoefficientDoubles8;
    m.singlePrecision = true;
    // "快速" and any word outside the list run the module fast.
    m.speedRegister = Pellor::RegSpeed;
    m.speedCodes = {{Speed::Medium, Pellor::SpeedMedium}, {Speed::Slow, Pellor::SpeedSlow}};
    m.otherSpeedCode = Pellor::SpeedFast;
}

// Columns of the thermistor functions: four for R(T) and T(R), two (Rp,
// beta) for "Other"; `other`: those of a text that is no function.
void thermistorColumns(ModuleModel &m, QList<bool> other)
{
    m.headers = ChannelRules::thermistorHeaders();
    m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})},
                {QStringList{Function::Other}, Columns::columns({0, 1})}};
    m.enableOther = other;
}

const CollectorProfile::Enable kPlatinumEnable[] = {
    {QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4})},
    {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})},
};

ModuleModel pellorH(const char *model, int channelCount, Collection *(*create)(const ArvelModel &))
{
    ModuleModel m = family(model, channelCount, Pellor::LetterH);
    m.create = create;
    fourDoubleLayout(m);
    m.channelTypes = {channels(1, channelCount, Type::Thermistor)};
    m.typeLists = {lists(Type::Thermistor, {Wire::Four}, kThermistorFunctions)};
    thermistorColumns(m, Columns::columns({0, 1}));
    // Sampling rate "1" to "10" scans a second, written as its number.
    for (int rate = 1; rate <= Pellor::RateCount; ++rate) {
        m.speeds << QString::number(rate);
        m.speedCodes << ArvelModel::SpeedCode{QString::number(rate), rate};
    }
    m.scanTimes = {{QStringLiteral("2"), 0.5},  {QStringLiteral("3"), 0.34}, {QStringLiteral("4"), 0.25},
                   {QStringLiteral("5"), 0.2},  {QStringLiteral("6"), 0.17}, {QStringLiteral("7"), 0.15},
                   {QStringLiteral("8"), 0.13}, {QStringLiteral("9"), 0.12}, {QStringLiteral("10"), 0.1}};
    m.scanTime = 1.0;
    m.speedRegister = Pellor::RegRate;
    m.otherSpeedCode = -1;
    m.codeRegister = Pellor::RegFunction;
    m.codeRegisters = Pellor::FunctionRegisters;
    m.codeNames = kThermistorCodes;
    m.otherFunctionCode = -1;
    m.functions = ModuleModel::Functions::PerChannel;
    m.enables = ModuleModel::Enables::Mask32;
    return m;
}

} // namespace

QList<ModuleModel> PellorModels::build()
{
    QList<ModuleModel> rows;
    for (int i = 0; i < PellorModels::Count; ++i)
        rows << ModuleModel();

    {   // Four thermistor channels, one function, all six settings.
        ModuleModel m = family(Pellor::ModelA, Pellor::ChannelsA, Pellor::LetterA);
        m.create = make<CollectionPellorA>;
        fourDoubleLayout(m);
        m.links = QStringList{Link::Serial, Link::Network};
        m.speeds = QStringList{Speed::Standard};
        m.scanTime = 0.1;
        m.parameterMask = QList<bool>{true, true, true, true, true, true};
        m.map.ip = Pellor::RegIp;
        m.map.subnetMask = Pellor::RegSubnetMask;
        m.map.port = Pellor::RegPort;
        m.channelTypes = {channels(1, Pellor::ChannelsA, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, {Wire::Auto}, kThermistorFunctions)};
        thermistorColumns(m, Columns::columns({0, 1}));
        m.functions = ModuleModel::Functions::Module;
        m.otherAsFloatPair = true;
        rows[PellorModels::A] = m;
    }
    {   // Four platinum channels, "CVD" only: Rtp, A, B, C.
        ModuleModel m = family(Pellor::ModelB, Pellor::ChannelsB, Pellor::LetterB);
        m.create = make<CollectionPellorB>;
        fourDoubleLayout(m);
        m.speeds = QStringList{Speed::Standard};
        m.scanTime = 0.1;
        m.channelTypes = {channels(1, Pellor::ChannelsB, Type::Platinum)};
        m.typeLists = {lists(Type::Platinum, {Wire::Auto}, {Function::CVD})};
        m.headers = ChannelRules::platinumHeaders();
        m.enableOther = Columns::columns({0, 1, 2, 4});
        m.functions = ModuleModel::Functions::Fixed;
        rows[PellorModels::B] = m;
    }
    rows[PellorModels::H] = pellorH(Pellor::ModelH, Pellor::ChannelsH, make<CollectionPellorH>);
    rows[PellorModels::F] = pellorH(Pellor::ModelF, Pellor::ChannelsF, make<CollectionPellorF>);
    rows[PellorModels::G] = pellorH(Pellor::ModelG, Pellor::ChannelsG, make<CollectionPellorG>);
    {   // Eight thermistor channels.
        ModuleModel m = family(Pellor::ModelC, Pellor::Channels8, Pellor::LetterC);
        m.create = make<CollectionPellorC>;
        eightChannelLayout(m);
        m.channelTypes = {channels(1, Pellor::Channels8, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, {Wire::Auto}, kThermistorFunctions)};
        thermistorColumns(m, Columns::columns({}));
        m.codeNames = kThermistorCodes;
        rows[PellorModels::C] = m;
    }
    {   // Eight platinum channels.
        ModuleModel m = family(Pellor::ModelE, Pellor::Channels8, Pellor::LetterE);
        m.create = make<CollectionPellorE>;
        eightChannelLayout(m);
        m.channelTypes = {channels(1, Pellor::Channels8, Type::Platinum)};
        m.typeLists = {lists(Type::Platinum, {Wire::Auto}, kPlatinumFunctions)};
        m.headers = ChannelRules::platinumHeaders();
        m.enable = {kPlatinumEnable[0], kPlatinumEnable[1]};
        m.enableOther = Columns::columns({});
        m.codeNames = kPlatinumCodes;
        rows[PellorModels::E] = m;
    }
    {   // Platinum channel 1, thermistor channels 2-8.
        ModuleModel m = family(Pellor::ModelD, Pellor::Channels8, Pellor::LetterD);
        m.create = make<CollectionPellorD>;
        eightChannelLayout(m);
        m.channelTypes = {channels(1, 1, Type::Platinum), channels(2, Pellor::Channels8, Type::Thermistor)};
        // A type the module does not know gets the platinum lists.
        m.typeLists = {lists(Type::Platinum, {Wire::Auto}, kPlatinumFunctions),
                       lists(Type::Thermistor, {Wire::Auto}, kThermistorFunctions)};
        m.headers = QStringList{QStringLiteral("A0/B0/A"), QStringLiteral("A1/B1/B"), QStringLiteral("A2/B2/C"),
                                QStringLiteral("A3/B3/D"), QStringLiteral("Rtp"),     QStringLiteral("A4"),
                                QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                                QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
        m.enable = {kPlatinumEnable[0], kPlatinumEnable[1],
                    {QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})},
                    {QStringList{Function::Other}, Columns::columns({0, 1})}};
        m.enableOther = Columns::columns({});
        m.typeCodeNames = {{Type::Platinum, kPlatinumCodes}, {Type::Thermistor, kThermistorCodes}};
        rows[PellorModels::D] = m;
    }
    {   // The transmitter: four thermistor inputs on its own map.
        ModuleModel m = family(Pellor::ModelJ, Pellor::ChannelsJ, 0);
        m.create = make<CollectionPellorJ>;
        m.speeds = QStringList{Speed::Standard};
        m.scanTime = 0.1;
        m.bauds = bauds(Pellor::BaudRatesABH);
        m.channelTypes = {channels(1, Pellor::ChannelsJ, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, {Wire::Auto}, {Function::RT})};
        m.headers = QStringList{QStringLiteral("B0"),      QStringLiteral("B1"),      QStringLiteral("B2"),
                                QStringLiteral("B3"),      QStringLiteral("NULL"),    QStringLiteral("NULL"),
                                QStringLiteral("NULL"),    QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                                QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
        m.enableOther = Columns::columns({0, 1, 2, 3});
        m.functions = ModuleModel::Functions::Fixed;
        m.map.address = Pellor::RegAddressJ;
        m.map.baud = Pellor::RegBaudIndexJ;
        m.map.filter = Pellor::RegFilterIndexJ;
        m.map.identity = Pellor::RegIdentityJ;
        m.map.version = -1;
        m.map.wordOrder = ModbusRegisterMap::WordOrder::HighFirst;
        m.map.settingWrite = ModbusRegisterMap::SettingWrite::Single;
        // Register 0 holds 00, then the address: the address is the second data byte.
        m.map.probe.reg = Pellor::RegAddressJ;
        m.map.probe.dataByte = 1;
        m.options.tcpFraming = false;
        // The identity is read and shown, not compared: the device
        // identification tells the model.
        m.options.identityPrefix.clear();
        m.options.identityLetter = QChar();
        m.options.identityLetterIndex = -1;
        m.options.identification.vendor = QString::fromLatin1(Pellor::BrandWord);
        m.options.identification.products = QStringList{QString::fromLatin1(Pellor::ProductCodeJ)};
        m.options.identification.failure = QStringLiteral("Version Error");
        m.options.identification.beforeIdentity = true;
        m.valueRegister = Pellor::RegValueBaseJ;
        m.resistanceRegister = Pellor::RegResistanceBaseJ;
        m.coefficientBase = Pellor::RegCoefficientBaseJ;
        m.coefficientStride = Pellor::CoefficientStrideJ;
        m.coefficientDoubles = Pellor::CoefficientDoublesJ;
        rows[PellorModels::J] = m;
    }
    return rows;
}
