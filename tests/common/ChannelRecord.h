#pragma once

// A channel record as the setup pages hand it to a driver: the fields in
// the order Struct_Channel declares them - number, type, function (Range),
// wiring, unit - coefficients empty, gain 1 and offset 0.
#include "Struct_Channel.h"

#include <QList>
#include <QString>

inline Struct_Channel makeChannel(int n, const QString &type = QString(), const QString &range = QString(),
                                  const QString &wire = QString(), const QString &unit = QString())
{
    Struct_Channel c;
    c.channel = n;
    c.Type = type;
    c.Range = range;
    c.Wire = wire;
    c.Unit = unit;
    return c;
}

inline QList<int> channelNumbers(const QList<Struct_Channel> &channels)
{
    QList<int> out;
    for (const Struct_Channel &c : channels)
        out << c.channel;
    return out;
}
