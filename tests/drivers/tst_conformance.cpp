// The contract every collector model keeps, run over every model of the
// family tables against its simulator, on loopback TCP, on a pty and in
// Modbus TCP framing: Open identifies the module, the device settings read
// back as the module holds them, a channel configuration written through
// the model's own lists reads back as written, a scan delivers exactly what
// the module's registers hold for each channel in its unit, and Close closes.
//
// Adding a model of an existing family is its profile row, its simulator
// row and a row here; the model's real differences get tests of their own.
#include "ArvelModels.h"
#include "FenwyV1Models.h"
#include "GalmorModels.h"
#include "HestraModels.h"
#include "JorvelModels.h"
#include "MavikModels.h"
#include "DriverRig.h"
#include "ModbusHexCollection.h"
#include "ModelRegistry.h"
#include "PellorModels.h"
#include "StoredWords.h"
#include "TransmitterModels.h"

#include <atomic>
#include <thread>

namespace {

constexpr double kSpeedUp = 10.0;

// A Modbus TCP request: protocol identifier 0 and the length field counting
// the rest of the frame.
bool isMbapFrame(const QByteArray &f)
{
    return f.size() >= 8 && f.at(2) == 0 && f.at(3) == 0
           && ((quint8(f.at(4)) << 8) | quint8(f.at(5))) == f.size() - 6;
}

// Over Modbus TCP framing the driver first waits out its RTU probes, which
// runs on the sped-up clock; from its first Modbus TCP request on nothing is
// meant to run out, so the rest of the open runs on the real clock and a busy
// machine cannot make a sound reply miss a sped-up timeout.
template <class Rig>
bool openAfterFallbackOnRealClock(Rig &rig, QString *result)
{
    const double factor = Timing::speedUp();
    std::atomic<bool> done{false};
    std::thread watcher([&] {
        while (!done.load()) {
            const QList<QByteArray> requests = rig.sim.requests();
            if (std::any_of(requests.cbegin(), requests.cend(), isMbapFrame)) {
                Timing::setSpeedUp(1.0);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const bool ok = rig.open(result);
    done.store(true);
    watcher.join();
    Timing::setSpeedUp(factor);
    return ok;
}

// What the contract needs to know of a model besides its rows.
struct ConformanceRow
{
    const char *model;   // the model text the row is reached by
    // The module keeps one function for all channels: the configuration
    // written uses one function, not one per channel.
    bool oneFunction;
    // ... and one wiring for all: the first its type offers.
    bool oneWiring = false;
    // Channels the configuration covers: 1..lastChannel (0: all).
    int lastChannel = 0;
    // A scan delivers every enabled channel (the trigger's data frame): it
    // lists them all, not a choice of them.
    bool scansEnabled = false;
    // The channels are what the plugged-in probes are: a configuration
    // written through the lists ("自动") leaves them, and reads back as the
    // probes tell.
    bool probes = false;
};

const ConformanceRow kRows[] = {
    {"Arvel-12-4", false},
    {"Arvel-6-2", false},
    {"Arvel", true},
    {"Arvel-NTC-32CH", false},
    {"Arvel-NTC-36CH", false},
    {"Arvel-RTD-36CH", false},
    {"Arvel-RTD", false},
    {"Arvel-TC", true},
    {"Brenik-Plus-RTD-32CH", false},
    {"Brenik-Plus-NTC-32CH", false},
    {"PellorA", true},
    {"PellorB", false},
    {"PellorH-P", false},
    {"PellorF-P", false},
    {"PellorG-P", false},
    {"PellorC", false},
    {"PellorE", false},
    {"PellorD", false},
    {"PellorJ", false},
    {"SovikA", false},
    {"SovikC", false},
    {"SovikB", false},
    {"SovikD", false},
    {"Dovrel-NTC", false},
    {"Dovrel-RTD", false},
    {"Fenwy-NTC-V1", true, true},
    {"Fenwy-NTC-V1.1", true, true},
    {"Fenwy-RTD-V1", true, true},
    {"Fenwy-PCR", true, true},
    {"Fenwy-TC-V1", true, true},
    // Two-wire (a channel 1-12 wired otherwise takes n + 12), channels
    // 1-24 so that the units stay two.
    {"Galmor", false, true, 24, true},
    // The simulator's cage: a thermistor, a platinum and a thermocouple board.
    {"Hestra-N", false},
    {"Mavik-NTC", false},
    {"Mavik-RTD", false},
    {"Jorvel Plus", false, false, 0, false, true},
};

const ConformanceRow *conformanceRow(const QString &model)
{
    for (const ConformanceRow &r : kRows)
        if (model == QLatin1String(r.model))
            return &r;
    return nullptr;
}

// The unit in which a simulator block holds its readings.
QString unitOf(SimBlock::Quantity q)
{
    using Q = SimBlock::Quantity;
    switch (q) {
    case Q::Temperature: return Words::Unit::Celsius;
    case Q::ThermistorOhm:
    case Q::PlatinumOhm: return Words::Unit::Ohm;
    case Q::Humidity: return Words::Unit::RelativeHumidity;
    case Q::Pressure: return Words::Unit::Pascal;
    case Q::Millivolt: return Words::Unit::Millivolt;
    case Q::Volt: return QStringLiteral("V");
    }
    return QString();
}

const SimBlock *blockOf(const SimModel &model, int channel, const QString &unit)
{
    for (const SimBlock &b : model.blocks)
        if (unitOf(b.quantity) == unit && channel >= b.firstChannel
            && channel < b.firstChannel + b.channels)
            return &b;
    return nullptr;
}

// Every channel of the model, described with the model's own lists: the
// first type offered on it, and function, wiring and unit rotating through
// what that type offers (one function for all when the module keeps one).
QList<Struct_Channel> configuration(Collection &dev, const ConformanceRow &row)
{
    QList<Struct_Channel> list;
    const QStringList numbers = dev.GetChannelList();
    for (int k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k].toInt();
        if (row.lastChannel > 0 && n > row.lastChannel)
            break;
        const QString type = dev.GetTypeList(n).value(0);
        const QStringList ranges = dev.GetRangeList(type);
        const QStringList wires = dev.GetWireList(type);
        const QStringList units = dev.GetUnitList(type);
        const QString range = row.oneFunction ? ranges.value(ranges.size() - 1) : ranges.value(k % ranges.size());
        const QString wire = row.oneWiring ? wires.value(0) : wires.value(k % wires.size());
        list << makeChannel(n, type, range, wire, units.value(k % units.size()));
    }
    return list;
}

} // namespace

class TstConformance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    void everyRowHasAConformanceRow();
    void contract_data();
    void contract();
};

void TstConformance::everyRowHasAConformanceRow()
{
    QList<const ModbusProfile *> profiles;
    for (const ArvelModel &row : ArvelModels::rows())
        profiles << &row;
    for (const FenwyV1Model &row : FenwyV1Models::rows())
        profiles << &row;
    for (const GalmorModel &row : GalmorModels::rows())
        profiles << &row;
    for (const ModuleModel &row : PellorModels::rows())
        profiles << &row;
    for (const ArvelModel &row : HestraModels::rows())
        profiles << &row;
    for (const ArvelModel &row : MavikModels::rows())
        profiles << &row;
    for (const JorvelModel &row : JorvelModels::rows())
        profiles << &row;
    for (const ModuleModel &row : TransmitterModels::rows())
        profiles << &row;
    for (const ModbusProfile *row : qAsConst(profiles)) {
        const QString model = row->models.value(0);
        QVERIFY2(conformanceRow(model), qPrintable(model));
        // The settings the device page lets the operator edit are exactly
        // those the map writes: an editable one without a register would
        // be dropped without a word.
        const ModbusRegisterMap &m = row->map;
        const QList<bool> kept{m.address >= 0, m.baud >= 0, m.ip >= 0, m.subnetMask >= 0, m.port >= 0,
                               m.filter >= 0};
        QVERIFY2(row->parameterMask == kept, qPrintable(model));
    }
}

void TstConformance::contract_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("kind");
    for (const ConformanceRow &r : kRows)
        for (const char *kind : {"tcp", "pty", "mbap"})
            QTest::addRow("%s %s", r.model, kind) << QString::fromLatin1(r.model) << QString::fromLatin1(kind);
}

void TstConformance::contract()
{
    QFETCH(QString, model);
    QFETCH(QString, kind);
    const ConformanceRow *conformance = conformanceRow(model);
    QVERIFY(conformance);
    auto *driver = qobject_cast<ModbusHexCollection *>(CreateCollection(model));
    QVERIFY2(driver, "the registry builds the model");
    DriverRig<Collection> rig(model, driver);
    QVERIFY2(rig.sim.isValid(), "the simulator knows the model");
    START_DRIVER_RIG(rig, kind);
    const QString identity = QString::fromLatin1(rig.sim.model().identity);

    QString result;
    // Over Modbus TCP framing the driver waits out its RTU probes first (on
    // the sped-up clock); elsewhere no wait of the open is meant to run out.
    const bool opened = kind == QLatin1String("mbap") ? openAfterFallbackOnRealClock(rig, &result)
                                                      : rig.openOnRealClock(&result);
    if (kind == QLatin1String("mbap") && !driver->getProfile().options.tcpFraming) {
        // RTU framing only: no fallback to Modbus TCP framing.
        QVERIFY(!opened);
        QCOMPARE(result, QString("Address Error"));
        return;
    }
    QVERIFY2(opened, qPrintable(result));
    QCOMPARE(result, identity);
    QCOMPARE(driver->isRtuMode(), kind != QLatin1String("mbap"));

    // The device settings as the simulator's module holds them; those the
    // model does not keep stay as passed.
    const ModbusRegisterMap &map = driver->getProfile().map;
    const QString passed = QStringLiteral("as passed");
    QString serial, version, address, baud, ip = passed, mask = passed, port = passed, filter = passed;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, identity);
    QCOMPARE(address, QString("01"));
    QString defaultBaud;
    QCOMPARE(baud, rig.dev->GetBaudList(defaultBaud).value(3));
    QCOMPARE(ip, map.ip < 0 ? passed : QString("192.168.1.100"));
    QCOMPARE(mask, map.subnetMask < 0 ? passed : QString("255.255.255.0"));
    QCOMPARE(port, map.port < 0 ? passed : QString("502"));
    QCOMPARE(filter, map.filter >= 0 ? QString("0") : map.fixedFilter.isEmpty() ? passed : map.fixedFilter);
    const QList<bool> editable = rig.dev->GetParameterMask();
    QCOMPARE(editable.value(2), map.ip >= 0);
    QCOMPARE(editable.value(3), map.subnetMask >= 0);
    QCOMPARE(editable.value(4), map.port >= 0);
    // The firmware version: the register's two bytes, the fixed text of a
    // collector without one, or the revision of the device identification
    // where the model answers one.
    if (!driver->getProfile().options.identification.vendor.isEmpty())
        QCOMPARE(version, QString::fromLatin1(rig.sim.model().identification.revision));
    else
        QCOMPARE(version, map.version >= 0
                              ? QStringLiteral("%1").arg(rig.sim.model().version, 4, 16, QLatin1Char('0')).toUpper()
                              : map.fixedVersion);

