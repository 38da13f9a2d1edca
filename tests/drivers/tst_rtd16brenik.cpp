// The Brenik 32-channel platinum and thermistor collectors and the Arvel
// 16-channel platinum collector against their simulators, beyond the
// contract every model keeps (tst_conformance): channel configuration from
// masks and codes, coefficients and the checks made before anything is
// written. Behaviour the three share runs as
// one table over the models; model-specific cases follow.
#include "BlockRig.h"
#include "CollectionArvel_RTD_16CH.h"
#include "CollectionBrenik_NTC_32CH.h"
#include "CollectionBrenik_RTD_32CH.h"

#include <functional>

// Registers SimFault with Qt's metatype system so it can be used as a QTest data column.
Q_DECLARE_METATYPE(SimFault)

namespace {

// The two units offered by every model here. A record with any other unit is refused.
const QString kC = QStringLiteral("℃");
const QString kOhm = QStringLiteral("Ω");

using Driver = CollectionBrenik_RTD_32CH;
using Rig = DriverRig<Driver>;

// What a test needs to know of a model.
struct ModelInfo
{
    // Name of the simulator the Rig starts for this model.
    QString simName;
    QString identity;
    // Returns a new driver as Driver*, so each model's class must convert to the Brenik platinum
    // type. The caller takes ownership.
    std::function<Driver *()> make;
    int channels;
    QString type;
    QString wire;
    QStringList codeNames;   // function of code 0, 1, 2
    int tempStart;
    int resistanceStart;
};

// The map is built once on first use. Its keys are the three model keys used by modelRows and the
// _data functions.
const ModelInfo &info(const QString &key)
{
    static const QMap<QString, ModelInfo> models{
        {"brenik-rtd",
         {QString::fromLatin1(Brenik::ModelRtd32), "ARVB320001",
          [] { return new CollectionBrenik_RTD_32CH; }, 32, "铂电阻", "四线制",
          {"PT", "CVD", "ITS90"}, 0x0019, 0x0099}},
        {"arvel-rtd16",
         {QString::fromLatin1(Arvel::ModelRtd16), "ARVR160001",
          [] { return new CollectionArvel_RTD_16CH; }, 16, "铂电阻", "Auto",
          {"PT", "CVD", "ITS90"}, 0x0019, 0x0059}},
        {"brenik-ntc",
         {QString::fromLatin1(Brenik::ModelNtc32), "ARVN320001",
          [] { return new CollectionBrenik_NTC_32CH; }, 32, "热敏电阻", "Auto",
          {"Other", "T(R)", "R(T)"}, 0x0019, 0x0099}},
    };
    return *models.find(key);
}

// Adds one row per model, named by its key. Tests that behave the same on all three models use it.
void modelRows()
{
    QTest::addColumn<QString>("key");
    for (const char *k : {"brenik-rtd", "arvel-rtd16", "brenik-ntc"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

// Builds a record that passes the model's checks: its type and wiring, the range that belongs to
// the given code, and ℃ unless told otherwise. A code outside 0-2 gives an empty range, because
// QStringList::value returns an empty string.
Struct_Channel validRecord(const ModelInfo &m, int n, int code, const QString &unit = kC)
{
    return makeChannel(n, m.type, m.codeNames.value(code), m.wire, unit);
}

// The 8 code bytes with channel n's 2-bit code replaced.
QByteArray withCode(QByteArray codes, int n, int code)
{
    const int i = (n - 1) / 4;
    const int shift = 2 * ((n - 1) % 4);
    codes[i] = char((quint8(codes.at(i)) & ~(3 << shift)) | (code << shift));
    return codes;
}

// Upper-case hex, the form in which rig.bodies() reports each request.
QString hexUpper(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex()).toUpper(); }

// The text form, in E-notation with 12 decimals, that the drivers are expected to give for a
// coefficient they read.
QString coefficient(double d) { return QString::number(d, 'E', 12); }

} // namespace

class TstRtd16Brenik : public QObject
{
    Q_OBJECT
private slots:
    // Speeds up the driver timing for every test in this class.
    void initTestCase() { Timing::setSpeedUp(kBlockSpeedUp); }

    // ---- all three models ----
    void lists_data() { modelRows(); }
    void lists();
    void getChannelsFromMaskAndCodes_data() { modelRows(); }
    void getChannelsFromMaskAndCodes();
    void getChannelsFailureKeepsList_data();
    void getChannelsFailureKeepsList();
    void setChannelsRefusesBeforeWriting_data();
    void setChannelsRefusesBeforeWriting();
    void setChannelsWritesMaskAndKeepsOtherCodes_data() { modelRows(); }
    void setChannelsWritesMaskAndKeepsOtherCodes();
    void setChannelsReportsFailedWrites_data();
    void setChannelsReportsFailedWrites();
    void coefficientsOfUnknownChannelAreRefused_data() { modelRows(); }
    void coefficientsOfUnknownChannelAreRefused();

    // ---- platinum models ----
    void rtdCoefficients_data();
    void rtdCoefficients();
    void rtdCoefficientTextsAreParsedStrictly();

    // ---- thermistor model ----
    void ntcCoefficients_data();
    void ntcCoefficients();
    void ntcSetCoefficients_data();
    void ntcSetCoefficients();
    void ntcFunctionCodesRoundTrip();
};

// ---- All three models ------------------------------------------------------------------

void TstRtd16Brenik::lists()
{
    QFETCH(QString, key);
    const ModelInfo &m = info(key);
    std::unique_ptr<Driver> dev(m.make());
    QCOMPARE(dev->GetChannelCount(), m.channels);
    QCOMPARE(dev->GetChannelList().size(), m.channels);
    QCOMPARE(dev->GetChannelList().last(), QString::number(m.channels));
    QCOMPARE(dev->GetTypeList(1), QStringList{m.type});
    QCOMPARE(dev->GetWireList(m.type), QStringList{m.wire});
    QCOMPARE(dev->GetUnitList(m.type), (QStringList{kC, kOhm}));
    QCOMPARE(dev->GetSpeedList(), QStringList{"标准"});
    QCOMPARE(dev->GetCommList(), (QStringList{"串口", "网络"}));
    QString def;
    // GetBaudList also fills its out parameter with the default rate, which is 9600.
    QCOMPARE(dev->GetBaudList(def).size(), 9);
    QCOMPARE(dev->GetBaudList(def).last(), QString("230400"));
    QCOMPARE(def, QString("9600"));
    QCOMPARE(dev->GetFilterList().size(), 16);
    // The scan time is 1.0 whatever speed and channel count are passed.
    QCOMPARE(dev->GetScanTime(QString(), 5), 1.0);
    QCOMPARE(dev->GetParameterMask(), QVector<bool>(6, true).toList());
    QCOMPARE(dev->GetParameterHeaders().size(), 11);

    const bool rtd = m.type == QStringLiteral("铂电阻");
    // The range lists come in a different order from the codes 0, 1, 2 in codeNames.
    QCOMPARE(dev->GetRangeList(m.type), rtd ? QStringList({"ITS90", "PT", "CVD"})
                                            : QStringList({"R(T)", "T(R)", "Other"}));
    // Builds eleven flags, one per parameter header, with only the given indices set.
    const auto flags = [](std::initializer_list<int> on) {
        QList<bool> f;
        for (int i = 0; i < 11; ++i)
            f << false;
        for (int i : on)
            f[i] = true;
        return f;
    };
    if (rtd) {
        QCOMPARE(dev->GetParameterHeaders().mid(0, 7),
                 QStringList({"A", "B", "C", "D", "Rtp", "A4", "B4"}));
        // PT and CVD enable A, B, C and Rtp. ITS90 also enables A4 and B4.
        QCOMPARE(dev->GetParameterEnable("PT"), flags({0, 1, 2, 4}));
        QCOMPARE(dev->GetParameterEnable("CVD"), flags({0, 1, 2, 4}));
        QCOMPARE(dev->GetParameterEnable("ITS90"), flags({0, 1, 2, 4, 5, 6}));
    } else {
        QCOMPARE(dev->GetParameterHeaders().mid(0, 4),
                 QStringList({"A0/B0/Rp", "A1/B1/β", "A2/B2", "A3/B3"}));
        QCOMPARE(dev->GetParameterEnable("R(T)"), flags({0, 1, 2, 3}));
        QCOMPARE(dev->GetParameterEnable("T(R)"), flags({0, 1, 2, 3}));
        QCOMPARE(dev->GetParameterEnable("Other"), flags({0, 1}));
    }
    // An unknown range enables no parameter.
    QCOMPARE(dev->GetParameterEnable("x"), flags({}));
}

void TstRtd16Brenik::getChannelsFromMaskAndCodes()
{
    QFETCH(QString, key);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    // Mask bytes 05 00 00 00: channels 1 and 3; code byte 0 = 0x24: channel 1
    // code 0, channel 2 code 1, channel 3 code 2.
    rig.sim.registers().setU32(Arvel::RegEnableMask32, 0x00000005);
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes, QByteArray::fromHex("2400000000000000"));
    // The incoming list asks for channels 3, 40 and 2, but the result is rebuilt from the device's
    // mask. Channels 40 and 2 are dropped and channel 1 is added.
    QList<Struct_Channel> list{makeChannel(3, QString(), QString(), QString(), kOhm), makeChannel(40, QString(), QString(), QString(), kOhm),
                               makeChannel(2, QString(), QString(), QString(), kOhm)};
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list[0].channel, 1);
    QCOMPARE(list[0].Range, m.codeNames[0]);
    QCOMPARE(list[0].Unit, kC);            // not in the incoming list: degC
    QCOMPARE(list[1].channel, 3);
    QCOMPARE(list[1].Range, m.codeNames[2]);
    QCOMPARE(list[1].Unit, kOhm);          // the caller's unit is kept
    for (const Struct_Channel &c : list) {
        QCOMPARE(c.Type, m.type);
        QCOMPARE(c.Wire, m.wire);
        // Each record returned gets scale 1 and offset 0, and no coefficients.
        QCOMPARE(c.MX_B_M, 1.0f);
        QCOMPARE(c.MX_B_B, 0.0f);
        QVERIFY(c.A_C0.isEmpty());
    }
    // Code 3 reads as code 2.
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes, QByteArray::fromHex("0300000000000000"));
    QVERIFY(rig.dev->GetChannels(list));
    QCOMPARE(list[0].Range, m.codeNames[2]);
    // Each read runs two requests: function 03 for 4 registers from 0x000B (the codes), then 2
    // registers from 0x0003 (the mask). So the codes are asked for first.
    QCOMPARE(rig.bodies().mid(rig.bodies().size() - 2),
             QStringList({"0103000B0004", "010300030002"}));
}

