#include "HelpLauncher.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

class DesktopHelpLauncher : public HelpLauncher
{
public:
    Result open(const QString &file) override
    {
        QFileInfo info(file);
        if (!info.isFile()) {
            qDebug() << "help file not found:" << info.absoluteFilePath();
            return Missing;
        }
        // A .chm file needs a CHM viewer (xchm, kchmviewer, ...); when the
        // desktop has none registered, openUrl reports false.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))) {
            qDebug() << "no viewer could open the help file:" << info.absoluteFilePath();
            return Failed;
        }
        return Opened;
    }
};

DesktopHelpLauncher g_default;
HelpLauncher *g_current = &g_default;

} // namespace

HelpLauncher *HelpLauncher::system()
{
    return g_current;
}

void HelpLauncher::setSystem(HelpLauncher *impl)
{
    g_current = impl ? impl : &g_default;
}
