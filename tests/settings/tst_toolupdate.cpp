/*
 * Drives the About dialog's update check end to end against a local HTTPS test server, with
 * message boxes, the installer launcher and the program's quit hook replaced by recorders.
 * initTestCase starts the server, makes a temporary work folder the current directory, writes
 * config.ini there, opens an SQLite database with an empty SystemSet table, and installs the
 * launcher and quit hook; init resets that state before each test. Each test sets the server's
 * routes and runs a check, through RunCheck or a hand-built AboutUs. It then compares the recorded
 * boxes, the server's request list, the launcher calls, the quit count and the download folder
 * with the expected outcome.
 */
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>

#include "AboutUs.h"
#include "MessageSeam.h"
#include "ToolUpdate.h"
#include "UpdateClient.h"
#include "UpdateLauncher.h"
#include "UpdateTestServer.h"

namespace {

// Path the check is expected to request when SystemSet has no "Name" row: the default product
// name, then "_64", then the version with its leading "V" dropped, so SetVersion("V2.0.17")
// becomes "version=2.0.17".
const QString kQuery = QStringLiteral("/orvane/index.php/Home/Update/Quelmar_Temp_64?version=2.0.17");
// Script header plus 70,000 filler bytes, 70,025 bytes in all, so the body is large enough to
// arrive in several reads and to give the progress dialog values above zero.
const QByteArray kInstaller = QByteArray("#!/bin/sh\necho installer\n") + QByteArray(70000, 'x');

// Lowercase hex SHA-256 as QByteArray::toHex gives it; the "matching hash" row upper-cases this to
// show that case does not matter.
QString Sha(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

// Route that serves the given bytes as a file; they travel Base64-encoded in "body_b64", so binary
// content survives the JSON route table.
QJsonObject FileRoute(const QByteArray &body)
{
    return {{"body_b64", QString::fromLatin1(body.toBase64())}};
}

// Route whose body is the members serialized as compact JSON text, the form an update answer
// takes.
QJsonObject Answer(const QJsonObject &members)
{
    return {{"body", QString::fromUtf8(QJsonDocument(members).toJson(QJsonDocument::Compact))}};
}

// Regular and hidden files only, used to assert that no partial or temporary download is left
// behind.
QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// Everything in the folder, links and folders included.
QStringList Entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Returns "<missing>" when the file cannot be opened, so a comparison with the expected content
// fails instead of comparing empty text.
QString ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
}

// Exact box text expected whenever an answer exceeds the 1 MB read limit, used by every
// boundedAnswers row except the last.
const QString kTooLong = QStringLiteral("服务器连接失败！\n服务器的答复超过 1 MB，已停止接收。");

} // namespace

