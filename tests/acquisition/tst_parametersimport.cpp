// Import of collector-recorded data: the thinning to a regular interval as a
// pure function (a table of record times), storing a project with its
// samples on a real SQLite file (all or nothing), and the dialog offscreen,
// its file question answered through the message seam, reading files the
// simulator's fixture writer made and the fixtures of the Modbus collectors.
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "DatabaseFixture.h"
#include "ImportRecords.h"
#include "MessageSeam.h"
#include "ParametersImport.h"
#include "SimRecordedFile.h"
#include "Struct_System.h"
#include "tst_parameters_fixture.h"

namespace {

using ImportRecords::Thinned;

// Tests the import of recorded collector files at three levels. ImportRecords::thin is a pure
// function over record times in milliseconds, checked against a table of kept rows or failures.
// ImportRecords::save is checked on a DatabaseFixture database, both for a full round trip and for
// leaving nothing when one insert fails. The ParametersImport dialog is driven by clicking its
// buttons while a MessageSeamRecorder answers its file question and records its message boxes.
// Files come from SimRecordedFile in a temporary directory, from bytes written by the test, or
// from driver fixtures under DAQ_SOURCE_DIR.
QVector<qint64> seconds(const QList<double> &list)
{
    QVector<qint64> out;
    for (double s : list)
        out << qint64(s * 1000.0);
    return out;
}

// Turns a Thinned result into one comparable string: "empty range", "gap at N" with the failing
// record's row, or the kept row indices joined by commas, such as "0,2,4".
QString outcome(const Thinned &t)
{
    switch (t.state) {
    case Thinned::EmptyRange:
        return QStringLiteral("empty range");
    case Thinned::Gap:
        return QStringLiteral("gap at %1").arg(t.position);
    case Thinned::Ok:
        break;
    }
    QStringList rows;
    for (int r : t.rows)
        rows << QString::number(r);
    return rows.join(QLatin1Char(','));
}

// Finds a dialog child by object name; a missing name gives a null pointer.
template <class W>
W *child(QWidget &w, const char *name)
{
    return w.findChild<W *>(QString::fromLatin1(name));
}

// Clicks a button of the dialog; the boxes it shows are answered by the recorder.
void click(QWidget &w, const char *button)
{
    QPushButton *b = child<QPushButton>(w, button);
    // QVERIFY returns only from this helper, so a failure here is recorded but the calling test
    // goes on to its next step.
    QVERIFY(b && b->isEnabled());
    b->click();
}

QString cell(const ParametersImport &d, int row, int column)
{
    // Reads the display text of the dialog's row model, where column 0 is the row number and
    // column 1 the time.
    const ImportRowsModel *m = d.Rows();
    return m->data(m->index(row, column), Qt::DisplayRole).toString();
}

} // namespace

class TstParametersImport : public QObject
{
    Q_OBJECT
private slots:
    void thinning_data();
    void thinning();
    void intervalTexts();

    void saveRoundTrip();
    void failedInsertLeavesNothing();

    void dialogReadsSetsAlignsAndSaves();
    void dialogFileOutcomes_data();
    void dialogFileOutcomes();
    void dialogSingleRecordTakesTheFieldsInterval();
    void dialogWithoutDriver();
    void modbusCollectorFiles_data();
    void modbusCollectorFiles();

private:
    Struct_System *system(const QString &model);
    QString writeFile(const QString &model, int records, int intervalMs);

    // Holds the files the tests write; the directory and its contents go away with the test
    // object.
    QTemporaryDir m_Files;
    // Owns the Struct_System given to the dialogs; each call of system() replaces it and destroys
    // the previous one.
    std::unique_ptr<Struct_System> m_System;
};

