/*
 * Implements the shared channel-record helpers. validate walks the records against the collector's
 * offered lists, and reportChannels builds the GetChannels answer from a per-channel report
 * callback plus the caller's units. The parse helpers turn dialog coefficient texts into numbers,
 * and coefficientText does the reverse.
 */
#include "ChannelRules.h"

#include <cmath>
#include <limits>

namespace ChannelRules {

bool validate(Collection &collector, const QList<Struct_Channel> &channels, QString &message)
{
    if (channels.isEmpty()) {
        message = QStringLiteral("No Channel！");
        return false;
    }
    const QStringList numbers = collector.GetChannelList();
    for (const Struct_Channel &c : channels) {
        const QString n = QString::number(c.channel);
        // Type is checked first, so a channel missing from GetChannelList fails here. The Range,
        // Wire and Unit lists are looked up by a Type already known to be offered.
        if (!numbers.contains(n) || !collector.GetTypeList(c.channel).contains(c.Type)) {
            message = n + QStringLiteral(":Type Error！");
            return false;
        }
        if (!collector.GetRangeList(c.Type).contains(c.Range)) {
            message = n + QStringLiteral(":Range Error！");
            return false;
        }
        if (!collector.GetWireList(c.Type).contains(c.Wire)) {
            message = n + QStringLiteral(":Wire Error！");
            return false;
        }
        if (!collector.GetUnitList(c.Type).contains(c.Unit)) {
            message = n + QStringLiteral(":Unit Error！");
            return false;
        }
    }
    return true;
}

void keepCallerUnits(const QList<Struct_Channel> &channels, QStringList &units)
{
    // Records apply in list order, so for two records of channel 3 the second's unit ends in
    // units[2]. A channel of 0 or above units.size() is skipped, never indexed.
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= units.size())
            units[c.channel - 1] = c.Unit;
}

QList<Struct_Channel> reportChannels(Collection &collector, const QList<bool> &enabled,
                                     const QList<Struct_Channel> &caller,
                                     const std::function<Reported(int n)> &report)
{
    const int count = collector.GetChannelCount();
    QList<Reported> rows;
    QStringList units;
    // report runs for every channel 1..count, disabled ones too, so entry n - 1 of units belongs
    // to channel n as keepCallerUnits expects.
    for (int n = 1; n <= count; ++n) {
        rows << report(n);
        units << rows.last().unit;
    }
    // The modules store no unit: the caller's choice stands.
    keepCallerUnits(caller, units);

    const QStringList numbers = collector.GetChannelList();
    QList<Struct_Channel> result;
    for (int i = 0; i < count; ++i) {
        // enabled.value(i) yields false past the end of a shorter list, so such channels are left
        // out.
        if (!enabled.value(i))
            continue;
        Struct_Channel c;
        // The number is taken from GetChannelList position i; a missing entry gives an empty text
        // and so channel 0.
        c.channel = numbers.value(i).toInt();
        c.Type = rows[i].type;
        c.Range = rows[i].range;
        c.Wire = rows[i].wire;
        c.Unit = units[i];
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        result << c;
    }
    return result;
}

bool parseDouble(const QString &text, double *value)
{
    const QString t = text.trimmed();
    // Blank text counts as 0, e.g. "  " gives 0.0 and true.
    if (t.isEmpty()) {
        *value = 0.0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A non-number or a non-finite result such as infinity is refused, and *value is left
    // unchanged.
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool parseFloat(const QString &text, float *value)
{
    double v;
    // Parsed as a double first, so the range check sees the real magnitude: 1e39 parses but
    // exceeds the float maximum of about 3.4e38 and is refused.
    if (!parseDouble(text, &v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    *value = float(v);
    return true;
}

QString coefficientText(double value)
{
    // For example, 0.00385 gives 3.850000000000E-03.
    return QString::number(value, 'E', 12);
}

} // namespace ChannelRules
