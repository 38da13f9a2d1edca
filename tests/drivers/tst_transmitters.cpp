// What the transmitters and precision thermometers do beyond the contract
// every model keeps (tst_conformance runs each of them end to end over TCP,
// a pty and Modbus TCP framing): the Modbus device identification of
// PellorJ and SovikD/B against the simulator's variants in both framings,
// PellorJ's single-register writes and probe, the Sovik code bytes, wiring
// and enable masks, the coefficient blocks and the Dovrel thermometers'
// reader, channel and settings rules.
#include "DriverRig.h"
#include "DovrelConstants.h"
#include "ModbusFraming.h"
#include "PellorCollections.h"
#include "PellorConstants.h"
#include "SimModbus.h"
#include "SovikConstants.h"
#include "StoredWords.h"
#include "TransmitterCollections.h"

// Registered so that the echo-rule table can carry a SimFault column through QTest::addColumn and
// QFETCH.
Q_DECLARE_METATYPE(SimFault)

using namespace Words;

namespace {

// Reply timeouts, retry pauses and setting pauses run this many times
// faster; moderately, so that a pty on a loaded machine still answers in time.
constexpr double kSpeedUp = 10.0;

// Asks the Pellor factory first and falls back to the transmitter factory. The result is null when
// neither knows the model, or when the collection it builds is no ModuleCollection, because
// qobject_cast then yields null.
ModuleCollection *driverFor(const QString &model)
{
    Collection *c = PellorModels::create(model);
    if (!c)
        c = TransmitterModels::create(model);
    return qobject_cast<ModuleCollection *>(c);
}

// Pairs the simulator of one model with a driver of a possibly different model. The identification
// and identity tables rely on this to check that a driver refuses a transmitter it is not made
// for.
struct Rig : DriverRig<ModuleCollection>
{
    // The driver of `driverModel` (default: the simulated model itself).
    explicit Rig(const QString &model, const QString &driverModel = QString())
        : DriverRig(model, driverFor(driverModel.isEmpty() ? model : driverModel))
    {
    }
};

// Callers pass only the body (unit, function and data in hex). simWithCrc turns it into the reply
// the fault hands back whole, e.g. "010600090005" for an echo of register 0009 holding 0005.
QByteArray rtuReply(const char *hex)
{
    return simWithCrc(QByteArray::fromHex(hex));
}

// An identification reply of unit 01 as the bytes of `kind`'s framing.
QByteArray identificationFrame(const QByteArray &objects, int count, bool mbap)
{
    // The fixed header of a function 2B / MEI 0E identification reply for unit 01. The object
    // count byte and the objects follow it, and the same body is then wrapped in MBAP or RTU
    // framing so the raw reply matches the link under test.
    QByteArray body = QByteArray::fromHex("012B0E01010000");
    body.append(char(count)).append(objects);
    return mbap ? Modbus::TcpFraming().frame(body) : Modbus::RtuFraming().frame(body);
}

// One identification object: its id byte, a length byte taken from the value's size, then the
// value. The length-past-end case builds its product object by hand so that the length byte can
// claim more than follows.
QByteArray object(int id, const QByteArray &value)
{
    QByteArray o;
    o.append(char(id)).append(char(value.size())).append(value);
    return o;
}

// Concatenates each double's little-endian hex from DoubleToHexLE, upper-cased so that it compares
// directly with the upper-case request bodies.
QString hexDoubles(const QList<double> &values)
{
    QString out;
    for (double v : values)
        out += Collection::DoubleToHexLE(v).toUpper();
    return out;
}

// Four upper-case hex digits, zero-padded, e.g. 200 gives "00C8". It spells a register address
// inside an expected write body.
QString hex4(int value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

// The text form the drivers are expected to give coefficients: 12 digits after the point with an
// upper-case exponent, e.g. 2.0 gives "2.000000000000E+00".
QString e12(double v)
{
    return QString::number(v, 'E', 12);
}

// Collects each channel's Range in list order, so that the function names can be compared as one
// list.
QStringList ranges(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << c.Range;
    return out;
}

// Collects each channel's Wire in list order. The test calls it as ::wires because a local
// QStringList named wires hides it.
QStringList wires(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << c.Wire;
    return out;
}

// Collects the channel numbers in list order, which shows both which channels a driver kept and in
// what order.
QList<int> numbers(const QList<Struct_Channel> &channels)
{
    QList<int> out;
    for (const Struct_Channel &c : channels)
        out << c.channel;
    return out;
}

// Takes the first type the driver offers for channel n and, unless one is given, the first wire
// that type offers. value(0) gives an empty string on an empty list, so a channel the model lacks
// (e.g. SovikC channel 5) yields a record with no type, which SetChannels refuses with Type Error.
Struct_Channel record(Collection &dev, int n, const QString &range, const QString &wire = QString(),
                      const QString &unit = Unit::Celsius)
{
    const QString type = dev.GetTypeList(n).value(0);
    return makeChannel(n, type, range, wire.isEmpty() ? dev.GetWireList(type).value(0) : wire, unit);
}

// Each value names one change to the simulator's identification, or one fault on function 2B. It
// travels through the data table as an int.
enum Variant {
    Good,
    FourObjects,
    TwoObjects,
    OtherVendor,
    OtherProduct,
    LongRevision,
    ShortRevision,
    Split,
    BadCrc,
    NotAnswered,
    LengthPastEnd,
};

} // namespace

class TstTransmitters : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every test function, so all rigs run with the same speed-up.
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void identification_data();
    void identification();
    void pellorJProbe_data();
    void pellorJProbe();
    void pellorJSingleRegisterWrites();
    void pellorJEchoRules_data();
    void pellorJEchoRules();
    void pellorJChannelsWithoutTraffic();
    void sovikIdentity_data();
    void sovikIdentity();
    void sovikCodesRead_data();
    void sovikCodesRead();
    void sovikChannelsWritten();
    void sovikOneChannel();
    void coefficientBlocks();
    void dovrelOpenAndReader();
    void dovrelChannelsAndScan();
    void dovrelCoefficients();
    void settingsRefusedBeforeAnyFrame_data();
    void settingsRefusedBeforeAnyFrame();
};

