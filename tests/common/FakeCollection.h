#pragma once

// A collector double for page, dialog and run tests, injected through the
// model registry where a failure must be scripted at a precise step that the
// simulators cannot reach. It answers at once and touches no link:
// - option lists come from its public members (a test may empty or pad them,
//   which no simulated model offers);
// - the link counts its opens and closes and fails the opens a test asks for;
// - GetChannels reports the first option of every list for each channel, and
//   SetChannels records what it was given and answers as scripted;
// - every other conversation fails; a test's own double overrides the ones
//   it scripts (scans, collect set-up, clock).
#include "Collection.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <atomic>

class FakeCollection : public Collection
{
public:
    explicit FakeCollection(int count = 4) : channelCount(count), channels(numbers(count))
    {
        for (int n = 1; n <= count; ++n)
            types[n] = QStringList{QStringLiteral("热敏电阻")};
        ranges[QStringLiteral("热敏电阻")] = QStringList{QStringLiteral("R(T)")};
        wires[QStringLiteral("热敏电阻")] = QStringList{QStringLiteral("二线制")};
        units[QStringLiteral("热敏电阻")] = QStringList{QStringLiteral("℃")};
    }

    static QStringList numbers(int n)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << QString::number(i);
        return out;
    }

    // Option lists.
    QStringList speeds{QStringLiteral("标准")};
    QStringList comms{QStringLiteral("网络")};
    QStringList bauds{QStringLiteral("9600")};
    QString defaultBaud = QStringLiteral("9600");
    double scanTime = 0.1;
    int channelCount;
    QStringList channels;
    QMap<int, QStringList> types;
    QMap<QString, QStringList> ranges, wires, units;

    // Link: an open answers `identity`, a failed one `openText`.
    QString identity = QStringLiteral("FK00000001");
    QString openText = QStringLiteral("Open Error");
    std::atomic<int> failedOpens{0}; // the next N opens fail; negative: every open fails
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};
    std::atomic<bool> open{false};

    // Channel configuration.
    bool channelsOk = true;             // GetChannels succeeds
    bool setOk = true;                  // SetChannels succeeds
    QString setMessage;                 // SetChannels' message; left untouched when empty
    std::atomic<int> writes{0};
    QList<Struct_Channel> written;      // the list the last SetChannels got

    bool Open(QString, QString, QString, QString &result) override
    {
        if (OpenFails(++opens)) {
            result = openText;
            return false;
        }
        open = true;
        result = identity;
        return true;
    }
    bool Close() override
    {
        open = false;
        ++closes;
        return true;
    }
    bool IsOpen() override { return open; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }

    QStringList GetSpeedList() override { return speeds; }
    QStringList GetCommList() override { return comms; }
    QStringList GetFilterList() override { return {}; }
    QStringList GetBaudList(QString &def) override
    {
        def = defaultBaud;
        return bauds;
    }
    double GetScanTime(QString, int) override { return scanTime; }
    QStringList GetParameterHeaders() override { return {}; }
    QList<bool> GetParameterEnable(QString) override { return QList<bool>() << false; }
    int GetChannelCount() override { return channelCount; }
    QStringList GetChannelList() override { return channels; }
    QStringList GetTypeList(int channel) override { return types.value(channel); }
    QStringList GetUnitList(QString type) override { return units.value(type); }
    QStringList GetWireList(QString type) override { return wires.value(type); }
    QStringList GetRangeList(QString type) override { return ranges.value(type); }

    bool GetChannels(QList<Struct_Channel> &list) override
    {
        if (!channelsOk)
            return false;
        QList<Struct_Channel> out;
        for (int n = 1; n <= channelCount; ++n) {
            Struct_Channel c;
            c.channel = n;
            c.Type = types.value(n).value(0);
            c.Range = ranges.value(c.Type).value(0);
            c.Wire = wires.value(c.Type).value(0);
            c.Unit = units.value(c.Type).value(0);
            out << c;
        }
        list = out;
        return true;
    }
    bool SetChannels(QList<Struct_Channel> list, QString &message) override
    {
        ++writes;
        written = list;
        if (!setMessage.isEmpty())
            message = setMessage;
        return setOk;
    }

    bool ReadScan(QList<double> &) override { return false; }
    bool ReadOneScan(QList<double> &) override { return false; }
    bool SetCollect(QString, double, QList<Struct_Channel>) override { return false; }
    bool SetChannelParameter(Struct_Channel) override { return false; }
    bool GetChannelParameter(Struct_Channel &) override { return false; }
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

protected:
    // Whether open number n (counted from 1) fails.
    virtual bool OpenFails(int)
    {
        int left = failedOpens;
        if (left < 0)
            return true;
        while (left > 0 && !failedOpens.compare_exchange_weak(left, left - 1)) {
        }
        return left > 0;
    }
};
