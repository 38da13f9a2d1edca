#pragma once

#include "CommLink.h"

class QTcpSocket;

// A TCP connection to an instrument given by its dotted IPv4 address.
class TcpLink : public CommLink
{
public:
    using CommLink::CommLink;
    ~TcpLink() override;

    Kind kind() const override { return Tcp; }
    // Tries a local address in the instrument's /24 network first, then an
    // unbound socket; up to 3 s each.
    bool Open(const QString &host, int port) override;
    void Write(const QByteArray &bytes) override;
    void ReadAvailable() override;
    void Close() override;

private:
    QTcpSocket *m_Socket = nullptr;
};
