#include "RecordedFile.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace RecordedFile {

namespace {

const QString kCelsius = QStringLiteral("\u2103");

// The line without its line end ("\n", or "\r\n" when it was read in binary
// mode); `ended` tells whether it had one.
QByteArray withoutLineEnd(const QByteArray &line, bool *ended = nullptr)
{
    QByteArray body = line;
    const bool hasEnd = body.endsWith('\n');
    if (hasEnd)
        body.chop(1);
    if (body.endsWith('\r'))
        body.chop(1);
    if (ended)
        *ended = hasEnd;
    return body;
}

bool isDecimal(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool isNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Two (or more) decimal digits at `at`; -1 when one is not a digit.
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
// small cache, per thread. False for an hour in which the offset changes
// (a daylight-saving switch): that one is left to the system record by
// record.
bool cachedOffset(const QDate &date, int hour, int *offset)
{
    thread_local QHash<qint64, int> cache;   // julian day * 24 + hour -> offset, or kMixed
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

QString unitOf(const QString &text, const Layout &layout)
{
    return layout.celsiusSign && text == QLatin1String("C") ? kCelsius : text;
}

// "B<board>-Ch<input>(<unit>)": channel board x 100 + input, input 1-8.
bool boardColumn(const QString &title, const Layout &layout, Column &c)
{
    const int dash = title.indexOf(QLatin1String("-Ch"));
    const int open = title.indexOf(QLatin1Char('('));
    const int close = title.indexOf(QLatin1Char(')'), open + 1);
    if (dash < 2 || open < dash + 4 || close < 0)
        return false;
    const QString board = title.mid(1, dash - 1);
    const QString input = title.mid(dash + 3, open - dash - 3);
    if (!isDecimal(board) || !isDecimal(input) || board.size() > 6)
        return false;
    const int b = board.toInt();
    const int n = input.toInt();
    if (b < 1 || n < 1 || n > 8)
        return false;
    c.channel = b * 100 + n;
    c.unit = unitOf(title.mid(open + 1, close - open - 1), layout);
    return true;
}

} // namespace

QDateTime localTime(const QString &text, const QString &format)
{
    static const QString withMs = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    static const QString whole = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    const bool ms = format == withMs;
    if (!ms && format != whole)
        return QDateTime::fromString(text, format);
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

QByteArray xorCheck(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return QByteArray::number(x, 16).rightJustified(2, '0');
}

bool parseHeader(const QByteArray &line, const Layout &layout, int lastChannel, QList<Column> &columns)
{
    QByteArray bytes = withoutLineEnd(line);
    // Files saved again by a spreadsheet program begin with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList fields = QString::fromUtf8(bytes).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 3 || !fields[0].startsWith(QLatin1String("Record"))
        || !fields[1].startsWith(QLatin1String("Time")))
        return false;
    if (layout.titles == Layout::Titles::Board && !fields[2].startsWith(QLatin1Char('B')))
        return false;
    QList<Column> found;
    for (int i = 2; i < fields.size(); ++i) {
        const QString &f = fields[i];
        if (layout.titles == Layout::Titles::Board) {
            if (!f.startsWith(QLatin1Char('B')))
                continue;
            Column c;
            if (!boardColumn(f, layout, c))
                return false;
            c.field = i;
            found << c;
            continue;
        }
        if (!f.startsWith(QLatin1String("Ch")))
            continue;   // a note or the like: no channel, but it keeps its position
        const int open = f.indexOf(QLatin1Char('('));
        const int close = f.indexOf(QLatin1Char(')'), open + 1);
        const QString number = open > 2 ? f.mid(2, open - 2) : QString();
        // Nine digits at most: the number and its pair numbering stay well
        // inside 64 bits before they are held against the model's channels.
        if (open < 0 || close < 0 || !isDecimal(number) || number.size() > 9)
            return false;
        const qint64 n = number.toLongLong();
        qint64 channel = n;
        if (layout.numbering == Layout::Numbering::Pairs)
            channel = (i + 1) % 2 == 1 ? 2 * n - 1 : 2 * n;
        if (n < 1 || channel > lastChannel)
            return false;
        Column c;
        c.field = i;
        c.channel = int(channel);
        c.unit = unitOf(f.mid(open + 1, close - open - 1), layout);
        found << c;
    }
    columns = found;
    return true;
}

Result parseRecord(const QByteArray &line, const Layout &layout, const QList<Column> &columns,
                   QDateTime &time, QStringList &values, QString &why)
{
    values.clear();
    why.clear();
    bool ended = false;
    QByteArray body = withoutLineEnd(line, &ended);
    if (layout.xorCheck) {
        // The check stands right before the line end; a line without one
        // (the file cut short) has no check to trust.
        if (!ended || body.size() < 2 || xorCheck(body.left(body.size() - 2)) != body.right(2)) {
            why = QStringLiteral("SignJudge失败！");
            return Result::Failed;
        }
    }
    const QStringList fields = QString::fromUtf8(body).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() <= 2) {
        why = QStringLiteral("通道数量异常！");
        return Result::Failed;
    }
    const QDateTime t = localTime(fields[1], layout.timeFormat);
    if (!t.isValid()) {
        if (layout.endsAtMax && fields[0] == QLatin1String("Max")) {
            why = QStringLiteral("数据提前结束：") + fields[0];
            return Result::End;
        }
        why = layout.endsAtMax ? QStringLiteral("时间格式错误：") + fields[1]
                               : QStringLiteral("时间格式错误！");
        return Result::Failed;
    }
    QStringList read;
    read.reserve(columns.size());
    QStringList damaged;   // "field:text" of the values read as -1000
    for (const Column &c : columns) {
        if (c.field >= fields.size()) {
            why = QStringLiteral("通道数量异常！");
            return Result::Failed;
        }
        QString v = fields[c.field].trimmed();
        if (layout.offWords.contains(v)) {
            v = QStringLiteral("-1000");
        } else if (!isNumber(v)) {
            if (!layout.damagedAsOff) {
                why = QStringLiteral("数据格式错误：") + fields[c.field];
                return Result::Failed;
            }
            damaged << QStringLiteral("%1:%2").arg(c.field + 1).arg(fields[c.field]);
            v = QStringLiteral("-1000");
        }
        read << v;
    }
    time = t;
    values = read;
    if (!damaged.isEmpty())
        why = QStringLiteral("数据格式错误，记为-1000：") + damaged.join(QLatin1Char(' '));
    return Result::Record;
}

} // namespace RecordedFile
