#pragma once

#include "JorvelModels.h"
#include "JorvelProbe.h"
#include "ModbusHexCollection.h"

#include <QList>
#include <QString>

// The Jorvel two-channel thermometer (models "Jorvel Plus" and the older
// "Jorvel"), over a serial line or Bluetooth LE - the link changes nothing
// here. Its registers speak Modbus RTU (the base's framing, RTU only, the
// address probe and the address at 0x0016, identity at 0x0001, filter,
// version, clock); any device that answers the probe and the identity read
// is taken.
//
// Each channel takes a smart probe that keeps its type, subtype, serial
// number, a date and its coefficients in a memory of its own, read and
// rewritten with a second protocol on the same link (JorvelProbe): the
// channel configuration and the coefficients are the probes'. A probe
// record whose checksum is wrong is no record: it is neither used nor
// written back. The thermometer's recorded data files (a designation line,
// a line skipped, a header "时间", "通道...(unit)" ...) are read as UTF-8.
class CollectionJorvel : public ModbusHexCollection
{
    Q_OBJECT
public:
    explicit CollectionJorvel(const JorvelModel &row = JorvelModels::row(JorvelModels::Jorvel));

    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    // One value per record of the SetCollect list, in its order.
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;

    // The probe of the record's channel into the record (a channel without
    // a probe: true, the record unchanged).
    bool GetChannelParameter(Struct_Channel &channel) override;
    // The record into the probe of its channel. A channel without a probe
    // fails; a record whose key coefficient is zero or blank is not written
    // (true).
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    bool OpenCSV(QString fileName, QList<Struct_Channel> &channels) override;
    // Time and the values of the columns OpenCSV found, in their order.
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;

protected:
    bool getTemp(double &channel1, double &channel2);
    bool getOneData(QList<double> &values);
    // The probe reader: one frame of the probe protocol (checksum checked).
    bool ReadOther(QByteArray &frame);
    // The current record of a channel's probe (a no-probe frame included).
    bool queryProbe(int channel, QByteArray &record);
    bool getProbe(Struct_Channel &channel);
    bool setProbe(const Struct_Channel &channel);

private:
    const JorvelProbe::Framing probeFraming;
    QList<Struct_Channel> collectList;
    QList<int> csvColumns;   // fields of a data line that are channels
};
