#pragma once

#include <QDateTime>
#include <QString>

// The time stamps of the data files collectors record themselves, read for
// the import: "yyyy-MM-dd hh:mm:ss", or "yyyy-MM-dd hh:mm:ss.zzz" where a
// family records milliseconds, in the collector's local time.
namespace RecordedTime {

// text read to the character: exactly those digits and separators (Qt's
// own reader also takes a sign or a blank where a digit of the year
// belongs), and a valid date and time; else invalid. The time compares and
// prints as QDateTime::fromString(text, form) reads it, local time. The
// local offset from UTC is asked of the system once per hour of local time
// and carried as a fixed offset: a file of a few hundred thousand records
// must not ask it for every record. An hour that a clock change reaches (the
// hour skipped in spring, the hour repeated in autumn, whose ends alone read
// alike) is read by QDateTime::fromString itself, record by record.
QDateTime read(const QString &text, bool withMilliseconds);

} // namespace RecordedTime
