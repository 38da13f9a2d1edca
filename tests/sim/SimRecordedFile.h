#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Writes data files as the text-command collectors record them on their own
// storage, for the file readers' tests, the import's tests and benchmark,
// and for trying the import by hand (daq-sim --write-file). Written from the
// file format, not from the drivers' reader, so each checks the other.
//
// Three variants: the thermistor and platinum collectors (times with
// milliseconds), the thermocouple scanners (every record line closed by a
// check: two lower-case hex digits of the exclusive-or of the bytes before
// them), the temperature/humidity collectors (times in whole seconds, the
// records followed by "Max", "Min" and "Avg" lines).
class SimRecordedFile
{
public:
    enum class Variant { Core, Scanner, Ht };

    // The variant and channel columns of a model text; invalid for a model
    // without recorded files here.
    explicit SimRecordedFile(const QString &model);
    SimRecordedFile(Variant variant, const QStringList &columns);

    bool isValid() const { return !columns_.isEmpty(); }
    Variant variant() const { return variant_; }
    QStringList columns() const { return columns_; }   // "Ch1(C)", "Ch69(KPa)", ...
    QString timeFormat() const;

    // Line end of every line; "\r\n" as the instruments write it.
    QByteArray lineEnd = "\r\n";

    QByteArray header() const;
    // One record line: number, time, the values as given (texts, so a test
    // can write a malformed one), and the scanners' check.
    QByteArray record(int number, const QDateTime &time, const QStringList &values) const;
    // The statistics lines that end an HT file ("Max", "Min", "Avg").
    QByteArray statistics(const QStringList &values) const;

    // The value of `column` in record `index` (0-based) that write() uses by default.
    static double defaultValue(int index, int column, const QString &columnName);
    // A whole file: `count` records from `start`, `intervalMs` apart.
    bool write(const QString &path, int count, const QDateTime &start, int intervalMs,
               QString *error = nullptr,
               const std::function<double(int index, int column)> &value = {}) const;

    // Two lower-case hex digits of the exclusive-or of the bytes.
    static QByteArray xorCheck(const QByteArray &bytes);

private:
    Variant variant_ = Variant::Core;
    QStringList columns_;
};
