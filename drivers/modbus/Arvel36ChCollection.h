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
// A model adds its sensor type, its channel functions and how their codes
// are stored, and its coefficient layout.
class Arvel36ChCollection : public ModbusBlockCollection
{
    Q_OBJECT
public:
    Arvel36ChCollection();

    double GetScanTime(QString speed, int channelCount) override;
    int GetChannelCount() override;
    QStringList GetTypeList(int channel) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString type) override;
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    // Prepares the blocks, then writes the speed; the result is that of the
    // speed write (the blocks stay prepared when it fails).
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // ---- Register operations -----------------------------------------------
    // Speed register: 3 "快速", 2 "中速", 1 any other text.
    bool setSpeed(const QString &speed);
    // One wiring name per channel 1-36 from the 16 wiring-code bytes.
    bool getWire(QStringList &wires);
    // Read-modify-write of the wiring codes of the listed channels.
    bool setWire(const QList<Struct_Channel> &channels);

protected:
    // The model's sensor type, offered for every channel.
    virtual QString sensorType() const = 0;
    // One function name per channel 1-36 from the 16 function-code bytes.
    virtual QStringList functionNamesOf(const QByteArray &codes) const = 0;
    // Read-modify-write of the function codes of the listed channels.
    virtual bool writeFunctions(const QList<Struct_Channel> &channels) = 0;

    // Channel number as a coefficient-block index, or -1 when the model has
    // no such channel.
    int channelIndex(int channel);
};
