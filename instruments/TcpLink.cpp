#include "TcpLink.h"

#include "Timing.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpSocket>

TcpLink::~TcpLink()
{
    Close();
}

bool TcpLink::Open(const QString &host, int port)
{
    // Only an address written the way it is read back is taken: the
    // system's parser reads "010" as octal 8 and "1.2" as 1.0.0.2, and a
    // port is an unsigned 16-bit number, so 70000 would wrap to 4464. Either
    // would connect somewhere the operator never named.
    QHostAddress address;
    if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv4Protocol
        || address.toString() != host || port < 1 || port > 65535) {
        qDebug() << "TCP address refused:" << host << port;
        return false;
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
        Close();
        m_Socket = new QTcpSocket();
        if (!local.isNull()) {
            qDebug() << "TCP bind:" << local.toString();
            m_Socket->bind(local, 0);
        }
        m_Socket->connectToHost(address, quint16(port), QIODevice::ReadWrite);
        if (m_Socket->waitForConnected(Timing::realMs(3000))) {
            QObject::connect(m_Socket, &QTcpSocket::readyRead, m_Socket, [this] { ReadAvailable(); });
            QObject::connect(m_Socket, &QTcpSocket::disconnected, m_Socket, [this] { sink()->LinkState(false); });
            m_Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            return true;
        }
        Close();
    }
    return false;
}

void TcpLink::Write(const QByteArray &bytes)
{
    if (!m_Socket)
        return;
    m_Socket->write(bytes);
    m_Socket->flush();
}

void TcpLink::ReadAvailable()
{
    if (m_Socket)
        sink()->LinkReceived(m_Socket->readAll());
}

void TcpLink::Close()
{
    if (!m_Socket)
        return;
    m_Socket->disconnect();
    m_Socket->abort();
    delete m_Socket;
    m_Socket = nullptr;
}
