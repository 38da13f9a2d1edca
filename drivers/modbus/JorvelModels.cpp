/*
 * Builds the single table row for the Jorvel thermometer: which model names select it, how its two
 * channels may be configured, its link, baud and filter choices, which coefficient columns each
 * function enables, and where its settings sit in the Modbus register map. The row's create
 * pointer builds a CollectionJorvel from the row itself. Only the address, identity, filter,
 * version, clock and probe registers are set here; probe coefficients travel by the probe-memory
 * protocol in JorvelProbe instead.
 */
#include "JorvelModels.h"

#include "CollectionJorvel.h"
#include "JorvelConstants.h"
#include "JorvelProbe.h"
#include "ModelTable.h"
#include "StoredWords.h"

using namespace Words;
using Columns = CollectorProfile;

QList<JorvelModel> JorvelModels::build()
{
    JorvelModel m;
    m.create = make<CollectionJorvel>;
    // Both the current and the legacy model name select this same row.
    m.models = QStringList{QString::fromLatin1(Jorvel::Model), QString::fromLatin1(Jorvel::ModelLegacy)};
    m.channelCount = Jorvel::ChannelCount;
    // What a probe is, the probe tells ("自动": whatever is plugged in).
    m.channelTypes = {{1, Jorvel::ChannelCount,
                       QStringList{Type::Automatic, Type::Platinum, Type::Thermistor, Type::Thermocouple}}};
    const QStringList celsius{Unit::Celsius};
    const QStringList automatic{Wire::Automatic};
    // Any other type ("自动" included): the first entry.
    m.typeLists = {{Type::Automatic, celsius, automatic, {Type::Automatic}},
                   {Type::Thermocouple, celsius, automatic, JorvelProbe::thermocoupleTypes()},
                   {Type::Thermistor, celsius, automatic, {Function::RT}},
                   {Type::Platinum, celsius, automatic, {Function::ITS90, QStringLiteral("PT100"), Function::CVD}}};
    m.speeds = QStringList{Speed::Standard};
    m.scanTime = 1.0;
    m.links = QStringList{Link::Serial, Link::Bluetooth};
    m.bauds = QStringList{QString::fromLatin1(Jorvel::Baud)};
    m.defaultBaud = QString::fromLatin1(Jorvel::Baud);
    m.filters = CollectorProfile::numbers(Jorvel::FilterCount);
    // Eleven headers; the column numbers in enable below are positions in this list, so reordering
    // it changes what each function enables.
    m.headers = QStringList{QStringLiteral("B0/A"), QStringLiteral("B1/B"), QStringLiteral("B2/C"),
                            QStringLiteral("B3/D"), QStringLiteral("Rtp"),  QStringLiteral("A4"),
                            QStringLiteral("B4"),   QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
    // PT100 enables only Rtp (4); ITS90 enables B0/A, B1/B, B2/C, Rtp, A4 and B4; CVD enables B0/A
    // to B2/C and Rtp; R(T) and the S thermocouple enable the four columns B0/A to B3/D.
    m.enable = {{QStringList{QStringLiteral("PT100")}, Columns::columns({4})},
                {QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})},
                {QStringList{Function::CVD}, Columns::columns({0, 1, 2, 4})},
                {QStringList{Function::RT, QStringLiteral("S")}, Columns::columns({0, 1, 2, 3})}};
    // Any function not listed above, such as another thermocouple letter or the automatic
    // thermistor, enables no coefficient column.
    m.enableOther = Columns::columns({});
    m.parameterMask = QList<bool>{true, false, false, false, false, true};

    m.map.address = Jorvel::RegAddress;
    m.map.identity = Jorvel::RegIdentity;
    m.map.filter = Jorvel::RegFilterIndex;
    m.map.version = Jorvel::RegVersion;
    m.map.clock.reg = Jorvel::RegClock;
    // The probe reads the same register as map.address.
    m.map.probe.reg = Jorvel::RegAddress;
    m.map.probe.secondUnit = -1;   // the broadcast probe only

    m.options.tcpFraming = false;
    // One row, matching the single Id before Count.
    return {m};
}
