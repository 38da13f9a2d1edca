// The setup pages' instrument session on its own, in a process without any
// window: every conversation the pages forward to it, against the collector
// simulator over loopback TCP and a socat pty, and against a scripted
// collector double where a failure must happen at one precise step.
#include "ArvelConstants.h"
#include "ChannelRecord.h"
#include "ChannelDataFile.h"
#include "InstrumentSession.h"
#include "ModelRegistry.h"
#include "SimServer.h"
#include "Timing.h"

#include "tst_acquisitiondevice_fake.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

// Each simulator and each real-driver session in these tests uses this model; the tests with the
// scripted double select it by the name Scripted instead, through the factory hook set in
// initTestCase.
const QString kModel = QString::fromLatin1(Arvel::Model12Ntc4Rh);

// What one Done_signals report carried. Until a report arrives, work stays -1 and ok stays false,
// so a missing report never looks like success, and a check of work >= 0 shows that a report came.
struct Outcome
{
    int work = -1;
    bool ok = false;
    QString message;
};

// Starts one piece of work and waits for its report, then for the worker.
// The report arrives queued in this thread, as it does in a page.
Outcome run(InstrumentSession &session, const std::function<bool()> &start)
{
    Outcome out;
    bool reported = false;
    // A local receiver ends the connection when run returns, so the lambda's references to out and
    // reported never outlive this frame, and a later report cannot write into a finished call.
    QObject receiver;
    QObject::connect(&session, &InstrumentSession::Done_signals, &receiver,
                     [&](int work, bool ok, const QString &message) {
                         out = Outcome{work, ok, message};
                         reported = true;
                     });
    // When start refuses, for instance because the session is still busy, no report will follow,
    // so the call returns at once with ok false and a marker message.
    if (!start()) {
        out.message = QStringLiteral("<not started>");
        return out;
    }
    QElapsedTimer clock;
    clock.start();
    // qWait runs the event loop, which delivers the queued report, and this polls every 5 ms for
    // up to 30 seconds before it gives up.
    while (!reported && clock.elapsed() < 30000)
        QTest::qWait(5);
    // Wait follows the report rather than preceding it: noWorkBeforeTheLastReportIsTaken shows
    // that a session stays busy after reporting until Wait, so without this call every later Start
    // would be refused.
    session.Wait();
    if (!reported)
        out.message = QStringLiteral("<no report>");
    return out;
}

// A network link record for the simulator's loopback port, with the host in Signal1 and the port
// as text in Signal2. The pty case reuses it and overwrites the mode, the device path and the baud
// rate.
Tool::Struct_Collection tcpRecord(const SimServer &sim)
{
    Tool::Struct_Collection r;
    r.Model = kModel;
    r.SignalMode = QStringLiteral("网络");
    r.Signal1 = QStringLiteral("127.0.0.1");
    r.Signal2 = QString::number(sim.port());
    r.Rate = QStringLiteral("标准");
    r.Interval = 1;
    return r;
}

// Channels 1 to count, all thermistors with the same curve, range and unit, so coefficient reads
// and writes can be checked by channel position alone.
QList<Struct_Channel> thermistors(int count)
{
    QList<Struct_Channel> list;
    for (int n = 1; n <= count; ++n)
        list << makeChannel(n, QStringLiteral("热敏电阻"), QStringLiteral("R(T)"), QStringLiteral("Auto"),
                            QStringLiteral("℃"));
    return list;
}

} // namespace

class TstInstrumentSession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void connectionTestAndScan_data();
    void connectionTestAndScan();
    void deviceSettingsStayOpenUntilClosed();
    void baudSearchOverPty();
    void coefficientsAndDataSetOverTcp();
    void channelsBeforeCalibrationOverTcp_data();
    void channelsBeforeCalibrationOverTcp();
    void failuresNeverReadAsSuccess_data();
    void failuresNeverReadAsSuccess();
    void oneWorkerAtATimeAndNoDriverDeletedUnderIt();
    void noWorkBeforeTheLastReportIsTaken();
    void importNeedsNoDriver();

private:
    // The factory hook reads this at each call. When it is true, every new driver is a fresh
    // ScriptedCollector; otherwise the hook returns null. cleanup resets it after each test
    // function.
    bool m_UseFake = false;
    ScriptedCollector *m_Fake = nullptr; // the last one made, owned by its session
};

