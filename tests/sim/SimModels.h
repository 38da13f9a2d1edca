#pragma once

#include "SimRegisters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SimModbusProtocol;

// A run of per-channel readings in the register space: channel
// `firstChannel` + k lives at start + stride * k (+ offset), encoded as a
// double (four registers) or a float (two).
struct SimBlock
{
    enum class Quantity {
        Temperature,     // degC
        ThermistorOhm,   // resistance of a 10 kohm thermistor
        PlatinumOhm,     // resistance of a Pt100
        Humidity,        // %RH
        Pressure,        // Pa
        Millivolt,       // thermocouple voltage, mV
        Volt             // thermocouple voltage, V
    };
    enum class Encoding { Double, Float };

    Quantity quantity = Quantity::Temperature;
    int start = 0;
    int stride = 4;
    int firstChannel = 1;
    int channels = 0;
    Encoding encoding = Encoding::Double;
    int offset = 0;   // registers into each stride (a value that is not the group's first)

    int reg(int channel) const { return start + stride * (channel - firstChannel) + offset; }
};

// What a module answers to Modbus Read Device Identification (function 2B,
// MEI type 0E, basic objects): unit, 2B, 0E, 01, conformity 01, more 00,
// next object 00, the object count, then the objects vendor name (id 00),
// product code (01) and revision (02), each as id, length, value. An empty
// vendor: the module does not know the function (exception 01).
struct SimIdentification
{
    QByteArray vendor;
    QByteArray product;
    QByteArray revision;
    // The count the reply states and carries: fewer drops objects from the
    // end, more adds objects 03, 04, ... of the value "X".
    int objects = 3;
};

// Per-channel coefficient windows of a module that keeps them at overlapping
// register ranges: channel n's window starts at start + step * (n - 1)
// whatever its length, so the windows of neighbouring channels overlap.
// Such a module keeps each window - its start and its register count - apart:
// a read or write of one of `counts` registers from a window start goes to
// that window only, and writing channel n changes no other channel's window
// nor another kind of window of the same channel.
struct SimWindows
{
    int start = 0;
    int step = 2;
    int channels = 0;
    QList<int> counts;                 // register counts that are windows
    bool echoWholeRequest = false;     // a window write is answered with the whole
                                       // request (else as the model's other writes)
    // Contents before any write: `count` registers of channel n, as floats.
    std::function<QList<float>(int channel, int count)> defaults;
};

// One simulated collector model: a row of the model table (SimModels*.cpp).
// Adding a model is adding a row: name, channel count, identity, the reading
// blocks, and an init function for whatever else it keeps (masks, codes,
// coefficients). Common registers, default readings and live readings come
// from the row's data.
struct SimModel
{
    // How the module answers a function-10 (write multiple) request.
    enum class WriteEcho {
        ByteCountAndData,   // address, 10, byte count, the data written (these collectors)
        Standard,           // address, 10, start register, register count
        WholeRequest        // the request itself, byte count and data included
    };
    // Byte order of the RTU CRC: a module that sends it high byte first also
    // takes only requests whose CRC stands that way.
    enum class CrcOrder { LowFirst, HighFirst };
    // How the module keeps a 16-bit setting (the address register):
    // LowFirst - the address byte, then 00; HighFirst - 00, then the address.
    enum class WordOrder { LowFirst, HighFirst };

    QString name;              // model text as the registry knows it
    QStringList aliases;       // other model texts of the same module (names it is sold
                               // under, names older releases stored)
    QString description;
    int channelCount = 0;
    int registerCount = 0x400; // size of the holding-register space
    QByteArray identity;       // ten characters at identityRegister
    int identityRegister = 0x0011;
    int addressRegister = 0x0001;
    quint16 version = 0x0100;  // firmware version register, as it travels
    quint8 defaultAddress = 0x01;
    bool commonRegisters = true;   // the family's common map at 0x0001-0x0016
    WriteEcho writeEcho = WriteEcho::ByteCountAndData;
    CrcOrder crcOrder = CrcOrder::LowFirst;
    WordOrder wordOrder = WordOrder::LowFirst;
    bool answersUnitZero = true;   // the address probe to unit 00 is answered
    SimIdentification identification;   // function 2B; none when the vendor is empty
    QList<SimWindows> windows;     // coefficient windows kept apart
    // The module's own answers, asked before the common ones: true when it
    // answers the request (body: unit address + PDU, already for this
    // module) itself - `reply` the answer without framing, empty for
    // silence. Register and window writes it makes go to `sim`.
    std::function<bool(SimModbusProtocol &sim, const QByteArray &body, QByteArray &reply)> request;
    // A protocol of the module's own beside Modbus on the same line (a
    // probe memory's length-prefixed frames): ownFrameLength tells whether
    // the front of the buffer is one of its frames - its length in bytes, 0
    // while too few bytes have come to tell, -1 when it is none (then it is
    // taken as Modbus). ownFrame answers a whole frame; the answer goes out
    // as it is (no CRC, no MBAP header), empty for silence. RTU lines only.
    std::function<int(const QByteArray &buffer)> ownFrameLength;
    std::function<QByteArray(SimModbusProtocol &sim, const QByteArray &frame)> ownFrame;
    QList<SimBlock> blocks;        // readings: defaults at start, live in daq-sim

