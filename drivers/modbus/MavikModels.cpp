/*
 * Builds the two Mavik collector rows from a shared base. family fills in the channel names,
 * links, bauds, filters, reading registers and the common Arvel register map; build then adds what
 * differs. The NTC row has a platinum standard channel and thermistor measuring channels with a
 * four-coefficient R(T), while the RTD row makes every channel platinum and adds the
 * conversion-code registers that hold the function of each position. The rows are returned in Id
 * order, Ntc then Rtd.
 */
#include "MavikModels.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "CollectionMavik_NTC.h"
#include "MavikConstants.h"
#include "ModelTable.h"
#include "StoredWords.h"

using namespace Words;
using Columns = CollectorProfile;

namespace {

// What both models share: channels "001" and "101"-"120", four-wire, the
// common register map with all six settings, RTU framing on every link, the
// reader that keeps the CRC and lower-case hex, and no identity test.
ArvelModel family(QStringList models)
{
    ArvelModel m;
    m.models = models;
    m.channelCount = Mavik::ChannelCount;
    // "001" goes first so that a channel's index in this list equals its register position: "001"
    // is 0, "101" is 1, "120" is 20, 21 names in all.
    m.channels << QStringLiteral("001");
    for (int n = Mavik::FirstChannel; n <= Mavik::LastChannel; ++n)
        m.channels << QString::number(n);
    m.speeds = QStringList{Speed::Standard};
    m.scanTime = 0.1;
    m.links = QStringList{Link::Serial, Link::Network};
    // The first seven entries of Arvel::BaudRates8.
    for (int i = 0; i < Mavik::BaudCount; ++i)
        m.bauds << QString::fromLatin1(Arvel::BaudRates8[i]);
    m.defaultBaud = QString::fromLatin1(Arvel::DefaultBaud);
    m.filters = CollectorProfile::numbers(Mavik::FilterCount);
    m.parameterMask = QList<bool>{true, true, true, true, true, true};
    m.valueUnits = QStringList{Unit::Celsius};
    // Temperatures and resistances are read from separate register blocks.
    m.valueRegister = Mavik::RegTemperature;
    m.resistanceRegister = Mavik::RegResistance;

    m.map.address = Arvel::RegAddress;
    m.map.baud = Arvel::RegBaudIndex;
    m.map.identity = Arvel::RegIdentity;
    m.map.ip = Arvel::RegIp;
    m.map.subnetMask = Arvel::RegSubnetMask;
    m.map.port = Arvel::RegPort;
    m.map.filter = Arvel::RegFilterIndex;
    m.map.version = Arvel::RegVersion;
    m.map.probe.reg = Arvel::RegAddress;
    m.map.probe.secondUnit = -1;   // the broadcast probe only

    m.options.tcpFraming = false;
    m.options.crcInReply = true;
    m.options.lowerCaseReply = true;
    return m;
}

} // namespace

QList<ArvelModel> MavikModels::build()
{
    QList<ArvelModel> rows;
    // Both rows offer Celsius and ohm readings, and four-wire connection only.
    const QStringList units{Unit::Celsius, Unit::Ohm};
    const QStringList fourWire{Wire::Four};
    {
        ArvelModel m = family({QString::fromLatin1(Mavik::ModelNtc), QString::fromLatin1(Mavik::ModelNtcLegacy)});
        m.create = make<CollectionMavik_NTC>;
        // The standard channel takes only a platinum thermometer; every position after it takes
        // only a thermistor.
        m.channelTypes = {{Mavik::StandardChannel, Mavik::StandardChannel, QStringList{Type::Platinum}},
                          {Mavik::StandardChannel + 1, Mavik::LastChannel, QStringList{Type::Thermistor}}};
        // Any type but a thermistor: the standard channel's lists.
        m.typeLists = {{Type::Platinum, units, fourWire, {Function::ITS90}},
                       {Type::Thermistor, units, fourWire, {Function::RT}}};
        m.headers = QStringList{QStringLiteral("B0/A"), QStringLiteral("B1/B"), QStringLiteral("B2/C"),
                                QStringLiteral("B3/D"), QStringLiteral("Rtp"),  QStringLiteral("A4"),
                                QStringLiteral("B4"),   QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                                QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
        // R(T) enables B0/A to B3/D; ITS90 enables B0/A to B2/C, Rtp, A4 and B4.
        m.enable = {{QStringList{Function::RT}, Columns::columns({0, 1, 2, 3})},
                    {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})}};
        m.enableOther = Columns::columns({});
        rows << m;
    }
    {
        ArvelModel m = family({QString::fromLatin1(Mavik::ModelRtd)});
        m.create = make<CollectionMavik_RTD>;
        m.channelTypes = {{Mavik::StandardChannel, Mavik::LastChannel, QStringList{Type::Platinum}}};
        m.typeLists = {{Type::Platinum, units, fourWire, {Function::ITS90, Function::PT, Function::CVD}}};
        // The RTD row's column numbers below refer to this list, not to the NTC row's headers.
        m.headers = ChannelRules::platinumHeaders();
        // PT and CVD share the same four columns.
        m.enable = {{QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4})},
                    {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})}};
        m.enableOther = Columns::columns({});
        // Four registers hold 64 bits, room for 21 two-bit codes (42 bits).
        m.codeRegister = Mavik::RegConversionCodes;
        m.codeRegisters = Mavik::ConversionRegisters;
        // A position's code is an index into this list: 00 PT, 01 CVD, 10 ITS90.
        m.codeNames = QStringList{Function::PT, Function::CVD, Function::ITS90};
        rows << m;
    }
    return rows;
}
