// The Bluetooth LE link of the transport on the scripted fake backend: the
// device search and "BLE.ini", the GATT layout an open requires, data both
// ways, and the rules that keep the platform's callbacks and new transports
// away from a link that is not theirs.
#include "BleLink.h"
#include "FakeBleBackend.h"
#include "Timing.h"
#include "ToolComm.h"
#include "TransportHarness.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Link name that the transport's open takes for the Bluetooth LE link; every open in this file
// passes it as the first argument.
const QString Ble = QStringLiteral("蓝牙");

// Opens BLE.ini in the working directory anew on each call, so it reads whatever the transport or
// an earlier iniSet has written by then; the UTF-8 codec lets non-Latin names and keys round-trip.
QVariant iniValue(const QString &key)
{
    QSettings ini(QStringLiteral("BLE.ini"), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value(key);
}

// The QSettings is destroyed at the end of the call, which writes the value to the file, so a
// search or open started right after sees it.
void iniSet(const QString &key, const QString &value)
{
    QSettings ini(QStringLiteral("BLE.ini"), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    ini.setValue(key, value);
}

// Reads the ID key under the group that BleLink::IniGroup makes from the device name; it gives an
// empty string when the name was never stored.
QString storedId(const QString &name)
{
    return iniValue(BleLink::IniGroup(name) + QStringLiteral("/ID")).toString();
}

// Writes the name-to-id binding that a search stores, so a test can open a device by name without
// searching first.
void remember(const QString &name, const QString &id)
{
    iniSet(BleLink::IniGroup(name) + QStringLiteral("/ID"), id);
}

QStringList search()
{
    // The transport is destroyed on return, so no search leaves a transport or link behind.
    ToolComm comm; // a transport made only for the search, as the pages do
    return comm.BleSearch();
}

using Device = FakeBleBackend::Device;
using Service = FakeBleBackend::Service;
using Characteristic = FakeBleBackend::Characteristic;

// Builds the fake device for one row of openNeedsTheInstrumentLayout. It starts from the
// instrument layout, whose first service holds the notify characteristic and whose second holds
// the write one, and changes one thing per kind; "FFE0 and FFE5", "never found" and any unknown
// kind keep it unchanged.
Device layout(const QString &kind, const QString &name, const QString &id)
{
    const auto u = &FakeBleBackend::uuid16;
    // Extra characteristics with the properties an accepted layout has: notify alone, and write
    // together with write-without-response.
    const Characteristic notify{u(0xFFE4), BleProperty::Notify};
    const Characteristic write{u(0xFFE9), BleProperty::Write | BleProperty::WriteNoResponse};
    // Assigned first so that the rows which index services[0] and services[1] have both services
    // to change.
    Device d = FakeBleBackend::instrument(name, id);
    if (kind == QLatin1String("FFE0 alone"))
        d = FakeBleBackend::singleService(name, id);
    else if (kind == QLatin1String("notify and read"))
        d.services[0].characteristics[0].properties = BleProperty::Notify | BleProperty::Read;
    else if (kind == QLatin1String("write with response only"))
        d.services[1].characteristics[0].properties = BleProperty::Write;
    else if (kind == QLatin1String("two notify characteristics"))
        d.services[1].characteristics << notify;
    else if (kind == QLatin1String("two write characteristics"))
        d.services[0].characteristics << write;
    else if (kind == QLatin1String("descriptor refused"))
        d.services[0].characteristics[0].descriptorFails = true;
    else if (kind == QLatin1String("other services"))
        d.services = {Service{u(0xFFF0), {notify}}, Service{u(0xFFF5), {write}}};
    else if (kind == QLatin1String("long uuid of its own"))
        d.services = {Service{QUuid(0x1234FFE0, 0, 0x1000, 0x80, 0, 0, 0x80, 0x5F, 0x9B, 0x34, 0xFB),
                              {notify, write}}};
    else if (kind == QLatin1String("extra services around"))
        d.services = {Service{u(0x180A), {Characteristic{u(0x2A29), BleProperty::Read}}}, d.services[0],
                      Service{u(0xFFF0), {notify}}, d.services[1]};
    else if (kind == QLatin1String("unreachable"))
        d.connectFails = true;
    else if (kind == QLatin1String("service error"))
        d.servicesFail = true;
    // The device id always stays the one passed in, so the test can count connections and attempts
    // by it.
    return d;
}

} // namespace

class TstBleLink : public QObject
{
    Q_OBJECT
private slots:
    // A speed-up of 50 shortens the transport's waits, so failing opens and searches end quickly;
    // cleanupTestCase sets it back to 1.
    void initTestCase() { Timing::setSpeedUp(50.0); }
    void cleanupTestCase() { Timing::setSpeedUp(1.0); }
    void init();
    void cleanup();

    void searchListsEachNameOnce();
    void searchWithoutBluetooth_data();
    void searchWithoutBluetooth();
    void namesAreEscapedAsGroups();
    void rebindWaitsForTheOperator();
    void openNeedsTheInstrumentLayout_data();
    void openNeedsTheInstrumentLayout();
    void linkCarriesNotificationsAndWrites();
    void unconfirmedWriteMarksTheLinkLost();
    void lostAndFoundAgain();
    void callbacksNeverReachAClosedOwner();
    void newTransportLeavesLiveLinkAlone();

private:
    // Kept so each test can script devices and read counters while BleBackend holds the same
    // object as the installed backend.
    std::shared_ptr<FakeBleBackend> ble;
};

void TstBleLink::init()
{
    // Each test starts with no stored names, ids or Config/Name, so bindings made by an earlier
    // test never reach a search or open here.
    QFile::remove(QStringLiteral("BLE.ini"));
    ble = std::make_shared<FakeBleBackend>();
    BleBackend::install(ble);
    // Without a rebind question, a search never asks and keeps each stored binding.
    BleLink::SetRebindQuestion(nullptr);
}

void TstBleLink::cleanup()
{
    // Cleared here because rebindWaitsForTheOperator installs a lambda that holds references to
    // its own locals.
    BleLink::SetRebindQuestion(nullptr);
    // The backend is uninstalled before the test's pointer is released, so the next test's init
    // installs a new device set.
    BleBackend::install(nullptr);
    ble.reset();
}

void TstBleLink::searchListsEachNameOnce()
{
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), QStringLiteral("id-1")));
    // A second device of the same name is listed once, with the first id.
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), QStringLiteral("id-2")));
    // An empty name, and below a device that is not connectable, are both left out of the list,
    // and neither gets an ID stored.
    Device nameless = FakeBleBackend::instrument(QString(), QStringLiteral("id-3"));
    ble->addDevice(nameless);
    Device beacon = FakeBleBackend::instrument(QStringLiteral("Beacon"), QStringLiteral("id-4"));
    beacon.connectable = false;
    ble->addDevice(beacon);
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("Jorvel 7"), QStringLiteral("id-5")));

    // The names come in the order the devices were added, each once.
    QCOMPARE(search(), (QStringList{QStringLiteral("OV-1"), QStringLiteral("Jorvel 7")}));
    QCOMPARE(storedId(QStringLiteral("OV-1")), QStringLiteral("id-1"));
    QCOMPARE(storedId(QStringLiteral("Jorvel 7")), QStringLiteral("id-5"));
    QVERIFY(storedId(QStringLiteral("Beacon")).isEmpty());

    // The device opened last stands at the end when it was not seen, once.
    iniSet(QStringLiteral("Config/Name"), QStringLiteral("OV-old"));
    // Config/Name holds a name no device advertises, so it is appended after the names found.
    QCOMPARE(search(), (QStringList{QStringLiteral("OV-1"), QStringLiteral("Jorvel 7"), QStringLiteral("OV-old")}));
    iniSet(QStringLiteral("Config/Name"), QStringLiteral("Jorvel 7"));
    // When the last-opened name is among those found, it is not listed a second time.
    QCOMPARE(search(), (QStringList{QStringLiteral("OV-1"), QStringLiteral("Jorvel 7")}));
}

