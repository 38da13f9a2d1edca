// Scan benchmark: ReadOneScan of the 12-thermistor 4-humidity collector
// against the simulated collector over loopback TCP, many times.
//
// Loopback has no wire time, so the time per exchange is our own overhead
// (driver, transport thread, simulator). It is compared with the wire time
// the same frames take on a serial link at 115200 baud (10 bits per byte).
// The last line is the overhead as a fraction of that wire time.
#include "ArvelConstants.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "SimServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    if (!sim.startTcp()) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    CollectionArvel_12NTC_4RH dev;
    QString result;
    if (!dev.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), result)) {
        std::fprintf(stderr, "open: %s\n", qPrintable(result));
        return 1;
    }

    // All sixteen channels in their value units: one exchange per scan
    // (64 registers from 0x0019), no fixed pause.
    QList<Struct_Channel> channels;
    for (int n = 1; n <= Arvel::Ntc12Rh4::ChannelCount; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.Unit = n <= Arvel::Ntc12Rh4::ThermistorChannels ? QStringLiteral("℃") : QStringLiteral("%RH");
        channels << c;
    }
    dev.SetCollect(QStringLiteral("标准"), 0.1, channels);

    QList<double> values;
    for (int i = 0; i < 50; ++i) // warm-up
        dev.ReadOneScan(values);

    const int scans = 20000;
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < scans; ++i)
        if (!dev.ReadOneScan(values))
            ++failures;
    const double totalMs = timer.nsecsElapsed() / 1e6;
    dev.Close();

    const int requestBytes = 8;                      // address, 03, register, count, CRC
    const int replyBytes = 3 + 8 * Arvel::Ntc12Rh4::ChannelCount + 2;
    const double wireMs = (requestBytes + replyBytes) * 10.0 * 1000.0 / 115200.0;
    const double meanMs = totalMs / scans;
    std::printf("scans: %d (failed %d), %.1f s\n", scans, failures, totalMs / 1000.0);
    std::printf("exchanges per second: %.0f\n", scans * 1000.0 / totalMs);
    std::printf("mean time per exchange: %.3f ms\n", meanMs);
    std::printf("wire time of the same frames at 115200 baud: %.3f ms\n", wireMs);
    std::printf("scan-overhead: %.4f\n", meanMs / wireMs);
    return failures == 0 ? 0 : 1;
}