    // A configuration written reads back as written.
    const QList<Struct_Channel> written = configuration(*rig.dev, *conformance);
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(written, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QList<Struct_Channel> back = written;
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(channelNumbers(back), channelNumbers(written));
    for (int k = 0; k < back.size() && !conformance->probes; ++k) {
        const QString where = QString::number(back[k].channel);
        QVERIFY2(back[k].Type == written[k].Type, qPrintable(where));
        QVERIFY2(back[k].Range == written[k].Range, qPrintable(where + " " + back[k].Range));
        QVERIFY2(back[k].Wire == written[k].Wire, qPrintable(where + " " + back[k].Wire));
        QVERIFY2(back[k].Unit == written[k].Unit, qPrintable(where));
    }

    // A scan of every third channel, highest first (so both units of a
    // type take part), equals the registers: every reading of the module
    // made distinct first.
    SimRegisters &regs = rig.sim.registers();
    for (int b = 0; b < rig.sim.model().blocks.size(); ++b) {
        const SimBlock &block = rig.sim.model().blocks[b];
        for (int n = block.firstChannel; n < block.firstChannel + block.channels; ++n)
            SimModels::setReading(regs, block, n, 1000.0 * (b + 1) + n + 0.25);
    }
    QList<Struct_Channel> active;
    for (int k = written.size() - 1; k >= 0; k -= conformance->scansEnabled ? 1 : 3)
        active << written[k];
    const QStringList speeds = rig.dev->GetSpeedList();
    QVERIFY(rig.dev->SetCollect(speeds.value(speeds.size() - 1), 1.0, active));
    QVERIFY(rig.dev->RequestData());
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), active.size());
    for (int k = 0; k < active.size(); ++k) {
        const SimBlock *block = blockOf(rig.sim.model(), active[k].channel, active[k].Unit);
        QVERIFY2(block, qPrintable(QStringLiteral("no simulator block for channel %1 in %2")
                                       .arg(active[k].channel).arg(active[k].Unit)));
        QCOMPARE(values[k], SimModels::readingAt(regs, *block, active[k].channel));
    }

    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
}

QTEST_GUILESS_MAIN(TstConformance)
#include "tst_conformance.moc"
