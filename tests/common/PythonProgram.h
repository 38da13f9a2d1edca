#pragma once

// The interpreter for the Python scripts of the tests: Debian's carries the
// packages they need (python3-openpyxl, python3-xlsxwriter, python3-aiosmtpd);
// another python3 earlier on PATH may not.
#include <QFile>
#include <QString>

inline QString pythonProgram()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}
