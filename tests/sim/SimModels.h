#pragma once

#include "SimRegisters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One simulated collector model: a row of the model table. Adding a model is
// adding a row in SimModels.cpp (usually with an init function that lays out
// its registers, and a live function that moves its readings).
struct SimModel
{
    // How the module answers a function-10 (write multiple) request.
    enum class WriteEcho {
        ByteCountAndData,   // address, 10, byte count, the data written (these collectors)
        Standard            // address, 10, start register, register count
    };

    QString name;              // model text as the registry knows it
    QString description;
    int channelCount = 0;
    int registerCount = 0x400; // size of the holding-register space
    QByteArray identity;       // ten characters at the identity register
    quint16 version = 0x0100;  // firmware version register, as it travels
    quint8 defaultAddress = 0x01;
    WriteEcho writeEcho = WriteEcho::ByteCountAndData;
    bool answersUnitZero = true;   // the address probe to unit 00 is answered

    // Default register contents (the store is zero and sized before the call).
    std::function<void(SimRegisters &, const SimModel &)> init;
    // Moves the readings a little at `seconds` since start (daq-sim's live
    // data); may be empty.
    std::function<void(SimRegisters &, double seconds)> live;
    // Called after a write of `count` registers from `reg` has been stored;
    // may be empty.
    std::function<void(SimRegisters &, int reg, int count)> afterWrite;
};

namespace SimModels {

const QList<SimModel> &all();
const SimModel *find(const QString &name);   // null for an unknown model text
QStringList names();

// Register contents shared by the family (address, baud index 3 = 9600,
// enable mask, IP 192.168.1.100, mask 255.255.255.0, port 502, filter 0,
// identity, version), used by the init functions of the table.
void initCommon(SimRegisters &regs, const SimModel &model);

// Defaults of the 12-thermistor 4-humidity collector, public so tests can
// compare against them:
//   channel n (1-12): value 20 + 0.25 n degC, resistance 10000 - 100 n ohm,
//                     coefficients n, n + 0.5, n + 0.25, n + 0.125,
//                     function code "R(T)" (2)
//   channel n (13-16): value 40 + n %RH, resistance 0,
//                      coefficient block 0, 0, 1.0 (M), 0.0 (B)
//   enable mask: channels 1-12 (0x00000FFF)
double defaultValue12Ntc4Rh(int channel);
double defaultResistance12Ntc4Rh(int channel);

} // namespace SimModels
