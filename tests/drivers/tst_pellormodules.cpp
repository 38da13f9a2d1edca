// What the Pellor input modules do beyond the contract every model keeps
// (tst_conformance, which runs each of them end to end over TCP, a pty and
// Modbus TCP framing): the probe and identity rules of each variant, the
// function codes and enable masks on the wire, the coefficient blocks, the
// speed and rate registers, the settings each model keeps, and bad replies.
#include "DriverRig.h"
#include "PellorCollections.h"
#include "PellorConstants.h"
#include "SimModbus.h"
#include "StoredWords.h"

// Registers SimFault with Qt's meta-type system, so it can be a QTest data column read back with
// QFETCH.
Q_DECLARE_METATYPE(SimFault)

using namespace Words;

namespace {

// Reply timeouts, retry pauses and setting pauses run this many times faster.
constexpr double kPellorSpeedUp = 20.0;

// A DriverRig whose device is a Pellor driver created by model name. A second name pairs the
// simulator of one model with another model's driver, as in the PellorH and PellorF rows of
// openRules. qobject_cast yields null when the created object is not a ModuleCollection.
struct PellorRig : DriverRig<ModuleCollection>
{
    // The driver of `driverModel` (default: the simulated model itself).
    explicit PellorRig(const QString &model, const QString &driverModel = QString())
        : DriverRig(model, qobject_cast<ModuleCollection *>(
                               PellorModels::create(driverModel.isEmpty() ? model : driverModel)))
    {
    }
};

// A record of channel n as the model's own lists describe it.
Struct_Channel record(Collection &dev, int n, const QString &range, const QString &unit = Unit::Celsius)
{
    // Takes the first entry of each list: the channel's first type, then that type's first wire.
    const QString type = dev.GetTypeList(n).value(0);
    return makeChannel(n, type, range, dev.GetWireList(type).value(0), unit);
}

QString hex4(int value)
{
    // Four upper-case hex digits, zero-padded: 11 gives "000B" and 502 gives "01F6".
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

QString doubles(const QList<double> &values)
{
    QString out;
    for (double v : values)
        out += Collection::DoubleToHexLE(v).toUpper();
    return out;
}

// Values as a single-precision module keeps them.
QList<double> narrowed(const QList<double> &values)
{
    QList<double> out;
    // A round trip through float: 0.1 becomes 0.100000001490116…, which is the value
    // coefficientBlocks expects back from PellorC.
    for (double v : values)
        out << double(float(v));
    return out;
}

// The function-10 request that writes `data` from `reg` at unit 01.
QString writeBody(int reg, const QString &data)
{
    // Four hex digits per register, and a byte count twice the register count. For example,
    // writeBody(0x000B, "0100") gives "0110" "000B" "0001" "02" "0100".
    const int registers = data.size() / 4;
    return QStringLiteral("0110") + hex4(reg) + hex4(registers)
        + QStringLiteral("%1").arg(2 * registers, 2, 16, QLatin1Char('0')).toUpper() + data;
}

QByteArray rtuReply(const char *hex)
{
    // Adds the simulator's CRC, so a hand-written reply differs from a good one only in its
    // content.
    return simWithCrc(QByteArray::fromHex(hex));
}

QStringList ranges(const QList<Struct_Channel> &channels)
{
    QStringList out;
    for (const Struct_Channel &c : channels)
        out << c.Range;
    return out;
}

QStringList coefficientTexts(const Struct_Channel &c)
{
    // Same order as the texts column of coefficientBlocks_data: A, B, C, D, Rtp, A4, B4.
    return {c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6};
}

void setCoefficientTexts(Struct_Channel &c, const QStringList &t)
{
    // value() gives an empty string past the end, so a shorter list blanks the remaining columns.
    c.A_C0 = t.value(0);
    c.B_C1 = t.value(1);
    c.C_C2 = t.value(2);
    c.D_C3 = t.value(3);
    c.R0_C4 = t.value(4);
    c.A4_C5 = t.value(5);
    c.B4_C6 = t.value(6);
}

double reading(SimBlock::Quantity q, int n)
{
    return SimModels::defaultReading(q, n);
}

// Simulator setups that openRules switches on, carried through the data as an int.
enum ProbeSetup { Plain, OneDataByte, NoDataByte, AddressAB, CorruptFirstProbe, ShortIdentity };

} // namespace

class TstPellorModules : public QObject
{
    Q_OBJECT
private slots:
    // Set once for the whole class, since no test here changes the speed-up.
    void initTestCase() { Timing::setSpeedUp(kPellorSpeedUp); }

