#pragma once

#include "ModelTable.h"
#include "ModuleCollection.h"

#include <QList>
#include <QString>

// The table of the Sovik transmitters and the Dovrel precision
// thermometers: one ModuleModel row per model (TransmitterModels.cpp), on
// the module layer beside the Pellor rows. The classes of the rows are in
// TransmitterCollections.h.
struct TransmitterModels : ModelTable::Family<ModuleModel, TransmitterModels>
{
    enum Id {
        SovikA,    // CollectionSovikA: SovikC with one channel
        SovikC,    // CollectionSovikC: 4 thermistor channels, function, wiring, enable each
        SovikB,    // CollectionSovikB: SovikD with one channel
        SovikD,    // CollectionSovikD: 4 platinum channels, device identification
        DovrelNtc, // CollectionDovrel_NTC: one thermistor channel
        DovrelRtd, // CollectionDovrel_RTD: one platinum channel
        Count
    };

    // The rows, one per Id in its order.
    static QList<ModuleModel> build();
};
