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

// A coefficient as shown in the channel dialogs: exponent form with 12
// digits after the point, e.g. 1.000000000000E+02.
QString coefficientText(double value);

} // namespace ChannelRules
