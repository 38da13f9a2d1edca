// The channel coefficient dialog: a read-edit-write round trip against the
// simulated Arvel 12-4 collector that leaves every unedited register as it
// was, read, save and write back unchanged for every simulated model, the
// checks before a write, the failures, Enter in a cell editor, the INI
// import and storing the table as a channel data set.
#include "ArvelConstants.h"
#include "ChannelConfigSet.h"
#include "ChannelRecord.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "FakeCollection.h"
#include "ModelRegistry.h"
#include "QTableWidgetL.h"
#include "SimModels.h"
#include "SimText.h"
#include "Struct_System.h"
#include "Timing.h"

#include "tst_setup_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QThread>

namespace {

// The model name given both to the simulator and to the collection record, so the driver and the
// simulator agree on the register layout.
const QString kModel = QString::fromLatin1(Arvel::Model12Ntc4Rh);
// The thermistor type text, used by the fake's range table and by every channel of fakeChannels.
const QString kTh = QStringLiteral("热敏电阻");

// A collector double of five thermistor channels whose coefficient
// operations answer at once: reads give "<channel>.<column>" texts, writes
// are recorded, the check answers as scripted. A read can be held back to
// look at the dialog while a worker runs.
class CoefficientFake : public FakeCollection
{
public:
    // Five channels. Thermistors offer the ranges R(T) and Other, and the eleven headers H1 to H11
    // become table columns 3 to 13.
    CoefficientFake() : FakeCollection(5)
    {
        ranges[kTh] = QStringList{"R(T)", "Other"};
        for (int j = 1; j <= 11; ++j)
            headers << QStringLiteral("H%1").arg(j);
    }

    QStringList headers;
    // By default Parameter1 is not offered, so its cell opens no editor. Parameter2 offers K and
    // J, which the dialog shows in a combo box as long as the list is not empty.
    bool parameter1Offered = false;
    QStringList parameter1Items;
    bool parameter2Offered = true;
    QStringList parameter2Items{QStringLiteral("K"), QStringLiteral("J")};
    // The scripted answer of CheckParameters: with checkOk false the write is refused, and
    // checkMessage is given as the reason.
    bool checkOk = true;
    QString checkMessage;
    // These are atomic because GetChannelParameter runs on the dialog's worker thread while the
    // test thread sets hold and reads the count.
    std::atomic<bool> hold{false};
    std::atomic<int> reads{0};
    // The list last given to CheckParameters, and every channel given to SetChannelParameter, in
    // call order.
    QList<Struct_Channel> checked;
    QList<Struct_Channel> setWritten;
    // Channel 1's first coefficient as the driver reads it, when not null.
    QString firstRead;

    QStringList GetParameterHeaders() override { return headers; }
    // R(T): the four coefficients, gain and offset, both parameters;
    // "Other": gain and offset only.
    QList<bool> GetParameterEnable(QString range) override
    {
        const bool rt = range == QLatin1String("R(T)");
        // Flag k governs table column 3+k. Under R(T), columns 3 to 6 and both parameter columns
        // are editable, columns 7 to 9 never are, and gain and offset (columns 10 and 11) always
        // are. Channel 2, on Other, therefore greys its four coefficients.
        return {rt, rt, rt, rt, false, false, false, true, true, rt, rt};
    }
    // Both list calls ignore the range. They hand out the scripted items, and the return value
    // says whether the parameter is offered at all.
    bool GetParameter1List(QString, QStringList &items) override
    {
        items = parameter1Items;
        return parameter1Offered;
    }
    bool GetParameter2List(QString, QStringList &items) override
    {
        items = parameter2Items;
        return parameter2Offered;
    }
    bool CheckParameters(QList<Struct_Channel> channels, QString &message) override
    {
        checked = channels;
        message = checkMessage;
        return checkOk;
    }
    // Spins in 2 ms steps while hold is set, so a read can be kept pending. It then fills the
    // seven texts with "<channel>.<k>"; channel 2, for example, gets 2.1 to 2.7.
    bool GetChannelParameter(Struct_Channel &c) override
    {
        while (hold)
            QThread::msleep(2);
        ++reads;
        QString *texts[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
        for (int j = 0; j < 7; ++j)
            *texts[j] = QStringLiteral("%1.%2").arg(c.channel).arg(j + 1);
        // Only channel 1's first text can be replaced, which lets one data row control a single
        // raw read.
        if (c.channel == 1 && !firstRead.isNull())
            c.A_C0 = firstRead;
        // Gain 1 and offset 0 are held as floats, and the table shows them with two decimals as
        // 1.00 and 0.00.
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        c.Parameter1 = QStringLiteral("NULL");
        c.Parameter2 = QStringLiteral("K");
        return true;
    }
    bool SetChannelParameter(Struct_Channel c) override
    {
        setWritten << c;
        return true;
    }
};

// Channel 2 alone is on range Other. The same list also serves as the expected ChannelList after a
// refused write.
QList<Struct_Channel> fakeChannels()
{
    QList<Struct_Channel> list;
    for (int n = 1; n <= 5; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.Type = kTh;
        c.Range = n == 2 ? QStringLiteral("Other") : QStringLiteral("R(T)");
        c.Wire = QStringLiteral("二线制");
        c.Unit = QStringLiteral("℃");
        list << c;
    }
    return list;
}

// Text of one table cell, or a null string when the cell has no item.
QString cell(const ChannelConfigSet &d, int row, int column)
{
    const QTableWidgetItem *item = d.Table()->item(row, column);
    return item ? item->text() : QString();
}

// Columns 3 to 13 of a row, joined with "|".
QString rowText(const ChannelConfigSet &d, int row)
{
    // A row untouched by any read gives 0|0|0|0|0|0|0|1|0|0|0: seven zero texts, gain 1, offset 0,
    // and 0 for both parameters.
    QStringList cells;
    for (int k = ChannelConfigSet::ColFirstCoefficient; k < ChannelConfigSet::ColumnCount; ++k)
        cells << cell(d, row, k);
    return cells.join(QLatin1Char('|'));
}

// A cell counts as greyed when its flags are exactly ItemIsEditable, that is, neither enabled nor
// selectable.
bool greyed(const ChannelConfigSet &d, int row, int column)
{
    return d.Table()->item(row, column)->flags() == Qt::ItemIsEditable;
}

// The recorder comes first: the first read reports in a box.
struct FakeFixture
{
    // Members are built in declaration order, so the recorder is in place before SetDevice starts
    // the read, and it is destroyed after the dialog.
    MessageSeamRecorder rec;
    Struct_System system;
    CoefficientFake device;
    // Declared last, so the dialog is destroyed first, before the device and system it was given.
    std::unique_ptr<ChannelConfigSet> dialog;

