#pragma once

#include "ModbusHexCollection.h"

// The scan of the Arvel collectors of up to 16 channels that read their
// readings with the common register reads (not raw blocks): one request for
// the values of channels 1..N (registers from 0x0019), one for their
// resistances (from 0x0059), N being the highest active channel. A model
// says which units are served from the value read; every other unit is
// served from the resistance read.
class ArvelRegisterScanCollection : public ModbusHexCollection
{
    Q_OBJECT
public:
    double GetScanTime(QString speed, int channelCount) override;   // 0.1 s
    // Keeps the active channels; sends nothing. False (and nothing changed)
    // for an empty list or a channel number that is not the model's.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool ReadScan(QList<double> &values) override;
    // One value per record of the last SetCollect list, in its order; on
    // failure the list is left empty (false before Open: left as it was).
    bool ReadOneScan(QList<double> &values) override;

protected:
    // Units delivered from the value registers (the rest from the resistances).
    virtual bool isValueUnit(const QString &unit) const = 0;
    // Units that ask for the resistance read. Default: every unit but "℃".
    virtual bool needsResistance(const QString &unit) const;

    // A channel number of the model (1..GetChannelCount()).
    bool isChannel(int channel);

    // The body of ReadOneScan.
    bool getScanValues(QList<double> &values);

    QList<Struct_Channel> collectList;
    bool readTempBlock = false;
    bool readResistanceBlock = false;
    int firstIndex = 0;
    int valueCount = 0;
};
