/*
 * Drives a cage of measurement boards over TextLineCollection, where channel number board *
 * BoardFactor + input names one input of one board. Open reads which slots hold boards, and their
 * families, into m_BoardState, m_BoardType and m_BoardCount under m_BoardsMutex; the other methods
 * read them through the boards() snapshot, locate or GetTypeList. Channel state and unit are set
 * per input, while wiring and function are written a whole board at a time by rewriteBoards. Rate
 * and filter are board-wide, so CheckParameters insists on one value of each per board. SetCollect
 * switches scanning on, and each scan read sends its own DATA query.
 */
#include "CollectionHestra_L.h"

#include "ChannelRules.h"
#include "HestraLConstants.h"
#include "StoredWords.h"
#include "Timing.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>

using namespace Words;

namespace {

// Family words kept in m_BoardType. functionsOf and typeOfFamily compare against them and treat
// any other word as NTC.
const QString kNtc = QStringLiteral("NTC");
const QString kRtd = QStringLiteral("RTD");
const QString kTc = QStringLiteral("TC");

// Built once on first use. A word's position in its table is the function code the cage uses, as
// read by getType and sent by setBoardType.
const QStringList &ntcFunctions()
{
    static const QStringList w = TextLineCollection::wordsOf(HestraL::NtcFunctions);
    return w;
}

const QStringList &rtdFunctions()
{
    static const QStringList w = TextLineCollection::wordsOf(HestraL::RtdFunctions);
    return w;
}

const QStringList &tcFunctions()
{
    static const QStringList w = TextLineCollection::wordsOf(HestraL::TcFunctions);
    return w;
}

// The function codes of a board family.
const QStringList &functionsOf(const QString &family)
{
    // RTD and TC pick their own tables, and any other family word falls back to the NTC table.
    if (family == kRtd)
        return rtdFunctions();
    if (family == kTc)
        return tcFunctions();
    return ntcFunctions();
}

const QStringList &wires()
{
    // A word's position plus HestraL::WireFirst is its wire code. getWire reads codes WireFirst to
    // WireAuto through this list, and setBoardWire sends an unknown word as the last entry, Auto.
    static const QStringList w{Wire::Two, Wire::Three, Wire::Four, Wire::Auto};
    return w;
}

QStringList rateWords()
{
    // Gives "1Hz" to "<MaxRate>Hz". Position + 1 is the rate code, so setRate sends "3Hz" as 3 and
    // getRate reads 3 back as "3Hz".
    QStringList out;
    for (int k = 1; k <= HestraL::MaxRate; ++k)
        out << QStringLiteral("%1Hz").arg(k);
    return out;
}

QString familyWord(int code)
{
    // Codes other than FamilyRtd and FamilyTc, unknown ones included, become NTC.
    if (code == HestraL::FamilyRtd)
        return kRtd;
    if (code == HestraL::FamilyTc)
        return kTc;
    return kNtc;
}

StoredWord typeOfFamily(const QString &family)
{
    // The channel type that GetTypeList and GetChannels report for a board family.
    if (family == kRtd)
        return Type::Platinum;
    if (family == kTc)
        return Type::Thermocouple;
    return Type::Thermistor;
}

// Device coefficient k <-> coefficient column, as the cage reads them...
const TextLineCollection::CoefficientColumns kReadPlatinum{4, 0, 1, 2, 5, 6};     // R0 A B C A4 B4
const TextLineCollection::CoefficientColumns kReadThermistor{0, 1, 2, 3, 5, 6};   // A B C D A4 B4
// ... and as SetChannelParameter writes them (-1: written as 0).
const TextLineCollection::CoefficientColumns kWriteIts90{4, 0, 1, 2, 5, 6};
// The write maps follow the editable columns of buildProfile's enable lists. PT and CVD send R0,
// A, B and C; RT and TR send A to D; Other sends only A and B. Any device coefficient beyond these
// goes out as 0.
const TextLineCollection::CoefficientColumns kWritePlatinum{4, 0, 1, 2, -1, -1};
const TextLineCollection::CoefficientColumns kWriteCurve{0, 1, 2, 3, -1, -1};
const TextLineCollection::CoefficientColumns kWriteOther{0, 1, -1, -1, -1, -1};

bool readColumns(const QString &range, TextLineCollection::CoefficientColumns *map)
{
    // The three platinum functions share one read layout, and RT, TR and Other share another. Any
    // other function, such as a thermocouple's, returns false, and GetChannelParameter then leaves
    // every coefficient at 0.
    if (range == Function::ITS90 || range == Function::PT || range == Function::CVD)
        *map = kReadPlatinum;
    else if (range == Function::RT || range == Function::TR || range == Function::Other)
        *map = kReadThermistor;
    else
        return false;
    return true;
}

bool writeColumns(const QString &range, TextLineCollection::CoefficientColumns *map)
{
    // Returns false for functions without coefficients; SetChannelParameter then writes only the
    // scale, rate and filter.
    if (range == Function::ITS90)
        *map = kWriteIts90;
    else if (range == Function::PT || range == Function::CVD)
        *map = kWritePlatinum;
    else if (range == Function::RT || range == Function::TR)
        *map = kWriteCurve;
    else if (range == Function::Other)
        *map = kWriteOther;
    else
        return false;
    return true;
}

CollectorProfile buildProfile()
{
    using Columns = CollectorProfile;
    CollectorProfile p;
    p.models = QStringList{QString::fromLatin1(HestraL::Model)};
    // A channel count for the default slot count only. GetChannelCount gives the count from the
    // boards read at Open.
    p.channelCount = HestraL::DefaultSlots * HestraL::Inputs;
    p.speeds = QStringList{Speed::Standard};
    p.scanTime = 0.1;
    p.links = QStringList{Link::Serial, Link::Network};
    p.bauds = QStringList{QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                          QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                          QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400")};
    p.defaultBaud = QStringLiteral("9600");
    p.filters = QStringList{QStringLiteral("0")};
    // The thermistor lists first: a type the cage has no board for gets its
    // units (and "Auto" as its only function, GetRangeList).
    const QStringList celsiusOhm{Unit::Celsius, Unit::Ohm};
    p.typeLists = {{Type::Thermistor, celsiusOhm, wires(), {Function::RT, Function::TR, Function::Other}},
                   {Type::Platinum, celsiusOhm, wires(), {Function::ITS90, Function::PT, Function::CVD}},
                   {Type::Thermocouple, {Unit::Celsius, Unit::Volt}, wires(), tcFunctions()}};
    p.headers = QStringList{QStringLiteral("A0/B0/A"), QStringLiteral("A1/B1/B"), QStringLiteral("A2/B2/C"),
                            QStringLiteral("A3/B3/D"), QStringLiteral("Rtp"),     QStringLiteral("A4"),
                            QStringLiteral("B4"),      QStringLiteral("MX+B(M)"), QStringLiteral("MX+B(B)"),
                            QStringLiteral("Rate"),    QStringLiteral("Filtering")};
    // Editable columns per function, as header indices. ITS90 adds A4 and B4 (5 and 6) to the
    // platinum set, and every function keeps 7 to 10: the scale, rate and filtering. enableOther
    // covers functions in no list, such as the thermocouple ones, which edit only those four.
    p.enable = {{QStringList{Function::ITS90}, Columns::columns({0, 1, 2, 4, 5, 6, 7, 8, 9, 10})},
                {QStringList{Function::PT, Function::CVD}, Columns::columns({0, 1, 2, 4, 7, 8, 9, 10})},
                {QStringList{Function::RT, Function::TR}, Columns::columns({0, 1, 2, 3, 7, 8, 9, 10})},
                {QStringList{Function::Other}, Columns::columns({0, 1, 7, 8, 9, 10})}};
    p.enableOther = Columns::columns({7, 8, 9, 10});
    p.parameterMask = QList<bool>{false, true, true, true, true, true};
    return p;
}

// Up to 500 reply polls 10 ms apart, about 5 s per reply.
TextLineOptions cageOptions()
{
    TextLineOptions o;
    o.replyPolls = 500;
    o.replyPollMs = 10;
    o.complete = TextLineOptions::Complete::Take;
    return o;
}

RecordedFile::Layout cageFile()
{
    RecordedFile::Layout l;
    l.titles = RecordedFile::Layout::Titles::Board;
    l.offWords = QStringList{QStringLiteral("OFF"), QStringLiteral("ON")};
    l.damagedAsOff = true;
    return l;
}

TextLineSettings cageSettings()
{
    TextLineSettings s;
    s.withFilter = true;
    // Marked with QT_TRANSLATE_NOOP under the TextLineCollection context, so they are looked up
    // there when translated.
    s.done = QT_TRANSLATE_NOOP("TextLineCollection", "设置成功,请断开连接重连。");
    s.failed = QT_TRANSLATE_NOOP("TextLineCollection", "设置失败。");
    return s;
}

} // namespace

const CollectorProfile &CollectionHestra_L::profileRow()
{
    // Built once; the constructor hands it to the base class before any member exists.
    static const CollectorProfile row = buildProfile();
    return row;
}

CollectionHestra_L::CollectionHestra_L()
    : TextLineCollection(profileRow(), cageOptions(), cageFile(), cageSettings()),
      m_BoardCount(HestraL::DefaultSlots)
{
    // Until Open reads the cage, every default slot counts as present and holding an NTC board.
    for (int i = 0; i < HestraL::DefaultSlots; ++i) {
        m_BoardState << true;
        m_BoardType << kNtc;
    }
}

CollectionHestra_L::~CollectionHestra_L() = default;

// ---- Boards --------------------------------------------------------------------------

CollectionHestra_L::Boards CollectionHestra_L::boards() const
{
    // The lists are copied under the lock, so callers loop over a consistent pair without holding
    // the mutex while they talk to the cage.
    QMutexLocker lock(&m_BoardsMutex);
    return Boards{m_BoardState, m_BoardType};
}

bool CollectionHestra_L::locate(int channel, int &board, int &input) const
{
    // Channels below BoardFactor would land on board 0, so they are refused first. Example: 3 *
    // BoardFactor + 5 is board 3, input 5. It is accepted only if board 3 is within the count and
    // present, and 5 is at most Inputs.
    if (channel < HestraL::BoardFactor)
        return false;
    board = channel / HestraL::BoardFactor;
    input = channel % HestraL::BoardFactor;
    QMutexLocker lock(&m_BoardsMutex);
    return board <= m_BoardCount && m_BoardState.value(board - 1) && input >= 1 && input <= HestraL::Inputs;
}

QString CollectionHestra_L::onBoard(const char *keyword, int board)
{
    // For example, ("RATE:", 2) gives "RATE:BOARD2".
    return QString::fromLatin1(keyword) + QStringLiteral("BOARD") + QString::number(board);
}

bool CollectionHestra_L::readBoards()
{
    QString reply;
    // The state reply has one field per slot, and a nonzero field means a board is there. The type
    // reply must have the same number of fields, one family code per slot.
    if (!query(queryLine(QStringLiteral("ROUT:CHAN:STAT")), reply))
        return false;
    if (reply.startsWith(QLatin1String("ERROR")))
        return refuse("板卡状态异常：", reply);
    QList<bool> present;
    for (const QString &f : reply.split(QLatin1Char(','), Qt::KeepEmptyParts)) {
        int code = 0;
        if (!codeIn(f, 0, 999999999, &code))
            return refuse("板卡状态异常：", reply);
        present << (code != 0);
    }
    if (!query(queryLine(QStringLiteral("TYPE:BOARD")), reply))
        return false;
    if (reply.startsWith(QLatin1String("ERROR")))
        return refuse("板卡类型异常：", reply);
    const QStringList fields = reply.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() != present.size())
        return refuse("板卡类型异常：", reply);
    QStringList families;
    for (const QString &f : fields) {
        int code = 0;
        if (!codeIn(f, 0, 999999999, &code))
            return refuse("板卡类型异常：", reply);
        families << familyWord(code);
    }
    // The shared lists are replaced only after both replies have parsed, so any failure keeps the
    // boards from before. m_BoardCount counts every reported slot, empty ones included.
    QMutexLocker lock(&m_BoardsMutex);
    m_BoardCount = present.size();
    m_BoardState = present;
    m_BoardType = families;
    return true;
}

