#pragma once

#include "ArvelModels.h"

#include <QList>
#include <QString>

class Collection;

// The rows of the Mavik collectors: CollectionMavik_NTC and
// CollectionMavik_RTD (MavikConstants.h for their registers).
namespace MavikModels {

enum Id {
    Ntc,   // CollectionMavik_NTC: "001" platinum, 101-120 thermistors
    Rtd,   // CollectionMavik_RTD: 21 platinum channels, a conversion code each
    Count
};

const ArvelModel &row(Id id);
const QList<ArvelModel> &rows();
// The row naming this model text (exact, case-sensitive); null when none does.
const ArvelModel *find(const QString &model);
// A new driver for the model text, owned by the caller; null when no row names it.
Collection *create(const QString &model);

} // namespace MavikModels
