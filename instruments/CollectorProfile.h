#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// One collector model's option lists as data: what the list operations of
// Collection (GetSpeedList ... GetParameterMask) answer for it. A family
// keeps one table of these rows (with its own fields beside them) and its
// base class answers the list operations from the row, so models differ by
// rows, not by overrides that restate lists.
//
// Rows are built once and never change; they may be read from any thread.
struct CollectorProfile
{
    // Sensor types offered on the channels first..last.
    struct ChannelTypes
    {
        int first = 1;
        int last = 1;
        QStringList types;
    };
    // The lists of one sensor type.
    struct TypeLists
    {
        QString type;
        QStringList units;
        QStringList wires;
        QStringList ranges;
    };
    // Minimum scan interval for one speed word.
    struct ScanTime
    {
        QString speed;
        double seconds = 1.0;
    };
    // The editable coefficient columns of a group of channel functions.
    struct Enable
    {
        QStringList ranges;
        QList<bool> columns;
    };

    QStringList models;               // model texts: as the default list names it first,
                                      // then other names of the same module (older ones too)
    int channelCount = 0;
    QStringList channels;             // channel numbers as text; empty: "1" .. channelCount
    QList<ChannelTypes> channelTypes; // in ascending channel order
    QList<TypeLists> typeLists;       // a type not listed gets the first entry's lists
    QStringList speeds;
    QList<ScanTime> scanTimes;
    double scanTime = 1.0;            // a speed not in scanTimes
    QStringList links;
    QStringList bauds;                // ascending; the instrument stores the index
    QString defaultBaud;
    QStringList filters;              // the instrument stores the index
    QStringList headers;              // the 11 coefficient columns
    QList<Enable> enable;
    QList<bool> enableOther;          // functions not named in `enable`
    QList<bool> parameterMask;        // address, baud, IP, mask, port, filter

    // ---- The answers of the list operations ----------------------------------------
    QStringList channelList() const;
    // A channel outside every group gets the group of the first one that
    // does not end below it, else the last group.
    QStringList typesOf(int channel) const;
    QStringList unitsOf(const QString &type) const;
    QStringList wiresOf(const QString &type) const;
    QStringList rangesOf(const QString &type) const;
    double scanTimeOf(const QString &speed) const;
    QList<bool> enableOf(const QString &range) const;

    // ---- Row building ---------------------------------------------------------------
    // Eleven column flags with the given columns (0-based) set.
    static QList<bool> columns(std::initializer_list<int> set);
    // "0" .. "count - 1".
    static QStringList numbers(int count);

private:
    const TypeLists *listsOf(const QString &type) const;
};
