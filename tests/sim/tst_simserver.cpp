// Tests of the collector simulator itself: the wire format it produces is
// what the driver tests trust, so CRC, framing, the collectors' quirks and
// each injected fault are checked here on raw bytes.

#include "SimServer.h"
#include "SimText.h"

#include "ArvelConstants.h"
#include "FenwyConstants.h"
#include "GalmorConstants.h"
#include "HestraConstants.h"
#include "JorvelConstants.h"
#include "TemperatureFunctions.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Turns a hex string into wire bytes, so test frames read as the bytes sent; e.g. "0103" gives
// 0x01, 0x03.
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

// Reads from `dev` until `want` bytes are there or `ms` pass; returns what came.
QByteArray readUpTo(QIODevice *dev, int want, int ms)
{
    QByteArray got;
    QElapsedTimer t;
    t.start();
    // May return more than `want`, since each pass takes everything that has arrived.
    while (got.size() < want && t.elapsed() < ms) {
        if (dev->bytesAvailable() == 0) {
            auto *socket = qobject_cast<QAbstractSocket *>(dev);
            // A closed socket can deliver nothing more, so the loop stops instead of waiting out
            // the time. This keeps the cut-connection cases quick.
            if (socket && socket->state() == QAbstractSocket::UnconnectedState)
                break;
            // Waits between 1 and 20 ms per pass, so the deadline is checked again often.
            if (!dev->waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(20, ms - t.elapsed())))))
                QThread::msleep(2);   // a vanished pty fails at once: do not spin
        }
        got += dev->readAll();
    }
    return got;
}

// Reads a reply expected to be `expected` (empty: silence) and makes sure
// nothing follows it for a moment.
QByteArray readReply(QIODevice *dev, const QByteArray &expected)
{
    // For expected silence the first read waits only 250 ms for one byte; for a reply it waits up
    // to 3 s for the full length. Whatever follows within 80 ms is appended, so one extra byte
    // makes the comparison fail.
    QByteArray got = readUpTo(dev, qMax(1, expected.size()), expected.isEmpty() ? 250 : 3000);
    return got + readUpTo(dev, 1, 80);
}

// Builds a Modbus TCP frame: transaction id 0000, protocol id 0000, then the body's length as two
// bytes, high byte first. A 6-byte body gets "000000000006" in front.
QByteArray mbap(const QByteArray &body)
{
    QByteArray f = hex("00000000");
    f.append(char(body.size() >> 8)).append(char(body.size() & 0xFF));
    return f + body;
}

} // namespace

// Lets SimFault serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(SimFault)

class TestSimServer : public QObject
{
    Q_OBJECT

private slots:
    void crcAndRegisterEncoding();
    void modelTable();

    void rtuConversation_data();
    void rtuConversation();
    void longReadAndWriteEcho();
    void rtuIgnoresBadFramesAndOtherUnits();
    void mbapFraming();
    void addressTakesEffectAfterRestart();
    void deviceIdentification();
    void addressRegisterHighByteFirst();
    void fenwyDialect();
    void galmorAnswers_data();
    void galmorAnswers();
    void galmorDataFrame();
    void jorvelProbeMemory();
    void hestraAndMavikRegisters();
    void coefficientWindowsKeptApart();

    void faults_data();
    void faults();
    void faultSelectionAndCounts();
    void splitAndLateTiming();
    void laggingRepliesQueueBehindTheLateOne();
    void closeMidReplyOverTcp();
    void clientResetsAfterItsRequest();

    void textLines_data();
    void textLines();

    void ptyPair();
    void ptyAnswersOnlyAtItsBaudRate();
    void daqSimExecutable();
    void daqSimBench();
};

void TestSimServer::crcAndRegisterEncoding()
{
    // The nine-digit string is the usual CRC check input, and 0x4B37 its Modbus CRC.
    QCOMPARE(simCrc16("123456789"), quint16(0x4B37));
    // simWithCrc appends the CRC low byte first; the Fenwy case below uses simWithCrcHighFirst for
    // the opposite order.
    QCOMPARE(simWithCrc(hex("010300000001")), hex("010300000001840a"));

    // A store of 0x40 registers. The checks below show multi-register values laid out least
    // significant byte first, e.g. the double 1.0 ends in "f03f".
    SimRegisters r(0x40);
    r.setFloat64(0x19, 1.0);
    QCOMPARE(r.bytes(0x19, 4), hex("000000000000f03f"));
    QCOMPARE(r.float64(0x19), 1.0);
    r.setFloat32(0x20, 25.5f);
    QCOMPARE(r.bytes(0x20, 2), hex("0000cc41"));
    r.setU32(0x03, 0x801);   // channels 1 and 12
    QCOMPARE(r.bytes(0x03, 2), hex("01080000"));
    r.setU16(0x09, 502);
    QCOMPARE(r.bytes(0x09, 1), hex("f601"));
    // The address byte takes the first byte of its register, with 00 after it.
    r.setAddressByte(0x01, 0x0A);
    QCOMPARE(r.bytes(0x01, 1), hex("0a00"));
    r.setU64(0x0D, Q_UINT64_C(0x0000000F00000001));
    QCOMPARE(r.bytes(0x0D, 4), hex("010000000f000000"));
    r.setOctets(0x05, 192, 168, 1, 7);
    QCOMPARE(r.bytes(0x05, 2), hex("c0a80107"));
    // Five registers give the ten bytes of text.
    r.setText(0x11, "ARV1240001", 5);
    QCOMPARE(r.text(0x11, 5), QByteArray("ARV1240001"));
    // Writes past the end are dropped, not grown into.
    r.setFloat64(0x3E, 2.0);
    // Register 0x3E plus four would reach 0x42, past the store, so nothing is written and the size
    // stays 0x40.
    QCOMPARE(r.size(), 0x40);
    QVERIFY(!r.contains(0x3E, 4));
}

void TestSimServer::modelTable()
{
    QVERIFY(SimModels::names().contains(QString::fromLatin1(Arvel::Model12Ntc4Rh)));
    // An unknown name gives a server that is invalid and refuses to start.
    QVERIFY(!SimModels::find(QStringLiteral("no such model")));
    SimServer bad(QStringLiteral("no such model"));
    QVERIFY(!bad.isValid());
    QVERIFY(!bad.startTcp());

    // Every model row must build a valid server, show its identity in five registers at the row's
    // identity register, and start at its default address.
    for (const SimModel &m : SimModels::all()) {
        SimServer sim(m.name);
        QVERIFY(sim.isValid());
        const QByteArray id = sim.registers().text(m.identityRegister, 5);
        QCOMPARE(id.size(), Arvel::IdentityLength);
        // The row's identity, a short one padded with zero bytes.
        QCOMPARE(id, m.identity.leftJustified(Arvel::IdentityLength, '\0', true));
        QCOMPARE(sim.address(), m.defaultAddress);
    }
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    using Q = SimBlock::Quantity;
    // Readings lie four registers apart, so channel 3 sits at base + 8 and channel 14 at base +
    // 52. Each holds the default for its quantity and one-based channel number.
    QCOMPARE(sim.registers().float64(Arvel::RegValueBase + 4 * 2), SimModels::defaultReading(Q::Temperature, 3));
    QCOMPARE(sim.registers().float64(Arvel::RegValueBase + 4 * 13), SimModels::defaultReading(Q::Humidity, 14));
    QCOMPARE(sim.registers().float64(Arvel::RegResistanceBase), SimModels::defaultReading(Q::ThermistorOhm, 1));
    // 0xFFF has the low twelve bits set: all twelve channels enabled.
    QCOMPARE(sim.registers().u32(Arvel::RegEnableMask32), quint32(0xFFF));

    // Live data moves the readings and keeps resistance and temperature in step.
    sim.setLiveValues(true, 20);
    const double before = sim.registers().float64(Arvel::RegValueBase);
    QTRY_VERIFY_WITH_TIMEOUT(sim.registers().float64(Arvel::RegValueBase) != before, 3000);
    sim.setLiveValues(false);
    const double t = sim.registers().float64(Arvel::RegValueBase);
    const double ohm = sim.registers().float64(Arvel::RegResistanceBase);
    // The bounds are loose because live values keep moving.
    QVERIFY2(t > 15 && t < 35 && ohm > 5000 && ohm < 20000, qPrintable(QString("%1 %2").arg(t).arg(ohm)));
    // Ties the two values: the resistance is below 10000 ohm exactly when the temperature is above
    // 25.
    QVERIFY((ohm < 10000) == (t > 25));
}

