#pragma once

// The local update server of the update tests: update_server.py (Python
// standard library) on a free port of 127.0.0.1 over TLS, with a throw-away
// certificate for 127.0.0.1 made by openssl. Its answers come from a routes
// file the test rewrites; every request is logged. Killed when the object
// goes.

#include "LocalTlsServer.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

struct UpdateTestServer : LocalTlsServer
{
    QString Routes, Log;

    bool Start(const QString &dir)
    {
        Routes = dir + "/routes.json";
        Log = dir + "/requests.jsonl";
        SetRoutes(QJsonObject());
        return StartScript(dir, "tests/settings/update_server.py", {"--routes", Routes, "--log", Log},
                           "update server");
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
