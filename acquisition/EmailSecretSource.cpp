#include "EmailSecretSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <qt5keychain/keychain.h>

const QString KeychainSecretSource::KeyringService = QStringLiteral("DAQ-Email");

KeychainSecretSource::KeychainSecretSource(int timeoutMs) : m_TimeoutMs(timeoutMs) {}

bool KeychainSecretSource::ReadSecret(const QString &account, QByteArray &secret, QString &reason)
{
    secret.clear();
    if (account.isEmpty()) {
        reason = QCoreApplication::translate("EmailSecretSource", "未设置发件账户");
        return false;
    }
    QKeychain::ReadPasswordJob job(KeyringService);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    // Runs on the e-mail worker: the job reports through the D-Bus of this
    // thread's own event loop, bounded so a hung keyring daemon cannot stall
    // the mail queue.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, [&done] { done = true; });
    job.start();
    timer.start(m_TimeoutMs);
    if (!done)
        loop.exec();
    if (!done) {
        reason = QCoreApplication::translate("EmailSecretSource", "系统密钥环无响应");
        return false;
    }
    if (job.error() != QKeychain::NoError) {
        // The job's text names the backend's problem, never the secret.
        reason = QCoreApplication::translate("EmailSecretSource", "无法从系统密钥环读取邮箱密码: ") + job.errorString();
        return false;
    }
    secret = job.binaryData();
    if (secret.isEmpty())
        secret = job.textData().toUtf8();
    if (secret.isEmpty()) {
        reason = QCoreApplication::translate("EmailSecretSource", "系统密钥环中没有邮箱密码");
        return false;
    }
    return true;
}