void TestSimServer::rtuConversation_data()
{
    // Rows hold bodies only; the test adds the CRC when it sends and compares.
    QTest::addColumn<QByteArray>("request");   // without CRC
    QTest::addColumn<QByteArray>("reply");     // without CRC

    // A request to unit 00 is answered as if addressed to this module, and the reply carries the
    // module's own address, 01.
    QTest::newRow("probe to unit 00") << hex("000300010001") << hex("0103020100");
    QTest::newRow("probe to unit 01") << hex("010300010001") << hex("0103020100");
    QTest::newRow("identity") << hex("010300110005") << (hex("01030a") + "ARV1240001");
    QTest::newRow("port") << hex("010300090001") << hex("010302f601");
    QTest::newRow("write one register") << hex("0106000a0005") << hex("0106000a0005");
    // A read starting at 0x01FF lies beyond the store, so the reply is exception 02 under function
    // 0x83, the function with its high bit set.
    QTest::newRow("beyond the store") << hex("010301ff0002") << hex("018302");
    // A read of zero registers gets exception 03.
    QTest::newRow("zero registers") << hex("010300010000") << hex("018303");
    // Function 04 is unknown to the module, so it stays silent.
    QTest::newRow("unknown function") << hex("01040001000100") << QByteArray();
}

void TestSimServer::rtuConversation()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    SimServer sim;
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    // A function the module does not know cannot be delimited in RTU (no
    // length to go by): it is logged after the idle gap and left unanswered.
    const bool framed = request.at(1) == 0x03 || request.at(1) == 0x06;
    s.write(simWithCrc(request));
    // A framed request waits for the reply plus two CRC bytes. Otherwise the test waits 300 ms for
    // a single byte and expects none.
    const QByteArray got = readUpTo(&s, framed ? reply.size() + 2 : 1, framed ? 2000 : 300);
    if (!framed) {
        QVERIFY(got.isEmpty());
        // The unknown frame is logged whole, while its entry in requestBodies() is empty.
        QTRY_COMPARE_WITH_TIMEOUT(sim.requests(), QList<QByteArray>{simWithCrc(request)}, 3000);
        QCOMPARE(sim.requestBodies(), QList<QByteArray>{QByteArray()});
        return;
    }
    QCOMPARE(got.toHex(), simWithCrc(reply).toHex());
    QCOMPARE(sim.requests(), QList<QByteArray>{simWithCrc(request)});
    // requests() keeps each frame as received; requestBodies() keeps it without the CRC.
    QCOMPARE(sim.requestBodies(), QList<QByteArray>{request});
}

void TestSimServer::longReadAndWriteEcho()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));

    // 192 registers: beyond the standard 125; the byte count wraps to 0x80.
    s.write(simWithCrc(hex("0103001900c0")));
    // 3 header bytes, 384 data bytes for 0xC0 = 192 registers, and 2 CRC bytes.
    QByteArray got = readUpTo(&s, 3 + 384 + 2, 3000);
    QCOMPARE(got.size(), 389);
    QCOMPARE(got.left(3), hex("010380"));
    QCOMPARE(got.mid(3, 384), sim.registers().bytes(0x19, 192));
    // The last two bytes are checked as the CRC of the first 387.
    QCOMPARE(got.right(2), simWithCrc(got.left(387)).right(2));

    // A 16-register write is echoed with the byte count and the data.
    QByteArray data;
    // Four doubles of four registers each: 16 registers and 32 bytes, hence 0x0010 and 0x20 in the
    // request.
    for (double v : {0.0, 0.0, 1.5, -2.0}) {
        SimRegisters tmp(4);
        tmp.setFloat64(0, v);
        data += tmp.bytes(0, 4);
    }
    const QByteArray write = hex("011000a9001020") + data;
    s.write(simWithCrc(write));
    got = readUpTo(&s, 3 + 32 + 2, 3000);
    QCOMPARE(got.toHex(), simWithCrc(hex("011020") + data).toHex());
    // The third double lands 8 registers in, the fourth 12.
    QCOMPARE(sim.registers().float64(0xA9 + 8), 1.5);
    QCOMPARE(sim.registers().float64(0xA9 + 12), -2.0);

    // A write whose byte count disagrees with its register count is refused.
    s.write(simWithCrc(hex("0110000100020200" "01")));
    // Two registers need four bytes but the count says 2, so the reply is exception 03 under
    // function 0x90.
    QCOMPARE(readUpTo(&s, 5, 3000).toHex(), simWithCrc(hex("019003")).toHex());
}

