/*
 * Qt Test cases that drive Tool's static table functions against a fresh DatabaseFixture database
 * and check what each call stores, reads back, logs or refuses. Every slot opens its own fixture.
 * Most calls go through the default connection, which the count helper also reads. LogCapture
 * checks the SQL text that Tool logs. The cases cover quote-bearing text kept as data, lists
 * joined with a separator refusing elements that contain it, multi-row saves that are all or
 * nothing, a worker thread on its own named connection, and a closed default connection that makes
 * the listed calls fail while leaving their output arguments alone.
 */
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include "DatabaseFixture.h"
#include "LogCapture.h"
#include "Tool.h"

namespace {
// Holds a quote and a statement tail, so any text spliced into SQL unescaped would break the
// statement or drop a row; the tests expect it back character for character.
const QString kEvil = QStringLiteral("O'Brien; DROP TABLE x");

// Accepts only the millisecond form, so a text without ".zzz" or one that is no time gives an
// invalid QDateTime; the "bad" sample relies on this.
QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

// Builds one sample row; its time goes through at, so an unparsable time text yields an invalid
// time.
Tool::Struct_ParametersData sample(const QString &name, const QString &time, const QStringList &values)
{
    Tool::Struct_ParametersData d;
    d.Name = name;
    d.time = at(time);
    d.values = values;
    return d;
}

// Reads through the default connection with the table name appended as is, so callers pass only
// fixed names; if the query fails, value(0) is invalid and toInt() gives 0.
int count(const QString &table)
{
    QSqlQuery q;
    q.exec(QStringLiteral("select count(*) from ") + table);
    q.next();
    return q.value(0).toInt();
}
} // namespace

// QtTest runs these private slots in declaration order as separate test functions, each with its
// own fixture.
class TstToolTables : public QObject
{
    Q_OBJECT
private slots:
    void collectionRoundTrip();
    void channelDataRoundTrip();
    void parametersRoundTrip();
    void parametersLookupAndSearch();
    void samplesRoundTripSortedAndRenamed();
    void sampleCycleIsAllOrNothing();
    void sampleCycleOnWorkerConnection();
    void listElementsWithSeparatorAreRefused();
    void auditLog();
    void systemSet();
    void calibrationRoundTrip();
    void calibrationSaveIsOneTransaction();
    void closedDatabaseFailsEverywhere();
};

void TstToolTables::collectionRoundTrip()
{
    DatabaseFixture f;
    LogCapture log;
    Tool::Struct_Collection a;
    // Default interval is 1.0; b keeps it, and its stored text later reads "1".
    QCOMPARE(a.Interval, 1.0);
    a.Model = QStringLiteral("Arvel-NTC-32CH");
    a.Serial = kEvil;
    a.SignalMode = QStringLiteral("串口");
    a.Signal1 = QStringLiteral("COM3");
    a.Signal2 = QStringLiteral("9600");
    a.Rate = QStringLiteral("快速");
    // Stored text keeps six significant digits: 0.1234567 is stored and read back as 0.123457, and
    // 1.5e6 later shows as "1.5e+06".
    a.Interval = 0.1234567;
    a.CHSerial = QStringList{"1", "2", "5"};
    a.CHUnit = QStringList{"℃", "℃", "%RH"};
    Tool::Struct_Collection b; // interval 1, no channels
    b.Serial = QStringLiteral("S2");
    QVERIFY(Tool::addCollection(a));
    QVERIFY(Tool::addCollection(b));
    QCOMPARE(count("Collection"), 2); // nothing dropped by the quote
    // Rows come back in insertion order, a then b, and b's empty channel list is stored as an
    // empty text.
    QCOMPARE(DatabaseFixture::column("select Interval from Collection"), (QStringList{"0.123457", "1"}));
    QCOMPARE(DatabaseFixture::column("select CHSerial from Collection"), (QStringList{"1,2,5", ""}));
    // The logged statement carries the escaped literal with the quote doubled, 'O''Brien; DROP
    // TABLE x'.
    QVERIFY(log.contains(QStringLiteral("添加采集设备： \"insert into Collection values ( 'Arvel-NTC-32CH','O''Brien; DROP TABLE x'")));

    QList<Tool::Struct_Collection> rows;
    QVERIFY(Tool::getCollection(rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Serial, kEvil);
    QCOMPARE(rows[0].Interval, 0.123457);
    QCOMPARE(rows[0].CHUnit, a.CHUnit);
    QCOMPARE(rows[0].SignalMode, a.SignalMode);
    QCOMPARE(rows[1].Interval, 1.0);
    QVERIFY(rows[1].CHSerial.isEmpty());
    QVERIFY(rows[1].CHUnit.isEmpty());

    a.Signal1 = QStringLiteral("COM7");
    a.Interval = 1.5e6;
    // Only the row with a's Serial changes; S2 keeps interval 1, as checked below.
    QVERIFY(Tool::modifyCollection(a));
    Tool::Struct_Collection unknown;
    unknown.Serial = QStringLiteral("nobody");
    // An update that matches no row still reports success and adds nothing; the count stays 2.
    QVERIFY(Tool::modifyCollection(unknown)); // no row: success, nothing changes
    QVERIFY(Tool::getCollection(rows));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Signal1, QStringLiteral("COM7"));
    QCOMPARE(DatabaseFixture::column("select Interval from Collection where Serial = 'S2'"), QStringList{"1"});
    QCOMPARE(DatabaseFixture::column("select Interval from Collection").first(), QStringLiteral("1.5e+06"));

    // A non-numeric interval text reads back as 0.0 rather than making the read fail.
    DatabaseFixture::exec("update Collection set Interval = 'abc' where Serial = 'S2'");
    QVERIFY(Tool::getCollection(rows));
    QCOMPARE(rows[1].Interval, 0.0);

    // Rows are deleted by Serial; an unknown serial also reports success, leaving one row.
    QVERIFY(Tool::deleteCollection(kEvil));
    QVERIFY(Tool::deleteCollection(QStringLiteral("nobody")));
    QVERIFY(Tool::getCollection(rows));
    QCOMPARE(rows.size(), 1);
}

