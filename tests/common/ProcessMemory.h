#pragma once

// A memory figure of this process from /proc/self/status ("VmHWM:" the peak
// resident memory so far, "VmRSS:" the resident memory now), in kB; 0 when
// it cannot be read. For the tests and benchmarks that measure what a piece
// of work costs.
#include <QByteArray>
#include <QFile>
#include <QString>

inline long ProcessStatusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return 0;
}
