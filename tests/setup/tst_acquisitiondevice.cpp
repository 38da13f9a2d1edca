// The collector list page and its connection-test road: against the
// collector simulator over loopback TCP and a socat pty for the main path,
// and against a scripted collector double where a failure must happen at one
// precise step.
#include "AcquisitionDevice.h"
#include "OperatorInput.h"
#include "AcquisitionTemp.h"
#include "DatabaseFixture.h"
#include "ArvelConstants.h"
#include "ChannelConfigAdd.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "QWaiting.h"
#include "SimServer.h"
#include "Struct_System.h"
#include "Timing.h"
#include "ToolSqlUp.h"

#include "tst_acquisitiondevice_fake.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <thread>

#include <memory>

namespace {

const QString kConnected = QStringLiteral("已连接");
const QString kNotConnected = QStringLiteral("未连接");
// Each of these texts must match the page's warning word for word, because the tests compare the
// whole list of recorded messages and not just a prefix.
const QString kIntervalError = QStringLiteral("扫描间隔错误：请输入大于0且不超过86400的秒数。");
const QString kIpError =
    QStringLiteral("IP地址错误：请输入4个0-255的十进制数，以“.”分隔，不要前导零，例如 192.168.1.150。");
const QString kPortError = QStringLiteral("端口号错误：请输入1-65535的十进制整数，不要前导零。");
// Thirty-two nines form a number far beyond any valid interval. The form, validator and save tests
// use it to push the interval field past its range.
const QString kNines = QString(32, QLatin1Char('9'));

// Finds a child widget by its object name. A missing name ends the whole run through qFatal rather
// than returning null, so callers dereference the result without checking it.
template <class W>
W *field(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// What the dialog runner does with the two modal dialogs of the road.
struct DialogScript
{
    // Channel dialog: "next" presses 下一步 (accepted only while the table
    // equals the collector's configuration), "accept" accepts as handed in,
    // "reject" closes it.
    QString channelDialog = QStringLiteral("next");
    // Runs inside the scripted confirm dialog, after the scan has been shown and before the page
    // stores anything. The database failure row uses it to drop the table at exactly that point.
    std::function<void()> onConfirm;     // runs while the scan is shown
    // The counters start at zero for every test function and data row, because init() assigns a
    // fresh DialogScript.
    int channelDialogs = 0;
    int confirms = 0;
    // Copies of what the page passed to the channel dialog. They are taken inside the runner
    // because the dialog no longer exists by the time the test checks them.
    Tool::Struct_Collection handedIn;    // record given to the channel dialog
    QList<Struct_Channel> handedChannels;
    // The scan table's row count and the text of its cell (0, 1). The text stays empty when that
    // cell has no item.
    int confirmRows = 0;
    QString firstConfirmValue;
};

// Reads through Tool::getCollection, so assertions see what the database holds rather than what
// the page's table shows.
QList<Tool::Struct_Collection> storedRows()
{
    QList<Tool::Struct_Collection> rows;
    Tool::getCollection(rows);
    return rows;
}

// Returns a pointer into the given list, which stays valid only while that list lives. Callers
// that read fields through it keep the list in a local first.
const Tool::Struct_Collection *findRow(const QList<Tool::Struct_Collection> &rows, const QString &serial)
{
    for (const Tool::Struct_Collection &r : rows)
        if (r.Serial == serial)
            return &r;
    return nullptr;
}

// Counts matches instead of answering yes or no, so duplicate entries stay visible. The delete
// test puts D1 in twice and expects 0 afterwards.
int connectedWith(const Struct_System &system, const QString &serial)
{
    int n = 0;
    for (const Tool::Struct_Collection &c : system.ConnectedCollection)
        n += c.Serial == serial ? 1 : 0;
    return n;
}

// Builds a network-link row with interval 1 and no channels. Tests add CHSerial and CHUnit where
// the channel list matters.
Tool::Struct_Collection record(const QString &serial, const QString &model = QStringLiteral("Arvel"))
{
    Tool::Struct_Collection c;
    c.Model = model;
    c.Serial = serial;
    c.SignalMode = QStringLiteral("网络");
    c.Signal1 = QStringLiteral("192.168.1.150");
    c.Signal2 = QStringLiteral("5000");
    c.Rate = QStringLiteral("标准");
    c.Interval = 1;
    return c;
}

} // namespace

class TstAcquisitionDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void roadRegistersSimulatedCollector_data();
    void roadRegistersSimulatedCollector();
    void storedRowChannelsAndUnitsCarryIntoTest();
    void anotherCollectorStartsWithItsOwnUnits();
    void roadFailsAtEachStep_data();
    void roadFailsAtEachStep();
    void closingPageWaitsForWorker();
    void formRefusesBeforeAnyTraffic_data();
    void formRefusesBeforeAnyTraffic();
    void validatorsRefuseWhileTyping_data();
    void validatorsRefuseWhileTyping();
    void linkTextsOpenAsParsed_data();
    void linkTextsOpenAsParsed();
    void serialPortMustExist_data();
    void serialPortMustExist();
    void reportedSerialIsCheckedBeforeStoring_data();
    void reportedSerialIsCheckedBeforeStoring();
    void saveNeverConnects();
    void saveRefusesBadInput_data();
    void saveRefusesBadInput();
    void saveReportsDatabaseFailure();
    void deleteRemovesEverySerialEntry();
    void quotesInSerialAndLinkFieldsRoundTrip();
    void tableShowsStoredRows();
    void unknownModelKeepsPreviousDriver();
    void translatedLinkWordsAreStoredAsKeywords();

private:
    // Every page gets the same m_System, which is why the connected list survives when one page is
    // destroyed and another is made.
    std::unique_ptr<AcquisitionDevice> makePage();
    // Yields null unless the page's driver is a ScriptedCollector, which only happens when
    // m_UseFake was already true when makePage() created the page.
    ScriptedCollector *fake(AcquisitionDevice &page);
    // Presses 测试 and waits until the road has ended (no worker, no overlay).
    void runTest(AcquisitionDevice &page);
    void linkToSimulator(AcquisitionDevice &page, SimServer &sim, const QString &kind);

    // A fresh directory per test. init() makes it the current directory, so config.ini and the
    // database are created inside it.
    std::unique_ptr<QTemporaryDir> m_Dir;
    std::unique_ptr<DatabaseFixture> m_Db;
    QString m_OldDir;
    std::unique_ptr<Struct_System> m_System;
    DialogScript m_Script;
    // Read by the factory hook at the moment a page builds its driver. Tests therefore set it
    // before makePage(), never after.
    bool m_UseFake = false;
};

