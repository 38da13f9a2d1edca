#pragma once

#include "CommLink.h"

#include <QSerialPort>

// A serial port at 8 data bits, no parity, one stop bit, no flow control.
class SerialLink : public CommLink
{
public:
    using CommLink::CommLink;
    ~SerialLink() override;

    Kind kind() const override { return Serial; }
    bool Open(const QString &portName, int baud) override;
    void Write(const QByteArray &bytes) override;
    void ReadAvailable() override;
    void Close() override;

private:
    void PortError(QSerialPort::SerialPortError error);

    QSerialPort *m_Port = nullptr;
};
