/*
 * Builds a bench whose one shared thermal model drives three simulated servers: the collector, the
 * temperature source and the reference thermometer. The reference asks the thermal model for its
 * temperature on demand through a callback. A background thread calls update every 5 ms, writing
 * each collector channel's temperature or resistance registers from that same temperature. Each
 * channel's resistance comes from its own sensor coefficients, which shift slightly with the
 * channel number. The updater thread starts only for a valid bench, and the destructor stops and
 * joins it before any server it touches is destroyed.
 */
#include "SimBench.h"

#include "TemperatureFunctions.h"

#include <chrono>

namespace {
// Real milliseconds: well within the shortest hold a test gives a point.
constexpr int UpdateMs = 5;
}

SimBench::SimBench(const QString &collectorModel, const QString &source)
    : model_(collectorModel), thermal_(std::make_shared<SimThermal>())
{
    platinum_ = collectorModel == QLatin1String("Arvel-RTD");
    // An unknown model name clears model_, so isValid is false and no updater thread starts; the
    // collector is still built, under the name "-".
    if (!models().contains(collectorModel))
        model_.clear();
    collector_ = std::make_unique<SimServer>(model_.isEmpty() ? QStringLiteral("-") : model_);
    source_ = std::make_unique<SimSourceServer>(source, thermal_);
    reference_ = std::make_unique<SimIlvaneServer>();
    // The callback captures a shared_ptr copy rather than this, so it keeps the thermal model
    // alive for as long as the reference holds the callback.
    std::shared_ptr<SimThermal> thermal = thermal_;
    reference_->setReading([thermal] { return thermal->temperature(); });
    if (!isValid())
        return;
    // One synchronous update first, so the registers hold current readings as soon as the
    // constructor returns.
    update();
    updater_ = std::thread([this] {
        while (!stop_) {
            update();
            std::this_thread::sleep_for(std::chrono::milliseconds(UpdateMs));
        }
    });
}

SimBench::~SimBench()
{
    // The loop ends after at most one more update and sleep; joining here, in the destructor body,
    // runs before any member is destroyed.
    stop_ = true;
    if (updater_.joinable())
        updater_.join();
}

QStringList SimBench::models()
{
    return {QStringLiteral("Arvel-RTD"), QStringLiteral("Arvel")};
}

bool SimBench::isValid() const
{
    return !model_.isEmpty() && collector_->isValid() && source_->isValid();
}

QString SimBench::model() const { return model_; }
bool SimBench::platinum() const { return platinum_; }
SimThermal &SimBench::thermal() { return *thermal_; }
SimServer &SimBench::collector() { return *collector_; }
SimSourceServer &SimBench::source() { return *source_; }
SimIlvaneServer &SimBench::reference() { return *reference_; }

int SimBench::channelCount() const
{
    return collector_->model().channelCount;
}

QList<double> SimBench::sensor(int channel) const
{
    // Channels count from 1. Example: platinum channel 3 gives k = 2, R0 = 100.02 and A =
    // Iec60751A × 1.0002.
    const int k = channel - 1;
    if (platinum_)
        return {100.0 + 0.01 * k, TemperatureFunctions::Iec60751A * (1.0 + 1e-4 * k),
                TemperatureFunctions::Iec60751B, TemperatureFunctions::Iec60751C};
    // Thermistor channel 3 gets c0 = 1.129148e-3 + 4e-6 = 1.133148e-3.
    return {1.129148e-3 + 2e-6 * k, 2.34125e-4, 0.0, 8.76741e-8};
}

double SimBench::resistance(int channel, double t) const
{
    const QList<double> s = sensor(channel);
    if (platinum_)
        return TemperatureFunctions::CVDResistance(t, s[0], s[1], s[2], s[3]);
    return TemperatureFunctions::ThermistorTRResistance(s, t);
}

void SimBench::update()
{
    const double t = thermal_->temperature();
    SimRegisters &regs = collector_->registers();
    for (const SimBlock &b : collector_->model().blocks) {
        // n is the absolute channel number, so each block's channels use their own sensor through
        // resistance(n, t).
        for (int n = b.firstChannel; n < b.firstChannel + b.channels; ++n) {
            switch (b.quantity) {
            case SimBlock::Quantity::Temperature:
                SimModels::setReading(regs, b, n, t);
                break;
            case SimBlock::Quantity::PlatinumOhm:
            case SimBlock::Quantity::ThermistorOhm:
                SimModels::setReading(regs, b, n, resistance(n, t));
                break;
            default:
                break;
            }
        }
    }
}