// ---- Link ------------------------------------------------------------------------------

bool CollectionHestra_L::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // Opens and identifies the link using the scan-off command REAL:STAT 0, then reads the boards.
    if (!openIdentified(link, address, baudOrPort, setterLine(QStringLiteral("REAL:STAT"), {QStringLiteral("0")}),
                        "Set Scan Error", QString(), result))
        return false;
    // A failed board read tears the link down like any other open failure.
    if (!readBoards()) {
        result = QStringLiteral("Card State Error");
        emit Close_signals();
        return false;
    }
    return IsOpen();
}

bool CollectionHestra_L::Close()
{
    // Switches scanning off first. Its result is ignored, so closeLink always runs.
    setScan(false);   // fails at once on a link that is already closed
    return closeLink();
}

bool CollectionHestra_L::setScan(bool on)
{
    return set(setterLine(QStringLiteral("REAL:STAT"), {on ? QStringLiteral("1") : QStringLiteral("0")}));
}

// ---- Lists -------------------------------------------------------------------------------

int CollectionHestra_L::GetChannelCount()
{
    QMutexLocker lock(&m_BoardsMutex);
    // Counts inputs on present boards only: three present slots give 3 * Inputs, whatever
    // m_BoardCount is.
    return HestraL::Inputs * int(std::count(m_BoardState.cbegin(), m_BoardState.cend(), true));
}