void TstBleLink::searchWithoutBluetooth_data()
{
    // The adapter state is kept as an int and cast back to BleBackend::Adapter in the test.
    QTest::addColumn<int>("adapter");
    QTest::addColumn<bool>("scanFails");
    // Counts the scans the backend ran. With no adapter, no LE support or the radio off, none
    // runs. A scan that fails, or a radio whose state is unknown, still runs one.
    QTest::addColumn<int>("scans");
    QTest::addColumn<QStringList>("names");
    const QString remembered = QStringLiteral("OV-9");
    const QString nearby = QStringLiteral("OV-1");
    QTest::newRow("no adapter") << int(BleBackend::Adapter::Missing) << false << 0 << QStringList{remembered};
    QTest::newRow("no Bluetooth LE") << int(BleBackend::Adapter::NoLowEnergy) << false << 0 << QStringList{remembered};
    QTest::newRow("radio off") << int(BleBackend::Adapter::RadioOff) << false << 0 << QStringList{remembered};
    QTest::newRow("scan error") << int(BleBackend::Adapter::On) << true << 1 << QStringList{remembered};
    // An unknown radio state does not stop the search: OV-1 is found and listed before the
    // remembered name.
    QTest::newRow("radio state unknown") << int(BleBackend::Adapter::RadioUnknown) << false << 1
                                         << QStringList{nearby, remembered};
}

