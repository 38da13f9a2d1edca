#pragma once

#include <QObject>
#include <QString>

// Root of every instrument object (collectors, reference thermometer,
// temperature sources): the five operations by which any instrument is
// opened, closed, tested, read and written. Every operation blocks its
// calling thread and never throws; failures are false results.
class Device : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Device() override = default;

    // Opens the link ("串口", "网络" or "蓝牙"; port name, IPv4 text or BLE
    // device name; baud rate or TCP port as decimal text) and identifies the
    // instrument. result: the identity on success, a short English error
    // word ("Open Error", "Address Error", "ID Error", ...) on failure.
    virtual bool Open(QString link, QString address, QString baudOrPort, QString &result) = 0;
    // Closes the link; true when it is closed afterwards.
    virtual bool Close() = 0;
    // Whether the link is connected; cheap, any thread.
    virtual bool IsOpen() = 0;
    // Waits for one whole reply and returns it.
    virtual bool ReadData(QString &reply) = 0;
    // Clears the receive buffer, frames the command and hands it to the
    // transport; false when the link is closed.
    virtual bool WriteData(QString command) = 0;
};
