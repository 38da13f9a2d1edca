#pragma once

#include "ModbusBlockCollection.h"

// Arvel 32-channel thermistor collector (models "Arvel-NTC-32CH" and the
// older "Arvel-32CH"). Every channel is a thermistor converted by "R(T)"
// (four doubles A-D in the module), wired two- or four-wire as one bit per
// channel. A scan reads the temperatures as one raw block of three floats
// per channel (the third is the temperature) and the resistances as floats
// in one register read. The identity carries a model letter besides the
// family prefix (its row's identityLetter), so a module of another model is
// refused at Open and by GetParameters.
class CollectionArvel_NTC_32CH : public ModbusBlockCollection
{
    Q_OBJECT
public:
    explicit CollectionArvel_NTC_32CH(const ArvelModel &row = ArvelModels::row(ArvelModels::Ntc32));

    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool SetChannelParameter(Struct_Channel channel) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;

    // ---- Register operations -----------------------------------------------
    // Resistances of channels 1..count as floats (retried reads).
    bool getResistance(int count, QList<double> &values);
    // One wiring name per channel from the 32-bit wiring word.
    bool getWire(QStringList &wires);
    // Wiring word: the listed "四线制" channels four-wire, every other two-wire.
    bool setWire(const QList<Struct_Channel> &channels);
    // The four doubles A, B, C, D of a channel (index = channel - 1).
    bool getCoefficient(int index, QList<double> &values);
    bool setCoefficient(int index, const QList<double> &values);
};
