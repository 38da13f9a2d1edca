#include "ToolComm.h"

#include "BleLink.h"

#include <QDebug>
#include <QMutexLocker>

ToolComm::ToolComm(QObject *parent) : QObject(parent)
{
}

ToolComm::~ToolComm()
{
    // Runs in the transport thread (deferred deletion when the thread ends),
    // where the link lives. An owner that forgot Close must not leave the
    // port held by the process.
    releaseLink();
    connected.store(false);
    linkType.store(LinkNone);
}

QString ToolComm::linkSerial() { return QStringLiteral("串口"); }
QString ToolComm::linkTcp() { return QStringLiteral("网络"); }
QString ToolComm::linkBle() { return QStringLiteral("蓝牙"); }

QByteArray ToolComm::GetReadBuffer()
{
    QMutexLocker lock(&mutex);
    return rxBuffer;
}

void ToolComm::ClearReadBuffer()
{
    QMutexLocker lock(&mutex);
    rxBuffer.clear();
}

QByteArray ToolComm::TakeReadBuffer()
{
    QMutexLocker lock(&mutex);
    QByteArray bytes;
    bytes.swap(rxBuffer);
    return bytes;
}

QByteArray ToolComm::FirstLine(bool take)
{
    QMutexLocker lock(&mutex);
    const int end = rxBuffer.indexOf('\n');
    if (end < 0)
        return QByteArray();
    const QByteArray line = rxBuffer.left(end + 1);
    if (take)
        rxBuffer.remove(0, end + 1);
    return line;
}

QStringList ToolComm::BleSearch()
{
    return BleLink::Search();
}

void ToolComm::setConnected(bool on)
{
    connected.store(on);
    wake.notify();
}

void ToolComm::releaseLink()
{
    if (!link)
        return;
    link->Close();
    link.reset();
}

void ToolComm::Open_slots(QString linkWord, QString address, int baudOrPort)
{
    if (connected.load())
        return;
    std::unique_ptr<CommLink> next = CommLink::Create(linkWord, this);
    if (!next)
        return; // any other link word: nothing happens
    // A link left from a lost connection goes first: its port may be the
    // one asked for now. The link kind stays as it was until the new link
    // is up.
    releaseLink();
    if (!next->Open(address, baudOrPort)) {
        setConnected(false);
        return;
    }
    link = std::move(next);
    linkType.store(link->kind());
    setConnected(true);
}

void ToolComm::Write_slots(QByteArray bytes)
{
    if (!connected.load())
        return;
    // Whatever arrived before this request goes out (a late reply to an
    // earlier one) cannot be its answer: drop it here, in the thread that
    // appends, so it never stands ahead of the new reply.
    ClearReadBuffer();
    if (link)
        link->Write(bytes);
}

void ToolComm::Close_slots()
{
    // Also releases a link that was lost before (its kind still set).
    releaseLink();
    linkType.store(LinkNone);
    setConnected(false);
}

void ToolComm::LinkReceived(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    lastReceive.store(Timing::nowMs());
    if (directRead.load()) {
        emit Read_signals(bytes);
    } else {
        QMutexLocker lock(&mutex);
        rxBuffer.append(bytes);
    }
    wake.notify();
}

void ToolComm::LinkState(bool on)
{
    setConnected(on);
}

void ToolComm::SerialReadData_slots()
{
    if (link && link->kind() == CommLink::Serial)
        link->ReadAvailable();
}

void ToolComm::NetReadData_slots()
{
    if (link && link->kind() == CommLink::Tcp)
        link->ReadAvailable();
}

void ToolComm::NetDisconnected_slots()
{
    setConnected(false);
}