void TstRtd16Brenik::getChannelsFailureKeepsList_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<int>("requests");
    for (const char *k : {"brenik-rtd", "arvel-rtd16", "brenik-ntc"}) {
        // Function codes: three tries; then the mask: one try.
        QTest::newRow(qPrintable(QStringLiteral("%1 codes").arg(k)))
            << QString::fromLatin1(k) << SimFault::noReply(SimFault::Always) << 3;
        // after(1) lets the codes read through, so the mask request fails on its only try and two
        // requests are counted in all.
        QTest::newRow(qPrintable(QStringLiteral("%1 mask").arg(k)))
            << QString::fromLatin1(k)
            << SimFault::noReply(SimFault::Always).onFunction(0x03).after(1) << 2;
    }
}

void TstRtd16Brenik::getChannelsFailureKeepsList()
{
    QFETCH(QString, key);
    QFETCH(SimFault, fault);
    QFETCH(int, requests);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    // Requests are cleared so the count covers only this GetChannels.
    rig.sim.clearRequests();
    rig.sim.injectFault(fault);
    const QList<Struct_Channel> before{validRecord(m, 2, 1, kOhm)};
    QList<Struct_Channel> list = before;
    QVERIFY(!rig.dev->GetChannels(list));
    // A failed read must leave the caller's list exactly as it was.
    QCOMPARE(list, before);
    QCOMPARE(rig.sim.requestCount(), requests);

    // Before any Open nothing is sent.
    std::unique_ptr<Driver> fresh(m.make());
    QVERIFY(!fresh->GetChannels(list));
    QCOMPARE(list, before);
}