void TstToolTables::channelDataRoundTrip()
{
    DatabaseFixture f;
    Tool::Struct_ChannelData full;
    full.Name = QStringLiteral("2025-07-28 09:15:02 ") + kEvil;
    full.Mode = QStringLiteral("Arvel-RTD-36CH");
    // Pointers to the sixteen list fields so one loop can fill them all.
    QStringList *lists[] = {&full.channel, &full.Type,  &full.Range, &full.Wire,  &full.Unit,
                            &full.A_C0,    &full.B_C1,  &full.C_C2,  &full.D_C3,  &full.R0_C4,
                            &full.A4_C5,   &full.B4_C6, &full.MX_B_M, &full.MX_B_B,
                            &full.Parameter1, &full.Parameter2};
    int i = 0;
    // Each list gets its index and a quote-bearing element: channel {"0","x'y"}, Type {"1","x'y"},
    // up to Parameter2 {"15","x'y"}.
    for (QStringList *l : lists)
        *l = QStringList{QString::number(i++), QStringLiteral("x'y")};
    Tool::Struct_ChannelData empty;
    empty.Name = QStringLiteral("empty");
    empty.Mode = full.Mode;
    QVERIFY(Tool::addChannelData(full));
    QVERIFY(Tool::addChannelData(empty));

    QList<Tool::Struct_ChannelData> rows;
    QVERIFY(Tool::getChannelData(rows, full.Mode));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Name, full.Name);
    QCOMPARE(rows[0].Parameter2, full.Parameter2);
    QCOMPARE(rows[0].A_C0, full.A_C0);
    QCOMPARE(rows[0].MX_B_B, full.MX_B_B);
    // Empty lists come back as one empty text each.
    QCOMPARE(rows[1].channel, QStringList{QString()});
    // Unlike Collection, whose empty channel lists read back as empty lists.
    QCOMPARE(rows[1].Parameter2, QStringList{QString()});

    // An unknown model is a success with the list cleared, not a failure.
    QVERIFY(Tool::getChannelData(rows, QStringLiteral("no model")));
    QVERIFY(rows.isEmpty());

    // A set of the same name kept for another model survives the delete.
    Tool::Struct_ChannelData other = full;
    other.Mode = QStringLiteral("Arvel-12-4");
    QVERIFY(Tool::addChannelData(other));
    // The delete matches name and model together, so the copy stored under other.Mode is kept.
    QVERIFY(Tool::deleteChannelData(full.Name, full.Mode));
    QVERIFY(Tool::getChannelData(rows, full.Mode));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Name, empty.Name);
    QVERIFY(Tool::getChannelData(rows, other.Mode));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Name, full.Name);
}

