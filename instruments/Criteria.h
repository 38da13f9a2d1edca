#pragma once

#include "Device.h"

class Field;

// Reference interface of a calibration. The plain Criteria is the reference
// built into a temperature source: it owns no link and forwards to the
// source it was given (not owned; the calibration page owns the source).
// The external reference thermometer derives from it with a link of its own.
class Criteria : public Device
{
    Q_OBJECT
public:
    explicit Criteria(Field *source = nullptr);
    ~Criteria() override = default;

    // Counts as open when its source is open; result "OV".
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    bool Close() override;
    bool IsOpen() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    virtual bool GetID(QString &id);
    virtual bool Start();
    virtual bool ReadTemp(double &temperature);

protected:
    bool open = false;
    Field *source = nullptr;
};
