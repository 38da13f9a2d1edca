/*
 * Sends plain-text mail over SMTP with implicit TLS and runs those sends on a background thread. A
 * ToolEmail session connects, reads the greeting, says EHLO and logs in with AUTH LOGIN inside its
 * constructor. Each mail then goes through MAIL FROM, RCPT TO, DATA, the text from BuildMessage
 * and the closing point, every step through Command, which writes one line and checks the reply
 * that ReadReply collects. All blocking waits pass through WaitFor, which watches the shared
 * cancel flag. ToolEmailQueue keeps a bounded deque under a mutex, and its worker thread opens one
 * session per mail and reports failures to the queue's own thread through a queued signal.
 */
#include "ToolEmail.h"

#include "EmailSecretSource.h"
#include "Tool.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QLocale>
#include <QRegExp>
#include <QSettings>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUuid>

namespace {
// Blocking waits are cut into slices so a cancel request ends them quickly.
constexpr int kSliceMs = 100;

// RFC 2047 encoded words, each at most 75 characters, never splitting a
// UTF-8 sequence; several words are folded onto continuation lines.
QByteArray EncodeWord(const QString &text)
{
    // Works on the UTF-8 bytes, so the 45-byte chunk limit below counts bytes, not characters.
    const QByteArray utf8 = text.toUtf8();
    // Any control character, CR and LF included, forces the encoded form, so a subject or name can
    // never break its header line.
    bool ascii = true;
    for (char c : utf8)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
            ascii = false;
    // Short printable ASCII goes out unchanged. Longer or non-ASCII text is cut into chunks of at
    // most 45 bytes; 45 bytes give 60 Base64 characters, plus the 12-character wrapper that is 72,
    // within the limit of 75.
    if (ascii && utf8.size() <= 60)
        return utf8;
    QByteArray out;
    int pos = 0;
    while (pos < utf8.size()) {
        int end = qMin(pos + 45, utf8.size());
        // A byte of the form 10xxxxxx continues a multibyte sequence. Moving end back until it
        // points at a lead byte keeps each sequence whole. For example, a 3-byte character at
        // bytes 44 to 46 makes the chunk end at 44.
        while (end < utf8.size() && end > pos && (static_cast<unsigned char>(utf8.at(end)) & 0xc0) == 0x80)
            --end;
        // Every word after the first starts a folded continuation line (CR LF and a space).
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(pos, end - pos).toBase64() + "?=";
        pos = end;
    }
    return out;
}

QByteArray RfcDate(const QDateTime &date)
{
    // The offset is converted from seconds to minutes. For example, +28800 s becomes 480, giving
    // "+0800"; -19800 s becomes -330, giving "-0530".
    const int offset = date.offsetFromUtc() / 60;
    const QString zone = QString::asprintf("%c%02d%02d", offset < 0 ? '-' : '+', qAbs(offset) / 60, qAbs(offset) % 60);
    // The C locale keeps the day and month names in English whatever the system language is.
    return (QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// A recipient goes into "RCPT TO:<...>" and the To header: one address,
// nothing that could end the line or the angle brackets.
bool ValidAddress(const QByteArray &address)
{
    // The 254-byte cap and the required '@' are the only structural checks; the loop below rejects
    // bytes that would end the command or the bracket.
    if (address.isEmpty() || address.size() > 254 || !address.contains('@'))
        return false;
    for (char c : address) {
        const auto u = static_cast<unsigned char>(c);
        // Space and every control byte (<= 0x20) and DEL are refused, and so are brackets and list
        // separators, so each entry names exactly one mailbox.
        if (u <= 0x20 || u == 0x7f || c == '<' || c == '>' || c == ',' || c == ';')
            return false;
    }
    return true;
}

QString ReplyText(const QByteArray &reply)
{
    // A multi-line reply becomes one log or error line, for example "250-a\r\n250 b" becomes
    // "250-a | 250 b".
    return QString::fromUtf8(reply).trimmed().replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
}
} // namespace

ToolEmail::Settings ToolEmail::LoadSettings(const QString &iniFile)
{
    Settings s;
    QSettings ini(iniFile, QSettings::IniFormat);
    // Values are read as UTF-8, so a non-ASCII display name survives.
    ini.setIniCodec("UTF-8");
    ini.beginGroup(QStringLiteral("Email"));
    s.Server = ini.value(QStringLiteral("Server")).toString().trimmed();
    bool ok = false;
    // A missing Port gives 465. A non-number, 0 or anything above 65535 gives 0, which makes
    // IsConfigured() false, so Connect stops before any socket is opened.
    const uint port = ini.value(QStringLiteral("Port"), 465).toUInt(&ok);
    s.Port = ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : 0;
    s.Account = ini.value(QStringLiteral("Account")).toString().trimmed();
    // Without a "Name" key, the default display name of Settings is kept.
    s.Name = ini.value(QStringLiteral("Name"), s.Name).toString();
    s.CaFile = ini.value(QStringLiteral("CaFile")).toString();
    return s;
}

ToolEmail::ToolEmail() : QObject(nullptr)
{
    m_Settings = LoadSettings();
    // The keyring only has to live during Connect, because the password is read and wiped there.
    // This form has no cancel flag, so its waits end only by timeout.
    KeychainSecretSource keyring;
    Connect(&keyring);
}

ToolEmail::ToolEmail(const Settings &settings, EmailSecretSource *secrets, const std::atomic<bool> *cancel)
    : QObject(nullptr), m_Settings(settings), m_Cancel(cancel)
{
    Connect(secrets);
}

ToolEmail::~ToolEmail()
{
    // QUIT is sent only over a live TLS session and not after a cancel, so a cancelled run does
    // not wait up to a reply timeout for the answer.
    if (m_Socket && m_Socket->isEncrypted() && !(m_Cancel && m_Cancel->load()))
        Command("QUIT", 221, "QUIT");
    if (m_Socket) {
        // abort drops any unsent data and closes at once before the socket is freed. The socket is
        // deleted here even though it has this object as its parent.
        m_Socket->abort();
        delete m_Socket;
    }
}

void ToolEmail::Fail(const QString &text)
{
    // Only the first failure is kept for LastError; later ones, usually consequences of it, are
    // still logged.
    if (m_LastError.isEmpty())
        m_LastError = text;
    qWarning().noquote() << "ToolEmail:" << text;
}

bool ToolEmail::WaitFor(const std::function<bool(int)> &wait, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Each pass waits at most one 100 ms slice. A 30000 ms timeout therefore checks the cancel
    // flag up to 300 times.
    while (!(m_Cancel && m_Cancel->load())) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return false;
        if (wait(static_cast<int>(qMin<qint64>(left, kSliceMs))))
            return true;
        // A socket that closed cannot satisfy the wait, so the loop stops instead of spending the
        // rest of the timeout.
        if (m_Socket->state() == QAbstractSocket::UnconnectedState)
            return false;
    }
    return false;
}

void ToolEmail::Connect(EmailSecretSource *secrets)
{
    // An unconfigured session leaves m_Socket null and m_Ready false; Command and SendMails then
    // fail with a message instead of touching the socket.
    if (!m_Settings.IsConfigured()) {
        Fail(tr("邮件未配置: 缺少邮件服务器、端口或发件账户"));
        return;
    }
    QByteArray secret;
    QString reason;
    if (!secrets || !secrets->ReadSecret(m_Settings.Account, secret, reason)) {
        Fail(tr("邮件未配置: ") + (secrets ? reason : tr("无密码来源")));
        return;
    }
    // The account is kept as bytes for MAIL FROM, the AUTH user step and the From header.
    m_Account = m_Settings.Account.toUtf8();

    m_Socket = new QSslSocket(this);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    // Only TLS 1.2 or later is offered, and the peer certificate must verify against the default
    // CAs plus any from CaFile.
    conf.setProtocol(QSsl::TlsV1_2OrLater);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_Settings.CaFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(m_Settings.CaFile, QSsl::Pem);
        if (extra.isEmpty()) {
            Fail(tr("无法读取证书文件: ") + m_Settings.CaFile);
            // The password is wiped on this early return too, because finish is not defined yet.
            secret.fill('\0');
            return;
        }
        // The extra certificates are added to the default CAs, not put in their place.
        conf.setCaCertificates(conf.caCertificates() + extra);
    }
    m_Socket->setSslConfiguration(conf);
    m_Socket->connectToHostEncrypted(m_Settings.Server, m_Settings.Port, QIODevice::ReadWrite,
                                     QAbstractSocket::AnyIPProtocol);

