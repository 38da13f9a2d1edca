/*
 * Builds the table of Fenwy V2 models, one FenwyV2Model row stored at each FenwyV2Models index.
 * family() fills the settings the rows share, and each block then overrides what differs: the
 * factory for its driver class, the channel-number ranges mapped to sensor types, each type's
 * unit, wiring and function lists, and the coefficient columns each function edits. scanner() and
 * humidityModel() hold what two rows each have in common. Default rows are created first, so each
 * block can assign its row by index.
 */
#include "FenwyV2Models.h"

#include "ChannelRules.h"
#include "CollectionFenwy_V2.h"
#include "FenwyV2Constants.h"
#include "ModelTable.h"
#include "StoredWords.h"

#include <QCoreApplication>

#include <limits>

// The six models of the Fenwy V2 family, one row each.

using namespace Words;
using Columns = CollectorProfile;

namespace {

// The upper bound of open-ended channel ranges. Together with the int minimum as a lower bound, a
// range also covers channel numbers beyond the model's count.
constexpr int kAnyChannel = std::numeric_limits<int>::max();

CollectorProfile::TypeLists lists(StoredWord type, QStringList units, QStringList wires, QStringList ranges)
{
    return CollectorProfile::TypeLists{type, units, wires, ranges};
}

CollectorProfile::ChannelTypes channels(int first, int last, StoredWord type)
{
    return CollectorProfile::ChannelTypes{first, last, QStringList{type}};
}

QStringList nullHeaders()
{
    return {QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
            QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("NULL"),
            QStringLiteral("NULL"), QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

// What all six share: both links, the eight baud rates (19200 by default),
// the sixteen filter counts, the standard scan times, no editable address.
FenwyV2Model family(QStringList models, const char *tag, int channelCount)
{
    FenwyV2Model m;
    m.models = models;
    m.tag = QString::fromLatin1(tag);
    m.channelCount = channelCount;
    m.speeds = QStringList{Speed::Default};
    // Fast and Medium get their own scan times here; the RTD row replaces both.
    m.scanTimes = {{Speed::Fast, 0.35}, {Speed::Medium, 0.5}};
    m.scanTime = 1.0;
    m.links = QStringList{Link::Serial, Link::Network};
    m.bauds = QStringList{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                          QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                          QStringLiteral("57600"), QStringLiteral("115200")};
    m.defaultBaud = QStringLiteral("19200");
    m.filters = CollectorProfile::numbers(16);
    m.parameterMask = QList<bool>{false, true, true, true, true, true};
    m.headers = nullHeaders();
    // No columns are enabled for unlisted functions unless a row sets its own.
    m.enableOther = Columns::columns({});
    m.settingsDone = QT_TRANSLATE_NOOP("CollectionFenwy_All_V2", "设置成功,请断开连接重连。");
    m.settingsFailed = QT_TRANSLATE_NOOP("CollectionFenwy_All_V2", "设置失败。");
    return m;
}

// The temperature/humidity models: no filter count, times without
// milliseconds in their files, which end with a statistics block.
void humidityModel(FenwyV2Model &m)
{
    // The last parameter flag is turned off, unlike family's mask.
    m.withFilter = false;
    m.parameterMask = QList<bool>{false, true, true, true, true, false};
    m.sensor = FenwyV2Model::Sensor::Fixed;
    m.file.timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    m.file.endsAtMax = true;
    m.settingsDone = QT_TRANSLATE_NOOP("CollectionFenwy_All_V2", "设置成功，请断开从新连接。");
    m.settingsFailed = QT_TRANSLATE_NOOP("CollectionFenwy_All_V2", "设置失败，请检查设备连接。");
}

void scanner(FenwyV2Model &m)
{
    // Only channel 69 is pressure. Every number below it and above it is a thermocouple, including
    // numbers past the channel count.
    m.channelTypes = {channels(std::numeric_limits<int>::min(), FenwyV2::PressureChannel - 1, Type::Thermocouple),
                      channels(FenwyV2::PressureChannel, FenwyV2::PressureChannel, Type::Pressure),
                      channels(FenwyV2::PressureChannel + 1, kAnyChannel, Type::Thermocouple)};
    m.typeLists = {lists(Type::Thermocouple, {Unit::Celsius, Unit::Millivolt}, {Wire::Two},
                         {Thermocouple::B, Thermocouple::E, Thermocouple::J, Thermocouple::K,
                          Thermocouple::N, Thermocouple::R, Thermocouple::S, Thermocouple::T}),
                   lists(Type::Pressure, {Unit::KiloPascal, Unit::Volt}, {Wire::Two}, {Function::Auto})};
    m.otherRanges = QStringList{Function::Auto};
    m.sensor = FenwyV2Model::Sensor::Thermocouple;
    // Only the gain and offset columns are editable for any scanner function.
    m.enableOther = Columns::columns({7, 8});
    m.file.xorCheck = true;
}

} // namespace

QList<FenwyV2Model> FenwyV2Models::build()
{
    QList<FenwyV2Model> rows;
    // Count default rows are made first, so each block below can write rows[index] whatever order
    // the indexes have.
    for (int i = 0; i < FenwyV2Models::Count; ++i)
        rows << FenwyV2Model();
    const QStringList celsiusOhm{Unit::Celsius, Unit::Ohm};
    const QStringList twoFour{Wire::Two, Wire::Four};
    const QStringList threeSpeeds{Speed::Fast, Speed::Medium, Speed::Slow};

    {   // 8 thermistor channels.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelNtc), QString::fromLatin1(FenwyV2::LegacyNtc)},
                                FenwyV2::TagNtc, FenwyV2::ChannelsNtc);
        m.create = make<CollectionFenwy_NTC_V2>;
        // One range spanning every int makes each channel a thermistor.
        m.channelTypes = {channels(std::numeric_limits<int>::min(), kAnyChannel, Type::Thermistor)};
        m.typeLists = {lists(Type::Thermistor, celsiusOhm, twoFour,
                             {Function::RT, Function::TR, QStringLiteral("2.252k\u03A9"),
                              QStringLiteral("5k\u03A9"), QStringLiteral("10k\u03A9"), Function::Other})};
        m.speeds = threeSpeeds;
        m.rateCommand = true;
        m.headers = QStringList{QStringLiteral("A0/B0"), QStringLiteral("A1/B1"), QStringLiteral("A2/B2"),
                                QStringLiteral("A3/B3")}
            + nullHeaders().mid(4);
        // The polynomial curves edit their four coefficients; a fixed curve
        // only its beta (A1/B1); any other function Rp and beta.
        m.enable = {{QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3, 7, 8})},
                    {QStringList{QStringLiteral("2.252k\u03A9"), QStringLiteral("5k\u03A9"),
                                 QStringLiteral("10k\u03A9")},
                     Columns::columns({1, 7, 8})}};
        m.enableOther = Columns::columns({0, 1, 7, 8});
        m.sensor = FenwyV2Model::Sensor::Thermistor;
        rows[FenwyV2Models::Ntc] = m;
    }
    {   // 8 platinum-resistance channels; scans faster than the others.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelRtd), QString::fromLatin1(FenwyV2::LegacyRtd)},
                                FenwyV2::TagRtd, FenwyV2::ChannelsRtd);
        m.create = make<CollectionFenwy_RTD_V2>;
        m.channelTypes = {channels(std::numeric_limits<int>::min(), kAnyChannel, Type::Platinum)};
        m.typeLists = {lists(Type::Platinum, celsiusOhm, twoFour,
                             {Function::ITS90, Function::CVD, QStringLiteral("PT392"), QStringLiteral("PT385"),
                              Function::PT})};
        m.speeds = threeSpeeds;
        // Replaces the shared times: Fast scans in 0.1 s instead of 0.35 s.
        m.scanTimes = {{Speed::Fast, 0.1}, {Speed::Medium, 0.5}};
        m.rateCommand = true;
        m.headers = ChannelRules::platinumHeaders();
        // Column D is never edited: the instrument keeps no such coefficient.
        m.enable = {{QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6, 7, 8})}};
        // Functions other than ITS90 edit columns 0-2, column 4 and the scaling columns, without
        // columns 5 and 6.
        m.enableOther = Columns::columns({0, 1, 2, 4, 7, 8});
        m.sensor = FenwyV2Model::Sensor::Platinum;
        rows[FenwyV2Models::Rtd] = m;
    }
    {   // 68 thermocouple channels and one pressure channel.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelVs)}, FenwyV2::TagVs, FenwyV2::ChannelsScanner);
        m.create = make<CollectionFenwy_VS_V2>;
        scanner(m);
        rows[FenwyV2Models::Vs] = m;
    }
    {   // The same scanner under its other tag.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelTc)}, FenwyV2::TagTc, FenwyV2::ChannelsScanner);
        m.create = make<CollectionFenwy_TC_V2>;
        scanner(m);
        rows[FenwyV2Models::Tc] = m;
    }
    {   // 15 platinum channels and 4 humidity channels.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelHt)}, FenwyV2::TagHt, FenwyV2::ChannelsHt);
        m.create = make<CollectionFenwy_HT_V2>;
        humidityModel(m);
        // Channels up to 15 are platinum; 16 and above are humidity.
        m.channelTypes = {channels(std::numeric_limits<int>::min(), FenwyV2::HtFirstHumidity - 1, Type::Platinum),
                          channels(FenwyV2::HtFirstHumidity, kAnyChannel, Type::Humidity)};
        // Any type but humidity gets the platinum channels' lists.
        m.typeLists = {lists(Type::Platinum, {Unit::Celsius}, {Wire::Four}, {Function::Auto}),
                       lists(Type::Humidity, {Unit::RelativeHumidity}, {Wire::Four}, {Function::Auto})};
        rows[FenwyV2Models::Ht] = m;
    }
    {   // Eight temperature/humidity sensors, recorded as column pairs.
        FenwyV2Model m = family({QString::fromLatin1(FenwyV2::ModelHt8)}, FenwyV2::TagHt, FenwyV2::ChannelsHt8);
        m.create = make<CollectionFenwy_HT_8CH_V2>;
        humidityModel(m);
        // Types by parity: CollectionFenwy_HT_8CH_V2::GetTypeList. Any type
        // but temperature gets the humidity lists.
        m.typeLists = {lists(Type::Humidity, {Unit::RelativeHumidity}, {Wire::Auto}, {Function::Auto}),
                       lists(Type::Temperature, {Unit::Celsius}, {Wire::Auto}, {Function::Auto})};
        m.file.numbering = RecordedFile::Layout::Numbering::Pairs;
        rows[FenwyV2Models::Ht8] = m;
    }
    return rows;
}
