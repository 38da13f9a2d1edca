#pragma once

#include "ArvelRegisterScanCollection.h"
#include "ChannelRules.h"
#include "MavikModels.h"

// The Mavik 21-channel collectors: a standard channel "001" (a four-wire
// platinum thermometer, ITS-90) and twenty measuring channels "101"-"120",
// thermistors on the NTC model ("Mavik-NTC", the older "Mavik"), platinum
// thermometers on the RTD model ("Mavik-RTD"). RTU framing on serial and
// network links alike; the reader hands replies back whole, CRC included,
// in lower-case hex.
//
// Registers are laid out by channel position ("001" 0, n - 100 for
// 101-120): the scan of the register-read collectors (temperatures from
// 0x0019, resistances from 0x006D, positions 0 to the highest one asked
// for), the 32-bit enable mask, the RTD model's 2-bit conversion codes and
// the coefficient blocks (MavikConstants.h). The collector computes in
// single precision: coefficients pass through float both ways.
//
// Open takes any device that answers the broadcast probe and the identity
// read; nothing is sent before the address is learnt.
class CollectionMavik_NTC : public ArvelRegisterScanCollection
{
    Q_OBJECT
public:
    explicit CollectionMavik_NTC(const ArvelModel &row = MavikModels::row(MavikModels::Ntc));

    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    // "R(T)": the channel's four doubles (101-120); "ITS90": the standard
    // channel's six; any other function: gain 1 and offset 0 only.
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

protected:
    // The doubles of a coefficient block narrowed to single precision, and
    // the coefficient texts rounded to it on their way to a block (a text
    // that is no number refuses the write; blank is 0).
    bool getFloatBlock(int reg, int doubles, QList<double> &values);
    bool setFloatBlock(int reg, const QStringList &texts);
    // What GetChannels reports of the channel at a position.
    virtual ChannelRules::Reported reported(int index, const QStringList &functions) const;
    // The conversion codes of every position (RTD); the NTC model keeps none.
    virtual bool readFunctions(QStringList &functions);
    // The caller's records renumbered by position (index + 1), for the unit
    // choice of ChannelRules::reportChannels.
    QList<Struct_Channel> byPosition(const QList<Struct_Channel> &channels) const;
};

// The RTD model: every channel platinum ("PT", "CVD", "ITS90" by its 2-bit
// conversion code at 0x000D); six coefficients a channel - the standard
// channel's block for "001", its own block for 101-120 - in the order R0, A,
// B, C, A4, B4 both ways.
class CollectionMavik_RTD : public CollectionMavik_NTC
{
    Q_OBJECT
public:
    explicit CollectionMavik_RTD(const ArvelModel &row = MavikModels::row(MavikModels::Rtd));

    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

protected:
    ChannelRules::Reported reported(int index, const QStringList &functions) const override;
    bool readFunctions(QStringList &functions) override;

private:
    int blockOf(int channel) const;
};