// Runs once for the whole run. Both hooks capture this and read m_UseFake and m_Script, which
// init() resets before every test.
void TstAcquisitionDevice::initTestCase()
{
    // Driver waits (link rounds, reply timeouts) run faster; counts stay.
    Timing::setSpeedUp(10.0);
    // Kept so cleanup() can step out of the temporary directory before deleting it.
    m_OldDir = QDir::currentPath();

    // With m_UseFake false the hook yields null, and the simulator tests still get a real driver
    // for the chosen model (16 channels for Model12Ntc4Rh).
    SetCollectionFactoryHook([this](const QString &) -> Collection * {
        return m_UseFake ? new ScriptedCollector : nullptr;
    });

    // Replaces running the modal dialogs, so no dialog blocks the test. The returned int stands in
    // for the dialog's own result.
    AcquisitionDevice::SetDialogRunner([this](QDialog &dialog) -> int {
        if (auto *channels = qobject_cast<ChannelConfigAdd *>(&dialog)) {
            ++m_Script.channelDialogs;
            m_Script.handedIn = channels->m_Collection;
            m_Script.handedChannels = channels->m_ChannelList;
            if (m_Script.channelDialog == QLatin1String("reject"))
                return QDialog::Rejected;
            if (m_Script.channelDialog == QLatin1String("accept"))
                return QDialog::Accepted;
            // "next" lets the dialog judge for itself: Next_clicked() accepts only when the table
            // matches the collector's configuration, and result() reports that decision back to
            // the page.
            channels->Next_clicked();
            return channels->result();
        }
        if (auto *confirm = qobject_cast<AcquisitionTemp *>(&dialog)) {
            ++m_Script.confirms;
            m_Script.confirmRows = confirm->Table()->rowCount();
            // Guarded because a scan table without a cell at (0, 1) would otherwise be
            // dereferenced.
            if (confirm->Table()->item(0, 1))
                m_Script.firstConfirmValue = confirm->Table()->item(0, 1)->text();
            if (m_Script.onConfirm)
                m_Script.onConfirm();
            return QDialog::Rejected; // its result does not matter
        }
        // Any other dialog the road opens is closed as rejected.
        return QDialog::Rejected;
    });
}

// Runs before each test function and each data row. Every case therefore starts with an empty
// database, no connected collectors and the real drivers.
void TstAcquisitionDevice::init()
{
    m_Dir.reset(new QTemporaryDir);
    QVERIFY(m_Dir->isValid());
    QVERIFY(QDir::setCurrent(m_Dir->path())); // config.ini and DAQ.db3 live here
    // The fixture opens the database file inside the temporary directory; isReady() below confirms
    // the table is there.
    m_Db.reset(new DatabaseFixture(0, m_Dir->path()));
    QVERIFY(m_Db->isReady());
    m_System.reset(new Struct_System);
    // Two decimals is what the confirm dialog formats readings with, which is why the road test
    // expects QString::number(..., 'f', 2).
    m_System->DataAccuracy = 2;
    m_Script = DialogScript();
    m_UseFake = false;
}

// The database fixture goes first, then the process leaves the directory, then the directory is
// removed. This keeps the database file from being held open while its folder is deleted.
void TstAcquisitionDevice::cleanup()
{
    m_Db.reset();
    QDir::setCurrent(m_OldDir);
    m_Dir.reset();
}

std::unique_ptr<AcquisitionDevice> TstAcquisitionDevice::makePage()
{
    std::unique_ptr<AcquisitionDevice> page(new AcquisitionDevice);
    page->SetSystem(m_System.get());
    return page;
}

ScriptedCollector *TstAcquisitionDevice::fake(AcquisitionDevice &page)
{
    // qobject_cast yields null for any driver that is not the scripted one.
    return qobject_cast<ScriptedCollector *>(page.Device());
}

void TstAcquisitionDevice::runTest(AcquisitionDevice &page)
{
    field<QPushButton>(page, "pushButton_Test")->click();
    // Polls for up to 20 s and needs both conditions, because the worker ending and the overlay
    // closing are two separate events.
    QTRY_VERIFY_WITH_TIMEOUT(!page.IsWorkerRunning() && !page.Waiting(), 20000);
    // A re-enabled Test button shows the page has left its busy state.
    QVERIFY(field<QPushButton>(page, "pushButton_Test")->isEnabled());
}