    // finish wipes the password on every exit after this point and passes the result through, so
    // m_Ready can be set from it in one step.
    const auto finish = [&secret](bool ok) {
        secret.fill('\0');
        return ok;
    };
    // The connection counts as failed only if the wait failed and the socket is still not
    // connected, which covers a socket already connected when the wait gives up.
    if (!WaitFor([this](int ms) { return m_Socket->waitForConnected(ms); }, m_Settings.ConnectTimeoutMs)
        && m_Socket->state() != QAbstractSocket::ConnectedState) {
        Fail(tr("连接失败: ") + m_Socket->errorString());
        finish(false);
        return;
    }
    if (!WaitFor([this](int ms) { return m_Socket->waitForEncrypted(ms); }, m_Settings.ConnectTimeoutMs)) {
        const auto errors = m_Socket->sslHandshakeErrors();
        Fail(tr("加密连接失败: ") + (errors.isEmpty() ? m_Socket->errorString() : errors.first().errorString()));
        m_Socket->abort();
        finish(false);
        return;
    }
    // An empty line makes Command send nothing and only read the server's 220 greeting.
    if (!Command(QByteArray(), 220, "greeting")) {
        finish(false);
        return;
    }
    QString host = QHostInfo::localHostName();
    // The EHLO argument must be a plain domain name, so a host name with any other character, or
    // none at all, is sent as "localhost".
    if (host.isEmpty() || host.contains(QRegExp(QStringLiteral("[^A-Za-z0-9.-]"))))
        host = QStringLiteral("localhost");
    QByteArray encoded = secret.toBase64();
    // The chain stops at the first refused step. AUTH LOGIN expects 334 for the user prompt and
    // for the password prompt, then 235; only the password line is marked secret in the log.
    const bool ok = Command("EHLO " + host.toLatin1(), 250, "EHLO") && Command("AUTH LOGIN", 334, "AUTH LOGIN")
                    && Command(m_Account.toBase64(), 334, "AUTH user")
                    && Command(encoded, 235, "AUTH password", true);
    // The Base64 copy of the password is wiped as well as the raw one.
    encoded.fill('\0');
    m_Ready = finish(ok);
    if (m_Ready)
        qInfo().noquote() << "ToolEmail: logged in to" << m_Settings.Server << "as" << m_Settings.Account;
}

