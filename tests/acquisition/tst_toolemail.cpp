// Alarm e-mail against a real SMTP server over implicit TLS on 127.0.0.1
// (tests/acquisition/smtp_server.py on Debian's aiosmtpd) with a throw-away
// certificate made here and trusted through the CaFile setting only.
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "DatabaseFixture.h"
#include "EmailSecretSource.h"
#include "LogCapture.h"
#include "Tool.h"
#include "ToolEmail.h"
#include "ToolSqlUp.h"
#include "tst_toolemail_server.h"

namespace {

const QString kAccount = QStringLiteral("alarm@daq.test");
const QByteArray kPassword = "qwertyuiopasdfgh";
const QString kRefused = QStringLiteral("nobody@daq.test");

class FakeSecrets : public EmailSecretSource
{
public:
    FakeSecrets(QByteArray secret, QString failure = QString()) : m_Secret(secret), m_Failure(failure) {}
    bool ReadSecret(const QString &account, QByteArray &secret, QString &reason) override
    {
        ++Calls;
        LastAccount = account;
        if (!m_Failure.isEmpty()) {
            reason = m_Failure;
            return false;
        }
        secret = m_Secret;
        return true;
    }
    int Calls = 0;
    QString LastAccount;

private:
    QByteArray m_Secret;
    QString m_Failure;
};

} // namespace

