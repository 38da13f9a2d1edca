#pragma once

// The local SMTP server of the e-mail tests: smtp_server.py (Debian's
// aiosmtpd) on a free port of 127.0.0.1 over implicit TLS, with a throw-away
// certificate for localhost made by openssl. Killed when the object goes.

#include "LocalTlsServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

// A port of 127.0.0.1 that refuses connections: bound but never listening,
// and held while the object lives, so no server of another test takes it.
struct RefusingLocalPort
{
    QTcpSocket Socket;
    RefusingLocalPort() { Socket.bind(QHostAddress(QHostAddress::LocalHost), 0); }
    quint16 Port() const { return Socket.localPort(); }
};

struct TestSmtpServer : LocalTlsServer
{
    QString Out;

    // dir: where certificate, key and received mails go.
    bool Start(const QString &dir, const QString &user, const QByteArray &password, const QStringList &refuse)
    {
        Out = dir + "/received.jsonl";
        QStringList args{"--user", user, "--password", QString::fromLatin1(password), "--out", Out};
        for (const QString &r : refuse)
            args << "--refuse" << r;
        return StartScript(dir, "tests/acquisition/smtp_server.py", args, "SMTP server");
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
