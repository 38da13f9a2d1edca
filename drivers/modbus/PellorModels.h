#pragma once

#include "ModelTable.h"
#include "ModuleCollection.h"

#include <QList>
#include <QString>

// The table of the Pellor input modules: one ModuleModel row per model
// (PellorModels.cpp). The classes of the rows are in PellorCollections.h.
struct PellorModels : ModelTable::Family<ModuleModel, PellorModels>
{
    enum Id {
        A, // CollectionPellorA: 4 thermistor channels, one function, serial or network
        B, // CollectionPellorB: 4 platinum channels, "CVD" only
        H, // CollectionPellorH: 8 thermistor channels, a function each, enable mask, rate
        F, // CollectionPellorF: PellorH with 2 channels
        G, // CollectionPellorG: PellorH with 4 channels
        C, // CollectionPellorC: 8 thermistor channels, RTU framing only
        E, // CollectionPellorE: 8 platinum channels, RTU framing only
        D, // CollectionPellorD: platinum channel 1, thermistor channels 2-8, RTU only
        J, // CollectionPellorJ: 4 thermistor channels, its own map, device identification
        Count
    };

    // The rows, one per Id in its order.
    static QList<ModuleModel> build();
};