class TestToolEmail : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    // Every message of the process, to prove no secret is ever logged.
    std::unique_ptr<LogCapture> m_Log;
    std::unique_ptr<DatabaseFixture> m_Db;
    TestSmtpServer m_Server;
    quint16 m_Port = 0;
    QString m_Cert, m_Out;

    ToolEmail::Settings settings(quint16 port = 0) const
    {
        ToolEmail::Settings s;
        s.Server = QStringLiteral("localhost");
        s.Port = port ? port : m_Port;
        s.Account = kAccount;
        s.CaFile = m_Cert;
        s.ConnectTimeoutMs = 5000;
        s.ReplyTimeoutMs = 5000;
        return s;
    }

    QList<QJsonObject> received() const { return m_Server.Received(); }

    QStringList recipientsReceived() const
    {
        QStringList out;
        for (const QJsonObject &m : received())
            for (const QJsonValue &r : m.value("rcpt_tos").toArray())
                out << r.toString();
        return out;
    }

    void noSecretLogged()
    {
        for (const QString &line : m_Log->lines()) {
            QVERIFY2(!line.contains(QString::fromLatin1(kPassword)), qPrintable(line));
            QVERIFY2(!line.contains(QString::fromLatin1(kPassword.toBase64())), qPrintable(line));
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        m_Log.reset(new LogCapture(LogCapture::PassOn));
        QVERIFY2(m_Server.Start(m_Dir.path(), kAccount, kPassword, {kRefused}),
                 "the test SMTP server did not come up");
        m_Port = m_Server.Port;
        m_Cert = m_Server.Cert;
        m_Out = m_Server.Out;

        // Notification rows of the mail queue go to a real database file.
        QVERIFY(QDir::setCurrent(m_Dir.path()));
        m_Db.reset(new DatabaseFixture(0, m_Dir.path()));
        QVERIFY(m_Db->isReady());
    }

    void cleanupTestCase()
    {
        m_Server.Stop();
        m_Db.reset();
        m_Log.reset();
    }

    void init()
    {
        QFile::remove(m_Out);
        m_Log->clear();
    }

    void successWithHeadersAndBody()
    {
        FakeSecrets secrets(kPassword);
        const QString subject = QStringLiteral("异常通知");
        // Builder's CR LF lines, a lone LF, and lines that would end DATA or
        // lose a point without dot-stuffing.
        const QString body = QStringLiteral("2026-05-04 08:30:00\r\n1-3 低于下限:19.500\n.\r\n.hidden\r\n2-101 高于上限:120.000");
        {
            ToolEmail mail(settings(), &secrets);
            QVERIFY2(mail.IsReady(), qPrintable(mail.LastError()));
            QCOMPARE(secrets.LastAccount, kAccount);
            QVERIFY(mail.SendMails({"a@daq.test", " b@daq.test "}, subject, body));
            QCOMPARE(mail.LastError(), QString());
        }
        const QList<QJsonObject> got = received();
        QCOMPARE(got.size(), 2);
        const QStringList to{"a@daq.test", "b@daq.test"};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject &m = got[i];
            QCOMPARE(m.value("mail_from").toString(), kAccount);
            QCOMPARE(m.value("rcpt_tos").toArray().first().toString(), to[i]);
            QCOMPARE(m.value("subject").toString(), subject);
            QCOMPARE(m.value("from").toString(), "Orvane <" + kAccount + ">");
            QCOMPARE(m.value("to").toString(), to[i]);
            QCOMPARE(m.value("mime_version").toString(), QStringLiteral("1.0"));
            QCOMPARE(m.value("content_type").toString(), QStringLiteral("text/plain"));
            QCOMPARE(m.value("charset").toString(), QStringLiteral("utf-8"));
            QVERIFY(!m.value("date").toString().isEmpty());
            QVERIFY(m.value("message_id").toString().endsWith("@daq.test>"));
            QCOMPARE(m.value("body").toString(),
                     QStringLiteral("2026-05-04 08:30:00\r\n1-3 低于下限:19.500\r\n.\r\n.hidden\r\n2-101 "
                                    "高于上限:120.000\r\n"));
            // The raw header carries no 8-bit byte: the subject is encoded.
            const QString raw = m.value("raw").toString();
            const QString header = raw.left(raw.indexOf("\r\n\r\n"));
            QVERIFY(!header.contains(subject));
            QVERIFY(header.contains("Subject: =?UTF-8?B?"));
        }
        noSecretLogged();
    }

    void emptyRecipientsInList()
    {
        FakeSecrets secrets(kPassword);
        ToolEmail mail(settings(), &secrets);
        QVERIFY(mail.IsReady());
        QVERIFY(mail.SendMails({}, "s", "b")); // nothing to send, nothing wrong
        QVERIFY(!mail.SendMails({"a@daq.test", "", "c@daq.test"}, "s", "b"));
        QVERIFY(mail.LastError().contains(QStringLiteral("收件人地址为空")));
        // The empty part of the stored list does not cost the others their mail.
        QCOMPARE(recipientsReceived(), (QStringList{"a@daq.test", "c@daq.test"}));
        // A malformed address never reaches the wire.
        QVERIFY(!mail.SendMails({"x@daq.test>\r\nRCPT TO:<evil@daq.test"}, "s", "b"));
        QCOMPARE(recipientsReceived().size(), 2);
    }

    void refusedLogin()
    {
        FakeSecrets secrets("wrongwrongwrongw");
        ToolEmail mail(settings(), &secrets);
        QVERIFY(!mail.IsReady());
        QVERIFY2(mail.LastError().contains("AUTH password") && mail.LastError().contains("535"),
                 qPrintable(mail.LastError()));
        QVERIFY(!mail.SendMails({"a@daq.test"}, "s", "b"));
        QVERIFY(received().isEmpty());
        for (const QString &line : m_Log->lines())
            QVERIFY2(!line.contains("wrongwrongwrongw") && !line.contains(QByteArray("wrongwrongwrongw").toBase64()),
                     qPrintable(line));
    }

    void refusedRecipient()
    {
        FakeSecrets secrets(kPassword);
        ToolEmail mail(settings(), &secrets);
        QVERIFY(mail.IsReady());
        QVERIFY(!mail.SendMails({"a@daq.test", kRefused, "c@daq.test"}, "s", "b"));
        QVERIFY2(mail.LastError().contains("RCPT TO") && mail.LastError().contains("550"),
                 qPrintable(mail.LastError()));
        // The session goes on after the refusal.
        QCOMPARE(recipientsReceived(), (QStringList{"a@daq.test", "c@daq.test"}));
        QVERIFY(mail.IsReady());
    }

    void unreachableServer()
    {
        RefusingLocalPort refusing;
        QVERIFY(refusing.Port() != 0);
        FakeSecrets secrets(kPassword);
        // A refused connection is a failure at once, not at the end of the
        // connect wait: that wait is made longer than the test may take.
        ToolEmail::Settings s = settings(refusing.Port());
        s.ConnectTimeoutMs = 10 * 60 * 1000;
        QElapsedTimer clock;
        clock.start();
        ToolEmail mail(s, &secrets);
        QVERIFY(!mail.IsReady());
        QVERIFY2(mail.LastError().startsWith(QStringLiteral("连接失败: ")), qPrintable(mail.LastError()));
        QVERIFY(!mail.SendMails({"a@daq.test"}, "s", "b"));
        QVERIFY(clock.elapsed() < s.ConnectTimeoutMs);
    }

    // A server that accepts the connection and then says nothing: the
    // handshake wait ends at its deadline with a failure, not a hang.
    void silentServerTimesOut()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        FakeSecrets secrets(kPassword);
        ToolEmail::Settings s = settings(silent.serverPort());
        s.ConnectTimeoutMs = 300;
        QElapsedTimer clock;
        clock.start();
        ToolEmail mail(s, &secrets);
        QVERIFY(!mail.IsReady());
        QVERIFY2(mail.LastError().startsWith(QStringLiteral("加密连接失败: ")), qPrintable(mail.LastError()));
        // The set wait ended it, not the default one of 30 s.
        QVERIFY2(clock.elapsed() >= s.ConnectTimeoutMs && clock.elapsed() < ToolEmail::Settings().ConnectTimeoutMs,
                 qPrintable(QString::number(clock.elapsed())));
    }

    // Verification stays on: without the test CA the server is not trusted.
    void untrustedCertificateRefused()
    {
        FakeSecrets secrets(kPassword);
        ToolEmail::Settings s = settings();
        s.CaFile.clear();
        ToolEmail mail(s, &secrets);
        QVERIFY(!mail.IsReady());
        QVERIFY2(mail.LastError().startsWith(QStringLiteral("加密连接失败: ")), qPrintable(mail.LastError()));
        QCOMPARE(secrets.Calls, 1);
        QVERIFY(received().isEmpty());
    }

    void notConfigured()
    {
        FakeSecrets noKeyring(QByteArray(), QStringLiteral("no keyring"));
        ToolEmail mail(settings(), &noKeyring);
        QVERIFY(!mail.IsReady());
        QCOMPARE(mail.LastError(), QStringLiteral("邮件未配置: no keyring"));

        FakeSecrets secrets(kPassword);
        ToolEmail::Settings s = settings();
        s.Server.clear();
        ToolEmail noServer(s, &secrets);
        QVERIFY(!noServer.IsReady());
        QVERIFY(noServer.LastError().startsWith(QStringLiteral("邮件未配置")));
        QCOMPARE(secrets.Calls, 0); // nothing asked of the keyring without a server
    }

    // The program's own form: no config.ini here, and the system keyring of
    // a test machine holds no mail password (or there is no keyring at all):
    // both end as "not configured", in bounded time.
    void programFormNotConfigured()
    {
        QFile::remove(m_Dir.filePath("config.ini"));
        ToolEmail mail;
        QVERIFY(!mail.IsReady());
        QVERIFY(mail.LastError().startsWith(QStringLiteral("邮件未配置")));

        KeychainSecretSource keyring(3000);
        QByteArray secret;
        QString reason;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!keyring.ReadSecret(QStringLiteral("nobody-%1@daq.test").arg(QCoreApplication::applicationPid()),
                                    secret, reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(secret.isEmpty());
        // Bounded by its own wait (with a loaded machine's allowance).
        QVERIFY2(clock.elapsed() < 10 * 3000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!keyring.ReadSecret(QString(), secret, reason));
    }

    void settingsFromConfigIni()
    {
        const QString ini = m_Dir.filePath("config.ini");
        {
            QSettings w(ini, QSettings::IniFormat);
            w.setValue("Email/Server", "smtp.daq.test");
            w.setValue("Email/Account", kAccount);
            w.setValue("Email/CaFile", "/tmp/ca.pem");
        }
        ToolEmail::Settings s = ToolEmail::LoadSettings(ini);
        QCOMPARE(s.Server, QStringLiteral("smtp.daq.test"));
        QCOMPARE(s.Port, quint16(465));
        QCOMPARE(s.Account, kAccount);
        QCOMPARE(s.Name, QStringLiteral("Orvane"));
        QCOMPARE(s.CaFile, QStringLiteral("/tmp/ca.pem"));
        QVERIFY(s.IsConfigured());
        {
            QSettings w(ini, QSettings::IniFormat);
            w.setValue("Email/Port", "70000");
        }
        QVERIFY(!ToolEmail::LoadSettings(ini).IsConfigured());
        QVERIFY(!ToolEmail::LoadSettings(m_Dir.filePath("missing.ini")).IsConfigured());
    }

    // One queue, mails sent in order on its worker; failures become
    // notification rows on the GUI thread.
    void queueSendsAndReports()
    {
        FakeSecrets good(kPassword);
        const ToolEmail::Settings s = settings();
        std::atomic<bool> refuse{false};
        ToolEmailQueue queue(nullptr, [&](const std::atomic<bool> *cancel) {
            static FakeSecrets bad("wrongwrongwrongw");
            return std::make_unique<ToolEmail>(s, refuse ? &bad : &good, cancel);
        });
        QSignalSpy spy(&queue, &ToolEmailQueue::Email_signals);
        queue.Enqueue({"a@daq.test"}, "one", "first");
        queue.Enqueue({"b@daq.test"}, "two", "second");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 15000);
        QVERIFY(spy.at(0).at(0).toBool() && spy.at(1).at(0).toBool());
        QCOMPARE(received().size(), 2);
        QCOMPARE(received().at(0).value("subject").toString(), QStringLiteral("one"));
        QCOMPARE(received().at(1).value("body").toString(), QStringLiteral("second\r\n"));
        QCOMPARE(queue.Pending(), 0);

        QTRY_COMPARE(queue.Pending(), 0);
        refuse = true;
        queue.Enqueue({"c@daq.test"}, "three", "third");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 3, 15000);
        QVERIFY(!spy.at(2).at(0).toBool());
        QVERIFY(spy.at(2).at(1).toString().contains("535"));
        QList<Tool::Struct_AuditLog> rows;
        QTRY_VERIFY_WITH_TIMEOUT(Tool::getAuditLog(rows, QString(), QString(), QString()) && !rows.isEmpty(), 5000);
        QCOMPARE(rows.last().Type, QStringLiteral("通讯异常"));
        QVERIFY(rows.last().Content.contains("535"));
        noSecretLogged();
    }

    // A server that accepts the connection and never answers: the queue
    // keeps at most its bound of mails (the newest), and closing it cancels
    // the session at once instead of waiting out its timeouts. Every mail
    // that was not sent is counted in one notification.
    void queueClosesWhileServerStalls()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        FakeSecrets good(kPassword);
        ToolEmail::Settings s = settings(silent.serverPort());
        // Waits longer than the test may take: closing must not wait them out.
        s.ConnectTimeoutMs = 10 * 60 * 1000;
        s.ReplyTimeoutMs = 10 * 60 * 1000;
        std::atomic<bool> started{false};
        QStringList notes;
        QElapsedTimer clock;
        {
            ToolEmailQueue queue(nullptr, [&](const std::atomic<bool> *cancel) {
                started = true;
                return std::make_unique<ToolEmail>(s, &good, cancel);
            }, 2);
            queue.SetNotificationSink([&](const QString &type, const QString &content) {
                notes << type + QLatin1Char('|') + content;
            });
            QSignalSpy spy(&queue, &ToolEmailQueue::Email_signals);
            queue.Enqueue({"a@daq.test"}, "stalled", "x");
            QTRY_VERIFY(started.load());
            QTRY_VERIFY(silent.hasPendingConnections() || silent.waitForNewConnection(50));
            for (const char *subject : {"pushed out 1", "pushed out 2", "waiting 1", "waiting 2"})
                queue.Enqueue({"b@daq.test"}, subject, "y");
            QCOMPARE(queue.Pending(), 1 + 2);
            QCOMPARE(queue.Dropped(), 2);
            clock.start();
        }
        QVERIFY2(clock.elapsed() < s.ReplyTimeoutMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(notes, QStringList{QStringLiteral("通讯异常|5封报警邮件未能发送。")});
        bool loggedUnsent = false, loggedPushedOut = false;
        for (const QString &line : m_Log->lines()) {
            loggedUnsent = loggedUnsent || (line.contains("not sent") && line.contains("waiting 2"));
            loggedPushedOut = loggedPushedOut || (line.contains("queue is full") && line.contains("pushed out 1"));
        }
        QVERIFY(loggedUnsent);
        QVERIFY(loggedPushedOut);
    }
};

QTEST_MAIN(TestToolEmail)
#include "tst_toolemail.moc"