    explicit FakeFixture(const QString &model = QStringLiteral("Fake"), bool saveSwitch = true)
        : dialog(new ChannelConfigSet)
    {
        // This switch decides whether the save button is shown, as switchHidesSave checks.
        system.Switch_ChannelConfig = saveSwitch;
        Tool::Struct_Collection record;
        record.Model = model;
        record.SignalMode = QStringLiteral("网络");
        record.Signal1 = QStringLiteral("127.0.0.1");
        record.Signal2 = QStringLiteral("1");
        // SetDevice starts the coefficient read at once, so the dialog is still busy when the
        // constructor returns.
        dialog->SetDevice(&system, &device, record, fakeChannels());
    }
    // The first read has reported; its box is forgotten.
    bool settle()
    {
        QElapsedTimer t;
        t.start();
        // Waits at most ten seconds for the worker to end and its waiting box to close. Polling
        // with qWait lets queued signals from the worker be delivered.
        while ((dialog->IsBusy() || dialog->findChild<QWaiting *>()) && t.elapsed() < 10000)
            QTest::qWait(5);
        // Fails unless the only box so far is the read success. Clearing the boxes lets each test
        // count only its own.
        if (rec.texts() != QStringList{QStringLiteral("获取参数成功！")})
            return false;
        rec.boxes.clear();
        return true;
    }
};

// Seeds the Arvel 12-4 collector: thermistor channels with four 13-digit
// coefficients, humidity channels with a gain exact in single precision but
// not in two decimals.
void seed(SimServer &sim)
{
    for (int n = 1; n <= 16; ++n) {
        // Channel n's block starts at RegCoefficientBase + CoefficientStride × (n - 1). Its four
        // doubles lie four 16-bit registers apart, as set below.
        const int reg = Arvel::RegCoefficientBase + Arvel::CoefficientStride * (n - 1);
        const bool thermistor = n <= Arvel::Ntc12Rh4::ThermistorChannels;
        // The last digit of each thermistor value carries the channel number. Channel 3's first is
        // 1.234567890103E-03 and its fourth is -7.567890123403E-11, so a value on the wrong
        // channel would show.
        const QList<double> values = thermistor
            ? QList<double>{QStringLiteral("1.%1E-03").arg(234567890100LL + n).toDouble(),
                            QStringLiteral("-2.%1E-04").arg(345678901200LL + n).toDouble(),
                            QStringLiteral("9.%1E-08").arg(456789012300LL + n).toDouble(),
                            QStringLiteral("-7.%1E-11").arg(567890123400LL + n).toDouble()}
            : QList<double>{0.0, 0.0, 1.0625, -0.25};
        // Humidity channels hold 1.0625 and -0.25 in their third and fourth doubles, and the table
        // shows these as gain and offset.
        for (int k = 0; k < 4; ++k)
            sim.registers().setFloat64(reg + 4 * k, values.at(k));
    }
}

// The raw register bytes of one channel's whole block, compared before and after a write.
QByteArray coefficientBlock(SimServer &sim, int channel)
{
    return registerBytes(sim, Arvel::RegCoefficientBase + Arvel::CoefficientStride * (channel - 1),
                         Arvel::CoefficientStride);
}

} // namespace

class TstChannelConfigSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(20.0); }

    void roundTripLeavesUneditedRegisters();
    void failuresAgainstSimulator();
    void tableBeforeTheFirstRead();
    void readTextsShownAsRead_data();
    void readTextsShownAsRead();
    void editorsFollowTheDriver();
    void enterEndsTheEditOnly();
    void refusalsBeforeWrite_data();
    void refusalsBeforeWrite();
    void closeRefusedWhileBusy();
    void iniImport_data();
    void iniImport();
    void saveAsDataSet_data();
    void saveAsDataSet();
    void switchHidesSave();
    void everyModelReadSaveWriteBack_data();
    void everyModelReadSaveWriteBack();
};