void TstRtd16Brenik::setChannelsRefusesBeforeWriting_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    for (const char *k : {"brenik-rtd", "arvel-rtd16", "brenik-ntc"}) {
        const ModelInfo &m = info(QString::fromLatin1(k));
        // The first channel number past the model's last channel.
        const QString over = QString::number(m.channels + 1);
        const auto row = [&](const char *name, const char *field, const QString &value,
                             const QString &message) {
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(k, name)))
                << QString::fromLatin1(k) << field << value << message;
        };
        // Messages name the channel of the bad record, then the field. A channel outside the
        // model, 0 included, is reported as a Type error.
        row("empty", "empty", QString(), "No Channel！");
        row("wire", "Wire", "三线制", "3:Wire Error！");
        // The type and the range are swapped for the other family's values.
        row("type", "Type", m.type == "铂电阻" ? "热敏电阻" : "铂电阻", "3:Type Error！");
        row("range", "Range", m.type == "铂电阻" ? "R(T)" : "PT", "3:Range Error！");
        row("unit", "Unit", "mV", "3:Unit Error！");
        row("channel over", "channel", over, over + ":Type Error！");
        row("channel 0", "channel", "0", "0:Type Error！");
    }
    // The 16-channel module offers only "Auto" wiring.
    QTest::newRow("arvel-rtd16 four-wire") << "arvel-rtd16" << "Wire" << "四线制" << "3:Wire Error！";
    QTest::newRow("brenik-rtd auto wire") << "brenik-rtd" << "Wire" << "Auto" << "3:Wire Error！";
}

