/*
 * Tests ToolSqlUp's start-up work on the program's SQLite database. It covers creating the eight
 * tables when they are missing, setting and keeping user_version, checking a file's schema against
 * the program's statements, and importing an older installation's file. Most tests build the
 * default connection through DatabaseFixture and change the schema with plain SQL or with
 * writable_schema edits to sqlite_master. They then often close and reopen the connection so
 * SQLite reparses the stored schema before the call under test runs. LogCapture gathers the log
 * lines written during a call, and DumpDatabase snapshots the working database so a refused import
 * can be shown to leave it unchanged.
 */
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "DatabaseDump.h"
#include "DatabaseFixture.h"
#include "LogCapture.h"
#include "Tool.h"
#include "ToolSqlUp.h"

namespace {

// Builds an older installation's database with the old table layouts.
void makeOldDatabase(const QString &file)
{
    {
        // A named connection keeps the old file apart from the default connection. The inner block
        // ends db before removeDatabase, which must run with no handle left on that name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        // Old layout with untyped columns. Row 2's interval 'n/a' later shows that an unreadable
        // interval imports as 0.
        QVERIFY(q.exec("create table AcquisitionDevice(Id, Model, Serial, Interval, Rate, X, SignalMode, Signal1, Signal2)"));
        QVERIFY(q.exec("insert into AcquisitionDevice values (1,'Arvel-NTC-16CH','OLD1','2','快速','x','串口','COM4','9600')"));
        QVERIFY(q.exec("insert into AcquisitionDevice values (2,'Kesmo','OLD2','n/a','1','x','网络','10.0.0.5','502')"));
        // Parameters is read by position across fifteen columns. Lists inside a cell are
        // comma-separated, except the serials in c6, which use ';'.
        QVERIFY(q.exec("create table Parameters(c0,c1,c2,c3,c4,c5,c6,c7,c8,c9,c10,c11,c12,c13,c14)"));
        // The project name holds a quote and a semicolon, to show that the import stores it
        // verbatim as data.
        QVERIFY(q.exec("insert into Parameters values ('O''Brien; DROP TABLE x','2020-01-01 08:00:00','2020-01-01 08:01:00',"
                       "'u3','u4','M1,M2','A1;B2','1','快速,中速','串口,网络','COM1,10.0.0.5','9600,502','u12',"
                       "'1-1,1-2,2-1','℃,℃,%RH')"));
        // Empty channel and unit cells; after import this gives one empty channel and one "Auto"
        // type.
        QVERIFY(q.exec("insert into Parameters values ('Empty','2020-01-02 08:00:00','2020-01-02 08:01:00',"
                       "'','','M1','S','1','快速','串口','COM1','9600','','','')"));
        QVERIFY(q.exec("create table ParametersData(Name, time, vals)"));
        QVERIFY(q.exec("insert into ParametersData values ('O''Brien; DROP TABLE x','2020-01-01 08:01:00.500','1.5,2.5,3.5')"));
        QVERIFY(q.exec("insert into ParametersData values ('O''Brien; DROP TABLE x','2020-01-01 08:01:01','1.6,2.6,')"));
        // Of the three samples, the first has milliseconds and the second an empty last value.
        // This one has a time in another format, and the import skips it with a log line.
        QVERIFY(q.exec("insert into ParametersData values ('O''Brien; DROP TABLE x','01/01/2020 08:01','9,9,9')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

// SQLite reads the stored type of an object without regard to case: these
// statements write one in other case, as a hand-edited file may hold it.
const QString kWritable = QStringLiteral("PRAGMA writable_schema = ON");
// arg(name, type) fills %1 with the name and %2 with the type text, which is written into
// sqlite_master's type column.
QString retype(const QString &name, const QString &type)
{
    return QStringLiteral("update sqlite_master set type = '%2' where name = '%1'").arg(name, type);
}

QStringList columnTypes(const QString &table)
{
    QStringList out;
    QSqlQuery q;
    q.exec(QStringLiteral("pragma table_info(\"%1\")").arg(table));
    while (q.next())
        out << q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString();
    return out;
}

} // namespace

class TstToolSqlUp : public QObject
{
    Q_OBJECT
private slots:
    void freshDatabaseGetsAllEightTables();
    void eachMissingTableCreatedExistingUntouched();
    void readOnlyDatabaseReportsFailure();
    void schemaCheck_data();
    void schemaCheck();
    void retypedObjectsAreLoaded();
    void hasTable_data();
    void hasTable();
    void tablesTypedInCapitalsAreNotMadeAgain();
    void defensiveSettings();
    void detection_data();
    void detection();
    void importAppendsOldData();
    void importRefusesMissingOrDamagedOldFile();
    void importRefusesForeignObjects_data();
    void importRefusesForeignObjects();
};

// Starting from no tables, IsUpDataV2_0_4 must create every table in tableNames with every column
// declared TEXT, and must write the log line that only a fresh database gets.
void TstToolSqlUp::freshDatabaseGetsAllEightTables()
{
    DatabaseFixture f(DatabaseFixture::NoTables);
    LogCapture log;
    QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
    QVERIFY(log.contains(QStringLiteral("更新数据库到V2.0.4")));
    for (const QString &t : ToolSqlUp::tableNames()) {
        QVERIFY2(ToolSqlUp::hasTable(t), qPrintable(t));
        for (const QString &c : columnTypes(t))
            QVERIFY2(c.endsWith(QLatin1String(" TEXT")), qPrintable(t + ": " + c));
    }
    QCOMPARE(columnTypes("ParametersData"), (QStringList{"Name TEXT", "time TEXT", "values TEXT"}));
    QCOMPARE(columnTypes("Collection").size(), 9);
    QCOMPARE(columnTypes("ChannelData").size(), 18);
    QCOMPARE(columnTypes("Parameters").size(), 18);
    QCOMPARE(columnTypes("CalibrationData").size(), 18);
    QSqlQuery q;
    q.exec("pragma table_info(Calibration)");
    // In table_info, field 5 is the primary-key position; 1 means TimeName is the first column of
    // Calibration's key.
    QVERIFY(q.next());
    QCOMPARE(q.value(1).toString(), QStringLiteral("TimeName"));
    QCOMPARE(q.value(5).toInt(), 1); // primary key

    // The schema version is stamped as 1 once the tables are made.
    QCOMPARE(DatabaseFixture::column("PRAGMA user_version"), QStringList{"1"});

    // A second start finds everything and logs no upgrade.
    LogCapture again;
    QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
    QVERIFY(!again.contains(QStringLiteral("更新数据库到V2.0.4")));
    QVERIFY(!again.contains(QStringLiteral("新建数据表")));
    // A newer program's version is never lowered (the schema check refuses it).
    QVERIFY(DatabaseFixture::exec("PRAGMA user_version = 7"));
    QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
    QCOMPARE(DatabaseFixture::column("PRAGMA user_version"), QStringList{"7"});
}

// Tables already present are left as they are, even in another shape. Collection keeps its ten
// columns and its row, and only the missing CalibrationData and SystemSet are made. The
// fresh-database log line does not appear because some tables existed.
void TstToolSqlUp::eachMissingTableCreatedExistingUntouched()
{
    DatabaseFixture f(DatabaseFixture::NoTables);
    // An older file: Calibration without CalibrationData, and a Collection
    // of its own shape with a row.
    QVERIFY(DatabaseFixture::exec("CREATE TABLE Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,Model TEXT,Serial TEXT,CHNumber TEXT)"));
    QVERIFY(DatabaseFixture::exec("CREATE TABLE Collection(Model,Serial,SignalMode,Signal1,Signal2,Rate,Interval,CHSerial,CHUnit,Extra)"));
    QVERIFY(DatabaseFixture::exec("insert into Collection values ('M','S','串口','COM1','9600','1','1','','','e')"));
    LogCapture log;
    QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
    QVERIFY(!log.contains(QStringLiteral("更新数据库到V2.0.4")));
    QVERIFY(ToolSqlUp::hasTable("CalibrationData"));
    QVERIFY(ToolSqlUp::hasTable("SystemSet"));
    QCOMPARE(columnTypes("Collection").size(), 10);
    QCOMPARE(DatabaseFixture::column("select Extra from Collection"), QStringList{"e"});
}

// An empty file opened read-only: createMissingTables fails because nothing can be written.
// IsUpDataV2_0_4 still returns true after logging the failure, and reading the missing Collection
// table then fails.
void TstToolSqlUp::readOnlyDatabaseReportsFailure()
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/DAQ.db3";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly)); // an empty file is an empty database
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE");
        db.setDatabaseName(path);
        db.setConnectOptions("QSQLITE_OPEN_READONLY");
        QVERIFY(db.open());
        LogCapture log;
        QVERIFY(!ToolSqlUp().createMissingTables());
        QVERIFY(ToolSqlUp().IsUpDataV2_0_4()); // start-up goes on
        QVERIFY(log.contains(QStringLiteral("数据库新建失败!")));
        QList<Tool::Struct_Collection> rows;
        QVERIFY(!Tool::getCollection(rows));
        db.close();
    }
    // addDatabase was called without a name, so the default connection name is the one to remove.
    QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
}

// Files that hold something the program would run or write wrongly; each
// case starts from the eight tables as the start-up makes them.
void TstToolSqlUp::schemaCheck_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("older"); // required: only the six tables a backup brings
    QTest::addColumn<QString>("reason"); // empty: accepted
    // Each "%1" is filled with the table to drop before it is made again in another form.
    const QString drop = QStringLiteral("drop table %1");
    QTest::newRow("as made") << QStringList() << false << "";
    QTest::newRow("tables of its own beside") << QStringList{"create table Notes(a INTEGER CHECK(a > 0))"} << false << "";
    // Names, types and quoting compare without regard to case, blanks, brackets, backticks or
    // comments, so this definition counts as the program's own.
    QTest::newRow("same definition, other spelling")
        << QStringList{drop.arg("ParametersData"),
                       "create table \"PARAMETERSDATA\" ( name text , [time] TEXT /* when */, `values` Text )"}
        << false << "";
    QTest::newRow("older file, calibration tables missing")
        << QStringList{drop.arg("Calibration"), drop.arg("CalibrationData")} << true << "";
    // The same drops are refused here because all eight tables are required. The reason lists the
    // missing ones, separated by ", ".
    QTest::newRow("calibration tables required")
        << QStringList{drop.arg("Calibration"), drop.arg("CalibrationData")} << false
        << "数据库缺少数据表：Calibration, CalibrationData";
    QTest::newRow("trigger on samples")
        << QStringList{"create trigger t1 after insert on ParametersData begin delete from Parameters; "
                       "delete from AuditLog; end"}
        << false << "数据库含有程序不接受的对象：触发器 t1";
    QTest::newRow("trigger on settings")
        << QStringList{"create trigger wipe after update on SystemSet begin delete from ParametersData; end"}
        << false << "数据库含有程序不接受的对象：触发器 wipe";
    // Any index on one of the program's tables is refused.
    QTest::newRow("unique index on samples")
        << QStringList{"create unique index one_per_project on ParametersData(Name)"} << false
        << "数据库含有程序不接受的对象：索引 one_per_project";
    // An index on a table of the file's own is accepted.
    QTest::newRow("index on a table of its own") << QStringList{"create table Notes(a TEXT)", "create unique index n1 on Notes(a)"}
                                                 << false << "";
    QTest::newRow("view") << QStringList{"create view v1 as select * from Parameters"} << false
                          << "数据库含有程序不接受的对象：视图 v1";
    QTest::newRow("virtual table") << QStringList{"create virtual table vt using fts4(a)"} << false
                                   << "数据库含有程序不接受的对象：虚拟表 vt";
    // Column order matters, even with the same names and types.
    QTest::newRow("columns reordered")
        << QStringList{drop.arg("ParametersData"), "create table ParametersData(time TEXT,Name TEXT,\"values\" TEXT)"}
        << false << "表 ParametersData 的列与程序不一致";
    QTest::newRow("wrong columns") << QStringList{drop.arg("Collection"), "create table Collection(a TEXT)"} << false
                                   << "表 Collection 的列与程序不一致";
    // A different declared type also counts as a column mismatch.
    QTest::newRow("declared type")
        << QStringList{drop.arg("SystemSet"), "create table SystemSet(Name TEXT,Data INTEGER)"} << false
        << "表 SystemSet 的列与程序不一致";
    QTest::newRow("extra NOT NULL column")
        << QStringList{drop.arg("SystemSet"), "create table SystemSet(Name TEXT,Data TEXT,Owner TEXT NOT NULL)"}
        << false << "表 SystemSet 的列与程序不一致";
    QTest::newRow("calibration columns")
        << QStringList{drop.arg("CalibrationData"), "create table CalibrationData(Name TEXT NOT NULL,Number TEXT)"}
        << false << "表 CalibrationData 的列与程序不一致";
    // The same words as the program's statement, but the quoted keyword
    // turns "PRIMARY KEY" into part of the type: no primary key.
    QTest::newRow("quoted keyword")
        << QStringList{drop.arg("Calibration"), "create table Calibration(TimeName TEXT \"PRIMARY\" KEY UNIQUE NOT NULL,"
                                                "Model TEXT,Serial TEXT,CHNumber TEXT)"}
        << false << "表 Calibration 的列与程序不一致";
    // The columns match, so this reason is the table definition rather than the columns: a table
    // constraint that the program's statement lacks is refused.
    QTest::newRow("CHECK(0)")
        << QStringList{drop.arg("ParametersData"),
                       "create table ParametersData(Name TEXT,time TEXT,\"values\" TEXT, CHECK(0))"}
        << false << "表 ParametersData 的定义与程序不一致";
    // A collation on a column is likewise a definition difference, not a column one.
    QTest::newRow("COLLATE NOCASE")
        << QStringList{drop.arg("SystemSet"), "create table SystemSet(Name TEXT COLLATE NOCASE,Data TEXT)"} << false
        << "表 SystemSet 的定义与程序不一致";
    // user_version 2 is above the program's 1, and the reason names both numbers.
    QTest::newRow("newer program") << QStringList{"PRAGMA user_version = 2"} << false
                                   << "数据库来自更新版本的程序（结构版本 2，本程序为 1）。";
    // The stored type in other case: SQLite loads the object all the same.
    const QString trigger = QStringLiteral("create trigger t1 after insert on ParametersData begin "
                                           "delete from Parameters; end");
    QTest::newRow("trigger typed TRIGGER") << QStringList{trigger, kWritable, retype("t1", "TRIGGER")} << false
                                           << "数据库含有程序不接受的对象：触发器 t1";
    // older is true here, so this refusal does not depend on which tables are required.
    QTest::newRow("trigger typed Trigger") << QStringList{trigger, kWritable, retype("t1", "Trigger")} << true
                                           << "数据库含有程序不接受的对象：触发器 t1";
    QTest::newRow("view typed VIEW")
        << QStringList{"create view v1 as select * from Parameters", kWritable, retype("v1", "VIEW")} << false
        << "数据库含有程序不接受的对象：视图 v1";
    QTest::newRow("unique index typed INDEX")
        << QStringList{"create unique index n on ParametersData(Name)", kWritable, retype("n", "INDEX")} << false
        << "数据库含有程序不接受的对象：索引 n";
    // Table names match without regard to case, so an index on PARAMETERSDATA is still an index on
    // the samples table.
    QTest::newRow("index on the samples table named in other case")
        << QStringList{drop.arg("ParametersData"),
                       "create table PARAMETERSDATA(Name TEXT,time TEXT,\"values\" TEXT)",
                       "create unique index n on PARAMETERSDATA(Name)"}
        << false << "数据库含有程序不接受的对象：索引 n";
    QTest::newRow("virtual table typed TABLE")
        << QStringList{"create virtual table vt using fts4(a)", kWritable, retype("vt", "TABLE")} << false
        << "数据库含有程序不接受的对象：虚拟表 vt";
    // Accepted: the capitalised type still names tables, and their definitions match the
    // program's.
    QTest::newRow("tables typed TABLE")
        << QStringList{kWritable, "update sqlite_master set type = 'TABLE' where type = 'table'"} << false << "";
    // The capitalised type does not hide the table's extra CHECK from the definition check.
    QTest::newRow("CHECK(0) typed TABLE")
        << QStringList{drop.arg("Calibration"),
                       "create table Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,"
                       "Model TEXT,Serial TEXT,CHNumber TEXT,CHECK(0))",
                       kWritable, retype("Calibration", "TABLE")}
        << true << "表 Calibration 的定义与程序不一致";
    // SQLite checks the type of an object it builds from its statement,
    // but not that of the index a UNIQUE column implies (it has none).
    QTest::newRow("unknown type")
        << QStringList{"create table Notes(a TEXT UNIQUE)", kWritable, retype("sqlite_autoindex_Notes_1", "macro")}
        << false << "数据库含有程序不接受的对象：未知类型“macro”的对象 sqlite_autoindex_Notes_1";
    // The reason quotes the type even when it is empty, between the same quotation marks.
    QTest::newRow("empty type")
        << QStringList{"create table Notes(a TEXT UNIQUE)", kWritable, retype("sqlite_autoindex_Notes_1", "")}
        << false << "数据库含有程序不接受的对象：未知类型“”的对象 sqlite_autoindex_Notes_1";
}

void TstToolSqlUp::schemaCheck()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, older);
    QFETCH(QString, reason);
    DatabaseFixture f;
    QVERIFY(f.isReady());
    for (const QString &sql : statements)
        QVERIFY2(DatabaseFixture::exec(sql), qPrintable(sql));
    // The default connection that DatabaseFixture set up.
    QSqlDatabase db = QSqlDatabase::database();
    // Opened afresh, as a file from elsewhere is: SQLite reads the schema
    // as it is now stored.
    db.close();
    QVERIFY(db.open());
    // The settings are applied after reopening; retypedObjectsAreLoaded shows that the retyped
    // objects still load under them.
    QVERIFY(Tool::useDefensiveSettings(db));
    const QStringList required = older ? QStringList{"Collection", "ChannelData", "Parameters", "ParametersData",
                                                     "AuditLog", "SystemSet"}
                                       : ToolSqlUp::tableNames();
    // A preset text: on rejection it must be replaced by exactly the expected reason.
    QString why = QStringLiteral("untouched");
    // checkSchema must return true exactly when the row expects no reason.
    QCOMPARE(ToolSqlUp::checkSchema(db, required, why), reason.isEmpty());
    if (!reason.isEmpty())
        QCOMPARE(why, reason);
}

