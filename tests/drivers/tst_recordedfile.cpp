// The data files the text-command collectors record themselves: the header
// and record rules as a table on single lines, and whole files of every
// variant written by the simulator's fixture writer, read back through the
// collector interface exactly as written.
#include "CollectionFenwy_V2.h"
#include "JorvelConstants.h"
#include "ModelRegistry.h"
#include "RecordedFile.h"
#include "SimRecordedFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using RecordedFile::Layout;

Layout core() { return Layout(); }

// Sets only xorCheck, so each record must end with its check text right after the body, as
// checked() builds it; a line whose check does not match fails.
Layout scanner()
{
    Layout l;
    l.xorCheck = true;
    return l;
}

// Whole-second times, with endsAtMax letting a "Max" line end the records. With pairs, the rows
// show Ch1(C), Ch1(%RH), Ch2(C), Ch2(%RH) becoming channels 1, 2, 3, 4, and the eighth pair
// becoming channels 15 and 16.
Layout ht(bool pairs = false)
{
    Layout l;
    l.timeFormat = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    l.endsAtMax = true;
    if (pairs)
        l.numbering = Layout::Numbering::Pairs;
    return l;
}

// The card cage: "B<board>-Ch<input>(<unit>)" columns, "OFF"/"ON" for an
// input it did not measure, -1000 for a damaged field too.
Layout cage()
{
    // A title's channel is board times 100 plus input, as the rows show: B3-Ch8 gives 308 and
    // B12-Ch8 gives 1208. Only the exact words "OFF" and "ON" read as unmeasured; lower-case "off"
    // counts as damaged.
    Layout l;
    l.titles = Layout::Titles::Board;
    l.offWords = QStringList{QStringLiteral("OFF"), QStringLiteral("ON")};
    l.damagedAsOff = true;
    return l;
}

// The Kesmo thermometer keeps "C" as it stands.
Layout keptC()
{
    Layout l;
    // Without celsiusSign, a unit "C" stays "C" instead of becoming ℃.
    l.celsiusSign = false;
    return l;
}

// Field is the zero-based position in the line, so Record is 0, Time is 1 and the first channel is
// usually at 2. An empty list renders as an empty string, which is what refused headers must leave
// behind.
QString columnsText(const QList<RecordedFile::Column> &columns)
{
    QStringList out;
    for (const RecordedFile::Column &c : columns)
        out << QStringLiteral("%1@%2:%3").arg(c.channel).arg(c.field).arg(c.unit);
    return out.join(QLatin1Char('|'));
}

// A scanner record line with its check.
QByteArray checked(const QByteArray &body, bool upper = false)
{
    // The body passed in ends with a comma, so the check follows the last value directly. upper
    // lets a row show that the case of the check matters.
    QByteArray check = SimRecordedFile::xorCheck(body);
    return body + (upper ? check.toUpper() : check) + "\n";
}

} // namespace

// Needed so Layout can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(RecordedFile::Layout)

class TstRecordedFile : public QObject
{
    Q_OBJECT
private slots:
    void header_data();
    void header();
    void localTimeReadsAsTheSystemDoes_data();
    void localTimeReadsAsTheSystemDoes();
    void record_data();
    void record();
    void wholeFiles_data();
    void wholeFiles();
    void fileEnds();
    void readStopsAtABadLine();
    void damagedTimes_data();
    void damagedTimes();
    void pairedChannelsPastTheModel();

private:
    // One directory for the whole object, shared by every test; damagedTimes and
    // pairedChannelsPastTheModel reuse fixed names and open with Truncate.
    QTemporaryDir dir;
};

