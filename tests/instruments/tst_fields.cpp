// The temperature sources (dry block, bath) and the built-in reference
// against the simulated instruments, over TCP and pty, and the calibration
// bench where the source drives the reference and a collector.
#include "ChannelRecord.h"
#include "Collection.h"
#include "Criteria.h"
#include "FieldDry.h"
#include "FieldTank.h"
#include "ModelRegistry.h"
#include "SimBench.h"
#include "SimSource.h"
#include "StoredWords.h"
#include "TemperatureFunctions.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

constexpr double kSpeedUp = 10.0;

// A source that gets to its set point within a fraction of a protocol
// minute and reports stability after one protocol second there.
void quick(SimThermal &thermal)
{
    thermal.setRate(600.0);
    thermal.setTimeConstantMs(300);
    thermal.setHoldMs(1000);
}

// Starts the simulator's end of a link; fills the driver's open arguments.
bool startLink(SimLinkServer &sim, const QString &link, QString &address, QString &port)
{
    if (link == QStringLiteral("网络")) {
        if (!sim.startTcp())
            return false;
        address = QStringLiteral("127.0.0.1");
        port = QString::number(sim.port());
        return true;
    }
    if (!sim.startPty())
        return false;
    address = sim.ptyPath();
    port = QStringLiteral("9600");
    return true;
}

// Makes the source stand at t (heating on, set point t).
void hold(SimThermal &thermal, double t)
{
    thermal.setOutput(true);
    thermal.setSetPoint(t);
    thermal.setTemperature(t);
}

// Asks until the source reports stability (or the deadline passes).
bool waitStable(Field &source, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        bool stable = false;
        if (source.IsStable(stable) && stable)
            return true;
        QThread::msleep(20);
    }
    return false;
}

int countRequests(const SimLinkServer &sim, const QByteArray &body)
{
    return sim.requestBodies().count(body);
}

} // namespace

Q_DECLARE_METATYPE(QList<SimFault>)

class TstFields : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    void cleanupTestCase() { Timing::setSpeedUp(1.0); }

    void dryBlockRunsAPoint_data();
    void dryBlockRunsAPoint();
    void dryBlockIdentity_data();
    void dryBlockIdentity();
    void dryBlockReplies_data();
    void dryBlockReplies();
    void dryBlockSetPoint();
    void bathRunsAPointOverPty();
    void bathReplies_data();
    void bathReplies();
    void bathSetPointReadBack_data();
    void bathSetPointReadBack();
    void builtInReference();
    void benchDrivesReferenceAndCollector_data();
    void benchDrivesReferenceAndCollector();
};

void TstFields::dryBlockRunsAPoint_data()
{
    QTest::addColumn<QString>("link");
    QTest::newRow("tcp") << QStringLiteral("网络");
    QTest::newRow("pty") << QStringLiteral("串口");
}

void TstFields::dryBlockRunsAPoint()
{
    QFETCH(QString, link);
    SimSourceServer sim(QStringLiteral("Velko"));
    quick(sim.thermal());
    QString address, port;
    if (!startLink(sim, link, address, port))
        QSKIP("no link for the simulator (socat missing?)");

    FieldDry dry;
    QCOMPARE(dry.GetInterfaces(), (QStringList{QStringLiteral("串口"), QStringLiteral("网络")}));
    QCOMPARE(dry.GetModels(), (QStringList{QStringLiteral("Velko-A"), QStringLiteral("Velko-B")}));
    QString id;
    QVERIFY(dry.Open(link, address, port, id));
    // The identity without the two characters the instrument pads it with.
    QCOMPARE(id, QString::fromLatin1(SimVelkoProtocol::identity()));

    QVERIFY(dry.Init());
    QTRY_VERIFY(sim.thermal().output());
    QVERIFY(dry.SetTemp(41.5));
    QCOMPARE(sim.thermal().setPoint(), 41.5);
    QVERIFY(sim.requests().contains("s 41.50\r\n"));
    QVERIFY(sim.requests().contains("s\r\n"));
    QVERIFY(waitStable(dry));
    double t = 0;
    QVERIFY(dry.ReadTemp(t));
    QCOMPARE(t, 41.5);
    QCOMPARE(sim.requests().last(), QByteArray("t\r\n"));

    // The variant with the built-in reference reads the reference input.
    FieldDryR dryR;
    if (link == QStringLiteral("网络")) {
        QVERIFY(dryR.Open(link, address, port, id));
        hold(sim.thermal(), 41.23456);
        QVERIFY(dryR.ReadTemp(t));
        QCOMPARE(sim.requests().last(), QByteArray("READ?\r\n"));
        QCOMPARE(t, 41.2346);   // four decimals
        QVERIFY(dryR.Close());
    }

    // Opening an open dry block identifies it again.
    const int idn = countRequests(sim, "*IDN?");
    QVERIFY(dry.Open(link, address, port, id));
    QCOMPARE(countRequests(sim, "*IDN?"), idn + 1);
    QVERIFY(dry.Close());
    QVERIFY(!dry.IsOpen());
}

