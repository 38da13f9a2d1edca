#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

// One channel's configuration as it travels between the pages and the
// drivers. A plain value record: copies are member-wise.
struct Struct_Channel
{
    // Channel number as the instrument counts it (1-based for most models,
    // board-coded such as 101 for card cages). Producers always set it; a new
    // record starts at 0 so that an unset number is never a valid channel.
    int channel = 0;
    QString Type;  // sensor type, stored vocabulary ("热敏电阻", "铂电阻", ...)
    QString Range; // channel function ("R(T)", "T(R)", "Auto", a TC type, ...)
    QString Wire;  // wiring, stored vocabulary or "Auto"
    QString Unit;  // measuring unit of the channel
    // The seven coefficient texts; their meaning depends on the function.
    QString A_C0;
    QString B_C1;
    QString C_C2;
    QString D_C3;
    QString R0_C4;
    QString A4_C5;
    QString B4_C6;
    float MX_B_M = 1.0f; // gain of the linear correction value * M + B
    float MX_B_B = 0.0f; // offset B
    QString Parameter1;
    QString Parameter2;

    bool operator==(const Struct_Channel &o) const
    {
        return channel == o.channel && Type == o.Type && Range == o.Range && Wire == o.Wire
            && Unit == o.Unit && A_C0 == o.A_C0 && B_C1 == o.B_C1 && C_C2 == o.C_C2
            && D_C3 == o.D_C3 && R0_C4 == o.R0_C4 && A4_C5 == o.A4_C5 && B4_C6 == o.B4_C6
            && MX_B_M == o.MX_B_M && MX_B_B == o.MX_B_B && Parameter1 == o.Parameter1
            && Parameter2 == o.Parameter2;
    }
    bool operator!=(const Struct_Channel &o) const { return !(*this == o); }
};

Q_DECLARE_METATYPE(Struct_Channel)
