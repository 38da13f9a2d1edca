// Scan benchmark: scans of Modbus collectors against their simulators over
// loopback TCP, many times each:
//   - the 12-thermistor 4-humidity collector: one read of 64 registers;
//   - a Fenwy V1 collector: its two 16-channel blocks (two reads of 32);
//   - the Galmor unit: a trigger answered by the data frame of 26 floats;
//   - a full Hestra N card cage: twelve board blocks of 64 registers;
//   - a Mavik collector, 21 channels in degC: one read of 84 registers.
//
// Loopback has no wire time, so the time per scan is our own overhead
// (driver, transport thread, simulator). It is compared with the wire time
// the same frames take on a serial link at 115200 baud (10 bits per byte).
// The last line is the largest overhead as a fraction of that wire time.
#include "ArvelConstants.h"
#include "Collection.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "CollectionHestra_N.h"
#include "CollectionMavik_NTC.h"
#include "FenwyConstants.h"
#include "FenwyV1Models.h"
#include "GalmorConstants.h"
#include "GalmorModels.h"
#include "HestraConstants.h"
#include "MavikConstants.h"
#include "SimModels.h"
#include "SimServer.h"
#include "StoredWords.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int kScans = 5000;

double wireMs(int bytes)
{
    return bytes * 10.0 * 1000.0 / 115200.0;
}

Struct_Channel channel(int n, const QString &unit)
{
    Struct_Channel c;
    c.channel = n;
    c.Unit = unit;
    c.Wire = Words::Wire::Two;
    return c;
}

bool open(Collection &dev, SimServer &sim)
{
    QString result;
    if (dev.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), result))
        return true;
    std::fprintf(stderr, "open: %s\n", qPrintable(result));
    return false;
}

// Times `scan` and prints its figures; the overhead ratio, or -1 on failure.
double measure(const char *name, int bytesPerScan, const std::function<bool()> &scan)
{
    for (int i = 0; i < 50; ++i) // warm-up
        scan();
    int failures = 0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kScans; ++i)
        if (!scan())
            ++failures;
    const double totalMs = timer.nsecsElapsed() / 1e6;
    const double meanMs = totalMs / kScans;
    const double ratio = meanMs / wireMs(bytesPerScan);
    std::printf("%s: %d scans (failed %d), %.1f s, %.3f ms a scan, wire time %.3f ms, overhead %.4f\n", name,
                kScans, failures, totalMs / 1000.0, meanMs, wireMs(bytesPerScan), ratio);
    return failures == 0 ? ratio : -1.0;
}

double arvel()
{
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    if (!sim.startTcp())
        return -1.0;
    CollectionArvel_12NTC_4RH dev;
    if (!open(dev, sim))
        return -1.0;
    // All sixteen channels in their value units: one exchange per scan
    // (64 registers from 0x0019), no fixed pause.
    QList<Struct_Channel> channels;
    for (int n = 1; n <= Arvel::Ntc12Rh4::ChannelCount; ++n)
        channels << channel(n, n <= Arvel::Ntc12Rh4::ThermistorChannels ? QStringLiteral("℃")
                                                                         : QStringLiteral("%RH"));
    dev.SetCollect(QStringLiteral("标准"), 0.1, channels);
    QList<double> values;
    // Request: address, 03, register, count, CRC; reply: 3 + data + CRC.
    const int bytes = 8 + 3 + 8 * Arvel::Ntc12Rh4::ChannelCount + 2;
    const double r = measure("Arvel-12-4", bytes, [&] { return dev.ReadOneScan(values); });
    dev.Close();
    return r;
}

double fenwy()
{
    SimServer sim(QString::fromLatin1(Fenwy::ModelNtcV1));
    if (!sim.startTcp())
        return -1.0;
    std::unique_ptr<Collection> dev(FenwyV1Models::create(QString::fromLatin1(Fenwy::ModelNtcV1)));
    if (!dev || !open(*dev, sim))
        return -1.0;
    // Eight in ℃ and eight raw: both blocks of 32 registers every scan.
    QList<Struct_Channel> channels;
    for (int n = 1; n <= Fenwy::ChannelCount; ++n)
        channels << channel(n, n % 2 ? Words::Unit::Celsius : Words::Unit::Ohm);
    if (!dev->SetCollect(Words::Speed::Fast, 1, channels)) {
        std::fprintf(stderr, "Fenwy V1: SetCollect failed\n");
        return -1.0;
    }
    QList<double> values;
    const int bytes = 2 * (8 + 3 + 4 * Fenwy::ChannelCount + 2);
    const double r = measure("Fenwy-NTC-V1", bytes, [&] { return dev->ReadOneScan(values); });
    dev->Close();
    return r;
}

