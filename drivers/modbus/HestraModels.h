#pragma once

#include "ArvelModels.h"

#include <QList>
#include <QString>

class Collection;

// The row of the Hestra N card cage (CollectionHestra_N): its lists, the
// register map of its device settings and its options. The board layout is
// in HestraConstants.h; which boards sit in the cage is learnt at Open.
namespace HestraModels {

enum Id {
    HestraN,   // CollectionHestra_N
    Count
};

const ArvelModel &row(Id id = HestraN);
const QList<ArvelModel> &rows();
// The row naming this model text (exact, case-sensitive); null when none does.
const ArvelModel *find(const QString &model);
// A new driver for the model text, owned by the caller; null when no row names it.
Collection *create(const QString &model);

} // namespace HestraModels
