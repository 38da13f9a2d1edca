#pragma once

#include "TextLineCollection.h"

// The Kesmo thermometer: four channels, each a platinum resistance
// thermometer, a thermistor or a thermocouple, on the line protocol with the
// Fenwy V2 family's keypad lock, clock, device settings, scan ("DATA:OFFS?"),
// state, wiring, scale and coefficient commands (the line base's), and
// commands of its own for the sensor type, the unit, the function of one
// channel, the reference resistor of a platinum channel and the cold
// junction of a thermocouple channel.
//
// Coefficient columns: A_C0..D_C3 the thermistor's four coefficients or
// the platinum A, B, C (D "0"), R0_C4 the platinum R0, A4_C5 and B4_C6 its
// A4 and B4; Parameter1 the reference resistor (platinum: "25Ω", "100Ω",
// "10KΩ"; thermistor "10KΩ") or the cold-junction mode (thermocouple:
// "外部补偿", "固定冷端"), Parameter2 the fixed cold-junction temperature.
class CollectionKesmo : public TextLineCollection
{
    Q_OBJECT
public:
    CollectionKesmo();
    ~CollectionKesmo() override;

    static const CollectorProfile &profileRow();

    // ---- Device -----------------------------------------------------------------------
    // Link, keypad lock ("Set Lock Error"), identity (any non-empty line; "ID Error").
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    bool Close() override;

    // ---- Lists -----------------------------------------------------------------------------
    // "All" or an empty type: every unit; a type it does not know: every unit,
    // and "Auto" as its only function.
    QStringList GetUnitList(QString type) override;
    QStringList GetRangeList(QString type) override;
    QStringList GetParameterHeaders() override;
    bool GetParameter1List(QString type, QStringList &items) override;

    // ---- Scans ----------------------------------------------------------------------------
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool RequestData() override;
    bool ReadOneScan(QList<double> &values) override;
    bool ReadScan(QList<double> &values) override;

    // ---- Channels ---------------------------------------------------------------------------
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

protected:
    // "TEMP:TYPE?" over the four channels: the sensor-type word of every code.
    bool getType(QStringList &types);
    // The function of one channel by its sensor type ("TEMP:NTC:TYPE?",
    // "TEMP:RTD:TYPE?", "TEMP:TC:TYPE?"): a code of the type's table.
    bool getFunction(int channel, const QString &type, QString &function);
    // Mode "0"/"1", a 500 ms pause, then the temperature (a number).
    bool getColdType(int channel, QString &mode, float &temperature);
    bool setType(const QList<Struct_Channel> &channels);
    bool setFunction(const Struct_Channel &channel);
    // A mode other than the two words sends nothing and succeeds.
    bool setColdType(int channel, const QString &mode, float temperature);
};