void TstRecordedFile::header_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("columns");   // channel@field:unit
    QTest::addColumn<int>("lastChannel");      // the model's channels (69 where not named)
    // The line end is dropped before parsing, and a "C" unit comes out as ℃ under the default
    // layout.
    QTest::newRow("channels") << core() << QByteArray("Record,Time,Ch1(C),Ch12(mV)\r\n") << true << "1@2:℃|12@3:mV" << 69;
    QTest::newRow("longer first names") << core() << QByteArray("Record No.,Time Stamp,Ch1(C),Ch2(mV)") << true
                                        << "1@2:℃|2@3:mV" << 69;
    QTest::newRow("units as they stand") << core() << QByteArray("Record,Time,Ch3(Ω),Ch4(KPa),Ch5(%RH)") << true
                                         << "3@2:Ω|4@3:KPa|5@4:%RH" << 69;
    // The note still counts as a field, so Ch2 sits at field 4, not 3.
    QTest::newRow("a note keeps its position") << core() << QByteArray("Record,Time,Ch1(C),Note,Ch2(C)") << true
                                               << "1@2:℃|2@4:℃" << 69;
    // A header with nothing beyond Record and Time is refused, but a third field that is not a
    // channel is enough.
    QTest::newRow("no channel columns") << core() << QByteArray("Record,Time,Note") << true << "" << 69;
    QTest::newRow("temperature/humidity pairs") << ht(true)
                                                << QByteArray("Record,Time,Ch1(C),Ch1(%RH),Ch2(C),Ch2(%RH)") << true
                                                << "1@2:℃|2@3:%RH|3@4:℃|4@5:%RH" << 69;
    // The leading byte-order mark must not spoil the match of "Record".
    QTest::newRow("saved again with a byte-order mark") << core() << QByteArray("\xEF\xBB\xBFRecord,Time,Ch1(C)") << true
                                                        << "1@2:℃" << 69;
    // The trailing comma leaves an empty last title, which is accepted rather than refused.
    QTest::newRow("cage: boards and inputs, a comma at the end") << cage()
        << QByteArray("Record,Time,B1-Ch1(C),B1-Ch2(\xCE\xA9),B3-Ch8(V),\r\n") << true << "101@2:℃|102@3:Ω|308@4:V" << 69;
    QTest::newRow("cage: the last title at the line end") << cage() << QByteArray("Record,Time,B12-Ch8(C)\n") << true
                                                          << "1208@2:℃" << 69;
    QTest::newRow("cage: a Ch column is no cage column") << cage() << QByteArray("Record,Time,Ch1(C)") << false << "" << 69;
    QTest::newRow("cage: input 9") << cage() << QByteArray("Record,Time,B1-Ch9(C)") << false << "" << 69;
    QTest::newRow("cage: no board number") << cage() << QByteArray("Record,Time,B-Ch1(C)") << false << "" << 69;
    QTest::newRow("cage: no unit") << cage() << QByteArray("Record,Time,B1-Ch1") << false << "" << 69;
    QTest::newRow("Kesmo keeps C") << keptC() << QByteArray("Record,Time,Ch1(C),Ch2(mV)") << true << "1@2:C|2@3:mV" << 69;
    // A header needs at least one field after Time.
    QTest::newRow("only record and time") << core() << QByteArray("Record,Time") << false << "" << 69;
    QTest::newRow("first field Index") << core() << QByteArray("Index,Time,Ch1(C)") << false << "" << 69;
    // The first two titles are matched case-sensitively and exactly, though "Record No." and "Time
    // Stamp" pass.
    QTest::newRow("time in lower case") << core() << QByteArray("Record,time,Ch1(C)") << false << "" << 69;
    QTest::newRow("channel without unit") << core() << QByteArray("Record,Time,Ch1") << false << "" << 69;
    QTest::newRow("channel without number") << core() << QByteArray("Record,Time,ChA(C)") << false << "" << 69;
    // Channel numbers are the model's channels, or the header is no header.
    QTest::newRow("the last channel") << core() << QByteArray("Record,Time,Ch1(C),Ch8(C)") << true << "1@2:℃|8@3:℃" << 8;
    QTest::newRow("one past the last channel") << core() << QByteArray("Record,Time,Ch1(C),Ch9(C)") << false << "" << 8;
    QTest::newRow("channel 0") << core() << QByteArray("Record,Time,Ch0(C)") << false << "" << 69;
    // Leading zeros are read away, so "01" gives 1; zero itself, a sign or a blank refuses the
    // header.
    QTest::newRow("channel 01") << core() << QByteArray("Record,Time,Ch01(C)") << true << "1@2:℃" << 69;
    QTest::newRow("a signed number") << core() << QByteArray("Record,Time,Ch+1(C)") << false << "" << 69;
    QTest::newRow("a blank before the number") << core() << QByteArray("Record,Time,Ch 1(C)") << false << "" << 69;
    // A number too large for int is refused rather than wrapped.
    QTest::newRow("past any int") << core() << QByteArray("Record,Time,Ch99999999999(C)") << false << "" << 69;
    QTest::newRow("pairs: the eighth sensor") << ht(true) << QByteArray("Record,Time,Ch8(C),Ch8(%RH)") << true
                                              << "15@2:℃|16@3:%RH" << 16;
    QTest::newRow("pairs: a ninth sensor") << ht(true) << QByteArray("Record,Time,Ch9(C)") << false << "" << 16;
    // 2n would leave int: refused, not wrapped round.
    QTest::newRow("pairs: 2^30") << ht(true) << QByteArray("Record,Time,Ch1073741824(C)") << false << "" << 16;
    QTest::newRow("pairs: 2^30 at an even field") << ht(true) << QByteArray("Record,Time,Note,Ch1073741824(%RH)")
                                                   << false << "" << 16;
}

