#pragma once

#include "ArvelModels.h"
#include "ModelTable.h"

#include <QList>
#include <QString>

// The rows of the Mavik collectors: CollectionMavik_NTC and
// CollectionMavik_RTD (MavikConstants.h for their registers).
struct MavikModels : ModelTable::Family<ArvelModel, MavikModels>
{
    enum Id {
        Ntc, // CollectionMavik_NTC: "001" platinum, 101-120 thermistors
        Rtd, // CollectionMavik_RTD: 21 platinum channels, a conversion code each
        Count
    };

    // The rows, one per Id in its order.
    static QList<ArvelModel> build();
};