    void openRules_data();
    void openRules();
    void badCrcEchoIsNoEcho_data();
    void badCrcEchoIsNoEcho();
    void functionCodesRead_data();
    void functionCodesRead();
    void functionCodesWritten_data();
    void functionCodesWritten();
    void enableMask();
    void moduleFunction_data();
    void moduleFunction();
    void fixedPlatinumChannels();
    void channelsAsAsked();
    void setChannelsRefusedBeforeAnyFrame_data();
    void setChannelsRefusedBeforeAnyFrame();
    void coefficientBlocks_data();
    void coefficientBlocks();
    void coefficientTextsRefused_data();
    void coefficientTextsRefused();
    void speedAndRate_data();
    void speedAndRate();
    void refusedSpeedKeepsTheScanAsItWas();
    void scans_data();
    void scans();
    void badRepliesGiveNoValues_data();
    void badRepliesGiveNoValues();
    void settingsOfEachModel();
    void settingsRefusedBeforeAnyFrame_data();
    void settingsRefusedBeforeAnyFrame();
};

// ---- Open: probe and identity per variant --------------------------------------------

void TstPellorModules::openRules_data()
{
    QTest::addColumn<QString>("sim");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("rtu");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("bodies");   // empty: not compared

    // PellorA's two requests when unit 00 answers: the probe, then five identity registers from
    // 0x0011 at unit 01.
    const QStringList aProbe{"000300010001", "010300110005"};
    // The identity text stops at its first zero byte, leaving the nine characters PL11A0031.
    QTest::newRow("A: identity ends at its first zero byte")
        << "PellorA" << "" << "tcp" << int(Plain) << "PL11A0031" << true << "01" << aProbe;
    QTest::newRow("A: Modbus TCP framing after a silent RTU probe")
        << "PellorA" << "" << "mbap" << int(Plain) << "PL11A0031" << false << "01" << QStringList();
    QTest::newRow("A: Modbus TCP frames on a serial line")
        << "PellorA" << "" << "pty-mbap" << int(Plain) << "PL11A0031" << false << "01" << QStringList();
    // Only the unit 00 probe reply is spoiled. The bodies show the probe to 01 next, then the
    // identity read.
    QTest::newRow("B: a probe reply with a bad CRC is none: unit 01 next")
        << "PellorB" << "" << "tcp" << int(CorruptFirstProbe) << "PL11B00112" << true << "01"
        << QStringList{"000300010001", "010300010001", "010300110005"};
    // The probe reply ab 03 01 ab carries the address in its one data byte. The identity read then
    // goes to unit AB, while the address is reported in lower case.
    QTest::newRow("C: probe answered with one data byte")
        << "PellorC" << "" << "tcp" << int(OneDataByte) << "PL21C00417" << true << "ab"
        << QStringList{"000300010001", "AB0300110005"};
    // Byte count 00 leaves no address to learn, so the open stops after the single probe and the
    // address stays empty.
    QTest::newRow("C: probe answered with no data byte")
        << "PellorC" << "" << "tcp" << int(NoDataByte) << "Address Error" << true << ""
        << QStringList{"000300010001"};
    QTest::newRow("C: address learnt in lower case")
        << "PellorC" << "" << "pty" << int(AddressAB) << "PL21C00417" << true << "ab"
        << QStringList{"000300010001", "AB0300110005"};
    // PellorC does not retry in Modbus TCP framing, so the open fails and the mode stays RTU.
    QTest::newRow("C: a module speaking Modbus TCP framing only")
        << "PellorC" << "" << "mbap" << int(Plain) << "Address Error" << true << "" << QStringList();
    // The PellorC simulator opened by the PellorH-P driver: the identity belongs to another model
    // and is refused.
    QTest::newRow("H: another model's module is refused")
        << "PellorC" << "PellorH-P" << "tcp" << int(Plain) << "ID Error" << true << "01" << QStringList();
    // The PellorF-P driver accepts a PellorH-P module and reports that module's identity.
    QTest::newRow("F: a module of the PellorH firmware")
        << "PellorH-P" << "PellorF-P" << "tcp" << int(Plain) << "PL11H00208" << true << "01" << QStringList();
    QTest::newRow("E: an identity too short for its type letter")
        << "PellorE" << "" << "tcp" << int(ShortIdentity) << "ID Error" << true << "01" << QStringList();
}

void TstPellorModules::openRules()
{
    QFETCH(QString, sim);
    QFETCH(QString, driver);
    QFETCH(QString, kind);
    QFETCH(int, setup);
    QFETCH(QString, result);
    QFETCH(bool, rtu);
    QFETCH(QString, address);
    QFETCH(QStringList, bodies);

    PellorRig rig(sim, driver);
    START_DRIVER_RIG(rig, kind);
    switch (ProbeSetup(setup)) {
    case OneDataByte:
        rig.sim.setAddress(0xAB);
        rig.sim.injectFault(SimFault::rawReply(rtuReply("ab0301ab")));
        break;
    case NoDataByte:
        rig.sim.injectFault(SimFault::rawReply(rtuReply("ab0300")));
        break;
    case AddressAB:
        rig.sim.setAddress(0xAB);
        break;
    case CorruptFirstProbe:
        rig.sim.injectFault(SimFault::corruptCheck());
        break;
    case ShortIdentity:
        rig.sim.registers().setText(Pellor::RegIdentity, "PL1", 5);
        break;
    case Plain:
        break;
    }

    // Seeded so the comparison shows that every outcome, failures included, writes the result.
    QString got = QStringLiteral("untouched");
    const bool opened = rig.open(&got);
    QCOMPARE(got, result);
    // An open counts as successful exactly when the result starts with "PL", the identity prefix
    // these rows use.
    QCOMPARE(opened, result.startsWith(QLatin1String("PL")));
    if (opened)
        QVERIFY(rig.dev->IsOpen());
    else   // closed again after the probe or the identity failed
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dev->IsOpen(), 5000);
    QCOMPARE(rig.dev->isRtuMode(), rtu);
    QCOMPARE(rig.dev->getModuleAddress(), address);
    if (!bodies.isEmpty())
        QCOMPARE(rig.bodies(), bodies);
    // After an open in Modbus TCP framing, the next request must carry zero transaction and
    // protocol fields.
    if (opened && !rtu)   // what follows goes out in Modbus TCP framing
        QVERIFY(rig.sim.lastRequest().startsWith(QByteArray::fromHex("00000000")));
    // After a good open, GetParameters gives back the same identity and the same learnt address.
    if (opened) {
        QString serial, version, learnt, baud, ip, mask, port, filter;
        QVERIFY(rig.dev->GetParameters(serial, version, learnt, baud, ip, mask, port, filter));
        QCOMPARE(serial, result);
        QCOMPARE(learnt, address);
    }
}

