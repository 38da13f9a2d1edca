#pragma once

// A transport living in its own thread, driven the way an instrument drives
// it: through queued calls of its slots.
#include "ToolComm.h"

#include <QThread>

struct TransportHarness
{
    QThread thread;
    ToolComm *comm = new ToolComm();

    TransportHarness()
    {
        comm->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, comm, &QObject::deleteLater);
        thread.start();
    }
    ~TransportHarness() { end(); }
    // Ends the thread; the transport is deleted in it (releasing its link).
    void end()
    {
        if (!thread.isRunning())
            return;
        thread.quit();
        thread.wait();
    }
    void open(const QString &link, const QString &address, int baudOrPort = 0)
    {
        QMetaObject::invokeMethod(comm, "Open_slots", Qt::QueuedConnection, Q_ARG(QString, link),
                                  Q_ARG(QString, address), Q_ARG(int, baudOrPort));
    }
    void write(const QByteArray &bytes)
    {
        QMetaObject::invokeMethod(comm, "Write_slots", Qt::QueuedConnection, Q_ARG(QByteArray, bytes));
    }
    void close() { QMetaObject::invokeMethod(comm, "Close_slots", Qt::QueuedConnection); }
    // Runs everything queued so far in the transport thread.
    void sync() { QMetaObject::invokeMethod(comm, [] {}, Qt::BlockingQueuedConnection); }
};
