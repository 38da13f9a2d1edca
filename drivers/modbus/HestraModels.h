#pragma once

#include "ArvelModels.h"
#include "ModelTable.h"

#include <QList>
#include <QString>

// The row of the Hestra N card cage (CollectionHestra_N): its lists, the
// register map of its device settings and its options. The board layout is
// in HestraConstants.h; which boards sit in the cage is learnt at Open.
struct HestraModels : ModelTable::Family<ArvelModel, HestraModels>
{
    enum Id {
        HestraN, // CollectionHestra_N
        Count
    };

    // The rows, one per Id in its order.
    static QList<ArvelModel> build();
};