// A write whose echo fails its CRC is not confirmed (three tries, then
// false); one bad echo followed by a good one is.
void TstPellorModules::badCrcEchoIsNoEcho_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("badEchoes");
    QTest::addColumn<bool>("written");
    QTest::addColumn<int>("requests");
    QTest::newRow("A: every echo bad") << "PellorA" << int(SimFault::Always) << false << 3;
    QTest::newRow("A: one echo bad") << "PellorA" << 1 << true << 2;
    QTest::newRow("C: every echo bad") << "PellorC" << int(SimFault::Always) << false << 3;
}

void TstPellorModules::badCrcEchoIsNoEcho()
{
    QFETCH(QString, model);
    QFETCH(int, badEchoes);
    QFETCH(bool, written);
    QFETCH(int, requests);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    Struct_Channel c = record(*rig.dev, 1, Function::RT);
    setCoefficientTexts(c, {"1", "2", "3", "4"});
    rig.sim.clearRequests();
    // onFunction(0x10) spoils only the write replies, which is where the coefficient write of an
    // R(T) channel gets its echo.
    rig.sim.injectFault(SimFault::corruptCheck(badEchoes).onFunction(0x10));
    QCOMPARE(rig.dev->SetChannelParameter(c), written);
    QCOMPARE(rig.sim.requestCount(), requests);
}

// ---- Function codes and enable masks -------------------------------------------------------

void TstPellorModules::functionCodesRead_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QStringList>("functions");
    const QStringList other7 = repeated(7, "Other");
    // The rows fit two bits per channel, lowest bits first. Here 0x06 gives channel 1 the value 10
    // (R(T)) and channel 2 the value 01 (T(R)), and 0x02 in the second byte gives channel 5 R(T).
    QTest::newRow("H: 06 02")
        << "PellorH-P" << QByteArray("0602000000000000")
        << QStringList{"R(T)", "T(R)", "Other", "Other", "R(T)", "Other", "Other", "Other"};
    // PellorF-P reports only two channels, though eight code bytes are stored.
    QTest::newRow("F: two channels of the eight bytes")
        << "PellorF-P" << QByteArray("0900000000000000") << QStringList{"T(R)", "R(T)"};
    QTest::newRow("C: code 3 reads R(T)")
        << "PellorC" << QByteArray("0300000000000000") << QStringList{"R(T)"} + other7;
    QTest::newRow("C: all 0") << "PellorC" << QByteArray("0000000000000000") << repeated(8, "Other");
    // On PellorE the codes choose between ITS90 and the PT that a zero gives.
    QTest::newRow("E: code 3 reads ITS90")
        << "PellorE" << QByteArray("0300000000000000") << QStringList{"ITS90"} + repeated(7, "PT");
    QTest::newRow("E: all 0") << "PellorE" << QByteArray("0000000000000000") << repeated(8, "PT");
    QTest::newRow("D: all 1") << "PellorD" << QByteArray("5555000000000000")
                              << QStringList{"CVD"} + repeated(7, "T(R)");
    QTest::newRow("D: all 2") << "PellorD" << QByteArray("AAAA000000000000")
                              << QStringList{"ITS90"} + repeated(7, "R(T)");
}

void TstPellorModules::functionCodesRead()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, codes);
    QFETCH(QStringList, functions);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    // Each model keeps its code block at a different register, so the register is taken from the
    // model table.
    rig.sim.registers().setBytes(PellorModels::find(model)->codeRegister, QByteArray::fromHex(codes));
    QList<Struct_Channel> channels;
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(ranges(channels), functions);
    // The channels come back numbered from 1 in order, each with its first type, first wire and
    // unit ℃.
    for (int k = 0; k < channels.size(); ++k) {
        QCOMPARE(channels[k].channel, k + 1);
        const QString type = rig.dev->GetTypeList(k + 1).value(0);
        QCOMPARE(channels[k].Type, type);
        QCOMPARE(channels[k].Wire, rig.dev->GetWireList(type).value(0));
        QCOMPARE(channels[k].Unit, QString(Unit::Celsius));
    }
}

void TstPellorModules::functionCodesWritten_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QByteArray>("codes");
    QTest::addColumn<QStringList>("written");   // channel:function
    QTest::addColumn<QStringList>("bodies");
    // Read-modify-write: four code registers are read, then written back with only the named
    // channels changed. PellorH and PellorF then write the enable mask at 0x0003, here 05 for
    // channels 1 and 3.
    QTest::newRow("H: channels 1 and 3, the others' codes as read")
        << "PellorH-P" << QByteArray("0602000000000000") << QStringList{"1:Other", "3:T(R)"}
        << QStringList{"0103000B0004", writeBody(0x000B, "1402000000000000"), writeBody(0x0003, "05000000")};
    // 0x0A becomes 0x02 because channel 2's bits go from 10 to 00 (Other). The mask write then
    // enables channel 2 alone.
    QTest::newRow("F: eight code bytes and 32 mask bits")
        << "PellorF-P" << QByteArray("0A00000000000055") << QStringList{"2:Other"}
        << QStringList{"0103000B0004", writeBody(0x000B, "0200000000000055"), writeBody(0x0003, "02000000")};
    // Only channel 5's bits change, so the second byte goes from 0x2C to 0x2D and every other byte
    // is sent back as read.
    QTest::newRow("C: bytes 2-7 go back as read")
        << "PellorC" << QByteArray("1B2C3D4E5F607182") << QStringList{"5:T(R)"}
        << QStringList{"010300210004", writeBody(0x0021, "1B2D3D4E5F607182")};
    QTest::newRow("E: platinum codes")
        << "PellorE" << QByteArray("AAAAFFFF00000000") << QStringList{"2:PT", "4:ITS90", "8:CVD"}
        << QStringList{"010300210004", writeBody(0x0021, "A26AFFFF00000000")};
    // Channel 1's PT is 00, channel 2's R(T) is 10 and channel 3's T(R) is 01 in the first byte:
    // 0b00011000 = 0x18.
    QTest::newRow("D: PT on channel 1 is code 0, beside thermistor codes")
        << "PellorD" << QByteArray("0200000000000000") << QStringList{"1:PT", "2:R(T)", "3:T(R)"}
        << QStringList{"010300210004", writeBody(0x0021, "1800000000000000")};
    // Channel 1 goes from 10 to 01 (CVD), turning 0xAA into 0xA9. Channel 5, the low bits of the
    // second byte, goes to 00 (Other), turning 0xAA into 0xA8.
    QTest::newRow("D: CVD on channel 1, Other on channel 5")
        << "PellorD" << QByteArray("AAAA000000000000") << QStringList{"1:CVD", "5:Other"}
        << QStringList{"010300210004", writeBody(0x0021, "A9A8000000000000")};
}

