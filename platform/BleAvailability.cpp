#include "BleAvailability.h"

#include <atomic>

namespace {
std::atomic<int> g_override{int(BleAvailability::Override::None)};

// The Bluetooth LE backend's own answer. No backend is built in yet, so
// nothing can be reached.
bool backendAvailable()
{
    return false;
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
