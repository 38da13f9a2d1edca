#include "SimModbus.h"
#include "SimModels.h"

#include "HestraConstants.h"

// The row of the Hestra N card cage, written from its documentation: the
// common settings registers, the presence and type of each board, and per
// board its data block (degC of channels 1-8, then their raw values), its
// sixteen 2-bit function and wiring codes and its coefficient blocks. RTU or
// Modbus TCP framing (SimServer::setFraming); writes answered with the byte
// count and the data.
//
// Readings: the defaults and live values of a collector's channels 1-96
// (SimModels::defaultReading of the channel's place in the cage).
// The cage holds three boards by default: a thermistor board in slot 1, a
// platinum board in slot 2 and a thermocouple board in slot 3. Every slot
// has a type (thermistor, platinum, thermocouple in turn), so a test that
// fills the cage (presence FF 0F) finds twelve boards.

namespace {

using Q = SimBlock::Quantity;

int typeOfSlot(int i)
{
    const int types[] = {Hestra::BoardNtc, Hestra::BoardRtd, Hestra::BoardTc};
    return types[i % 3];
}

Q rawOfSlot(int i)
{
    switch (typeOfSlot(i)) {
    case Hestra::BoardRtd: return Q::PlatinumOhm;
    case Hestra::BoardTc: return Q::Volt;
    }
    return Q::ThermistorOhm;
}

// Readings by the channel's place in the cage (1-96), so that the boards'
// channels read like channels 1-96 of a collector, not like channels
// 101-1208.
int place(int channel)
{
    return (channel / Hestra::ChannelsPerBoardNumber - 1) * Hestra::ChannelsPerBoard
         + channel % Hestra::ChannelsPerBoardNumber;
}

void readings(SimRegisters &regs, const SimModel &model, double seconds, bool live)
{
    for (const SimBlock &b : model.blocks)
        for (int n = b.firstChannel; n < b.firstChannel + b.channels; ++n)
            SimModels::setReading(regs, b, n, live ? SimModels::liveReading(b.quantity, place(n), seconds)
                                                   : SimModels::defaultReading(b.quantity, place(n)));
}

// Boards 1-3 present. Functions: thermistor boards R(T) (2), platinum
// boards ITS90 (2), thermocouple boards K (0); wiring four-wire (2). The
// code positions 8-15 hold 5A A5, which a write must keep. Coefficient
// block of channel n (ITS-90 layout): n, n + 0.5, n + 0.25, n + 0.125,
// n + 0.0625, n + 0.03125, then -100.0 and 700.0.
void init(SimRegisters &regs, const SimModel &model)
{
    using namespace Hestra;
    readings(regs, model, 0, false);
    regs.setBytes(RegPresence, QByteArray::fromHex("07000000"));
    for (int i = 0; i < BoardCount; ++i) {
        const int stride = BoardStride * i;
        regs.setRaw(RegBoardType + stride, quint16(typeOfSlot(i)));
        regs.setBytes(RegFunction + stride,
                      QByteArray::fromHex(typeOfSlot(i) == BoardTc ? "00005aa5" : "aaaa5aa5"));
        regs.setBytes(RegWiring + stride, QByteArray::fromHex("aaaa5aa5"));
        for (int c = 1; c <= ChannelsPerBoard; ++c) {
            const int n = (i + 1) * ChannelsPerBoardNumber + c;
            const int reg = RegCoefficient + stride + CoefficientStride * (c - 1);
            const double d[] = {double(n), n + 0.5, n + 0.25, n + 0.125, n + 0.0625, n + 0.03125};
            for (int k = 0; k < 6; ++k)
                regs.setFloat64(reg + 4 * k, d[k]);
            regs.setFloat32(reg + 24, BlockTailLow);
            regs.setFloat32(reg + 26, BlockTailHigh);
        }
    }
}

} // namespace

namespace SimModels {

void appendHestraModels(QList<SimModel> &table)
{
    using namespace Hestra;
    SimModel m;
    m.name = QString::fromLatin1(Model);
    m.aliases = QStringList{QString::fromLatin1(ModelLegacy)};
    m.description = QStringLiteral("Hestra N card cage, up to 12 boards of 8 channels");
    m.channelCount = BoardCount * ChannelsPerBoard;
    m.registerCount = 0x1200;   // the last coefficient block ends at 0x11A5
    m.identity = QByteArray(IdentityPrefix) + "ES" + IdentityLetter + "120001";
    m.identityRegister = RegIdentity;
    m.addressRegister = RegAddress;
    m.version = 0x0203;
    for (int i = 0; i < BoardCount; ++i) {
        const int first = (i + 1) * ChannelsPerBoardNumber + 1;
        const int start = RegBlock + BlockStride * i;
        m.blocks << block(Q::Temperature, start, first, ChannelsPerBoard)
                 << block(rawOfSlot(i), start + 4 * ChannelsPerBoard, first, ChannelsPerBoard);
    }
    m.init = init;
    m.live = [](SimRegisters &regs, const SimModel &model, double seconds) {
        readings(regs, model, seconds, true);
    };
    table.append(m);
}

} // namespace SimModels
