#pragma once

#include "SimModels.h"
#include "SimProtocol.h"
#include "SimRegisters.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>

#include <atomic>

// The Modbus holding-register protocol of the collectors as a simulator
// protocol: RTU frames (CRC-16/MODBUS) or Modbus TCP frames (MBAP header),
// functions 03, 06 and 10 on one model's register store, function 2B (Read
// Device Identification) where the model has one, with the collectors' quirks (the function-10 echo with byte count and data, reads
// beyond 125 registers, the address probe to unit 00). SimServer serves it.
class SimModbusProtocol : public SimProtocol
{
public:
    // An unknown model text gives a protocol that is not valid.
    explicit SimModbusProtocol(const QString &model);

    Take take(QByteArray &buffer, Request &request) override;
    bool answer(const Request &request, QByteArray &reply) override;
    bool matches(const SimFault &fault, const Request &request) const override;
    QByteArray wire(const Request &request, QByteArray reply, const QList<SimFault> &active) override;
    bool isValid() const override { return !model.name.isEmpty(); }
    void live(double seconds) override;

    // The reply (unit address + PDU) a module gives to a request body, or an
    // empty array when it stays silent. Pure apart from the register writes.
    QByteArray reply(const QByteArray &body);

    // The module's address as its address register keeps it (the model's
    // word order), and the register set to an address.
    quint8 storedAddress() const;
    void storeAddress(quint8 address);

    // The answer to Read Device Identification (the model's, until a test
    // changes it). Thread-safe.
    SimIdentification identification() const;
    void setIdentification(const SimIdentification &identification);

    // The coefficient windows (SimModel::windows): `count` registers of the
    // window at `reg`, as the bytes that travel; the model's defaults until
    // written. Thread-safe.
    QByteArray window(int reg, int count) const;
    void setWindow(int reg, int count, const QByteArray &bytes);
    void resetWindows();

    // The RTU frame of a body in the model's CRC order.
    QByteArray withCrc(const QByteArray &body) const;
    // A frame of the module's own protocol (SimModel::ownFrameLength).
    bool isOwnFrame(const QByteArray &raw) const;

    const SimModel model;
    SimRegisters registers;
    std::atomic<bool> rtu{true};
    std::atomic<int> address{1};
    std::atomic<bool> answersUnitZero{true};

private:
    QByteArray identificationReply(quint8 own, const QByteArray &body) const;

    mutable QMutex identificationMutex_;
    SimIdentification identification_;

    mutable QMutex windowMutex_;
    QHash<qint64, QByteArray> windows_;   // (register << 16 | count) -> bytes
};

// CRC-16/MODBUS (init 0xFFFF, reflected poly 0xA001), independent of the
// drivers' own so each checks the other. Appended low byte first.
quint16 simCrc16(const QByteArray &bytes);
QByteArray simWithCrc(const QByteArray &frame);
// The same with the CRC high byte first.
QByteArray simWithCrcHighFirst(const QByteArray &frame);

// A row's request hook for modules that answer the read of their address
// register (one register) with the address as a single data byte:
// address, 03, 01, address.
bool simOneByteAddress(SimModbusProtocol &sim, const QByteArray &body, QByteArray &reply);