void TstParametersImport::thinning_data()
{
    QTest::addColumn<QList<double>>("times");   // seconds, in file order
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("interval");
    QTest::addColumn<QString>("result");        // rows kept, or what failed
    // Each record lies within a second of a whole-second target, so all five are kept.
    QTest::newRow("near records, all kept") << QList<double>{0, 0.9, 2.1, 3.0, 4.2} << 0.0 << 10.0 << 1.0 << "0,1,2,3,4";
    // Records every half second with a one-second interval: only rows 0, 2 and 4 (0, 1 and 2 s)
    // are kept.
    QTest::newRow("every half second, interval 1") << QList<double>{0, 0.5, 1.0, 1.5, 2.0} << 0.0 << 10.0 << 1.0 << "0,2,4";
    // No record lies near the target at 2 s. Row 2, at 5 s, is reported as the gap.
    QTest::newRow("a gap of four seconds") << QList<double>{0, 1, 5, 6} << 0.0 << 10.0 << 1.0 << "gap at 2";
    // Targets 0, 2 and 4 s. For target 2, rows 1 (1 s) and 2 (3 s) are both 1 s away, so the
    // earlier row 1 wins. Row 2 then serves target 4.
    QTest::newRow("as near before as after: the earlier") << QList<double>{0, 1, 3} << 0.0 << 10.0 << 2.0 << "0,1,2";
    // For target 2 s, 2.1 s (0.1 away) beats 1.2 s (0.8 away), so row 1 is dropped.
    QTest::newRow("nearer after than before") << QList<double>{0, 1.2, 2.1} << 0.0 << 10.0 << 2.0 << "0,2";
    // With interval 0, the record at 2.5 s lies more than 2 s after the start, so row 3 is the
    // gap.
    QTest::newRow("interval 0: up to 2 s after the start")
        << QList<double>{0, 0.5, 1.5, 2.5} << 0.0 << 10.0 << 0.0 << "gap at 3";
    // Start and end both count as inside the range, so the records at 2, 3 and 4 s stay.
    QTest::newRow("the range cuts") << QList<double>{0, 1, 2, 3, 4, 5} << 2.0 << 4.0 << 1.0 << "2,3,4";
    QTest::newRow("nothing in the range") << QList<double>{0, 1, 2} << 5.0 << 9.0 << 1.0 << "empty range";
    QTest::newRow("first record after the start, within 2 s") << QList<double>{1.5, 2.5} << 0.0 << 10.0 << 1.0 << "0,1";
    QTest::newRow("first record too far after the start") << QList<double>{2.5, 3.5} << 0.0 << 10.0 << 1.0 << "gap at 0";
    // The second record lies far from any target this interval produces, so row 1 is the gap.
    QTest::newRow("an interval of centuries") << QList<double>{0, 1} << 0.0 << 10.0 << 9.2e15 << "gap at 1";
}

void TstParametersImport::thinning()
{
    QFETCH(QList<double>, times);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, interval);
    QFETCH(QString, result);
    // thin works in milliseconds. The record times, the range and the interval are all scaled from
    // seconds the same way.
    QCOMPARE(outcome(ImportRecords::thin(seconds(times), qint64(start * 1000), qint64(end * 1000),
                                         qint64(interval * 1000))),
             result);
}

// intervalMs parses seconds text into whole milliseconds and gives -1 for malformed, empty or too
// large text. intervalText goes back to seconds, dropping trailing zeros and rounding to two
// decimals.
void TstParametersImport::intervalTexts()
{
    QCOMPARE(ImportRecords::intervalMs("1"), qint64(1000));
    QCOMPARE(ImportRecords::intervalMs("0.0015"), qint64(1));   // truncated to whole ms
    QCOMPARE(ImportRecords::intervalMs("1.2.3"), qint64(-1));
    QCOMPARE(ImportRecords::intervalMs(""), qint64(-1));
    QCOMPARE(ImportRecords::intervalMs("99999999999999"), qint64(-1));
    QCOMPARE(ImportRecords::intervalText(1500), QString("1.5"));
    QCOMPARE(ImportRecords::intervalText(1234567), QString("1234.57"));
}