void TstAcquisitionDevice::linkToSimulator(AcquisitionDevice &page, SimServer &sim, const QString &kind)
{
    // Changing the model text swaps the page's driver, so Device() afterwards answers for the
    // newly chosen model with 16 channels.
    field<QComboBox>(page, "comboBox_Mode")->setCurrentText(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    QCOMPARE(page.Device()->GetChannelCount(), 16);
    auto *link = field<QComboBox>(page, "comboBox_Communication");
    if (kind == QLatin1String("pty")) {
        // getTrText yields the word as the combo shows it, so the match also holds under a
        // translator.
        link->setCurrentText(Tool::getTrText(QStringLiteral("串口")));
        // The system does not list pseudo-terminals: the path is typed.
        auto *port = field<QComboBox>(page, "comboBox_Com");
        QVERIFY(port->isEditable());
        port->lineEdit()->clear();
        // Typed key by key so any validator on the port editor sees the path as an operator would
        // enter it.
        QTest::keyClicks(port->lineEdit(), sim.ptyPath());
        QCOMPARE(port->currentText(), sim.ptyPath());
        field<QComboBox>(page, "comboBox_BaudRate")->setCurrentText(QStringLiteral("115200"));
    } else {
        link->setCurrentText(Tool::getTrText(QStringLiteral("网络")));
        // Loopback address plus whatever port the simulator bound.
        field<QLineEdit>(page, "lineEdit_Com")->setText(QStringLiteral("127.0.0.1"));
        field<QLineEdit>(page, "lineEdit_BaudRate")->setText(QString::number(sim.port()));
    }
}

// ------------------------------------------------------------- the road

void TstAcquisitionDevice::roadRegistersSimulatedCollector_data()
{
    // Each row runs the full road once over its link kind.
    QTest::addColumn<QString>("kind");
    QTest::newRow("tcp") << QStringLiteral("tcp");
    QTest::newRow("pty") << QStringLiteral("pty");
}

void TstAcquisitionDevice::roadRegistersSimulatedCollector()
{
    QFETCH(QString, kind);
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    if (kind == QLatin1String("pty")) {
        // Without socat the pty row is skipped instead of failing; the tcp row must always start.
        if (!sim.startPty())
            QSKIP("socat pty pair not available");
    } else {
        QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    }
    // The identity the simulator reports. The page is expected to store this in place of the
    // serial typed by hand.
    const QString identity = QString::fromLatin1(sim.model().identity);

    MessageSeamRecorder rec;
    auto page = makePage();
    linkToSimulator(*page, sim, kind);
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("typed by hand"));
    // A fractional interval; it must come back as 2.5 from the database and as "2.5" in the table.
    field<QLineEdit>(*page, "lineEdit_Interval")->setText(QStringLiteral("2.5"));

    // The click only starts the worker, so the overlay can still be checked before the road ends.
    field<QPushButton>(*page, "pushButton_Test")->click();
    // The overlay covers the page while the worker talks to the collector,
    // and neither Esc nor the close button removes it.
    QWaiting *waiting = page->Waiting();
    QVERIFY(waiting);
    QVERIFY(waiting->isVisible());
    QCOMPARE(waiting->Text(), QStringLiteral("通道信息获取中，请稍等..."));
    // Neither Escape nor close() may remove the overlay: close() returns false and it stays
    // visible.
    QTest::keyClick(waiting, Qt::Key_Escape);
    QVERIFY(!waiting->close());
    QVERIFY(waiting->isVisible());
    QVERIFY(!field<QPushButton>(*page, "pushButton_Test")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!page->IsWorkerRunning() && !page->Waiting(), 20000);

    // A clean road produces no message box at all; any boxes that do appear are joined into the
    // failure text.
    QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));
    QCOMPARE(m_Script.channelDialogs, 1);
    QCOMPARE(m_Script.confirms, 1);
    // The channel dialog got what the collector reported: its identity and
    // its configuration (a fresh page probes with an empty list).
    QCOMPARE(m_Script.handedIn.Serial, identity);
    QCOMPARE(m_Script.handedChannels.size(), 16);
    QCOMPARE(m_Script.confirmRows, 16);
    // With DataAccuracy 2, the simulator's default reading for temperature channel 1 is shown with
    // two decimals followed by ℃.
    QCOMPARE(m_Script.firstConfirmValue,
             QString::number(SimModels::defaultReading(SimBlock::Quantity::Temperature, 1), 'f', 2) + "℃");

    const QList<Tool::Struct_Collection> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    const Tool::Struct_Collection &row = rows.first();
    QCOMPARE(row.Serial, identity);
    QCOMPARE(row.Model, QString::fromLatin1(Arvel::Model12Ntc4Rh));
    QCOMPARE(row.SignalMode, kind == QLatin1String("pty") ? QStringLiteral("串口") : QStringLiteral("网络"));
    QCOMPARE(row.Signal1, kind == QLatin1String("pty") ? sim.ptyPath() : QStringLiteral("127.0.0.1"));
    QCOMPARE(row.Interval, 2.5);
    QCOMPARE(row.Rate, QStringLiteral("标准"));
    QStringList numbers, units;
    // Channels 1 to 16, where the first 12 are ℃ and the last four %RH. For example, n = 13 gives
    // %RH.
    for (int n = 1; n <= 16; ++n) {
        numbers << QString::number(n);
        units << (n <= 12 ? QStringLiteral("℃") : QStringLiteral("%RH"));
    }
    QCOMPARE(row.CHSerial, numbers);
    QCOMPARE(row.CHUnit, units);

    QCOMPARE(m_System->ConnectedCollection.size(), 1);
    QCOMPARE(m_System->ConnectedCollection.first().Serial, identity);
    QCOMPARE(m_System->ConnectedCollection.first().CHSerial, numbers);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kConnected);
    QCOMPARE(field<QLineEdit>(*page, "lineEdit_SerialNumber")->text(), identity);
    QCOMPARE(page->SelectedCollection().Serial, identity);
    QCOMPARE(field<QTableWidget>(*page, "tableWidget")->item(0, 1)->text(), kConnected);
    // Only the tcp row can count connections. Dropping back to 0 means every worker closed its
    // socket; QTRY allows the closes to arrive late.
    if (kind == QLatin1String("tcp"))
        QTRY_COMPARE(sim.connectionCount(), 0); // each worker closed its link

    // The connected list outlives the page.
    page.reset();
    auto reopened = makePage();
    auto *table = field<QTableWidget>(*reopened, "tableWidget");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 1)->text(), kConnected);
    // Table columns: 1 is the state, 3 the serial and 4 the interval.
    QCOMPARE(table->item(0, 3)->text(), identity);
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("2.5"));
}

void TstAcquisitionDevice::storedRowChannelsAndUnitsCarryIntoTest()
{
    // A collector whose identity is the clicked row's serial is probed with
    // that row's channels; this collector keeps the units it is given.
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    const QString identity = QString::fromLatin1(sim.model().identity);
    Tool::Struct_Collection stored = record(identity, QString::fromLatin1(Arvel::Model12Ntc4Rh));
    // Only channels 1 and 13 are stored, with units Ω and %RH.
    stored.CHSerial = QStringList{"1", "13"};
    stored.CHUnit = QStringList{"Ω", "%RH"};
    QVERIFY(Tool::addCollection(stored));

    MessageSeamRecorder rec;
    auto page = makePage();
    // Selecting row 0 loads its record, units included, into the page before the link is set.
    page->Acquisition_Clicked(0, 3);
    QCOMPARE(page->SelectedCollection().CHUnit, stored.CHUnit);
    linkToSimulator(*page, sim, QStringLiteral("tcp"));
    runTest(*page);
    QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));

    const QList<Tool::Struct_Collection> rows = storedRows();
    const Tool::Struct_Collection *row = findRow(rows, identity);
    QVERIFY(row);
    // The same serial updates the existing row instead of adding a second one.
    QCOMPARE(rows.size(), 1); // updated, not added
    QCOMPARE(row->CHSerial.size(), 16);
    // Index 0 keeps the stored Ω. Index 1 reads ℃ rather than the stored %RH, because the new list
    // has 16 entries.
    QCOMPARE(row->CHUnit.at(0), QStringLiteral("Ω"));
    QCOMPARE(row->CHUnit.at(1), QStringLiteral("℃"));
    QCOMPARE(row->Signal2, QString::number(sim.port()));
    // Testing a collector that is already stored still leaves exactly one connected entry for it.
    QCOMPARE(connectedWith(*m_System, identity), 1);
}

