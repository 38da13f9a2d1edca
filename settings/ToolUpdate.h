#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

#include "UpdateClient.h"

#include <QProgressDialog>
class QWidget;

// The update check of the About dialog, with the operator's side of it:
// the answer box, the download with its progress dialog, and the start of
// the installer. The conversation itself is UpdateClient's.
//
// A downloaded installer is started only when the server's answer carried
// its SHA-256, the file matches it, the operator confirms and the name still
// holds the very file the download saved, unchanged, inside the download
// folder, its content matching the SHA-256 once more; the program then ends
// (QCoreApplication::quit), so the main window stores its page and closes
// the database as on a normal exit.
class ToolUpdate : public QObject
{
    Q_OBJECT

public:
    // parent: the widget messages and the progress dialog belong to; the
    // object goes with it.
    explicit ToolUpdate(QWidget *parent);
    ~ToolUpdate() override;

    // Asks the update server about the product (the settings row "Name"
    // when it exists, else name) and query ("version=<x.y.z>"). Finished
    // follows when the check ends without starting an installer.
    void UpData(QString name, QString query);
    // True when body announces a release; message is the operator's text.
    static bool ParseJson(QByteArray body, QString &message);
    // Downloads the announced installer into the folder "Download".
    void DownloadFile();

    // The folder downloads go to; the program's own "Download" folder by
    // default.
    void SetDownloadFolder(const QString &folder) { m_Folder = folder; }
    QProgressDialog *ProgressDialog() const { return m_Progress; }
    // How the program is ended after the installer started (tests).
    static void SetQuitHook(std::function<void()> quit);

signals:
    // The check or download is over and the program goes on.
    void Finished();

private slots:
    void httpFinished_slots(int result, QString path, QString why);
    void httpReadyRead_slots(qint64 received, qint64 total);

private:
    void Checked(int answer, UpdateClient::Release release, QString message);
    void Install(const QString &path);
    void CloseProgress();
    void Inform(const QString &text);

    QString m_Title;
    QWidget *m_Parent = nullptr;
    UpdateClient *m_Client = nullptr;
    UpdateClient::Release m_Release;
    // The installer as the download left it; only that file is started.
    FileLook m_Saved;
    QString m_Folder;
    QPointer<QProgressDialog> m_Progress;
};
