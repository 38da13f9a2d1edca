/*
 * Drives a cage of measuring boards through register reads and writes inherited from
 * ArvelCollection. Open first reads a presence bitmap and then the type of each present board, and
 * most later calls consult boardPresent and boardTypes. A channel number encodes both board and
 * position, decoded by board() and position(). SetCollect turns a channel list into scanBoards and
 * scanItems, and each scan then reads one value block per listed board and picks items out of
 * those blocks. Wiring and function words are read and written per board as packed codes through
 * code tables, and coefficient blocks are laid out by the channel's function.
 */
#include "CollectionHestra_N.h"

#include "ChannelRules.h"
#include "HestraConstants.h"
#include "StoredWords.h"
#include "Timing.h"

#include <QHash>

#include <algorithm>

using namespace Words;

namespace {

// Board type names kept in boardTypes; functionTable and GetTypeList compare against them.
const QString kNtc = QStringLiteral("NTC");
const QString kRtd = QStringLiteral("RTD");
const QString kTc = QStringLiteral("TC");

// Code tables of the boards: the function codes by board type, and the
// wiring codes. Thermocouples and wirings use all four codes.
const ArvelCollection::CodeTable &ntcCodes()
{
    static const ArvelCollection::CodeTable t{{Function::Other, Function::TR, Function::RT}, 2};
    return t;
}
const ArvelCollection::CodeTable &rtdCodes()
{
    static const ArvelCollection::CodeTable t{{Function::PT, Function::CVD, Function::ITS90}, 2};
    return t;
}
const ArvelCollection::CodeTable &tcCodes()
{
    static const ArvelCollection::CodeTable t{
        {Thermocouple::K, Thermocouple::R, Thermocouple::S, Thermocouple::T}, 3};
    return t;
}
const ArvelCollection::CodeTable &wireCodes()
{
    static const ArvelCollection::CodeTable t{{Wire::Two, Wire::Three, Wire::Four, Wire::Auto}, 3};
    return t;
}

// How a channel's coefficient block is laid out, by its function.
enum class Block { Its90, Platinum, Thermistor, Other, Scale };

// Any Range word not listed here, including an empty one, falls through to Scale.
Block blockOf(const QString &range)
{
    if (range == Function::ITS90)
        return Block::Its90;
    if (range == Function::PT || range == Function::CVD)
        return Block::Platinum;
    if (range == Function::RT || range == Function::TR)
        return Block::Thermistor;
    if (range == Function::Other)
        return Block::Other;
    return Block::Scale;   // the thermocouple functions: gain and offset
}

// The return after the switch only covers a value outside the enum.
int registersOf(Block b)
{
    switch (b) {
    case Block::Its90: return Hestra::Its90BlockRegisters;
    case Block::Platinum:
    case Block::Thermistor: return Hestra::FourBlockRegisters;
    case Block::Other:
    case Block::Scale: return Hestra::ScaleBlockRegisters;
    }
    return Hestra::ScaleBlockRegisters;
}

// Numbers below ChannelsPerBoardNumber give -1, so board 0's channels start at one stride up: with
// a stride of 100, channel 203 is board 1.
int board(int channel)
{
    return channel / Hestra::ChannelsPerBoardNumber - 1;
}

// With a stride of 100, channel 203 is position 2, while channel 200 gives -1, which boardOf
// rejects.
int position(int channel)
{
    return channel % Hestra::ChannelsPerBoardNumber - 1;
}

} // namespace

// Every board starts as present and NTC until readBoards overwrites both lists; both lists hold
// BoardCount entries, so later indexing by board stays in range.
CollectionHestra_N::CollectionHestra_N(const ArvelModel &row) : ArvelCollection(row)
{
    for (int i = 0; i < Hestra::BoardCount; ++i) {
        boardPresent << true;
        boardTypes << kNtc;
    }
}

// ---- Open: the boards of the cage ------------------------------------------------

