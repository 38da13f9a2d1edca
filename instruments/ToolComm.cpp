#include "ToolComm.h"

#include <QDebug>
#include <QHostAddress>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>

ToolComm::ToolComm(QObject *parent) : QObject(parent)
{
}

ToolComm::~ToolComm()
{
    // Runs in the transport thread (deferred deletion when the thread ends),
    // where the port and socket live. An owner that forgot Close must not
    // leave the port held by the process.
    releaseSerial();
    releaseSocket();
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
    return {};
}

void ToolComm::setConnected(bool on)
{
    connected.store(on);
    wake.notify();
}

void ToolComm::Open_slots(QString link, QString address, int baudOrPort)
{
    if (connected.load())
        return;
    if (link == linkSerial()) {
        // A port object left from a lost link is replaced.
        releaseSerial();
        serialPort = new QSerialPort();
        serialPort->setPortName(address);
        if (!serialPort->open(QIODevice::ReadWrite)) {
            qDebug() << "串口打开失败：" << address << serialPort->errorString();
            // Release at once so the port is not held by a dead object.
            releaseSerial();
            setConnected(false);
            return;
        }
        serialPort->setBaudRate(baudOrPort, QSerialPort::AllDirections);
        serialPort->setDataBits(QSerialPort::Data8);
        serialPort->setFlowControl(QSerialPort::NoFlowControl);
        serialPort->setParity(QSerialPort::NoParity);
        serialPort->setStopBits(QSerialPort::OneStop);
        connect(serialPort, &QSerialPort::readyRead, this, &ToolComm::SerialReadData_slots);
        connect(serialPort, &QSerialPort::errorOccurred, this, &ToolComm::SerialError);
        linkType.store(LinkSerial);
        setConnected(true);
    } else if (link == linkTcp()) {
        TcpOpen(address, baudOrPort);
    } else if (link == linkBle()) {
        BleOpen(address);
    }
}

void ToolComm::TcpOpen(const QString &host, int port)
{
    // Only an address written the way it is read back is taken: the
    // system's parser reads "010" as octal 8 and "1.2" as 1.0.0.2, and a
    // port is an unsigned 16-bit number, so 70000 would wrap to 4464. Either
    // would connect somewhere the operator never named.
    QHostAddress address;
    if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol
        || address.toString() != host || port < 1 || port > 65535) {
        qDebug() << "TCP address refused:" << host << port;
        setConnected(false);
        return;
    }
    const quint32 network = address.toIPv4Address() >> 8;

    // Prefer a local address in the instrument's /24 network: on machines
    // with several adapters the instrument is reached from the adapter that
    // shares its subnet. The last attempt lets the system choose.
    QList<QHostAddress> candidates;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol
                && (entry.ip().toIPv4Address() >> 8) == network)
                candidates.append(entry.ip());
        }
    }
    candidates.append(QHostAddress()); // unbound
    qDebug() << "TCP candidates:" << candidates.size();

    for (const QHostAddress &local : qAsConst(candidates)) {
        releaseSocket();
        tcpSocket = new QTcpSocket();
        if (!local.isNull()) {
            qDebug() << "TCP bind:" << local.toString();
            tcpSocket->bind(local, 0);
        }
        tcpSocket->connectToHost(address, quint16(port), QIODevice::ReadWrite);
        if (tcpSocket->waitForConnected(Timing::realMs(3000))) {
            connect(tcpSocket, &QTcpSocket::readyRead, this, &ToolComm::NetReadData_slots);
            connect(tcpSocket, &QTcpSocket::disconnected, this, &ToolComm::NetDisconnected_slots);
            tcpSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            linkType.store(LinkTcp);
            setConnected(true);
            return;
        }
        releaseSocket();
    }
}

void ToolComm::Write_slots(QByteArray bytes)
{
    if (!connected.load())
        return;
    // Whatever arrived before this request goes out (a late reply to an
    // earlier one) cannot be its answer: drop it here, in the thread that
    // appends, so it never stands ahead of the new reply.
    ClearReadBuffer();
    switch (linkType.load()) {
    case LinkSerial:
        if (serialPort)
            serialPort->write(bytes);
        break;
    case LinkTcp:
        if (tcpSocket) {
            tcpSocket->write(bytes);
            tcpSocket->flush();
        }
        break;
    case LinkBle:
        BleWrite(bytes);
        break;
    default:
        break;
    }
}

void ToolComm::Close_slots()
{
    switch (linkType.load()) {
    case LinkSerial:
        releaseSerial();
        break;
    case LinkTcp:
        releaseSocket();
        break;
    case LinkBle:
        BleClose();
        break;
    default:
        // A socket left by a connection that failed or was lost before the
        // link kind was set is released too.
        releaseSerial();
        releaseSocket();
        break;
    }
    linkType.store(LinkNone);
    setConnected(false);
}

void ToolComm::releaseSerial()
{
    if (!serialPort)
        return;
    serialPort->disconnect(this);
    if (serialPort->isOpen()) {
        serialPort->clear(QSerialPort::AllDirections);
        serialPort->close();
    }
    delete serialPort;
    serialPort = nullptr;
}

void ToolComm::releaseSocket()
{
    if (!tcpSocket)
        return;
    tcpSocket->disconnect(this);
    tcpSocket->abort();
    delete tcpSocket;
    tcpSocket = nullptr;
}

void ToolComm::received(const QByteArray &bytes)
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

void ToolComm::SerialReadData_slots()
{
    if (serialPort)
        received(serialPort->readAll());
}

void ToolComm::NetReadData_slots()
{
    if (tcpSocket)
        received(tcpSocket->readAll());
}

void ToolComm::NetDisconnected_slots()
{
    setConnected(false);
}

void ToolComm::SerialError(QSerialPort::SerialPortError error)
{
    // A removed adapter shows as a resource error (a vanished pseudo-terminal
    // as a read error that repeats on every notification): the link is gone.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!connected.load() && !(serialPort && serialPort->isOpen()))
        return;
    qDebug() << "串口断开：" << (serialPort ? serialPort->portName() : QString()) << error;
    setConnected(false);
    // Stop the port's notifications outside its own signal; the object stays
    // until Close releases it (the link is "lost", not closed).
    QPointer<QSerialPort> port = serialPort;
    QMetaObject::invokeMethod(this, [port] {
        if (port && port->isOpen())
            port->close();
    }, Qt::QueuedConnection);
}

void ToolComm::BleOpen(const QString &name)
{
    qDebug() << "蓝牙链路不可用：" << name;
    setConnected(false);
}

void ToolComm::BleWrite(const QByteArray &)
{
    setConnected(false);
}

void ToolComm::BleClose()
{
    setConnected(false);
}
