#pragma once

#include "CollectionBrenik_RTD_32CH.h"

// Arvel 16-channel platinum resistance-thermometer module (model
// "Arvel-RTD"): the 16-channel sibling of the Brenik 32-channel module, with
// its resistance block at 0x0059, its coefficients at 0x0099 (six doubles a
// channel) and "Auto" as the only wiring - all of it in its row. Everything
// else - block scans, channel configuration, coefficients, device settings -
// is the Brenik class's.
class CollectionArvel_RTD_16CH : public CollectionBrenik_RTD_32CH
{
    Q_OBJECT
public:
    explicit CollectionArvel_RTD_16CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Rtd16));
};