// What the rows above stand on: SQLite builds an object whose stored type
// is in other case as if it were written as it makes it.
void TstToolSqlUp::retypedObjectsAreLoaded()
{
    DatabaseFixture f;
    QVERIFY(f.isReady());
    // Makes a trigger, a unique index and a table with CHECK(0), then retypes all three in
    // capitals.
    for (const QString &sql :
         {QStringLiteral("create trigger t1 after insert on ParametersData begin delete from Parameters; end"),
          QStringLiteral("create unique index n on AuditLog(Type)"), QStringLiteral("drop table Calibration"),
          QStringLiteral("create table Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,"
                         "Model TEXT,Serial TEXT,CHNumber TEXT,CHECK(0))"),
          kWritable, retype("t1", "TRIGGER"), retype("n", "INDEX"), retype("Calibration", "TABLE")})
        QVERIFY2(DatabaseFixture::exec(sql), qPrintable(sql));
    QSqlDatabase db = QSqlDatabase::database();
    db.close();
    QVERIFY(db.open());
    QVERIFY(Tool::useDefensiveSettings(db));
    // Ordered by name, the rows are Calibration, n and t1, so the stored types read back as TABLE,
    // INDEX, TRIGGER after the reopen.
    QCOMPARE(DatabaseFixture::column("select type from sqlite_master where name in ('t1', 'n', 'Calibration') "
                                     "order by name"),
             (QStringList{"TABLE", "INDEX", "TRIGGER"}));
    QVERIFY(DatabaseFixture::exec("insert into Parameters(Name) values ('P')"));
    QVERIFY(DatabaseFixture::exec("insert into ParametersData values ('P', 't', '1')"));
    // The insert into ParametersData fired t1, which deleted the Parameters row just added.
    QCOMPARE(DatabaseFixture::column("select count(*) from Parameters"), QStringList{"0"}); // the trigger ran
    QVERIFY(DatabaseFixture::exec("insert into AuditLog values ('t', 'x', 'a')"));
    // Both rows have Type 't', so the retyped unique index refuses the second one.
    QVERIFY(!DatabaseFixture::exec("insert into AuditLog values ('t', 'x', 'b')")); // the index holds
    // CHECK(0) rejects every row, which shows that the retyped table's constraint is still
    // enforced.
    QVERIFY(!DatabaseFixture::exec("insert into Calibration values ('c', 'm', 's', '1')")); // CHECK(0)
}

