#pragma once

#include "PythonProgram.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

inline QString xlsxScript(const QString &name)
{
    return qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/xlsx/") + name;
}

// Runs a Python script of tests/xlsx; false with its error output when it fails.
inline bool runPython(const QStringList &args, QByteArray *out, QString *error)
{
    QProcess p;
    p.start(pythonProgram(), args);
    if (!p.waitForStarted(30000)) {
        *error = QStringLiteral("python did not start: ") + p.errorString();
        return false;
    }
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished(5000);
        *error = QStringLiteral("python did not finish");
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

// What openpyxl reads from a workbook (see xlsx_inspect.py).
inline QJsonObject inspectWorkbook(const QString &path, QString *error)
{
    QByteArray out;
    if (!runPython({xlsxScript(QStringLiteral("xlsx_inspect.py")), path}, &out, error))
        return QJsonObject();
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = pe.errorString();
        return QJsonObject();
    }
    return doc.object();
}

inline bool makeForeignWorkbook(const QString &kind, const QString &path, QString *error)
{
    return runPython({xlsxScript(QStringLiteral("xlsx_make.py")), kind, path}, nullptr, error);
}

// A copy of `source` with every part stored uncompressed and `before`
// replaced by `after` inside `part` after packing, the part's recorded check
// sum left as it was (see xlsx_tamper.py).
inline bool tamperWorkbook(const QString &source, const QString &target, const QString &part,
                           const QString &before, const QString &after, QString *error)
{
    return runPython({xlsxScript(QStringLiteral("xlsx_tamper.py")), source, target, part, before, after},
                     nullptr, error);
}

// Names in a folder, hidden ones included (a temporary file left by a
// failed save would be hidden).
inline QStringList folderEntries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
