#pragma once

#include "Struct_Channel.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The data files some collectors record themselves, which the import reads
// through the collector's driver. Text lines, fields separated by ",":
//
//   Time,CH01(℃),CH02(℃),...             header: "Time", then one title a column,
//                                          characters 2-3 the channel number
//   2025-07-28 14:05:09,12.5,13,...        a time stamp, then one value a column
//
// The titles end at the first one shorter than four characters; the columns
// before it are the file's channels, and a data line must hold a number for
// every one of them. A line that does not is no data: the read fails rather
// than shift a value onto another channel or stand in a zero for it.
namespace RecordedCsv {

// Opens the file (`file` is the collector's file object; an open one is
// closed first) and reads its header: at least `minFields` fields, the first
// beginning with "Time" (case-sensitive). Appends a record per channel
// column to `channels` (its number, Unit "Auto") and sets `columns` to the
// number of those columns. With `lastChannel` above 0 a title's characters
// 2-3 must be two digits naming a channel 1 .. lastChannel, else the header
// fails and `channels` stays as it was; with 0 they are read as they come,
// a title without a number giving channel 0. The file stays open after a
// failed header check, as a caller's CloseCSV expects.
bool open(QFile &file, const QString &fileName, int minFields, int lastChannel,
          QList<Struct_Channel> &channels, int &columns);

// The next data line: its time and one value a column, each in exponent form
// with six digits after the point ("1.250000E+01"). At the end of the file:
// true with `values` empty and `time` unchanged. A line with fewer than two
// fields (logged as "通道数量异常！"), fewer fields than columns, a time that
// is not "yyyy-MM-dd hh:mm:ss" (RecordedTime::read) or a value that is no
// number: false, with
// `values` empty and `time` unchanged.
bool next(QFile &file, int columns, QDateTime &time, QStringList &values);

// The next line of a recorded file as UTF-8, whatever the locale, without
// its line end.
QString readLine(QFile &file);

} // namespace RecordedCsv
