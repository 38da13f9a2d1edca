/*
 * Builds a collector's column list from a model text, then writes a file in three layers: header()
 * gives the column line, record() gives one record line per call, and statistics() gives the
 * closing "Max", "Min" and "Avg" lines. write() ties them together: it takes values from the
 * caller's callback or from defaultValue(), formats each with three decimals, and times record i
 * at start + i × intervalMs. Scanner record lines end with a comma and an exclusive-or check,
 * while HT files end with the statistics lines.
 */
#include "SimRecordedFile.h"

#include "FenwyV2Constants.h"

#include <QFile>

namespace {

// Gives "Ch<n>(<unit>)" for each n from first to last inclusive, and an empty list when last <
// first; for example numbered(1, 3, "C") gives Ch1(C), Ch2(C), Ch3(C).
QStringList numbered(int first, int last, const char *unit)
{
    QStringList out;
    for (int n = first; n <= last; ++n)
        out << QStringLiteral("Ch%1(%2)").arg(n).arg(QLatin1String(unit));
    return out;
}

} // namespace

SimRecordedFile::SimRecordedFile(const QString &model)
{
    using namespace FenwyV2;
    // A model matching no branch leaves columns_ empty, so isValid() is false and write() refuses;
    // the thermistor and platinum models keep the Core variant.
    if (model == QLatin1String(ModelNtc) || model == QLatin1String(LegacyNtc)) {
        columns_ = numbered(1, ChannelsNtc, "C");
    } else if (model == QLatin1String(ModelRtd) || model == QLatin1String(LegacyRtd)) {
        columns_ = numbered(1, ChannelsRtd, "C");
    } else if (model == QLatin1String(ModelVs) || model == QLatin1String(ModelTc)) {
        variant_ = Variant::Scanner;
        // The channels below PressureChannel are temperatures and PressureChannel itself is the
        // single KPa column, so the pressure column comes last.
        columns_ = numbered(1, PressureChannel - 1, "C") + numbered(PressureChannel, PressureChannel, "KPa");
    } else if (model == QLatin1String(ModelHt)) {
        variant_ = Variant::Ht;
        columns_ = numbered(1, HtFirstHumidity - 1, "C") + numbered(HtFirstHumidity, ChannelsHt, "%RH");
    } else if (model == QLatin1String(ModelHt8)) {
        variant_ = Variant::Ht;
        // The HT8 columns pair up under one channel number, giving Ch1(C), Ch1(%RH), Ch2(C), and
        // so on, so ChannelsHt8 / 2 numbers make ChannelsHt8 columns.
        for (int n = 1; n <= ChannelsHt8 / 2; ++n)
            columns_ << QStringLiteral("Ch%1(C)").arg(n) << QStringLiteral("Ch%1(%RH)").arg(n);
    }
}

SimRecordedFile::SimRecordedFile(Variant variant, const QStringList &columns)
    : variant_(variant), columns_(columns)
{
}

QString SimRecordedFile::timeFormat() const
{
    return variant_ == Variant::Ht ? QStringLiteral("yyyy-MM-dd hh:mm:ss")
                                   : QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
}

QByteArray SimRecordedFile::xorCheck(const QByteArray &bytes)
{
    unsigned x = 0;
    for (char c : bytes)
        x ^= unsigned(quint8(c));
    static const char digits[] = "0123456789abcdef";
    // The high nibble comes first; for example "AB" gives 0x41 ^ 0x42 = 0x03, which is "03", and
    // empty input gives "00".
    return QByteArray(1, digits[x >> 4]) + QByteArray(1, digits[x & 15]);
}

QByteArray SimRecordedFile::header() const
{
    return (QStringList{QStringLiteral("Record"), QStringLiteral("Time")} + columns_).join(QLatin1Char(',')).toUtf8()
        + lineEnd;
}

QByteArray SimRecordedFile::record(int number, const QDateTime &time, const QStringList &values) const
{
    QByteArray line = QByteArray::number(number) + ',' + time.toString(timeFormat()).toUtf8();
    for (const QString &v : values)
        line += ',' + v.toUtf8();
    if (variant_ == Variant::Scanner) {
        line += ',';
        // The check covers everything before it, including the comma just appended, but not the
        // line end.
        line += xorCheck(line);
    }
    return line + lineEnd;
}

QByteArray SimRecordedFile::statistics(const QStringList &values) const
{
    QByteArray out;
    // The empty field between the two commas stands in the Time column; all three lines carry the
    // same values.
    for (const char *name : {"Max", "Min", "Avg"})
        out += QByteArray(name) + ',' + ',' + values.join(QLatin1Char(',')).toUtf8() + lineEnd;
    return out;
}

double SimRecordedFile::defaultValue(int index, int column, const QString &columnName)
{
    // The wobble cycles from 0 to 0.36 every 37 records; for example record 40, column 2 in °C
    // gives 20 + 0.5 + 0.03 = 20.53.
    const double wobble = 0.01 * (index % 37);
    if (columnName.contains(QLatin1String("%RH")))
        return 45.0 + 0.5 * column + wobble;
    if (columnName.contains(QLatin1String("KPa")))
        return 101.3 + wobble;
    return 20.0 + 0.25 * column + wobble;
}

bool SimRecordedFile::write(const QString &path, int count, const QDateTime &start, int intervalMs,
                            QString *error, const std::function<double(int, int)> &value) const
{
    QFile file(path);
    // isValid() is tested before open(), so an invalid layout never creates or truncates the file.
    if (!isValid() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = isValid() ? file.errorString() : QStringLiteral("no recorded-file layout for this model");
        return false;
    }
    file.write(header());
    QStringList last;
    for (int i = 0; i < count; ++i) {
        QStringList values;
        for (int c = 0; c < columns_.size(); ++c) {
            const double v = value ? value(i, c) : defaultValue(i, c, columns_[c]);
            values << QString::number(v, 'f', 3);
        }
        // Record numbers are 1-based; the qint64 cast keeps i × intervalMs from overflowing int on
        // long files.
        file.write(record(i + 1, start.addMSecs(qint64(i) * intervalMs), values));
        last = values;
    }
    // With no records there are no statistics; otherwise the last record's values fill all three
    // lines.
    if (variant_ == Variant::Ht && !last.isEmpty())
        file.write(statistics(last));
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
