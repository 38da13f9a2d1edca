// The device-settings page: connect, read and write the device settings of
// a simulated collector over loopback TCP, the settings refused before
// anything is sent, the baud-rate search over a pty with the real
// QSerialPort, and the failures of each step (scripted where a simulator
// cannot fail at that step).
#include "AcquisitionSet.h"
#include "ArvelConstants.h"
#include "FakeCollection.h"
#include "ModelRegistry.h"
#include "Timing.h"

#include "tst_setup_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The model every simulator-backed test puts on the page; each SimServer below is built for the
// same model, so the page's driver and the simulator agree.
const QString kModel = QString::fromLatin1(Arvel::Model12Ntc4Rh);

// A collector double for the steps a simulator cannot fail on its own.
class SettingsFake : public FakeCollection
{
public:
    // One enable flag per writable field in the page's order: address, baud rate, IP, mask, port,
    // filter. maskAndModels shows a list of another length leaves the fields as they were.
    QList<bool> mask{true, true, true, true, true, true};
    // When false, GetParameters reports failure and leaves every output as it was passed in, so
    // the page must show a read failure.
    bool getOk = true;
    // Returned by GetParameters in this order: serial, version, address, baud, IP, subnet, port,
    // filter. A test may replace the list before connecting, but it must keep at least eight
    // entries, because GetParameters reads indexes 0 to 7 directly.
    QStringList values{"FK00000001", "0102", "0A", "9600", "192.168.1.9", "255.255.0.0", "502", "3"};
    bool setOk = true;
    QString setText;      // the message a write leaves; empty: untouched
    bool closeOk = true;
    // The six arguments of the last SetParameters call, in argument order. They are recorded even
    // when the write is refused, so a test can see what the page sent.
    QStringList written;

    // Offers sixteen filter choices, the texts "0" to "15".
    QStringList GetFilterList() override
    {
        QStringList f;
        for (int i = 0; i < 16; ++i)
            f << QString::number(i);
        return f;
    }
    // Hands back whatever mask the test set, so each test decides which fields the page enables.
    QList<bool> GetParameterMask() override { return mask; }
    bool GetParameters(QString &serial, QString &version, QString &address, QString &baud, QString &ip,
                       QString &subnet, QString &port, QString &filter) override
    {
        if (!getOk)
            return false;
        serial = values[0];
        version = values[1];
        address = values[2];
        baud = values[3];
        ip = values[4];
        subnet = values[5];
        port = values[6];
        filter = values[7];
        return true;
    }
    // Records the arguments before deciding the outcome. message is written only when setText is
    // non-empty, so a refusal that gives a reason can be told apart from one that gives none, and
    // the page must then supply its own text.
    bool SetParameters(QString address, QString baud, QString ip, QString subnet, QString port, QString filter,
                       QString &message) override
    {
        written = QStringList{address, baud, ip, subnet, port, filter};
        if (!setText.isEmpty())
            message = setText;
        return setOk;
    }
    // Runs the base close first. When closeOk is false, it sets open back to true so the page
    // still sees a link open after the failed disconnect.
    bool Close() override
    {
        FakeCollection::Close();
        if (!closeOk)
            open = true;
        return closeOk;
    }
};