bool ToolEmail::WriteRaw(const QByteArray &bytes)
{
    // write only buffers the bytes; a short count means the socket refused them.
    if (m_Socket->write(bytes) != bytes.size())
        return false;
    // The data is pushed out until nothing is left to write. Each flush wait may take the full
    // reply timeout, and a stalled or closed socket ends the loop with false.
    while (m_Socket->bytesToWrite() > 0)
        if (!WaitFor([this](int ms) { return m_Socket->waitForBytesWritten(ms); }, m_Settings.ReplyTimeoutMs))
            return false;
    return true;
}

// One reply: lines "NNN-text" up to the last line "NNN text". -1 when it did
// not come in time or the connection ended.
int ToolEmail::ReadReply(QByteArray &reply)
{
    // reply collects every line of the reply, continuation lines included, so a refused step can
    // show the whole text.
    reply.clear();
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        int eol;
        // Bytes left in m_Pending from the last read are parsed first, so a reply that came in
        // with the previous one is not lost. For example, "250-a\r\n250 OK\r\n" returns 250 after
        // two passes of this loop.
        while ((eol = m_Pending.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_Pending.left(eol);
            m_Pending.remove(0, eol + 2);
            reply += line + "\r\n";
            // A line shorter than a three-digit code cannot be an SMTP reply.
            if (line.size() < 3)
                return -1;
            // A space after the code, or nothing after it, marks the last line; a '-' keeps the
            // loop reading.
            if (line.size() == 3 || line.at(3) == ' ') {
                bool ok = false;
                const int code = line.left(3).toInt(&ok);
                return ok ? code : -1;
            }
        }
        if (m_Pending.size() > 65536)
            return -1; // no line end in sight: not an SMTP server
        const qint64 left = m_Settings.ReplyTimeoutMs - clock.elapsed();
        // The socket is waited on only when nothing is buffered. The time left is the reply
        // timeout minus what this reply has already used, so a slow multi-line reply cannot extend
        // the timeout.
        if (m_Socket->bytesAvailable() == 0
            && (left <= 0 || !WaitFor([this](int ms) { return m_Socket->waitForReadyRead(ms); }, int(left))))
            return -1;
        m_Pending += m_Socket->readAll();
    }
}

