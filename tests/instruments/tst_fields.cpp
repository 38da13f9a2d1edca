// The temperature sources (dry block, bath) and the built-in reference
// against the simulated instruments, over TCP and pty, and the calibration
// bench where the source drives the reference and a collector.
#include "ChannelRecord.h"
#include "Collection.h"
#include "Criteria.h"
#include "FieldDry.h"
#include "FieldTank.h"
#include "LogCapture.h"
#include "ModelRegistry.h"
#include "SimBench.h"
#include "SimSource.h"
#include "StoredWords.h"
#include "TemperatureFunctions.h"
#include "Timing.h"

#include <QElapsedTimer>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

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

// How long (real ms) the driver of a simulated source awaits one reply.
int replyWaitMs(const QString &kind)
{
    const int polls = kind == QLatin1String("Velko") ? FieldDry::ReplyPolls : FieldTank::ReplyPolls;
    return Timing::realMs(polls * 10);
}

// The source driver for a simulator: the dry block with its built-in
// reference ("READ?"), or the bath.
std::unique_ptr<Field> sourceFor(const QString &kind)
{
    if (kind == QLatin1String("Velko"))
        return std::make_unique<FieldDryR>();
    return std::make_unique<FieldTank>();
}

// The reply to `command` trickles in a byte every 20 ms for `ms` (real):
// a line that keeps talking.
void trickle(SimLinkServer &sim, const QByteArray &command, int ms)
{
    const int gapMs = 20;
    sim.injectFault(SimFault::rawReply(QByteArray(ms / gapMs, '1') + "\r\n").onCommand(command));
    sim.injectFault(SimFault::split(1, gapMs).onCommand(command));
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
    void lateReplyNeverAnswersTheNextCommand_data();
    void lateReplyNeverAnswersTheNextCommand();
    void lineThatNeverFallsQuiet_data();
    void lineThatNeverFallsQuiet();
    void quietWaitEndsWhenTheLinkCloses();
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

void TstFields::lateReplyNeverAnswersTheNextCommand_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("scenario");
    for (const QString &link : {QStringLiteral("网络"), QStringLiteral("串口")}) {
        const char *name = link == QStringLiteral("网络") ? "tcp" : "pty";
        QTest::addRow("dry block, stability answered late (%s)", name) << "Velko" << link << "late";
        QTest::addRow("dry block, garbage before the stability answer (%s)", name) << "Velko" << link << "behind";
        QTest::addRow("dry block, answers queued behind a late one (%s)", name) << "Velko" << link << "lagging";
        QTest::addRow("bath, first reading answered late (%s)", name) << "Nurab" << link << "late";
    }
    // One write carries both lines: only TCP keeps them in one piece.
    QTest::newRow("dry block, stale line in front of the reading (tcp)") << "Velko" << "网络" << "glued";
}

// A reply that comes after its command was given up on belongs to that
// command: the next command is sent only once the line has been quiet for
// a reply wait, and what came meanwhile is thrown away. The source answers
// the next command slowly (but in time), so a stale line that was let
// through would be read first.
void TstFields::lateReplyNeverAnswersTheNextCommand()
{
    QFETCH(QString, source);
    QFETCH(QString, link);
    QFETCH(QString, scenario);
    SimSourceServer sim(source);
    QString address, port;
    if (!startLink(sim, link, address, port))
        QSKIP("no link for the simulator (socat missing?)");
    hold(sim.thermal(), 30.0);
    std::unique_ptr<Field> field = sourceFor(source);
    QString id;
    QVERIFY(field->Open(link, address, port, id));
    const int wait = replyWaitMs(source);
    LogCapture log;

    double t = -1.0;
    if (source == QLatin1String("Nurab")) {
        // The first reading is what the bath measured back then, and it comes
        // 1.2 reply waits late; the second try's own reply is half a wait late.
        sim.injectFault(SimFault::rawReply("r: 0.000 C\r\n").onCommand("r"));
        sim.injectFault(SimFault::late(wait * 6 / 5).onCommand("r"));
        sim.injectFault(SimFault::late(wait / 2).onCommand("r").after(1));
        QVERIFY(field->ReadTemp(t));
        QCOMPARE(t, 30.0);
        QCOMPARE(countRequests(sim, "r"), 2);
        QVERIFY2(log.contains(QStringLiteral("丢弃迟到数据：")), qPrintable(log.lines().join('\n')));
        QVERIFY(field->Close());
        return;
    }

    if (scenario == QLatin1String("glued")) {
        // A stale line and the reading in one piece: no reply, and the next
        // reading is the source's own.
        sim.injectFault(SimFault::leadingBytes("1\r\n").onCommand("READ?"));
        QVERIFY(!field->ReadTemp(t));
        QCOMPARE(t, -1.0);
        QVERIFY(field->ReadTemp(t));
        QCOMPARE(t, 30.0);
        QVERIFY(field->Close());
        return;
    }
    if (scenario == QLatin1String("late")) {
        sim.injectFault(SimFault::rawReply("0\r\n").onCommand("SOUR1"));
        sim.injectFault(SimFault::late(wait * 6 / 5).onCommand("SOUR1"));
        sim.injectFault(SimFault::late(wait / 2).onCommand("READ?"));
    } else if (scenario == QLatin1String("behind")) {
        // A line that is no answer, and the answer itself a third of a wait later.
        sim.injectFault(SimFault::rawReply("OK\r\n0\r\n").onCommand("SOUR1"));
        sim.injectFault(SimFault::split(4, wait * 3 / 10).onCommand("SOUR1"));
        sim.injectFault(SimFault::late(wait / 2).onCommand("READ?"));
    } else {
        // A source that answers one command at a time and has fallen 1.5
        // reply waits behind: what it is asked meanwhile is answered after
        // the stale "1".
        sim.injectFault(SimFault::rawReply("1\r\n").onCommand("SOUR1"));
        sim.injectFault(SimFault::lagging(wait * 3 / 2).onCommand("SOUR1"));
    }
    bool stable = true;
    QVERIFY(!field->IsStable(stable));
    QVERIFY(field->ReadTemp(t));
    QCOMPARE(t, 30.0);
    QVERIFY2(log.contains(QStringLiteral("丢弃迟到数据：")), qPrintable(log.lines().join('\n')));
    QVERIFY(field->Close());
}

