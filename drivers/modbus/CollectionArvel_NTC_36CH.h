#pragma once

#include "Arvel36ChCollection.h"

// Arvel 36-channel thermistor collector (model "Arvel-NTC-36CH"): the frame
// of the 36-channel platinum collector with thermistor channels. A channel
// converts by "R(T)", a curve of four coefficients kept as doubles, or by
// "Other", two coefficients (Rp, beta) kept as floats at the start of the
// same coefficient block.
class CollectionArvel_NTC_36CH : public Arvel36ChCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_NTC_36CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Ntc36));

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;

protected:
    QStringList functionNamesOf(const QByteArray &codes) const override;
    bool writeFunctions(const QList<Struct_Channel> &channels) override;
};
