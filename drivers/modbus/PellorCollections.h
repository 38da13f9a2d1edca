#pragma once

#include "ModuleCollection.h"
#include "PellorModels.h"

// The Pellor input modules. Every model is its row in PellorModels.cpp on
// the module layer (ModuleCollection); the classes exist so that each model
// keeps its own class name, and PellorF and PellorG are the PellorH driver
// with fewer channels.
//
// Serial number and type: the identity begins with "PL" and carries the
// model's type letter at index 4 (PellorConstants.h); Open refuses another
// module with "ID Error".

// Four thermistor channels sharing one function ("R(T)", "T(R)", "Other"),
// serial or network link, RTU or Modbus TCP framing as Open finds out, all
// six device settings. "Other" keeps Rp and beta as two floats.
class CollectionPellorA : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorA(const ModuleModel &row = PellorModels::row(PellorModels::A));
};

// Four platinum channels, fixed to "CVD" (nothing to write but coefficients:
// Rtp, A, B, C); address, baud and filter.
class CollectionPellorB : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorB(const ModuleModel &row = PellorModels::row(PellorModels::B));
};

// Eight thermistor channels, a function and an enable bit each, a sampling
// rate of 1 to 10 scans a second written with every channel list, four-wire.
class CollectionPellorH : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorH(const ModuleModel &row = PellorModels::row(PellorModels::H));
};

// PellorH with two channels.
class CollectionPellorF : public CollectionPellorH
{
    Q_OBJECT
public:
    explicit CollectionPellorF(const ModuleModel &row = PellorModels::row(PellorModels::F));
};

// PellorH with four channels.
class CollectionPellorG : public CollectionPellorH
{
    Q_OBJECT
public:
    explicit CollectionPellorG(const ModuleModel &row = PellorModels::row(PellorModels::G));
};

// Eight thermistor channels, a function each, three speeds, RTU framing on a
// serial line; six single-precision coefficients a channel, four shown.
class CollectionPellorC : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorC(const ModuleModel &row = PellorModels::row(PellorModels::C));
};

// PellorC's platinum sibling: "PT", "CVD", "ITS90"; Rtp, A, B, C, A4, B4.
class CollectionPellorE : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorE(const ModuleModel &row = PellorModels::row(PellorModels::E));
};

// PellorC's mixed sibling: channel 1 platinum, channels 2-8 thermistors,
// each with the functions and coefficients of its type.
class CollectionPellorD : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorD(const ModuleModel &row = PellorModels::row(PellorModels::D));
};

// Four thermistor transmitter inputs, "R(T)" only, RTU framing on a serial
// line. Its own map from register 0 (big-endian settings written with
// function 06, the address in the low byte of register 0), the identity at
// 0x0010 read but not compared; Open first asks the Modbus device
// identification, which must name the maker and PellorJ ("Version Error"
// otherwise), and its revision is the firmware version.
class CollectionPellorJ : public ModuleCollection
{
    Q_OBJECT
public:
    explicit CollectionPellorJ(const ModuleModel &row = PellorModels::row(PellorModels::J));
};