void TstAcquisitionDevice::anotherCollectorStartsWithItsOwnUnits()
{
    // Two collectors tested one after the other on one page: the second must
    // not inherit the first one's channel units.
    SimServer first(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    SimServer second(QString::fromLatin1(Arvel::Model6Ntc2Pa));
    QVERIFY2(first.startTcp(), qPrintable(first.errorString()));
    QVERIFY2(second.startTcp(), qPrintable(second.errorString()));

    MessageSeamRecorder rec;
    auto page = makePage();
    linkToSimulator(*page, first, QStringLiteral("tcp"));
    runTest(*page);
    field<QComboBox>(*page, "comboBox_Mode")->setCurrentText(QString::fromLatin1(Arvel::Model6Ntc2Pa));
    // The second model's driver reports 8 channels; the link fields are set again for the second
    // simulator's port.
    QCOMPARE(page->Device()->GetChannelCount(), 8);
    field<QComboBox>(*page, "comboBox_Communication")->setCurrentText(Tool::getTrText(QStringLiteral("网络")));
    field<QLineEdit>(*page, "lineEdit_Com")->setText(QStringLiteral("127.0.0.1"));
    field<QLineEdit>(*page, "lineEdit_BaudRate")->setText(QString::number(second.port()));
    runTest(*page);
    QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));

    const QList<Tool::Struct_Collection> rows = storedRows();
    const Tool::Struct_Collection *row = findRow(rows, QString::fromLatin1(second.model().identity));
    QVERIFY(row);
    QCOMPARE(row->CHUnit.size(), 8);
    QCOMPARE(row->CHUnit.at(0), QStringLiteral("℃"));
    // Pa at indexes 6 and 7 shows the second model's units were used. Units left over from the
    // 12-channel model would put ℃ there.
    QCOMPARE(row->CHUnit.at(6), QStringLiteral("Pa"));
    QCOMPARE(row->CHUnit.at(7), QStringLiteral("Pa"));
}

void TstAcquisitionDevice::roadFailsAtEachStep_data()
{
    // failAt names the step the scripted collector fails at, and minimum the smallest interval it
    // reports. opens is how many times the link must be opened, and confirms how many scan dialogs
    // must appear.
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<QString>("channelDialog");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("opens");
    QTest::addColumn<int>("confirms");

    const QString accept = QStringLiteral("accept");
    // The driver's own word reaches the operator unchanged.
    QTest::newRow("open") << "open" << accept << 0.1 << "Open Error" << 1 << 0;
    QTest::newRow("clock") << "clock" << accept << 0.1 << "同步设备时间失败！" << 1 << 0;
    QTest::newRow("channels") << "channels" << accept << 0.1 << "获取通道信息失败！" << 1 << 0;
    // A rejected channel dialog ends the road without any message.
    QTest::newRow("dialog rejected") << "" << "reject" << 0.1 << "" << 1 << 0;
    // The interval the page checks lies at or above 1.0 and below 1.5: minimum 1.5 refuses it and
    // the last row's 1.0 lets it pass.
    QTest::newRow("interval below minimum") << "" << accept << 1.5 << "采集间隔最小需要设置为：1.5" << 1 << 0;
    // From here on the road opens the link a second time for the scan, so opens is 2.
    QTest::newRow("scan open") << "open2" << accept << 0.1 << "设备连接失败！" << 2 << 0;
    QTest::newRow("collect") << "collect" << accept << 0.1 << "通道设置失败,请退出重试!" << 2 << 0;
    QTest::newRow("scan") << "scan" << accept << 0.1 << "获取通道数据失败,请退出重试!" << 2 << 0;
    QTest::newRow("count mismatch") << "count" << accept << 0.1 << "通道数不匹配！" << 2 << 0;
    // The confirm dialog appears (confirms 1), and the table is dropped inside it so the store
    // that follows fails.
    QTest::newRow("database") << "database" << accept << 0.1 << "数据保存失败！" << 2 << 1;
    // An interval equal to the minimum passes.
    QTest::newRow("interval equal to minimum") << "" << accept << 1.0 << "" << 2 << 1;
}

void TstAcquisitionDevice::roadFailsAtEachStep()
{
    QFETCH(QString, failAt);
    QFETCH(QString, channelDialog);
    QFETCH(double, minimum);
    QFETCH(QString, message);
    QFETCH(int, opens);
    QFETCH(int, confirms);

    // Set before makePage() so the factory hook hands this page the scripted collector.
    m_UseFake = true;
    MessageSeamRecorder rec;
    auto page = makePage();
    ScriptedCollector *dev = fake(*page);
    QVERIFY(dev);
    dev->failAt = failAt;
    dev->minimum = minimum;
    m_Script.channelDialog = channelDialog;
    // Only the database row needs onConfirm; dropping the table there breaks the store and nothing
    // earlier.
    if (failAt == QLatin1String("database"))
        m_Script.onConfirm = [] { QSqlQuery q; QVERIFY(q.exec(QStringLiteral("drop table Collection"))); };

    runTest(*page);

    QCOMPARE(dev->opens.load(), opens);
    QCOMPARE(dev->closes.load(), opens); // the link is closed whatever happened
    QCOMPARE(m_Script.confirms, confirms);
    if (message.isEmpty()) {
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));
    } else {
        // Exactly one box, and its text equals the expected message.
        QCOMPARE(rec.texts(), QStringList{message});
    }

    // Success needs no failure step, an accepted channel dialog and a shown confirm. For example,
    // "dialog rejected" has an empty failAt but is not a success.
    const bool success = failAt.isEmpty() && channelDialog == QLatin1String("accept") && confirms == 1;
    QCOMPARE(m_System->ConnectedCollection.size(), success ? 1 : 0);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), success ? kConnected : kNotConnected);
    // With the table dropped, the stored rows cannot be read back, so this check is skipped for
    // that row.
    if (failAt != QLatin1String("database"))
        QCOMPARE(storedRows().size(), success ? 1 : 0);
    if (success)
        QCOMPARE(storedRows().first().CHUnit, QStringList({"℃", "℃", "℃", "Ω"}));
    if (failAt == QLatin1String("channels"))
        QCOMPARE(page->TestCollection().Serial, dev->identity);
    if (minimum > 1.0)
        QCOMPARE(dev->collected.size(), 0); // no scan was asked for
}

void TstAcquisitionDevice::closingPageWaitsForWorker()
{
    // The page goes while its worker is still opening the link: the
    // destructor waits for the worker before the driver is deleted.
    m_UseFake = true;
    MessageSeamRecorder rec;
    auto page = makePage();
    // The scripted open blocks until gate.released is set, keeping the worker inside the driver.
    OpenGate gate;
    fake(*page)->gate = &gate;
    // A static counter, reset here because earlier tests may have left it nonzero.
    ScriptedCollector::deletedWhileBusy() = 0;
    page->Test_clicked();
    QVERIFY(page->IsWorkerRunning());
    // Waits until the worker is really inside open before the page is destroyed.
    QTRY_VERIFY(gate.entered.load());
    // The open lets go once the page's destructor is on its way.
    std::thread releaser([&gate] {
        // Gives page.reset() time to begin before the open is released.
        QThread::msleep(100);
        gate.released = true;
    });
    page.reset();
    releaser.join();
    // A driver deleted while its open was still running would have raised this counter.
    QCOMPARE(ScriptedCollector::deletedWhileBusy().load(), 0);
    QCoreApplication::processEvents(); // the late report finds no page
    QVERIFY(rec.boxes.isEmpty());
}

