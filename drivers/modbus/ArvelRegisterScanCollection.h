#pragma once

#include "ArvelCollection.h"

// The scan of the Arvel collectors of up to 16 channels that read their
// readings with the common register reads (not raw blocks): one request for
// the values of the positions 0..N - 1 (the row's valueRegister, 0x0019),
// one for their resistances (resistanceRegister, 0x0059), N - 1 being the
// highest active position (channelIndex: channel n - 1 on most rows). The row
// says which units are served from the value read (valueUnits) and which
// ask for the resistance read (resistanceUnits).
class ArvelRegisterScanCollection : public ArvelCollection
{
    Q_OBJECT
public:
    explicit ArvelRegisterScanCollection(const ArvelModel &row);

    // Keeps the active channels; sends nothing. False (and nothing changed)
    // for an empty list or a channel number that is not the model's.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool ReadScan(QList<double> &values) override;
    // One value per record of the last SetCollect list, in its order; on
    // failure the list is left empty (false before Open: left as it was).
    bool ReadOneScan(QList<double> &values) override;

protected:
    // A channel number of the model (one of GetChannelList).
    bool isChannel(int channel);

    // The body of ReadOneScan.
    bool getScanValues(QList<double> &values);

    QList<Struct_Channel> collectList;
    bool readTempBlock = false;
    bool readResistanceBlock = false;
    int firstIndex = 0;
    int valueCount = 0;
};