void TstBleLink::searchWithoutBluetooth()
{
    QFETCH(int, adapter);
    QFETCH(bool, scanFails);
    QFETCH(int, scans);
    QFETCH(QStringList, names);
    ble->setAdapter(BleBackend::Adapter(adapter));
    ble->setScanFails(scanFails);
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), QStringLiteral("id-1")));
    iniSet(QStringLiteral("Config/Name"), QStringLiteral("OV-9"));
    QCOMPARE(search(), names);
    QCOMPARE(ble->scans(), scans);

    // The remembered name was never found: it does not open.
    TransportHarness t;
    // OV-9 has only Config/Name and no stored ID, so the open has no device to connect to.
    t.open(Ble, QStringLiteral("OV-9"));
    t.sync();
    QVERIFY(!t.comm->IsConnected());
}

void TstBleLink::namesAreEscapedAsGroups()
{
    // Names that could collide as settings groups: a slash, a backslash, a percent escape, a
    // prefix of other names, a blank, non-Latin text and the name of the Config group itself.
    const QStringList names{QStringLiteral("OV/1"), QStringLiteral("OV\\1"), QStringLiteral("OV%2F1"),
                            QStringLiteral("OV"), QStringLiteral("OV 1"), QStringLiteral("温度计 1"),
                            QStringLiteral("Config")};
    for (int i = 0; i < names.size(); ++i)
        ble->addDevice(FakeBleBackend::instrument(names[i], QStringLiteral("id-%1").arg(i)));
    QCOMPARE(search(), names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(storedId(names[i]), QStringLiteral("id-%1").arg(i));
    {
        // One group per name (and Config), none nested in another.
        QSettings ini(QStringLiteral("BLE.ini"), QSettings::IniFormat);
        ini.setIniCodec("UTF-8");
        // The group count matches the number of names and none of the groups holds a subgroup, so
        // no name splits into nested groups and no two names share one.
        QCOMPARE(ini.childGroups().size(), names.size());
        for (const QString &group : ini.childGroups()) {
            ini.beginGroup(group);
            QVERIFY2(ini.childGroups().isEmpty(), qPrintable(group));
            ini.endGroup();
        }
    }
    // Each name opens its own device.
    for (int i = 0; i < names.size(); ++i) {
        TransportHarness t;
        t.open(Ble, names[i]);
        t.sync();
        QVERIFY2(t.comm->IsConnected(), qPrintable(names[i]));
        // Exactly one connect attempt on the id stored for this name shows that the name resolved
        // to its own device.
        QCOMPARE(ble->connectAttempts(QStringLiteral("id-%1").arg(i)), 1);
        // Closed and synced before the harness goes, so each name's open starts with no link held.
        t.close();
        t.sync();
    }
    // Config/Name is written by each open; after the loop it holds the last name opened, "Config",
    // whose own group stays separate.
    QCOMPARE(iniValue(QStringLiteral("Config/Name")).toString(), names.last());
}

void TstBleLink::rebindWaitsForTheOperator()
{
    const QString name = QStringLiteral("OV-1");
    // The stored id differs from the only device advertising the name, which is the case where a
    // search may rebind.
    remember(name, QStringLiteral("old"));
    ble->addDevice(FakeBleBackend::instrument(name, QStringLiteral("new")));

    // Nobody to ask: the name keeps its device.
    QCOMPARE(search(), QStringList{name});
    QCOMPARE(storedId(name), QStringLiteral("old"));

    QStringList asked;
    bool answer = false;
    // Records each name asked about and answers with the current value of answer.
    BleLink::SetRebindQuestion([&](const QString &n) {
        asked << n;
        return answer;
    });
    // The operator says no: the question is asked once and the old binding stays.
    search();
    QCOMPARE(asked, QStringList{name});
    QCOMPARE(storedId(name), QStringLiteral("old"));

    answer = true;
    // The operator says yes: the name is bound to the device found.
    search();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(storedId(name), QStringLiteral("new"));

    // The remembered device still advertises under its name (after another
    // one of the same name): nothing to ask.
    remember(name, QStringLiteral("old"));
    // The device added first still advertises as new, but the stored id is among those found, so
    // the search neither asks nor rebinds.
    ble->addDevice(FakeBleBackend::instrument(name, QStringLiteral("old")));
    search();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(storedId(name), QStringLiteral("old"));
}

void TstBleLink::openNeedsTheInstrumentLayout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("FFE0 and FFE5") << "FFE0 and FFE5" << true;
    QTest::newRow("FFE0 alone") << "FFE0 alone" << true;
    QTest::newRow("extra services around") << "extra services around" << true;
    QTest::newRow("notify and read") << "notify and read" << false;
    QTest::newRow("write with response only") << "write with response only" << false;
    QTest::newRow("two notify characteristics") << "two notify characteristics" << false;
    QTest::newRow("two write characteristics") << "two write characteristics" << false;
    QTest::newRow("descriptor refused") << "descriptor refused" << false;
    QTest::newRow("other services") << "other services" << false;
    QTest::newRow("long uuid of its own") << "long uuid of its own" << false;
    QTest::newRow("unreachable") << "unreachable" << false;
    QTest::newRow("service error") << "service error" << false;
    QTest::newRow("never found") << "never found" << false;
}