void TstAcquisitionDevice::formRefusesBeforeAnyTraffic_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("message");
    // An empty address or port gets the general connection message instead of a field-specific
    // one.
    QTest::newRow("empty address") << "" << "5000" << "1" << "连接信息错误！";
    QTest::newRow("empty port") << "10.0.0.2" << "" << "1" << "连接信息错误！";
    QTest::newRow("zero interval") << "10.0.0.2" << "5000" << "0" << kIntervalError;
    QTest::newRow("interval no number") << "10.0.0.2" << "5000" << "1.2.3" << kIntervalError;
    // An empty interval counts as no number, giving the same interval warning as "1.2.3".
    QTest::newRow("empty interval") << "10.0.0.2" << "5000" << "" << kIntervalError;
    // Would overflow the run's millisecond count.
    QTest::newRow("32 nines") << "10.0.0.2" << "5000" << kNines << kIntervalError;
    QTest::newRow("above a day") << "10.0.0.2" << "5000" << "86400.5" << kIntervalError;
    // Read as octal by the system: 127.0.0.8.
    QTest::newRow("leading zeros") << "127.000.000.010" << "5000" << "1" << kIpError;
    QTest::newRow("incomplete address") << "192.168.1." << "5000" << "1" << kIpError;
    QTest::newRow("octet 256") << "192.168.1.256" << "5000" << "1" << kIpError;
    QTest::newRow("host name") << "localhost" << "5000" << "1" << kIpError;
    // 70000 would wrap to 4464.
    QTest::newRow("port 70000") << "10.0.0.2" << "70000" << "1" << kPortError;
    QTest::newRow("port 0") << "10.0.0.2" << "0" << "1" << kPortError;
    QTest::newRow("port leading zero") << "10.0.0.2" << "05000" << "1" << kPortError;
}

void TstAcquisitionDevice::formRefusesBeforeAnyTraffic()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, interval);
    QFETCH(QString, message);
    m_UseFake = true;
    MessageSeamRecorder rec;
    auto page = makePage();
    field<QLineEdit>(*page, "lineEdit_Com")->setText(ip);
    field<QLineEdit>(*page, "lineEdit_BaudRate")->setText(port);
    field<QLineEdit>(*page, "lineEdit_Interval")->setText(interval);
    field<QPushButton>(*page, "pushButton_Test")->click();
    // The refusal happens on the click itself, so no worker is ever started.
    QVERIFY(!page->IsWorkerRunning());
    QCOMPARE(rec.texts(), QStringList{message});
    QCOMPARE(rec.last().title, QStringLiteral("警告"));
    // Zero opens means the driver never saw the bad input.
    QCOMPARE(fake(*page)->opens.load(), 0);
    // The indicator stays unconnected after a refusal.
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kNotConnected);
}

void TstAcquisitionDevice::validatorsRefuseWhileTyping_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("address, zeros dropped") << "lineEdit_Com" << "127.000.000.010" << "127.0.0.0";
    // "10.30" is kept, but the next 0 would make 300, which is refused; the rest of the text
    // follows.
    QTest::newRow("address, octet 300") << "lineEdit_Com" << "10.300.1.1" << "10.30.1.1";
    QTest::newRow("address, letters") << "lineEdit_Com" << "10.a0.0.1" << "10.0.0.1";
    QTest::newRow("port, leading zero") << "lineEdit_BaudRate" << "05000" << "5000";
    QTest::newRow("port, one digit") << "lineEdit_BaudRate" << "7" << "7";
    // The sixth digit is refused, leaving five.
    QTest::newRow("port, sixth digit") << "lineEdit_BaudRate" << "123456" << "12345";
    // Five nines stay while typing; the range check against 86400 happens when the form is used.
    QTest::newRow("interval, 32 nines") << "lineEdit_Interval" << kNines << "99999";
    QTest::newRow("interval, fraction") << "lineEdit_Interval" << "0.25" << "0.25";
    // The letter e is refused, so "1e9" becomes "19".
    QTest::newRow("interval, exponent") << "lineEdit_Interval" << "1e9" << "19";
}

void TstAcquisitionDevice::validatorsRefuseWhileTyping()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    auto page = makePage();
    page->show();
    // The field name comes from the data row, so one body covers all three edits.
    auto *edit = field<QLineEdit>(*page, fieldName.toLatin1().constData());
    edit->clear();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
}

void TstAcquisitionDevice::linkTextsOpenAsParsed_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("interval");
    // Boundary values for all three fields, which must open and store exactly as typed.
    QTest::newRow("lowest") << "0.0.0.0" << "1" << "0.001";
    QTest::newRow("highest") << "255.255.255.255" << "65535" << "86400";
    QTest::newRow("zero octets") << "10.0.0.1" << "502" << "1";
}

void TstAcquisitionDevice::linkTextsOpenAsParsed()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, interval);
    m_UseFake = true;
    m_Script.channelDialog = QStringLiteral("accept");
    MessageSeamRecorder rec;
    auto page = makePage();
    // Lowered so an interval of 0.001 passes the driver's minimum.
    fake(*page)->minimum = 0.001;
    field<QLineEdit>(*page, "lineEdit_Com")->setText(ip);
    field<QLineEdit>(*page, "lineEdit_BaudRate")->setText(port);
    field<QLineEdit>(*page, "lineEdit_Interval")->setText(interval);
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("EDGE-1"));
    // Saving first stores the row EDGE-1, so the test that follows has a stored collector to
    // update.
    page->Save_clicked();
    QCOMPARE(rec.texts(), QStringList{"数据保存成功！"});
    runTest(*page);
    // Only the save message may appear; the test itself adds none.
    QVERIFY2(rec.texts().size() == 1, qPrintable(rec.texts().join(" | ")));
    // Two opens: one to read the configuration, one for the scan.
    QCOMPARE(fake(*page)->opens.load(), 2);
    // The fake records the link as address, a bar, then port, so the texts must arrive unchanged.
    QCOMPARE(fake(*page)->openedWith, ip + QLatin1Char('|') + port);
    for (const Tool::Struct_Collection &row : storedRows()) {
        QCOMPARE(row.Signal1, ip);
        QCOMPARE(row.Signal2, port);
        // Every stored row carries the typed texts and the interval parsed from them, e.g. "0.001"
        // gives 0.001.
        QCOMPARE(row.Interval, interval.toDouble());
    }
}

void TstAcquisitionDevice::serialPortMustExist_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("exists");
    QTest::newRow("pty path") << "pty" << true;
    QTest::newRow("missing path") << "missing" << false;
    QTest::newRow("regular file") << "file" << false;
    QTest::newRow("folder") << "folder" << false;
    QTest::newRow("relative name") << "relative" << false;
    // The empty row leaves port as an empty string, since no branch below sets it.
    QTest::newRow("empty") << "empty" << false;
}