// Finds a page child by object name and stops the whole run with qFatal when it is absent, so a
// renamed widget fails loudly instead of being dereferenced as null.
template <class W>
W *field(QWidget &page, const char *name)
{
    W *w = page.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// All item texts of a combo box in list order, for comparing whole lists.
QStringList items(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// Each slot builds its own page. The collection factory hook set in initTestCase hands the page a
// SettingsFake only while m_UseFake is set, and returns nullptr otherwise.
class TstAcquisitionSet : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after every test function. It turns the hook back to returning nullptr and drops
    // m_Fake, whose owning page has gone out of scope by then.
    void cleanup() { m_Fake = nullptr; m_UseFake = false; }

    void formAsBuilt();
    void connectReadWriteDisconnectOverTcp();
    void refusedSettingsSendNothing_data();
    void refusedSettingsSendNothing();
    void failedWriteShowsTheDriversText();
    void baudSearchOverPty();
    void typedPortThenModelChangeClears();
    void serialPortRefused_data();
    void serialPortRefused();
    void failuresShowAsFailures_data();
    void failuresShowAsFailures();
    void valuesMissingFromListsAreNotSelected();
    void maskAndModels();
    void embeddedPageIgnoresEscape();

private:
    // Presses the network "连接" against the simulator and waits for the report.
    void connectTcp(AcquisitionSet &page, const SimServer &sim);
    // Waits until no worker thread is running and no wait overlay is shown.
    void waitIdle(AcquisitionSet &page);

    bool m_UseFake = false;
    SettingsFake *m_Fake = nullptr; // the last one made, owned by its page
};

// Speeds Timing up twentyfold for all tests. The hook captures this, so it reads m_UseFake
// whenever the page asks for a driver, which happens at construction and on each model change.
void TstAcquisitionSet::initTestCase()
{
    Timing::setSpeedUp(20.0);
    SetCollectionFactoryHook([this](const QString &) -> Collection * {
        if (!m_UseFake)
            return nullptr;
        // Every call makes a new double and keeps only the latest in m_Fake, so a test must read
        // m_Fake after the page's last driver creation.
        m_Fake = new SettingsFake;
        return m_Fake;
    });
}

// QTRY_VERIFY_WITH_TIMEOUT keeps processing events while it retries, for up to 30 s, so results
// queued by the worker reach the page before the check passes.
void TstAcquisitionSet::waitIdle(AcquisitionSet &page)
{
    QTRY_VERIFY_WITH_TIMEOUT(!page.IsWorkerRunning() && !page.Waiting(), 30000);
}

// Fills in the model, the loopback address and the simulator's port, then presses the network
// connect. It waits until both the connect and the settings read that follows it have finished.
void TstAcquisitionSet::connectTcp(AcquisitionSet &page, const SimServer &sim)
{
    field<QComboBox>(page, "comboBox_Mode")->setCurrentText(kModel);
    field<QLineEdit>(page, "lineEdit_IP")->setText(QStringLiteral("127.0.0.1"));
    field<QLineEdit>(page, "lineEdit_Port")->setText(QString::number(sim.port()));
    page.Tcp_clicked();
    waitIdle(page);
}

// Checks the freshly built form with no device connected. There are 254 addresses, "00" to "fd" in
// lower-case hex, with "0a" at index 10. The model list equals the registry's list, and the baud,
// filter and network fields hold their defaults.
void TstAcquisitionSet::formAsBuilt()
{
    MessageSeamRecorder rec;
    AcquisitionSet page;
    QCOMPARE(page.windowTitle(), QStringLiteral("采集器设置"));
    const QStringList addresses = items(field<QComboBox>(page, "comboBox_Address"));
    QCOMPARE(addresses.size(), 254);
    QCOMPARE(addresses.first(), QStringLiteral("00"));
    QCOMPARE(addresses.at(10), QStringLiteral("0a"));
    QCOMPARE(addresses.last(), QStringLiteral("fd"));
    QCOMPARE(items(field<QComboBox>(page, "comboBox_Mode")), GetSupportedModelList());
    QCOMPARE(field<QComboBox>(page, "comboBox_BaudRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(field<QComboBox>(page, "comboBox_SetBaudRate")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(page, "comboBox_Filtering")->count(), 16);
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetMask")->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetIP")->text(), QStringLiteral("192.168.1.150"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetPort")->text(), QStringLiteral("5000"));
    QVERIFY(!field<QLineEdit>(page, "lineEdit_Serial")->isEnabled());
    // The serial port takes a typed path; of several listed ports the
    // second is chosen, a single one is chosen.
    auto *com = field<QComboBox>(page, "comboBox_Com");
    QVERIFY(com->isEditable());
    // With two or more ports the index is 1, with one port it is 0, and with none count() - 1
    // gives -1, meaning nothing is selected.
    QCOMPARE(com->currentIndex(), com->count() >= 2 ? 1 : com->count() - 1);
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("连接"));
    // A driver already exists before any connect, made for the model chosen at build time.
    QVERIFY(page.Device());
    // Nothing to write to and nothing to search with before a connect.
    page.Set_clicked();
    // The write is refused with a hint alone, and it is the only box the fresh page has shown.
    QCOMPARE(rec.texts(), QStringList{"请先连接设备！"});
    QCOMPARE(rec.last().title, QStringLiteral("提示"));
}

void TstAcquisitionSet::connectReadWriteDisconnectOverTcp()
{
    // Every step answers at once: on the real clock, a busy machine that
    // holds a thread up cannot make a sped-up reply wait run out.
    Timing::setSpeedUp(1.0);
    // qScopeGuard puts the factor of 20 back on every exit, including the early return that a
    // failed QCOMPARE makes.
    auto sped = qScopeGuard([] { Timing::setSpeedUp(20.0); });
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    sim.setAddress(0x0A);
    sim.registers().setU16(Arvel::RegBaudIndex, 5);      // 38400
    sim.registers().setOctets(Arvel::RegSubnetMask, 255, 255, 0, 0);
    sim.registers().setU16(Arvel::RegPort, 4001);
    sim.registers().setU16(Arvel::RegFilterIndex, 3);

    MessageSeamRecorder rec;
    AcquisitionSet page;
    field<QComboBox>(page, "comboBox_Mode")->setCurrentText(kModel);
    field<QLineEdit>(page, "lineEdit_IP")->setText(QStringLiteral("127.0.0.1"));
    field<QLineEdit>(page, "lineEdit_Port")->setText(QString::number(sim.port()));
    page.Tcp_clicked();
    // Checked right after the click, before any events run. At that point the overlay is already
    // up and the link and model controls are already disabled.
    QVERIFY(page.Waiting());
    QCOMPARE(page.Waiting()->Text(), QStringLiteral("参数获取中，请稍等..."));
    for (const char *name : {"pushButton_Com", "pushButton_TCP", "pushButton_Test", "comboBox_Mode"})
        QVERIFY(!field<QWidget>(page, name)->isEnabled());
    waitIdle(page);
    QVERIFY(rec.boxes.isEmpty()); // success is not announced

    // The eight values; the driver's "0A" selects the list's "0a".
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Serial")->text(), QStringLiteral("ARV1240001"));
    QVERIFY(!field<QLineEdit>(page, "lineEdit_Version")->text().isEmpty());
    QCOMPARE(field<QComboBox>(page, "comboBox_Address")->currentText(), QStringLiteral("0a"));
    // Baud index 5 from the registers is shown as the list entry "38400".
    QCOMPARE(field<QComboBox>(page, "comboBox_SetBaudRate")->currentText(), QStringLiteral("38400"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetIP")->text(), QStringLiteral("192.168.1.100"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetMask")->text(), QStringLiteral("255.255.0.0"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetPort")->text(), QStringLiteral("4001"));
    QCOMPARE(field<QComboBox>(page, "comboBox_Filtering")->currentText(), QStringLiteral("3"));
    // Once connected, only the TCP button stays usable, now labelled for disconnecting. The serial
    // connect, the search and the model choice stay locked while the link is open.
    QCOMPARE(field<QPushButton>(page, "pushButton_TCP")->text(), QStringLiteral("断开"));
    QVERIFY(field<QPushButton>(page, "pushButton_TCP")->isEnabled());
    for (const char *name : {"pushButton_Com", "pushButton_Test", "comboBox_Mode"})
        QVERIFY(!field<QWidget>(page, name)->isEnabled());
    QVERIFY(page.Device()->IsOpen());

    // The page cannot be closed while the link is open.
    page.show();
    // close() returns false and the hint is the only box so far, which proves the successful read
    // showed nothing.
    QVERIFY(!page.close());
    QCOMPARE(rec.texts(), QStringList{"请先关闭设备！"});

    // A write changes the registers and reports the driver's own words.
    field<QComboBox>(page, "comboBox_Address")->setCurrentText(QStringLiteral("0b"));
    // The baud rate is left alone so the check at the end of this block can see its index 5
    // survive the write.
    field<QLineEdit>(page, "lineEdit_SetIP")->setText(QStringLiteral("10.1.2.3"));
    field<QLineEdit>(page, "lineEdit_SetPort")->setText(QStringLiteral("5020"));
    field<QComboBox>(page, "comboBox_Filtering")->setCurrentText(QStringLiteral("7"));
    page.Set_clicked();
    QCOMPARE(page.Waiting()->Text(), QStringLiteral("参数设置中，请稍等..."));
    QVERIFY(!field<QPushButton>(page, "pushButton_Set")->isEnabled());
    waitIdle(page);
    QCOMPARE(rec.last().text, QStringLiteral("设置成功，重启后生效。"));
    QVERIFY(field<QPushButton>(page, "pushButton_Set")->isEnabled());
    QCOMPARE(sim.registers().addressByte(Arvel::RegAddress), quint8(0x0B));
    // Two registers hold the four octets, 0a 01 02 03, which is 10.1.2.3.
    QCOMPARE(sim.registers().bytes(Arvel::RegIp, 2), QByteArray::fromHex("0a010203"));
    QCOMPARE(sim.registers().u16(Arvel::RegPort), quint16(5020));
    QCOMPARE(sim.registers().u16(Arvel::RegFilterIndex), quint16(7));
    // The baud rate that was not changed still reads index 5 after the write.
    QCOMPARE(sim.registers().u16(Arvel::RegBaudIndex), quint16(5));

    // Disconnect: under the wait overlay too; the page returns to its start.
    page.Tcp_clicked();
    QVERIFY(page.Waiting());
    QCOMPARE(page.Waiting()->Text(), QStringLiteral("设备断开中，请稍等..."));
    waitIdle(page);
    // The two boxes are the refused close and the write's success. The disconnect adds none.
    QCOMPARE(rec.boxes.size(), 2);
    QCOMPARE(field<QPushButton>(page, "pushButton_TCP")->text(), QStringLiteral("连接"));
    for (const char *name : {"pushButton_Com", "pushButton_TCP", "pushButton_Test", "comboBox_Mode"})
        QVERIFY(field<QWidget>(page, name)->isEnabled());
    QVERIFY(!page.Device()->IsOpen());
    // After the disconnect, a write asks for a connect again, and the page can now close.
    page.Set_clicked();
    QCOMPARE(rec.last().text, QStringLiteral("请先连接设备！"));
    QVERIFY(page.close());
}

// Each row sets one writable field to a value the page must refuse. expected is the exact message,
// which names the field and quotes the value as it was entered.
void TstAcquisitionSet::refusedSettingsSendNothing_data()
{
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("value"); // "<none>": no entry selected
    QTest::addColumn<QString>("expected");
    QTest::newRow("address 00") << "comboBox_Address" << "00" << "参数无效：模块地址 \"00\"";
    QTest::newRow("address f8") << "comboBox_Address" << "f8" << "参数无效：模块地址 \"f8\"";
    QTest::newRow("no baud rate") << "comboBox_SetBaudRate" << "<none>" << "参数无效：波特率 \"\"";
    QTest::newRow("IP octet 256") << "lineEdit_SetIP" << "192.168.1.256" << "参数无效：IP地址 \"192.168.1.256\"";
    QTest::newRow("IP of three parts") << "lineEdit_SetIP" << "1.2.3" << "参数无效：IP地址 \"1.2.3\"";
    QTest::newRow("IP with a separator") << "lineEdit_SetIP" << "1.2.3.4;" << "参数无效：IP地址 \"1.2.3.4;\"";
    QTest::newRow("mask of three parts") << "lineEdit_SetMask" << "255.255.255"
                                         << "参数无效：子网掩码 \"255.255.255\"";
    QTest::newRow("port 0") << "lineEdit_SetPort" << "0" << "参数无效：端口 \"0\"";
    QTest::newRow("port 65536") << "lineEdit_SetPort" << "65536" << "参数无效：端口 \"65536\"";
    QTest::newRow("port with letters") << "lineEdit_SetPort" << "50a" << "参数无效：端口 \"50a\"";
    QTest::newRow("no filter count") << "comboBox_Filtering" << "<none>" << "参数无效：滤波 \"\"";
}

// Connects, takes a snapshot of the simulator's block starting at 0 with size 0x20, breaks one
// field and presses write. Only the refusal message may appear, no request may reach the
// simulator, the block must be unchanged and the write button must come back enabled.
void TstAcquisitionSet::refusedSettingsSendNothing()
{
    QFETCH(QString, widget);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    MessageSeamRecorder rec;
    AcquisitionSet page;
    connectTcp(page, sim);
    QVERIFY(page.Device()->IsOpen());
    const QByteArray before = sim.registers().bytes(0, 0x20);

    if (auto *combo = qobject_cast<QComboBox *>(page.findChild<QWidget *>(widget)))
        combo->setCurrentIndex(value == QLatin1String("<none>") ? -1 : combo->findText(value));
    else
        field<QLineEdit>(page, qPrintable(widget))->setText(value);
    // Clears the log after the connect's read, so only requests caused by the write are counted.
    sim.clearRequests();
    page.Set_clicked();
    waitIdle(page);
    QCOMPARE(rec.texts(), QStringList{expected});
    QCOMPARE(sim.requestCount(), 0);
    QCOMPARE(sim.registers().bytes(0, 0x20), before);
    QVERIFY(field<QPushButton>(page, "pushButton_Set")->isEnabled());
}

void TstAcquisitionSet::failedWriteShowsTheDriversText()
{
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    MessageSeamRecorder rec;
    AcquisitionSet page;
    connectTcp(page, sim);
    QVERIFY(page.Device()->IsOpen());
    // Address and baud rate are taken, the IP address write is never answered.
    sim.injectFault(SimFault::noReply(SimFault::Always).onFunction(0x10).after(2));
    field<QComboBox>(page, "comboBox_Address")->setCurrentText(QStringLiteral("0b"));
    page.Set_clicked();
    waitIdle(page);
    QCOMPARE(rec.texts(), QStringList{"设置失败，请检查设备连接。"});
    // Only the page's general failure text is shown, and the address that was written before the
    // failure stays written in the simulator.
    QCOMPARE(sim.registers().addressByte(Arvel::RegAddress), quint8(0x0B));
}

void TstAcquisitionSet::baudSearchOverPty()
{
    SimServer sim(kModel);
    // The simulator serves at 4800 over a socat pty pair, and the test is skipped when no pair can
    // be made.
    QVERIFY(sim.setBaudRate(4800));
    if (!sim.startPty())
        QSKIP("socat pty pair not available");
    sim.registers().setU16(Arvel::RegBaudIndex, 2); // the collector's own setting: 4800

    MessageSeamRecorder rec;
    AcquisitionSet page;
    field<QComboBox>(page, "comboBox_Mode")->setCurrentText(kModel);
    auto *port = field<QComboBox>(page, "comboBox_Com");
    port->addItem(sim.ptyPath());
    port->setCurrentText(sim.ptyPath());
    // The search starts with 115200 selected, so a success has to move the selection to the rate
    // that was found.
    field<QComboBox>(page, "comboBox_SetBaudRate")->setCurrentText(QStringLiteral("115200"));
    page.Test_clicked();
    QCOMPARE(page.Waiting()->Text(), QStringLiteral("测试中，请稍等..."));
    QVERIFY(!field<QPushButton>(page, "pushButton_Test")->isEnabled());
    waitIdle(page);
    QCOMPARE(rec.texts(), QStringList{"测试成功。"});
    // The rate found is the collector's setting; the link's rate and state
    // stay as they were.
    QCOMPARE(field<QComboBox>(page, "comboBox_SetBaudRate")->currentText(), QStringLiteral("4800"));
    // The baud rate of the link itself keeps its default of 9600. The search also read the
    // settings, which is why the serial number is filled, and then closed the link again.
    QCOMPARE(field<QComboBox>(page, "comboBox_BaudRate")->currentText(), QStringLiteral("9600"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Serial")->text(), QStringLiteral("ARV1240001"));
    QVERIFY(!page.Device()->IsOpen());
    QVERIFY(field<QPushButton>(page, "pushButton_Test")->isEnabled());
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("连接"));
    QVERIFY(sim.requestCount() > 2); // 1200 and 2400 were tried and heard nothing

    // Connected at the rate found, the settings read as they are.
    field<QComboBox>(page, "comboBox_BaudRate")->setCurrentText(QStringLiteral("4800"));
    // Connecting over serial at the rate found adds no box, so only the search's success box
    // exists afterwards. The TCP button is locked while the serial link is open.
    page.Com_clicked();
    waitIdle(page);
    QCOMPARE(rec.boxes.size(), 1);
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("断开"));
    QVERIFY(!field<QPushButton>(page, "pushButton_TCP")->isEnabled());
    page.Com_clicked();
    waitIdle(page);
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("连接"));
}

void TstAcquisitionSet::typedPortThenModelChangeClears()
{
    SimServer sim(kModel);
    if (!sim.startPty())
        QSKIP("socat pty pair not available");
    sim.setAddress(0x0A);
    sim.registers().setOctets(Arvel::RegSubnetMask, 255, 255, 0, 0);
    sim.registers().setU16(Arvel::RegPort, 4001);
    sim.registers().setU16(Arvel::RegFilterIndex, 3);
    sim.registers().setU16(Arvel::RegBaudIndex, 5); // 38400

    MessageSeamRecorder rec;
    AcquisitionSet page;
    auto *mode = field<QComboBox>(page, "comboBox_Mode");
    mode->setCurrentText(kModel);
    // Typed, not chosen: the system's list does not hold a pseudo-terminal.
    auto *com = field<QComboBox>(page, "comboBox_Com");
    // The path is not in the system's list, so the edit text is what the page must use.
    QCOMPARE(com->findText(sim.ptyPath()), -1);
    // The leading space shows the typed path is trimmed before use. The connect still succeeds and
    // shows no message.
    com->setEditText(QStringLiteral(" ") + sim.ptyPath());
    page.Com_clicked();
    waitIdle(page);
    QCOMPARE(rec.texts(), QStringList());
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("断开"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Serial")->text(), QStringLiteral("ARV1240001"));
    QCOMPARE(field<QComboBox>(page, "comboBox_Address")->currentText(), QStringLiteral("0a"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetPort")->text(), QStringLiteral("4001"));

    page.Com_clicked();
    waitIdle(page);
    QCOMPARE(field<QPushButton>(page, "pushButton_Com")->text(), QStringLiteral("连接"));
    // Still this collector's values while its model is chosen ...
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Serial")->text(), QStringLiteral("ARV1240001"));
    // ... none once another model is, also not an unknown-value hint.
    field<QComboBox>(page, "comboBox_Filtering")->setPlaceholderText(QStringLiteral("未知：99"));
    // Choosing another model clears serial and version and puts every writable field back to its
    // built default: address "00", the first baud and filter entries, and the default IP, mask and
    // port. The hand-set placeholder is removed too, and no message appears.
    mode->setCurrentText(QStringLiteral("Lurren"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Serial")->text(), QString());
    QCOMPARE(field<QLineEdit>(page, "lineEdit_Version")->text(), QString());
    QCOMPARE(field<QComboBox>(page, "comboBox_Address")->currentText(), QStringLiteral("00"));
    QCOMPARE(field<QComboBox>(page, "comboBox_SetBaudRate")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(page, "comboBox_Filtering")->currentIndex(), 0);
    QCOMPARE(field<QComboBox>(page, "comboBox_Filtering")->placeholderText(), QString());
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetIP")->text(), QStringLiteral("192.168.1.150"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetMask")->text(), QStringLiteral("255.255.255.0"));
    QCOMPARE(field<QLineEdit>(page, "lineEdit_SetPort")->text(), QStringLiteral("5000"));
    QCOMPARE(rec.texts(), QStringList());
}

void TstAcquisitionSet::serialPortRefused_data()
{
    QTest::addColumn<QString>("button"); // "连接" or the baud-rate search
    QTest::addColumn<QString>("port");   // "<missing>", "<file>": a path in a scratch folder
    QTest::addColumn<QString>("expected");
    // The whitespace-only and empty port rows expect the other message, which shows a blank port
    // is trimmed to empty and refused before any check for the port's existence.
    const QString missing = QStringLiteral("串口不存在：%1\n请从列表中选择串口，或输入已存在的串口设备路径（例如 /dev/ttyUSB0）。");
    QTest::newRow("connect, no such path") << "com" << "<missing>" << missing;
    QTest::newRow("search, no such path") << "test" << "<missing>" << missing;
    QTest::newRow("connect, a name the system does not list") << "com" << "ttyNoSuchPort9"
                                                              << missing.arg(QStringLiteral("ttyNoSuchPort9"));
    QTest::newRow("connect, a regular file") << "com" << "<file>" << missing;
    QTest::newRow("connect, nothing") << "com" << "  " << "连接信息错误！";
    QTest::newRow("search, nothing") << "test" << "" << "连接信息错误！";
}

// Uses the double so that any open attempt would be counted. The refusal has to come straight from
// the click: a warning box, no worker, no open, and every control still enabled.
void TstAcquisitionSet::serialPortRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, port);
    QFETCH(QString, expected);
    // The scratch folder holds no "ttyGone0", so that path never exists, while "notes.txt" is
    // created as a real regular file that is not a port.
    QTemporaryDir dir;
    if (port == QLatin1String("<missing>") || port == QLatin1String("<file>")) {
        const bool file = port == QLatin1String("<file>");
        port = dir.filePath(file ? QStringLiteral("notes.txt") : QStringLiteral("ttyGone0"));
        if (file) {
            QFile f(port);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        expected = expected.arg(port);
    }
    // Set before the page is built, so the page's first driver is a SettingsFake and m_Fake points
    // at it.
    m_UseFake = true;
    MessageSeamRecorder rec;
    AcquisitionSet page;
    field<QComboBox>(page, "comboBox_Com")->setEditText(port);
    if (button == QLatin1String("com"))
        page.Com_clicked();
    else
        page.Test_clicked();
    QCOMPARE(rec.texts(), QStringList{expected});
    QCOMPARE(rec.last().title, QStringLiteral("警告"));
    QVERIFY(!page.IsWorkerRunning());
    QCOMPARE(m_Fake->opens.load(), 0);
    for (const char *name : {"pushButton_Com", "pushButton_TCP", "pushButton_Test", "comboBox_Mode"})
        QVERIFY(field<QWidget>(page, name)->isEnabled());
}

void TstAcquisitionSet::failuresShowAsFailures_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected");
    QTest::newRow("link does not open") << "open" << "设备连接失败,请退出重试！";
    QTest::newRow("settings cannot be read") << "get" << "数据获取失败,请退出重试!";
    QTest::newRow("write refused with a reason") << "set" << "Set Error";
    QTest::newRow("write refused without one") << "set-silent" << "设置失败！";
    QTest::newRow("disconnect fails") << "close" << "设备断开失败,请退出重试！";
    QTest::newRow("no baud rate answers") << "search" << "测试失败！";
}

// Each row makes the double fail at exactly one step. The open and search steps set failedOpens to
// -1 so that opens fail, and every other step is left to succeed.
void TstAcquisitionSet::failuresShowAsFailures()
{
    QFETCH(QString, step);
    QFETCH(QString, expected);
    m_UseFake = true;
    MessageSeamRecorder rec;
    AcquisitionSet page;
    SettingsFake *fake = m_Fake;
    QVERIFY(fake);
    fake->failedOpens = step == QLatin1String("open") || step == QLatin1String("search") ? -1 : 0;
    fake->getOk = step != QLatin1String("get");
    fake->setOk = !step.startsWith(QLatin1String("set"));
    fake->setText = step == QLatin1String("set") ? QStringLiteral("Set Error") : QString();
    fake->closeOk = step != QLatin1String("close");
    auto *tcp = field<QPushButton>(page, "pushButton_TCP");

    if (step == QLatin1String("search")) {
        // The double opens nothing, but the page wants a port that exists.
        field<QComboBox>(page, "comboBox_Com")->setEditText(QStringLiteral("/dev/null"));
        page.Test_clicked();
        waitIdle(page);
        QCOMPARE(rec.texts(), QStringList{expected});
        QVERIFY(field<QPushButton>(page, "pushButton_Test")->isEnabled());
        // A failed search leaves the baud choice at its first entry and re-enables the search
        // button.
        QCOMPARE(field<QComboBox>(page, "comboBox_SetBaudRate")->currentIndex(), 0);
        return;
    }
    page.Tcp_clicked();
    waitIdle(page);
    if (step == QLatin1String("open") || step == QLatin1String("get")) {
        QCOMPARE(rec.texts(), QStringList{expected});
        QCOMPARE(tcp->text(), QStringLiteral("连接"));
        for (const char *name : {"pushButton_Com", "pushButton_TCP", "pushButton_Test", "comboBox_Mode"})
            QVERIFY(field<QWidget>(page, name)->isEnabled());
        QCOMPARE(fake->closes.load(), 1); // closed again after the failure
        QVERIFY(field<QLineEdit>(page, "lineEdit_Serial")->text().isEmpty());
        return;
    }
    // For the write and disconnect steps, the connect and the read succeed and show nothing.
    QVERIFY(rec.boxes.isEmpty());
    if (step.startsWith(QLatin1String("set"))) {
        page.Set_clicked();
        waitIdle(page);
        QCOMPARE(rec.texts(), QStringList{expected});
        // The page sends the values exactly as it read them. The driver's "0A" arrives as the
        // list's "0a", and everything else is passed through unchanged.
        QCOMPARE(fake->written, (QStringList{"0a", "9600", "192.168.1.9", "255.255.0.0", "502", "3"}));
        return;
    }
    // A failed disconnect: the link may still be open, the button stays
    // "断开" for another try and the model stays locked.
    page.Tcp_clicked();
    waitIdle(page);
    QCOMPARE(rec.texts(), QStringList{expected});
    QCOMPARE(tcp->text(), QStringLiteral("断开"));
    QVERIFY(tcp->isEnabled());
    QVERIFY(!field<QWidget>(page, "comboBox_Mode")->isEnabled());
    page.show();
    QVERIFY(!page.close());
    QCOMPARE(rec.last().text, QStringLiteral("请先关闭设备！"));
    // Once closing works again, a second disconnect succeeds and the page may close.
    fake->closeOk = true;
    page.Tcp_clicked();
    waitIdle(page);
    QCOMPARE(tcp->text(), QStringLiteral("连接"));
    QVERIFY(page.close());
}

void TstAcquisitionSet::valuesMissingFromListsAreNotSelected()
{
    m_UseFake = true;
    MessageSeamRecorder rec;
    AcquisitionSet page;
    // "Fd" must match the list's "fd" regardless of case. 250000 is not in the baud list and 99 is
    // not among the sixteen filter entries.
    m_Fake->values = QStringList{"FK1", "01", "Fd", "250000", "1.2.3.4", "255.0.0.0", "1", "99"};
    auto *baud = field<QComboBox>(page, "comboBox_SetBaudRate");
    auto *filter = field<QComboBox>(page, "comboBox_Filtering");
    // A stale selection is made first, to prove the read clears it and does not keep it.
    baud->setCurrentIndex(0);
    filter->setCurrentIndex(2);
    page.Tcp_clicked();
    waitIdle(page);
    QCOMPARE(field<QComboBox>(page, "comboBox_Address")->currentText(), QStringLiteral("fd"));
    // Not left on a stale entry that "设置" would write.
    QCOMPARE(baud->currentIndex(), -1);
    QCOMPARE(baud->placeholderText(), QStringLiteral("未知：250000"));
    QCOMPARE(filter->currentIndex(), -1);
    QCOMPARE(filter->placeholderText(), QStringLiteral("未知：99"));
    page.Set_clicked();
    waitIdle(page);
    // Both fields without a selection are written as empty strings, not as the stale entries.
    QCOMPARE(m_Fake->written.value(1), QString());
    QCOMPARE(m_Fake->written.value(5), QString());
}

void TstAcquisitionSet::maskAndModels()
{
    MessageSeamRecorder rec;
    AcquisitionSet page;
    // Kept so the test can show an unsupported model leaves the same driver object in place.
    Collection *arvel = page.Device();
    auto *mode = field<QComboBox>(page, "comboBox_Mode");

    // A model without a driver (a text no family's row knows): said so, the
    // previous driver and lists stay, and nothing can be started with the
    // model shown.
    mode->addItem(QStringLiteral("Retired-Model"));
    // The text matches no model in the registry, so no driver can be made for it.
    mode->setCurrentText(QStringLiteral("Retired-Model"));
    QCOMPARE(rec.texts(), QStringList{"当前型号不支持！"});
    QCOMPARE(page.Device(), arvel);
    page.Tcp_clicked();
    page.Com_clicked();
    page.Test_clicked();
    // Four boxes: one from the model change and one from each of the three buttons. None of them
    // started a worker.
    QCOMPARE(rec.texts().size(), 4);
    QCOMPARE(rec.last().text, QStringLiteral("当前型号不支持！"));
    QVERIFY(!page.IsWorkerRunning());

    // The mask enables the writable fields; a mask of another length leaves
    // them as they were.
    const char *fields[] = {"comboBox_Address", "comboBox_SetBaudRate", "lineEdit_SetIP",
                            "lineEdit_SetMask", "lineEdit_SetPort", "comboBox_Filtering"};
    // Replaces the hook for the rest of this test. "Arvel" gets an alternating six-entry mask and
    // every other model a five-entry mask, and the page owns each double it is given.
    SetCollectionFactoryHook([](const QString &model) -> Collection * {
        auto *f = new SettingsFake;
        f->mask = model == QLatin1String("Arvel") ? QList<bool>{true, false, true, false, true, false}
                                                   : QList<bool>{false, false, false, false, false};
        return f;
    });
    mode->setCurrentText(QStringLiteral("Arvel"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(field<QWidget>(page, fields[i])->isEnabled(), i % 2 == 0);
    // The five-entry mask is ignored, so the alternating state left by the "Arvel" mask stays.
    mode->setCurrentText(QStringLiteral("Arvel-RTD"));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(field<QWidget>(page, fields[i])->isEnabled(), i % 2 == 0);
    initTestCase(); // the test's own hook again
}

void TstAcquisitionSet::embeddedPageIgnoresEscape()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The page has no parent of its own, but addWidget reparents it into window, which then
    // deletes it.
    auto *page = new AcquisitionSet;
    layout->addWidget(page);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!page->isWindow());
    // Escape on a page that is not a window must leave it shown.
    QTest::keyClick(page, Qt::Key_Escape);
    QVERIFY(page->isVisible());
}

// Generates main, which runs the private slots in their declared order. The .moc include is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TstAcquisitionSet)
#include "tst_acquisitionset.moc"