// The start time carries 250 ms and the interval is 2500 ms. The stored project drops the
// milliseconds from StartTime and writes the interval as "2.5", while each sample's time keeps its
// milliseconds.
void TstParametersImport::saveRoundTrip()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0, 250));
    const Tool::Struct_Parameters project = ImportRecords::makeProject(
        "imported", collector("Fenwy-NTC-V2", "NT8-1"), start, 2500, {{"7", "℃"}, {"8", "Ω"}});
    QList<Tool::Struct_ParametersData> samples;
    for (int i = 0; i < 3; ++i)
        samples << Tool::Struct_ParametersData{"imported", start.addMSecs(2500 * i),
                                               {QString::number(20 + i), QString::number(9000 - i)}};
    QVERIFY(ImportRecords::save(project, samples));

    Tool::Struct_Parameters back;
    QVERIFY(Tool::getParameters(back, "imported"));
    QCOMPARE(back.StartTime, QString("2024-05-01 10:00:00"));
    QCOMPARE(back.Model, QStringList{"Fenwy-NTC-V2"});
    QCOMPARE(back.Serial, QStringList{"NT8-1"});
    // An imported project gets fixed fields: this signal mode, "Auto" for the signal, rate and
    // type, and a factor of 1 with an offset of 0 for each channel.
    QCOMPARE(back.SignalMode, QStringList{"导入"});
    QCOMPARE(back.Signal1, QStringList{"Auto"});
    QCOMPARE(back.Rate, QStringList{"Auto"});
    QCOMPARE(back.Interval, QString("2.5"));
    QCOMPARE(back.Channel, (QStringList{"7", "8"}));   // no collector prefix
    QCOMPARE(back.Type, (QStringList{"Auto", "Auto"}));
    QCOMPARE(back.Unit, (QStringList{"℃", "Ω"}));
    QCOMPARE(back.DisplayUnit, back.Unit);
    QCOMPARE(back.MX_B_M, (QStringList{"1", "1"}));
    QCOMPARE(back.MX_B_B, (QStringList{"0", "0"}));
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, "imported"));
    QCOMPARE(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[i].time, samples[i].time);
        QCOMPARE(rows[i].values, samples[i].values);
    }
}

// A sample the database refuses half-way: neither the project nor the
// samples before it stay.
void TstParametersImport::failedInsertLeavesNothing()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    // The trigger aborts the insert of the fourth sample (i == 3), after three samples and the
    // project row have already gone in.
    QVERIFY(DatabaseFixture::exec("CREATE TRIGGER refuse BEFORE INSERT ON ParametersData "
                                  "WHEN NEW.\"values\" = '666' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0, 0));
    QList<Tool::Struct_ParametersData> samples;
    for (int i = 0; i < 5; ++i)
        samples << Tool::Struct_ParametersData{"half", start.addSecs(i), {i == 3 ? "666" : QString::number(i)}};
    QVERIFY(!ImportRecords::save(
        ImportRecords::makeProject("half", collector("Fenwy-HT", "HT1"), start, 1000, {{"1", "℃"}}), samples));
    // Both counts are zero, so the project row written before the failing sample was removed as
    // well.
    QCOMPARE(DatabaseFixture::column("select count(*) from Parameters"), QStringList{"0"});
    QCOMPARE(DatabaseFixture::column("select count(*) from ParametersData"), QStringList{"0"});
}

// Every dialog saves under the project name "imported", and the tests read it back under that
// name. The single collection sets the model that picks the file driver.
Struct_System *TstParametersImport::system(const QString &model)
{
    m_System.reset(new Struct_System);
    m_System->ProjectName = QStringList{"imported"};
    m_System->ProjectCollection = QList<Tool::Struct_Collection>{collector(model, "SN-1")};
    return m_System.get();
}

QString TstParametersImport::writeFile(const QString &model, int records, int intervalMs)
{
    // The path depends only on the model and the record count, so a later call with the same pair
    // overwrites the earlier file. Records start at 10:00:00, intervalMs apart.
    const QString path = m_Files.filePath(QStringLiteral("%1-%2.csv").arg(model).arg(records));
    SimRecordedFile(model).write(path, records, QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)), intervalMs);
    return path;
}

