#include "RecordedFile.h"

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

} // namespace

QByteArray xorCheck(const QByteArray &bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return QByteArray::number(x, 16).rightJustified(2, '0');
}

bool parseHeader(const QByteArray &line, const Layout &layout, QList<Column> &columns)
{
    QByteArray bytes = withoutLineEnd(line);
    // Files saved again by a spreadsheet program begin with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QStringList fields = QString::fromUtf8(bytes).split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (fields.size() < 3 || !fields[0].startsWith(QLatin1String("Record"))
        || !fields[1].startsWith(QLatin1String("Time")))
        return false;
    QList<Column> found;
    for (int i = 2; i < fields.size(); ++i) {
        const QString &f = fields[i];
        if (!f.startsWith(QLatin1String("Ch")))
            continue;   // a note or the like: no channel, but it keeps its position
        const int open = f.indexOf(QLatin1Char('('));
        const int close = f.indexOf(QLatin1Char(')'), open + 1);
        const QString number = open > 2 ? f.mid(2, open - 2) : QString();
        if (open < 0 || close < 0 || !isDecimal(number) || number.toInt() < 1)
            return false;
        Column c;
        c.field = i;
        const int n = number.toInt();
        if (layout.numbering == Layout::Numbering::Pairs)
            c.channel = (i + 1) % 2 == 1 ? 2 * n - 1 : 2 * n;
        else
            c.channel = n;
        c.unit = f.mid(open + 1, close - open - 1);
        if (c.unit == QLatin1String("C"))
            c.unit = kCelsius;
        found << c;
    }
    columns = found;
    return true;
}

Result parseRecord(const QByteArray &line, const Layout &layout, const QList<Column> &columns,
                   QDateTime &time, QStringList &values, QString &why)
{
    values.clear();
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
    const QDateTime t = QDateTime::fromString(fields[1], layout.timeFormat);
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
    for (const Column &c : columns) {
        if (c.field >= fields.size()) {
            why = QStringLiteral("通道数量异常！");
            return Result::Failed;
        }
        const QString v = fields[c.field].trimmed();
        if (!isNumber(v)) {
            why = QStringLiteral("数据格式错误：") + fields[c.field];
            return Result::Failed;
        }
        read << v;
    }
    time = t;
    values = read;
    return Result::Record;
}

} // namespace RecordedFile