void TstChannelConfigSet::roundTripLeavesUneditedRegisters()
{
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    seed(sim);
    const Tool::Struct_Collection record = tcpRecord(kModel, sim);
    CollectionArvel_12NTC_4RH device;
    QList<Struct_Channel> channels;
    QString identity;
    // The channels are read over a separate open and close, so the dialog has to open the link
    // itself. After each of its operations the link must be closed again.
    QVERIFY(device.Open(record.SignalMode, record.Signal1, record.Signal2, identity));
    QVERIFY(device.GetChannels(channels));
    QVERIFY(device.Close());
    QCOMPARE(channels.size(), 16);

    Struct_System system;
    MessageSeamRecorder rec;
    ChannelConfigSet d;
    d.SetDevice(&system, &device, record, channels);
    // The waiting box exists right after SetDevice because the read runs in the background. The
    // write button stays disabled until the read ends.
    QWaiting *waiting = d.findChild<QWaiting *>();
    QVERIFY(waiting);
    QCOMPARE(waiting->Text(), QStringLiteral("获取参数中..."));
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("获取参数成功！"));
    QTRY_VERIFY(!d.IsBusy());
    QVERIFY(!device.IsOpen());

    // The driver's texts unchanged; gain and offset as single precision
    // holds them.
    QCOMPARE(cell(d, 0, 3), QStringLiteral("1.234567890101E-03"));
    QCOMPARE(cell(d, 2, 6), QStringLiteral("-7.567890123403E-11"));
    // Gain shows at least two decimals: 1 becomes 1.00, but 1.0625 is not cut to 1.06.
    QCOMPARE(cell(d, 0, ChannelConfigSet::ColGain), QStringLiteral("1.00"));
    QCOMPARE(cell(d, 12, ChannelConfigSet::ColGain), QStringLiteral("1.0625"));
    QCOMPARE(cell(d, 12, ChannelConfigSet::ColOffset), QStringLiteral("-0.25"));
    QCOMPARE(cell(d, 0, ChannelConfigSet::ColParameter1), QStringLiteral("NULL"));
    QCOMPARE(d.Table()->horizontalHeaderItem(3)->text(), QStringLiteral("A0/B0/Rp"));
    // Row 0 is a thermistor, with the first coefficient editable and column 7 and gain greyed. Row
    // 12 is humidity, where the reverse holds.
    QVERIFY(!greyed(d, 0, 3));
    QVERIFY(greyed(d, 0, 7));
    QVERIFY(greyed(d, 0, ChannelConfigSet::ColGain));
    QVERIFY(greyed(d, 12, 3));
    QVERIFY(!greyed(d, 12, ChannelConfigSet::ColGain));

    QList<QByteArray> before;
    for (int n = 1; n <= 16; ++n)
        before << coefficientBlock(sim, n);

    // "No" to the question: nothing is sent, nothing changes.
    sim.clearRequests();
    // The scripted No answers the question box. The question itself is the last box recorded, and
    // after it the simulator sees no request.
    rec.queueAnswer(QMessageBox::No);
    d.Set_clicked();
    QCOMPARE(rec.last().title, QStringLiteral("警告"));
    QCOMPARE(rec.last().text, QStringLiteral("修改参数后会影响通道精度，是否确定需要修改通道参数？"));
    QCOMPARE(d.ChannelList(), channels);
    QVERIFY(!d.IsBusy());
    QCOMPARE(sim.requestCount(), 0);

    // Edit one coefficient of channel 3 and write everything back.
    d.tw_cellClicked(2, 3);
    // A click on an editable cell puts a QLineEdit into it, and its validator admits only digits,
    // signs, dots and E or e.
    auto *editor = qobject_cast<QLineEdit *>(d.Table()->cellWidget(2, 3));
    QVERIFY(editor);
    auto *validator = qobject_cast<const QRegExpValidator *>(editor->validator());
    QVERIFY(validator);
    QCOMPARE(validator->regExp().pattern(), QStringLiteral("[-+0-9.Ee]+$"));
    // Typing replaces the text: it is selected in the new editor.
    QCOMPARE(editor->selectedText(), QStringLiteral("1.234567890103E-03"));
    QTest::keyClicks(editor, QStringLiteral("2.5E-03"));
    QCOMPARE(editor->text(), QStringLiteral("2.5E-03"));
    rec.queueAnswer(QMessageBox::Yes);
    d.Set_clicked();
    QVERIFY(d.findChild<QWaiting *>());
    // The four boxes so far are the read success, the refused question, the accepted question and
    // the write result.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 4, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("设置成功！"));
    QCOMPARE(d.ChannelList().at(2).A_C0, QStringLiteral("2.5E-03"));
    // Humidity channel 13 keeps the float gain 1.0625 it was read with.
    QCOMPARE(d.ChannelList().at(12).MX_B_M, 1.0625f);

    for (int n = 1; n <= 16; ++n) {
        const QByteArray after = coefficientBlock(sim, n);
        if (n == 3) {
            // Channel 3's first double, its first 8 bytes, now holds 2.5E-03. The bytes after it
            // must equal the seeded ones, so only the edited value moved.
            QCOMPARE(sim.registers().float64(Arvel::RegCoefficientBase + Arvel::CoefficientStride * 2), 2.5e-3);
            QCOMPARE(after.mid(8), before.at(2).mid(8));
        } else {
            // Every other block must match byte for byte, even though all channels were written
            // back.
            QVERIFY2(after == before.at(n - 1), qPrintable(QStringLiteral("channel %1 changed").arg(n)));
        }
    }
}

void TstChannelConfigSet::failuresAgainstSimulator()
{
    const Tool::Struct_Collection base = [] {
        Tool::Struct_Collection r;
        r.Model = kModel;
        return r;
    }();
    QList<Struct_Channel> channels;
    for (int n = 1; n <= 3; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.Type = kTh;
        c.Range = QStringLiteral("R(T)");
        c.Wire = QStringLiteral("Auto");
        c.Unit = QStringLiteral("℃");
        channels << c;
    }
    Struct_System system;

    // The link does not open: its own error text; the table keeps its texts.
    {
        SimServer sim(kModel);
        QVERIFY(sim.startTcp());
        const Tool::Struct_Collection record = tcpRecord(kModel, sim);
        // The port is taken while the server runs and the server is then stopped, so the record
        // points at a port that no server listens on.
        sim.stop();
        MessageSeamRecorder rec;
        CollectionArvel_12NTC_4RH device;
        ChannelConfigSet d;
        d.SetDevice(&system, &device, record, channels);
        QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 20000);
        QCOMPARE(rec.last().text, QStringLiteral("Open Error"));
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QCOMPARE(rowText(d, 0), QStringLiteral("0|0|0|0|0|0|0|1|0|0|0"));
    }

    // A channel that cannot be read, then one that cannot be written.
    SimServer sim(kModel);
    QVERIFY(sim.startTcp());
    seed(sim);
    const Tool::Struct_Collection record = tcpRecord(kModel, sim);
    // Channel 2's coefficient block. Reads of it with function 0x03 never get a reply, so the read
    // fails on the second channel.
    const int second = Arvel::RegCoefficientBase + Arvel::CoefficientStride;
    sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x03).onRegister(second));
    MessageSeamRecorder rec;
    CollectionArvel_12NTC_4RH device;
    ChannelConfigSet d;
    d.SetDevice(&system, &device, record, channels);
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("获取参数失败！"));
    // Row 0 keeps its initial texts although channel 1 was read before the failure, so a failed
    // read changes no row.
    QCOMPARE(rowText(d, 0), QStringLiteral("0|0|0|0|0|0|0|1|0|0|0"));
    QVERIFY(!device.IsOpen());
    // The read button is enabled again after the failure, which the retry below relies on.
    QVERIFY(d.findChild<QPushButton *>(QStringLiteral("pushButton_Get"))->isEnabled());

    sim.clearFaults();
    // Reads now succeed, but a multiple-register write (function 0x10) to channel 2's block is
    // answered with Modbus exception code 4.
    sim.injectFault(SimFault::exception(0x04, SimFault::Always).onFunction(0x10).onRegister(second));
    d.Get_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 2, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("获取参数成功！"));
    // Channel 1's block is captured after the successful read, so any change can only come from
    // the write.
    const QByteArray first = coefficientBlock(sim, 1);
    d.tw_cellClicked(0, 3);
    qobject_cast<QLineEdit *>(d.Table()->cellWidget(0, 3))->setText(QStringLiteral("4E-03"));
    d.Set_clicked();
    // The boxes are the failed read, the successful read, the question, and the write failure as
    // the fourth.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 4, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("设置参数失败！"));
    // The channel before the failure was written.
    QVERIFY(coefficientBlock(sim, 1) != first);
    QVERIFY(!device.IsOpen());
}

