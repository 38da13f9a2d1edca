#pragma once

// Database fixtures shared by the tests of every folder: a fresh "DAQ.db3"
// on the program's default connection, and a second connection on a file for
// looking at what the program wrote.
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

#include "Tool.h"
#include "ToolSqlUp.h"

// A fresh "DAQ.db3", open on the default connection while the fixture lives,
// in a temporary folder of its own or in the folder given, with all eight
// tables unless NoTables is asked for.
class DatabaseFixture
{
public:
    enum Option {
        NoTables = 1,      // an empty file (tests of table creation)
        WriteAheadLog = 2, // journal mode as the program opens its database
    };

    explicit DatabaseFixture(int options = 0, const QString &folder = QString())
    {
        if (folder.isEmpty())
            m_Dir.reset(new QTemporaryDir);
        m_Folder = folder.isEmpty() ? m_Dir->path() : folder;
        path = file(QStringLiteral("DAQ.db3"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(path);
        m_Ok = db.open();
        if (m_Ok && !(options & NoTables))
            m_Ok = ToolSqlUp().createMissingTables();
        if (m_Ok && (options & WriteAheadLog))
            m_Ok = Tool::useWriteAheadLog(db);
    }
    ~DatabaseFixture()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(QLatin1String(QSqlDatabase::defaultConnection), false);
            db.close();
        }
        QSqlDatabase::removeDatabase(QLatin1String(QSqlDatabase::defaultConnection));
    }
    DatabaseFixture(const DatabaseFixture &) = delete;
    DatabaseFixture &operator=(const DatabaseFixture &) = delete;

    // The file opened, and the tables and journal mode asked for are there.
    bool isReady() const { return m_Ok; }
    // A file beside the database.
    QString file(const QString &name) const { return QDir(m_Folder).filePath(name); }

    // A statement on the default connection.
    static bool exec(const QString &sql)
    {
        QSqlQuery q;
        return q.exec(sql);
    }
    // The first column of every row of a query on the default connection.
    static QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q;
        if (q.exec(sql))
            while (q.next())
                out << q.value(0).toString();
        return out;
    }

    QString path;

private:
    std::unique_ptr<QTemporaryDir> m_Dir;
    QString m_Folder;
    bool m_Ok = false;
};

// A second connection on a database file, for checking what the program wrote.
class Inspect
{
public:
    explicit Inspect(const QString &file, const QString &name = QStringLiteral("inspect"))
        : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~Inspect()
    {
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QStringList column(const QString &sql)
    {
        QStringList out;
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql))
            return {QStringLiteral("<error: %1>").arg(q.lastError().text())};
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    bool exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private:
    QString m_name;
};