double galmor()
{
    SimServer sim(QString::fromLatin1(Galmor::Model));
    if (!sim.startTcp())
        return -1.0;
    // Every channel enabled in the unit (mask most significant byte first).
    const quint64 mask = (quint64(1) << Galmor::ChannelCount) - 1;
    QByteArray maskBytes;
    for (int i = 7; i >= 0; --i)
        maskBytes.append(char((mask >> (8 * i)) & 0xFF));
    sim.registers().setBytes(SimModels::GalmorMaskStore, maskBytes);
    std::unique_ptr<Collection> dev(GalmorModels::create(QString::fromLatin1(Galmor::Model)));
    if (!dev || !open(*dev, sim))
        return -1.0;
    QList<Struct_Channel> channels;
    for (int n = 1; n <= Galmor::ChannelCount; ++n)
        channels << channel(n, Words::Unit::Celsius);
    if (!dev->SetCollect(Words::Speed::Fast, 1, channels)) {
        std::fprintf(stderr, "Galmor: SetCollect failed\n");
        return -1.0;
    }
    QList<double> values;
    // The trigger (function 06) and the data frame: 3 + a float a channel + CRC.
    const int bytes = 8 + 3 + 4 * Galmor::ChannelCount + 2;
    const double r = measure("Galmor", bytes, [&] { return dev->ReadScan(values); });
    dev->Close();
    return r;
}

double hestra()
{
    SimServer sim(QString::fromLatin1(Hestra::Model));
    sim.registers().setBytes(Hestra::RegPresence, QByteArray::fromHex("ff0f0000"));   // twelve boards
    if (!sim.startTcp())
        return -1.0;
    CollectionHestra_N dev;
    if (!open(dev, sim))
        return -1.0;
    QList<Struct_Channel> channels;
    for (int b = 1; b <= Hestra::BoardCount; ++b)
        for (int c = 1; c <= Hestra::ChannelsPerBoard; ++c)
            channels << channel(b * Hestra::ChannelsPerBoardNumber + c, Words::Unit::Celsius);
    if (!dev.SetCollect(Words::Speed::Standard, 1, channels)) {
        std::fprintf(stderr, "Hestra N: SetCollect failed\n");
        return -1.0;
    }
    QList<double> values;
    // One block read a board: request, then 3 + 128 data bytes + CRC.
    const int bytes = Hestra::BoardCount * (8 + 3 + 2 * Hestra::BlockRegisters + 2);
    const double r = measure("Hestra-N", bytes, [&] {
        return dev.ReadOneScan(values) && values.size() == channels.size();
    });
    dev.Close();
    return r;
}

double mavik()
{
    SimServer sim(QString::fromLatin1(Mavik::ModelNtc));
    if (!sim.startTcp())
        return -1.0;
    CollectionMavik_NTC dev;
    if (!open(dev, sim))
        return -1.0;
    QList<Struct_Channel> channels{channel(Mavik::StandardChannel, Words::Unit::Celsius)};
    for (int n = Mavik::FirstChannel; n <= Mavik::LastChannel; ++n)
        channels << channel(n, Words::Unit::Celsius);
    if (!dev.SetCollect(Words::Speed::Standard, 1, channels)) {
        std::fprintf(stderr, "Mavik: SetCollect failed\n");
        return -1.0;
    }
    QList<double> values;
    const int bytes = 8 + 3 + 8 * Mavik::ChannelCount + 2;
    const double r = measure("Mavik-NTC", bytes, [&] {
        return dev.ReadOneScan(values) && values.size() == channels.size();
    });
    dev.Close();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double ratios[] = {arvel(), fenwy(), galmor(), hestra(), mavik()};
    double largest = 0.0;
    for (double r : ratios) {
        if (r < 0.0) {
            std::fprintf(stderr, "a scan failed\n");
            return 1;
        }
        largest = std::max(largest, r);
    }
    std::printf("scan-overhead: %.4f\n", largest);
    return 0;
}
