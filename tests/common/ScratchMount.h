#pragma once

// Mounts for tests that need a full disk, a folder that is read-only even
// for root, or a second path to the same folder: a small tmpfs, or a bind
// mount (optionally read-only), on a folder of the test's own. Unmounted when
// the object goes. Needs root and a system that allows mounts: ok() is false
// otherwise and reason() says why, for QSKIP.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <unistd.h>

class ScratchMount
{
public:
    // A tmpfs of the given size (as mount takes it: "64k", "1m") on at.
    static ScratchMount tmpfs(const QString &at, const QString &size)
    {
        ScratchMount m(at);
        m.mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=") + size,
                 QStringLiteral("tmpfs"), at});
        return m;
    }
    // The folder from seen again at at; readOnly: no file can be made or
    // changed through at, by root neither.
    static ScratchMount bind(const QString &from, const QString &at, bool readOnly)
    {
        ScratchMount m(at);
        if (m.mount({QStringLiteral("--bind"), from, at}) && readOnly)
            m.mount({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), at});
        return m;
    }

    ScratchMount(ScratchMount &&o) noexcept : m_at(o.m_at), m_mounted(o.m_mounted), m_ok(o.m_ok), m_reason(o.m_reason)
    {
        o.m_mounted = false;
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;
    ~ScratchMount()
    {
        // A file still open under it would keep it busy: detach it anyway.
        if (m_mounted && QProcess::execute(QStringLiteral("umount"), {m_at}) != 0)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_at});
    }

    bool ok() const { return m_ok; }
    QString reason() const { return m_reason; }
    QString path() const { return m_at; }

private:
    explicit ScratchMount(const QString &at) : m_at(at) { QDir().mkpath(at); }

    bool mount(const QStringList &args)
    {
        if (::geteuid() != 0) {
            m_ok = false;
            m_reason = QStringLiteral("mounting needs root");
            return false;
        }
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("mount"), args);
        const bool ran = p.waitForFinished(30000);
        if (!ran || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_ok = false;
            m_reason = QStringLiteral("mount %1 refused: %2")
                           .arg(args.join(QLatin1Char(' ')), QString::fromLocal8Bit(p.readAll()).trimmed());
            return false;
        }
        m_mounted = true;
        m_ok = true;
        return true;
    }

    QString m_at;
    bool m_mounted = false;
    bool m_ok = false;
    QString m_reason;
};
