#include "CalibrationInstruments.h"

#include "Criteria.h"
#include "Field.h"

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
    if (fieldHook())
        if (Field *injected = fieldHook()(type))
            return injected;
    // The bath (FieldTank, FieldTankR) and dry-block (FieldDry, FieldDryR)
    // drivers are not part of this build yet: every label gives null, and
    // the dialogs tell the operator that the source is not available.
    return nullptr;
}

Criteria *CreateReferenceThermometer()
{
    if (referenceHook())
        if (Criteria *injected = referenceHook()())
            return injected;
    // The reference-thermometer driver (CriteriaIlvane) is not part of this
    // build yet.
    return nullptr;
}

Criteria *CreateCriteria(const QString &type, Field *source)
{
    if (type == CalibrationLabels::Thermometer)
        return CreateReferenceThermometer();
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