void TstToolSqlUp::hasTable_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<bool>("found");
    QTest::newRow("table") << QStringList{"create table Notes(a TEXT)"} << true;
    QTest::newRow("typed TABLE") << QStringList{"create table Notes(a TEXT)", kWritable, retype("Notes", "TABLE")}
                                 << true;
    // The lookup ignores case, so NOTES counts as Notes.
    QTest::newRow("name in other case") << QStringList{"create table NOTES(a TEXT)"} << true;
    // Another kind of object of that name holds no rows: the table is
    // still to be made.
    QTest::newRow("a trigger of that name")
        << QStringList{"create table Other(a TEXT)", "create trigger Notes after insert on Other begin select 1; end"}
        << false;
    QTest::newRow("an index of that name") << QStringList{"create table Other(a TEXT)", "create index Notes on Other(a)"}
                                           << false;
    QTest::newRow("a view of that name") << QStringList{"create view Notes as select 1"} << false;
    // Only an unrelated table exists, so Notes is not found.
    QTest::newRow("none") << QStringList{"create table Other(a TEXT)"} << false;
}

void TstToolSqlUp::hasTable()
{
    QFETCH(QStringList, statements);
    QFETCH(bool, found);
    // Starts with no program tables, so only the row's statements shape the schema; the reopen
    // makes SQLite read it from the file.
    DatabaseFixture f(DatabaseFixture::NoTables);
    for (const QString &sql : statements)
        QVERIFY2(DatabaseFixture::exec(sql), qPrintable(sql));
    QSqlDatabase db = QSqlDatabase::database();
    db.close();
    QVERIFY(db.open());
    QCOMPARE(ToolSqlUp::hasTable("Notes"), found);
}

