#pragma once

#include "Field.h"

#include <functional>

// Liquid bath "Nurab" (serial port). Queries are answered as "<key>:<value>"
// lines ("sn:", "r:", "st:", "set:"); settings are not answered.
class FieldTank : public FieldLineSource
{
    Q_OBJECT
public:
    FieldTank();

    // False at once when already open; otherwise opens (waiting up to
    // 120 x 100 ms) and checks the identity ("ID Error").
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // "sn" → "sn:<identity>".
    bool ReadID(QString &id) override;
    // The six start-up settings, none of them answered.
    bool Init() override;
    // "r" → "r: 25.03 C".
    bool ReadTemp(double &temperature) override;
    // "s=" with two decimals, confirmed within 0.01 by "s" → "set:".
    bool SetTemp(double setPoint) override;
    // "st" → "st:1" stable, "st:0" not.
    bool IsStable(bool &stable) override;

    // Polls of 10 ms a reply line is awaited.
    static constexpr int ReplyPolls = 600;

protected:
    // Up to three tries of a query whose reply begins with key + ":" and
    // whose value `accept` takes (the text after the first ":", blanks and
    // "C" removed where the value is a temperature).
    bool query(const QString &key, const std::function<bool(const QString &reply)> &accept);
};

// The bath with a built-in reference: its temperature is the reference's.
class FieldTankR : public FieldTank
{
};
