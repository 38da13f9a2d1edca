// What the 68-channel thermocouple collector does beyond the contract that
// every model keeps (tst_conformance): lists, block scans of floats beyond the Modbus
// size limit, the block reader's checks (CRC, address, short reply), the
// thermocouple type and the 80-bit enable mask.
#include "CollectionArvel_TC_68CH.h"
#include "SmallRig.h"

// SimFault is carried through QTest data columns, and for that it must be registered as a Qt
// metatype.
Q_DECLARE_METATYPE(SimFault)

namespace {
using Q = SimBlock::Quantity;

const QString kTc = QStringLiteral("热电偶");

// A thermocouple channel with the wiring fixed to "Auto", the only wiring this model lists, and
// type K unless another is given.
Struct_Channel tc(int n, const QString &unit = QStringLiteral("℃"), const QString &type = QStringLiteral("K"))
{
    return makeChannel(n, kTc, type, QStringLiteral("Auto"), unit);
}

// The simulator keeps floats: what a channel reads back is the float value.
double celsius(int n) { return double(float(SimModels::defaultReading(Q::Temperature, n))); }
// Same as celsius: the value passes through float because the simulator stores floats.
double millivolt(int n) { return double(float(SimModels::defaultReading(Q::Millivolt, n))); }

// Makes the protected getTCType and setTCType public so the tests can call them directly.
class TestTc68 : public CollectionArvel_TC_68CH
{
public:
    using CollectionArvel_TC_68CH::getTCType;
    using CollectionArvel_TC_68CH::setTCType;
};

using Rig = DriverRig<TestTc68>;
} // namespace

class TstArvelTc68Ch : public QObject
{
    Q_OBJECT
private slots:
    // Speeds up the driver's waits for this rig.
    void initTestCase() { Timing::setSpeedUp(kSmallSpeedUp); }

    void lists();
    void setChannelsWritesTypeThenMask();
    void rtuFramingOnly();
    void scans_data();
    void scans();
    void blockReaderRefusesBadReplies_data();
    void blockReaderRefusesBadReplies();
    void thermocoupleType_data();
    void thermocoupleType();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void noCoefficients();
    void deviceParameters();
};

void TstArvelTc68Ch::lists()
{
    TestTc68 d;
    QCOMPARE(d.GetChannelCount(), 68);
    QCOMPARE(d.GetChannelList().size(), 68);
    QCOMPARE(d.GetChannelList().last(), QString("68"));
    QCOMPARE(d.GetTypeList(68), QStringList{kTc});
    QCOMPARE(d.GetRangeList(kTc), QStringList({"T", "K", "B", "E", "J", "N", "R", "S"}));
    QCOMPARE(d.GetUnitList(kTc), QStringList({"℃", "mV"}));
    QCOMPARE(d.GetWireList(kTc), QStringList{"Auto"});
    QString baud;
    // Seven rates and no 115200; 9600 is the default.
    QCOMPARE(d.GetBaudList(baud), QStringList({"1200", "2400", "4800", "9600", "19200", "38400", "57600"}));
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(d.GetFilterList().size(), 16);
    QCOMPARE(d.GetScanTime("标准", 1), 1.0);
    // From index 6 onward; in this model index 6 is the "NULL" header.
    QCOMPARE(d.GetParameterHeaders().mid(6), QStringList({"NULL", "MX+B(M)", "MX+B(B)", "Parameter1", "Parameter2"}));
    // No coefficient column is ever enabled, yet the flag list still has eleven entries.
    QVERIFY(!d.GetParameterEnable("K").contains(true));
    QCOMPARE(d.GetParameterEnable("K").size(), 11);
    // The driver declares that it does not use Modbus TCP framing.
    QCOMPARE(d.getOptions().tcpFraming, false);
}

// One type for the whole instrument, by a single-register write, then the
// 80-bit mask of exactly the listed channels.
void TstArvelTc68Ch::setChannelsWritesTypeThenMask()
{
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    QString message = "kept";
    QVERIFY(rig.dev->SetChannels({tc(1, "℃", "J"), tc(9, "mV", "J"), tc(68, "℃", "J")}, message));
    // On success the message is left as the caller passed it.
    QCOMPARE(message, QString("kept"));
    // First a write-single-register (0x06) at 0x0E carrying J's code 2 in the first byte. Then 5
    // registers (10 bytes) at 0x03, where channel n is bit (n-1)%8 of byte (n-1)/8: channel 1 sets
    // byte 0 to 01, channel 9 sets byte 1 to 01 and channel 68 sets byte 8 to 08.
    QCOMPARE(rig.bodies(), QStringList({"0106000E0200", "0110000300050A" "01010000000000000800"}));
}