// The whole road of the dialog: read, cut and thin, align, store.
void TstParametersImport::dialogReadsSetsAlignsAndSaves()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    ParametersImport d;
    d.SetSystem(system("Fenwy-NTC-V2"));
    // Before any file is read, Set and Save are both disabled.
    QVERIFY(!child<QPushButton>(d, "pushButton_Set")->isEnabled());
    QVERIFY(!child<QPushButton>(d, "pushButton_Save")->isEnabled());

    // A record every 1.1 s.
    rec.queueFile(writeFile("Fenwy-NTC-V2", 20, 1100));
    click(d, "pushButton_Open");
    QCOMPARE(rec.fileAsks.size(), 1);
    QCOMPARE(rec.fileAsks[0].filter, QString("Text files (*.csv)"));
    QCOMPARE(rec.texts(), QStringList{"数据读取成功！"});
    QCOMPARE(d.Rows()->rowCount(), 20);
    // Ten columns: the row number, the time and the eight channels of this model.
    QCOMPARE(d.Rows()->columnCount(), 10);
    QCOMPARE(d.Rows()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QString("序号"));
    QCOMPARE(d.Rows()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QString("CH1"));
    QCOMPARE(d.Rows()->headerData(9, Qt::Horizontal, Qt::DisplayRole).toString(), QString("CH8"));
    QCOMPARE(cell(d, 1, 0), QString("2"));
    QCOMPARE(cell(d, 1, 1), QString("2024-05-01 10:00:01.100"));
    QCOMPARE(child<QLineEdit>(d, "lineEdit_Interval")->text(), QString("1.1"));
    QCOMPARE(d.Interval(), qint64(1100));
    // With 20 records 1.1 s apart, the last lies at 19 × 1.1 = 20.9 s, which becomes the end
    // field.
    QCOMPARE(child<QDateTimeEdit>(d, "dateTimeEdit_End")->dateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 0, 20, 900)));
    QVERIFY(!child<QPushButton>(d, "pushButton_Time")->isEnabled());

    // One record a second from 10:00:00 to 10:00:07: the nearest to each second.
    child<QLineEdit>(d, "lineEdit_Interval")->setText("1");
    child<QDateTimeEdit>(d, "dateTimeEdit_Start")->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
    child<QDateTimeEdit>(d, "dateTimeEdit_End")->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 7)));
    click(d, "pushButton_Set");
    // Set added no message box to the one left by the read.
    QCOMPARE(rec.boxes.size(), 1);
    // Only the records from 0 to 6.6 s lie within the range 10:00:00 to 10:00:07, so seven rows
    // remain, renumbered from "1".
    QCOMPARE(d.Rows()->rowCount(), 7);
    QCOMPARE(cell(d, 0, 0), QString("1"));
    QCOMPARE(cell(d, 6, 1), QString("2024-05-01 10:00:06.600"));
    const QString lastValue = cell(d, 6, 2);
    // The time button moves each kept time onto its target (6.6 s becomes 6.0 s) and leaves the
    // values alone.
    click(d, "pushButton_Time");
    QCOMPARE(cell(d, 6, 1), QString("2024-05-01 10:00:06.000"));
    QCOMPARE(cell(d, 6, 2), lastValue);

    click(d, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存成功！"));
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, "imported"));
    QCOMPARE(rows.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(rows[i].time, QDateTime(QDate(2024, 5, 1), QTime(10, 0, i)));
        // What is stored is exactly what the row model holds after alignment: whole-second times
        // and eight values per row.
        QCOMPARE(rows[i].values, d.Rows()->Values(i));
    }
    QCOMPARE(rows[0].values.size(), 8);
    Tool::Struct_Parameters project;
    QVERIFY(Tool::getParameters(project, "imported"));
    QCOMPARE(project.Interval, QString("1"));
    QCOMPARE(project.StartTime, QString("2024-05-01 10:00:00"));
    QCOMPARE(project.Channel, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    QCOMPARE(project.Model, QStringList{"Fenwy-NTC-V2"});

    // A second 设置 starts again from every record read.
    ParametersImport twice;
    twice.SetSystem(system("Fenwy-NTC-V2"));
    rec.queueFile(writeFile("Fenwy-NTC-V2", 20, 1100));
    click(twice, "pushButton_Open");
    // Every 5 s up to 10:00:20 (a record after the last target would be a gap).
    child<QDateTimeEdit>(twice, "dateTimeEdit_End")->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 20)));
    child<QLineEdit>(twice, "lineEdit_Interval")->setText("5");
    click(twice, "pushButton_Set");
    // Targets 0, 5, 10, 15 and 20 s; the record at 19.8 s is nearest to 20.
    QCOMPARE(twice.Rows()->rowCount(), 5);
    QCOMPARE(cell(twice, 4, 1), QString("2024-05-01 10:00:19.800"));
    child<QLineEdit>(twice, "lineEdit_Interval")->setText("1.1");
    click(twice, "pushButton_Set");
    // Nineteen rows means this Set started again from all 20 records read, not from the five kept
    // before. The record at 20.9 s lies after the end.
    QCOMPARE(twice.Rows()->rowCount(), 19);
    // End before start.
    child<QDateTimeEdit>(twice, "dateTimeEdit_End")->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0)));
    child<QDateTimeEdit>(twice, "dateTimeEdit_Start")->setDateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0, 5)));
    click(twice, "pushButton_Set");
    QCOMPARE(rec.texts().last(), QString("开始时间不能大于结束时间！"));
    // The refused range leaves the previous nineteen rows in place.
    QCOMPARE(twice.Rows()->rowCount(), 19);
}