void TstChannelConfigSet::tableBeforeTheFirstRead()
{
    MessageSeamRecorder rec;
    Struct_System system;
    CoefficientFake device;
    // hold keeps the worker inside the first channel read, so the table can be checked as built
    // from the channel list alone.
    device.hold = true;
    ChannelConfigSet d;
    d.SetDevice(&system, &device, Tool::Struct_Collection(), fakeChannels());
    QCOMPARE(d.windowTitle(), QStringLiteral("通道设置"));
    // 14 columns: channel number, type and range, then the eleven driver headers.
    QCOMPARE(d.Table()->columnCount(), 14);
    QCOMPARE(d.Table()->horizontalHeaderItem(0)->text(), QStringLiteral("通道编号"));
    QCOMPARE(d.Table()->horizontalHeaderItem(13)->text(), QStringLiteral("H11"));
    QCOMPARE(cell(d, 1, 0), QStringLiteral("2"));
    QCOMPARE(cell(d, 1, 1), kTh);
    QCOMPARE(cell(d, 1, 2), QStringLiteral("Other"));
    // Every row shows the initial texts until the read returns.
    for (int r = 0; r < 5; ++r)
        QCOMPARE(rowText(d, r), QStringLiteral("0|0|0|0|0|0|0|1|0|0|0"));
    QVERIFY(greyed(d, 0, 7));
    QVERIFY(greyed(d, 1, 3));
    QVERIFY(!greyed(d, 1, ChannelConfigSet::ColGain));
    device.hold = false;
    QTRY_VERIFY(!d.IsBusy());
    QTRY_COMPARE(rec.boxes.size(), 1);
    // Row 0 after the read has the fake's 1.1 to 1.7, gain and offset with two decimals, then NULL
    // and K.
    QCOMPARE(rowText(d, 0), QStringLiteral("1.1|1.2|1.3|1.4|1.5|1.6|1.7|1.00|0.00|NULL|K"));
    // Greyed cells take the read texts too, and stay greyed.
    QCOMPARE(cell(d, 1, 3), QStringLiteral("2.1"));
    QVERIFY(greyed(d, 1, 3));
}

// A coefficient is shown as the driver read it: only a blank text or an
// exact zero becomes "0". A "nan" or garbage shows as it came and the
// numeric check refuses to write it back; a number goes back unchanged.
void TstChannelConfigSet::readTextsShownAsRead_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("writable");
    // Blank texts, whitespace-only texts and zeros, including -0 and zero in exponent form, all
    // show as 0 and are written back as 0.
    QTest::newRow("empty") << "" << "0" << true;
    QTest::newRow("blanks") << "  " << "0" << true;
    QTest::newRow("zero in exponent form") << "0.000000E+00" << "0" << true;
    QTest::newRow("negative zero") << "-0" << "0" << true;
    QTest::newRow("number") << "1.234567890123E-03" << "1.234567890123E-03" << true;
    // These texts are shown unchanged, but the numeric check refuses them, so nothing is written.
    QTest::newRow("nan") << "nan" << "nan" << false;
    QTest::newRow("infinity") << "inf" << "inf" << false;
    QTest::newRow("garbage") << "#?1" << "#?1" << false;
}

void TstChannelConfigSet::readTextsShownAsRead()
{
    QFETCH(QString, read);
    QFETCH(QString, shown);
    QFETCH(bool, writable);
    MessageSeamRecorder rec;
    Struct_System system;
    CoefficientFake device;
    // Only channel 1's first read is replaced, and the other 34 texts keep the fake's numbers.
    device.firstRead = read;
    ChannelConfigSet d;
    d.SetDevice(&system, &device, Tool::Struct_Collection(), fakeChannels());
    QTRY_COMPARE(rec.boxes.size(), 1);
    QTRY_VERIFY(!d.IsBusy());
    QCOMPARE(rec.last().text, QStringLiteral("获取参数成功！"));
    QCOMPARE(cell(d, 0, 3), shown);

    rec.queueAnswer(QMessageBox::Yes);
    d.Set_clicked();
    if (!writable) {
        QCOMPARE(rec.last().text, QStringLiteral("请检查输入的参数是否合规！"));
        QVERIFY(!d.IsBusy());
        QVERIFY(device.setWritten.isEmpty());
        return;
    }
    // Three boxes: the read, the question and the success.
    QTRY_COMPARE(rec.boxes.size(), 3);
    QCOMPARE(rec.last().text, QStringLiteral("设置成功！"));
    // All five channels are written, and channel 1's first text is the one shown. An empty read,
    // for example, goes back as 0.
    QCOMPARE(device.setWritten.size(), 5);
    QCOMPARE(device.setWritten.first().A_C0, shown);
}

