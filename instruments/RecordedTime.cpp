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

// The local offset from UTC (seconds) in force at a local date and hour; a
// small cache, per thread. False for an hour in which the offset changes.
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
                         && first.msecsTo(last) == 3599999;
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
    if (!cachedOffset(date, hour, &offset))
        return QDateTime(date, time, Qt::LocalTime);
    return QDateTime(date, time, Qt::OffsetFromUTC, offset);
}

} // namespace RecordedTime
