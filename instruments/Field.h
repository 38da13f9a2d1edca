#pragma once

#include "Device.h"
#include "TransportThread.h"

#include <QByteArray>
#include <QStringList>

// Temperature-source interface (dry-block calibrator, liquid bath). Like a
// Collection it owns a transport in a thread of its own and drives it only
// through the three queued signals. The concrete sources speak text
// commands ending in CR LF.
class Field : public Device
{
    Q_OBJECT
public:
    Field();
    // Ends the transport thread and waits for it (the transport member); the
    // transport releases a link still open.
    ~Field() override = default;

    bool IsOpen() override;

    virtual QStringList GetModels() = 0;
    virtual QStringList GetInterfaces() = 0;
    virtual bool ReadID(QString &id) = 0;
    // Start-up commands after Open.
    virtual bool Init() = 0;
    virtual bool ReadTemp(double &temperature) = 0;
    virtual bool SetTemp(double setPoint) = 0;
    // Result: whether the query was answered; stable: the source's answer.
    virtual bool IsStable(bool &stable) = 0;

    void ClearReadBuffer();
    QByteArray GetReadBuffer();
    WakeSignal *ReadWake();

signals:
    void Open_signals(QString link, QString address, int baudOrPort);
    void Write_signals(QByteArray bytes);
    void Close_signals();

protected:
    TransportThread transport;
    ToolComm *const comm = transport.comm();
};
