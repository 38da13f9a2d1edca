#pragma once

#include "FenwyV1Models.h"
#include "ModbusHexCollection.h"

#include <QList>
#include <QString>

// The Fenwy V1 collectors: 16 channel positions two-wire (8 when wired
// three- or four-wire), Modbus RTU on serial and network links alike, with
// the family's own quirks held in the rows (FenwyV1Models.cpp): the CRC
// high byte first, 16-bit values high byte first, single-register writes
// of the settings, function-10 writes answered with the whole request, a
// probe answered with one data byte, a version the module does not keep.
// The reader hands replies back whole - CRC included, lower-case hex - so
// every reply length below counts the CRC.
//
// One wiring and at most one function for all channels (register 0x000C,
// 0x000D); a scan reads the temperature block (0x0100) and the raw block
// (0x0200) of all positions and takes each listed channel from the one of
// its unit. The five models differ in what their module keeps (the row),
// and the thermocouple model in its coefficients (gain and offset only).
//
// Every message of the family is translated in this class's context: the
// models declare no meta-object of their own.
class CollectionFenwy_All_V1 : public ModbusHexCollection
{
    Q_OBJECT
public:
    explicit CollectionFenwy_All_V1(const FenwyV1Model &row);

    const FenwyV1Model &getModel() const { return model; }

    // No trigger: RequestData sends nothing and a scan reads the blocks.
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    // The positions and units of the scan and the module's speed; the
    // interval is not the module's business.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool OpenCSV(QString fileName, QList<Struct_Channel> &channels) override;
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;

protected:
    // ---- Configuration registers -------------------------------------------------
    bool getWire(QString &wire);
    bool setWire(const QString &wire);            // a wiring outside the list: two-wire
    // The model's function (its range list) in register 0x000D; a code
    // outside the list fails the read (no further try).
    bool getFunction(QString &function);
    bool setFunction(const QString &function);    // a text outside the list writes 0000

    // ---- Readings: one float a position, `channelCount` positions -----------------
    bool getTemp(QList<double> &values);
    bool getResistance(QList<double> &values);

    // ---- Coefficient windows (index = channel - 1) --------------------------------
    // The window of a channel 1..16; -1 for any other channel.
    int coefficientRegister(int channel) const;
    bool getWindow(int channel, int registers, QList<float> &values);
    bool setWindow(int channel, const QList<float> &values);

    const FenwyV1Model &model;
    // The scan of SetCollect: 16 or 8 positions, and the listed channels in
    // their order, each from the temperature block (℃) or the raw block.
    struct ScanEntry
    {
        int position;
        bool celsius;
    };
    int channelCount = 0;
    QList<ScanEntry> scanEntries;

private:
    bool readBlock(int reg, QList<double> &values);
};

class CollectionFenwy_NTC_V1 : public CollectionFenwy_All_V1
{
public:
    explicit CollectionFenwy_NTC_V1(const FenwyV1Model &row = FenwyV1Models::row(FenwyV1Models::NtcV1))
        : CollectionFenwy_All_V1(row) {}
};

class CollectionFenwy_NTC_V1_1 : public CollectionFenwy_All_V1
{
public:
    explicit CollectionFenwy_NTC_V1_1(const FenwyV1Model &row = FenwyV1Models::row(FenwyV1Models::NtcV1_1))
        : CollectionFenwy_All_V1(row) {}
};

class CollectionFenwy_PCR_V1 : public CollectionFenwy_All_V1
{
public:
    explicit CollectionFenwy_PCR_V1(const FenwyV1Model &row = FenwyV1Models::row(FenwyV1Models::Pcr))
        : CollectionFenwy_All_V1(row) {}
};

class CollectionFenwy_RTD_V1 : public CollectionFenwy_All_V1
{
public:
    explicit CollectionFenwy_RTD_V1(const FenwyV1Model &row = FenwyV1Models::row(FenwyV1Models::RtdV1))
        : CollectionFenwy_All_V1(row) {}
};

// The thermocouple model keeps no coefficients but a gain and an offset per
// channel (M, B: four registers at the channel's window).
class CollectionFenwy_TC_V1 : public CollectionFenwy_All_V1
{
public:
    explicit CollectionFenwy_TC_V1(const FenwyV1Model &row = FenwyV1Models::row(FenwyV1Models::TcV1))
        : CollectionFenwy_All_V1(row) {}

    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
};
