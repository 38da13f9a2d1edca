// The Hestra N card cage beyond the contract every model keeps
// (tst_conformance): the boards Open finds, the scan planned board by board,
// the 2-bit function and wiring codes of each board type both ways, the
// coefficient blocks by function and the device parameters - end to end
// against the simulated cage, in RTU and in Modbus TCP framing.
#include "CollectionHestra_N.h"
#include "DriverRig.h"
#include "HestraConstants.h"

Q_DECLARE_METATYPE(SimFault)

namespace {

constexpr double kSpeedUp = 20.0;

const QString kNtc = QStringLiteral("热敏电阻");
const QString kRtd = QStringLiteral("铂电阻");
const QString kTc = QStringLiteral("热电偶");
const QString kTwo = QStringLiteral("二线制");
const QString kThree = QStringLiteral("三线制");
const QString kFour = QStringLiteral("四线制");
const QString kAuto = QStringLiteral("Auto");
const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");

class TestHestra : public CollectionHestra_N
{
public:
    using CollectionHestra_N::setIP;
    using CollectionHestra_N::setPort;
};

struct Rig : DriverRig<TestHestra>
{
    Rig() : DriverRig(QString::fromLatin1(Hestra::Model)) {}

    // Slot i's registers.
    int functions(int board) const { return Hestra::RegFunction + Hestra::BoardStride * (board - 1); }
    int wiring(int board) const { return Hestra::RegWiring + Hestra::BoardStride * (board - 1); }
    void present(const char *hex) { sim.registers().setBytes(Hestra::RegPresence, QByteArray::fromHex(hex)); }
};

QString hexOf(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex()).toUpper();
}

// Function-10 bodies among the requests, as upper-case hex.
QStringList writes(const QStringList &bodies)
{
    QStringList out;
    for (const QString &b : bodies)
        if (b.mid(2, 2) == QLatin1String("10"))
            out << b;
    return out;
}

QString floatHex(float v)
{
    return Collection::FloatToHexLE(v).toUpper();
}

QString doubleHex(double v)
{
    return Collection::DoubleToHexLE(v).toUpper();
}

} // namespace

class TstHestra : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }

    void boardsBeforeAndAfterOpen_data();
    void boardsBeforeAndAfterOpen();
    void openRefusals_data();
    void openRefusals();
    void scanEndToEnd_data();
    void scanEndToEnd();
    void scanRefusesAndShortBlocks();
    void codeTablesBothWays();
    void channelsFilterAndConfiguration();
    void coefficientBlocks();
    void deviceParameters();
};

void TstHestra::boardsBeforeAndAfterOpen_data()
{
    QTest::addColumn<QString>("presence");
    QTest::addColumn<QStringList>("first");   // first and last channel texts
    QTest::addColumn<int>("count");
    QTest::newRow("board 1 alone") << "01000000" << QStringList{"101", "108"} << 8;
    QTest::newRow("all twelve") << "ff0f0000" << QStringList{"101", "1208"} << 96;
    // Bits past board 12 name no board.
    QTest::newRow("boards 2 and 9, stray bits") << "0281f0ff" << QStringList{"201", "908"} << 16;
}

void TstHestra::boardsBeforeAndAfterOpen()
{
    QFETCH(QString, presence);
    QFETCH(QStringList, first);
    QFETCH(int, count);
    Rig rig;
    QCOMPARE(rig.dev->GetChannelCount(), 96);
    QCOMPARE(rig.dev->GetChannelList().first(), QString("101"));
    QCOMPARE(rig.dev->GetChannelList().last(), QString("1208"));
    rig.present(presence.toLatin1());
    QVERIFY(rig.openTcp());
    const QStringList list = rig.dev->GetChannelList();
    QCOMPARE(rig.dev->GetChannelCount(), count);
    QCOMPARE(list.size(), count);
    QCOMPARE(list.first(), first[0]);
    QCOMPARE(list.last(), first[1]);
}

