// The run's database writer against a real SQLite file whose write lock
// another process (Python) takes and holds: nothing a run hands over is
// lost or stored twice, the wait is reported, the backlog stays bounded.
#include "DatabaseFixture.h"
#include "DatabaseLock.h"
#include "OnLineStore.h"
#include "Timing.h"
#include "ToolSqlUp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDateTime kT0 = QDateTime(QDate(2025, 3, 5), QTime(10, 0, 0, 4));

Tool::Struct_Parameters project(const QString &name = QStringLiteral("P"))
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.CreateTime = QStringLiteral("2025-03-05 09:59:59");
    p.StartTime = QStringLiteral("2025-03-05 10:00:00");
    p.Model = QStringList{QStringLiteral("Fake")};
    p.Serial = QStringList{QStringLiteral("FK00000001")};
    p.Interval = QStringLiteral("1");
    p.Channel = QStringList{QStringLiteral("1-1")};
    return p;
}

// Cycle k of project P: at kT0 + k s, its one value reads k.
QList<Tool::Struct_ParametersData> cycle(int k)
{
    Tool::Struct_ParametersData row;
    row.Name = QStringLiteral("P");
    row.time = kT0.addSecs(k);
    row.values = QStringList{QString::number(k)};
    return {row};
}

QList<int> cycles(int from, int to)
{
    QList<int> out;
    for (int k = from; k <= to; ++k)
        out << k;
    return out;
}

} // namespace

class TstOnLineStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lockedDatabaseLosesNoCycle();
    void fullBacklogGivesUpAndReportsOnce();
    void projectRows_data();
    void projectRows();
    void finishGivesUpWhatWaits();

private:
    OnLineStore::Settings settings() const;
    QList<int> stored();
    QList<Tool::Struct_AuditLog> notifications();

    std::unique_ptr<DatabaseFixture> m_Db;
    QString m_File;
};

void TstOnLineStore::init()
{
    Timing::setSpeedUp(1.0);
    m_Db.reset(new DatabaseFixture(DatabaseFixture::WriteAheadLog)); // as the program opens it
    QVERIFY(m_Db->isReady());
    m_File = m_Db->path;
}

void TstOnLineStore::cleanup()
{
    m_Db.reset();
}

OnLineStore::Settings TstOnLineStore::settings() const
{
    OnLineStore::Settings s;
    s.DatabasePath = m_File;
    s.BusyTimeoutMs = 100;
    s.RetryMs = 50;
    return s;
}

QList<int> TstOnLineStore::stored()
{
    QList<Tool::Struct_ParametersData> rows;
    Tool::getParametersData(rows, QStringLiteral("P"));
    QList<int> out;
    for (const Tool::Struct_ParametersData &r : rows) {
        // The time and the value travel together: cycle k at kT0 + k s.
        if (r.time != kT0.addSecs(r.values.value(0).toInt()))
            out << -1;
        out << r.values.value(0).toInt();
    }
    return out;
}

QList<Tool::Struct_AuditLog> TstOnLineStore::notifications()
{
    QList<Tool::Struct_AuditLog> rows;
    Tool::getAuditLog(rows, QString(), QString(), QString());
    return rows;
}

void TstOnLineStore::lockedDatabaseLosesNoCycle()
{
    OnLineStore store(settings());
    QSignalSpy started(&store, &OnLineStore::Started_signals);
    QSignalSpy status(&store, &OnLineStore::Status_signals);
    store.Start({project()});
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toInt(), int(OnLineStore::Started));
    store.AddCycle(cycle(1));
    store.AddCycle(cycle(2));
    QTRY_COMPARE(stored(), cycles(1, 2));

    DatabaseLock lock;
    QVERIFY2(lock.hold(m_File), "no Python to hold the lock");
    const QDateTime noted = kT0.addSecs(4);
    for (int k = 3; k <= 8; ++k) {
        store.AddCycle(cycle(k));
        if (k == 4)
            store.AddNotification(QStringLiteral("通讯异常"), QStringLiteral("数据获取失败。"), noted);
    }
    QTRY_VERIFY(store.CurrentStatus().Failing);
    QCOMPARE(store.CurrentStatus().Waiting, 6);
    // The wait was reported, with the count of waiting cycles.
    QTRY_VERIFY(!status.isEmpty() && status.last().at(2).toBool() && status.last().at(0).toInt() > 0);
    QCOMPARE(stored(), cycles(1, 2)); // readers are not held up meanwhile

    QVERIFY(lock.release());
    QTRY_COMPARE(stored(), cycles(1, 8)); // every cycle once, in order
    QTRY_VERIFY(!store.CurrentStatus().Failing);
    QCOMPARE(store.CurrentStatus().Waiting, 0);
    QTRY_VERIFY(!status.last().at(2).toBool());
    QCOMPARE(status.last().at(1).toLongLong(), qint64(0));
    QTRY_COMPARE(notifications().size(), 1);
    // Stamped when it happened, not when the lock let it through.
    QCOMPARE(notifications().first().Time, QStringLiteral("2025-03-05 10:00:04"));
    QCOMPARE(notifications().first().Content, QStringLiteral("数据获取失败。"));
}