// ---- Device identification ------------------------------------------------------------

void TstTransmitters::identification_data()
{
    QTest::addColumn<QString>("sim");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("kind");
    // Kept as an int because Variant is not registered as a metatype; identification() casts it
    // back.
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("opens");

    // Each of these variants runs for PellorJ over tcp and for SovikD over tcp and over mbap; pty
    // and SovikB get only the rows added after the loop.
    const struct
    {
        const char *name;
        Variant variant;
        bool opens;
    } variants[] = {
        {"good", Good, true},
        {"four objects", FourObjects, false},
        {"two objects", TwoObjects, false},
        {"another vendor", OtherVendor, false},
        {"another product code", OtherProduct, false},
        {"a 40-byte revision", LongRevision, true},
        {"a 4-byte revision", ShortRevision, true},
        {"reply in pieces", Split, true},
        {"bad check", BadCrc, false},
        {"function not known", NotAnswered, false},
        {"object lengths past the frame", LengthPastEnd, false},
    };
    for (const auto &v : variants) {
        QTest::addRow("PellorJ tcp: %s", v.name) << "PellorJ" << "" << "tcp" << int(v.variant) << v.opens;
        QTest::addRow("SovikD tcp: %s", v.name) << "SovikD" << "" << "tcp" << int(v.variant) << v.opens;
        QTest::addRow("SovikD mbap: %s", v.name) << "SovikD" << "" << "mbap" << int(v.variant) << v.opens;
    }
    QTest::newRow("PellorJ pty: good") << "PellorJ" << "" << "pty" << int(Good) << true;
    QTest::newRow("PellorJ pty: reply in pieces") << "PellorJ" << "" << "pty" << int(Split) << true;
    QTest::newRow("SovikD pty: good") << "SovikD" << "" << "pty" << int(Good) << true;
    QTest::newRow("SovikB tcp: good") << "SovikB" << "" << "tcp" << int(Good) << true;
    QTest::newRow("SovikB mbap: good") << "SovikB" << "" << "mbap" << int(Good) << true;
    // One model's transmitter is not another's.
    QTest::newRow("SovikD driver, SovikB transmitter")
        << "SovikB" << "SovikD" << "tcp" << int(Good) << true;   // same product list
    // The PellorJ driver must refuse a SovikD transmitter, and is expected to give its own
    // "Version Error" message.
    QTest::newRow("PellorJ driver, SovikD transmitter") << "SovikD" << "PellorJ" << "tcp" << int(Good) << false;
}

void TstTransmitters::identification()
{
    QFETCH(QString, sim);
    QFETCH(QString, driver);
    QFETCH(QString, kind);
    QFETCH(int, variant);
    QFETCH(bool, opens);

    Rig rig(sim, driver);
    START_DRIVER_RIG(rig, kind);
    const bool mbap = kind == QLatin1String("mbap");
    // The failure message and the expected request order depend on the driver's family, not the
    // simulator's, so the choice falls to the driver model when one is given.
    const bool pellor = (driver.isEmpty() ? sim : driver) == QLatin1String("PellorJ");
    // The identification is changed on a copy and set back before Open, so every variant is in
    // place before the first frame.
    SimIdentification id = rig.sim.identification();
    switch (Variant(variant)) {
    case FourObjects: id.objects = 4; break;
    case TwoObjects: id.objects = 2; break;
    case OtherVendor: id.vendor = "VESKO"; break;
    // Uses the other family's product code, so the product mismatches whichever driver is in use.
    case OtherProduct: id.product = pellor ? "SVD401" : "PLJ04"; break;
    case LongRevision: id.revision = QByteArray(40, 'r'); break;
    case ShortRevision: id.revision = "V1.0"; break;
    // Only function 2B replies are delivered in pieces; the driver must join them and still open.
    case Split: rig.sim.injectFault(SimFault::split(3, 5).onFunction(0x2B)); break;
    case BadCrc: rig.sim.injectFault(SimFault::corruptCheck().onFunction(0x2B)); break;
    // The "function not known" row clears the vendor; Open is expected to fail.
    case NotAnswered: id.vendor.clear(); break;
    case LengthPastEnd:
        // The product object claims 48 bytes where 5 follow; the frame's
        // own check is good.
        rig.sim.injectFault(SimFault::rawReply(identificationFrame(
            object(0, id.vendor) + QByteArray(1, char(1)) + QByteArray(1, char(48)) + id.product
                + object(2, id.revision), 3, mbap)).onFunction(0x2B));
        break;
    case Good: break;
    }
    // The raw-reply case replaces the 2B reply outright, so for it this identification only
    // matters to other reads.
    rig.sim.setIdentification(id);

    // A sentinel: if the assertion fails, its message shows whether Open wrote anything into
    // result at all.
    QString result = QStringLiteral("untouched");
    QVERIFY2(rig.open(&result) == opens, qPrintable(result));
    const QString identity = QString::fromLatin1(rig.sim.model().identity);
    if (!opens) {
        // The two families report a refused identification differently: PellorJ with "Version
        // Error", the other maker with "Device Mode Error".
        QCOMPARE(result, pellor ? QString("Version Error") : QString("Device Mode Error"));
        // After a refusal the device must end up closed; this polls for up to 5000 ms rather than
        // checking once.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dev->IsOpen(), 5000);
        return;
    }
    // On success Open's result text is the simulator's identity.
    QCOMPARE(result, identity);
    // Only the mbap link takes the driver out of RTU mode; tcp and pty both carry RTU framing.
    QCOMPARE(rig.dev->isRtuMode(), !mbap);
    // PellorJ asks for the identification before the identity, the
    // transmitters of the other maker after it.
    const QString probe = pellor ? "000300000001" : "000300010001";
    const QString identityRead = pellor ? "010300100005" : "010300110005";
    const QStringList order = pellor ? QStringList{probe, "012B0E0100", identityRead}
                                     : QStringList{probe, identityRead, "012B0E0100"};
    if (!mbap)
        QCOMPARE(rig.bodies(), order);

    QString serial, version, address, baud, ip, mask, port, filter;
    // The serial is the identity and the version is the identification's revision, so the 40-byte
    // and 4-byte revisions must come back whole.
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, identity);
    QCOMPARE(version, QString::fromLatin1(id.revision));
}