// On refusal got is expected empty as well, so parseHeader must leave no columns it had gathered
// before failing.
void TstRecordedFile::header()
{
    QFETCH(Layout, layout);
    QFETCH(QByteArray, line);
    QFETCH(bool, ok);
    QFETCH(QString, columns);
    QFETCH(int, lastChannel);
    QList<RecordedFile::Column> got;
    QCOMPARE(RecordedFile::parseHeader(line, layout, lastChannel, got), ok);
    QCOMPARE(columnsText(got), columns);
}

// Times are checked against QDateTime::fromString with the same format, including invalid dates,
// wrong millisecond presence and empty text.
void TstRecordedFile::localTimeReadsAsTheSystemDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    const QString ms = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    const QString whole = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    QTest::newRow("milliseconds") << "2024-05-01 10:00:00.250" << ms;
    QTest::newRow("whole seconds") << "2024-12-31 23:59:59" << whole;
    QTest::newRow("winter") << "2024-01-15 03:30:00.000" << ms;
    // Daylight-saving switches where the zone has them (TZ=Europe/Berlin).
    QTest::newRow("hour skipped in spring") << "2024-03-31 02:30:00.000" << ms;
    QTest::newRow("hour twice in autumn") << "2024-10-27 02:30:00" << whole;
    QTest::newRow("after the spring switch") << "2024-03-31 03:00:00.001" << ms;
    QTest::newRow("no milliseconds where they belong") << "2024-05-01 10:00:00" << ms;
    QTest::newRow("milliseconds where none belong") << "2024-05-01 10:00:00.250" << whole;
    QTest::newRow("30 February") << "2024-02-30 10:00:00.000" << ms;
    QTest::newRow("hour 24") << "2024-05-01 24:00:00" << whole;
    QTest::newRow("a T between") << "2024-05-01T10:00:00" << whole;
    QTest::newRow("a letter for a digit") << "2024-05-0a 10:00:00" << whole;
    QTest::newRow("empty") << "" << whole;
}

void TstRecordedFile::localTimeReadsAsTheSystemDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    const QDateTime system = QDateTime::fromString(text, format);
    // Validity must agree in every row, and invalid rows stop there.
    const QDateTime read = RecordedFile::localTime(text, format);
    QCOMPARE(read.isValid(), system.isValid());
    if (system.isValid()) {
        // Equality compares instants only; the text comparison also pins how the moment is shown,
        // so a result carrying another time spec would fail.
        QCOMPARE(read, system);
        QCOMPARE(read.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                 system.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    }
}

