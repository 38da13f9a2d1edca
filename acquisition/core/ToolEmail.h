#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class EmailSecretSource;
class QSslSocket;

// One SMTP session over implicit TLS (port 465 by default) with the sender
// account of the settings: the constructor connects, greets (EHLO) and logs
// in (AUTH LOGIN), SendMails sends one message per recipient, the destructor
// says QUIT. Every reply code is checked; the first failure is kept in
// LastError() and logged. The certificate of the server is always verified.
//
// Blocking socket calls only: create and use the object on one worker
// thread (ToolEmailQueue does that). The password is read from the secret
// source at login and wiped right after; it never reaches a log.
class ToolEmail : public QObject
{
    Q_OBJECT

public:
    // Mail settings, read from "config.ini" in the working directory, group
    // "Email": "Server", "Port" (465), "Account" (sender mailbox), "Name"
    // (display name of the sender, "Orvane"), and "CaFile" (extra trusted CA
    // certificates in PEM; for test servers only, verification stays on).
    struct Settings
    {
        QString Server;
        quint16 Port = 465;
        QString Account;
        QString Name = QStringLiteral("Orvane");
        QString CaFile;
        int ConnectTimeoutMs = 30000; // TCP connect and TLS handshake, each
        int ReplyTimeoutMs = 30000;   // one server reply
        bool IsConfigured() const { return !Server.isEmpty() && !Account.isEmpty() && Port != 0; }
    };
    static Settings LoadSettings(const QString &iniFile = QStringLiteral("config.ini"));

    // The program's form: settings from config.ini, password from the keyring.
    ToolEmail();
    // secrets is not owned. cancel (may be null, not owned): when it turns
    // true every wait ends at once and the session counts as failed.
    ToolEmail(const Settings &settings, EmailSecretSource *secrets, const std::atomic<bool> *cancel = nullptr);
    ~ToolEmail() override;

    // True after a successful login.
    bool IsReady() const { return m_Ready; }
    // The first failure of the session (empty while all went well); texts
    // for the operator: no secret in them.
    QString LastError() const { return m_LastError; }

    // One message to each non-empty recipient, in order. False when the
    // session is not logged in, a recipient is empty or malformed (the
    // others are still sent), or the server refused a step of any message.
    bool SendMails(const QStringList &recipients, const QString &subject, const QString &body);
    // One message; false when the server refused a step (reason in LastError).
    bool SendMail(const QByteArray &recipient, const QString &subject, const QString &body);

    // The message as written after DATA (headers, empty line, body with CR LF
    // line ends and dot-stuffing, without the final "."); exposed for tests.
    static QByteArray BuildMessage(const QString &fromName, const QByteArray &from, const QByteArray &to,
                                   const QString &subject, const QString &body, const QDateTime &date);

private:
    void Connect(EmailSecretSource *secrets);
    bool Command(const QByteArray &line, int expectedCode, const char *step, bool secret = false);
    bool WriteRaw(const QByteArray &bytes);
    int ReadReply(QByteArray &reply);
    bool WaitFor(const std::function<bool(int)> &wait, int timeoutMs);
    void Fail(const QString &text);

    Settings m_Settings;
    QSslSocket *m_Socket = nullptr;
    QByteArray m_Account;
    QByteArray m_LastReply;
    QByteArray m_Pending; // bytes read beyond the current reply
    QString m_LastError;
    bool m_Ready = false;
    const std::atomic<bool> *m_Cancel = nullptr;
};

// The one alarm-mail queue of an online run. Lives on the GUI thread; one
// worker thread (owned, joined by the destructor) sends the queued mails in
// order, one session per mail. A mail that cannot be sent is logged and
// reported through Email_signals (queued to the GUI thread), whose slot
// stores a notification row (type "通讯异常") through the notification sink.
//
// The queue is bounded: a mail queued while MaxQueued mails wait pushes the
// oldest waiting one out. Destroying the queue cancels the session in
// progress at once; together with the mails still waiting and the ones
// pushed out, it is counted and reported as one notification.
class ToolEmailQueue : public QObject
{
    Q_OBJECT

public:
    // Factory of one session, called on the worker thread. The default one
    // builds ToolEmail() (config.ini and keyring).
    using SessionFactory = std::function<std::unique_ptr<ToolEmail>(const std::atomic<bool> *cancel)>;
    // Where notification rows go (type, content); called on the queue's
    // thread. Empty: straight into the database (Tool::addAuditLog).
    using NotificationSink = std::function<void(const QString &type, const QString &content)>;

    static constexpr int kDefaultMaxQueued = 20;

    explicit ToolEmailQueue(QObject *parent = nullptr, SessionFactory factory = SessionFactory(),
                            int maxQueued = kDefaultMaxQueued);
    ~ToolEmailQueue() override;

    void SetNotificationSink(NotificationSink sink);

    // Queues one mail; the recipient list is copied. Returns at once.
    void Enqueue(const QStringList &recipients, const QString &subject, const QString &body);
    // Mails queued or being sent.
    int Pending() const;
    // Mails given up so far (pushed out of a full queue).
    int Dropped() const;

signals:
    // One per mail: ok, and the reason when it failed.
    void Email_signals(bool ok, QString message);

private slots:
    void Email_slots(bool ok, QString message);

private:
    struct Mail
    {
        QStringList Recipients;
        QString Subject;
        QString Body;
    };
    void Run();
    void Notify(const QString &type, const QString &content);

    SessionFactory m_Factory;
    NotificationSink m_Sink;
    int m_MaxQueued;
    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::deque<Mail> m_Mails;
    int m_Busy = 0;
    int m_Dropped = 0;
    std::atomic<bool> m_Stop{false};
    std::thread m_Worker;
};