// ---- PellorJ ----------------------------------------------------------------------------

void TstTransmitters::pellorJProbe_data()
{
    QTest::addColumn<int>("simAddress");
    QTest::addColumn<bool>("unitZero");
    QTest::addColumn<QString>("learnt");
    QTest::addColumn<QStringList>("bodies");
    // The simulator sits at unit 2A but answers unit 00. The driver takes the address from the low
    // byte of register 0 and sends the identification and identity reads to 2A.
    QTest::newRow("address from the low byte of register 0")
        << 0x2A << true << "2A" << QStringList{"000300000001", "2A2B0E0100", "2A0300100005"};
    // With unit 00 unanswered, the driver repeats the probe at unit 01 and learns 01 from that
    // reply; four requests instead of three.
    QTest::newRow("unit 00 silent: unit 01 next")
        << 0x01 << false << "01"
        << QStringList{"000300000001", "010300000001", "012B0E0100", "010300100005"};
}

void TstTransmitters::pellorJProbe()
{
    QFETCH(int, simAddress);
    QFETCH(bool, unitZero);
    QFETCH(QString, learnt);
    QFETCH(QStringList, bodies);
    Rig rig("PellorJ");
    // Set before start so that the very first probe meets them.
    rig.sim.setAddress(quint8(simAddress));
    rig.sim.setAnswersUnitZero(unitZero);
    QVERIFY(rig.start("tcp"));
    QVERIFY(rig.open());
    QCOMPARE(rig.dev->getModuleAddress(), learnt);
    QCOMPARE(rig.bodies(), bodies);
}

// Baud, filter and address go out one register at a time with function 06,
// the value big-endian; the next Open learns the new address.
void TstTransmitters::pellorJSingleRegisterWrites()
{
    Rig rig("PellorJ");
    QVERIFY(rig.openTcp());
    // PellorJ has no IP, mask or port, so the caller's values are expected back unchanged, while
    // address, baud and filter report the defaults 01, 9600 and 0.
    QString serial, version, address, baud, ip = "ip", mask = "mask", port = "port", filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({address, baud, filter, ip, mask, port}),
             QStringList({"01", "9600", "0", "ip", "mask", "port"}));

    // Cleared so that bodies() shows only the writes that SetParameters sends.
    rig.sim.clearRequests();
    QString message;
    // Worked through: "2A" goes to register 0000 as 002A, 19200 to register 0001 as baud index 4,
    // filter 10 to register 0009 as 000A. IP, mask and port are not written.
    QVERIFY2(rig.dev->SetParameters("2A", "19200", "10.0.0.1", "255.0.0.0", "80", "10", message),
             qPrintable(message));
    QCOMPARE(rig.bodies(), QStringList({"01060000002A", "010600010004", "01060009000A"}));
    QCOMPARE(rig.sim.registers().raw(Pellor::RegAddressJ), quint16(0x002A));
    QCOMPARE(rig.sim.registers().raw(Pellor::RegBaudIndexJ), quint16(4));
    QCOMPARE(rig.sim.registers().raw(Pellor::RegFilterIndexJ), quint16(10));

    // The simulator restarts between Close and Open; the probe then reads 2A from register 0 and
    // later requests use that address.
    QVERIFY(rig.dev->Close());
    rig.sim.restart();
    QVERIFY(rig.open());
    QCOMPARE(rig.dev->getModuleAddress(), QString("2A"));
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({address, baud, filter}), QStringList({"2A", "19200", "10"}));
}

// A function-06 write counts only when the whole request comes back.
void TstTransmitters::pellorJEchoRules_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<bool>("written");
    // How many times the filter write body was sent, i.e. the attempts the driver made.
    QTest::addColumn<int>("requests");
    // Three identical filter writes mean the driver tries three times before it gives up. The last
    // row stops after two because the second echo is good.
    QTest::newRow("echo of another value")
        << SimFault::rawReply(rtuReply("010600090005"), SimFault::Always) << false << 3;
    QTest::newRow("echo of another register")
        << SimFault::rawReply(rtuReply("01060001000A"), SimFault::Always) << false << 3;
    QTest::newRow("every echo with a bad check") << SimFault::corruptCheck(SimFault::Always) << false << 3;
    QTest::newRow("every echo cut short") << SimFault::truncated(SimFault::Always) << false << 3;
    QTest::newRow("echo one byte long")
        << SimFault::trailingBytes(QByteArray(1, '\0'), SimFault::Always) << false << 3;
    QTest::newRow("an exception") << SimFault::exception(0x02, SimFault::Always) << false << 3;
    QTest::newRow("one bad echo, then a good one") << SimFault::corruptCheck(1) << true << 2;
}

