#pragma once

#include "SimFault.h"
#include "SimLinkServer.h"
#include "SimModbus.h"
#include "SimModels.h"
#include "SimRegisters.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

// A simulated Modbus collector serving one model's registers over loopback
// TCP and/or a socat pseudo-terminal pair, in RTU framing (CRC-16/MODBUS) or
// Modbus TCP framing (MBAP header). It speaks what the collectors speak,
// including what standard servers refuse: the function-10 echo with byte
// count and data, function-03 reads longer than 125 registers (byte-count
// byte then holds the low 8 bits) and the address probe to unit 00.
//
// The links, the faults and the request log are those of SimLinkServer.
//
//   SimServer sim("Arvel-12-4");
//   QVERIFY(sim.startTcp());               // or sim.startPty()
//   driver->Open("网络", "127.0.0.1", QString::number(sim.port()), result);
//   sim.registers().setFloat64(0x0019, 21.5);
//   sim.injectFault(SimFault::noReply(1));
//   QCOMPARE(sim.requests().last().toHex(), QByteArray("01030019004095fd"));
class SimServer : public SimLinkServer
{
public:
    enum class Framing { Rtu, Mbap };

    // An unknown model text gives a server with isValid() false that serves
    // nothing (start* fail).
    explicit SimServer(const QString &model = QStringLiteral("Arvel-12-4"));

    const SimModel &model() const;

    // ---- framing and address ---------------------------------------------
    void setFraming(Framing framing);       // default Rtu; applies to the next request
    Framing framing() const;
    // The address answered to; also stored in the address register (the
    // model's, in its word order).
    void setAddress(quint8 address);
    quint8 address() const;
    // Like a module restart: take the address now in the address register as
    // the one answered to. (A written address only takes effect after restart.)
    void restart();
    void setAnswersUnitZero(bool on);        // default from the model
    // The answer to Read Device Identification (default: the model's).
    void setIdentification(const SimIdentification &identification);
    SimIdentification identification() const;

    // ---- data ----------------------------------------------------------------
    SimRegisters &registers();
    void resetRegisters();                  // back to the model's defaults (windows too)
    // A coefficient window of the model (SimModel::windows) as floats: the
    // window of `count` registers at `reg`, and the window of
    // 2 x values.size() registers there set.
    QList<float> windowFloats(int reg, int count) const;
    void setWindowFloats(int reg, const QList<float> &values);

private:
    explicit SimServer(std::shared_ptr<SimModbusProtocol> protocol);

    std::shared_ptr<SimModbusProtocol> modbus_;
};
