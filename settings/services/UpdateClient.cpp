#include "UpdateClient.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "Tool.h"

namespace {

const char *const kShaKey = "updateFileSha256";

bool IsHex64(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return re.match(text).hasMatch();
}

// A name that stays inside its folder on every system this program runs on.
bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

} // namespace

UpdateClient::Settings UpdateClient::LoadSettings(const QString &iniFile)
{
    Settings s;
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup(QStringLiteral("Update"));
    s.Host = ini.value(QStringLiteral("Host")).toString().trimmed();
    bool ok = false;
    const uint port = ini.value(QStringLiteral("Port"), 8200).toUInt(&ok);
    s.Port = ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : 0;
    const QString path = ini.value(QStringLiteral("Path"), s.BasePath).toString().trimmed();
    if (!path.isEmpty())
        s.BasePath = path;
    if (!s.BasePath.startsWith(QLatin1Char('/')))
        s.BasePath.prepend(QLatin1Char('/'));
    if (!s.BasePath.endsWith(QLatin1Char('/')))
        s.BasePath.append(QLatin1Char('/'));
    s.CaFile = ini.value(QStringLiteral("CaFile")).toString();
    return s;
}

UpdateClient::Answer UpdateClient::ParseJson(const QByteArray &body, Release &release, QString &message)
{
    release = Release();
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isNull() || !doc.isObject()) {
        message = tr("服务器连接失败！");
        return Failed;
    }
    const QJsonObject o = doc.object();
    int members = o.size();
    if (o.contains(QLatin1String(kShaKey))) {
        const QString sha = o.value(QLatin1String(kShaKey)).toString();
        if (!IsHex64(sha)) {
            qDebug() << "update answer: bad updateFileSha256" << o.value(QLatin1String(kShaKey));
            message = tr("服务器连接失败！") + QLatin1Char('\n') + tr("更新信息的校验值格式错误。");
            return Failed;
        }
        release.Sha256 = sha.toLower();
        --members;
    }
    if (members <= 2) {
        release = Release();
        message = tr("当前已是最新版本！");
        return Current;
    }
    release.LatestVersion = o.value(QStringLiteral("latestVersion")).toString();
    release.Content = o.value(QStringLiteral("updateContent")).toString();
    release.FileUrl = o.value(QStringLiteral("updateFileUrl")).toString();
    message = tr("有新版：") + release.LatestVersion + tr("，是否更新？") + QLatin1Char('\n') + tr("更新内容：")
              + QLatin1Char('\n') + release.Content;
    return Offered;
}

QString UpdateClient::ProductName(const QString &fallback)
{
    QString name;
    if (Tool::findSystemSet(QStringLiteral("Name"), name))
        return name;
    return fallback;
}

QUrl UpdateClient::QueryUrl(const Settings &settings, const QString &name, const QString &query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(settings.Host);
    url.setPort(settings.Port);
    url.setPath(settings.BasePath + QString::fromLatin1(QUrl::toPercentEncoding(name + QStringLiteral("_64"))),
                QUrl::TolerantMode);
    url.setQuery(query, QUrl::TolerantMode);
    return url;
}

bool UpdateClient::DownloadTarget(const Settings &settings, const QString &url, const QString &folder,
                                  QString &path, QString &why)
{
    const QUrl u(url, QUrl::TolerantMode);
    if (!u.isValid() || u.scheme() != QLatin1String("https")
        || u.host().compare(settings.Host, Qt::CaseInsensitive) != 0 || settings.Host.isEmpty()) {
        why = tr("下载地址不是更新服务器的 https 地址，已拒绝下载：") + url;
        return false;
    }
    // The last segment of the path as sent, decoded on its own, so an
    // encoded separator ("%2F", "%5C") cannot reach into another folder.
    const QString encodedPath = u.path(QUrl::FullyEncoded);
    const QString segment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    if (!IsPlainFileName(name)) {
        why = tr("下载地址中的文件名不安全，已拒绝下载：") + url;
        return false;
    }
    path = folder + QLatin1Char('/') + name;
    return true;
}

bool UpdateClient::Sha256Matches(const QString &file, const QString &hex)
{
    if (!IsHex64(hex))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&f))
        return false;
    return hash.result().toHex() == hex.toLower().toLatin1();
}

int UpdateClient::ProgressPercent(qint64 received, qint64 total)
{
    if (total <= 0 || received <= 0)
        return 0;
    if (received >= total)
        return 100;
    return static_cast<int>(received * 100 / total);
}

UpdateClient::UpdateClient(const Settings &settings, QObject *parent)
    : QObject(parent), m_Settings(settings), m_Manager(new QNetworkAccessManager(this))
{
    qRegisterMetaType<UpdateClient::Release>();
    // Redirects are not followed: the installer must come from the
    // configured host itself.
    m_Manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_CheckTimer.setSingleShot(true);
    connect(&m_CheckTimer, &QTimer::timeout, this, [this] {
        if (m_Check) {
            m_CheckTimedOut = true;
            m_Check->abort();
        }
    });
}

UpdateClient::~UpdateClient()
{
    if (m_Check) {
        m_Check->disconnect(this);
        m_Check->abort();
        m_Check->deleteLater();
    }
    if (m_Download) {
        m_Download->disconnect(this);
        m_Download->abort();
        m_Download->deleteLater();
    }
    if (m_File)
        m_File->cancelWriting(); // the partial file goes with the object
}