void TstFields::dryBlockIdentity_data()
{
    QTest::addColumn<QList<SimFault>>("faults");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("queries");
    const QByteArray foreign = "ACME,DBC-650,1,1  \r\n";
    QTest::newRow("foreign, then ours") << QList<SimFault>{SimFault::rawReply(foreign)} << true << 2;
    QTest::newRow("foreign three times")
        << QList<SimFault>{SimFault::rawReply(foreign, SimFault::Always)} << false << 3;
    QTest::newRow("silent") << QList<SimFault>{SimFault::noReply(SimFault::Always)} << false << 3;
    QTest::newRow("split into bytes") << QList<SimFault>{SimFault::split(1, 1)} << true << 1;
}

void TstFields::dryBlockIdentity()
{
    QFETCH(QList<SimFault>, faults);
    QFETCH(bool, opens);
    QFETCH(int, queries);
    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    for (const SimFault &f : faults)
        sim.injectFault(f);
    FieldDry dry;
    QString result;
    QCOMPARE(dry.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), result),
             opens);
    QCOMPARE(countRequests(sim, "*IDN?"), queries);
    if (opens) {
        QCOMPARE(result, QString::fromLatin1(SimVelkoProtocol::identity()));
        QVERIFY(dry.Close());
    } else {
        QCOMPARE(result, QStringLiteral("ID Error"));
        QTRY_VERIFY(!dry.IsOpen());
        QTRY_COMPARE(sim.connectionCount(), 0);
    }
}

void TstFields::dryBlockReplies_data()
{
    QTest::addColumn<QString>("query");   // "temp" or "stable"
    QTest::addColumn<QByteArray>("reply"); // empty: no reply at all
    QTest::addColumn<bool>("answered");
    QTest::addColumn<double>("value");    // temperature, or 1/0 for stable
    QTest::newRow("temperature") << "temp" << QByteArray("25.125\r\n") << true << 25.125;
    QTest::newRow("temperature with blanks") << "temp" << QByteArray(" -3.5 \r\n") << true << -3.5;
    QTest::newRow("temperature garbage") << "temp" << QByteArray("#?~\r\n") << false << 0.0;
    QTest::newRow("temperature nan") << "temp" << QByteArray("nan\r\n") << false << 0.0;
    QTest::newRow("temperature empty line") << "temp" << QByteArray("\r\n") << false << 0.0;
    QTest::newRow("temperature silent") << "temp" << QByteArray() << false << 0.0;
    QTest::newRow("stable 1") << "stable" << QByteArray("1\r\n") << true << 1.0;
    QTest::newRow("stable 0 with blanks") << "stable" << QByteArray(" 0 \r\n") << true << 0.0;
    QTest::newRow("stable other text") << "stable" << QByteArray("2\r\n") << false << 0.0;
    QTest::newRow("stable garbage") << "stable" << QByteArray("OK\r\n") << false << 0.0;
}

