#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "UpdateLauncher.h"

class TestUpdateLauncher : public QObject
{
    Q_OBJECT

private slots:
    // A downloaded file has no execute permission; the launcher starts it
    // detached with "-style fusion" in its own folder.
    void startsDownloadedFileDetached()
    {
        QTemporaryDir dir;
        const QString script = dir.filePath(QStringLiteral("setup.sh"));
        const QString out = dir.filePath(QStringLiteral("args.txt"));
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\necho \"$@\" > args.tmp && mv args.tmp args.txt\n");
        }
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(UpdateLauncher::system()->start(script));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(out), 10000);
        QFile f(out);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("-style fusion"));
    }

    void missingOrUnstartableFileFails()
    {
        QTemporaryDir dir;
        QVERIFY(!UpdateLauncher::system()->start(dir.filePath(QStringLiteral("none.exe"))));
        QVERIFY(!UpdateLauncher::system()->start(dir.path()));
        // Not a program: the start is refused by the system.
        const QString junk = dir.filePath(QStringLiteral("junk.exe"));
        {
            QFile f(junk);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(64, '\0'));
        }
        QVERIFY(!UpdateLauncher::system()->start(junk));
        // A link is not started, and what it points to gets no permission.
        const QString script = dir.filePath(QStringLiteral("target.sh"));
        {
            QFile f(script);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\ntouch started\n");
        }
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QString link = dir.filePath(QStringLiteral("setup.sh"));
        QVERIFY(QFile::link(script, link));
        QVERIFY(!UpdateLauncher::system()->start(link));
        QCOMPARE(QFile::permissions(script) & QFileDevice::ExeOwner, QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TestUpdateLauncher)
#include "tst_updatelauncher.moc"
