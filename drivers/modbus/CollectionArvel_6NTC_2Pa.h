#pragma once

#include "ArvelRegisterScanCollection.h"

// Arvel eight-channel module (model "Arvel-6-2"): channels 1-6 thermistors
// with the fixed function R(T) and four coefficients, reporting ℃ or Ω;
// channels 7-8 pressure in Pa, with no coefficients. Serial or TCP link, RTU
// or Modbus TCP framing as Open finds out. Only the enable mask of the
// channel configuration lives in the module: the functions follow from the
// channel number. A pressure channel is served from the value read and also
// asks for the resistance read, as the module expects (its row).
class CollectionArvel_6NTC_2Pa : public ArvelRegisterScanCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_6NTC_2Pa(const ArvelModel &row = ArvelModels::row(ArvelModels::Ntc6Pa2));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

private:
    // A channel of the module whose function fits it.
    bool hasCoefficients(const Struct_Channel &channel);
};