QStringList CollectionHestra_L::GetChannelList()
{
    const Boards b = boards();
    QStringList list;
    // Numbers ascend: slot s gives (s + 1) * BoardFactor + 1 up to + Inputs, and absent slots are
    // skipped.
    for (int slot = 0; slot < b.present.size(); ++slot) {
        if (!b.present[slot])
            continue;
        for (int c = 1; c <= HestraL::Inputs; ++c)
            list << QString::number((slot + 1) * HestraL::BoardFactor + c);
    }
    return list;
}

QStringList CollectionHestra_L::GetTypeList(int channel)
{
    const int board = channel / HestraL::BoardFactor;
    QMutexLocker lock(&m_BoardsMutex);
    // Boards outside 1 to m_BoardCount, including channels below BoardFactor, report Thermistor.
    // An empty slot still reports its recorded family.
    if (board < 1 || board > m_BoardCount)
        return QStringList{Type::Thermistor};
    return QStringList{typeOfFamily(m_BoardType.value(board - 1))};
}

QStringList CollectionHestra_L::GetRangeList(QString type)
{
    if (type != Type::Thermistor && type != Type::Platinum && type != Type::Thermocouple)
        return QStringList{Function::Auto};
    return TextLineCollection::GetRangeList(type);
}

bool CollectionHestra_L::GetParameter1List(QString, QStringList &items)
{
    items = rateWords();
    return true;
}

