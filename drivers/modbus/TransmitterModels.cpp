#include "TransmitterModels.h"

#include "ChannelRules.h"
#include "DovrelConstants.h"
#include "ModelTable.h"
#include "SovikConstants.h"
#include "StoredWords.h"
#include "TransmitterCollections.h"

// The Sovik transmitters and the Dovrel thermometers, one row each. A
// transmitter that behaves like one of these is a new row naming that class.

using namespace Words;
using Columns = CollectorProfile;

namespace {

QStringList texts(const char *const *list, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromUtf8(list[i]);
    return out;
}

CollectorProfile::TypeLists lists(StoredWord type, QStringList wires, QStringList ranges)
{
    return CollectorProfile::TypeLists{type, QStringList{Unit::Celsius, Unit::Ohm}, wires, ranges};
}

const QStringList kWirings{Wire::Two, Wire::Three, Wire::Four};

// What every transmitter and thermometer shares: a serial line, one
// speed, readings in ℃ from the value registers and every other unit from
// the resistances, address, baud and filter editable.
ModuleModel transmitter(const char *model, int channelCount, StoredWord type)
{
    ModuleModel m;
    m.models = QStringList{QString::fromLatin1(model)};
    m.channelCount = channelCount;
    m.channelTypes = {CollectorProfile::ChannelTypes{1, channelCount, QStringList{type}}};
    m.links = QStringList{Link::Serial};
    m.speeds = QStringList{Speed::Standard};
    m.scanTime = 0.1;
    m.parameterMask = QList<bool>{true, true, false, false, false, true};
    m.valueUnits = QStringList{Unit::Celsius};
    m.options.identityEndsAtZero = true;
    return m;
}

// SovikC and SovikD (and their one-channel builds): the common map with the
// filter at 0x000B, RTU or Modbus TCP framing as Open finds out, a code byte
// a channel for its function, 2-bit wiring codes, a 64-bit enable mask,
// values and resistances read back to back, six doubles a channel.
ModuleModel sovik(const char *model, int channelCount, StoredWord type)
{
    ModuleModel m = transmitter(model, channelCount, type);
    m.bauds = texts(Pellor::BaudRates, Sovik::BaudRates);
    m.defaultBaud = QString::fromLatin1(Sovik::DefaultBaud);
    m.filters = CollectorProfile::numbers(Sovik::FilterCount);
    m.map.address = Sovik::RegAddress;
    m.map.baud = Sovik::RegBaudIndex;
    m.map.filter = Sovik::RegFilterIndex;
    m.map.identity = Sovik::RegIdentity;
    m.map.version = Sovik::RegVersion;
    m.map.probe.reg = Sovik::RegAddress;
    m.valueRegister = Sovik::RegValueBase;
    m.resistanceRegister = Sovik::RegResistanceBase;
    m.scanPauseMs = 0;
    m.functions = ModuleModel::Functions::PerChannel;
    m.codeRegister = Sovik::RegFunctionCodes;
    m.codeRegisters = Sovik::FunctionRegisters;
    m.codeBits = 8;
    m.wiringRegister = Sovik::RegWiring;
    m.wiringRegisters = Sovik::WiringRegisters;
    m.enables = ModuleModel::Enables::Mask64;
    m.coefficientBase = Sovik::RegCoefficientBase;
    m.coefficientStride = Sovik::CoefficientStride;
    m.coefficientDoubles = Sovik::CoefficientDoubles;
    return m;
}

ModuleModel sovikC(const char *model, int channelCount, Collection *(*create)(const ArvelModel &))
{
    ModuleModel m = sovik(model, channelCount, Type::Thermistor);
    m.create = create;
    m.typeLists = {lists(Type::Thermistor, kWirings, {Function::RT, Function::TR, Function::Other})};
    m.headers = ChannelRules::thermistorHeaders();
    m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})}};
    m.enableOther = Columns::columns({0, 1});
    m.codeNames = QStringList{Function::Other, Function::TR, Function::RT};
    // The family letter first, the type letter third (SovikA identifies as SovikC).
    m.options.identityPrefix = QString(QLatin1Char(Sovik::FamilyLetter));
    m.options.identityLetter = QLatin1Char(Sovik::LetterC);
    m.options.identityLetterIndex = Sovik::TypeLetterIndex;
    return m;
}

