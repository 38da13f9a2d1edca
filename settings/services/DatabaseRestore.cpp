#include "DatabaseRestore.h"

#include <QAtomicInt>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QAtomicInt g_Counter;
QMutex g_HookMutex;
std::function<void(const QString &)> g_CopyHook;

// Runs body on a read-only connection of its own to file. false with the
// reason when the file cannot be opened.
bool WithReadOnly(const QString &file, const std::function<bool(QSqlDatabase &, QString &)> &body, QString &why)
{
    const QString name = QStringLiteral("daq_restore_%1").arg(g_Counter.fetchAndAddRelaxed(1));
    // A read-only connection to a file in WAL mode makes its "-wal" and
    // "-shm" beside it and, unable to write, leaves them there on close.
    const QString wal = file + QStringLiteral("-wal");
    const QString shm = file + QStringLiteral("-shm");
    const bool hadWal = QFileInfo::exists(wal);
    const bool hadShm = QFileInfo::exists(shm);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            why = DatabaseRestore::tr("无法打开文件：") + db.lastError().text();
        else
            ok = body(db, why);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Ours, and empty: a read-only connection never writes a log.
    if (!hadWal && QFileInfo(wal).isFile() && QFileInfo(wal).size() == 0) {
        QFile::remove(wal);
        if (!hadShm)
            QFile::remove(shm);
    }
    return ok;
}

bool Check(QSqlDatabase &db, QString &why)
{
    QSqlQuery q(db);
    // Reading the header is the first place a file that is no database fails.
    if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
        why = DatabaseRestore::tr("文件不是可用的数据库：") + q.lastError().text();
        return false;
    }
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    if (problems != QStringList{QStringLiteral("ok")}) {
        why = DatabaseRestore::tr("数据库已损坏：") + problems.mid(0, 3).join(QStringLiteral("; "));
        return false;
    }
    QStringList tables;
    if (!q.exec(QStringLiteral("select name from sqlite_master where type = 'table'"))) {
        why = DatabaseRestore::tr("文件不是可用的数据库：") + q.lastError().text();
        return false;
    }
    while (q.next())
        tables << q.value(0).toString();
    QStringList missing;
    for (const QString &t : DatabaseRestore::RequiredTables())
        if (!tables.contains(t, Qt::CaseInsensitive))
            missing << t;
    if (!missing.isEmpty()) {
        why = DatabaseRestore::tr("数据库缺少数据表：") + missing.join(QStringLiteral(", "));
        return false;
    }
    return true;
}

bool Exists(const QString &file)
{
    return QFileInfo::exists(file);
}

} // namespace

QStringList DatabaseRestore::RequiredTables()
{
    return {QStringLiteral("Collection"), QStringLiteral("ChannelData"), QStringLiteral("Parameters"),
            QStringLiteral("ParametersData"), QStringLiteral("AuditLog"), QStringLiteral("SystemSet")};
}

bool DatabaseRestore::IsSameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca == cb;
}

bool DatabaseRestore::CheckFile(const QString &file, QString &why)
{
    const QFileInfo info(file);
    if (!info.isFile()) {
        why = tr("文件不存在或不是普通文件：") + file;
        return false;
    }
    return WithReadOnly(file, Check, why);
}

bool DatabaseRestore::PrepareCopy(const QString &chosen, const QString &workingFile, QString &copy, QString &why)
{
    const QFileInfo working(workingFile);
    // A name of our own, beside the working file, so the final rename stays
    // on one file system.
    QTemporaryFile claim(working.absolutePath() + QStringLiteral("/") + working.completeBaseName()
                         + QStringLiteral("_restore_XXXXXX.db3"));
    claim.setAutoRemove(false);
    if (!claim.open()) {
        why = tr("无法在数据库所在文件夹中写入：") + claim.errorString();
        return false;
    }
    const QString target = claim.fileName();
    claim.close();

    // VACUUM INTO writes a consistent snapshot of the chosen file into the
    // empty claimed file, reading the source without changing it.
    const bool copied = WithReadOnly(
        chosen,
        [&target](QSqlDatabase &db, QString &reason) {
            QSqlQuery q(db);
            if (q.prepare(QStringLiteral("VACUUM INTO ?"))) {
                q.addBindValue(target);
                if (q.exec())
                    return true;
            }
            reason = DatabaseRestore::tr("复制数据库失败：") + q.lastError().text();
            return false;
        },
        why);
    if (copied) {
        std::function<void(const QString &)> hook;
        {
            QMutexLocker lock(&g_HookMutex);
            hook = g_CopyHook;
        }
        if (hook)
            hook(target);
    }
    QString checkWhy;
    if (!copied || !CheckFile(target, checkWhy)) {
        if (copied)
            why = tr("复制的数据库未通过检查：") + checkWhy;
        QFile::remove(target);
        return false;
    }
    copy = target;
    return true;
}

QString DatabaseRestore::KeptName(const QString &workingFile, const QDateTime &now)
{
    const QFileInfo info(workingFile);
    const QString stem = info.absolutePath() + QStringLiteral("/") + info.completeBaseName() + QStringLiteral("_")
                         + now.toString(QStringLiteral("yyyy_MM_dd_hh_mm_ss")) + QStringLiteral("_old");
    QString name = stem + QStringLiteral(".db3");
    for (int n = 2; Exists(name); ++n)
        name = stem + QStringLiteral("_%1.db3").arg(n);
    return name;
}

bool DatabaseRestore::SwapIn(const QString &copy, const QString &workingFile, const QDateTime &now, QString &kept,
                             QString &why)
{
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString log = workingFile + QLatin1String(suffix);
        if (Exists(log)) {
            // Its pages belong to the live file; put beside another file
            // they would corrupt it or be lost.
            why = tr("当前数据库仍在使用中（存在 %1），未替换。").arg(QFileInfo(log).fileName());
            return false;
        }
    }
    if (!QFileInfo(copy).isFile()) {
        why = tr("复制的数据库不存在：") + copy;
        return false;
    }
    const QString keep = KeptName(workingFile, now);
    const QByteArray live = QFile::encodeName(QFileInfo(workingFile).absoluteFilePath());
    const QByteArray keepName = QFile::encodeName(keep);
    const QByteArray copyName = QFile::encodeName(QFileInfo(copy).absoluteFilePath());
    // The live file gets a second name first (a hard link, or a full copy
    // where the file system has none), so it is never without a name; the
    // rename then swaps the copy in atomically.
    if (::link(live.constData(), keepName.constData()) != 0) {
        const int linkError = errno;
        if (!QFile::copy(workingFile, keep)) {
            why = tr("无法保留当前数据库：") + QString::fromLocal8Bit(std::strerror(linkError));
            return false;
        }
    }
    if (std::rename(copyName.constData(), live.constData()) != 0) {
        why = tr("替换数据库失败：") + QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(keep); // the live file is unchanged under its own name
        return false;
    }
    kept = keep;
    qDebug().noquote() << "数据库已恢复，原数据库保存为：" << QDir::toNativeSeparators(keep);
    return true;
}

void DatabaseRestore::SetCopyHook(std::function<void(const QString &)> hook)
{
    QMutexLocker lock(&g_HookMutex);
    g_CopyHook = std::move(hook);
}