bool ToolEmail::Command(const QByteArray &line, int expectedCode, const char *step, bool secret)
{
    // A session that never connected (null socket) or lost its connection fails here with the
    // step's name.
    if (!m_Socket || m_Socket->state() != QAbstractSocket::ConnectedState) {
        Fail(tr("邮件服务器连接已断开 (%1)").arg(QString::fromLatin1(step)));
        return false;
    }
    // An empty line sends nothing and only reads a reply; the greeting uses this.
    if (!line.isEmpty() && !WriteRaw(line + "\r\n")) {
        Fail(tr("发送失败 (%1): %2").arg(QString::fromLatin1(step), m_Socket->errorString()));
        return false;
    }
    // m_LastReply keeps the raw reply, and SendMail later reads it to tell a refused message from
    // a missing reply.
    const int code = ReadReply(m_LastReply);
    // The reply is logged, the line sent only where it holds no secret.
    qDebug().noquote() << "ToolEmail:" << step << (secret ? QStringLiteral("[hidden]") : QString())
                       << ReplyText(m_LastReply);
    // -1 covers a timeout, a closed connection, a malformed line and a cancel; the cancel case is
    // reported as such instead of the socket's error text.
    if (code < 0) {
        Fail(tr("读取响应失败 (%1): %2")
                 .arg(QString::fromLatin1(step),
                      m_Cancel && m_Cancel->load() ? tr("已取消") : m_Socket->errorString()));
        return false;
    }
    // 3xx replies ask for more and must be the one expected; for 2xx the class
    // is enough (251 "will forward" is a success of RCPT TO).
    const bool ok = expectedCode / 100 == 3 ? code == expectedCode : code / 100 == expectedCode / 100;
    if (!ok)
        Fail(tr("邮件服务器拒绝 (%1): %2").arg(QString::fromLatin1(step), ReplyText(m_LastReply)));
    return ok;
}

bool ToolEmail::SendMails(const QStringList &recipients, const QString &subject, const QString &body)
{
    // Sending on a session that failed at login keeps the login error as the reason, and only a
    // session with no error yet gets the not-logged-in text.
    if (!m_Ready) {
        if (m_LastError.isEmpty())
            Fail(tr("邮件会话未登录"));
        return false;
    }
    bool all = true;
    for (const QString &recipient : recipients) {
        // Each entry is trimmed before it is checked and used.
        const QByteArray address = recipient.trimmed().toUtf8();
        if (address.isEmpty()) {
            // An empty part of the stored list: reported, the others still get the mail.
            Fail(tr("收件人地址为空"));
            all = false;
            continue;
        }
        if (!ValidAddress(address)) {
            Fail(tr("收件人地址无效: ") + recipient.trimmed());
            all = false;
            continue;
        }
        if (!SendMail(address, subject, body))
            all = false;
        // A broken session ends the loop, so the remaining recipients are skipped without more
        // failure messages.
        if (!m_Ready)
            return false; // the session broke; the rest cannot be sent
    }
    return all;
}

