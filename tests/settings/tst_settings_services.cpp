/*
 * Tests the settings services: the email and display rules of SystemSetRules, the answer parsing,
 * text cleaning, URL building and download-target checks of UpdateClient, and the copy, check and
 * swap steps of DatabaseRestore. Helpers in the anonymous namespace build SQLite files through
 * short-lived named Qt SQL connections, read one column back and overwrite raw bytes. Each restore
 * test calls PrepareCopy before SwapIn, and some install a copy hook that acts between the copy
 * and the second look at the chosen file. Data-driven tests pair each slot with a _data slot whose
 * rows are read back with QFETCH.
 */
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

#include "DatabaseRestore.h"
#include "SystemSetRules.h"
#include "ToolSqlUp.h"
#include "UpdateClient.h"

namespace {

// Runs statements on a file through a connection of its own.
bool Exec(const QString &file, const QStringList &statements, bool wal = false)
{
    // The connection name is fixed, so Exec calls must not nest. The inner block destroys db and q
    // before removeDatabase, because Qt warns when a connection is removed while a handle to it is
    // still alive.
    const QString name = QStringLiteral("fixture");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        // journal_mode=WAL is stored in the file itself, so every later connection to it,
        // including those in the tests below, writes through a "-wal" log.
        if (ok && wal)
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        // The && short-circuits, so statements after the first failing one are skipped and the
        // result stays false.
        for (const QString &s : statements)
            ok = ok && q.exec(s);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Returns the first column of every result row as text, through a connection named "inspect". A
// file that does not open or a query that fails gives an empty list.
QStringList Column(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("inspect");
    QStringList out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(sql))
                while (q.next())
                    out << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Create statements for each table DatabaseRestore requires, in the order it lists them. The
// "missing" case removes entries from this list by index, so its expected reason depends on that
// order.
QStringList BaseTables()
{
    QStringList out;
    for (const QString &t : DatabaseRestore::RequiredTables())
        out << ToolSqlUp::createStatement(t);
    return out;
}

// A database in WAL mode with the six base tables and marker as the only
// SystemSet row, plus enough rows to span many pages.
bool MakeDatabase(const QString &file, const QString &marker)
{
    QStringList s = BaseTables();
    // The marker is pasted into the SQL without escaping, so it must contain no quote. Tests read
    // "select Data from SystemSet" to tell which file a copy came from.
    s << QStringLiteral("insert into SystemSet values ('Marker', '%1')").arg(marker);
    // 200 rows of 400 characters are about 80 KB, spread over many pages of SQLite's default 4096
    // bytes. The "corrupt" case relies on that when it overwrites bytes at the start of page 3.
    // Each row repeats one letter, cycling a to z with i % 26.
    for (int i = 0; i < 200; ++i)
        s << QStringLiteral("insert into ParametersData values ('P', '%1', '%2')")
                 .arg(i)
                 .arg(QString(400, QLatin1Char('a' + i % 26)));
    return Exec(file, s, true);
}

// Gives the whole file, or an empty array when the file does not open, for example when it is
// missing or a folder. A "-wal" that never existed therefore compares equal before and after.
QByteArray Bytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ReadWrite opens the file without truncating it, so only the bytes at the given offset change and
// the size stays the same.
void WriteBytes(const QString &file, qint64 at, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(at));
    f.write(bytes);
}

} // namespace