void TstRtd16Brenik::setChannelsRefusesBeforeWriting()
{
    QFETCH(QString, key);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    QList<Struct_Channel> list{validRecord(m, 1, 0), validRecord(m, 3, 1)};
    // Channel 3 is the record that gets altered. Channel 1 stays valid, so the refusal must come
    // from checking every record.
    Struct_Channel &bad = list[1];
    if (field == "empty")
        list.clear();
    else if (field == "Wire")
        bad.Wire = value;
    else if (field == "Type")
        bad.Type = value;
    else if (field == "Range")
        bad.Range = value;
    else if (field == "Unit")
        bad.Unit = value;
    else if (field == "channel")
        bad.channel = value.toInt();
    QCOMPARE(rig.refusedChannels(list), message);
}

void TstRtd16Brenik::setChannelsWritesMaskAndKeepsOtherCodes()
{
    QFETCH(QString, key);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    // The simulator's codes before the call, so the test can see that channels outside the list
    // keep theirs.
    const QByteArray codesBefore = rig.sim.registers().bytes(Arvel::RegFunctionCodes, 4);
    // First and last channel; channel 6 takes code 1 ("CVD" / "T(R)").
    const QList<Struct_Channel> list{validRecord(m, 1, 2), validRecord(m, 6, 1),
                                     validRecord(m, m.channels, 0)};
    rig.sim.clearRequests();
    QString message;
    QVERIFY(rig.dev->SetChannels(list, message));

    // Only channels 1, 6 and the last one change their codes. Every other 2-bit field must be as
    // it was.
    const QByteArray codes = withCode(withCode(withCode(codesBefore, 1, 2), 6, 1), m.channels, 0);
    // One bit per channel at n - 1. For 32 channels that is 0x80000021, and for 16 channels it is
    // 0x00008021. The comparison with u32 shows that the mask is written whole, so channels not in
    // the list are disabled.
    const quint32 mask = (1u << 0) | (1u << 5) | (1u << (m.channels - 1));
    QByteArray maskBytes;
    // The mask goes out least significant byte first.
    for (int i = 0; i < 4; ++i)
        maskBytes.append(char((mask >> (8 * i)) & 0xFF));
    // Read the codes, write them back with function 10 (4 registers, 8 bytes), then write the
    // 4-byte mask to 0x0003. The order is codes first, then the mask.
    QCOMPARE(rig.bodies(), QStringList({"0103000B0004", "0110000B000408" + hexUpper(codes),
                                        "011000030002" "04" + hexUpper(maskBytes)}));
    QCOMPARE(rig.sim.registers().bytes(Arvel::RegFunctionCodes, 4), codes);
    QCOMPARE(rig.sim.registers().u32(Arvel::RegEnableMask32), mask);
    // Channel 6 code 1: in code byte 1, bit 2 set and bit 3 clear.
    QCOMPARE(quint8(codes.at(1)) & 0x0C, 0x04);
    if (m.channels == 32)
        QCOMPARE(hexUpper(maskBytes), QString("21000080"));
}