void TstHestra::openRefusals_data()
{
    QTest::addColumn<int>("boardType");       // of slot 1 (present); 1: as the simulator has it
    QTest::addColumn<QByteArray>("identity");
    QTest::addColumn<QString>("result");
    QTest::newRow("type 0") << 0 << QByteArray() << "Card State Error";
    QTest::newRow("type 4") << 4 << QByteArray() << "Card State Error";
    QTest::newRow("no letter at 3") << 1 << QByteArray("HESX120001") << "ID Error";
    QTest::newRow("another maker") << 1 << QByteArray("ARV1240001") << "ID Error";
}

void TstHestra::openRefusals()
{
    QFETCH(int, boardType);
    QFETCH(QByteArray, identity);
    QFETCH(QString, result);
    Rig rig;
    rig.sim.registers().setRaw(Hestra::RegBoardType, quint16(boardType));
    if (!identity.isEmpty())
        rig.sim.registers().setText(Hestra::RegIdentity, identity, 5);
    QVERIFY(rig.start("tcp"));
    QString got;
    QVERIFY(!rig.open(&got));
    QCOMPARE(got, result);
    // The link is closed again.
    QTRY_VERIFY(!rig.dev->IsOpen());
}

void TstHestra::scanEndToEnd_data()
{
    DRIVER_LINK_ROWS_MBAP();
}

// Over each link and framing: the records' order is the values' order, one
// block read per board, degC from the first half of a block and the raw
// value from the second.
void TstHestra::scanEndToEnd()
{
    QFETCH(QString, kind);
    Rig rig;
    START_DRIVER_RIG(rig, kind);
    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QCOMPARE(result, QString("HESN120001"));
    QCOMPARE(rig.dev->isRtuMode(), !kind.contains("mbap"));
    SimRegisters &r = rig.sim.registers();
    const auto temp = [](int board, int c) { return Hestra::RegBlock + Hestra::BlockStride * (board - 1) + 4 * (c - 1); };
    r.setFloat64(temp(2, 1), 201.5);
    r.setFloat64(temp(1, 3), 103.25);
    r.setFloat64(temp(1, 3) + 32, 9876.5);   // raw value of 103
    r.setFloat64(temp(3, 8), -12.5);
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {makeChannel(201, kRtd, "ITS90", kFour, kC),
                                              makeChannel(103, kNtc, "R(T)", kFour, kOhm),
                                              makeChannel(308, kTc, "K", kFour, kC),
                                              makeChannel(103, kNtc, "R(T)", kFour, kC)}));
    rig.sim.clearRequests();
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values, (QList<double>{201.5, 9876.5, -12.5, 103.25}));
    QCOMPARE(rig.bodies(), (QStringList{"0103001D0040", "010300610040", "010300A50040"}));
    if (kind == QLatin1String("mbap")) {
        // Every request carries the MBAP header with its byte length.
        for (const QByteArray &req : rig.sim.requests())
            QVERIFY2(req.toHex().startsWith("0000000000060103"), req.toHex().constData());
    }
    QVERIFY(rig.dev->Close());
}

void TstHestra::scanRefusesAndShortBlocks()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    const Struct_Channel good = makeChannel(101, kNtc, "R(T)", kFour, kC);
    QVERIFY(rig.dev->SetCollect("标准", 1.0, {good}));
    // Board 13, an absent board, no channel of its board: refused, the plan kept.
    for (int n : {1301, 401, 100, 109, 0}) {
        QVERIFY2(!rig.dev->SetCollect("标准", 1.0, {good, makeChannel(n, kNtc, "R(T)", kFour, kC)}),
                 qPrintable(QString::number(n)));
    }
    QVERIFY(!rig.dev->SetCollect("标准", 1.0, {}));
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), 1);

    // A block cut short (its CRC sound) is no block: three tries, then
    // failure - never zeros.
    QByteArray shortBlock;
    shortBlock.append('\x01').append('\x03').append('\x40').append(QByteArray(64, '\x11'));
    rig.sim.clearRequests();
    rig.sim.injectFault(SimFault::rawReply(simWithCrc(shortBlock), SimFault::Always));
    values = {1.0};
    QVERIFY(!rig.dev->ReadOneScan(values));
    QVERIFY(values.isEmpty());
    QCOMPARE(rig.sim.requestCount(), Hestra::BlockTries);
    rig.sim.clearFaults();
    // A closed link: a clear failure.
    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->ReadOneScan(values));
}