void TstChannelConfigSet::editorsFollowTheDriver()
{
    FakeFixture f;
    QVERIFY(f.settle());
    ChannelConfigSet &d = *f.dialog;
    QTableWidgetL *t = d.Table();

    struct Case { int row, column; const char *editor; };
    // Greyed cells and columns below 3 open nothing; Parameter1 is not
    // offered; Parameter2 offers a list, then free numeric text.
    for (const Case c : {Case{0, 1, ""}, Case{0, 7, ""}, Case{1, 3, ""}, Case{0, 3, "line"},
                         Case{0, ChannelConfigSet::ColGain, "line"}, Case{0, ChannelConfigSet::ColParameter1, ""},
                         Case{0, ChannelConfigSet::ColParameter2, "combo"}}) {
        d.tw_cellClicked(c.row, c.column);
        const QString kind = QString::fromLatin1(c.editor);
        // IsEditing must be true exactly for the cases that name an editor.
        QCOMPARE(t->IsEditing(), !kind.isEmpty());
        if (kind == QLatin1String("line"))
            QVERIFY(qobject_cast<QLineEdit *>(t->cellWidget(c.row, c.column)));
        if (kind == QLatin1String("combo")) {
            auto *combo = qobject_cast<QComboBox *>(t->cellWidget(c.row, c.column));
            QVERIFY(combo);
            QCOMPARE(combo->count(), 2);
            QCOMPARE(combo->currentText(), QStringLiteral("K"));
            // Choosing J and then ending the edit stores J in the cell, which is checked after the
            // loop.
            combo->setCurrentText(QStringLiteral("J"));
        }
        // Ends the edit and commits the combo choice before the next case.
        t->EndEdit(-1, -1);
    }
    QCOMPARE(cell(d, 0, ChannelConfigSet::ColParameter2), QStringLiteral("J"));
    // With the list emptied but Parameter2 still reported as offered, the same cell opens a line
    // editor instead of a combo box.
    f.device.parameter2Items.clear();
    d.tw_cellClicked(0, ChannelConfigSet::ColParameter2);
    QVERIFY(qobject_cast<QLineEdit *>(t->cellWidget(0, ChannelConfigSet::ColParameter2)));
}

void TstChannelConfigSet::enterEndsTheEditOnly()
{
    FakeFixture f;
    QVERIFY(f.settle());
    ChannelConfigSet &d = *f.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTableWidgetL *t = d.Table();
    // No button may be default or auto-default. Otherwise Enter in a cell editor would also press
    // a dialog button.
    for (QPushButton *b : d.findChildren<QPushButton *>())
        QVERIFY2(!b->isDefault() && !b->autoDefault(), qPrintable(b->text()));

    // A typed coefficient, a list choice; Return and the keypad's Enter.
    d.tw_cellClicked(0, 3);
    auto *line = qobject_cast<QLineEdit *>(t->cellWidget(0, 3));
    QVERIFY(line && line->hasFocus());
    QTest::keyClicks(line, QStringLiteral("2.5E-03"));
    // Return commits the typed text, ends the edit and removes the editor widget from the cell.
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(!t->IsEditing());
    QCOMPARE(cell(d, 0, 3), QStringLiteral("2.5E-03"));
    QVERIFY(!t->cellWidget(0, 3));

    d.tw_cellClicked(2, ChannelConfigSet::ColParameter2);
    auto *combo = qobject_cast<QComboBox *>(t->cellWidget(2, ChannelConfigSet::ColParameter2));
    QVERIFY(combo && combo->hasFocus());
    combo->setCurrentText(QStringLiteral("J"));
    // Keypad Enter is sent as Key_Enter with KeypadModifier, a different key from Return, and it
    // must also end the edit.
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    QTRY_VERIFY(!t->IsEditing());
    QCOMPARE(cell(d, 2, ChannelConfigSet::ColParameter2), QStringLiteral("J"));

    // An editor emptied: Enter still ends it. And Enter once no editor is
    // open starts nothing either.
    d.tw_cellClicked(3, 4);
    line = qobject_cast<QLineEdit *>(t->cellWidget(3, 4));
    QVERIFY(line);
    // An emptied editor is committed as an empty cell text. Only the check before a write refuses
    // it.
    line->clear();
    QTest::keyClick(line, Qt::Key_Return);
    QTRY_VERIFY(!t->IsEditing());
    QCOMPARE(cell(d, 3, 4), QString());
    // Return to the focused widget, and then to the dialog itself, with no editor open, must
    // neither start an edit nor press any button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(&d, Qt::Key_Return);
    QCoreApplication::processEvents();

    // No file question, no box, no write, and the dialog is still shown: Enter did nothing beyond
    // ending the editors.
    QVERIFY(f.rec.fileAsks.isEmpty());
    QVERIFY(f.rec.boxes.isEmpty());
    QVERIFY(f.device.setWritten.isEmpty());
    QVERIFY(!d.IsBusy());
    QVERIFY(d.isVisible());
}

void TstChannelConfigSet::refusalsBeforeWrite_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("checkMessage"); // the driver's check refuses when set
    QTest::addColumn<QString>("expected");
    const QString bad = QStringLiteral("请检查输入的参数是否合规！");
    // The numeric check refuses an exponent with no digits, letters, an empty cell, a gain above
    // the single-precision maximum of about 3.4E38, and a doubled sign.
    QTest::newRow("incomplete exponent") << 3 << "1e+" << "" << bad;
    QTest::newRow("letters") << 5 << "abc" << "" << bad;
    QTest::newRow("empty") << 9 << "" << "" << bad;
    QTest::newRow("gain beyond single precision") << int(ChannelConfigSet::ColGain) << "1e39" << "" << bad;
    QTest::newRow("offset") << int(ChannelConfigSet::ColOffset) << "--1" << "" << bad;
    // When the driver's check refuses with a message, that message is shown as it is. An empty
    // message falls back to the generic check text.
    QTest::newRow("driver check") << 3 << "1" << "3:Rp Error！" << "3:Rp Error！";
    QTest::newRow("driver check without reason") << 3 << "1" << "-" << bad;
}

