#pragma once

// A collector double for the channel dialogs: option lists set by the test
// (including empty or padded ones, which no simulated model offers) and a
// scripted link, so a write can fail at a chosen step.
#include "Collection.h"

#include <QMap>
#include <atomic>

class FakeCollection : public Collection
{
    Q_OBJECT
public:
    // "normal": channels "1".."8"; 1-4 thermistor or platinum, 5-8 platinum
    // or thermocouple. "padded": the same with channel texts "001".."008".
    // "nochannels": an empty channel list. "sparse": channel 8 offers no
    // type and the thermocouple no function, wiring or unit.
    explicit FakeCollection(const QString &variant = QStringLiteral("normal"))
    {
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

    QStringList channels;
    QMap<int, QStringList> types;
    QMap<QString, QStringList> ranges, wires, units;

    // Scripted link.
    bool openOk = false;
    QString openText = QStringLiteral("Open Error");
    bool setOk = true;
    QString setMessage;                 // left untouched when empty
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<int> writes{0};
    QList<Struct_Channel> written;

    bool Open(QString, QString, QString, QString &result) override
    {
        ++opens;
        result = openText;
        return openOk;
    }
    bool Close() override { ++closes; return true; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }

    QStringList GetSpeedList() override { return {QStringLiteral("标准")}; }
    QStringList GetCommList() override { return {QStringLiteral("网络")}; }
    QStringList GetFilterList() override { return {}; }
    QStringList GetBaudList(QString &def) override { def = QStringLiteral("9600"); return {def}; }
    double GetScanTime(QString, int) override { return 0.1; }
    QStringList GetParameterHeaders() override { return {}; }
    QList<bool> GetParameterEnable(QString) override { return QList<bool>() << false; }
    int GetChannelCount() override { return 8; }
    QStringList GetChannelList() override { return channels; }
    QStringList GetTypeList(int channel) override { return types.value(channel); }
    QStringList GetUnitList(QString type) override { return units.value(type); }
    QStringList GetWireList(QString type) override { return wires.value(type); }
    QStringList GetRangeList(QString type) override { return ranges.value(type); }
    bool ReadScan(QList<double> &) override { return false; }
    bool ReadOneScan(QList<double> &) override { return false; }
    bool SetCollect(QString, double, QList<Struct_Channel>) override { return false; }
    bool SetChannelParameter(Struct_Channel) override { return false; }
    bool GetChannelParameter(Struct_Channel &) override { return false; }
    bool GetChannels(QList<Struct_Channel> &) override { return false; }
    bool SetChannels(QList<Struct_Channel> list, QString &message) override
    {
        ++writes;
        written = list;
        if (!setMessage.isEmpty())
            message = setMessage;
        return setOk;
    }
    QList<bool> GetParameterMask() override { return {false, false, false, false, false, false}; }
    bool GetParameters(QString &, QString &, QString &, QString &, QString &, QString &, QString &,
                       QString &) override
    {
        return false;
    }
    bool SetParameters(QString, QString, QString, QString, QString, QString, QString &) override
    {
        return false;
    }
};
