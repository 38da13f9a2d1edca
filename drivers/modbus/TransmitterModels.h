#pragma once

#include "ModuleCollection.h"

#include <QList>
#include <QString>

class Collection;

// The table of the Sovik transmitters and the Dovrel precision
// thermometers: one ModuleModel row per model (TransmitterModels.cpp), on
// the module layer beside the Pellor rows. The classes of the rows are in
// TransmitterCollections.h.
namespace TransmitterModels {

enum Id {
    SovikA,     // CollectionSovikA: SovikC with one channel
    SovikC,     // CollectionSovikC: 4 thermistor channels, function, wiring, enable each
    SovikB,     // CollectionSovikB: SovikD with one channel
    SovikD,     // CollectionSovikD: 4 platinum channels, device identification
    DovrelNtc,  // CollectionDovrel_NTC: one thermistor channel
    DovrelRtd,  // CollectionDovrel_RTD: one platinum channel
    Count
};

const ModuleModel &row(Id id);
const QList<ModuleModel> &rows();
// The row naming this model text (exact, case-sensitive); null when none does.
const ModuleModel *find(const QString &model);
// A new driver for the model text, owned by the caller; null when no row names it.
Collection *create(const QString &model);

} // namespace TransmitterModels
