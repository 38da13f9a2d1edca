#pragma once

#include "ModbusBlockCollection.h"

// Brenik 32-channel platinum resistance-thermometer module (models
// "Brenik-Plus-RTD-32CH" and "Brenik-RTD-32CH"). Four-wire channels, each
// converted by "PT", "CVD" or "ITS90" with six coefficients held in the
// module (R0, A, B, C, A4, B4); a channel reports its temperature in degC
// and its resistance in ohm, read as two raw blocks per scan.
//
// The class is also the shared body of its two siblings, which differ only
// by a ChannelModel (channel count, sensor type, wiring, function names,
// coefficient registers), by the block layout and, for the thermistor
// module, by the coefficient operations:
//   CollectionArvel_RTD_16CH  - 16 platinum channels, "Auto" wiring;
//   CollectionBrenik_NTC_32CH - 32 thermistor channels, "R(T)"/"T(R)"/"Other".
// All three read their configuration back from the enable mask (0x0003)
// and the function codes (0x000B) that SetChannels writes.
class CollectionBrenik_RTD_32CH : public ModbusBlockCollection
{
    Q_OBJECT
public:
    // What distinguishes the siblings' channels.
    struct ChannelModel
    {
        int channelCount = 32;
        QString type;               // the one sensor type
        QString wire;               // the one wiring offered
        QStringList codeNames;      // function of code 0, 1, 2 (3 reads as 2)
        QStringList ranges;         // GetRangeList, in its order
        int coefficientBase = 0;    // coefficients of channel n at base + stride * (n - 1)
        int coefficientStride = 24;
    };

    CollectionBrenik_RTD_32CH();

    double GetScanTime(QString speed, int channelCount) override;
    QStringList GetParameterHeaders() override;
    QList<bool> GetParameterEnable(QString range) override;
    int GetChannelCount() override;
    QStringList GetTypeList(int channel) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString type) override;
    QStringList GetRangeList(QString type) override;
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // One enable flag per channel 1..GetChannelCount() from the 32-bit mask
    // (one try).
    bool getChannelState(QList<bool> &flags);
    // One function name per channel 1..GetChannelCount() from the code bytes.
    bool getChannelFunctionList(QStringList &names);

protected:
    CollectionBrenik_RTD_32CH(const ChannelModel &model, const BlockLayout &layout);
    // The two value blocks of both Brenik modules (0x0019 degC, 0x0099 ohm).
    static BlockLayout brenikBlockLayout();

    // n doubles from the coefficient registers of channel index i (one try) /
    // written there (up to options.writeTries, confirmed by the echo).
    bool getCoefficients(int index, int count, QList<double> &values);
    bool setCoefficients(int index, const QList<double> &values);
    int coefficientRegister(int index) const;
    // Index (channel - 1) of a channel of this model, or -1.
    int channelIndex(int channel);

    ChannelModel channelModel;
};
