#pragma once

#include "ArvelConstants.h"
#include "ModbusProfile.h"
#include "ModelTable.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// Where the raw block reads of a model find its readings (ModbusBlockCollection).
struct ArvelBlockLayout
{
    enum class Value { Double, Float };

    int firstStart = 0x0019;        // first block: values in degC
    int secondStart = -1;           // second block (resistance/voltage); -1: none
    int registersPerChannel = 4;    // registers of one channel in a block
    int valueOffset = 0;            // bytes into a channel's slot where its value begins
    Value value = Value::Double;    // 8-byte double or 4-byte float, LSB first
    int tries = 3;                  // tries of one block read
    int pauseMs = 100;              // pause after each failed try
};

// One model of the Arvel and Brenik collectors: its profile (lists, register
// map, options) and what the family's registers need to know of it.
struct ArvelModel : ModbusProfile
{
    // Builds the driver of this row (the class of the model's behaviour).
    using Create = Collection *(*)(const ArvelModel &row);
    Create create = nullptr;

    // Units delivered from the value registers or the first block; every
    // other unit from the resistances (or voltages).
    QStringList valueUnits;
    // Units that ask for the resistance read; empty: every unit but "℃".
    QStringList resistanceUnits;

    // Readings read register by register (getTemp, getResistance): the
    // double of channel n at valueRegister / resistanceRegister + 4 (n - 1).
    int valueRegister = Arvel::RegValueBase;
    int resistanceRegister = Arvel::RegResistanceBase;
    // Pause between the value and the resistance read of one scan: the
    // collectors need a moment there; 0 for a module that does not.
    int scanPauseMs = 30;

    // Function codes: codeBits a channel in codeRegisters registers from
    // codeRegister; the function of code 0, 1 and 2 (3 reads as 2). Empty
    // names: the model keeps no codes there.
    int codeRegister = -1;
    int codeRegisters = 4;
    // Bits of one channel's code: 2 (four channels a byte, the lowest
    // channel in the lowest bits) or 8 (a byte a channel; any value above 2
    // reads as 2).
    int codeBits = 2;
    QStringList codeNames;
    // A module whose channel types have codes of their own (platinum and
    // thermistor inputs side by side): the names of each type's codes. A
    // channel of a type not listed here takes codeNames.
    struct TypeCodes
    {
        QString type;
        QStringList names;
    };
    QList<TypeCodes> typeCodeNames;
    // The code a function that is not among its type's names is written
    // with: 2 (the collectors: "any other function"), or -1 - the channel's
    // code stays as read.
    int otherFunctionCode = 2;
    // The code names of a channel type.
    const QStringList &codeNamesOf(const QString &type) const;

    // Acquisition speed, written by SetCollect as a 16-bit number into
    // speedRegister (-1: the model has none): the code of each speed word,
    // otherSpeedCode for a word not listed (-1: such a word is refused).
    struct SpeedCode
    {
        QString speed;
        int code = 0;
    };
    int speedRegister = -1;
    QList<SpeedCode> speedCodes;
    int otherSpeedCode = -1;
    // The code of a speed word; -1 when it is refused.
    int speedCodeOf(const QString &speed) const;

    // Coefficients of channel n at coefficientBase + coefficientStride * (n - 1).
    int coefficientBase = -1;
    int coefficientStride = 16;

    // The raw blocks of a block-read model.
    ArvelBlockLayout blocks;
};

// The table of the family: one row per model.
struct ArvelModels : ModelTable::Family<ArvelModel, ArvelModels>
{
    enum Id {
        Ntc12Rh4,    // CollectionArvel_12NTC_4RH
        Ntc6Pa2,     // CollectionArvel_6NTC_2Pa
        Ntc16,       // CollectionArvel_NTC_16CH
        Ntc32,       // CollectionArvel_NTC_32CH
        Ntc36,       // CollectionArvel_NTC_36CH
        Rtd36,       // CollectionArvel_RTD_36CH
        Rtd16,       // CollectionArvel_RTD_16CH
        Tc68,        // CollectionArvel_TC_68CH
        BrenikRtd32, // CollectionBrenik_RTD_32CH
        BrenikNtc32, // CollectionBrenik_NTC_32CH
        Count
    };

    // The rows, one per Id in its order.
    static QList<ArvelModel> build();
};
