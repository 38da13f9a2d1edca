/*
 * Exercises the Tavrion main window from start-up to close, with each test in a fresh ScratchDir
 * so the window makes or opens DAQ.db3 in the working folder. No box, file question or modal
 * dialog ever blocks: MessageSeamRecorder, StartUpBoxes and the dialog runner set in initTestCase
 * answer each one and record what was asked. Start-up failures are brought about with special
 * files, links, damaged or foreign schemas, chattr-immutable files and a Python process that holds
 * SQLite locks. Each failure test then checks that the file bytes and folder listings stay as they
 * were. The later tests cover log expiry, the backup schedule and the backup copy on its worker
 * thread while a writer or a restore runs.
 */
#include <QApplication>
#include <QDirIterator>
#include <QLabel>
#include <QSplashScreen>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "AppPages.h"
#include "HelpLauncher.h"
#include "MessageOutput.h"
#include "MessageSeam.h"
#include "Struct_System.h"
#include "Tavrion.h"
#include "Tool.h"
#include "ViewLog.h"

namespace {

QString todaysLog()
{
    // The file MessageLog names for today; an empty string when it cannot be opened, for example
    // before anything has been logged.
    QFile f(MessageLog::fileName(QDate::currentDate()));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLocal8Bit(f.readAll());
}

QToolButton *button(Tavrion &w, const char *name)
{
    // Searches every descendant of the window by object name and gives null when no tool button
    // has that name.
    return w.findChild<QToolButton *>(QString::fromLatin1(name));
}

QString pageName(Tavrion &w)
{
    return w.findChild<QLabel *>(QStringLiteral("label_PageName"))->text();
}

// Prepares settings rows in a database file before the window starts.
void presetSettings(const QList<QPair<QString, QString>> &rows)
{
    {
        // A named connection, not the default one, so the window later opens its own default
        // connection on the same file; the name "preset" is removed again at the end.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preset"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        QVERIFY(db.open());
        QSqlQuery q(db);
        // "if not exists" lets a test preset rows into a file the window has not made yet; the two
        // columns are enough for the window to read the stored values when it starts.
        QVERIFY(q.exec(QStringLiteral("create table if not exists SystemSet(Name TEXT, Data TEXT)")));
        for (const auto &r : rows) {
            q.prepare(QStringLiteral("insert into SystemSet values (?, ?)"));
            q.addBindValue(r.first);
            q.addBindValue(r.second);
            QVERIFY(q.exec());
        }
        db.close();
    }
    // The QSqlDatabase and QSqlQuery objects go out of scope before removeDatabase, which
    // otherwise warns that the connection is still in use.
    QSqlDatabase::removeDatabase(QStringLiteral("preset"));
}

// Makes a file or folder immutable (chattr +i) for the life of the object:
// the only way to make a file unwritable to root, which the tests run as.
class Immutable
{
public:
    explicit Immutable(const QString &path) : m_path(path)
    {
        // execute returns the exit code of chattr, and 0 means the flag was set. It can fail
        // without the needed privilege or on a file system without the attribute; callers then
        // skip.
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    ~Immutable()
    {
        // The flag is cleared only when it was set, so the scratch folder can be deleted
        // afterwards.
        if (m_ok)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path});
    }
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

// A second process that holds a lock on a database file: "immediate" holds
// the write lock of a write-ahead-log database (readers go on), "exclusive"
// holds a rollback-journal database wholly (no reader either). It lets go
// after holdSeconds.
class LockHolder
{
public:
    bool start(const QString &file, const QString &kind, double holdSeconds)
    {
        // The script takes the file, the kind and the hold time from argv. For "immediate" it
        // switches the file to WAL and takes the write lock with BEGIN IMMEDIATE; otherwise it
        // uses a rollback journal and BEGIN EXCLUSIVE. It prints "locked" once the insert holds
        // the lock, then waits in select on stdin for at most the hold time, so any line on stdin
        // ends the wait early, and then commits.
        const QString script = QStringLiteral(
            "import select, sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
            "wal = sys.argv[2] == 'immediate'\n"
            "c.execute('PRAGMA journal_mode=' + ('WAL' if wal else 'DELETE'))\n"
            "c.execute('create table if not exists Holder(a)')\n"
            "c.execute('BEGIN IMMEDIATE' if wal else 'BEGIN EXCLUSIVE')\n"
            "c.execute('insert into Holder values (1)')\n"
            "print('locked', flush=True)\n"
            "select.select([sys.stdin], [], [], float(sys.argv[3]))\n"
            "c.execute('COMMIT')\n");
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), script, file, kind, QString::number(holdSeconds)});
        if (!m_process.waitForStarted(10000))
            return false;
        // Waits up to 20 s for the "locked" line; a script that exits first, for example because
        // Python cannot open the file, makes this return false at once.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            // canReadLine guards against reading half a line; any line other than "locked" is
            // dropped.
            if (m_process.canReadLine() && m_process.readLine().startsWith("locked"))
                return true;
            if (m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
        return false;
    }
    // Lets the lock go before its time is up.
    void letGo()
    {
        // Any line on stdin makes the script's select return early, so it commits at once.
        m_process.write("go\n");
        m_process.waitForBytesWritten(5000);
    }
    // Whether it ended well (its commit went through) within ms.
    bool finished(int ms)
    {
        // A process that has already ended is not waited for; a non-zero exit code means the
        // commit or an earlier step raised an error.
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(ms))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }
    ~LockHolder()
    {
        // Killed only while still running, so a lock held for a whole row's minute does not
        // outlive the test row.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
};

QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    // The "<missing>" marker makes a before/after comparison still notice a file that was removed.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Records the start-up's boxes and whether the splash screen was still on
// screen when each came (it stays on top and would hide the box).
bool splashVisible()
{
    // Any visible QSplashScreen among the top-level widgets counts.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QSplashScreen *>(w) && w->isVisible())
            return true;
    return false;
}

struct StartUpBoxes
{
    QList<MessageSeam::Box> boxes;
    bool splashVisibleAtBox = false;
    explicit StartUpBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        // Runs in place of each box: it notes whether a splash was visible at that moment, keeps
        // the box, and gives the same fixed answer to every box.
        MessageSeam::setAnswerer([this, answer](const MessageSeam::Box &box) {
            if (splashVisible())
                splashVisibleAtBox = true;
            boxes << box;
            return answer;
        });
    }
    // An empty answerer gives normal boxes back to later tests.
    ~StartUpBoxes() { MessageSeam::setAnswerer({}); }
};

// Watches the splash screen's message line while the start-up runs.
struct SplashWatch
{
    QTimer timer;
    QStringList messages;
    std::function<void()> onFirstMessage;
    SplashWatch()
    {
        // Polls every 50 ms instead of reacting to a signal, so a message that is shown and
        // replaced within one period is missed. Each distinct non-empty message is kept once, in
        // order, and the callback runs only for the first one.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *splash = qobject_cast<QSplashScreen *>(w))
                    if (!splash->message().isEmpty() && !messages.contains(splash->message())) {
                        messages << splash->message();
                        if (messages.size() == 1 && onFirstMessage)
                            onFirstMessage();
                    }
        });
        timer.start(50);
    }
};

} // namespace