bool CollectionHestra_N::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // If the boards cannot be read, a link that did open is closed through Close_signals and the
    // caller gets "Card State Error".
    if (!ArvelCollection::Open(link, address, baudOrPort, result))
        return false;
    if (!readBoards()) {
        result = QStringLiteral("Card State Error");
        emit Close_signals();
        return false;
    }
    // Reports the link's own state instead of a plain true.
    return IsOpen();
}

bool CollectionHestra_N::readBoards()
{
    QString data;
    // The presence reply is read with retries, unlike the per-board type reads, which go out once.
    if (!readRegisters(Hestra::RegPresence, Hestra::PresenceRegisters, data, retriedReads()))
        return false;
    const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
    for (int i = 0; i < Hestra::BoardCount; ++i)
        boardPresent[i] = (quint8(bytes.at(i / 8)) >> (i % 8)) & 1u;
    return getBoardType();
}

bool CollectionHestra_N::getBoardType()
{
    // Without a module address no board can be asked, so Open fails.
    if (moduleAddress.isEmpty())
        return false;
    for (int i = 0; i < Hestra::BoardCount; ++i) {
        if (!boardPresent[i])
            continue;
        QString data;
        // The reply is hex text, so the second data byte is characters 2 and 3.
        if (!readRegisters(Hestra::RegBoardType + Hestra::BoardStride * i, 1, data, once()))
            return false;
        // The type is the register's second data byte.
        switch (data.mid(2, 2).toInt(nullptr, 16)) {
        case Hestra::BoardNtc: boardTypes[i] = kNtc; break;
        case Hestra::BoardRtd: boardTypes[i] = kRtd; break;
        case Hestra::BoardTc: boardTypes[i] = kTc; break;
        // A board type code outside the three known ones fails the whole read.
        default: return false;
        }
    }
    return true;
}

// ---- Lists that follow the boards -----------------------------------------------------

int CollectionHestra_N::GetChannelCount()
{
    // Counts only present boards, each with a full board of channels.
    return Hestra::ChannelsPerBoard * int(std::count(boardPresent.begin(), boardPresent.end(), true));
}

QStringList CollectionHestra_N::GetChannelList()
{
    QStringList list;
    for (int i = 0; i < Hestra::BoardCount; ++i)
        if (boardPresent[i])
            for (int c = 1; c <= Hestra::ChannelsPerBoard; ++c)
                list << QString::number((i + 1) * Hestra::ChannelsPerBoardNumber + c);
    return list;
}

QStringList CollectionHestra_N::GetTypeList(int channel)
{
    const int b = board(channel);
    if (b < 0 || b >= Hestra::BoardCount)
        return QStringList{Type::Thermistor};
    const QString &t = boardTypes[b];
    return QStringList{t == kRtd ? Type::Platinum : t == kTc ? Type::Thermocouple : Type::Thermistor};
}

int CollectionHestra_N::boardOf(int channel) const
{
    const int b = board(channel);
    const int c = position(channel);
    // Rejects channels whose board is absent or out of range, and numbers whose position falls
    // outside the board.
    if (channel <= 0 || b < 0 || b >= Hestra::BoardCount || !boardPresent[b] || c < 0
        || c >= Hestra::ChannelsPerBoard)
        return -1;
    return b;
}

// ---- Scan ----------------------------------------------------------------------------

bool CollectionHestra_N::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    // An empty list leaves the previous scan setup in place and fails.
    if (channels.isEmpty())
        return false;
    QList<int> boards;
    QList<ScanItem> items;
    for (const Struct_Channel &c : qAsConst(channels)) {
        // A channel of no present board, or no channel of its board (x00,
        // x09 ...), would read another channel's value.
        const int b = boardOf(c.channel);
        if (b < 0)
            return false;
        if (!boards.contains(b))
            boards << b;
        // An item indexes into its board's block: with a Celsius unit, position 2 reads value 2;
        // any other unit reads value 2 + ChannelsPerBoard.
        const int k = position(c.channel);
        // degC is the first half of the block, the raw value the second.
        items << ScanItem{b, c.Unit == Unit::Celsius ? k : k + Hestra::ChannelsPerBoard};
    }
    // Boards are read in ascending order, while the items keep the caller's order, so values come
    // back in the SetCollect order.
    std::sort(boards.begin(), boards.end());
    // The scan state is replaced only once every channel has passed the check.
    scanBoards = boards;
    scanItems = items;
    return true;
}