void TstFields::lineThatNeverFallsQuiet_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("link");
    QTest::newRow("dry block (tcp)") << "Velko" << "网络";
    QTest::newRow("bath (pty)") << "Nurab" << "串口";
}

// The stability query's reply keeps trickling in past the wait's cap: the
// next command is not sent at all (whatever it read would hold bytes of the
// earlier reply). Once the line is quiet, the source is asked again and its
// own reading comes back.
void TstFields::lineThatNeverFallsQuiet()
{
    QFETCH(QString, source);
    QFETCH(QString, link);
    SimSourceServer sim(source);
    QString address, port;
    if (!startLink(sim, link, address, port))
        QSKIP("no link for the simulator (socat missing?)");
    hold(sim.thermal(), 30.0);
    std::unique_ptr<Field> field = sourceFor(source);
    QString id;
    QVERIFY(field->Open(link, address, port, id));
    const bool dry = source == QLatin1String("Velko");
    const QByteArray query = dry ? "SOUR1:STAB:TEST?" : "st";
    const QByteArray reading = dry ? "READ?" : "r";
    // Past the failed query (one wait) and two caps (two waits each) of
    // the commands after it.
    trickle(sim, query, 7 * replyWaitMs(source));
    LogCapture log;

    bool stable = true;
    QVERIFY(!field->IsStable(stable));
    QCOMPARE(countRequests(sim, query), 1); // the bath's second try was not sent either
    double t = -1.0;
    QVERIFY(!field->ReadTemp(t));
    QCOMPARE(t, -1.0);
    QCOMPARE(countRequests(sim, reading), 0);
    QVERIFY2(log.contains(QStringLiteral("丢弃迟到数据：")), qPrintable(log.lines().join('\n')));

    bool answered = false;
    QElapsedTimer timer;
    timer.start();
    while (!answered && timer.elapsed() < 30000)
        answered = field->ReadTemp(t);
    QVERIFY(answered);
    QCOMPARE(t, 30.0);
    QCOMPARE(countRequests(sim, reading), 1);
    QVERIFY(field->Close());
}

// The wait after an unanswered command ends as soon as the link goes: a
// run that is stopped by closing the line is not held for the wait's cap.
void TstFields::quietWaitEndsWhenTheLinkCloses()
{
    SimSourceServer sim(QStringLiteral("Velko"));
    QVERIFY(sim.startTcp());
    FieldDryR dry;
    QString id;
    QVERIFY(dry.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), id));
    trickle(sim, "SOUR1", 20000);
    bool stable = true;
    QVERIFY(!dry.IsStable(stable));

    // Protocol time as it is: the line would be waited on for seconds.
    struct RealTime
    {
        RealTime() { Timing::setSpeedUp(1.0); }
        ~RealTime() { Timing::setSpeedUp(kSpeedUp); }
    } realTime;
    std::atomic<bool> done{false};
    std::atomic<bool> answered{true};
    struct Joined
    {
        std::thread thread;
        ~Joined() { thread.join(); }
    } reader{std::thread([&] {
        double t = 0;
        answered = dry.ReadTemp(t);
        done = true;
    })};
    sim.dropConnections();
    QTRY_VERIFY_WITH_TIMEOUT(done, 3000); // the cap is 6 s
    QVERIFY(!answered);
    QCOMPARE(countRequests(sim, "READ?"), 0);
    QVERIFY(!dry.IsOpen());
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
