/*
 * Checks how help files are opened through the system launcher. QDesktopServices sends each "file"
 * URL to a UrlCatcher in place of the desktop, so the tests can see what would have been opened. A
 * missing path or a folder gives Missing and reaches no handler. An existing file is handed over
 * once, as the URL of its absolute path. A RecordingHelpLauncher can be installed in place of the
 * system launcher and removed again.
 */
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "HelpLauncher.h"

// Stands in for the desktop's file handler.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL the handler received, in the order they arrived; an empty list means nothing was
    // handed to the desktop.
    QList<QUrl> urls;
public slots:
    // Must stay a slot: setUrlHandler finds it by the name "open" as it calls it.
    void open(const QUrl &url) { urls.append(url); }
};

class TestHelpLauncher : public QObject
{
    Q_OBJECT

private slots:
    void missingFileStartsNothing()
    {
        QTemporaryDir dir;
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QCOMPARE(HelpLauncher::system()->open(dir.filePath(QStringLiteral("help.chm"))), HelpLauncher::Missing);
        // A folder of that name is no help file either.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.chm")));
        QCOMPARE(HelpLauncher::system()->open(dir.filePath(QStringLiteral("sub.chm"))), HelpLauncher::Missing);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(catcher.urls.isEmpty());
    }

    void existingFileGoesToTheDesktopHandler()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("help.chm"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("ITSF");
        f.close();
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        const HelpLauncher::Result r = HelpLauncher::system()->open(path);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(r, HelpLauncher::Opened);
        QCOMPARE(catcher.urls.size(), 1);
        // The launcher turns the relative-looking temporary path into an absolute file URL before
        // handing it over.
        QCOMPARE(catcher.urls.first(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }

    void fakeRecordsAndCanBeSwapped()
    {
        RecordingHelpLauncher fake;
        fake.answer = HelpLauncher::Failed;
        HelpLauncher::setSystem(&fake);
        QCOMPARE(HelpLauncher::system()->open(QStringLiteral("./help.chm")), HelpLauncher::Failed);
        QCOMPARE(fake.opened, QStringList{QStringLiteral("./help.chm")});
        // Null puts the real system launcher back; the next line checks that the fake is no longer
        // returned.
        HelpLauncher::setSystem(nullptr);
        QVERIFY(HelpLauncher::system() != &fake);
    }
};

// QTEST_MAIN gives the test a GUI application object, which QDesktopServices needs.
QTEST_MAIN(TestHelpLauncher)
#include "tst_helplauncher.moc"