void TstBleLink::openNeedsTheInstrumentLayout()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    const QString name = QStringLiteral("OV-1");
    const QString id = QStringLiteral("id-1");
    ble->addDevice(layout(kind, name, id));
    // A "never found" device is not remembered, so the open has no id to try and makes no connect
    // attempt.
    if (kind != QLatin1String("never found"))
        remember(name, id);

    TransportHarness t;
    t.open(Ble, name);
    t.sync();
    QCOMPARE(t.comm->IsConnected(), opens);
    QCOMPARE(t.comm->GetCommType(), opens ? int(ToolComm::LinkBle) : int(ToolComm::LinkNone));
    // A failed open keeps nothing of the device.
    QCOMPARE(ble->openConnections(id), opens ? 1 : 0);
    QCOMPARE(ble->connectAttempts(id), kind == QLatin1String("never found") ? 0 : 1);
    // Config/Name is set to the name on every row, including those whose open fails.
    QCOMPARE(iniValue(QStringLiteral("Config/Name")).toString(), name);
    t.close();
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    // Closing releases the connection on every row.
    QCOMPARE(ble->openConnections(id), 0);
}

void TstBleLink::linkCarriesNotificationsAndWrites()
{
    const QString id = QStringLiteral("id-1");
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), id));
    remember(QStringLiteral("OV-1"), id);
    TransportHarness t;
    t.open(Ble, QStringLiteral("OV-1"));
    t.sync();
    QVERIFY(t.comm->IsConnected());

    t.write(QByteArray::fromHex("0405020003"));
    t.sync();
    // The bytes reach the device as one write, unchanged.
    QCOMPARE(ble->writes(id), QList<QByteArray>{QByteArray::fromHex("0405020003")});
    QVERIFY(ble->notify(id, "ab"));
    QVERIFY(ble->notify(id, "cd"));
    // Notifications are appended to the read buffer in arrival order.
    QCOMPARE(t.comm->GetReadBuffer(), QByteArray("abcd"));

    // Direct-read mode: one signal per notification, nothing buffered.
    t.close();
    t.sync();
    TransportHarness direct;
    // The mode is set before the open is queued, so it is in place for the first notification.
    direct.comm->SetReadMode(true);
    // The spy exists before the open, so no chunk can be emitted before it listens.
    QSignalSpy chunks(direct.comm, &ToolComm::Read_signals);
    direct.open(Ble, QStringLiteral("OV-1"));
    direct.sync();
    QVERIFY(direct.comm->IsConnected());
    ble->notify(id, "one");
    ble->notify(id, "two");
    // Waits, since the chunks are emitted on the transport's side and may arrive later.
    QTRY_COMPARE(chunks.count(), 2);
    QCOMPARE(chunks.at(0).at(0).toByteArray(), QByteArray("one"));
    QCOMPARE(chunks.at(1).at(0).toByteArray(), QByteArray("two"));
    QVERIFY(direct.comm->GetReadBuffer().isEmpty());
}