void TstOnLineStore::fullBacklogGivesUpAndReportsOnce()
{
    OnLineStore::Settings s = settings();
    s.MaxBacklog = 3;
    OnLineStore store(s);
    QSignalSpy started(&store, &OnLineStore::Started_signals);
    QSignalSpy status(&store, &OnLineStore::Status_signals);
    store.Start({project()});
    QTRY_COMPARE(started.count(), 1);

    DatabaseLock lock;
    QVERIFY2(lock.hold(m_File), "no Python to hold the lock");
    for (int k = 1; k <= 8; ++k)
        store.AddCycle(cycle(k));
    QTRY_COMPARE(store.CurrentStatus().GivenUp, qint64(5));
    QCOMPARE(store.CurrentStatus().Waiting, 3);
    QTRY_VERIFY(!status.isEmpty() && status.last().at(1).toLongLong() == 5);

    QVERIFY(lock.release());
    QTRY_COMPARE(stored(), cycles(1, 3));
    QTRY_COMPARE(notifications().size(), 1);
    const Tool::Struct_AuditLog note = notifications().first();
    QCOMPARE(note.Type, QStringLiteral("通讯异常"));
    QCOMPARE(note.Content, QStringLiteral("5个样本未能保存到数据库（2025-03-05 10:00:04.004 至 2025-03-05 10:00:08.004）。"));

    // The database takes rows again: no second report for the same stretch.
    store.AddCycle(cycle(9));
    QTRY_COMPARE(stored(), cycles(1, 3) << 9);
    QCOMPARE(store.CurrentStatus().GivenUp, qint64(5));
    store.Finish();
    QCOMPARE(notifications().size(), 1);
}

void TstOnLineStore::projectRows_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("projects");
    QTest::newRow("lock released") << "lock" << int(OnLineStore::Started) << 2;
    QTest::newRow("run stopped while locked") << "lock+cancel" << int(OnLineStore::Cancelled) << 0;
    QTest::newRow("table missing") << "table" << int(OnLineStore::ProjectsFailed) << 0;
    QTest::newRow("file cannot be opened") << "file" << int(OnLineStore::OpenFailed) << 0;
}

void TstOnLineStore::projectRows()
{
    QFETCH(QString, obstacle);
    QFETCH(int, result);
    QFETCH(int, projects);
    std::atomic<bool> cancel{false};
    OnLineStore::Settings s = settings();
    s.Cancel = &cancel;
    if (obstacle == QLatin1String("file"))
        s.DatabasePath = m_Db->file(QStringLiteral("missing/DAQ.db3"));
    if (obstacle == QLatin1String("table")) {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("drop table Parameters")));
    }
    DatabaseLock lock;
    if (obstacle.startsWith(QLatin1String("lock")))
        QVERIFY2(lock.hold(m_File), "no Python to hold the lock");

    OnLineStore store(s);
    QSignalSpy started(&store, &OnLineStore::Started_signals);
    QSignalSpy status(&store, &OnLineStore::Status_signals);
    store.Start({project(QStringLiteral("A")), project(QStringLiteral("B"))});
    if (obstacle.startsWith(QLatin1String("lock"))) {
        // Waits for the lock (and says so) instead of failing the run.
        QTRY_VERIFY(!status.isEmpty() && status.last().at(2).toBool());
        QTest::qWait(300);
        QVERIFY(started.isEmpty());
        if (obstacle == QLatin1String("lock+cancel"))
            cancel = true;
        else
            QVERIFY(lock.release());
    }
    QTRY_COMPARE(started.count(), 1);
    QCOMPARE(started.first().first().toInt(), result);
    QVERIFY(lock.release());
    if (obstacle != QLatin1String("table")) {
        QSqlQuery q;
        QVERIFY(q.exec(QStringLiteral("select count(*) from Parameters")) && q.next());
        QCOMPARE(q.value(0).toInt(), projects);
    }
}

void TstOnLineStore::finishGivesUpWhatWaits()
{
    OnLineStore store(settings());
    QSignalSpy started(&store, &OnLineStore::Started_signals);
    store.Start({project()});
    QTRY_COMPARE(started.count(), 1);
    DatabaseLock lock;
    QVERIFY2(lock.hold(m_File), "no Python to hold the lock");
    for (int k = 1; k <= 3; ++k)
        store.AddCycle(cycle(k));
    QTRY_VERIFY(store.CurrentStatus().Failing);
    // Closing the run is not held up by the other process for longer than
    // the last short try (100 + 200 ms). The other process keeps its lock
    // until after this: a close that waited for it would not come back at
    // all, so the bound is only the room a busy machine takes.
    QElapsedTimer clock;
    clock.start();
    store.Finish();
    QVERIFY2(clock.elapsed() < 20000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(store.CurrentStatus().GivenUp, qint64(3));
    QCOMPARE(store.CurrentStatus().Waiting, 0);
    QVERIFY(lock.release());
    QVERIFY(stored().isEmpty());
}

QTEST_GUILESS_MAIN(TstOnLineStore)
#include "tst_onlinestore.moc"
