#include "DatabaseRestore.h"

#include "FileLook.h"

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

#include "Tool.h"
#include "ToolSqlUp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QAtomicInt g_Counter;
QMutex g_HookMutex;
std::function<void(const QString &)> g_CopyHook;

// Copies the bytes of from into to (the claimed, empty file, or a new one),
// on disk when it returns true. SQLite never sees from.
bool CopyBytes(const QString &from, const QString &to, bool createNew, QString &why)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        why = DatabaseRestore::tr("无法读取所选文件：") + in.errorString();
        return false;
    }
    QFile out(to);
    const QIODevice::OpenMode mode = QIODevice::WriteOnly | QIODevice::Unbuffered
                                     | (createNew ? QIODevice::NewOnly : QIODevice::Truncate);
    if (!out.open(mode)) {
        why = DatabaseRestore::tr("无法在数据库所在文件夹中写入：") + out.errorString();
        return false;
    }
    for (;;) {
        const QByteArray chunk = in.read(1 << 20);
        if (in.error() != QFileDevice::NoError) {
            why = DatabaseRestore::tr("无法读取所选文件：") + in.errorString();
            return false;
        }
        if (chunk.isEmpty())
            break;
        if (out.write(chunk) != chunk.size()) {
            why = DatabaseRestore::tr("复制数据库失败：") + out.errorString();
            return false;
        }
    }
    // The copy may replace the live file: it must be on disk first.
    if (::fsync(out.handle()) != 0) {
        why = DatabaseRestore::tr("复制数据库失败：") + QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    out.close();
    return true;
}

// Runs body on a connection of its own to file, opened with SQLite's
// defensive settings. false with the reason when the file cannot be opened.
bool WithConnection(const QString &file, const std::function<bool(QSqlDatabase &, QString &)> &body, QString &why)
{
    const QString name = QStringLiteral("daq_restore_%1").arg(g_Counter.fetchAndAddRelaxed(1));
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        if (!db.open())
            why = DatabaseRestore::tr("无法打开文件：") + db.lastError().text();
        else if (!Tool::useDefensiveSettings(db))
            why = DatabaseRestore::tr("无法以安全设置打开数据库。");
        else
            ok = body(db, why);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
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
    q.finish();
    return ToolSqlUp::checkSchema(db, DatabaseRestore::RequiredTables(), why);
}

bool Exists(const QString &file)
{
    return QFileInfo::exists(file);
}

// The chosen file and the logs that go with it.
QList<FileLook> LookAtChosen(const QString &chosen)
{
    QList<FileLook> looks{FileLook::At(chosen)};
    for (const QString &suffix : Tool::logSuffixes())
        looks << FileLook::At(chosen + suffix);
    return looks;
}

// Whether a log of file is there.
bool HasLog(const QString &file)
{
    for (const QString &suffix : Tool::logSuffixes())
        if (Exists(file + suffix))
            return true;
    return false;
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
    if (!ca.isEmpty() && ca == cb)
        return true;
    // A hard link, or the folder reached through a bind mount, has a path of
    // its own but is the same file.
    return FileLook::At(a).SameFileAs(FileLook::At(b));
}

bool DatabaseRestore::PrepareCopy(const QString &chosen, const QString &workingFile, QString &copy, QString &why)
{
    if (!QFileInfo(chosen).isFile()) {
        why = tr("文件不存在或不是普通文件：") + chosen;
        return false;
    }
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
    const QStringList sideFiles = Tool::newSideFiles(target);

    // The chosen file's own log holds committed pages (WAL) or the way back
    // from an unfinished change (rollback journal): it goes with the copy.
    const QList<FileLook> before = LookAtChosen(chosen);
    bool ok = CopyBytes(chosen, target, false, why);
    for (const QString &suffix : Tool::logSuffixes()) {
        const QString log = chosen + suffix;
        if (ok && QFileInfo(log).isFile())
            ok = CopyBytes(log, target + suffix, true, why);
    }
    if (ok) {
        std::function<void(const QString &)> hook;
        {
            QMutexLocker lock(&g_HookMutex);
            hook = g_CopyHook;
        }
        if (hook)
            hook(target);
        // Without a lock on the chosen file, only an unchanged file and log
        // make a copy that is one state of the database.
        if (LookAtChosen(chosen) != before) {
            qDebug().noquote() << "restore: the chosen file changed while it was copied:" << chosen;
            why = tr("所选文件正在被其他程序修改，请稍后再试。");
            ok = false;
        }
    }
    // Only the copy is opened, read-write: SQLite completes or rolls back a
    // copied log. Once checked, the log is folded into the file, and the
    // file left in rollback mode (the program puts it back in WAL mode when
    // it opens it).
    if (ok)
        ok = WithConnection(
            target,
            [](QSqlDatabase &db, QString &reason) {
                if (!Check(db, reason))
                    return false;
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) && q.next()
                    && q.value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) == 0)
                    return true;
                reason = DatabaseRestore::tr("复制数据库失败：") + q.lastError().text();
                return false;
            },
            why);
    // A log still beside the copy would not follow it into the place of the
    // live file.
    if (ok && HasLog(target)) {
        ok = false;
        why = tr("复制数据库失败：") + tr("日志未能并入副本");
    }
    if (!ok)
        QFile::remove(target);
    for (const QString &side : sideFiles)
        QFile::remove(side); // whatever SQLite left under names of ours
    if (!ok)
        return false;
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
    for (const QString &suffix : Tool::logSuffixes()) {
        const QString log = workingFile + suffix;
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