void TstBleLink::unconfirmedWriteMarksTheLinkLost()
{
    const QString id = QStringLiteral("id-1");
    Device d = FakeBleBackend::instrument(QStringLiteral("OV-1"), id);
    ble->addDevice(d);
    remember(QStringLiteral("OV-1"), id);
    TransportHarness t;
    t.open(Ble, QStringLiteral("OV-1"));
    t.sync();
    QVERIFY(t.comm->IsConnected());
    // Writes that the device confirms keep the link, however many.
    for (int i = 0; i < 5; ++i)
        t.write("x");
    t.sync();
    QVERIFY(t.comm->IsConnected());

    d.writeFails = true;
    // Adding the device again with writeFails set makes the device refuse to confirm the next
    // write.
    ble->addDevice(d);
    t.write("y");
    t.sync();
    QVERIFY(!t.comm->IsConnected());
    // A lost link still reports the Bluetooth LE type; only a close resets it to LinkNone.
    QCOMPARE(t.comm->GetCommType(), int(ToolComm::LinkBle)); // lost, not closed
    // Nothing goes out while the link is lost.
    t.write("z");
    t.sync();
    // Six writes reached the device (five of "x" and one "y"); the "z" written after the link was
    // lost never went out.
    QCOMPARE(ble->writes(id).size(), 6);
    // A new open replaces the lost link.
    d.writeFails = false;
    ble->addDevice(d);
    t.open(Ble, QStringLiteral("OV-1"));
    t.sync();
    QVERIFY(t.comm->IsConnected());
    // A single open connection shows the new open released the lost one.
    QCOMPARE(ble->openConnections(id), 1);
}

void TstBleLink::lostAndFoundAgain()
{
    const QString id = QStringLiteral("id-1");
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), id));
    remember(QStringLiteral("OV-1"), id);
    TransportHarness t;
    t.open(Ble, QStringLiteral("OV-1"));
    t.sync();
    QVERIFY(t.comm->IsConnected());
    ble->setConnectionStatus(id, false);
    // The backend's status change shows without a sync.
    QVERIFY(!t.comm->IsConnected());
    ble->setConnectionStatus(id, true);
    QVERIFY(t.comm->IsConnected());
    t.write("after");
    t.sync();
    // Only "after" was written, so the write went out on the link that came back.
    QCOMPARE(ble->writes(id), QList<QByteArray>{"after"});
}

