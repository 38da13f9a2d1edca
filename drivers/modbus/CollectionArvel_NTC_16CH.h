#pragma once

#include "ArvelRegisterScanCollection.h"

// Arvel 16-channel thermistor module (models "Arvel", "Arvel-Plus",
// "Brenik-Plus", and the older names "Arvel-NTC" and "Brenik"). One channel
// function serves the whole module (R(T), T(R) or Other, one 16-bit
// register); R(T) and T(R) keep four doubles per channel, Other two floats.
// A channel reports ℃ from the value read or Ω from the resistance read.
// Serial or TCP link, RTU or Modbus TCP framing as Open finds out.
class CollectionArvel_NTC_16CH : public ArvelRegisterScanCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_NTC_16CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Ntc16));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
};
