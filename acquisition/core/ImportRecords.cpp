/*
 * Reads a collector-recorded CSV file, picks records at a regular interval and stores the choice
 * as a project with its samples. read gathers the channels, the records and their earliest and
 * latest times, closing the collector's CSV on every return. thin works on millisecond times in
 * file order and returns row indices or the reason it stopped. intervalMs and intervalText convert
 * the typed seconds to and from milliseconds. makeProject builds the project row, and save writes
 * it with its samples in one transaction.
 */
#include "ImportRecords.h"

#include "Collection.h"

#include <QDebug>

#include <cmath>
#include <limits>

namespace ImportRecords {

namespace {

constexpr qint64 kNearMs = 2000;   // a target takes a record at most this far from it
// This is ten 366-day years in milliseconds, the largest interval intervalMs accepts.
constexpr qint64 kMaxIntervalMs = qint64(10) * 366 * 24 * 3600 * 1000;

// a - b and a + b, held at the ends of the range instead of overflowing.
qint64 minus(qint64 a, qint64 b)
{
    // On overflow, a negative b means the true result lies above the range, so the result is held
    // at the top, and the reverse at the bottom.
    qint64 r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

qint64 plus(qint64 a, qint64 b)
{
    qint64 r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return r;
}

} // namespace

Read read(Collection &collector, const QString &path, File &file, QString *badUnit)
{
    QList<Struct_Channel> found;
    // A file the driver will not open, or one without channels, leaves `file` untouched.
    if (!collector.OpenCSV(path, found) || found.isEmpty()) {
        collector.CloseCSV();
        return Read::Refused;
    }
    File out;
    for (const Struct_Channel &c : qAsConst(found)) {
        // The project row keeps its lists joined with ",", the serial numbers with ";".
        if (c.Unit.contains(QLatin1Char(',')) || c.Unit.contains(QLatin1Char(';'))) {
            collector.CloseCSV();
            if (badUnit)
                *badUnit = c.Unit;
            return Read::BadUnit;
        }
        out.channels << ImportChannel{QString::number(c.channel), c.Unit};
    }
    Read result = Read::Complete;
    for (;;) {
        Struct_ImportData record;
        // On a read error the records gathered so far stay in `out` and are handed back with
        // Failed.
        if (!collector.GetCSVData(record.Time, record.Values)) {
            result = Read::Failed;
            break;
        }
        // A record without values ends the file.
        if (record.Values.isEmpty())
            break;
        if (record.Values.size() != out.channels.size()) {
            qDebug() << "记录数据数量与通道数量不符：" << record.Values.size() << out.channels.size();
            result = Read::Failed;
            break;
        }
        // The records are not sorted, so both ends are tracked separately. The first record sets
        // both.
        if (out.records.isEmpty() || record.Time < out.earliest)
            out.earliest = record.Time;
        if (out.records.isEmpty() || record.Time > out.latest)
            out.latest = record.Time;
        out.records << record;
    }
    out.damaged = collector.GetCSVDamagedCount();
    collector.CloseCSV();
    file = out;
    return result;
}

Thinned thin(const QVector<qint64> &times, qint64 startMs, qint64 endMs, qint64 intervalMs)
{
    Thinned result;
    QVector<int> selection;
    // selection holds the indices of the in-range records, kept in file order.
    for (int i = 0; i < times.size(); ++i)
        if (times[i] >= startMs && times[i] <= endMs)
            selection << i;
    if (selection.isEmpty()) {
        result.state = Thinned::EmptyRange;
        return result;
    }
    qint64 target = startMs;
    int p = 0;
    while (p < selection.size()) {
        int candidate = -1;
        qint64 candidateDelta = 0;
        int taken = -1;
        bool stopped = false;
        // Records more than 2 s before the target are skipped. Those 1..2000 ms before it replace
        // the candidate one after another. The first record at or after the target ends the scan.
        for (int q = p; q < selection.size() && !stopped; ++q) {
            // Positive: the record lies before the target.
            const qint64 delta = minus(target, times[selection[q]]);
            if (delta > kNearMs)
                continue;
            if (delta >= 1) {
                candidate = q;   // a later one before the target is nearer
                candidateDelta = delta;
                continue;
            }
            stopped = true;
            // For example, with target 10000 and times 8500, 9200 and 10800, the candidate becomes
            // 9200 (800 ms before). 10800 is also 800 ms away, and since a tie keeps the earlier
            // record, 9200 is taken. A record more than 2 s after the target leaves only the
            // candidate, which may be none.
            if (delta == 0)
                taken = q;
            else if (delta >= -kNearMs)
                taken = (candidate < 0 || -delta < candidateDelta) ? q : candidate;
            else
                taken = candidate;
        }
        // The records ran out before any record at or after the target, so only a candidate before
        // it can be taken.
        if (!stopped)
            taken = candidate;
        // A missed target discards the whole result. position is an index into selection, not into
        // the records.
        if (taken < 0) {
            result.state = Thinned::Gap;
            result.position = p;
            result.rows.clear();
            return result;
        }
        result.rows << selection[taken];
        // The next scan starts past the taken record, so no record is taken twice and the scan
        // never moves back.
        p = taken + 1;
        // plus holds a huge interval at the top of the range, so the target cannot wrap around to
        // the past.
        target = plus(target, intervalMs);
    }
    return result;
}

Thinned thin(const QList<Struct_ImportData> &records, const QDateTime &start, const QDateTime &end,
             qint64 intervalMs)
{
    QVector<qint64> times;
    times.reserve(records.size());
    for (const Struct_ImportData &r : records)
        times << r.Time.toMSecsSinceEpoch();
    return thin(times, start.toMSecsSinceEpoch(), end.toMSecsSinceEpoch(), intervalMs);
}

qint64 intervalMs(const QString &secondsText)
{
    bool ok = false;
    const double seconds = secondsText.toDouble(&ok);
    // This turns away unreadable text, NaN, infinities and negative values.
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return -1;
    const double ms = seconds * 1000.0;
    // The check is done on the double, before the cast, so the qint64 conversion is always in
    // range.
    if (ms > double(kMaxIntervalMs))
        return -1;
    // For example, "1.2345" gives 1234.5 ms, which becomes 1234.
    return qint64(ms);   // truncated to whole milliseconds
}

QString intervalText(qint64 ms)
{
    // For example, 1500 gives "1.5" and 1234 gives "1.234".
    return QString::number(double(ms) / 1000.0, 'g', 6);
}

Tool::Struct_Parameters makeProject(const QString &name, const Tool::Struct_Collection &collector,
                                    const QDateTime &start, qint64 interval,
                                    const QList<ImportChannel> &channels)
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.CreateTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    p.StartTime = start.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    p.Model = QStringList{collector.Model};
    p.Serial = QStringList{collector.Serial};
    p.SignalMode = QStringList{QStringLiteral("导入")};
    p.Signal1 = QStringList{QStringLiteral("Auto")};
    p.Signal2 = QStringList{QStringLiteral("Auto")};
    p.Rate = QStringList{QStringLiteral("Auto")};
    p.Interval = intervalText(interval);
    for (const ImportChannel &c : channels) {
        p.Channel << c.Number;
        p.Type << QStringLiteral("Auto");
        p.Range << QStringLiteral("Auto");
        p.Wire << QStringLiteral("Auto");
        p.Unit << c.Unit;
        // Gain 1 and offset 0 keep the stored values exactly as the file gave them.
        p.MX_B_M << QStringLiteral("1");
        p.MX_B_B << QStringLiteral("0");
        p.DisplayUnit << c.Unit;
    }
    return p;
}

bool save(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples)
{
    Tool::Transaction tx;
    // Nothing is written unless the transaction started.
    if (!tx.isActive() || !Tool::addParameters(project))
        return false;
    if (!samples.isEmpty() && !Tool::addParametersData(samples, QString()))
        return false;   // the project row goes with the transaction
    // The commit decides the result.
    return tx.commit();
}

} // namespace ImportRecords
