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

// The table of one family, declared as
//
//     struct ArvelModels : ModelTable::Family<ArvelModel, ArvelModels>
//     {
//         enum Id { Ntc12Rh4, ..., Count };
//         static QList<ArvelModel> build();   // one row per Id, in that order
//     };
//
// and used as ArvelModels::row(ArvelModels::Ntc16), ArvelModels::rows(),
// ArvelModels::find(model), ArvelModels::create(model). The rows are built
// once, on first use, from any thread.
template <typename Row, typename Table>
struct Family
{
    static const QList<Row> &rows()
    {
        static const QList<Row> table = Table::build();
        return table;
    }
    // The row of an Id of the table.
    template <typename T = Table>
    static const Row &row(typename T::Id id)
    {
        return rows().at(int(id));
    }
    // The row naming this model text (exact, case-sensitive); null when none does.
    static const Row *find(const QString &model) { return ModelTable::find(rows(), model); }
    // A new driver for the model text, owned by the caller; null when no row names it.
    static Collection *create(const QString &model) { return ModelTable::create(rows(), model); }

protected:
    // A row's `create`: a new `Driver` built with its row. A row whose
    // `create` takes a base of the table's row type (the module rows take
    // ArvelModel) is handed on as the table's row.
    template <class Driver, class Param>
    static Collection *make(const Param &row)
    {
        return new Driver(static_cast<const Row &>(row));
    }
};

} // namespace ModelTable
