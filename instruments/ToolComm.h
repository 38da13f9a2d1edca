#pragma once

#include "CommLink.h"
#include "Timing.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>

// Transport of one instrument object. It lives in a thread of its own; the
// owner drives it only through queued signals (open, write, close) and reads
// its state through the thread-safe direct calls below.
//
// The link itself is one CommLink object (serial port, TCP or Bluetooth LE)
// that the transport makes for the link word of an open and releases on
// close; the transport keeps the state every kind shares: the connected
// flag, the link kind, the receive buffer.
//
// Received bytes go into a receive buffer that the owner's driver polls
// (or, in direct-read mode, are passed on chunk by chunk with Read_signals).
// Every arrival and every change of the link state fires wakeSignal(), so a
// driver waiting in a PollLoop looks at the buffer at once.
class ToolComm : public QObject, private LinkSink
{
    Q_OBJECT
public:
    // Link kinds as reported by GetCommType.
    enum LinkType {
        LinkNone = CommLink::None,
        LinkSerial = CommLink::Serial,
        LinkTcp = CommLink::Tcp,
        LinkBle = CommLink::Ble
    };

    explicit ToolComm(QObject *parent = nullptr);
    // Releases an open link (the owner normally closes first).
    ~ToolComm() override;

    // Thread-safe direct calls.
    QByteArray GetReadBuffer();
    void ClearReadBuffer();
    // The buffer's contents, emptied in the same step (nothing that arrives
    // in between is lost or counted twice).
    QByteArray TakeReadBuffer();
    // The first complete line of the buffer - up to and including its first
    // line feed - looked at and, with take, removed in the same locked step;
    // empty while no line feed has arrived. A line protocol's reader never
    // sees two lines glued together, nor loses a line that arrives between
    // a look and a clear.
    QByteArray FirstLine(bool take);
    // Timing::nowMs() of the last received chunk; -1 before the first.
    qint64 LastReceiveMs() const { return lastReceive.load(); }
    int GetCommType() const { return linkType.load(); }
    bool IsConnected() const { return connected.load(); }
    void SetReadMode(bool direct) { directRead.store(direct); }
    WakeSignal *wakeSignal() { return &wake; }

    // Bluetooth LE device search (BleLink::Search).
    QStringList BleSearch();

    // Stored link words.
    static QString linkSerial();
    static QString linkTcp();
    static QString linkBle();

signals:
    void Read_signals(QByteArray bytes);

public slots:
    void NetReadData_slots();
    void NetDisconnected_slots();
    void SerialReadData_slots();
    void Open_slots(QString linkWord, QString address, int baudOrPort);
    void Write_slots(QByteArray bytes);
    void Close_slots();

private:
    // LinkSink: the link's reports, from the transport thread (and from the
    // platform's threads for Bluetooth LE).
    void LinkReceived(const QByteArray &bytes) override;
    void LinkState(bool on) override;
    bool LinkIsConnected() const override { return connected.load(); }

    void setConnected(bool on);
    void releaseLink();

    std::atomic<bool> connected{false};
    std::atomic<bool> directRead{false};
    std::atomic<int> linkType{LinkNone};
    QMutex mutex; // guards rxBuffer only
    QByteArray rxBuffer;
    std::unique_ptr<CommLink> link; // transport thread only
    WakeSignal wake;
    std::atomic<qint64> lastReceive{-1};
};
