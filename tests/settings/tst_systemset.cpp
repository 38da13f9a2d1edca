/*
 * Drives the system settings page, its function-switch dialog and its supported-device page
 * through Qt Test, finding widgets by object name and checking what lands in the SystemSet table,
 * in the Struct_System record and in config.ini. A Fixture moves the working directory into a
 * temporary folder, opens DAQ.db3 on the default connection, creates the tables, inserts seed rows
 * and loads the record before the page is built. The page's close, open and language signals go to
 * a Shell that counts them. Message boxes and file dialogs run through a MessageSeamRecorder,
 * which serves queued answers and records each box. Other database files are read on short-lived
 * named connections that are removed before the helper returns.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <QLabel>
#include <QSettings>
#include <QtTest>

#include <atomic>
#include <thread>

#include <unistd.h>

#include "DatabaseDump.h"
#include "DatabaseRestore.h"
#include "MessageSeam.h"
#include "ScratchMount.h"
#include "Struct_System.h"
#include "SystemSet.h"
#include "SystemSetDevice.h"
#include "SystemSetFunction.h"
#include "SystemSetLoader.h"
#include "Tool.h"
#include "ToolSqlUp.h"

namespace {

// Qt's default connection name, so Db, removeDatabase and the page's own queries all reach the
// same connection.
const QString kDefault = QLatin1String(QSqlDatabase::defaultConnection);

QSqlDatabase Db()
{
    // Passing false returns the handle without reopening it, so after Shell::Close a test sees the
    // connection really closed.
    return QSqlDatabase::database(kDefault, false);
}

// Opens "DAQ.db3" of the working directory on the default connection in WAL
// mode, as the main window does.
void OpenDefault()
{
    {
        // The handle lives only in this block; it must be gone before removeDatabase, or Qt
        // reports the connection as still in use.
        QSqlDatabase old = Db();
        old.close();
    }
    QSqlDatabase::removeDatabase(kDefault);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    db.setDatabaseName(QStringLiteral("DAQ.db3"));
    // WAL is set only when the open succeeds; a failed open leaves the connection closed, which
    // the later isOpen checks catch.
    if (db.open())
        Tool::useWriteAheadLog(db);
}

QString Row(const QString &name)
{
    // The name is bound, not spliced into the SQL, so any name can be looked up as it is.
    QSqlQuery q(Db());
    q.prepare(QStringLiteral("select Data from SystemSet where Name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Whole table as a map from Name to Data; QMap::insert keeps the last value if a name ever appears
// twice.
QMap<QString, QString> Rows()
{
    QMap<QString, QString> out;
    QSqlQuery q(QStringLiteral("select Name, Data from SystemSet"), Db());
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toString());
    return out;
}

// Runs one query against any database file and returns its first column, one entry per row; if the
// file will not open or the query fails, the list is simply empty, so the caller's comparison
// fails instead of the test crashing.
QStringList Column(const QString &file, const QString &sql)
{
    QStringList out;
    {
        // The scope lets the handle die before removeDatabase("inspect"), which lets the next call
        // reuse the same connection name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("inspect"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("inspect"));
    return out;
}

// A database file with the six base tables (no calibration tables) and a
// marker row, written through a connection of its own; extra statements run
// last, and wal leaves it in WAL mode, as a backup of the live file is.
bool MakeBackup(const QString &file, const QString &marker, const QStringList &skip = {},
                const QStringList &extra = {}, bool wal = false)
{
    // Each step is chained with &&, so once one fails the rest are skipped and ok reports the
    // first failure.
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        // The journal mode is switched before any table exists, so the whole file is written in
        // WAL mode from the first page.
        if (wal)
            ok = ok && q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        for (const QString &t : DatabaseRestore::RequiredTables())
            if (!skip.contains(t))
                ok = ok && q.exec(ToolSqlUp::createStatement(t));
        ok = ok && q.exec(QStringLiteral("insert into SystemSet values ('Marker', '%1')").arg(marker));
        // Writes 100 rows of 300 repeated letters, cycling a to z (i = 27 gives 'b'), so the file
        // spans several pages; the loop is skipped when AuditLog is left out, because its inserts
        // would fail.
        for (int i = 0; i < 100 && ok && !skip.contains(QStringLiteral("AuditLog")); ++i)
            ok = q.exec(QStringLiteral("insert into AuditLog values ('2025-01-01 00:00:00', 'T', '%1')")
                            .arg(QString(300, QLatin1Char('a' + i % 26))));
        // Extra statements run after the marker and the AuditLog rows, so they can drop, recreate
        // or retype tables that are already filled.
        for (const QString &sql : extra)
            ok = ok && q.exec(sql);
        db.close();
    }
    // The handle was destroyed at the end of the block above, so the connection can be removed
    // here without a warning.
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return ok;
}

// Stands in for the main window's three slots.
class Shell : public QObject
{
    Q_OBJECT
public:
    // Counted separately, so a test can check that every close was paired with a reopen.
    int closes = 0;
    int opens = 0;
    QStringList languages;
public slots:
    void Close()
    {
        ++closes;
        // Only closes the default connection; the page goes on to replace the file and then
        // expects Open.
        Db().close();
    }
    void Open()
    {
        ++opens;
        // Reopens through OpenDefault, so the restored file is opened again in WAL mode on the
        // default connection.
        OpenDefault();
    }
    // Records each language the page asks for, in order; precisionAndLanguage checks that an
    // unchanged language adds nothing.
    void Language(QString language) { languages << language; }
};

// A scratch working directory with a fresh "DAQ.db3" (all eight tables, the
// settings rows loaded as at start-up) and the settings page on it.
// The [Email] group of config.ini in the working directory.
void WriteMailServer(const QString &server, const QString &account, const QString &port = QString())
{
    // The relative path resolves against the current directory, i.e. the working folder the
    // Fixture moved into.
    QSettings ini(QStringLiteral("config.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Email/Server"), server);
    ini.setValue(QStringLiteral("Email/Account"), account);
    // An empty port removes the key, so a port written by an earlier call does not linger in the
    // file.
    if (port.isEmpty())
        ini.remove(QStringLiteral("Email/Port"));
    else
        ini.setValue(QStringLiteral("Email/Port"), port);
}

// Member order matters: dir comes before work and mount so both can use its path, and old is read
// before the constructor changes directory; members are destroyed in reverse, so the mount goes
// away before the temporary folder is deleted.
struct Fixture
{
    QTemporaryDir dir;
    // Initialised before the constructor body runs, so it still holds the directory the test
    // started in.
    QString old = QDir::currentPath();
    // tmpfsSize given: the working folder is a tmpfs of that size.
    std::unique_ptr<ScratchMount> mount;
    // Defaults to the temporary folder itself; only the tmpfs case moves it to a "work" subfolder.
    QString work = dir.path();
    Struct_System system;
    Shell shell;
    std::unique_ptr<SystemSet> page;

    explicit Fixture(const QList<QPair<QString, QString>> &rows = {}, const QString &tmpfsSize = QString())
    {
        // With a size, a tmpfs is mounted on the "work" subfolder so the live file sits on a small
        // disk; callers check mount->ok() and skip when it could not be made.
        if (!tmpfsSize.isEmpty()) {
            work = dir.filePath(QStringLiteral("work"));
            mount = std::make_unique<ScratchMount>(ScratchMount::tmpfs(work, tmpfsSize));
        }
        // DAQ.db3 and config.ini are relative names, so the directory has to be changed before the
        // database is opened.
        QDir::setCurrent(work);
        OpenDefault();
        ToolSqlUp().createMissingTables();
        // Seed rows go in after the tables exist and before the loader runs, so the record holds
        // them as it would at start-up.
        for (const auto &r : rows) {
            QSqlQuery q(Db());
            q.prepare(QStringLiteral("insert into SystemSet values (?, ?)"));
            q.addBindValue(r.first);
            q.addBindValue(r.second);
            q.exec();
        }
        SystemSetLoader::load(system);
        // The page is built last, after the record is filled, because it reads the record when
        // SetSystem is called.
        MakePage();
    }
    ~Fixture()
    {
        // The page is destroyed before the connection closes and before the directory changes
        // back.
        page.reset();
        Db().close();
        QSqlDatabase::removeDatabase(kDefault);
        QDir::setCurrent(old);
    }
    // Builds a fresh page on the same record; the new page is constructed before the old one is
    // released, and tests call this again to see the record's current values. The shell's counters
    // carry over between pages.
    void MakePage()
    {
        page = std::make_unique<SystemSet>();
        page->SetSystem(&system);
        // The signals are connected again for each new page, since the old page's connections go
        // with it.
        QObject::connect(page.get(), &SystemSet::SQListClose_signals, &shell, &Shell::Close);
        QObject::connect(page.get(), &SystemSet::SQListOpen_signals, &shell, &Shell::Open);
        QObject::connect(page.get(), &SystemSet::Language_signals, &shell, &Shell::Language);
    }
    // Looks a widget up by object name; the result is null when no child has that name, and the
    // tests dereference it directly.
    template <class W>
    W *child(const char *name)
    {
        return page->findChild<W *>(QString::fromLatin1(name));
    }
    // Builds a path inside the working folder, which is the tmpfs mount when one was made.
    QString path(const QString &name) const { return QDir(work).filePath(name); }
    // Plain files only, so folders such as "pick" or "backup" are never listed.
    QStringList files() const { return QDir(work).entryList(QDir::Files); }
};

// Failing writes of one settings row: SQLite refuses the update.
void FailRow(const QString &name)
{
    // The trigger fires only on UPDATE of the named row, so the page's write of that row is
    // refused while inserts and other rows still go through.
    QVERIFY(QSqlQuery(Db()).exec(QStringLiteral("create trigger fail_%1 before update on SystemSet when new.Name = '%1' "
                                                 "begin select raise(abort, 'refused'); end")
                                     .arg(name)));
}

} // namespace

// Each private slot is one test; the ones with a _data partner run once per row of their table.
class TestSystemSet : public QObject
{
    Q_OBJECT

private slots:
    // Checks that the page fills its widgets from the loaded record.
    void fillsFromTheRecord()
    {
        // The address list has an empty second entry; the fields follow positions, so field 2
        // stays empty, field 3 gets the third entry, and the fourth has no field.
        Fixture f({{"AutoBackup", "true"}, {"BackupCycle", "7"}, {"BackupPath", "/srv/backup"}, {"DataAccuracy", "9"},
                   {"EmailInterval", "15"}, {"EmailAutoTrigger", "true"}, {"EmailAddress", "a@b.com,,c@d.org,e@f.net"},
                   {"Switch_Notification", "true"}});
        QVERIFY(f.child<QCheckBox>("checkBox_AutoBackup")->isChecked());
        QCOMPARE(f.child<QLineEdit>("lineEdit_BackupsCycle")->text(), QStringLiteral("7"));
        QCOMPARE(f.child<QLineEdit>("lineEdit_BackupPath")->text(), QStringLiteral("/srv/backup"));
        // The path field is enabled because automatic backup starts switched on.
        QVERIFY(f.child<QLineEdit>("lineEdit_BackupPath")->isEnabled());
        // No language stored: the interface runs in English, and so reads the box.
        QCOMPARE(f.child<QComboBox>("comboBox_Language")->currentText(), QStringLiteral("English"));
        // A stored precision of 9 is shown as 6 in the box.
        QCOMPARE(f.child<QComboBox>("comboBox_DataNumber")->currentText(), QStringLiteral("6"));
        QCOMPARE(f.child<QLineEdit>("lineEdit_Trigger")->text(), QStringLiteral("15"));
        QVERIFY(f.child<QCheckBox>("checkBox_Trigger")->isChecked());
        QCOMPARE(f.child<QLineEdit>("lineEdit_Email1")->text(), QStringLiteral("a@b.com"));
        QCOMPARE(f.child<QLineEdit>("lineEdit_Email2")->text(), QString());
        QCOMPARE(f.child<QLineEdit>("lineEdit_Email3")->text(), QStringLiteral("c@d.org"));
        // The group is shown because Switch_Notification is true in the seed rows.
        QVERIFY(!f.child<QGroupBox>("groupBox")->isHidden());

        // Only the record changes here, not the rows; the hidden group shows that the page builds
        // itself from the record.
        f.system.Switch_Notification = false;
        f.MakePage();
        QVERIFY(f.child<QGroupBox>("groupBox")->isHidden());
    }

    // Each row clicks the automatic-backup box once and gives the box expected, if any, and
    // whether the new state is stored.
    void autoBackupBox_data()
    {
        QTest::addColumn<bool>("startOn");
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("failWrite");
        QTest::addColumn<QString>("box");   // empty: none
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("stored");   // the new state reached rows and record
        // Switching on with a cycle and an existing folder stores both rows.
        QTest::newRow("on") << false << "7" << true << false << "" << "" << true;
        // Switching off does not look for the folder, so a missing folder does not stop it.
        QTest::newRow("off without folder") << true << "3" << false << false << "" << "" << true;
        // An empty cycle is refused in both directions, and both rows keep their old values.
        QTest::newRow("empty cycle, on") << false << "" << true << false << "备份周期不能为0！" << "警告" << false;
        QTest::newRow("empty cycle, off") << true << "" << true << false << "备份周期不能为0！" << "警告" << false;
        // Switching on checks that the folder exists and refuses when it does not.
        QTest::newRow("on, folder missing") << false << "7" << false << false << "备份路径不存在！" << "提示" << false;
        // The refused cycle row also keeps the AutoBackup row at its old value: the two are stored
        // together or not at all.
        QTest::newRow("cycle row refused") << false << "7" << true << true << "设置失败！" << "警告" << false;
    }

    void autoBackupBox()
    {
        QFETCH(bool, startOn);
        QFETCH(QString, cycle);
        QFETCH(bool, folderExists);
        QFETCH(bool, failWrite);
        QFETCH(QString, box);
        QFETCH(QString, title);
        QFETCH(bool, stored);
        // The cycle is seeded as 2, so every refused case can be compared against 2.
        Fixture f({{"AutoBackup", startOn ? "true" : "false"}, {"BackupCycle", "2"}});
        // The folder is set in the record, not in the path field, so this is what the click
        // checks.
        f.system.BackupPath = folderExists ? f.dir.path() : f.path("missing");
        if (failWrite)
            FailRow("BackupCycle");
        MessageSeamRecorder rec;
        auto *check = f.child<QCheckBox>("checkBox_AutoBackup");
        f.child<QLineEdit>("lineEdit_BackupsCycle")->setText(cycle);
        // A real mouse click toggles the box; when the change is refused, the page must put the
        // box back.
        QTest::mouseClick(check, Qt::LeftButton);
        // The state the click asked for; stored chooses whether that state or the starting one is
        // expected everywhere.
        const bool now = !startOn;
        QCOMPARE(rec.boxes.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            QCOMPARE(rec.last().text, box);
            QCOMPARE(rec.last().title, title);
        }
        // Example, "cycle row refused": startOn false, now true, stored false, so the box, the
        // record and the row all stay false and the cycle stays 2.
        QCOMPARE(check->isChecked(), stored ? now : startOn);
        QCOMPARE(f.system.AutoBackup, stored ? now : startOn);
        QCOMPARE(Row("AutoBackup"), QString::fromLatin1((stored ? now : startOn) ? "true" : "false"));
        QCOMPARE(Row("BackupCycle"), stored ? cycle : QStringLiteral("2"));
        QCOMPARE(f.system.BackupCycle, stored ? cycle.toInt() : 2);
        // The path field follows the box, whatever the outcome.
        QCOMPARE(f.child<QLineEdit>("lineEdit_BackupPath")->isEnabled(), check->isChecked());
    }

    // A folder name is data: quotes and comment marks are stored as chosen
    // and touch no other row.
    void folderWithQuote()
    {
        Fixture f;
        // A folder name containing an apostrophe and "--", which would break the SQL if it were
        // spliced into a query.
        const QString folder = f.path(QStringLiteral("it's '-- x"));
        QVERIFY(QDir().mkpath(folder));
        // A snapshot of every row, to prove that choosing the folder changes only BackupPath.
        const QMap<QString, QString> before = Rows();
        MessageSeamRecorder rec;
        // An empty answer is how the recorder stands for a cancelled folder dialog.
        rec.queueFile(QString()); // cancelled: nothing changes
        f.page->Select1_clicked();
        QCOMPARE(Rows(), before);
        rec.queueFile(folder);
        f.page->Select1_clicked();
        // The dialog asks for an existing directory, not a file.
        QCOMPARE(rec.fileAsks.last().kind, MessageSeam::ExistingDirectory);
        QCOMPARE(rec.fileAsks.last().caption, QStringLiteral("选择目录"));
        QMap<QString, QString> after = Rows();
        // take pulls BackupPath out of the map, so the next comparison covers only the other rows.
        QCOMPARE(after.take(QStringLiteral("BackupPath")), folder);
        QMap<QString, QString> rest = before;
        rest.remove(QStringLiteral("BackupPath"));
        QCOMPARE(after, rest);
        QCOMPARE(f.system.BackupPath, folder);
        QVERIFY(rec.boxes.isEmpty());

        // Turning automatic backup on now finds the folder; the backup lands there.
        f.child<QLineEdit>("lineEdit_BackupsCycle")->setText(QStringLiteral("1"));
        QTest::mouseClick(f.child<QCheckBox>("checkBox_AutoBackup"), Qt::LeftButton);
        QVERIFY(f.system.AutoBackup);
        // The backup goes to the folder the selection wrote, quote and all.
        f.page->Backups_clicked();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("备份成功！")});
        // Exactly one file means one backup was made and nothing else was left in the folder.
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
    }

    void backupNow()
    {
        Fixture f;
        MessageSeamRecorder rec;
        auto *path = f.child<QLineEdit>("lineEdit_BackupPath");
        // An empty path and then a missing path each give their own box, with the titles checked
        // below.
        path->setText(QString());
        f.page->Backups_clicked();
        path->setText(f.path("missing"));
        f.page->Backups_clicked();
        QCOMPARE(rec.texts(), (QStringList{"请选择备份路径！", "备份失败：路径不存在！"}));
        QCOMPARE(rec.boxes.at(0).title, QStringLiteral("警告"));
        QCOMPARE(rec.boxes.at(1).title, QStringLiteral("提示"));

        // A folder nobody can create files in, not even root.
        path->setText(QStringLiteral("/proc"));
        // The failure text begins with a fixed line; what follows it is not compared.
        f.page->Backups_clicked();
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("备份失败！")), qPrintable(rec.last().text));

        const QString folder = f.path(QStringLiteral("backup"));
        QVERIFY(QDir().mkdir(folder));
        path->setText(folder);
        // This row is added just before the backup, so the copy must contain it.
        QVERIFY(QSqlQuery(Db()).exec(QStringLiteral("insert into AuditLog values ('t', '通讯异常', 'kept')")));
        f.page->Backups_clicked();
        QCOMPARE(rec.last().text, QStringLiteral("备份成功！"));
        const QStringList made = QDir(folder).entryList(QDir::Files);
        QCOMPARE(made.size(), 1);
        // The name has minute resolution, year_month_day_hour_minute_DAQ.db3, so two backups in
        // the same minute get the same name.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_DAQ\\.db3$")).match(made.first()).hasMatch());
        // The copy's AuditLog holds exactly the one row written above, so the copy is of the live
        // file as it is now.
        QCOMPARE(Column(folder + "/" + made.first(), QStringLiteral("select Content from AuditLog")), QStringList{"kept"});
        QVERIFY(f.system.BackupTime.isValid());
        // The record and the BackupTime row agree, the row in yyyy-MM-dd hh:mm:ss form.
        QCOMPARE(Row("BackupTime"), f.system.BackupTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // The folder typed in the field is used, not stored.
        QCOMPARE(Row("BackupPath"), QString());

        // A second backup within the same minute finds its name taken.
        const QDateTime now = QDateTime::currentDateTime();
        // Files are made for this minute and the next, so a change of minute before the click
        // still finds a taken name; the existing check skips the backup just made.
        for (const QDateTime &t : {now, now.addSecs(60)}) {
            QFile taken(Tool::backupFileName(folder, t));
            if (!taken.exists())
                QVERIFY(taken.open(QIODevice::WriteOnly));
        }
        const QDateTime last = f.system.BackupTime;
        f.page->Backups_clicked();
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("备份失败！\n")), qPrintable(rec.last().text));
        // A failed backup leaves the time of the last good one in place.
        QCOMPARE(f.system.BackupTime, last);
    }

    // The acquisition worker keeps committing on its own connection while
    // the page copies: the copy is whole and consistent.
    void backupWhileAWriterCommits()
    {
        Fixture f;
        const QString folder = f.path(QStringLiteral("backup"));
        QVERIFY(QDir().mkdir(folder));
        f.child<QLineEdit>("lineEdit_BackupPath")->setText(folder);
        std::atomic<bool> stop{false};
        std::atomic<int> cycles{0};
        // The writer makes its own connection "DAQ" inside the thread, since a Qt SQL connection
        // may be used only from the thread that created it.
        std::thread writer([&] {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
                db.setDatabaseName(f.path(QStringLiteral("DAQ.db3")));
                db.open();
                // Each cycle commits three rows of 60 values, their times moved on by n seconds so
                // no two cycles share a time.
                for (int n = 0; !stop; ++n) {
                    QList<Tool::Struct_ParametersData> rows;
                    for (int p = 0; p < 3; ++p)
                        rows << Tool::Struct_ParametersData{QStringLiteral("P%1").arg(p),
                                                             QDateTime::currentDateTime().addSecs(n),
                                                             QVector<QString>(60, QStringLiteral("21.5")).toList()};
                    // Only cycles that commit are counted; the connection is named so the write
                    // uses this thread's connection.
                    if (Tool::addParametersData(rows, QStringLiteral("DAQ")))
                        ++cycles;
                    // The short pause leaves room for the page's reader between commits.
                    QThread::msleep(2);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
        });
        // The guard stops and joins the thread if the test returns early on a failed check; a
        // std::thread still joinable at destruction calls std::terminate.
        struct Join
        {
            std::atomic<bool> &stop;
            std::thread &t;
            ~Join()
            {
                stop = true;
                if (t.joinable())
                    t.join();
            }
        } join{stop, writer};
        // Waits, running the event loop, until more than 20 cycles have committed, up to 10
        // seconds, so the backup starts while writes are still going on.
        QTRY_VERIFY_WITH_TIMEOUT(cycles > 20, 10000);
        MessageSeamRecorder rec;
        f.page->Backups_clicked();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("备份成功！")});
        // The writer is stopped and joined before the copy is read; the guard then finds nothing
        // left to join.
        stop = true;
        writer.join();
        const QString copy = folder + "/" + QDir(folder).entryList(QDir::Files).value(0);
        // integrity_check returns the single row "ok" when the file is sound.
        QCOMPARE(Column(copy, QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
        const int rows = Column(copy, QStringLiteral("select count(*) from ParametersData")).value(0).toInt();
        QVERIFY(rows > 0);
        // ParametersData starts empty and each cycle adds three rows at once, so a count that is
        // not a multiple of 3 would mean part of a cycle was copied.
        QCOMPARE(rows % 3, 0); // whole cycles only
    }

    void goodRestore()
    {
        Fixture f(QList<QPair<QString, QString>>{{"Marker", "live"}});
        // A Calibration row in the live file proves that the kept file is the former live file,
        // since the backup has no calibration tables.
        QVERIFY(QSqlQuery(Db()).exec(QStringLiteral("insert into Calibration values ('c1','m','s','1')")));
        const QString backup = f.path(QStringLiteral("pick/2025_01_01_00_00_DAQ.db3"));
        QVERIFY(QDir().mkpath(f.path(QStringLiteral("pick"))));
        // The backup is left in WAL mode, like a copy of a live file.
        QVERIFY(MakeBackup(backup, QStringLiteral("backup"), {}, {}, true));
        MessageSeamRecorder rec;
        // Answers are served in order: first the file dialog, then Yes to the question.
        rec.queueFile(backup);
        rec.queueAnswer(QMessageBox::Yes);
        f.page->Recovery_clicked();
        QCOMPARE(rec.fileAsks.first().caption, QStringLiteral("选择文件"));
        QCOMPARE(rec.fileAsks.first().filter, QStringLiteral("Config Files (*.db3)"));
        // Two boxes: the question, and then the result.
        QCOMPARE(rec.boxes.size(), 2);
        QCOMPARE(rec.boxes.first().kind, MessageSeam::Question);
        // The question defaults to No, so pressing Enter does not replace the database.
        QCOMPARE(rec.boxes.first().defaultButton, QMessageBox::No);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("恢复成功！")), qPrintable(rec.last().text));
        // The page closed the live connection once and asked for it to be opened once.
        QCOMPARE(f.shell.closes, 1);
        QCOMPARE(f.shell.opens, 1);

        // The restored data on the reopened connection, the missing
        // calibration tables made, the former file kept under a dated name.
        QVERIFY(Db().isOpen());
        QCOMPARE(Row("Marker"), QStringLiteral("backup"));
        // The restore creates the two calibration tables the backup lacks.
        QVERIFY(ToolSqlUp::hasTable(QStringLiteral("Calibration")));
        QVERIFY(ToolSqlUp::hasTable(QStringLiteral("CalibrationData")));
        // The former file is kept beside the live file, under a name matching DAQ_*_old.db3.
        const QStringList kept = QDir(f.dir.path()).entryList({QStringLiteral("DAQ_*_old.db3")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        // The success text names the kept file so the operator can find it.
        QVERIFY(rec.last().text.contains(kept.first()));
        QCOMPARE(Column(f.path(kept.first()), QStringLiteral("select Data from SystemSet where Name='Marker'")),
                 QStringList{"live"});
        QCOMPARE(Column(f.path(kept.first()), QStringLiteral("select TimeName from Calibration")), QStringList{"c1"});
        // Nothing appeared beside the chosen backup, no temporary copy is
        // left, and the backup is untouched.
        QCOMPARE(QDir(f.path(QStringLiteral("pick"))).entryList(QDir::Files), QStringList{"2025_01_01_00_00_DAQ.db3"});
        // No temporary copy with "restore" in its name is left in the working folder.
        QCOMPARE(f.files().filter(QStringLiteral("restore")), QStringList());
        QCOMPARE(Column(backup, QStringLiteral("select Data from SystemSet where Name='Marker'")),
                 QStringList{"backup"});
    }

    // Each chosen file is built by the case; after the click the live
    // database is open and either unchanged (every row, every schema object)
    // or replaced by the backup with the former file kept, and no file made
    // on the way is left, beside the live file or beside the chosen one.
    void restore_data()
    {
        QTest::addColumn<QString>("kind");
        // For a failure, the outcome is the start of the reason that follows the fixed first line;
        // an empty outcome accepts any reason.
        QTest::addColumn<QString>("outcome"); // "restored", "declined", or the start of the reason
        // How many times the page closes and reopens the live connection; refusals made before the
        // swap close nothing.
        QTest::addColumn<int>("closes");
        const QString foreign = QStringLiteral("数据库含有程序不接受的对象：");
        QTest::newRow("not SQLite") << "text" << "文件不是可用的数据库" << 0;
        // Any reason will do for a corrupted file, so the outcome is left empty.
        QTest::newRow("corrupt") << "corrupt" << "" << 0;
        QTest::newRow("tables missing") << "missing" << "数据库缺少数据表：AuditLog" << 0;
        QTest::newRow("the working file") << "working" << "所选文件就是正在使用的数据库" << 0;
        // Another name for the same file has to be recognised as the file itself, not judged by
        // its path.
        QTest::newRow("hard link to the working file") << "hard link" << "所选文件就是正在使用的数据库" << 0;
        QTest::newRow("working folder through a bind mount") << "bind" << "所选文件就是正在使用的数据库" << 0;
        QTest::newRow("unreadable") << "folder" << "文件不存在" << 0;
        QTest::newRow("copy fails its check") << "copy" << "文件不是可用的数据库" << 0;
        QTest::newRow("operator declines") << "decline" << "declined" << 0;
        // The page closes the live connection and then refuses, because another connection still
        // holds the live file's log; it reopens it afterwards, hence one close.
        QTest::newRow("log of the live file left") << "wal" << "当前数据库仍在使用中" << 1;
        QTest::newRow("trigger") << "trigger" << foreign + "触发器 t1" << 0;
        QTest::newRow("view") << "view" << foreign + "视图 v1" << 0;
        QTest::newRow("columns reordered") << "reordered" << "表 ParametersData 的列与程序不一致" << 0;
        QTest::newRow("wrong columns") << "wrong columns" << "表 Collection 的列与程序不一致" << 0;
        QTest::newRow("CHECK(0)") << "check" << "表 ParametersData 的定义与程序不一致" << 0;
        // A WAL backup in a folder that cannot be written, where no log can be made beside it, is
        // still restored.
        QTest::newRow("WAL backup in a read-only folder") << "read-only" << "restored" << 1;
        // The copy does not fit on the small working disk; the live file must be left intact.
        QTest::newRow("disk full") << "full" << "复制数据库失败" << 0;
        // The stored type of an object in other case: SQLite loads it all
        // the same, so the check reads it as SQLite does.
        QTest::newRow("trigger typed TRIGGER") << "TRIGGER" << foreign + "触发器 t1" << 0;
        QTest::newRow("trigger typed Trigger") << "Trigger" << foreign + "触发器 t1" << 0;
        QTest::newRow("index typed INDEX") << "INDEX" << foreign + "索引 n" << 0;
        QTest::newRow("Calibration with CHECK(0) typed TABLE") << "TABLE check" << "表 Calibration 的定义与程序不一致" << 0;
        // Base tables whose stored type is upper case are accepted and restored.
        QTest::newRow("tables typed TABLE") << "TABLE" << "restored" << 1;
    }

    void restore()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        QFETCH(int, closes);
        // The full disk: a working folder of 2 MiB holding the live file,
        // and a backup of 12 MiB, more than SQLite's page cache holds.
        Fixture f(QList<QPair<QString, QString>>{{"Marker", "live"}},
                  kind == QLatin1String("full") ? QStringLiteral("2m") : QString());
        // A tmpfs may not be mountable here; the test is skipped, with the mount's own reason.
        if (f.mount && !f.mount->ok())
            QSKIP(qPrintable(f.mount->reason()));
        // A row in ParametersData, so the dumps compared before and after cover a filled table.
        QVERIFY(QSqlQuery(Db()).exec(QStringLiteral("insert into ParametersData values ('P', 't', '1')")));
        const QString pick = f.dir.filePath(QStringLiteral("pick"));
        QVERIFY(QDir().mkpath(pick));
        QString chosen = pick + QStringLiteral("/backup.db3");
        std::unique_ptr<ScratchMount> mount;
        MessageSeamRecorder rec;
        const QString dropSamples = QStringLiteral("drop table ParametersData");
        const QString writable = QStringLiteral("PRAGMA writable_schema = ON");
        // %1 is the object name and %2 the new type, so retype.arg(name, kind) writes kind into
        // the stored type of that object; writable_schema must be on first.
        const QString retype = QStringLiteral("update sqlite_master set type = '%2' where name = '%1'");
        if (kind == QLatin1String("text")) {
            QFile t(chosen);
            QVERIFY(t.open(QIODevice::WriteOnly));
            // 5500 bytes of comma-separated text, with no SQLite header.
            t.write(QByteArray("Time,Value\n").repeated(500));
        } else if (kind == QLatin1String("corrupt")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup")));
            QFile c(chosen);
            QVERIFY(c.open(QIODevice::ReadWrite));
            // Overwrites 64 bytes at offset 4096 * 3 = 12288, the start of the fourth 4096-byte
            // page, so the header still looks right while the data inside is damaged.
            QVERIFY(c.seek(4096 * 3));
            c.write(QByteArray(64, '\x7f'));
        } else if (kind == QLatin1String("missing")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {QStringLiteral("AuditLog")}));
        } else if (kind == QLatin1String("working")) {
            QVERIFY(QDir().mkdir(f.path(QStringLiteral("sub"))));
            // Goes through "sub/.." to reach the live file, so the page must compare resolved
            // paths rather than the text of the path.
            chosen = f.path(QStringLiteral("sub/../DAQ.db3"));
        } else if (kind == QLatin1String("hard link")) {
            // A hard link gives the live file a second name in the pick folder.
            QCOMPARE(::link(QFile::encodeName(f.path(QStringLiteral("DAQ.db3"))).constData(),
                            QFile::encodeName(chosen).constData()),
                     0);
        } else if (kind == QLatin1String("bind")) {
            // Mounts the working folder a second time under "again", so the live file is reached
            // through a different path on another mount.
            mount = std::make_unique<ScratchMount>(
                ScratchMount::bind(f.work, f.dir.filePath(QStringLiteral("again")), false));
            if (!mount->ok())
                QSKIP(qPrintable(mount->reason()));
            chosen = mount->path() + QStringLiteral("/DAQ.db3");
        } else if (kind == QLatin1String("folder")) {
            // A folder named backup.db3, which cannot be read as a file.
            QVERIFY(QDir().mkdir(chosen));
        } else if (kind == QLatin1String("trigger")) {
            // A trigger that would delete data whenever a sample is inserted after the restore.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {QStringLiteral(
                "create trigger t1 after insert on ParametersData begin delete from Parameters; "
                "delete from AuditLog; end")}));
        } else if (kind == QLatin1String("view")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {},
                               {QStringLiteral("create view v1 as select * from Parameters")}));
        } else if (kind == QLatin1String("TRIGGER") || kind == QLatin1String("Trigger")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {QStringLiteral(
                "create trigger t1 after insert on ParametersData begin delete from Parameters; "
                "delete from AuditLog; end"), writable, retype.arg(QStringLiteral("t1"), kind)}));
        } else if (kind == QLatin1String("INDEX")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {},
                               {QStringLiteral("create unique index n on ParametersData(Name)"), writable,
                                retype.arg(QStringLiteral("n"), kind)}));
        } else if (kind == QLatin1String("TABLE check")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {QStringLiteral(
                "create table Calibration(TimeName TEXT PRIMARY KEY UNIQUE NOT NULL,Model TEXT,Serial TEXT,"
                "CHNumber TEXT,CHECK(0))"), writable, retype.arg(QStringLiteral("Calibration"), QStringLiteral("TABLE"))}));
        } else if (kind == QLatin1String("TABLE")) {
            // Every base table retyped as 'TABLE'; the table check has to treat that as a table,
            // as SQLite does.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {writable, QStringLiteral(
                "update sqlite_master set type = 'TABLE' where type = 'table'")}));
        } else if (kind == QLatin1String("reordered")) {
            // Same three columns in another order.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {dropSamples, QStringLiteral(
                "create table ParametersData(time TEXT,Name TEXT,\"values\" TEXT)")}));
        } else if (kind == QLatin1String("wrong columns")) {
            // Collection is left out of the base tables and recreated with only two columns.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {QStringLiteral("Collection")},
                               {QStringLiteral("create table Collection(Model TEXT,Serial TEXT)")}));
        } else if (kind == QLatin1String("check")) {
            // CHECK(0) refuses every insert, so the table matches in its columns but not in its
            // definition.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {dropSamples, QStringLiteral(
                "create table ParametersData(Name TEXT,time TEXT,\"values\" TEXT,CHECK(0))")}));
        } else if (kind == QLatin1String("read-only")) {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {}, true));
            // The pick folder is mounted read-only, and the probe below confirms that nothing can
            // be created in it.
            mount = std::make_unique<ScratchMount>(
                ScratchMount::bind(pick, f.dir.filePath(QStringLiteral("read-only")), true));
            if (!mount->ok())
                QSKIP(qPrintable(mount->reason()));
            chosen = mount->path() + QStringLiteral("/backup.db3");
            QFile probe(mount->path() + QStringLiteral("/probe"));
            QVERIFY2(!probe.open(QIODevice::WriteOnly), "the folder is writable");
        } else if (kind == QLatin1String("full")) {
            // 12000 rows of 1000 hex characters each, about 12 MB, far more than the 2 MiB working
            // disk can hold.
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup"), {}, {QStringLiteral(
                "with recursive n(x) as (select 1 union all select x + 1 from n where x < 12000) "
                "insert into ParametersData select 'P', x, hex(randomblob(500)) from n")}));
        } else {
            QVERIFY(MakeBackup(chosen, QStringLiteral("backup")));
        }
        // The hook cuts the page's copy down to 2048 bytes, so the copy fails the check made after
        // copying.
        if (kind == QLatin1String("copy"))
            DatabaseRestore::SetCopyHook([](const QString &copy) { QFile(copy).resize(2048); });
        rec.queueFile(chosen);
        // Every case queues the file and an answer; cases refused before the question simply leave
        // the answer unused.
        rec.queueAnswer(kind == QLatin1String("decline") ? QMessageBox::No : QMessageBox::Yes);
        // Another connection (a second program, an acquisition still
        // writing) keeps the live file's log open through the close.
        std::unique_ptr<QSqlDatabase> other;
        if (kind == QLatin1String("wal")) {
            // The other connection runs a query so it holds the live file's log open while the
            // page closes its own connection.
            other = std::make_unique<QSqlDatabase>(QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other")));
            other->setDatabaseName(f.path(QStringLiteral("DAQ.db3")));
            QVERIFY(other->open());
            QVERIFY(QSqlQuery(*other).exec(QStringLiteral("select count(*) from AuditLog")));
        }
        // A full dump of the live database, compared afterwards for refusals and against the kept
        // file for restores.
        const QString liveBefore = DumpDatabase(Db());
        const QStringList besideChosen = QDir(pick).entryList(QDir::Files);
        // Files made in the working folder, leaving out the live file and its -wal and -shm, which
        // exist either way.
        const auto madeFiles = [&f] {
            QStringList made = f.files();
            for (const char *own : {"DAQ.db3", "DAQ.db3-wal", "DAQ.db3-shm"})
                made.removeAll(QString::fromLatin1(own));
            return made;
        };
        const QStringList madeBefore = madeFiles();

        f.page->Recovery_clicked();
        // The hook is cleared at once, so no later case or test has its copy cut short.
        DatabaseRestore::SetCopyHook({});
        // The other connection is closed before the checks, so the last insert below runs without
        // it.
        if (other) {
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        }

        // Opens must equal closes: every close is followed by a reopen, whether the restore went
        // through or not.
        QCOMPARE(f.shell.closes, closes);
        QCOMPARE(f.shell.opens, closes);
        QVERIFY(Db().isOpen());
        // Nothing was made or removed beside the chosen file, in every case.
        QCOMPARE(QDir(pick).entryList(QDir::Files), besideChosen);
        if (outcome == QLatin1String("restored")) {
            QVERIFY2(rec.last().text.startsWith(QStringLiteral("恢复成功！")), qPrintable(rec.last().text));
            QCOMPARE(Row("Marker"), QStringLiteral("backup"));
            const QStringList kept = madeFiles();
            QCOMPARE(kept.size(), 1);
            QVERIFY2(kept.first().endsWith(QLatin1String("_old.db3")), qPrintable(kept.first()));
            // The kept file holds exactly what the live database held before the click.
            QCOMPARE(DumpDatabaseFile(f.path(kept.first())), liveBefore);
        } else {
            if (outcome == QLatin1String("declined")) {
                QCOMPARE(rec.boxes.size(), 1);
                QCOMPARE(rec.last().kind, MessageSeam::Question);
            } else {
                QVERIFY2(rec.last().text.startsWith(QStringLiteral("恢复失败！\n") + outcome), qPrintable(rec.last().text));
                QCOMPARE(rec.last().title, QStringLiteral("提示"));
            }
            // A refusal leaves every row and every schema object as it was, and no new file
            // behind.
            QCOMPARE(DumpDatabase(Db()), liveBefore);
            QCOMPARE(madeFiles(), madeBefore);
        }
        // The live connection accepts writes after the click, whatever happened.
        QVERIFY(QSqlQuery(Db()).exec(QStringLiteral("insert into AuditLog values ('t', 'x', 'y')")));
    }

    void precisionAndLanguage()
    {
        Fixture f({{"SystemLanguage", "中文"}, {"DataAccuracy", "2"}});
        MessageSeamRecorder rec;
        auto *language = f.child<QComboBox>("comboBox_Language");
        auto *precision = f.child<QComboBox>("comboBox_DataNumber");
        QCOMPARE(language->currentText(), QStringLiteral("中文"));
        language->setCurrentText(QStringLiteral("English"));
        precision->setCurrentText(QStringLiteral("4"));
        // Storing both settings sends the new language once to the shell.
        f.page->Set_clicked();
        QCOMPARE(f.shell.languages, QStringList{"English"});
        QCOMPARE(rec.last().text, QStringLiteral("设置成功！"));
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
        QCOMPARE(Row("SystemLanguage"), QStringLiteral("English"));
        QCOMPARE(Row("DataAccuracy"), QStringLiteral("4"));
        QCOMPARE(f.system.DataAccuracy, 4);
        QCOMPARE(f.system.SystemLanguage, QStringLiteral("English"));

        // The language already set: no signal, the rows are written all the same.
        precision->setCurrentText(QStringLiteral("0"));
        f.page->Set_clicked();
        QCOMPARE(f.shell.languages.size(), 1);
        QCOMPARE(Row("DataAccuracy"), QStringLiteral("0"));

        // One row refused: neither is kept, nor the record changed.
        FailRow(QStringLiteral("SystemLanguage"));
        language->setCurrentText(QStringLiteral("中文"));
        precision->setCurrentText(QStringLiteral("6"));
        f.page->Set_clicked();
        QCOMPARE(rec.last().text, QStringLiteral("设置失败！"));
        QCOMPARE(Row("DataAccuracy"), QStringLiteral("0"));
        QCOMPARE(f.system.DataAccuracy, 0);
        QCOMPARE(f.system.SystemLanguage, QStringLiteral("English"));
    }

    void email_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored"); // EmailAddress row afterwards
        // Blank fields are skipped, so only the one address is stored.
        QTest::newRow("blank skipped") << QStringList{"", "ops@lab.cn", ""} << true << "30" << "设置成功！" << "ops@lab.cn";
        QTest::newRow("all empty, trigger off") << QStringList{"", "", ""} << false << "" << "设置成功！" << "";
        // A field of spaces counts as an address that is not valid, and nothing is stored.
        QTest::newRow("spaces are no address") << QStringList{" ", "", ""} << false << "5" << "输入的邮件地址不合法！"
                                               << "old@x.com";
        // Alarm mail switched on with no address is refused.
        QTest::newRow("trigger without address") << QStringList{"", "", ""} << true << "5"
                                                 << "需要设置邮件地址才能发送通知！" << "old@x.com";
    }

    void email()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, trigger);
        QFETCH(QString, interval);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        // The seeded values are what the unchanged rows must still hold when the settings are
        // refused.
        Fixture f({{"Switch_Notification", "true"}, {"EmailAddress", "old@x.com"}, {"EmailInterval", "9"}});
        // A complete server entry in config.ini, so the success box carries no extra hint.
        WriteMailServer(QStringLiteral("smtp.lab.test"), QStringLiteral("alarm@lab.test"));
        MessageSeamRecorder rec;
        for (int i = 0; i < 3; ++i)
            f.page->findChild<QLineEdit *>(QStringLiteral("lineEdit_Email%1").arg(i + 1))->setText(fields.at(i));
        f.child<QCheckBox>("checkBox_Trigger")->setChecked(trigger);
        f.child<QLineEdit>("lineEdit_Trigger")->setText(interval);
        f.page->EmailSet_clicked();
        QCOMPARE(rec.texts(), QStringList{box});
        QCOMPARE(Row("EmailAddress"), stored);
        const bool written = box == QStringLiteral("设置成功！");
        // The interval is stored after toInt: an empty field gives 0, so "all empty, trigger off"
        // stores "0".
        QCOMPARE(Row("EmailInterval"), written ? QString::number(interval.toInt()) : QStringLiteral("9"));
        // When refused, the trigger row keeps "false", the value it had before the click.
        QCOMPARE(Row("EmailAutoTrigger"), written ? QString::fromLatin1(trigger ? "true" : "false") : QStringLiteral("false"));
        if (written) {
            QCOMPARE(f.system.EmailAddress.join(','), stored);
            QCOMPARE(f.system.EmailAutoTrigger, trigger);
            QCOMPARE(f.system.EmailInterval, interval.toInt());
        } else {
            QCOMPARE(f.system.EmailAddress, QStringList{"old@x.com"});
        }
    }

    // Alarm mail switched on while config.ini names no mail server (or no
    // account): the page says so as soon as the box is checked, and again
    // when the settings are stored; they are stored all the same.
    void mailServerMissingIsSaidAtOnce()
    {
        Fixture f({{"Switch_Notification", "true"}, {"EmailAddress", "ops@lab.cn"}, {"EmailAutoTrigger", "false"}});
        QLabel *hint = f.child<QLabel>("label_EmailServer");
        QCheckBox *trigger = f.child<QCheckBox>("checkBox_Trigger");
        // No config.ini has been written, so no server is named; the hint stays hidden while alarm
        // mail is off.
        QVERIFY(!hint->isVisibleTo(f.page.get()));
        trigger->click();
        QVERIFY(hint->isVisibleTo(f.page.get()));
        QVERIFY(hint->text().contains(QStringLiteral("[Email]")));
        MessageSeamRecorder rec;
        f.page->EmailSet_clicked();
        // The success text and the hint are joined by a newline in one box.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("设置成功！\n") + hint->text()});
        QCOMPARE(Row("EmailAutoTrigger"), QStringLiteral("true"));
        // Unchecking the box hides the hint again.
        trigger->click();
        QVERIFY(!hint->isVisibleTo(f.page.get()));

        // A server without an account cannot log in either.
        WriteMailServer(QStringLiteral("smtp.lab.test"), QString());
        // The page reads config.ini when it is built, so it is rebuilt after each change to the
        // file.
        f.MakePage();
        QVERIFY(f.child<QLabel>("label_EmailServer")->isVisibleTo(f.page.get()));
        QVERIFY(f.child<QLabel>("label_EmailServer")->text().contains(QStringLiteral("未设置邮件服务器")));
        // Server and account set, the port is what is wrong: the hint says so.
        for (const QString &port : {QStringLiteral("0"), QStringLiteral("70000"), QStringLiteral("smtp")}) {
            WriteMailServer(QStringLiteral("smtp.lab.test"), QStringLiteral("alarm@lab.test"), port);
            f.MakePage();
            QLabel *portHint = f.child<QLabel>("label_EmailServer");
            QVERIFY2(portHint->isVisibleTo(f.page.get()), qPrintable(port));
            QVERIFY2(portHint->text().contains(QStringLiteral("Port 无效")), qPrintable(portHint->text()));
            QVERIFY(!portHint->text().contains(QStringLiteral("未设置邮件服务器")));
        }
        WriteMailServer(QStringLiteral("smtp.lab.test"), QStringLiteral("alarm@lab.test"));
        f.MakePage();
        QVERIFY(!f.child<QLabel>("label_EmailServer")->isVisibleTo(f.page.get()));
        // Boxes from earlier calls are cleared, so only this click's box is compared.
        rec.boxes.clear();
        f.page->EmailSet_clicked();
        QCOMPARE(rec.texts(), QStringList{"设置成功！"});
    }

    // Re-captioning empties the form's fields; the page shows the stored
    // values again, so the next "设置" keeps the recipients.
    void retranslateThenEmail()
    {
        Fixture f({{"Switch_Notification", "true"}, {"EmailAddress", "a@b.com,c@d.com"}, {"EmailInterval", "10"},
                   {"SystemLanguage", "中文"}, {"BackupCycle", "4"}});
        QTranslator english;
        // DAQ_BINARY_DIR points at the build folder that holds the compiled translation.
        QVERIFY(english.load(qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/app/DAQ_en.qm")));
        qApp->installTranslator(&english);
        // Re-captioning runs after the translator is installed, so the captions come out in
        // English.
        f.page->Retranslate();
        QCOMPARE(f.child<QGroupBox>("groupBox_Backups")->title(), QStringLiteral("Backup Settings"));
        QCOMPARE(f.child<QPushButton>("pushButton_Recovery")->text(), QStringLiteral("Restore"));
        // The fields are refilled from the record after the captions change.
        QCOMPARE(f.child<QLineEdit>("lineEdit_Email2")->text(), QStringLiteral("c@d.com"));
        QCOMPARE(f.child<QLineEdit>("lineEdit_BackupsCycle")->text(), QStringLiteral("4"));
        MessageSeamRecorder rec;
        f.page->EmailSet_clicked();
        QCOMPARE(rec.texts(), QStringList{"Settings saved successfully!"});
        QCOMPARE(rec.last().title, QStringLiteral("Warning"));
        // The recipients stored before the re-captioning are written back unchanged.
        QCOMPARE(Row("EmailAddress"), QStringLiteral("a@b.com,c@d.com"));
        qApp->removeTranslator(&english);
    }

    void switchesRoundTrip()
    {
        Fixture f({{"Switch_DeviceSupport", "true"}, {"Switch_Notification", "false"}});
        MessageSeamRecorder rec;
        {
            // The dialog lives only in this block, so its rows are read after it has been
            // destroyed.
            SystemSetFunction d;
            d.SetSystem(&f.system);
            // The dialog starts from the record's switches; checkBox_7 shows Switch_DeviceSupport.
            QVERIFY(d.findChild<QCheckBox *>(QStringLiteral("checkBox_7"))->isChecked());
            d.findChild<QCheckBox *>(QStringLiteral("checkBox_5"))->setChecked(true);
            d.findChild<QCheckBox *>(QStringLiteral("checkBox_7"))->setChecked(false);
            QSignalSpy accepted(&d, &QDialog::accepted);
            d.Set_clicked();
            // A fully stored set of switches accepts the dialog.
            QCOMPARE(accepted.count(), 1);
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("设置成功，重启软件后生效！")});
        }
        QCOMPARE(Row("Switch_Notification"), QStringLiteral("true"));
        QCOMPARE(Row("Switch_DeviceSupport"), QStringLiteral("false"));
        // A switch not in the seed rows is written too, as false.
        QCOMPARE(Row("Switch_ChannelTypeSet"), QStringLiteral("false"));
        // The running program keeps the switches it started with.
        QVERIFY(!f.system.Switch_Notification);
        QVERIFY(f.system.Switch_DeviceSupport);

        // A refused row is named; the dialog stays open and the others are written.
        FailRow(QStringLiteral("Switch_ExportADvanced"));
        SystemSetFunction d;
        d.SetSystem(&f.system);
        // One of these two boxes belongs to the refused row; the other's row is still written.
        d.findChild<QCheckBox *>(QStringLiteral("checkBox_6"))->setChecked(true);
        d.findChild<QCheckBox *>(QStringLiteral("checkBox_1"))->setChecked(true);
        QSignalSpy accepted(&d, &QDialog::accepted);
        d.Set_clicked();
        // With a row refused, the dialog is not accepted and stays open.
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(rec.last().text, QStringLiteral("以下功能开关未能保存：\n分段导出功能"));
        QCOMPARE(Row("Switch_ChannelTypeSet"), QStringLiteral("true"));
        QCOMPARE(Row("Switch_ExportADvanced"), QStringLiteral("false"));

        // The page opens the dialog modally with the record's switches.
        QString title;
        bool seven = true;
        // The zero-delay timer fires inside the modal loop that Function_clicked starts; it reads
        // the dialog and rejects it so the call returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            title = dialog->windowTitle();
            seven = dialog->findChild<QCheckBox *>(QStringLiteral("checkBox_7"))->isChecked();
            dialog->reject();
        });
        f.page->Function_clicked();
        QCOMPARE(title, QStringLiteral("系统功能"));
        // The row now says false, but the dialog is built from the record, which still says true.
        QVERIFY(seven); // as loaded at start-up, not as just written
    }

    void supportedDevices()
    {
        // This test needs no database, only its own working folder for config.ini.
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        {
            QFile ini(QStringLiteral("config.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            // The stored list holds one name the page does not know.
            ini.write("[Acquisition]\nMode=Fenwy-NTC,Arvel-TC,Arvel,Nobody\n");
        }
        auto stored = [] {
            QSettings s(QStringLiteral("config.ini"), QSettings::IniFormat);
            // Read as UTF-8, the same way the page writes the file.
            s.setIniCodec("UTF-8");
            return s.value(QStringLiteral("/Acquisition/Mode")).toStringList();
        };
        MessageSeamRecorder rec;
        {
            // The layout takes ownership of the page, so the page is deleted with the host at the
            // end of the block.
            QWidget host; // the page area; it deletes the page when it goes
            auto *layout = new QVBoxLayout(&host);
            auto *page = new SystemSetDevice;
            layout->addWidget(page);
            host.show();
            QVERIFY(!page->isWindow());
            // Unknown names are dropped and the known ones come back in list order, not in the
            // file's order.
            QCOMPARE(page->Chosen(), (QStringList{"Arvel", "Arvel-TC"}));
            auto *box2 = page->findChild<QCheckBox *>(QStringLiteral("checkBox_2"));
            QCOMPARE(box2->text(), QStringLiteral("Arvel-Plus"));
            // Each change is written at once, in list order, unknown names dropped.
            QTest::mouseClick(box2, Qt::LeftButton);
            // The click is written to the file at once, in list order.
            QCOMPARE(stored(), (QStringList{"Arvel", "Arvel-Plus", "Arvel-TC"}));
            // Esc does not hide the embedded page.
            QTest::keyClick(page, Qt::Key_Escape);
            QVERIFY(page->isVisible());

            // The select-all button; its caption shows which action it will take next.
            auto *all = page->findChild<QPushButton *>(QStringLiteral("pushButton"));
            page->All_clicked();
            QCOMPARE(all->text(), QStringLiteral("取消全选"));
            // Select-all stores the full list of 46 devices.
            QCOMPARE(stored().size(), 46);
            // Unchecking one box by hand leaves the caption as it was.
            QTest::mouseClick(box2, Qt::LeftButton); // by hand: the caption stays
            QCOMPARE(all->text(), QStringLiteral("取消全选"));
            page->All_clicked();
            QCOMPARE(all->text(), QStringLiteral("全选"));
            QCOMPARE(stored(), QStringList());
            QVERIFY(rec.boxes.isEmpty());

            // The file cannot be written: told once, not at every box.
            QVERIFY(QFile::remove(QStringLiteral("config.ini")));
            QVERIFY(QDir().mkdir(QStringLiteral("config.ini")));
            QTest::mouseClick(box2, Qt::LeftButton);
            QTest::mouseClick(page->findChild<QCheckBox *>(QStringLiteral("checkBox_3")), Qt::LeftButton);
            // Two failing clicks produce only one box.
            QCOMPARE(rec.texts(), QStringList{QStringLiteral("支持的设备未能保存：无法写入 config.ini。")});
            QVERIFY(QDir(QStringLiteral("config.ini")).removeRecursively());
            QTest::mouseClick(page->findChild<QCheckBox *>(QStringLiteral("checkBox_4")), Qt::LeftButton);
            // Once the file can be written again, the next click stores every checked box,
            // including the two checked while writing failed.
            QCOMPARE(stored(), (QStringList{"Arvel-Plus", "Arvel-RTD", "Arvel-TC"}));
        }
        // Leaving the page stores the choice once more.
        QCOMPARE(stored(), (QStringList{"Arvel-Plus", "Arvel-RTD", "Arvel-TC"}));
        QDir::setCurrent(old);
    }
};

// Creates the QApplication the widgets need and runs every private slot; the moc include is needed
// because both Q_OBJECT classes are defined in this file.
QTEST_MAIN(TestSystemSet)
#include "tst_systemset.moc"
