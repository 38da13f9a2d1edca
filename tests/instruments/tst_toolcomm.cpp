// The transport in its own thread over loopback TCP and over a socat pty pair,
// alone and behind an instrument object that owns it.
#include "Field.h"
#include "ToolComm.h"
#include "Timing.h"

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {
// A transport living in its own thread, driven like an instrument drives it:
// through queued calls of its slots.
struct Transport
{
    QThread thread;
    // Created without a parent, because moveToThread refuses objects that have one.
    ToolComm *comm = new ToolComm();

    Transport()
    {
        comm->moveToThread(&thread);
        // The transport is deleted in its own thread once that thread's loop ends; the wait in the
        // destructor makes this happen before the Transport goes away.
        QObject::connect(&thread, &QThread::finished, comm, &QObject::deleteLater);
        thread.start();
    }
    ~Transport()
    {
        thread.quit();
        thread.wait();
    }
    // Queued, so the open runs later in the transport thread; callers poll IsConnected or call
    // sync before checking the result.
    void open(const QString &link, const QString &address, int baudOrPort)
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

// A socat pseudo-terminal pair: `a` for the transport, `b` for the test.
struct PtyPair
{
    QTemporaryDir dir;
    QProcess socat;
    QString a, b;

    bool start()
    {
        a = dir.filePath("a");
        b = dir.filePath("b");
        // Each end is published as a symlink in the temporary folder; a is for the transport and b
        // is for the test.
        socat.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + a, "pty,raw,echo=0,link=" + b});
        if (!socat.waitForStarted(3000))
            return false;
        QElapsedTimer t;
        t.start();
        // socat creates the links some time after it starts, so both paths are polled for up to 5
        // s.
        while (t.elapsed() < 5000) {
            if (QFile::exists(a) && QFile::exists(b))
                return true;
            QThread::msleep(10);
        }
        return false;
    }
    ~PtyPair()
    {
        socat.terminate();
        socat.waitForFinished(2000);
    }
};
// The smallest instrument object: a source whose operations are not used;
// the test drives its transport through the owner's queued signals.
class BareSource : public Field
{
public:
    bool Open(QString, QString, QString, QString &) override { return false; }
    bool Close() override { return false; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }
    QStringList GetModels() override { return {}; }
    QStringList GetInterfaces() override { return {}; }
    bool ReadID(QString &) override { return false; }
    bool Init() override { return false; }
    bool ReadTemp(double &) override { return false; }
    bool SetTemp(double) override { return false; }
    bool IsStable(bool &) override { return false; }

    // Emitting the owner's signals reaches the transport through the connections Field makes, not
    // through direct calls.
    void open(const QString &link, const QString &address, int port) { emit Open_signals(link, address, port); }
    void write(const QByteArray &bytes) { emit Write_signals(bytes); }
    ToolComm *transportObject() const { return comm; }
    QThread *transportThread() const { return transport.thread(); }
};
} // namespace

class TstToolComm : public QObject
{
    Q_OBJECT
private slots:
    void tcpRoundTrip();
    void tcpChunksConcatenateAndWake();
    void firstLineLooksOrTakes();
    void tcpRefusesMalformedHosts_data();
    void tcpRefusesMalformedHosts();
    void tcpPeerCloseMarksLinkLost();
    void secondOpenWhileConnectedDoesNothing();
    void destructorReleasesSocket();
    void directReadModeEmitsChunks();
    void writeWhileClosedIsDropped();
    void serialRoundTripOverPty();
    void serialMissingPortStaysClosed();
    void serialRemovedAdapterMarksClosed();
    void bluetoothLinkStaysClosed();
    void ownerDrivesItsTransportThread();
};

void TstToolComm::tcpRoundTrip()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    // The link name passed here selects TCP, as the type check below confirms.
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY_WITH_TIMEOUT(t.comm->IsConnected(), 5000);
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkTcp));
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();

    // Eight bytes go out, so the peer waits until exactly eight have arrived before comparing
    // them.
    t.write(QByteArray::fromHex("010300000001840A"));
    QTRY_COMPARE(peer->bytesAvailable(), qint64(8));
    QCOMPARE(peer->readAll(), QByteArray::fromHex("010300000001840A"));

    peer->write(QByteArray::fromHex("0103020001"));
    peer->flush();
    QTRY_COMPARE(t.comm->GetReadBuffer(), QByteArray::fromHex("0103020001"));
    // Copies do not consume; clearing empties.
    QCOMPARE(t.comm->GetReadBuffer(), QByteArray::fromHex("0103020001"));
    t.comm->ClearReadBuffer();
    QVERIFY(t.comm->GetReadBuffer().isEmpty());

    t.close();
    QTRY_VERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkNone));
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

