#include "FenwyV1Models.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "CollectionFenwy_All_V1.h"
#include "FenwyConstants.h"
#include "ModelTable.h"
#include "StoredWords.h"

// The models of the Fenwy V1 collectors, one row each: what they share in
// family(), what each module keeps of its channel configuration and its
// coefficient columns in its row.

using namespace Words;
using Columns = CollectorProfile;

namespace {

QStringList list(const char *const *texts, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::fromUtf8(texts[i]);
    return out;
}

// What the five share: 16 channels of one type, both links, three speeds,
// the register map with its high-first words and whole-request echoes, and
// the reader that hands back whole frames in lower case.
FenwyV1Model family(QStringList models, StoredWord type, QStringList units, QStringList wires,
                    QStringList functions)
{
    FenwyV1Model m;
    m.models = models;
    m.channelCount = Fenwy::ChannelCount;
    m.channelTypes = {CollectorProfile::ChannelTypes{1, Fenwy::ChannelCount, QStringList{type}}};
    m.typeLists = {CollectorProfile::TypeLists{type, units, wires, functions}};
    m.speeds = QStringList{Speed::Fast, Speed::Medium, Speed::Slow};
    // A scan takes 16 positions' time whatever the number of channels.
    m.scanTimes = {{Speed::Fast, 16 * 0.01}, {Speed::Medium, 16 * 0.075}};
    m.scanTime = 16 * 0.15;
    m.links = QStringList{Link::Serial, Link::Network};
    m.bauds = list(Fenwy::BaudRates, Fenwy::BaudRateCount);
    m.defaultBaud = QString::fromLatin1(Fenwy::DefaultBaud);
    m.filters = QStringList{QStringLiteral("0")};
    // Address, baud rate, IP, mask and port; the module has no filter.
    m.parameterMask = QList<bool>{true, true, true, true, true, false};

    m.map.address = Fenwy::RegAddress;
    m.map.baud = Fenwy::RegBaudIndex;
    m.map.port = Fenwy::RegPort;
    m.map.ip = Fenwy::RegIp;
    m.map.subnetMask = Fenwy::RegSubnetMask;
    m.map.identity = Fenwy::RegIdentity;
    m.map.fixedVersion = QStringLiteral("1");
    m.map.speed = Fenwy::RegSpeed;
    m.map.clock.reg = Fenwy::RegClock;
    m.map.clock.echo = ModbusRegisterMap::WriteEcho::WholeRequest;
    m.map.wordOrder = ModbusRegisterMap::WordOrder::HighFirst;
    m.map.settingWrite = ModbusRegisterMap::SettingWrite::Single;
    m.map.writeEcho = ModbusRegisterMap::WriteEcho::WholeRequest;
    // Unit 00 only, answered with the address as one data byte.
    m.map.probe.reg = Fenwy::RegAddress;
    m.map.probe.secondUnit = -1;
    m.map.probe.replyChars = 8;

    m.options.tcpFraming = false;
    m.options.crcOrder = Modbus::CrcOrder::HighFirst;
    m.options.crcInReply = true;
    m.options.lowerCaseReply = true;
    m.options.identityPrefix = QString::fromLatin1(Arvel::IdentityPrefix);
    m.options.speedTries = Fenwy::ConfigTries;
    m.options.settingReadPauseMs = Fenwy::SettingReadPauseMs;
    return m;
}

QStringList thermistorHeaders()
{
    return {QStringLiteral("B0"),      QStringLiteral("B1"),      QStringLiteral("B2"),
            QStringLiteral("B3"),      QStringLiteral("NULL"),    QStringLiteral("NULL"),
            QStringLiteral("NULL"),    QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
}

} // namespace

QList<FenwyV1Model> FenwyV1Models::build()
{
    QList<FenwyV1Model> rows;
    for (int i = 0; i < FenwyV1Models::Count; ++i)
        rows << FenwyV1Model();
    const QStringList celsiusOhm{Unit::Celsius, Unit::Ohm};
    const QStringList twoFour{Wire::Two, Wire::Four};
    const QStringList rt{Function::RT};

    {   // Thermistors, R(T) only.
        FenwyV1Model m = family({QString::fromLatin1(Fenwy::ModelNtcV1)}, Type::Thermistor,
                                celsiusOhm, twoFour, rt);
        m.create = make<CollectionFenwy_NTC_V1>;
        m.headers = thermistorHeaders();
        m.enable = {{rt, Columns::columns({0, 1, 2, 3})}};
        m.enableOther = Columns::columns({});
        rows[FenwyV1Models::NtcV1] = m;
    }
    {   // Thermistors with the function chosen in the module: R(T) or one
        // of three standard thermistors (whose first coefficient is editable).
        const QStringList presets{QStringLiteral("2.252k\u03A9"), QStringLiteral("5k\u03A9"),
                                  QStringLiteral("10k\u03A9")};
        FenwyV1Model m = family({QString::fromLatin1(Fenwy::ModelNtcV1_1)}, Type::Thermistor,
                                celsiusOhm, twoFour, rt + presets);
        m.create = make<CollectionFenwy_NTC_V1_1>;
        m.headers = thermistorHeaders();
        m.enable = {{rt, Columns::columns({0, 1, 2, 3})}, {presets, Columns::columns({0})}};
        m.enableOther = Columns::columns({});
        m.functionInDevice = true;
        m.firstFunctionCode = Fenwy::FirstThermistorCode;
        rows[FenwyV1Models::NtcV1_1] = m;
    }
    {   // Thermistors in a fixed two-wire configuration: nothing to read or write.
        FenwyV1Model m = family({QString::fromLatin1(Fenwy::ModelPcr)}, Type::Thermistor, celsiusOhm,
                                {Wire::Two}, rt);
        m.create = make<CollectionFenwy_PCR_V1>;
        m.headers = thermistorHeaders();
        m.enable = {{rt, Columns::columns({0, 1, 2, 3})}};
        m.enableOther = Columns::columns({});
        m.wiringRead = false;
        m.wiringWritten = false;
        rows[FenwyV1Models::Pcr] = m;
    }
    {   // Platinum resistance thermometers, ITS-90 (R0 alone for PT385).
        FenwyV1Model m = family({QString::fromLatin1(Fenwy::ModelRtdV1)}, Type::Platinum, celsiusOhm,
                                {Wire::Two, Wire::Three, Wire::Four}, {Function::ITS90});
        m.create = make<CollectionFenwy_RTD_V1>;
        m.headers = ChannelRules::platinumHeaders();
        m.enable = {{QStringList{QStringLiteral("PT385")}, Columns::columns({4})},
                    {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})}};
        m.enableOther = Columns::columns({});
        rows[FenwyV1Models::RtdV1] = m;
    }
    {   // Thermocouples, the type chosen in the module (its wiring is read,
        // never written); gain and offset per channel.
        FenwyV1Model m = family({QString::fromLatin1(Fenwy::ModelTcV1), QString::fromLatin1(Fenwy::ModelTcLegacy)},
                                Type::Thermocouple, {Unit::Celsius, Unit::Millivolt}, {Wire::Two},
                                list(Fenwy::TcTypes, Fenwy::TcTypeCount));
        m.create = make<CollectionFenwy_TC_V1>;
        for (int i = 0; i < 7; ++i)
            m.headers << QStringLiteral("NULL");
        m.headers << QStringLiteral("MX+B(M)") << QStringLiteral("MX+B(B)")
                  << QStringLiteral("Parameter1") << QStringLiteral("Parameter2");
        m.enableOther = Columns::columns({7, 8});
        m.wiringWritten = false;
        m.functionInDevice = true;
        m.firstFunctionCode = Fenwy::FirstTcCode;
        rows[FenwyV1Models::TcV1] = m;
    }
    return rows;
}
