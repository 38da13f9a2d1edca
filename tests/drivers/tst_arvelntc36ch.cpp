// The Arvel 36-channel thermistor collector against its simulator: what it
// adds to the 36-channel frame - function codes that
// read back as written, and the two coefficient layouts (four doubles for
// "R(T)", two floats for "Other") in one block per channel.
#include "Block36Rig.h"
#include "CollectionArvel_NTC_36CH.h"

namespace {
using Rig = DriverRig<CollectionArvel_NTC_36CH>;

// Arguments run unit, range, wire, unlike the 32-channel helper's unit, wire, range.
Struct_Channel ch(int n, const QString &unit, const QString &range = QStringLiteral("R(T)"),
                  const QString &wire = QStringLiteral("二线制"))
{
    return makeChannel(n, QStringLiteral("热敏电阻"), range, wire, unit);
}
} // namespace

class TstArvelNtc36Ch : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kBlockSpeedUp); }

    void lists();
    void parameterEnable_data();
    void parameterEnable();
    void functionCodesRoundTrip_data();
    void functionCodesRoundTrip();
    void setChannelsRefusesBeforeSending_data();
    void setChannelsRefusesBeforeSending();
    void coefficientLayouts_data();
    void coefficientLayouts();
    void coefficientValues();
};

void TstArvelNtc36Ch::lists()
{
    CollectionArvel_NTC_36CH d;
    QCOMPARE(d.GetTypeList(1), QStringList{"热敏电阻"});
    QCOMPARE(d.GetRangeList("热敏电阻"), QStringList({"R(T)", "Other"}));
    QCOMPARE(d.GetWireList("热敏电阻"), QStringList({"四线制", "三线制", "二线制"}));
    QCOMPARE(d.GetUnitList("热敏电阻"), QStringList({"℃", "Ω"}));
    QCOMPARE(d.GetSpeedList(), QStringList({"慢速", "中速", "快速"}));
    QCOMPARE(d.GetScanTime("快速", 36), 0.34);
    QCOMPARE(d.GetChannelCount(), 36);
    // Headers begin with B0 rather than A0, and columns five to seven are NULL.
    QCOMPARE(d.GetParameterHeaders(),
             QStringList({"B0/Rp", "B1/β", "B2", "B3", "NULL", "NULL", "NULL", "MX+B(M)", "MX+B(B)",
                          "Parameter1", "Parameter2"}));
    QString def;
    QCOMPARE(d.GetBaudList(def).size(), 9);
    // The default baud here is 9600.
    QCOMPARE(def, QString("9600"));
}

void TstArvelNtc36Ch::parameterEnable_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("enabled");   // the first `enabled` columns, nothing else
    QTest::newRow("R(T)") << "R(T)" << 4;
    QTest::newRow("Other") << "Other" << 2;
    // Ranges match case exactly, so r(t) and unknown names enable no column.
    QTest::newRow("lower-case r(t)") << "r(t)" << 0;
    QTest::newRow("ITS90") << "ITS90" << 0;
}

void TstArvelNtc36Ch::parameterEnable()
{
    QFETCH(QString, range);
    QFETCH(int, enabled);
    CollectionArvel_NTC_36CH d;
    const QList<bool> flags = d.GetParameterEnable(range);
    // Eleven flags, one per parameter header.
    QCOMPARE(flags.size(), 11);
    for (int i = 0; i < 11; ++i)
        QCOMPARE(flags[i], i < enabled);
}

void TstArvelNtc36Ch::functionCodesRoundTrip_data()
{
    QTest::addColumn<QByteArray>("moduleCodes");   // the module's 16 code bytes before
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("written");           // the 16 code bytes written
    // Channels 7 and 8 share the second code byte (bits 4-5 and 6-7).
    QTest::newRow("7 Other, 8 R(T)") << QByteArray::fromHex("5540000000000000" "0000000000000000")
                                     << QList<Struct_Channel>{ch(7, "℃", "Other"), ch(8, "℃", "R(T)")}
                                     << "5510000000000000" "0000000000000000";
    // Across both rows code 1 is Other and 0 is R(T): the second byte's 0x40 (channel 8 Other)
    // becomes 0x10 (channel 7 Other) and back, while 0x55 on channels 1 to 4 stays.
    QTest::newRow("7 R(T), 8 Other") << QByteArray::fromHex("0010000000000000" "0000000000000000")
                                     << QList<Struct_Channel>{ch(7, "℃", "R(T)"), ch(8, "℃", "Other")}
                                     << "0040000000000000" "0000000000000000";
    // Codes the driver never writes (2, 3) on other channels stay as they are.
    QTest::newRow("36 Other beside foreign codes")
        << QByteArray::fromHex("FFFFFFFFFFFFFFFF" "3F00000000000000")
        << QList<Struct_Channel>{ch(36, "℃", "Other")} << "FFFFFFFFFFFFFFFF" "7F00000000000000";
}

void TstArvelNtc36Ch::functionCodesRoundTrip()
{
    QFETCH(QByteArray, moduleCodes);
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, written);
    Rig rig(Arvel::ModelNtc36);
    QVERIFY(rig.openTcp());
    // Codes are read from the module and only the listed channels' bit pairs change: channel 36
    // sits in bits 6-7 of the ninth byte, so 0x3F becomes 0x7F and the 0xFF bytes survive.
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes64, moduleCodes);
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetChannels(channels, message));
    // Write-multiple at 0x0021 of 8 registers, 0x10 = 16 bytes holding every code byte.
    QVERIFY(rig.bodies().contains("01100021000810" + written));

    // What was written reads back as itself.
    QList<Struct_Channel> back;
    // GetChannels returns only the channels just set, so SetChannels also rewrote the enable mask.
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(back.size(), channels.size());
    for (int i = 0; i < channels.size(); ++i) {
        QCOMPARE(back[i].channel, channels[i].channel);
        QCOMPARE(back[i].Range, channels[i].Range);
    }
}