bool CollectionHestra_N::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

bool CollectionHestra_N::ReadOneScan(QList<double> &values)
{
    return getOneData(values);
}

bool CollectionHestra_N::getBoardData(int b, QList<double> &values)
{
    values.clear();
    // Block reads retry with a pause, even when the send itself fails.
    TryPolicy p;
    p.tries = Hestra::BlockTries;
    p.pauseMs = Hestra::BlockPauseMs;
    p.retryOnSendFail = true;
    // Only a whole block is used: a short reply is no reply, never zeros.
    return getDoubles(Hestra::RegBlock + Hestra::BlockStride * b, Hestra::BlockValues, values, p);
}

bool CollectionHestra_N::getOneData(QList<double> &values)
{
    values.clear();
    // values stays empty on every failure path, since it is only assigned at the end.
    if (moduleAddress.isEmpty() || scanItems.isEmpty())
        return false;
    // One block a board, whatever the number of its channels scanned.
    QHash<int, QList<double>> blocks;
    for (int b : qAsConst(scanBoards)) {
        QList<double> block;
        if (!getBoardData(b, block))
            return false;
        blocks.insert(b, block);
    }
    QList<double> scan;
    for (const ScanItem &item : qAsConst(scanItems)) {
        const QList<double> &block = blocks[item.board];
        // Guards against a block shorter than the item's index.
        if (item.value >= block.size())
            return false;
        scan << block[item.value];
    }
    values = scan;
    return true;
}

// ---- Codes ---------------------------------------------------------------------------------

const ArvelCollection::CodeTable &CollectionHestra_N::functionTable(int b) const
{
    const QString &t = boardTypes.value(b);
    // An absent or out-of-range board gives an empty type and so the NTC table.
    return t == kRtd ? rtdCodes() : t == kTc ? tcCodes() : ntcCodes();
}

bool CollectionHestra_N::readWords(int reg, const CodeTable &table, QStringList &words)
{
    QByteArray codes;
    if (!getChannelFunction(codes, reg, Hestra::CodeRegisters))
        return false;
    QStringList list;
    for (int k = 0; k < Hestra::CodePositions; ++k)
        list << table.nameOf(qMax(codeAt(codes, k), 0));
    words = list;
    return true;
}

CollectionHestra_N::TryPolicy CollectionHestra_N::boardWrites() const
{
    TryPolicy p;
    p.tries = Hestra::WriteTries;
    p.pauseMs = Hestra::WritePauseMs;
    return p;
}

bool CollectionHestra_N::writeWords(int reg, const CodeTable &table, const QStringList &words)
{
    if (moduleAddress.isEmpty() || words.size() != Hestra::CodePositions)
        return false;
    // Zero-filled buffer of two bytes per register; a position the loop does not set stays zero.
    QByteArray codes(Hestra::CodeRegisters * 2, '\0');
    for (int k = 0; k < Hestra::CodePositions; ++k)
        setCodeAt(codes, k, table.codeOf(words[k]));
    // Sent as upper-case hex with the slower board write policy.
    return writeRegisters(reg, QString::fromLatin1(codes.toHex()).toUpper(), boardWrites());
}

bool CollectionHestra_N::getSensorType(int b, QStringList &words)
{
    if (b < 0 || b >= Hestra::BoardCount)
        return false;
    words.clear();
    return readWords(Hestra::RegFunction + Hestra::BoardStride * b, functionTable(b), words);
}

