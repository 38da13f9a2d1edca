#pragma once

#include "ModbusProfile.h"

#include <QList>
#include <QString>

class Collection;

// The Galmor unit's row: its lists, register map and options.
struct GalmorModel : ModbusProfile
{
    using Create = Collection *(*)(const GalmorModel &row);
    Create create = nullptr;
};

namespace GalmorModels {

enum Id {
    Galmor,   // CollectionGalmor
    Count
};

const GalmorModel &row(Id id = Galmor);
const QList<GalmorModel> &rows();
// The row naming this model text (exact, case-sensitive); null when none does.
const GalmorModel *find(const QString &model);
// A new driver for the model text, owned by the caller; null when no row names it.
Collection *create(const QString &model);

} // namespace GalmorModels
