#pragma once

// The whole content of a database as text, like SQLite's ".dump": every
// schema object with its statement, every row of every table with the type
// of each value, and the user_version. Two equal dumps mean nothing was
// changed; a connection that is closed or cannot read gives a text saying so.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

inline QString DumpDatabase(const QSqlDatabase &db)
{
    if (!db.isOpen())
        return QStringLiteral("<closed>");
    QStringList out;
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select type, name, sql from sqlite_master order by type, name")))
        return QStringLiteral("<unreadable: %1>").arg(q.lastError().text());
    QStringList tables;
    while (q.next()) {
        out << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString() + QLatin1String(": ")
                   + q.value(2).toString();
        if (q.value(0).toString() == QLatin1String("table") && !q.value(1).toString().startsWith(QLatin1String("sqlite_")))
            tables << q.value(1).toString();
    }
    for (const QString &table : tables) {
        QSqlQuery rows(db);
        if (!rows.exec(QStringLiteral("select * from \"%1\"").arg(QString(table).replace(QLatin1Char('"'), QLatin1String("\"\""))))) {
            out << QStringLiteral("<%1 unreadable: %2>").arg(table, rows.lastError().text());
            continue;
        }
        const int n = rows.record().count();
        while (rows.next()) {
            QStringList values;
            for (int i = 0; i < n; ++i) {
                const QVariant v = rows.value(i);
                values << (v.isNull() ? QStringLiteral("NULL") : QString::fromLatin1(v.typeName()) + QLatin1Char(':') + v.toString());
            }
            out << table + QLatin1Char('|') + values.join(QLatin1Char('|'));
        }
    }
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        out << QStringLiteral("user_version ") + q.value(0).toString();
    return out.join(QLatin1Char('\n'));
}

// The same for a file in a writable folder, through a connection of its own
// (read-write, so a WAL-mode file gets no "-wal" or "-shm" left beside it).
inline QString DumpDatabaseFile(const QString &file)
{
    const QString name = QStringLiteral("dump");
    QString out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.open();
        out = DumpDatabase(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}
