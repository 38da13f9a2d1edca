#pragma once

#include "ModbusBlockCollection.h"

// Brenik 32-channel platinum resistance-thermometer module (models
// "Brenik-Plus-RTD-32CH" and "Brenik-RTD-32CH"). Four-wire channels, each
// converted by "PT", "CVD" or "ITS90" with six coefficients held in the
// module (R0, A, B, C, A4, B4); a channel reports its temperature in degC
// and its resistance in ohm, read as two raw blocks per scan.
//
// The class is also the shared body of its two siblings, which differ by
// their rows (channel count, sensor type, wiring, function names,
// coefficient registers, block layout) and, for the thermistor module, by
// the coefficient operations:
//   CollectionArvel_RTD_16CH  - 16 platinum channels, "Auto" wiring;
//   CollectionBrenik_NTC_32CH - 32 thermistor channels, "R(T)"/"T(R)"/"Other".
// All three read their configuration back from the enable mask (0x0003)
// and the function codes (0x000B) that SetChannels writes.
class CollectionBrenik_RTD_32CH : public ModbusBlockCollection
{
    Q_OBJECT
public:
    explicit CollectionBrenik_RTD_32CH(const ArvelModel &row = ArvelModels::row(ArvelModels::BrenikRtd32));

    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // One enable flag per channel 1..GetChannelCount() from the 32-bit mask
    // (the row's tries).
    bool getChannelState(QList<bool> &flags);
    // One function name per channel 1..GetChannelCount() from the code bytes.
    bool getChannelFunctionList(QStringList &names);

protected:
    // n doubles from the coefficient registers of channel index i (one try) /
    // written there (up to options.writeTries, confirmed by the echo).
    bool getCoefficients(int index, int count, QList<double> &values);
    bool setCoefficients(int index, const QList<double> &values);
};
