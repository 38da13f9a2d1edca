#pragma once

#include "TextLineCollection.h"

// The Lurren readout: 21 resistance-thermometer channels on the line
// protocol. It measures on demand: "SCAN:ONE" is acknowledged "SET OK" and,
// once the channels are measured, followed by a line of channel and value
// pairs ("3,100.25,7,99.8"). Its reader takes one line off the receive
// buffer and leaves what follows, so an acknowledgement and a scan line
// that arrive together are both read.
//
// Coefficient columns by function (six coefficients "TEMP:RES:COEF"),
// Parameter1 the reference resistor ("25Ω", "100Ω", "1KΩ", "10KΩ"),
// Parameter2 the excitation current.
class CollectionLurren : public TextLineCollection
{
    Q_OBJECT
public:
    CollectionLurren();
    ~CollectionLurren() override;

    static const CollectorProfile &profileRow();

    // ---- Device ----------------------------------------------------------------------
    // Link, scan stop "SCAN 0" ("Set Scan Error"), identity (any non-empty
    // line; "ID Error").
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // The link closed; nothing is sent.
    bool Close() override;

    // ---- Lists --------------------------------------------------------------------------
    // The channel count times the seconds per channel of the speed (1 to 4).
    double GetScanTime(QString speed, int channelCount) override;
    QStringList GetParameterHeaders() override;
    bool GetParameter1List(QString type, QStringList &items) override;
    bool GetParameter2List(QString type, QStringList &items) override;

    // ---- Scans -------------------------------------------------------------------------------
    // "INTERVAL" (whole seconds), "STORE:TIME 1", "RATE" 1-4.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    // "SCAN:ONE", acknowledged "SET OK".
    bool RequestData() override;
    // The scan line of the scan RequestData started; values in the order of
    // the SetCollect list, matched by channel number.
    bool ReadOneScan(QList<double> &values) override;
    // Starts and reads one scan (two attempts).
    bool ReadScan(QList<double> &values) override;

    // ---- Channels -------------------------------------------------------------------------------
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

protected:
    // One scan line within 100 x 10 ms; nothing logged and the buffer kept
    // when none is complete yet.
    bool readScanLine(QString &line);
    // Scan lines until one comes, at most 2 x (channels x seconds per
    // channel) + 5 calls of readScanLine; none by then marks the line
    // unanswered (false).
    bool awaitScanLine(QString &line);
    // awaitScanLine, and that line decides.
    bool readScan(QList<double> &values);
    // The pairs of a scan line as the values of the active channels.
    bool parsePairs(const QString &line, QList<double> &values);
    bool getOneData(QList<double> &values);
    // "RATE <code>" for the speed; sets the seconds per channel.
    bool setRate(const QString &speed);
    // "TEMP:RES:TYPE?" over the 21 channels.
    bool getType(QStringList &functions);

    quint32 m_ReadFactor = 0;   // seconds per channel of the current rate
    quint32 m_BudgetBase = 0;   // active channels x m_ReadFactor
};