// Every code of every table, read from the cage and written to it.
void TstHestra::codeTablesBothWays()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    struct Case
    {
        int board;          // 1 NTC, 2 RTD, 3 TC (the simulator's slots)
        bool wiring;
        int code;
        QString read;       // the word code reads as
        QString written;    // a word, and the code it is written as
        int writtenCode;
    };
    const QList<Case> cases = {
        {1, false, 0, "Other", "Other", 0},   {1, false, 1, "T(R)", "T(R)", 1},
        {1, false, 2, "R(T)", "R(T)", 2},     {1, false, 3, "R(T)", "R(T)", 2},
        {2, false, 0, "PT", "PT", 0},         {2, false, 1, "CVD", "CVD", 1},
        {2, false, 2, "ITS90", "ITS90", 2},   {2, false, 3, "ITS90", "ITS90", 2},
        {3, false, 0, "K", "K", 0},           {3, false, 1, "R", "R", 1},
        {3, false, 2, "S", "S", 2},           {3, false, 3, "T", "T", 3},
        {1, true, 0, kTwo, kTwo, 0},          {2, true, 1, kThree, kThree, 1},
        {3, true, 2, kFour, kFour, 2},        {1, true, 3, kAuto, kAuto, 3},
    };
    SimRegisters &r = rig.sim.registers();
    for (const Case &c : cases) {
        const QString where = QStringLiteral("board %1 %2 code %3").arg(c.board).arg(c.wiring ? "wire" : "function").arg(c.code);
        const int reg = c.wiring ? rig.wiring(c.board) : rig.functions(c.board);
        // Channel 3 of the board (position 2, bits 4-5 of the first byte);
        // channel 1 four-wire so that the wiring is not the board's own.
        QByteArray codes = QByteArray::fromHex("82005aa5");
        codes[0] = char(0x82 | (c.code << 4));
        r.setBytes(reg, codes);
        QList<Struct_Channel> one{makeChannel(c.board * 100 + 3, QString(), QString(), QString(), kC)};
        QVERIFY2(rig.dev->GetChannels(one), qPrintable(where));
        QCOMPARE(one.size(), 1);
        QVERIFY2((c.wiring ? one[0].Wire : one[0].Range) == c.read, qPrintable(where + " read " + one[0].Range + one[0].Wire));

        // Write the other field as read, this one as the case says.
        Struct_Channel w = one[0];
        (c.wiring ? w.Wire : w.Range) = c.written;
        r.setBytes(reg, QByteArray::fromHex("82005aa5"));
        const QByteArray other = r.bytes(c.wiring ? rig.functions(c.board) : rig.wiring(c.board), 2);
        QString message;
        QVERIFY2(rig.dev->SetChannels({w}, message), qPrintable(where + " " + message));
        const QByteArray after = r.bytes(reg, 2);
        QVERIFY2(((quint8(after.at(0)) >> 4) & 3) == c.writtenCode, qPrintable(where + " wrote " + hexOf(after)));
        // The other positions, 8-15 included, as they were.
        QCOMPARE(quint8(after.at(0)) & 0xCF, 0x82);
        QCOMPARE(after.mid(1).toHex(), QByteArray("005aa5"));
        QCOMPARE(r.bytes(c.wiring ? rig.functions(c.board) : rig.wiring(c.board), 2), other);
    }
}

