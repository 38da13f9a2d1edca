#pragma once

#include "Collection.h"

#include <QList>
#include <QString>

#include <functional>

// Checks and conversions of the channel records that the channel dialogs
// hand to a collector, shared by the collector drivers.
namespace ChannelRules {

// The check that precedes every channel-configuration write: a non-empty
// list whose channel numbers are in the model's channel list and whose type,
// function, wiring and unit are offered by the model (exact text
// comparison). The first failing record sets the message - the channel
// number followed by ":Type Error！", ":Range Error！", ":Wire Error！" or
// ":Unit Error！" ("No Channel！" for an empty list) - and nothing may be
// written. A channel the model does not have counts as a type error: the
// model offers no type for it.
bool validate(Collection &collector, const QList<Struct_Channel> &channels, QString &message);

// One write of SetChannels and the message it leaves when it fails.
struct ChannelWrite
{
    const char *failure;   // "Set Range Error！", "Set State Error！", ...
    std::function<bool()> write;
};
// The writes of SetChannels in their order, after the list was validated.
// The first that fails sets its message and ends the list (what was written
// before stays written); all done leaves the message as it was.
bool writeInOrder(QString &message, const QList<ChannelWrite> &writes);

// The units of GetChannels: the module stores none, so the caller's records
// keep theirs. `units` holds one default per channel (entry n - 1 for
// channel n); every record whose channel lies in it replaces that entry, a
// later record of the same channel winning. Other records are ignored.
void keepCallerUnits(const QList<Struct_Channel> &channels, QStringList &units);

// What GetChannels reports of channel n: its type, function and wiring as
// the module keeps them, and its unit when the caller's list does not name
// the channel.
struct Reported
{
    QString type;
    QString range;
    QString wire;
    QString unit;
};

// The list GetChannels hands back: one record per enabled channel
// (enabled[n - 1] for channel n of 1..GetChannelCount()) in ascending order,
// numbered from GetChannelList, described by report(n), with the unit of the
// caller's record of that channel (keepCallerUnits) or else the reported
// one, gain 1 and offset 0, every other field empty.
QList<Struct_Channel> reportChannels(Collection &collector, const QList<bool> &enabled,
                                     const QList<Struct_Channel> &caller,
                                     const std::function<Reported(int n)> &report);

// A coefficient text as a number for the module. An empty text is 0; a text
// that is no finite number is refused (false), never written as 0.
bool parseDouble(const QString &text, double *value);
// The same for coefficients the module keeps as single-precision floats;
// a number beyond the float range is refused as well.
bool parseFloat(const QString &text, float *value);

// ---- Coefficient columns ------------------------------------------------------
// The dialogs show eleven columns: seven coefficients (A_C0, B_C1, C_C2, D_C3,
// R0_C4, A4_C5, B4_C6), gain and offset (MX_B_M, MX_B_B), two parameters.

// Titles of the thermistor collectors ("A0/B0/Rp", "A1/B1/β", "A2/B2",
// "A3/B3", three "NULL", "MX+B(M)", "MX+B(B)", "Parameter1", "Parameter2").
QStringList thermistorHeaders();
// Titles of the platinum collectors ("A", "B", "C", "D", "Rtp", "A4", "B4",
// then as above).
QStringList platinumHeaders();

// The record as GetChannelParameter hands it back: the first coefficient
// columns from `values` (as coefficientText), the remaining ones "0", gain m,
// offset b, both parameters "NULL".
void showCoefficients(Struct_Channel &channel, const QList<double> &values, float m = 1.0f,
                      float b = 0.0f);
// The first `count` coefficient columns as numbers (parseDouble); false,
// and nothing to write, when one of them is no number.
bool readCoefficients(const Struct_Channel &channel, int count, QList<double> &values);

// The platinum modules store R0, A, B, C, A4, B4 (in this order) and show them
// in the columns Rtp, A, B, C, A4, B4 (D "0").
void showPlatinum(Struct_Channel &channel, const QList<double> &stored);
// The six stored numbers from those columns: a column marked in `editable`
// must hold a number (blank is 0); another one that holds none stands for 0.
bool readPlatinum(const Struct_Channel &channel, const QList<bool> &editable,
                  QList<double> &stored);

// A coefficient as shown in the channel dialogs: exponent form with 12
// digits after the point, e.g. 1.000000000000E+02.
QString coefficientText(double value);

} // namespace ChannelRules
