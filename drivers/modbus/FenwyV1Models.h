#pragma once

#include "ModbusProfile.h"
#include "ModelTable.h"

#include <QList>
#include <QString>

// One model of the Fenwy V1 collectors: its profile (lists, register map,
// options) and where the module keeps its channel configuration. The
// module has one wiring and at most one function for all its channels.
struct FenwyV1Model : ModbusProfile
{
    // Builds the driver of this row (the class of the model's behaviour).
    using Create = Collection *(*)(const FenwyV1Model &row);
    Create create = nullptr;

    // The wiring register: read by GetChannels (else every channel reports
    // the first wiring of the list), written by SetChannels.
    bool wiringRead = true;
    bool wiringWritten = true;
    // The function register names one of the model's functions (its range
    // list): code = position + firstFunctionCode. Without it the model has
    // the one function of its list.
    bool functionInDevice = false;
    int firstFunctionCode = 0;
};

// The table of the family: one row per model.
struct FenwyV1Models : ModelTable::Family<FenwyV1Model, FenwyV1Models>
{
    enum Id {
        NtcV1,   // CollectionFenwy_NTC_V1
        NtcV1_1, // CollectionFenwy_NTC_V1_1
        RtdV1,   // CollectionFenwy_RTD_V1
        Pcr,     // CollectionFenwy_PCR_V1
        TcV1,    // CollectionFenwy_TC_V1
        Count
    };

    // The rows, one per Id in its order.
    static QList<FenwyV1Model> build();
};