void TstHestra::channelsFilterAndConfiguration()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    // The whole cage for no records, for records none of which is kept.
    QList<Struct_Channel> all;
    QVERIFY(rig.dev->GetChannels(all));
    QCOMPARE(all.size(), 24);
    QCOMPARE(all[8].channel, 201);
    QCOMPARE(all[8].Type, kRtd);
    QCOMPARE(all[8].Range, QString("ITS90"));
    QCOMPARE(all[8].Wire, kFour);
    QCOMPARE(all[8].Unit, kC);
    QCOMPARE(all[16].Type, kTc);
    QCOMPARE(all[16].Range, QString("K"));
    QList<Struct_Channel> asked{makeChannel(101, QString(), QString(), QString(), kOhm)};
    QVERIFY(rig.dev->GetChannels(asked));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].Unit, kOhm);
    QCOMPARE(asked[0].Type, kNtc);
    asked = {makeChannel(101, QString(), QString(), QString(), QStringLiteral("V"))};
    QVERIFY(rig.dev->GetChannels(asked));
    QCOMPARE(asked.size(), 24);

    // Refused before anything is written.
    const Struct_Channel ok = makeChannel(101, kNtc, "R(T)", kFour, kC);
    QCOMPARE(rig.refusedChannels({}), QString("No Channel！"));
    QCOMPARE(rig.refusedChannels({ok, makeChannel(1301, kNtc, "R(T)", kFour, kC)}), QString("Number Error！"));
    QCOMPARE(rig.refusedChannels({ok, makeChannel(501, kNtc, "R(T)", kFour, kC)}), QString("Card Error！"));
    QCOMPARE(rig.refusedChannels({ok, makeChannel(102, kNtc, "ITS90", kFour, kC)}), QString("102:Range Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(109, kNtc, "R(T)", kFour, kC)}), QString("109:Type Error！"));
    QCOMPARE(rig.refusedChannels({makeChannel(301, kTc, "K", kFour, kOhm)}), QString("301:Unit Error！"));

    // Nothing changed: reads only.
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetChannels({ok}, message));
    QVERIFY(writes(rig.bodies()).isEmpty());

    // A board whose channel 1 reads "Auto" keeps all its wiring; another
    // board takes the records' wiring.
    SimRegisters &r = rig.sim.registers();
    r.setBytes(rig.wiring(1), QByteArray::fromHex("abaa5aa5"));   // channel 1 code 3
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannels({makeChannel(102, kNtc, "R(T)", kTwo, kC),
                                  makeChannel(203, kRtd, "CVD", kTwo, kC)}, message));
    QCOMPARE(hexOf(r.bytes(rig.wiring(1), 2)), QString("ABAA5AA5"));
    QCOMPARE(writes(rig.bodies()), (QStringList{"0110" + QString("%1").arg(rig.wiring(2), 4, 16, QChar('0')).toUpper() + "000204" + "8AAA5AA5",
                                                "0110" + QString("%1").arg(rig.functions(2), 4, 16, QChar('0')).toUpper() + "000204" + "9AAA5AA5"}));

    // A failed wiring write stops before the functions.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10));
    QVERIFY(!rig.dev->SetChannels({makeChannel(203, kRtd, "PT", kThree, kC)}, message));
    QCOMPARE(message, QString("Set Wire Error！"));
    rig.sim.clearFaults();
}

