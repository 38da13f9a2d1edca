#pragma once

#include <QString>

#include <functional>

class Criteria;
class Field;

// Type labels of the calibration instruments, compared as exact texts by the
// page, the link dialog, the channel dialog and the run.
namespace CalibrationLabels {
inline const QString Bath = QStringLiteral("Nurab");       // liquid bath
inline const QString BathR = QStringLiteral("Nurab-R");    // liquid bath with built-in reference
inline const QString Dry = QStringLiteral("Velko");        // dry-block calibrator
inline const QString DryR = QStringLiteral("Velko-R");     // dry block with built-in reference
inline const QString Other = QStringLiteral("Other");      // no source / typed reference values
inline const QString Thermometer = QStringLiteral("OV Ilvane"); // reference thermometer (Bluetooth LE)

// The four source labels, in the order the page offers them.
inline bool isSource(const QString &label)
{
    return label == Bath || label == BathR || label == Dry || label == DryR;
}
// A source whose built-in reference can serve as the calibration reference.
inline bool hasBuiltInReference(const QString &label)
{
    return label == BathR || label == DryR;
}
} // namespace CalibrationLabels

// The one place where the calibration dialogs get their source and reference
// objects. The caller owns what it gets and deletes it through the virtual
// destructor (which ends the object's transport thread).
namespace CalibrationInstruments {

// A new temperature-source object for a source label ("Nurab", "Nurab-R",
// "Velko", "Velko-R"), or null for any other label.
Field *CreateField(const QString &type);

// A new reference-thermometer object ("OV Ilvane", with a link of its own),
// never null.
Criteria *CreateReferenceThermometer();

// The reference object for a reference label: the thermometer for
// "OV Ilvane"; for "Nurab-R" and "Velko-R" the source's built-in reference,
// which reads through `source` (not owned; null source gives null); null for
// "Other" and any other label.
Criteria *CreateCriteria(const QString &type, Field *source);

// Test hooks: while set, asked first; a non-null object they return is the
// new instrument (owned by the caller as usual), null falls through.
using FieldFactoryHook = std::function<Field *(const QString &type)>;
using ReferenceFactoryHook = std::function<Criteria *()>;
void SetFieldFactoryHook(FieldFactoryHook hook);
void SetReferenceFactoryHook(ReferenceFactoryHook hook);

} // namespace CalibrationInstruments
