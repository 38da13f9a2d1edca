#pragma once

// The collector double of the channel dialogs: option lists of eight
// channels, including empty or padded ones that no simulated model offers,
// and a link that fails to open unless the test says otherwise.
#include "FakeCollection.h"

class ChannelOptionsFake : public FakeCollection
{
    Q_OBJECT
public:
    // "normal": channels "1".."8"; 1-4 thermistor or platinum, 5-8 platinum
    // or thermocouple. "padded": the same with channel texts "001".."008".
    // "nochannels": an empty channel list. "sparse": channel 8 offers no
    // type and the thermocouple no function, wiring or unit.
    explicit ChannelOptionsFake(const QString &variant = QStringLiteral("normal")) : FakeCollection(8)
    {
        failedOpens = -1;
        channelsOk = false;
        channels.clear();
        const QStringList thPt{QStringLiteral("热敏电阻"), QStringLiteral("铂电阻")};
        const QStringList ptTc{QStringLiteral("铂电阻"), QStringLiteral("热电偶")};
        for (int n = 1; n <= 8; ++n) {
            if (variant != QLatin1String("nochannels"))
                channels << (variant == QLatin1String("padded") ? QString::asprintf("%03d", n)
                                                                : QString::number(n));
            types[n] = n <= 4 ? thPt : ptTc;
        }
        ranges[QStringLiteral("热敏电阻")] = QStringList{"R(T)", "T(R)", "Other"};
        wires[QStringLiteral("热敏电阻")] = QStringList{"二线制", "四线制"};
        units[QStringLiteral("热敏电阻")] = QStringList{"℃", "Ω"};
        ranges[QStringLiteral("铂电阻")] = QStringList{"CVD", "ITS90", "Other"};
        wires[QStringLiteral("铂电阻")] = QStringList{"三线制", "四线制"};
        units[QStringLiteral("铂电阻")] = QStringList{"℃", "Ω"};
        if (variant == QLatin1String("sparse")) {
            types.remove(8);
        } else {
            ranges[QStringLiteral("热电偶")] = QStringList{"K", "J"};
            wires[QStringLiteral("热电偶")] = QStringList{"自动"};
            units[QStringLiteral("热电偶")] = QStringList{"℃", "mV"};
        }
    }
};
