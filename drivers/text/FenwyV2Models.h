#pragma once

#include "CollectorProfile.h"
#include "ModelTable.h"
#include "RecordedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

// One model of the Fenwy V2 family: its option lists (the profile) and the
// points in which the six models differ.
struct FenwyV2Model : CollectorProfile
{
    using Create = Collection *(*)(const FenwyV2Model &row);
    Create create = nullptr;

    QString tag;                  // the "*IDN?" reply must begin with it
    bool rateCommand = false;     // SetCollect sends the speed as "RATE"
    bool withFilter = true;       // the filter count is a device setting
    // Which channel commands configure the channels: the thermistor or
    // platinum set (wiring, function, unit per channel), the thermocouple
    // set (one letter for the instrument, unit per channel), or none (the
    // channel number fixes everything; only states are written).
    enum class Sensor { Thermistor, Platinum, Thermocouple, Fixed };
    Sensor sensor = Sensor::Thermistor;
    // Functions offered for a type the profile does not list; empty: those
    // of the profile's first type.
    QStringList otherRanges;
    RecordedFile::Layout file;
    // The results of SetParameters (translated in the context of
    // CollectionFenwy_All_V2).
    const char *settingsDone = nullptr;
    const char *settingsFailed = nullptr;
};

struct FenwyV2Models : ModelTable::Family<FenwyV2Model, FenwyV2Models>
{
    enum Id { Ntc, Rtd, Vs, Tc, Ht, Ht8, Count };

    // The rows, one per Id in its order.
    static QList<FenwyV2Model> build();
};
