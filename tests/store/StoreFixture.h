/*
 * StoreFixture opens a SQLite file in a temporary directory on Qt's default connection, optionally
 * creating tables through ToolSqlUp, and its static helpers run SQL on that same connection.
 * LogCapture swaps in its own Qt message handler while alive, gathering messages into shared
 * static storage and restoring the earlier handler when destroyed.
 */
#pragma once

#include <QDebug>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include "ToolSqlUp.h"

// A fresh "DAQ.db3" in a temporary folder, open on the default connection,
// with all eight tables.
class StoreFixture
{
public:
    StoreFixture(bool createTables = true)
    {
        path = dir.path() + QStringLiteral("/DAQ.db3");
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(path);
        db.open();
        // With false, the file stays open but has no tables.
        if (createTables)
            ToolSqlUp().createMissingTables();
    }
    ~StoreFixture()
    {
        {
            // This handle lives in its own scope so no copy remains when removeDatabase runs;
            // false avoids reopening the connection.
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    static bool exec(const QString &sql)
    {
        // A query with no database given runs on the default connection opened above.
        QSqlQuery q;
        return q.exec(sql);
    }
    static QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q;
        // A failing query returns an empty list, just like one with no rows; only column 0 is
        // read.
        if (q.exec(sql))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }
    QTemporaryDir dir;
    QString path;
};

// Collects every message while alive (the store logs through qDebug).
class LogCapture
{
public:
    // Clears lines left by earlier captures and keeps the previous handler for the destructor.
    LogCapture() { s_lines().clear(); s_prev() = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(s_prev()); }
    QStringList lines() const { QMutexLocker l(&s_lock()); return s_lines(); }
    bool contains(const QString &part) const
    {
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }

private:
    // Type and context are dropped; the lock guards against messages from other threads.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        QMutexLocker l(&s_lock());
        s_lines() << msg;
    }
    // Statics stand in for members because the handler is a plain function with no instance.
    static QStringList &s_lines() { static QStringList l; return l; }
    static QMutex &s_lock() { static QMutex m; return m; }
    static QtMessageHandler &s_prev() { static QtMessageHandler h = nullptr; return h; }
};
