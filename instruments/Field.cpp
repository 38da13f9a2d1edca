#include "Field.h"

#include "ToolComm.h"

#include <QThread>

Field::Field()
{
    comm = new ToolComm();
    commThread = new QThread();
    comm->moveToThread(commThread);
    connect(this, &Field::Open_signals, comm, &ToolComm::Open_slots);
    connect(this, &Field::Write_signals, comm, &ToolComm::Write_slots);
    connect(this, &Field::Close_signals, comm, &ToolComm::Close_slots);
    connect(commThread, &QThread::finished, comm, &QObject::deleteLater);
    commThread->start(QThread::InheritPriority);
}

Field::~Field()
{
    commThread->quit();
    commThread->wait();
    delete commThread;
}

bool Field::IsOpen()
{
    return comm->IsConnected();
}

void Field::ClearReadBuffer()
{
    comm->ClearReadBuffer();
}

QByteArray Field::GetReadBuffer()
{
    return comm->GetReadBuffer();
}

WakeSignal *Field::ReadWake()
{
    return comm->wakeSignal();
}