void TstRtd16Brenik::setChannelsReportsFailedWrites_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<SimFault>("fault");
    QTest::addColumn<QString>("message");
    // Only the two Brenik models are covered by these rows.
    for (const char *k : {"brenik-rtd", "brenik-ntc"}) {
        // A failure on either side of the codes' read-then-write is reported as a range error.
        QTest::newRow(qPrintable(QStringLiteral("%1 codes read").arg(k)))
            << QString::fromLatin1(k) << SimFault::noReply(SimFault::Always).onFunction(0x03)
            << "Set Range Error！";
        QTest::newRow(qPrintable(QStringLiteral("%1 codes write").arg(k)))
            << QString::fromLatin1(k) << SimFault::noReply(SimFault::Always).onFunction(0x10)
            << "Set Range Error！";
        // The first 0x10 request, the codes, is let through, so the failure hits the mask write
        // and is reported as a state error.
        QTest::newRow(qPrintable(QStringLiteral("%1 mask write").arg(k)))
            << QString::fromLatin1(k)
            << SimFault::noReply(SimFault::Always).onFunction(0x10).after(1)
            << "Set State Error！";
    }
}

void TstRtd16Brenik::setChannelsReportsFailedWrites()
{
    QFETCH(QString, key);
    QFETCH(SimFault, fault);
    QFETCH(QString, message);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.injectFault(fault);
    QString text;
    QVERIFY(!rig.dev->SetChannels({validRecord(m, 2, 0)}, text));
    QCOMPARE(text, message);
}

// Channels 0, -1 and one past the last are refused for both reading and writing coefficients. The
// record is left unchanged and no request reaches the simulator.
void TstRtd16Brenik::coefficientsOfUnknownChannelAreRefused()
{
    QFETCH(QString, key);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.clearRequests();
    for (int n : {0, -1, m.channels + 1}) {
        Struct_Channel c = validRecord(m, n, 2);
        c.A_C0 = QStringLiteral("1");
        const Struct_Channel before = c;
        QVERIFY(!rig.dev->GetChannelParameter(c));
        QCOMPARE(c, before);
        QVERIFY(!rig.dev->SetChannelParameter(c));
    }
    QCOMPARE(rig.sim.requestCount(), 0);
}

// ---- Platinum models ----------------------------------------------------------------------

void TstRtd16Brenik::rtdCoefficients_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("request");
    // Every coefficient read is 0x18 = 24 registers: six 64-bit values of 4 registers each.
    // Channels lie 24 registers apart. For example, Brenik channel 1 is at 0x0119 and channel 32
    // at 0x0119 + 31 × 24 = 0x0401, while Arvel channel 2 is at 0x00B1 and channel 16 at 0x0201.
    QTest::newRow("brenik 32") << "brenik-rtd" << 32 << "010304010018";
    QTest::newRow("brenik 1") << "brenik-rtd" << 1 << "010301190018";
    QTest::newRow("arvel 16") << "arvel-rtd16" << 16 << "010302010018";
    QTest::newRow("arvel 2") << "arvel-rtd16" << 2 << "010300B10018";
}