// A two-device project with non-ASCII text, an address with dots and a negative offset; no element
// holds ';' or ',', so it passes the separator check.
static Tool::Struct_Parameters project(const QString &name)
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.CreateTime = QStringLiteral("2025-07-28 09:00:00");
    p.StartTime = QStringLiteral("2025-07-28 09:01:00");
    p.Model = QStringList{"A", "B"};
    p.Serial = QStringList{"A1", "B2"};
    p.SignalMode = QStringList{"串口", "网络"};
    p.Signal1 = QStringList{"COM1", "192.168.1.10"};
    p.Signal2 = QStringList{"9600", "502"};
    p.Rate = QStringList{"快速", "1"};
    p.Interval = QStringLiteral("0.5");
    p.Channel = QStringList{"1-1", "2-101"};
    p.Type = QStringList{"热电偶", "Auto"};
    p.Range = QStringList{"K", "Auto"};
    p.Wire = QStringList{"二线制", "Auto"};
    p.Unit = QStringList{"℃", "%RH"};
    p.MX_B_M = QStringList{"1.00000", "1.00000"};
    p.MX_B_B = QStringList{"0.00000", "-0.50000"};
    p.DisplayUnit = QStringList{"℃", "%RH"};
    return p;
}

// QCOMPARE returns only from this helper on a mismatch; the failure is still recorded and the
// calling test goes on.
static void compareParameters(const Tool::Struct_Parameters &a, const Tool::Struct_Parameters &b)
{
    QCOMPARE(a.Name, b.Name);
    QCOMPARE(a.CreateTime, b.CreateTime);
    QCOMPARE(a.StartTime, b.StartTime);
    QCOMPARE(a.Model, b.Model);
    QCOMPARE(a.Serial, b.Serial);
    QCOMPARE(a.SignalMode, b.SignalMode);
    QCOMPARE(a.Signal1, b.Signal1);
    QCOMPARE(a.Signal2, b.Signal2);
    QCOMPARE(a.Rate, b.Rate);
    QCOMPARE(a.Interval, b.Interval);
    QCOMPARE(a.Channel, b.Channel);
    QCOMPARE(a.Type, b.Type);
    QCOMPARE(a.Range, b.Range);
    QCOMPARE(a.Wire, b.Wire);
    QCOMPARE(a.Unit, b.Unit);
    QCOMPARE(a.MX_B_M, b.MX_B_M);
    QCOMPARE(a.MX_B_B, b.MX_B_B);
    QCOMPARE(a.DisplayUnit, b.DisplayUnit);
}

void TstToolTables::parametersRoundTrip()
{
    DatabaseFixture f;
    const Tool::Struct_Parameters p = project(kEvil);
    QVERIFY(Tool::addParameters(p));
    // The serial list is stored joined with ';', giving "A1;B2".
    QCOMPARE(DatabaseFixture::column("select Serial from Parameters"), QStringList{"A1;B2"});
    Tool::Struct_Parameters got;
    QVERIFY(Tool::getParameters(got, kEvil));
    compareParameters(got, p);

    Tool::Struct_Parameters empty;
    empty.Name = QStringLiteral("empty");
    QVERIFY(Tool::addParameters(empty));
    QVERIFY(Tool::getParameters(got, QStringLiteral("empty")));
    QCOMPARE(got.Name, QStringLiteral("empty"));
    // Empty lists read back as one empty text each.
    QCOMPARE(got.Serial, QStringList{QString()});
    QCOMPARE(got.DisplayUnit, QStringList{QString()});
}

void TstToolTables::parametersLookupAndSearch()
{
    DatabaseFixture f;
    QVERIFY(Tool::addParameters(project(kEvil)));
    QVERIFY(Tool::addParameters(project(QStringLiteral("twice"))));
    // A second row under the same name makes the lookup ambiguous.
    QVERIFY(Tool::addParameters(project(QStringLiteral("twice"))));

    // Missing or ambiguous name: only Name becomes "NULL".
    for (const QString &name : {QStringLiteral("missing"), QStringLiteral("twice")}) {
        Tool::Struct_Parameters got;
        // Marks a field the lookup must not touch: when the name matches zero or several rows, the
        // call still succeeds but sets only Name.
        got.Interval = QStringLiteral("keep");
        QVERIFY(Tool::getParameters(got, name));
        QCOMPARE(got.Name, QStringLiteral("NULL"));
        QCOMPARE(got.Interval, QStringLiteral("keep"));
    }

    QList<Tool::Struct_Parameters> rows;
    // The caller's SQL runs with bound values, so the pattern fragment holding the quote is
    // matched as data.
    QVERIFY(Tool::queryParameters(rows, QStringLiteral("select * from Parameters where Name like ?"),
                                  {QStringLiteral("%Brien; DROP%")}));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Name, kEvil);
    // "%%" matches every name, giving all three rows.
    QVERIFY(Tool::queryParameters(rows, QStringLiteral("select * from Parameters where Name like ?"),
                                  {QStringLiteral("%%")}));
    QCOMPARE(rows.size(), 3);
    // A failing query returns false and leaves the earlier three rows in place.
    QVERIFY(!Tool::queryParameters(rows, QStringLiteral("select * from Nowhere")));
    QCOMPARE(rows.size(), 3); // untouched on failure

    // Both "twice" rows go, and a missing name is still a success: 3 rows become 1.
    QVERIFY(Tool::deleteParameters(QStringLiteral("twice")));
    QVERIFY(Tool::deleteParameters(QStringLiteral("missing")));
    QCOMPARE(count("Parameters"), 1);
}