bool CollectionHestra_L::GetParameter2List(QString, QStringList &items)
{
    items = CollectorProfile::numbers(HestraL::MaxFilter + 1);
    return true;
}

bool CollectionHestra_L::CheckParameters(QList<Struct_Channel> channels, QString &message)
{
    // Both go into board commands ("RATE:BOARD<b> k", "FILT:BOARD<b> n"):
    // only the offered values, whatever a coefficient workbook holds.
    const QStringList rates = rateWords();
    for (const Struct_Channel &c : qAsConst(channels)) {
        if (!rates.contains(c.Parameter1)) {
            message = tr("通道%1的速率无效：%2").arg(c.channel).arg(c.Parameter1);
            return false;
        }
        if (!codeIn(c.Parameter2, 0, HestraL::MaxFilter)) {
            message = tr("通道%1的滤波次数无效：%2").arg(c.channel).arg(c.Parameter2);
            return false;
        }
    }
    // Second pass, board by board: each board's channels may carry only one distinct rate and one
    // distinct filter. For example, inputs 1 and 2 of board 2 with "5Hz" and "10Hz" are refused.
    // Channels below BoardFactor, or on boards past the slot count, are skipped.
    const int slotCount = boards().present.size();
    for (int board = 1; board <= slotCount; ++board) {
        QStringList rate;
        QStringList filter;
        for (const Struct_Channel &c : qAsConst(channels)) {
            if (c.channel / HestraL::BoardFactor != board || c.channel < HestraL::BoardFactor)
                continue;
            if (!rate.contains(c.Parameter1))
                rate << c.Parameter1;
            if (!filter.contains(c.Parameter2))
                filter << c.Parameter2;
        }
        if (rate.size() > 1) {
            message = tr("同一个板卡的速率需要相同！");
            return false;
        }
        if (filter.size() > 1) {
            message = tr("同一个板卡的滤波次数需要相同！");
            return false;
        }
    }
    return true;
}