void TstTransmitters::pellorJEchoRules()
{
    QFETCH(SimFault, fault);
    QFETCH(bool, written);
    QFETCH(int, requests);
    Rig rig("PellorJ");
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    // The fault is limited to function 06 on the filter register, so the address and baud writes
    // still succeed.
    rig.sim.injectFault(fault.onFunction(0x06).onRegister(Pellor::RegFilterIndexJ));
    // Address and baud as they are: only the filter write meets the fault.
    QString message;
    QCOMPARE(rig.dev->SetParameters("01", "9600", "", "", "", "10", message), written);
    const QStringList bodies = rig.bodies();
    // Counts only the filter write, not the whole request list.
    QCOMPARE(bodies.count("01060009000A"), requests);
}

// PellorJ's channels are fixed: GetChannels builds them and SetChannels
// only checks them; neither sends a frame. The scan reads up to the
// highest channel asked for and hands the values back in list order.
void TstTransmitters::pellorJChannelsWithoutTraffic()
{
    Rig rig("PellorJ");
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();

    QList<Struct_Channel> channels;
    // An empty list is filled with all four fixed channels.
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(numbers(channels), QList<int>({1, 2, 3, 4}));
    for (const Struct_Channel &c : qAsConst(channels)) {
        QCOMPARE(QStringList({c.Type, c.Range, c.Wire, c.Unit}),
                 QStringList({Type::Thermistor, Function::RT, Wire::Auto, Unit::Celsius}));
    }
    // A non-empty list keeps the caller's channels, their order (3 before 1) and their units; only
    // the other fields are filled in.
    channels = {makeChannel(3, "", "", "", Unit::Ohm), makeChannel(1, "", "", "", Unit::Celsius)};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(numbers(channels), QList<int>({3, 1}));
    QCOMPARE(channels[0].Unit, QString(Unit::Ohm));

    QString message;
    // Records built from the driver's own type list pass.
    QVERIFY(rig.dev->SetChannels({record(*rig.dev, 1, Function::RT), record(*rig.dev, 2, Function::RT)}, message));
    // refusedChannels returns the refusal message. It reads "channel:Type Error" with a full-width
    // exclamation mark, which must match exactly.
    QCOMPARE(rig.refusedChannels({makeChannel(1, Type::Platinum, Function::RT, Wire::Auto, Unit::Celsius)}),
             QString("1:Type Error！"));
    // Nothing so far, Get or Set, put a frame on the line.
    QCOMPARE(rig.sim.requestCount(), 0);

    SimRegisters &regs = rig.sim.registers();
    // Channel 1 in Celsius reads the value block; channel 3 in ohms reads the resistance block two
    // doubles (8 registers) past its base.
    regs.setFloat64(Pellor::RegValueBaseJ, 21.5);
    regs.setFloat64(Pellor::RegResistanceBaseJ + 8, 9876.5);
    // The list is {3 in Ω, 1 in °C}, so the scan covers channels up to 3.
    QVERIFY(rig.dev->SetCollect(Speed::Standard, 1.0, channels));
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>({9876.5, 21.5}));
    // Both reads fetch 0x0C = 12 registers, i.e. three 4-register doubles, enough for channel 3.
    // The values come back in list order: 9876.5 for channel 3 first, then 21.5.
    QCOMPARE(rig.bodies(), QStringList({"01030018000C", "01030058000C"}));
}

// ---- Sovik -----------------------------------------------------------------------------

void TstTransmitters::sovikIdentity_data()
{
    QTest::addColumn<QString>("sim");
    QTest::addColumn<QString>("driver");
    // An empty identity leaves the simulator's own; otherwise it is written over the identity
    // registers before start.
    QTest::addColumn<QByteArray>("identity");   // empty: the model's
    QTest::addColumn<QString>("result");
    QTest::newRow("SovikC") << "SovikC" << "" << QByteArray() << "S1C2300117";
    // The SovikA simulator carries a SovikC-style identity, and its driver accepts it and returns
    // it as the result.
    QTest::newRow("SovikA identifies as SovikC") << "SovikA" << "" << QByteArray() << "S1C2300412";
    // Each refused row changes one position: the first character, the third, or the order of the
    // two letters.
    QTest::newRow("another family letter") << "SovikC" << "" << QByteArray("X1C2300117") << "ID Error";
    QTest::newRow("another type letter") << "SovikC" << "" << QByteArray("S1D2300117") << "ID Error";
    QTest::newRow("letter in the wrong place") << "SovikC" << "" << QByteArray("SC12300117") << "ID Error";
    // The SovikC driver refuses SovikD on the identity letters. The next row shows SovikD's driver
    // refusing SovikC only at the identification stage.
    QTest::newRow("SovikC driver, SovikD transmitter") << "SovikD" << "SovikC" << QByteArray() << "ID Error";
    // SovikD compares no letter: its identification does.
    QTest::newRow("SovikD driver, SovikC transmitter")
        << "SovikC" << "SovikD" << QByteArray() << "Device Mode Error";
    // The SovikD driver does not look at the identity text and returns it as given.
    QTest::newRow("SovikD, any identity") << "SovikD" << "" << QByteArray("0123456789") << "0123456789";
}

void TstTransmitters::sovikIdentity()
{
    QFETCH(QString, sim);
    QFETCH(QString, driver);
    QFETCH(QByteArray, identity);
    QFETCH(QString, result);
    Rig rig(sim, driver);
    if (!identity.isEmpty())
        rig.sim.registers().setText(Sovik::RegIdentity, identity, 5);
    QVERIFY(rig.start("tcp"));
    QString got;
    // Open is expected to succeed exactly when the expected result is not one of the "... Error"
    // texts.
    QCOMPARE(rig.open(&got), !result.endsWith(QLatin1String("Error")));
    QCOMPARE(got, result);
}