void TstHestra::coefficientBlocks()
{
    Rig rig;
    rig.present("ff0f0000");
    QVERIFY(rig.openTcp());
    SimRegisters &r = rig.sim.registers();

    // R(T): A-D, the other columns "0", gain 1 and offset 0.
    Struct_Channel c = makeChannel(102, kNtc, "R(T)", kFour, kC);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("1.020000000000E+02"));
    QCOMPARE(c.D_C3, QString("1.021250000000E+02"));
    QCOMPARE(c.R0_C4, QString("0"));
    QCOMPARE(c.B4_C6, QString("0"));
    QCOMPARE(c.MX_B_M, 1.0f);
    QCOMPARE(c.MX_B_B, 0.0f);
    QCOMPARE(c.Parameter1, QString("NULL"));
    // ITS90: Rtp, A, B, C, A4, B4 in register order.
    c = makeChannel(201, kRtd, "ITS90", kFour, kC);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.R0_C4, QString("2.010000000000E+02"));
    QCOMPARE(c.A_C0, QString("2.015000000000E+02"));
    QCOMPARE(c.B4_C6, QString("2.010312500000E+02"));
    QCOMPARE(c.D_C3, QString("0"));
    // A thermocouple's block holds gain and offset.
    c = makeChannel(305, kTc, "S", kFour, kC);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.MX_B_M, 305.0f);
    QCOMPARE(c.MX_B_B, 305.5f);

    // Writes: the block register of the channel, its size by function, the
    // two floats last.
    rig.sim.clearRequests();
    c = makeChannel(101, kNtc, "ITS90", kFour, kC);
    c.R0_C4 = "100.5";
    c.A_C0 = "-3.9E-3";
    c.B4_C6 = "";   // blank is 0
    QVERIFY(rig.dev->SetChannelParameter(c));
    QString body = rig.bodies().value(0);
    QVERIFY2(body.startsWith("0110035D001C38" + doubleHex(100.5) + doubleHex(-3.9e-3)), qPrintable(body));
    QVERIFY(body.endsWith(doubleHex(0.0) + floatHex(-100.0f) + floatHex(700.0f)));
    QCOMPARE(body.size(), 14 + 112);
    QCOMPARE(r.float64(0x035D), 100.5);

    rig.sim.clearRequests();
    c = makeChannel(1208, kTc, "T", kFour, kC);
    c.MX_B_M = 2.0f;
    c.MX_B_B = -0.5f;
    QVERIFY(rig.dev->SetChannelParameter(c));
    QCOMPARE(rig.bodies().value(0), QString("01101189000C18") + doubleHex(2.0) + doubleHex(-0.5) + floatHex(-100.0f) + floatHex(700.0f));

    // A text that is no number, a channel of no board: refused, nothing sent.
    rig.sim.clearRequests();
    c = makeChannel(102, kNtc, "R(T)", kFour, kC);
    c.B_C1 = "1,5";
    QVERIFY(!rig.dev->SetChannelParameter(c));
    c = makeChannel(109, kNtc, "R(T)", kFour, kC);
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QVERIFY(!rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.sim.requestCount(), 0);

    // A write the cage does not acknowledge, a read it does not answer: failures.
    rig.sim.injectFault(SimFault::noReply(SimFault::Always));
    c = makeChannel(102, kNtc, "T(R)", kFour, kC);
    QVERIFY(!rig.dev->SetChannelParameter(c));
    QVERIFY(!rig.dev->GetChannelParameter(c));
    rig.sim.clearFaults();
}

void TstHestra::deviceParameters()
{
    Rig rig;
    QVERIFY(rig.openTcp());
    QString serial, version, address, baud, ip, mask, port, filter;
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(QStringList({serial, version, address, baud, ip, mask, port, filter}),
             QStringList({"HESN120001", "0203", "01", "9600", "192.168.1.100", "255.255.255.0", "502", "0"}));

    rig.sim.clearRequests();
    QVERIFY(!rig.dev->setIP("192.168.1.300"));
    QVERIFY(!rig.dev->setIP("192.168.1"));
    QCOMPARE(rig.sim.requestCount(), 0);
    QVERIFY(rig.dev->setPort("502"));
    QCOMPARE(rig.bodies(), QStringList{"01100009000102F601"});
}

QTEST_GUILESS_MAIN(TstHestra)
#include "tst_hestra.moc"
