#pragma once

#include "ArvelRegisterScanCollection.h"

// Arvel 16-channel module: channels 1-12 thermistors, 13-16 relative
// humidity (model "Arvel-12-4"). Serial or TCP link, RTU or Modbus TCP
// framing as Open finds out. A thermistor channel keeps a function (R(T),
// T(R), Other) and four coefficients and reports a value and a resistance;
// a humidity channel keeps a gain and an offset and is always enabled. The
// unit is not stored in the module: "℃"/"%RH" channels deliver the value,
// "Ω" channels the resistance (the row's valueUnits and resistanceUnits).
class CollectionArvel_12NTC_4RH : public ArvelRegisterScanCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_12NTC_4RH(const ArvelModel &row = ArvelModels::row(ArvelModels::Ntc12Rh4));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // 12 function names from the codes, then "Auto" for channels 13-16.
    bool getChannelFunctionList(QStringList &names);
    // Channels 1-12 from the 32-bit mask, 13-16 always enabled.
    bool getChannelState12(QList<bool> &flags);
};