// A code byte a channel at 0x001D, 2-bit wiring codes in the first byte
// of 0x0019, the enable bits of the 64-bit mask.
void TstTransmitters::sovikCodesRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QByteArray>("wiring");
    QTest::addColumn<quint64>("mask");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("wires");
    QTest::addColumn<QList<int>>("channels");
    // Wiring byte 0x24 is 00 10 01 00 in binary. Read two bits a channel from the low end: channel
    // 1 00 two-wire, channel 2 01 three-wire, channel 3 10 four-wire, channel 4 00 two-wire.
    const QStringList w1234{Wire::Two, Wire::Three, Wire::Four, Wire::Two};
    // SovikC maps code 0 to Other, 1 to T(R), 2 to R(T), and 3 reads like 2. The FF bytes after
    // the first wiring byte change nothing.
    QTest::newRow("SovikC codes 0-3, wiring 24")
        << "SovikC" << QByteArray("0001020300000000") << QByteArray("24FFFF0000000000") << quint64(0xF)
        << QStringList{"Other", "T(R)", "R(T)", "R(T)"} << w1234 << QList<int>{1, 2, 3, 4};
    // The same codes on SovikD read PT, CVD, ITS90, ITS90.
    QTest::newRow("SovikD codes 0-3, wiring 24")
        << "SovikD" << QByteArray("0001020300000000") << QByteArray("2400000000000000") << quint64(0xF)
        << QStringList{"PT", "CVD", "ITS90", "ITS90"} << w1234 << QList<int>{1, 2, 3, 4};
    // Code FF reads like code 2, and wiring code 3 reads four-wire like 2.
    QTest::newRow("SovikD code FF, wiring 3 reads four-wire")
        << "SovikD" << QByteArray("FF00000000000000") << QByteArray("0300000000000000") << quint64(0x1)
        << QStringList{"ITS90"} << QStringList{Wire::Four} << QList<int>{1};
    // Mask bit 1 is clear, so channel 2 is left out. The mask's bits past the fourth yield no
    // extra channels, and wiring 0xAA (all 10) makes each channel four-wire.
    QTest::newRow("SovikC channel 2 disabled")
        << "SovikC" << QByteArray("0202020200000000") << QByteArray("AA00000000000000")
        << quint64(0xFFFFFFFFFFFFFFFDull) << QStringList{"R(T)", "R(T)", "R(T)"}
        << repeated(3, Wire::Four) << QList<int>{1, 3, 4};
}

void TstTransmitters::sovikCodesRead()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, codes);
    QFETCH(QByteArray, wiring);
    QFETCH(quint64, mask);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, wires);
    QFETCH(QList<int>, channels);
    Rig rig(model);
    QVERIFY(rig.openTcp());
    SimRegisters &regs = rig.sim.registers();
    // The codes are set after Open, so GetChannels must read them afresh rather than rely on
    // anything cached at Open.
    regs.setBytes(Sovik::RegFunctionCodes, QByteArray::fromHex(codes));
    regs.setBytes(Sovik::RegWiring, QByteArray::fromHex(wiring));
    regs.setU64(Sovik::RegEnableMask, mask);
    QList<Struct_Channel> list;
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(numbers(list), channels);
    QCOMPARE(ranges(list), functions);
    QCOMPARE(::wires(list), wires);
}

// SetChannels writes the listed channels' code bytes and wiring pairs,
// puts every other byte and bit back as read, and enables exactly the
// listed channels.
void TstTransmitters::sovikChannelsWritten()
{
    Rig rig("SovikC");
    QVERIFY(rig.openTcp());
    SimRegisters &regs = rig.sim.registers();
    // The bytes for channels the call does not list are given distinct values, so that a write
    // which clobbers them shows up.
    regs.setBytes(Sovik::RegFunctionCodes, QByteArray::fromHex("0101010155667788"));
    regs.setBytes(Sovik::RegWiring, QByteArray::fromHex("AA5A3CC30F0F1122"));
    // A successful SetChannels must leave the message untouched.
    QString message = "kept";
    QVERIFY2(rig.dev->SetChannels({record(*rig.dev, 1, Function::Other, Wire::Two),
                                   record(*rig.dev, 3, Function::RT, Wire::Three)},
                                  message),
             qPrintable(message));
    QCOMPARE(message, QString("kept"));
    // Eight bytes: channel 1's Other becomes 00, channel 3's RT becomes 02, and bytes 2, 4 and 5-8
    // stay as set.
    QCOMPARE(regs.bytes(Sovik::RegFunctionCodes, 4).toHex().toUpper(), QByteArray("0001020155667788"));
    // Channel 1 two-wire (00), channel 3 three-wire (01); 2 and 4 as read.
    QCOMPARE(regs.bytes(Sovik::RegWiring, 4).toHex().toUpper(), QByteArray("985A3CC30F0F1122"));
    // Only bits 0 and 2 are set: channels 1 and 3.
    QCOMPARE(regs.u64(Sovik::RegEnableMask), quint64(0x5));

    // The checks come in this order of messages: an Auto wire is refused on SovikC, ITS90 is not
    // among its ranges, channel 5 gets no type, and an empty list is refused outright.
    QCOMPARE(rig.refusedChannels({record(*rig.dev, 1, Function::RT, Wire::Auto)}), QString("1:Wire Error！"));
    QCOMPARE(rig.refusedChannels({record(*rig.dev, 2, Function::ITS90)}), QString("2:Range Error！"));
    QCOMPARE(rig.refusedChannels({record(*rig.dev, 5, Function::RT)}), QString("5:Type Error！"));
    QCOMPARE(rig.refusedChannels({}), QString("No Channel！"));

    // A write that fails stops the sequence with its own message.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).onRegister(Sovik::RegWiring));
    QVERIFY(!rig.dev->SetChannels({record(*rig.dev, 1, Function::RT, Wire::Four)}, message));
    QCOMPARE(message, QString("Set Wire Error！"));
}

