/*
 * Implements the family's register-level operations on a model row: channel positions, enable
 * masks, packed per-channel codes, the module-wide function word, speed, and the value, resistance
 * and coefficient blocks. Channel numbers map to positions through channelNumbers, built once from
 * the row, and those positions index the mask bits and the packed codes. Every code write is a
 * read-modify-write. setChannelCodes reads the whole code block, changes only the listed positions
 * through setCodeAt and writes all bytes back. Wiring, function-code and per-type writes all share
 * that path. Writes that need the module address refuse when it is empty.
 */
#include "ArvelCollection.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "StoredWords.h"

using namespace Words;

ArvelCollection::ArvelCollection(const ArvelModel &row) : ModbusHexCollection(row), model(row)
{
    // Positions follow the row's channel texts in order; "101" becomes 101, so channelIndex finds
    // a channel by number, not by text.
    for (const QString &n : row.channelList())
        channelNumbers << n.toInt();
}

// ---- Units and channels -----------------------------------------------------------

bool ArvelCollection::isValueUnit(const QString &unit) const
{
    return model.valueUnits.contains(unit);
}

bool ArvelCollection::needsResistance(const QString &unit) const
{
    // With no resistance units listed, every unit other than Celsius asks for the resistance read.
    if (model.resistanceUnits.isEmpty())
        return unit != Words::Unit::Celsius;
    return model.resistanceUnits.contains(unit);
}

int ArvelCollection::channelIndex(int channel) const
{
    // Zero or negative channels return −1 without a search; indexOf also gives −1 for a channel
    // the row lacks.
    return channel > 0 ? channelNumbers.indexOf(channel) : -1;
}

int ArvelCollection::channelAt(int index) const
{
    return channelNumbers.value(index);
}

// ---- Enable masks ---------------------------------------------------------------------

bool ArvelCollection::getChannelMask32(quint32 &mask)
{
    TryPolicy p;
    p.tries = options.maskReadTries;
    QString data;
    if (!readRegisters(Arvel::RegEnableMask32, 2, data, p))
        return false;
    // Two registers arrive as eight hex characters; the 4 bytes decode least-significant first.
    mask = quint32(hexLEToUInt(data, 4));
    return true;
}

bool ArvelCollection::getChannelMask64(quint64 &mask)
{
    QString data;
    if (!readRegisters(Arvel::RegEnableMask64, 4, data, once()))
        return false;
    mask = hexLEToUInt(data, 8);
    return true;
}

bool ArvelCollection::getChannelState(QList<bool> &flags)
{
    quint32 mask;
    if (!getChannelMask32(mask))
        return false;
    flags.clear();
    // Flag i is bit i; mask 0x5 on a row of three channels gives true, false, true.
    const int count = qMin(GetChannelCount(), 32);
    for (int i = 0; i < count; ++i)
        flags << bool((mask >> i) & 1u);
    return true;
}

bool ArvelCollection::getChannelState64(QList<bool> &flags)
{
    quint64 mask;
    if (!getChannelMask64(mask))
        return false;
    flags.clear();
    const int count = qMin(GetChannelCount(), 64);
    for (int i = 0; i < count; ++i)
        flags << bool((mask >> i) & 1u);
    return true;
}

bool ArvelCollection::setChannelState(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    // The mask starts at 0, so any channel left out of the list is disabled by the write; channels
    // 1 and 3 of a row 1..N give 0x5.
    quint32 mask = 0;
    for (const Struct_Channel &c : channels) {
        const int index = channelIndex(c.channel);
        if (index >= 0 && index < 32)
            mask |= 1u << index;
    }
    return writeRegisters(Arvel::RegEnableMask32, u32LE(mask));
}

bool ArvelCollection::setChannelState64(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    quint64 mask = 0;
    for (const Struct_Channel &c : channels) {
        const int index = channelIndex(c.channel);
        if (index >= 0 && index < 64)
            mask |= quint64(1) << index;
    }
    return writeRegisters(Arvel::RegEnableMask64, u64LE(mask));
}

// ---- Function codes ----------------------------------------------------------------------

bool ArvelCollection::getChannelFunction(QByteArray &codes, int reg, int codeRegisters)
{
    QString data;
    if (!readRegisters(reg, codeRegisters, data, retriedReads()))
        return false;
    // Four registers give 8 bytes (32 two-bit positions); eight give 16 bytes (64).
    codes = QByteArray::fromHex(data.toLatin1());
    return true;
}

bool ArvelCollection::setChannelFunction(const QList<Struct_Channel> &channels, const QString &name0,
                                         const QString &name1, int reg, int codeRegisters)
{
    return setChannelCodes(channels, [&](const Struct_Channel &c) {
        return c.Range == name0 ? 0 : c.Range == name1 ? 1 : 2;
    }, reg, codeRegisters);
}