void TstRtd16Brenik::rtdCoefficients()
{
    QFETCH(QString, key);
    QFETCH(int, channel);
    QFETCH(QString, request);
    const ModelInfo &m = info(key);
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.clearRequests();

    Struct_Channel c = validRecord(m, channel, 2);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{request});
    // The registers hold R0 first, then A, B, C, A4 and B4. R0 lands in R0_C4, not in the first
    // text field.
    QCOMPARE(c.R0_C4, coefficient(SimModels::rtdCoefficient(channel, 0)));
    QCOMPARE(c.A_C0, coefficient(SimModels::rtdCoefficient(channel, 1)));
    QCOMPARE(c.B_C1, coefficient(SimModels::rtdCoefficient(channel, 2)));
    QCOMPARE(c.C_C2, coefficient(SimModels::rtdCoefficient(channel, 3)));
    QCOMPARE(c.A4_C5, coefficient(SimModels::rtdCoefficient(channel, 4)));
    QCOMPARE(c.B4_C6, coefficient(SimModels::rtdCoefficient(channel, 5)));
    // D is always "0" and Parameter1 is always "NULL" after a platinum read.
    QCOMPARE(c.D_C3, QString("0"));
    QCOMPARE(c.Parameter1, QString("NULL"));
    QCOMPARE(c.Range, m.codeNames[2]);   // untouched

    // Written in the stored order R0, A, B, C, A4, B4 and read back.
    c.R0_C4 = "100.25";
    c.A_C0 = "3.9e-3";
    c.B_C1 = "-5.8e-7";
    c.C_C2 = "";          // blank: 0
    c.A4_C5 = "1.5E-05";
    c.B4_C6 = "-2e-6";
    rig.sim.clearRequests();
    QVERIFY(rig.dev->SetChannelParameter(c));
    const QString body = rig.bodies().value(0);
    // 110 hex characters: a 14-character header (unit, function 10, start, 0x0018 registers, 0x30
    // = 48 bytes) plus 96 characters for six 8-byte values.
    QCOMPARE(body.size(), 110);
    QCOMPARE(body.left(14), "0110" + request.mid(4, 4) + "001830");
    // The write starts at the same register the read used.
    const int reg = request.mid(4, 4).toInt(nullptr, 16);
    const SimRegisters &regs = rig.sim.registers();
    // Each double takes 4 registers, so the six values sit 4 registers apart.
    const QList<double> stored{regs.float64(reg), regs.float64(reg + 4), regs.float64(reg + 8),
                               regs.float64(reg + 12), regs.float64(reg + 16),
                               regs.float64(reg + 20)};
    QCOMPARE(stored, (QList<double>{100.25, 3.9e-3, -5.8e-7, 0.0, 1.5e-5, -2e-6}));

    // A short reply leaves the record as it was.
    rig.sim.injectFault(SimFault::truncated(1));
    Struct_Channel again = validRecord(m, channel, 0);
    const Struct_Channel before = again;
    QVERIFY(!rig.dev->GetChannelParameter(again));
    QCOMPARE(again, before);
}

void TstRtd16Brenik::rtdCoefficientTextsAreParsedStrictly()
{
    const ModelInfo &m = info("brenik-rtd");
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.clearRequests();
    // An editable column that holds no number is refused, nothing is sent.
    for (const QString &range : {QStringLiteral("PT"), QStringLiteral("ITS90")}) {
        Struct_Channel c = makeChannel(4, m.type, range, m.wire, kC);
        c.R0_C4 = "100";
        c.A_C0 = "3.9e-3";
        // A text that is not a number refuses the write in both the PT and the ITS90 range.
        c.B_C1 = "abc";
        QVERIFY(!rig.dev->SetChannelParameter(c));
    }
    Struct_Channel its = makeChannel(4, m.type, "ITS90", m.wire, kC);
    // Trailing characters after a number also refuse the write when the field is a column of the
    // range.
    its.A4_C5 = "1e-5x";
    QVERIFY(!rig.dev->SetChannelParameter(its));
    // None of the three refusals sent a request.
    QCOMPARE(rig.sim.requestCount(), 0);

    // A4 and B4 are no columns of "PT": a placeholder there is an unused 0.
    Struct_Channel pt = makeChannel(4, m.type, "PT", m.wire, kC);
    pt.R0_C4 = "100";
    pt.A_C0 = "3.9e-3";
    pt.A4_C5 = "NULL";
    QVERIFY(rig.dev->SetChannelParameter(pt));
    // Channel 4 is three strides past channel 1's coefficient base.
    const int reg = Brenik::RegCoefficient + Brenik::RtdCoefficientStride * 3;
    QCOMPARE(rig.sim.registers().float64(reg), 100.0);
    // The A4 slot is the fifth value, at offset 16. The "NULL" there was written as 0.
    QCOMPARE(rig.sim.registers().float64(reg + 16), 0.0);
}

