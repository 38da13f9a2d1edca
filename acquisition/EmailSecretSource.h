#pragma once

#include <QByteArray>
#include <QString>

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
// `account` of service KeyringService. Works from a thread without a running
// event loop: it spins a local one until the job ends or times out. No
// fallback to a plain-text file. On a Secret Service desktop the password is
// put in place once with:
//   secret-tool store --label="DAQ mail" user <account> server DAQ-Email type plaintext
class KeychainSecretSource : public EmailSecretSource
{
public:
    static const QString KeyringService; // "DAQ-Email"
    explicit KeychainSecretSource(int timeoutMs = 10000);
    bool ReadSecret(const QString &account, QByteArray &secret, QString &reason) override;

private:
    int m_TimeoutMs;
};
