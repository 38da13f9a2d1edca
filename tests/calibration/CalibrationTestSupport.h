#pragma once

// Shared pieces of the calibration run, dialog and page tests: a fresh
// "DAQ.db3" whose saves can be made to fail, scripted doubles of a
// temperature source, a reference thermometer and a collector, and small
// record builders. Nothing here needs a window: the run's tests use it
// without one.
#include "CalibrationInstruments.h"
#include "DatabaseFixture.h"
#include "Criteria.h"
#include "FakeCollection.h"
#include "Field.h"
#include "ModelRegistry.h"
#include "Timing.h"
#include "Tool.h"

#include <QMutex>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <functional>

// The shared database fixture, with saves that fail on demand.
class CalibrationDb : public DatabaseFixture
{
public:
    // From now on every insert of channel `number` into CalibrationData
    // fails (an abort inside the statement), until allowSaves().
    static bool failSavesOf(const QString &number)
    {
        return exec(QStringLiteral("CREATE TRIGGER fail_save BEFORE INSERT ON CalibrationData WHEN NEW.Number = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused by test'); END")
                        .arg(number));
    }
    static bool allowSaves() { return exec(QStringLiteral("DROP TRIGGER IF EXISTS fail_save")); }
};

// The stored row of a channel, or an empty record.
inline Tool::Struct_CalibrationData storedRow(const QString &name, const QString &number)
{
    Tool::Struct_CalibrationData r;
    Tool::getCalibrationData(r, name, number);
    return r;
}

// A calibration record of a channel as the channel dialog makes it.
inline Tool::Struct_CalibrationData channelRecord(const QString &name, const QString &number, const QString &range,
                                                  const QString &type = QStringLiteral("铂电阻"))
{
    Tool::Struct_CalibrationData r;
    r.Name = name;
    r.Number = number;
    r.Type = type;
    r.Range = range;
    r.Wire = QStringLiteral("四线制");
    r.A = r.B = r.C = r.D = r.R0 = r.A4 = r.B4 = QStringLiteral("0");
    r.Offset_M = QStringLiteral("1");
    r.Offset_B = QStringLiteral("0");
    return r;
}

// Resistance of a Pt100 with the IEC 60751 coefficients at or above 0 °C.
inline double pt100(double t)
{
    return 100.0 * (1.0 + 3.9083E-3 * t - 5.775E-7 * t * t);
}

// The temperature the bench stands at, shared by the source and the
// collector doubles (any thread).
struct Bench
{
    std::atomic<double> temperature{20.0};
};

// A temperature source. SetTemp moves the bench at once (and calls onSet,
// e.g. to put the matching resistances into a simulated collector);
// stability comes after `stableAfter` queries at each set point; ReadTemp is
// the built-in reference: the bench temperature plus `referenceOffset`.
// Failures are scripted by call number (1-based; 0: never).
class BenchField : public Field
{
public:
    explicit BenchField(Bench *bench = nullptr) : m_bench(bench ? bench : &m_own) {}

    std::function<void(double)> onSet;
    std::atomic<int> stableAfter{1};
    std::atomic<bool> neverStable{false};
    std::atomic<bool> openOk{true};
    std::atomic<bool> initOk{true};
    std::atomic<int> failSetAt{0};
    std::atomic<int> failStableAt{0};
    std::atomic<int> failReadAt{0};
    std::atomic<bool> holdOpen{false};   // Open waits while set
    double referenceOffset = 0.0;

    std::atomic<int> opens{0}, closes{0}, sets{0}, stableQueries{0}, reads{0};
    QList<double> setPoints() const
    {
        QMutexLocker lock(&m_mutex);
        return m_points;
    }

    bool Open(QString, QString, QString, QString &result) override
    {
        while (holdOpen)
            QThread::msleep(2);
        ++opens;
        m_open = openOk.load();
        result = m_open ? QStringLiteral("VELKO") : QStringLiteral("Open Error");
        return m_open;
    }
    bool Close() override
    {
        ++closes;
        m_open = false;
        return true;
    }
    bool IsOpen() override { return m_open; }
    bool ReadData(QString &) override { return false; }
    bool WriteData(QString) override { return false; }
    QStringList GetModels() override { return {}; }
    QStringList GetInterfaces() override { return {}; }
    bool ReadID(QString &id) override
    {
        id = QStringLiteral("VELKO");
        return true;
    }
    bool Init() override { return initOk; }
    bool SetTemp(double t) override
    {
        const int n = ++sets;
        if (n == failSetAt)
            return false;
        {
            QMutexLocker lock(&m_mutex);
            m_points << t;
        }
        m_bench->temperature = t;
        m_sinceSet = 0;
        if (onSet)
            onSet(t);
        return true;
    }
    bool IsStable(bool &stable) override
    {
        const int n = ++stableQueries;
        if (n == failStableAt)
            return false;
        stable = !neverStable && ++m_sinceSet >= stableAfter;
        return true;
    }
    bool ReadTemp(double &t) override
    {
        const int n = ++reads;
        if (n == failReadAt)
            return false;
        t = m_bench->temperature + referenceOffset;
        return true;
    }

private:
    Bench m_own;
    Bench *m_bench;
    std::atomic<bool> m_open{false};
    std::atomic<int> m_sinceSet{0};
    mutable QMutex m_mutex;
    QList<double> m_points;
};