// Each row parses its header with a limit of 99 channels, so the model's count plays no part here.
void TstRecordedFile::record_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("result");   // "record <time>|values", "end", or "failed <why>"
    const QByteArray three("Record,Time,Ch1(C),Ch2(C),Ch3(C)");
    // Ch16 is accepted because record() allows up to 99 channels.
    const QByteArray threeHt("Record,Time,Ch1(C),Ch2(C),Ch16(%RH)");
    const QString t250 = QStringLiteral("2024-05-01 10:00:00.250");
    // Values stay text: blanks are trimmed but "-3e-1" is not rewritten.
    QTest::newRow("values as they stand, blanks around them dropped")
        << core() << three << QByteArray("7,2024-05-01 10:00:00.250,21.5, 22.0 ,-3e-1\n")
        << "record " + t250 + "|21.5|22.0|-3e-1";
    // The reason carries the offending text after the colon, which is empty for an empty field.
    QTest::newRow("a value that is no number fails the line")
        << core() << three << QByteArray("7,2024-05-01 10:00:00.250,21.5,abc,22.0\n") << "failed 数据格式错误：abc";
    QTest::newRow("an empty value fails the line")
        << core() << three << QByteArray("7,2024-05-01 10:00:00.250,21.5,,22.0\n") << "failed 数据格式错误：";
    QTest::newRow("a line short of a channel")
        << core() << three << QByteArray("7,2024-05-01 10:00:00.250,21.5,22.0\n") << "failed 通道数量异常！";
    QTest::newRow("a time without milliseconds")
        << core() << three << QByteArray("7,2024-05-01 10:00:00,1,2,3\n") << "failed 时间格式错误！";
    // An empty line fails on its field count, not on its time.
    QTest::newRow("an empty line") << core() << three << QByteArray("\n") << "failed 通道数量异常！";
    QTest::newRow("a note column is never a channel")
        << core() << QByteArray("Record,Time,Ch1(C),Note,Ch2(C)")
        << QByteArray("1,2024-05-01 10:00:00.250,21.5,99,22.5\n") << "record " + t250 + "|21.5|22.5";
    // Fields past the last channel column are ignored.
    QTest::newRow("more fields than channels")
        << core() << three << QByteArray("7,2024-05-01 10:00:00.250,1,2,3,4\n") << "record " + t250 + "|1|2|3";
    QTest::newRow("scanner: the check after the values")
        << scanner() << three << checked("1,2024-05-01 10:00:00.250,21.5,22.5,101.3,") << "record " + t250 + "|21.5|22.5|101.3";
    // The check is compared case-sensitively, so an upper-cased check fails.
    QTest::newRow("scanner: check in upper case")
        << scanner() << three << checked("1,2024-05-01 10:00:00.250,21.5,22.5,101.3,", true)
        << "failed SignJudge失败！";
    QTest::newRow("scanner: a changed value")
        << scanner() << three << checked("1,2024-05-01 10:00:00.250,21.5,22.5,101.3,").replace("22.5", "22.6")
        << "failed SignJudge失败！";
    // Without its line end the last line no longer matches its check.
    QTest::newRow("scanner: the last line without its line end")
        << scanner() << three << checked("1,2024-05-01 10:00:00.250,21.5,22.5,101.3,").chopped(1)
        << "failed SignJudge失败！";
    // In the scanner layout the check is tested first, so even an empty line fails with the check
    // reason.
    QTest::newRow("scanner: an empty line") << scanner() << three << QByteArray("\n") << "failed SignJudge失败！";
    const QByteArray cageThree("Record,Time,B1-Ch1(C),B1-Ch2(C),B2-Ch1(C)");
    // OFF and ON become -1000 with no note.
    QTest::newRow("cage: OFF and ON as -1000")
        << cage() << cageThree << QByteArray("7,2024-05-01 10:00:00.250,21.5,OFF,ON\n")
        << "record " + t250 + "|21.5|-1000|-1000";
    // Any other word is a damaged field: -1000 there, named in the note,
    // every other value kept on its channel.
    QTest::newRow("cage: a word that is no number reads as -1000")
        << cage() << cageThree << QByteArray("7,2024-05-01 10:00:00.250,21.5,OFF,abc,\n")
        << "record " + t250 + "|21.5|-1000|-1000 (数据格式错误，记为-1000：5:abc)";
    // Notes are joined by a space, and an empty field appears as "3:" with nothing after it.
    QTest::newRow("cage: off in lower case and an empty field")
        << cage() << cageThree << QByteArray("7,2024-05-01 10:00:00.250,,off,1\n")
        << "record " + t250 + "|-1000|-1000|1 (数据格式错误，记为-1000：3: 4:off)";
    QTest::newRow("cage: a short line")
        << cage() << cageThree << QByteArray("7,2024-05-01 10:00:00.250,21.5,OFF\n") << "failed 通道数量异常！";
    QTest::newRow("cage: a time without milliseconds")
        << cage() << cageThree << QByteArray("7,2024-05-01 10:00:00,21.5,OFF,1\n") << "failed 时间格式错误！";
    // A whole-second time is kept with zero milliseconds, and the "\r\n" end is dropped.
    QTest::newRow("HT: whole seconds") << ht() << threeHt << QByteArray("3,2024-05-01 10:00:02,21.5,22.5,45.5\r\n")
                                       << "record 2024-05-01 10:00:02.000|21.5|22.5|45.5";
    // End is reported only in the layout with endsAtMax, and the values are cleared.
    QTest::newRow("HT: the statistics end the records") << ht() << threeHt << QByteArray("Max,,21.5,22.5,45.5\n")
                                                        << "end";
    QTest::newRow("HT: a time with milliseconds fails")
        << ht() << threeHt << QByteArray("3,2024-05-01 10:00:02.500,21.5,22.5,45.5\n")
        << "failed 时间格式错误：2024-05-01 10:00:02.500";
    // "Mean" is no end marker, so the line is read as a record; its time field is empty, so
    // nothing follows the colon.
    QTest::newRow("HT: a line that is no record") << ht() << threeHt << QByteArray("Mean,,1,2,3\n")
                                                  << "failed 时间格式错误：";
}

