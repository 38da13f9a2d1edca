#pragma once

#include "GalmorModels.h"
#include "ModbusHexCollection.h"

#include <QList>
#include <QString>

// The Galmor unit (model "Galmor"): 26 channels - 1-24 DC voltage,
// resistance, platinum and other resistance thermometers, thermistors,
// thermocouples or frequency, 25-26 DC current - over RTU on serial and
// network links alike. The reader hands replies back whole, CRC included,
// in lower-case hex, so every reply length counts the CRC.
//
// The identity carries the unit's letter besides the collectors' prefix
// (its row's identityLetter). Each channel has a configuration word (GalmorWords) and a coefficient
// window; a 64-bit mask enables channels; one cold-junction temperature
// serves the unit. A scan is a trigger (RequestData) answered by one data
// frame with a float per enabled channel, in ascending channel order.
// The unit's own reply forms: its acknowledgements of the scan control and
// of a configuration word, the cold-junction and mask reads that answer with
// more data than registers asked for, and writes answered by the byte count
// and data (settings, mask, interval) or by the whole request (coefficient
// windows, clock).
class CollectionGalmor : public ModbusHexCollection
{
    Q_OBJECT
public:
    explicit CollectionGalmor(const GalmorModel &row = GalmorModels::row(GalmorModels::Galmor));

    // Seconds a channel of the speed, times the channels.
    double GetScanTime(QString speed, int channelCount) override;
    QStringList GetParameterHeaders() override;
    bool GetParameter1List(QString type, QStringList &items) override;
    bool GetParameter2List(QString type, QStringList &items) override;
    // The cold-junction temperature is one for the unit: every row's must be
    // the same number.
    bool CheckParameters(QList<Struct_Channel> channels, QString &message) override;

    bool ReadScan(QList<double> &values) override;
    bool RequestData() override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool OpenCSV(QString fileName, QList<Struct_Channel> &channels) override;
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;

protected:
    // The scan control (0 to 0x1018) before the identity: "Set Scan Error".
    bool afterAddress(QString &result) override;

    // ---- Registers (channel numbers 1..26; any other fails without sending) ----------
    bool setInterval(double seconds);
    // The four bytes of an interval; false for one the unit cannot hold.
    static bool intervalData(double seconds, QString &data);
    bool getChannelConfig(int channel, Struct_Channel &out);   // a thermocouple reads the cold junction too
    bool setChannelConfig(const Struct_Channel &channel);
    bool getChannelState(QList<bool> &flags);                  // 64 flags, bit k = channel k + 1
    bool setChannelState(const QList<bool> &flags);
    bool getWindow(int channel, int registers, QList<float> &values);
    bool setWindow(int channel, const QList<float> &values);
    bool getColdTemp(float &celsius);
    bool setColdTemp(float celsius);
    // Waits for the data frame of a trigger (up to Galmor::ScanReadRounds
    // reader rounds while the line stays silent); values in the order of the
    // SetCollect list.
    bool readDataFrame(QList<double> &values);

    QList<Struct_Channel> scanChannels;
};