void TstParametersImport::dialogFileOutcomes_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("setAndSave");   // enabled afterwards
    // A recorded file begins with Record and Time columns, followed by channel columns with the
    // unit in parentheses.
    const QByteArray header("Record,Time,Ch1(C),Ch2(C)\n");
    QTest::newRow("records") << header + "1,2024-05-01 10:00:00.000,1,2\n2,2024-05-01 10:00:01.000,3,4\n"
                             << "数据读取成功！" << 2 << true;
    // The x in record 2 stops the read: one row is shown, and Set and Save stay disabled.
    QTest::newRow("a bad record: shown up to it, nothing stored")
        << header + "1,2024-05-01 10:00:00.000,1,2\n2,2024-05-01 10:00:01.000,x,4\n3,2024-05-01 10:00:02.000,5,6\n"
        << "采集数据不匹配，读取失败！" << 1 << false;
    // A header without records reads successfully but gives nothing to store.
    QTest::newRow("header only: nothing to store") << header << "数据读取成功！" << 0 << false;
    QTest::newRow("not a recorded file") << QByteArray("Index,Time,Ch1(C)\n") << "未检测到通道！" << 0 << false;
    QTest::newRow("no channel column") << QByteArray("Record,Time,Note\n") << "未检测到通道！" << 0 << false;
    // The message names the unit that holds the separator.
    QTest::newRow("a unit holding a separator") << QByteArray("Record,Time,Ch1(a;b)\n1,2024-05-01 10:00:00.000,1\n")
                                                << "通道单位不能包含“,”或“;”：a;b" << 0 << false;
}

void TstParametersImport::dialogFileOutcomes()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QFETCH(int, rows);
    QFETCH(bool, setAndSave);
    QFile file(m_Files.filePath("outcome.csv"));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    MessageSeamRecorder rec;
    ParametersImport d;
    d.SetSystem(system("Fenwy-NTC-V2"));
    rec.queueFile(file.fileName());
    click(d, "pushButton_Open");
    QCOMPARE(rec.texts(), QStringList{message});
    QCOMPARE(d.Rows()->rowCount(), rows);
    QCOMPARE(child<QPushButton>(d, "pushButton_Set")->isEnabled(), setAndSave);
    QCOMPARE(child<QPushButton>(d, "pushButton_Save")->isEnabled(), setAndSave);

    // A failed read after a good one: what it read is shown, but nothing can be stored.
    if (message == QLatin1String("采集数据不匹配，读取失败！")) {
        rec.queueFile(writeFile("Fenwy-NTC-V2", 3, 1000));
        click(d, "pushButton_Open");
        QVERIFY(child<QPushButton>(d, "pushButton_Save")->isEnabled());
        rec.queueFile(file.fileName());
        click(d, "pushButton_Open");
        QVERIFY(!child<QPushButton>(d, "pushButton_Save")->isEnabled());
    }
    // No file chosen: nothing happens.
    const int boxes = rec.boxes.size();
    child<QPushButton>(d, "pushButton_Open")->click();
    QCOMPARE(rec.boxes.size(), boxes);
}

