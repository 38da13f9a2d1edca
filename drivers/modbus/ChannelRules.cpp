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
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= units.size())
            units[c.channel - 1] = c.Unit;
}

bool parseDouble(const QString &text, double *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        *value = 0.0;
        return true;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool parseFloat(const QString &text, float *value)
{
    double v;
    if (!parseDouble(text, &v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        return false;
    *value = float(v);
    return true;
}

QString coefficientText(double value)
{
    return QString::number(value, 'E', 12);
}

} // namespace ChannelRules
