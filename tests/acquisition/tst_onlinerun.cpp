// The online run's engine on its own, in a process without any window: the
// order in which the dialog drives it (set-up, start, display ticks, end) is
// enough to sample, store and check limits.
#include "AcquisitionClock.h"
#include "DatabaseFixture.h"
#include "ModelRegistry.h"
#include "OnLineRun.h"
#include "Struct_System.h"
#include "Timing.h"

#include "tst_online_fake.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

class TstOnLineRun : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Modest: a cycle late by half an interval skips a grid point, and a
        // loaded machine must not make this run lose one.
        Timing::setSpeedUp(4.0);
        SetCollectionFactoryHook([](const QString &model) -> Collection * {
            return model == QLatin1String("Fake") ? new FakeCollector(2) : nullptr;
        });
    }
    void cleanup()
    {
        SetCollectionFactoryHook(nullptr);
        AcquisitionClock::setWallOrigin(QDateTime());
        Timing::setSpeedUp(1.0);
    }

    void runsWithoutAWindow()
    {
        DatabaseFixture db(DatabaseFixture::WriteAheadLog);
        QVERIFY(db.isReady());
        AcquisitionClock::setWallOrigin(QDateTime::fromString("2025-03-05 09:59:59.500", "yyyy-MM-dd hh:mm:ss.zzz"));

        Tool::Struct_Collection collector;
        collector.Model = QStringLiteral("Fake");
        collector.Serial = QStringLiteral("FK00000001");
        collector.Rate = QStringLiteral("标准");
        collector.Interval = 1.0;
        collector.CHSerial = FakeCollector::numbers(2);
        collector.CHUnit = QStringList{QStringLiteral("℃"), QStringLiteral("℃")};
        Struct_System system;
        system.ProjectCollection = {collector};
        system.ProjectName = QStringList{QStringLiteral("Bare")};
        system.StartTime = QStringLiteral("2025-03-05 10:00:00");
        system.EndTime = QStringLiteral("2025-03-05 10:00:02");
        for (int k = 0; k < 2; ++k) {
            Struct_ParametersChannel c;
            c.DeviceIndex = 0;
            c.ProjectIndex = 0;
            c.Channel = collector.CHSerial.at(k);
            c.Unit = c.DisplayUnit = collector.CHUnit.at(k);
            c.HighEnable = k == 0;
            c.High = 150;
            system.ProjectChannel << c;
        }

        OnLineRun run;
        QCOMPARE(run.SetSystem(&system), QString());
        QCOMPARE(run.ProjectChannelList().size(), 1);

        QList<Struct_OnLineData> shown;
        QTimer tick;
        connect(&tick, &QTimer::timeout, &run, [&] { shown += run.Tick(); });
        QSignalSpy setup(&run, &OnLineRun::SetDialog_signals);
        QSignalSpy started(&run, &OnLineRun::Started_signals);
        QSignalSpy finished(&run, &OnLineRun::Finished_signals);
        connect(&run, &OnLineRun::SetDialog_signals, &run, [&](bool ok) {
            if (ok)
                run.Begin();
        }, Qt::QueuedConnection);
        tick.start(20);
        run.StartSetup();

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        shown += run.Tick();
        QCOMPARE(setup.count(), 1);
        QCOMPARE(setup.first().at(0).toBool(), true);
        QCOMPARE(started.count(), 1);
        QCOMPARE(started.first().at(0).toInt(), int(OnLineStore::Started));

        // Three grid points from 10:00:00 to 10:00:02, every scan shown once
        // and on its own channels (scan s reads s * 100 + channel).
        QCOMPARE(shown.size(), 3);
        for (int s = 0; s < 3; ++s)
            QCOMPARE(shown.at(s).Data, (QList<QList<double>>{{(s + 1) * 100.0 + 1, (s + 1) * 100.0 + 2}}));
        QTRY_COMPARE(DatabaseFixture::column("select count(*) from ParametersData where Name = 'Bare'"),
                     QStringList{"3"});
        QCOMPARE(DatabaseFixture::column("select count(*) from Parameters where Name = 'Bare'"), QStringList{"1"});
        // The first scan over the upper limit is reported.
        QTRY_VERIFY(!DatabaseFixture::column("select Content from AuditLog where Type = '上限通知'").isEmpty());
        QCOMPARE(DatabaseFixture::column("select Content from AuditLog where Type = '上限通知'").first(),
                 QStringLiteral("1-1 高于上限:201.000"));
    }
};

QTEST_GUILESS_MAIN(TstOnLineRun)
#include "tst_onlinerun.moc"
