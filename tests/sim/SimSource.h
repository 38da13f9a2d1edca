#pragma once

#include "SimLinkServer.h"
#include "SimProtocol.h"
#include "SimThermal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// The temperature sources' line protocol as a simulator protocol: one
// command per line (CR LF), at most one reply line. The source's temperature
// comes from a thermal model (SimThermal) that a bench may share with other
// instruments.
//
// Faults of its own besides the link layer's (no reply, garbage with
// SimFault::rawReply, split, late ...): a source that never reports itself
// stable, and one that does not take a new set point (its read-back keeps
// the old one). A fault narrowed with onCommand applies to request lines
// beginning with that text.
class SimSourceProtocol : public SimProtocol
{
public:
    explicit SimSourceProtocol(std::shared_ptr<SimThermal> thermal);

    Take take(QByteArray &buffer, Request &request) override;
    bool answer(const Request &request, QByteArray &reply) override;
    bool matches(const SimFault &fault, const Request &request) const override;
    QByteArray wire(const Request &request, QByteArray reply, const QList<SimFault> &active) override;
    bool isValid() const override { return true; }

    std::shared_ptr<SimThermal> thermal;
    std::atomic<bool> ignoresSetPoint{false};

protected:
    // The reply to one command line; false: no reply.
    virtual bool answerLine(const QByteArray &line, QByteArray &reply) = 0;
    // A set point command's number; false when it is none.
    static bool number(const QByteArray &text, double &value);
    void takeSetPoint(double value);
};

// Dry-block calibrator "Velko": "*IDN?" (the maker's prefix, VelkoConstants.h),
// "OUTP:STAT 1|0" (heating), "u C", "s <t>" (set point), "s" (read-back,
// two decimals), "t" (block temperature), "READ?" (built-in reference),
// "SOUR1:STAB:TEST?" ("1" or "0").
class SimVelkoProtocol : public SimSourceProtocol
{
public:
    using SimSourceProtocol::SimSourceProtocol;
    // The identity it answers (the instrument pads it with two blanks).
    static QByteArray identity();

protected:
    bool answerLine(const QByteArray &line, QByteArray &reply) override;
};

// Liquid bath "Nurab": "sn" → "sn:<serial>", the settings "lf=on", "u=C",
// "sa=n", "pc=s", "co=au", "hg=auto" (not answered), "s=<t>" (set point),
// "s" → "set: 25.00 C", "r" → "r: 25.031 C", "st" → "st:1" or "st:0".
// The bath circulates from the start: its heating needs no command.
class SimNurabProtocol : public SimSourceProtocol
{
public:
    explicit SimNurabProtocol(std::shared_ptr<SimThermal> thermal);
    static QByteArray serial();

protected:
    bool answerLine(const QByteArray &line, QByteArray &reply) override;
};

// A simulated source on the link layer: "Velko" (TCP or pty) or "Nurab"
// (pty; TCP for tests only).
//
//   SimSourceServer dry("Velko");
//   QVERIFY(dry.startTcp());
//   dry.thermal().setHoldMs(0);
//   dry.setNeverStable(true);
class SimSourceServer : public SimLinkServer
{
public:
    // An unknown kind gives a server that serves nothing. `thermal` may be
    // shared with a bench; null: a model of its own.
    explicit SimSourceServer(const QString &kind, std::shared_ptr<SimThermal> thermal = nullptr);

    static QStringList kinds();   // "Velko", "Nurab"
    QString kind() const;
    SimThermal &thermal();
    std::shared_ptr<SimThermal> thermalModel() const;
    void setNeverStable(bool on);
    void setIgnoresSetPoint(bool on);

private:
    SimSourceServer(const QString &kind, std::shared_ptr<SimSourceProtocol> protocol);

    QString kind_;
    std::shared_ptr<SimSourceProtocol> source_;
};
