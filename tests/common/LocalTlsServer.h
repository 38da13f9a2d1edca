#pragma once

// What the local TLS servers of the tests share (the SMTP server of the
// e-mail tests, the update server of the update tests): a throw-away
// certificate for localhost and 127.0.0.1 made by openssl, and a Python
// script of the source tree that binds a free port of 127.0.0.1 and prints
// "READY <port>" once it listens. Killed when the object goes.
#include "PythonProgram.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QFile>
#include <QProcess>
#include <QStringList>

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

struct LocalTlsServer
{
    QString Cert, Key;
    quint16 Port = 0;
    std::unique_ptr<QProcess> Process;

    ~LocalTlsServer() { Stop(); }

    void Stop()
    {
        if (Process) {
            Process->kill();
            Process->waitForFinished(5000);
            Process.reset();
        }
    }

protected:
    // Makes the certificate and key in dir and starts the script (a path
    // under the source tree) with them and args; what names the server in
    // the warning when it does not come up.
    bool StartScript(const QString &dir, const QString &script, const QStringList &args, const char *what)
    {
        Cert = dir + "/cert.pem";
        Key = dir + "/key.pem";
        if (!MakeCertificate(Cert, Key))
            return false;
        const QString path = qEnvironmentVariable("DAQ_SOURCE_DIR") + "/" + script;
        if (!QFile::exists(path)) {
            qWarning() << "no" << path;
            return false;
        }
        // The server binds port 0 and names the port it got.
        auto server = std::make_unique<QProcess>();
        server->start(pythonProgram(), QStringList{"-W", "ignore", path, "--cert", Cert, "--key", Key} + args);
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
        qWarning() << what << "did not start:" << server->readAllStandardError();
        return false; // a server that did not start is killed by its QProcess destructor
    }
};
