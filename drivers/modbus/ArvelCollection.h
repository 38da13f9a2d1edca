#pragma once

#include "ArvelConstants.h"
#include "ArvelModels.h"
#include "ModbusHexCollection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The family layer of the Arvel and Brenik collectors: the registers that
// only this family keeps at fixed places (ArvelConstants.h) - the enable
// masks, the 2-bit function codes, the value, resistance and coefficient
// blocks - and the row of the model (ArvelModels.cpp), from which the base
// answers the list operations and takes the register map.
//
// A model of the family is a row in ArvelModels.cpp; a class (one of the
// classes below this layer) only where it behaves differently.
class ArvelCollection : public ModbusHexCollection
{
    Q_OBJECT
public:
    explicit ArvelCollection(const ArvelModel &row);

    const ArvelModel &getModel() const { return model; }

    // ---- 2-bit codes (pure): four positions a byte, the lowest position in
    // the lowest bits - position k is byte k / 4, bits 2 (k mod 4) and one above.
    // A family's table of the codes: the word of each code and the code of
    // each word.
    struct CodeTable
    {
        // The words of codes 0, 1, 2 and, where the code has a fourth
        // meaning, 3; a code past the words reads as the word of code 2.
        QStringList names;
        // The code of a word not in `names`; -1: that position keeps its code.
        int otherCode = 2;
        QString nameOf(int code) const;
        int codeOf(const QString &word) const;
    };
    // The code at a position (bits 2 or 8 a code); -1 beyond the bytes.
    static int codeAt(const QByteArray &codes, int position, int bits = 2);
    // A code out of range (-1 included) leaves the position unchanged.
    static void setCodeAt(QByteArray &codes, int position, int code, int bits = 2);

protected:
    // ---- Units and channels ------------------------------------------------------
    bool isValueUnit(const QString &unit) const;     // from the value registers / first block
    bool needsResistance(const QString &unit) const; // asks for the resistance read
    // The position of a channel among the row's channels (GetChannelList
    // order): its place in the enable mask, the 2-bit codes and the
    // per-channel register blocks. Channel n for a row of channels 1..N
    // (n - 1); "001", "101", ... "120" give 0, 1, ... 20. -1 when the model
    // has no such channel.
    int channelIndex(int channel) const;
    // The channel number at a position (inverse of channelIndex); 0 for none.
    int channelAt(int index) const;

    // ---- Enable masks: bit n-1 is channel n ---------------------------------------
    bool getChannelMask32(quint32 &mask);     // 0x0003, options.maskReadTries, no pause
    bool getChannelMask64(quint64 &mask);     // 0x000D, one try
    // Flags for the positions 0..GetChannelCount() - 1 from the 32- or 64-bit mask.
    bool getChannelState(QList<bool> &flags);
    bool getChannelState64(QList<bool> &flags);
    // Exactly the listed channels enabled, bit channelIndex each (channels
    // the model does not have, or past the mask, are skipped).
    bool setChannelState(const QList<Struct_Channel> &channels);
    bool setChannelState64(const QList<Struct_Channel> &channels);

    // ---- Function codes: 2 bits per position, four positions per byte, the
    // lowest position in the lowest bits (or, bits 8, a byte a position). A
    // channel's position is channelIndex (the row's channel order) unless the
    // family keeps its codes otherwise (a card cage: per board).
    // codeRegisters 4 (0x000B, 32 channels) or 8 (0x0021, 64 channels).
    bool getChannelFunction(QByteArray &codes, int reg = Arvel::RegFunctionCodes,
                            int codeRegisters = 4);
    // Read-modify-write: function name0 -> 0, name1 -> 1, anything else -> 2.
    bool setChannelFunction(const QList<Struct_Channel> &channels, const QString &name0,
                            const QString &name1, int reg = Arvel::RegFunctionCodes,
                            int codeRegisters = 4);
    // Read-modify-write with the code codeOf gives each listed channel; -1
    // leaves that channel's code as read. Channels beyond the code bytes
    // are skipped; every other code and byte goes back as it was read.
    bool setChannelCodes(const QList<Struct_Channel> &channels,
                         const std::function<int(const Struct_Channel &)> &codeOf, int reg,
                         int codeRegisters, int bits = 2);
    // The code of a channel (position channel - 1); -1 beyond the code bytes.
    static int channelCode(const QByteArray &codes, int channel, int bits = 2);
    // One name per position 0..count - 1: names[code], code 3 reads as
    // names[2] unless the table has a fourth name.
    static QStringList functionNames(const QByteArray &codes, int count, const QStringList &names);
    // The row's codes (codeRegister, the code names of each channel's type):
    // one function per channel 1..GetChannelCount(), and the write of the
    // listed channels' functions, each by its position among its type's
    // names (else the row's otherFunctionCode).
    bool getFunctionNames(QStringList &names);
    bool setFunctions(const QList<Struct_Channel> &channels);

    // ---- Wiring codes, laid out as 2-bit function codes from `reg`: 0
    // "二线制", 1 "三线制", 2 (and 3) "四线制". One wiring per channel
    // 1..GetChannelCount(); the write changes the listed channels' pairs and
    // puts every other bit back as read.
    bool getWire(QStringList &wires, int reg, int codeRegisters);
    bool setWire(const QList<Struct_Channel> &channels, int reg, int codeRegisters);

    // ---- One function for the whole module: a 16-bit code in 0x000B
    // (1 "Other", 2 "T(R)", 3 "R(T)"; read back, any other value is "R(T)").
    bool getModuleFunction(QString &function);
    bool setModuleFunction(const QString &function);

    // ---- Acquisition speed: the row's code of the speed word into its speed
    // register. False, and nothing sent, for a word the row refuses.
    bool setSpeed(const QString &speed);

    // ---- Values and resistances of the collectors of up to 16 channels ------------
    // Channels first+1 .. first+count (doubles from the row's value and
    // resistance registers); retried reads.
    bool getTemp(int first, int count, QList<double> &values);
    bool getResistance(int first, int count, QList<double> &values);

    // ---- Coefficients (the row's coefficient registers; index = channel - 1) ------
    int coefficientRegister(int index) const;
    // The first four doubles of the block.
    bool getCoefficient(int index, double &d0, double &d1, double &d2, double &d3);
    bool setCoefficient(int index, double d0, double d1, double d2, double d3);
    // Third and fourth double of the block (gain M, offset B).
    bool getScale(int index, float &m, float &b);
    bool setScale(int index, double m, double b);   // writes 0, 0, M, B
    // Coefficients of a thermistor channel whose block at `reg` holds the four
    // doubles of a double function, or (fourDoubles false, "Other") the two
    // floats Rp and beta in its first four registers; shown in and read from
    // the record's coefficient columns (ChannelRules).
    bool getThermistorCoefficients(int reg, bool fourDoubles, Struct_Channel &channel);
    bool setThermistorCoefficients(int reg, bool fourDoubles, const Struct_Channel &channel);

    const ArvelModel &model;

private:
    QList<int> channelNumbers;   // the row's channels in GetChannelList order
};
