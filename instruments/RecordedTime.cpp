#include "RecordedTime.h"

#include <QHash>

#include <limits>

namespace RecordedTime {

namespace {

// count decimal digits at `at`; -1 when one is not a digit.
int digits(const QString &text, int at, int count)
{
    int v = 0;
    for (int i = at; i < at + count; ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The local offset from UTC (seconds) in force at an instant. Read from UTC
// to local time the system has exactly one answer; read the other way, a
// local time of the hour repeated when the clocks go back has two, and which
// of them the system gives depends on what it was asked before.
int offsetAt(qint64 msecsSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime).offsetFromUtc();
}

// Whether no clock change can reach the local hour whose span in UTC is
// [start, start + 1 h), read with `offset`. Both ends of the hour repeated
// when the clocks go back read with one offset (each once, with whichever
// the system picks), so the ends alone do not tell it. Clocks put back by d
// seconds at an instant repeat the local times of the d seconds before it:
// they reach the hour when they go back within d after its span, or went
// back within d before it (from a larger offset to the hour's). Clocks put
// forward leave local times out, which the ends of the hour show. So the
// offsets in force 1 h, 3 h and 25 h before and after the span are compared
// with the hour's: one larger before, or smaller after, by more than the
// distance of the probe before (0, 1 h, 3 h) may come from a change that
// reaches into the hour. A daylight-saving change of an hour thus leaves
// only the repeated hour to the system, and a zone's larger jumps (a day
// repeated) are caught too.
bool noChangeReaches(qint64 start, int offset)
{
    constexpr qint64 hourMs = 3600 * 1000;
    static const struct
    {
        qint64 distance;
        int allowed; // seconds of difference that cannot reach the hour
    } probes[] = {{1 * hourMs, 0}, {3 * hourMs, 3600}, {25 * hourMs, 3 * 3600}};
    for (const auto &p : probes) {
        if (offsetAt(start - p.distance) - offset > p.allowed)
            return false;
        if (offset - offsetAt(start + hourMs - 1 + p.distance) > p.allowed)
            return false;
    }
    return true;
}

// The local offset from UTC (seconds) in force at a local date and hour; a
// small cache, per thread. False for an hour that a clock change reaches.
bool cachedOffset(const QDate &date, int hour, int *offset)
{
    thread_local QHash<qint64, int> cache; // julian day * 24 + hour -> offset, or kMixed
    constexpr int kMixed = std::numeric_limits<int>::min();
    const qint64 key = date.toJulianDay() * 24 + hour;
    auto it = cache.constFind(key);
    if (it == cache.constEnd()) {
        if (cache.size() > 100000)
            cache.clear();
        const QDateTime first(date, QTime(hour, 0, 0, 0), Qt::LocalTime);
        const QDateTime last(date, QTime(hour, 59, 59, 999), Qt::LocalTime);
        const bool steady = first.isValid() && last.isValid() && first.offsetFromUtc() == last.offsetFromUtc()
                         && first.msecsTo(last) == 3599999
                         && noChangeReaches(first.toMSecsSinceEpoch(), first.offsetFromUtc());
        it = cache.insert(key, steady ? first.offsetFromUtc() : kMixed);
    }
    if (*it == kMixed)
        return false;
    *offset = *it;
    return true;
}

} // namespace

QDateTime read(const QString &text, bool withMilliseconds)
{
    const bool ms = withMilliseconds;
    if (text.size() != (ms ? 23 : 19) || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-')
        || text.at(10) != QLatin1Char(' ') || text.at(13) != QLatin1Char(':') || text.at(16) != QLatin1Char(':')
        || (ms && text.at(19) != QLatin1Char('.')))
        return QDateTime();
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    const int milli = ms ? digits(text, 20, 3) : 0;
    // A damaged digit must not turn into a date of its own (QDate takes
    // year -1 as a valid year).
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || milli < 0)
        return QDateTime();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, milli);
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    int offset = 0;
    if (!cachedOffset(date, hour, &offset)) {
        // Near a clock change the system reads the text itself, as it reads
        // every other time stamp of the program.
        return QDateTime::fromString(text, ms ? QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")
                                              : QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

} // namespace RecordedTime