bool CollectionHestra_N::boardWire(int b, QStringList &words)
{
    if (b < 0 || b >= Hestra::BoardCount)
        return false;
    return readWords(Hestra::RegWiring + Hestra::BoardStride * b, wireCodes(), words);
}

bool CollectionHestra_N::setSensorType(int b, const QStringList &words)
{
    if (b < 0 || b >= Hestra::BoardCount)
        return false;
    return writeWords(Hestra::RegFunction + Hestra::BoardStride * b, functionTable(b), words);
}

bool CollectionHestra_N::setBoardWire(int b, const QStringList &words)
{
    if (b < 0 || b >= Hestra::BoardCount)
        return false;
    return writeWords(Hestra::RegWiring + Hestra::BoardStride * b, wireCodes(), words);
}

bool CollectionHestra_N::setWires(const QList<Struct_Channel> &channels)
{
    // Wiring is read, changed and written back one board at a time; a board is only written when a
    // word changed.
    for (int b = 0; b < Hestra::BoardCount; ++b) {
        if (!boardPresent[b])
            continue;
        QStringList read;
        if (!boardWire(b, read))
            return false;
        // A board that finds its wiring itself reports "Auto" on channel 1;
        // what the records ask for does not apply to it.
        if (read.value(0) == Wire::Auto)
            continue;
        QStringList words = read;
        for (const Struct_Channel &c : channels)
            if (board(c.channel) == b && boardOf(c.channel) == b)
                words[position(c.channel)] = c.Wire;
        if (words != read && !setBoardWire(b, words))
            return false;
    }
    return true;
}

bool CollectionHestra_N::setSensorTypes(const QList<Struct_Channel> &channels)
{
    for (int b = 0; b < Hestra::BoardCount; ++b) {
        if (!boardPresent[b])
            continue;
        QStringList read;
        if (!getSensorType(b, read))
            return false;
        QStringList words = read;
        for (const Struct_Channel &c : channels)
            if (boardOf(c.channel) == b)
                words[position(c.channel)] = c.Range;
        if (words != read && !setSensorType(b, words))
            return false;
    }
    return true;
}

// ---- Channel configuration --------------------------------------------------------------

bool CollectionHestra_N::GetChannels(QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> table;
    // Builds a row for each channel of each present board; the first entry of the type and unit
    // lists is used, with gain 1 and offset 0.
    for (int b = 0; b < Hestra::BoardCount; ++b) {
        if (!boardPresent[b])
            continue;
        QStringList functions, wires;
        if (!getSensorType(b, functions) || !boardWire(b, wires))
            return false;
        for (int c = 1; c <= Hestra::ChannelsPerBoard; ++c) {
            Struct_Channel r;
            r.channel = (b + 1) * Hestra::ChannelsPerBoardNumber + c;
            r.Type = GetTypeList(r.channel).value(0);
            r.Range = functions.value(c - 1);
            r.Wire = wires.value(c - 1);
            r.Unit = GetUnitList(r.Type).value(0);
            r.MX_B_M = 1.0f;
            r.MX_B_B = 0.0f;
            table << r;
        }
    }
    // The channels asked for, in the order asked, each with its unit where
    // its type offers that unit; none of them: the whole cage.
    QList<Struct_Channel> kept;
    for (const Struct_Channel &asked : qAsConst(channels)) {
        for (const Struct_Channel &r : qAsConst(table)) {
            // A channel whose type does not offer the asked unit is dropped.
            if (r.channel == asked.channel && GetUnitList(r.Type).contains(asked.Unit)) {
                Struct_Channel k = r;
                k.Unit = asked.Unit;
                kept << k;
                break;
            }
        }
    }
    // When nothing asked matches, including an empty request, the whole cage is returned.
    channels = kept.isEmpty() ? table : kept;
    return true;
}

