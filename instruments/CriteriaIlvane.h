#pragma once

#include "Criteria.h"
#include "TransportThread.h"

#include <QByteArray>
#include <QList>
#include <QMutex>

// The external reference thermometer "OV Ilvane", linked over Bluetooth LE.
// After its start command it sends reading frames on its own (17 05 ...,
// the reading a big-endian float at byte 18); its transport runs in
// direct-read mode and hands every received chunk to ReadData_slots, which
// cuts frames out of the stream and keeps the latest readings.
class CriteriaIlvane : public Criteria
{
    Q_OBJECT
public:
    CriteriaIlvane();
    // Ends the transport thread (the link is released with the transport).
    ~CriteriaIlvane() override;

    // False at once when already open; otherwise opens the link (up to
    // 40 x 100 ms). result and the identity: the address, whatever the outcome.
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // Stop command, then the link is closed.
    bool Close() override;
    bool IsOpen() override;
    // Nothing to read on request: the data arrive through ReadData_slots.
    bool ReadData(QString &reply) override;
    // Hex text of a frame, decoded to bytes; false when the link is closed.
    bool WriteData(QString command) override;

    bool GetID(QString &id) override;
    // After 200 ms, the start command.
    bool Start() override;
    // The newest reading that arrived since the last call (the others are
    // dropped); waits up to 1000 x 10 ms for one.
    bool ReadTemp(double &temperature) override;

    // The check byte of a command: XOR of its first (up to) eight bytes, as
    // two lower-case hex digits.
    static QString appendXor(const QString &command);

    static constexpr int ReadingsKept = 10;

signals:
    void Open_signals(QString link, QString address, int baudOrPort);
    void Write_signals(QByteArray bytes);
    void Close_signals();

public slots:
    void ReadData_slots(QByteArray chunk);

private:
    QString id;
    QList<double> readings;  // newest last; guarded by mutex
    QMutex mutex;
    QByteArray frameBuffer;  // guarded by mutex
    WakeSignal readingWake;  // a reading was kept
    // Declared last: its thread ends (and the transport with its link goes)
    // before the members above are destroyed.
    TransportThread transport;
    ToolComm *const comm = transport.comm();
};
