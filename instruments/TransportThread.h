#pragma once

#include "ToolComm.h"

#include <QThread>

// The transport of an instrument object and the thread it lives in, set up
// and ended the same way for every owner (collectors, temperature sources,
// the reference thermometer).
//
// The owner declares the three queued signals Open_signals, Write_signals
// and Close_signals and calls Start(this) in its constructor. Emissions of
// one owner reach the transport in the order they were emitted.
//
// The destructor ends the thread's event loop and waits for it without a
// time limit; the transport is deleted in its own thread when the thread
// finishes (releasing a link still open). It must not run in the transport
// thread.
class TransportThread
{
public:
    TransportThread()
    {
        m_Comm = new ToolComm();
        m_Thread = new QThread();
        m_Comm->moveToThread(m_Thread);
    }
    ~TransportThread()
    {
        m_Thread->quit();
        m_Thread->wait();
        delete m_Thread;
    }
    TransportThread(const TransportThread &) = delete;
    TransportThread &operator=(const TransportThread &) = delete;

    template <typename Owner>
    void Start(Owner *owner)
    {
        QObject::connect(owner, &Owner::Open_signals, m_Comm, &ToolComm::Open_slots);
        QObject::connect(owner, &Owner::Write_signals, m_Comm, &ToolComm::Write_slots);
        QObject::connect(owner, &Owner::Close_signals, m_Comm, &ToolComm::Close_slots);
        QObject::connect(m_Thread, &QThread::finished, m_Comm, &QObject::deleteLater);
        m_Thread->start(QThread::InheritPriority);
    }

    ToolComm *comm() const { return m_Comm; }
    QThread *thread() const { return m_Thread; }

private:
    ToolComm *m_Comm;
    QThread *m_Thread;
};
