#include "ToolUpdate.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProgressDialog>
#include <QWidget>

#include "MessageSeam.h"
#include "UpdateLauncher.h"

namespace {

std::function<void()> &QuitHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void ToolUpdate::SetQuitHook(std::function<void()> quit)
{
    QuitHook() = std::move(quit);
}

ToolUpdate::ToolUpdate(QWidget *parent)
    : QObject(parent), m_Title(tr("提示")), m_Parent(parent)
{
    m_Folder = QCoreApplication::applicationDirPath() + QStringLiteral("/Download");
}

ToolUpdate::~ToolUpdate()
{
    CloseProgress();
    qDebug() << "退出Update";
}

bool ToolUpdate::ParseJson(QByteArray body, QString &message)
{
    UpdateClient::Release release;
    return UpdateClient::ParseJson(body, release, message) == UpdateClient::Offered;
}

void ToolUpdate::Inform(const QString &text)
{
    MessageSeam::information(m_Parent, m_Title, text);
}

void ToolUpdate::UpData(QString name, QString query)
{
    if (m_Client)
        return;
    m_Client = new UpdateClient(UpdateClient::LoadSettings(), this);
    connect(m_Client, &UpdateClient::Checked, this, &ToolUpdate::Checked);
    connect(m_Client, &UpdateClient::Progress, this, &ToolUpdate::httpReadyRead_slots);
    connect(m_Client, &UpdateClient::Downloaded, this, &ToolUpdate::httpFinished_slots);
    m_Client->Check(UpdateClient::ProductName(name), query);
}

void ToolUpdate::Checked(int answer, UpdateClient::Release release, QString message)
{
    if (answer != UpdateClient::Offered) {
        Inform(message);
        emit Finished();
        return;
    }
    m_Release = release;
    const auto choice = MessageSeam::warning(m_Parent, m_Title, message, QMessageBox::Ok | QMessageBox::Cancel,
                                             QMessageBox::Ok,
                                             {{QMessageBox::Ok, tr("下载")}, {QMessageBox::Cancel, tr("取消")}});
    if (choice != QMessageBox::Ok) {
        emit Finished();
        return;
    }
    DownloadFile();
}

void ToolUpdate::DownloadFile()
{
    if (!m_Client)
        return;
    if (m_Release.FileUrl.isEmpty()) {
        Inform(tr("下载地址为空！"));
        emit Finished();
        return;
    }
    QString path;
    QString why;
    if (!UpdateClient::DownloadTarget(m_Client->settings(), m_Release.FileUrl, m_Folder, path, why)
        || !m_Client->Download(m_Release.FileUrl, path, m_Release.Sha256, why)) {
        Inform(why);
        emit Finished();
        return;
    }
    m_Progress = new QProgressDialog(tr("下载中..."), tr("取消"), 0, 100, m_Parent);
    m_Progress->setWindowTitle(tr("下载"));
    m_Progress->setWindowModality(Qt::WindowModal);
    m_Progress->setMinimumDuration(0);
    m_Progress->setAutoClose(false);
    m_Progress->setAutoReset(false);
    m_Progress->setValue(0);
    connect(m_Progress, &QProgressDialog::canceled, m_Client, &UpdateClient::CancelDownload);
    m_Progress->show();
}

void ToolUpdate::httpReadyRead_slots(qint64 received, qint64 total)
{
    // Without an announced size the bar stays where it is.
    if (m_Progress && total > 0)
        m_Progress->setValue(UpdateClient::ProgressPercent(received, total));
}

void ToolUpdate::CloseProgress()
{
    if (!m_Progress)
        return;
    m_Progress->disconnect(this);
    if (m_Client)
        m_Progress->disconnect(m_Client);
    // A cancel ends the download from inside the dialog's own signal: the
    // dialog goes once that signal has returned.
    m_Progress->hide();
    m_Progress->deleteLater();
    m_Progress = nullptr;
}

void ToolUpdate::httpFinished_slots(int result, QString path, QString why)
{
    CloseProgress();
    switch (result) {
    case UpdateClient::Cancelled:
        emit Finished();
        return;
    case UpdateClient::HashMismatch:
        Inform(tr("下载的更新文件与服务器提供的校验值不符，已删除。"));
        emit Finished();
        return;
    case UpdateClient::Saved:
        m_Saved = m_Client->SavedIdentity();
        break;
    default:
        Inform(tr("下载失败！") + QLatin1Char('\n') + why);
        emit Finished();
        return;
    }
    if (m_Release.Sha256.isEmpty()) {
        Inform(tr("更新文件已下载到：") + QLatin1Char('\n') + QDir::toNativeSeparators(path) + QLatin1Char('\n')
               + tr("服务器没有提供校验值，程序不会自动运行它。"));
        emit Finished();
        return;
    }
    Install(path);
}

void ToolUpdate::Install(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (MessageSeam::question(m_Parent, tr("更新"),
                              tr("新版 %1 已下载并通过校验：").arg(m_Release.LatestVersion) + QLatin1Char('\n') + shown
                                  + QLatin1Char('\n') + tr("是否立即运行安装程序？本软件将退出。"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes) {
        emit Finished();
        return;
    }
    // What lies at the name now (the operator may have taken a while) must
    // still be the downloaded file itself, inside the download folder, with
    // the content that was verified.
    //
    // The launcher starts the installer by its name: QProcess can only start
    // a program by a path, and a script could not be read through a
    // descriptor that is closed at exec. So a window of a few milliseconds
    // stays between the end of this check and the system's exec (the
    // launcher sets the execute permission and forks in it), in which
    // something that may write into the download folder could still change
    // the file. Everything earlier, the whole wait for the operator's answer
    // included, is caught here.
    QString installer;
    QString why;
    if (!UpdateClient::VerifyInstaller(path, m_Folder, m_Saved, m_Release.Sha256, installer, why)) {
        Inform(why);
        emit Finished();
        return;
    }
    if (!UpdateLauncher::system()->start(installer)) {
        Inform(tr("无法启动安装程序：") + QLatin1Char('\n') + shown);
        emit Finished();
        return;
    }
    qDebug().noquote() << "安装程序已启动，软件退出：" << installer;
    if (QuitHook())
        QuitHook()();
    else
        QCoreApplication::quit();
}
