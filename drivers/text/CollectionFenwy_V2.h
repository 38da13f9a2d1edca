#pragma once

#include "CollectionFenwy_All_V2.h"

// The six Fenwy V2 models. Each is its row of FenwyV2Models.cpp; a class
// holds only what its model does unlike the core.

class CollectionFenwy_NTC_V2 : public CollectionFenwy_All_V2
{
public:
    explicit CollectionFenwy_NTC_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Ntc));
};

class CollectionFenwy_RTD_V2 : public CollectionFenwy_All_V2
{
public:
    explicit CollectionFenwy_RTD_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Rtd));
};

// The 69-channel thermocouple scanner: channels 1-68 thermocouples, 69 pressure.
class CollectionFenwy_VS_V2 : public CollectionFenwy_All_V2
{
public:
    explicit CollectionFenwy_VS_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Vs));
};

// The scanner sold under another tag: the same instrument.
class CollectionFenwy_TC_V2 : public CollectionFenwy_VS_V2
{
public:
    explicit CollectionFenwy_TC_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Tc));
};

// 15 platinum channels and 4 humidity channels.
class CollectionFenwy_HT_V2 : public CollectionFenwy_All_V2
{
public:
    explicit CollectionFenwy_HT_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Ht));
};

// Eight temperature/humidity sensors: odd channels temperature, even ones
// the humidity of the sensor before. A sensor is switched on as a pair.
class CollectionFenwy_HT_8CH_V2 : public CollectionFenwy_All_V2
{
public:
    explicit CollectionFenwy_HT_8CH_V2(const FenwyV2Model &row = FenwyV2Models::row(FenwyV2Models::Ht8));

    // Odd numbers temperature, every other number (even, zero, negative) humidity.
    QStringList GetTypeList(int channel) override;

protected:
    // Records two by two: temperature channel n (odd) and then its humidity
    // channel n + 1.
    bool checkChannels(const QList<Struct_Channel> &channels, QString &message) override;
};