void TstBleLink::callbacksNeverReachAClosedOwner()
{
    const QString id = QStringLiteral("id-1");
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), id));
    remember(QStringLiteral("OV-1"), id);

    auto first = std::make_unique<TransportHarness>();
    first->open(Ble, QStringLiteral("OV-1"));
    first->sync();
    QVERIFY(first->comm->IsConnected());
    first->close();
    first->sync();
    // A notification and a status change still on their way after the close.
    QCOMPARE(ble->notifyClosed(id, "late"), 1);
    QVERIFY(first->comm->GetReadBuffer().isEmpty());
    QVERIFY(!first->comm->IsConnected());

    // The next owner of the device gets only its own data.
    TransportHarness second;
    second.open(Ble, QStringLiteral("OV-1"));
    second.sync();
    QVERIFY(second.comm->IsConnected());
    // The second transport's open connection is not counted among the closed ones, and its buffer
    // stays empty.
    QCOMPARE(ble->notifyClosed(id, "late"), 1);
    QVERIFY(second.comm->GetReadBuffer().isEmpty());

    // An owner that goes away without closing releases its device; what the
    // platform still delivers to it reaches nobody.
    first.reset();
    auto third = std::make_unique<TransportHarness>();
    third->comm->SetReadMode(true);
    third->open(Ble, QStringLiteral("OV-1"));
    third->sync();
    QVERIFY(third->comm->IsConnected());
    // The second and third transports each hold a connection on the same device.
    QCOMPARE(ble->openConnections(id), 2);
    third.reset();
    // Deleting the third without a close released its connection.
    QCOMPARE(ble->openConnections(id), 1);
    // Late data now goes to both closed connections, the first's and the third's, and to neither
    // live owner.
    QCOMPARE(ble->notifyClosed(id, "late"), 2);
    QVERIFY(second.comm->GetReadBuffer().isEmpty());
    // A notification on the open connection reaches the second transport alone.
    QVERIFY(ble->notify(id, "own"));
    QCOMPARE(second.comm->GetReadBuffer(), QByteArray("own"));
}

void TstBleLink::newTransportLeavesLiveLinkAlone()
{
    const QString id = QStringLiteral("id-1");
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("OV-1"), id));
    ble->addDevice(FakeBleBackend::instrument(QStringLiteral("Jorvel 7"), QStringLiteral("id-2")));
    remember(QStringLiteral("OV-1"), id);
    TransportHarness live;
    live.open(Ble, QStringLiteral("OV-1"));
    live.sync();
    QVERIFY(live.comm->IsConnected());

    // A page searches on a transport of its own, another instrument opens
    // (and fails to open) a device of its own.
    QCOMPARE(search().size(), 2);
    {
        TransportHarness other;
        other.open(Ble, QStringLiteral("Jorvel 7"));
        other.sync();
        QVERIFY(other.comm->IsConnected());
        // Queued with no sync in between: a failing open, a close and another failing open on the
        // other transport, none of which may touch the live link.
        other.open(Ble, QStringLiteral("nobody"));
        other.close();
        other.open(Ble, QStringLiteral("nobody"));
        other.sync();
        QVERIFY(!other.comm->IsConnected());
    }

    QVERIFY(live.comm->IsConnected());
    live.write("still");
    live.sync();
    // The live link still writes and receives as if nothing had happened.
    QCOMPARE(ble->writes(id), QList<QByteArray>{"still"});
    QVERIFY(ble->notify(id, "here"));
    QCOMPARE(live.comm->GetReadBuffer(), QByteArray("here"));
}

// A QCoreApplication without a GUI gives the event loop that the queued calls and the QTRY waits
// need.
QTEST_GUILESS_MAIN(TstBleLink)
#include "tst_blelink.moc"