void TstToolTables::samplesRoundTripSortedAndRenamed()
{
    DatabaseFixture f;
    QVERIFY(Tool::addParametersData(sample(kEvil, "2025-07-28 09:00:02.000", {"1.5", "-2"})));
    // An empty values list is stored and reads back as one empty value.
    QVERIFY(Tool::addParametersData(sample("P2", "2025-07-28 09:00:01.500", {})));
    QVERIFY(Tool::addParametersData(sample(kEvil, "2025-07-28 09:00:00.250", {"0.0000000001", "3"})));
    // A row without milliseconds (older installations) still has its time.
    QVERIFY(DatabaseFixture::exec("insert into ParametersData values ('P2','2025-07-28 08:59:59','7')"));
    // A sample without a time cannot be placed in any report: refused.
    QVERIFY(!Tool::addParametersData(sample("P2", "bad", {"1"})));

    QList<Tool::Struct_ParametersData> rows;
    // An empty name lists all projects sorted by time: 08:59:59 (P2, old row), 09:00:00.250
    // (kEvil), 09:00:01.500 (P2, empty), 09:00:02.000 (kEvil).
    QVERIFY(Tool::getParametersData(rows, QString()));
    QCOMPARE(rows.size(), 4);
    // The row stored without milliseconds is read as .000.
    QCOMPARE(rows[0].time, at("2025-07-28 08:59:59.000"));
    QCOMPARE(rows[1].time, at("2025-07-28 09:00:00.250"));
    QCOMPARE(rows[1].values, (QStringList{"0.0000000001", "3"}));
    QCOMPARE(rows[2].values, QStringList{QString()}); // empty list: one empty value
    QCOMPARE(rows[3].Name, kEvil);

    QVERIFY(Tool::getParametersData(rows, kEvil));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].time < rows[1].time);

    // Renaming a project to its own name succeeds; the next call moves both of its rows to
    // "merged".
    QVERIFY(Tool::modifytParametersData(kEvil, kEvil));
    QVERIFY(Tool::modifytParametersData(kEvil, QStringLiteral("merged")));
    QVERIFY(Tool::getParametersData(rows, QStringLiteral("merged")));
    QCOMPARE(rows.size(), 2);
    QVERIFY(Tool::deleteParametersData(QStringLiteral("merged")));
    QVERIFY(Tool::getParametersData(rows, QStringLiteral("merged")));
    QVERIFY(rows.isEmpty());
}