bool ArvelCollection::setChannelCodes(const QList<Struct_Channel> &channels,
                                      const std::function<int(const Struct_Channel &)> &codeOf,
                                      int reg, int codeRegisters, int bits)
{
    QByteArray codes;
    if (!getChannelFunction(codes, reg, codeRegisters))
        return false;
    for (const Struct_Channel &c : channels) {
        const int position = channelIndex(c.channel);
        // Positions past the bytes read are skipped: 16 bytes at 2 bits hold 64 positions.
        if (position < 0 || position >= (8 / bits) * codes.size())
            continue;
        setCodeAt(codes, position, codeOf(c), bits);
    }
    return writeRegisters(reg, QString::fromLatin1(codes.toHex()).toUpper());
}

QString ArvelCollection::CodeTable::nameOf(int code) const
{
    // A code past the table (3 of a three-word table, a wider code's higher
    // values) reads as the word of code 2.
    if (code >= names.size())
        code = 2;
    // Negative codes fall to the word of code 0 through qMax.
    return names.value(qMax(code, 0));
}

int ArvelCollection::CodeTable::codeOf(const QString &word) const
{
    const int code = names.indexOf(word);
    // A word not in the table gets otherCode, which is 2 unless the table sets it.
    return code >= 0 ? code : otherCode;
}

int ArvelCollection::codeAt(const QByteArray &codes, int position, int bits)
{
    const int perByte = 8 / bits;
    if (position < 0 || position / perByte >= codes.size())
        return -1;
    // Position 5 at 2 bits is byte 1, shift 2; a byte 0x0C there gives (0x0C >> 2) & 3 = 3. At 8
    // bits the whole byte is the code.
    return (quint8(codes[position / perByte]) >> (bits * (position % perByte))) & ((1 << bits) - 1);
}

void ArvelCollection::setCodeAt(QByteArray &codes, int position, int code, int bits)
{
    const int perByte = 8 / bits;
    const int mask = (1 << bits) - 1;
    if (position < 0 || position / perByte >= codes.size() || code < 0 || code > mask)
        return;
    const int shift = bits * (position % perByte);
    const quint8 value = quint8(codes[position / perByte]);
    // Clears the position's bits, then sets the code: byte 0xFF, position 1, code 1 gives 0xF3 |
    // 0x04 = 0xF7.
    codes[position / perByte] = char((value & ~(mask << shift)) | (code << shift));
}

int ArvelCollection::channelCode(const QByteArray &codes, int channel, int bits)
{
    // Uses channel − 1 directly, not channelIndex, so it fits rows numbered 1..N.
    return channel < 1 ? -1 : codeAt(codes, channel - 1, bits);
}

QStringList ArvelCollection::functionNames(const QByteArray &codes, int count, const QStringList &names)
{
    const CodeTable table{names};
    QStringList list;
    for (int k = 0; k < count; ++k)
        list << table.nameOf(qMax(codeAt(codes, k), 0));
    return list;
}

bool ArvelCollection::getFunctionNames(QStringList &names)
{
    QByteArray codes;
    if (!getChannelFunction(codes, model.codeRegister, model.codeRegisters))
        return false;
    const int count = GetChannelCount();
    QStringList list;
    for (int k = 0; k < count; ++k) {
        // Each channel by the codes of its own type.
        const CodeTable table{model.codeNamesOf(GetTypeList(channelAt(k)).value(0))};
        list << table.nameOf(qMax(codeAt(codes, k, model.codeBits), 0));
    }
    names = list;
    return true;
}

bool ArvelCollection::setFunctions(const QList<Struct_Channel> &channels)
{
    return setChannelCodes(channels, [this](const Struct_Channel &c) {
        const int code = model.codeNamesOf(GetTypeList(c.channel).value(0)).indexOf(c.Range);
        // A Range not among the type's names takes otherFunctionCode; a negative one leaves the
        // position as read, because setCodeAt ignores it.
        return code >= 0 ? code : model.otherFunctionCode;
    }, model.codeRegister, model.codeRegisters, model.codeBits);
}

// ---- Wiring codes ----------------------------------------------------------------------

bool ArvelCollection::getWire(QStringList &wires, int reg, int codeRegisters)
{
    // The wiring codes have the layout of the function codes: the same read.
    QByteArray codes;
    if (!getChannelFunction(codes, reg, codeRegisters))
        return false;
    // Code 3 reads as four-wire, the word of code 2.
    wires = functionNames(codes, GetChannelCount(), {Wire::Two, Wire::Three, Wire::Four});
    return true;
}

bool ArvelCollection::setWire(const QList<Struct_Channel> &channels, int reg, int codeRegisters)
{
    // Written like the function codes (read, change the listed channels'
    // pairs, write every byte back), keyed by the wiring: "二线制" 0,
    // "三线制" 1, "四线制" 2; another text leaves its pair as read.
    return setChannelCodes(channels, [](const Struct_Channel &c) {
        return c.Wire == Wire::Two ? 0 : c.Wire == Wire::Three ? 1 : c.Wire == Wire::Four ? 2 : -1;
    }, reg, codeRegisters);
}

