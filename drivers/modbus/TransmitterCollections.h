#pragma once

#include "ModuleCollection.h"
#include "TransmitterModels.h"

// The Sovik transmitters and the Dovrel precision thermometers. Every model
// is its row in TransmitterModels.cpp on the module layer (ModuleCollection);
// a class holds only what no row can say.

// Four thermistor inputs, each with its function ("R(T)", "T(R)", "Other";
// a code byte a channel), its wiring (two-, three- or four-wire) and its
// enable bit; RTU framing, or Modbus TCP framing when the RTU probe gets no
// answer. Identity: the family letter first, the type letter third.
class CollectionSovikC : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionSovikC(const ModuleModel &row = TransmitterModels::row(TransmitterModels::SovikC));
};

// SovikC with one input.
class CollectionSovikA : public CollectionSovikC
{
    Q_OBJECT
public:
    explicit CollectionSovikA(const ModuleModel &row = TransmitterModels::row(TransmitterModels::SovikA));
};

// Four platinum inputs ("ITS90", "PT", "CVD"), wiring and enable bits as
// SovikC; six coefficients a channel (Rtp, A, B, C, A4, B4). Open reads the
// identity, then asks the Modbus device identification, which must name the
// maker and one of the SovikD product codes ("Device Mode Error"
// otherwise); its revision is the firmware version. A channel's resistance
// range and excitation current are reported with its coefficients.
class CollectionSovikD : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionSovikD(const ModuleModel &row = TransmitterModels::row(TransmitterModels::SovikD));

    // The coefficients (Rtp, A, B, C, A4, B4; D is left as passed), with the
    // range in Parameter1 and the excitation current in Parameter2.
    bool GetChannelParameter(Struct_Channel &channel) override;
};

// SovikD with one input.
class CollectionSovikB : public CollectionSovikD
{
    Q_OBJECT
public:
    explicit CollectionSovikB(const ModuleModel &row = TransmitterModels::row(TransmitterModels::SovikB));
};

// The precision thermometers: one channel on a serial line, RTU framing,
// replies handed back in lower case with their CRC. Built as one of the
// two models below.
class CollectionDovrel : public ModuleCollection
{
    Q_OBJECT
public:
    // The thermometer scans one channel: the list's first record is kept,
    // the others are not the instrument's.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;

protected:
    explicit CollectionDovrel(const ModuleModel &row);
};

// A thermistor probe, "R(T)": four coefficients B0-B3.
class CollectionDovrel_NTC : public CollectionDovrel
{
    Q_OBJECT
public:
    explicit CollectionDovrel_NTC(const ModuleModel &row = TransmitterModels::row(TransmitterModels::DovrelNtc));
};

// A platinum probe, "ITS90": R0, A, B, C, A4, B4.
class CollectionDovrel_RTD : public CollectionDovrel
{
    Q_OBJECT
public:
    explicit CollectionDovrel_RTD(const ModuleModel &row = TransmitterModels::row(TransmitterModels::DovrelRtd));
};
