/*
 * Builds the one table row that describes the Galmor unit to the shared Modbus collector code. The
 * row holds which channels take which types, the unit, wiring and range lists of each type, the
 * link and baud choices, the coefficient columns each function unlocks, the register map and the
 * framing options. The driver object comes from the row's create pointer, so everything
 * model-specific outside CollectionGalmor is read from this row. The lists take their texts from
 * GalmorWords, so each range, model and wiring offered here is one that GalmorWords::encode can
 * turn into a configuration word.
 */
#include "GalmorModels.h"

#include "ArvelConstants.h"
#include "CollectionGalmor.h"
#include "GalmorConstants.h"
#include "GalmorWords.h"
#include "ModelTable.h"
#include "StoredWords.h"

using namespace Words;
using Columns = CollectorProfile;

QList<GalmorModel> GalmorModels::build()
{
    GalmorModel m;
    m.create = make<CollectionGalmor>;
    m.models = QStringList{QString::fromLatin1(Galmor::Model)};
    m.channelCount = Galmor::ChannelCount;
    // The bounds follow from FirstCurrentChannel 25 and ChannelCount 26. Channels 1 to 24 offer
    // the six multi-function types, and channels 25 and 26 offer DC current only.
    m.channelTypes = {
        {1, Galmor::FirstCurrentChannel - 1,
         QStringList{Type::Platinum, Type::Thermistor, Type::Thermocouple, Type::DcVoltage,
                     Type::Resistance, Type::Frequency}},
        {Galmor::FirstCurrentChannel, Galmor::ChannelCount, QStringList{Type::DcCurrent}}};
    const QStringList autoList{QStringLiteral("Auto")};
    const QStringList allWires{Wire::Two, Wire::Three, Wire::Four};
    // Frequency first: a type the unit does not know gets its lists (Auto).
    m.typeLists = {
        {Type::Frequency, autoList, {Wire::Two}, autoList},
        {Type::DcVoltage, {QStringLiteral("V")}, {Wire::Two}, GalmorWords::voltageRanges()},
        {Type::DcCurrent, {QStringLiteral("A")}, {Wire::Two}, GalmorWords::currentRanges()},
        {Type::Resistance, {Unit::Ohm}, allWires, GalmorWords::resistanceRanges()},
        {Type::Platinum, {Unit::Celsius, Unit::Ohm}, allWires, GalmorWords::platinumModels()},
        {Type::Thermistor, {Unit::Celsius, Unit::Ohm}, {Wire::Two, Wire::Four},
         GalmorWords::thermistorModels()},
        {Type::Thermocouple, {Unit::Celsius, QStringLiteral("V")}, {Wire::Two},
         GalmorWords::thermocoupleTypes()},
    };
    m.speeds = QStringList{Speed::Fast, Speed::Medium, Speed::Slow};
    // Seconds a channel (CollectionGalmor::GetScanTime multiplies).
    m.scanTimes = {{Speed::Fast, 0.01}, {Speed::Medium, 0.1}, {Speed::Slow, 1.0}};
    // The default scan time equals the Fast entry of scanTimes.
    m.scanTime = 0.01;
    m.links = QStringList{Link::Serial, Link::Network};
    // Only the first seven entries of the shared Arvel baud table are offered, and RegBaudIndex
    // holds a position in this list.
    for (int i = 0; i < 7; ++i)
        m.bauds << QString::fromLatin1(Arvel::BaudRates8[i]);   // 1200 .. 57600
    m.defaultBaud = QStringLiteral("9600");
    m.filters = QStringList{QStringLiteral("0")};
    m.parameterMask = QList<bool>{true, true, true, true, true, false};

    // Translated by the driver (its own context) where it shows them.
    m.headers = QStringList{QStringLiteral("B0/A"), QStringLiteral("B1/B"), QStringLiteral("B2/C"),
                            QStringLiteral("B3/D"), QStringLiteral("Rtp"),  QStringLiteral("A4"),
                            QStringLiteral("B4"),   QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QStringLiteral("补偿方式"), QStringLiteral("补偿温度")};
    // platinumModels returns a fresh copy, so removing ITS-90 here leaves the shared tables alone.
    // The remaining platinum models share one enable entry, and ITS-90 keeps its own.
    QStringList otherPlatinum = GalmorWords::platinumModels();
    otherPlatinum.removeAll(Function::ITS90);
    // Column numbers index the headers above. R(T) unlocks B0 to B3 (0-3), the other platinum
    // models unlock Rtp (4), and ITS-90 unlocks A, B, C, Rtp, A4 and B4. Every entry, and
    // enableOther for any other function, also unlocks the MX+B pair and the last two headers
    // (7-10).
    m.enable = {{QStringList{Function::RT}, Columns::columns({0, 1, 2, 3, 7, 8, 9, 10})},
                {otherPlatinum, Columns::columns({4, 7, 8, 9, 10})},
                {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6, 7, 8, 9, 10})}};
    m.enableOther = Columns::columns({7, 8, 9, 10});

    m.map.address = Galmor::RegAddress;
    m.map.baud = Galmor::RegBaudIndex;
    m.map.port = Galmor::RegPort;
    m.map.ip = Galmor::RegIp;
    m.map.subnetMask = Galmor::RegSubnetMask;
    m.map.identity = Galmor::RegIdentity;
    m.map.fixedVersion = QStringLiteral("1");
    m.map.speed = Galmor::RegSpeed;
    m.map.clock.reg = Galmor::RegClock;
    m.map.clock.echo = ModbusRegisterMap::WriteEcho::WholeRequest;
    // Settings, the enable mask and the interval are answered with byte
    // count and data; coefficients and the clock with the whole request.
    m.map.writeEcho = ModbusRegisterMap::WriteEcho::ByteCountAndData;
    m.map.probe.reg = Galmor::RegAddress;
    m.map.probe.secondUnit = -1;
    m.map.probe.replyChars = 8;

    // RTU framing is kept even on the Network link, as GalmorConstants states for every link.
    m.options.tcpFraming = false;
    m.options.crcInReply = true;
    m.options.lowerCaseReply = true;
    // The expected identity is the shared Arvel prefix with 'G' at index 5.
    m.options.identityPrefix = QString::fromLatin1(Arvel::IdentityPrefix);
    m.options.identityLetter = QLatin1Char(Galmor::TypeLetter);
    m.options.identityLetterIndex = Galmor::TypeLetterIndex;
    // One row, matching the single Id Galmor that comes before Count.
    return {m};
}