void TstPellorModules::functionCodesWritten()
{
    QFETCH(QString, model);
    QFETCH(QByteArray, codes);
    QFETCH(QStringList, written);
    QFETCH(QStringList, bodies);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    const int reg = PellorModels::find(model)->codeRegister;
    rig.sim.registers().setBytes(reg, QByteArray::fromHex(codes));
    QList<Struct_Channel> channels;
    // Each "n:function" entry becomes a record of channel n with that function as its range.
    for (const QString &w : written)
        channels << record(*rig.dev, w.section(':', 0, 0).toInt(), w.section(':', 1));
    rig.sim.clearRequests();
    // Seeded to show that a successful SetChannels leaves the message untouched.
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(channels, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QCOMPARE(rig.bodies(), bodies);

    // Read back, each written channel has its function.
    QList<Struct_Channel> back = channels;
    QVERIFY(rig.dev->GetChannels(back));
    for (const Struct_Channel &c : qAsConst(channels)) {
        bool found = false;
        for (const Struct_Channel &b : qAsConst(back))
            if (b.channel == c.channel) {
                QCOMPARE(b.Range, c.Range);
                found = true;
            }
        QVERIFY(found);
    }
}

// PellorH: the mask says which channels GetChannels reports, and what it
// reports (wiring "四线制") is accepted back as it stands.
void TstPellorModules::enableMask()
{
    PellorRig rig("PellorH-P");
    QVERIFY(rig.openTcp());
    // 0xED = 0b11101101: bits 1 and 4 are clear.
    rig.sim.registers().setU32(Pellor::RegEnableMask, 0xEDu);   // 2 and 5 off
    // Channel 3 is asked for with unit Ω. The reported channel 3, second in the list, keeps that
    // unit while the others take ℃.
    QList<Struct_Channel> channels{makeChannel(3, QString(), QString(), QString(), Unit::Ohm)};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 3, 4, 6, 7, 8}));
    QCOMPARE(channels[1].Unit, QString(Unit::Ohm));
    QCOMPARE(channels[0].Wire, QString(Wire::Four));
    rig.sim.clearRequests();
    QString message;
    QVERIFY2(rig.dev->SetChannels(channels, message), qPrintable(message));
    // The mask goes back unchanged, as the last request after the code write.
    QCOMPARE(rig.bodies().last(), writeBody(0x0003, "ED000000"));
}

// PellorA keeps one function for the module in 0x000B.
void TstPellorModules::moduleFunction_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("function");
    // Stored 0 and 3 both read as R(T). A write uses only 1, 2 and 3, so a stored 0 goes back as
    // 3.
    QTest::newRow("0") << 0 << "R(T)";
    QTest::newRow("1") << 1 << "Other";
    QTest::newRow("2") << 2 << "T(R)";
    QTest::newRow("3") << 3 << "R(T)";
}

void TstPellorModules::moduleFunction()
{
    QFETCH(int, stored);
    QFETCH(QString, function);
    PellorRig rig("PellorA");
    QVERIFY(rig.openTcp());
    rig.sim.registers().setU16(Pellor::RegFunction, quint16(stored));
    // Channels 3 and 1 come back in the order asked, with their own units, the module's single
    // function and wire Auto.
    QList<Struct_Channel> channels{makeChannel(3, "", "", "", Unit::Ohm), makeChannel(1, "", "", "", Unit::Celsius)};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({3, 1}));
    QCOMPARE(ranges(channels), QStringList({function, function}));
    QCOMPARE(channels[0].Unit, QString(Unit::Ohm));
    QCOMPARE(channels[0].Wire, QString(Wire::Auto));

    // Written back: one register with the function's code, nothing else.
    rig.sim.clearRequests();
    QString message;
    QVERIFY2(rig.dev->SetChannels(channels, message), qPrintable(message));
    // Other, T(R) and R(T) are 1, 2 and 3, sent as register data 0100, 0200 and 0300.
    const QString code = function == "Other" ? "0100" : function == "T(R)" ? "0200" : "0300";
    QCOMPARE(rig.bodies(), QStringList{writeBody(0x000B, code)});

    // Two functions in one list: refused before any frame.
    channels[1].Range = function == "Other" ? "R(T)" : "Other";
    QCOMPARE(rig.refusedChannels(channels), QString("通道功能不许超过1个！"));
}

// PellorB: nothing to read or write but coefficients.
void TstPellorModules::fixedPlatinumChannels()
{
    // Not opened: the fixed channel list is known without a module.
    std::unique_ptr<Collection> closed(PellorModels::create("PellorB"));
    QList<Struct_Channel> channels;
    QVERIFY(closed->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 2, 3, 4}));
    QCOMPARE(ranges(channels), repeated(4, "CVD"));
    QCOMPARE(channels[0].Type, QString(Type::Platinum));

    PellorRig rig("PellorB");
    QVERIFY(rig.openTcp());
    // Any range but CVD is refused.
    QCOMPARE(rig.refusedChannels({record(*rig.dev, 2, Function::RT)}), QString("2:Range Error！"));
    rig.sim.clearRequests();
    QString message = QStringLiteral("kept");
    // Writing the fixed list back succeeds without a frame and leaves the message alone.
    QVERIFY(rig.dev->SetChannels(channels, message));
    QCOMPARE(message, QString("kept"));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// Modules without an enable mask report the channels asked for.
