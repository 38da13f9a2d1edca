#pragma once

#include "ArvelRegisterScanCollection.h"

#include <QList>
#include <QString>
#include <QStringList>

// One model of the small input modules and transmitters: a collector row
// (lists, register map, options, value / resistance / code / speed /
// coefficient registers) and what tells the modules apart - where the
// channels' functions come from, whether channels can be switched off,
// and the layout of a channel's coefficient block.
struct ModuleModel : ArvelModel
{
    // Where a channel's function lives.
    enum class Functions {
        Fixed,        // nowhere: the first function the type offers (nothing written)
        Module,       // one 16-bit code for the whole module (0x000B)
        PerChannel    // 2-bit codes per channel (codeRegister, codeNamesOf)
    };
    Functions functions = Functions::PerChannel;

    // Which channels are on.
    enum class Enables {
        None,         // all of them: GetChannels reports the channels asked for
        Mask32,       // 32-bit mask at 0x0003
        Mask64        // 64-bit mask at 0x000D
    };
    Enables enables = Enables::None;

    // Where a channel's wiring lives: -1 nowhere (the first wiring the type
    // offers, nothing written); else 2-bit wiring codes in wiringRegisters
    // registers from wiringRegister (ArvelCollection::getWire).
    int wiringRegister = -1;
    int wiringRegisters = 4;

    // Channel n's coefficient block: coefficientDoubles doubles at
    // coefficientBase + coefficientStride * (n - 1). A platinum channel
    // keeps R0, A, B, C (, A4, B4) there; a thermistor channel its four
    // coefficients (the block's other doubles written as 0).
    int coefficientDoubles = 4;
    // A thermistor function other than "R(T)" and "T(R)" keeps Rp and beta
    // as two floats in the block's first four registers.
    bool otherAsFloatPair = false;
    // The module computes in single precision: values read are narrowed to
    // float, values written are rounded to float before they go out.
    bool singlePrecision = false;
    // The module rounds what it is sent to single precision, yet hands back
    // the doubles it keeps as they are: values written are rounded to float
    // before they go out, values read are taken as they come.
    bool singlePrecisionWrites = false;
};

// The layer of the input modules and transmitters, on the register scan of
// the collectors (values and resistances of channels 1 to the highest
// active one, in two reads): a model is a ModuleModel row, and its class
// holds only what no row can say.
//
// - SetCollect writes the row's speed first (when it has a speed register)
//   and keeps the new channel list only once the module took it.
// - GetChannels reads the functions, wiring and enable mask the row names;
//   without a mask it reports the channels asked for, in the order asked
//   (every channel when none is named), with the caller's units where the
//   channel's type offers them.
// - SetChannels checks the list (ChannelRules), then writes the functions
//   (one for the module where the module keeps one), the wiring and the
//   enable mask, in this order.
// - Coefficients follow the channel's type and the row's block layout.
class ModuleCollection : public ArvelRegisterScanCollection
{
    Q_OBJECT
public:
    explicit ModuleCollection(const ModuleModel &row);

    const ModuleModel &getModuleModel() const { return module; }

    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    // False when no channel list is kept (nothing was asked for).
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

protected:
    // The function of every channel 1..GetChannelCount(), as the module keeps it.
    bool readFunctions(QStringList &functions);
    // One flag per channel 1..GetChannelCount() (all true without a mask).
    bool readEnables(QList<bool> &enabled);
    // The wiring of every channel 1..GetChannelCount(), as the module keeps it.
    bool readWires(QStringList &wires);

    // The doubles of a channel's coefficient block (index = channel - 1),
    // through single precision where the row says so; written likewise.
    bool getCoefficients(int index, QList<double> &values);
    bool setCoefficients(int index, QList<double> values);

    const ModuleModel &module;
};
