#pragma once

#include "CollectionBrenik_RTD_32CH.h"

// Brenik 32-channel thermistor module (models "Brenik-Plus-NTC-32CH" and
// "Brenik-NTC-32CH"). Links, framing, block scans, enable mask, channel
// configuration and device settings are those of the Brenik platinum
// module, with thermistor channels ("热敏电阻", "Auto" wiring) whose
// function codes mean 0 "Other", 1 "T(R)", 2 "R(T)" (its row). Its
// coefficient block (16 registers a channel from 0x0119) holds four doubles
// for "R(T)" and "T(R)", but two floats (Rp, beta) in its first four
// registers for "Other".
class CollectionBrenik_NTC_32CH : public CollectionBrenik_RTD_32CH
{
    Q_OBJECT
public:
    explicit CollectionBrenik_NTC_32CH(const ArvelModel &row = ArvelModels::row(ArvelModels::BrenikNtc32));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
};
