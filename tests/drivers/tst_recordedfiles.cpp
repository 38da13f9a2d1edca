// The data files the Fenwy V1 collectors, the Galmor unit and the Jorvel
// thermometer record, read through their drivers (OpenCSV, GetCSVData,
// CloseCSV): the fixtures of the layouts, and broken files that must fail
// without a crash, without a value on the wrong channel and never as a good
// read.
#include "CollectionFenwy_All_V1.h"
#include "CollectionGalmor.h"
#include "CollectionJorvel.h"
#include "FenwyConstants.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Joins the DAQ_SOURCE_DIR environment variable with the fixtures folder. If the variable is
// unset, qEnvironmentVariable returns an empty string, so the path becomes
// "/tests/drivers/fixtures/<name>" and every fixture open fails.
QString fixture(const QString &name)
{
    return qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/drivers/fixtures/") + name;
}

// Chooses the driver by family. "galmor" and "jorvel" get their own models, and every other key,
// "fenwy" included, gets the Fenwy V1 model named by Fenwy::ModelTcV1. The caller owns the driver
// through the returned unique_ptr.
std::unique_ptr<Collection> driver(const QString &family)
{
    if (family == QLatin1String("galmor"))
        return std::unique_ptr<Collection>(GalmorModels::create(QStringLiteral("Galmor")));
    if (family == QLatin1String("jorvel"))
        return std::unique_ptr<Collection>(JorvelModels::create(QStringLiteral("Jorvel Plus")));
    return std::unique_ptr<Collection>(FenwyV1Models::create(QString::fromLatin1(Fenwy::ModelTcV1)));
}

// Reduces records to their channel numbers, in order, so one QCOMPARE checks both which channels
// came back and their order.
QList<int> numbers(const QList<Struct_Channel> &channels)
{
    QList<int> out;
    for (const Struct_Channel &c : channels)
        out << c.channel;
    return out;
}

// Every line of the file read: "time v1 v2 ..." per line, "fail" where a
// read fails (and the reading stops), "end" at the end.
QStringList readAll(Collection &dev)
{
    // Starts from fixed values so the loop can see whether the driver touched them. A failed read
    // counts as "fail" only when the driver also emptied the list and left the time unchanged. So
    // a driver that leaves the "stale" marker or a half-read time fails the expected lists.
    QStringList out;
    QDateTime time = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    // The guard caps the loop at 100 lines. A driver that never reports an end then stops with 100
    // lines and no "end" marker, which fails the comparison instead of hanging.
    for (int guard = 0; guard < 100; ++guard) {
        QStringList values{"stale"};
        const QDateTime before = time;
        if (!dev.GetCSVData(time, values)) {
            out << (values.isEmpty() && time == before ? "fail" : "fail with data");
            return out;
        }
        if (values.isEmpty()) {
            // A clean end needs an empty list and an untouched time. A driver that advances the
            // time on the end of file shows as "end, time changed".
            out << (time == before ? "end" : "end, time changed");
            return out;
        }
        // Values are joined exactly as the driver formats them. For example, Fenwy and Galmor give
        // "1.250000E+01" for 12.5, while Jorvel keeps the file's own text such as "21.503".
        out << time.toString("hh:mm:ss") + " " + values.join(' ');
    }
    return out;
}

} // namespace

// Each slot with a "_data" companion is run by QtTest once per row that its companion adds.
class TstRecordedFiles : public QObject
{
    Q_OBJECT
private slots:
    void fixtures_data();
    void fixtures();
    void headers_data();
    void headers();
    void dataLines_data();
    void dataLines();
    void jorvelFixture();
    void jorvelFiles_data();
    void jorvelFiles();
};

void TstRecordedFiles::fixtures_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<int>>("channels");
    QTest::addColumn<QStringList>("lines");
    // The channel numbers come from the column titles, not from column positions. The Galmor
    // fixture yields channels 1, 2 and 25.
    QTest::newRow("Fenwy V1, CR LF")
        << "fenwy" << "Fenwy-V1-record.csv" << QList<int>{1, 2, 3, 4, 5, 6, 7, 8}
        << QStringList{"14:05:09 1.250000E+01 1.300000E+01 1.002140E+04 2.125000E+01 2.150000E+01 "
                       "2.175000E+01 2.200000E+01 2.225000E+01",
                       "14:05:19 1.262500E+01 1.312500E+01 1.001980E+04 2.130000E+01 2.155000E+01 "
                       "2.180000E+01 2.205000E+01 2.230000E+01",
                       "14:05:29 1.275000E+01 1.325000E+01 1.001810E+04 2.135000E+01 2.160000E+01 "
                       "2.185000E+01 2.210000E+01 2.235000E+01",
                       "end"};
    QTest::newRow("Galmor") << "galmor" << "Galmor-record.csv" << QList<int>{1, 2, 25}
                            << QStringList{"14:05:09 2.150000E+01 1.082500E+02 1.250000E-02",
                                           "14:05:10 2.162500E+01 1.085000E+02 1.260000E-02", "end"};
}

