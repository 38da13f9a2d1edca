#pragma once

#include "Collection.h"

#include <QList>
#include <QString>

// Look-ups over a family's table of model rows. A row holds its model
// texts (`models`, as in CollectorProfile) and `create`, the function that
// builds its driver (null for a row that has none yet).
namespace ModelTable {

// The first row that names `model` among its texts; nullptr when none does.
template <typename Row>
const Row *find(const QList<Row> &rows, const QString &model)
{
    for (const Row &r : rows)
        if (r.models.contains(model))
            return &r;
    return nullptr;
}

// A new driver for `model`, built by its row; nullptr for a model no row
// names or a row without a driver.
template <typename Row>
Collection *create(const QList<Row> &rows, const QString &model)
{
    const Row *r = find(rows, model);
    return r && r->create ? r->create(*r) : nullptr;
}

} // namespace ModelTable
