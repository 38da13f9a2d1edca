#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// Where a link hands what it learns: received chunks and changes of its
// state. Called from the transport thread, and for a Bluetooth LE link also
// from the platform's callback threads, so an implementation must be
// thread-safe.
class LinkSink
{
public:
    virtual ~LinkSink() = default;
    // One chunk as it arrived; nothing is parsed.
    virtual void LinkReceived(const QByteArray &bytes) = 0;
    // The link went down (peer closed, adapter removed) or came back.
    virtual void LinkState(bool connected) = 0;
    virtual bool LinkIsConnected() const = 0;
};

// One kind of link behind the transport (ToolComm): serial port, TCP or
// Bluetooth LE. The transport holds at most one link; it creates it in its
// own thread when an open is asked for, and deletes it there when the link
// is closed or replaced, so the port, socket or device object of a link is
// made, used and released in that one thread.
//
// Open blocks the transport thread until the link is up or has failed; a
// failed link is deleted at once, so a port it could not open is not held.
// The destructor releases whatever is still held, silently.
class CommLink
{
public:
    // Link kinds, as ToolComm::GetCommType reports them.
    enum Kind { None = 0, Serial = 1, Tcp = 2, Ble = 3 };

    explicit CommLink(LinkSink *sink) : m_Sink(sink) {}
    virtual ~CommLink() = default;
    CommLink(const CommLink &) = delete;
    CommLink &operator=(const CommLink &) = delete;

    virtual Kind kind() const = 0;
    // address: port name, dotted IPv4 text or Bluetooth LE device name;
    // baudOrPort: baud rate or TCP port. True once the link is up.
    virtual bool Open(const QString &address, int baudOrPort) = 0;
    // Sends bytes on the open link; the result is not checked.
    virtual void Write(const QByteArray &bytes) = 0;
    // Takes what the port or socket has received and hands it on.
    virtual void ReadAvailable() {}
    // Releases the port, socket or device.
    virtual void Close() = 0;

    // The link of a stored link word ("串口", "网络", "蓝牙"); null for any
    // other word.
    static std::unique_ptr<CommLink> Create(const QString &linkWord, LinkSink *sink);

protected:
    LinkSink *sink() const { return m_Sink; }

private:
    LinkSink *m_Sink;
};