void TstChannelConfigSet::refusalsBeforeWrite()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, checkMessage);
    QFETCH(QString, expected);
    FakeFixture f;
    QVERIFY(f.settle());
    if (!checkMessage.isEmpty()) {
        f.device.checkOk = false;
        // "-" stands for an empty reason in the data table.
        f.device.checkMessage = checkMessage == QLatin1String("-") ? QString() : checkMessage;
    }
    MessageSeamRecorder &rec = f.rec;
    // The open count inherited from FakeCollection must not grow, so a refusal never reaches the
    // link.
    const int opens = f.device.opens;
    // Row 2 is channel 3, on R(T). Setting the item directly bypasses the cell editor and its
    // validator, so texts such as "abc" reach the check.
    f.dialog->Table()->item(2, column)->setText(text);
    f.dialog->Set_clicked();
    QCOMPARE(rec.texts(), QStringList{expected});
    QCOMPARE(rec.last().title, QStringLiteral("提示"));
    QCOMPARE(f.device.opens.load(), opens);
    QVERIFY(f.device.setWritten.isEmpty());
    // The dialog's channel list stays as it was given, so a refused write leaves nothing changed.
    QCOMPARE(f.dialog->ChannelList(), fakeChannels());
    // The check gets the edited list: texts, gain and offset from the table.
    if (!checkMessage.isEmpty()) {
        QCOMPARE(f.device.checked.size(), 5);
        QCOMPARE(f.device.checked.at(2).A_C0, QStringLiteral("1"));
        QCOMPARE(f.device.checked.at(0).Parameter2, QStringLiteral("K"));
    }
}

void TstChannelConfigSet::closeRefusedWhileBusy()
{
    FakeFixture f;
    QVERIFY(f.settle());
    ChannelConfigSet &d = *f.dialog;
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    MessageSeamRecorder &rec = f.rec;
    // hold keeps the new read pending, so the dialog stays busy.
    f.device.hold = true;
    d.Get_clicked();
    QVERIFY(d.IsBusy());
    // Both close() and reject() are refused while busy, each with the same wait notice, and the
    // window stays shown.
    QVERIFY(!d.close());
    d.reject();
    QVERIFY(d.isVisible());
    QCOMPARE(rec.texts(), (QStringList{"设备通信中，请稍等！", "设备通信中，请稍等！"}));
    f.device.hold = false;
    QTRY_VERIFY(!d.IsBusy());
    // The third box is the released read's result. Only once it has ended does close succeed.
    QTRY_COMPARE(rec.boxes.size(), 3);
    QVERIFY(d.close());
}

void TstChannelConfigSet::iniImport_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QStringList>("rows");    // rows 0 to 4 after the import
    QTest::addColumn<QString>("message");     // empty: no box
    // Texts the fake read, which rows past the file's channel count keep.
    const QString kept0 = QStringLiteral("1.1|1.2|1.3|1.4|1.5|1.6|1.7|1.00|0.00|NULL|K");
    const QString kept3 = QStringLiteral("4.1|4.2|4.3|4.4|4.5|4.6|4.7|1.00|0.00|NULL|K");
    const QString kept4 = QStringLiteral("5.1|5.2|5.3|5.4|5.5|5.6|5.7|1.00|0.00|NULL|K");
    QStringList five;
    for (int r = 0; r < 5; ++r)
        five << QStringLiteral("%1|%1|%1|%1|%1|%1|%1|1|0|NULL|K").arg(r + 10);
    QString fiveIni = QStringLiteral("[Standardizer]\n");
    for (const char *key : {"A_C0", "B_C1", "C_C2", "D_C3", "R0_C4", "A4_C5", "B4_C6"})
        fiveIni += QString::fromLatin1(key) + QStringLiteral("=10, 11, 12, 13, 14\n");
    fiveIni += QStringLiteral("Mx_B_M=1, 1, 1, 1, 1\nMx_B_B=0, 0, 0, 0, 0\nName=t, t, t, t, t\n");

    QTest::newRow("calibration export of five channels") << fiveIni << five << QString();
    // Keys match in any letter case. Each key's comma-separated values fill rows in order, so
    // three values fill rows 0 to 2, and a notice says that the other rows are kept.
    QTest::newRow("three channels into five rows, keys of any case")
        << QStringLiteral("[Standardizer]\na_c0=7E-03, 8, 9\nB_C1=2, 2, 2\nc_C2=3, 3, 3\nD_C3=4, 4, 4\n"
                          "R0_C4=5, 5, 5\na4_c5=6, 6, 6\nB4_C6=7, 7, 7\nmx_b_m=1.5, 1.5, 1.5\nMX_B_B=-1, -1, -1\n")
        << QStringList{"7E-03|2|3|4|5|6|7|1.5|-1|NULL|K", "8|2|3|4|5|6|7|1.5|-1|NULL|K",
                       "9|2|3|4|5|6|7|1.5|-1|NULL|K", kept3, kept4}
        << QStringLiteral("文件中的通道数少于表格行数，其余行保持不变。");
    // B0 to B3 fill the first four coefficient columns. With one value each, only row 0 changes.
    QTest::newRow("older names B0 to B3, one entry each")
        << QStringLiteral("[Standardizer]\nB0=0.5\nB1=0.25\nb2=0.125\nB3=2\n")
        << QStringList{"0.5|0.25|0.125|2|1.5|1.6|1.7|1.00|0.00|NULL|K",
                       "2.1|2.2|2.3|2.4|2.5|2.6|2.7|1.00|0.00|NULL|K",
                       "3.1|3.2|3.3|3.4|3.5|3.6|3.7|1.00|0.00|NULL|K", kept3, kept4}
        << QStringLiteral("文件中的通道数少于表格行数，其余行保持不变。");
    // When both A_C0 and B0 are present, the A_C0 values win.
    QTest::newRow("own name wins over the older one")
        << (fiveIni + QStringLiteral("B0=99, 99, 99, 99, 99\n")) << five << QString();
    // Keys outside the Standardizer section are not read, so the import finds no coefficients.
    QTest::newRow("no coefficient keys")
        << QStringLiteral("[Other]\nA_C0=1\n")
        << QStringList{kept0, QStringLiteral("2.1|2.2|2.3|2.4|2.5|2.6|2.7|1.00|0.00|NULL|K"),
                       QStringLiteral("3.1|3.2|3.3|3.4|3.5|3.6|3.7|1.00|0.00|NULL|K"), kept3, kept4}
        << QStringLiteral("文件中没有通道参数！");
}