// Test fixture for ToolUpdate and UpdateClient. Tests share one server, one temporary folder, one
// database connection and one recording launcher, so each test relies on init to clear the
// launcher record, quit count, download folder, server log and config before it runs.
class TestToolUpdate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_Dir;
    // Started once in initTestCase; its Port and Cert feed config.ini, and its Requests list is
    // what the tests read to learn which paths were fetched.
    UpdateTestServer m_Server;
    QString m_OldCwd;
    QString m_Work;
    QString m_Downloads;
    // Installed through UpdateLauncher::setSystem; records each started path in started, and its
    // answer field decides whether a start is reported as successful.
    RecordingUpdateLauncher m_Launcher;
    // Incremented by the quit hook; RunCheck treats a rise as the end of a check, because a
    // successful start quits instead of re-enabling the button.
    int m_Quits = 0;

    // Truncates and rewrites config.ini in the work folder; init calls it again so that a test
    // that changes Host or CaFile does not leak into the next one.
    void WriteConfig(const QString &host, const QString &caFile)
    {
        QFile f(m_Work + "/config.ini");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[Update]\nHost=%1\nPort=%2\nCaFile=%3\n")
                    .arg(host)
                    .arg(m_Server.Port)
                    .arg(caFile)
                    .toUtf8());
    }

    // Presses "检查更新" on an About dialog and waits until the check (and a
    // download) ended, or the program was asked to quit.
    void RunCheck()
    {
        // A fresh dialog per call, so each check starts with no ToolUpdate left over from an
        // earlier one.
        AboutUs about;
        about.SetVersion(QStringLiteral("V2.0.17"));
        auto *button = about.findChild<QPushButton *>(QStringLiteral("pushButton_UpData"));
        // The download folder is set after the click returns; this relies on the check being
        // asynchronous, with nothing written before control comes back here.
        about.UpData_clicked();
        QVERIFY(about.Update());
        about.Update()->SetDownloadFolder(m_Downloads);
        QVERIFY(!button->isEnabled()); // off while the check runs
        // Remembered before waiting so that only quits caused by this check end the wait.
        const int quits = m_Quits;
        // Waits up to 30 s for either end: the button is enabled again after a failure, a decline
        // or a finished download, and a quit counts as the end after a successful start.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() || m_Quits > quits, 30000);
    }

    // Counts requests for anything under /files/, which is how the tests tell whether the
    // installer was fetched at all.
    int DownloadRequests() const
    {
        int n = 0;
        for (const QString &p : m_Server.Requests())
            n += p.startsWith(QStringLiteral("/files/")) ? 1 : 0;
        return n;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        // The server keeps its files under the temporary folder, so everything it writes goes away
        // with m_Dir.
        QVERIFY(m_Server.Start(m_Dir.path()));
        m_Work = m_Dir.filePath(QStringLiteral("work"));
        m_Downloads = m_Dir.filePath(QStringLiteral("downloads"));
        QVERIFY(QDir().mkpath(m_Work));
        m_OldCwd = QDir::currentPath();
        // Makes the work folder the current directory, so config.ini and DAQ.db3 written there are
        // what a relative path in the code under test resolves to.
        QDir::setCurrent(m_Work);
        WriteConfig(QStringLiteral("127.0.0.1"), m_Server.Cert);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(m_Work + "/DAQ.db3");
        QVERIFY(db.open());
        // Left empty so the first check must fall back to the default product name.
        QVERIFY(QSqlQuery().exec(QStringLiteral("create table SystemSet(Name TEXT, Data TEXT)")));
        UpdateLauncher::setSystem(&m_Launcher);
        // Replaces the real quit with a counter, so a successful start does not end the test
        // process.
        ToolUpdate::SetQuitHook([this] { ++m_Quits; });
    }

    void cleanupTestCase()
    {
        // Undone in reverse of initTestCase so no hook keeps pointing at this destroyed fixture.
        UpdateLauncher::setSystem(nullptr);
        ToolUpdate::SetQuitHook({});
        QSqlDatabase::database().close();
        // The connection must be closed and the QSqlDatabase handle gone before removal, or Qt
        // warns that the connection is still in use.
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
        QDir::setCurrent(m_OldCwd);
    }

    void init()
    {
        m_Launcher.started.clear();
        // Back to a launcher that reports success; replacesOldFileAndReportsFailedStart sets it to
        // false.
        m_Launcher.answer = true;
        m_Quits = 0;
        QDir(m_Downloads).removeRecursively();
        // Clears the request record, so Requests() within a test lists only that test's requests.
        QFile::remove(m_Server.Log);
        WriteConfig(QStringLiteral("127.0.0.1"), m_Server.Cert);
    }

    // The query names the product by the settings row "Name" when there is
    // one (percent-encoded), else "Quelmar_Temp"; it never creates a row.
    void queryNamesTheProduct()
    {
        // No routes, so the query gets a 404 and the check fails after exactly one request.
        m_Server.SetRoutes({});
        MessageSeamRecorder rec;
        RunCheck();
        QCOMPARE(m_Server.Requests(), QStringList{kQuery});
        // Only the first line is compared, since the rest carries the status detail.
        QCOMPARE(rec.texts().value(0).section('\n', 0, 0), QStringLiteral("服务器连接失败！")); // the 404 page
        QSqlQuery count(QStringLiteral("select count(*) from SystemSet"));
        QVERIFY(count.next());
        QCOMPARE(count.value(0).toInt(), 0);

        // The slash and the space test percent-encoding: "Acme Temp/7" must become
        // "Acme%20Temp%2F7" in the path, so the slash cannot add a path segment.
        QVERIFY(QSqlQuery().exec(QStringLiteral("insert into SystemSet values ('Name', 'Acme Temp/7')")));
        RunCheck();
        // value(1) because the server log is not cleared between the two checks in this test; the
        // first request stays at index 0.
        QCOMPARE(m_Server.Requests().value(1),
                 QStringLiteral("/orvane/index.php/Home/Update/Acme%20Temp%2F7_64?version=2.0.17"));
        // Removed so later tests again get kQuery with the default name.
        QVERIFY(QSqlQuery().exec(QStringLiteral("delete from SystemSet")));
    }

    void replies_data()
    {
        QTest::addColumn<QJsonObject>("answer");   // members of the JSON answer, "%URL%" replaced
        QTest::addColumn<QString>("fileUrl");      // the URL the answer points to ("" = none)
        QTest::addColumn<QJsonObject>("fileRoute"); // how the server serves /files/setup.sh
        // QMessageBox button the recorder gives to the offer box: Ok downloads, Cancel declines.
        QTest::addColumn<int>("offerAnswer");
        QTest::addColumn<QString>("lastBox");      // start of the last box text
        QTest::addColumn<bool>("kept");            // the installer stays in the folder
        QTest::addColumn<int>("fetches");          // requests for the file
        QTest::addColumn<int>("starts");           // launcher calls (each followed by a quit)

        const QString ok = QStringLiteral("https://127.0.0.1:%1/files/setup.sh").arg(m_Server.Port);
        const QJsonObject good = FileRoute(kInstaller);
        const QString sha = Sha(kInstaller);
        // Builds a full three-member offer; the hash member is added only when shaText is
        // non-empty, so offer(QString()) gives an offer without a hash.
        auto offer = [](const QString &shaText) {
            QJsonObject o{{"latestVersion", "2.0.18"}, {"updateContent", "fixes"}, {"updateFileUrl", "%URL%"}};
            if (!shaText.isEmpty())
                o.insert("updateFileSha256", shaText);
            return o;
        };
        const int download = QMessageBox::Ok;
        const int decline = QMessageBox::Cancel;

        // An answer without updateContent is expected to read as already current, with no offer
        // box and no download.
        QTest::newRow("two members are current") << QJsonObject{{"latestVersion", "2.0.18"}, {"updateFileUrl", "%URL%"}}
                                                 << ok << good << download << "当前已是最新版本！" << false << 0 << 0;
        // Adding updateFileSha256 still leaves it at two of the required members, so it is again
        // treated as current.
        QTest::newRow("hash does not count as a member")
            << QJsonObject{{"latestVersion", "2.0.18"}, {"updateFileUrl", "%URL%"}, {"updateFileSha256", sha}} << ok
            << good << download << "当前已是最新版本！" << false << 0 << 0;
        // Upper-case hex is accepted; the last box is the question before the start, the file is
        // kept, fetched once and started once.
        QTest::newRow("matching hash starts after confirmation")
            << offer(sha.toUpper()) << ok << good << download << "新版 2.0.18" << true << 1 << 1;
        // Without a hash the file is downloaded and kept, but only reported as saved; it is never
        // started.
        QTest::newRow("no hash: saved, not started") << offer(QString()) << ok << good << download << "更新文件已下载到"
                                                     << true << 1 << 0;
        // A mismatch after download deletes the file: one fetch, nothing kept, nothing started.
        QTest::newRow("wrong hash: removed") << offer(Sha("other")) << ok << good << download << "下载的更新文件与"
                                             << false << 1 << 0;
        // "abc" is rejected while the answer is read, so no download is even attempted.
        QTest::newRow("malformed hash") << offer(QStringLiteral("abc")) << ok << good << download << "服务器连接失败！"
                                        << false << 0 << 0;
        // A final line feed is no part of the hash: such an answer fails at
        // the check, not as a mismatch after every download.
        const QString badHash = QStringLiteral("服务器连接失败！\n更新信息的校验值格式错误。");
        // With sha plus "\n" the string has 65 characters instead of 64, and it is refused as
        // malformed before any fetch.
        QTest::newRow("hash and a line feed") << offer(sha + "\n") << ok << good << download << badHash << false << 0 << 0;
        QTest::newRow("hash and CR LF") << offer(sha + "\r\n") << ok << good << download << badHash << false << 0 << 0;
        // The file route answers 404; the one fetch ends in the download failure box and nothing
        // is kept.
        QTest::newRow("file 404") << offer(sha) << ok << QJsonObject{{"status", 404}, {"body", "no"}} << download
                                  << "下载失败！" << false << 1 << 0;
        // The route announces 70,025 bytes in content_length but sends only the first 1,000, so
        // the short body must count as a failed download.
        QTest::newRow("truncated body")
            << offer(sha) << ok << QJsonObject{{"body_b64", QString::fromLatin1(kInstaller.left(1000).toBase64())},
                                               {"content_length", kInstaller.size()}}
            << download << "下载失败！" << false << 1 << 0;
        // Without a length header the whole body is still accepted, because it matches the hash.
        QTest::newRow("no Content-Length") << offer(sha) << ok
                                           << QJsonObject{{"body_b64", QString::fromLatin1(kInstaller.toBase64())},
                                                          {"no_length", true}}
                                           << download << "新版 2.0.18" << true << 1 << 1;
        // replace(0, 5, "http") turns the leading "https" into "http", so only the scheme differs
        // from the accepted address.
        QTest::newRow("http address") << offer(sha) << QString(ok).replace(0, 5, QStringLiteral("http")) << good << download
                                      << "下载地址不是" << false << 0 << 0;
        QTest::newRow("file address") << offer(sha) << QStringLiteral("file:///etc/passwd") << good << download
                                      << "下载地址不是" << false << 0 << 0;
        QTest::newRow("another host") << offer(sha) << QStringLiteral("https://localhost:%1/files/setup.sh").arg(m_Server.Port)
                                      << good << download << "下载地址不是" << false << 0 << 0;
        // %5C is an encoded backslash; "..%5Csetup.sh" must be refused as an unsafe file name, not
        // decoded into a path.
        QTest::newRow("encoded backslash in the name")
            << offer(sha) << QStringLiteral("https://127.0.0.1:%1/files/..%5Csetup.sh").arg(m_Server.Port) << good
            << download << "下载地址中的文件名不安全" << false << 0 << 0;
        // An empty fileUrl replaces %URL%, so updateFileUrl is present but empty.
        QTest::newRow("no address") << offer(sha) << QString() << good << download << "下载地址为空！" << false << 0 << 0;
        // Cancel on the offer box leaves that box as the last one, with no fetch.
        QTest::newRow("operator declines") << offer(sha) << ok << good << decline << "有新版：2.0.18" << false << 0 << 0;
        // Marks the row whose query answer is an HTML page instead of JSON; replies() checks for
        // the "raw" key.
        QTest::newRow("not JSON") << QJsonObject{{"raw", true}} << ok << good << download << "服务器连接失败！" << false
                                  << 0 << 0;
    }

    void replies()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, fileUrl);
        QFETCH(QJsonObject, fileRoute);
        QFETCH(int, offerAnswer);
        QFETCH(QString, lastBox);
        QFETCH(bool, kept);
        QFETCH(int, fetches);
        QFETCH(int, starts);

        QJsonObject route;
        // A non-JSON page must fail the check as a connection failure.
        if (answer.contains("raw")) {
            route = QJsonObject{{"body", "<html>update page</html>"}};
        } else {
            // Substitutes the row's address into every "%URL%" value; members whose value is not
            // that placeholder stay as they are.
            for (auto it = answer.begin(); it != answer.end(); ++it)
                if (it.value().toString() == QLatin1String("%URL%"))
                    it.value() = fileUrl;
            route = Answer(answer);
        }
        m_Server.SetRoutes({{kQuery, route}, {"/files/setup.sh", fileRoute}});

        MessageSeamRecorder rec;
        // The column holds an int, so it is cast back to a StandardButton before being queued as
        // the offer box's answer.
        rec.queueAnswer(QMessageBox::StandardButton(offerAnswer));
        RunCheck();
        QVERIFY(!rec.boxes.isEmpty());
        // On failure, prints every recorded box text, so the whole sequence of boxes can be read.
        QVERIFY2(rec.last().text.startsWith(lastBox), qPrintable(rec.texts().join(" | ")));
        QCOMPARE(DownloadRequests(), fetches);
        QCOMPARE(m_Launcher.started.size(), starts);
        QCOMPARE(m_Quits, starts);
        const QString path = m_Downloads + "/setup.sh";
        QCOMPARE(QFile::exists(path), kept);
        // Nothing but the finished installer is ever left in the folder.
        QCOMPARE(Files(m_Downloads), kept ? QStringList{"setup.sh"} : QStringList());
        if (kept) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), kInstaller);
        }
        if (starts) {
            // The launcher gets the resolved path, so it is compared with the canonical path, not
            // with m_Downloads as written.
            QCOMPARE(m_Launcher.started.first(), QFileInfo(path).canonicalFilePath());
            QVERIFY(rec.last().text.contains(QDir::toNativeSeparators(path)));
            QCOMPARE(rec.last().kind, MessageSeam::Question);
        }
        // Checks the offer box's title, buttons and text only when a full offer was sent and the
        // first box really is the offer.
        if (answer.size() >= 3 && !answer.contains("raw") && rec.boxes.size() >= 1
            && rec.boxes.first().text.startsWith(QStringLiteral("有新版"))) {
            const MessageSeam::Box &box = rec.boxes.first();
            QCOMPARE(box.title, QStringLiteral("提示"));
            // The Ok button is expected to carry a custom label instead of the standard one.
            QCOMPARE(box.buttonTexts.value(QMessageBox::Ok), QStringLiteral("下载"));
            QCOMPARE(box.defaultButton, QMessageBox::Ok);
            QCOMPARE(box.text, QStringLiteral("有新版：2.0.18，是否更新？\n更新内容：\nfixes"));
        }
    }

    void onlyStatus200IsRead_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("location"); // a Location header to an address that offers a release

        // For the redirect rows the route adds a Location header pointing at /elsewhere, which
        // serves a valid offer with status 200.
        QTest::newRow("302 with an offer") << 302 << true;
        QTest::newRow("301") << 301 << true;
        QTest::newRow("307") << 307 << true;
        // 203 and the 1xx rows are not 200 either, so a body that offers a release must still be
        // ignored.
        QTest::newRow("203 with an offer") << 203 << false;
        QTest::newRow("204") << 204 << false;
        QTest::newRow("101 with an offer") << 101 << false;
        QTest::newRow("199 with an offer") << 199 << false;
        QTest::newRow("404 with an offer") << 404 << false;
        QTest::newRow("500 with an offer") << 500 << false;
    }

    // Only a 200 answer is read: any other status fails the check with the
    // status in the message, whatever its body offers, and a redirect is
    // not followed.
    void onlyStatus200IsRead()
    {
        QFETCH(int, status);
        QFETCH(bool, location);
        const QJsonObject offer{{"latestVersion", "9.9.9"}, {"updateContent", "x"},
                                {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                {"updateFileSha256", Sha(kInstaller)}};
        // Answer gives a valid offer; only its status is changed, so the status is the only reason
        // for the failure.
        QJsonObject route = Answer(offer);
        route.insert("status", status);
        if (location)
            route.insert("headers", QJsonObject{{"Location", m_Server.Url("/elsewhere")}});
        // /elsewhere and the file route exist so that following the redirect or accepting the body
        // could fetch, download and start; the request list and launcher checks would then fail.
        m_Server.SetRoutes({{kQuery, route}, {"/elsewhere", Answer(offer)}, {"/files/setup.sh", FileRoute(kInstaller)}});
        MessageSeamRecorder rec;
        // Ok and Yes are queued so that a wrongly accepted offer would go on to download and
        // start, instead of stopping at an unanswered box.
        rec.queueAnswer(QMessageBox::Ok);
        rec.queueAnswer(QMessageBox::Yes);
        RunCheck();
        // Exactly one box, whose text names the status, e.g. "HTTP 302" for the first row.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("服务器连接失败！\n服务器答复 HTTP %1。").arg(status)});
        QCOMPARE(rec.last().kind, MessageSeam::Information);
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        // Only the query path: no request to /elsewhere or /files.
        QCOMPARE(m_Server.Requests(), QStringList{kQuery});
        QVERIFY(m_Launcher.started.isEmpty());
    }

    // An existing installer of the same name is replaced only by a complete
    // download; a failed start is reported and the program goes on.
    void replacesOldFileAndReportsFailedStart()
    {
        QVERIFY(QDir().mkpath(m_Downloads));
        {
            // An installer with content "old" already sits at the target name before the check.
            QFile old(m_Downloads + "/setup.sh");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        m_Server.SetRoutes({{kQuery, Answer({{"latestVersion", "2.0.18"}, {"updateContent", ""},
                                             {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                             {"updateFileSha256", Sha(kInstaller)}})},
                            {"/files/setup.sh", FileRoute(kInstaller)}});
        // The recording launcher now reports a failed start, so no quit is expected and the check
        // must end with an error box.
        m_Launcher.answer = false;
        MessageSeamRecorder rec;
        RunCheck();
        QCOMPARE(m_Launcher.started.size(), 1);
        QCOMPARE(m_Quits, 0);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("无法启动安装程序")), qPrintable(rec.last().text));
        QFile f(m_Downloads + "/setup.sh");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old three-byte file was replaced by the full, checked download even though the start
        // failed.
        QCOMPARE(f.readAll(), kInstaller);
    }

    void cancelRemovesPartialFile()
    {
        // The file route is given stall settings so the transfer is still running when the cancel
        // button is pressed.
        m_Server.SetRoutes({{kQuery, Answer({{"latestVersion", "2.0.18"}, {"updateContent", "x"},
                                             {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                             {"updateFileSha256", Sha(kInstaller)}})},
                            {"/files/setup.sh",
                             QJsonObject{{"body_b64", QString::fromLatin1(kInstaller.toBase64())},
                                         {"stall_after", 30000},
                                         {"stall", 20}}}});
        MessageSeamRecorder rec;
        AboutUs about;
        about.SetVersion(QStringLiteral("V2.0.17"));
        about.UpData_clicked();
        ToolUpdate *update = about.Update();
        update->SetDownloadFolder(m_Downloads);
        // Spies on Finished because this test does not use RunCheck and needs its own end signal.
        QSignalSpy finished(update, &ToolUpdate::Finished);
        // A value above zero means some bytes arrived, so a partial file exists somewhere when the
        // cancel comes.
        QTRY_VERIFY_WITH_TIMEOUT(update->ProgressDialog() && update->ProgressDialog()->value() > 0, 20000);
        QCOMPARE(update->ProgressDialog()->windowTitle(), QStringLiteral("下载"));
        // Written under a temporary name: nothing at the installer's name yet.
        QVERIFY(!QFile::exists(m_Downloads + "/setup.sh"));
        // The progress dialog's only push button is expected to be its cancel button.
        auto *cancel = update->ProgressDialog()->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("取消"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        // After the cancel, neither the partial file nor any temporary name remains.
        QCOMPARE(Files(m_Downloads), QStringList());
        QVERIFY(m_Launcher.started.isEmpty());
        QCOMPARE(rec.boxes.size(), 1); // the offer only: a cancel needs no message
    }

    void boundedAnswers_data()
    {
        QTest::addColumn<QJsonObject>("route");
        QTest::addColumn<QString>("box"); // the only box shown

        // Opening of a JSON answer with an empty updateFileUrl and an unfinished updateContent
        // string; the rows append the content and the closing quote and brace.
        const QString head = QStringLiteral("{\"latestVersion\":\"2.0.18\",\"updateFileUrl\":\"\",\"updateContent\":\"");
        // Ten characters; repeated 1,000,000 times in the parts below they make 10,000,000
        // characters, far above the 1 MB limit.
        const QString tenMegabytes = QStringLiteral("0123456789");
        // The endless row and both 10 MB rows must all end with the same over-limit box.
        QTest::newRow("endless body") << QJsonObject{{"endless", "{\"latestVersion\":\"2.0.18\"}"}} << kTooLong;
        QTest::newRow("10 MB text")
            << QJsonObject{{"parts", QJsonArray{QJsonArray{head, 1}, QJsonArray{tenMegabytes, 1000000},
                                                QJsonArray{"\"}", 1}}}}
            << kTooLong;
        // Same body with no length announced, so the limit must be enforced while reading, not
        // from the header.
        QTest::newRow("10 MB text, size not announced")
            << QJsonObject{{"parts", QJsonArray{QJsonArray{head, 1}, QJsonArray{tenMegabytes, 1000000},
                                                QJsonArray{"\"}", 1}}},
                           {"no_length", true}}
            << kTooLong;
        // 800 kB: read whole, shown as its first 4,000 characters, and a
        // character outside the BMP is never cut in half.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // 200,000 faces at 4 UTF-8 bytes each are 800,000 bytes, under 1 MB, so the answer is
        // read. The shown content is "a" plus 3,999 faces, 4,000 characters counted as code
        // points, then U+2026; each face is a surrogate pair in QString, so the cut must not split
        // one.
        QTest::newRow("long text cut")
            << QJsonObject{{"parts", QJsonArray{QJsonArray{head + "a", 1}, QJsonArray{face, 200000},
                                                QJsonArray{"\"}", 1}}}}
            << QStringLiteral("有新版：2.0.18，是否更新？\n更新内容：\na") + face.repeated(3999) + QChar(0x2026);
    }

    // What the server sends is bounded: an answer over 1 MB ends the check
    // with its reason, and the offer shows at most 4,000 characters.
    void boundedAnswers()
    {
        QFETCH(QJsonObject, route);
        m_Server.SetRoutes({{kQuery, route}});
        MessageSeamRecorder rec;
        // Cancel declines any offer, so the check ends at the first box and nothing is downloaded.
        rec.queueAnswer(QMessageBox::Cancel);
        RunCheck();
        QCOMPARE(rec.boxes.size(), 1);
        const QString text = rec.last().text;
        QFETCH(QString, box);
        // On failure prints only the first 200 characters and the length, since the texts can be
        // millions of characters long.
        QVERIFY2(text == box, qPrintable(text.left(200) + " ... " + QString::number(text.size())));
    }

    // Control and direction characters of the answer never reach a box:
    // the version and the content lose them (the content keeps its line
    // feeds), in the offer and in the question before the start.
    void controlAndDirectionCharacters()
    {
        // Mixes bidi overrides and isolates, BEL, NUL and the C1 character U+009B into the
        // version; all of them must be dropped, leaving "2.0.1881.0.2".
        const QString version = QStringLiteral("2.0.18") + QChar(0x202E) + QChar(7) + QChar(0) + QChar(0x9B)
                                + QChar(0x2067) + QStringLiteral("81.0.2") + QChar(0x2069);
        // After filtering, "\r\n" is expected to become "\n" and ESC, the tab, U+202D, U+200F,
        // U+061C, U+007F and U+0085 to disappear, while "[2J" and "exe." stay as plain text.
        const QString content = QStringLiteral("line 1\r\nline 2") + QChar(0x1B) + QStringLiteral("[2J\t")
                                + QChar(0x202D) + QChar(0x200F) + QStringLiteral("exe.") + QChar(0x061C) + QChar(0x7F)
                                + QChar(0x85) + QStringLiteral("\nend");
        m_Server.SetRoutes({{kQuery, Answer({{"latestVersion", version}, {"updateContent", content},
                                             {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                             {"updateFileSha256", Sha(kInstaller)}})},
                            {"/files/setup.sh", FileRoute(kInstaller)}});
        MessageSeamRecorder rec;
        rec.queueAnswer(QMessageBox::Ok);
        // Ok downloads, then No declines the start question, so exactly two boxes are recorded and
        // nothing is launched.
        rec.queueAnswer(QMessageBox::No);
        RunCheck();
        QCOMPARE(rec.boxes.size(), 2);
        QCOMPARE(rec.boxes.at(0).text,
                 QStringLiteral("有新版：2.0.1881.0.2，是否更新？\n更新内容：\nline 1\nline 2[2Jexe.\nend"));
        // The question before the start must show the same filtered version as the offer.
        QVERIFY2(rec.boxes.at(1).text.startsWith(QStringLiteral("新版 2.0.1881.0.2 已下载")),
                 qPrintable(rec.boxes.at(1).text));
    }

    void plantedInDownload_data()
    {
        QTest::addColumn<QString>("plant"); // "link", "dangling link" or "folder" at the installer's name
        QTest::addColumn<QString>("when");  // "before" the check, "during" the transfer, at the "question"
        QTest::addColumn<QString>("box");   // start of the last box
        QTest::addColumn<int>("fetches");

        // Expected text when an entry that is not a regular file holds the installer's name.
        const QString refused = QStringLiteral("下载文件夹中的同名项不是普通文件");
        QTest::newRow("link to a file outside") << "link" << "before" << refused << 0;
        QTest::newRow("dangling link") << "dangling link" << "before" << refused << 0;
        QTest::newRow("folder") << "folder" << "before" << refused << 0;
        // Planted while the transfer runs: the one fetch happens, then the download is expected to
        // fail with the same refusal.
        QTest::newRow("link planted during the transfer") << "link" << "during" << "下载失败！\n" + refused << 1;
        // Planted after the download, while the start question is shown; the start must be
        // refused.
        QTest::newRow("link planted before the start") << "link" << "question"
                                                       << "安装程序不是下载文件夹中的普通文件" << 1;
    }

    // Nothing planted at the installer's name in the folder is written
    // through or started: the download refuses it and leaves the folder and
    // what the link points to as they were.
    void plantedInDownload()
    {
        QFETCH(QString, plant);
        QFETCH(QString, when);
        // Folder outside the download folder that a planted link points into; it is rebuilt each
        // run so Entries(outside) starts with only kept.sh.
        const QString outside = m_Dir.filePath(QStringLiteral("outside"));
        QDir(outside).removeRecursively();
        QVERIFY(QDir().mkpath(outside));
        const QString kept = outside + "/kept.sh";
        // Target of the dangling link; it must still not exist afterwards, so nothing was created
        // through the link.
        const QString absent = outside + "/new.sh";
        {
            QFile f(kept);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("precious");
        }
        const QString target = m_Downloads + "/setup.sh";
        // Removes whatever holds the target name, then creates a folder there, a link to kept.sh,
        // or a link to the absent new.sh; returns whether that worked.
        auto doPlant = [&] {
            QFile::remove(target);
            if (plant == QLatin1String("folder"))
                return QDir().mkpath(target);
            return QFile::link(plant == QLatin1String("link") ? kept : absent, target);
        };
        const QString release = m_Dir.filePath(QStringLiteral("release.flag"));
        QFile::remove(release);
        QJsonObject file = FileRoute(kInstaller);
        // The file route is told to stall and to hold until the release flag file exists; the test
        // plants first and only then creates the flag.
        if (when == QLatin1String("during")) {
            file.insert("stall_after", 30000);
            file.insert("hold_until", release);
        }
        m_Server.SetRoutes({{kQuery, Answer({{"latestVersion", "2.0.18"}, {"updateContent", "x"},
                                             {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                             {"updateFileSha256", Sha(kInstaller)}})},
                            {"/files/setup.sh", file}});
        QVERIFY(QDir().mkpath(m_Downloads));
        if (when == QLatin1String("before"))
            QVERIFY(doPlant());

        MessageSeamRecorder rec;
        bool planted = false;
        // Own answerer instead of queued answers: every non-question box gets Ok, so the offer is
        // accepted; the question plants when the row says so, then answers Yes.
        MessageSeam::setAnswerer([&](const MessageSeam::Box &box) {
            rec.boxes.append(box);
            if (box.kind != MessageSeam::Question)
                return QMessageBox::Ok;
            if (when == QLatin1String("question"))
                planted = doPlant();
            return QMessageBox::Yes;
        });
        AboutUs about;
        about.SetVersion(QStringLiteral("V2.0.17"));
        auto *button = about.findChild<QPushButton *>(QStringLiteral("pushButton_UpData"));
        about.UpData_clicked();
        ToolUpdate *update = about.Update();
        QVERIFY(update);
        update->SetDownloadFolder(m_Downloads);
        if (when == QLatin1String("during")) {
            // Waits until bytes have arrived, so the plant lands during the transfer, not before
            // it starts.
            QTRY_VERIFY_WITH_TIMEOUT(update->ProgressDialog() && update->ProgressDialog()->value() > 0, 20000);
            QVERIFY(doPlant());
            QFile(release).open(QIODevice::WriteOnly);
        }
        // Same end condition as RunCheck, written out because this test builds its own dialog.
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() || m_Quits > 0, 30000);
        if (when == QLatin1String("question"))
            QVERIFY(planted);

        QVERIFY(!rec.boxes.isEmpty());
        QFETCH(QString, box);
        QVERIFY2(rec.last().text.startsWith(box), qPrintable(rec.texts().join(" | ")));
        QVERIFY(m_Launcher.started.isEmpty());
        QCOMPARE(m_Quits, 0);
        // QTEST compares with the row's "fetches" value: 0 when planted before the check, 1
        // otherwise.
        QTEST(DownloadRequests(), "fetches");
        // The link target's content and the outside folder's listing must be unchanged, so nothing
        // was written through the link.
        QCOMPARE(ReadAll(kept), QStringLiteral("precious"));
        QVERIFY(!QFileInfo::exists(absent));
        QCOMPARE(Entries(outside), QStringList{"kept.sh"});
        // The planted entry stays as it was, and no partial file is left.
        QCOMPARE(Entries(m_Downloads), QStringList{"setup.sh"});
        const QFileInfo left(target);
        // A link stays a link, including the dangling one, and a folder stays a folder.
        QCOMPARE(left.isSymLink(), plant != QLatin1String("folder"));
        QCOMPARE(left.isDir(), plant == QLatin1String("folder"));
    }

    void swappedAtTheQuestion_data()
    {
        QTest::addColumn<QString>("swap");
        QTest::addColumn<QString>("box"); // start of the last box, the path follows
        const QString changed = QStringLiteral("安装程序在下载后被更改或替换，不会运行：");
        QTest::newRow("another file renamed over it") << "rename" << changed;
        // Appending changes the size, so it must be caught like the rename.
        QTest::newRow("written to in place") << "append" << changed;
        // Same file, same size, its modification time put back: only the
        // content tells.
        QTest::newRow("rewritten in place, size and time kept")
            << "rewrite" << QStringLiteral("安装程序的内容与已校验的 SHA-256 校验值不再相符，不会运行：");
    }

    // The downloaded installer is changed while the operator is asked
    // whether to run it: a regular file in the folder all the same, but
    // not the one that was checked, so it is never handed to the launcher
    // and stays where it is.
    void swappedAtTheQuestion()
    {
        QFETCH(QString, swap);
        QFETCH(QString, box);
        m_Server.SetRoutes({{kQuery, Answer({{"latestVersion", "2.0.18"}, {"updateContent", "x"},
                                             {"updateFileUrl", m_Server.Url("/files/setup.sh")},
                                             {"updateFileSha256", Sha(kInstaller)}})},
                            {"/files/setup.sh", FileRoute(kInstaller)}});
        const QString target = m_Downloads + "/setup.sh";
        // Different content written to other.sh and renamed over the target, so the name now
        // refers to a different file.
        const QByteArray other("#!/bin/sh\necho other\n");
        QByteArray rewritten = kInstaller;
        // "INSTALLER" has as many bytes as "installer", so the size stays 70,025; the next line
        // checks this.
        rewritten.replace("echo installer", "echo INSTALLER");
        QCOMPARE(rewritten.size(), kInstaller.size());
        bool swapped = false;
        MessageSeamRecorder rec;
        MessageSeam::setAnswerer([&](const MessageSeam::Box &box) {
            rec.boxes.append(box);
            if (box.kind != MessageSeam::Question)
                return QMessageBox::Ok;
            if (swap == QLatin1String("rename")) {
                QFile f(m_Downloads + "/other.sh");
                swapped = f.open(QIODevice::WriteOnly) && f.write(other) == other.size();
                f.close();
                // POSIX rename replaces the target in one step, so the name points at the new file
                // with no moment where it is missing.
                swapped = swapped && ::rename(QFile::encodeName(f.fileName()).constData(),
                                              QFile::encodeName(target).constData()) == 0;
            } else if (swap == QLatin1String("append")) {
                QFile f(target);
                swapped = f.open(QIODevice::Append) && f.write("\necho other\n") > 0;
            } else {
                struct stat before;
                QFile f(target);
                // The inode, size and times are read before the rewrite, so they can be restored
                // and compared afterwards.
                swapped = ::stat(QFile::encodeName(target).constData(), &before) == 0
                          && f.open(QIODevice::ReadWrite) && f.write(rewritten) == rewritten.size();
                f.close();
                // utimensat takes the access time first and the modification time second; both are
                // restored from before the rewrite.
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                struct stat after;
                // swapped stays true only if the rewrite kept the inode, the size and the
                // modification time to the nanosecond, so only the content differs.
                swapped = swapped && ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0
                          && ::stat(QFile::encodeName(target).constData(), &after) == 0
                          && after.st_ino == before.st_ino && after.st_size == before.st_size
                          && after.st_mtim.tv_sec == before.st_mtim.tv_sec
                          && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
            }
            return QMessageBox::Yes;
        });
        RunCheck();
        QVERIFY(swapped);
        QVERIFY2(rec.last().text.startsWith(box), qPrintable(rec.texts().join(" | ")));
        // The message must end with the installer's path in native separators.
        QVERIFY(rec.last().text.endsWith(QDir::toNativeSeparators(target)));
        QVERIFY(m_Launcher.started.isEmpty());
        QCOMPARE(m_Quits, 0);
        if (swap == QLatin1String("rewrite")) {
            // Left as it is, for whoever looks into it.
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), rewritten);
        }
    }

    void certificateNotFromTheTestCa()
    {
        const QString otherCert = m_Dir.filePath(QStringLiteral("other.pem"));
        // A certificate unrelated to the server's; configured as CaFile, the server's certificate
        // cannot be verified against it.
        QVERIFY(MakeCertificate(otherCert, m_Dir.filePath(QStringLiteral("other.key"))));
        WriteConfig(QStringLiteral("127.0.0.1"), otherCert);
        // The route would give a non-offer answer, but the check should fail before it is ever
        // requested.
        m_Server.SetRoutes({{kQuery, Answer({{"a", 1}})}});
        MessageSeamRecorder rec;
        RunCheck();
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("服务器连接失败！\n")), qPrintable(rec.last().text));
        QVERIFY(m_Server.Requests().isEmpty()); // the handshake failed before any request
    }

    void withoutHostNothingIsSent()
    {
        // An empty Host; the single box must name the missing key, and no request may be sent.
        WriteConfig(QString(), m_Server.Cert);
        MessageSeamRecorder rec;
        RunCheck();
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(rec.last().text.contains(QStringLiteral("Host")));
        QVERIFY(m_Server.Requests().isEmpty());
    }

    void noAnswerInTime()
    {
        // The server delays the answer, while the client's timeout is set to 500 ms below.
        m_Server.SetRoutes({{kQuery, QJsonObject{{"body", "{}"}, {"delay", 20}}}});
        // Reads the same config.ini the dialog uses, then only shortens the timeout.
        UpdateClient::Settings s = UpdateClient::LoadSettings(m_Work + "/config.ini");
        QCOMPARE(s.Port, m_Server.Port);
        s.TimeoutMs = 500;
        UpdateClient client(s);
        QSignalSpy checked(&client, &UpdateClient::Checked);
        QElapsedTimer clock;
        clock.start();
        // Called on UpdateClient directly, without a dialog, so the Checked signal can be timed.
        client.Check(QStringLiteral("Quelmar_Temp"), QStringLiteral("version=2.0.17"));
        QTRY_COMPARE_WITH_TIMEOUT(checked.count(), 1, 60000);
        // Ended by the client's own wait, before the server's answer.
        QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
        // Argument 0 holds the result and argument 2 the message, which must say that no answer
        // came.
        QCOMPARE(checked.first().at(0).toInt(), int(UpdateClient::Failed));
        QVERIFY(checked.first().at(2).toString().contains(QStringLiteral("没有应答")));
    }
};

QTEST_MAIN(TestToolUpdate)
#include "tst_toolupdate.moc"