void TstRecordedFile::record()
{
    QFETCH(Layout, layout);
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, line);
    QFETCH(QString, result);
    QList<RecordedFile::Column> columns;
    QVERIFY(RecordedFile::parseHeader(header, layout, 99, columns));
    QDateTime time;
    // Seeded with "old" to prove parseRecord replaces the list rather than appending, and clears
    // it on End and Failed.
    QStringList values{"old"};
    QString why;
    QString got;
    switch (RecordedFile::parseRecord(line, layout, columns, time, values, why)) {
    case RecordedFile::Result::Record:
        got = QStringList(QStringList{"record " + time.toString("yyyy-MM-dd hh:mm:ss.zzz")} + values).join('|');
        // A record may still carry a note in why, as the cage rows do; it is shown in parentheses
        // only when present.
        if (!why.isEmpty())
            got += " (" + why + ")";
        break;
    case RecordedFile::Result::End:
        got = QStringLiteral("end");
        QVERIFY(values.isEmpty());
        break;
    case RecordedFile::Result::Failed:
        got = QStringLiteral("failed ") + why;
        QVERIFY(values.isEmpty());
        break;
    }
    QCOMPARE(got, result);
}

// An empty channels string skips the description check, leaving only the counts and values
// compared.
void TstRecordedFile::wholeFiles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<QString>("channels");
    QTest::newRow("thermistor") << "Fenwy-NTC-V2" << QByteArray("\r\n") << "1:℃ 2:℃ 3:℃ 4:℃ 5:℃ 6:℃ 7:℃ 8:℃";
    QTest::newRow("platinum, line feeds only") << "Fenwy-RTD-V2" << QByteArray("\n") << "1:℃ 2:℃ 3:℃ 4:℃ 5:℃ 6:℃ 7:℃ 8:℃";
    QTest::newRow("scanner") << "Fenwy-VS" << QByteArray("\r\n") << "";
    QTest::newRow("scanner, line feeds only") << "Fenwy-TC-V2" << QByteArray("\n") << "";
    QTest::newRow("15 Pt + 4 RH") << "Fenwy-HT" << QByteArray("\r\n") << "";
    QTest::newRow("Kesmo") << "Kesmo" << QByteArray("\r\n") << "1:C 2:C 3:C 4:C";
    QTest::newRow("Lurren") << "Lurren" << QByteArray("\n") << "";
    QTest::newRow("card cage") << "Hestra-L" << QByteArray("\r\n")
                               << "101:℃ 102:℃ 103:℃ 104:℃ 105:℃ 106:℃ 107:℃ 108:℃ "
                                  "301:Ω 302:Ω 303:Ω 304:Ω 305:Ω 306:Ω 307:Ω 308:Ω";
    QTest::newRow("pairs") << "Fenwy-HT-8P" << QByteArray("\r\n")
                           << "1:℃ 2:%RH 3:℃ 4:%RH 5:℃ 6:%RH 7:℃ 8:%RH 9:℃ 10:%RH 11:℃ 12:%RH 13:℃ 14:%RH 15:℃ 16:%RH";
}

