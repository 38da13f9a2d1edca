#pragma once

#include "Field.h"

// Dry-block calibrator "Velko" (serial port or TCP). Short text commands,
// one reply line each; the identity must begin with the maker's prefix
// (VelkoConstants.h).
class FieldDry : public FieldLineSource
{
    Q_OBJECT
public:
    FieldDry();

    // Opens (again, when already open) and checks the identity; "ID Error"
    // when the identity is missing or foreign (also when the link did not
    // open: the query cannot be sent).
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // "*IDN?", up to three tries; id: the reply without its last two characters.
    bool ReadID(QString &id) override;
    // Heating output on, unit °C.
    bool Init() override;
    // The block temperature ("t"); false for a reply that is not a number.
    bool ReadTemp(double &temperature) override;
    // "s " with two decimals, confirmed by the read-back "s"; three tries.
    bool SetTemp(double setPoint) override;
    // "SOUR1:STAB:TEST?": stable on "1", not on "0"; any other reply is no answer.
    bool IsStable(bool &stable) override;

    // The reply with every blank, CR and LF removed.
    static QString trimReply(QString reply);

    // Polls of 10 ms a reply line is awaited.
    static constexpr int ReplyPolls = 300;

protected:
    // One query for a temperature: the command, one reply, a number.
    bool readTemperature(const QString &command, double &temperature);
};

// The dry block with a built-in reference input: its temperature is the
// reference's ("READ?").
class FieldDryR : public FieldDry
{
public:
    bool ReadTemp(double &temperature) override;
};
