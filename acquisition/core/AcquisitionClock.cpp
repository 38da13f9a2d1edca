/*
 * Wall time follows the system clock until setWallOrigin pins an origin. From then on it is that
 * origin plus the monotonic time since the pin, read under g_mutex.
 */
#include "AcquisitionClock.h"

#include "Timing.h"

#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex g_mutex;
QDateTime g_origin;     // null: system clock
qint64 g_originMono = 0;
} // namespace

namespace AcquisitionClock {

QDateTime now()
{
    QMutexLocker lock(&g_mutex);
    if (g_origin.isNull())
        return QDateTime::currentDateTime();
    return g_origin.addMSecs(Timing::nowMs() - g_originMono);
}

qint64 monotonicMs()
{
    return Timing::nowMs();
}

void sleepMs(qint64 protocolMs)
{
    if (protocolMs <= 0)
        return;
    // The cap keeps the int cast in range.
    Timing::sleepMs(int(qMin<qint64>(protocolMs, 1000000)));
}

void setWallOrigin(const QDateTime &origin)
{
    QMutexLocker lock(&g_mutex);
    g_origin = origin;
    g_originMono = Timing::nowMs();
}

} // namespace AcquisitionClock