void TestSimServer::rtuIgnoresBadFramesAndOtherUnits()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));

    // Bad CRC: silence, logged as one invalid entry after the idle gap.
    QByteArray bad = simWithCrc(hex("010300010001"));
    // Flipping the low bit of the last CRC byte, index 7 of the eight-byte frame, spoils the
    // check.
    bad[7] = char(bad.at(7) ^ 1);
    s.write(bad);
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    // The frame is logged only after the idle gap, so the count is polled rather than read at
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(sim.requests().size(), 1, 3000);
    QCOMPARE(sim.requests().first(), bad);

    // An MBAP frame on an RTU module: silence too (that is how the driver
    // learns to fall back, and the reverse).
    s.write(mbap(hex("010300010001")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());

    // Another unit: a bus device keeps quiet. Unit 00 can be refused too.
    s.write(simWithCrc(hex("050300010001")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    // With unit 00 no longer answered, a probe to 00 goes unanswered like one to any other unit.
    sim.setAnswersUnitZero(false);
    s.write(simWithCrc(hex("000300010001")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());

    // After all that the parser is back in step: a good frame split into
    // pieces (inside the idle gap) is answered.
    s.write(simWithCrc(hex("010300010001")).left(3));
    // The flush and the 10 ms wait send the two pieces separately, still within the idle gap, so
    // the parser joins them.
    s.flush();
    QTest::qWait(10);
    s.write(simWithCrc(hex("010300010001")).mid(3));
    QCOMPARE(readUpTo(&s, 7, 3000).toHex(), simWithCrc(hex("0103020100")).toHex());
}

void TestSimServer::mbapFraming()
{
    SimServer sim;
    sim.setFraming(SimServer::Framing::Mbap);
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));

    // The RTU probe is not valid MBAP (protocol id 0001): silence.
    s.write(simWithCrc(hex("010300010001")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());

    // Unit 00 is answered with the module's own unit 01 in the reply.
    s.write(mbap(hex("000300010001")));
    QCOMPARE(readUpTo(&s, 11, 3000).toHex(), mbap(hex("0103020100")).toHex());
    // The transaction id is echoed; 144 registers give length 291.
    QByteArray req = mbap(hex("010300410090"));
    // Byte 1 is the low byte of the transaction id, making it 0007.
    req[1] = char(0x07);
    s.write(req);
    // 6 header bytes plus length 291: unit, function, byte count and 288 data bytes.
    const QByteArray got = readUpTo(&s, 6 + 291, 3000);
    // Transaction 0007, protocol 0000, length 0x0123 = 291, unit 01, function 03, and byte count
    // 0x20, the low byte of 288 = 0x120.
    QCOMPARE(got.left(9).toHex(), QByteArray("000700000123010320"));
    QCOMPARE(got.size(), 297);
    QCOMPARE(sim.requestBodies().last(), hex("010300410090"));
    QCOMPARE(sim.requests().last(), req);
}

void TestSimServer::addressTakesEffectAfterRestart()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    // Function 16 writes one register at 0x0001 with bytes 05 00, address byte first as in the
    // store. The module echoes the byte count and data.
    s.write(simWithCrc(hex("0110000100010205" "00")));
    QCOMPARE(readUpTo(&s, 7, 3000).toHex(), simWithCrc(hex("0110020500")).toHex());
    QCOMPARE(sim.address(), quint8(1));   // still 01 until restarted
    sim.restart();
    QCOMPARE(sim.address(), quint8(5));
    s.write(simWithCrc(hex("000300010001")));
    // The probe to unit 00 now reads register 1 as 05 00 from unit 05.
    QCOMPARE(readUpTo(&s, 7, 3000).toHex(), simWithCrc(hex("0503020500")).toHex());
}

// Fenwy V1: the CRC high byte first both ways (a low-first request is
// ignored), the probe answered with one data byte, a function-10 write with
// the whole request, the address register 00 then the address.
void TestSimServer::fenwyDialect()
{
    SimServer sim(QString::fromLatin1(Fenwy::ModelNtcV1));
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));

    // A request with the standard low-first CRC is ignored.
    s.write(simWithCrc(hex("000300010001")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    s.write(simWithCrcHighFirst(hex("000300010001")));
    // The probe reply has byte count 01 and one data byte.
    QCOMPARE(readReply(&s, simWithCrcHighFirst(hex("01030101"))).toHex(),
             simWithCrcHighFirst(hex("01030101")).toHex());
    // Pins simWithCrcHighFirst itself against a known frame, so it is not checked only against the
    // simulator.
    QCOMPARE(simWithCrcHighFirst(hex("010300010001")).toHex().toUpper(), QByteArray("010300010001CAD5"));

    // A write of three registers at 0x1010 with six data bytes, echoed whole rather than as
    // address and count.
    const QByteArray clock = hex("01101010000306" "1903070e0509");
    s.write(simWithCrcHighFirst(clock));
    QCOMPARE(readReply(&s, simWithCrcHighFirst(clock)).toHex(), simWithCrcHighFirst(clock).toHex());

    // Writes 0x0A to the address register with function 06. The reply is the standard echo, and
    // the address takes effect only at restart.
    s.write(simWithCrcHighFirst(hex("01060001000A")));
    QCOMPARE(readReply(&s, simWithCrcHighFirst(hex("01060001000A"))).toHex(),
             simWithCrcHighFirst(hex("01060001000A")).toHex());
    QCOMPARE(sim.address(), quint8(1));
    sim.restart();
    QCOMPARE(sim.address(), quint8(0x0A));
}

void TestSimServer::galmorAnswers_data()
{
    QTest::addColumn<QByteArray>("request");   // without CRC
    QTest::addColumn<QByteArray>("reply");     // without CRC
    // The cold-junction value 25.0 as a float's two registers, used by the rows below.
    SimRegisters f(2);
    f.setFloat32(0, 25.0f);
    const QByteArray coldJunction = f.bytes(0, 2);
    // Each row's name tells how the reply departs from the standard. Here the probe reply carries
    // one data byte, and the scan-control write is answered with six bytes in all, CRC included.
    QTest::newRow("probe: one data byte") << hex("000300010001") << hex("01030101");
    // Rows on the same line show which requests get the byte-count form, which the whole request,
    // and which the standard echo.
    QTest::newRow("scan control: six bytes") << hex("010610180000") << hex("01060000");
    QTest::newRow("configuration word: seven bytes") << hex("010610208220") << hex("0106028220");
    QTest::newRow("cold junction: four data bytes for one register")
        << hex("010301F00001") << hex("010304") + coldJunction;
    QTest::newRow("cold junction written: byte count and data")
        << hex("011001F0000204") + coldJunction << hex("011004") + coldJunction;
    QTest::newRow("mask: eight data bytes for two registers") << hex("010310170002") << hex("0103080000000003ffffff");
    QTest::newRow("mask written: byte count and data")
        << hex("01101017000408" "0000000000000005") << hex("011008" "0000000000000005");
    QTest::newRow("interval: byte count and data") << hex("01101019000204" "00000132") << hex("011004" "00000132");
    QTest::newRow("clock: the whole request") << hex("01101010000306" "19071c0e0509")
                                              << hex("01101010000306" "19071c0e0509");
    QTest::newRow("window: the whole request") << hex("01100012000408" "0000803f00000000")
                                               << hex("01100012000408" "0000803f00000000");
    QTest::newRow("address: byte count and data") << hex("01100001000102" "0a00") << hex("011002" "0a00");
    QTest::newRow("speed: the standard echo") << hex("0106000e0002") << hex("0106000e0002");
}

void TestSimServer::galmorAnswers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    SimServer sim(QString::fromLatin1(Galmor::Model));
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    s.write(simWithCrc(request));
    QCOMPARE(readReply(&s, simWithCrc(reply)).toHex(), simWithCrc(reply).toHex());
}