void TstFields::dryBlockReplies()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, reply);
    QFETCH(bool, answered);
    QFETCH(double, value);
    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    FieldDry dry;
    QString id;
    QVERIFY(dry.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));
    const QByteArray command = query == QLatin1String("temp") ? QByteArray("t") : QByteArray("SOUR1");
    sim.injectFault(reply.isEmpty() ? SimFault::noReply().onCommand(command)
                                    : SimFault::rawReply(reply).onCommand(command));
    if (query == QLatin1String("temp")) {
        double t = 99.0;
        QCOMPARE(dry.ReadTemp(t), answered);
        QCOMPARE(t, answered ? value : 99.0);
    } else {
        bool stable = false;
        QCOMPARE(dry.IsStable(stable), answered);
        if (answered)
            QCOMPARE(stable, value == 1.0);
    }
    // The next query gets its own reply, whatever the last one was.
    hold(sim.thermal(), 30.0);
    double t = 0;
    QVERIFY(dry.ReadTemp(t));
    QCOMPARE(t, 30.0);
    QVERIFY(dry.Close());
}

void TstFields::dryBlockSetPoint()
{
    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    FieldDry dry;
    QString id;
    QVERIFY(dry.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));

    // 25 is sent with two decimals and a read-back of 25 is the same number.
    sim.injectFault(SimFault::rawReply("25\r\n").onCommand("s"));
    QVERIFY(dry.SetTemp(25));
    QVERIFY(sim.requests().contains("s 25.00\r\n"));

    // A set point the source does not take: three tries, then a failure.
    sim.clearRequests();
    sim.setIgnoresSetPoint(true);
    QVERIFY(!dry.SetTemp(30));
    QCOMPARE(countRequests(sim, "s 30.00"), 3);
    QCOMPARE(countRequests(sim, "s"), 3);
    // A read-back that is no number never confirms (not even 0.00).
    sim.setIgnoresSetPoint(false);
    sim.injectFault(SimFault::rawReply("--\r\n", SimFault::Always).onCommand("s"));
    QVERIFY(!dry.SetTemp(0));
    sim.clearFaults();

    // No number, nothing sent.
    sim.clearRequests();
    QVERIFY(!dry.SetTemp(std::nan("")));
    QVERIFY(!dry.SetTemp(INFINITY));
    QCOMPARE(sim.requestCount(), 0);
    QVERIFY(dry.Close());
    QVERIFY(!dry.SetTemp(25));
}

void TstFields::bathRunsAPointOverPty()
{
    SimSourceServer sim(QStringLiteral("Nurab"));
    quick(sim.thermal());
    QString address, port;
    if (!startLink(sim, QStringLiteral("串口"), address, port))
        QSKIP("socat not available");
    FieldTankR bath;
    QCOMPARE(bath.GetInterfaces(), QStringList{QStringLiteral("串口")});
    QCOMPARE(bath.GetModels().size(), 5);
    QString id;
    QVERIFY(bath.Open(QStringLiteral("串口"), address, port, id));
    QCOMPARE(id, QString::fromLatin1(SimNurabProtocol::serial()));

    QVERIFY(bath.Init());
    const QList<QByteArray> settings{"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto"};
    QTRY_COMPARE(sim.requestBodies().mid(1), settings);

    QVERIFY(bath.SetTemp(35.5));
    QVERIFY(sim.requests().contains("s=35.50\r\n"));
    QVERIFY(waitStable(bath));
    double t = 0;
    QVERIFY(bath.ReadTemp(t));
    QCOMPARE(t, 35.5);

    // An open bath is not opened again.
    const int before = sim.requestCount();
    QVERIFY(!bath.Open(QStringLiteral("串口"), address, port, id));
    QCOMPARE(sim.requestCount(), before);
    QVERIFY(bath.Close());
    QVERIFY(!bath.IsOpen());
}

