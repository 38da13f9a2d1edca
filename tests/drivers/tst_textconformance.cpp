// The contract every text-command collector model keeps, run over every
// row of the family tables against its simulator, on loopback TCP and on a
// pty: Open identifies the instrument and locks its keypad, the device
// settings read back as the instrument holds them, the clock is set, a
// channel configuration written through the model's own lists reads back
// as written, a coefficient set written reads back, a scan delivers what
// the instrument reports for each channel in the order the caller listed
// them, and Close unlocks and closes.
//
// Adding a model of a text family is its profile row, its simulator row and
// a row here; its real differences get tests of their own.
#include "CollectionFenwy_All_V2.h"
#include "FenwyV2Models.h"
#include "ModelRegistry.h"
#include "StoredWords.h"
#include "TextRig.h"

namespace {

constexpr double kSpeedUp = 10.0;

// Every channel of the model, described with the model's own lists: the
// first type offered on it, function, wiring and unit rotating through what
// that type offers - one thermocouple letter for the instrument.
QList<Struct_Channel> configuration(Collection &dev)
{
    QList<Struct_Channel> list;
    const QStringList numbers = dev.GetChannelList();
    for (int k = 0; k < numbers.size(); ++k) {
        const int n = numbers[k].toInt();
        const QString type = dev.GetTypeList(n).value(0);
        const QStringList ranges = dev.GetRangeList(type);
        const QStringList wires = dev.GetWireList(type);
        const QStringList units = dev.GetUnitList(type);
        const QString range = type == Words::Type::Thermocouple ? ranges.value(3) : ranges.value(k % ranges.size());
        list << makeChannel(n, type, range, wires.value(k % wires.size()), units.value(k % units.size()));
    }
    return list;
}

} // namespace

class TstTextConformance : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(kSpeedUp); }
    void contract_data();
    void contract();
};

void TstTextConformance::contract_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("kind");
    for (const FenwyV2Model &row : FenwyV2Models::rows())
        for (const char *kind : {"tcp", "pty"})
            QTest::addRow("%s %s", qPrintable(row.models.first()), kind) << row.models.first()
                                                                        << QString::fromLatin1(kind);
}

void TstTextConformance::contract()
{
    QFETCH(QString, model);
    QFETCH(QString, kind);
    auto *driver = dynamic_cast<CollectionFenwy_All_V2 *>(CreateCollection(model));
    QVERIFY2(driver, "the registry builds the model");
    TextRig<Collection> rig(model, driver);
    QVERIFY2(rig.sim.isValid(), "the simulator knows the model");
    START_TEXT_RIG(rig, kind);
    SimFenwyV2 &sim = rig.fenwy();

    QString result;
    QVERIFY2(rig.open(&result), qPrintable(result));
    QCOMPARE(result, QString::fromLatin1(sim.identity()));
    QVERIFY(sim.keyLocked());

    QString serial, version, address, baud, ip, mask, port, filter = QStringLiteral("untouched");
    QVERIFY(rig.dev->GetParameters(serial, version, address, baud, ip, mask, port, filter));
    QCOMPARE(serial, QString::fromLatin1(sim.identity()));
    QVERIFY(!version.isEmpty());
    QCOMPARE(address, QString("01"));
    QCOMPARE(baud, QString("19200"));
    QCOMPARE(QStringList({ip, mask, port}).join(';'), QString::fromLatin1(sim.network()));
    QCOMPARE(filter, driver->getModel().withFilter ? QString::fromLatin1(sim.filter()) : QString("untouched"));

    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 9));
    QVERIFY(rig.dev->SetTime(now));
    QCOMPARE(sim.clock(), now);

    // A configuration written reads back as written.
    const QList<Struct_Channel> written = configuration(*rig.dev);
    QString message = QStringLiteral("kept");
    QVERIFY2(rig.dev->SetChannels(written, message), qPrintable(message));
    QCOMPARE(message, QString("kept"));
    QList<Struct_Channel> back;
    QVERIFY(rig.dev->GetChannels(back));
    QCOMPARE(channelNumbers(back), channelNumbers(written));
    for (int k = 0; k < back.size(); ++k) {
        const QString where = QString::number(back[k].channel);
        QVERIFY2(back[k].Type == written[k].Type, qPrintable(where + " " + back[k].Type));
        QVERIFY2(back[k].Range == written[k].Range, qPrintable(where + " " + back[k].Range));
        QVERIFY2(back[k].Wire == written[k].Wire, qPrintable(where + " " + back[k].Wire));
        QVERIFY2(back[k].Unit == written[k].Unit, qPrintable(where + " " + back[k].Unit));
    }
    // ... and what was read writes again unchanged.
    QVERIFY2(rig.dev->SetChannels(back, message), qPrintable(message));

    // Coefficients and correction of the first and the last channel.
    for (Struct_Channel c : {back.first(), back.last()}) {
        QVERIFY(rig.dev->GetChannelParameter(c));
        c.MX_B_M = 2.0f;
        c.MX_B_B = -0.5f;
        QVERIFY(rig.dev->SetChannelParameter(c));
        Struct_Channel again = c;
        again.MX_B_M = 0.0f;
        QVERIFY(rig.dev->GetChannelParameter(again));
        QCOMPARE(QStringList({again.A_C0, again.B_C1, again.C_C2, again.D_C3, again.R0_C4, again.A4_C5, again.B4_C6}),
                 QStringList({c.A_C0, c.B_C1, c.C_C2, c.D_C3, c.R0_C4, c.A4_C5, c.B4_C6}));
        if (driver->getModel().sensor == FenwyV2Model::Sensor::Fixed) {
            QCOMPARE(again.MX_B_M, 1.0f);   // kept by no instrument of these
        } else {
            QCOMPARE(again.MX_B_M, 2.0f);
            QCOMPARE(again.MX_B_B, -0.5f);
        }
    }

    // A scan of every third channel, highest first: the values come in the
    // caller's order, each what the instrument reports for its channel.
    for (int n = 1; n <= sim.channelCount(); ++n)
        sim.setReading(n, 1000.0 + n + 0.25);
    QList<Struct_Channel> active;
    for (int k = back.size() - 1; k >= 0; k -= 3)
        active << back[k];
    // Only they stay on, as after a channel configuration of them.
    for (int n = 1; n <= sim.channelCount(); ++n)
        sim.setChannelOn(n, false);
    for (const Struct_Channel &c : qAsConst(active))
        sim.setChannelOn(c.channel, true);
    const QStringList speeds = rig.dev->GetSpeedList();
    QVERIFY(rig.dev->SetCollect(speeds.last(), 1.0, active));
    QVERIFY(rig.dev->RequestData());
    QList<double> values;
    QVERIFY(rig.dev->ReadOneScan(values));
    QCOMPARE(values.size(), active.size());
    for (int k = 0; k < active.size(); ++k)
        QCOMPARE(values[k], sim.reported(active[k].channel));
    QList<double> again;
    QVERIFY(rig.dev->ReadScan(again));
    QCOMPARE(again, values);

    QVERIFY(rig.dev->Close());
    QVERIFY(!rig.dev->IsOpen());
    QVERIFY(!sim.keyLocked());
}

QTEST_GUILESS_MAIN(TstTextConformance)
#include "tst_textconformance.moc"