void TstArvelTc68Ch::rtuFramingOnly()
{
    // A module that speaks only Modbus TCP framing is not found: there is no
    // fallback, and no request goes out with an MBAP header.
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.start("mbap"));
    QString result;
    QVERIFY(!rig.open(&result));
    // Open reports "Address Error" when no module answers in RTU framing.
    QCOMPARE(result, QString("Address Error"));
    for (const QByteArray &r : rig.sim.requests())
        QVERIFY2(!r.startsWith(QByteArray(4, '\0')), r.toHex().constData());
}

void TstArvelTc68Ch::scans_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QList<double>>("values");
    // Floats take 2 registers per channel and the block runs up to channel 9: 9 × 2 = 18 (0x12)
    // registers, starting at 0xB3.
    QTest::newRow("1, 5, 9 in ℃: 18 registers")
        << QList<Struct_Channel>{tc(1), tc(5), tc(9)} << QStringList{"010300B30012"}
        << QList<double>{celsius(1), celsius(5), celsius(9)};
    // Only the millivolt block at 0x2B is read, up to channel 2: 4 registers.
    QTest::newRow("mV only: voltage block only")
        << QList<Struct_Channel>{tc(2, "mV")} << QStringList{"0103002B0004"}
        << QList<double>{millivolt(2)};
    // The temperature block is requested first whatever the order of the list, and both blocks run
    // up to channel 9; the values still come back in list order.
    QTest::newRow("any order: blocks to the highest channel")
        << QList<Struct_Channel>{tc(9, "mV"), tc(3)} << QStringList{"010300B30012", "0103002B0012"}
        << QList<double>{millivolt(9), celsius(3)};
}

void TstArvelTc68Ch::scans()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QStringList, requests);
    QFETCH(QList<double>, values);
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    QVERIFY(rig.dev->SetCollect("标准", 1, channels));
    rig.sim.clearRequests();
    QList<double> got;
    QVERIFY(rig.dev->ReadOneScan(got));
    QCOMPARE(got, values);
    QCOMPARE(rig.bodies(), requests);
    // Channel 69 is refused even alongside a valid channel 1, and an empty list is refused too.
    QVERIFY(!rig.dev->SetCollect("标准", 1, {tc(1), tc(69)}));
    QVERIFY(!rig.dev->SetCollect("标准", 1, {}));
}

void TstArvelTc68Ch::blockReaderRefusesBadReplies_data()
{
    QTest::addColumn<SimFault>("fault");
    QTest::newRow("wrong CRC") << SimFault::corruptCheck();
    QTest::newRow("another module's address") << SimFault::wrongAddress(1, 0x02);
    QTest::newRow("exception reply") << SimFault::exception(0x02);
    QTest::newRow("short reply") << SimFault::truncated();
    QTest::newRow("cut after the header")
        << SimFault::rawReply(simWithCrc(QByteArray::fromHex("010348")));
    QTest::newRow("no reply") << SimFault::noReply();
}

void TstArvelTc68Ch::blockReaderRefusesBadReplies()
{
    QFETCH(SimFault, fault);
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    // Channels 1 and 18 mean a single block read of 36 registers.
    QVERIFY(rig.dev->SetCollect("标准", 1, {tc(1), tc(18)}));
    rig.sim.clearRequests();
    rig.sim.injectFault(fault);
    QList<double> values;
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());             // never channels decoded from a bad reply
    // A bad reply is not retried within the scan.
    QCOMPARE(rig.sim.requestCount(), 1);   // one try
    // The next scan is not confused by what the bad reply left behind.
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, QList<double>({celsius(1), celsius(18)}));
}

void TstArvelTc68Ch::thermocoupleType_data()
{
    QTest::addColumn<QByteArray>("stored");   // register 0x000E as it travels
    QTest::addColumn<QString>("type");
    QTest::newRow("0: B") << QByteArray::fromHex("0000") << "B";
    QTest::newRow("3: K") << QByteArray::fromHex("0300") << "K";
    QTest::newRow("7: T") << QByteArray::fromHex("0700") << "T";
    // A code past the end of the table gives an empty type.
    QTest::newRow("9: none") << QByteArray::fromHex("0900") << "";
    // A nonzero second byte also gives an empty type, even though the first byte holds a valid
    // code.
    QTest::newRow("high byte set: none") << QByteArray::fromHex("0301") << "";
}

