#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Replacing the working database by a backup, in steps the settings page
// runs in this order:
//   1. Refuse the working file itself under any name (IsSameFile).
//   2. PrepareCopy: the chosen file's bytes are copied beside the working
//      file, and only the copy is opened and checked: the chosen file is
//      read as plain bytes, so nothing is ever made beside it and a
//      read-only folder does not matter.
//   3. (The operator confirms.)
//   4. SwapIn, with the database closed: the live file is kept under a
//      dated name and the copy takes its place by one rename.
// Every step but SwapIn leaves the working file untouched; SwapIn either
// completes or leaves it as it was. A failed step removes every file it
// made. Step 2 may run on a worker thread; each function uses only
// connections it opens itself.
class DatabaseRestore
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseRestore)

public:
    // The tables a backup must hold (the two calibration tables are created
    // when missing).
    static QStringList RequiredTables();

    // Whether both names lead to the same file: equal canonical paths, or
    // the same device and inode (a hard link, a folder reached through a
    // bind mount).
    static bool IsSameFile(const QString &a, const QString &b);

    // Copies chosen (with a "-wal" or "-journal" of its own, which hold part
    // of its content) to a new file beside workingFile, checks the copy and
    // turns it into one self-contained file. The copy is refused when it is
    // no database this program can use: it does not read back whole
    // ("PRAGMA integrity_check"), lacks one of RequiredTables(), or fails
    // ToolSqlUp::checkSchema. The files are copied as plain bytes without a
    // lock, so chosen, its "-wal" and its "-journal" are looked at (size,
    // modification time, identity) before and after the copy: when another
    // program changed any of them meanwhile, the copy could pair an old
    // file with a newer log, and it is refused. On success copy names it
    // (the caller removes it when it is not used); on failure nothing is
    // left.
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

    // Test seam: called with the copy's name after PrepareCopy wrote it,
    // before the chosen files are looked at again and the copy is checked.
    static void SetCopyHook(std::function<void(const QString &copy)> hook);
};
