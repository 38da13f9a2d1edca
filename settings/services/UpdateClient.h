#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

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
        QString LatestVersion;
        QString Content;
        QString FileUrl;
        QString Sha256; // 64 lower-case hex digits, or empty when not given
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
    // Whether the file's SHA-256 equals the hex text (any letter case).
    static bool Sha256Matches(const QString &file, const QString &hex);
    // Whole percent of total (0 when total is unknown), never above 100.
    static int ProgressPercent(qint64 received, qint64 total);

    explicit UpdateClient(const Settings &settings, QObject *parent = nullptr);
    ~UpdateClient() override;

    const Settings &settings() const { return m_Settings; }

    // Sends the query; Checked follows once, also when the settings are not
    // usable. One check at a time.
    void Check(const QString &name, const QString &query);

    // Starts fetching url into path (under a temporary name until the
    // transfer is complete). False, with the reason, when nothing was
    // started; otherwise Downloaded follows once.
    bool Download(const QString &url, const QString &path, QString &why);
    // Aborts a running download; its partial file is removed and Downloaded
    // reports the cancel.
    void CancelDownload();
    bool IsDownloading() const { return m_Download != nullptr; }

signals:
    void Checked(int answer, UpdateClient::Release release, QString message);
    // Bytes received so far and the announced size (0 when not announced).
    void Progress(qint64 received, qint64 total);
    // ok: the whole file is at path. cancelled: the operator stopped it.
    void Downloaded(bool ok, bool cancelled, QString path, QString why);

private:
    bool PrepareRequest(QNetworkRequest &request, const QUrl &url, QString &why);
    void CheckFinished();
    void DownloadData();
    void DownloadFinished();
    void EndDownload(bool ok, bool cancelled, const QString &why);

    Settings m_Settings;
    QNetworkAccessManager *m_Manager = nullptr;
    QPointer<QNetworkReply> m_Check;
    QTimer m_CheckTimer;
    bool m_CheckTimedOut = false;

    QPointer<QNetworkReply> m_Download;
    std::unique_ptr<QSaveFile> m_File;
    QString m_Path;
    qint64 m_Received = 0;
    qint64 m_Total = 0;
    bool m_WriteFailed = false;
    bool m_Cancelled = false;
};

Q_DECLARE_METATYPE(UpdateClient::Release)