// A file whose tables are all typed "TABLE" has every table: nothing is made
// again (which would fail on the name taken) and the start-up goes on.
void TstToolSqlUp::tablesTypedInCapitalsAreNotMadeAgain()
{
    DatabaseFixture f;
    QVERIFY(f.isReady());
    QVERIFY(DatabaseFixture::exec(kWritable));
    QVERIFY(DatabaseFixture::exec("update sqlite_master set type = 'TABLE' where type = 'table'"));
    QSqlDatabase db = QSqlDatabase::database();
    db.close();
    QVERIFY(db.open());
    LogCapture log;
    // All eight tables are found despite the capitalised type, so there is nothing to create.
    QVERIFY(ToolSqlUp().createMissingTables());
    QVERIFY(ToolSqlUp().IsUpDataV2_0_4());
    // No line is logged at all, neither creation nor failure.
    QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('\n')));
    QString why;
    QVERIFY2(ToolSqlUp::checkSchema(db, ToolSqlUp::tableNames(), why), qPrintable(why));
}

// A file is read as data: its schema cannot be written around SQLite, and
// nothing it declares runs functions on its own say.
void TstToolSqlUp::defensiveSettings()
{
    DatabaseFixture f;
    QSqlDatabase db = QSqlDatabase::database();
    QCOMPARE(DatabaseFixture::column("PRAGMA trusted_schema"), QStringList{"1"});
    QVERIFY(Tool::useDefensiveSettings(db));
    QCOMPARE(DatabaseFixture::column("PRAGMA trusted_schema"), QStringList{"0"});
    DatabaseFixture::exec("PRAGMA writable_schema = ON");
    // Even with writable_schema on, editing sqlite_master's SQL text is refused once the settings
    // are in force.
    QVERIFY(!DatabaseFixture::exec("update sqlite_master set sql = replace(sql, 'TEXT', 'INT') where name = 'SystemSet'"));
    // The stored SQL is unchanged: it equals createStatement without the last character that
    // createStatement ends with.
    QCOMPARE(DatabaseFixture::column("select sql from sqlite_master where name = 'SystemSet'"),
             QStringList{ToolSqlUp::createStatement("SystemSet").chopped(1)});
}

