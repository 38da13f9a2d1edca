/*
 * Simulates a Hestra L card cage in which each slot holds a board of one family or stands empty,
 * with HestraL::Inputs inputs per board. respondLocked() first lets answeredAhead() parse the line
 * and answer the shared settings. It then handles cage-wide keywords, and finally keywords of the
 * form "STEM:BOARD<b>" that address one board or its inputs. inputAt() is the bounds and
 * empty-slot check behind the per-input accessors, and every accessor takes mutex_.
 */
#include "SimHestraL.h"

#include "HestraLConstants.h"

#include <QMutexLocker>

#include <cmath>

namespace {

using namespace SimTextChannels;
const QByteArray &kOk = SimTextReply::ok;
const QByteArray &kError = SimTextReply::error;
// This is the reply when a board keyword names an existing slot that holds no board.
const QByteArray kNoBoard = "NO BOARD";

// Highest function code per family: thermistor and platinum 0-2, thermocouple 0-3.
int lastFunction(int family)
{
    return family == HestraL::FamilyTc ? 3 : 2;
}

// Board and input are both 1-based; board 2, input 3 reads 22.3.
double defaultTemperature(int board, int input)
{
    return 20.0 + board + 0.1 * input;
}

// On a thermocouple board, board 1 input 2 gives 0.003. Any family that is neither platinum nor
// thermocouple gets 10000 - 100 c.
double defaultMeasured(int family, int board, int input)
{
    if (family == HestraL::FamilyRtd)
        return 100.0 + 0.5 * input;
    if (family == HestraL::FamilyTc)
        return 0.001 * (board + input);
    return 10000.0 - 100.0 * input;
}

// "KEY:BOARD<b>": the keyword before "BOARD" and b; false when the keyword
// names no board.
bool boardKeyword(const QByteArray &keyword, QByteArray *stem, int *board)
{
    // The last "BOARD" is used, and at least one character must follow it. The stem keeps its
    // trailing colon: "RATE:BOARD2" gives "RATE:" and 2, while a bare "TYPE:BOARD" fails.
    const int at = keyword.lastIndexOf("BOARD");
    if (at < 0 || at + 5 >= keyword.size())
        return false;
    *stem = keyword.left(at);
    return SimTextCommand::code(keyword.mid(at + 5), 1, 99999, board);
}

} // namespace

SimTextModel SimHestraL::modelRow()
{
    SimTextModel row;
    row.name = QString::fromLatin1(HestraL::Model);
    row.description = QStringLiteral("Hestra L card cage, 12 slots (boards 1-3: thermistor, platinum, thermocouple)");
    row.channelCount = 3 * HestraL::Inputs;
    row.scanRequest.clear();   // "DATA?" is sent by the read itself
    row.make = [](const SimTextModel &) { return std::make_unique<SimHestraL>(); };
    return row;
}

SimHestraL::SimHestraL()
{
    settings_.identity = "HESTRA-L 12-SLOT HL240107";
    settings_.version = "L1.4.2";
    settings_.bauds << "230400";
    settings_.network = "192.168.1.120;255.255.255.0;5025";
    settings_.hasClock = false;
    // Slots 1-3 get families 0, 1 and 2 and are filled; the remaining slots keep Board's defaults
    // and are not filled.
    slots_.resize(HestraL::DefaultSlots);
    for (int s = 0; s < 3; ++s) {
        slots_[s].family = s;
        fill(s);
    }
}

void SimHestraL::fill(int slot)
{
    Board &b = slots_[slot];
    b.rate = 1;
    b.filter = 0;
    // A fresh vector puts every input back to Input's defaults before the readings are set.
    b.inputs = QVector<Input>(HestraL::Inputs);
    for (int c = 1; c <= HestraL::Inputs; ++c) {
        Input &in = b.inputs[c - 1];
        in.temperature = defaultTemperature(slot + 1, c);
        in.measured = defaultMeasured(b.family, slot + 1, c);
        // Shifting the first coefficient by 0.01 per input number makes each input's list differ.
        in.coefficients[0] += 0.01 * c;
    }
}

const SimHestraL::Input *SimHestraL::inputAt(int board, int input) const
{
    // Returns null for a board outside the cage, an empty slot (family below 0) or an input
    // outside 1..Inputs.
    if (board < 1 || board > slots_.size() || slots_[board - 1].family < 0 || input < 1 || input > HestraL::Inputs)
        return nullptr;
    return &slots_[board - 1].inputs[input - 1];
}