void TstPellorModules::channelsAsAsked()
{
    PellorRig rig("PellorC");
    QVERIFY(rig.openTcp());
    // Numbers 0 and 9 lie outside 1..8 and are dropped; the others keep their order and units.
    QList<Struct_Channel> channels{makeChannel(3, "", "", "", Unit::Ohm), makeChannel(0), makeChannel(9),
                                   makeChannel(1, "", "", "", Unit::Celsius)};
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({3, 1}));
    QCOMPARE(channels[0].Unit, QString(Unit::Ohm));
    QCOMPARE(channels[1].Unit, QString(Unit::Celsius));
    // An empty request gets all eight channels.
    channels.clear();
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
}

void TstPellorModules::setChannelsRefusedBeforeAnyFrame_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    // Each row's message names the refused channel and the field at fault, in the form "n:Kind
    // Error！".
    const QString ntc = Type::Thermistor;
    const QString pt = Type::Platinum;
    QTest::newRow("C: empty") << "PellorC" << QList<Struct_Channel>{} << "No Channel！";
    // Two-wire is refused on PellorC channel 4, while Auto on channel 1 passes.
    QTest::newRow("C: two-wire on channel 4")
        << "PellorC" << QList<Struct_Channel>{makeChannel(1, ntc, "R(T)", "Auto", "℃"), makeChannel(4, ntc, "R(T)", "二线制", "℃")}
        << "4:Wire Error！";
    QTest::newRow("E: thermistor on channel 2")
        << "PellorE" << QList<Struct_Channel>{makeChannel(2, ntc, "PT", "Auto", "℃")} << "2:Type Error！";
    QTest::newRow("D: thermistor on channel 1")
        << "PellorD" << QList<Struct_Channel>{makeChannel(1, ntc, "R(T)", "Auto", "℃")} << "1:Type Error！";
    // The record is a thermistor with PT, a platinum range, so the range is what is refused.
    QTest::newRow("D: PT on channel 3")
        << "PellorD" << QList<Struct_Channel>{makeChannel(3, ntc, "PT", "Auto", "℃")} << "3:Range Error！";
    QTest::newRow("H: channel 9") << "PellorH-P"
                                  << QList<Struct_Channel>{makeChannel(9, ntc, "R(T)", "四线制", "℃")} << "9:Type Error！";
    QTest::newRow("F: channel 3") << "PellorF-P"
                                  << QList<Struct_Channel>{makeChannel(3, ntc, "R(T)", "四线制", "℃")} << "3:Type Error！";
    QTest::newRow("A: mV") << "PellorA" << QList<Struct_Channel>{makeChannel(1, ntc, "R(T)", "Auto", "℃"), makeChannel(2, ntc, "R(T)", "Auto", "mV")}
                           << "2:Unit Error！";
    // PellorB refuses four-wire on its platinum channel.
    QTest::newRow("B: platinum wire") << "PellorB" << QList<Struct_Channel>{makeChannel(1, pt, "CVD", "四线制", "℃")}
                                      << "1:Wire Error！";
}

void TstPellorModules::setChannelsRefusedBeforeAnyFrame()
{
    QFETCH(QString, model);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

// ---- Coefficients ------------------------------------------------------------------------

void TstPellorModules::coefficientBlocks_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("texts");    // A, B, C, D, Rtp, A4, B4 as typed
    QTest::addColumn<QString>("body");         // the write
    QTest::addColumn<QStringList>("shown");    // what GetChannelParameter gives back

    // Kept coefficients are shown in 'E' format with twelve digits, so e(1.5) is
    // "1.500000000000E+00". Columns a function does not keep come back as "0".
    const auto e = [](double v) { return QString::number(v, 'E', 12); };
    QTest::newRow("A R(T): four doubles")
        << "PellorA" << 2 << "R(T)" << QStringList{"1.5", "-2", "3e-3", "4", "", "", ""}
        << writeBody(0x00A9, doubles({1.5, -2, 3e-3, 4}))
        << QStringList{e(1.5), e(-2), e(3e-3), e(4), "0", "0", "0"};
    // Other edits only Rp and beta in the A and B columns, so C's "junk" is never read. The two
    // values go as floats into four registers at 0x0099.
    QTest::newRow("A Other: Rp and beta as two floats")
        << "PellorA" << 1 << "Other" << QStringList{"10000", "3950", "junk", "", "", "", ""}
        << writeBody(0x0099, Collection::FloatToHexLE(10000.0f).toUpper() + Collection::FloatToHexLE(3950.0f).toUpper())
        << QStringList{e(10000), e(3950), "0", "0", "0", "0", "0"};
    // PellorB writes Rtp before A, B and C. A4 and B4 are neither sent nor checked, so "x" passes.
    QTest::newRow("B: Rtp first, A4 and B4 not kept")
        << "PellorB" << 1 << "CVD" << QStringList{"3.9083e-3", "-5.775e-7", "-4.183e-12", "7", "100.01", "x", ""}
        << writeBody(0x0099, doubles({100.01, 3.9083e-3, -5.775e-7, -4.183e-12}))
        << QStringList{e(3.9083e-3), e(-5.775e-7), e(-4.183e-12), "0", e(100.01), "0", "0"};
    QTest::newRow("H: four doubles whatever the function")
        << "PellorH-P" << 8 << "Other" << QStringList{"1", "2", "3", "4", "", "", ""}
        << writeBody(0x0109, doubles({1, 2, 3, 4})) << QStringList{e(1), e(2), e(3), e(4), "0", "0", "0"};
    // The values are narrowed to float and then sent as doubles, followed by two zero doubles: six
    // doubles, 24 registers, with only A to D shown back.
    QTest::newRow("C: single precision, six doubles, four shown")
        << "PellorC" << 1 << "R(T)" << QStringList{"0.1", "0.2", "0.3", "0.4", "9", "9", "9"}
        << writeBody(0x0081, doubles(narrowed({0.1, 0.2, 0.3, 0.4})) + doubles({0, 0}))
        << QStringList{"1.000000014901E-01", e(double(0.2f)), e(double(0.3f)), e(double(0.4f)), "0", "0", "0"};
    // Rtp leads the six doubles. D is never sent and shows "0".
    QTest::newRow("E: Rtp, A, B, C, A4, B4; D never sent")
        << "PellorE" << 3 << "ITS90" << QStringList{"0.5", "1.5", "2.5", "5", "25.5", "-1", "2"}
        << writeBody(0x00B1, doubles({25.5, 0.5, 1.5, 2.5, -1, 2}))
        << QStringList{e(0.5), e(1.5), e(2.5), "0", e(25.5), e(-1), e(2)};
    QTest::newRow("D channel 1: platinum")
        << "PellorD" << 1 << "CVD" << QStringList{"1", "2", "3", "4", "100", "7", "8"}
        << writeBody(0x0081, doubles({100, 1, 2, 3, 7, 8}))
        << QStringList{e(1), e(2), e(3), "0", e(100), e(7), e(8)};
    // Thermistor channel 2 sends A to D and two zero doubles; the 9s are ignored.
    QTest::newRow("D channel 2: thermistor")
        << "PellorD" << 2 << "R(T)" << QStringList{"1", "2", "3", "4", "9", "9", "9"}
        << writeBody(0x0099, doubles({1, 2, 3, 4, 0, 0}))
        << QStringList{e(1), e(2), e(3), e(4), "0", "0", "0"};
}

