/*
 * Reads the mail password from the system keyring with a QtKeychain read job that is always
 * started on the application's main thread. StartRead builds the job, and its finished handler
 * fills a shared ReadResult under that result's mutex. ReadSecret waits in one of two ways: on the
 * main thread it runs a local event loop with a timeout timer and a 10 ms poll; on any other
 * thread it does a condition-variable wait in 50 ms slices that also watches the cancel flag. The
 * outcome is judged once, under the lock, at the end.
 */
#include "EmailSecretSource.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt5keychain/keychain.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

const QString KeychainSecretSource::KeyringService = QStringLiteral("DAQ-Email");

namespace {

// The result of one read, shared between the main thread (which runs the
// job) and the thread waiting for it; either may be gone first.
struct ReadResult
{
    std::mutex Mutex;
    std::condition_variable Done;
    bool Finished = false;
    bool Ok = false;
    QByteArray Secret;
    QString Error;
};

// Main thread only. The job deletes itself after reporting.
void StartRead(const QString &account, const std::shared_ptr<ReadResult> &result)
{
    auto *job = new QKeychain::ReadPasswordJob(KeychainSecretSource::KeyringService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(account);
    // The handler holds the shared_ptr by value, so a job that ends after ReadSecret gave up still
    // writes into a live ReadResult.
    QObject::connect(job, &QKeychain::Job::finished, [result](QKeychain::Job *finished) {
        auto *read = static_cast<QKeychain::ReadPasswordJob *>(finished);
        std::lock_guard<std::mutex> lock(result->Mutex);
        result->Finished = true;
        result->Ok = read->error() == QKeychain::NoError;
        // The job's text names the backend's problem, never the secret.
        result->Error = read->errorString();
        if (result->Ok)
            result->Secret = read->binaryData();
        // A worker waiting in wait_for wakes at once instead of at the end of its slice.
        result->Done.notify_all();
    });
    job->start();
}

} // namespace

KeychainSecretSource::KeychainSecretSource(int timeoutMs, const std::atomic<bool> *cancel)
    : m_TimeoutMs(timeoutMs), m_Cancel(cancel)
{
}

bool KeychainSecretSource::ReadSecret(const QString &account, QByteArray &secret, QString &reason)
{
    secret.clear();
    if (account.isEmpty()) {
        reason = QCoreApplication::translate("EmailSecretSource", "未设置发件账户");
        return false;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        reason = QCoreApplication::translate("EmailSecretSource", "系统密钥环无响应");
        return false;
    }

    auto result = std::make_shared<ReadResult>();
    if (QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QTimer poll; // the job reports through the shared result
        // The job signals nothing to this loop. It only sets Finished, so the loop checks for it
        // every 10 ms.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            std::lock_guard<std::mutex> lock(result->Mutex);
            if (result->Finished)
                loop.quit();
        });
        StartRead(account, result);
        timer.start(m_TimeoutMs);
        poll.start(10);
        bool finished;
        {
            std::lock_guard<std::mutex> lock(result->Mutex);
            finished = result->Finished;
        }
        // If the result is already in, the loop is never entered.
        if (!finished)
            loop.exec();
    } else {
        // The job runs only once the main thread's event loop handles this call. If that loop is
        // busy, the wait below ends at the deadline.
        QMetaObject::invokeMethod(app, [account, result] { StartRead(account, result); }, Qt::QueuedConnection);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_TimeoutMs);
        std::unique_lock<std::mutex> lock(result->Mutex);
        // The cancel flag sends no notification, so the wait runs in 50 ms slices to see it
        // promptly.
        while (!result->Finished && !(m_Cancel && m_Cancel->load())
               && std::chrono::steady_clock::now() < deadline)
            result->Done.wait_for(lock, std::chrono::milliseconds(50));
    }

    std::lock_guard<std::mutex> lock(result->Mutex);
    // A timeout and a cancel both end up here with the same reason.
    if (!result->Finished) {
        reason = QCoreApplication::translate("EmailSecretSource", "系统密钥环无响应");
        return false;
    }
    if (!result->Ok) {
        reason = QCoreApplication::translate("EmailSecretSource", "无法从系统密钥环读取邮箱密码: ") + result->Error;
        return false;
    }
    secret = result->Secret;
    // The shared copy is wiped once the caller has its own copy.
    result->Secret.fill('\0');
    // An entry that exists but is empty counts as no password.
    if (secret.isEmpty()) {
        reason = QCoreApplication::translate("EmailSecretSource", "系统密钥环中没有邮箱密码");
        return false;
    }
    return true;
}