void TstChannelConfigSet::iniImport()
{
    QFETCH(QString, ini);
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cal.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini.toUtf8());
    }
    FakeFixture f;
    QVERIFY(f.settle());
    MessageSeamRecorder &rec = f.rec;
    // The queued path answers the file question, whose caption and filter are checked below.
    rec.queueFile(path);
    f.dialog->Import_clicked();
    QCOMPARE(rec.fileAsks.size(), 1);
    QCOMPARE(rec.fileAsks[0].caption, QStringLiteral("打开文件"));
    QCOMPARE(rec.fileAsks[0].filter, QStringLiteral("Config Files (*.ini)"));
    QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    for (int r = 0; r < 5; ++r)
        QCOMPARE(rowText(*f.dialog, r), rows.at(r));
    // Texts only: greyed cells stay greyed, nothing went to the collector,
    // and the file was only read.
    QVERIFY(greyed(*f.dialog, 0, 7));
    QVERIFY(greyed(*f.dialog, 1, 3));
    QVERIFY(f.device.setWritten.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), ini);
    // The folder still holds only cal.ini, so the import wrote nothing beside the file.
    QCOMPARE(folderEntries(dir.path()), QStringList{"cal.ini"});

    // Imported texts meet the same check as typed ones before a write.
    f.dialog->Table()->item(0, 4)->setText(QStringLiteral("x"));
    f.dialog->Set_clicked();
    QCOMPARE(rec.last().text, QStringLiteral("请检查输入的参数是否合规！"));
}

void TstChannelConfigSet::saveAsDataSet_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("parameter2");   // rows 0 to 4
    QTest::addColumn<QString>("edit");             // "row column text" or empty
    QTest::addColumn<QString>("name");             // "<cancel>" cancels
    QTest::addColumn<QString>("message");          // empty: stored, no box
    // Five Parameter2 texts that differ as strings but are all the number 20, and a set in which
    // row 1 holds 25.
    const QStringList same{"20", "20.0", "20", "2E1", "20"};
    const QStringList differ{"20", "25", "20", "20", "20"};
    // For Galmor all Parameter2 values must be the same number, so 20, 20.0 and 2E1 pass. Two
    // different numbers, or a text that is no number, refuse the save.
    QTest::newRow("Galmor, one value written differently") << "Galmor" << same << "" << "槽 1" << "";
    QTest::newRow("Galmor, two values") << "Galmor" << differ << "" << "槽" << "Parameter2参数需要相同！";
    QTest::newRow("Galmor, no number") << "Galmor" << QStringList{"20", "x", "20", "20", "20"} << "" << "槽"
                                       << "请检查输入的参数是否合规！";
    // Other models store Parameter2 values that differ.
    QTest::newRow("another model, two values") << "Fake" << differ << "" << "槽" << "";
    QTest::newRow("a coefficient no number") << "Fake" << same << "0 4 abc" << "槽" << "请检查输入的参数是否合规！";
    // Row 3, column 12 is Parameter1. A comma or semicolon in any stored text is refused, with the
    // text quoted.
    QTest::newRow("a separator in a parameter") << "Fake" << same << "3 12 a;b" << "槽"
                                                << "数据中不能含有“,”或“;”：a;b";
    QTest::newRow("name with a line feed") << "Fake" << same << "" << "a\nb" << "项目名称中不能有换行符!";
    // An empty name still stores the set, named by the time stamp followed by a space.
    QTest::newRow("empty name") << "Fake" << same << "" << "" << "";
    QTest::newRow("name cancelled") << "Fake" << same << "" << "<cancel>" << "";
}

