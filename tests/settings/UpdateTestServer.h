#pragma once

// The local update server of the update tests: update_server.py (Python
// standard library) on a free port of 127.0.0.1 over TLS, with a throw-away
// certificate for 127.0.0.1 made by openssl. Its answers come from a routes
// file the test rewrites; every request is logged. Killed when the object
// goes.

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTcpServer>

#include <memory>

inline bool MakeCertificate(const QString &cert, const QString &key)
{
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                              "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=localhost", "-addext",
                              "subjectAltName=DNS:localhost,IP:127.0.0.1"});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        qWarning() << "openssl failed:" << openssl.readAllStandardError();
        return false;
    }
    return true;
}

struct UpdateTestServer
{
    QString Cert, Key, Routes, Log;
    quint16 Port = 0;
    std::unique_ptr<QProcess> Process;

    ~UpdateTestServer() { Stop(); }

    bool Start(const QString &dir)
    {
        Cert = dir + "/cert.pem";
        Key = dir + "/key.pem";
        Routes = dir + "/routes.json";
        Log = dir + "/requests.jsonl";
        if (!MakeCertificate(Cert, Key))
            return false;
        SetRoutes(QJsonObject());
        const QString script = QString::fromLocal8Bit(qgetenv("DAQ_SOURCE_DIR")) + "/tests/settings/update_server.py";
        const QString python =
            QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
        // The server binds port 0 and names the port it got.
        auto server = std::make_unique<QProcess>();
        server->start(python, {"-W", "ignore", script, "--cert", Cert, "--key", Key, "--routes", Routes,
                               "--log", Log});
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
        qWarning() << "update server did not start:" << server->readAllStandardError();
        return false;
    }

    void Stop()
    {
        if (Process) {
            Process->kill();
            Process->waitForFinished(5000);
            Process.reset();
        }
    }

    QString Url(const QString &path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(Port).arg(path); }

    void SetRoutes(const QJsonObject &routes) const
    {
        QFile f(Routes + ".tmp");
        if (f.open(QIODevice::WriteOnly))
            f.write(QJsonDocument(routes).toJson());
        f.close();
        QFile::remove(Routes);
        QFile::rename(Routes + ".tmp", Routes);
    }

    // Paths (with query) of the requests received so far.
    QStringList Requests() const
    {
        QStringList out;
        QFile f(Log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray &line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object().value("path").toString();
        return out;
    }
};