// ---- Clock and scans ------------------------------------------------------------------

bool CollectionHestra_L::SetTime(QDateTime)
{
    // The cage is not sent the time; the call succeeds without sending anything.
    return true;
}

bool CollectionHestra_L::RequestData()
{
    // Nothing to send here: getOneData issues the DATA query on each read.
    return true;
}

bool CollectionHestra_L::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    if (channels.isEmpty())
        return false;
    // Every channel must locate to an input of a present board. One bad number fails before
    // anything is stored or sent.
    for (const Struct_Channel &c : qAsConst(channels)) {
        int board = 0;
        int input = 0;
        if (!locate(c.channel, board, input))
            return false;
    }
    m_ActiveChannels = channels;
    // Scanning is switched on only after the list is stored.
    return setScan(true);
}

bool CollectionHestra_L::getOneData(QList<double> &values)
{
    QString reply;
    if (!WriteData(queryLine(QStringLiteral("DATA"))) || !ReadData(reply))
        return false;
    // The cage sends its switched-on inputs in board and input order, which
    // is ascending channel order: parseScan hands them back in list order.
    return parseScan(reply, m_ActiveChannels, values);
}

bool CollectionHestra_L::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

bool CollectionHestra_L::ReadOneScan(QList<double> &values)
{
    // ReadOneScan and ReadScan both send a fresh DATA query and read once.
    return getOneData(values);
}

// ---- Input commands -----------------------------------------------------------------------

namespace {
QStringList inputSet(int input)
{
    // Wraps one input as the selector list of a board command.
    return QStringList{QString::number(input)};
}
} // namespace

bool CollectionHestra_L::getChannelState(int board, int input, bool &on)
{
    QString reply;
    if (!query(queryLine(onBoard("ROUT:CHAN:STAT:", board), inputSet(input)), reply))
        return false;
    // Only exactly "0" or "1" is accepted, and "1" means on.
    if (reply != QLatin1String("0") && reply != QLatin1String("1"))
        return refuse("通道状态异常：", reply);
    on = reply == QLatin1String("1");
    return true;
}

bool CollectionHestra_L::getUnit(int board, int input, bool &temperatureUnit)
{
    QString reply;
    if (!query(queryLine(onBoard("TEMP:VOLT:", board), inputSet(input)), reply))
        return false;
    if (reply != QLatin1String("0") && reply != QLatin1String("1"))
        return refuse("单位异常：", reply);
    // "0" means the temperature unit and "1" the other one; setUnit writes the same mapping.
    temperatureUnit = reply == QLatin1String("0");
    return true;
}

bool CollectionHestra_L::getType(int board, int input, const QString &family, QString &function)
{
    QString reply;
    if (!query(queryLine(onBoard("TEMP:TYPE:", board), inputSet(input)), reply))
        return false;
    int code = 0;
    // "ERROR", "NO BOARD" and anything else that is no code.
    if (!codeIn(reply, 0, 999999999, &code))
        return refuse("通道类型异常：", reply);
    const QStringList &table = functionsOf(family);
    // Codes past the table take its last word: with four words, code 9 gives index 3. codeIn has
    // already kept negative codes out.
    function = table[qMin(code, table.size() - 1)];
    return true;
}

bool CollectionHestra_L::getWire(int board, int input, QString &wire)
{
    QString reply;
    if (!query(queryLine(onBoard("WIRE:", board), inputSet(input)), reply))
        return false;
    int code = 0;
    if (!codeIn(reply, HestraL::WireFirst, HestraL::WireAuto, &code))
        return refuse("接线方式异常：", reply);
    // codeIn bounds the code to WireFirst..WireAuto before it indexes the list.
    wire = wires()[code - HestraL::WireFirst];
    return true;
}