void TstAcquisitionDevice::serialPortMustExist()
{
    QFETCH(QString, kind);
    QFETCH(bool, exists);
    SimServer sim(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    QString port;
    if (kind == QLatin1String("pty")) {
        if (!sim.startPty())
            QSKIP("socat pty pair not available");
        port = sim.ptyPath();
    } else if (kind == QLatin1String("missing")) {
        port = m_Dir->filePath(QStringLiteral("ttyGone0"));
    } else if (kind == QLatin1String("file")) {
        port = m_Dir->filePath(QStringLiteral("DAQ.db3"));
    } else if (kind == QLatin1String("folder")) {
        port = m_Dir->path();
    } else if (kind == QLatin1String("relative")) {
        port = QStringLiteral("ttyNoSuchPort9");
    }
    // The helper is checked on its own first, and then the same path is checked through the page.
    QCOMPARE(OperatorInput::serialPortExists(port), exists);

    // A port that does not exist is named to the operator before any link
    // is tried.
    m_UseFake = true;
    MessageSeamRecorder rec;
    auto page = makePage();
    // The plain keyword works here because no translator is installed in this test.
    field<QComboBox>(*page, "comboBox_Communication")->setCurrentText(QStringLiteral("串口"));
    auto *com = field<QComboBox>(*page, "comboBox_Com");
    com->setEditText(port);
    page->Test_clicked();
    if (exists) {
        QTRY_VERIFY_WITH_TIMEOUT(!page->IsWorkerRunning() && !page->Waiting(), 20000);
        QCOMPARE(fake(*page)->opens.load(), 2);
        // With no baud rate chosen, the serial link opens at 9600.
        QCOMPARE(fake(*page)->openedWith, port + QStringLiteral("|9600"));
    } else if (port.isEmpty()) {
        // An empty path gets the general connection message, not the missing-port one.
        QCOMPARE(rec.texts(), QStringList{"连接信息错误！"});
    } else {
        QVERIFY(!page->IsWorkerRunning());
        QCOMPARE(fake(*page)->opens.load(), 0);
        QCOMPARE(rec.boxes.size(), 1);
        // Compared by prefix because the message names the path and may continue after it.
        QVERIFY2(rec.last().text.startsWith(QStringLiteral("串口不存在：") + port), qPrintable(rec.last().text));
    }
}

void TstAcquisitionDevice::reportedSerialIsCheckedBeforeStoring_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("plain") << "FK-0001" << true;
    QTest::newRow("quote") << "FK'0\"1" << true;
    // 64 characters is the longest serial accepted; one more is refused.
    QTest::newRow("64 characters") << QString(64, QLatin1Char('A')) << true;
    QTest::newRow("65 characters") << QString(65, QLatin1Char('A')) << false;
    QTest::newRow("comma") << "FK,0001" << false;
    QTest::newRow("semicolon") << "FK;0001" << false;
    // Control characters, line feeds, commas and semicolons are all refused, while quotes are
    // accepted.
    QTest::newRow("control character") << QStringLiteral("FK\x01" "0001") << false;
    QTest::newRow("line feed") << "FK0001\n" << false;
    QTest::newRow("empty") << "" << false;
}

void TstAcquisitionDevice::reportedSerialIsCheckedBeforeStoring()
{
    QFETCH(QString, identity);
    QFETCH(bool, accepted);
    m_UseFake = true;
    MessageSeamRecorder rec;
    m_Script.channelDialog = QStringLiteral("accept");
    auto page = makePage();
    fake(*page)->identity = identity;
    runTest(*page);
    // The link is closed as often as it was opened, whether the identity is accepted or refused.
    QCOMPARE(fake(*page)->closes.load(), fake(*page)->opens.load());
    if (accepted) {
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));
        QVERIFY(findRow(storedRows(), identity) != nullptr); // a quote is data
        QCOMPARE(connectedWith(*m_System, identity), 1);
    } else {
        QCOMPARE(rec.texts(), QStringList{"设备序列号错误！"});
        // A refused identity stops the road before the channel dialog opens.
        QCOMPARE(m_Script.channelDialogs, 0);
        QVERIFY(storedRows().isEmpty());
        QVERIFY(m_System->ConnectedCollection.isEmpty());
    }
}

// ----------------------------------------------------- save and delete

void TstAcquisitionDevice::saveNeverConnects()
{
    m_UseFake = true;
    m_Script.channelDialog = QStringLiteral("accept");
    MessageSeamRecorder rec;
    auto page = makePage();
    runTest(*page);
    // The serial stored by the road is the identity the scripted collector reported.
    const QString serial = fake(*page)->identity;
    QCOMPARE(connectedWith(*m_System, serial), 1);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kConnected);

    // Saving the tested set-up unchanged keeps the entry; the indicator
    // turns red after any save.
    page->Save_clicked();
    QCOMPARE(rec.texts().last(), QStringLiteral("数据保存成功！"));
    QCOMPARE(connectedWith(*m_System, serial), 1);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kNotConnected);

    // A new serial saved from the form is no tested collector, green
    // indicator or not.
    page->Acquisition_Clicked(0, 0);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kConnected);
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("OTHER-1"));
    page->Save_clicked();
    QVERIFY(findRow(storedRows(), QStringLiteral("OTHER-1")) != nullptr);
    QCOMPARE(connectedWith(*m_System, QStringLiteral("OTHER-1")), 0);
    // The connected list still holds only the tested collector.
    QCOMPARE(m_System->ConnectedCollection.size(), 1);

    // An edited interval or link of the tested collector was never tested:
    // the row takes the edit, the connected list drops the collector.
    page->Acquisition_Clicked(0, 0);
    // Changing both interval and address makes the saved set-up differ from the one that was
    // tested.
    field<QLineEdit>(*page, "lineEdit_Interval")->setText(QStringLiteral("3"));
    field<QLineEdit>(*page, "lineEdit_Com")->setText(QStringLiteral("10.1.1.9"));
    page->Save_clicked();
    QCOMPARE(rec.texts().last(), QStringLiteral("数据保存成功！"));
    const QList<Tool::Struct_Collection> rows = storedRows();
    const Tool::Struct_Collection *row = findRow(rows, serial);
    QVERIFY(row);
    QCOMPARE(row->Interval, 3.0);
    QCOMPARE(row->Signal1, QStringLiteral("10.1.1.9"));
    QCOMPARE(row->CHSerial, QStringList({"1", "2", "3", "4"})); // kept from the stored row
    QCOMPARE(connectedWith(*m_System, serial), 0);
    // The table's state column follows the connected list and shows the row as unconnected.
    QCOMPARE(field<QTableWidget>(*page, "tableWidget")->item(0, 1)->text(), kNotConnected);
}