class TestSettingsServices : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test and clears the copy hook, so a hook from one test is never called in a
    // later one. That matters for the hook in changedWhileCopied, which holds references to locals
    // of that test.
    void cleanup() { DatabaseRestore::SetCopyHook({}); }

    // Columns hold the fields as typed, the expected result, the accepted addresses in field order
    // and the index of the first bad field, or -1 if none is bad.
    void emailFields_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<int>("bad");
        QTest::newRow("all empty") << QStringList{"", "", ""} << true << QStringList() << -1;
        QTest::newRow("blank skipped") << QStringList{"", "a.b_c@lab-1.example.cn", ""} << true
                                       << QStringList{"a.b_c@lab-1.example.cn"} << -1;
        QTest::newRow("order kept") << QStringList{"x@y.com", "", "z@w.org"} << true << QStringList{"x@y.com", "z@w.org"}
                                    << -1;
        // A field holding one space is not treated as blank, so field 0 is reported as bad.
        QTest::newRow("spaces only") << QStringList{" ", "", ""} << false << QStringList() << 0;
        // Fields 1 and 2 are both bad, and only the first, index 1, is reported.
        QTest::newRow("first bad wins") << QStringList{"ok@x.com", "no-at-sign", "bad@"} << false << QStringList() << 1;
        QTest::newRow("trailing line feed") << QStringList{"a@b.com\n"} << false << QStringList() << 0;
        QTest::newRow("comma would split the list") << QStringList{"a@b.com,c@d.com"} << false << QStringList() << 0;
        QTest::newRow("top level too long") << QStringList{"a@b.abcdefg"} << false << QStringList() << 0;
        QTest::newRow("double dot") << QStringList{"a..b@c.com"} << false << QStringList() << 0;
    }

    void emailFields()
    {
        QFETCH(QStringList, fields);
        QFETCH(bool, ok);
        QFETCH(QStringList, accepted);
        QFETCH(int, bad);
        // out starts with a stale entry and badField with 99, so the checks see whether
        // CollectEmails overwrites both. On success badField must become -1 and out must equal the
        // accepted list exactly. On failure out is not compared.
        QStringList out{"stale"};
        int badField = 99;
        QCOMPARE(SystemSetRules::CollectEmails(fields, out, badField), ok);
        QCOMPARE(badField, bad);
        if (ok)
            QCOMPARE(out, accepted);
    }

    void languageAndPrecisionShown()
    {
        // Only the Chinese name is shown as itself. A null string, English or any other language
        // is shown as English.
        QCOMPARE(SystemSetRules::LanguageShown(QStringLiteral("中文")), QStringLiteral("中文"));
        for (const QString &s : {QString(), QStringLiteral("English"), QStringLiteral("Deutsch")})
            QCOMPARE(SystemSetRules::LanguageShown(s), QStringLiteral("English"));
        // A negative precision gives 0, an in-range 4 stays 4, and 12 gives 6.
        QCOMPARE(SystemSetRules::PrecisionIndex(-3), 0);
        QCOMPARE(SystemSetRules::PrecisionIndex(4), 4);
        QCOMPARE(SystemSetRules::PrecisionIndex(12), 6);
    }

    void parseAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        // Bodies that are not a JSON object (empty, an array, HTML) all fail with the connection
        // message.
        QTest::newRow("empty") << QByteArray() << int(UpdateClient::Failed) << "服务器连接失败！";
        QTest::newRow("array") << QByteArray("[1,2,3]") << int(UpdateClient::Failed) << "服务器连接失败！";
        QTest::newRow("html") << QByteArray("<html>") << int(UpdateClient::Failed) << "服务器连接失败！";
        // An empty object counts as "already current", not as a failure.
        QTest::newRow("empty object") << QByteArray("{}") << int(UpdateClient::Current) << "当前已是最新版本！";
        QTest::newRow("no content member")
            << QByteArray(R"({"latestVersion":"3.0","updateFileUrl":"u","x":1})") << int(UpdateClient::Offered)
            << "有新版：3.0，是否更新？\n更新内容：\n";
        // A number for latestVersion is read as an empty string, and the answer is still offered.
        QTest::newRow("numbers read as empty")
            << QByteArray(R"({"latestVersion":3,"updateContent":"c","updateFileUrl":"u"})") << int(UpdateClient::Offered)
            << "有新版：，是否更新？\n更新内容：\nc";
        // The hash is exactly 64 hex digits, nothing before or after.
        const QByteArray hex(64, 'a');
        // head leaves the hash string open, so each row appends its digits and closes the string
        // with "}. The "\\n" in the source is a JSON escape, so the parsed hash holds a real line
        // feed.
        const QByteArray head(R"({"latestVersion":"3.0","updateContent":"c","updateFileUrl":"u","updateFileSha256":")");
        const QString badHash = QStringLiteral("服务器连接失败！\n更新信息的校验值格式错误。");
        QTest::newRow("hash") << head + hex + "\"}" << int(UpdateClient::Offered) << "有新版：3.0，是否更新？\n更新内容：\nc";
        // Upper-case hex digits pass like lower-case ones.
        QTest::newRow("hash, upper case") << head + QByteArray(64, 'F') + "\"}" << int(UpdateClient::Offered)
                                          << "有新版：3.0，是否更新？\n更新内容：\nc";
        // Anything beyond exactly 64 hex digits is refused with the format message: a trailing LF,
        // CR LF, leading LF or space, 63 digits, or a non-hex last character.
        QTest::newRow("hash and a line feed") << head + hex + "\\n\"}" << int(UpdateClient::Failed) << badHash;
        QTest::newRow("hash and CR LF") << head + hex + "\\r\\n\"}" << int(UpdateClient::Failed) << badHash;
        QTest::newRow("line feed and hash") << head + "\\n" + hex + "\"}" << int(UpdateClient::Failed) << badHash;
        QTest::newRow("hash and a space") << head + hex + " \"}" << int(UpdateClient::Failed) << badHash;
        QTest::newRow("63 digits") << head + hex.left(63) + "\"}" << int(UpdateClient::Failed) << badHash;
        QTest::newRow("not hex") << head + hex.left(63) + "g\"}" << int(UpdateClient::Failed) << badHash;
    }

    void parseAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, answer);
        QFETCH(QString, message);
        UpdateClient::Release release;
        QString text;
        // The enum is compared as an int because the data column is declared as int.
        QCOMPARE(int(UpdateClient::ParseJson(body, release, text)), answer);
        QCOMPARE(text, message);
    }

    void shownText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lineFeeds");
        QTest::addColumn<QString>("shown"); // with at most 5 characters
        // Four UTF-8 bytes make one character, which QString holds as a surrogate pair of two
        // UTF-16 units.
        const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
        // With line feeds allowed, CR and tab are dropped and LF is kept: "a\r\nb\tc" becomes
        // "a\nbc".
        QTest::newRow("line feeds kept") << "a\r\nb\tc" << true << "a\nbc";
        QTest::newRow("line feeds removed") << "a\r\nb" << false << "ab";
        // DEL and the C1 range ends U+0080 and U+009F are removed.
        QTest::newRow("C1 and DEL") << QString("a") + QChar(0x7F) + QChar(0x80) + QChar(0x9F) + "b" << true << "ab";
        QTest::newRow("direction controls")
            << QString("a") + QChar(0x202E) + QChar(0x202A) + QChar(0x2066) + QChar(0x2069) + QChar(0x200E)
                   + QChar(0x200F) + QChar(0x061C) + "b"
            << true << "ab";
        QTest::newRow("exactly five") << "abcde" << true << "abcde";
        // NUL and U+202E are dropped before counting, so seven input characters leave exactly the
        // five-character limit and no ellipsis.
        QTest::newRow("removed ones do not count") << QString("abc") + QChar(0) + QChar(0x202E) + "de" << true << "abcde";
        // Six characters exceed the limit of 5, so the first five are kept and U+2026 is added.
        QTest::newRow("cut") << "abcdef" << true << QString("abcde") + QChar(0x2026);
        // The input is abcd and two faces. The result keeps abcd and one whole face before the
        // ellipsis, never half of a surrogate pair.
        QTest::newRow("pair never split") << "abcd" + face + face << true << "abcd" + face + QChar(0x2026);
    }

    void shownText()
    {
        QFETCH(QString, text);
        QFETCH(bool, lineFeeds);
        // QTEST compares the result directly with the "shown" column of the current row.
        QTEST(UpdateClient::ShownText(text, lineFeeds, 5), "shown");
    }

    void downloadTarget_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name"); // empty: refused
        QTest::newRow("plain") << "https://update.example.com/files/setup.exe" << "setup.exe";
        // The host matches without regard to case and with another port. Only the last path
        // segment is used, percent-decoded, and the query is dropped.
        QTest::newRow("decoded") << "https://Update.Example.com:9443/f/Setup%20V2.exe?x=1" << "Setup V2.exe";
        QTest::newRow("http") << "http://update.example.com/files/setup.exe" << "";
        QTest::newRow("file") << "file:///update.example.com/setup.exe" << "";
        QTest::newRow("other host") << "https://evil.example.com/files/setup.exe" << "";
        // A name that starts with the configured host but continues with other labels is a
        // different host and is refused.
        QTest::newRow("sub-domain is another host") << "https://update.example.com.evil.net/setup.exe" << "";
        // Encoded slashes or backslashes would decode into a name that climbs out of the download
        // folder, so they are refused.
        QTest::newRow("encoded backslash") << "https://update.example.com/files/..%5Csetup.exe" << "";
        QTest::newRow("encoded slash") << "https://update.example.com/files/..%2F..%2Fsetup.exe" << "";
        QTest::newRow("dot dot") << "https://update.example.com/files/.." << "";
        QTest::newRow("no name") << "https://update.example.com/files/" << "";
        QTest::newRow("drive letter") << "https://update.example.com/C:setup.exe" << "";
    }

    void downloadTarget()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        UpdateClient::Settings s;
        s.Host = QStringLiteral("update.example.com");
        // path starts with a sentinel value. It is checked only on success, where it must be the
        // folder, a slash and the decoded name. On refusal, why must not be empty.
        QString path = QStringLiteral("untouched");
        QString why;
        const bool ok = UpdateClient::DownloadTarget(s, url, QStringLiteral("/opt/daq/Download"), path, why);
        QCOMPARE(ok, !name.isEmpty());
        if (ok)
            QCOMPARE(path, QStringLiteral("/opt/daq/Download/") + name);
        else
            QVERIFY(!why.isEmpty());
    }

    void queryAndProgress()
    {
        UpdateClient::Settings s;
        s.Host = QStringLiteral("update.example.com");
        // With only Host set, the port 8200 and the fixed base path come from the Settings
        // defaults. "_64" is appended to the product name, and the query is appended as given.
        QCOMPARE(UpdateClient::QueryUrl(s, QStringLiteral("Quelmar_Temp"), QStringLiteral("version=2.0.17")).toString(),
                 QStringLiteral("https://update.example.com:8200/orvane/index.php/Home/Update/Quelmar_Temp_64?version=2.0.17"));
        // The product name is percent-encoded, so "?" and "#" stay part of the path instead of
        // starting a query or fragment.
        QCOMPARE(UpdateClient::QueryUrl(s, QStringLiteral("a?b#c"), QStringLiteral("version=2")).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://update.example.com:8200/orvane/index.php/Home/Update/a%3Fb%23c_64?version=2"));
        // Sizes past 2 GiB.
        const qint64 g = qint64(1) << 30;
        QCOMPARE(UpdateClient::ProgressPercent(3 * g, 4 * g), 75);
        // Received bytes above the total cap at 100, and a zero total gives 0 rather than dividing
        // by zero.
        QCOMPARE(UpdateClient::ProgressPercent(5 * g, 4 * g), 100);
        QCOMPARE(UpdateClient::ProgressPercent(10, 0), 0);
    }

    void settingsFromConfig()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("config.ini"));
        // A missing ini file gives settings that are not configured.
        QCOMPARE(UpdateClient::LoadSettings(ini).IsConfigured(), false);
        {
            QFile f(ini);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The write happens in its own block, so the file is closed and flushed before
            // LoadSettings reads it.
            f.write("[Update]\nHost= updates.lab \nPort=9443\nPath=api/check\nCaFile=/x/ca.pem\n");
        }
        const UpdateClient::Settings s = UpdateClient::LoadSettings(ini);
        // The Host value is trimmed, and Path "api/check" gains leading and trailing slashes as
        // "/api/check/".
        QCOMPARE(s.Host, QStringLiteral("updates.lab"));
        QCOMPARE(s.Port, quint16(9443));
        QCOMPARE(s.BasePath, QStringLiteral("/api/check/"));
        QCOMPARE(s.CaFile, QStringLiteral("/x/ca.pem"));
        QVERIFY(s.IsConfigured());
    }

    // The chosen file is only read as bytes: whatever it is, it stays as it
    // was and nothing appears beside it; the copy is what is checked, and a
    // refused copy is removed.
    void prepareCopy_data()
    {
        // reason is the expected start of the refusal text. The test rewrites the empty reason of
        // "corrupt" to "-", which means refused with any non-empty reason.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // start of the reason; empty: accepted
        QTest::newRow("good") << "good" << "";
        // Accepted: the copy must include the committed pages held only in the "-wal", because it
        // is later read for marker "b".
        QTest::newRow("committed pages in its WAL") << "wal" << "";
        QTest::newRow("not SQLite") << "text" << "文件不是可用的数据库";
        QTest::newRow("corrupt") << "corrupt" << "";
        QTest::newRow("tables missing") << "missing" << "数据库缺少数据表：ParametersData, AuditLog";
        QTest::newRow("trigger") << "trigger" << "数据库含有程序不接受的对象：触发器 t1";
        // A folder at the path and a path with nothing at it give the same reason.
        QTest::newRow("a folder") << "folder" << "文件不存在";
        QTest::newRow("gone") << "gone" << "文件不存在";
    }

    void prepareCopy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The working database lives in work/ and the chosen file in pick/. This keeps the two
        // apart, so the test can check that nothing appears beside the chosen file and that the
        // copy lands next to the working one.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pick")));
        const QString working = dir.filePath(QStringLiteral("work/DAQ.db3"));
        QVERIFY(MakeDatabase(working, QStringLiteral("live")));
        const QString file = dir.filePath(QStringLiteral("pick/backup.db3"));
        if (kind == QLatin1String("good") || kind == QLatin1String("corrupt") || kind == QLatin1String("trigger")) {
            QVERIFY(MakeDatabase(file, QStringLiteral("b")));
            if (kind == QLatin1String("corrupt")) {
                // Page 3 onwards hold table rows: a clobbered b-tree page.
                WriteBytes(file, 4096 * 3, QByteArray(64, '\x7f'));
                // "-" makes the expected ok false without fixing the wording of the reason.
                reason = QStringLiteral("-");
            }
            if (kind == QLatin1String("trigger"))
                QVERIFY(Exec(file, {QStringLiteral("create trigger t1 after insert on ParametersData "
                                                   "begin delete from Parameters; end")}));
        } else if (kind == QLatin1String("wal")) {
            // A file copied with its log while a program had it open: the
            // marker row is only in the "-wal".
            const QString open = dir.filePath(QStringLiteral("open.db3"));
            QVERIFY(MakeDatabase(open, QStringLiteral("old")));
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
                db.setDatabaseName(open);
                QVERIFY(db.open());
                QSqlQuery q(db);
                // With automatic checkpoints off, the update stays in open.db3-wal instead of
                // reaching open.db3.
                QVERIFY(q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
                QVERIFY(q.exec(QStringLiteral("update SystemSet set Data = 'b'")));
                // Both files are copied while the writer is still open. Closing the last
                // connection checkpoints the log into the main file, so copying afterwards would
                // not leave the marker only in the "-wal".
                QVERIFY(QFile::copy(open, file));
                QVERIFY(QFile::copy(open + QStringLiteral("-wal"), file + QStringLiteral("-wal")));
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        } else if (kind == QLatin1String("text")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // 200 copies of a text line make a file of several kilobytes that has no SQLite
            // header.
            f.write(QByteArray("this is a spreadsheet, not a database\n").repeated(200));
        } else if (kind == QLatin1String("missing")) {
            QStringList s = BaseTables();
            // The higher index is removed first, so the lower index still points at the original
            // fourth entry. Exec runs without WAL here.
            s.removeAt(4);
            s.removeAt(3);
            QVERIFY(Exec(file, s));
        } else if (kind == QLatin1String("folder")) {
            // The folder is created at the path of the file. Bytes gives empty for it, and
            // entryList(QDir::Files) does not list it.
            QVERIFY(QDir().mkdir(file));
        }
        const QDir pick(dir.filePath(QStringLiteral("pick")));
        // These snapshots are taken before PrepareCopy. After it runs, pick/ must list the same
        // files and the chosen file and its "-wal" must be unchanged byte for byte.
        const QStringList besideBefore = pick.entryList(QDir::Files);
        const QByteArray before = Bytes(file);
        const QByteArray walBefore = Bytes(file + QStringLiteral("-wal"));

        QString copy, why;
        const bool ok = DatabaseRestore::PrepareCopy(file, working, copy, why);
        // Success is expected exactly when no reason is given.
        QCOMPARE(ok, reason.isEmpty());
        if (reason == QLatin1String("-"))
            QVERIFY2(!why.isEmpty(), qPrintable(why));
        else if (!ok)
            QVERIFY2(why.startsWith(reason), qPrintable(why));

        QCOMPARE(pick.entryList(QDir::Files), besideBefore);
        QVERIFY(Bytes(file) == before);
        QVERIFY(Bytes(file + QStringLiteral("-wal")) == walBefore);
        QStringList work{QStringLiteral("DAQ.db3")};
        if (ok) {
            // The copy is placed in the folder of the working database, not beside the chosen
            // file.
            QCOMPARE(QFileInfo(copy).absolutePath(), dir.filePath(QStringLiteral("work")));
            QCOMPARE(Column(copy, QStringLiteral("select Data from SystemSet")), QStringList{"b"});
            work << QFileInfo(copy).fileName();
            // The expected list is sorted to match entryList with QDir::Name. On refusal, work/
            // must hold only DAQ.db3.
            work.sort();
        }
        QCOMPARE(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files, QDir::Name), work);
    }

    void prepareCopyChecksTheCopy()
    {
        QTemporaryDir dir;
        const QString working = dir.filePath(QStringLiteral("DAQ.db3"));
        const QString chosen = dir.filePath(QStringLiteral("backup.db3"));
        QVERIFY(MakeDatabase(working, QStringLiteral("live")));
        QVERIFY(MakeDatabase(chosen, QStringLiteral("backup")));
        QString copy, why;
        QVERIFY2(DatabaseRestore::PrepareCopy(chosen, working, copy, why), qPrintable(why));
        // Here the working and chosen files share one folder, so the copy lands in it too.
        QCOMPARE(QFileInfo(copy).absolutePath(), dir.path());
        QCOMPARE(Column(copy, QStringLiteral("select Data from SystemSet")), QStringList{"backup"});
        // The good copy is removed, so the later listing counts only the two originals.
        QVERIFY(QFile::remove(copy));

        // A copy that does not read back is refused and removed.
        DatabaseRestore::SetCopyHook([](const QString &c) { QFile(c).resize(1500); });
        copy.clear();
        QVERIFY(!DatabaseRestore::PrepareCopy(chosen, working, copy, why));
        QVERIFY2(why.startsWith(QStringLiteral("文件不是可用的数据库")), qPrintable(why));
        // On refusal copy stays empty and the cut file is deleted.
        QVERIFY(copy.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), (QStringList{"DAQ.db3", "backup.db3"}));
    }

    void changedWhileCopied_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("rows added") << "grow";
        QTest::newRow("a log appears") << "log";
        QTest::newRow("rewritten in place, same size") << "rewrite";
    }

    // Another program writes to the chosen file while its bytes are copied
    // (the hook runs between the copy and the second look): the copy could
    // pair the file with a log of another state, so it is refused and
    // removed, whatever the change.
    void changedWhileCopied()
    {
        QFETCH(QString, change);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pick")));
        const QString working = dir.filePath(QStringLiteral("work/DAQ.db3"));
        const QString chosen = dir.filePath(QStringLiteral("pick/backup.db3"));
        QVERIFY(MakeDatabase(working, QStringLiteral("live")));
        QVERIFY(MakeDatabase(chosen, QStringLiteral("b")));
        const QString writer = QStringLiteral("writer");
        bool changed = false;
        // The hook holds references to change, chosen, writer and changed, which is why cleanup
        // clears it after the test.
        DatabaseRestore::SetCopyHook([&](const QString &) {
            if (change == QLatin1String("grow")) {
                QStringList rows;
                for (int i = 0; i < 50; ++i)
                    rows << QStringLiteral("insert into ParametersData values ('Q', '%1', '%2')")
                                .arg(i)
                                .arg(QString(400, QLatin1Char('q')));
                // Fifty more rows of 400 characters go through a connection of their own, so the
                // chosen file grows while PrepareCopy is running.
                changed = Exec(chosen, rows);
            } else if (change == QLatin1String("log")) {
                // The writer stays open: its pages are only in the "-wal".
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), writer);
                db.setDatabaseName(chosen);
                QSqlQuery q(db);
                changed = db.open() && q.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"))
                       && q.exec(QStringLiteral("update SystemSet set Data = 'c'"))
                       && QFile::exists(chosen + QStringLiteral("-wal"));
            } else {
                QFile f(chosen);
                const QDateTime written = QFileInfo(chosen).lastModified();
                // Two bytes at the start of page 5 are overwritten in place, so the size stays the
                // same. The modification time is set two seconds past its earlier value, so the
                // size does not reveal the change but the time does.
                changed = f.open(QIODevice::ReadWrite) && f.seek(4096 * 5) && f.write("zz") == 2
                       && f.setFileTime(written.addSecs(2), QFileDevice::FileModificationTime);
            }
        });
        QString copy, why;
        const bool ok = DatabaseRestore::PrepareCopy(chosen, working, copy, why);
        // The connection exists only in the "log" case. It is closed before removal so that Qt
        // does not warn about a connection still in use.
        if (QSqlDatabase::contains(writer)) {
            QSqlDatabase::database(writer).close();
            QSqlDatabase::removeDatabase(writer);
        }
        // changed is checked after the call, so a hook that failed to alter the file fails the
        // test instead of letting the refusal pass unearned.
        QVERIFY(changed);
        QVERIFY(!ok);
        QCOMPARE(why, QStringLiteral("所选文件正在被其他程序修改，请稍后再试。"));
        QVERIFY(copy.isEmpty());
        // No copy is left in work/ after the refusal.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("work"))).entryList(QDir::Files), QStringList{"DAQ.db3"});
    }

    void swapKeepsTheLiveFile()
    {
        QTemporaryDir dir;
        const QString working = dir.filePath(QStringLiteral("DAQ.db3"));
        const QString chosen = dir.filePath(QStringLiteral("backup.db3"));
        QVERIFY(MakeDatabase(working, QStringLiteral("live")));
        QVERIFY(MakeDatabase(chosen, QStringLiteral("backup")));
        QString copy, why, kept;
        QVERIFY(DatabaseRestore::PrepareCopy(chosen, working, copy, why));
        // The fixed time is passed as now and written into the name of the kept file, so the
        // expected names below are exact.
        const QDateTime now(QDate(2025, 7, 28), QTime(14, 3, 5));

        // Another connection still has the live file open in WAL mode: its
        // "-wal" refuses the swap, and nothing changes.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("open"));
            db.setDatabaseName(working);
            QVERIFY(db.open());
            // The insert through this open connection leaves a "-wal" beside the working file,
            // because MakeDatabase set WAL mode.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("insert into AuditLog values ('x', 'y', 'z')")));
            QVERIFY(QFile::exists(working + "-wal"));
            // SwapIn refuses while the "-wal" exists, names it in why, and leaves the prepared
            // copy in place for a retry.
            QVERIFY(!DatabaseRestore::SwapIn(copy, working, now, kept, why));
            QVERIFY2(why.contains(QStringLiteral("DAQ.db3-wal")), qPrintable(why));
            QVERIFY(QFile::exists(copy));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("open"));
        // Closing the connection checkpointed the insert into the working file, which still holds
        // marker "live".
        QCOMPARE(Column(working, QStringLiteral("select Data from SystemSet")), QStringList{"live"});

        QVERIFY2(DatabaseRestore::SwapIn(copy, working, now, kept, why), qPrintable(why));
        QCOMPARE(kept, dir.filePath(QStringLiteral("DAQ_2025_07_28_14_03_05_old.db3")));
        // On success the copy is moved onto the working path, so its own name no longer exists.
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(Column(working, QStringLiteral("select Data from SystemSet")), QStringList{"backup"});
        QCOMPARE(Column(kept, QStringLiteral("select Data from SystemSet")), QStringList{"live"});
        // The kept file holds the live data, including the AuditLog row written while the swap was
        // refused.
        QCOMPARE(Column(kept, QStringLiteral("select count(*) from AuditLog")), QStringList{"1"});
        // A second restore in the same second keeps both former files.
        QVERIFY(DatabaseRestore::PrepareCopy(chosen, working, copy, why));
        QVERIFY(DatabaseRestore::SwapIn(copy, working, now, kept, why));
        // The same now would repeat the kept name, so "_2" is appended instead of overwriting the
        // first kept file.
        QCOMPARE(kept, dir.filePath(QStringLiteral("DAQ_2025_07_28_14_03_05_old_2.db3")));
    }

    void sameFileByCanonicalPath()
    {
        QTemporaryDir dir;
        const QString working = dir.filePath(QStringLiteral("DAQ.db3"));
        QVERIFY(MakeDatabase(working, QStringLiteral("live")));
        QVERIFY(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
        QVERIFY(QFile::link(working, dir.filePath(QStringLiteral("sub/link.db3"))));
        // A path through ".." and a symbolic link both resolve to the working file.
        QVERIFY(DatabaseRestore::IsSameFile(dir.filePath(QStringLiteral("sub/../DAQ.db3")), working));
        QVERIFY(DatabaseRestore::IsSameFile(dir.filePath(QStringLiteral("sub/link.db3")), working));
        // A path that does not exist never counts as the same file, even compared with itself.
        QVERIFY(!DatabaseRestore::IsSameFile(dir.filePath(QStringLiteral("none.db3")), dir.filePath(QStringLiteral("none.db3"))));
        // A hard link is the same file under a name of its own; a copy is not.
        QCOMPARE(::link(QFile::encodeName(working).constData(), QFile::encodeName(dir.filePath("sub/hard.db3")).constData()), 0);
        QVERIFY(DatabaseRestore::IsSameFile(dir.filePath(QStringLiteral("sub/hard.db3")), working));
        QVERIFY(QFile::copy(working, dir.filePath(QStringLiteral("sub/copy.db3"))));
        QVERIFY(!DatabaseRestore::IsSameFile(dir.filePath(QStringLiteral("sub/copy.db3")), working));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSettingsServices)
#include "tst_settings_services.moc"