// ---- Thermistor model --------------------------------------------------------------------

void TstRtd16Brenik::ntcCoefficients_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("texts");   // A_C0 .. D_C3
    // Simulator: channel 2 holds doubles 2, 2.5, 2.25, 2.125; channel 1 (and
    // every (n - 1) % 3 == 0) the floats Rp 10000 + n, beta 3950.
    QTest::newRow("R(T)") << 2 << "R(T)" << "010301290010"
                          << QStringList{coefficient(2), coefficient(2.5), coefficient(2.25),
                                         coefficient(2.125)};
    QTest::newRow("T(R)") << 32 << "T(R)" << "010303090010"
                          << QStringList{coefficient(32), coefficient(32.5),
                                         coefficient(32.25), coefficient(32.125)};
    // "Other" reads only two floats (4 registers). C and D then come back as "0".
    QTest::newRow("Other") << 1 << "Other" << "010301190004"
                           << QStringList{coefficient(10001), coefficient(3950), "0", "0"};
    // An empty range is read like "Other".
    QTest::newRow("empty range") << 4 << "" << "010301490004"
                                 << QStringList{coefficient(10004), coefficient(3950), "0", "0"};
}

void TstRtd16Brenik::ntcCoefficients()
{
    QFETCH(int, channel);
    QFETCH(QString, range);
    QFETCH(QString, request);
    QFETCH(QStringList, texts);
    const ModelInfo &m = info("brenik-ntc");
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.clearRequests();
    Struct_Channel c = makeChannel(channel, m.type, range, m.wire, kC);
    QVERIFY(rig.dev->GetChannelParameter(c));
    QCOMPARE(rig.bodies(), QStringList{request});
    QCOMPARE((QStringList{c.A_C0, c.B_C1, c.C_C2, c.D_C3}), texts);
    // The platinum-only fields come back as "0", and Parameter2 as "NULL".
    QCOMPARE((QStringList{c.R0_C4, c.A4_C5, c.B4_C6}), (QStringList{"0", "0", "0"}));
    QCOMPARE(c.MX_B_M, 1.0f);
    QCOMPARE(c.Parameter2, QString("NULL"));
}

void TstRtd16Brenik::ntcSetCoefficients_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("requestChars");
    // The expected request sizes are 14 header characters plus the data. R(T) writes four 8-byte
    // doubles (14 + 64 = 78 characters) and "Other" two 4-byte floats (14 + 16 = 30). So "Other"
    // ignores the unparseable C and D texts.
    QTest::newRow("R(T)") << "R(T)" << QStringList{"1.1", "-2.5e-3", "", "4"} << true << 78;
    QTest::newRow("Other") << "Other" << QStringList{"10000", "3950", "x", "y"} << true << 30;
    // "4,5" is refused: a comma is not accepted as a decimal sign.
    QTest::newRow("R(T) not a number") << "R(T)" << QStringList{"1", "2", "3", "4,5"} << false << 0;
    QTest::newRow("Other not a number") << "Other" << QStringList{"10000", "beta"} << false << 0;
    // 1e60 does not fit a 32-bit float, so the write is refused.
    QTest::newRow("Other beyond float") << "Other" << QStringList{"1e60", "3950"} << false << 0;
}

