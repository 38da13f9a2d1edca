// Text scan benchmark: RequestData + ReadOneScan of the 69-channel
// thermocouple scanner against the simulated collector over loopback TCP,
// many times.
//
// Loopback has no wire time, so the time per scan is our own (driver,
// transport thread, simulator). It is compared with the wire time of the
// same two lines on a serial link at 115200 baud (10 bits per byte). The
// last line is that overhead as a fraction of the wire time.
#include "CollectionFenwy_All_V2.h"
#include "ModelRegistry.h"
#include "SimFenwyV2.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString model = QStringLiteral("Fenwy-VS");
    SimTextServer sim(model);
    if (!sim.startTcp()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    std::unique_ptr<Collection> dev(CreateCollection(model));
    QString result;
    if (!dev || !dev->Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(result));
        return 1;
    }
    // Every channel on, readings of a realistic length.
    QList<Struct_Channel> channels;
    for (int n = 1; n <= dev->GetChannelCount(); ++n) {
        Struct_Channel c;
        c.channel = n;
        channels << c;
        sim.fenwy()->setReading(n, 20.0 + n / 7.0);
    }
    dev->SetCollect(dev->GetSpeedList().value(0), 1.0, channels);

    QList<double> values;
    for (int i = 0; i < 50; ++i) { // warm-up
        dev->RequestData();
        dev->ReadOneScan(values);
    }
    sim.clearRequests();

    const int scans = 5000;
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < scans; ++i) {
        if (!dev->RequestData() || !dev->ReadOneScan(values) || values.size() != channels.size())
            ++failures;
    }
    const double totalMs = timer.nsecsElapsed() / 1e6;
    const QList<QByteArray> replies = sim.replies();
    const int requestBytes = int(QByteArray("DATA:OFFS?\r\n").size());
    const int replyBytes = replies.isEmpty() ? 0 : replies.last().size();
    dev->Close();

    const double wireMs = (requestBytes + replyBytes) * 10.0 * 1000.0 / 115200.0;
    const double meanMs = totalMs / scans;
    std::printf("scans: %d of %d values (failed %d), %.1f s\n", scans, int(channels.size()), failures,
                totalMs / 1000.0);
    std::printf("line lengths: request %d bytes, reply %d bytes\n", requestBytes, replyBytes);
    std::printf("mean time per scan: %.3f ms\n", meanMs);
    std::printf("wire time of the same lines at 115200 baud: %.3f ms\n", wireMs);
    std::printf("text-scan-overhead: %.4f\n", meanMs / wireMs);
    return failures == 0 ? 0 : 1;
}
