// The calibration channel and point dialog: the collector's channels read in
// a worker, only calibratable functions offered, the set points and the
// stability delay checked before a run and kept as defaults, and a continued
// project shown from its stored rows.
#include "CalibrationChannel.h"
#include "QTableWidgetL.h"
#include "QWaiting.h"
#include "Struct_System.h"

#include "CalibrationRunSupport.h"
#include "MessageSeam.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cstring>

namespace {

const QString kProject = QStringLiteral("2026-03-02 09:30:00");

void prepare(Struct_System &sys, const QString &field, const QStringList &channels = {})
{
    sys.FieldType = field;
    sys.CriteriaType = field == CalibrationLabels::Other ? CalibrationLabels::Other : CalibrationLabels::DryR;
    sys.TimeName = kProject;
    sys.Model = QStringLiteral("Fake");
    sys.Serial = QStringLiteral("ARV-0002");
    sys.CHNumber = channels;
    Tool::Struct_Collection c;
    c.Model = sys.Model;
    c.Serial = sys.Serial;
    c.SignalMode = QStringLiteral("网络");
    c.Signal1 = QStringLiteral("127.0.0.1");
    c.Signal2 = QStringLiteral("502");
    c.Rate = QStringLiteral("标准");
    sys.CalibrationCollection = c;
}

QCheckBox *box(CalibrationChannel &d, int row)
{
    return QTableWidgetL::CellCheckBox(d.Table(), row, 0);
}

QLineEdit *edit(CalibrationChannel &d, const char *name)
{
    return d.findChild<QLineEdit *>(QLatin1String(name));
}

QString setting(const QString &name)
{
    QString v;
    Tool::getSystemSet(name, v);
    return v;
}

bool waitRead(CalibrationChannel &d)
{
    const bool idle = QTest::qWaitFor([&] { return !d.IsBusy(); }, 20000);
    QCoreApplication::sendPostedEvents();
    return idle;
}

quint32 bits(float value)
{
    quint32 out;
    std::memcpy(&out, &value, sizeof out);
    return out;
}

} // namespace

class TstCalibrationChannel : public QObject
{
    Q_OBJECT

private slots:
    // A new project: the worker reads the channels and their coefficients
    // under the wait overlay (the dialog cannot be left meanwhile); only the
    // fitted functions can be chosen, "全选" leaves the others; "下一步"
    // without a source hands the chosen rows over and no set points.
    void newProjectReadsAndChooses()
    {
        CalibrationDb db;
        auto *collector = new RunCollector;
        collector->reportedRanges = QStringList{"CVD", "PT", "ITS90", "R(T)"};
        collector->holdChannels = true;
        InstrumentHooks hooks(collector);
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other);
        sys.CalibrationDelay = 7;

        MessageSeamRecorder rec;
        CalibrationChannel d;
        d.SetSystem(&sys);
        QVERIFY(d.IsBusy());
        QVERIFY(d.findChild<QWaiting *>());
        d.reject();
        QCOMPARE(rec.texts(), QStringList{"设备通信中，请稍等！"});
        collector->holdChannels = false;
        QVERIFY(waitRead(d));
        QVERIFY(!d.findChild<QWaiting *>());
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(!collector->IsOpen());