// A file as the collector writes it reads back record by record, exactly.
void TstRecordedFile::wholeFiles()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, lineEnd);
    QFETCH(QString, channels);
    SimRecordedFile writer(model);
    writer.lineEnd = lineEnd;
    const QString path = dir.filePath(model + ".csv");
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0));
    // The loop below expects record i at start plus i seconds, so 25 records are written one
    // second apart.
    QVERIFY(writer.write(path, 25, start, 1000));

    // The collector is made by model name and reads through the same interface as live data.
    std::unique_ptr<Collection> dev(CreateCollection(model));
    QList<Struct_Channel> found;
    QVERIFY(dev->OpenCSV(path, found));
    QCOMPARE(found.size(), writer.columns().size());
    QStringList described;
    for (const Struct_Channel &c : found) {
        described << QStringLiteral("%1:%2").arg(c.channel).arg(c.Unit);
        // Every channel read from a file carries 1.0 in MX_B_M and empty Type and Range.
        QCOMPARE(c.MX_B_M, 1.0f);
        QVERIFY(c.Type.isEmpty() && c.Range.isEmpty());
    }
    if (!channels.isEmpty())
        QCOMPARE(described.join(' '), channels);
    // Cage channel numbers are board times 100 plus input, so only the other layouts can be
    // compared with the channel count.
    if (writer.variant() != SimRecordedFile::Variant::Cage)
        QCOMPARE(found.last().channel, dev->GetChannelCount());

    for (int i = 0; i < 25; ++i) {
        QDateTime time;
        QStringList values;
        QVERIFY2(dev->GetCSVData(time, values), qPrintable(QString::number(i)));
        QCOMPARE(time, start.addSecs(i));
        QCOMPARE(values.size(), found.size());
        // Each value must match the writer's own value, formatted with three decimals; columns the
        // writer marked off read as -1000.
        for (int c = 0; c < values.size(); ++c)
            QCOMPARE(values[c], writer.offColumns.contains(c)
                                    ? QStringLiteral("-1000")
                                    : QString::number(SimRecordedFile::defaultValue(i, c, writer.columns()[c]), 'f', 3));
    }
    QDateTime time;
    QStringList values{"x"};
    // The end is a successful read with empty values, whether the file simply ends or a statistics
    // line follows.
    QVERIFY(dev->GetCSVData(time, values));   // the end (or the statistics)
    QVERIFY(values.isEmpty());
    QVERIFY(dev->CloseCSV());
    // Closing an already closed file still reports success.
    QVERIFY(dev->CloseCSV());   // twice is harmless
}