    // Further default contents, after the common registers and the blocks.
    std::function<void(SimRegisters &, const SimModel &)> init;
    // Replaces the generic live update of the blocks when set.
    std::function<void(SimRegisters &, const SimModel &, double seconds)> live;
    // Called after a write of `count` registers from `reg` has been stored.
    std::function<void(SimRegisters &, int reg, int count)> afterWrite;
};

namespace SimModels {

// Rows of the table, one file per group of models; each appends its rows.
void appendSmallModels(QList<SimModel> &table);        // SimModelsSmall.cpp
void appendBlock36Models(QList<SimModel> &table);      // SimModelsBlock36.cpp
void appendRtd16BrenikModels(QList<SimModel> &table);  // SimModelsRtd16Brenik.cpp
void appendPellorModels(QList<SimModel> &table);       // SimModelsPellor.cpp
void appendTransmitterModels(QList<SimModel> &table);  // SimModelsTransmitter.cpp

const QList<SimModel> &all();
// By name or alias; null for an unknown model text.
const SimModel *find(const QString &name);
QStringList names();

// Fills a zeroed store with the model's defaults: common registers (when the
// model has them), block defaults, then the model's init.
void initialise(SimRegisters &regs, const SimModel &model);
// Moves the block readings to their values at `seconds` (daq-sim).
void updateLive(SimRegisters &regs, const SimModel &model, double seconds);

// A block of `channels` readings from channel `firstChannel` on, the row
// builders' shorthand.
SimBlock block(SimBlock::Quantity quantity, int start, int firstChannel, int channels,
               int stride = 4, SimBlock::Encoding encoding = SimBlock::Encoding::Double,
               int offset = 0);
// Coefficient blocks of the collectors of up to 16 channels (16 registers a
// channel from 0x0099): channel n of 1..channels holds the doubles n,
// n + 0.5, n + 0.25, n + 0.125.
void setThermistorCoefficients(SimRegisters &regs, int channels);

// The window store's key set: whether `count` registers from `reg` are one
// of the model's windows (channel out, 1-based, when so).
bool windowOf(const SimModel &model, int reg, int count, int *channel = nullptr);

// Fenwy V1 and Galmor rows (SimModelsFenwy.cpp, SimModelsGalmor.cpp).
void appendFenwyModels(QList<SimModel> &table);
void appendGalmorModels(QList<SimModel> &table);
// Hestra N, Mavik and Jorvel rows (SimModelsHestra.cpp, SimModelsMavik.cpp,
// SimModelsJorvel.cpp).
void appendHestraModels(QList<SimModel> &table);
void appendMavikModels(QList<SimModel> &table);
void appendJorvelModels(QList<SimModel> &table);

// The Jorvel row's probe memories, kept in its register store so that a
// reset brings the default probes back: channel k's record (the frame the
// thermometer answers a query with, checksum included) at JorvelProbeStore
// + JorvelProbeStride (k - 1), its first register the record's length in
// bytes (0: no probe plugged in). A channel's flag at JorvelBadChecksum +
// k - 1, when set, spoils the checksum of every frame that channel sends.
constexpr int JorvelProbeStore = 0x0100;
constexpr int JorvelProbeStride = 0x50;
constexpr int JorvelBadChecksum = 0x01F0;
// A probe record: length byte, 0B, the channel, type and subtype, an
// eight-character serial number, a date (year - 2000, month, day), the
// coefficients as doubles (least-significant byte first), eight bytes of
// the probe's own and the XOR of all bytes before it.
QByteArray jorvelRecord(int channel, int type, int subtype, const QList<double> &coefficients,
                        const QByteArray &serial = "SN000001");
QByteArray jorvelProbe(const SimRegisters &regs, int channel);
void setJorvelProbe(SimRegisters &regs, int channel, const QByteArray &record);
void setJorvelBadChecksum(SimRegisters &regs, int channel, bool on);

// Where the Galmor row keeps what its register map does not hold apart:
// the 64-bit enable mask (its four registers from 0x1017 would overlap the
// scan control, interval and trigger registers that follow), most
// significant byte first, and the readings the data frame takes, a float a
// channel in degC and in the raw unit.
constexpr int GalmorMaskStore = 0x1040;
constexpr int GalmorTempBlock = 0x0200;
constexpr int GalmorRawBlock = 0x0300;

// Register contents shared by the family: address, baud index 3 (9600),
// IP 192.168.1.100, mask 255.255.255.0, port 502, filter 0, identity, version.
void initCommon(SimRegisters &regs, const SimModel &model);

// The deterministic default a block holds for `channel`, for tests to compare:
//   Temperature 20 + 0.25 n, ThermistorOhm 10000 - 100 n,
//   PlatinumOhm 100 + 0.5 n, Humidity 40 + n, Pressure 101000 + 10 n,
//   Millivolt 0.8 + 0.01 n, Volt 0.0008 + 0.00001 n.
double defaultReading(SimBlock::Quantity quantity, int channel);
// What a block holds for `channel` at `seconds` of live data.
double liveReading(SimBlock::Quantity quantity, int channel, double seconds);

// Reads or sets channel `channel` of a block, in the block's encoding.
double readingAt(const SimRegisters &regs, const SimBlock &block, int channel);
void setReading(SimRegisters &regs, const SimBlock &block, int channel, double value);

} // namespace SimModels
