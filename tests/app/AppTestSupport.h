#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "DatabaseFixture.h"

// Runs a test in a fresh, empty working directory and goes back afterwards.
class ScratchDir
{
public:
    ScratchDir() : m_old(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    ~ScratchDir() { QDir::setCurrent(m_old); }
    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_old;
};

// Copies the built translation files into the working directory, as run.sh does.
inline bool copyTranslations()
{
    const QString from = qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/app/");
    bool ok = true;
    for (const char *name : {"DAQ_zh.qm", "DAQ_en.qm"}) {
        const QString n = QString::fromLatin1(name);
        QFile::remove(n);
        ok = QFile::copy(from + n, n) && ok;
    }
    return ok;
}

// Output of a command-line tool, or a null string when it cannot run.
inline QString runTool(const QString &program, const QStringList &args)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return QString();
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
