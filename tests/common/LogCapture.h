#pragma once

// Collects every message of the debug stream while it lives (the code under
// test logs through qDebug, qWarning and friends), from any thread.
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QtGlobal>

class LogCapture
{
public:
    enum Mode {
        Quiet,  // the messages go only into the capture
        PassOn, // and on to the handler that was installed before
    };

    explicit LogCapture(Mode mode = Quiet)
    {
        QMutexLocker l(&s_lock());
        s_lines().clear();
        s_passOn() = mode == PassOn;
        m_Prev = qInstallMessageHandler(&LogCapture::handler);
        // A capture inside another one passes on to the program's handler,
        // not to itself.
        if (m_Prev != &LogCapture::handler)
            s_prev() = m_Prev;
    }
    ~LogCapture() { qInstallMessageHandler(m_Prev); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        QMutexLocker l(&s_lock());
        return s_lines();
    }
    bool contains(const QString &part) const
    {
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }
    void clear()
    {
        QMutexLocker l(&s_lock());
        s_lines().clear();
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &msg)
    {
        QtMessageHandler prev = nullptr;
        {
            QMutexLocker l(&s_lock());
            s_lines() << msg;
            if (s_passOn())
                prev = s_prev();
        }
        if (prev)
            prev(type, context, msg);
    }
    static QStringList &s_lines() { static QStringList l; return l; }
    static QMutex &s_lock() { static QMutex m; return m; }
    static QtMessageHandler &s_prev() { static QtMessageHandler h = nullptr; return h; }
    static bool &s_passOn() { static bool p = false; return p; }

    QtMessageHandler m_Prev = nullptr;
};