// SovikA: one channel; its scan reads one double of each block asked for.
void TstTransmitters::sovikOneChannel()
{
    Rig rig("SovikA");
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.dev->GetChannelList(), QStringList{"1"});
    // Channel 2 is dropped because SovikA has only one; channel 1 keeps the caller's ohm unit.
    QList<Struct_Channel> list{makeChannel(1, "", "", "", Unit::Ohm), makeChannel(2, "", "", "", Unit::Ohm)};
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(numbers(list), QList<int>{1});
    QCOMPARE(list[0].Unit, QString(Unit::Ohm));
    rig.sim.registers().setFloat64(Sovik::RegValueBase, 25.125);
    rig.sim.registers().setFloat64(Sovik::RegResistanceBase, 10001.5);
    // With the unit Ω the scan reads the resistance block, one double of 4 registers at 0051.
    QVERIFY(rig.dev->SetCollect(Speed::Standard, 1.0, {record(*rig.dev, 1, Function::RT, Wire::Four, Unit::Ohm)}));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{10001.5});
    QCOMPARE(rig.bodies(), QStringList{"010300510004"});
    // The same channel in the default unit switches the scan to the value block.
    QVERIFY(rig.dev->SetCollect(Speed::Standard, 1.0, {record(*rig.dev, 1, Function::RT, Wire::Four)}));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{25.125});
}

// The coefficient blocks of the transmitters: SovikC A-D of six doubles,
// SovikD Rtp, A, B, C, A4, B4 with the range and current codes, PellorJ B0-B3.
void TstTransmitters::coefficientBlocks()
{
    {
        Rig rig("SovikC");
        QVERIFY(rig.openTcp());
        // Channel 2's block starts one stride past the base.
        const int reg2 = Sovik::RegCoefficientBase + Sovik::CoefficientStride;
        // 16 registers skip four 4-register doubles. SovikC shows only A-D, so this value never
        // reaches the record, and R0 onward read "0".
        rig.sim.registers().setFloat64(reg2 + 16, 7.0);   // the fifth double
        Struct_Channel c = record(*rig.dev, 2, Function::RT);
        QVERIFY(rig.dev->GetChannelParameter(c));
        // The simulator's coefficients for channel 2, in the e12 text form.
        QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6}),
                 QStringList({e12(2.0), e12(2.5), e12(2.25), e12(2.125), "0", "0", "0"}));
        c.A_C0 = "1.5";
        // An empty text is sent as 0.0.
        c.B_C1 = "";
        c.C_C2 = "-3e-4";
        c.D_C3 = "4";
        rig.sim.clearRequests();
        QVERIFY(rig.dev->SetChannelParameter(c));
        // Function 10 at channel 2's block, 0x18 = 24 registers, 0x30 = 48 bytes: all six doubles.
        // The last two are written as 0, overwriting the 7.0 set above.
        QCOMPARE(rig.bodies(), QStringList{"0110" + hex4(reg2) + "001830"
                                           + hexDoubles({1.5, 0.0, -3e-4, 4.0, 0.0, 0.0})});
        c.B_C1 = "x";
        // The whole write is refused when one field is not a number.
        QVERIFY(!rig.dev->SetChannelParameter(c));   // a text that is no number is refused
    }
    {
        Rig rig("SovikD");
        QVERIFY(rig.openTcp());
        Struct_Channel c = record(*rig.dev, 2, Function::ITS90);
        // SovikD has no D coefficient, so D_C3 must pass through unchanged.
        c.D_C3 = "as passed";
        QVERIFY(rig.dev->GetChannelParameter(c));
        QCOMPARE(c.R0_C4, e12(102.0));
        QCOMPARE(c.A_C0, e12(3.9083e-3));
        QCOMPARE(c.B4_C6, e12(-4.0e-5));
        QCOMPARE(c.D_C3, QString("as passed"));
        // Simulator: channel n's range code n - 1, current code 4 - n.
        QCOMPARE(c.Parameter1, QString("100Ω"));
        QCOMPARE(c.Parameter2, QString("10uA"));
        // GetChannelParameter sets the multiplier to 1.
        QCOMPARE(c.MX_B_M, 1.0f);

        c.R0_C4 = "100";
        c.A_C0 = "0.0039";
        c.B_C1 = "-5.8e-7";
        c.C_C2 = "0";
        c.A4_C5 = "1e-4";
        c.B4_C6 = "-2e-5";
        QVERIFY(rig.dev->SetChannelParameter(c));
        const int reg = Sovik::RegCoefficientBase + Sovik::CoefficientStride;
        // Six doubles, each 4 registers, in the order Rtp, A, B, C, A4, B4: Rtp at +0, A at +4, B4
        // at +20.
        QCOMPARE(rig.sim.registers().float64(reg), 100.0);
        QCOMPARE(rig.sim.registers().float64(reg + 4), 0.0039);
        QCOMPARE(rig.sim.registers().float64(reg + 20), -2e-5);

        // A range code that the wiring block cannot give: the record stays.
        rig.sim.injectFault(SimFault::noReply(SimFault::Always).onRegister(Sovik::RegWiring));
        Struct_Channel kept = record(*rig.dev, 1, Function::ITS90);
        // The range code comes with the wiring read; when that read fails, no field of the record
        // is filled in.
        QVERIFY(!rig.dev->GetChannelParameter(kept));
        QVERIFY(kept.R0_C4.isEmpty() && kept.Parameter1.isEmpty());
    }
    {
        Rig rig("PellorJ");
        QVERIFY(rig.openTcp());
        Struct_Channel c = record(*rig.dev, 4, Function::RT);
        c.A_C0 = "1";
        c.B_C1 = "2";
        c.C_C2 = "3";
        c.D_C3 = "4";
        rig.sim.clearRequests();
        QVERIFY(rig.dev->SetChannelParameter(c));
        // Channel 4's four doubles go out in one function-10 write at 00C8: 0x10 = 16 registers,
        // 0x20 = 32 bytes.
        QCOMPARE(rig.bodies(), QStringList{"011000C8001020" + hexDoubles({1, 2, 3, 4})});
        Struct_Channel back = record(*rig.dev, 4, Function::RT);
        QVERIFY(rig.dev->GetChannelParameter(back));
        // PellorJ has no R0 or parameter, so they read "0" and "NULL".
        QCOMPARE(QStringList({back.A_C0, back.D_C3, back.R0_C4, back.Parameter1}),
                 QStringList({e12(1), e12(4), "0", "NULL"}));
    }
}

