/*
 * Reads a collector's recorded CSV file in two stages. open checks the header and turns each
 * titled column into a channel record; next is then called once per data line and gives its time
 * stamp and formatted values. Both read through readLine, so a line end of "\r\n" never reaches a
 * field. The caller holds the QFile across the calls and passes the column count from open to
 * every next.
 */
#include "RecordedCsv.h"

#include "RecordedTime.h"

#include <QDebug>

#include <cmath>

namespace RecordedCsv {

QString readLine(QFile &file)
{
    QString line = QString::fromUtf8(file.readLine());
    // The loop strips every trailing CR and LF, in any order, so "12.5\r\n" ends as "12.5" and the
    // last field still converts.
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

namespace {

QStringList fieldsOf(QFile &file)
{
    return readLine(file).split(QLatin1Char(','));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

bool open(QFile &file, const QString &fileName, int minFields, int lastChannel,
          QList<Struct_Channel> &channels, int &columns)
{
    if (file.isOpen())
        file.close();
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text) || file.atEnd())
        return false;
    const QStringList header = fieldsOf(file);
    if (header.size() < minFields || !header.first().startsWith(QLatin1String("Time")))
        return false;
    QList<Struct_Channel> found;
    // Field 0 is the time. For "Time,CH01(℃),CH02(℃),,", the empty fourth title ends the list and
    // gives two channels.
    for (int i = 1; i < header.size(); ++i) {
        const QString &title = header[i];
        if (title.size() < 4)
            break;
        Struct_Channel c;
        if (lastChannel > 0) {
            // Two digits naming one of the model's channels, or no header.
            if (!isDigit(title.at(2)) || !isDigit(title.at(3)))
                return false;
            // For "CH07(℃)", characters 2-3 are "07", which gives channel 7.
            c.channel = title.mid(2, 2).toInt();
            if (c.channel < 1 || c.channel > lastChannel)
                return false;
        } else {
            bool ok = false;
            c.channel = title.mid(2, 2).toInt(&ok, 10);
            if (!ok)
                c.channel = 0;
        }
        c.Unit = QStringLiteral("Auto");
        found << c;
    }
    // Channels are appended only once every title has passed, so a failing title leaves the
    // caller's list untouched.
    channels << found;
    columns = found.size();
    return true;
}

bool next(QFile &file, int columns, QDateTime &time, QStringList &values)
{
    values.clear();
    if (!file.isOpen())
        return false;
    if (file.atEnd())
        return true;
    const QStringList fields = fieldsOf(file);
    // An empty line splits into one empty field, which the first test rejects. The time takes the
    // extra field, and fields beyond the columns are ignored.
    if (fields.size() < 2 || fields.size() < columns + 1) {
        qDebug() << "通道数量异常！" << fields.size() - 1 << "/" << columns;
        return false;
    }
    const QDateTime at = RecordedTime::read(fields.first().trimmed(), false);
    if (!at.isValid())
        return false;
    QStringList read;
    for (int k = 1; k <= columns; ++k) {
        bool ok = false;
        const float v = fields[k].trimmed().toFloat(&ok);
        // NaN and infinity parse but are refused.
        if (!ok || !std::isfinite(v))
            return false;
        read << QString::number(double(v), 'E', 6);
    }
    // Both outputs are set only after every value parses, so a failure leaves them as the rules
    // require.
    time = at;
    values = read;
    return true;
}

} // namespace RecordedCsv
