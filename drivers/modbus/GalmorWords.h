#pragma once

#include "Struct_Channel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The channel vocabulary of the Galmor unit and its configuration word: one
// 16-bit word a channel, most significant byte first -
//   bits 15-12 type, 11-8 model (platinum, thermistor, thermocouple),
//   7 unit (0 ℃, 1 the raw unit), 6 option (the 100 mA range on 24 V; a
//   fixed cold junction), 5-4 wiring, 3-0 range (voltage, current, resistance).
// Pure: table-tested without a unit.
namespace GalmorWords {

// The lists the pages offer (GetRangeList), in the unit's menu order.
QStringList voltageRanges();
QStringList currentRanges();
QStringList resistanceRanges();
QStringList platinumModels();
QStringList thermistorModels();
QStringList thermocoupleTypes();

// Cold-junction modes of a thermocouple channel (Parameter1).
QString internalColdJunction();   // "内部补偿"
QString fixedColdJunction();      // "固定冷端"

// The word of a record's Type, Range, Wire, Unit and (thermocouple)
// Parameter1; false, and no word, when the type or function is not the
// unit's, or a resistance, platinum or thermistor channel has a wiring the
// unit does not offer for it.
bool encode(const Struct_Channel &channel, quint16 &word);
// Type, Range, Wire, Unit and Parameter1 (cold-junction mode, "内部补偿" for
// every channel but a thermocouple on a fixed cold junction) of a word;
// false for a code or field the table does not have. A frequency channel
// reads back without a unit.
bool decode(quint16 word, Struct_Channel &channel);

} // namespace GalmorWords