void TstPellorModules::coefficientBlocks()
{
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(QString, range);
    QFETCH(QStringList, texts);
    QFETCH(QString, body);
    QFETCH(QStringList, shown);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    Struct_Channel c = record(*rig.dev, channel, range);
    setCoefficientTexts(c, texts);
    // Set to 2 on the write; the read must still give 1.
    c.MX_B_M = 2.0f;
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{body});

    Struct_Channel back = record(*rig.dev, channel, range);
    // Overwritten by the read: D comes back as the model shows it, "0" where the model does not
    // keep it.
    back.D_C3 = QStringLiteral("left over");
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(coefficientTexts(back), shown);
    QCOMPARE(back.MX_B_M, 1.0f);
    QCOMPARE(back.Parameter1, QString("NULL"));
}

// A column the function edits must hold a number (blank is 0): anything
// else is refused before a frame goes out.
void TstPellorModules::coefficientTextsRefused_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // Column numbers follow setCoefficientTexts: 0 A, 1 B, 4 Rtp, 5 A4.
    QTest::newRow("A R(T), B") << "PellorA" << "R(T)" << 1 << "abc";
    // A comma decimal does not count as a number here.
    QTest::newRow("A Other, beta") << "PellorA" << "Other" << 1 << "1,5";
    // 1e39 is above the largest float, about 3.4e38, so PellorC's single-precision store cannot
    // hold it.
    QTest::newRow("C beyond single precision") << "PellorC" << "R(T)" << 0 << "1e39";
    QTest::newRow("E ITS90, A4") << "PellorE" << "ITS90" << 5 << "x";
    QTest::newRow("B, Rtp") << "PellorB" << "CVD" << 4 << "--";
}

void TstPellorModules::coefficientTextsRefused()
{
    QFETCH(QString, model);
    QFETCH(QString, range);
    QFETCH(int, column);
    QFETCH(QString, text);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    Struct_Channel c = record(*rig.dev, 1, range);
    // Every other column holds a valid 1, so only the row's own column can cause the refusal.
    QStringList texts = repeated(7, "1");
    texts[column] = text;
    setCoefficientTexts(c, texts);
    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);
}

// ---- Speed, rate and scans -------------------------------------------------------------

void TstPellorModules::speedAndRate_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<double>("scanTime");
    QTest::addColumn<QString>("body");   // empty: refused, nothing sent
    // PellorH writes a number from 1 to 10 to 0x0009, and the scan time is its reciprocal: 5 gives
    // 0.2, 10 gives 0.1.
    QTest::newRow("H 5") << "PellorH-P" << "5" << 0.2 << writeBody(0x0009, "0500");
    // 1/3 = 0.333… shows as 0.34.
    QTest::newRow("H 3") << "PellorH-P" << "3" << 0.34 << writeBody(0x0009, "0300");
    QTest::newRow("H 10") << "PellorH-P" << "10" << 0.1 << writeBody(0x0009, "0A00");
    QTest::newRow("H 1") << "PellorH-P" << "1" << 1.0 << writeBody(0x0009, "0100");
    // Out of range or empty: refused, scan time 1.0, nothing written.
    QTest::newRow("H 0") << "PellorH-P" << "0" << 1.0 << "";
    QTest::newRow("H 11") << "PellorH-P" << "11" << 1.0 << "";
    QTest::newRow("H empty") << "PellorH-P" << "" << 1.0 << "";
    // PellorC maps the three words to codes 3, 2 and 1 at 0x000C, with 0.35, 0.5 and 1.0 s.
    QTest::newRow("C 快速") << "PellorC" << "快速" << 0.35 << writeBody(0x000C, "0300");
    QTest::newRow("C 中速") << "PellorC" << "中速" << 0.5 << writeBody(0x000C, "0200");
    QTest::newRow("C 慢速") << "PellorC" << "慢速" << 1.0 << writeBody(0x000C, "0100");
    // An unknown word writes the fast code 3, though its scan time is 1.0.
    QTest::newRow("C other word") << "PellorC" << "标准" << 1.0 << writeBody(0x000C, "0300");
    // PellorA has no speed register: accepted, nothing sent, 0.1 s.
    QTest::newRow("A: no speed register") << "PellorA" << "标准" << 0.1 << "";
}