// The Jorvel's probe memory beside its Modbus registers on one line: a
// query answered by the probe's record (or 04 0B when none is plugged in), a
// write stored and acknowledged with five bytes, a frame with a bad XOR or
// for channel 3 left unanswered, a spoilt checksum on request.
void TestSimServer::jorvelProbeMemory()
{
    SimServer sim(QString::fromLatin1(Jorvel::Model));
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    // The record's first byte is the length of the rest, so the whole record is one byte longer
    // than that value.
    const QByteArray record = SimModels::jorvelProbe(sim.registers(), 1);
    QCOMPARE(record.size(), quint8(record.at(0)) + 1);
    QCOMPARE(record.left(5).toHex(), QByteArray("480b010101"));

    // A probe query is four raw bytes with no CRC, sent on the same socket as Modbus. Its last
    // byte is the XOR of the first three: 03 ^ 0B ^ 01 = 09.
    s.write(hex("030B0109"));
    QCOMPARE(readReply(&s, record).toHex(), record.toHex());
    // Modbus on the same line: the address probe at 0x0016, the temperatures.
    s.write(simWithCrc(hex("000300160001")));
    QCOMPARE(readReply(&s, simWithCrc(hex("0103020100"))).toHex(), simWithCrc(hex("0103020100")).toHex());
    // Written as a float and read back as two registers, its bytes least significant first.
    sim.registers().setFloat32(Jorvel::RegMeasurements + 10, 2.5f);
    s.write(simWithCrc(hex("010300550002")));
    QCOMPARE(readReply(&s, simWithCrc(hex("01030400002040"))).toHex(), simWithCrc(hex("01030400002040")).toHex());

    // A write: stored as the record, acknowledged.
    QByteArray write = SimModels::jorvelRecord(2, Jorvel::TypeThermocouple, 5, {});
    // Turning a query record into a write changes the function byte. XORing the old checksum with
    // both codes keeps the checksum equal to the XOR of the other bytes.
    write[1] = char(Jorvel::ProbeWrite);
    write[write.size() - 1] = char(quint8(write.back()) ^ Jorvel::ProbeQuery ^ Jorvel::ProbeWrite);
    s.write(write);
    // The write is acknowledged with five bytes and stored; the next check reads it back as the
    // record.
    QCOMPARE(readReply(&s, hex("040902000F")).toHex(), QByteArray("040902000f"));
    QCOMPARE(SimModels::jorvelProbe(sim.registers(), 2), SimModels::jorvelRecord(2, Jorvel::TypeThermocouple, 5, {}));

    // No probe; silence for a bad XOR and for channel 3; a spoilt checksum.
    SimModels::setJorvelProbe(sim.registers(), 2, QByteArray());
    s.write(hex("030B020A"));
    QCOMPARE(readReply(&s, hex("040B02000D")).toHex(), QByteArray("040b02000d"));
    // 03 ^ 0B ^ 01 is 09, not 08, so this frame has a bad XOR and gets silence.
    s.write(hex("030B0108"));
    QVERIFY(readReply(&s, QByteArray()).isEmpty());
    s.write(hex("030B030B"));
    QVERIFY(readReply(&s, QByteArray()).isEmpty());
    // Asks channel 1 to answer with a spoilt checksum.
    SimModels::setJorvelBadChecksum(sim.registers(), 1, true);
    s.write(hex("030B0109"));
    const QByteArray spoilt = readReply(&s, record);
    QCOMPARE(spoilt.size(), record.size());
    // Same length as the record, with only the last byte differing.
    QVERIFY(spoilt.back() != record.back());
}

// The card cage's boards and the Mavik's position layout as the drivers
// read them.
void TestSimServer::hestraAndMavikRegisters()
{
    SimServer cage(QString::fromLatin1(Hestra::Model));
    // Three boards present: 0x07 sets the low three bits.
    QCOMPARE(cage.registers().bytes(Hestra::RegPresence, 2).toHex(), QByteArray("07000000"));
    // Boards sit BoardStride registers apart; the one at index 2 reports a thermocouple board.
    QCOMPARE(cage.registers().raw(Hestra::RegBoardType + Hestra::BoardStride * 2), quint16(Hestra::BoardTc));
    // Readings by the channel's place in the cage: 202 reads like channel 10.
    QCOMPARE(cage.registers().float64(Hestra::RegBlock + Hestra::BlockStride + 4),
             SimModels::defaultReading(SimBlock::Quantity::Temperature, 10));
    QCOMPARE(cage.registers().float32(Hestra::RegCoefficient + Hestra::CoefficientStride * 7 + 26),
             Hestra::BlockTailHigh);
    QVERIFY(SimModels::find(QStringLiteral("Hestra")));

    // The short name finds the model, whose full name is Mavik-NTC.
    SimServer mavik(QStringLiteral("Mavik"));
    QVERIFY(mavik.isValid());
    QCOMPARE(mavik.model().name, QString("Mavik-NTC"));
    // "001" at position 0, 101 at 1, 120 at 20, reading like channels 1, 2, 21.
    QCOMPARE(mavik.registers().float64(0x0019), SimModels::defaultReading(SimBlock::Quantity::Temperature, 1));
    QCOMPARE(mavik.registers().float64(0x0019 + 4), SimModels::defaultReading(SimBlock::Quantity::Temperature, 2));
    QCOMPARE(mavik.registers().float64(0x006D + 80), SimModels::defaultReading(SimBlock::Quantity::ThermistorOhm, 21));
    // 0x1FFFFF sets 21 bits, one per position from 0 to 20.
    QCOMPARE(mavik.registers().u32(0x0003), quint32(0x001FFFFF));
}

// The trigger is answered by the data frame: a float per enabled channel in
// ascending order, degC or raw as each channel's word says.
void TestSimServer::galmorDataFrame()
{
    {
        SimServer sim(QString::fromLatin1(Galmor::Model));
        QVERIFY(sim.startTcp());
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
        QVERIFY(s.waitForConnected(2000));
        // The mask and the readings are set straight in the store before the trigger.
        sim.registers().setBytes(SimModels::GalmorMaskStore, hex("0000000000000005"));   // 1 and 3
        sim.registers().setRaw(Galmor::RegConfig + 2, 0x8280);                            // 3 in ohm
        sim.registers().setFloat32(SimModels::GalmorTempBlock, 21.0f);
        sim.registers().setFloat32(SimModels::GalmorRawBlock + 4, 108.0f);
        SimRegisters f(4);
        f.setFloat32(0, 21.0f);
        f.setFloat32(2, 108.0f);
        // A function 06 write to 0x101A is the trigger. The answer is a read-style frame with byte
        // count 08: two floats, channel 1 from the temperature block and channel 3 from the raw
        // block, since its configuration word marks it as ohm.
        s.write(simWithCrc(hex("0106101a0001")));
        // Channel 3's raw value sits two floats, four registers, into the raw block.
        const QByteArray frame = simWithCrc(hex("010308") + f.bytes(0, 4));
        QCOMPARE(readReply(&s, frame).toHex(), frame.toHex());
    }
}

void TestSimServer::coefficientWindowsKeptApart()
{
    // Writing channel n's window of one length changes no other channel's
    // window nor the channel's window of another length.
    SimServer sim(QString::fromLatin1(Fenwy::ModelRtdV1));
    // A window is named by its start register and its length in registers. The windows at 0x0012
    // of 12, 8 and 4 registers are kept apart though they share a start.
    const QList<float> its90 = sim.windowFloats(0x0012, 12);
    const QList<float> scale = sim.windowFloats(0x0012, 4);
    const QList<float> neighbour = sim.windowFloats(0x0014, 8);
    const QList<float> before = sim.windowFloats(0x0010, 8);
    // The 4-register window at 0x0012 holds two floats, 1.0 and 0.0.
    QCOMPARE(scale, QList<float>({1.0f, 0.0f}));
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    SimRegisters f(8);
    for (int k = 0; k < 4; ++k)
        f.setFloat32(2 * k, 10.0f + k);
    // 8 registers and 16 bytes (0x10): four floats, 10 to 13.
    const QByteArray write = hex("01100012000810") + f.bytes(0, 8);
    // This model's frames carry the CRC high byte first.
    s.write(simWithCrcHighFirst(write));
    QCOMPARE(readReply(&s, simWithCrcHighFirst(write)).toHex(), simWithCrcHighFirst(write).toHex());
    QCOMPARE(sim.windowFloats(0x0012, 8), QList<float>({10.0f, 11.0f, 12.0f, 13.0f}));
    QCOMPARE(sim.windowFloats(0x0012, 12), its90);
    QCOMPARE(sim.windowFloats(0x0012, 4), scale);
    QCOMPARE(sim.windowFloats(0x0014, 8), neighbour);
    QCOMPARE(sim.windowFloats(0x0010, 8), before);
    // Read back over the wire, and a register read that is no window goes to the store.
    s.write(simWithCrcHighFirst(hex("010300120008")));
    const QByteArray read = simWithCrcHighFirst(hex("010310") + f.bytes(0, 8));
    QCOMPARE(readReply(&s, read).toHex(), read.toHex());
    // resetRegisters restores the default 8-register window at 0x0012.
    sim.resetRegisters();
    QCOMPARE(sim.windowFloats(0x0012, 8), QList<float>({1.0e-3f + 2.0e-6f, 2.4e-4f, 0.0f, 8.0e-8f}));
}