bool ToolEmail::SendMail(const QByteArray &recipient, const QString &subject, const QString &body)
{
    // Without this check, a call on a session that was never logged in would use a null socket.
    if (!m_Ready)
        return false;
    if (!ValidAddress(recipient)) {
        Fail(tr("收件人地址无效: ") + QString::fromUtf8(recipient));
        return false;
    }
    // After any refused envelope step, RSET returns the server to a clean state for the next
    // recipient; if RSET also fails, the session is marked unusable and SendMails stops.
    if (!Command("MAIL FROM:<" + m_Account + ">", 250, "MAIL FROM")) {
        if (!Command("RSET", 250, "RSET"))
            m_Ready = false;
        return false;
    }
    if (!Command("RCPT TO:<" + recipient + ">", 250, "RCPT TO")) {
        if (!Command("RSET", 250, "RSET"))
            m_Ready = false;
        return false;
    }
    if (!Command("DATA", 354, "DATA")) {
        if (!Command("RSET", 250, "RSET"))
            m_Ready = false;
        return false;
    }
    // The date is taken now, when the message is actually sent.
    const QByteArray message =
        BuildMessage(m_Settings.Name, m_Account, recipient, subject, body, QDateTime::currentDateTime());
    // A write failure in the middle of the message leaves the DATA section open, so the session
    // cannot be reused.
    if (!WriteRaw(message)) {
        Fail(tr("发送失败 (DATA): ") + m_Socket->errorString());
        m_Ready = false;
        return false;
    }
    // The message ends in CR LF, so this line completes the terminating CR LF "." CR LF.
    if (!Command(".", 250, "end of data")) {
        // After a refused message the server is back in its command state; a
        // missing reply leaves the session unusable.
        if (m_Socket->state() != QAbstractSocket::ConnectedState || m_LastReply.isEmpty())
            m_Ready = false;
        return false;
    }
    // Only accepted mails are logged at info level; failures have already gone through Fail.
    qInfo().noquote() << "ToolEmail: mail accepted for" << QString::fromUtf8(recipient);
    return true;
}

QByteArray ToolEmail::BuildMessage(const QString &fromName, const QByteArray &from, const QByteArray &to,
                                   const QString &subject, const QString &body, const QDateTime &date)
{
    // The Message-ID domain is the part of the account after '@', or "localhost" when there is no
    // '@'.
    const int at = from.indexOf('@');
    const QByteArray domain = at >= 0 ? from.mid(at + 1) : QByteArray("localhost");
    QByteArray m;
    // The display name is encoded, and the address goes in bare inside angle brackets.
    m += "From: " + EncodeWord(fromName) + " <" + from + ">\r\n";
    m += "To: <" + to + ">\r\n";
    m += "Subject: " + EncodeWord(subject) + "\r\n";
    m += "Date: " + RfcDate(date) + "\r\n";
    // A fresh UUID makes each Message-ID unique, even for the same text sent to several
    // recipients.
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: text/plain; charset=UTF-8\r\n";
    // 8bit transfer sends the UTF-8 body as is, without any further encoding.
    m += "Content-Transfer-Encoding: 8bit\r\n";
    m += "\r\n";

    // Lines end in CR LF whatever the builder used; a line starting with a
    // point gets a second one so it cannot end the DATA section early.
    QString text = body;
    // All three line-end styles become '\n' first. For example, "a\r\nb\rc" becomes "a\nb\nc",
    // which splits into three lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    const QStringList lines = text.split('\n');
    for (const QString &line : lines) {
        const QByteArray bytes = line.toUtf8();
        // For example, ".5 K" goes out as "..5 K".
        if (bytes.startsWith('.'))
            m += '.';
        // Every line, the last included, ends in CR LF; an empty body gives one empty line, and a
        // body ending in a newline gives one extra empty line.
        m += bytes + "\r\n";
    }
    return m;
}

// ---------------------------------------------------------------------------

ToolEmailQueue::ToolEmailQueue(QObject *parent, SessionFactory factory, int maxQueued)
    : QObject(parent), m_Factory(std::move(factory)), m_MaxQueued(qMax(1, maxQueued))
{
    // With no factory given, each session reads the settings file and the keyring afresh, so a
    // settings change applies to the next mail. The cancel flag reaches the keyring read as well.
    if (!m_Factory)
        m_Factory = [](const std::atomic<bool> *cancel) {
            KeychainSecretSource keyring(10000, cancel);
            return std::make_unique<ToolEmail>(ToolEmail::LoadSettings(), &keyring, cancel);
        };
    // The signal is emitted on the worker thread; the queued connection runs the slot on this
    // object's thread.
    connect(this, &ToolEmailQueue::Email_signals, this, &ToolEmailQueue::Email_slots, Qt::QueuedConnection);
    // The thread starts in the last step, after every member it reads exists; m_Worker is also
    // declared last.
    m_Worker = std::thread([this] { Run(); });
}

