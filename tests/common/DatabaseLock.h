#pragma once

// Another process that holds the write lock of a database file: Debian's
// Python opens the file, runs BEGIN IMMEDIATE and keeps the transaction open
// until release() (or its own end). Nothing in this process can make it let
// go sooner, as with a report tool or a second copy of the program.
#include <QElapsedTimer>
#include <QProcess>
#include <QString>

class DatabaseLock
{
public:
    ~DatabaseLock() { release(); }

    // Starts the holder and waits until it has the lock. False when Python
    // is missing or the lock was not taken within the deadline.
    bool hold(const QString &databaseFile, int deadlineMs = 20000)
    {
        start(databaseFile);
        return waitFor("locked", deadlineMs);
    }

    // The same without blocking, for a test that keeps its event loop
    // turning (QTRY_VERIFY(lock.held())).
    void start(const QString &databaseFile)
    {
        static const char script[] =
            "import sqlite3, sys\n"
            "c = sqlite3.connect(sys.argv[1], timeout=60, isolation_level=None)\n"
            "c.execute('BEGIN IMMEDIATE')\n"
            "print('locked', flush=True)\n"
            "sys.stdin.readline()\n"
            "c.execute('COMMIT')\n"
            "c.close()\n"
            "print('released', flush=True)\n";
        m_Process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_Process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QString::fromLatin1(script), databaseFile});
    }
    bool held() { return seen("locked"); }
    void letGo() { m_Process.write("\n"); }
    bool released() { return seen("released"); }

    // Lets go and waits for the holder to end.
    bool release(int deadlineMs = 20000)
    {
        if (m_Process.state() == QProcess::NotRunning)
            return true;
        if (!m_Output.contains("released"))
            m_Process.write("\n");
        const bool ok = waitFor("released", deadlineMs);
        m_Process.closeWriteChannel();
        if (!m_Process.waitForFinished(deadlineMs)) {
            m_Process.kill();
            m_Process.waitForFinished(5000);
        }
        return ok;
    }

private:
    bool seen(const QByteArray &word)
    {
        m_Output += m_Process.readAllStandardOutput();
        return m_Output.contains(word);
    }

    bool waitFor(const QByteArray &word, int deadlineMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < deadlineMs) {
            if (m_Output.contains(word))
                return true;
            if (m_Process.state() == QProcess::NotRunning && !m_Process.bytesAvailable())
                return false;
            m_Process.waitForReadyRead(50);
            m_Output += m_Process.readAllStandardOutput();
        }
        return m_Output.contains(word);
    }

    QProcess m_Process;
    QByteArray m_Output;
};