void TstToolSqlUp::detection_data()
{
    // oldFile and movedExists set up the program directory, and collectorStored adds a collector
    // row. result is what IsImportData must return, and oldFileAfter says whether the old file
    // must still be at its first name.
    QTest::addColumn<bool>("oldFile");
    QTest::addColumn<bool>("movedExists");
    QTest::addColumn<bool>("collectorStored");
    QTest::addColumn<bool>("result");
    QTest::addColumn<bool>("oldFileAfter");
    QTest::newRow("no old file") << false << false << false << true << false;
    QTest::newRow("old file, collectors stored") << true << false << true << true << false;
    // Returns false only here: an old file is present and no collector is stored.
    QTest::newRow("old file, no collector") << true << false << false << false << false;
    // When the moved name is already taken, the old file stays where it is and the call returns
    // true.
    QTest::newRow("moved name taken") << true << true << false << true << true;
}

void TstToolSqlUp::detection()
{
    QFETCH(bool, oldFile);
    QFETCH(bool, movedExists);
    QFETCH(bool, collectorStored);
    QFETCH(bool, result);
    QFETCH(bool, oldFileAfter);
    DatabaseFixture f;
    QTemporaryDir program;
    // IsImportData looks for the old file under this name and moves it to movedPath.
    const QString oldPath = program.path() + "/DAQ-Korvath.db3";
    const QString movedPath = program.path() + "/DAQ-V1.db3";
    if (oldFile)
        makeOldDatabase(oldPath);
    if (movedExists) {
        QFile m(movedPath);
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write("keep");
    }
    if (collectorStored) {
        Tool::Struct_Collection c;
        c.Serial = "S";
        QVERIFY(Tool::addCollection(c));
    }
    ToolSqlUp up;
    QCOMPARE(up.IsImportData(program.path()), result);
    QCOMPARE(QFile::exists(oldPath), oldFileAfter);
    // The moved name exists whenever an old file was present or the name was already taken.
    QCOMPARE(QFile::exists(movedPath), oldFile || movedExists);
    // The question comes at most once per old file.
    QVERIFY(up.IsImportData(program.path()));
}