void TstRtd16Brenik::ntcSetCoefficients()
{
    QFETCH(QString, range);
    QFETCH(QStringList, texts);
    QFETCH(bool, ok);
    QFETCH(int, requestChars);
    const ModelInfo &m = info("brenik-ntc");
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    rig.sim.clearRequests();
    Struct_Channel c = makeChannel(5, m.type, range, m.wire, kC);
    c.A_C0 = texts.value(0);
    c.B_C1 = texts.value(1);
    c.C_C2 = texts.value(2);
    c.D_C3 = texts.value(3);
    QCOMPARE(rig.dev->SetChannelParameter(c), ok);
    if (!ok) {
        // A refused write sends nothing at all.
        QCOMPARE(rig.sim.requestCount(), 0);
        return;
    }
    const int reg = Brenik::RegCoefficient + Brenik::NtcCoefficientStride * 4;   // 0x0159
    QCOMPARE(rig.bodies().size(), 1);
    QCOMPARE(rig.bodies()[0].size(), requestChars);
    const SimRegisters &regs = rig.sim.registers();
    if (range == "Other") {
        QCOMPARE(regs.float32(reg), 10000.0f);
        // Floats take 2 registers each.
        QCOMPARE(regs.float32(reg + 2), 3950.0f);
        Struct_Channel back = makeChannel(5, m.type, range, m.wire, kC);
        // Read back, the float 10000 gives the same E-notation text as a double would.
        QVERIFY(rig.dev->GetChannelParameter(back));
        QCOMPARE(back.A_C0, coefficient(10000));
    } else {
        QCOMPARE(regs.float64(reg), 1.1);
        QCOMPARE(regs.float64(reg + 4), -2.5e-3);
        // The blank C text was written as 0.
        QCOMPARE(regs.float64(reg + 8), 0.0);
        QCOMPARE(regs.float64(reg + 12), 4.0);
    }
}

void TstRtd16Brenik::ntcFunctionCodesRoundTrip()
{
    const ModelInfo &m = info("brenik-ntc");
    Rig rig(m.simName, m.make());
    START_DRIVER_RIG(rig, QStringLiteral("tcp"));
    QVERIFY(rig.openOnRealClock());
    // Every code starts at 3, so any channel the write does not touch keeps both bits set.
    rig.sim.registers().setBytes(Arvel::RegFunctionCodes, QByteArray::fromHex("ffffffffffffffff"));
    const QList<Struct_Channel> list{
        makeChannel(1, m.type, "R(T)", m.wire, kC), makeChannel(2, m.type, "T(R)", m.wire, kC),
        makeChannel(3, m.type, "Other", m.wire, kC), makeChannel(4, m.type, "Other", m.wire, kC),
        makeChannel(5, m.type, "Other", m.wire, kOhm)};
    QString message;
    QVERIFY(rig.dev->SetChannels(list, message));
    const QByteArray codes = rig.sim.registers().bytes(Arvel::RegFunctionCodes, 4);
    // Channel 1 R(T) is code 2 in bits 0-1, and channel 2 T(R) is code 1 in bits 2-3. Channels 3
    // and 4 "Other" are code 0, which gives 0x02 | 0x04 = 0x06.
    QCOMPARE(quint8(codes.at(0)), quint8(0x06));
    QCOMPARE(quint8(codes.at(1)) & 0x03, 0);        // channel 5 "Other"
    QCOMPARE(quint8(codes.at(1)) & 0xFC, 0xFC);     // channels 6-8 kept
    QList<Struct_Channel> back = list;
    // Reading back must return the same five channels with the ranges written and the caller's
    // units, Ω for channel 5 included.
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(back.size(), 5);
    for (int k = 0; k < 5; ++k) {
        QCOMPARE(back[k].Range, list[k].Range);
        QCOMPARE(back[k].Unit, list[k].Unit);
    }
}

// Runs the tests without a GUI application. The moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TstRtd16Brenik)
#include "tst_rtd16brenik.moc"
