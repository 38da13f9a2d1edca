/*
 * Builds the one table row that describes the Hestra N card cage to the shared Modbus collector
 * code. The row holds its two model names, every possible channel number, the lists of each type,
 * the link and baud choices, the coefficient columns each function unlocks, the register map and
 * the reply timing. The row treats every board slot as filled. CollectionHestra_N, created through
 * the row's create pointer, learns at Open which boards are present and gives each channel its
 * board's type.
 */
#include "HestraModels.h"

#include "CollectionHestra_N.h"
#include "HestraConstants.h"
#include "ModelTable.h"
#include "StoredWords.h"

using namespace Words;
using Columns = CollectorProfile;

QList<ArvelModel> HestraModels::build()
{
    ArvelModel m;
    m.create = make<CollectionHestra_N>;
    m.models = QStringList{QString::fromLatin1(Hestra::Model), QString::fromLatin1(Hestra::ModelLegacy)};
    // Every board position until Open learns which are filled.
    m.channelCount = Hestra::BoardCount * Hestra::ChannelsPerBoard;
    // Channel names are board x 100 + c, so board 3 channel 5 is "305". The 96 names run from 101
    // to 1208, with gaps between boards.
    for (int b = 1; b <= Hestra::BoardCount; ++b)
        for (int c = 1; c <= Hestra::ChannelsPerBoard; ++c)
            m.channels << QString::number(b * Hestra::ChannelsPerBoardNumber + c);
    // The type of a channel is its board's (CollectionHestra_N::GetTypeList).
    m.channelTypes = {{1, 100 * Hestra::BoardCount + Hestra::ChannelsPerBoard, QStringList{Type::Thermistor}}};
    const QStringList wires{Wire::Two, Wire::Three, Wire::Four, Wire::Auto};
    // A type the cage does not know: first entry.
    m.typeLists = {
        {QString(), {Unit::Celsius}, wires, {Function::Auto}},
        {Type::Thermistor, {Unit::Celsius, Unit::Ohm}, wires, {Function::RT, Function::TR, Function::Other}},
        {Type::Platinum, {Unit::Celsius, Unit::Ohm}, wires, {Function::ITS90, Function::PT, Function::CVD}},
        {Type::Thermocouple, {Unit::Celsius, QStringLiteral("V")}, wires,
         {Thermocouple::K, Thermocouple::R, Thermocouple::S, Thermocouple::T}},
    };
    m.speeds = QStringList{Speed::Standard};
    m.scanTime = 0.1;
    m.links = QStringList{Link::Serial, Link::Network};
    for (int i = 0; i < Hestra::BaudRateCount; ++i)
        m.bauds << QString::fromLatin1(Hestra::BaudRates[i]);
    m.defaultBaud = QString::fromLatin1(Hestra::DefaultBaud);
    m.filters = QStringList{QStringLiteral("0")};
    m.headers = QStringList{QStringLiteral("A0/B0/A"), QStringLiteral("A1/B1/B"), QStringLiteral("A2/B2/C"),
                            QStringLiteral("A3/B3/D"), QStringLiteral("Rtp"),     QStringLiteral("A4"),
                            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QStringLiteral("Parameter1"), QStringLiteral("Parameter2")};
    // Column counts follow the coefficient blocks: ITS-90 has six values (A, B, C, Rtp, A4, B4),
    // PT and CVD four, R(T) and T(R) four, and Other two.
    m.enable = {{QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6})},
                {QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4})},
                {QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3})},
                {QStringList{Function::Other}, Columns::columns({0, 1})}};
    // A thermocouple's block holds gain and offset.
    m.enableOther = Columns::columns({7, 8});
    m.parameterMask = QList<bool>{true, true, true, true, true, false};

    m.map.address = Hestra::RegAddress;
    m.map.baud = Hestra::RegBaudIndex;
    m.map.identity = Hestra::RegIdentity;
    m.map.ip = Hestra::RegIp;
    m.map.subnetMask = Hestra::RegSubnetMask;
    m.map.port = Hestra::RegPort;
    // This map sets a version register and a fixed filter of 0, and no speed or clock register is
    // set here.
    m.map.version = Hestra::RegVersion;
    m.map.fixedFilter = QStringLiteral("0");
    m.map.probe.reg = Hestra::RegAddress;

    m.options.identityPrefix = QString::fromLatin1(Hestra::IdentityPrefix);
    m.options.identityLetter = QLatin1Char(Hestra::IdentityLetter);
    m.options.identityLetterIndex = Hestra::IdentityLetterIndex;
    // A reply is awaited for up to 500 polls of 2 ms each, 1 second in all.
    m.options.replyPolls = Hestra::ReplyPolls;
    m.options.replyPollMs = Hestra::ReplyPollMs;
    // One row serves both model names.
    return {m};
}
