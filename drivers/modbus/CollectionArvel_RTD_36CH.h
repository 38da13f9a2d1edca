#pragma once

#include "Arvel36ChCollection.h"

// Arvel 36-channel platinum resistance-thermometer collector (model
// "Arvel-RTD-36CH"). Every channel measures a platinum sensor in two-, three-
// or four-wire connection and converts it by "PT", "CVD" or "ITS90", each with
// six coefficients kept in the module (R0, A, B, C, A4, B4 as doubles).
class CollectionArvel_RTD_36CH : public Arvel36ChCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_RTD_36CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Rtd36));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;

    // The six coefficients of a channel (index = channel - 1), in the
    // module's order R0, A, B, C, A4, B4.
    bool getCoefficient(int index, QList<double> &values);
    bool setCoefficient(int index, const QList<double> &values);
};