SimHestraL::Input *SimHestraL::inputAt(int board, int input)
{
    // The writable overload reuses the const check and casts the result back.
    return const_cast<Input *>(static_cast<const SimHestraL *>(this)->inputAt(board, input));
}

QByteArray SimHestraL::reportedText(const Board &, const Input &in) const
{
    // Unit flag 0 reports the temperature and any other flag the measured value, with gain and
    // offset applied.
    const double base = in.unit == 0 ? in.temperature : in.measured;
    return QByteArray::number(in.gain * base + in.offset, 'g', 10);
}

void SimHestraL::live(double seconds)
{
    QMutexLocker lock(&mutex_);
    for (int s = 0; s < slots_.size(); ++s) {
        Board &b = slots_[s];
        for (int c = 1; c <= b.inputs.size(); ++c) {
            // The phase s * 8 + c keeps inputs of different slots apart. Values restart from their
            // defaults, so a setReading value holds only until the next call.
            const double wave = std::sin(seconds / 7.0 + s * 8 + c);
            b.inputs[c - 1].temperature = defaultTemperature(s + 1, c) + 0.3 * wave;
            b.inputs[c - 1].measured = defaultMeasured(b.family, s + 1, c) * (1.0 + 0.002 * wave);
        }
    }
}

QByteArray SimHestraL::respondLocked(const QByteArray &line, SimProtocol::Link link, bool *silent)
{
    SimTextCommand c;
    QByteArray reply;
    if (answeredAhead(line, HestraL::Inputs, link, silent, c, reply))
        return reply;
    const QByteArray &k = c.keyword;

    // "DATA?" answers only while this flag is set; neither *RST nor setSlots changes it.
    if (k == "REAL:STAT" && c.plainSetter() && (c.argument == "0" || c.argument == "1")) {
        scanning_ = c.argument == "1";
        return kOk;
    }
    if (k == "*RST" && c.plainSetter() && c.argument.isEmpty()) {
        for (Board &b : slots_)
            for (Input &in : b.inputs)
                in.on = false;
        return kOk;
    }
    // One entry per slot: "1" where a board sits, whichever inputs are on.
    if (k == "ROUT:CHAN:STAT" && c.plainQuery()) {
        QList<QByteArray> out;
        for (const Board &b : qAsConst(slots_))
            out << (b.family < 0 ? "0" : "1");
        return out.join(',');
    }
    if (k == "TYPE:BOARD" && c.plainQuery()) {
        QList<QByteArray> out;
        for (const Board &b : qAsConst(slots_))
            out << QByteArray::number(qMax(0, b.family));
        return out.join(',');
    }
    // Readings go slot by slot, then input by input, with no placeholders for inputs that are off
    // or slots that are empty.
    if (k == "DATA" && c.plainQuery()) {
        if (!scanning_)
            return kError;
        QList<QByteArray> out;
        for (const Board &b : qAsConst(slots_))
            for (const Input &in : b.inputs)
                if (b.family >= 0 && in.on)
                    out << reportedText(b, in);
        return out.join(',');
    }

    QByteArray stem;
    int number = 0;
    // boardKeyword already ensures a number of at least 1, so only the upper bound is checked
    // here.
    if (!boardKeyword(k, &stem, &number) || number > slots_.size())
        return kError;
    Board &board = slots_[number - 1];
    if (board.family < 0)
        return kNoBoard;

    // Per board.
    if (stem == "RATE:" || stem == "FILT:") {
        // Rate accepts 1..10 and filter accepts 0..15.
        int &field = stem == "RATE:" ? board.rate : board.filter;
        if (c.plainQuery())
            return QByteArray::number(field);
        int v = 0;
        if (c.plainSetter() && SimTextCommand::code(c.argument, stem == "RATE:" ? 1 : 0, stem == "RATE:" ? 10 : 15, &v)) {
            field = v;
            return kOk;
        }
        return kError;
    }

    // Per input: a query of one input, a setter of one input ("v,(@c)") or of
    // the board ("v1,...,v8,(@1:8)").
    auto perInput = [&](auto get, auto accept, auto store) -> QByteArray {
        // A query has to name exactly one input; a setter may cover several inputs and is left to
        // perChannel.
        if (c.channelQuery() && !c.one())
            return kError;
        return perChannel(c, board.inputs, true, get, accept, store);
    };

    if (stem == "ROUT:CHAN:STAT:")
        return perInput([](const Input &in) { return QByteArray(in.on ? "1" : "0"); }, codeIn(0, 1),
                        [](Input &in, const QByteArray &v) { in.on = v == "1"; });
    if (stem == "TEMP:VOLT:")
        return perInput([](const Input &in) { return QByteArray::number(in.unit); }, codeIn(0, 1),
                        [](Input &in, const QByteArray &v) { in.unit = v.toInt(); });
    // The allowed range follows the board's family: 0..3 on thermocouple boards and 0..2 on the
    // others.
    if (stem == "TEMP:TYPE:")
        return perInput([](const Input &in) { return QByteArray::number(in.function); },
                        codeIn(0, lastFunction(board.family)),
                        [](Input &in, const QByteArray &v) { in.function = v.toInt(); });
    if (stem == "WIRE:")
        return perInput([](const Input &in) { return QByteArray::number(in.wire); },
                        codeIn(HestraL::WireFirst, HestraL::WireAuto),
                        [](Input &in, const QByteArray &v) { in.wire = v.toInt(); });
    if (stem == "CALC:SCAL:GAIN:" || stem == "CALC:SCAL:OFFS:") {
        double Input::*field = stem == "CALC:SCAL:GAIN:" ? &Input::gain : &Input::offset;
        // Values print with 10 significant digits; a setter accepts whatever isNumber accepts.
        return perInput([field](const Input &in) { return QByteArray::number(in.*field, 'g', 10); }, isNumber,
                        [field](Input &in, const QByteArray &v) { in.*field = v.toDouble(); });
    }
    if (stem == "TEMP:COEF:")
        return c.one() ? coefficientList(c, board.inputs[c.one() - 1].coefficients, 6) : kError;
    return kError;
}