void TstToolComm::tcpChunksConcatenateAndWake()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();

    // sequence() grows with each arrival. wait(seen, step) returns once it passes seen, or when
    // the step ends, and gives the new value for the next wait.
    WakeSignal *wake = t.comm->wakeSignal();
    const quint64 before = wake->sequence();
    peer->write("ab");
    peer->flush();
    // The waiter wakes on arrival, long before its step of two minutes
    // ends (the rest of the step is the room a busy machine has).
    QElapsedTimer timer;
    timer.start();
    quint64 seen = before;
    while (t.comm->GetReadBuffer().size() < 2 && timer.elapsed() < 120000)
        seen = wake->wait(seen, 120000);
    // A result well under the two-minute step shows the arrival ended the wait and the step did
    // not simply run out.
    QVERIFY2(timer.elapsed() < 60000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(wake->sequence() > before);
    peer->write("cd");
    peer->flush();
    // The second chunk is appended to the unread first one, so the buffer holds both in order.
    QTRY_COMPARE(t.comm->GetReadBuffer(), QByteArray("abcd"));
}

// A line protocol's reader: the first complete line only, kept or taken.
void TstToolComm::firstLineLooksOrTakes()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();

    peer->write("SET O");
    peer->flush();
    QTRY_COMPARE(t.comm->GetReadBuffer(), QByteArray("SET O"));
    // FirstLine returns a line only up to and including its line feed; with no line feed it
    // returns nothing, even when asked to take.
    QVERIFY(t.comm->FirstLine(true).isEmpty());   // no line feed yet: nothing taken
    peer->write("K\r\n1,2\r\n3");
    peer->flush();
    QTRY_COMPARE(t.comm->GetReadBuffer(), QByteArray("SET OK\r\n1,2\r\n3"));
    // false only looks: two calls in a row give the same line and leave the buffer unchanged.
    QCOMPARE(t.comm->FirstLine(false), QByteArray("SET OK\r\n"));
    QCOMPARE(t.comm->FirstLine(false), QByteArray("SET OK\r\n"));
    QCOMPARE(t.comm->FirstLine(true), QByteArray("SET OK\r\n"));
    // Taking removes the line with its CR LF, so the next take finds the following line. The
    // trailing "3" has no line feed and stays in the buffer.
    QCOMPARE(t.comm->FirstLine(true), QByteArray("1,2\r\n"));
    QVERIFY(t.comm->FirstLine(true).isEmpty());
    QCOMPARE(t.comm->GetReadBuffer(), QByteArray("3"));
}

void TstToolComm::tcpRefusesMalformedHosts_data()
{
    QTest::addColumn<QString>("host");
    // The offset is added to the real listening port, so a port past 16 bits would wrap back onto
    // that port.
    QTest::addColumn<int>("portOffset"); // added to the listening port
    QTest::newRow("three parts") << "127.0.0" << 0;
    QTest::newRow("host name") << "localhost" << 0;
    QTest::newRow("five parts") << "127.0.0.1.1" << 0;
    // The system's parser would read these as 127.0.0.1 and connect.
    QTest::newRow("leading zeros") << "127.000.000.001" << 0;
    QTest::newRow("short form") << "127.1" << 0;
    QTest::newRow("blank around") << " 127.0.0.1" << 0;
    // A port beyond 16 bits would wrap onto the listening one.
    QTest::newRow("port beyond 65535") << "127.0.0.1" << 65536;
}

void TstToolComm::tcpRefusesMalformedHosts()
{
    QFETCH(QString, host);
    QFETCH(int, portOffset);
    QTcpServer server;
    // Listening on every IPv4 address means a loosely read host would reach this server, so an
    // empty queue of connections shows the host was refused.
    QVERIFY(server.listen(QHostAddress::AnyIPv4));
    Transport t;
    t.open("网络", host, server.serverPort() + portOffset);
    // Without the sync, the checks below could run before Open_slots has even tried.
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkNone));
    QVERIFY(!server.hasPendingConnections());
}

void TstToolComm::tcpPeerCloseMarksLinkLost()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();
    // The byte is sent before the close, so the buffer must keep it after the link is marked lost.
    peer->write("x");
    peer->close();
    QTRY_VERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetReadBuffer(), QByteArray("x"));
    // A lost link opens again.
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
}

void TstToolComm::secondOpenWhileConnectedDoesNothing()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
    // Neither the serial open nor the repeated TCP open may take over or duplicate the link that
    // is up; the type stays TCP.
    t.open("串口", "/dev/does-not-exist", 9600);
    t.open("网络", "127.0.0.1", server.serverPort());
    t.sync();
    QVERIFY(t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkTcp));
    // Gives a stray second connection time to reach the server before the pending connections are
    // counted.
    QTest::qWait(50);
    int connections = 0;
    while (server.hasPendingConnections()) {
        server.nextPendingConnection();
        ++connections;
    }
    QCOMPARE(connections, 1);
}

void TstToolComm::destructorReleasesSocket()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QTcpSocket *peer = nullptr;
    {
        Transport t;
        t.open("网络", "127.0.0.1", server.serverPort());
        QTRY_VERIFY(t.comm->IsConnected());
        QTRY_VERIFY(server.hasPendingConnections());
        peer = server.nextPendingConnection();
        // No Close: the owner forgot it.
    }
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