class TestTavrion : public QObject
{
    Q_OBJECT

    QList<QString> m_dialogs;

private slots:
    void initTestCase()
    {
        // Keeps start-up from pausing for the splash picture in every test.
        Tavrion::SetSplashMilliseconds(0);
        // Every modal dialog of the window is recorded and closed unaccepted.
        AppPages::setDialogRunner([this](QDialog &d) {
            m_dialogs << d.windowTitle();
            return int(QDialog::Rejected);
        });
    }

    void cleanupTestCase()
    {
        AppPages::setDialogRunner({});
        // The program's message handler is also removed here, in case a test left early while it
        // was still installed.
        qInstallMessageHandler(nullptr);
    }

    // Each test counts only the dialogs it opened itself.
    void init() { m_dialogs.clear(); }

    void startsInEmptyWorkingDirectory()
    {
        ScratchDir dir;
        QVERIFY(copyTranslations());
        // With the program's handler installed, start-up messages go to today's log file, which is
        // checked at the end for the database upgrade entry.
        qInstallMessageHandler(MessageOutput);
        MessageSeamRecorder rec;
        {
            Tavrion w;
            QVERIFY(w.IsStarted());
            // A fresh start in an empty folder must raise no box at all; the joined texts name any
            // box that did come.
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));

            // First page, English (no language stored yet), clock not ticked yet.
            QCOMPARE(w.CurrentPage(), int(AppPages::DeviceManagePage));
            QCOMPARE(pageName(w), QStringLiteral("Device Management"));
            auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
            QCOMPARE(tabs->tabText(0), QStringLiteral("System Settings"));
            // Tab 0 is the settings tab, but the window opens on index 1.
            QCOMPARE(tabs->currentIndex(), 1);
            QCOMPARE(w.windowTitle(), QStringLiteral("Quelmar"));
            auto *clock = w.findChild<QLabel *>(QStringLiteral("label_Clock"));
            // The label stays empty until the first one-second tick, which the QTRY below waits up
            // to 3 s for.
            QVERIFY(clock->text().isEmpty());
            QCOMPARE(w.findChild<QTimer *>(QStringLiteral("timer_Clock"))->interval(), 1000);
            QCOMPARE(w.findChild<QTimer *>(QStringLiteral("timer_Backup"))->interval(), 300000);
            QTRY_VERIFY_WITH_TIMEOUT(!clock->text().isEmpty(), 3000);
            QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d- \\d\\d:\\d\\d:\\d\\d$"))
                        .match(clock->text()).hasMatch());
            QVERIFY(w.findChild<QLabel *>(QStringLiteral("label_Maker"))->text().endsWith(QStringLiteral("V2.0.17")));

            // All switches off on a fresh database: three buttons and their lines hidden.
            for (const char *name : {"toolButton_DeviceSupport", "toolButton_DeviceSet", "toolButton_Calibration"})
                QVERIFY2(button(w, name)->isHidden(), name);
            for (const char *name : {"line_1_2", "line_2_2", "line_2_3"})
                QVERIFY2(w.findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
            QVERIFY(!button(w, "toolButton_SystemSet")->isHidden());
            QVERIFY(!w.findChild<QWidget *>(QStringLiteral("line_1_1"))->isHidden());

            // The stored vocabulary is translated in context QObject.
            QCOMPARE(Tool::getTrText(QStringLiteral("热电偶")), QStringLiteral("Thermocouple"));
            QCOMPARE(Tool::getStoreText(QStringLiteral("4-Wire")), QStringLiteral("四线制"));

            QCOMPARE(w.System()->BackupCycle, 0);
            // An empty address setting gives a list holding one empty string, not an empty list.
            QCOMPARE(w.System()->EmailAddress, QStringList{QString()});

            // The window's box titles are in the loaded language too.
            w.DownloadLog_clicked();
            QCOMPARE(rec.last().title, QStringLiteral("Warning"));
        }
        // Uninstalled only after the window is destroyed, so messages from its destruction still
        // reach the log.
        qInstallMessageHandler(nullptr);

        // The window has gone, so a separate connection reads the file it left behind.
        Inspect db(dir.file(QStringLiteral("DAQ.db3")));
        QStringList tables = db.column(QStringLiteral("select name from sqlite_master where type='table'"));
        tables.sort();
        QCOMPARE(tables, (QStringList{"AuditLog", "Calibration", "CalibrationData", "ChannelData",
                                      "Collection", "Parameters", "ParametersData", "SystemSet"}));
        const QStringList names = db.column(QStringLiteral("select Name from SystemSet"));
        // A fresh database gets 17 settings rows, one of them per switch.
        QCOMPARE(names.size(), 17);
        QVERIFY(names.contains(QStringLiteral("Switch_DeviceSet")));
        QCOMPARE(db.column(QStringLiteral("select Data from SystemSet where Name='AutoBackup'")),
                 QStringList{QStringLiteral("false")});
        // The log text is repeated in the failure message so a missing entry can be seen.
        QVERIFY2(todaysLog().contains(QStringLiteral("更新数据库到V2.0.4")), qPrintable(todaysLog()));
    }

    void chineseWhenStored()
    {
        ScratchDir dir;
        QVERIFY(copyTranslations());
        // The stored language decides the start-up language; without this row the window starts in
        // English, as the test above shows.
        presetSettings({{"SystemLanguage", "中文"}});
        MessageSeamRecorder rec;
        Tavrion w;
        QVERIFY(w.IsStarted());
        QCOMPARE(pageName(w), QStringLiteral("设备管理"));
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->tabText(4), QStringLiteral("通知管理"));

        // A language change from the settings page retranslates the tab bar at once;
        // the page name follows at the next page switch.
        w.Language_slots(QStringLiteral("English"));
        QCOMPARE(tabs->tabText(4), QStringLiteral("Notifications"));
        QCOMPARE(button(w, "toolButton_ViewLog")->text(), QStringLiteral("View Notifications"));
        QCOMPARE(pageName(w), QStringLiteral("设备管理"));
        w.SystemSet_clicked();
        QCOMPARE(pageName(w), QStringLiteral("System Settings"));
        // Delete from the settings page warns, now under an English title.
        w.DeleteLog_clicked();
        QCOMPARE(rec.last().title, QStringLiteral("Warning"));
        // Back to settings, so the next download again comes from another page and warns instead
        // of asking for a file.
        w.SystemSet_clicked();
        w.Language_slots(QStringLiteral("中文"));
        QCOMPARE(tabs->tabText(4), QStringLiteral("通知管理"));
        w.DownloadLog_clicked();
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
    }

    void switchesOnShowButtons()
    {
        ScratchDir dir;
        // Three spellings of true; each one has to be read as on.
        presetSettings({{"Switch_DeviceSupport", "TRUE"}, {"Switch_DeviceSet", "1"},
                        {"Switch_ChannelCalibration", "true"}});
        Tavrion w;
        for (const char *name : {"toolButton_DeviceSupport", "toolButton_DeviceSet", "toolButton_Calibration"})
            QVERIFY2(!button(w, name)->isHidden(), name);
        for (const char *name : {"line_1_2", "line_2_2", "line_2_3"})
            QVERIFY2(!w.findChild<QWidget *>(QString::fromLatin1(name))->isHidden(), name);
    }

    void pageButtons_data()
    {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("name");
        QTest::newRow("settings") << "toolButton_SystemSet" << 0 << "系统设置";
        QTest::newRow("supported devices") << "toolButton_DeviceSupport" << 1 << "设备支持";
        QTest::newRow("device settings") << "toolButton_DeviceSet" << 3 << "设备设置";
        QTest::newRow("calibration") << "toolButton_Calibration" << 4 << "通道校准";
        QTest::newRow("reports") << "toolButton_VerificationReport" << 5 << "采集报告";
        QTest::newRow("notifications") << "toolButton_ViewLog" << 6 << "通知管理";
    }

    void pageButtons()
    {
        QFETCH(QString, buttonName);
        QFETCH(int, page);
        QFETCH(QString, name);
        ScratchDir dir; // no translation files: the Chinese texts stay
        presetSettings({{"Switch_DeviceSupport", "true"}, {"Switch_DeviceSet", "true"},
                        {"Switch_ChannelCalibration", "true"}});
        Tavrion w;
        w.show();
        // A QPointer turns null when its widget is deleted, which a page switch must do to the
        // previous page.
        QPointer<QWidget> first = w.CurrentPageWidget();
        QVERIFY(first);
        QTest::mouseClick(w.findChild<QToolButton *>(buttonName), Qt::LeftButton);
        QCOMPARE(w.CurrentPage(), page);
        QCOMPARE(pageName(w), name);
        QVERIFY(first.isNull()); // the previous page is gone
        QWidget *shown = w.CurrentPageWidget();
        QVERIFY(shown);
        // The page can become visible only after the event loop turns, hence the QTRY.
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(shown->parentWidget(), w.centralWidget());
        if (page == AppPages::ViewLogPage)
            QVERIFY(qobject_cast<ViewLog *>(shown));
        // Pressing it again keeps the same page object.
        QTest::mouseClick(w.findChild<QToolButton *>(buttonName), Qt::LeftButton);
        QCOMPARE(w.CurrentPageWidget(), shown);
        w.hide();
    }

    void dataAcquisitionEmptiesPageArea()
    {
        ScratchDir dir;
        Tavrion w;
        // Starts from the notification page, so the test can see the page area emptied.
        w.ViewLog_clicked();
        QTest::mouseClick(button(w, "toolButton_Parameters"), Qt::LeftButton);
        // The dialog runner from initTestCase rejects the dialog, so no project starts.
        QCOMPARE(m_dialogs.size(), 1); // project dialog, not accepted
        QCOMPARE(w.CurrentPage(), int(AppPages::NoPage));
        QVERIFY(!w.CurrentPageWidget());
        // The page name label keeps the name of the last page shown.
        QCOMPARE(pageName(w), QStringLiteral("通知管理"));
        // The same button builds the page again now.
        w.ViewLog_clicked();
        QCOMPARE(w.CurrentPage(), int(AppPages::ViewLogPage));
        QVERIFY(qobject_cast<ViewLog *>(w.CurrentPageWidget()));
    }

    void downloadAndDeleteFromOtherPage()
    {
        ScratchDir dir;
        MessageSeamRecorder rec;
        Tavrion w;
        w.DownloadLog_clicked();
        // The first download from another page warns and switches to the notification page.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("请先选择需要下载的通知!")});
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
        QCOMPARE(w.CurrentPage(), int(AppPages::ViewLogPage));
        w.DownloadLog_clicked(); // now the page asks for a file (cancelled)
        // The cancelled file question adds no further box.
        QCOMPARE(rec.fileAsks.size(), 1);
        QCOMPARE(rec.boxes.size(), 1);

        w.DeviceManage_clicked();
        // The answers are used in order: Ok for the first warning, then No for the delete
        // question, so nothing is deleted.
        rec.queueAnswer(QMessageBox::Ok);
        rec.queueAnswer(QMessageBox::No);
        w.DeleteLog_clicked();
        QCOMPARE(rec.last().text, QStringLiteral("请先选择需要删除的通知!"));
        QCOMPARE(w.CurrentPage(), int(AppPages::ViewLogPage));
        w.DeleteLog_clicked();
        QCOMPARE(rec.last().text, QStringLiteral("确认删除通知？"));
    }

    void helpButton()
    {
        ScratchDir dir;
        MessageSeamRecorder rec;
        // The fake records each path it is asked to open; its answer field decides whether the
        // open succeeds or reports Missing.
        RecordingHelpLauncher fake;
        HelpLauncher::setSystem(&fake);
        Tavrion w;
        w.Help_clicked();
        // The help file is opened relative to the working folder.
        QCOMPARE(fake.opened, QStringList{QStringLiteral("./help.chm")});
        QVERIFY(rec.boxes.isEmpty());
        fake.answer = HelpLauncher::Missing;
        w.Help_clicked();
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.last().text.contains(QStringLiteral("help.chm")));
        // Unset so that no later test reaches the fake, which is destroyed at the end of this
        // scope.
        HelpLauncher::setSystem(nullptr);
    }

    void aboutAndContactAreModal()
    {
        ScratchDir dir;
        Tavrion w;
        w.AboutUs_clicked();
        w.Message_clicked();
        QCOMPARE(m_dialogs, (QList<QString>{QStringLiteral("关于"), QStringLiteral("联系我们")}));
    }

    void closeQuestion()
    {
        ScratchDir dir;
        MessageSeamRecorder rec;
        Tavrion w;
        w.show();
        QWidget *page = w.CurrentPageWidget();
        // No keeps the window: close() returns false and the page object stays the same.
        rec.queueAnswer(QMessageBox::No);
        QVERIFY(!w.close());
        QVERIFY(w.isVisible());
        QCOMPARE(w.CurrentPageWidget(), page);
        QCOMPARE(rec.last().title, QStringLiteral("退出"));
        QCOMPARE(rec.last().text, QStringLiteral("确认退出程序?"));
        rec.queueAnswer(QMessageBox::Yes);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
    }

    // "DAQ.db3" that is no regular file, or a link whose target is missing
    // (a drive not mounted), stops the start-up with the cause; nothing is
    // made, neither at the target nor in the working folder.
    void unopenableDatabaseStopsStartUp_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        const QString notRegular = QStringLiteral("数据库文件不是普通文件（而是文件夹、命名管道或其他特殊文件）。");
        const QString missing = QStringLiteral("数据库文件是符号链接，其目标不存在（例如所在的驱动器未挂载）：\n");
        QTest::newRow("a folder") << "folder" << notRegular;
        QTest::newRow("a named pipe") << "fifo" << notRegular;
        QTest::newRow("a link to a named pipe") << "link fifo" << notRegular;
        QTest::newRow("a link to a folder") << "link folder" << notRegular;
        QTest::newRow("a link, target missing") << "link missing" << missing + "%1/DAQ.db3";
        QTest::newRow("a link, target folder missing too") << "link folder missing" << missing + "%1/gone/DAQ.db3";
        QTest::newRow("a relative link, target missing") << "relative missing" << missing + "%1/DAQ.db3";
        QTest::newRow("a chain of links, last target missing") << "chain missing" << missing + "%1/DAQ.db3";
    }

    void unopenableDatabaseStopsStartUp()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ScratchDir dir;
        QTemporaryDir elsewhere; // where a link points: another drive
        const QString db = QStringLiteral("DAQ.db3");
        // "link folder missing" points into a subfolder that does not exist, and the other kinds
        // ending in "missing" point at a missing file in elsewhere. Every other kind points at
        // "special", which is made below as a fifo or a folder when the kind asks for one.
        const QString target = kind == QLatin1String("link folder missing")
                                   ? elsewhere.filePath(QStringLiteral("gone/DAQ.db3"))
                               : kind.endsWith(QLatin1String("missing")) ? elsewhere.filePath(QStringLiteral("DAQ.db3"))
                                                                         : elsewhere.filePath(QStringLiteral("special"));
        // Puts the real temporary path in place of %1 in the expected reason.
        reason = reason.arg(elsewhere.path());
        if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(db)); // a folder cannot be opened as a database
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
        if (kind == QLatin1String("link fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
        if (kind == QLatin1String("link folder"))
            QVERIFY(QDir().mkdir(target));
        // Every kind that starts with "link" links DAQ.db3 to the absolute target.
        if (kind.startsWith(QLatin1String("link")))
            QVERIFY(QFile::link(target, db));
        if (kind == QLatin1String("relative missing"))
            QVERIFY(QFile::link(QDir().relativeFilePath(target), db));
        if (kind == QLatin1String("chain missing")) {
            // Two hops: DAQ.db3 leads to "second", which leads to the missing target.
            QVERIFY(QFile::link(target, elsewhere.filePath(QStringLiteral("second"))));
            QVERIFY(QFile::link(elsewhere.filePath(QStringLiteral("second")), db));
        }
        // Lists every entry of both folders, special and hidden ones included, in sorted order, so
        // the final compare catches anything made or removed at the link's target or beside it.
        const auto tree = [&] {
            QStringList out;
            for (const QString &top : {dir.path(), elsewhere.path()}) {
                QDirIterator it(top, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
                while (it.hasNext())
                    out << it.next();
            }
            out.sort();
            return out;
        };
        const QStringList before = tree();
        QVERIFY(before.contains(dir.file(db)));

        // A pipe opened for reading would wait for a writer for ever: should
        // the start-up ever open it, a writer comes after a while and lets
        // it go, so the test fails instead of hanging.
        struct PipeWatch
        {
            std::atomic<bool> done{false};
            std::thread writer;
            // done is set before the join, so the writer ends within one 20 ms sleep however the
            // test leaves.
            ~PipeWatch()
            {
                done = true;
                if (writer.joinable())
                    writer.join();
            }
        } watch;
        if (kind.contains(QLatin1String("fifo"))) {
            const QByteArray pipe = QFile::encodeName(kind == QLatin1String("fifo") ? dir.file(db) : target);
            // The writer sleeps until the window is built (done) or 30 s have passed. Only in the
            // second case does it open the pipe with O_RDWR|O_NONBLOCK, which lets a reader
            // blocked in open go on, and it closes the pipe at once.
            watch.writer = std::thread([&done = watch.done, pipe] {
                QDeadlineTimer deadline(30000);
                while (!done && !deadline.hasExpired())
                    QThread::msleep(20);
                if (!done) {
                    const int fd = ::open(pipe.constData(), O_RDWR | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            });
        }
        MessageSeamRecorder rec;
        {
            Tavrion w;
            // Set as soon as construction returns, so the writer does nothing when start-up never
            // opened the pipe.
            watch.done = true;
            QVERIFY(!w.IsStarted());
            // When start-up stops, no backup timer is made.
            QVERIFY(!w.findChild<QTimer *>(QStringLiteral("timer_Backup")));
            QCOMPARE(w.CurrentPage(), int(AppPages::NoPage));
        }
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("警告"));
        // The box names the path as the working folder holds it, not the link target, followed by
        // the cause.
        QCOMPARE(rec.last().text, QStringLiteral("打开数据库失败！\n") + dir.file(db) + QStringLiteral("\n") + reason);
        QCOMPARE(tree(), before);
    }

    // A link to a database elsewhere keeps working: the program starts on
    // the file it leads to, and the link stays a link.
    void linkToAnExistingDatabase()
    {
        ScratchDir dir;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("DAQ.db3"));
        {
            // A connection named "make" that is closed at the end of the block, before the window
            // opens the target.
            Inspect make(target, QStringLiteral("make"));
            QVERIFY(make.exec(ToolSqlUp::createStatement(QStringLiteral("SystemSet"))));
            QVERIFY(make.exec(QStringLiteral("insert into SystemSet values ('SystemLanguage', 'English')")));
        }
        // A relative link to "../<temp name>/DAQ.db3"; it resolves because ScratchDir and this
        // QTemporaryDir both use Qt's default temporary location as their parent.
        QVERIFY(QFile::link(QStringLiteral("../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/DAQ.db3"),
                            QStringLiteral("DAQ.db3")));
        QVERIFY(QFileInfo(QStringLiteral("DAQ.db3")).exists());
        MessageSeamRecorder rec;
        {
            Tavrion w;
            QVERIFY(w.IsStarted());
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
            // English can only come from the target's row, which shows the link was followed.
            QCOMPARE(w.System()->SystemLanguage, QStringLiteral("English"));
        }
        QVERIFY(QFileInfo(QStringLiteral("DAQ.db3")).isSymLink());
        Inspect db(target);
        // The eight tables of a fresh start are made in the target and not beside the link.
        QCOMPARE(db.column(QStringLiteral("select count(*) from sqlite_master where type = 'table'")), QStringList{"8"});
    }

    // A file whose tables are all stored with the type "TABLE" holds every
    // table: the start-up makes none again and goes on.
    void tablesTypedInCapitalsStart()
    {
        ScratchDir dir;
        {
            DatabaseFixture made(0, dir.path());
            QVERIFY(made.isReady());
            // writable_schema lets the type column of sqlite_master be rewritten directly; SQLite
            // still loads the tables afterwards.
            QVERIFY(DatabaseFixture::exec(QStringLiteral("PRAGMA writable_schema = ON")));
            QVERIFY(DatabaseFixture::exec(QStringLiteral("update sqlite_master set type = 'TABLE' where type = 'table'")));
        }
        MessageSeamRecorder rec;
        {
            Tavrion w;
            QVERIFY(w.IsStarted());
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join('|')));
        }
        Inspect db(dir.file(QStringLiteral("DAQ.db3")));
        // Still 17 settings rows, so start-up added no duplicates.
        QCOMPARE(db.column(QStringLiteral("select count(*) from SystemSet")), QStringList{"17"});
    }

    // A file that opens but cannot be used stops the start-up with the
    // reason, before anything is written to it.
    void unusableDatabaseFileIsNeverChanged_data()
    {
        QTest::addColumn<QString>("kind");
        // reason: a piece of text that the one start-up box must contain.
        QTest::addColumn<QString>("reason");
        QTest::newRow("garbage") << "garbage" << "文件不是有效的数据库";
        QTest::newRow("truncated") << "truncated" << "文件不是有效的数据库";
        QTest::newRow("read-only file") << "read-only" << "只读";
        QTest::newRow("folder forbids the WAL files") << "folder wal" << "日志文件";
        QTest::newRow("folder forbids the journal") << "folder journal" << "日志文件";
        // Files this program would write wrongly: every later sample or
        // setting would fail, or be deleted by the file's own code.
        QTest::newRow("newer program") << "newer" << "数据库来自更新版本的程序（结构版本 2，本程序为 1）";
        QTest::newRow("extra NOT NULL column") << "not null" << "表 SystemSet 的列与程序不一致";
        QTest::newRow("trigger") << "trigger" << "数据库含有程序不接受的对象：触发器 t1";
        // The stored type in other case: SQLite loads the object all the same.
        QTest::newRow("trigger typed TRIGGER") << "TRIGGER" << "数据库含有程序不接受的对象：触发器 t1";
        QTest::newRow("trigger typed Trigger") << "Trigger" << "数据库含有程序不接受的对象：触发器 t1";
        QTest::newRow("unique index typed INDEX") << "INDEX" << "数据库含有程序不接受的对象：索引 n";
        // A table with CHECK(0) rejects every row; its stored type is rewritten to "TABLE" below.
        QTest::newRow("Calibration with CHECK(0) typed TABLE") << "TABLE check" << "表 Calibration 的定义与程序不一致";
    }

    void unusableDatabaseFileIsNeverChanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        ScratchDir dir;
        const QString db = QStringLiteral("DAQ.db3");
        if (kind == QLatin1String("garbage")) {
            QFile f(db);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QByteArray junk;
            // 8 KiB of bytes from a fixed formula, the same on every run: i=0 gives 13, and i=1
            // gives 7932&0xff=252. So the file does not begin with the SQLite header.
            for (int i = 0; i < 8192; ++i)
                junk.append(char((i * 7919 + 13) & 0xff));
            f.write(junk);
        } else {
            {
                Inspect make(dir.file(db), QStringLiteral("make"));
                if (kind == QLatin1String("folder wal"))
                    QCOMPARE(make.column(QStringLiteral("PRAGMA journal_mode=WAL")), QStringList{"wal"});
                QVERIFY(make.exec(QStringLiteral("create table AuditLog(Time TEXT, Type TEXT, Content TEXT)")));
                // 300 rows of 100-character content span several pages, so halving the file below
                // cuts into table data.
                for (int i = 0; i < 300; ++i)
                    QVERIFY(make.exec(QStringLiteral("insert into AuditLog values (?,?,?)"),
                                      {QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("通讯异常"),
                                       QString(100, QLatin1Char('x'))}));
                if (kind == QLatin1String("newer"))
                    QVERIFY(make.exec(QStringLiteral("PRAGMA user_version = 2")));
                if (kind == QLatin1String("not null"))
                    QVERIFY(make.exec(QStringLiteral("create table SystemSet(Name TEXT,Data TEXT,Owner TEXT NOT NULL)")));
                // name: the object whose stored type is then written in other case
                QString name;
                // Matched without case, so "trigger", "TRIGGER" and "Trigger" all make t1; only
                // the last two set name, so only their stored type is rewritten.
                if (kind.compare(QLatin1String("trigger"), Qt::CaseInsensitive) == 0) {
                    QVERIFY(make.exec(QStringLiteral("create trigger t1 after insert on AuditLog "
                                                     "begin delete from AuditLog; end")));
                    name = kind == QLatin1String("trigger") ? QString() : QStringLiteral("t1");
                }
                if (kind == QLatin1String("INDEX")) {
                    // Every settings row after the first would fail.
                    QVERIFY(make.exec(ToolSqlUp::createStatement(QStringLiteral("SystemSet"))));
                    QVERIFY(make.exec(QStringLiteral("create unique index n on SystemSet(Data)")));
                    name = QStringLiteral("n");
                }
                if (kind == QLatin1String("TABLE check")) {
                    QVERIFY(make.exec(QStringLiteral("create table Calibration(TimeName TEXT PRIMARY KEY UNIQUE "
                                                     "NOT NULL,Model TEXT,Serial TEXT,CHNumber TEXT,CHECK(0))")));
                    name = QStringLiteral("Calibration");
                }
                // kind.section(' ', 0, 0) is the first word of the kind: "TABLE check" gives
                // "TABLE", and "Trigger" gives "Trigger".
                if (!name.isEmpty()) {
                    QVERIFY(make.exec(QStringLiteral("PRAGMA writable_schema = ON")));
                    QVERIFY(make.exec(QStringLiteral("update sqlite_master set type = ? where name = ?"),
                                      {kind.section(QLatin1Char(' '), 0, 0), name}));
                }
            }
            if (kind == QLatin1String("truncated")) {
                QFile f(db);
                // Halves the file, for example from 40960 bytes to 20480.
                QVERIFY(f.resize(f.size() / 2));
            }
        }
        // The bytes and the file list are taken before any lock is set and compared after the
        // window has gone.
        const QByteArray before = fileBytes(db);
        const QStringList filesBefore = QDir().entryList(QDir::Files);

        std::unique_ptr<Immutable> lock;
        // read-only makes the file itself immutable; the folder kinds make the scratch folder
        // immutable, so no new file, such as a journal, can be made there.
        if (kind == QLatin1String("read-only"))
            lock.reset(new Immutable(dir.file(db)));
        else if (kind.startsWith(QLatin1String("folder")))
            lock.reset(new Immutable(dir.path()));
        if (lock && !lock->ok())
            QSKIP("chattr +i does not work here: no unwritable file can be made for root");

        StartUpBoxes rec;
        {
            Tavrion w;
            QVERIFY(!w.IsStarted());
            QVERIFY(!w.findChild<QTimer *>(QStringLiteral("timer_Backup")));
        }
        // The flag comes off before the checks, so the scratch folder can be deleted whatever the
        // result.
        lock.reset();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes.first().title, QStringLiteral("警告"));
        QVERIFY(rec.boxes.first().text.startsWith(QStringLiteral("打开数据库失败！\n")));
        QVERIFY2(rec.boxes.first().text.contains(reason), qPrintable(rec.boxes.first().text));
        // The box came only after the splash was gone, since the splash stays on top and would
        // hide it.
        QVERIFY(!rec.splashVisibleAtBox);
        QVERIFY(fileBytes(db) == before);
        QCOMPARE(QDir().entryList(QDir::Files), filesBefore);
    }

    // Another process holds DAQ.db3 locked: the start-up waits for it, with
    // the wait on the splash screen, and goes on when the lock goes.
    void lockHeldByAnotherProcess_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("holdSeconds");
        QTest::addColumn<int>("waitSeconds");
        QTest::addColumn<bool>("started");
        // Let go once the wait is on screen (a busy machine may take longer
        // than any fixed hold to get there).
        QTest::newRow("write lock let go") << "immediate" << 0.0 << 60 << true;
        QTest::newRow("exclusive lock let go") << "exclusive" << 0.0 << 60 << true;
        // A wait of 1 s against a 60 s hold: start-up gives up after about one second.
        QTest::newRow("write lock kept") << "immediate" << 60.0 << 1 << false;
        QTest::newRow("exclusive lock kept") << "exclusive" << 60.0 << 1 << false;
    }

    void lockHeldByAnotherProcess()
    {
        QFETCH(QString, kind);
        QFETCH(double, holdSeconds);
        QFETCH(int, waitSeconds);
        QFETCH(bool, started);
        if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
            QSKIP("/usr/bin/python3 is needed to hold a lock from another process");
        ScratchDir dir;
        LockHolder holder;
        // A hold of 0 in the data means "until let go": the holder gets 600 s and is freed by
        // letGo once the wait message appears.
        QVERIFY(holder.start(dir.file(QStringLiteral("DAQ.db3")), kind, holdSeconds > 0 ? holdSeconds : 600));

        // The start-up's wait for the lock, put back to 30 s once the window has gone.
        Tavrion::SetDatabaseWaitSeconds(waitSeconds);
        StartUpBoxes rec;
        SplashWatch watch;
        if (holdSeconds == 0)
            watch.onFirstMessage = [&holder] { holder.letGo(); };
        QElapsedTimer clock;
        clock.start();
        {
            Tavrion w;
            QCOMPARE(w.IsStarted(), started);
        }
        const qint64 took = clock.elapsed();
        Tavrion::SetDatabaseWaitSeconds(30);

        QVERIFY2(!watch.messages.isEmpty(), "the wait was not shown");
        QVERIFY2(watch.messages.first().startsWith(QStringLiteral("数据库正被其他程序使用")),
                 qPrintable(watch.messages.first()));
        if (started) {
            QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.boxes.value(0).text));
            QVERIFY(holder.finished(10000)); // its commit went through: nothing was held against it
        } else {
            QCOMPARE(rec.boxes.size(), 1);
            QVERIFY2(rec.boxes.first().text.contains(QStringLiteral("锁定")), qPrintable(rec.boxes.first().text));
            // At least the 1 s wait passed before start-up gave up.
            QVERIFY(took >= 1000);
            QVERIFY2(took < 30000, qPrintable(QString::number(took))); // bounded, not the holder's minute
        }
    }

    // The database, the settings and the first page are made while the
    // splash picture is up, so the window follows it at once.
    void startUpRunsBehindTheSplash()
    {
        ScratchDir dir;
        QVERIFY(copyTranslations());
        // An application-wide event filter that notes the first AcquisitionDevice child added to
        // any object, which is the first page being built.
        struct PageWatch : QObject
        {
            bool built = false;
            bool builtBehindSplash = false;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::ChildAdded && !built) {
                    QObject *child = static_cast<QChildEvent *>(e)->child();
                    if (qstrcmp(child->metaObject()->className(), "AcquisitionDevice") == 0) {
                        built = true;
                        // Runs at the next turn of events: behind the splash
                        // only when the splash's wait comes after the page.
                        QTimer::singleShot(0, this, [this] { builtBehindSplash = splashVisible(); });
                    }
                }
                return false;
            }
        } watch;
        qApp->installEventFilter(&watch);
        {
            Tavrion w;
            QVERIFY(w.IsStarted());
            QVERIFY(watch.built);
            QVERIFY(watch.builtBehindSplash);
            // The splash has gone by the time the constructor returns.
            QVERIFY(!splashVisible());
            // The clock starts with the window: no tick behind the splash.
            QVERIFY(w.findChild<QLabel *>(QStringLiteral("label_Clock"))->text().isEmpty());
        }
        qApp->removeEventFilter(&watch);
    }

    void oldInstallationImportQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("collectors");
        QTest::newRow("yes imports") << int(QMessageBox::Yes) << 1;
        QTest::newRow("no imports nothing") << int(QMessageBox::No) << 0;
    }

    void oldInstallationImportQuestion()
    {
        QFETCH(int, answer);
        QFETCH(int, collectors);
        ScratchDir dir;
        // The old installation's file sits next to the test binary, not in the working folder, so
        // it is removed both before and after the test.
        const QString programDir = QCoreApplication::applicationDirPath();
        const QString oldFile = programDir + QStringLiteral("/DAQ-Korvath.db3");
        const QString movedFile = programDir + QStringLiteral("/DAQ-V1.db3");
        QFile::remove(oldFile);
        QFile::remove(movedFile);
        {
            Inspect old(oldFile, QStringLiteral("old"));
            // Nine untyped columns with one device row; importing it gives the one Collection row
            // the "yes" row expects.
            QVERIFY(old.exec(QStringLiteral("create table AcquisitionDevice(a,b,c,d,e,f,g,h,i)")));
            QVERIFY(old.exec(QStringLiteral("insert into AcquisitionDevice values (?,?,?,?,?,?,?,?,?)"),
                             {"1", "Arvel-NTC-32CH", "SN0001", "1", "快速", "", "串口", "COM3", "9600"}));
            QVERIFY(old.exec(QStringLiteral("create table Parameters(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o)")));
            QVERIFY(old.exec(QStringLiteral("create table ParametersData(a,b,c)")));
        }
        // Every box gets the row's answer; only the import question is expected.
        StartUpBoxes rec{QMessageBox::StandardButton(answer)};
        {
            Tavrion w;
            QVERIFY(w.IsStarted());
        }
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.boxes.last().title, QStringLiteral("导入"));
        QCOMPARE(rec.boxes.last().text, QStringLiteral("检测到老版本软件数据，是否导入?"));
        QVERIFY(!rec.splashVisibleAtBox); // it stays on top and would hide the question
        // With either answer the old file is moved to DAQ-V1.db3, and the next start then asks
        // nothing.
        QVERIFY(!QFile::exists(oldFile));
        QVERIFY(QFile::exists(movedFile));
        {
            Inspect db(dir.file(QStringLiteral("DAQ.db3")));
            QCOMPARE(db.column(QStringLiteral("select count(*) from Collection")),
                     QStringList{QString::number(collectors)});
        }
        // The next start asks nothing.
        {
            Tavrion w;
            QCOMPARE(rec.boxes.size(), 1);
        }
        QFile::remove(movedFile);
    }

    void databaseClosedAndReopenedAroundRestore()
    {
        ScratchDir dir;
        MessageSeamRecorder rec;
        Tavrion w;
        // The same close and open pair that a restore uses around the file swap.
        w.SQListClose_slots();
        // With open set to false, database() does not reopen the connection, so isOpen reports the
        // state that SQListClose_slots left.
        QVERIFY(!QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false).isOpen());
        w.SQListOpen_slots();
        QVERIFY(QSqlDatabase::database().isOpen());
        QVERIFY(rec.boxes.isEmpty());
        QVERIFY(QSqlQuery().exec(QStringLiteral("select * from AuditLog")));

        // The replacement cannot be opened: the operator is told, the program runs on.
        w.SQListClose_slots();
        QVERIFY(QFile::remove(QStringLiteral("DAQ.db3")));
        // A folder in place of the file makes the reopen fail.
        QVERIFY(QDir().mkdir(QStringLiteral("DAQ.db3")));
        w.SQListOpen_slots();
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.last().text.startsWith(QStringLiteral("打开数据库失败！\n")));
    }

    void oldLogsAreCleared()
    {
        ScratchDir dir;
        const QDate today = QDate::currentDate();
        // Expected below: the dated lowercase file from 2020 and the 32-day-old one are removed,
        // while the capital-L name, the undated name and the 31-day-old file are kept.
        const QStringList names = {
            QStringLiteral("log_2020-01-01.log"), QStringLiteral("Log_2020-01-01.log"),
            QStringLiteral("log_old.log"),
            QStringLiteral("log_") + today.addDays(-31).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"),
            QStringLiteral("log_") + today.addDays(-32).toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"),
        };
        for (const QString &n : names) {
            QFile f(n);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        Tavrion w;
        QVERIFY(!QFile::exists(names[0]));
        QVERIFY(QFile::exists(names[1]));
        QVERIFY(QFile::exists(names[2]));
        QVERIFY(QFile::exists(names[3]));
        QVERIFY(!QFile::exists(names[4]));
    }

    void logExpiry_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("expired");
        // Expiry starts after 31 days: from 2020-01-01 to 2020-02-02 is 32 days, while 2020-02-01
        // is 31 days and not expired.
        QTest::newRow("32 days") << "log_2020-01-01.log" << QDate(2020, 2, 2) << true;
        QTest::newRow("31 days") << "log_2020-01-01.log" << QDate(2020, 2, 1) << false;
        QTest::newRow("a year") << "log_2019-01-01.log" << QDate(2020, 1, 1) << true;
        QTest::newRow("capital L") << "Log_2020-01-01.log" << QDate(2021, 1, 1) << false;
        QTest::newRow("no date") << "log_old.log" << QDate(2021, 1, 1) << false;
        // A date after today is never expired.
        QTest::newRow("future date") << "log_2030-01-01.log" << QDate(2021, 1, 1) << false;
        QTest::newRow("other file") << "daq.log" << QDate(2021, 1, 1) << false;
    }

    void logExpiry()
    {
        QFETCH(QString, file);
        QFETCH(QDate, today);
        QFETCH(bool, expired);
        QCOMPARE(Tavrion::IsLogExpired(file, today), expired);
    }

    void backupDue_data()
    {
        const QDateTime now(QDate(2025, 7, 28), QTime(14, 0, 0));
        QTest::addColumn<bool>("autoBackup");
        QTest::addColumn<QDateTime>("last");
        QTest::addColumn<int>("cycle");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("due");
        QTest::newRow("off") << false << QDateTime() << 1 << now << false;
        // With no last time, a backup is due at once.
        QTest::newRow("never backed up") << true << QDateTime() << 1 << now << true;
        QTest::newRow("exactly one cycle") << true << now.addDays(-1) << 1 << now << true;
        // One second short of a full day is not due, while exactly 24 h in the row above is due.
        QTest::newRow("one second short") << true << now.addDays(-1).addSecs(1) << 1 << now << false;
        QTest::newRow("seven-day cycle, six days") << true << now.addDays(-6) << 7 << now << false;
        QTest::newRow("seven-day cycle, eight days") << true << now.addDays(-8) << 7 << now << true;
        // Cycle 0 is due at any time, even right after a backup.
        QTest::newRow("cycle 0") << true << now << 0 << now << true;
        // A last time in the future is not due.
        QTest::newRow("last backup in the future") << true << now.addDays(3) << 1 << now << false;
    }

    void backupDue()
    {
        QFETCH(bool, autoBackup);
        QFETCH(QDateTime, last);
        QFETCH(int, cycle);
        QFETCH(QDateTime, now);
        QFETCH(bool, due);
        QCOMPARE(Tavrion::IsBackupDue(autoBackup, last, cycle, now), due);
    }

    void backupWritesSnapshotAndTime()
    {
        ScratchDir dir;
        QVERIFY(QDir().mkdir(QStringLiteral("backup")));
        qInstallMessageHandler(MessageOutput);
        Tavrion w;
        // Row "x" has to appear in the snapshot checked below.
        QSqlQuery(QStringLiteral("insert into AuditLog values ('2025-01-01 00:00:00','通讯异常','x')"));
        Struct_System *s = w.System();

        w.BackupTimer_slots(); // automatic backup off: nothing
        QVERIFY(QDir(QStringLiteral("backup")).isEmpty());

        s->AutoBackup = true;
        // A missing folder gives no copy, no stored time and no box.
        s->BackupPath = dir.file(QStringLiteral("missing"));
        w.BackupTimer_slots(); // folder missing: nothing, silently
        QVERIFY(!s->BackupTime.isValid());

        s->BackupPath = dir.file(QStringLiteral("backup"));
        s->BackupCycle = 1;
        w.BackupTimer_slots();
        // The copy runs off the GUI thread, so the listing waits for it to end.
        QTRY_VERIFY_WITH_TIMEOUT(!w.IsBackupRunning(), 5000);
        const QStringList files = QDir(QStringLiteral("backup")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // The name carries the time down to the minute, so two copies within one minute get the
        // same name; the clash case below relies on this.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}_\\d\\d_\\d\\d_\\d\\d_\\d\\d_DAQ\\.db3$"))
                    .match(files.first()).hasMatch());
        QVERIFY(s->BackupTime.isValid());
        QCOMPARE(QSqlQuery(QStringLiteral("select Data from SystemSet where Name='BackupTime'")).next(), true);
        {
            QSqlQuery q(QStringLiteral("select Data from SystemSet where Name='BackupTime'"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), s->BackupTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        }
        {
            Inspect copy(dir.file(QStringLiteral("backup/")) + files.first());
            QCOMPARE(copy.column(QStringLiteral("select Content from AuditLog")), QStringList{QStringLiteral("x")});
        }
        QVERIFY(todaysLog().contains(QStringLiteral("路径为：")));

        w.BackupTimer_slots(); // not due again within the cycle
        QCOMPARE(QDir(QStringLiteral("backup")).entryList(QDir::Files).size(), 1);

        // A target of the same minute exists: the copy fails, is logged and is tried again later.
        s->BackupTime = QDateTime();
        const QDateTime now = QDateTime::currentDateTime();
        // Blocks this minute's name and the next one's, in case the minute turns over before the
        // copy names its file.
        for (const QDateTime &t : {now, now.addSecs(60)}) {
            QFile f(Tool::backupFileName(s->BackupPath, t));
            if (!f.exists())
                QVERIFY(f.open(QIODevice::WriteOnly));
        }
        w.BackupTimer_slots();
        QTRY_VERIFY_WITH_TIMEOUT(!w.IsBackupRunning(), 5000);
        // A failed copy leaves the time unset, so the next timer tick tries again.
        QVERIFY(!s->BackupTime.isValid());
        QVERIFY(todaysLog().contains(QStringLiteral("备份失败！")));
        qInstallMessageHandler(nullptr);
    }

    // Five copies taken while a second connection commits batches must each pass integrity_check
    // and hold whole batches only.
    void backupIsConsistentWhileAWriterRuns()
    {
        ScratchDir dir;
        Tavrion w;
        QVERIFY(w.IsStarted());
        std::atomic<bool> stop{false};
        std::atomic<int> batches{0};
        // The acquisition worker's pattern: its own connection, one transaction
        // per cycle, a short pause between cycles.
        std::thread writer([&] {
            {
                // The connection "DAQ" is made, used and removed inside the writer thread.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("DAQ"));
                db.setDatabaseName(QStringLiteral("DAQ.db3"));
                db.open();
                QSqlQuery q(db);
                while (!stop) {
                    // Ten inserts of 2000-character values per transaction; a snapshot that caught
                    // half a cycle would show a row count not divisible by ten.
                    db.transaction();
                    for (int i = 0; i < 10; ++i) {
                        q.prepare(QStringLiteral("insert into ParametersData values (?,?,?)"));
                        q.addBindValue(QStringLiteral("P"));
                        q.addBindValue(QStringLiteral("2025-01-01 00:00:00.000"));
                        q.addBindValue(QString(2000, QLatin1Char('7')));
                        q.exec();
                    }
                    if (db.commit())
                        ++batches;
                    QThread::msleep(20);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("DAQ"));
        });
        // Stops and joins the writer however the test leaves.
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

        // Waits until the writer is well under way before copying.
        QTRY_VERIFY_WITH_TIMEOUT(batches > 5, 5000);
        const QString source = dir.file(QStringLiteral("DAQ.db3"));
        QStringList copies;
        for (int i = 0; i < 5; ++i) {
            const QString target = dir.file(QStringLiteral("copy%1.db3").arg(i));
            // Each copy is taken while the writer keeps committing, 20 ms apart.
            QVERIFY(Tool::backupDatabase(source, target));
            copies << target;
            QTest::qWait(20);
        }
        stop = true;
        writer.join();
        for (const QString &c : copies) {
            Inspect copy(c, QStringLiteral("copy"));
            QCOMPARE(copy.column(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
            const int rows = copy.column(QStringLiteral("select count(*) from ParametersData")).value(0).toInt();
            QVERIFY(rows > 0);
            QCOMPARE(rows % 10, 0); // whole cycles only
        }
        QVERIFY(!Tool::backupDatabase(source, copies.first())); // never overwrites
    }

    // A copy of months of samples takes long: the timer slot hands it to a
    // worker thread and returns at once, one copy runs at a time, and a
    // restore closes the database only after the copy ended and its time
    // was stored.
    void backupRunsOffTheGuiThread()
    {
        ScratchDir dir;
        QVERIFY(QDir().mkdir(QStringLiteral("backup")));
        Tavrion w;
        QVERIFY(w.IsStarted());
        {
            QSqlQuery q(QStringLiteral("PRAGMA journal_mode"));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
        }
        Struct_System *s = w.System();
        s->AutoBackup = true;
        s->BackupCycle = 1;
        s->BackupPath = dir.file(QStringLiteral("backup"));

        std::atomic<int> started{0};
        std::atomic<bool> release{false};
        std::atomic<QThread *> worker{nullptr};
        // Runs on the backup's connection in the thread that makes the copy: it records that
        // thread, counts the start, and holds the copy until release is set or 10 s pass.
        Tool::setBackupConnectionHook([&](QSqlDatabase &) {
            worker = QThread::currentThread();
            ++started;
            QDeadlineTimer deadline(10000);
            while (!release && !deadline.hasExpired())
                QThread::yieldCurrentThread();
        });
        // Frees any held copy and removes the hook however the test ends.
        struct Unhook
        {
            std::atomic<bool> &release;
            ~Unhook()
            {
                release = true;
                Tool::setBackupConnectionHook({});
            }
        } unhook{release};

        w.BackupTimer_slots(); // returns while the copy is held
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 1, 5000);
        QVERIFY(w.IsBackupRunning());
        QVERIFY(worker.load() != QThread::currentThread());
        // The time is stored only after the copy ends.
        QVERIFY(!s->BackupTime.isValid());
        w.BackupTimer_slots(); // still due, but one copy at a time
        QCOMPARE(started.load(), 1);
        release = true;
        QTRY_VERIFY_WITH_TIMEOUT(!w.IsBackupRunning(), 5000);
        QVERIFY(s->BackupTime.isValid());
        QCOMPARE(QDir(QStringLiteral("backup")).entryList(QDir::Files).size(), 1);

        // Restore: the close waits for a running copy and stores its time first.
        s->BackupTime = QDateTime();
        QVERIFY(QDir(QStringLiteral("backup")).removeRecursively());
        QVERIFY(QDir().mkdir(QStringLiteral("backup")));
        release = false;
        w.BackupTimer_slots();
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 2, 5000);
        // Released from another thread while SQListClose_slots, on this thread, waits for the copy
        // to end; either order of the two works.
        std::thread releaser([&] { release = true; });
        w.SQListClose_slots();
        releaser.join();
        // Once close returns, the copy has ended and its time is set.
        QVERIFY(!w.IsBackupRunning());
        QVERIFY(s->BackupTime.isValid());
        QCOMPARE(QDir(QStringLiteral("backup")).entryList(QDir::Files).size(), 1);
        w.SQListOpen_slots();
        // The BackupTime row written during the close can be read after the reopen.
        QSqlQuery q(QStringLiteral("select Data from SystemSet where Name='BackupTime'"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), s->BackupTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        QSqlQuery mode(QStringLiteral("PRAGMA journal_mode"));
        QVERIFY(mode.next());
        QCOMPARE(mode.value(0).toString(), QStringLiteral("wal")); // again after the reopen
    }
};

QTEST_MAIN(TestTavrion)
#include "tst_tavrion.moc"