bool CollectionHestra_L::getCoef(int board, int input, QList<double> &values)
{
    // Reads the input's six coefficients in device order; the read maps then place them into
    // columns.
    return getCoefficients(onBoard("TEMP:COEF:", board), QString::number(input), 6, values);
}

bool CollectionHestra_L::getRate(int board, QString &rate)
{
    QString reply;
    if (!query(queryLine(onBoard("RATE:", board)), reply))
        return false;
    int k = 0;
    if (!codeIn(reply, 1, HestraL::MaxRate, &k))
        return refuse("速率异常：", reply);
    // The code becomes the rateWords text, so 4 gives "4Hz".
    rate = QStringLiteral("%1Hz").arg(k);
    return true;
}

bool CollectionHestra_L::getFiltering(int board, QString &count)
{
    QString reply;
    if (!query(queryLine(onBoard("FILT:", board)), reply))
        return false;
    if (!codeIn(reply, 0, HestraL::MaxFilter))
        return refuse("滤波次数异常：", reply);
    // The reply text itself is kept, and setFiltering compares this text with the wanted count.
    count = reply;
    return true;
}

bool CollectionHestra_L::setChannelState(int board, int input, bool on)
{
    return set(setterLine(onBoard("ROUT:CHAN:STAT:", board), {on ? QStringLiteral("1") : QStringLiteral("0")},
                          inputSet(input)));
}

bool CollectionHestra_L::setUnit(int board, int input, bool temperatureUnit)
{
    return set(setterLine(onBoard("TEMP:VOLT:", board), {temperatureUnit ? QStringLiteral("0") : QStringLiteral("1")},
                          inputSet(input)));
}

bool CollectionHestra_L::setRate(int board, const QString &rate)
{
    QString held;
    // Reads the board's rate first and sends nothing if it already matches. The rate applies to
    // every input on the board.
    if (!getRate(board, held))
        return false;
    if (held == rate)
        return true;
    const int k = rateWords().indexOf(rate) + 1;
    if (k < 1)
        return false;   // refused before anything was sent (CheckParameters, SetChannelParameter)
    return set(setterLine(onBoard("RATE:", board), {QString::number(k)}));
}

bool CollectionHestra_L::setFiltering(int board, const QString &count)
{
    QString held;
    // Same read-then-write pattern as setRate. A count outside 0 to MaxFilter is refused only
    // after the read.
    if (!getFiltering(board, held))
        return false;
    if (held == count)
        return true;
    if (!codeIn(count, 0, HestraL::MaxFilter))
        return false;
    return set(setterLine(onBoard("FILT:", board), {count}));
}

bool CollectionHestra_L::setBoardType(int board, const QString &family, const QStringList &functions)
{
    // Sends one function code per input, in input order, with selector 1:8. functions holds one
    // word per input, as rewriteBoards supplies.
    const QStringList &table = functionsOf(family);
    QStringList codes;
    for (const QString &f : functions) {
        const int i = table.indexOf(f);
        // A word outside the family's table: the code the cage reads back as its last word.
        codes << QString::number(i < 0 ? table.size() - 1 : i);
    }
    return set(setterLine(onBoard("TEMP:TYPE:", board), codes, {QStringLiteral("1:8")}));
}

bool CollectionHestra_L::setBoardWire(int board, const QStringList &wiring)
{
    // A wire code is WireFirst plus the word's position, and an unknown word is sent as Auto.
    QStringList codes;
    for (const QString &w : wiring) {
        const int i = wires().indexOf(w);
        codes << QString::number(HestraL::WireFirst + (i < 0 ? wires().size() - 1 : i));
    }
    return set(setterLine(onBoard("WIRE:", board), codes, {QStringLiteral("1:8")}));
}