void TstPellorModules::speedAndRate()
{
    QFETCH(QString, model);
    QFETCH(QString, speed);
    QFETCH(double, scanTime);
    QFETCH(QString, body);
    PellorRig rig(model);
    // GetScanTime is asked before the link is open.
    QCOMPARE(rig.dev->GetScanTime(speed, 8), scanTime);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    // An empty body means a refusal only on a model with a speed register; PellorA's empty body is
    // a success.
    const bool refused = body.isEmpty() && rig.dev->getModuleModel().speedRegister >= 0;
    QCOMPARE(rig.dev->SetCollect(speed, 1.0, {makeChannel(1, "", "", "", Unit::Celsius)}), !refused);
    QCOMPARE(rig.bodies(), body.isEmpty() ? QStringList() : QStringList{body});
}

// The channel list is kept only once the module took the speed: a refused
// write leaves the scan as it was (none before the first good SetCollect).
void TstPellorModules::refusedSpeedKeepsTheScanAsItWas()
{
    PellorRig rig("PellorD");
    QVERIFY(rig.openTcp());
    // Exception 04 on every speed write makes the first SetCollect fail. No channel list is kept,
    // so the scan sends nothing.
    rig.sim.injectFault(SimFault::exception(0x04, SimFault::Always).onRegister(Pellor::RegSpeed));
    QVERIFY(!rig.dev->SetCollect("快速", 1.0, {makeChannel(2, "", "", "", Unit::Celsius)}));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(!rig.dev->ReadOneScan(values));
    QCOMPARE(rig.sim.requestCount(), 0);

    rig.sim.clearFaults();
    // A good SetCollect stores channel 2, and the refused one for channel 8 must not replace it.
    QVERIFY(rig.dev->SetCollect("快速", 1.0, {makeChannel(2, "", "", "", Unit::Celsius)}));
    rig.sim.injectFault(SimFault::exception(0x04, SimFault::Always).onRegister(Pellor::RegSpeed));
    QVERIFY(!rig.dev->SetCollect("快速", 1.0, {makeChannel(8, "", "", "", Unit::Ohm)}));
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{reading(SimBlock::Quantity::Temperature, 2)});
}

void TstPellorModules::scans_data()
{
    using Q = SimBlock::Quantity;
    QTest::addColumn<QString>("model");
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("bodies");
    QTest::addColumn<QList<double>>("values");
    const auto c = [](int n, const QString &unit) { return makeChannel(n, "", "", "", unit); };
    const QString degC = Unit::Celsius;
    const QString ohm = Unit::Ohm;
    // Temperatures for channels 1 to 4 take 16 registers from 0x0019, four per channel. Channel
    // 4's Ω comes from a second block at 0x0059.
    QTest::newRow("A: ℃ and Ω, read to channel 4")
        << "PellorA" << QList<Struct_Channel>{c(1, degC), c(3, degC), c(4, ohm)}
        << QStringList{"010300190010", "010300590010"}
        << QList<double>{reading(Q::Temperature, 1), reading(Q::Temperature, 3), reading(Q::ThermistorOhm, 4)};
    // Read up to channel 5: 0x14 = 20 registers from 0x0041. Values come back in the order asked,
    // 5 then 2.
    QTest::newRow("C: 5 then 2, read to the highest")
        << "PellorC" << QList<Struct_Channel>{c(5, degC), c(2, degC)} << QStringList{"010300410014"}
        << QList<double>{reading(Q::Temperature, 5), reading(Q::Temperature, 2)};
    // Ω alone skips the temperature block and reads 0x20 = 32 registers from 0x0061 for eight
    // channels.
    QTest::newRow("C: Ω only, one request")
        << "PellorC" << QList<Struct_Channel>{c(8, ohm)} << QStringList{"010300610020"}
        << QList<double>{reading(Q::ThermistorOhm, 8)};
    // Both blocks are read up to channel 3, 0x0C = 12 registers each. Channel 1's Ω is the
    // platinum one and channel 3's the thermistor one.
    QTest::newRow("D: platinum and thermistor resistances")
        << "PellorD" << QList<Struct_Channel>{c(1, ohm), c(3, ohm), c(2, degC)}
        << QStringList{"01030041000C", "01030061000C"}
        << QList<double>{reading(Q::PlatinumOhm, 1), reading(Q::ThermistorOhm, 3), reading(Q::Temperature, 2)};
    QTest::newRow("G: four channels from 0x0019")
        << "PellorG-P" << QList<Struct_Channel>{c(4, degC)} << QStringList{"010300190010"}
        << QList<double>{reading(Q::Temperature, 4)};
}

void TstPellorModules::scans()
{
    QFETCH(QString, model);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, bodies);
    QFETCH(QList<double>, values);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    // Uses the first speed of the model's list.
    QVERIFY(rig.dev->SetCollect(rig.dev->GetSpeedList().value(0), 1.0, channels));
    rig.sim.clearRequests();
    QList<double> got;
    QVERIFY(rig.dev->ReadOneScan(got));
    QCOMPARE(got, values);
    QCOMPARE(rig.bodies(), bodies);
}

