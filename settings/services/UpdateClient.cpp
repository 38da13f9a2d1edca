/*
 * Runs the update check and the installer download on the GUI thread, plus static helpers the
 * caller uses to build the query, vet the offered address and recheck the installer before it
 * starts. Check sends one GET, CheckData collects at most MaxAnswerBytes, and CheckFinished hands
 * the body to ParseJson on a pool thread; ParseDone emits its result as Checked. Download streams
 * the reply into an exclusively created temporary file while hashing each chunk, and
 * DownloadFinished checks status, size and hash, renames the file to its target and records its
 * FileLook in m_Saved. VerifyInstaller needs that FileLook and the same hash passed back later.
 */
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
#include <QtConcurrent/QtConcurrentRun>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "Tool.h"

namespace {

// One name serves both to read the hash and to leave it out of the member count that decides
// between Current and Offered.
const char *const kShaKey = "updateFileSha256";

bool IsHex64(const QString &text)
{
    // Anchored at both ends of the text: a plain "$" also matches before a
    // final line feed, and a hash carrying one would fail every download.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Fa-f]{64}")));
    return re.match(text).hasMatch();
}

// A name that stays inside its folder on every system this program runs on.
bool IsPlainFileName(const QString &name)
{
    // Any "..", even inside a name such as "a..b", is refused.
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20
            || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool IsBidiControl(ushort c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The download's final name may be missing or a regular file; anything else
// there (a symbolic link, a folder, a device) is never written through nor
// replaced.
bool IsReplaceable(const QString &path)
{
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

} // namespace

QString UpdateClient::ShownText(const QString &text, bool keepLineFeeds, int maxChars)
{
    QString out;
    // Room for maxChars characters that may each be a surrogate pair, plus the ellipsis.
    out.reserve(qMin(text.size(), 2 * maxChars) + 1);
    int chars = 0;
    for (int i = 0; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        // Dropped characters count toward nothing, so they never bring on the cut.
        if ((c < 0x20 && !(keepLineFeeds && c == '\n')) || (c >= 0x7F && c <= 0x9F) || IsBidiControl(c))
            continue;
        // The ellipsis is added only when a further kept character exists: with maxChars 3, "abc"
        // followed by a removed control character stays "abc".
        if (chars == maxChars) {
            out += QChar(0x2026);
            break;
        }
        ++chars;
        out += text.at(i);
        // A surrogate pair is one character and is never split.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            out += text.at(++i);
    }
    return out;
}

UpdateClient::Settings UpdateClient::LoadSettings(const QString &iniFile)
{
    Settings s;
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.beginGroup(QStringLiteral("Update"));
    s.Host = ini.value(QStringLiteral("Host")).toString().trimmed();
    bool ok = false;
    // Port defaults to 8200 when absent; a non-number, 0 or anything above 65535 gives 0, which
    // makes IsConfigured false.
    const uint port = ini.value(QStringLiteral("Port"), 8200).toUInt(&ok);
    s.Port = ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : 0;
    const QString path = ini.value(QStringLiteral("Path"), s.BasePath).toString().trimmed();
    if (!path.isEmpty())
        s.BasePath = path;
    // The base path always starts and ends with "/": "update" becomes "/update/", so QueryUrl can
    // append the name directly.
    if (!s.BasePath.startsWith(QLatin1Char('/')))
        s.BasePath.prepend(QLatin1Char('/'));
    if (!s.BasePath.endsWith(QLatin1Char('/')))
        s.BasePath.append(QLatin1Char('/'));
    s.CaFile = ini.value(QStringLiteral("CaFile")).toString();
    return s;
}

UpdateClient::Answer UpdateClient::ParseJson(const QByteArray &body, Release &release, QString &message)
{
    // release is cleared first, so every Failed return leaves it empty.
    release = Release();
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A top-level array or invalid JSON is a failed answer, not a current version.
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
    // Two members or fewer, the hash not counted, mean current:
    // {"latestVersion":"2","updateContent":"x"} reports Current, and adding "updateFileUrl" makes
    // it an offer.
    if (members <= 2) {
        // Cleared again so a Current answer carries no hash.
        release = Release();
        message = tr("当前已是最新版本！");
        return Current;
    }
    release.LatestVersion = ShownText(o.value(QStringLiteral("latestVersion")).toString(), false, MaxVersionChars);
    release.Content = ShownText(o.value(QStringLiteral("updateContent")).toString(), true, MaxContentChars);
    // The address is kept exactly as sent, without ShownText; DownloadTarget is what checks it.
    release.FileUrl = o.value(QStringLiteral("updateFileUrl")).toString();
    message = tr("有新版：") + release.LatestVersion + tr("，是否更新？") + QLatin1Char('\n') + tr("更新内容：")
              + QLatin1Char('\n') + release.Content;
    return Offered;
}

QString UpdateClient::ProductName(const QString &fallback)
{
    QString name;
    // The fallback is used whenever the lookup reports false.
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
    // The name gets "_64" and is percent-encoded as one segment, so "A B" becomes "A%20B_64" after
    // the base path.
    url.setPath(settings.BasePath + QString::fromLatin1(QUrl::toPercentEncoding(name + QStringLiteral("_64"))),
                QUrl::TolerantMode);
    url.setQuery(query, QUrl::TolerantMode);
    return url;
}

bool UpdateClient::DownloadTarget(const Settings &settings, const QString &url, const QString &folder,
                                  QString &path, QString &why)
{
    const QUrl u(url, QUrl::TolerantMode);
    // An empty configured host is refused explicitly, so an address without a host cannot pass the
    // host comparison.
    if (!u.isValid() || u.scheme() != QLatin1String("https")
        || u.host().compare(settings.Host, Qt::CaseInsensitive) != 0 || settings.Host.isEmpty()) {
        why = tr("下载地址不是更新服务器的 https 地址，已拒绝下载：") + ShownText(url, false, 300);
        return false;
    }
    // The last segment of the path as sent, decoded on its own, so an
    // encoded separator ("%2F", "%5C") cannot reach into another folder.
    const QString encodedPath = u.path(QUrl::FullyEncoded);
    const QString segment = encodedPath.mid(encodedPath.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    if (!IsPlainFileName(name)) {
        why = tr("下载地址中的文件名不安全，已拒绝下载：") + ShownText(url, false, 300);
        return false;
    }
    path = folder + QLatin1Char('/') + name;
    return true;
}

bool UpdateClient::InstallerInFolder(const QString &path, const QString &folder, const FileLook &saved,
                                     QString &installer, QString &why)
{
    const QFileInfo info(path);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty when the file or folder is missing, which refuses both. The
    // parent of the resolved path must equal the resolved folder, so a file in a subfolder is
    // refused too.
    if (info.isSymLink() || !info.isFile() || canonicalFolder.isEmpty() || canonical.isEmpty()
        || QFileInfo(canonical).absolutePath() != canonicalFolder) {
        qDebug().noquote() << "update file refused for the start:" << path << "->" << canonical;
        why = tr("安装程序不是下载文件夹中的普通文件，不会运行：") + QDir::toNativeSeparators(path);
        return false;
    }
    // operator== leaves out the change time; VerifyInstaller compares that as well.
    if (!saved.Valid || FileLook::OfLink(canonical) != saved) {
        qDebug().noquote() << "update file refused for the start, not the file downloaded:" << canonical;
        why = tr("安装程序在下载后被更改或替换，不会运行：") + QDir::toNativeSeparators(path);
        return false;
    }
    installer = canonical;
    return true;
}

bool UpdateClient::VerifyInstaller(const QString &path, const QString &folder, const FileLook &saved,
                                   const QString &sha256, QString &installer, QString &why)
{
    QString canonical;
    if (!InstallerInFolder(path, folder, saved, canonical, why))
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    const QString changed = tr("安装程序在下载后被更改或替换，不会运行：") + shown;
    // One descriptor for the whole check: what is hashed is the file that
    // was saved, and the name is compared with this very descriptor at the
    // end. No link is followed, and a FIFO planted meanwhile cannot block.
    const int fd = ::open(QFile::encodeName(canonical).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        qDebug().noquote() << "update file refused for the start, cannot open:" << canonical << std::strerror(errno);
        why = changed;
        return false;
    }
    // The saved file was a regular one: the same inode still is.
    const FileLook before = FileLook::OfHandle(fd);
    // The descriptor must show the same device, inode, size and modification time as right after
    // the rename.
    if (before != saved) {
        ::close(fd);
        qDebug().noquote() << "update file refused for the start, not the file downloaded:" << canonical;
        why = changed;
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // Reads to end of file in 256 KiB chunks; EINTR retries the read, any other error refuses
        // the installer.
        const ssize_t n = ::read(fd, buffer.data(), static_cast<size_t>(buffer.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            qDebug().noquote() << "update file refused for the start, read failed:" << canonical << reason;
            why = tr("无法读取安装程序，不会运行：") + shown + QLatin1Char('\n') + reason;
            return false;
        }
        if (n == 0)
            break;
        hash.addData(buffer.constData(), static_cast<int>(n));
        total += n;
    }
    // Written to while it was read, or the name taken by another file since:
    // the change time moves with every write, also when the modification
    // time is put back.
    const bool same = FileLook::OfHandle(fd).UnwrittenSince(before)
                      && FileLook::OfLink(canonical).UnwrittenSince(before) && total == before.Size;
    ::close(fd);
    if (!same) {
        qDebug().noquote() << "update file refused for the start, changed while it was checked:" << canonical;
        why = changed;
        return false;
    }
    // An empty hash always refuses; the given hash may be in either case, as it is lower-cased
    // before comparing with the lower-case hex result.
    if (sha256.isEmpty() || hash.result().toHex() != sha256.toLower().toLatin1()) {
        qDebug().noquote() << "update file refused for the start, content no longer matches its SHA-256:" << canonical;
        why = tr("安装程序的内容与已校验的 SHA-256 校验值不再相符，不会运行：") + shown;
        return false;
    }
    installer = canonical;
    return true;
}

int UpdateClient::ProgressPercent(qint64 received, qint64 total)
{
    // For example 512 of 2048 gives 25; integer division rounds down, so 99.9 percent shows 99
    // until received reaches total.
    if (total <= 0 || received <= 0)
        return 0;
    if (received >= total)
        return 100;
    return static_cast<int>(received * 100 / total);
}

UpdateClient::UpdateClient(const Settings &settings, QObject *parent)
    : QObject(parent), m_Settings(settings), m_Manager(new QNetworkAccessManager(this))
{
    // Registered so Release can travel through queued signal connections.
    qRegisterMetaType<UpdateClient::Release>();
    // Redirects are not followed: the installer must come from the
    // configured host itself.
    m_Manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // ParseDone runs on this object's thread when the pool task ends.
    connect(&m_Parse, &QFutureWatcher<ParseResult>::finished, this, &UpdateClient::ParseDone);
    m_CheckTimer.setSingleShot(true);
    // The timer only aborts; CheckFinished follows the abort and, seeing m_CheckTimedOut, reports
    // a timeout instead of the abort's error text.
    connect(&m_CheckTimer, &QTimer::timeout, this, [this] {
        if (m_Check) {
            m_CheckTimedOut = true;
            m_Check->abort();
        }
    });
}

UpdateClient::~UpdateClient()
{
    // Disconnected first so a parse that ends now emits nothing from an object being destroyed;
    // waiting keeps the watcher from outliving a running task.
    m_Parse.disconnect(this);
    m_Parse.waitForFinished();
    if (m_Check) {
        // Disconnected before abort, so the finished signal that abort raises reaches no handler
        // of this object.
        m_Check->disconnect(this);
        m_Check->abort();
        m_Check->deleteLater();
    }
    if (m_Download) {
        m_Download->disconnect(this);
        m_Download->abort();
        m_Download->deleteLater();
    }
    // A partial file goes with m_File.
}

bool UpdateClient::PrepareRequest(QNetworkRequest &request, const QUrl &url, QString &why)
{
    // CaFile certificates are added to the default CAs, not substituted for them; a CaFile that
    // yields no certificate makes every request fail.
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
    // Set on each request as well as on the manager, so no redirect is followed whatever the
    // manager's policy.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return true;
}

void UpdateClient::Check(const QString &name, const QString &query)
{
    // While a check or its parse is running a second call returns at once and emits nothing.
    if (m_Check || m_Parsing)
        return;
    QString why;
    QNetworkRequest request;
    if (!m_Settings.IsConfigured()) {
        why = tr("未设置更新服务器（config.ini 的 [Update] 中的 Host）。");
    } else if (PrepareRequest(request, QueryUrl(m_Settings, name, query), why)) {
        qDebug().noquote() << "update query:" << request.url().toString();
        m_CheckTimedOut = false;
        m_CheckTooLong = false;
        m_CheckBody.clear();
        m_Check = m_Manager->get(request);
        connect(m_Check, &QNetworkReply::readyRead, this, &UpdateClient::CheckData);
        connect(m_Check, &QNetworkReply::finished, this, &UpdateClient::CheckFinished);
        m_CheckTimer.start(qMax(1, m_Settings.TimeoutMs));
        return;
    }
    // Reported from the event loop, as an answer from the network would be.
    QTimer::singleShot(0, this, [this, why] {
        emit Checked(Failed, Release(), tr("服务器连接失败！") + QLatin1Char('\n') + why);
    });
}

void UpdateClient::CheckData()
{
    QNetworkReply *reply = m_Check;
    if (!reply || m_CheckTooLong)
        return;
    bool announced = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&announced);
    // An announced length above the limit skips reading entirely. Otherwise the read is capped one
    // byte past the limit, so a body of MaxAnswerBytes + 1 bytes is caught without reading more.
    if (!(announced && length > MaxAnswerBytes))
        m_CheckBody += reply->read(MaxAnswerBytes + 1 - m_CheckBody.size());
    if ((announced && length > MaxAnswerBytes) || m_CheckBody.size() > MaxAnswerBytes) {
        // The rest is not read: an endless answer ends here.
        m_CheckTooLong = true;
        m_CheckBody.clear();
        reply->abort(); // finished follows at once
    }
}

void UpdateClient::CheckFinished()
{
    QNetworkReply *reply = m_Check;
    if (!reply)
        return;
    // Bytes still buffered at finish are collected before the body is used.
    if (!m_CheckTooLong && reply->error() == QNetworkReply::NoError && reply->bytesAvailable() > 0)
        CheckData();
    m_CheckTimer.stop();
    m_Check = nullptr;
    reply->disconnect(this);
    // deleteLater only deletes once control returns to the event loop, so the reply is still read
    // below.
    reply->deleteLater();
    // Only a 200 carries the answer. A redirect (never followed), a 204 or
    // any other status ends the check, whatever its body says.
    const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusValue.toInt();
    // A redirect such as 302 arrives without a network error and is reported as HTTP 302; a
    // failure with no status at all falls through to the error text.
    const bool otherStatus = (statusValue.isValid() || reply->error() == QNetworkReply::NoError) && status != 200;
    if (m_CheckTooLong || otherStatus || reply->error() != QNetworkReply::NoError) {
        // The reasons are chosen in this order: too long, timed out, an unexpected status, then
        // the reply's own error text.
        const QString why = m_CheckTooLong
                                ? tr("服务器的答复超过 %1 MB，已停止接收。").arg(MaxAnswerBytes / (1024 * 1024))
                            : m_CheckTimedOut ? tr("服务器在规定时间内没有应答。")
                            : otherStatus     ? tr("服务器答复 HTTP %1。").arg(status)
                                              : ShownText(reply->errorString(), false, 300);
        qDebug().noquote() << "update check failed:" << why;
        m_CheckBody.clear();
        emit Checked(Failed, Release(), tr("服务器连接失败！") + QLatin1Char('\n') + why);
        return;
    }
    // Parsing and cleaning up to a whole MaxAnswerBytes of text stays off
    // the window's thread.
    const QByteArray body = m_CheckBody;
    m_CheckBody.clear();
    m_Parsing = true;
    // The body is captured by value and ParseJson touches no member, so the pool thread shares no
    // state with this object.
    m_Parse.setFuture(QtConcurrent::run([body] {
        ParseResult r;
        r.Result = ParseJson(body, r.Offer, r.Message);
        return r;
    }));
}

void UpdateClient::ParseDone()
{
    m_Parsing = false;
    const ParseResult r = m_Parse.result();
    emit Checked(r.Result, r.Offer, r.Message);
}

bool UpdateClient::Download(const QString &url, const QString &path, const QString &sha256, QString &why)
{
    // Only one download at a time; a refusal here leaves the running one untouched.
    if (m_Download) {
        why = tr("已有下载正在进行。");
        return false;
    }
    QNetworkRequest request;
    if (!PrepareRequest(request, QUrl(url, QUrl::TolerantMode), why))
        return false;
    // Checked before anything is created, and again in DownloadFinished before the rename.
    if (!IsReplaceable(path)) {
        qDebug().noquote() << "update download refused, not a regular file:" << path;
        why = tr("下载文件夹中的同名项不是普通文件（例如符号链接），已拒绝下载：") + QDir::toNativeSeparators(path);
        return false;
    }
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) {
        why = tr("当前软件无写入权限！");
        return false;
    }
    // A name of its own, created exclusively: no file that lies (or is
    // planted) in the folder is ever opened for writing.
    auto file = std::make_unique<QTemporaryFile>(info.absolutePath() + QLatin1Char('/') + info.fileName()
                                                 + QStringLiteral(".XXXXXX.part"));
    if (!file->open()) {
        qDebug() << "update download: cannot write in" << info.absolutePath() << file->errorString();
        why = tr("当前软件无写入权限！");
        return false;
    }
    // All per-download state is reset here, including m_Saved, so SavedIdentity is not Valid until
    // this download succeeds.
    m_File = std::move(file);
    m_Path = path;
    m_Sha256 = sha256;
    m_Hash.reset();
    m_Saved = FileLook();
    m_Received = 0;
    m_Total = 0;
    m_WriteFailed = false;
    m_Cancelled = false;
    // This bounds the longest silence, not the whole transfer as the check's timer does.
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
    // Data is read even after a cancel or write failure, so the reply's buffer does not grow while
    // its finish is pending.
    const QByteArray data = m_Download->readAll();
    // The size is taken from the first reply whose header announces a positive length; 0 stays
    // "unknown" for Progress.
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
    // A short write aborts the reply; DownloadFinished then reports the write failure rather than
    // the abort.
    if (m_File->write(data) != data.size()) {
        qDebug() << "update download: write failed" << m_File->errorString();
        m_WriteFailed = true;
        m_Download->abort();
        return;
    }
    m_Hash.addData(data);
    m_Received += data.size();
    emit Progress(m_Received, m_Total);
}

void UpdateClient::DownloadFinished()
{
    QNetworkReply *reply = m_Download;
    if (!reply)
        return;
    // Buffered bytes left at finish are written and hashed before the size and hash checks.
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
    // Cleared before EndDownload emits, so IsDownloading is false in Downloaded handlers and a new
    // download may start from them.
    m_Download = nullptr;
    reply->deleteLater();
    qDebug().noquote() << "下载完成:" << m_Path;

    // Cancel and write failure are checked before the network error, since the abort they caused
    // also sets one.
    if (m_Cancelled)
        return EndDownload(Cancelled, QString());
    if (m_WriteFailed)
        return EndDownload(DownloadFailed, tr("写入下载文件失败：") + m_File->errorString());
    if (error != QNetworkReply::NoError)
        return EndDownload(DownloadFailed, ShownText(errorText, false, 300));
    if (status != 200)
        return EndDownload(DownloadFailed, tr("服务器答复 HTTP %1。").arg(status));
    // Only checked when a size was announced; without one any received length passes.
    if (m_Total > 0 && m_Received != m_Total)
        return EndDownload(DownloadFailed,
                           tr("文件不完整：收到 %1 字节，应为 %2 字节。").arg(m_Received).arg(m_Total));
    if (!m_File->flush())
        return EndDownload(DownloadFailed, tr("写入下载文件失败：") + m_File->errorString());
    // An empty hash skips the comparison; a mismatch ends with HashMismatch and the temporary file
    // is removed with m_File.
    if (!m_Sha256.isEmpty() && m_Hash.result().toHex() != m_Sha256.toLower().toLatin1()) {
        qDebug().noquote() << "update file does not match its SHA-256, removed:" << m_File->fileName();
        return EndDownload(HashMismatch, QString());
    }
    // rename() replaces the name itself and never writes through it; what
    // was planted at the name meanwhile is refused all the same.
    if (!IsReplaceable(m_Path)) {
        qDebug().noquote() << "update download not moved, not a regular file:" << m_Path;
        return EndDownload(DownloadFailed, tr("下载文件夹中的同名项不是普通文件（例如符号链接），已拒绝下载：")
                                               + QDir::toNativeSeparators(m_Path));
    }
    // The file this program wrote, known by its handle.
    const FileLook written = FileLook::OfHandle(m_File->handle());
    if (!written.Valid) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return EndDownload(DownloadFailed, tr("写入下载文件失败：") + reason);
    }
    m_File->close();
    // rename replaces an existing regular file at the target in one step.
    if (std::rename(QFile::encodeName(m_File->fileName()).constData(), QFile::encodeName(m_Path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        return EndDownload(DownloadFailed, tr("写入下载文件失败：") + reason);
    }
    // After the rename the temporary name no longer exists; auto removal is turned off so
    // destroying the object leaves the renamed file alone.
    m_File->setAutoRemove(false);
    m_File.reset();
    // From here on the name is all that leads to the file: what lies there
    // when the installer is started must still be this very file, unchanged.
    const FileLook saved = FileLook::OfLink(m_Path);
    // Only device and inode are compared, as the rename changes the change time but not the file.
    if (!saved.SameFileAs(written)) {
        qDebug().noquote() << "update download: another file took its name at once:" << m_Path;
        return EndDownload(DownloadFailed, tr("下载文件在保存时被替换：") + QDir::toNativeSeparators(m_Path));
    }
    m_Saved = saved;
    EndDownload(Saved, QString());
}

void UpdateClient::EndDownload(DownloadResult result, const QString &why)
{
    // On every failure path the temporary file still exists and is removed here; after a
    // successful rename m_File is already empty.
    m_File.reset(); // a temporary file left is removed with it
    if (result != Saved)
        qDebug().noquote() << "update download not kept:" << (result == Cancelled ? QStringLiteral("cancelled") : why);
    // path is m_Path in every result, also when nothing was kept.
    emit Downloaded(result, m_Path, why);
}