// One record gives no interval: the one the field shows is stored, never -0.001 s.
void TstParametersImport::dialogSingleRecordTakesTheFieldsInterval()
{
    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    ParametersImport d;
    d.SetSystem(system("Fenwy-VS"));
    rec.queueFile(writeFile("Fenwy-VS", 1, 1000));
    click(d, "pushButton_Open");
    // A single record gives no interval, so Interval() reports -1 and the value typed into the
    // field is stored.
    QCOMPARE(d.Interval(), qint64(-1));
    child<QLineEdit>(d, "lineEdit_Interval")->setText("2.5");
    click(d, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存成功！"));
    Tool::Struct_Parameters project;
    QVERIFY(Tool::getParameters(project, "imported"));
    QCOMPARE(project.Interval, QString("2.5"));
    // This model's file has 69 channels, the last in KPa.
    QCOMPARE(project.Channel.size(), 69);
    QCOMPARE(project.Unit.last(), QString("KPa"));

    // A project of that name already stored: the save fails as a whole.
    ParametersImport again;
    again.SetSystem(system("Fenwy-VS"));
    rec.queueFile(writeFile("Fenwy-VS", 3, 1000));
    // The index is created after the first save, so a second project named "imported" breaks it
    // and the whole save fails.
    QVERIFY(DatabaseFixture::exec("CREATE UNIQUE INDEX one_name ON Parameters(Name)"));
    click(again, "pushButton_Open");
    click(again, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存失败！"));
    QCOMPARE(again.result(), int(QDialog::Rejected));
    // Only the first project's single record remains; none of the three from the failed save stay.
    QCOMPARE(DatabaseFixture::column("select count(*) from ParametersData"), QStringList{"1"});
}

void TstParametersImport::dialogWithoutDriver()
{
    MessageSeamRecorder rec;
    ParametersImport d;
    d.SetSystem(system("Retired-Model"));
    click(d, "pushButton_Open");
    QCOMPARE(rec.texts(), QStringList{"该型号采集器的记录文件暂不能导入：Retired-Model"});
    // For a model without a file driver, the dialog refuses before asking for a file.
    QVERIFY(rec.fileAsks.isEmpty());
}

void TstParametersImport::modbusCollectorFiles_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("file");
    // Values are stored as text exactly as the file writes them, for example "1.250000E+01". The
    // interval column holds the expected text of the interval field.
    QTest::addColumn<QByteArray>("content");   // empty: the fixture itself
    QTest::addColumn<QStringList>("channels"); // empty: the read fails
    QTest::addColumn<QStringList>("firstValues");
    QTest::addColumn<QString>("interval");
    const QString fenwy = QStringLiteral("Fenwy-V1-record.csv");
    const QString galmor = QStringLiteral("Galmor-record.csv");
    QTest::newRow("Fenwy V1 fixture")
        << "Fenwy-NTC-V1" << fenwy << QByteArray()
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}
        << QStringList{"1.250000E+01", "1.300000E+01", "1.002140E+04", "2.125000E+01", "2.150000E+01",
                       "2.175000E+01", "2.200000E+01", "2.225000E+01"}
        << "10";
    QTest::newRow("Galmor fixture") << "Galmor" << galmor << QByteArray() << QStringList{"1", "2", "25"}
                                    << QStringList{"2.150000E+01", "1.082500E+02", "1.250000E-02"} << "1";
    // A line cut short in the middle of the file: nothing to store, never a
    // record with a value moved onto another channel.
    QTest::newRow("Fenwy V1, a short line")
        << "Fenwy-RTD-V1" << fenwy
        << QByteArray("Time,CH01,CH02,CH03,CH04,CH05,CH06,CH07,CH08\n"
                      "2025-07-28 14:05:09,1,2,3,4,5,6,7,8\n"
                      "2025-07-28 14:05:19,1,2,3,4,5,6,7\n"
                      "2025-07-28 14:05:29,1,2,3,4,5,6,7,8\n")
        << QStringList() << QStringList() << QString();
    // The Jorvel's values as the file has them; a line of four fields ends the read.
    QTest::newRow("Jorvel fixture") << "Jorvel Plus" << QStringLiteral("Jorvel-record.csv") << QByteArray()
                                    << QStringList{"1", "2"} << QStringList{"21.503", "22.118"} << "1";
    QTest::newRow("Jorvel, four fields")
        << "Jorvel Plus" << QStringLiteral("Jorvel-record.csv")
        << QByteArray("JORVL Plus\nx\n时间,通道1(℃),通道2(℃)\n2025-07-28 14:05:09,21.5,22\n"
                      "2025-07-28 14:05:10,21.5,22,23\n")
        << QStringList() << QStringList() << QString();
    QTest::newRow("Galmor, a value that is no number")
        << "Galmor" << galmor
        << QByteArray("Time,CH01(℃),CH02(℃)\n2025-07-28 14:05:09,21.5,x\n")
        << QStringList() << QStringList() << QString();
}