void TstToolSqlUp::importAppendsOldData()
{
    DatabaseFixture f(DatabaseFixture::NoTables); // a fresh working directory: no tables yet
    QTemporaryDir program;
    makeOldDatabase(program.path() + "/DAQ-Korvath.db3");
    ToolSqlUp up;
    // No collector is stored yet, so the check returns false; it has also moved the old file to
    // the name ImportData reads.
    QVERIFY(!up.IsImportData(program.path()));
    LogCapture log;
    QVERIFY(up.ImportData(program.path()));
    // The import's own connection is removed once ImportData returns.
    QVERIFY(!QSqlDatabase::contains(ToolSqlUp::importConnectionName()));

    QList<Tool::Struct_Collection> cols;
    QVERIFY(Tool::getCollection(cols));
    QCOMPARE(cols.size(), 2);
    QCOMPARE(cols[0].Model, QStringLiteral("Arvel-NTC-16CH"));
    QCOMPARE(cols[0].Serial, QStringLiteral("OLD1"));
    QCOMPARE(cols[0].Interval, 2.0);
    QCOMPARE(cols[0].Rate, QStringLiteral("快速"));
    QCOMPARE(cols[0].SignalMode, QStringLiteral("串口"));
    QCOMPARE(cols[0].Signal1, QStringLiteral("COM4"));
    QCOMPARE(cols[0].Signal2, QStringLiteral("9600"));
    QVERIFY(cols[0].CHSerial.isEmpty());
    // Row 2's interval 'n/a' is unreadable and becomes 0.
    QCOMPARE(cols[1].Interval, 0.0);

    // The name survives the import unchanged and is used as a key to look the project up.
    const QString evil = QStringLiteral("O'Brien; DROP TABLE x");
    Tool::Struct_Parameters p;
    QVERIFY(Tool::getParameters(p, evil));
    QCOMPARE(p.Name, evil);
    QCOMPARE(p.CreateTime, QStringLiteral("2020-01-01 08:00:00"));
    QCOMPARE(p.Model, (QStringList{"M1", "M2"}));
    QCOMPARE(p.Serial, (QStringList{"A1", "B2"}));
    QCOMPARE(p.SignalMode, (QStringList{"串口", "网络"}));
    QCOMPARE(p.Signal1, (QStringList{"COM1", "10.0.0.5"}));
    QCOMPARE(p.Signal2, (QStringList{"9600", "502"}));
    QCOMPARE(p.Rate, (QStringList{"快速", "中速"}));
    QCOMPARE(p.Interval, QStringLiteral("1"));
    QCOMPARE(p.Channel, (QStringList{"1-1", "1-2", "2-1"}));
    // Type, Range and Wire are filled with "Auto", one per channel: three channels give three
    // entries.
    QCOMPARE(p.Type, (QStringList{"Auto", "Auto", "Auto"}));
    QCOMPARE(p.Range, p.Type);
    QCOMPARE(p.Wire, p.Type);
    QCOMPARE(p.Unit, (QStringList{"℃", "℃", "%RH"}));
    // DisplayUnit copies Unit, and the calibration factors default to 1 and 0 per channel.
    QCOMPARE(p.DisplayUnit, p.Unit);
    QCOMPARE(p.MX_B_M, (QStringList{"1", "1", "1"}));
    QCOMPARE(p.MX_B_B, (QStringList{"0", "0", "0"}));
    QVERIFY(Tool::getParameters(p, "Empty"));
    // An empty channel cell splits into one empty channel, so one "Auto" type follows.
    QCOMPARE(p.Channel, QStringList{QString()});
    QCOMPARE(p.Type, QStringList{"Auto"});

    QList<Tool::Struct_ParametersData> samples;
    QVERIFY(Tool::getParametersData(samples, evil));
    QCOMPARE(samples.size(), 2); // the unreadable time is skipped, not stored empty
    QCOMPARE(samples[0].time.toString("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("2020-01-01 08:01:00.500"));
    QCOMPARE(samples[1].time.toString("yyyy-MM-dd hh:mm:ss.zzz"), QStringLiteral("2020-01-01 08:01:01.000"));
    // The trailing comma keeps an empty last value instead of dropping it.
    QCOMPARE(samples[1].values, (QStringList{"1.6", "2.6", ""}));
    QVERIFY(log.contains(QStringLiteral("时间无法识别而跳过")));
}

void TstToolSqlUp::importRefusesMissingOrDamagedOldFile()
{
    DatabaseFixture f;
    Tool::Struct_Collection c;
    c.Serial = "KEEP";
    QVERIFY(Tool::addCollection(c));
    QTemporaryDir program;
    ToolSqlUp up;
    // With no old file in the directory, the import fails.
    QVERIFY(!up.ImportData(program.path()));
    QFile damaged(program.path() + "/DAQ-V1.db3");
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no SQLite file; the import fails and the working data keeps its single
    // row.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    QVERIFY(!up.ImportData(program.path()));
    QList<Tool::Struct_Collection> cols;
    QVERIFY(Tool::getCollection(cols));
    QCOMPARE(cols.size(), 1);
    QCOMPARE(cols[0].Serial, QStringLiteral("KEEP"));
    // An old file without the expected tables: each part is skipped and logged.
    QFile::remove(damaged.fileName());
    {
        // A separate connection name keeps this setup off the default connection.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(damaged.fileName());
        QVERIFY(db.open());
        QSqlQuery(db).exec("create table Unrelated(a)");
        db.close();
    }
    QSqlDatabase::removeDatabase("other");
    LogCapture log;
    // With none of the expected tables present, the import still returns true, logging each failed
    // query and adding nothing.
    QVERIFY(up.ImportData(program.path()));
    QVERIFY(log.contains(QStringLiteral("查询Collection失败！")));
    QVERIFY(log.contains(QStringLiteral("查询Parameters失败！")));
    QVERIFY(log.contains(QStringLiteral("查询ParametersData失败！")));
    QVERIFY(Tool::getCollection(cols));
    QCOMPARE(cols.size(), 1);
}

// The old file keeps its own table layout, so only the kinds of its objects
// are checked: a table or an index, nothing that runs or reads as
// something else, however its type is written.
void TstToolSqlUp::importRefusesForeignObjects_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("reason"); // empty: imported
    const QString foreign = QStringLiteral("数据库含有程序不接受的对象：");
    const QString trigger = QStringLiteral("create trigger t1 after insert on ParametersData begin "
                                           "delete from Parameters; end");
    // An index of the file's own is accepted on the old file, unlike in the program's schema
    // check.
    QTest::newRow("index of its own") << QStringList{"create unique index n on ParametersData(Name, time)"} << "";
    QTest::newRow("tables typed TABLE")
        << QStringList{kWritable, "update sqlite_master set type = 'TABLE' where type = 'table'"} << "";
    QTest::newRow("trigger") << QStringList{trigger} << foreign + "触发器 t1";
    QTest::newRow("trigger typed TRIGGER") << QStringList{trigger, kWritable, retype("t1", "TRIGGER")}
                                           << foreign + "触发器 t1";
    QTest::newRow("trigger typed Trigger") << QStringList{trigger, kWritable, retype("t1", "Trigger")}
                                           << foreign + "触发器 t1";
    QTest::newRow("view typed VIEW")
        << QStringList{"create view v1 as select * from Parameters", kWritable, retype("v1", "VIEW")}
        << foreign + "视图 v1";
    QTest::newRow("virtual table") << QStringList{"create virtual table vt using fts4(a)"} << foreign + "虚拟表 vt";
    // The stored type is checked on the old file too, so an unknown kind is refused with its type
    // quoted.
    QTest::newRow("unknown type")
        << QStringList{"create table Notes(a UNIQUE)", kWritable, retype("sqlite_autoindex_Notes_1", "MACRO")}
        << foreign + "未知类型“MACRO”的对象 sqlite_autoindex_Notes_1";
}

void TstToolSqlUp::importRefusesForeignObjects()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, reason);
    DatabaseFixture f;
    QVERIFY(f.isReady());
    Tool::Struct_Collection c;
    c.Serial = "KEEP";
    QVERIFY(Tool::addCollection(c));
    QTemporaryDir program;
    const QString oldFile = program.path() + "/DAQ-Korvath.db3";
    makeOldDatabase(oldFile);
    {
        // The statements run on the old file through Inspect; it is destroyed at the end of the
        // block, before the import reads the file.
        Inspect old(oldFile, QStringLiteral("old"));
        for (const QString &sql : statements)
            QVERIFY2(old.exec(sql), qPrintable(sql));
    }
    ToolSqlUp up;
    QVERIFY(up.IsImportData(program.path())); // a collector is stored: the window would not ask
    const QString moved = program.path() + "/DAQ-V1.db3";
    QFile file(moved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The moved file's bytes are kept so the test can show the import never writes to it.
    const QByteArray oldBytes = file.readAll();
    file.close();
    // The working database is dumped so a refused import can be shown to change nothing.
    const QString before = DumpDatabase(QSqlDatabase::database());

    LogCapture log;
    QCOMPARE(up.ImportData(program.path()), reason.isEmpty());
    QVERIFY(!QSqlDatabase::contains(ToolSqlUp::importConnectionName()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == oldBytes);
    QList<Tool::Struct_Collection> cols;
    QVERIFY(Tool::getCollection(cols));
    if (reason.isEmpty()) {
        // Three rows: the stored KEEP collector plus the old file's two.
        QCOMPARE(cols.size(), 3);
        return;
    }
    QCOMPARE(DumpDatabase(QSqlDatabase::database()), before);
    // The log line is a fixed prefix followed by the reason that checkSchema produces for the old
    // file.
    QVERIFY2(log.contains(QStringLiteral("老版本数据库未导入： ") + reason), qPrintable(log.lines().join('\n')));
}

QTEST_GUILESS_MAIN(TstToolSqlUp)
#include "tst_toolsqlup.moc"