// Besides the channels and lines, this checks that every record found gets the unit "Auto". It
// also checks that a second open after CloseCSV restarts at the file's first data line.
void TstRecordedFiles::fixtures()
{
    QFETCH(QString, family);
    QFETCH(QString, file);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, lines);
    auto dev = driver(family);
    QList<Struct_Channel> found;
    QVERIFY(dev->OpenCSV(fixture(file), found));
    QCOMPARE(numbers(found), channels);
    for (const Struct_Channel &c : found)
        QCOMPARE(c.Unit, QString("Auto"));
    QCOMPARE(readAll(*dev), lines);
    QVERIFY(dev->CloseCSV());
    // Opened again, from the start.
    found.clear();
    QVERIFY(dev->OpenCSV(fixture(file), found));
    // Only the first line is compared. It would read as "end" if the second open kept the position
    // left by the first reading.
    QCOMPARE(readAll(*dev).first(), lines.first());
    QVERIFY(dev->CloseCSV());
}

// An empty channel list in a row means OpenCSV must return false.
void TstRecordedFiles::headers_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QList<int>>("channels");   // empty: OpenCSV fails
    const QByteArray eight = "Time,CH01,CH02,CH03,CH04,CH05,CH06,CH07,CH08\n";
    QTest::newRow("fenwy: eight titles") << "fenwy" << eight << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // Eight channel title fields are required after "Time". Seven are refused even though each is
    // well formed.
    QTest::newRow("fenwy: seven titles") << "fenwy" << QByteArray("Time,CH01,CH02,CH03,CH04,CH05,CH06,CH07\n")
                                         << QList<int>{};
    QTest::newRow("fenwy: lower-case time") << "fenwy" << QByteArray("time,CH01,CH02,CH03,CH04,CH05,CH06,CH07,CH08\n")
                                            << QList<int>{};
    // The file still has the eight title fields, so it opens, but "X" ends the channel list after
    // channels 1 and 2.
    QTest::newRow("fenwy: a short title ends the titles")
        << "fenwy" << QByteArray("Time,CH01,CH02,X,CH04,CH05,CH06,CH07,CH08\n") << QList<int>{1, 2};
    // A Fenwy title with no number gives channel 0 and does not stop the following titles.
    QTest::newRow("fenwy: a title without a number") << "fenwy"
        << QByteArray("Time,CH01,CHxx,CH03,CH04,CH05,CH06,CH07,CH08\n") << QList<int>{1, 0, 3, 4, 5, 6, 7, 8};
    // Galmor titles may carry a unit in parentheses after the number.
    QTest::newRow("galmor: two titles") << "galmor" << QByteArray("Time,CH01(℃),CH02(℃)\n") << QList<int>{1, 2};
    // As with Fenwy, a one-character title ends the list. Here that leaves channel 1 alone.
    QTest::newRow("galmor: stops at a one-character title")
        << "galmor" << QByteArray("Time,CH01,X,CH03\n") << QList<int>{1};
    // The unit's channels are 1-26: a title naming another is no header.
    QTest::newRow("galmor: channel 26") << "galmor" << QByteArray("Time,CH25,CH26\n") << QList<int>{25, 26};
    // Unlike Fenwy, one Galmor title that names a channel outside 1-26 refuses the whole header,
    // even when an earlier title was good.
    QTest::newRow("galmor: channel 27") << "galmor" << QByteArray("Time,CH01,CH27\n") << QList<int>{};
    QTest::newRow("galmor: channel 00") << "galmor" << QByteArray("Time,CH00,CH01\n") << QList<int>{};
    // The number must be plain digits: a sign, a blank or letters in its place refuse the header.
    QTest::newRow("galmor: a signed number") << "galmor" << QByteArray("Time,CH+5\n") << QList<int>{};
    QTest::newRow("galmor: a blank for a digit") << "galmor" << QByteArray("Time,CH 5(℃)\n") << QList<int>{};
    QTest::newRow("galmor: no number") << "galmor" << QByteArray("Time,CH01,CHxx\n") << QList<int>{};
    QTest::newRow("galmor: time alone") << "galmor" << QByteArray("Time\n") << QList<int>{};
    QTest::newRow("galmor: empty file") << "galmor" << QByteArray() << QList<int>{};
    // The explicit length of 6 keeps the embedded zero bytes that would otherwise end the literal.
    QTest::newRow("galmor: binary") << "galmor" << QByteArray("\x00\x01\xff\xfe,\x00", 6) << QList<int>{};
}

