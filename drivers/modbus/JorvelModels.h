#pragma once

#include "ModbusProfile.h"

#include <QList>
#include <QString>

class Collection;

// The Jorvel thermometer's row: its lists, register map and options.
struct JorvelModel : ModbusProfile
{
    using Create = Collection *(*)(const JorvelModel &row);
    Create create = nullptr;
};

namespace JorvelModels {

enum Id {
    Jorvel,   // CollectionJorvel
    Count
};

const JorvelModel &row(Id id = Jorvel);
const QList<JorvelModel> &rows();
// The row naming this model text (exact, case-sensitive); null when none does.
const JorvelModel *find(const QString &model);
// A new driver for the model text, owned by the caller; null when no row names it.
Collection *create(const QString &model);

} // namespace JorvelModels