// ---- State ----------------------------------------------------------------------------------

bool SimHestraL::scanning() const { QMutexLocker l(&mutex_); return scanning_; }
int SimHestraL::slotCount() const { QMutexLocker l(&mutex_); return slots_.size(); }

// Replaces the whole cage: every slot starts from a new Board, families below 0 stay empty and
// unfilled, and all earlier input state is lost.
void SimHestraL::setSlots(const QList<int> &families)
{
    QMutexLocker l(&mutex_);
    slots_ = QVector<Board>(families.size());
    for (int s = 0; s < families.size(); ++s) {
        slots_[s].family = families[s];
        if (families[s] >= 0)
            fill(s);
    }
}

bool SimHestraL::inputOn(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in && in->on; }
void SimHestraL::setInputOn(int b, int c, bool on) { QMutexLocker l(&mutex_); if (Input *in = inputAt(b, c)) in->on = on; }
// For an invalid board or input, the code getters return -1, gain and offset return 0, the switch
// returns false and coefficients return an empty list.
int SimHestraL::unitFlag(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? in->unit : -1; }
int SimHestraL::function(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? in->function : -1; }
void SimHestraL::setFunction(int b, int c, int code) { QMutexLocker l(&mutex_); if (Input *in = inputAt(b, c)) in->function = code; }
int SimHestraL::wire(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? in->wire : -1; }
void SimHestraL::setWire(int b, int c, int code) { QMutexLocker l(&mutex_); if (Input *in = inputAt(b, c)) in->wire = code; }
float SimHestraL::gain(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? float(in->gain) : 0.0f; }
float SimHestraL::offset(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? float(in->offset) : 0.0f; }
QList<double> SimHestraL::coefficients(int b, int c) const { QMutexLocker l(&mutex_); const Input *in = inputAt(b, c); return in ? in->coefficients : QList<double>(); }

// Only the slot range is checked, not the family, so an empty slot returns whatever rate it holds.
int SimHestraL::rate(int board) const
{
    QMutexLocker l(&mutex_);
    return board >= 1 && board <= slots_.size() ? slots_[board - 1].rate : -1;
}

int SimHestraL::filterCount(int board) const
{
    QMutexLocker l(&mutex_);
    return board >= 1 && board <= slots_.size() ? slots_[board - 1].filter : -1;
}

void SimHestraL::setReading(int b, int c, double value)
{
    QMutexLocker l(&mutex_);
    if (Input *in = inputAt(b, c))
        (in->unit == 0 ? in->temperature : in->measured) = value;
}

double SimHestraL::reported(int b, int c) const
{
    QMutexLocker l(&mutex_);
    const Input *in = inputAt(b, c);
    // slots_[b - 1] is in range whenever inputAt returned non-null.
    return in ? reportedText(slots_[b - 1], *in).toDouble() : 0.0;
}