bool CollectionHestra_N::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (channels.isEmpty()) {
        message = QStringLiteral("No Channel！");
        return false;
    }
    for (const Struct_Channel &c : qAsConst(channels)) {
        const int b = board(c.channel);
        // Checks numbers and board presence before any rule check or write.
        if (c.channel <= 0 || b < 0 || b >= Hestra::BoardCount) {
            message = QStringLiteral("Number Error！");
            return false;
        }
        if (!boardPresent[b]) {
            message = QStringLiteral("Card Error！");
            return false;
        }
    }
    // Wiring is written before ranges; each step carries its own error message.
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    return ChannelRules::writeInOrder(
        message, {{"Set Wire Error！", [&] { return setWires(channels); }},
                  {"Set Range Error！", [&] { return setSensorTypes(channels); }}});
}

// ---- Coefficients -----------------------------------------------------------------------------

int CollectionHestra_N::coefficientBlock(int channel)
{
    // Block address adds the board's stride and the position's stride to the coefficient base.
    return Hestra::RegCoefficient + Hestra::BoardStride * board(channel)
         + Hestra::CoefficientStride * position(channel);
}

bool CollectionHestra_N::GetChannelParameter(Struct_Channel &channel)
{
    if (boardOf(channel.channel) < 0)
        return false;
    const Block kind = blockOf(channel.Range);
    QString data;
    if (!readRegisters(coefficientBlock(channel.channel), registersOf(kind), data, once()))
        return false;
    // The doubles, then the two floats (four registers) that end every block.
    const int doubles = (registersOf(kind) - 4) / 4;
    QList<double> d;
    for (int k = 0; k < doubles; ++k)
        d << HexLEToDouble(data.mid(16 * k, 16));
    switch (kind) {
    case Block::Its90:
    case Block::Platinum:
        // R0, A, B, C (, A4, B4) in register order.
        ChannelRules::showPlatinum(channel, d);
        break;
    case Block::Thermistor:
    case Block::Other:
        ChannelRules::showCoefficients(channel, d);
        break;
    case Block::Scale:
        // The first two doubles become the gain and offset floats.
        ChannelRules::showCoefficients(channel, {}, float(d.value(0)), float(d.value(1)));
        break;
    }
    return true;
}

bool CollectionHestra_N::SetChannelParameter(Struct_Channel channel)
{
    if (boardOf(channel.channel) < 0 || moduleAddress.isEmpty())
        return false;
    const Block kind = blockOf(channel.Range);
    QList<double> values;
    switch (kind) {
    case Block::Its90:
    case Block::Platinum: {
        const QString texts[] = {channel.R0_C4, channel.A_C0, channel.B_C1, channel.C_C2,
                                 channel.A4_C5, channel.B4_C6};
        // ITS-90 uses all six texts and the platinum functions the first four; one unparseable
        // text aborts before anything is sent.
        const int count = kind == Block::Its90 ? 6 : 4;
        for (int k = 0; k < count; ++k) {
            double v;
            if (!ChannelRules::parseDouble(texts[k], &v))
                return false;
            values << v;
        }
        break;
    }
    case Block::Thermistor:
    case Block::Other:
        // Other carries two coefficients and the thermistor functions four.
        if (!ChannelRules::readCoefficients(channel, kind == Block::Other ? 2 : 4, values))
            return false;
        break;
    case Block::Scale:
        values << channel.MX_B_M << channel.MX_B_B;
        break;
    }
    QString data;
    for (double v : qAsConst(values))
        data += DoubleToHexLE(v);
    // Every block ends with the same two tail floats.
    data += FloatToHexLE(Hestra::BlockTailLow) + FloatToHexLE(Hestra::BlockTailHigh);
    const bool ok = writeRegisters(coefficientBlock(channel.channel), data, boardWrites());
    // The cage takes a moment to store the block.
    Timing::sleepMs(Hestra::WritePauseMs);
    return ok;
}
