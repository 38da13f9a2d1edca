#pragma once

// The local SMTP server of the e-mail tests: smtp_server.py (Debian's
// aiosmtpd) on a free port of 127.0.0.1 over implicit TLS, with a throw-away
// certificate for localhost made by openssl. Killed when the object goes.

#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpSocket>

#include <memory>

// A port of 127.0.0.1 that refuses connections: bound but never listening,
// and held while the object lives, so no server of another test takes it.
struct RefusingLocalPort
{
    QTcpSocket Socket;
    RefusingLocalPort() { Socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 Port() const { return Socket.localPort(); }
};

struct TestSmtpServer
{
    QString Cert, Key, Out;
    quint16 Port = 0;
    std::unique_ptr<QProcess> Process;

    ~TestSmtpServer() { Stop(); }

    // dir: where certificate, key and received mails go.
    bool Start(const QString &dir, const QString &user, const QByteArray &password, const QStringList &refuse)
    {
        Cert = dir + "/cert.pem";
        Key = dir + "/key.pem";
        Out = dir + "/received.jsonl";
        QProcess openssl;
        openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                  "-nodes", "-keyout", Key, "-out", Cert, "-days", "2", "-subj", "/CN=localhost",
                                  "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1"});
        if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
            qWarning() << "openssl failed:" << openssl.readAllStandardError();
            return false;
        }
        const QString script =
            QString::fromLocal8Bit(qgetenv("DAQ_SOURCE_DIR")) + "/tests/acquisition/smtp_server.py";
        if (!QFile::exists(script)) {
            qWarning() << "no" << script;
            return false;
        }
        // Debian's interpreter carries python3-aiosmtpd; another python3 on PATH may not.
        const QString python =
            QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        // The server binds port 0 and names the port it got.
        auto server = std::make_unique<QProcess>();
        QStringList args{"-W", "ignore", script, "--cert", Cert, "--key", Key, "--user", user,
                         "--password", QString::fromLatin1(password), "--out", Out};
        for (const QString &r : refuse)
            args << "--refuse" << r;
        server->start(python, args);
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && server->state() != QProcess::NotRunning) {
            if (server->canReadLine() || server->waitForReadyRead(100)) {
                const QList<QByteArray> words = server->readLine().trimmed().split(' ');
                if (words.size() == 2 && words[0] == "READY" && (Port = quint16(words[1].toUInt())) != 0) {
                    Process = std::move(server);
                    return true;
                }
            }
        }
        qWarning() << "SMTP server did not start:" << server->readAllStandardError();
        return false; // a server that did not start is killed by its QProcess destructor
    }

    void Stop()
    {
        if (Process) {
            Process->kill();
            Process->waitForFinished(5000);
            Process.reset();
        }
    }

    QList<QJsonObject> Received() const
    {
        QList<QJsonObject> out;
        QFile f(Out);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
};
