// Module scan benchmark: ReadOneScan of the PellorC module (eight channels
// in ℃, one exchange in RTU framing) and of the PellorA module in Modbus
// TCP framing (four channels in ℃, one exchange), of the SovikD transmitter
// in Modbus TCP framing (four channels in ℃) and of the Dovrel-NTC
// thermometer (one channel, its reply kept with the CRC), against their
// simulators over loopback TCP, and in the same run the 12-thermistor
// collector's scan as the scan benchmark runs it (sixteen channels, one
// exchange).
//
// Loopback has no wire time: the time per exchange is the overhead of the
// driver, the transport thread and the simulator. The module layer must add
// no wait of its own, so a module's time per exchange should stay close to
// the collector's. The runs alternate in rounds and each keeps its best
// round, so a busy moment of the machine does not count against one of them.
// The last line is the worst ratio of a module's time per exchange to the
// collector's.
#include "ArvelConstants.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "PellorCollections.h"
#include "PellorConstants.h"
#include "SimServer.h"
#include "DovrelConstants.h"
#include "SovikConstants.h"
#include "TransmitterCollections.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 4;
constexpr int kScansPerRound = 2500;
constexpr int kWarmUp = 50;

struct Run
{
    const char *name;
    std::unique_ptr<SimServer> sim;
    std::unique_ptr<Collection> dev;
    double bestMs = 1e9;   // best mean time per exchange over the rounds
    int failures = 0;
};

QList<Struct_Channel> celsius(int first, int last, int humidityFrom = 0)
{
    QList<Struct_Channel> channels;
    for (int n = first; n <= last; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.Unit = humidityFrom > 0 && n >= humidityFrom ? QStringLiteral("%RH") : QStringLiteral("℃");
        channels << c;
    }
    return channels;
}

bool start(Run &run, const QString &model, Collection *dev, SimServer::Framing framing,
           const QString &speed, const QList<Struct_Channel> &channels)
{
    run.sim.reset(new SimServer(model));
    run.sim->setFraming(framing);
    run.dev.reset(dev);
    if (!run.sim->startTcp()) {
        std::fprintf(stderr, "%s: simulator: %s\n", run.name, qPrintable(run.sim->errorString()));
        return false;
    }
    QString result;
    if (!run.dev->Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(run.sim->port()),
                       result)) {
        std::fprintf(stderr, "%s: open: %s\n", run.name, qPrintable(result));
        return false;
    }
    if (!run.dev->SetCollect(speed, 0.1, channels)) {
        std::fprintf(stderr, "%s: SetCollect refused\n", run.name);
        return false;
    }
    QList<double> values;
    for (int i = 0; i < kWarmUp; ++i)
        run.dev->ReadOneScan(values);
    run.sim->clearRequests();
    return true;
}

void round(Run &run)
{
    QList<double> values;
    const int requestsBefore = run.sim->requestCount();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kScansPerRound; ++i)
        if (!run.dev->ReadOneScan(values))
            ++run.failures;
    const double ms = timer.nsecsElapsed() / 1e6;
    const int exchanges = qMax(1, run.sim->requestCount() - requestsBefore);
    run.bestMs = std::min(run.bestMs, ms / exchanges);
    run.sim->clearRequests();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Run runs[5];
    runs[0].name = "Arvel-12-4 (reference)";
    runs[1].name = "PellorC";
    runs[2].name = "PellorA, Modbus TCP framing";
    runs[3].name = "SovikD, Modbus TCP framing";
    runs[4].name = "Dovrel-NTC";
    if (!start(runs[0], QString::fromLatin1(Arvel::Model12Ntc4Rh), new CollectionArvel_12NTC_4RH,
               SimServer::Framing::Rtu, QStringLiteral("标准"),
               celsius(1, Arvel::Ntc12Rh4::ChannelCount, Arvel::Ntc12Rh4::ThermistorChannels + 1))
        || !start(runs[1], QString::fromLatin1(Pellor::ModelC), new CollectionPellorC, SimServer::Framing::Rtu,
                  QStringLiteral("快速"), celsius(1, Pellor::Channels8))
        || !start(runs[2], QString::fromLatin1(Pellor::ModelA), new CollectionPellorA, SimServer::Framing::Mbap,
                  QStringLiteral("标准"), celsius(1, Pellor::ChannelsA))
        || !start(runs[3], QString::fromLatin1(Sovik::ModelD), new CollectionSovikD, SimServer::Framing::Mbap,
                  QStringLiteral("标准"), celsius(1, Sovik::ChannelsD))
        || !start(runs[4], QString::fromLatin1(Dovrel::ModelNtc), new CollectionDovrel_NTC,
                  SimServer::Framing::Rtu, QStringLiteral("标准"), celsius(1, Dovrel::Channels)))
        return 1;

    for (int r = 0; r < kRounds; ++r)
        for (Run &run : runs)
            round(run);

    double worst = 0.0;
    int failures = 0;
    for (const Run &run : runs) {
        std::printf("%s: %.3f ms per exchange (best of %d rounds of %d scans), %d failed\n", run.name,
                    run.bestMs, kRounds, kScansPerRound, run.failures);
        failures += run.failures;
        if (&run != &runs[0]) {
            const double ratio = run.bestMs / runs[0].bestMs;
            std::printf("%s / reference: %.3f\n", run.name, ratio);
            worst = std::max(worst, ratio);
        }
    }
    for (Run &run : runs)
        run.dev->Close();
    std::printf("module-scan: %.3f\n", worst);
    return failures == 0 ? 0 : 1;
}
