#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The data files the text-command collectors record on their own storage,
// as the import reads them: comma-separated UTF-8 text, one record a line,
// no quoting. Line 1 is the header: "Record...", "Time...", then one column
// per channel named "Ch", its number and its unit in parentheses
// (Ch12(C): channel 12 in degrees Celsius; "C" stands for "℃", any other
// unit is taken as it is). Other columns (a note) are no channels. Every
// further line is a record: its number, its time stamp, and the value of
// every channel column at that column's position.
//
// The families differ in a few points, which a Layout names: the time
// stamp's form, a check at the end of every record line (the scanners), a
// statistics block that ends the records (the HT collectors), how a
// column's name turns into a channel number, whether "C" is read as "℃",
// and the words a switched-off input is recorded as (the card cage).
//
// Pure functions on the bytes of one line; the collector reads the file.
namespace RecordedFile {

struct Layout
{
    QString timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    // Every record line ends in two lower-case hex digits, right before its
    // line end: the exclusive-or of all bytes of the line before them.
    bool xorCheck = false;
    // A line whose first field is "Max" (and whose second is no time
    // stamp) ends the records: the statistics that follow them.
    bool endsAtMax = false;
    // Channel numbers: the number in the column name, or, for sensors
    // recorded as temperature/humidity pairs, 2n - 1 for the column of
    // sensor n at an odd field position (3, 5, ...) and 2n at an even one.
    enum class Numbering { Plain, Pairs };
    Numbering numbering = Numbering::Plain;
    // Column titles: "Ch12(C)", or the card cage's board and input
    // "B3-Ch8(V)" (channel 308); the cage's third field must be such a
    // column.
    enum class Titles { Channel, Board };
    Titles titles = Titles::Channel;
    // The unit "C" stands for "℃"; false: it is kept as "C".
    bool celsiusSign = true;
    // Values the card cage records for an input it did not measure ("OFF",
    // "ON"): read as "-1000".
    QStringList offWords;
    // Any other value that is no number is read as "-1000" too, instead of
    // failing its line (the card cage: one damaged field must not keep a
    // day's file out, and -1000 keeps every other value on its channel).
    bool damagedAsOff = false;
};

// One channel column of the header.
struct Column
{
    int field = 0;      // 0-based field position in every record line
    int channel = 0;
    QString unit;       // "C" already turned into "℃"
};

// The header line (line end included or not). False when it is no header of
// a recorded file: fewer than three fields, a first field not beginning with
// "Record" or a second not beginning with "Time", a "Ch" column without a
// number and a unit in parentheses or whose channel (after the layout's
// numbering) lies outside 1 .. lastChannel, the model's channels (a "B"
// column without board, "-Ch", an input 1-8 and a unit in parentheses). A
// header without channel columns is a header (no columns).
bool parseHeader(const QByteArray &line, const Layout &layout, int lastChannel, QList<Column> &columns);

enum class Result {
    Record,   // time and values set
    End,      // the statistics block begins: no more records
    Failed    // `why` holds the diagnostic
};

// One record line as read from the file (line end included; a file read
// in text mode ends it with "\n"). A record gives the time stamp and one
// value per column, the text as it stands in the file without the blanks
// around it; every value must be a number (or one of the layout's offWords,
// given as "-1000"). A line too short for its columns, a value that is no
// number (unless the layout reads it as "-1000"), a time stamp that is not
// exactly the layout's digits and a valid date and time, or a check that
// does not match fails the line. `why` holds the diagnostic of a failed
// line; of a record, the fields read as "-1000" for being no number
// ("field:text", fields counted from 1), else it is empty. `damaged`, when
// given, receives the number of those fields (0 unless a record).
Result parseRecord(const QByteArray &line, const Layout &layout, const QList<Column> &columns,
                   QDateTime &time, QStringList &values, QString &why, int *damaged = nullptr);

// The scanners' check: two lower-case hex digits of the exclusive-or of `bytes`.
QByteArray xorCheck(const QByteArray &bytes);

// A time stamp read as local time, as QDateTime::fromString(text, format)
// reads it; invalid when the text is not of that form. The two forms of
// the recorded files are read strictly, by RecordedTime::read.
QDateTime localTime(const QString &text, const QString &format);

} // namespace RecordedFile