// Function 2B, MEI type 0E: the header, then vendor, product code and
// revision as id, length, value; in RTU and in Modbus TCP framing.
void TestSimServer::deviceIdentification()
{
    // After the header come three objects, each as id, length and value; here ids 00, 01 and 02,
    // each five bytes long.
    const QByteArray answer = hex("012B0E0101000003") + hex("0005") + "VESKA" + hex("0105") + "PLJ04"
        + hex("0205") + "V1.03";
    for (const bool rtu : {true, false}) {
        SimServer sim(QStringLiteral("PellorJ"));
        if (!rtu)
            sim.setFraming(SimServer::Framing::Mbap);
        QVERIFY(sim.startTcp());
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
        QVERIFY(s.waitForConnected(2000));
        const auto ask = [&](const QByteArray &body, const QByteArray &reply) {
            const QByteArray expected = rtu ? simWithCrc(reply) : mbap(reply);
            s.write(rtu ? simWithCrc(body) : mbap(body));
            return readReply(&s, expected).toHex() == expected.toHex();
        };
        QVERIFY(ask(hex("012B0E0100"), answer));
        // Only the basic objects from object 00.
        QVERIFY(ask(hex("012B0E0200"), hex("01AB03")));
        // What a test sets: one object less, a longer revision.
        SimIdentification id = sim.identification();
        // With objects set to 2 the third object is dropped and the header's count becomes 02.
        id.objects = 2;
        sim.setIdentification(id);
        // The expected answer is the same header with one object fewer.
        QVERIFY(ask(hex("012B0E0100"), hex("012B0E0101000002") + hex("0005") + "VESKA" + hex("0105") + "PLJ04"));
        id.objects = 3;
        // A 40-byte revision shows object lengths are taken from the value.
        id.revision = QByteArray(40, 'r');
        sim.setIdentification(id);
        // The last seven bytes of the answer (id 02, length 05, five bytes) give way to id 02,
        // length 0x28 and the 40 bytes.
        QVERIFY(ask(hex("012B0E0100"), answer.left(answer.size() - 7) + hex("0228") + QByteArray(40, 'r')));
        // A module without identification does not know the function.
        id.vendor.clear();
        sim.setIdentification(id);
        // An empty vendor turns the function off, so the reply is exception 01 under 0xAB.
        QVERIFY(ask(hex("012B0E0100"), hex("01AB01")));
        // The first request is logged by its body like any other.
        QCOMPARE(sim.requestBodies().first(), hex("012B0E0100"));
    }
}

// A module whose address register holds 00, then the address byte.
void TestSimServer::addressRegisterHighByteFirst()
{
    SimServer sim(QStringLiteral("PellorJ"));
    sim.setAddress(0x2A);
    // raw() reads the register as 0x002A: 00 first, then the address.
    QCOMPARE(sim.registers().raw(0x0000), quint16(0x002A));
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    s.write(simWithCrc(hex("000300000001")));
    // The probe to unit 00 is answered from unit 2A.
    QCOMPARE(readUpTo(&s, 7, 3000).toHex(), simWithCrc(hex("2A0302002A")).toHex());
    // The written 0005 puts 5 in the address register, taken up at restart.
    s.write(simWithCrc(hex("2A0600000005")));
    QCOMPARE(readUpTo(&s, 8, 3000).toHex(), simWithCrc(hex("2A0600000005")).toHex());
    sim.restart();
    QCOMPARE(sim.address(), quint8(5));
}

void TestSimServer::faults_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<QByteArray>("expected");   // whole frame on the wire
    QTest::addColumn<bool>("connected");        // link still up afterwards

    // The probe's normal reply body. Each row below gives the whole frame the fault makes of it.
    const QByteArray ok = hex("0103020100");
    QByteArray badCrc = simWithCrc(ok);
    // Inverts the last CRC byte, index 6 of the seven.
    badCrc[6] = char(badCrc.at(6) ^ 0xFF);
    QByteArray badMbap = mbap(ok);
    // Byte 3 is the low byte of the protocol id, so the header claims protocol 0001.
    badMbap[3] = 1;

    // Faults built with no count act once; the test checks they are spent after the probe.
    QTest::newRow("no reply") << SimFault::noReply() << true << QByteArray() << true;
    QTest::newRow("corrupt CRC") << SimFault::corruptCheck() << true << badCrc << true;
    QTest::newRow("corrupt MBAP header") << SimFault::corruptCheck() << false << badMbap << true;
    // By default the reply comes from unit 02; the next row gives 0x11 itself.
    QTest::newRow("wrong address") << SimFault::wrongAddress() << true << simWithCrc(hex("0203020100")) << true;
    QTest::newRow("given wrong address") << SimFault::wrongAddress(1, 0x11) << false << mbap(hex("1103020100")) << true;
    QTest::newRow("trailing byte") << SimFault::trailingBytes() << true << (simWithCrc(ok) + '\0') << true;
    QTest::newRow("exception") << SimFault::exception(0x04) << true << simWithCrc(hex("018304")) << true;
    // Exception code 02 when none is given.
    QTest::newRow("exception MBAP") << SimFault::exception() << false << mbap(hex("018302")) << true;
    // Only the first three bytes of the reply are sent.
    QTest::newRow("truncated") << SimFault::truncated() << true << simWithCrc(ok).left(3) << true;
    QTest::newRow("raw reply") << SimFault::rawReply("garbage") << true << QByteArray("garbage") << true;
    // The same three bytes, then the link is closed.
    QTest::newRow("close mid-reply") << SimFault::closeMidReply() << true << simWithCrc(ok).left(3) << false;
}

void TestSimServer::faults()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, rtu);
    QFETCH(QByteArray, expected);
    QFETCH(bool, connected);

    SimServer sim;
    sim.setFraming(rtu ? SimServer::Framing::Rtu : SimServer::Framing::Mbap);
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    const QByteArray probe = hex("010300010001");
    // Injected after the connection is up; the probe spends it, so pendingFaults() reads 0
    // afterwards.
    sim.injectFault(fault);
    s.write(rtu ? simWithCrc(probe) : mbap(probe));
    QCOMPARE(readReply(&s, expected).toHex(), expected.toHex());
    QCOMPARE(sim.pendingFaults(), 0);
    if (!connected) {
        // The server drops its side too, so its connection count returns to 0.
        QTRY_COMPARE_WITH_TIMEOUT(s.state(), QAbstractSocket::UnconnectedState, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(sim.connectionCount(), 0, 3000);
        return;
    }
    // Spent: the next request is answered normally.
    s.write(rtu ? simWithCrc(probe) : mbap(probe));
    const QByteArray good = rtu ? simWithCrc(hex("0103020100")) : mbap(hex("0103020100"));
    QCOMPARE(readUpTo(&s, good.size(), 3000).toHex(), good.toHex());
}

