#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Replacing the working database by a backup, in steps the settings page
// runs in this order:
//   1. Refuse the working file itself (IsSameFile).
//   2. CheckFile: the chosen file opens read-only on a connection of its
//      own, passes "PRAGMA integrity_check" and holds the six base tables.
//   3. PrepareCopy: a snapshot of it beside the working file, checked the
//      same way.
//   4. (The operator confirms.)
//   5. SwapIn, with the database closed: the live file is kept under a
//      dated name and the copy takes its place by one rename.
// Every step but SwapIn leaves the working file untouched; SwapIn either
// completes or leaves it as it was. Steps 2 and 3 may run on a worker
// thread; each function uses only connections it opens itself.
class DatabaseRestore
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseRestore)

public:
    // The tables a database needs to be used by this program (the two
    // calibration tables are created when missing).
    static QStringList RequiredTables();

    // Whether both names lead to the same file (canonical paths).
    static bool IsSameFile(const QString &a, const QString &b);

    // false with the operator's reason when file is no usable database.
    static bool CheckFile(const QString &file, QString &why);

    // Copies chosen to a new file beside workingFile and checks the copy.
    // On success copy names it (the caller removes it when it is not used);
    // on failure nothing is left behind.
    static bool PrepareCopy(const QString &chosen, const QString &workingFile, QString &copy,
                            QString &why);

    // The name the live file is kept under by a restore at now, beside it:
    // "DAQ_yyyy_MM_dd_hh_mm_ss_old.db3" (a number is added when taken).
    static QString KeptName(const QString &workingFile, const QDateTime &now);

    // Puts copy in the place of workingFile, which must be closed. Refused
    // when SQLite still has a log of the live file beside it ("-wal" or
    // "-journal": another connection is open, or changes were not written
    // back). kept receives the name the former file is kept under.
    static bool SwapIn(const QString &copy, const QString &workingFile, const QDateTime &now,
                       QString &kept, QString &why);

    // Test seam: called with the copy's name after PrepareCopy wrote it and
    // before it is checked.
    static void SetCopyHook(std::function<void(const QString &copy)> hook);
};
