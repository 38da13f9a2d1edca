// An online run over a simulated Hestra L card cage: the cage scans only
// between "REAL:STAT 1" and "REAL:STAT 0", and every reopen stops its scan,
// so a run that loses its link must start the scan again after the reopen
// (SetCollect is repeated) or every later scan fails. The link is cut in
// the middle of a scan reply; the run reopens after its pause and goes on
// storing complete samples.
#include "AcquisitionClock.h"
#include "Collection.h"
#include "DatabaseFixture.h"
#include "MessageSeam.h"
#include "ModelRegistry.h"
#include "ParametersOnLine.h"
#include "SimHestraL.h"
#include "SimText.h"
#include "Struct_Channel.h"
#include "Struct_System.h"
#include "Timing.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QStringList notifications()
{
    QList<Tool::Struct_AuditLog> rows;
    Tool::getAuditLog(rows, QString(), QString(), QString());
    QStringList out;
    for (const Tool::Struct_AuditLog &r : rows)
        if (r.Type == QStringLiteral("通讯异常"))
            out << r.Content;
    return out;
}

} // namespace

class TstOnLineCage : public QObject
{
    Q_OBJECT
private slots:
    void scansAgainAfterTheReopen();
};

void TstOnLineCage::scansAgainAfterTheReopen()
{
    Timing::setSpeedUp(20.0);
    const QString oldDir = QDir::currentPath();
    QTemporaryDir dir;
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        DatabaseFixture db(DatabaseFixture::WriteAheadLog, dir.path());
        QVERIFY(db.isReady());
        MessageSeamRecorder boxes;

        SimTextServer sim(QStringLiteral("Hestra-L"));
        sim.hestra()->setSlots({0, -1, 2});
        QVERIFY(sim.startTcp());
        // What the connection test of the collector list page records.
        Tool::Struct_Collection record;
        record.Model = QStringLiteral("Hestra-L");
        record.Rate = QStringLiteral("标准");
        record.Interval = 1.0;
        record.SignalMode = QStringLiteral("网络");
        record.Signal1 = QStringLiteral("127.0.0.1");
        record.Signal2 = QString::number(sim.port());
        {
            std::unique_ptr<Collection> probe(CreateCollection(record.Model));
            QVERIFY(probe->Open(record.SignalMode, record.Signal1, record.Signal2, record.Serial));
            QList<Struct_Channel> channels;
            QVERIFY(probe->GetChannels(channels));
            QCOMPARE(channels.size(), 16);
            for (const Struct_Channel &c : channels) {
                record.CHSerial << QString::number(c.channel);
                record.CHUnit << c.Unit;
            }
            QVERIFY(probe->Close());
        }

        Struct_System system;
        system.DataAccuracy = 2;
        system.AcquisitionMode = QStringLiteral("在线");
        system.ProjectCollection = {record};
        system.ProjectName = QStringList{QStringLiteral("cage")};
        AcquisitionClock::setWallOrigin(at("2025-03-05 09:59:59.500"));
        system.StartTime = QStringLiteral("2025-03-05 10:00:00");
        system.EndTime = QStringLiteral("2025-03-05 10:01:00");
        for (int k = 0; k < record.CHSerial.size(); ++k) {
            Struct_ParametersChannel c;
            c.DeviceIndex = 0;
            c.ProjectIndex = 0;
            c.Channel = record.CHSerial[k];
            c.Unit = c.DisplayUnit = record.CHUnit[k];
            system.ProjectChannel << c;
        }
        sim.clearRequests();

        std::unique_ptr<ParametersOnLine> dialog(new ParametersOnLine);
        dialog->SetSystem(&system);
        dialog->show();
        auto samples = [] {
            QList<Tool::Struct_ParametersData> rows;
            Tool::getParametersData(rows, QStringLiteral("cage"));
            return rows;
        };
        QTRY_VERIFY_WITH_TIMEOUT(samples().size() >= 2, 20000);
        const QDateTime cutAt = AcquisitionClock::now();
        sim.injectFault(SimFault::closeMidReply().onCommand("DATA?"));
        // Samples again after the reopen.
        QTRY_VERIFY_WITH_TIMEOUT(!samples().isEmpty() && samples().last().time > cutAt.addSecs(26), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(dialog->findChild<QPushButton *>(QStringLiteral("pushButton_OK"))->text(),
                                  QStringLiteral("结束"), 60000);
        dialog.reset();   // joins the run's workers
        QCOMPARE(notifications(), (QStringList{"数据获取失败。", "设备重新连接。", "设备连接成功。"}));

        // The scan was started at the set-up and again after the reopen.
        const QStringList lines = QString::fromLatin1(sim.requests().join()).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.filter(QStringLiteral("REAL:STAT 1")).size(), 2);
        QVERIFY(lines.filter(QStringLiteral("REAL:STAT 0")).size() >= 3);   // set-up, reopen, end
        const QList<Tool::Struct_ParametersData> rows = samples();
        QVERIFY(rows.size() >= 5);
        for (int k = 1; k < rows.size(); ++k) {
            QVERIFY(rows[k - 1].time < rows[k].time);
            QCOMPARE(rows[k].values.size(), 16);
        }
        // Values in the order of the project's channels: input 1 of board 1
        // reads 21.1 °C, input 8 of board 3 a thermocouple voltage.
        QCOMPARE(rows.last().values.first().toDouble(), sim.hestra()->reported(1, 1));
        QCOMPARE(rows.last().values.last().toDouble(), sim.hestra()->reported(3, 8));
    }
    AcquisitionClock::setWallOrigin(QDateTime());
    Timing::setSpeedUp(1.0);
    QDir::setCurrent(oldDir);
}

QTEST_MAIN(TstOnLineCage)
#include "tst_onlinecage.moc"