// The line protocol on raw bytes: replies, the instrument's refusals and
// silences, and the faults of the line protocol.
void TestSimServer::textLines_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<QByteArray>("expected");   // empty: silence
    // late(0) adds no delay, so rows using it expect the plain reply.
    const SimFault none = SimFault::late(0);
    QTest::newRow("identity") << "Fenwy-NTC-V2" << QByteArray("*IDN?\r\n") << none << QByteArray("NT8-V2-240101\r\n");
    QTest::newRow("line feed alone ends a line") << "Fenwy-HT" << QByteArray("*IDN?\n") << none
                                                 << QByteArray("HT19-240105\r\n");
    // Two channels asked, two fields in the reply.
    QTest::newRow("one field per channel") << "Fenwy-NTC-V2" << QByteArray("WIRE?(@1,3)\r\n") << none
                                           << QByteArray("4,4\r\n");
    QTest::newRow("setter") << "Fenwy-NTC-V2" << QByteArray("WIRE 2,3,(@1,3)\r\n") << none << QByteArray("SET OK\r\n");
    QTest::newRow("setter without the comma") << "Fenwy-NTC-V2" << QByteArray("WIRE 2,3(@1,3)\r\n") << none
                                              << QByteArray("ERROR\r\n");
    QTest::newRow("command of another model") << "Fenwy-HT" << QByteArray("WIRE?(@1)\r\n") << none
                                              << QByteArray("ERROR\r\n");
    QTest::newRow("channel beyond the model") << "Fenwy-NTC-V2" << QByteArray("WIRE?(@9)\r\n") << none
                                              << QByteArray("ERROR\r\n");
    // Over TCP the network setting gets no answer, while the baud setting is acknowledged.
    QTest::newRow("network address over TCP: no answer")
        << "Fenwy-VS" << QByteArray("SYST:NET:IP 10.0.0.9;255.0.0.0;4001\r\n") << none << QByteArray();
    QTest::newRow("baud rate over TCP") << "Fenwy-VS" << QByteArray("SYST:COMM:BAND 9600\r\n") << none
                                        << QByteArray("SET OK\r\n");
    QTest::newRow("ERROR") << "Fenwy-NTC-V2" << QByteArray("*IDN?\r\n") << SimFault::errorLine()
                           << QByteArray("ERROR\r\n");
    QTest::newRow("empty line") << "Fenwy-NTC-V2" << QByteArray("*IDN?\r\n") << SimFault::emptyLine()
                                << QByteArray("\r\n");
    QTest::newRow("a field more") << "Fenwy-NTC-V2" << QByteArray("WIRE?(@1,3)\r\n") << SimFault::fieldCount(1)
                                  << QByteArray("4,4,4\r\n");
    QTest::newRow("a field less") << "Fenwy-NTC-V2" << QByteArray("WIRE?(@1,3)\r\n") << SimFault::fieldCount(-1)
                                  << QByteArray("4\r\n");
    QTest::newRow("two lines in one chunk") << "Fenwy-NTC-V2" << QByteArray("*IDN?\r\n") << SimFault::twoLines()
                                            << QByteArray("NT8-V2-240101\r\nNT8-V2-240101\r\n");
    // onCommand limits the fault to WIRE commands, so *IDN? is answered normally.
    QTest::newRow("fault on another command") << "Fenwy-NTC-V2" << QByteArray("*IDN?\r\n")
                                              << SimFault::errorLine().onCommand("WIRE")
                                              << QByteArray("NT8-V2-240101\r\n");
}

void TestSimServer::textLines()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, request);
    QFETCH(SimFault, fault);
    QFETCH(QByteArray, expected);
    SimTextServer sim(model);
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    sim.injectFault(fault);
    s.write(request);
    QCOMPARE(readReply(&s, expected), expected);
    // lines() logs each received line without its line ending, whether answered or not.
    QTRY_COMPARE(sim.lines(), QStringList{QString::fromLatin1(request).remove('\r').remove('\n')});
}

void TestSimServer::faultSelectionAndCounts()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    const QByteArray read = simWithCrc(hex("010300010001"));
    const QByteArray write = simWithCrc(hex("0110000a00010200" "00"));
    const QByteArray readReply = simWithCrc(hex("0103020100"));
    const QByteArray writeReply = simWithCrc(hex("0110020000"));

    // Only writes, after letting one through, twice.
    sim.injectFault(SimFault::noReply(2).onFunction(0x10).after(1));
    s.write(write);
    QCOMPARE(readUpTo(&s, writeReply.size(), 3000), writeReply);
    s.write(read);
    QCOMPARE(readUpTo(&s, readReply.size(), 3000), readReply);
    s.write(write);
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    s.write(write);
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    s.write(write);
    QCOMPARE(readUpTo(&s, writeReply.size(), 3000), writeReply);

    // Only requests from one register.
    sim.injectFault(SimFault::noReply().onRegister(0x59));
    // onRegister(0x59) matches only a request starting at 0x0059, so this read at 0x0001 is
    // answered.
    s.write(read);
    QCOMPARE(readUpTo(&s, readReply.size(), 3000), readReply);
    s.write(simWithCrc(hex("010300590004")));
    QVERIFY(readUpTo(&s, 1, 300).isEmpty());
    QCOMPARE(sim.pendingFaults(), 0);

    // Permanent until cleared; faults combine.
    sim.injectFault(SimFault::exception(0x02, SimFault::Always));
    // Always faults stay after use and combine: exception 02 reported from unit 09.
    sim.injectFault(SimFault::wrongAddress(SimFault::Always, 0x09));
    for (int i = 0; i < 3; ++i) {
        s.write(read);
        QCOMPARE(readUpTo(&s, 5, 3000), simWithCrc(hex("098302")));
    }
    // Both Always faults are still pending after three uses.
    QCOMPARE(sim.pendingFaults(), 2);
    sim.clearFaults();
    s.write(read);
    QCOMPARE(readUpTo(&s, readReply.size(), 3000), readReply);
    // 5 + 2 + 3 + 1 = 11 requests, answered or not.
    QCOMPARE(sim.requestCount(), 11);
}

void TestSimServer::splitAndLateTiming()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    const QByteArray read = simWithCrc(hex("010300190040"));   // 64 registers
    // 64 registers give 128 bytes, plus 3 header bytes and 2 CRC bytes: 133.
    const int replySize = 3 + 128 + 2;

    // Late: nothing before the delay, all of it after.
    sim.injectFault(SimFault::late(300));
    QElapsedTimer t;
    t.start();
    s.write(read);
    // Nothing arrives in the first 150 ms of the 300 ms delay.
    QVERIFY(readUpTo(&s, 1, 150).isEmpty());
    QCOMPARE(readUpTo(&s, replySize, 3000).size(), replySize);
    // 290 rather than 300 leaves room for timer rounding.
    QVERIFY(t.elapsed() >= 290);

    // Split: pieces with gaps; the first wait sees only part of the reply.
    sim.injectFault(SimFault::split(40, 100));
    s.write(read);
    const QByteArray first = readUpTo(&s, 1, 3000);
    // On failure the message shows the size of the first piece.
    QVERIFY2(!first.isEmpty() && first.size() < replySize, QByteArray::number(first.size()));
    const QByteArray all = first + readUpTo(&s, replySize - first.size(), 3000);
    // replies() logs the whole reply as the simulator meant it.
    QCOMPARE(all, sim.replies().last());
    QCOMPARE(all, simWithCrc(hex("010380") + sim.registers().bytes(0x19, 64)));
}