// For each present board, reads every input's current value and skips the board when kept is set
// and input 1 holds it. It then lays the requested channels' field over the read values and writes
// the whole list only if something changed. Example: a board reading two-wire on every input, with
// input 3 asked for four-wire, gets the read list back with only position 3 changed.
bool CollectionHestra_L::rewriteBoards(const QList<Struct_Channel> &channels, QString Struct_Channel::*field,
                                       const InputRead &read, const BoardWrite &write, const QString &kept)
{
    const Boards b = boards();
    for (int slot = 0; slot < b.present.size(); ++slot) {
        if (!b.present[slot])
            continue;
        const int board = slot + 1;
        const QString family = b.family.value(slot);
        QStringList held;
        for (int c = 1; c <= HestraL::Inputs; ++c) {
            QString v;
            if (!read(board, family, c, v))
                return false;
            held << v;
        }
        if (!kept.isEmpty() && held.first() == kept)
            continue;
        QStringList wanted = held;
        // channel % BoardFactor - 1 is the input's position; SetChannels checks that inputs lie
        // between 1 and Inputs before this runs.
        for (const Struct_Channel &ch : channels)
            if (ch.channel / HestraL::BoardFactor == board)
                wanted[ch.channel % HestraL::BoardFactor - 1] = ch.*field;
        if (wanted == held)
            continue;
        if (!write(board, family, wanted))
            return false;
        // A 300 ms pause after each board written, before the next board is queried.
        Timing::sleepMs(300);
    }
    return true;
}

// Only input 1 is compared with Auto, so a board whose first input reads Auto is skipped as a
// whole.
bool CollectionHestra_L::setWires(const QList<Struct_Channel> &channels)
{
    // The board finds its wiring itself: left alone.
    return rewriteBoards(
        channels, &Struct_Channel::Wire,
        [this](int board, const QString &, int input, QString &w) { return getWire(board, input, w); },
        [this](int board, const QString &, const QStringList &wanted) { return setBoardWire(board, wanted); },
        Wire::Auto);
}

bool CollectionHestra_L::setTypes(const QList<Struct_Channel> &channels)
{
    // No kept word: every present board is compared and is rewritten when its functions differ.
    return rewriteBoards(
        channels, &Struct_Channel::Range,
        [this](int board, const QString &family, int input, QString &f) { return getType(board, input, family, f); },
        [this](int board, const QString &family, const QStringList &wanted) {
            return setBoardType(board, family, wanted);
        },
        QString());
}

// ---- Channel configuration -------------------------------------------------------------

bool CollectionHestra_L::GetChannels(QList<Struct_Channel> &channels)
{
    // Queries the state of every input on every present board. Only inputs that are on are then
    // asked for unit, function and wire, and any failure ends the whole read.
    const Boards b = boards();
    QList<Struct_Channel> result;
    for (int slot = 0; slot < b.present.size(); ++slot) {
        if (!b.present[slot])
            continue;
        const int board = slot + 1;
        for (int c = 1; c <= HestraL::Inputs; ++c) {
            Struct_Channel ch;
            ch.channel = board * HestraL::BoardFactor + c;
            ch.Type = GetTypeList(ch.channel).value(0);
            ch.MX_B_M = 1.0f;
            ch.MX_B_B = 0.0f;
            bool on = false;
            if (!getChannelState(board, c, on))
                return false;
            if (!on)
                continue;
            bool temperature = true;
            if (!getUnit(board, c, temperature) || !getType(board, c, b.family.value(slot), ch.Range)
                || !getWire(board, c, ch.Wire))
                return false;
            // Uses unit index 0 for temperature and 1 otherwise, in the type's unit list.
            ch.Unit = GetUnitList(ch.Type).value(temperature ? 0 : 1);
            result << ch;
        }
    }
    channels = result;
    return true;
}