void TstToolTables::sampleCycleIsAllOrNothing()
{
    DatabaseFixture f;
    // The database refuses one project's row in the middle of a cycle.
    QVERIFY(DatabaseFixture::exec("CREATE TRIGGER refuse BEFORE INSERT ON ParametersData "
                               "WHEN NEW.Name = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts the middle row, so the P1 insert before it must be rolled back for the
    // count to stay 0.
    const QList<Tool::Struct_ParametersData> bad{sample("P1", "2025-07-28 09:00:00.000", {"1"}),
                                                 sample("bad", "2025-07-28 09:00:00.000", {"2"}),
                                                 sample("P3", "2025-07-28 09:00:00.000", {"3"})};
    QVERIFY(!Tool::addParametersData(bad, QString()));
    QCOMPARE(count("ParametersData"), 0);
    const QList<Tool::Struct_ParametersData> good{sample("P1", "2025-07-28 09:00:01.000", {"1"}),
                                                  sample("P3", "2025-07-28 09:00:01.000", {"3"})};
    // A later cycle commits normally, so the failed one left no transaction open on the
    // connection.
    QVERIFY(Tool::addParametersData(good, QString()));
    QCOMPARE(count("ParametersData"), 2);
    // Still usable, and inside a caller's transaction the cycle nests.
    {
        // The cycle runs inside the caller's Transaction; rolling the outer one back removes the
        // cycle's rows too, so the count stays 2.
        Tool::Transaction outer;
        QVERIFY(Tool::addParametersData(good, QString()));
        outer.rollback();
    }
    QCOMPARE(count("ParametersData"), 2);
}

void TstToolTables::sampleCycleOnWorkerConnection()
{
    DatabaseFixture f;
    const QString path = f.path;
    std::atomic<int> stored{0};
    // A Qt SQL connection is used only on the thread that made it, so "DAQ" is added, used, closed
    // and removed inside the worker.
    QThread *worker = QThread::create([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
            db.setDatabaseName(path);
            // Left closed on purpose: the insert opens a closed named connection.
            QDateTime t = at("2025-07-28 10:00:00.000");
            for (int cycle = 0; cycle < 40; ++cycle) {
                QList<Tool::Struct_ParametersData> rows;
                for (const char *p : {"A", "B", "C"})
                    rows << sample(QString::fromLatin1(p), t.toString("yyyy-MM-dd hh:mm:ss.zzz"),
                                   Tool::doubleToStringList(10, {cycle * 1.0, 2.5}));
                if (Tool::addParametersData(rows, QStringLiteral("DAQ")))
                    ++stored;
                // 500 ms steps give each of the 40 cycles its own time.
                t = t.addMSecs(500);
            }
            db.close();
        }
        // Called after the inner scope ends, so no QSqlDatabase copy still refers to "DAQ".
        QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
    });
    worker->start();
    // The GUI thread keeps reading on its own connection meanwhile.
    QList<Tool::Struct_ParametersData> rows;
    // Keeps the default connection reading while the worker writes; the results are ignored, and
    // stored must still reach 40, so no cycle failed under this contention.
    while (!worker->isFinished())
        Tool::getParametersData(rows, QStringLiteral("A"));
    worker->wait();
    delete worker;
    QCOMPARE(stored.load(), 40);
    QVERIFY(Tool::getParametersData(rows, QStringLiteral("B")));
    QCOMPARE(rows.size(), 40);
    QCOMPARE(rows.last().values, (QStringList{"39.0000000000", "2.5000000000"}));
}

void TstToolTables::listElementsWithSeparatorAreRefused()
{
    DatabaseFixture f;
    LogCapture log;
    Tool::Struct_Collection c;
    c.Serial = QStringLiteral("S1");
    // Units are joined with ',', so "a,b" would read back as two units; the add is refused,
    // nothing is stored and the log names the separator.
    c.CHUnit = QStringList{"a,b"};
    QVERIFY(!Tool::addCollection(c));
    QCOMPARE(count("Collection"), 0);
    QVERIFY(log.contains(QStringLiteral("分隔符")));

    Tool::Struct_Parameters p = project("P");
    p.Serial = QStringList{"A;1"};
    QVERIFY(!Tool::addParameters(p));
    // A semicolon in a serial is refused by the check just above.
    p.Serial = QStringList{"A,1"}; // serials are joined with ";": a comma is data
    QVERIFY(Tool::addParameters(p));
    Tool::Struct_Parameters got;
    QVERIFY(Tool::getParameters(got, "P"));
    QCOMPARE(got.Serial, QStringList{"A,1"});

    // Sample values are joined with ',', so "1,5" is refused.
    QVERIFY(!Tool::addParametersData(sample("P", "2025-07-28 09:00:00.000", {"1,5"})));
    QVERIFY(Tool::listHasSeparator({"x", "y;z"}, ";"));
    // An empty list holds no separator.
    QVERIFY(!Tool::listHasSeparator({}, ","));
}

void TstToolTables::auditLog()
{
    DatabaseFixture f;
    // Returns nothing to check; the row gets the current time as "yyyy-MM-dd hh:mm:ss".
    Tool::addAuditLog(QStringLiteral("通讯异常"), kEvil);
    QList<Tool::Struct_AuditLog> rows;
    // With an empty start time, the end and type texts passed here are not applied: the one row
    // still comes back.
    QVERIFY(Tool::getAuditLog(rows, QString(), "ignored", "ignored"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].Content, kEvil);
    QVERIFY(QDateTime::fromString(rows[0].Time, "yyyy-MM-dd hh:mm:ss").isValid());
    DatabaseFixture::exec("delete from AuditLog");

    DatabaseFixture::exec("insert into AuditLog values ('2023-12-31 23:59:59','通讯异常','x')");
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-01 00:00:00','通讯异常','a')");
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-15 12:00:00','下限通知','b')");
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-15 12:00:00','上限通知','c')");
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-31 23:59:59','通讯异常','d')");
    // Both bounds are inclusive (00:00:00 and 23:59:59 come back, 2023-12-31 does not), and "通讯"
    // keeps only the 通讯异常 rows a and d.
    QVERIFY(Tool::getAuditLog(rows, "2024-01-01 00:00:00", "2024-01-31 23:59:59", "通讯"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Content, QStringLiteral("a"));
    QCOMPARE(rows[1].Content, QStringLiteral("d"));
    QVERIFY(Tool::getAuditLog(rows, "2024-01-01 00:00:00", "2024-01-31 23:59:59", QString()));
    QCOMPARE(rows.size(), 4);
    // A start after the end gives no rows, not a failure.
    QVERIFY(Tool::getAuditLog(rows, "2024-02-01 00:00:00", "2024-01-01 00:00:00", QString()));
    QCOMPARE(rows.size(), 0);
    // Listed rows: only the exact rows go; a row of the same second that
    // differs in type or content stays, quotes are data.
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-15 12:00:00','下限通知','O''Brien')");
    // A listed entry matches time, type and content together; rows b and O'Brien go.
    QVERIFY(Tool::deleteAuditLog(QList<Tool::Struct_AuditLog>{{"2024-01-15 12:00:00", "下限通知", "b"},
                                                              {"2024-01-15 12:00:00", "下限通知", "O'Brien"}}));
    QCOMPARE(DatabaseFixture::column("select Content from AuditLog where Time = '2024-01-15 12:00:00'"),
             QStringList{QStringLiteral("c")});
    QVERIFY(Tool::deleteAuditLog(QList<Tool::Struct_AuditLog>{})); // nothing listed: nothing to do
    // Six rows (x, a, b, c, d, O'Brien) minus the two listed leave 4.
    QCOMPARE(count("AuditLog"), 4);
    // Same second, same time text: both go.
    DatabaseFixture::exec("insert into AuditLog values ('2024-01-15 12:00:00','下限通知','b')");
    // Every row with that time text goes, c and the reinserted b: 5 rows become 3.
    QVERIFY(Tool::deleteAuditLog("2024-01-15 12:00:00"));
    QCOMPARE(count("AuditLog"), 3);
}

void TstToolTables::systemSet()
{
    DatabaseFixture f;
    QString data = QStringLiteral("keep");
    // A missing name is created with empty data, and the empty text overwrites "keep"; reading
    // again adds no second row.
    QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
    QCOMPARE(data, QString());
    QCOMPARE(DatabaseFixture::column("select Data from SystemSet where Name = 'BackupPath'"), QStringList{""});
    QVERIFY(Tool::getSystemSet(QStringLiteral("BackupPath"), data));
    QCOMPARE(count("SystemSet"), 1);

    bool on = true;
    // A missing flag reads as false and is stored as the text "false".
    QVERIFY(Tool::getSystemSetBool(QStringLiteral("AutoBackup"), on));
    QVERIFY(!on);
    QCOMPARE(DatabaseFixture::column("select Data from SystemSet where Name = 'AutoBackup'"), QStringList{"false"});
    // Texts "TRUE", "1" and "yes" read as true (case is ignored); the other three read as false.
    const QList<QPair<QString, bool>> cases{{"TRUE", true}, {"1", true}, {"yes", true},
                                            {"False", false}, {"0", false}, {"", false}};
    for (const auto &c : cases) {
        QVERIFY(Tool::modifySystemSet(QStringLiteral("AutoBackup"), c.first));
        QVERIFY(Tool::getSystemSetBool(QStringLiteral("AutoBackup"), on));
        QVERIFY2(on == c.second, qPrintable(c.first));
    }

    // A name without a row is stored, not lost.
    QVERIFY(Tool::modifySystemSet(QStringLiteral("EmailAddress"), kEvil));
    QVERIFY(Tool::getSystemSet(QStringLiteral("EmailAddress"), data));
    QCOMPARE(data, kEvil);
    QVERIFY(Tool::modifySystemSetBool(QStringLiteral("Switch_DeviceSet"), true));
    QVERIFY(Tool::getSystemSetBool(QStringLiteral("Switch_DeviceSet"), on));
    QVERIFY(on);
    QCOMPARE(DatabaseFixture::column("select count(*) from SystemSet where Name = 'Switch_DeviceSet'"), QStringList{"1"});
}

void TstToolTables::calibrationRoundTrip()
{
    DatabaseFixture f;
    LogCapture log;
    Tool::Struct_Calibration c;
    c.TimeName = QStringLiteral("2025-07-28 09:00:00");
    c.Model = kEvil;
    c.Serial = QStringLiteral("S1");
    c.CHNumber = QStringList{"1", "3"};
    Tool::Struct_Calibration none;
    none.TimeName = QStringLiteral("2025-07-28 10:00:00");
    QVERIFY(Tool::addCalibration(c));
    QVERIFY(Tool::addCalibration(none));
    // TimeName is the key, so the second add fails, yet its statement is logged as well, making
    // two identical log lines.
    QVERIFY(!Tool::addCalibration(c)); // key taken
    QCOMPARE(log.lines().count(QStringLiteral("添加校准信息： \"insert into Calibration values ( '2025-07-28 09:00:00','O''Brien; DROP TABLE x','S1','1,3')\"")), 2);

    QList<Tool::Struct_Calibration> rows;
    // An empty TimeName lists all calibrations.
    QVERIFY(Tool::getCalibration(rows, QString()));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0].Model, kEvil);
    QCOMPARE(rows[0].CHNumber, c.CHNumber);
    // An empty channel list reads back empty here, unlike Parameters.
    QVERIFY(rows[1].CHNumber.isEmpty());
    QVERIFY(Tool::getCalibration(rows, none.TimeName));
    QCOMPARE(rows.size(), 1);

    Tool::Struct_CalibrationData d;
    d.Name = c.TimeName;
    d.Number = QStringLiteral("1");
    d.Range = QStringLiteral("CVD");
    d.A = QStringLiteral("3.9083e-03");
    d.Parameter2 = QStringLiteral("it's");
    d.CList = QStringList{"0", "100"};
    d.DList = QStringList{"100.01", "138.52"};
    Tool::Struct_CalibrationData bare;
    bare.Name = c.TimeName;
    bare.Number = QStringLiteral("3");
    QVERIFY(Tool::addCalibrationData(d));
    QVERIFY(Tool::addCalibrationData(bare));
    Tool::Struct_CalibrationData got;
    QVERIFY(Tool::getCalibrationData(got, c.TimeName, "1"));
    QCOMPARE(got.A, d.A);
    QCOMPARE(got.Parameter2, d.Parameter2);
    QCOMPARE(got.CList, d.CList);
    QCOMPARE(got.DList, d.DList);
    QVERIFY(Tool::getCalibrationData(got, c.TimeName, "3"));
    QVERIFY(got.CList.isEmpty());
    QVERIFY(got.DList.isEmpty());

    got.Number = QStringLiteral("keep");
    // No row for number 9: false, got left as it was, and the failure is logged.
    QVERIFY(!Tool::getCalibrationData(got, c.TimeName, "9"));
    QCOMPARE(got.Number, QStringLiteral("keep"));
    QVERIFY(log.contains(QStringLiteral("查询CalibrationData异常！")));
    QVERIFY(Tool::addCalibrationData(d)); // stored twice: ambiguous
    // Two rows for the same name and number make the read fail as ambiguous.
    QVERIFY(!Tool::getCalibrationData(got, c.TimeName, "1"));

    // Removes the Calibration row and its CalibrationData rows, leaving 0 channel rows, and logs
    // the data removal.
    QVERIFY(Tool::deleteCalibrationProject(c));
    QVERIFY(Tool::getCalibration(rows, c.TimeName));
    QVERIFY(rows.isEmpty());
    QCOMPARE(count("CalibrationData"), 0);
    QVERIFY(log.contains(QStringLiteral("删除校准数据：")));
}

