#pragma once

#include "SimLinkServer.h"
#include "SimProtocol.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// An instrument that speaks SCPI-style text lines: it answers one command
// line with at most one reply line. Its state is guarded by its own mutex:
// the simulator's thread answers while a test reads or sets it.
class SimTextInstrument
{
public:
    virtual ~SimTextInstrument() = default;
    // The reply (without its line end) to a command line (without its line
    // end) received over `link`; false: the instrument answers nothing.
    virtual bool respond(const QByteArray &line, SimProtocol::Link link, QByteArray &reply) = 0;
    // daq-sim: readings at `seconds`.
    virtual void live(double seconds) { (void)seconds; }
};

// One simulated text-command model: a row of the text model table.
struct SimTextModel
{
    QString name;            // model text as the registry knows it
    QStringList aliases;     // other model texts of the same instrument
    QString description;
    int channelCount = 0;
    std::function<std::unique_ptr<SimTextInstrument>(const SimTextModel &)> make;
};

namespace SimTextModels {

const QList<SimTextModel> &all();
// By name or alias; null for an unknown model text.
const SimTextModel *find(const QString &name);

} // namespace SimTextModels

// The line protocol: a request is the bytes up to and including "\n" (a
// "\r" before it is part of the line end), a reply is the instrument's line
// and "\r\n". Its own faults: an "ERROR" line, an empty line, a wrong field
// count, a second line in the same chunk; faults narrow to commands with
// SimFault::onCommand (a prefix of the line).
class SimTextProtocol : public SimProtocol
{
public:
    explicit SimTextProtocol(const QString &model);

    Take take(QByteArray &buffer, Request &request) override;
    bool answer(const Request &request, QByteArray &reply) override;
    bool matches(const SimFault &fault, const Request &request) const override;
    QByteArray wire(const Request &request, QByteArray reply, const QList<SimFault> &active) override;
    bool isValid() const override { return instrument != nullptr; }
    void live(double seconds) override;

    SimTextModel model;
    std::unique_ptr<SimTextInstrument> instrument;
};

// A simulated text-command collector on the simulator's link layer.
//
//   SimTextServer sim("Fenwy-NTC-V2");
//   QVERIFY(sim.startTcp());                 // or sim.startPty()
//   sim.fenwy()->setChannelOn(3, true);      // the instrument's state
//   sim.injectFault(SimFault::errorLine().onCommand("WIRE"));
//   QCOMPARE(sim.lines().last(), QString("DATA:OFFS?"));
class SimTextServer : public SimLinkServer
{
public:
    // An unknown model text gives a server with isValid() false.
    explicit SimTextServer(const QString &model);

    const SimTextModel &model() const;
    SimTextInstrument *instrument();
    // The instrument as its family's class; null for another family.
    template <class T>
    T *as()
    {
        return dynamic_cast<T *>(instrument());
    }
    class SimFenwyV2 *fenwy();

    // The command lines received, without their line ends, in order.
    QStringList lines() const;

private:
    explicit SimTextServer(std::shared_ptr<SimTextProtocol> protocol);
    std::shared_ptr<SimTextProtocol> text_;
};
