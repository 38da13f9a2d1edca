#include "UpdateLauncher.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class DetachedUpdateLauncher : public UpdateLauncher
{
public:
    bool start(const QString &file) override
    {
        const QFileInfo info(file);
        // A link would have the permission below set on, and the start
        // reach, whatever it points to.
        if (info.isSymLink() || !info.isFile()) {
            qDebug() << "update file not found or not a regular file:" << info.absoluteFilePath();
            return false;
        }
        // A downloaded file carries no execute permission here (a Windows
        // installer runs by its name alone); the caller has checked the
        // file against the server's hash before it asks for the start.
        QFile f(info.absoluteFilePath());
        if (!f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser))
            qDebug() << "update file: execute permission not set:" << f.errorString();
        qint64 pid = 0;
        if (!QProcess::startDetached(info.absoluteFilePath(), arguments(), info.absolutePath(), &pid)) {
            qDebug() << "update file could not be started:" << info.absoluteFilePath();
            return false;
        }
        qDebug() << "update started:" << info.absoluteFilePath() << "pid" << pid;
        return true;
    }
};

DetachedUpdateLauncher g_default;
UpdateLauncher *g_current = &g_default;

} // namespace

QStringList UpdateLauncher::arguments()
{
    return {QStringLiteral("-style"), QStringLiteral("fusion")};
}

UpdateLauncher *UpdateLauncher::system()
{
    return g_current;
}

void UpdateLauncher::setSystem(UpdateLauncher *impl)
{
    g_current = impl ? impl : &g_default;
}