void TstFields::bathReplies_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("requests");
    QTest::newRow("reading with blanks and unit") << "r" << QByteArray("r: 25.03 C\r\n") << false << true << 25.03 << 1;
    QTest::newRow("negative reading") << "r" << QByteArray("r:-5.5C\r\n") << false << true << -5.5 << 1;
    QTest::newRow("reading no number") << "r" << QByteArray("r: -- C\r\n") << true << false << 0.0 << 3;
    QTest::newRow("foreign key") << "r" << QByteArray("set: 25.00 C\r\n") << true << false << 0.0 << 3;
    QTest::newRow("foreign, then good") << "r" << QByteArray("st:1\r\n") << false << true << 23.0 << 2;
    QTest::newRow("silent") << "r" << QByteArray() << true << false << 0.0 << 3;
    QTest::newRow("stable") << "st" << QByteArray("st:1\r\n") << false << true << 1.0 << 1;
    QTest::newRow("not stable") << "st" << QByteArray("st:0\r\n") << false << true << 0.0 << 1;
    QTest::newRow("stable garbage") << "st" << QByteArray("st:?\r\n") << true << false << 0.0 << 3;
}

void TstFields::bathReplies()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, reply);
    QFETCH(bool, always);
    QFETCH(bool, answered);
    QFETCH(double, value);
    QFETCH(int, requests);
    // TCP stands in for the bath's serial line: the same driver, quicker.
    SimSourceServer sim(QStringLiteral("Nurab"));
    QVERIFY(sim.startTcp());
    FieldTank bath;
    QString id;
    QVERIFY(bath.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));
    const int times = always ? SimFault::Always : 1;
    const QByteArray key = query.toLatin1();
    SimFault fault = reply.isEmpty() ? SimFault::noReply(times) : SimFault::rawReply(reply, times);
    sim.injectFault(fault.onCommand(key));
    sim.clearRequests();
    if (query == QLatin1String("r")) {
        double t = 99.0;
        QCOMPARE(bath.ReadTemp(t), answered);
        QCOMPARE(t, answered ? value : 99.0);
    } else {
        bool stable = false;
        QCOMPARE(bath.IsStable(stable), answered);
        if (answered)
            QCOMPARE(stable, value == 1.0);
    }
    QCOMPARE(countRequests(sim, key), requests);
    QVERIFY(bath.Close());
}

void TstFields::bathSetPointReadBack_data()
{
    QTest::addColumn<QByteArray>("readBack");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<int>("setCommands");
    QTest::addColumn<int>("readBacks");
    QTest::newRow("a hundredth above") << QByteArray("set:25.01 C\r\n") << true << 1 << 1;
    QTest::newRow("a hundredth below") << QByteArray("set: 24.99 C\r\n") << true << 1 << 1;
    // Three read-backs a round, three rounds.
    QTest::newRow("two hundredths above") << QByteArray("set:25.02 C\r\n") << false << 3 << 9;
    QTest::newRow("no number") << QByteArray("set: C\r\n") << false << 3 << 9;
}

void TstFields::bathSetPointReadBack()
{
    QFETCH(QByteArray, readBack);
    QFETCH(bool, confirmed);
    QFETCH(int, setCommands);
    QFETCH(int, readBacks);
    SimSourceServer sim(QStringLiteral("Nurab"));
    QVERIFY(sim.startTcp());
    FieldTank bath;
    QString id;
    QVERIFY(bath.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));
    sim.injectFault(SimFault::rawReply(readBack, SimFault::Always).onCommand("s"));
    sim.clearRequests();
    QCOMPARE(bath.SetTemp(25.0), confirmed);
    QCOMPARE(countRequests(sim, "s=25.00"), setCommands);
    QCOMPARE(countRequests(sim, "s"), readBacks);
    QVERIFY(bath.Close());
}