// The files the Modbus collectors record, read through their drivers by the dialog.
void TstParametersImport::modbusCollectorFiles()
{
    QFETCH(QString, model);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, channels);
    QFETCH(QStringList, firstValues);
    QFETCH(QString, interval);
    // Fixtures are found under DAQ_SOURCE_DIR; a row with content writes its own file in the
    // temporary directory instead.
    QString path = qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/drivers/fixtures/") + file;
    if (!content.isEmpty()) {
        path = m_Files.filePath(QStringLiteral("broken-") + file);
        // f is closed when this block ends, so the bytes are on disk before the dialog opens the
        // path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
    // QVERIFY2 prints the path when the file is missing, for example when DAQ_SOURCE_DIR is not
    // set.
    QVERIFY2(QFile::exists(path), qPrintable(path));

    DatabaseFixture db;
    QVERIFY(db.isReady());
    MessageSeamRecorder rec;
    ParametersImport d;
    d.SetSystem(system(model));
    rec.queueFile(path);
    click(d, "pushButton_Open");
    // Rows expecting a failure stop here: the read message and a disabled Save are all they check.
    if (channels.isEmpty()) {
        QCOMPARE(rec.texts(), QStringList{"采集数据不匹配，读取失败！"});
        QVERIFY(!child<QPushButton>(d, "pushButton_Save")->isEnabled());
        return;
    }
    QCOMPARE(rec.texts(), QStringList{"数据读取成功！"});
    QCOMPARE(d.Rows()->Values(0), firstValues);
    QCOMPARE(child<QLineEdit>(d, "lineEdit_Interval")->text(), interval);

    click(d, "pushButton_Save");
    QCOMPARE(rec.texts().last(), QString("数据保存成功！"));
    Tool::Struct_Parameters project;
    QVERIFY(Tool::getParameters(project, "imported"));
    QCOMPARE(project.Channel, channels);
    QCOMPARE(project.Model, QStringList{model});
    // Each fixture that reaches this point starts at 14:05:09 on that day, and the project's
    // StartTime is taken from it.
    QCOMPARE(project.StartTime, QString("2025-07-28 14:05:09"));
    QList<Tool::Struct_ParametersData> rows;
    QVERIFY(Tool::getParametersData(rows, "imported"));
    // Every row the dialog shows is stored, in the same order.
    QCOMPARE(rows.size(), d.Rows()->rowCount());
    QCOMPARE(rows.first().values, firstValues);
}

// QTEST_MAIN supplies main(), and the moc include is needed because the Q_OBJECT class sits in
// this .cpp.
QTEST_MAIN(TstParametersImport)
#include "tst_parametersimport.moc"