bool UpdateClient::PrepareRequest(QNetworkRequest &request, const QUrl &url, QString &why)
{
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_Settings.CaFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_Settings.CaFile, QSsl::Pem);
        if (extra.isEmpty()) {
            why = tr("无法读取证书文件：") + m_Settings.CaFile;
            return false;
        }
        conf.setCaCertificates(conf.caCertificates() + extra);
    }
    request = QNetworkRequest(url);
    request.setSslConfiguration(conf);
    // Content-Length must count the bytes this program receives, so the
    // body comes unencoded.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return true;
}

void UpdateClient::Check(const QString &name, const QString &query)
{
    if (m_Check)
        return;
    QString why;
    QNetworkRequest request;
    if (!m_Settings.IsConfigured()) {
        why = tr("未设置更新服务器（config.ini 的 [Update] 中的 Host）。");
    } else if (PrepareRequest(request, QueryUrl(m_Settings, name, query), why)) {
        qDebug().noquote() << "update query:" << request.url().toString();
        m_CheckTimedOut = false;
        m_Check = m_Manager->get(request);
        connect(m_Check, &QNetworkReply::finished, this, &UpdateClient::CheckFinished);
        m_CheckTimer.start(qMax(1, m_Settings.TimeoutMs));
        return;
    }
    // Reported from the event loop, as an answer from the network would be.
    QTimer::singleShot(0, this, [this, why] {
        emit Checked(Failed, Release(), tr("服务器连接失败！") + QLatin1Char('\n') + why);
    });
}

void UpdateClient::CheckFinished()
{
    QNetworkReply *reply = m_Check;
    if (!reply)
        return;
    m_CheckTimer.stop();
    m_Check = nullptr;
    reply->deleteLater();
    Release release;
    QString message;
    if (reply->error() != QNetworkReply::NoError) {
        const QString why = m_CheckTimedOut ? tr("服务器在规定时间内没有应答。") : reply->errorString();
        qDebug().noquote() << "update check failed:" << why;
        emit Checked(Failed, release, tr("服务器连接失败！") + QLatin1Char('\n') + why);
        return;
    }
    const Answer answer = ParseJson(reply->readAll(), release, message);
    emit Checked(answer, release, message);
}

bool UpdateClient::Download(const QString &url, const QString &path, QString &why)
{
    if (m_Download) {
        why = tr("已有下载正在进行。");
        return false;
    }
    QNetworkRequest request;
    if (!PrepareRequest(request, QUrl(url, QUrl::TolerantMode), why))
        return false;
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        why = tr("当前软件无写入权限！");
        return false;
    }
    auto file = std::make_unique<QSaveFile>(path);
    file->setDirectWriteFallback(false);
    if (!file->open(QIODevice::WriteOnly)) {
        qDebug() << "update download: cannot write" << path << file->errorString();
        why = tr("当前软件无写入权限！");
        return false;
    }
    m_File = std::move(file);
    m_Path = path;
    m_Received = 0;
    m_Total = 0;
    m_WriteFailed = false;
    m_Cancelled = false;
    request.setTransferTimeout(qMax(1, m_Settings.TimeoutMs));
    m_Download = m_Manager->get(request);
    connect(m_Download, &QNetworkReply::readyRead, this, &UpdateClient::DownloadData);
    connect(m_Download, &QNetworkReply::finished, this, &UpdateClient::DownloadFinished);
    return true;
}

void UpdateClient::CancelDownload()
{
    if (!m_Download)
        return;
    m_Cancelled = true;
    m_Download->abort(); // finished follows at once
}

void UpdateClient::DownloadData()
{
    if (!m_Download)
        return;
    const QByteArray data = m_Download->readAll();
    if (m_Total == 0) {
        bool ok = false;
        const qint64 length = m_Download->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > 0) {
            m_Total = length;
            qDebug() << "文件大小：" << m_Total;
        }
    }
    if (m_Cancelled || !m_File || m_WriteFailed)
        return;
    if (m_File->write(data) != data.size()) {
        qDebug() << "update download: write failed" << m_File->errorString();
        m_WriteFailed = true;
        m_Download->abort();
        return;
    }
    m_Received += data.size();
    emit Progress(m_Received, m_Total);
}

void UpdateClient::DownloadFinished()
{
    QNetworkReply *reply = m_Download;
    if (!reply)
        return;
    if (!m_Cancelled && !m_WriteFailed && reply->bytesAvailable() > 0)
        DownloadData();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    if (m_Total == 0) {
        bool ok = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && length > 0)
            m_Total = length;
    }
    m_Download = nullptr;
    reply->deleteLater();
    qDebug().noquote() << "下载完成:" << m_Path;

    if (m_Cancelled)
        return EndDownload(false, true, QString());
    if (m_WriteFailed)
        return EndDownload(false, false, tr("写入下载文件失败：") + m_File->errorString());
    if (error != QNetworkReply::NoError)
        return EndDownload(false, false, errorText);
    if (status != 200)
        return EndDownload(false, false, tr("服务器答复 HTTP %1。").arg(status));
    if (m_Total > 0 && m_Received != m_Total)
        return EndDownload(false, false, tr("文件不完整：收到 %1 字节，应为 %2 字节。").arg(m_Received).arg(m_Total));
    if (!m_File->commit()) {
        const QString why = tr("写入下载文件失败：") + m_File->errorString();
        m_File.reset();
        return EndDownload(false, false, why);
    }
    m_File.reset();
    EndDownload(true, false, QString());
}

void UpdateClient::EndDownload(bool ok, bool cancelled, const QString &why)
{
    if (m_File) {
        m_File->cancelWriting(); // the temporary file is removed, nothing kept
        m_File.reset();
    }
    if (!ok)
        qDebug().noquote() << "update download not kept:" << (cancelled ? QStringLiteral("cancelled") : why);
    emit Downloaded(ok, cancelled, m_Path, why);
}
