#pragma once

#include "Tool.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

class Collection;

// One record of a file a collector recorded by itself: its time and its
// values, the texts as the collector's driver hands them out.
struct Struct_ImportData
{
    QDateTime Time;
    QStringList Values;
};

// One channel column of such a file.
struct ImportChannel
{
    QString Number;   // the channel number as text
    QString Unit;
};

// The window-free half of the import of collector-recorded data: reading a
// file through the collector's recorded-file operations, cutting the records
// to a time range and thinning them to a regular interval, building the
// project row, and storing the project with its samples. The import dialog
// (ParametersImport) shows and drives it.
namespace ImportRecords {

// ---- Reading --------------------------------------------------------------------

struct File
{
    QList<ImportChannel> channels;
    QList<Struct_ImportData> records;   // in file order, never sorted
    QDateTime earliest;
    QDateTime latest;
    // Values of the file that were no number and that the driver read as
    // "-1000" (the card cage's damaged fields).
    int damaged = 0;
};

enum class Read {
    Refused,       // the driver does not take the file (no channel found)
    BadUnit,       // a channel unit holds "," or ";", which no project row can keep
    Complete,      // every record read
    Failed         // a record could not be read: the records before it are in the file
};

// Opens, reads and closes the file through the collector. A record whose
// value count differs from the channel count fails the read there. `file`
// is filled only when the result is Complete or Failed; `badUnit` names the
// refused unit.
Read read(Collection &collector, const QString &path, File &file, QString *badUnit = nullptr);

// ---- Range and interval ---------------------------------------------------------

struct Thinned
{
    enum State {
        Ok,
        EmptyRange,   // no record between start and end
        Gap           // no record within 2 s of a target time; `position` is
                      // the scan position (into the range) where it was missed
    };
    State state = Ok;
    QList<int> rows;   // indices into the records, in file order
    int position = -1;
};

// The records (by their times, in file order) between start and end, both
// included, thinned to one per target time: start, start + interval, ...
// Each target takes the record at it, or else the nearest one within 2 s
// before or after it (a tie takes the earlier); the scan for the next target
// starts after the record taken. Times and interval in milliseconds; the
// arithmetic cannot overflow.
Thinned thin(const QVector<qint64> &timesMs, qint64 startMs, qint64 endMs, qint64 intervalMs);
Thinned thin(const QList<Struct_ImportData> &records, const QDateTime &start, const QDateTime &end,
             qint64 intervalMs);

// An interval typed in seconds, in whole milliseconds; unreadable text, a
// negative value or one beyond ten years is -1.
qint64 intervalMs(const QString &secondsText);
// Seconds as the project row stores them: general format, 6 significant digits.
QString intervalText(qint64 intervalMs);

// ---- Storing --------------------------------------------------------------------

// The project row of an import: one collector (its model and serial, link
// "导入", link parameters and rate "Auto"), the interval in seconds, and per
// channel its number from the file, type, function and wiring "Auto", its
// unit as display unit too, gain 1, offset 0.
Tool::Struct_Parameters makeProject(const QString &name, const Tool::Struct_Collection &collector,
                                    const QDateTime &start, qint64 intervalMs,
                                    const QList<ImportChannel> &channels);

// The project row and one sample row per record, on the default connection,
// in one transaction: all of it or nothing.
bool save(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples);

} // namespace ImportRecords