ModuleModel sovikD(const char *model, int channelCount, Collection *(*create)(const ArvelModel &))
{
    ModuleModel m = sovik(model, channelCount, Type::Platinum);
    m.create = create;
    m.typeLists = {lists(Type::Platinum, kWirings, {Function::ITS90, Function::PT, Function::CVD})};
    m.headers = ChannelRules::platinumHeaders();
    m.enable = {{QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})},
                {QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4})}};
    m.enableOther = Columns::columns({});
    m.codeNames = QStringList{Function::PT, Function::CVD, Function::ITS90};
    // The identity is read and shown, not compared: the device
    // identification, after it, tells the model (and gives the version).
    m.map.version = -1;
    m.options.identification.vendor = QString::fromLatin1(Sovik::BrandWord);
    m.options.identification.products = texts(Sovik::ProductCodesD, Sovik::ProductCodeCount);
    m.options.identification.failure = QStringLiteral("Device Mode Error");
    m.options.identification.beforeIdentity = false;
    return m;
}

// The thermometers: the collectors' common map, RTU framing only, the
// reply handed back in lower case with its CRC, a probe whose coefficients
// the instrument rounds to single precision. The two models share their
// lists: a thermistor probe has "R(T)", any other type "ITS90".
ModuleModel dovrel(const char *model, StoredWord type, int coefficientDoubles,
                   Collection *(*create)(const ArvelModel &))
{
    ModuleModel m = transmitter(model, Dovrel::Channels, type);
    m.create = create;
    m.bauds = texts(Dovrel::BaudRates, Dovrel::BaudRateCount);
    m.defaultBaud = QString::fromLatin1(Dovrel::DefaultBaud);
    m.filters = CollectorProfile::numbers(Dovrel::FilterCount);
    m.typeLists = {lists(Type::Platinum, {Wire::Four}, {Function::ITS90}),
                   lists(Type::Thermistor, {Wire::Four}, {Function::RT})};
    m.enable = {{QStringList{Function::RT}, Columns::columns({0, 1, 2, 3})},
                {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})}};
    m.enableOther = Columns::columns({});
    m.map.address = Dovrel::RegAddress;
    m.map.baud = Dovrel::RegBaudIndex;
    m.map.filter = Dovrel::RegFilterIndex;
    m.map.identity = Dovrel::RegIdentity;
    m.map.version = Dovrel::RegVersion;
    m.map.probe.reg = Dovrel::RegAddress;
    m.options.tcpFraming = false;
    m.options.crcInReply = true;
    m.options.lowerCaseReply = true;
    m.options.identityPrefix = QString::fromLatin1(Dovrel::IdentityPrefix);
    // The readings are tried three times without a pause.
    m.options.retriedReadPauseMs = 0;
    m.functions = ModuleModel::Functions::Fixed;
    m.valueRegister = Dovrel::RegValue;
    m.resistanceRegister = Dovrel::RegResistance;
    m.coefficientBase = Dovrel::RegCoefficient;
    m.coefficientDoubles = coefficientDoubles;
    m.singlePrecisionWrites = true;
    return m;
}

} // namespace

QList<ModuleModel> TransmitterModels::build()
{
    QList<ModuleModel> rows;
    for (int i = 0; i < TransmitterModels::Count; ++i)
        rows << ModuleModel();

    rows[TransmitterModels::SovikA] = sovikC(Sovik::ModelA, Sovik::ChannelsA, make<CollectionSovikA>);
    rows[TransmitterModels::SovikC] = sovikC(Sovik::ModelC, Sovik::ChannelsC, make<CollectionSovikC>);
    rows[TransmitterModels::SovikB] = sovikD(Sovik::ModelB, Sovik::ChannelsB, make<CollectionSovikB>);
    rows[TransmitterModels::SovikD] = sovikD(Sovik::ModelD, Sovik::ChannelsD, make<CollectionSovikD>);
    {
        ModuleModel m = dovrel(Dovrel::ModelNtc, Type::Thermistor, Dovrel::NtcCoefficientDoubles,
                               make<CollectionDovrel_NTC>);
        m.models << QString::fromLatin1(Dovrel::ModelNtcLegacy);
        m.headers = QStringList{QStringLiteral("B0"),      QStringLiteral("B1"),      QStringLiteral("B2"),
                                QStringLiteral("B3"),      QStringLiteral("NULL"),    QStringLiteral("NULL"),
                                QStringLiteral("NULL"),    QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                                QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
        rows[TransmitterModels::DovrelNtc] = m;
    }
    {
        ModuleModel m = dovrel(Dovrel::ModelRtd, Type::Platinum, Dovrel::RtdCoefficientDoubles,
                               make<CollectionDovrel_RTD>);
        m.headers = QStringList{QStringLiteral("A"),       QStringLiteral("B"),       QStringLiteral("C"),
                                QStringLiteral("D"),       QStringLiteral("R0"),      QStringLiteral("A4"),
                                QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                                QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
        rows[TransmitterModels::DovrelRtd] = m;
    }
    return rows;
}
