/*
 * Builds the source and reference objects for a type label, asking a test hook first when one is
 * set. Each hook lives in a function-local static, so it exists on first use, whatever the order
 * of static initialization.
 */
#include "CalibrationInstruments.h"

#include "Criteria.h"
#include "CriteriaIlvane.h"
#include "Field.h"
#include "FieldDry.h"
#include "FieldTank.h"

namespace {

CalibrationInstruments::FieldFactoryHook &fieldHook()
{
    static CalibrationInstruments::FieldFactoryHook hook;
    return hook;
}

CalibrationInstruments::ReferenceFactoryHook &referenceHook()
{
    static CalibrationInstruments::ReferenceFactoryHook hook;
    return hook;
}

} // namespace

namespace CalibrationInstruments {

Field *CreateField(const QString &type)
{
    if (!CalibrationLabels::isSource(type))
        return nullptr;
    // A hook that returns null falls through to the built-in classes below.
    if (fieldHook())
        if (Field *injected = fieldHook()(type))
            return injected;
    if (type == CalibrationLabels::Bath)
        return new FieldTank;
    if (type == CalibrationLabels::BathR)
        return new FieldTankR;
    if (type == CalibrationLabels::Dry)
        return new FieldDry;
    // isSource already limited the label to four, so the one left here is "Velko-R".
    return new FieldDryR;
}

Criteria *CreateReferenceThermometer()
{
    if (referenceHook())
        if (Criteria *injected = referenceHook()())
            return injected;
    return new CriteriaIlvane;
}

Criteria *CreateCriteria(const QString &type, Field *source)
{
    if (type == CalibrationLabels::Thermometer)
        return CreateReferenceThermometer();
    // The built-in reference reads through the source object, so without a source there is no
    // reference.
    if (CalibrationLabels::hasBuiltInReference(type))
        return source ? new Criteria(source) : nullptr;
    return nullptr;
}

void SetFieldFactoryHook(FieldFactoryHook hook)
{
    fieldHook() = std::move(hook);
}

void SetReferenceFactoryHook(ReferenceFactoryHook hook)
{
    referenceHook() = std::move(hook);
}

} // namespace CalibrationInstruments
