#pragma once

#include "ModbusProfile.h"
#include "ModelTable.h"

#include <QList>
#include <QString>

// The Galmor unit's row: its lists, register map and options.
struct GalmorModel : ModbusProfile
{
    using Create = Collection *(*)(const GalmorModel &row);
    Create create = nullptr;
};

struct GalmorModels : ModelTable::Family<GalmorModel, GalmorModels>
{
    enum Id {
        Galmor, // CollectionGalmor
        Count
    };

    // The rows, one per Id in its order.
    static QList<GalmorModel> build();
};