void TstFields::builtInReference()
{
    Criteria none;
    QString result = QStringLiteral("kept");
    QVERIFY(!none.Open(QString(), QString(), QString(), result));
    QCOMPARE(result, QStringLiteral("kept"));
    QVERIFY(!none.Start());
    double t = 0;
    QVERIFY(!none.ReadTemp(t));

    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    FieldDryR dry;
    Criteria reference(&dry);
    // The source itself is not open yet.
    QVERIFY(!reference.Open(QString(), QString(), QString(), result));
    QCOMPARE(result, QStringLiteral("OV"));
    QString id;
    QVERIFY(dry.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));
    QVERIFY(reference.Open(QString(), QString(), QString(), result));
    sim.clearRequests();
    QVERIFY(reference.Start());
    QCOMPARE(sim.requestCount(), 0);
    hold(sim.thermal(), 18.75);
    QVERIFY(reference.ReadTemp(t));
    QCOMPARE(t, 18.75);
    QCOMPARE(sim.requests().last(), QByteArray("READ?\r\n"));
    QVERIFY(reference.GetID(id));
    QCOMPARE(id, QString::fromLatin1(SimVelkoProtocol::identity()));
    QVERIFY(reference.Close());
    QVERIFY(!reference.IsOpen());
    QVERIFY(dry.IsOpen()); // the source is the page's to close
    QVERIFY(dry.Close());
}

void TstFields::benchDrivesReferenceAndCollector_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("source");
    QTest::newRow("Pt100 collector in the dry block") << "Arvel-RTD" << "Velko";
    QTest::newRow("thermistor collector in the bath") << "Arvel" << "Nurab";
}

void TstFields::benchDrivesReferenceAndCollector()
{
    QFETCH(QString, model);
    QFETCH(QString, source);
    SimBench bench(model, source);
    QVERIFY(bench.isValid());
    quick(bench.thermal());
    QVERIFY(bench.collector().startTcp());
    std::unique_ptr<Field> field;
    QString link = QStringLiteral("网络");
    QString address, port;
    if (source == QLatin1String("Velko")) {
        field.reset(new FieldDryR);
        QVERIFY(startLink(bench.source(), link, address, port));
    } else {
        field.reset(new FieldTankR);
        link = QStringLiteral("串口");
        if (!startLink(bench.source(), link, address, port))
            QSKIP("socat not available");
    }
    QString id;
    QVERIFY(field->Open(link, address, port, id));
    QVERIFY(field->Init());

    std::unique_ptr<Collection> collector(CreateCollection(model));
    QVERIFY(collector);
    QString serial;
    QVERIFY(collector->Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"),
                            QString::number(bench.collector().port()), serial));
    QList<Struct_Channel> channels;
    for (int n : {1, 2, 16})
        channels << makeChannel(n, QString(), QString(), QString(), Words::Unit::Ohm);
    channels << makeChannel(3, QString(), QString(), QString(), Words::Unit::Celsius);
    QVERIFY(collector->SetCollect(QString(), 1.0, channels));

    for (double point : {5.0, 60.0}) {
        QVERIFY(field->SetTemp(point));
        QVERIFY(waitStable(*field));
        double reference = 0;
        QVERIFY(field->ReadTemp(reference));
        QCOMPARE(reference, point);
        QList<double> values;
        QVERIFY(collector->ReadScan(values));
        QCOMPARE(values.size(), 4);
        for (int i = 0; i < 3; ++i) {
            const int n = channels[i].channel;
            QVERIFY2(std::fabs(values[i] / bench.resistance(n, point) - 1.0) < 1e-12,
                     qPrintable(QStringLiteral("channel %1: %2").arg(n).arg(values[i], 0, 'g', 12)));
        }
        QCOMPARE(values[3], point);
    }
    // The sensors are the ones described: a Pt100 channel 1 is IEC 60751.
    if (bench.platinum())
        QCOMPARE(bench.resistance(1, 60.0), TemperatureFunctions::CVDResistance(60.0));
    else
        QVERIFY(std::fabs(TemperatureFunctions::ThermistorTR(bench.sensor(5), bench.resistance(5, 60.0)) - 60.0)
                < 1e-9);
    QVERIFY(collector->Close());
    QVERIFY(field->Close());
}

QTEST_GUILESS_MAIN(TstFields)
#include "tst_fields.moc"