void TstRecordedFile::fileEnds()
{
    std::unique_ptr<Collection> dev(CreateCollection("Fenwy-NTC-V2"));
    QList<Struct_Channel> found;
    // A missing file and an empty file both fail to open.
    QVERIFY(!dev->OpenCSV(dir.filePath("missing.csv"), found));
    QFile empty(dir.filePath("empty.csv"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(!dev->OpenCSV(empty.fileName(), found));
    // CloseCSV succeeds even after failed opens.
    QVERIFY(dev->CloseCSV());

    // A header alone: no records.
    SimRecordedFile writer("Fenwy-NTC-V2");
    // Zero records leaves only the header; the start time plays no part.
    QVERIFY(writer.write(dir.filePath("header.csv"), 0, QDateTime::currentDateTime(), 1000));
    QVERIFY(dev->OpenCSV(dir.filePath("header.csv"), found));
    // The header alone still yields the model's 8 channels.
    QCOMPARE(found.size(), 8);
    QDateTime time;
    QStringList values{"x"};
    // The first read already reports the end, as a success with empty values.
    QVERIFY(dev->GetCSVData(time, values));
    QVERIFY(values.isEmpty());

    // No channel columns: the first record already ends the data.
    QFile plain(dir.filePath("plain.csv"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("Record,Time,Note\n1,2024-05-01 10:00:00.000,x\n");
    plain.close();
    // found is cleared so the empty result comes from this open and not from the last one.
    found.clear();
    QVERIFY(dev->OpenCSV(plain.fileName(), found));
    QVERIFY(found.isEmpty());
    QVERIFY(dev->GetCSVData(time, values));
    QVERIFY(values.isEmpty());
}

// A bad line in the middle fails the read there; nothing of it is handed out.
void TstRecordedFile::readStopsAtABadLine()
{
    // The writer lays out 69 channels here, valued 20 to 88, so ",25," matches the sixth value of
    // record 2.
    SimRecordedFile writer("Fenwy-VS");
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0));
    QByteArray bytes = writer.header();
    QStringList values;
    for (int c = 0; c < 69; ++c)
        values << QString::number(20 + c);
    bytes += writer.record(1, start, values);
    QByteArray second = writer.record(2, start.addSecs(1), values);
    second.replace(",25,", ",26,");   // the check no longer matches
    // Record 3 is valid, but the read must never get past record 2.
    bytes += second + writer.record(3, start.addSecs(2), values);
    QFile file(dir.filePath("bad.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    std::unique_ptr<Collection> dev(CreateCollection("Fenwy-VS"));
    QList<Struct_Channel> found;
    QVERIFY(dev->OpenCSV(file.fileName(), found));
    QDateTime time;
    QStringList got;
    // Record 1 reads whole before the damaged line is met.
    QVERIFY(dev->GetCSVData(time, got));
    QCOMPARE(got, values);
    // The bad line makes the read fail and empties the list instead of skipping ahead.
    QVERIFY(!dev->GetCSVData(time, got));
    QVERIFY(got.isEmpty());
}

void TstRecordedFile::damagedTimes_data()
{
    // Each row is tried against every reader below; a damage confined to the milliseconds applies
    // only to readers whose layout has them.
    QTest::addColumn<QString>("stamp");    // the whole-seconds part
    QTest::addColumn<QString>("millis");   // added where the layout has milliseconds
    QTest::addColumn<bool>("read");
    const QString ms = QStringLiteral(".000");
    QTest::newRow("good") << "2025-07-28 14:05:10" << ms << true;
    QTest::newRow("a sign for a digit of the year") << "2$25-07-28 14:05:10" << ms << false;
    QTest::newRow("a signed year") << "+625-07-28 14:05:10" << ms << false;
    QTest::newRow("a negative year") << "-025-07-28 14:05:10" << ms << false;
    QTest::newRow("a blank in the year") << " 625-07-28 14:05:10" << ms << false;
    // A year of zero is refused as damaged, like any non-digit in the stamp.
    QTest::newRow("year 0") << "0000-07-28 14:05:10" << ms << false;
    QTest::newRow("a signed month") << "2025-+7-28 14:05:10" << ms << false;
    QTest::newRow("a letter in the day") << "2025-07-2x 14:05:10" << ms << false;
    QTest::newRow("a blank for the hour's tens") << "2025-07-28  4:05:10" << ms << false;
    QTest::newRow("a signed second") << "2025-07-28 14:05:+1" << ms << false;
    QTest::newRow("a full-width digit") << QStringLiteral("2025-07-28 14:05:1\uFF10") << ms << false;
    QTest::newRow("a sign in the milliseconds") << "2025-07-28 14:05:10" << ".-01" << false;
    QTest::newRow("a letter in the milliseconds") << "2025-07-28 14:05:10" << ".0a0" << false;
}

// A damaged time stamp fails its line in every reader of recorded files: it
// must not turn into a date of its own.
void TstRecordedFile::damagedTimes()
{
    QFETCH(QString, stamp);
    QFETCH(QString, millis);
    QFETCH(bool, read);
    // Describes one reader's file shape: its header lines, the text before the stamp, the text
    // after it, and whether its stamps carry milliseconds.
    struct Reader
    {
        QString model;
        QString head;    // the lines before the record
        QString prefix;  // of the record
        QString tail;    // of the record
        bool millis;
    };
    // Some readers expect a record number before the time and some start with it. One needs two
    // lines built from Jorvel::FileDesignation before its header, and one has extra columns that
    // are not channels.
    const QList<Reader> readers{
        {"Fenwy-NTC-V2", "Record,Time,Ch1(C)\n", "1,", ",21.5\n", true},
        {"Hestra-L", "Record,Time,B1-Ch1(C)\n", "1,", ",21.5\n", true},
        {"Kesmo", "Record,Time,Ch1(C)\n", "1,", ",21.5\n", true},
        {"Fenwy-HT", "Record,Time,Ch1(C)\n", "1,", ",21.5\n", false},
        {"Galmor", "Time,CH01\n", "", ",21.5\n", false},
        {"Fenwy-NTC-V1", "Time,CH01,x,x,x,x,x,x,x\n", "", ",21.5\n", false},
        {"Jorvel Plus", QString::fromLatin1(Jorvel::FileDesignation) + " Plus\nskipped\n时间,通道1(℃),备注\n", "",
         ",21.5,x\n", false},
    };
    for (const Reader &r : readers) {
        // Skipping here keeps, for example, ".-01" from being tested against readers that write
        // whole seconds.
        if (millis != QLatin1String(".000") && !r.millis)
            continue;   // a damage only a layout with milliseconds has
        QFile file(dir.filePath("stamp.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate makes each reader see only its own file under the shared name.
        file.write((r.head + r.prefix + stamp + (r.millis ? millis : QString()) + r.tail).toUtf8());
        file.close();
        std::unique_ptr<Collection> dev(CreateCollection(r.model));
        QVERIFY(dev);
        QList<Struct_Channel> found;
        QVERIFY2(dev->OpenCSV(file.fileName(), found), qPrintable(r.model));
        QDateTime time;
        QStringList values;
        // A successful read with empty values is the end, not a record, so only a read that hands
        // out values counts as reading the stamp.
        QCOMPARE(dev->GetCSVData(time, values) && !values.isEmpty(), read);
        if (read) {
            // Every reader must give the same local time, with exactly one value.
            QCOMPARE(time, QDateTime(QDate(2025, 7, 28), QTime(14, 5, 10)));
            QCOMPARE(values.size(), 1);
        }
        dev->CloseCSV();
    }
}

// The paired collector's header names a sensor far past its eight: refused
// whole (the pair numbering must not run past int and pass).
void TstRecordedFile::pairedChannelsPastTheModel()
{
    // Ch1073741824 names a sensor far past the eight the paired model has.
    QFile file(dir.filePath("pairs.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Record,Time,Ch1(C),Ch1(%RH),Ch1073741824(C)\n1,2025-07-28 14:05:10,21.5,45.0,22.5\n");
    file.close();
    std::unique_ptr<Collection> dev(CreateCollection("Fenwy-HT-8P"));
    QList<Struct_Channel> found;
    // The header is refused, so the open fails and found stays empty.
    QVERIFY(!dev->OpenCSV(file.fileName(), found));
    QVERIFY(found.isEmpty());
    dev->CloseCSV();
}

// Runs the tests with a non-GUI application object; the moc include follows because the test class
// is declared in this file.
QTEST_GUILESS_MAIN(TstRecordedFile)
#include "tst_recordedfile.moc"