// A bad reply is no reply: three tries, then the scan fails, and no value
// of a bad frame is ever handed out.
void TstPellorModules::badRepliesGiveNoValues_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SimFault>("fault");
    const int always = SimFault::Always;
    for (const char *model : {"PellorC", "PellorA"}) {
        // PellorA runs over MBAP and PellorC over RTU, since PellorC does not open in Modbus TCP
        // framing.
        const QString kind = QLatin1String(model) == QLatin1String("PellorA") ? "mbap" : "tcp";
        QTest::addRow("%s exception", model) << model << kind << SimFault::exception(0x02, always);
        QTest::addRow("%s truncated", model) << model << kind << SimFault::truncated(always);
        QTest::addRow("%s foreign unit", model) << model << kind << SimFault::wrongAddress(always);
        // A good reply followed by eight extra 0x01 bytes.
        QTest::addRow("%s doubled", model) << model << kind << SimFault::trailingBytes(QByteArray(8, '\x01'), always);
        QTest::addRow("%s bad check", model) << model << kind << SimFault::corruptCheck(always);
    }
}

void TstPellorModules::badRepliesGiveNoValues()
{
    QFETCH(QString, model);
    QFETCH(QString, kind);
    QFETCH(SimFault, fault);
    PellorRig rig(model);
    START_DRIVER_RIG(rig, kind);
    QVERIFY(rig.open());
    QVERIFY(rig.dev->SetCollect(rig.dev->GetSpeedList().value(0), 1.0, {makeChannel(2, "", "", "", Unit::Celsius)}));
    rig.sim.clearRequests();
    // Only replies to function 03 are spoiled.
    rig.sim.injectFault(fault.onFunction(0x03));
    // Pre-filled, so the check shows that a failed scan empties the list.
    QList<double> values{1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    // Three tries, then the scan gives up.
    QCOMPARE(rig.sim.requestCount(), 3);

    // The module recovers: the next scan reads what it holds.
    rig.sim.clearFaults();
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>{reading(SimBlock::Quantity::Temperature, 2)});
}

// ---- Device settings --------------------------------------------------------------------

// The settings a model keeps are read and written; the others are neither
// read nor sent, and stay as the caller passed them.
void TstPellorModules::settingsOfEachModel()
{
    PellorRig rig("PellorB");
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    // ip, mask and port are seeded to show that they come back exactly as passed.
    QString serial, version, address, baud, ip = "ip", mask = "mask", port = "port", filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filter}),
             QStringList({"PL11B00112", "0104", "01", "9600", "ip", "mask", "port", "0"}));
    // The identity, the version at 0x0016, the baud at 0x0002 and the filter at 0x000A are read.
    // The address is the one learnt at Open, so no register is read for it.
    QCOMPARE(rig.bodies(), QStringList({"010300110005", "010300160001", "010300020001", "0103000A0001"}));

    rig.sim.clearRequests();
    QString message;
    QVERIFY2(rig.dev->SetParameters("0A", "19200", "10.0.0.9", "255.0.0.0", "80", "7", message),
             qPrintable(message));
    QCOMPARE(message, QString("设置成功，重启后生效。"));
    // Address 0A at 0x0001, baud 19200 as code 04 at 0x0002, and filter 7 at 0x000A. IP, mask and
    // port are not sent.
    QCOMPARE(rig.bodies(), QStringList({writeBody(0x0001, "0A00"), writeBody(0x0002, "0400"),
                                        writeBody(0x000A, "0700")}));
    // PellorH's 0x0009 is its rate, never a port.
    QCOMPARE(PellorModels::row(PellorModels::H).map.port, -1);
    QCOMPARE(PellorModels::row(PellorModels::A).map.port, Pellor::RegPort);
}

void TstPellorModules::settingsRefusedBeforeAnyFrame_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("settings");   // address, baud, ip, mask, port, filter
    QTest::addColumn<bool>("accepted");
    const QStringList good{"02", "9600", "192.168.1.7", "255.255.255.0", "502", "3"};
    // Copies the good settings with one field replaced.
    const auto with = [&good](int i, const QString &v) { QStringList s = good; s[i] = v; return s; };
    QTest::newRow("C: one-character address") << "PellorC" << with(0, "2") << false;
    // A two-digit hex address that is still refused.
    QTest::newRow("C: address F8") << "PellorC" << with(0, "F8") << false;
    QTest::newRow("H: 230400 is not its baud") << "PellorH-P" << with(1, "230400") << false;
    QTest::newRow("C: 230400 is") << "PellorC" << with(1, "230400") << true;
    QTest::newRow("E: filter 16") << "PellorE" << with(5, "16") << false;
    QTest::newRow("A: octet 256") << "PellorA" << with(2, "192.168.1.256") << false;
    QTest::newRow("A: port 65536") << "PellorA" << with(4, "65536") << false;
    QTest::newRow("A: mask with a line break") << "PellorA" << with(3, "255.0.0.0\r\n") << false;
    // PellorB does not keep the IP, so the octet 256 goes unchecked and the call succeeds.
    QTest::newRow("B: an IP it does not keep") << "PellorB" << with(2, "192.168.1.256") << true;
}

void TstPellorModules::settingsRefusedBeforeAnyFrame()
{
    QFETCH(QString, model);
    QFETCH(QStringList, settings);
    QFETCH(bool, accepted);
    PellorRig rig(model);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message;
    QCOMPARE(rig.dev->SetParameters(settings[0], settings[1], settings[2], settings[3], settings[4],
                                    settings[5], message),
             accepted);
    if (!accepted) {
        // A refusal starts with the invalid-parameter text and sends no frame.
        QVERIFY2(message.startsWith(QString("参数无效：")), qPrintable(message));
        QCOMPARE(rig.sim.requestCount(), 0);
    }
}

QTEST_GUILESS_MAIN(TstPellorModules)
#include "tst_pellormodules.moc"