void TstChannelConfigSet::saveAsDataSet()
{
    QFETCH(QString, model);
    QFETCH(QStringList, parameter2);
    QFETCH(QString, edit);
    QFETCH(QString, name);
    QFETCH(QString, message);
    ScratchStore store;
    QVERIFY(store.ok());
    FakeFixture f(model);
    QVERIFY(f.settle());
    ChannelConfigSet &d = *f.dialog;
    for (int r = 0; r < 5; ++r)
        d.Table()->item(r, ChannelConfigSet::ColParameter2)->setText(parameter2.at(r));
    if (!edit.isEmpty()) {
        const QStringList e = edit.split(QLatin1Char(' '));
        d.Table()->item(e[0].toInt(), e[1].toInt())->setText(e[2]);
    }
    MessageSeamRecorder &rec = f.rec;
    if (name == QLatin1String("<cancel>"))
        rec.queueTextCancel();
    else
        rec.queueText(name);
    // One second back, to allow for the stamp's one-second resolution.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    d.Save_clicked();

    QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    const QList<Tool::Struct_ChannelData> sets = storedSets(model);
    const bool stored = message.isEmpty() && name != QLatin1String("<cancel>");
    QCOMPARE(sets.size(), stored ? 1 : 0);
    if (!stored)
        return;
    const Tool::Struct_ChannelData s = sets.first();
    QCOMPARE(s.Mode, model);
    // The first 19 characters are a yyyy-MM-dd hh:mm:ss stamp, followed by a space and the given
    // name.
    QCOMPARE(s.Name.mid(19), QStringLiteral(" ") + name);
    const QDateTime when = QDateTime::fromString(s.Name.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY(when >= start.addSecs(-1) && when <= QDateTime::currentDateTime());
    QCOMPARE(s.channel, (QStringList{"1", "2", "3", "4", "5"}));
    QCOMPARE(s.Type, (QStringList{kTh, kTh, kTh, kTh, kTh}));
    QCOMPARE(s.Range.at(1), QStringLiteral("Other"));
    QCOMPARE(s.Wire.at(0), QStringLiteral("二线制"));
    QCOMPARE(s.Unit.at(0), QStringLiteral("℃"));
    QCOMPARE(s.A_C0.at(0), QStringLiteral("1.1"));
    QCOMPARE(s.B4_C6.at(4), QStringLiteral("5.7"));
    QCOMPARE(s.MX_B_M.at(0), QStringLiteral("1.00"));
    QCOMPARE(s.Parameter1.at(0), QStringLiteral("NULL"));
    // Parameter2 is stored as typed: 20.0 and 2E1 stay as they are.
    QCOMPARE(s.Parameter2, parameter2);
}

void TstChannelConfigSet::switchHidesSave()
{
    for (bool on : {true, false}) {
        FakeFixture f(QStringLiteral("Fake"), on);
        // isVisible is true only for a widget whose window is shown, hence show() first.
        f.dialog->show();
        QCOMPARE(f.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Save"))->isVisible(), on);
        QVERIFY(f.dialog->findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->isVisible());
        // Waiting for the first read lets the fixture be destroyed with no worker running.
        QVERIFY(f.settle());
    }
}

void TstChannelConfigSet::everyModelReadSaveWriteBack_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("text"); // a text-command simulator, else Modbus
    // One row for each Modbus simulator model and one for each text-command simulator model.
    for (const SimModel &m : SimModels::all())
        QTest::newRow(qPrintable(m.name)) << m.name << false;
    for (const SimTextModel &m : SimTextModels::all())
        QTest::newRow(qPrintable(m.name)) << m.name << true;
}

// Every simulated model through the dialog as an operator uses it: the
// channels the collector holds, "获取参数", "参数保存" of what was read
// and "设置参数" of it unchanged, which must leave the collector as it was.
void TstChannelConfigSet::everyModelReadSaveWriteBack()
{
    QFETCH(QString, model);
    QFETCH(bool, text);
    std::unique_ptr<SimLinkServer> sim;
    if (text)
        sim.reset(new SimTextServer(model));
    else
        sim.reset(new SimServer(model));
    QVERIFY2(sim->startTcp(), qPrintable(sim->errorString()));
    // device is declared before d, so the dialog is destroyed before the driver it uses.
    std::unique_ptr<Collection> device(CreateCollection(model));
    QVERIFY2(device, "the registry builds the model");
    Tool::Struct_Collection record;
    record.Model = model;
    record.SignalMode = QStringLiteral("网络");
    record.Signal1 = QStringLiteral("127.0.0.1");
    record.Signal2 = QString::number(sim->port());

    // The configuration as the collector reports it; a model that cannot
    // report one gets the first choice of its own lists on every channel.
    QList<Struct_Channel> channels;
    QString identity;
    QVERIFY2(device->Open(record.SignalMode, record.Signal1, record.Signal2, identity), qPrintable(identity));
    // A model counts as reporting only if GetChannels succeeds and gives at least one channel.
    const bool reported = device->GetChannels(channels) && !channels.isEmpty();
    QVERIFY(device->Close());
    if (!reported) {
        channels.clear();
        const QStringList numbers = device->GetChannelList();
        // Channels are built only while k is below both the channel count and the length of the
        // number list.
        for (int k = 0; k < device->GetChannelCount() && k < numbers.size(); ++k) {
            const int n = numbers.at(k).toInt();
            // value(0) gives an empty string for an empty list, so a type with no ranges, wiring
            // or units gets empty texts.
            const QString type = device->GetTypeList(n).value(0);
            channels << makeChannel(n, type, device->GetRangeList(type).value(0), device->GetWireList(type).value(0),
                                    device->GetUnitList(type).value(0));
        }
    }
    QVERIFY(!channels.isEmpty());

    ScratchStore store;
    QVERIFY(store.ok());
    Struct_System system;
    system.Switch_ChannelConfig = true;
    MessageSeamRecorder rec;
    ChannelConfigSet d;
    d.SetDevice(&system, device.get(), record, channels);
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 60000);
    QCOMPARE(rec.last().text, QStringLiteral("获取参数成功！"));
    QTRY_VERIFY(!d.IsBusy());
    QStringList read;
    for (int r = 0; r < channels.size(); ++r)
        read << rowText(d, r);

    rec.queueText(QStringLiteral("as read"));
    d.Save_clicked();
    // Saving adds no box, so the read success is still the only text.
    QCOMPARE(rec.texts(), QStringList{"获取参数成功！"});
    const QList<Tool::Struct_ChannelData> sets = storedSets(model);
    QCOMPARE(sets.size(), 1);
    QCOMPARE(sets.first().channel.size(), channels.size());
    // The stored set's first coefficient equals the text row 0 shows.
    QCOMPARE(sets.first().A_C0.first(), cell(d, 0, ChannelConfigSet::ColFirstCoefficient));

    rec.queueAnswer(QMessageBox::Yes);
    d.Set_clicked();
    // Three boxes: the read, the question and the success of writing the read values back
    // unchanged.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 3, 120000);
    QCOMPARE(rec.last().text, QStringLiteral("设置成功！"));
    QTRY_VERIFY(!d.IsBusy());

    // What was written reads back as it was read.
    d.Get_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 4, 60000);
    QCOMPARE(rec.last().text, QStringLiteral("获取参数成功！"));
    QTRY_VERIFY(!d.IsBusy());
    // Each row must equal the text captured before the save and the write.
    for (int r = 0; r < channels.size(); ++r)
        QCOMPARE(rowText(d, r), read.at(r));
}

QTEST_MAIN(TstChannelConfigSet)
#include "tst_channelconfigset.moc"
