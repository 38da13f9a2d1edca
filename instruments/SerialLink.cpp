#include "SerialLink.h"

#include <QDebug>
#include <QPointer>

SerialLink::~SerialLink()
{
    Close();
}

bool SerialLink::Open(const QString &portName, int baud)
{
    Close();
    m_Port = new QSerialPort();
    m_Port->setPortName(portName);
    if (!m_Port->open(QIODevice::ReadWrite)) {
        qDebug() << "串口打开失败：" << portName << m_Port->errorString();
        // Released at once so the port is not held by a dead object.
        Close();
        return false;
    }
    m_Port->setBaudRate(baud, QSerialPort::AllDirections);
    m_Port->setDataBits(QSerialPort::Data8);
    m_Port->setFlowControl(QSerialPort::NoFlowControl);
    m_Port->setParity(QSerialPort::NoParity);
    m_Port->setStopBits(QSerialPort::OneStop);
    QObject::connect(m_Port, &QSerialPort::readyRead, m_Port, [this] { ReadAvailable(); });
    QObject::connect(m_Port, &QSerialPort::errorOccurred, m_Port,
                     [this](QSerialPort::SerialPortError error) { PortError(error); });
    return true;
}

void SerialLink::Write(const QByteArray &bytes)
{
    if (m_Port)
        m_Port->write(bytes);
}

void SerialLink::ReadAvailable()
{
    if (m_Port)
        sink()->LinkReceived(m_Port->readAll());
}

void SerialLink::Close()
{
    if (!m_Port)
        return;
    m_Port->disconnect();
    if (m_Port->isOpen()) {
        m_Port->clear(QSerialPort::AllDirections);
        m_Port->close();
    }
    delete m_Port;
    m_Port = nullptr;
}

void SerialLink::PortError(QSerialPort::SerialPortError error)
{
    // A removed adapter shows as a resource error (a vanished pseudo-terminal
    // as a read error that repeats on every notification): the link is gone.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (!sink()->LinkIsConnected() && !(m_Port && m_Port->isOpen()))
        return;
    qDebug() << "串口断开：" << (m_Port ? m_Port->portName() : QString()) << error;
    sink()->LinkState(false);
    // Stop the port's notifications outside its own signal; the object stays
    // until Close releases it (the link is "lost", not closed).
    QPointer<QSerialPort> port = m_Port;
    QMetaObject::invokeMethod(m_Port, [port] {
        if (port && port->isOpen())
            port->close();
    }, Qt::QueuedConnection);
}
