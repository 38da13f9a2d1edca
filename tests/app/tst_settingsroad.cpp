/*
 * Drives the settings page through a real Tavrion window built in a fresh ScratchDir. The page is
 * reached through the window's own slot, and every box and file question goes through
 * MessageSeamRecorder or a stubbed dialog runner. The restore test checks that the window's
 * default connection comes back open on the restored file, in WAL mode and writable. The language
 * test checks that one Set_clicked retranslates both the window and the page. The About test
 * checks that each dialog shows its title and version label.
 */
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

#include "AppPages.h"
#include "AppTestSupport.h"
#include "MessageSeam.h"
#include "Struct_System.h"
#include "SystemSet.h"
#include "Tavrion.h"
#include "Tool.h"

// The settings page as the main window builds and wires it: the restore
// closes and reopens the window's own connection, the language change
// retranslates the window and the page, the About dialog gets the version.
class TestSettingsRoad : public QObject
{
    Q_OBJECT

    static SystemSet *ShowSettings(Tavrion &w)
    {
        // The page widget is read only after the switch, because switching builds a new page
        // object; the cast gives null when the current page is not a SystemSet.
        w.SystemSet_clicked();
        return qobject_cast<SystemSet *>(w.CurrentPageWidget());
    }

    static QString Journal()
    {
        // Runs on the default connection, so it reports the journal mode of whatever file the
        // window has open at that moment.
        QSqlQuery q(QStringLiteral("PRAGMA journal_mode"));
        return q.next() ? q.value(0).toString() : QString();
    }

private slots:
    // A zero splash time keeps each Tavrion construction from pausing on the splash picture.
    void initTestCase() { Tavrion::SetSplashMilliseconds(0); }

    void restoreThroughTheMainWindow()
    {
        ScratchDir dir;
        Tavrion w;
        QVERIFY(w.IsStarted());
        QVERIFY(QSqlQuery().exec(QStringLiteral("insert into AuditLog values ('t1', '通讯异常', 'in the backup')")));
        const QString backup = dir.file(QStringLiteral("backup.db3"));
        QVERIFY(Tool::backupDatabase(dir.file(QStringLiteral("DAQ.db3")), backup));
        // The snapshot holds only row t1; row t2 is written after it and must be gone once the
        // restore has run.
        QVERIFY(QSqlQuery().exec(QStringLiteral("insert into AuditLog values ('t2', '通讯异常', 'after it')")));

        SystemSet *page = ShowSettings(w);
        QVERIFY(page);
        MessageSeamRecorder rec;
        // Queued in the order the page asks: first the file to restore from, then Yes to its
        // confirmation.
        rec.queueFile(backup);
        rec.queueAnswer(QMessageBox::Yes);
        page->Recovery_clicked();
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("恢复成功！")), qPrintable(rec.texts().join(" | ")));

        // The window's connection is open again, on the restored file, in WAL mode.
        QVERIFY(QSqlDatabase::database().isOpen());
        QCOMPARE(Journal(), QStringLiteral("wal"));
        QSqlQuery q(QStringLiteral("select Content from AuditLog"));
        QStringList contents;
        while (q.next())
            contents << q.value(0).toString();
        // Exactly one row shows the file was replaced, not merged: t2 has gone and only the
        // backup's row is left.
        QCOMPARE(contents, QStringList{QStringLiteral("in the backup")});
        // A settings write after the restore shows that the reopened connection takes writes as
        // well as reads.
        QVERIFY(Tool::modifySystemSet(QStringLiteral("DataAccuracy"), QStringLiteral("3")));
    }

    void languageFromThePage()
    {
        ScratchDir dir;
        QVERIFY(copyTranslations());
        {
            // Inspect is scoped so that its connection is closed before the window opens the same
            // file.
            Inspect db(dir.file(QStringLiteral("DAQ.db3")));
            QVERIFY(db.exec(QStringLiteral("create table SystemSet(Name TEXT, Data TEXT)")));
            QVERIFY(db.exec(QStringLiteral("insert into SystemSet values ('SystemLanguage', '中文')")));
        }
        Tavrion w;
        SystemSet *page = ShowSettings(w);
        QVERIFY(page);
        auto *tabs = w.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("系统设置"));
        MessageSeamRecorder rec;
        // Only the combo changes here; the language is applied by the Set_clicked call below,
        // which also gives the one confirmation box checked afterwards.
        page->findChild<QComboBox *>(QStringLiteral("comboBox_Language"))->setCurrentText(QStringLiteral("English"));
        page->Set_clicked();
        QCOMPARE(tabs->tabText(0), QStringLiteral("System Settings"));
        QCOMPARE(page->findChild<QGroupBox *>(QStringLiteral("groupBox_System"))->title(),
                 QStringLiteral("System Parameters"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("Settings saved successfully!")});
        QCOMPARE(w.System()->SystemLanguage, QStringLiteral("English"));
        QCOMPARE(page->findChild<QComboBox *>(QStringLiteral("comboBox_Language"))->currentText(),
                 QStringLiteral("English"));
    }

    void aboutAndContact()
    {
        ScratchDir dir;
        QStringList seen;
        // Stands in for exec: it records the dialog title and the text of label_2 when there is
        // one, and returns Accepted so no dialog blocks the test.
        AppPages::setDialogRunner([&seen](QDialog &d) {
            seen << d.windowTitle();
            if (auto *version = d.findChild<QLabel *>(QStringLiteral("label_2")))
                seen << version->text();
            return int(QDialog::Accepted);
        });
        Tavrion w;
        w.AboutUs_clicked();
        w.Message_clicked();
        // Resetting the runner keeps this stub, which captures a local list, from reaching other
        // tests in the process.
        AppPages::setDialogRunner({});
        QCOMPARE(seen, (QStringList{"关于", "版本：V2.0.17", "联系我们"}));
    }
};

QTEST_MAIN(TestSettingsRoad)
#include "tst_settingsroad.moc"