        QCOMPARE(d.Table()->rowCount(), 4);
        QCOMPARE(d.Table()->item(1, 2)->text(), QStringLiteral("2"));
        QCOMPARE(d.Table()->item(1, 4)->text(), QStringLiteral("PT"));
        const QList<bool> enabled{true, false, true, true};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(box(d, i)->isEnabled(), enabled[i]);
            QVERIFY(!box(d, i)->isChecked());
        }
        QCOMPARE(d.Rows()[0].A, QStringLiteral("1.0"));
        QCOMPARE(d.Rows()[0].Offset_M, QStringLiteral("1.00"));
        QCOMPARE(d.Rows()[0].Name, kProject);
        QVERIFY(d.Rows()[0].CList.isEmpty());
        QVERIFY(!edit(d, "lineEdit_Delay")->isEnabled() && !edit(d, "lineEdit_Temp1")->isEnabled());

        auto *all = d.findChild<QPushButton *>("pushButton_All");
        all->click();
        QCOMPARE(all->text(), QStringLiteral("取消全选"));
        QVERIFY(box(d, 0)->isChecked() && !box(d, 1)->isChecked() && box(d, 3)->isChecked());
        all->click();
        QVERIFY(!box(d, 0)->isChecked());
        d.Next_clicked();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("请先选择通道！"));

        box(d, 3)->setChecked(true);
        box(d, 0)->setChecked(true);
        d.Next_clicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(sys.CHNumber, (QStringList{"1", "4"}));
        QCOMPARE(sys.CalibrationData.size(), 2);
        QCOMPARE(sys.CalibrationData[1].Range, QStringLiteral("R(T)"));
        QVERIFY(sys.CalibrationTemp.isEmpty());
        QCOMPARE(sys.CalibrationDelay, 7);

        const QString info = d.findChild<QPlainTextEdit *>()->toPlainText();
        QVERIFY(info.contains(QStringLiteral("序列号:ARV-0002")));
        QVERIFY(info.contains(QStringLiteral("CVD校准不能少于3个温度点")));
    }

    // What a failed read leaves: the driver's own word, or the read failure
    // with every channel listed. Channels whose coefficients never came are
    // shown as missing and cannot be chosen: a run would write the blank
    // coefficients, gain 1 and offset 0 over the collector's own.
    void failedReads_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("rows");
        QTest::newRow("open") << "open" << "Open Error" << 0;
        QTest::newRow("channels") << "channels" << "参数获取失败！" << 0;
        QTest::newRow("coefficients of channel 3") << "parameter" << "参数获取失败！" << 4;
    }
    void failedReads()
    {
        QFETCH(QString, failAt);
        QFETCH(QString, message);
        QFETCH(int, rows);
        CalibrationDb db;
        auto *collector = new RunCollector;
        collector->reportedRanges = QStringList{"CVD", "CVD", "CVD", "CVD"};
        collector->failedOpens = failAt == "open" ? -1 : 0;
        collector->channelsOk = failAt != "channels";
        collector->failParameterOf = failAt == "parameter" ? 3 : 0;
        InstrumentHooks hooks(collector);
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other);
        MessageSeamRecorder rec;
        CalibrationChannel d;
        d.SetSystem(&sys);
        QVERIFY(waitRead(d));
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(d.Table()->rowCount(), rows);
        QVERIFY(!collector->IsOpen());
        if (!rows)
            return;
        QCOMPARE(d.Rows()[1].A, QStringLiteral("2.0"));
        for (int i = 0; i < rows; ++i) {
            const bool read = i < 2;
            QCOMPARE(box(d, i)->isEnabled(), read);
            QCOMPARE(d.Table()->item(i, 2)->text(), QString::number(i + 1));
            QCOMPARE(d.Table()->item(i, 3)->text(), read ? QStringLiteral("铂电阻") : QStringLiteral("数据缺失"));
        }
        d.findChild<QPushButton *>("pushButton_All")->click();
        QVERIFY(!box(d, 2)->isChecked() && !box(d, 3)->isChecked());
        // Even a box ticked by other means hands over only what was read.
        box(d, 3)->setChecked(true);
        d.Next_clicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(sys.CHNumber, (QStringList{"1", "2"}));
        QCOMPARE(sys.CalibrationData.size(), 2);
        QCOMPARE(sys.CalibrationData[1].A, QStringLiteral("2.0"));
    }

    // Gain and offset travel from the read through the project rows into the
    // run's write-back with every bit of the collector's float: a register
    // the calibration does not fit is written back as it was.
    void gainAndOffsetReachTheRunUnrounded_data()
    {
        QTest::addColumn<float>("gain");
        QTest::addColumn<float>("offset");
        QTest::newRow("seven digits") << 1.0000123f << -0.0123456789f;
        QTest::newRow("two decimals") << 1.5f << -0.25f;
        QTest::newRow("large and small") << 1234.5678f << 3.0e-7f;
    }
    void gainAndOffsetReachTheRunUnrounded()
    {
        QFETCH(float, gain);
        QFETCH(float, offset);
        Timing::setSpeedUp(1000);
        struct Restore
        {
            ~Restore() { Timing::setSpeedUp(1); }
        } restore;
        CalibrationDb db;
        Struct_System sys;
        prepare(sys, CalibrationLabels::DryR);
        {
            auto *collector = new RunCollector;
            collector->reportedRanges = QStringList{"CVD"};
            collector->gain = gain;
            collector->offset = offset;
            InstrumentHooks hooks(collector);
            MessageSeamRecorder rec;
            CalibrationChannel d;
            d.SetSystem(&sys);
            QVERIFY(waitRead(d));
            box(d, 0)->setChecked(true);
            edit(d, "lineEdit_Delay")->setText("0");
            edit(d, "lineEdit_Temp1")->setText("0");
            edit(d, "lineEdit_Temp2")->setText("100");
            edit(d, "lineEdit_Temp3")->setText("200");
            d.Next_clicked();
            QCOMPARE(d.result(), int(QDialog::Accepted));
        }
        QCOMPARE(sys.CalibrationData.size(), 1);
        QCOMPARE(bits(sys.CalibrationData[0].Offset_M.toFloat()), bits(gain));
        QCOMPARE(bits(sys.CalibrationData[0].Offset_B.toFloat()), bits(offset));

        Bench bench;
        auto *collector = new RunCollector(&bench);
        InstrumentHooks hooks(collector, new BenchField(&bench));
        CalibrationRun run;
        RunReports rep(run);
        QCOMPARE(run.SetSystem(&sys), QString());
        run.Start();
        QVERIFY(waitIdle(run));
        QVERIFY2(rep.boxes.isEmpty(), qPrintable(rep.boxes.join("|")));
        QCOMPARE(collector->parameterWrites.size(), 1);
        QCOMPARE(bits(collector->parameterWrites[0].MX_B_M), bits(gain));
        QCOMPARE(bits(collector->parameterWrites[0].MX_B_B), bits(offset));
    }

    // With a source: the delay and the set points up to the first gap, each
    // a number; the texts shown are the next dialog's defaults, also after a
    // cancel, and a delay of 2.9 minutes runs as 2.
    // What the operator can type: whole minutes, 0 included, no leading zero.
    void delayTakesWholeMinutes()
    {
        CalibrationDb db;
        InstrumentHooks hooks(new RunCollector);
        CalibrationChannel d;
        const QList<QPair<QString, QString>> typed{{"0", "0"}, {"5", "5"}, {"15", "15"},
                                                   {"05", "0"}, {"-1", "1"}, {"1.5", "15"}};
        for (const auto &t : typed) {
            edit(d, "lineEdit_Delay")->clear();
            QTest::keyClicks(edit(d, "lineEdit_Delay"), t.first);
            QCOMPARE(edit(d, "lineEdit_Delay")->text(), t.second);
        }
    }

    void setPointsAndDelay()
    {
        CalibrationDb db;
        {
            auto *collector = new RunCollector;
            collector->reportedRanges = QStringList{"CVD"};
            InstrumentHooks hooks(collector);
            Struct_System sys;
            prepare(sys, CalibrationLabels::DryR);
            MessageSeamRecorder rec;
            CalibrationChannel d;
            QCOMPARE(edit(d, "lineEdit_Delay")->text(), QString()); // fresh settings
            QCOMPARE(edit(d, "lineEdit_Temp1")->text(), QString());
            d.SetSystem(&sys);
            QVERIFY(waitRead(d));
            box(d, 0)->setChecked(true);

            d.Next_clicked();
            edit(d, "lineEdit_Delay")->setText("2.9");
            d.Next_clicked();
            edit(d, "lineEdit_Temp1")->setText("20");
            edit(d, "lineEdit_Temp2")->setText("1-2");
            d.Next_clicked();
            edit(d, "lineEdit_Temp2")->clear();
            edit(d, "lineEdit_Temp3")->setText("40");
            edit(d, "lineEdit_Delay")->setText("abc");
            d.Next_clicked();
            QCOMPARE(rec.texts(), (QStringList{"稳定延时未设置！", "校准温度未设置！", "校准温度格式错误：1-2",
                                               "稳定延时格式错误：abc"}));
            QVERIFY(d.result() != QDialog::Accepted);

            edit(d, "lineEdit_Delay")->setText("2.9");
            d.Next_clicked();
            QCOMPARE(d.result(), int(QDialog::Accepted));
            QCOMPARE(sys.CalibrationTemp, QStringList{"20"});
            QCOMPARE(sys.CalibrationDelay, 2);
        }
        QCOMPARE(setting("CalibrationDelay"), QStringLiteral("2.9"));
        QCOMPARE(setting("CalibrationTemp"), QStringLiteral("20"));

        // The next dialog starts from them; a cancel still stores what it shows.
        {
            InstrumentHooks hooks(new RunCollector);
            Struct_System sys;
            prepare(sys, CalibrationLabels::DryR);
            MessageSeamRecorder rec;
            CalibrationChannel d;
            QCOMPARE(edit(d, "lineEdit_Delay")->text(), QStringLiteral("2.9"));
            QCOMPARE(edit(d, "lineEdit_Temp1")->text(), QStringLiteral("20"));
            d.SetSystem(&sys);
            QVERIFY(waitRead(d));
            edit(d, "lineEdit_Temp2")->setText("-30.5");
            d.reject();
        }
        QCOMPARE(setting("CalibrationTemp"), QStringLiteral("20,-30.5"));
    }

    // A continued project lists its stored rows, chosen and locked, without
    // asking the collector; a row missing from the database is shown as
    // missing and left out of the run, while the project keeps its channels.
    void continuedProject()
    {
        CalibrationDb db;
        Tool::Struct_CalibrationData one = channelRecord(kProject, "1", "CVD");
        one.CList = QStringList{"0.000000"};
        one.DList = QStringList{"100.00000000"};
        Tool::Struct_CalibrationData three = channelRecord(kProject, "3", "ITS90");
        QVERIFY(Tool::addCalibrationData(one) && Tool::addCalibrationData(three));
        auto *collector = new RunCollector;
        InstrumentHooks hooks(collector);
        Struct_System sys;
        prepare(sys, CalibrationLabels::Other, {"1", "2", "3"});

        MessageSeamRecorder rec;
        CalibrationChannel d;
        d.SetSystem(&sys);
        QVERIFY(!d.IsBusy());
        QCOMPARE(collector->opens.load(), 0);
        QCOMPARE(d.Table()->rowCount(), 3);
        for (int i : {0, 2})
            QVERIFY(box(d, i)->isChecked() && !box(d, i)->isEnabled());
        QVERIFY(!box(d, 1)->isChecked() && !box(d, 1)->isEnabled());
        QCOMPARE(d.Table()->item(1, 2)->text(), QStringLiteral("2"));
        QCOMPARE(d.Table()->item(1, 3)->text(), QStringLiteral("数据缺失"));

        d.Next_clicked();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(sys.CHNumber, (QStringList{"1", "2", "3"}));
        QCOMPARE(sys.CalibrationData.size(), 2);
        QCOMPARE(sys.CalibrationData[0].CList, one.CList);
        QCOMPARE(sys.CalibrationData[1].Number, QStringLiteral("3"));
        QVERIFY(rec.boxes.isEmpty());
    }
};

QTEST_MAIN(TstCalibrationChannel)
#include "tst_calibrationchannel.moc"