void TestSimServer::laggingRepliesQueueBehindTheLateOne()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    const QByteArray first = simWithCrc(hex("010300010001"));
    const QByteArray second = simWithCrc(hex("010300020001"));
    const QByteArray firstReply = simWithCrc(hex("010302") + sim.registers().bytes(0x01, 1));
    const QByteArray secondReply = simWithCrc(hex("010302") + sim.registers().bytes(0x02, 1));

    // The second request is answered only after the late first one, and
    // both leave together, in order.
    sim.injectFault(SimFault::lagging(300));
    QElapsedTimer t;
    t.start();
    s.write(first);
    QVERIFY(readUpTo(&s, 1, 100).isEmpty());
    s.write(second);
    QVERIFY(readUpTo(&s, 1, 100).isEmpty());
    // Both replies are read as one run, the first request's reply first.
    QCOMPARE(readUpTo(&s, 2 * firstReply.size(), 3000), firstReply + secondReply);
    QVERIFY(t.elapsed() >= 290);

    // Once the queue is empty, replies come at once again.
    s.write(second);
    QCOMPARE(readUpTo(&s, secondReply.size(), 3000), secondReply);
}

void TestSimServer::closeMidReplyOverTcp()
{
    // The server keeps listening after a cut: a new connection is served.
    SimServer sim;
    QVERIFY(sim.startTcp());
    // A single fault: the first connection gets 3 bytes and is cut, the second gets all 7.
    sim.injectFault(SimFault::closeMidReply());
    for (int round = 0; round < 2; ++round) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
        QVERIFY(s.waitForConnected(2000));
        s.write(simWithCrc(hex("010300010001")));
        const QByteArray got = readUpTo(&s, 7, 3000);
        // The server goes on listening after the cut.
        QCOMPARE(got.size(), round == 0 ? 3 : 7);
    }
    sim.stop();
    // stop() releases the port; port() then reads 0.
    QCOMPARE(sim.port(), quint16(0));
}

// A client that sends a request and resets its connection at once: the
// simulator's reply meets the reset, the link ends while its request is
// still being answered, and the simulator goes on serving.
void TestSimServer::clientResetsAfterItsRequest()
{
    SimServer sim;
    QVERIFY(sim.startTcp());
    const QByteArray request = simWithCrc(hex("010300010001"));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(sim.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Each round opens a raw socket, sends the probe and resets the connection, 300 times over.
    for (int round = 0; round < 300; ++round) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        QVERIFY(::connect(fd, reinterpret_cast<const sockaddr *>(&to), sizeof to) == 0);
        // Plain sockets are used because the reset needs SO_LINGER set to zero before close().
        QCOMPARE(::send(fd, request.constData(), size_t(request.size()), 0), ssize_t(request.size()));
        // Lingering for no time: close() resets the connection.
        const linger reset{1, 0};
        QVERIFY(::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset) == 0);
        ::close(fd);
    }
    // Every reset connection must be dropped by the server; 300 of them get up to 30 s.
    QTRY_COMPARE_WITH_TIMEOUT(sim.connectionCount(), 0, 30000);
    QTcpSocket s;
    s.connectToHost(QStringLiteral("127.0.0.1"), sim.port());
    QVERIFY(s.waitForConnected(2000));
    s.write(request);
    // A normal client is still served after all the resets.
    QCOMPARE(readUpTo(&s, 7, 3000).toHex(), simWithCrc(hex("0103020100")).toHex());
}

void TestSimServer::ptyPair()
{
    SimServer sim;
    QVERIFY2(sim.startPty(), qPrintable(sim.errorString()));
    const QString path = sim.ptyPath();
    // The path of the driver's end, which socat creates.
    QVERIFY(QFileInfo::exists(path));

    for (int round = 0; round < 2; ++round) {   // the pair survives a reopen
        QSerialPort port(path);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        // Each round sends a probe to unit 00 and an identity read whose split reply must arrive
        // whole: two requests per round.
        port.write(simWithCrc(hex("000300010001")));
        QCOMPARE(readUpTo(&port, 7, 3000).toHex(), simWithCrc(hex("0103020100")).toHex());
        sim.injectFault(SimFault::split(2, 20));
        port.write(simWithCrc(hex("010300110005")));
        QCOMPARE(readUpTo(&port, 15, 3000), simWithCrc(hex("01030a") + "ARV1240001"));
        port.close();
    }
    // 2 rounds × 2 requests.
    QCOMPARE(sim.requestCount(), 4);

    // Cutting mid-reply ends the pair like a pulled adapter.
    QSerialPort port(path);
    QVERIFY(port.open(QIODevice::ReadWrite));
    sim.injectFault(SimFault::closeMidReply());
    port.write(simWithCrc(hex("010300010001")));
    // Only 3 bytes arrive before the cut.
    QCOMPARE(readUpTo(&port, 7, 1500).size(), 3);
    // The simulator clears its path once the pair has ended.
    QTRY_VERIFY_WITH_TIMEOUT(sim.ptyPath().isEmpty(), 3000);
    port.close();
    // The driver's end disappears only after the port is closed.
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(path), 3000);

    // stop() ends socat: the driver's end disappears.
    QVERIFY(sim.startPty());
    const QString second = sim.ptyPath();
    QVERIFY(QFileInfo::exists(second));
    sim.stop();
    // stop() clears the path at once; the file goes a little later.
    QVERIFY(sim.ptyPath().isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(second), 3000);
}

void TestSimServer::ptyAnswersOnlyAtItsBaudRate()
{
    SimServer sim;
    // 1234 is refused as a rate; 4800 is accepted.
    QVERIFY(!sim.setBaudRate(1234));
    QVERIFY(sim.setBaudRate(4800));
    QCOMPARE(sim.baudRate(), 4800);
    if (!sim.startPty())
        QSKIP("socat pty pair not available");
    const QByteArray probe = simWithCrc(hex("010300010001"));
    const QByteArray reply = simWithCrc(hex("0103020100"));
    // The line speed is the one the opener of the driver's end sets.
    for (int baud : {9600, 4800, 115200, 4800}) {
        // Only the rounds at 4800 are answered; the others are heard and left silent.
        QSerialPort port(sim.ptyPath());
        port.setBaudRate(baud);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        port.write(probe);
        QCOMPARE(readReply(&port, baud == 4800 ? reply : QByteArray()).toHex(),
                 (baud == 4800 ? reply : QByteArray()).toHex());
    }
    QCOMPARE(sim.requestCount(), 4); // heard, answered or not

    // Set while the pty runs; 0 answers at any speed again.
    sim.clearRequests();
    // 0 means any speed, so an opening at 1200 is answered.
    QVERIFY(sim.setBaudRate(0));
    QSerialPort port(sim.ptyPath());
    port.setBaudRate(1200);
    QVERIFY(port.open(QIODevice::ReadWrite));
    port.write(probe);
    QCOMPARE(readReply(&port, reply).toHex(), reply.toHex());
    port.close();
    // A rate changed while the pty runs applies to the next opening.
    QVERIFY(sim.setBaudRate(2400));
    port.setBaudRate(2400);
    QVERIFY(port.open(QIODevice::ReadWrite));
    port.write(probe);
    QCOMPARE(readReply(&port, reply).toHex(), reply.toHex());
}