// The reference thermometer: readings from `reading` (default: a count
// 10, 20, 30, ...), the n-th read failing when failReadAt is n.
class ScriptedThermometer : public Criteria
{
public:
    std::atomic<bool> openOk{true};
    std::atomic<bool> startOk{true};
    std::atomic<int> failReadAt{0};
    std::atomic<int> opens{0}, closes{0}, reads{0};
    std::atomic<bool> holdRead{false};
    std::function<double(int)> reading = [](int n) { return 10.0 * n; };

    bool Open(QString, QString, QString, QString &result) override
    {
        ++opens;
        open = openOk.load();
        result = QStringLiteral("OV-0001");
        return open;
    }
    bool Close() override
    {
        ++closes;
        open = false;
        return true;
    }
    bool Start() override { return startOk; }
    bool ReadTemp(double &t) override
    {
        while (holdRead)
            QThread::msleep(2);
        const int n = ++reads;
        if (n == failReadAt)
            return false;
        t = reading(n);
        return true;
    }
};

// A collector for the runs: scans give `value(channel, temperature)` per
// channel of the SetCollect list at the bench temperature (default: the
// Pt100 resistance); coefficient writes are recorded and fail for the
// channels in refuseWrite; the n-th scan fails when failScanAt is n.
class RunCollector : public FakeCollection
{
public:
    explicit RunCollector(Bench *bench = nullptr, int count = 4)
        : FakeCollection(count), m_bench(bench ? bench : &m_own)
    {
        const QString pt = QStringLiteral("铂电阻");
        for (int n = 1; n <= count; ++n)
            types[n] = QStringList{pt};
        ranges[pt] = QStringList{QStringLiteral("CVD"), QStringLiteral("ITS90"), QStringLiteral("PT")};
        wires[pt] = QStringList{QStringLiteral("四线制")};
        units[pt] = QStringList{QStringLiteral("℃"), QStringLiteral("Ω")};
    }

    std::function<double(int channel, double t)> value = [](int, double t) { return pt100(t); };
    // GetChannels: when set, one platinum channel per entry (numbered from
    // 1) with that function; it waits while holdChannels is set.
    QStringList reportedRanges;
    std::atomic<bool> holdChannels{false};
    QList<int> refuseWrite;
    std::atomic<int> failScanAt{0};
    std::atomic<bool> collectOk{true};
    std::atomic<bool> holdScan{false};
    std::atomic<int> scans{0};
    QList<Struct_Channel> collected;      // the SetCollect list
    QList<Struct_Channel> parameterWrites; // SetChannelParameter, in order
    std::function<void(const Struct_Channel &)> onWrite; // each of them, also after the run
    // Coefficients GetChannelParameter reports (text "<channel>.<k>"), with
    // this gain and offset.
    bool parametersOk = true;
    int failParameterOf = 0;
    float gain = 1.0f;
    float offset = 0.0f;

    bool SetCollect(QString, double, QList<Struct_Channel> channels) override
    {
        collected = channels;
        return collectOk && !channels.isEmpty();
    }
    bool ReadScan(QList<double> &values) override
    {
        while (holdScan)
            QThread::msleep(2);
        const int n = ++scans;
        if (n == failScanAt)
            return false;
        values.clear();
        for (const Struct_Channel &c : qAsConst(collected))
            values << value(c.channel, m_bench->temperature);
        return true;
    }
    bool GetChannels(QList<Struct_Channel> &list) override
    {
        while (holdChannels)
            QThread::msleep(2);
        if (reportedRanges.isEmpty() || !channelsOk)
            return FakeCollection::GetChannels(list);
        list.clear();
        for (int i = 0; i < reportedRanges.size(); ++i) {
            Struct_Channel c;
            c.channel = i + 1;
            c.Type = QStringLiteral("铂电阻");
            c.Range = reportedRanges[i];
            c.Wire = QStringLiteral("四线制");
            c.Unit = QStringLiteral("℃");
            list << c;
        }
        return true;
    }
    bool SetChannelParameter(Struct_Channel c) override
    {
        parameterWrites << c;
        if (onWrite)
            onWrite(c);
        return !refuseWrite.contains(c.channel);
    }
    bool GetChannelParameter(Struct_Channel &c) override
    {
        if (!parametersOk || c.channel == failParameterOf)
            return false;
        QString *texts[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
        for (int k = 0; k < 7; ++k)
            *texts[k] = QStringLiteral("%1.%2").arg(c.channel).arg(k);
        c.MX_B_M = gain;
        c.MX_B_B = offset;
        return true;
    }

private:
    Bench m_own;
    Bench *m_bench;
};

// Installs instrument factories for the life of the object: the model
// registry gives `collector` (once), the calibration factories `field` and
// `thermometer` (once each). Objects not handed out are deleted.
class InstrumentHooks
{
public:
    InstrumentHooks(Collection *collector, Field *field = nullptr, Criteria *thermometer = nullptr)
        : m_collector(collector), m_field(field), m_thermometer(thermometer)
    {
        SetCollectionFactoryHook([this](const QString &) { return take(m_collector); });
        CalibrationInstruments::SetFieldFactoryHook([this](const QString &) { return take(m_field); });
        CalibrationInstruments::SetReferenceFactoryHook([this]() { return take(m_thermometer); });
    }
    ~InstrumentHooks()
    {
        SetCollectionFactoryHook(nullptr);
        CalibrationInstruments::SetFieldFactoryHook(nullptr);
        CalibrationInstruments::SetReferenceFactoryHook(nullptr);
        delete m_collector;
        delete m_field;
        delete m_thermometer;
    }

private:
    template <class T>
    static T *take(T *&p)
    {
        T *out = p;
        p = nullptr;
        return out;
    }
    Collection *m_collector;
    Field *m_field;
    Criteria *m_thermometer;
};

