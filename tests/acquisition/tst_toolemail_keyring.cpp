// The alarm e-mail in the program's own form: mail settings from config.ini,
// the password from a real Secret Service keyring (gnome-keyring-daemon on a
// private D-Bus session bus started here, with a throw-away home), the mail
// to the local SMTP server over verified TLS.
#include <QDirIterator>
#include <QEventLoop>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <qt5keychain/keychain.h>

#include "EmailSecretSource.h"
#include "ToolEmail.h"
#include "tst_toolemail_server.h"

namespace {

const QString kAccount = QStringLiteral("alarm@daq.test");
const QByteArray kPassword = "zxcvbnmlkjhgfdsa";

// Runs one keychain job to its end on this thread; false on error or timeout.
bool RunJob(QKeychain::Job &job, int timeoutMs = 5000)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!done)
        loop.exec();
    return done && job.error() == QKeychain::NoError;
}

QString FindProgram(const QString &name)
{
    for (const char *dir : {"/usr/bin", "/bin", "/usr/local/bin"})
        if (QFile::exists(QString::fromLatin1(dir) + "/" + name))
            return QString::fromLatin1(dir) + "/" + name;
    return QString();
}

} // namespace

class TestToolEmailKeyring : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_Dir;
    TestSmtpServer m_Smtp;
    std::unique_ptr<QProcess> m_Bus;
    std::unique_ptr<QProcess> m_Keyring;

    void writeConfig()
    {
        QSettings ini(QDir::current().filePath("config.ini"), QSettings::IniFormat);
        ini.setValue("Email/Server", "localhost");
        ini.setValue("Email/Port", m_Smtp.Port);
        ini.setValue("Email/Account", kAccount);
        ini.setValue("Email/CaFile", m_Smtp.Cert);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_Dir.isValid());
        const QString dbus = FindProgram("dbus-daemon");
        const QString keyring = FindProgram("gnome-keyring-daemon");
        if (dbus.isEmpty())
            QSKIP("dbus-daemon is not installed (package dbus-daemon)");
        if (keyring.isEmpty())
            QSKIP("gnome-keyring-daemon is not installed (package gnome-keyring)");

        // Both daemons get a home and runtime folder of their own, so no
        // keyring of the machine's user is touched.
        QVERIFY(QDir(m_Dir.path()).mkpath("home"));
        QVERIFY(QDir(m_Dir.path()).mkpath("run"));
        QFile::setPermissions(m_Dir.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", m_Dir.filePath("home"));
        env.insert("XDG_RUNTIME_DIR", m_Dir.filePath("run"));
        env.insert("XDG_DATA_HOME", m_Dir.filePath("home/.local/share"));
        env.remove("DBUS_SESSION_BUS_ADDRESS");

        // A session bus that starts no service by itself. The system's
        // session configuration would start a keyring daemon of its own
        // (without the unlock password, so without a login collection) for
        // the first keychain job that comes before this test's daemon holds
        // the Secret Service name; on a busy machine that one won the name.
        const QString config = m_Dir.filePath("bus.conf");
        {
            QFile f(config);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type>\n<listen>unix:path="
                    + m_Dir.filePath("run/bus").toUtf8().toPercentEncoding("/")
                    + "</listen>\n<auth>EXTERNAL</auth>\n"
                      "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                      "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>\n</busconfig>\n");
        }

        // The whole set-up has 10 s; past that the test gives up and says
        // which part did not come up.
        QDeadlineTimer limit(10000);
        // Each daemon runs under a shell that ends it when its standard input
        // closes: also when this test dies before its clean-up.
        m_Bus = std::make_unique<QProcess>();
        m_Bus->setProcessEnvironment(env);
        m_Bus->start("/bin/sh", {"-c", "\"$0\" --config-file=\"$1\" --nofork --print-address=1 & d=$!; "
                                       "read x; kill $d",
                                 dbus, config});
        QByteArray address;
        while (address.isEmpty() && !limit.hasExpired() && m_Bus->state() != QProcess::NotRunning)
            if (m_Bus->canReadLine() || m_Bus->waitForReadyRead(100))
                address = m_Bus->readLine().trimmed();
        QVERIFY2(!address.isEmpty(), qPrintable("the private session bus did not start within 10 s: "
                                                + QString::fromLocal8Bit(m_Bus->readAllStandardError())));
        // Before the first keychain job: the process's session bus is the private one.
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromLatin1(address));

        // The daemon makes the login keyring with the password it reads and
        // unlocks it; it is up once it takes the mail password (until it
        // holds its bus name, a job fails at once).
        m_Keyring = std::make_unique<QProcess>();
        m_Keyring->setProcessEnvironment(env);
        m_Keyring->start("/bin/sh", {"-c", "printf keyring-unlock-word | \"$0\" --foreground --unlock "
                                           "--components=secrets & k=$!; read x; kill $k",
                                     keyring});
        QVERIFY2(m_Keyring->waitForStarted(int(qMax<qint64>(1, limit.remainingTime()))),
                 "gnome-keyring-daemon did not start");
        bool stored = false;
        QString error;
        while (!stored && !limit.hasExpired() && m_Keyring->state() != QProcess::NotRunning) {
            QKeychain::WritePasswordJob write(KeychainSecretSource::KeyringService);
            write.setInsecureFallback(false);
            write.setKey(kAccount);
            write.setBinaryData(kPassword);
            stored = RunJob(write, int(qBound<qint64>(1, limit.remainingTime(), 3000)));
            error = write.errorString();
            if (!stored)
                QTest::qWait(100);
        }
        QVERIFY2(stored, qPrintable(QStringLiteral("the keyring took no password within 10 s (%1); daemon: %2")
                                        .arg(error.isEmpty() ? QStringLiteral("no answer") : error,
                                             QString::fromLocal8Bit(m_Keyring->readAllStandardError()).trimmed())));

        QVERIFY2(m_Smtp.Start(m_Dir.path(), kAccount, kPassword, {}), "the test SMTP server did not come up");
        QVERIFY(QDir::setCurrent(m_Dir.path()));
        writeConfig();
    }

    void cleanupTestCase()
    {
        m_Smtp.Stop();
        for (auto *p : {m_Keyring.get(), m_Bus.get()})
            if (p) {
                p->closeWriteChannel(); // the shell ends its daemon
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(5000);
            }
        m_Keyring.reset();
        m_Bus.reset();
    }

    void readsThePasswordFromTheKeyring()
    {
        KeychainSecretSource source;
        QByteArray secret;
        QString reason;
        QVERIFY2(source.ReadSecret(kAccount, secret, reason), qPrintable(reason));
        QCOMPARE(secret, kPassword);
        QVERIFY(!source.ReadSecret("other@daq.test", secret, reason));
        QVERIFY(secret.isEmpty());
        QVERIFY(!reason.isEmpty());
    }

    // ToolEmail() as the program builds it, then the queue's own factory on
    // its worker thread.
    void programFormSendsMail()
    {
        {
            ToolEmail mail;
            QVERIFY2(mail.IsReady(), qPrintable(mail.LastError()));
            QVERIFY(mail.SendMails({"a@daq.test"}, QStringLiteral("异常通知"), QStringLiteral("1-1 高于上限:30.000")));
        }
        // One queue per run, each with a worker thread of its own: the keyring
        // must answer the second run's worker as it did the first's.
        for (int run = 0; run < 2; ++run) {
            ToolEmailQueue queue;
            QSignalSpy spy(&queue, &ToolEmailQueue::Email_signals);
            queue.Enqueue({"b@daq.test"}, QStringLiteral("异常通知"), QStringLiteral("1-2 低于下限:-0.001"));
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 20000);
            QVERIFY2(spy.at(0).at(0).toBool(), qPrintable(spy.at(0).at(1).toString()));
        }

        const QList<QJsonObject> got = m_Smtp.Received();
        QCOMPARE(got.size(), 3);
        QCOMPARE(got[0].value("rcpt_tos").toArray().first().toString(), QStringLiteral("a@daq.test"));
        QCOMPARE(got[1].value("body").toString(), QStringLiteral("1-2 低于下限:-0.001\r\n"));
        QCOMPARE(got[1].value("subject").toString(), QStringLiteral("异常通知"));

        // The password is nowhere in the clear: not in config.ini, not in the
        // keyring's own files.
        QDirIterator it(m_Dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                QVERIFY2(!f.readAll().contains(kPassword), qPrintable(f.fileName()));
        }
    }
};

QTEST_MAIN(TestToolEmailKeyring)
#include "tst_toolemail_keyring.moc"