// ---- Module function ------------------------------------------------------------------

bool ArvelCollection::getModuleFunction(QString &function)
{
    QString reply;
    if (!exchange(readRequest(Arvel::RegFunctionCodes, 1), replyChars(10), reply, writes()))
        return false;
    // Characters 6-7 of the hex reply are parsed as one byte; any value other than Other or T(R)
    // reads as R(T).
    const int code = reply.mid(6, 2).toInt(nullptr, 16);
    function = code == Arvel::Ntc16::FunctionOther ? Function::Other
             : code == Arvel::Ntc16::FunctionTR    ? Function::TR
                                                   : Function::RT;
    return true;
}

bool ArvelCollection::setModuleFunction(const QString &function)
{
    if (moduleAddress.isEmpty())
        return false;
    const int code = function == Function::Other ? Arvel::Ntc16::FunctionOther
                   : function == Function::TR    ? Arvel::Ntc16::FunctionTR
                                                 : Arvel::Ntc16::FunctionRT;
    return writeRegisters(Arvel::RegFunctionCodes, u16LE(quint16(code)));
}

// ---- Speed -----------------------------------------------------------------------------

bool ArvelCollection::setSpeed(const QString &speed)
{
    const int code = model.speedCodeOf(speed);
    // All three checks come before sending, so a refused word or a model without a speed register
    // sends nothing.
    if (moduleAddress.isEmpty() || model.speedRegister < 0 || code < 0)
        return false;
    return writeRegisters(model.speedRegister, u16LE(quint16(code)));
}

// ---- Values and resistances ----------------------------------------------------------------

bool ArvelCollection::getTemp(int first, int count, QList<double> &values)
{
    values.clear();
    TryPolicy p = retriedReads();
    p.sendFailLog = "写入读取温度失败！";
    p.logLength = true;
    // Channel first + 1 starts ValueStride registers per channel past valueRegister: first = 2
    // reads from valueRegister + 8.
    return getDoubles(model.valueRegister + Arvel::ValueStride * first, count, values, p);
}

bool ArvelCollection::getResistance(int first, int count, QList<double> &values)
{
    values.clear();
    TryPolicy p = retriedReads();
    p.sendFailLog = "写入读取阻值失败！";
    p.logLength = true;
    return getDoubles(model.resistanceRegister + Arvel::ValueStride * first, count, values, p);
}

// ---- Coefficients ------------------------------------------------------------------------------

int ArvelCollection::coefficientRegister(int index) const
{
    // For base 0x0099 and stride 16, index 2 (channel 3) starts at 0x00B9.
    return model.coefficientBase + model.coefficientStride * index;
}

bool ArvelCollection::getCoefficient(int index, double &d0, double &d1, double &d2, double &d3)
{
    QList<double> v;
    if (!getDoubles(coefficientRegister(index), 4, v, once()))
        return false;
    d0 = v[0];
    d1 = v[1];
    d2 = v[2];
    d3 = v[3];
    return true;
}

bool ArvelCollection::setCoefficient(int index, double d0, double d1, double d2, double d3)
{
    return setDoubles(coefficientRegister(index), {d0, d1, d2, d3});
}

bool ArvelCollection::getScale(int index, float &m, float &b)
{
    QList<double> v;
    if (!getDoubles(coefficientRegister(index), 4, v, once()))
        return false;
    // Gain and offset are the third and fourth doubles of the same block getCoefficient reads,
    // narrowed to float.
    m = float(v[2]);
    b = float(v[3]);
    return true;
}

bool ArvelCollection::setScale(int index, double m, double b)
{
    // Zeros fill the first two doubles, so the whole four-double block is written in one go.
    return setDoubles(coefficientRegister(index), {0.0, 0.0, m, b});
}

bool ArvelCollection::getThermistorCoefficients(int reg, bool fourDoubles, Struct_Channel &channel)
{
    if (fourDoubles) {
        QList<double> v;
        if (!getDoubles(reg, 4, v, once()))
            return false;
        ChannelRules::showCoefficients(channel, v);
    } else {
        float rp, beta;
        if (!getFloatPair(reg, rp, beta))
            return false;
        ChannelRules::showCoefficients(channel, {rp, beta});
    }
    return true;
}

bool ArvelCollection::setThermistorCoefficients(int reg, bool fourDoubles, const Struct_Channel &channel)
{
    if (fourDoubles) {
        QList<double> v;
        if (!ChannelRules::readCoefficients(channel, 4, v))
            return false;
        return setDoubles(reg, v);
    }
    float rp, beta;
    // Rp and beta come from the A_C0 and B_C1 columns; if either fails to parse, nothing is
    // written.
    if (!ChannelRules::parseFloat(channel.A_C0, &rp) || !ChannelRules::parseFloat(channel.B_C1, &beta))
        return false;
    return setFloatPair(reg, rp, beta);
}
