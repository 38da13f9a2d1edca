#pragma once

#include "CommLink.h"

#include <QStringList>

// The Bluetooth LE link (services FFE0 and FFE5, one notify and one write
// characteristic). Its platform layer is not part of this release: no device
// is found, an open fails and leaves the link closed, and a write marks the
// transport closed, as a write before the link is up does.
class BleLink : public CommLink
{
public:
    using CommLink::CommLink;

    Kind kind() const override { return Ble; }
    bool Open(const QString &name, int) override;
    void Write(const QByteArray &bytes) override;
    void Close() override;

    // Device search: the names of the devices nearby, plus the one opened
    // last when it was not seen. Empty while Bluetooth LE is unusable.
    static QStringList Search();
};
