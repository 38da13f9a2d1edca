#pragma once

#include "ModbusBlockCollection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The frame shared by the Arvel 36-channel collectors (platinum resistance
// and thermistor): serial or TCP link, RTU or Modbus TCP framing, three
// acquisition speeds written into the module with every channel list, a
// 64-bit enable mask, a 2-bit wiring code and a 2-bit function code per
// channel, and a scan of two double blocks (temperatures from 0x0041,
// resistances from 0x00D1) covering channels 1 to the highest active one.
//
// A model adds its coefficient layout, and its own reading of the function
// codes where they are not the row's three names.
class Arvel36ChCollection : public ModbusBlockCollection
{
    Q_OBJECT
public:
    explicit Arvel36ChCollection(const ArvelModel &row);

    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    // Prepares the blocks, then writes the speed; the result is that of the
    // speed write (the blocks stay prepared when it fails).
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // ---- Register operations -----------------------------------------------
    // (The speed register: the row's codes, 3 "快速", 2 "中速", 1 any other
    // text - ArvelCollection::setSpeed.)
    // One wiring name per channel 1-36 from the 16 wiring-code bytes.
    bool getWire(QStringList &wires);
    // Read-modify-write of the wiring codes of the listed channels.
    bool setWire(const QList<Struct_Channel> &channels);

protected:
    // One function name per channel 1-36 from the 16 function-code bytes
    // (default: the row's code names).
    virtual QStringList functionNamesOf(const QByteArray &codes) const;
    // Read-modify-write of the function codes of the listed channels
    // (default: the row's code names).
    virtual bool writeFunctions(const QList<Struct_Channel> &channels);
};
