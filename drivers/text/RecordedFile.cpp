/*
 * Reads the header and record lines of the collectors' recorded files one line at a time, with no
 * file access of its own. parseHeader turns the header into Columns (field position, channel,
 * unit). parseRecord then uses those Columns, with the same Layout, to pick each channel's value
 * out of every later line, so both calls must be given the same Layout. Small helpers strip line
 * ends, test digits and numbers, and read the card cage's board titles. localTime sends the two
 * recorded time forms to RecordedTime::read and any other form to QDateTime::fromString.
 */
#include "RecordedFile.h"

#include "RecordedTime.h"

#include <cmath>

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
    // A trailing '\r' is dropped even without a '\n' after it, but `ended` only reports the '\n'.
    if (body.endsWith('\r'))
        body.chop(1);
    if (ended)
        *ended = hasEnd;
    return body;
}

bool isDecimal(const QString &text)
{
    // Only ASCII digits count, so a sign, a blank or an empty text fails; callers use it to keep
    // "Ch(C)" or "B-Ch1(V)" out.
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
    // dash >= 2 leaves at least one board character after the leading 'B'; open >= dash + 4 leaves
    // at least one input character after "-Ch"; ')' is searched only after '('.
    if (dash < 2 || open < dash + 4 || close < 0)
        return false;
    const QString board = title.mid(1, dash - 1);
    const QString input = title.mid(dash + 3, open - dash - 3);
    // Six board digits at most keep b * 100 + n inside int: 999999 * 100 + 8 is well below 2^31.
    if (!isDecimal(board) || !isDecimal(input) || board.size() > 6)
        return false;
    const int b = board.toInt();
    const int n = input.toInt();
    if (b < 1 || n < 1 || n > 8)
        return false;
    // "B3-Ch8(V)": dash 2, open 6, close 8, board "3", input "8", channel 308, unit "V".
    c.channel = b * 100 + n;
    c.unit = unitOf(title.mid(open + 1, close - open - 1), layout);
    return true;
}

} // namespace

QDateTime localTime(const QString &text, const QString &format)
{
    if (format == QLatin1String("yyyy-MM-dd hh:mm:ss.zzz"))
        return RecordedTime::read(text, true);
    if (format == QLatin1String("yyyy-MM-dd hh:mm:ss"))
        return RecordedTime::read(text, false);
    return QDateTime::fromString(text, format);
}

QByteArray xorCheck(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    // Example: the bytes "AB" give 0x41 ^ 0x42 = 0x03; base 16 prints "3" in lower case and
    // rightJustified pads it to "03".
    return QByteArray::number(x, 16).rightJustified(2, '0');
}

bool parseHeader(const QByteArray &line, const Layout &layout, int lastChannel, QList<Column> &columns)
{
    QByteArray bytes = withoutLineEnd(line);
    // Files saved again by a spreadsheet program begin with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Empty fields are kept so that every Column's field index matches the same position in the
    // record lines.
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
            // In the board layout one malformed "B" column rejects the whole header rather than
            // being skipped.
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
        // open > 2 needs at least one character between "Ch" and '('; otherwise the number stays
        // empty and isDecimal fails it.
        const QString number = open > 2 ? f.mid(2, open - 2) : QString();
        // Nine digits at most: the number and its pair numbering stay well
        // inside 64 bits before they are held against the model's channels.
        if (open < 0 || close < 0 || !isDecimal(number) || number.size() > 9)
            return false;
        const qint64 n = number.toLongLong();
        qint64 channel = n;
        if (layout.numbering == Layout::Numbering::Pairs)
            channel = (i + 1) % 2 == 1 ? 2 * n - 1 : 2 * n;
        // n < 1 rejects "Ch0"; the check on n rather than channel also covers Pairs, where n >= 1
        // always gives a channel >= 1.
        if (n < 1 || channel > lastChannel)
            return false;
        Column c;
        c.field = i;
        c.channel = int(channel);
        c.unit = unitOf(f.mid(open + 1, close - open - 1), layout);
        found << c;
    }
    // `columns` is replaced only here, so a header that fails leaves the caller's list as it was.
    columns = found;
    return true;
}

Result parseRecord(const QByteArray &line, const Layout &layout, const QList<Column> &columns,
                   QDateTime &time, QStringList &values, QString &why, int *damagedCount)
{
    // The outputs are reset first: a failed line leaves `values` empty and `why` holding only its
    // own diagnostic; `time` is written only for a record.
    values.clear();
    why.clear();
    if (damagedCount)
        *damagedCount = 0;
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
    // An empty line splits into one empty field and fails here, as does a line with only a number
    // and a time.
    if (fields.size() <= 2) {
        why = QStringLiteral("通道数量异常！");
        return Result::Failed;
    }
    const QDateTime t = localTime(fields[1], layout.timeFormat);
    if (!t.isValid()) {
        // "Max" ends the records only when the layout has a statistics block and the time field
        // does not read as a time.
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
        // Blanks around a value are dropped before the offWords and number checks, so " OFF"
        // matches "OFF".
        QString v = fields[c.field].trimmed();
        if (layout.offWords.contains(v)) {
            v = QStringLiteral("-1000");
        } else if (!isNumber(v)) {
            if (!layout.damagedAsOff) {
                why = QStringLiteral("数据格式错误：") + fields[c.field];
                return Result::Failed;
            }
            // The field is counted from 1 in the diagnostic, unlike Column::field.
            damaged << QStringLiteral("%1:%2").arg(c.field + 1).arg(fields[c.field]);
            v = QStringLiteral("-1000");
        }
        read << v;
    }
    // Time and values are handed over only after every column passed, so no partial record reaches
    // the caller.
    time = t;
    values = read;
    if (!damaged.isEmpty())
        why = QStringLiteral("数据格式错误，记为-1000：") + damaged.join(QLatin1Char(' '));
    if (damagedCount)
        *damagedCount = damaged.size();
    return Result::Record;
}

} // namespace RecordedFile
