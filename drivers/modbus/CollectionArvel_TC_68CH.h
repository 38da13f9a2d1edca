#pragma once

#include "ModbusBlockCollection.h"

// Arvel 68-channel thermocouple collector (model "Arvel-TC"). One
// thermocouple type (B, E, J, K, N, R, S, T) for the whole instrument; each
// channel reports ℃ or the thermo-voltage in mV. RTU framing only (CRC on
// every link, no Modbus TCP fallback), over a serial port or TCP. Its
// register map is shifted from the family's by an 80-bit enable mask; a scan
// reads all channels of one kind as one raw block of floats (136 registers
// for 68 channels, beyond the Modbus limit, which the instrument accepts),
// checked by address and CRC like every block reply. No coefficients. Its
// row holds the shifted map, the RTU-only framing and its reply polls.
class CollectionArvel_TC_68CH : public ModbusBlockCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_TC_68CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Tc68));

    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

protected:
    // Thermocouple type of the instrument (register 0x000E, low byte).
    // A code outside the table reads as success and leaves `type` unchanged.
    bool getTCType(QString &type);
    // A type text outside the table writes code 7 (T).
    bool setTCType(const QString &type);
    // The 80-bit enable mask at 0x0003: flags of channels 1-68.
    bool getEnableMask(QList<bool> &flags);
    bool setEnableMask(const QList<Struct_Channel> &channels);
};
