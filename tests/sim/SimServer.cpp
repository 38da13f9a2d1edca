/*
 * Wraps one SimModbusProtocol that the link layer serves and that modbus_ keeps for settings, so
 * each setter here changes how the next request is answered. Construction resets the registers to
 * the model's defaults.
 */
#include "SimServer.h"

SimServer::SimServer(const QString &model)
    : SimServer(std::make_shared<SimModbusProtocol>(model))
{
}

SimServer::SimServer(std::shared_ptr<SimModbusProtocol> protocol)
    : SimLinkServer(protocol), modbus_(std::move(protocol))
{
    resetRegisters();
}

const SimModel &SimServer::model() const { return modbus_->model; }

void SimServer::setFraming(Framing framing) { modbus_->rtu = framing == Framing::Rtu; }
SimServer::Framing SimServer::framing() const
{
    return modbus_->rtu ? Framing::Rtu : Framing::Mbap;
}

void SimServer::setAddress(quint8 address)
{
    modbus_->address = address;
    // This sets both the live address and the stored one, so restart() keeps it.
    modbus_->storeAddress(address);
}

quint8 SimServer::address() const { return quint8(modbus_->address.load()); }

void SimServer::restart()
{
    modbus_->address = modbus_->storedAddress();
}

void SimServer::setAnswersUnitZero(bool on) { modbus_->answersUnitZero = on; }

void SimServer::setIdentification(const SimIdentification &identification)
{
    modbus_->setIdentification(identification);
}

SimIdentification SimServer::identification() const { return modbus_->identification(); }

SimRegisters &SimServer::registers() { return modbus_->registers; }

QList<float> SimServer::windowFloats(int reg, int count) const
{
    SimRegisters tmp(count);
    tmp.setBytes(0, modbus_->window(reg, count));
    QList<float> out;
    // An odd trailing register is skipped; for example count 5 gives two floats.
    for (int k = 0; 2 * k + 1 < count; ++k)
        out << tmp.float32(2 * k);
    return out;
}

void SimServer::setWindowFloats(int reg, const QList<float> &values)
{
    SimRegisters tmp(2 * values.size());
    for (int k = 0; k < values.size(); ++k)
        tmp.setFloat32(2 * k, values[k]);
    modbus_->setWindow(reg, 2 * values.size(), tmp.bytes(0, 2 * values.size()));
}

void SimServer::resetRegisters()
{
    SimRegisters &regs = modbus_->registers;
    // Resizing comes before init, so the defaults land in a store of the model's size; an invalid
    // model answers to address 0.
    regs.resize(modbus_->model.registerCount);
    regs.clear();
    SimModels::initialise(regs, modbus_->model);
    modbus_->resetWindows();
    modbus_->address = isValid() ? modbus_->storedAddress() : 0;
}
