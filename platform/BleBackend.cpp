/*
 * Hands out the process's Bluetooth LE backend under one mutex: an installed backend wins, else a
 * Qt backend made on first use and then reused.
 */
#include "BleBackend.h"

#include "QtBleBackend.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
std::shared_ptr<BleBackend> g_installed;
std::shared_ptr<BleBackend> g_default;
} // namespace

std::shared_ptr<BleBackend> BleBackend::instance()
{
    QMutexLocker lock(&g_mutex);
    if (g_installed)
        return g_installed;
    if (!g_default)
        g_default = std::make_shared<QtBleBackend>();
    return g_default;
}

void BleBackend::install(std::shared_ptr<BleBackend> backend)
{
    QMutexLocker lock(&g_mutex);
    // Null here sends instance() back to the default backend.
    g_installed = std::move(backend);
}