void TstAcquisitionDevice::saveRefusesBadInput_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("message");
    const QString ip = QStringLiteral("192.168.1.150");
    const QString port = QStringLiteral("5000");
    // Each row breaks one field; the expected text names that field's warning.
    QTest::newRow("empty serial") << "" << "1" << ip << port << "请先输入序列号！";
    QTest::newRow("comma") << "A,1" << "1" << ip << port << "序列号格式错误！";
    QTest::newRow("semicolon") << "A;1" << "1" << ip << port << "序列号格式错误！";
    QTest::newRow("tab") << "A\t1" << "1" << ip << port << "序列号格式错误！";
    QTest::newRow("too long") << QString(65, QLatin1Char('x')) << "1" << ip << port << "序列号格式错误！";
    QTest::newRow("zero interval") << "A1" << "0" << ip << port << kIntervalError;
    QTest::newRow("interval no number") << "A1" << "." << ip << port << kIntervalError;
    QTest::newRow("32 nines") << "A1" << kNines << ip << port << kIntervalError;
    QTest::newRow("incomplete address") << "A1" << "1" << "192.168.1." << port << kIpError;
    QTest::newRow("leading zeros") << "A1" << "1" << "127.000.000.010" << port << kIpError;
    QTest::newRow("empty port") << "A1" << "1" << ip << "" << kPortError;
    QTest::newRow("port 70000") << "A1" << "1" << ip << "70000" << kPortError;
    // The stored row's channels make the minimum known (fake: 0.1 s).
    QTest::newRow("below minimum") << "KNOWN" << "0.05" << ip << port << "采集间隔最小需要设置为：0.1";
}

void TstAcquisitionDevice::saveRefusesBadInput()
{
    QFETCH(QString, serial);
    QFETCH(QString, interval);
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, message);
    m_UseFake = true;
    // A stored row with interval 1 and two channels. The below-minimum row saves under this serial
    // so the page knows its channels.
    Tool::Struct_Collection known = record(QStringLiteral("KNOWN"));
    known.CHSerial = QStringList{"1", "2"};
    known.CHUnit = QStringList{"℃", "℃"};
    QVERIFY(Tool::addCollection(known));

    MessageSeamRecorder rec;
    auto page = makePage();
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(serial);
    field<QLineEdit>(*page, "lineEdit_Interval")->setText(interval);
    field<QLineEdit>(*page, "lineEdit_Com")->setText(ip);
    field<QLineEdit>(*page, "lineEdit_BaudRate")->setText(port);
    page->Save_clicked();
    QCOMPARE(rec.texts(), QStringList{message});
    QCOMPARE(rec.last().title, QStringLiteral("警告"));
    const QList<Tool::Struct_Collection> rows = storedRows();
    // A refused save changes nothing: one row remains and its interval is still 1.0.
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().Interval, 1.0);
}

void TstAcquisitionDevice::saveReportsDatabaseFailure()
{
    m_UseFake = true;
    MessageSeamRecorder rec;
    auto page = makePage();
    QSqlQuery q;
    // Dropping the table makes the save fail at the database.
    QVERIFY(q.exec(QStringLiteral("drop table Collection")));
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("S1"));
    page->Save_clicked();
    QCOMPARE(rec.texts(), QStringList{"数据保存失败！"});
    // A failed save adds nothing to the connected list.
    QVERIFY(m_System->ConnectedCollection.isEmpty());
}

void TstAcquisitionDevice::deleteRemovesEverySerialEntry()
{
    m_UseFake = true;
    QVERIFY(Tool::addCollection(record(QStringLiteral("D1"))));
    QVERIFY(Tool::addCollection(record(QStringLiteral("D2"))));
    // D1 appears twice so the delete must remove every entry with that serial.
    m_System->ConnectedCollection << record(QStringLiteral("D1")) << record(QStringLiteral("D2"))
                                  << record(QStringLiteral("D1"));
    MessageSeamRecorder rec;
    auto page = makePage();
    // Row 0 shows as connected because D1 is in the connected list.
    QCOMPARE(field<QTableWidget>(*page, "tableWidget")->item(0, 1)->text(), kConnected);

    // The serial field names the row, not the selection; No keeps it.
    page->Acquisition_Clicked(1, 0);
    field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("D1"));
    // Answers the next confirmation with No; the recorder answers Yes once its queue is empty.
    rec.queueAnswer(QMessageBox::No);
    page->Delete_clicked();
    QCOMPARE(rec.last().text, QStringLiteral("D1：是否删除?"));
    QCOMPARE(storedRows().size(), 2);

    page->Delete_clicked(); // answered Yes
    QCOMPARE(storedRows().size(), 1);
    QCOMPARE(storedRows().first().Serial, QStringLiteral("D2"));
    // Both D1 entries are gone while D2 stays.
    QCOMPARE(connectedWith(*m_System, QStringLiteral("D1")), 0);
    QCOMPARE(connectedWith(*m_System, QStringLiteral("D2")), 1);
    QCOMPARE(field<QTableWidget>(*page, "tableWidget")->rowCount(), 1);

    field<QLineEdit>(*page, "lineEdit_SerialNumber")->clear();
    page->Delete_clicked();
    // With the serial field empty, delete asks the operator to choose a row first.
    QCOMPARE(rec.texts().last(), QStringLiteral("请先选择需要删除的文件！"));
}

void TstAcquisitionDevice::quotesInSerialAndLinkFieldsRoundTrip()
{
    m_UseFake = true;
    const QString serial = QStringLiteral("O'Neil \"7\"");
    // A port path holding both quote kinds, stored and read back through the same SQL path as the
    // serial.
    const QString port = QStringLiteral("/dev/tty'Q\"1");
    MessageSeamRecorder rec;
    {
        auto page = makePage();
        field<QComboBox>(*page, "comboBox_Communication")->setCurrentText(QStringLiteral("串口"));
        auto *com = field<QComboBox>(*page, "comboBox_Com");
        // Added to the list because the system list would not contain this path.
        com->addItem(port);
        com->setCurrentText(port);
        field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(serial);
        field<QLineEdit>(*page, "lineEdit_Interval")->setText(QStringLiteral("0.5"));
        page->Save_clicked();
        QCOMPARE(rec.texts(), QStringList{"数据保存成功！"});
    }
    auto page = makePage();
    auto *table = field<QTableWidget>(*page, "tableWidget");
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, 3)->text(), serial);
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0.5"));
    // Column 7 shows the port path, and column 4 the interval.
    QCOMPARE(table->item(0, 7)->text(), port);
    // The port list holds the ports the system has; this one is put there
    // (with the serial link already chosen, the click keeps the list).
    field<QComboBox>(*page, "comboBox_Communication")->setCurrentText(QStringLiteral("串口"));
    auto *com = field<QComboBox>(*page, "comboBox_Com");
    com->addItem(port);
    page->Acquisition_Clicked(0, 0);
    QCOMPARE(field<QLineEdit>(*page, "lineEdit_SerialNumber")->text(), serial);
    QCOMPARE(com->currentText(), port);
    QCOMPARE(page->SelectedCollection().Signal1, port);

    // The quoted serial is found again by a second save (update, not insert)
    // and by delete.
    page->Save_clicked();
    // Still one row, so the second save found the quoted serial and updated it.
    QCOMPARE(storedRows().size(), 1);
    page->Delete_clicked();
    QVERIFY(storedRows().isEmpty());
}

