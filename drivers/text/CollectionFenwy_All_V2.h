#pragma once

#include "FenwyV2Models.h"
#include "TextLineCollection.h"

// Driver core of the Fenwy V2 collectors (thermistor, platinum, the two
// thermocouple scanners and the two temperature/humidity models): open
// with the keypad lock and the identity check, the scan path, the channel
// configuration and coefficients, the device settings and the recorded
// files - all from the model's row (FenwyV2Models.cpp). The model classes
// (CollectionFenwy_V2.h) are the ones instantiated; they share this
// class's meta-object, which is the translation context of its messages.
class CollectionFenwy_All_V2 : public TextLineCollection
{
    Q_OBJECT
public:
    // ---- Device ----------------------------------------------------------------
    // Link, keypad lock ("SYST:KLOC 1"), identity: result is the "*IDN?"
    // reply, or "Open Error", "Set Lock Error", "ID Error".
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // Unlocks the keypad (result ignored) and closes the link.
    bool Close() override;

    // ---- Scans ------------------------------------------------------------------
    // The channels every scan reports, in the caller's order; the speed as
    // the rate command on the models that have one.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool RequestData() override;
    // Up to three reads of the one request; values in the order of the
    // SetCollect list.
    bool ReadOneScan(QList<double> &values) override;
    bool ReadScan(QList<double> &values) override;

    // ---- Channels -----------------------------------------------------------------
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    QStringList GetRangeList(QString type) override;

    // ---- Device settings ----------------------------------------------------------
    bool GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                       QString &ip, QString &mask, QString &port, QString &filter) override;
    bool SetParameters(QString address, QString baud, QString ip, QString mask, QString port,
                       QString filter, QString &message) override;

    const FenwyV2Model &getModel() const { return model; }
    QList<Struct_Channel> activeChannels() const { return m_ActiveChannels; }

protected:
    explicit CollectionFenwy_All_V2(const FenwyV2Model &row);

    // The checks of SetChannels beyond the model's option lists: a
    // thermocouple scanner keeps one letter for all its thermocouple
    // channels, so a list naming two is refused at the first record that
    // differs ("<n>:Range Error！").
    virtual bool checkChannels(const QList<Struct_Channel> &channels, QString &message);
    // "DATA:OFFS?" and one read.
    bool getOneData(QList<double> &values);

    const FenwyV2Model &model;
    QList<Struct_Channel> m_ActiveChannels;
};
