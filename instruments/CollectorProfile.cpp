/*
 * Answers a collector model's list queries from its profile row. Each lookup scans one small list
 * in order and returns the first match, else a fallback: the last channel group, the first type's
 * lists, the row's default scan time, or its enable flags for unnamed functions. The two static
 * helpers build row fields.
 */
#include "CollectorProfile.h"

QStringList CollectorProfile::channelList() const
{
    if (!channels.isEmpty())
        return channels;
    QStringList list;
    for (int n = 1; n <= channelCount; ++n)
        list << QString::number(n);
    return list;
}

QStringList CollectorProfile::typesOf(int channel) const
{
    // The first group whose last is at or above the channel wins, so a channel below every group's
    // first also lands there; with groups ending at 8 and 16, channel 10 gets the second and
    // channel 20 the last.
    for (const ChannelTypes &g : channelTypes)
        if (channel <= g.last)
            return g.types;
    return channelTypes.isEmpty() ? QStringList() : channelTypes.last().types;
}

const CollectorProfile::TypeLists *CollectorProfile::listsOf(const QString &type) const
{
    for (const TypeLists &t : typeLists)
        if (t.type == type)
            return &t;
    // Null only when no type is listed; the three callers below turn that into an empty list.
    return typeLists.isEmpty() ? nullptr : &typeLists.first();
}

QStringList CollectorProfile::unitsOf(const QString &type) const
{
    const TypeLists *t = listsOf(type);
    return t ? t->units : QStringList();
}

QStringList CollectorProfile::wiresOf(const QString &type) const
{
    const TypeLists *t = listsOf(type);
    return t ? t->wires : QStringList();
}

QStringList CollectorProfile::rangesOf(const QString &type) const
{
    const TypeLists *t = listsOf(type);
    return t ? t->ranges : QStringList();
}

double CollectorProfile::scanTimeOf(const QString &speed) const
{
    for (const ScanTime &s : scanTimes)
        if (s.speed == speed)
            return s.seconds;
    return scanTime;
}

QList<bool> CollectorProfile::enableOf(const QString &range) const
{
    for (const Enable &e : enable)
        if (e.ranges.contains(range))
            return e.columns;
    return enableOther;
}

QList<bool> CollectorProfile::columns(std::initializer_list<int> set)
{
    QList<bool> flags;
    // Always eleven flags; indices outside 0..10 are ignored, so columns({0, 3, 12}) sets only
    // flags 0 and 3.
    for (int i = 0; i < 11; ++i)
        flags << false;
    for (int i : set)
        if (i >= 0 && i < flags.size())
            flags[i] = true;
    return flags;
}

QStringList CollectorProfile::numbers(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number(i);
    return list;
}