void TstInstrumentSession::initTestCase()
{
    // Set once for the whole run, before any session or simulator exists.
    Timing::setSpeedUp(20.0);
    // The hook is installed once, but it consults m_UseFake on every call, so each test chooses
    // between real drivers and the double. It also records the double, so a test can script it
    // after SetModel has made it.
    SetCollectionFactoryHook([this](const QString &) -> Collection * {
        if (!m_UseFake)
            return nullptr;
        m_Fake = new ScriptedCollector;
        return m_Fake;
    });
}

void TstInstrumentSession::cleanup()
{
    // The double is owned by a session that is destroyed by the end of each test, so both the flag
    // and the pointer are reset before the next test can reach them.
    m_UseFake = false;
    m_Fake = nullptr;
}

void TstInstrumentSession::connectionTestAndScan_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("pty") << QStringLiteral("pty");
}

void TstInstrumentSession::connectionTestAndScan()
{
    QFETCH(QString, kind);
    SimServer sim(kModel);
    Tool::Struct_Collection record;
    // Without socat the pty case is skipped, not failed. Otherwise the TCP record is turned into a
    // serial one: the pty path in Signal1 and the baud rate 115200 in Signal2.
    if (kind == QLatin1String("pty")) {
        if (!sim.startPty())
            QSKIP("socat pty pair not available");
        record = tcpRecord(sim);
        record.SignalMode = QStringLiteral("串口");
        record.Signal1 = sim.ptyPath();
        record.Signal2 = QStringLiteral("115200");
    } else {
        QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
        record = tcpRecord(sim);
    }
    const QString identity = QString::fromLatin1(sim.model().identity);

    InstrumentSession session;
    QVERIFY(session.SetModel(kModel));
    QCOMPARE(session.Model(), kModel);

    // A collector never stored is probed with no channels and reports its
    // own configuration; the record takes its identity and channel lists.
    Outcome o = run(session, [&] { return session.StartTest(record, Tool::Struct_Collection()); });
    // With an empty stored record, the serial comes from the simulator's identity and all 16
    // channels are listed; channel 13, at index 12, carries %RH.
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.work, int(InstrumentSession::WorkTest));
    QCOMPARE(session.TestCollection().Serial, identity);
    QCOMPARE(session.Channels().size(), 16);
    QCOMPARE(session.TestCollection().CHSerial.size(), 16);
    QCOMPARE(session.TestCollection().CHUnit.at(12), QStringLiteral("%RH"));
    // The test probe closes its link once it has reported.
    QVERIFY(!session.IsOpen());

    // The stored row of the same serial lends its channels and units.
    Tool::Struct_Collection selected = record;
    // Because the stored row carries the serial the probe reads, its units replace the collector's
    // own, so the first unit becomes Ω.
    selected.Serial = identity;
    selected.CHSerial = QStringList{"1", "13"};
    selected.CHUnit = QStringList{"Ω", "%RH"};
    o = run(session, [&] { return session.StartTest(record, selected); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(session.TestCollection().CHUnit.at(0), QStringLiteral("Ω"));

    // The scan reuses the record and channels from the last test. The check on the first value
    // requires exactly ten digits after its decimal point.
    o = run(session, [&] { return session.StartScan(session.TestCollection(), session.Channels()); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.work, int(InstrumentSession::WorkScan));
    QCOMPARE(session.Values().size(), 16);
    QCOMPARE(session.Values().first().section(QLatin1Char('.'), 1).size(), 10);
    QVERIFY(!session.IsOpen());
    // Only the TCP simulator counts connections; QTRY retries because the close may reach the
    // server a little later.
    if (kind == QLatin1String("tcp"))
        QTRY_COMPARE(sim.connectionCount(), 0); // each conversation closed its link
}

void TstInstrumentSession::deviceSettingsStayOpenUntilClosed()
{
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    // A distinct address and port register let the opened values be checked by position: index 2
    // holds the address in hex and index 6 the port.
    sim.setAddress(0x0A);
    sim.registers().setU16(Arvel::RegPort, 4001);

    InstrumentSession session;
    QVERIFY(session.SetModel(kModel));
    session.SetLink(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()));
    Outcome o = run(session, [&] { return session.StartOpen(); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.message, QStringLiteral("设备连接成功！"));
    // Eight values come back from open, with index 0 the collector's identity; indexes 1, 3, 4, 5
    // and 7 are not checked here.
    QCOMPARE(session.Values().size(), 8);
    QCOMPARE(session.Values().at(0), QString::fromLatin1(sim.model().identity));
    QCOMPARE(session.Values().at(2).toLower(), QStringLiteral("0a"));
    QCOMPARE(session.Values().at(6), QStringLiteral("4001"));
    // Unlike every other piece of work here, open leaves its link open.
    QVERIFY(session.IsOpen());
    // An open link keeps its driver, the session's own or a borrowed one.
    QVERIFY(!session.SetModel(kModel));
    Collection *const own = session.Device();
    QVERIFY(!session.SetDevice(nullptr));
    QCOMPARE(session.Device(), own);

    // The six settings are the opened values from index 2 onward, with the address, the field at
    // index 4 and the port replaced, so the write can be checked in the simulator's registers.
    const QStringList six{QStringLiteral("0b"), session.Values().at(3), QStringLiteral("10.1.2.3"),
                          session.Values().at(5), QStringLiteral("5020"), session.Values().at(7)};
    o = run(session, [&] { return session.StartWriteSettings(six); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(sim.registers().addressByte(Arvel::RegAddress), quint8(0x0B));
    QCOMPARE(sim.registers().u16(Arvel::RegPort), quint16(5020));

    // A refused value: nothing sent, a reason, no success.
    sim.clearRequests();
    QStringList bad = six;
    // 65536 is one past the 16-bit port range: the write is refused before anything is sent, as
    // the zero request count shows.
    bad[4] = QStringLiteral("65536");
    o = run(session, [&] { return session.StartWriteSettings(bad); });
    QVERIFY(!o.ok);
    QVERIFY(!o.message.isEmpty() && o.message != QStringLiteral("设置成功！"));
    QCOMPARE(sim.requestCount(), 0);

    // Close reports its own text, and afterwards the simulator sees no connection left.
    o = run(session, [&] { return session.StartClose(); });
    QVERIFY(o.ok);
    QCOMPARE(o.message, QStringLiteral("设备断开成功！"));
    QVERIFY(!session.IsOpen());
    QTRY_COMPARE(sim.connectionCount(), 0);
}

void TstInstrumentSession::baudSearchOverPty()
{
    SimServer sim(kModel);
    // The simulator answers only at 4800 while the session starts at 9600; the search must find
    // 4800, report it as its message, return the identity as its first value and close the link.
    QVERIFY(sim.setBaudRate(4800));
    if (!sim.startPty())
        QSKIP("socat pty pair not available");

    InstrumentSession session;
    QVERIFY(session.SetModel(kModel));
    session.SetLink(QStringLiteral("串口"), sim.ptyPath(), QStringLiteral("9600"));
    const Outcome o = run(session, [&] { return session.StartBaudSearch(); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.message, QStringLiteral("4800"));
    QCOMPARE(session.Values().at(0), QString::fromLatin1(sim.model().identity));
    QVERIFY(!session.IsOpen());
}

void TstInstrumentSession::coefficientsAndDataSetOverTcp()
{
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    // Channel n's coefficient lies at the first register plus (n-1) strides; here only channel 1
    // holds a value, 1.25e-3.
    const int first = Arvel::RegCoefficientBase;
    sim.registers().setFloat64(first, 1.25e-3);

    // The caller's driver: the session borrows it and never deletes it.
    Collection *device = CreateCollection(kModel);
    QVERIFY(device);
    {
        InstrumentSession session;
        session.SetDevice(device);
        session.SetLink(tcpRecord(sim));
        const QList<Struct_Channel> channels = thermistors(3);

        Outcome o = run(session, [&] { return session.StartReadCoefficients(channels); });
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(session.ReadList().size(), 3);
        QCOMPARE(session.ReadList().first().A_C0.toDouble(), 1.25e-3);

        QList<Struct_Channel> edited = session.ReadList();
        // Only channel 2 is edited, so its value, 2.5e-3, must land one stride past the first
        // register.
        edited[1].A_C0 = QStringLiteral("2.5E-03");
        o = run(session, [&] { return session.StartWriteCoefficients(edited); });
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(sim.registers().float64(first + Arvel::CoefficientStride), 2.5e-3);

        edited[2].A_C0 = QStringLiteral("3.5E-03");
        // The data set write succeeds only when both the configuration and the coefficients go in;
        // ConfigWritten records the configuration part, and the third channel's value lands two
        // strides in.
        o = run(session, [&] { return session.StartWriteDataSet(edited); });
        QVERIFY2(o.ok, qPrintable(o.message));
        QCOMPARE(o.message, QStringLiteral("参数设置成功！"));
        QVERIFY(session.ConfigWritten());
        QCOMPARE(sim.registers().float64(first + 2 * Arvel::CoefficientStride), 3.5e-3);
        QVERIFY(!session.IsOpen());

        o = run(session, [&] { return session.StartWriteChannels(channels); });
        QVERIFY2(o.ok, qPrintable(o.message));
    }
    // After the session is gone the borrowed driver is closed but still alive, and the test
    // deletes it itself.
    QVERIFY(!device->IsOpen());
    delete device;
    QTRY_COMPARE(sim.connectionCount(), 0);
}

// The calibration channel dialog's read: the collector's own configuration,
// each channel with its coefficients; a coefficient block that never
// answers fails the read, keeps every channel listed, the ones before it
// with their coefficients and counted as read, and the link is closed all
// the same.
void TstInstrumentSession::channelsBeforeCalibrationOverTcp_data()
{
    QTest::addColumn<bool>("silentThird");
    QTest::newRow("answers") << false;
    QTest::newRow("third channel's coefficients unanswered") << true;
}

void TstInstrumentSession::channelsBeforeCalibrationOverTcp()
{
    QFETCH(bool, silentThird);
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    const int first = Arvel::RegCoefficientBase;
    sim.registers().setFloat64(first, 1.25e-3);
    sim.registers().setFloat64(first + Arvel::CoefficientStride, 2.5e-3);
    // The third channel's coefficient block never answers, so the read fails there, with channels
    // 1 and 2 already read.
    if (silentThird)
        sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(first + 2 * Arvel::CoefficientStride));

    InstrumentSession session;
    QVERIFY(session.SetModel(kModel));
    session.SetLink(tcpRecord(sim));
    const Outcome o = run(session, [&] { return session.StartReadChannels(); });
    QCOMPARE(o.work, int(InstrumentSession::WorkReadChannels));
    // The read reports its failure, yet all 16 channels stay listed; channel 4's coefficients stay
    // empty when the third block is silent, and only two channels count as read.
    QCOMPARE(o.ok, !silentThird);
    QCOMPARE(o.message, silentThird ? QStringLiteral("参数获取失败！") : QStringLiteral("参数获取成功！"));
    const QList<Struct_Channel> &channels = session.Channels();
    QCOMPARE(channels.size(), 16);
    QCOMPARE(channels.at(12).Unit, QStringLiteral("%RH"));
    QCOMPARE(channels.at(0).A_C0.toDouble(), 1.25e-3);
    QCOMPARE(channels.at(1).A_C0.toDouble(), 2.5e-3);
    QCOMPARE(channels.at(3).A_C0.isEmpty(), silentThird);
    QCOMPARE(session.CoefficientsRead(), silentThird ? 2 : 16);
    QVERIFY(!session.IsOpen());
    QTRY_COMPARE(sim.connectionCount(), 0);
}

void TstInstrumentSession::failuresNeverReadAsSuccess_data()
{
    QTest::addColumn<QString>("work");
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<QString>("message");

    // The driver's own word reaches the operator unchanged; a driver that
    // gives none is still a failure with a reason.
    QTest::newRow("test: open") << "test" << "open" << "Open Error";
    // Columns: the kind of work, the step the double fails at and the exact message the operator
    // must see.
    QTest::newRow("test: open, no word") << "test" << "open silent" << "设备连接失败！";
    QTest::newRow("test: clock") << "test" << "clock" << "同步设备时间失败！";
    QTest::newRow("test: identity") << "test" << "identity" << "设备序列号错误！";
    QTest::newRow("test: channels") << "test" << "channels" << "获取通道信息失败！";
    QTest::newRow("scan: open") << "scan" << "open" << "设备连接失败！";
    QTest::newRow("scan: collect") << "scan" << "collect" << "通道设置失败,请退出重试!";
    QTest::newRow("scan: scan") << "scan" << "scan" << "获取通道数据失败,请退出重试!";
    QTest::newRow("channels: refused") << "channels" << "refused" << "通道设置失败！";
    QTest::newRow("channels: driver's reason") << "channels" << "reason" << "Set Range Error！";
    QTest::newRow("coefficients: read") << "read" << "" << "获取参数失败！";
    QTest::newRow("coefficients: write") << "write" << "" << "设置参数失败！";
    QTest::newRow("data set: coefficients") << "dataset" << "" << "参数设置失败！";
    QTest::newRow("data set: channels") << "dataset" << "refused" << "通道设置失败！";
}

void TstInstrumentSession::failuresNeverReadAsSuccess()
{
    QFETCH(QString, work);
    QFETCH(QString, failAt);
    QFETCH(QString, message);
    m_UseFake = true;
    InstrumentSession session;
    QVERIFY(session.SetModel(QStringLiteral("Scripted")));
    ScriptedCollector *dev = m_Fake;
    QVERIFY(dev && session.Device() == dev);
    Tool::Struct_Collection record;
    record.SignalMode = QStringLiteral("网络");
    record.Signal1 = QStringLiteral("127.0.0.1");
    record.Signal2 = QStringLiteral("5000");
    session.SetLink(record);

    // The special cases shape the double without naming a failing step: an open that fails and
    // gives no text, an identity the test probe rejects, a refusal with no reason, and a refusal
    // with the driver's own reason, which must pass through unchanged.
    if (failAt == QLatin1String("open silent")) {
        dev->failAt = QStringLiteral("open");
        dev->openText.clear();
    } else if (failAt == QLatin1String("identity")) {
        dev->identity = QStringLiteral("FK,0001");
    } else if (failAt == QLatin1String("refused")) {
        dev->setOk = false; // and no reason
    } else if (failAt == QLatin1String("reason")) {
        dev->setOk = false;
        dev->setMessage = QStringLiteral("Set Range Error！");
    } else {
        // Any other value names the step at which the double fails, and an empty one is passed on
        // as it is.
        dev->failAt = failAt;
    }

    const QList<Struct_Channel> channels = ScriptedCollector::configuration();
    Outcome o;
    if (work == QLatin1String("test"))
        o = run(session, [&] { return session.StartTest(record, Tool::Struct_Collection()); });
    else if (work == QLatin1String("scan"))
        o = run(session, [&] { return session.StartScan(record, channels); });
    else if (work == QLatin1String("channels"))
        o = run(session, [&] { return session.StartWriteChannels(channels); });
    else if (work == QLatin1String("read"))
        o = run(session, [&] { return session.StartReadCoefficients(channels); });
    else if (work == QLatin1String("write"))
        o = run(session, [&] { return session.StartWriteCoefficients(channels); });
    else
        o = run(session, [&] { return session.StartWriteDataSet(channels); });

    // A work code of zero or more shows that a report arrived, which separates a real failure from
    // the marker outcome of run.
    QVERIFY(o.work >= 0);
    QVERIFY(!o.ok);
    QCOMPARE(o.message, message);
    // Every open of the double is matched by a close, whichever step failed.
    QCOMPARE(dev->closes.load(), dev->opens.load()); // the link is closed whatever happened
    QVERIFY(!session.IsOpen());
    if (work == QLatin1String("dataset"))
        QCOMPARE(session.ConfigWritten(), failAt.isEmpty()); // the configuration went in first
    // A failure at the channel step keeps the identity the probe had already read.
    if (failAt == QLatin1String("channels"))
        QCOMPARE(session.TestCollection().Serial, dev->identity); // the identity is kept
}

void TstInstrumentSession::oneWorkerAtATimeAndNoDriverDeletedUnderIt()
{
    m_UseFake = true;
    // The counter is static and survives across tests, so it is cleared before the session that is
    // checked.
    ScriptedCollector::deletedWhileBusy() = 0;
    OpenGate gate;
    std::thread releaser;
    {
        InstrumentSession session;
        QVERIFY(session.SetModel(QStringLiteral("Scripted")));
        ScriptedCollector *dev = m_Fake;
        dev->gate = &gate;
        // Empty records are enough, because the double is held at the gate inside its open until
        // it is released.
        QVERIFY(session.StartTest(Tool::Struct_Collection(), Tool::Struct_Collection()));
        QVERIFY(session.IsBusy());
        QTRY_VERIFY(gate.entered.load());
        // A second piece of work, or another driver, waits its turn; the
        // GUI thread is not held up joining the worker.
        QVERIFY(!session.StartClose());
        QVERIFY(!session.SetModel(QStringLiteral("Scripted")));
        QVERIFY(!session.SetDevice(nullptr));
        QVERIFY(dev->busy.load());
        QCOMPARE(session.Device(), dev);
        // The session goes while its worker still talks to the collector:
        // the open lets go once the destructor is on its way.
        releaser = std::thread([&gate] {
            QThread::msleep(100);
            gate.released = true;
        });
    }
    // Joined after the session's scope so that the thread finishes before the gate, which it holds
    // by reference, goes out of scope.
    releaser.join();
    QCOMPARE(ScriptedCollector::deletedWhileBusy().load(), 0);
}

void TstInstrumentSession::noWorkBeforeTheLastReportIsTaken()
{
    // The worker has returned but its report is not yet taken (Wait): a new
    // piece of work would have that report read as its own.
    m_UseFake = true;
    OpenGate gate;
    InstrumentSession session;
    QVERIFY(session.SetModel(QStringLiteral("Scripted")));
    // SetModel made the double through the hook, and the gate holds the test inside its open.
    m_Fake->gate = &gate;
    bool reported = false;
    QObject receiver;
    connect(&session, &InstrumentSession::Done_signals, &receiver, [&] { reported = true; });
    QVERIFY(session.StartTest(Tool::Struct_Collection(), Tool::Struct_Collection()));
    QTRY_VERIFY(gate.entered.load());
    gate.released = true;
    QTRY_VERIFY(reported);
    // The report has arrived, but the session stays busy, and refuses new work, until Wait takes
    // the report.
    QVERIFY(session.IsBusy());
    QVERIFY(!session.StartClose());
    session.Wait();
    QVERIFY(!session.IsBusy());
    // Cleared so that the second report is seen on its own.
    reported = false;
    QVERIFY(session.StartClose());
    QTRY_VERIFY(reported);
    session.Wait();
}

void TstInstrumentSession::importNeedsNoDriver()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Tool::Struct_ChannelData set;
    set.Name = QStringLiteral("bath");
    set.Mode = kModel;
    // Every list in the set gets one entry "1", then Type is replaced with a thermistor, giving a
    // one-channel set that writeWorkbook can save.
    for (QStringList *list : ChannelDataFile::lists(set))
        *list << QStringLiteral("1");
    set.Type = QStringList{QStringLiteral("热敏电阻")};
    const QString path = dir.filePath(QStringLiteral("set.xlsx"));
    QString error;
    QVERIFY2(ChannelDataFile::writeWorkbook(set, path, &error), qPrintable(error));

    // Neither SetModel nor SetDevice is called: the import reads the workbook and needs no driver.
    InstrumentSession session; // no driver at all
    Outcome o = run(session, [&] { return session.StartImport(path, kModel); });
    QVERIFY2(o.ok, qPrintable(o.message));
    QCOMPARE(o.work, int(InstrumentSession::WorkImport));
    QCOMPARE(session.ImportSet().channel, QStringList{"1"});
    QCOMPARE(session.ImportSet().Type, set.Type);

    // The same workbook imported under another model name is refused with the format message, and
    // the imported set is left empty.
    o = run(session, [&] { return session.StartImport(path, QStringLiteral("Galmor")); });
    QVERIFY(!o.ok);
    QVERIFY2(o.message.startsWith(QStringLiteral("数据格式异常!")), qPrintable(o.message));
    QVERIFY(session.ImportSet().channel.isEmpty());
}

// The tests run under QCoreApplication, with an event loop but no window.
QTEST_GUILESS_MAIN(TstInstrumentSession)
#include "tst_instrumentsession.moc"
