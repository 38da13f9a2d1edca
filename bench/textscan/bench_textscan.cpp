// Text scan benchmark, against the text simulators over loopback TCP:
//  - RequestData + ReadOneScan of the 69-channel thermocouple scanner;
//  - GetChannels of a full twelve-board card cage (96 inputs on: 96 state
//    queries and three more per input, 384 exchanges);
//  - the card cage's 96-value "DATA?" scan.
//
// Loopback has no wire time, so the time per exchange is our own (driver,
// transport thread, simulator). It is compared with the wire time of the
// same lines on a serial link at 115200 baud (10 bits per byte). The last
// line is the larger of those fractions.
#include "Collection.h"
#include "ModelRegistry.h"
#include "SimFenwyV2.h"
#include "SimHestraL.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

double wireMs(const QList<QByteArray> &requests, const QList<QByteArray> &replies)
{
    qint64 bytes = 0;
    for (const QByteArray &b : requests)
        bytes += b.size();
    for (const QByteArray &b : replies)
        bytes += b.size();
    return bytes * 10.0 * 1000.0 / 115200.0;
}

struct Figure
{
    double fraction = -1.0;   // own time / wire time; < 0: the run failed
};

// Runs `operation` `count` times after `warmUp` runs; the exchanges of the
// timed runs are taken from the simulator's logs.
Figure measure(const char *name, SimLinkServer &sim, int warmUp, int count, const std::function<bool()> &operation)
{
    for (int i = 0; i < warmUp; ++i)
        operation();
    sim.clearRequests();
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i)
        if (!operation())
            ++failures;
    const double totalMs = timer.nsecsElapsed() / 1e6;
    const QList<QByteArray> requests = sim.requests();
    const QList<QByteArray> replies = sim.replies();
    const double wire = wireMs(requests, replies.mid(qMax(0, replies.size() - requests.size())));
    const int exchanges = requests.size();
    std::printf("%s: %d runs, %d exchanges (failed %d), %.1f s\n", name, count, exchanges, failures,
                totalMs / 1000.0);
    if (exchanges == 0 || failures > 0)
        return Figure();
    std::printf("  own time per exchange %.3f ms, wire time per exchange at 115200 baud %.3f ms\n",
                totalMs / exchanges, wire / exchanges);
    Figure f;
    f.fraction = totalMs / wire;
    std::printf("  %s-overhead: %.4f\n", name, f.fraction);
    return f;
}

std::unique_ptr<Collection> openOn(const QString &model, SimLinkServer &sim)
{
    std::unique_ptr<Collection> dev(CreateCollection(model));
    QString result;
    if (!dev || !dev->Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "open %s: %s\n", qPrintable(model), qPrintable(result));
        return nullptr;
    }
    return dev;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<Figure> figures;

    {   // The 69-channel scanner, every channel on.
        SimTextServer sim(QStringLiteral("Fenwy-VS"));
        if (!sim.startTcp())
            return std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString())), 1;
        std::unique_ptr<Collection> dev = openOn(QStringLiteral("Fenwy-VS"), sim);
        if (!dev)
            return 1;
        QList<Struct_Channel> channels;
        for (int n = 1; n <= dev->GetChannelCount(); ++n) {
            Struct_Channel c;
            c.channel = n;
            channels << c;
            sim.fenwy()->setReading(n, 20.0 + n / 7.0);
        }
        dev->SetCollect(dev->GetSpeedList().value(0), 1.0, channels);
        QList<double> values;
        figures << measure("scanner-scan", sim, 50, 3000, [&] {
            return dev->RequestData() && dev->ReadOneScan(values) && values.size() == channels.size();
        });
        dev->Close();
    }

    {   // A full cage: twelve boards, every input on.
        SimTextServer sim(QStringLiteral("Hestra-L"));
        QList<int> families;
        for (int s = 0; s < 12; ++s)
            families << s % 3;
        sim.hestra()->setSlots(families);
        if (!sim.startTcp())
            return std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString())), 1;
        std::unique_ptr<Collection> dev = openOn(QStringLiteral("Hestra-L"), sim);
        if (!dev)
            return 1;
        QList<Struct_Channel> channels;
        figures << measure("cage-channels", sim, 1, 10, [&] { return dev->GetChannels(channels) && channels.size() == 96; });
        dev->SetCollect(QStringLiteral("标准"), 1.0, channels);
        QList<double> values;
        figures << measure("cage-scan", sim, 50, 3000, [&] { return dev->ReadOneScan(values) && values.size() == 96; });
        dev->Close();
    }

    double worst = 0.0;
    for (const Figure &f : figures) {
        if (f.fraction < 0)
            return 1;
        worst = qMax(worst, f.fraction);
    }
    std::printf("text-scan-overhead: %.4f\n", worst);
    return 0;
}