void TstAcquisitionDevice::tableShowsStoredRows()
{
    Tool::Struct_Collection a = record(QStringLiteral("T1"));
    a.Interval = 1;
    Tool::Struct_Collection b = record(QStringLiteral("T2"));
    b.Interval = 0.5;
    b.SignalMode = QStringLiteral("串口");
    b.Signal1 = QStringLiteral("/dev/ttyS0");
    b.Signal2 = QStringLiteral("9600");
    QVERIFY(Tool::addCollection(a));
    QVERIFY(Tool::addCollection(b));
    // Only T2 is in the connected list, so only row 1 shows as connected.
    m_System->ConnectedCollection << b;
    auto page = makePage();
    auto *t = field<QTableWidget>(*page, "tableWidget");
    QCOMPARE(t->columnCount(), 9);
    QCOMPARE(t->rowCount(), 2);
    // Column order: index, state, model, serial, interval, rate, link, address or port, port or
    // baud.
    const QStringList row0{"1", kNotConnected, "Arvel", "T1", "1", "标准", "网络", "192.168.1.150", "5000"};
    const QStringList row1{"2", kConnected, "Arvel", "T2", "0.5", "标准", "串口", "/dev/ttyS0", "9600"};
    for (int c = 0; c < 9; ++c) {
        QCOMPARE(t->item(0, c)->text(), row0.at(c));
        QCOMPARE(t->item(1, c)->text(), row1.at(c));
    }
    // A click fills the form and the indicator from the row.
    page->Acquisition_Clicked(1, 0);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kConnected);
    // The green style goes with the connected text.
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->styleSheet(),
             QStringLiteral("background-color:rgb(0, 255, 0)"));
    QCOMPARE(field<QComboBox>(*page, "comboBox_Communication")->currentText(), QStringLiteral("串口"));
    QCOMPARE(field<QLineEdit>(*page, "lineEdit_Interval")->text(), QStringLiteral("0.5"));
    // A serial link hides the address edit and shows the port combo; row 0's network link reverses
    // that below.
    QVERIFY(!field<QLineEdit>(*page, "lineEdit_Com")->isVisibleTo(page.get()));
    QVERIFY(field<QComboBox>(*page, "comboBox_Com")->isVisibleTo(page.get()));
    page->Acquisition_Clicked(0, 0);
    QCOMPARE(field<QPushButton>(*page, "pushButton_Connect")->text(), kNotConnected);
    QCOMPARE(field<QLineEdit>(*page, "lineEdit_Com")->text(), QStringLiteral("192.168.1.150"));
    QVERIFY(field<QLineEdit>(*page, "lineEdit_Com")->isVisibleTo(page.get()));
}

void TstAcquisitionDevice::unknownModelKeepsPreviousDriver()
{
    MessageSeamRecorder rec;
    auto page = makePage();
    auto *mode = field<QComboBox>(*page, "comboBox_Mode");
    mode->setCurrentText(QString::fromLatin1(Arvel::Model12Ntc4Rh));
    Collection *before = page->Device();
    QVERIFY(before);
    // The rate list of the current driver, in shown form, recorded before the refused change.
    const QStringList rates = Tool::trStringList(before->GetSpeedList());
    // Called directly with a name the registry does not know; the driver and rate list must stay
    // as they were.
    page->Mode_clicked(QStringLiteral("No-Such-Model"));
    QCOMPARE(rec.texts(), QStringList{"当前型号不支持！"});
    QCOMPARE(page->Device(), before);
    QCOMPARE(field<QComboBox>(*page, "comboBox_Rate")->itemText(0), rates.first());

    // The list shows the refused model; a test would run another model's
    // driver and register it under that name, so it is refused too.
    mode->addItem(QStringLiteral("No-Such-Model"));
    mode->setCurrentText(QStringLiteral("No-Such-Model"));
    QCOMPARE(page->Device(), before);
    page->Test_clicked();
    QVERIFY(!page->IsWorkerRunning());
    // Testing under the refused name is stopped before any worker starts.
    QCOMPARE(rec.texts().last(), QStringLiteral("当前型号不支持！"));
}

void TstAcquisitionDevice::translatedLinkWordsAreStoredAsKeywords()
{
    // Link and rate words show translated; the row keeps the keywords.
    class Prefix : public QTranslator
    {
    public:
        // Reporting not empty makes Qt consult this translator.
        bool isEmpty() const override { return false; }
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            // Prefixes only texts from the "QObject" context. The combo shows "EN-网络", so the link
            // words are translated there.
            return qstrcmp(context, "QObject") == 0 ? QStringLiteral("EN-") + QString::fromUtf8(source)
                                                    : QString();
        }
    } prefix;
    // Installed before makePage() so the page builds its combos with the translated words.
    QCoreApplication::installTranslator(&prefix);
    m_UseFake = true;
    MessageSeamRecorder rec;
    {
        auto page = makePage();
        auto *link = field<QComboBox>(*page, "comboBox_Communication");
        QCOMPARE(link->itemText(0), QStringLiteral("EN-网络"));
        QVERIFY(field<QLineEdit>(*page, "lineEdit_Com")->isVisibleTo(page.get()));
        link->setCurrentText(QStringLiteral("EN-串口"));
        QVERIFY(!field<QLineEdit>(*page, "lineEdit_Com")->isVisibleTo(page.get()));
        QCOMPARE(field<QComboBox>(*page, "comboBox_BaudRate")->currentText(), QStringLiteral("9600"));
        field<QLineEdit>(*page, "lineEdit_SerialNumber")->setText(QStringLiteral("EN1"));
        page->Save_clicked();
    }
    // Removed before the translator object goes out of scope, so no later translation reaches it.
    QCoreApplication::removeTranslator(&prefix);
    const QList<Tool::Struct_Collection> rows = storedRows();
    QCOMPARE(rows.size(), 1);
    // The translated choice "EN-串口" is stored as the keyword, as are the baud rate and the rate.
    QCOMPARE(rows.first().SignalMode, QStringLiteral("串口"));
    QCOMPARE(rows.first().Signal2, QStringLiteral("9600"));
    QCOMPARE(rows.first().Rate, QStringLiteral("标准"));
}

QTEST_MAIN(TstAcquisitionDevice)
#include "tst_acquisitiondevice.moc"