// ---- Dovrel ----------------------------------------------------------------------------

void TstTransmitters::dovrelOpenAndReader()
{
    {
        // The address comes as the reader hands it back: lower case, and
        // every reply with its CRC.
        Rig rig(Dovrel::ModelNtc);
        // Address AB is shown as hex digits; the driver must hand it back as the reader saw it.
        rig.sim.setAddress(0xAB);
        QVERIFY(rig.start("tcp"));
        QString identity;
        QVERIFY(rig.open(&identity));
        QCOMPARE(identity, QString("DV20N00153"));
        // Lower case, unlike PellorJ's upper-case address.
        QCOMPARE(rig.dev->getModuleAddress(), QString("ab"));
        QVERIFY(rig.dev->WriteData("ab0300160001"));
        QString reply;
        QVERIFY(rig.dev->ReadData(reply));
        // A one-register reply is 7 bytes: address, function, byte count, two data bytes and a
        // two-byte CRC, i.e. 14 hex characters.
        QCOMPARE(reply.size(), 14);
        QCOMPARE(reply, reply.toLower());
        // The first five bytes (10 hex characters) give the CRC in the last four. GetCRC16 is
        // compared in upper case because the reply is lower case.
        QCOMPARE(reply.right(4).toUpper(), Collection::GetCRC16(reply.left(10)));
    }
    {
        // A complete probe reply of another length: no second probe.
        Rig rig(Dovrel::ModelRtd);
        // A complete reply with 04 data bytes where the probe asked for one register: a wrong
        // length, not a cut-off reply.
        rig.sim.injectFault(SimFault::rawReply(rtuReply("01030401000000")));
        QVERIFY(rig.start("tcp"));
        QString result;
        QVERIFY(!rig.open(&result));
        QCOMPARE(result, QString("Address Error"));
        // Only the unit-00 probe went out; a complete reply of the wrong length does not lead to a
        // retry at unit 01.
        QCOMPARE(rig.bodies(), QStringList{"000300010001"});
    }
    {
        // Any other device is not a thermometer: refused before anything is written.
        Rig rig(Dovrel::ModelNtc);
        // A SovikC identity in the thermometer's identity registers must be refused with ID Error.
        rig.sim.registers().setText(Dovrel::RegIdentity, "S1C2300117", 5);
        QVERIFY(rig.start("tcp"));
        QString result;
        QVERIFY(!rig.open(&result));
        QCOMPARE(result, QString("ID Error"));
    }
}

void TstTransmitters::dovrelChannelsAndScan()
{
    Rig rig(Dovrel::ModelRtd);
    QVERIFY(rig.openTcp());
    // One channel at standard speed is expected to take 0.1.
    QCOMPARE(rig.dev->GetScanTime(Speed::Standard, 1), 0.1);
    rig.sim.clearRequests();

    // One fixed record; the unit is the caller's where the channel offers it.
    const struct
    {
        QList<Struct_Channel> in;
        QString unit;
    } cases[] = {
        {{}, Unit::Celsius},
        {{makeChannel(1, "", "", "", Unit::Ohm)}, Unit::Ohm},
        {{makeChannel(1, "", "", "", "℉")}, Unit::Celsius},
    };
    for (const auto &k : cases) {
        QList<Struct_Channel> list = k.in;
        QVERIFY(rig.dev->GetChannels(list));
        QCOMPARE(list.size(), 1);
        QCOMPARE(QStringList({QString::number(list[0].channel), list[0].Type, list[0].Range, list[0].Wire,
                              list[0].Unit}),
                 QStringList({"1", Type::Platinum, Function::ITS90, Wire::Four, k.unit}));
    }
    QString message;
    QVERIFY(rig.dev->SetChannels({record(*rig.dev, 1, Function::ITS90, Wire::Four)}, message));
    QCOMPARE(rig.refusedChannels({makeChannel(1, Type::Thermistor, Function::RT, Wire::Four, Unit::Celsius)}),
             QString("1:Type Error！"));
    // Neither GetChannels, SetChannels nor the refusal sent a frame.
    QCOMPARE(rig.sim.requestCount(), 0);

    // The thermometer scans the first record of the list only.
    rig.sim.registers().setFloat64(Dovrel::RegResistance, 100.125);
    // The second record is ignored. The first, in Ω, selects the resistance read: one double of 4
    // registers at 0059.
    QVERIFY(rig.dev->SetCollect(Speed::Standard, 1.0,
                                {record(*rig.dev, 1, Function::ITS90, Wire::Four, Unit::Ohm),
                                 record(*rig.dev, 2, Function::ITS90, Wire::Four)}));
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{100.125});
    QCOMPARE(rig.bodies(), QStringList{"010300590004"});

    QString serial, version, address, baud, ip = "ip", mask = "mask", port = "port", filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    // The thermometer has no IP, mask or port, so the caller's texts come back; the version, baud
    // and filter are fixed values.
    QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filter}),
             QStringList({"DV20R00077", "0110", "01", "9600", "ip", "mask", "port", "0"}));
}