bool CollectionHestra_L::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    // Checks the numbers before any command. An empty list, a channel below BoardFactor, a board
    // past the slot count or an input outside 1 to Inputs gives "Number Error！"; an empty slot
    // gives "Card Error！".
    if (channels.isEmpty()) {
        message = QStringLiteral("No Channel！");
        return false;
    }
    for (const Struct_Channel &c : qAsConst(channels)) {
        int board = c.channel / HestraL::BoardFactor;
        const int input = c.channel % HestraL::BoardFactor;
        const Boards b = boards();
        if (c.channel < HestraL::BoardFactor || board > b.present.size() || input < 1 || input > HestraL::Inputs) {
            message = QStringLiteral("Number Error！");
            return false;
        }
        if (!b.present.value(board - 1)) {
            message = QStringLiteral("Card Error！");
            return false;
        }
    }
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    using W = ChannelRules::ChannelWrite;
    // The steps run in this order: *RST, then each channel's state and unit, then wiring and
    // functions board by board. The lambdas hold channels by reference, and it is a local that
    // outlives writeInOrder.
    const QList<W> writes{
        W{"set Clean Channel Error！", [this] { return set(QStringLiteral("*RST\r\n")); }},
        W{"Set Channel State Error！",
          [&] {
              for (const Struct_Channel &c : qAsConst(channels)) {
                  const int board = c.channel / HestraL::BoardFactor;
                  const int input = c.channel % HestraL::BoardFactor;
                  const int unit = GetUnitList(c.Type).indexOf(c.Unit);
                  // The unit must be the type's first or second unit, with index 0 the temperature
                  // unit. Any other index fails the step, including -1 for a unit that is not
                  // listed.
                  if (unit < 0 || unit > 1 || !setChannelState(board, input, true) || !setUnit(board, input, unit == 0))
                      return false;
              }
              return true;
          }},
        W{"Set Wire Error！", [&] { return setWires(channels); }},
        W{"Set Range Error！",
          [&] {
              // The boards take their new wiring before their functions.
              Timing::sleepMs(300);
              return setTypes(channels);
          }},
    };
    return ChannelRules::writeInOrder(message, writes);
}

bool CollectionHestra_L::GetChannelParameter(Struct_Channel &channel)
{
    int board = 0;
    int input = 0;
    if (!locate(channel.channel, board, input))
        return false;
    // Works on a copy, so channel changes only when every query has succeeded.
    Struct_Channel read = channel;
    for (QString *text : {&read.A_C0, &read.B_C1, &read.C_C2, &read.D_C3, &read.R0_C4, &read.A4_C5, &read.B4_C6})
        *text = ChannelRules::coefficientText(0.0);
    CoefficientColumns columns;
    // Example: for PT, device coefficient 0 lands in column 4 (R0_C4), and coefficients 1 to 3
    // land in A_C0 to C_C2.
    if (readColumns(channel.Range, &columns)) {
        QList<double> values;
        if (!getCoef(board, input, values))
            return false;
        coefficientsInto(read, columns, values);
    }
    // Scale, rate and filter are read for every function. Rate and filter belong to the board and
    // are shared by all its inputs.
    if (!getScaleOn(onBoard("CALC:SCAL:GAIN:", board), onBoard("CALC:SCAL:OFFS:", board), QString::number(input),
                    read.MX_B_M, read.MX_B_B)
        || !getRate(board, read.Parameter1) || !getFiltering(board, read.Parameter2))
        return false;
    channel = read;
    return true;
}

bool CollectionHestra_L::SetChannelParameter(Struct_Channel channel)
{
    int board = 0;
    int input = 0;
    if (!locate(channel.channel, board, input))
        return false;
    // Everything the operator or a workbook gave is checked before the
    // first write.
    if (!rateWords().contains(channel.Parameter1) || !codeIn(channel.Parameter2, 0, HestraL::MaxFilter)) {
        qDebug() << "速率或滤波次数无效：" << channel.Parameter1.left(kLogBytes) << channel.Parameter2.left(kLogBytes);
        return false;
    }
    CoefficientColumns columns;
    // When writeColumns returns false, as for thermocouple functions or Auto, the coefficients are
    // skipped, but the scale, rate and filter are still written.
    const bool coefficients = writeColumns(channel.Range, &columns);
    QList<double> values;
    // coefficientsFrom runs before the first write, so a failure there sends nothing.
    if (coefficients && !coefficientsFrom(channel, columns, GetParameterEnable(channel.Range), values))
        return false;
    if (coefficients && !setCoefficients(onBoard("TEMP:COEF:", board), QString::number(input), values))
        return false;
    // The scale is written with 'g' formatting. Rate and filter change the whole board and are
    // sent only when they differ from what it holds.
    if (!setScaleOn(onBoard("CALC:SCAL:GAIN:", board), onBoard("CALC:SCAL:OFFS:", board), QString::number(input),
                    channel.MX_B_M, channel.MX_B_B, 'g')
        || !setRate(board, channel.Parameter1) || !setFiltering(board, channel.Parameter2))
        return false;
    // The board stores its settings before it takes the next command.
    Timing::sleepMs(200);
    return true;
}
