#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Where the mail account's password comes from. The program reads it from
// the system keyring; tests hand in a fake. The secret is never written to
// a file, a log or the screen.
class EmailSecretSource
{
public:
    virtual ~EmailSecretSource() = default;
    // True with the secret of `account`; false with a short reason (no
    // keyring, no entry) that may be shown and logged: it never holds the
    // secret itself. Blocking; called on the e-mail worker thread.
    virtual bool ReadSecret(const QString &account, QByteArray &secret, QString &reason) = 0;
};

// The system keyring (Secret Service / KWallet through QtKeychain), entry
// `account` of service KeyringService. No fallback to a plain-text file.
//
// QtKeychain runs its jobs one at a time through an executor object that
// lives in the thread that first used it and is not thread-safe, so every
// job is started on the application's main thread: called there, ReadSecret
// spins a local event loop until the job ends; called on a worker (the mail
// queue), it hands the job to the main thread and waits for its result,
// giving up at the timeout or as soon as `cancel` turns true.
//
// On a Secret Service desktop the password is put in place once with:
//   secret-tool store --label="DAQ mail" user <account> server DAQ-Email type plaintext
class KeychainSecretSource : public EmailSecretSource
{
public:
    static const QString KeyringService; // "DAQ-Email"
    explicit KeychainSecretSource(int timeoutMs = 10000, const std::atomic<bool> *cancel = nullptr);
    bool ReadSecret(const QString &account, QByteArray &secret, QString &reason) override;

private:
    int m_TimeoutMs;
    const std::atomic<bool> *m_Cancel;
};