void TstArvelTc68Ch::thermocoupleType()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, type);
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    rig.sim.registers().setBytes(Arvel::RegTcType, stored);
    // The first mask byte is 0x10, which is bit 4, so only channel 5 is enabled.
    rig.sim.registers().setBytes(Arvel::Tc68::RegEnableMask, QByteArray::fromHex("10000000000000000000"));
    QList<Struct_Channel> channels;
    QVERIFY(rig.dev->GetChannels(channels));
    QCOMPARE(channelNumbers(channels), QList<int>{5});
    QCOMPARE(channels[0].Range, type);

    // Every type written reads back the same; a text outside the table writes T.
    const QString letters = QString::fromLatin1(Arvel::Tc68::TypeCodes);
    for (int code = 0; code < letters.size(); ++code) {
        // Each letter of the type table is written in turn and read back.
        QVERIFY(rig.dev->setTCType(letters.mid(code, 1)));
        QString back;
        QVERIFY(rig.dev->getTCType(back));
        QCOMPARE(back, letters.mid(code, 1));
    }
    rig.sim.clearRequests();
    QVERIFY(rig.dev->setTCType("X"));
    // An unknown letter is written as code 7, the same code as T.
    QCOMPARE(rig.bodies(), QStringList{"0106000E0700"});
}

void TstArvelTc68Ch::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QList<Struct_Channel>{} << "No Channel！";
    // All channels must share one type, since the whole instrument has a single type register.
    QTest::newRow("K and T") << QList<Struct_Channel>{tc(1), tc(2, "℃", "T")} << "通道功能不许超过1个！";
    QTest::newRow("channel 69") << QList<Struct_Channel>{tc(69)} << "69:Type Error！";
    // The unit Ω is not offered for thermocouples.
    QTest::newRow("ohm") << QList<Struct_Channel>{tc(5, "Ω")} << "5:Unit Error！";
    // L is not in the type list.
    QTest::newRow("type L") << QList<Struct_Channel>{tc(5, "℃", "L")} << "5:Range Error！";
}

void TstArvelTc68Ch::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstArvelTc68Ch::noCoefficients()
{
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    rig.sim.clearRequests();
    Struct_Channel c = tc(3);
    c.A_C0 = "12";
    c.MX_B_M = 2.0f;
    // Answered without any request: A and B4 become "0", M returns to 1 and Parameter2 becomes
    // "NULL", overwriting what the caller had set.
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("0"));
    QCOMPARE(c.B4_C6, QString("0"));
    QCOMPARE(c.MX_B_M, 1.0f);
    QCOMPARE(c.Parameter2, QString("NULL"));
    // Setting parameters also succeeds without sending anything.
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);
}

void TstArvelTc68Ch::deviceParameters()
{
    Rig rig(Arvel::ModelTc68);
    QVERIFY(rig.openTcp());
    QString serial, version, address, baud, ip, mask, port, filter;
    // All values here are the simulator's defaults.
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString("ARV6800001"));
    QCOMPARE(version, QString("0201"));
    QCOMPARE(address, QString("01"));
    QCOMPARE(baud, QString("9600"));
    QCOMPARE(ip, QString("192.168.1.100"));
    QCOMPARE(mask, QString("255.255.255.0"));
    QCOMPARE(port, QString("502"));
    QCOMPARE(filter, QString("0"));

    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetParameters("0A", "57600", "10.0.0.9", "255.255.0.0", "503", "15", message));
    QCOMPARE(message, QString("设置成功，重启后生效。"));
    QCOMPARE(rig.bodies(), QStringList({"01100001000102" "0A00", "01100002000102" "0600",
                                        "01100008000204" "0A000009", "0110000A000204" "FFFF0000",
                                        "0110000C000102" "F701", "0110000D000102" "0F00"}));
    // The enable mask between them is untouched.
    QCOMPARE(rig.sim.registers().bytes(Arvel::Tc68::RegEnableMask, 5),
             QByteArray::fromHex("FFFFFFFFFFFFFFFF0F00"));

    rig.sim.clearRequests();
    QVERIFY(!rig.dev->SetParameters("01", "115200", "10.0.0.9", "255.255.0.0", "503", "15", message));
    QCOMPARE(rig.sim.requestCount(), 0);   // 115200 is not offered by this model

    // Address and baud rate answered, the IP write never: the message does
    // not say which write it was.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(2));
    QVERIFY(!rig.dev->SetParameters("02", "19200", "10.0.0.7", "255.255.0.0", "503", "1", message));
    QCOMPARE(message, QString("设置失败，请检查设备连接。"));
    // The address write that was answered stays in effect in the module; nothing is undone.
    QCOMPARE(rig.sim.registers().addressByte(Arvel::RegAddress), quint8(0x02));
}

QTEST_GUILESS_MAIN(TstArvelTc68Ch)
#include "tst_arveltc68ch.moc"