ToolEmailQueue::~ToolEmailQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The flag is set under the mutex, so the worker cannot check the predicate and go to
        // sleep between the set and the notify. The same flag is the cancel flag of the session in
        // progress.
        m_Stop = true;
    }
    m_Wake.notify_all();
    // After the join, no worker touches m_Mails, so the rest of the destructor runs without the
    // lock.
    if (m_Worker.joinable())
        m_Worker.join();
    for (const Mail &mail : m_Mails)
        qWarning().noquote() << "ToolEmail: alarm mail not sent, the run closed:" << mail.Subject
                             << QString(mail.Body).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
    // Mails still waiting are added to those pushed out and those cancelled, and all of them are
    // reported in one notification.
    m_Dropped += int(m_Mails.size());
    m_Mails.clear();
    if (m_Dropped > 0)
        Notify(tr("通讯异常"), tr("%1封报警邮件未能发送。").arg(m_Dropped));
}

void ToolEmailQueue::SetNotificationSink(NotificationSink sink)
{
    m_Sink = std::move(sink);
}

void ToolEmailQueue::Notify(const QString &type, const QString &content)
{
    // Without a sink, the notification goes straight to the audit log.
    if (m_Sink)
        m_Sink(type, content);
    else
        Tool::addAuditLog(type, content);
}

void ToolEmailQueue::Enqueue(const QStringList &recipients, const QString &subject, const QString &body)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // A mail server that stalls must not let alarms pile up without end;
        // the newest alarms say most about the state of the run.
        while (int(m_Mails.size()) >= m_MaxQueued) {
            qWarning().noquote() << "ToolEmail: alarm mail not sent, the queue is full:"
                                 << m_Mails.front().Subject
                                 << QString(m_Mails.front().Body).replace(QStringLiteral("\r\n"), QStringLiteral(" | "));
            m_Mails.pop_front();
            ++m_Dropped;
        }
        m_Mails.push_back(Mail{recipients, subject, body});
    }
    // The worker is woken after the lock is released, so it does not wake only to block on the
    // mutex.
    m_Wake.notify_one();
}

int ToolEmailQueue::Pending() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // m_Busy is 1 while the worker sends a mail, so a mail taken from the deque still counts.
    return static_cast<int>(m_Mails.size()) + m_Busy;
}

int ToolEmailQueue::Dropped() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Dropped;
}

void ToolEmailQueue::Run()
{
    for (;;) {
        Mail mail;
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // The predicate guards against spurious wakeups. A stop request wins over waiting
            // mails, which stay in the deque for the destructor to count.
            m_Wake.wait(lock, [this] { return m_Stop.load() || !m_Mails.empty(); });
            if (m_Stop)
                return;
            mail = m_Mails.front();
            m_Mails.pop_front();
            // The mail is marked busy in the same locked step that takes it out, so Pending()
            // never misses it.
            m_Busy = 1;
        }
        bool ok = false;
        QString error;
        {
            // Each mail gets a new session, created on this thread as the blocking socket calls
            // require.
            std::unique_ptr<ToolEmail> session = m_Factory(&m_Stop);
            ok = session->IsReady() && session->SendMails(mail.Recipients, mail.Subject, mail.Body);
            error = session->LastError();
        } // QUIT and close before the result is reported
        // A failure during shutdown counts as dropped and is not signalled, because the destructor
        // reports it together with the rest.
        const bool cancelled = m_Stop && !ok;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Busy = 0;
            if (cancelled)
                ++m_Dropped;
        }
        if (cancelled)
            qWarning().noquote() << "ToolEmail: alarm mail not sent, the run closed:" << mail.Subject;
        else
            emit Email_signals(ok, ok ? QString() : error);
    }
}

void ToolEmailQueue::Email_slots(bool ok, QString message)
{
    // Each failed mail becomes one notification carrying the session's first error.
    if (!ok)
        Notify(tr("通讯异常"), tr("报警邮件发送失败: ") + message);
}
