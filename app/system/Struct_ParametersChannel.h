#pragma once

#include <QString>

// One collector channel taking part in an acquisition run: where it belongs
// (collector and project), its configuration words, the linear scaling of
// its raw values (M * x + B), the unit it is shown in and its limits.
struct Struct_ParametersChannel
{
    int DeviceIndex = 0;      // 0-based position in Struct_System::ProjectCollection
    int ProjectIndex = 0;     // 0-based position in Struct_System::ProjectName; -1 for none
    QString Channel;          // element of the collector's CHSerial list
    QString Type;
    QString Range;
    QString Wire;
    QString Unit;             // element of the collector's CHUnit list
    double M = 1.0;           // gain
    double B = 0.0;           // offset
    QString DisplayUnit;
    bool LowEnable = false;
    double Low = 0.0;         // lower limit, display units
    bool HighEnable = false;
    double High = 100.0;      // upper limit, display units
};