void TestSimServer::daqSimExecutable()
{
    // The binary is found through DAQ_BINARY_DIR, and the test is skipped when it is not there.
    const QString exe = qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/tests/sim/daq-sim");
    if (!QFileInfo::exists(exe))
        QSKIP("daq-sim is not built next to this test");

    QProcess list;
    list.start(exe, {QStringLiteral("--list")});
    QVERIFY(list.waitForFinished(5000));
    QCOMPARE(list.exitCode(), 0);
    const QByteArray listed = list.readAllStandardOutput();
    // The list must name each of the models below too.
    QVERIFY(listed.contains(Arvel::Model12Ntc4Rh));
    for (const char *model : {"PellorJ", "SovikA", "SovikB", "SovikC", "SovikD", "Dovrel-NTC", "Dovrel-RTD"})
        QVERIFY2(listed.contains(model), model);

    QProcess bad;
    bad.start(exe, {QStringLiteral("--model"), QStringLiteral("nope")});
    QVERIFY(bad.waitForFinished(5000));
    QVERIFY(bad.exitCode() != 0);
    // An unknown model exits nonzero with this message on stderr.
    QVERIFY(bad.readAllStandardError().contains("unknown model"));

    // Serves on the port it prints, under the address given, with live
    // values, and ends cleanly on SIGTERM taking socat with it.
    for (const QString &link : {QStringLiteral("--tcp"), QStringLiteral("--pty")}) {
        QProcess sim;
        QStringList args{QStringLiteral("--model"), QString::fromLatin1(Arvel::Model12Ntc4Rh),
                         QStringLiteral("--address"), QStringLiteral("0B")};
        args << link;
        // "--tcp 0" asks for a free port. The printed line gives host and port as words 1 and 2.
        if (link == QLatin1String("--tcp"))
            args << QStringLiteral("0");
        sim.start(exe, args);
        QVERIFY(sim.waitForStarted(5000));
        // The first line on stdout is the link line, which main flushes before serving.
        QTRY_VERIFY_WITH_TIMEOUT(sim.canReadLine(), 5000);
        const QList<QByteArray> words = sim.readLine().trimmed().split(' ');
        std::unique_ptr<QIODevice> dev;
        if (link == QLatin1String("--tcp")) {
            QCOMPARE(words.value(0), QByteArray("tcp"));
            auto *s = new QTcpSocket;
            dev.reset(s);
            s->connectToHost(QString::fromLatin1(words.value(1)), quint16(words.value(2).toUInt()));
            QVERIFY(s->waitForConnected(3000));
        } else {
            QCOMPARE(words.value(0), QByteArray("pty"));
            auto *p = new QSerialPort(QString::fromLatin1(words.value(1)));
            dev.reset(p);
            QVERIFY2(p->open(QIODevice::ReadWrite), qPrintable(p->errorString()));
        }
        dev->write(simWithCrc(hex("000300010001")));
        // Unit 00 is answered from 0B, the address given, with its address register reading 0B 00.
        QCOMPARE(readUpTo(dev.get(), 7, 3000).toHex(), simWithCrc(hex("0B03020B00")).toHex());
        dev->write(simWithCrc(hex("0B0300190004")));
        const QByteArray value = readUpTo(dev.get(), 13, 3000);
        QCOMPARE(value.size(), 13);
        SimRegisters r(4);
        r.setBytes(0, value.mid(3, 8));
        // Live values have moved channel 1 off its default by more than 1e-9.
        QVERIFY(qAbs(r.float64(0) - SimModels::defaultReading(SimBlock::Quantity::Temperature, 1)) > 1e-9);
        dev.reset();
        sim.terminate();
        // SIGTERM goes through onSignal and quit(), so the exit is normal with code 0, and socat
        // goes with the server.
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        if (link == QLatin1String("--pty"))
            QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(QString::fromLatin1(words.value(1))), 3000);
    }
}

void TestSimServer::daqSimBench()
{
    const QString exe = qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/tests/sim/daq-sim");
    if (!QFileInfo::exists(exe))
        QSKIP("daq-sim is not built next to this test");

    QProcess bad;
    bad.start(exe, {QStringLiteral("--bench"), QStringLiteral("Arvel-TC")});
    QVERIFY(bad.waitForFinished(5000));
    QVERIFY(bad.exitCode() != 0);
    // main builds this text by joining SimBench::models() with " or ".
    QVERIFY(bad.readAllStandardError().contains("--bench takes Arvel-RTD or Arvel"));

    // Both ends printed; the dry block's set point moves its reference and
    // the collector's Pt100 resistances.
    QProcess sim;
    sim.start(exe, {QStringLiteral("--bench"), QStringLiteral("Arvel-RTD"), QStringLiteral("--speed"),
                    QStringLiteral("50")});
    QVERIFY(sim.waitForStarted(5000));
    QMap<QByteArray, QList<QByteArray>> ends;
    QElapsedTimer started;
    started.start();
    // Lines are read for up to 5 s until both a "collector" and a "source" line have arrived;
    // other lines are skipped.
    while (ends.size() < 2 && started.elapsed() < 5000) {
        if (!sim.canReadLine() && !sim.waitForReadyRead(100))
            continue;
        while (sim.canReadLine()) {
            const QList<QByteArray> words = sim.readLine().trimmed().split(' ');
            if (words.value(0) == "collector" || words.value(0) == "source")
                ends.insert(words.value(0), words);
        }
    }
    QCOMPARE(ends.value("collector").mid(0, 3), (QList<QByteArray>{"collector", "Arvel-RTD", "tcp"}));
    // Without --source the bench uses Velko on TCP.
    QCOMPARE(ends.value("source").mid(0, 3), (QList<QByteArray>{"source", "Velko", "tcp"}));

    QTcpSocket source;
    source.connectToHost(QStringLiteral("127.0.0.1"), quint16(ends.value("source").value(4).toUInt()));
    QVERIFY(source.waitForConnected(3000));
    // Turns the output on and sets the point to 40.
    source.write("OUTP:STAT 1\r\ns 40\r\n");
    QByteArray reference;
    QElapsedTimer timer;
    timer.start();
    // With --speed 50 the block settles quickly; it is polled for up to 10 s until it reads
    // exactly 40.0000.
    while (reference != "40.0000\r\n" && timer.elapsed() < 10000) {
        source.write("READ?\r\n");
        reference = readUpTo(&source, 9, 1000);
        QThread::msleep(20);
    }
    QCOMPARE(reference, QByteArray("40.0000\r\n"));

    QTcpSocket collector;
    collector.connectToHost(QStringLiteral("127.0.0.1"), quint16(ends.value("collector").value(4).toUInt()));
    QVERIFY(collector.waitForConnected(3000));
    QThread::msleep(50); // the registers follow within milliseconds
    // Reads four registers at 0x0059 as a double.
    collector.write(simWithCrc(hex("010300590004")));
    const QByteArray value = readUpTo(&collector, 13, 3000);
    QCOMPARE(value.size(), 13);
    SimRegisters r(4);
    r.setBytes(0, value.mid(3, 8));
    // The collector's reading follows the source: the resistance that CVDResistance gives for 40
    // degC.
    QCOMPARE(r.float64(0), TemperatureFunctions::CVDResistance(40.0));

    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    // Ends with code 0 after SIGTERM, as in the single-model case.
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestSimServer)
#include "tst_simserver.moc"