void TstToolComm::directReadModeEmitsChunks()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    Transport t;
    // Set directly, before the thread has any queued work, so the first chunk already arrives in
    // direct mode.
    t.comm->SetReadMode(true);
    QSignalSpy spy(t.comm, &ToolComm::Read_signals);
    t.open("网络", "127.0.0.1", server.serverPort());
    QTRY_VERIFY(t.comm->IsConnected());
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();
    peer->write("one");
    peer->flush();
    // In direct mode each chunk becomes its own signal, and nothing is kept in the read buffer.
    QTRY_COMPARE(spy.count(), 1);
    peer->write("two");
    peer->flush();
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toByteArray(), QByteArray("one"));
    QCOMPARE(spy.at(1).at(0).toByteArray(), QByteArray("two"));
    QVERIFY(t.comm->GetReadBuffer().isEmpty());
}

void TstToolComm::writeWhileClosedIsDropped()
{
    Transport t;
    t.write("abc");
    // Neither the dropped write nor this close may change the state away from LinkNone.
    t.close(); // closing a never-opened transport releases nothing
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkNone));
}

void TstToolComm::serialRoundTripOverPty()
{
    PtyPair pty;
    if (!pty.start())
        QSKIP("socat not available");
    QSerialPort other(pty.b);
    QVERIFY(other.open(QIODevice::ReadWrite));
    Transport t;
    t.open("串口", pty.a, 115200);
    QTRY_VERIFY(t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkSerial));
    t.write(QByteArray::fromHex("0103"));
    // The comma expression gives the test's port 10 ms to read when bytes are short; that branch
    // always yields false, so only the byte count decides.
    QTRY_VERIFY(other.bytesAvailable() >= 2 || (other.waitForReadyRead(10), false));
    QCOMPARE(other.readAll(), QByteArray::fromHex("0103"));
    other.write(QByteArray::fromHex("A1B2C3"));
    // The bytes must leave the test's port before the transport can see them.
    QVERIFY(other.waitForBytesWritten(1000));
    QTRY_COMPARE(t.comm->GetReadBuffer(), QByteArray::fromHex("A1B2C3"));
    t.close();
    QTRY_VERIFY(!t.comm->IsConnected());
    // The port is released: it opens again.
    t.open("串口", pty.a, 9600);
    QTRY_VERIFY(t.comm->IsConnected());
}

void TstToolComm::serialMissingPortStaysClosed()
{
    Transport t;
    t.open("串口", "/dev/ttyDOESNOTEXIST", 9600);
    // sync waits for the failed open. The close that follows on a link that never opened must
    // leave the state as it is.
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkNone));
    t.close();
    t.sync();
    QVERIFY(!t.comm->IsConnected());
}

void TstToolComm::serialRemovedAdapterMarksClosed()
{
    PtyPair pty;
    if (!pty.start())
        QSKIP("socat not available");
    Transport t;
    t.open("串口", pty.a, 9600);
    QTRY_VERIFY(t.comm->IsConnected());
    // Ending socat removes the pty like a pulled USB adapter.
    pty.socat.kill();
    pty.socat.waitForFinished(2000);
    // The lost device is noticed without any read or write from the test; the timeout is longer
    // because noticing can take a while.
    QTRY_VERIFY_WITH_TIMEOUT(!t.comm->IsConnected(), 5000);
}

void TstToolComm::bluetoothLinkStaysClosed()
{
    // The Qt Bluetooth layer on a machine without an adapter: the search
    // finds nothing but the device opened last, and that does not open.
    QFile::remove(QStringLiteral("BLE.ini"));
    Transport t;
    QVERIFY(t.comm->BleSearch().isEmpty());
    t.open("蓝牙", "OV-1234", 0);
    t.write("abc");
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkNone));
    // The failed open still records its device name, so the search now returns exactly that name.
    QCOMPARE(t.comm->BleSearch(), QStringList{QStringLiteral("OV-1234")});
    QFile::remove(QStringLiteral("BLE.ini"));
}

void TstToolComm::ownerDrivesItsTransportThread()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    auto *source = new BareSource;
    // QPointer becomes null once the transport is deleted, which the end of the test checks.
    QPointer<ToolComm> comm = source->transportObject();
    QVERIFY(comm->thread() == source->transportThread());
    QVERIFY(source->transportThread()->isRunning());

    source->open("网络", "127.0.0.1", server.serverPort());
    // The owner's IsOpen follows the transport's connection across the thread boundary.
    QTRY_VERIFY_WITH_TIMEOUT(source->IsOpen(), 5000);
    QTRY_VERIFY(server.hasPendingConnections());
    QTcpSocket *peer = server.nextPendingConnection();
    source->write("*IDN?\r\n");
    QTRY_COMPARE(peer->bytesAvailable(), qint64(7));
    QCOMPARE(peer->readAll(), QByteArray("*IDN?\r\n"));
    peer->write("OK\r\n");
    peer->flush();
    QTRY_COMPARE(source->GetReadBuffer(), QByteArray("OK\r\n"));

    // Destroying the owner without Close ends the thread, deletes the
    // transport in it and releases the socket.
    delete source;
    // Checked right after the delete, with no event loop in between: deleting the owner has
    // already ended the thread and deleted the transport.
    QVERIFY(comm.isNull());
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
}

QTEST_GUILESS_MAIN(TstToolComm)
#include "tst_toolcomm.moc"