// The thermometers keep what they are sent in single precision: written
// values come back as floats; the other columns read "0".
void TstTransmitters::dovrelCoefficients()
{
    {
        Rig rig(Dovrel::ModelRtd);
        QVERIFY(rig.openTcp());
        Struct_Channel c = record(*rig.dev, 1, Function::ITS90, Wire::Four);
        c.R0_C4 = "100.0123456789";
        c.A_C0 = "3.9083e-3";
        c.B_C1 = "-5.775e-7";
        c.C_C2 = "";
        c.A4_C5 = "1.23456789e-4";
        c.B4_C6 = "-2e-5";
        c.D_C3 = "not sent";
        rig.sim.clearRequests();
        QVERIFY(rig.dev->SetChannelParameter(c));
        // Each coefficient as it survives a round trip through float; the empty C goes as 0.0.
        const QList<double> sent{double(100.0123456789f), double(3.9083e-3f), double(-5.775e-7f), 0.0,
                                 double(1.23456789e-4f), double(-2e-5f)};
        // Six doubles, 0x18 = 24 registers and 0x30 = 48 bytes, at 0099. D is not among them.
        QCOMPARE(rig.bodies(), QStringList{"01100099001830" + hexDoubles(sent)});
        Struct_Channel back = record(*rig.dev, 1, Function::ITS90, Wire::Four);
        back.D_C3 = "x";
        QVERIFY(rig.dev->GetChannelParameter(back));
        // The values read back equal the float-rounded ones, and D reads "0", not what the caller
        // put there.
        QCOMPARE(QStringList({back.R0_C4, back.A_C0, back.B_C1, back.C_C2, back.A4_C5, back.B4_C6, back.D_C3}),
                 QStringList({e12(sent[0]), e12(sent[1]), e12(sent[2]), e12(0), e12(sent[4]), e12(sent[5]), "0"}));
    }
    {
        Rig rig(Dovrel::ModelNtc);
        QVERIFY(rig.openTcp());
        Struct_Channel c = record(*rig.dev, 1, Function::RT, Wire::Four);
        // These fields are preset so the test shows that GetChannelParameter overwrites them with
        // "0" for the NTC model.
        c.R0_C4 = c.A4_C5 = c.B4_C6 = "left";
        c.MX_B_M = 3.0f;
        QVERIFY(rig.dev->GetChannelParameter(c));
        QCOMPARE(QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6, c.Parameter1}),
                 QStringList({e12(1), e12(1.5), e12(1.25), e12(1.125), "0", "0", "0", "NULL"}));
        // The multiplier is reset to 1 whatever the caller set.
        QCOMPARE(c.MX_B_M, 1.0f);
        // A number a float cannot hold is refused, not stored as infinity.
        c.A_C0 = "1e300";
        rig.sim.clearRequests();
        QVERIFY(!rig.dev->SetChannelParameter(c));
        QCOMPARE(rig.sim.requestCount(), 0);
    }
}

// ---- Settings checked before any frame ------------------------------------------------------

void TstTransmitters::settingsRefusedBeforeAnyFrame_data()
{
    QTest::addColumn<QString>("model");
    // Each row is address, baud, filter in that order; IP, mask and port are passed empty.
    QTest::addColumn<QStringList>("settings");   // address, baud, filter
    for (const char *model : {"PellorJ", "SovikC", "SovikD", "Dovrel-NTC"}) {
        // Addresses must be two hex digits, and F8 is refused as well. Baud must be in the model's
        // list, and filter 16 is out of range where 10 was accepted.
        QTest::addRow("%s: one-digit address", model) << model << QStringList{"1", "9600", "0"};
        QTest::addRow("%s: three-digit address", model) << model << QStringList{"123", "9600", "0"};
        QTest::addRow("%s: address F8", model) << model << QStringList{"F8", "9600", "0"};
        QTest::addRow("%s: baud not in the list", model) << model << QStringList{"01", "300", "0"};
        QTest::addRow("%s: filter 16", model) << model << QStringList{"01", "9600", "16"};
    }
    // Dovrel-NTC alone also refuses 115200.
    QTest::newRow("Dovrel-NTC: 115200 baud") << "Dovrel-NTC" << QStringList{"01", "115200", "0"};
}

void TstTransmitters::settingsRefusedBeforeAnyFrame()
{
    QFETCH(QString, model);
    QFETCH(QStringList, settings);
    Rig rig(model);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message;
    // Every refusal comes with a message and no request at all, so nothing is half-written.
    QVERIFY(!rig.dev->SetParameters(settings[0], settings[1], "", "", "", settings[2], message));
    QVERIFY(!message.isEmpty());
    QCOMPARE(rig.sim.requestCount(), 0);
}

// A test main without a GUI application. The moc include that follows is needed because the
// Q_OBJECT class sits in this .cpp file.
QTEST_GUILESS_MAIN(TstTransmitters)
#include "tst_transmitters.moc"