void TstArvelNtc36Ch::setChannelsRefusesBeforeSending_data()
{
    QTest::addColumn<QList<Struct_Channel>>("channels");
    QTest::addColumn<QString>("message");
    QTest::newRow("T(R)") << QList<Struct_Channel>{ch(3, "℃", "T(R)")} << "3:Range Error！";
    // Range text must match exactly, so r(t) is refused here.
    QTest::newRow("lower-case r(t)") << QList<Struct_Channel>{ch(3, "℃", "r(t)")} << "3:Range Error！";
    QTest::newRow("platinum") << QList<Struct_Channel>{makeChannel(5, "铂电阻", "R(T)", "二线制", "℃")}
                              << "5:Type Error！";
    QTest::newRow("channel 40") << QList<Struct_Channel>{ch(1, "℃"), ch(40, "℃")} << "40:Type Error！";
}

void TstArvelNtc36Ch::setChannelsRefusesBeforeSending()
{
    QFETCH(QList<Struct_Channel>, channels);
    QFETCH(QString, message);
    Rig rig(Arvel::ModelNtc36);
    QVERIFY(rig.openTcp());
    QCOMPARE(rig.refusedChannels(channels), message);
}

void TstArvelNtc36Ch::coefficientLayouts_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("writeHead");   // register, count, byte count
    QTest::addColumn<int>("dataChars");
    // R(T) reads 16 = 0x10 registers and writes 0x20 = 32 bytes, 64 hex characters.
    QTest::newRow("R(T): four doubles") << "R(T)" << "010303910010" << "011003910010" "20" << 64;
    QTest::newRow("Other: two floats") << "Other" << "010303910004" << "011003910004" "08" << 16;
    // Any range other than exactly "R(T)" takes the float layout, so r(t) reads 4 registers and
    // writes 8 bytes even though SetChannels refuses that text.
    QTest::newRow("r(t) takes the float layout") << "r(t)" << "010303910004" << "011003910004" "08" << 16;
}

void TstArvelNtc36Ch::coefficientLayouts()
{
    QFETCH(QString, range);
    QFETCH(QString, read);
    QFETCH(QString, writeHead);
    QFETCH(int, dataChars);
    Rig rig(Arvel::ModelNtc36);
    QVERIFY(rig.openTcp());
    Struct_Channel c = ch(36, "℃", range);   // block 0x0391-0x03A0
    rig.sim.clearRequests();
    QVERIFY(rig.dev->GetChannelParameter(c));
    // The write sends back the values just read, two requests in all.
    QVERIFY(rig.dev->SetChannelParameter(c));
    const QStringList bodies = rig.bodies();
    QCOMPARE(bodies.size(), 2);
    QCOMPARE(bodies[0], read);
    QCOMPARE(bodies[1].left(writeHead.size()), writeHead);
    QCOMPARE(bodies[1].size(), writeHead.size() + dataChars);
    QCOMPARE(c.R0_C4, QString("0"));
    QCOMPARE(c.B4_C6, QString("0"));
    QCOMPARE(c.Parameter1, QString("NULL"));
    if (range != "R(T)") {
        // The float layout reports C and D as "0".
        QCOMPARE(c.C_C2, QString("0"));
        QCOMPARE(c.D_C3, QString("0"));
    }
}

void TstArvelNtc36Ch::coefficientValues()
{
    Rig rig(Arvel::ModelNtc36);
    QVERIFY(rig.openTcp());
    // Channel 5 is index 4 of the 16-register blocks.
    const int block = Arvel::Ch36::RegCoefficient + 16 * 4;   // channel 5
    Struct_Channel c = ch(5, "℃", "R(T)");
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(c.A_C0, QString("5.000000000000E+00"));
    QCOMPARE(c.D_C3, QString("5.125000000000E+00"));
    c.A_C0 = "1.1e-3";
    c.B_C1 = "2.4e-4";
    c.C_C2 = "0";
    c.D_C3 = "-9e-8";
    QVERIFY(rig.dev->SetChannelParameter(c));
    // Both doubles come back bit for bit, so exact comparison holds.
    QCOMPARE(rig.sim.registers().float64(block), 1.1e-3);
    QCOMPARE(rig.sim.registers().float64(block + 12), -9e-8);

    Struct_Channel o = ch(5, "℃", "Other");
    o.A_C0 = "10000";
    o.B_C1 = "3950.5";
    // The Other layout writes two floats over the first four registers of the same block where the
    // doubles stood.
    QVERIFY(rig.dev->SetChannelParameter(o));
    QCOMPARE(rig.sim.registers().float32(block), 10000.0f);
    QCOMPARE(rig.sim.registers().float32(block + 2), 3950.5f);
    Struct_Channel back = ch(5, "℃", "Other");
    QVERIFY(rig.dev->GetChannelParameter(back));
    QCOMPARE(back.A_C0, QString("1.000000000000E+04"));
    QCOMPARE(back.B_C1, QString("3.950500000000E+03"));

    // Text that is no number, or beyond a float, is refused before sending.
    rig.sim.clearRequests();
    // A comma is not taken as a decimal point, so "3950,5" is refused.
    o.B_C1 = "3950,5";
    QVERIFY(!rig.dev->SetChannelParameter(o));
    // 1e39 is beyond the largest float, about 3.4e38.
    o.B_C1 = "1e39";
    QVERIFY(!rig.dev->SetChannelParameter(o));
    QCOMPARE(rig.sim.requestCount(), 0);
}

QTEST_GUILESS_MAIN(TstArvelNtc36Ch)
#include "tst_arvelntc36ch.moc"
