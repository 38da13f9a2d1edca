#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFutureWatcher>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

#include <memory>

#include "FileLook.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The update service's conversation, without any window: the check asks the
// update server whether a newer release exists, the download fetches the
// installer into a file. Both run on the calling (GUI) thread through the
// network replies' signals and report through this object's signals; the
// caller shows what they report.
//
// Transport rules: HTTPS only, the server's certificate verified against the
// system's CAs (plus "CaFile" for test servers), TLS errors never ignored,
// every request bounded in time.
//
// What the server sends is bounded and cleaned before anyone shows it: the
// check's answer is at most MaxAnswerBytes and is parsed off the GUI thread;
// the offered version and content lose their control and direction
// characters and are cut to a length a message box shows at once.
class UpdateClient : public QObject
{
    Q_OBJECT

public:
    // "config.ini" group "Update": "Host" (no host: no check is sent),
    // "Port" (8200), "Path" (the base path before the product name) and
    // "CaFile" (extra trusted CA certificates in PEM; for test servers only).
    struct Settings
    {
        QString Host;
        quint16 Port = 8200;
        QString BasePath = QStringLiteral("/orvane/index.php/Home/Update/");
        QString CaFile;
        int TimeoutMs = 30000; // a whole check; a download's longest silence
        bool IsConfigured() const { return !Host.isEmpty() && Port != 0; }
    };
    static Settings LoadSettings(const QString &iniFile = QStringLiteral("config.ini"));

    enum Answer {
        Failed,  // no answer, an error page, a body that is not a valid answer
        Current, // the installed version is the newest
        Offered  // a release is announced
    };

    struct Release
    {
        QString LatestVersion; // as shown (ShownText, at most MaxVersionChars)
        QString Content;       // as shown (ShownText with line feeds, at most MaxContentChars)
        QString FileUrl;
        QString Sha256; // 64 lower-case hex digits, or empty when not given
    };

    // A longer answer ends the check as failed, without reading the rest.
    static constexpr qint64 MaxAnswerBytes = 1024 * 1024;
    static constexpr int MaxVersionChars = 64;
    static constexpr int MaxContentChars = 4000;

    // text as a message box may show it: control characters (C0, DEL, C1;
    // line feeds stay when keepLineFeeds) and bidirectional controls
    // (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) removed, then
    // cut after maxChars characters, "…" marking the cut.
    static QString ShownText(const QString &text, bool keepLineFeeds, int maxChars);

    enum DownloadResult {
        Saved,     // the whole file is at its name (checked against the hash when one was given)
        Cancelled, // the operator stopped it
        DownloadFailed,
        HashMismatch // the file did not match the hash and was removed
    };

    // The server's answer: a JSON object with three or more members
    // ("updateFileSha256" not counted) announces a release; fewer members
    // mean the version is current; anything else failed. A hash that is not
    // 64 hex digits makes the answer failed. message is the operator's text
    // in every case.
    static Answer ParseJson(const QByteArray &body, Release &release, QString &message);

    // The product name of the query: the settings row "Name" when it exists
    // (read, never created), else fallback.
    static QString ProductName(const QString &fallback);
    // https://<host>:<port><base path><name>_64?<query>, the name
    // percent-encoded.
    static QUrl QueryUrl(const Settings &settings, const QString &name, const QString &query);

    // Where a download address may be saved: an https address on the
    // configured host, whose last path segment, decoded, is a plain file
    // name. path is that name inside folder. False with the operator's
    // reason otherwise.
    static bool DownloadTarget(const Settings &settings, const QString &url, const QString &folder,
                               QString &path, QString &why);
    // Whether path may be handed to the launcher: a regular file, not a
    // symbolic link, whose canonical path lies directly in folder, and
    // still the file the download saved (saved: its identity right after
    // the rename; the operator's answer may take a while, and anything with
    // write access to the folder could put another file at the name
    // meanwhile). installer is that canonical path; false with the
    // operator's reason otherwise.
    static bool InstallerInFolder(const QString &path, const QString &folder, const FileLook &saved,
                                  QString &installer, QString &why);
    // What is checked right before the installer is started:
    // InstallerInFolder, then the content once more, read through one
    // descriptor of that saved file and hashed, must match sha256 (the hash
    // the download was verified with), and the name must still lead to the
    // same file, not written to since the read began. A size and time put
    // back after a rewrite in place do not pass. False with the operator's
    // reason otherwise; the file is left where it is.
    static bool VerifyInstaller(const QString &path, const QString &folder, const FileLook &saved,
                                const QString &sha256, QString &installer, QString &why);
    // Whole percent of total (0 when total is unknown), never above 100.
    static int ProgressPercent(qint64 received, qint64 total);

    explicit UpdateClient(const Settings &settings, QObject *parent = nullptr);
    ~UpdateClient() override;

    const Settings &settings() const { return m_Settings; }

    // Sends the query; Checked follows once, also when the settings are not
    // usable. One check at a time.
    void Check(const QString &name, const QString &query);

    // Starts fetching url into path. The data goes into a new file created
    // exclusively beside path; once complete (and matching sha256 when that
    // is not empty) it is renamed to path. Nothing is ever written through
    // path itself: a path that is a symbolic link or not a regular file
    // refuses the download, before it starts and again before the rename.
    // False, with the reason, when nothing was started; otherwise Downloaded
    // follows once.
    bool Download(const QString &url, const QString &path, const QString &sha256, QString &why);
    // Aborts a running download; its partial file is removed and Downloaded
    // reports the cancel.
    void CancelDownload();
    bool IsDownloading() const { return m_Download != nullptr; }
    // The file the last download saved (FileLook::OfLink), looked at right
    // after it was renamed to its name; not Valid when none was saved.
    const FileLook &SavedIdentity() const { return m_Saved; }

signals:
    void Checked(int answer, UpdateClient::Release release, QString message);
    // Bytes received so far and the announced size (0 when not announced).
    void Progress(qint64 received, qint64 total);
    // result: a DownloadResult; why: the reason of a failure.
    void Downloaded(int result, QString path, QString why);

private:
    struct ParseResult
    {
        Answer Result = Failed;
        Release Offer;
        QString Message;
    };

    bool PrepareRequest(QNetworkRequest &request, const QUrl &url, QString &why);
    void CheckData();
    void CheckFinished();
    void ParseDone();
    void DownloadData();
    void DownloadFinished();
    void EndDownload(DownloadResult result, const QString &why);

    Settings m_Settings;
    QNetworkAccessManager *m_Manager = nullptr;
    QPointer<QNetworkReply> m_Check;
    QTimer m_CheckTimer;
    bool m_CheckTimedOut = false;
    bool m_CheckTooLong = false;
    QByteArray m_CheckBody;
    // The answer is parsed on a pool thread; the watcher is waited for
    // before the object goes.
    QFutureWatcher<ParseResult> m_Parse;
    bool m_Parsing = false;

    QPointer<QNetworkReply> m_Download;
    std::unique_ptr<QTemporaryFile> m_File;
    QString m_Path;
    QString m_Sha256;
    // Fed with every chunk as it is written: the file is never read back.
    QCryptographicHash m_Hash{QCryptographicHash::Sha256};
    FileLook m_Saved;
    qint64 m_Received = 0;
    qint64 m_Total = 0;
    bool m_WriteFailed = false;
    bool m_Cancelled = false;
};

Q_DECLARE_METATYPE(UpdateClient::Release)