// Each row is written to its own temporary file, which is removed when the QTemporaryDir goes out
// of scope.
void TstRecordedFiles::headers()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, channels);
    QTemporaryDir dir;
    QFile f(dir.filePath("record.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    auto dev = driver(family);
    // The caller's records stay in front; only the file's columns count.
    QList<Struct_Channel> found{Struct_Channel()};
    found.first().channel = 99;
    // OpenCSV must succeed exactly when the row expects channels.
    QCOMPARE(dev->OpenCSV(f.fileName(), found), !channels.isEmpty());
    if (channels.isEmpty()) {
        QCOMPARE(numbers(found), QList<int>{99});   // a refused header adds no record
        return;
    }
    // The file's channels are appended after the caller's record 99, and the list is not replaced.
    QCOMPARE(numbers(found), QList<int>{99} + channels);
    QVERIFY(dev->CloseCSV());
    // After CloseCSV, the same driver must refuse a path that does not exist.
    QVERIFY(!dev->OpenCSV(dir.filePath("missing.csv"), found));
}

void TstRecordedFiles::dataLines_data()
{
    QTest::addColumn<QByteArray>("lines");   // after the header "Time,CH01,CH02"
    QTest::addColumn<QStringList>("read");
    // Data lines are a "yyyy-MM-dd hh:mm:ss" time followed by one comma-separated value per
    // channel.
    const QByteArray good = "2025-07-28 14:05:09,12.5,13\n";
    QTest::newRow("good") << good << QStringList{"14:05:09 1.250000E+01 1.300000E+01", "end"};
    // Fields beyond the header's columns are ignored.
    QTest::newRow("more fields than columns: the first ones")
        << QByteArray("2025-07-28 14:05:09,12.5,13,99\n")
        << QStringList{"14:05:09 1.250000E+01 1.300000E+01", "end"};
    // A good line is still returned before the short line fails the reading.
    QTest::newRow("short line") << QByteArray(good + "2025-07-28 14:05:10,12.5\n")
                                << QStringList{"14:05:09 1.250000E+01 1.300000E+01", "fail"};
    QTest::newRow("value not a number") << QByteArray("2025-07-28 14:05:09,12.5,n/a\n") << QStringList{"fail"};
    QTest::newRow("empty value") << QByteArray("2025-07-28 14:05:09,,13\n") << QStringList{"fail"};
    // Month 13 is refused, so the time is checked as a date and not just split into fields.
    QTest::newRow("bad time") << QByteArray("2025-13-28 14:05:09,12.5,13\n") << QStringList{"fail"};
    QTest::newRow("time in another form") << QByteArray("28.07.2025 14:05,12.5,13\n") << QStringList{"fail"};
    QTest::newRow("one field") << QByteArray("2025-07-28 14:05:09\n") << QStringList{"fail"};
    // A blank line is not skipped. It fails the read even though a good line follows it.
    QTest::newRow("blank line") << QByteArray("\n" + good) << QStringList{"fail"};
    QTest::newRow("semicolons") << QByteArray("2025-07-28 14:05:09;12.5;13\n") << QStringList{"fail"};
    // A header with no data lines reads as "end" at once.
    QTest::newRow("no data") << QByteArray() << QStringList{"end"};
}

// The same rows are run against both the Fenwy and the Galmor driver. Each driver gets its own
// temporary file with that family's header.
void TstRecordedFiles::dataLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QStringList, read);
    for (const QString &family : {QStringLiteral("fenwy"), QStringLiteral("galmor")}) {
        QTemporaryDir dir;
        QFile f(dir.filePath("record.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Fenwy files have at least eight columns: the last six are short titles.
        f.write(family == QLatin1String("fenwy") ? "Time,CH01,CH02,x,x,x,x,x,x\n" : "Time,CH01,CH02\n");
        f.write(lines);
        f.close();
        auto dev = driver(family);
        QList<Struct_Channel> found;
        QVERIFY(dev->OpenCSV(f.fileName(), found));
        // Both headers must yield exactly channels 1 and 2.
        QCOMPARE(numbers(found), QList<int>({1, 2}));
        QCOMPARE(readAll(*dev), read);
        QVERIFY(dev->CloseCSV());
    }
}

// The Jorvel layout: a designation line, a line skipped, a header of the
// time and two channel titles; the values as the file has them.
void TstRecordedFiles::jorvelFixture()
{
    auto dev = driver("jorvel");
    QList<Struct_Channel> found;
    QVERIFY(dev->OpenCSV(fixture("Jorvel-record.csv"), found));
    QCOMPARE(numbers(found), (QList<int>{1, 2}));
    QCOMPARE(found[0].Unit, QString("℃"));
    QCOMPARE(found[1].Unit, QString("℃"));
    // The negative value is passed through unchanged.
    QCOMPARE(readAll(*dev), (QStringList{"14:05:09 21.503 22.118", "14:05:10 21.504 22.117",
                                         "14:05:11 21.506 -0.125", "end"}));
    QVERIFY(dev->CloseCSV());
}

void TstRecordedFiles::jorvelFiles_data()
{
    QTest::addColumn<QByteArray>("content");
    // An empty "read" list in a row means OpenCSV must fail. "no channel column" still opens, with
    // no channels.
    QTest::addColumn<QList<int>>("channels");   // empty with no lines: OpenCSV fails
    QTest::addColumn<QStringList>("read");
    // The header is the third line of the file. The first line is the designation, and the second
    // is read past.
    const QByteArray head = "JORVL Plus\nskipped\n";
    // Channel titles carry their unit in parentheses. Both the ℃ and the Ω titles are accepted
    // here.
    const QByteArray both = head + "时间,通道1(℃),通道2(Ω)\n";
    const QByteArray good = "2025-07-28 14:05:09,21.5,108.25\n";
    QTest::newRow("both channels") << both + good << QList<int>{1, 2} << QStringList{"14:05:09 21.5 108.25", "end"};
    // The column's place names the channel, not the number in its title.
    QTest::newRow("second column alone")
        << head + "时间,备注,通道7(℃)\n" + good << QList<int>{2} << QStringList{"14:05:09 108.25", "end"};
    QTest::newRow("first column alone")
        << head + "时间,通道1(℃),备注\n" + good << QList<int>{1} << QStringList{"14:05:09 21.5", "end"};
    // With no channel titles the file still opens, and the data line that follows is not returned
    // as a reading.
    QTest::newRow("no channel column") << head + "时间,a,b\n" + good << QList<int>{} << QStringList{"end"};
    // A data line needs exactly the time plus two values. Four fields or two fields both fail.
    QTest::newRow("four fields") << both + good + "2025-07-28 14:05:10,1,2,3\n" << QList<int>{1, 2}
                                 << QStringList{"14:05:09 21.5 108.25", "fail"};
    QTest::newRow("two fields") << both + "2025-07-28 14:05:10,1\n" << QList<int>{1, 2} << QStringList{"fail"};
    // Hour 25 fails the time check.
    QTest::newRow("bad time") << both + "2025-07-28 25:05:10,1,2\n" << QList<int>{1, 2} << QStringList{"fail"};
    QTest::newRow("value no number") << both + "2025-07-28 14:05:10,1,--\n" << QList<int>{1, 2} << QStringList{"fail"};
    QTest::newRow("no data") << both << QList<int>{1, 2} << QStringList{"end"};
    // Without the expected designation on the first line, the file is refused even though a valid
    // Jorvel header follows.
    QTest::newRow("another instrument") << QByteArray("Time,CH01,CH02\nx\n时间,通道1,通道2\n") << QList<int>{}
                                        << QStringList{};
    // A third channel title refuses the header, and so does an English "Time" in place of the time
    // title.
    QTest::newRow("header of four fields") << head + "时间,通道1,通道2,通道3\n" << QList<int>{} << QStringList{};
    QTest::newRow("header without time") << head + "Time,通道1,通道2\n" << QList<int>{} << QStringList{};
    QTest::newRow("no header") << head << QList<int>{} << QStringList{};
}

void TstRecordedFiles::jorvelFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(QList<int>, channels);
    QFETCH(QStringList, read);
    QTemporaryDir dir;
    QFile f(dir.filePath("record.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    auto dev = driver("jorvel");
    QList<Struct_Channel> found;
    const bool opened = dev->OpenCSV(f.fileName(), found);
    // Success of the open is judged by whether the row expects any lines.
    QCOMPARE(opened, !read.isEmpty());
    if (!opened)
        return;
    QCOMPARE(numbers(found), channels);
    QCOMPARE(readAll(*dev), read);
    QVERIFY(dev->CloseCSV());
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstRecordedFiles)
#include "tst_recordedfiles.moc"