void TstToolTables::calibrationSaveIsOneTransaction()
{
    DatabaseFixture f;
    Tool::Struct_Calibration c;
    c.TimeName = QStringLiteral("T1");
    c.Model = QStringLiteral("old");
    c.CHNumber = QStringList{"1", "2"};
    QList<Tool::Struct_CalibrationData> channels;
    for (const char *n : {"1", "2"}) {
        Tool::Struct_CalibrationData d;
        d.Name = c.TimeName;
        d.Number = QString::fromLatin1(n);
        d.A = QStringLiteral("old");
        channels << d;
    }
    QVERIFY(Tool::saveCalibration(c, channels));
    // Saving the same key again replaces rows: still 1 calibration and 2 channels.
    QVERIFY(Tool::saveCalibration(c, channels)); // saving again replaces, no duplicates
    QCOMPARE(count("Calibration"), 1);
    QCOMPARE(count("CalibrationData"), 2);

    // The second channel's insert fails: nothing of the new save remains.
    QVERIFY(DatabaseFixture::exec("CREATE TRIGGER refuse BEFORE INSERT ON CalibrationData "
                               "WHEN NEW.A = 'new' AND NEW.Number = '2' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    c.Model = QStringLiteral("new");
    for (auto &d : channels)
        d.A = QStringLiteral("new");
    // The trigger refuses only the new channel 2; the old model and both old A values stay, so the
    // calibration update and channel 1 write were rolled back with it.
    QVERIFY(!Tool::saveCalibration(c, channels));
    // Replacing the channels alone is rolled back the same way.
    QVERIFY(!Tool::replaceCalibrationData(channels));
    QCOMPARE(DatabaseFixture::column("select Model from Calibration"), QStringList{"old"});
    QCOMPARE(DatabaseFixture::column("select A from CalibrationData order by Number"), (QStringList{"old", "old"}));

    channels.removeLast();
    // Without channel 2 the replace succeeds, and only channel 1 takes the new value.
    QVERIFY(Tool::replaceCalibrationData(channels));
    QCOMPARE(DatabaseFixture::column("select A from CalibrationData order by Number"), (QStringList{"new", "old"}));
}

void TstToolTables::closedDatabaseFailsEverywhere()
{
    DatabaseFixture f;
    Tool::Struct_Collection c;
    c.Serial = QStringLiteral("S");
    QVERIFY(Tool::addCollection(c));
    // Each Tool call below uses this default connection, now closed.
    QSqlDatabase::database().close();

    QList<Tool::Struct_Collection> cols{c};
    QVERIFY(!Tool::getCollection(cols));
    // The failed read leaves the caller's list with its one element.
    QCOMPARE(cols.size(), 1);
    QVERIFY(!Tool::addCollection(c));
    QVERIFY(!Tool::modifyCollection(c));
    QVERIFY(!Tool::deleteCollection("S"));
    QVERIFY(!Tool::addChannelData({}));
    QList<Tool::Struct_ChannelData> cd;
    QVERIFY(!Tool::getChannelData(cd, "m"));
    QVERIFY(!Tool::deleteChannelData("n", "m"));
    QVERIFY(!Tool::addParameters(project("P")));
    Tool::Struct_Parameters p;
    p.Name = QStringLiteral("keep");
    QVERIFY(!Tool::getParameters(p, "P"));
    QCOMPARE(p.Name, QStringLiteral("keep"));
    QList<Tool::Struct_Parameters> ps;
    QVERIFY(!Tool::queryParameters(ps, "select * from Parameters"));
    QVERIFY(!Tool::deleteParameters("P"));
    QVERIFY(!Tool::addParametersData(sample("P", "2025-07-28 09:00:00.000", {"1"})));
    QVERIFY(!Tool::addParametersData(QList<Tool::Struct_ParametersData>{sample("P", "2025-07-28 09:00:00.000", {"1"})}, QString()));
    QList<Tool::Struct_ParametersData> pd;
    QVERIFY(!Tool::getParametersData(pd, QString()));
    QVERIFY(!Tool::modifytParametersData("a", "b"));
    QVERIFY(!Tool::deleteParametersData("a"));
    // No result to check; AuditLog reads 0 after reopening, so nothing was written.
    Tool::addAuditLog("t", "c");
    QList<Tool::Struct_AuditLog> al;
    QVERIFY(!Tool::getAuditLog(al, QString(), QString(), QString()));
    QVERIFY(!Tool::deleteAuditLog("x"));
    QVERIFY(!Tool::deleteAuditLog(QList<Tool::Struct_AuditLog>{{"x", "t", "c"}}));
    QString data = QStringLiteral("keep");
    QVERIFY(!Tool::getSystemSet("n", data));
    QCOMPARE(data, QStringLiteral("keep"));
    bool on = true;
    QVERIFY(!Tool::getSystemSetBool("n", on));
    QVERIFY(on);
    QVERIFY(!Tool::modifySystemSet("n", "v"));
    QVERIFY(!Tool::modifySystemSetBool("n", true));
    Tool::Struct_Calibration cal;
    QVERIFY(!Tool::addCalibration(cal));
    QList<Tool::Struct_Calibration> cals;
    QVERIFY(!Tool::getCalibration(cals, QString()));
    QVERIFY(!Tool::deleteCalibration("t"));
    QVERIFY(!Tool::addCalibrationData({}));
    Tool::Struct_CalibrationData cdat;
    QVERIFY(!Tool::getCalibrationData(cdat, "a", "b"));
    QVERIFY(!Tool::deleteCalibrationData("a", "b"));
    QVERIFY(!Tool::saveCalibration(cal, {}));

    QVERIFY(QSqlDatabase::database().open());
    // Still one collection: the failed add, modify and delete changed nothing.
    QCOMPARE(count("Collection"), 1);
    QCOMPARE(count("AuditLog"), 0);
}

// Builds main with a QCoreApplication, no GUI, and runs the slots.
QTEST_GUILESS_MAIN(TstToolTables)
#include "tst_tool_tables.moc"
