#include "BleAvailability.h"

#include "BleBackend.h"

#include <atomic>

namespace {
std::atomic<int> g_override{int(BleAvailability::Override::None)};

// The Bluetooth LE backend's own answer: whether this system has a
// Bluetooth LE layer at all. A missing adapter or a radio switched off is
// the search's to tell (it then offers only the device used last).
bool backendAvailable()
{
    return BleBackend::instance()->available();
}
} // namespace

namespace BleAvailability {

bool isAvailable()
{
    switch (Override(g_override.load())) {
    case Override::Available:
        return true;
    case Override::Unavailable:
        return false;
    case Override::None:
        break;
    }
    return backendAvailable();
}

void setOverride(Override value)
{
    g_override.store(int(value));
}

} // namespace BleAvailability
