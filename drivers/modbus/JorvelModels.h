#pragma once

#include "ModbusProfile.h"
#include "ModelTable.h"

#include <QList>
#include <QString>

// The Jorvel thermometer's row: its lists, register map and options.
struct JorvelModel : ModbusProfile
{
    using Create = Collection *(*)(const JorvelModel &row);
    Create create = nullptr;
};

struct JorvelModels : ModelTable::Family<JorvelModel, JorvelModels>
{
    enum Id {
        Jorvel, // CollectionJorvel
        Count
    };

    // The rows, one per Id in its order.
    static QList<JorvelModel> build();
};
