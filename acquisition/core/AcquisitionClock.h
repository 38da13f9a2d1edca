#pragma once

#include <QDateTime>
#include <QtGlobal>

// The clocks of an online run. Pacing, pauses and the monotonic clock go
// through the timing hook (platform/Timing.h), so a test that speeds the hook
// up runs a multi-hour grid or the 25 s recovery pause in test time. The wall
// clock that stamps samples, plans the start and splits CSV days follows the
// system clock; a test may pin it to an origin from which it then advances
// with the (sped-up) monotonic clock, so stamps and grid stay consistent.
namespace AcquisitionClock {

// Local wall time.
QDateTime now();

// Monotonic clock in protocol milliseconds, 64-bit: it does not wrap after
// 24.8 days of process life and does not follow wall-clock changes.
qint64 monotonicMs();

// Sleeps a protocol duration.
void sleepMs(qint64 protocolMs);

// Tests: wall time reads `origin` now and advances with monotonicMs(). A null
// origin returns to the system clock.
void setWallOrigin(const QDateTime &origin);

} // namespace AcquisitionClock
