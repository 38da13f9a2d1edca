// The calibration page: the choice of source and reference with the checks
// before a run, the stored project list (newest first, one project chosen at
// a time), viewing, recalculating, deleting and exporting stored channels,
// and a whole calibration started from the page.
#include "BleAvailability.h"
#include "Calibration.h"
#include "CalibrationChannel.h"
#include "CalibrationScan.h"
#include "CalibrationWork.h"
#include "ChannelDataFile.h"
#include "QTableWidgetL.h"
#include "Struct_System.h"

#include "CalibrationTestSupport.h"
#include "MessageSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

Tool::Struct_Collection connected(const QString &serial = QStringLiteral("ARV-0001"))
{
    Tool::Struct_Collection c;
    c.Model = QStringLiteral("Fake");
    c.Serial = serial;
    c.SignalMode = QStringLiteral("网络");
    c.Signal1 = QStringLiteral("127.0.0.1");
    c.Signal2 = QStringLiteral("502");
    c.Rate = QStringLiteral("标准");
    return c;
}

QComboBox *combo(Calibration &p, const char *name)
{
    return p.findChild<QComboBox *>(QLatin1String(name));
}

QStringList items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemData(i).toString();
    return out;
}

void choose(Calibration &p, const char *name, const QString &label)
{
    QComboBox *c = combo(p, name);
    c->setCurrentIndex(c->findData(label));
}

// Clicks an item's check box as the operator does.
void click(Calibration &p, QTreeWidgetItem *item, Qt::CheckState state = Qt::Checked)
{
    item->setCheckState(0, state);
    p.treeItemChanged(item, 0);
}

// A stored CVD channel with Pt100 points at 0, 100 and 200 °C.
Tool::Struct_CalibrationData cvdRow(const QString &project, const QString &number)
{
    Tool::Struct_CalibrationData r = channelRecord(project, number, QStringLiteral("CVD"));
    for (double t : {0.0, 100.0, 200.0}) {
        r.CList << QString::number(t, 'f', 6);
        r.DList << QString::number(pt100(t), 'f', 8);
    }
    return r;
}

bool storeProject(const QString &name, const QStringList &channels, const QList<Tool::Struct_CalibrationData> &rows,
                  const QString &serial = QStringLiteral("ARV-0001"))
{
    Tool::Struct_Calibration p;
    p.TimeName = name;
    p.Model = QStringLiteral("Fake");
    p.Serial = serial;
    p.CHNumber = channels;
    return Tool::saveCalibration(p, rows);
}

class DialogAnswers
{
public:
    explicit DialogAnswers(Calibration::DialogRunner runner) { Calibration::SetDialogRunner(std::move(runner)); }
    ~DialogAnswers() { Calibration::SetDialogRunner(nullptr); }
};

class BleForced
{
public:
    explicit BleForced(bool on)
    {
        BleAvailability::setOverride(on ? BleAvailability::Override::Available
                                        : BleAvailability::Override::Unavailable);
    }
    ~BleForced() { BleAvailability::setOverride(BleAvailability::Override::None); }
};

// Runs a link dialog: a test, then 确定.
int testLink(QDialog &dialog)
{
    auto *scan = qobject_cast<CalibrationScan *>(&dialog);
    if (!scan)
        return QDialog::Rejected;
    scan->Scan_clicked();
    // A test that never ends leaves the dialog refusing 确定: the caller's
    // checks of the link then fail.
    if (!QTest::qWaitFor([&] { return !scan->IsTesting(); }, 20000))
        return QDialog::Rejected;
    scan->OK_clicked();
    return scan->result();
}

} // namespace

class TstCalibration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Timing::setSpeedUp(1000); }

    // The collector box names each collector by model and serial number,
    // and is as wide as its longest entry.
    void collectorBoxNamesModelAndSerial()
    {
        CalibrationDb db;
        Struct_System sys;
        sys.ConnectedCollection = {connected(QStringLiteral("1001")), connected(QStringLiteral("BR77001234"))};
        sys.ConnectedCollection[0].Model = QStringLiteral("Arvel-NTC-32CH");
        sys.ConnectedCollection[1].Model = QStringLiteral("Brenik-Plus-RTD-32CH");
        Calibration p;
        p.SetSystem(&sys);
        p.resize(1148, 600);
        p.show();
        QVERIFY(QTest::qWaitForWindowExposed(&p));
        QComboBox *box = combo(p, "comboBox_Collection");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("Arvel-NTC-32CH_1001"));
        QCOMPARE(box->itemText(1), QStringLiteral("Brenik-Plus-RTD-32CH_BR77001234"));
        QVERIFY(box->width() >= box->fontMetrics().horizontalAdvance(box->itemText(1)));
    }

    // Source and reference choices and the checks before a run, without a
    // Bluetooth LE backend (no reference thermometer offered).
    void sourceAndReferenceChoices()
    {
        CalibrationDb db;
        BleForced ble(false);
        Struct_System sys;
        sys.ConnectedCollection = {connected()};
        MessageSeamRecorder rec;
        Calibration p;
        p.SetSystem(&sys);

        QCOMPARE(combo(p, "comboBox_Field")->currentData().toString(), QStringLiteral("Nurab"));
        QVERIFY(p.FieldLink().Type.isEmpty() && !p.FieldLink().State);
        QCOMPARE(p.CriteriaLink().Type, QStringLiteral("Other"));
        QCOMPARE(items(combo(p, "comboBox_Criteria")), QStringList{"Other"});
        QVERIFY(!p.findChild<QPushButton *>("pushButton_Criteria")->isEnabled());
        QVERIFY(p.findChild<QPushButton *>("pushButton_Field")->isEnabled());
        p.Calibration_clicked();
        QCOMPARE(rec.texts(), QStringList{"温场未连接!"});

        choose(p, "comboBox_Field", "Nurab-R");
        QCOMPARE(items(combo(p, "comboBox_Criteria")), (QStringList{"Nurab-R", "Other"}));
        QCOMPARE(p.CriteriaLink().Type, QStringLiteral("Nurab-R"));

        // A passed link test is lost when the source changes, even back.
        auto *field = new BenchField;
        InstrumentHooks hooks(nullptr, field);
        {
            DialogAnswers answers(testLink);
            p.FieldScan_clicked();
        }
        QVERIFY(p.FieldLink().State);
        QCOMPARE(p.FieldLink().SignalMode, QStringLiteral("串口"));
        choose(p, "comboBox_Field", "Nurab");
        choose(p, "comboBox_Field", "Nurab-R");
        QVERIFY(!p.FieldLink().State);

        choose(p, "comboBox_Field", "Velko");
        QCOMPARE(items(combo(p, "comboBox_Criteria")), QStringList{"Other"});
        QCOMPARE(rec.boxes.size(), 2); // the link test's own result
        p.CriteriaScan_clicked();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("当前标准无需设置通信信息!"));

        choose(p, "comboBox_Field", "Other");
        QVERIFY(p.FieldLink().State);
        QVERIFY(!p.findChild<QPushButton *>("pushButton_Field")->isEnabled());
        QCOMPARE(p.CriteriaLink().Type, QStringLiteral("Other"));
        QVERIFY(p.CheckDevices());
        QCOMPARE(sys.FieldType, QStringLiteral("Other"));
        QCOMPARE(sys.CriteriaType, QStringLiteral("Other"));

        // A new project never takes the time name of a stored one.
        const QDateTime now = QDateTime::currentDateTime();
        for (int s = 0; s < 2; ++s) {
            const QString name = now.addSecs(s).toString("yyyy-MM-dd hh:mm:ss");
            QVERIFY(storeProject(name, {"1"}, {cvdRow(name, "1")}));
        }
        int dialogs = 0;
        DialogAnswers answers([&](QDialog &) { return ++dialogs, int(QDialog::Rejected); });
        p.Calibration_clicked();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("同名校准项目已存在，请稍后再试!"));
        QCOMPARE(dialogs, 0);
        QCOMPARE(storedRow(now.toString("yyyy-MM-dd hh:mm:ss"), "1").CList.size(), 3);
    }

    // A source with typed reference values, and a reference thermometer
    // whose link test failed, are refused; the thermometer is offered only
    // with a Bluetooth LE backend. With no collector connected nothing is
    // checked at all.
    void refusedCombinations()
    {
        CalibrationDb db;
        BleForced ble(true);
        Struct_System sys;
        MessageSeamRecorder rec;
        Calibration p;
        p.SetSystem(&sys);
        p.Calibration_clicked();
        QCOMPARE(rec.texts(), QStringList{"未选择采集器!"});

        auto *thermometer = new ScriptedThermometer;
        thermometer->openOk = false;
        InstrumentHooks hooks(nullptr, new BenchField, thermometer);
        DialogAnswers answers(testLink);
        choose(p, "comboBox_Field", "Velko");
        QCOMPARE(items(combo(p, "comboBox_Criteria")), (QStringList{"Other", "OV Ilvane"}));
        p.FieldScan_clicked();
        QVERIFY(p.FieldLink().State);
        QVERIFY(!p.CheckDevices());
        QCOMPARE(rec.boxes.last().text, QStringLiteral("当前温场不支持标准手动采集!"));

        choose(p, "comboBox_Field", "Other");
        choose(p, "comboBox_Criteria", "OV Ilvane");
        QVERIFY(p.CriteriaLink().State); // ready until a test says not
        QVERIFY(p.findChild<QPushButton *>("pushButton_Criteria")->isEnabled());
        p.CriteriaScan_clicked();
        QVERIFY(!p.CriteriaLink().State);
        QCOMPARE(p.CriteriaLink().SignalMode, QStringLiteral("蓝牙"));
        QVERIFY(!p.CheckDevices());
        QCOMPARE(rec.boxes.last().text, QStringLiteral("标准未连接!"));
    }

    // The stored projects, newest first; one project chosen at a time; the
    // checked channels viewed, recalculated, exported and deleted.
    void projectList()
    {
        CalibrationDb db;
        const QString older = QStringLiteral("2026-01-05 10:00:00");
        const QString newer = QStringLiteral("2026-02-07 11:30:00");
        const QString empty = QStringLiteral("2026-02-08 08:00:00");
        QVERIFY(storeProject(older, {"3", "5", "7"}, {cvdRow(older, "3"), cvdRow(older, "5"), cvdRow(older, "7")}));
        QVERIFY(storeProject(newer, {"1", "2"}, {cvdRow(newer, "1")})); // channel 2's row is missing
        QVERIFY(storeProject(empty, {}, {}));
        Struct_System sys;
        MessageSeamRecorder rec;
        Calibration p;
        p.SetSystem(&sys);
        QTreeWidget *tree = p.Tree();
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(tree->topLevelItem(0)->text(0), empty + "-ARV-0001");
        QTreeWidgetItem *b = tree->topLevelItem(1);
        QTreeWidgetItem *a = tree->topLevelItem(2);
        QCOMPARE(a->childCount(), 3);

        click(p, a->child(1));
        QCOMPARE(a->checkState(0), Qt::PartiallyChecked);
        p.ViewProject();
        QCOMPARE(p.DataTable()->rowCount(), 1);
        QCOMPARE(p.DataTable()->item(0, 0)->text(), QStringLiteral("5"));
        QCOMPARE(p.DataTable()->item(0, 11)->text(), QStringLiteral("0.000000,100.000000,200.000000"));

        // A channel of another project unchecks the first project whole.
        click(p, b->child(0));
        QCOMPARE(a->checkState(0), Qt::Unchecked);
        QCOMPARE(a->child(1)->checkState(0), Qt::Unchecked);
        click(p, b);
        QCOMPARE(b->child(1)->checkState(0), Qt::Checked);
        // A project without channels is a project too.
        click(p, tree->topLevelItem(0));
        QCOMPARE(b->checkState(0), Qt::Unchecked);
        click(p, tree->topLevelItem(0), Qt::Unchecked);
        click(p, b);

        p.ViewProject();
        QCOMPARE(p.DataTable()->rowCount(), 2);
        QCOMPARE(p.DataTable()->item(1, 0)->text(), QStringLiteral("2"));
        QCOMPARE(p.DataTable()->item(1, 1)->text(), QStringLiteral("数据缺失"));

        // A failed recalculation keeps the stored rows and what is shown.
        QVERIFY(CalibrationDb::failSavesOf("1"));
        p.Recalculate();
        QCOMPARE(rec.texts(), QStringList{"数据库保存数据失败！"});
        QCOMPARE(storedRow(newer, "1").A, QStringLiteral("0"));
        QCOMPARE(p.ShownRows()[0].A, QStringLiteral("0"));
        QVERIFY(CalibrationDb::allowSaves());
        p.Recalculate();
        QCOMPARE(rec.boxes.size(), 1);
        const QString a1 = storedRow(newer, "1").A;
        QVERIFY2(std::fabs(a1.toDouble() - 3.9083E-3) < 1e-9, qPrintable(a1));
        QCOMPARE(p.DataTable()->item(0, 4)->text(), a1);
        QVERIFY(storedRow(newer, "2").Name.isEmpty()); // never re-inserted empty

        // The export writes the rows found, in table order.
        const QString file = db.file("coefficients.ini");
        rec.queueFile(file);
        p.ExportIni();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("数据导出成功！"));
        QCOMPARE(rec.fileAsks.last().filter, QStringLiteral("Config Files (*.ini)"));
        QList<QStringList> columns;
        QString error;
        QVERIFY2(ChannelDataFile::readIni(file, columns, &error), qPrintable(error));
        QCOMPARE(columns[0], QStringList{a1});
        QCOMPARE(columns[7], QStringList{"1"});
        QCOMPARE(columns[8], QStringList{"0"});
        {
            QSettings ini(file, QSettings::IniFormat);
            ini.setIniCodec("UTF-8");
            QCOMPARE(ini.value("Standardizer/Name").toStringList(), QStringList{newer});
        }
        // A file that cannot be written is told as such, never as exported.
        rec.queueFile(db.file("DAQ.db3/coefficients.ini")); // a folder that is a file
        p.ExportIni();
        QVERIFY2(rec.boxes.last().text.startsWith(QStringLiteral("文件写入失败")), qPrintable(rec.boxes.last().text));

        p.DeleteProject();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(p.DataTable()->rowCount(), 0);
        QVERIFY(storedRow(newer, "1").Name.isEmpty());
        QList<Tool::Struct_Calibration> left;
        QVERIFY(Tool::getCalibration(left, QString()));
        QCOMPARE(left.size(), 2);
        p.ExportIni();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("请先选择需要导出的通道!"));
        p.DeleteProject();
        QCOMPARE(rec.boxes.last().text, QStringLiteral("请先选择需要删除的项目!"));
        QCOMPARE(storedRow(older, "5").CList.size(), 3);
    }

    // A recalculation that leaves channels unfitted names each with its
    // reason and keeps their coefficients; the others are fitted and stored.
    void recalculationNamesUnfittedChannels()
    {
        CalibrationDb db;
        const QString name = QStringLiteral("2026-03-09 14:00:00");
        Tool::Struct_CalibrationData twoPoints = cvdRow(name, "3");
        twoPoints.CList.removeLast();
        twoPoints.DList.removeLast();
        twoPoints.A = QStringLiteral("3.9E-03");
        Tool::Struct_CalibrationData thermistor = cvdRow(name, "4");
        thermistor.Range = QStringLiteral("R(T)");
        QVERIFY(storeProject(name, {"2", "3", "4"}, {cvdRow(name, "2"), twoPoints, thermistor}));
        Struct_System sys;
        MessageSeamRecorder rec;
        Calibration p;
        p.SetSystem(&sys);
        click(p, p.Tree()->topLevelItem(0));
        p.Recalculate();
        QCOMPARE(rec.texts(), QStringList{"通道 3 未拟合：校准点不足\n通道 4 未拟合：校准点不足"});
        QCOMPARE(storedRow(name, "3").A, QStringLiteral("3.9E-03"));
        QCOMPARE(storedRow(name, "4").A, QStringLiteral("0"));
        QVERIFY(std::fabs(storedRow(name, "2").A.toDouble() - 3.9083E-3) < 1e-9);
    }

    // The menu shows only over a list with a current item, its actions in
    // their order; continuing needs a chosen project of a connected collector.
    void menuAndContinue()
    {
        CalibrationDb db;
        Struct_System sys;
        sys.ConnectedCollection = {connected()};
        int shown = 0;
        QStringList texts;
        Calibration::SetMenuRunner([&](QMenu &menu, const QPoint &) {
            ++shown;
            texts.clear();
            for (QAction *a : menu.actions())
                texts << a->text();
        });
        MessageSeamRecorder rec;
        {
            Calibration p;
            p.SetSystem(&sys);
            p.resize(970, 645);
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            auto menuAt = [&] {
                const QPoint local = p.Tree()->mapTo(&p, p.Tree()->rect().center());
                QContextMenuEvent e(QContextMenuEvent::Mouse, local, p.mapToGlobal(local));
                QApplication::sendEvent(&p, &e);
            };
            menuAt();
            QCOMPARE(shown, 0); // empty list

            QVERIFY(storeProject("2026-01-01 00:00:00", {"1"}, {cvdRow("2026-01-01 00:00:00", "1")}, "OTHER-9"));
            p.RefreshProjects();
            menuAt();
            QCOMPARE(shown, 0); // no current item
            p.Tree()->setCurrentItem(p.Tree()->topLevelItem(0));
            menuAt();
            QCOMPARE(shown, 1);
            QCOMPARE(texts, (QStringList{"查看项目", "删除项目", "重新计算", "继续校准", "Ini导出"}));

            choose(p, "comboBox_Field", "Other");
            p.ContinueProject();
            QCOMPARE(rec.texts(), QStringList{"项目信息异常!"});
            click(p, p.Tree()->topLevelItem(0));
            p.onGrpMenuTriggered(p.Actions()[3]);
            QCOMPARE(rec.boxes.last().text, QStringLiteral("选择的采集器未连接!"));
        }
        Calibration::SetMenuRunner(nullptr);
    }

    // The whole road from the page: a dry block with built-in reference,
    // its link test, the channel dialog reading the collector, the run with
    // three set points, and the fitted coefficients in the database, the
    // collector and the project list.
    void calibrationFromThePage()
    {
        CalibrationDb db;
        Bench bench;
        QList<RunCollector *> collectors;
        SetCollectionFactoryHook([&](const QString &) {
            auto *c = new RunCollector(&bench);
            c->reportedRanges = QStringList{"CVD", "PT"};
            collectors << c;
            return c;
        });
        CalibrationInstruments::SetFieldFactoryHook([&](const QString &) { return new BenchField(&bench); });

        Struct_System sys;
        sys.ConnectedCollection = {connected("ARV-0009"), connected()};
        MessageSeamRecorder rec;
        Calibration p;
        p.SetSystem(&sys);
        combo(p, "comboBox_Collection")->setCurrentIndex(1);
        choose(p, "comboBox_Field", "Velko-R");
        QStringList seen;
        QString pointColor;
        DialogAnswers answers([&](QDialog &dialog) -> int {
            seen << dialog.metaObject()->className();
            if (qobject_cast<CalibrationScan *>(&dialog))
                return testLink(dialog);
            if (auto *channel = qobject_cast<CalibrationChannel *>(&dialog)) {
                if (!QTest::qWaitFor([&] { return !channel->IsBusy(); }, 20000))
                    return QDialog::Rejected;
                QCoreApplication::sendPostedEvents();
                QTableWidgetL::CellCheckBox(channel->Table(), 0, 0)->setChecked(true);
                channel->findChild<QLineEdit *>("lineEdit_Delay")->setText("0");
                const char *names[] = {"lineEdit_Temp1", "lineEdit_Temp2", "lineEdit_Temp3", "lineEdit_Temp4"};
                const QStringList temps{"0", "100", "200", ""};
                for (int k = 0; k < 4; ++k)
                    channel->findChild<QLineEdit *>(names[k])->setText(temps[k]);
                channel->Next_clicked();
                return channel->result();
            }
            auto *work = qobject_cast<CalibrationWork *>(&dialog);
            if (!QTest::qWaitFor([&] { return !work->IsBusy() && !work->IsRunning(); }, 20000))
                return QDialog::Rejected; // the caller then finds no project
            QCoreApplication::sendPostedEvents();
            auto *dots = work->findChild<QTableWidget *>("tableWidget_Dot");
            pointColor = dots->item(2, 0)->foreground().color().name();
            work->close();
            return QDialog::Accepted;
        });
        p.FieldScan_clicked();
        QVERIFY(p.FieldLink().State);
        p.findChild<QPushButton *>("pushButton_Calibration")->click();
        QCOMPARE(seen, (QStringList{"CalibrationScan", "CalibrationChannel", "CalibrationWork"}));
        QCOMPARE(pointColor, QStringLiteral("#00ff00"));
        QCOMPARE(rec.texts(), QStringList{"测试成功！"});
        QCOMPARE(sys.Serial, QStringLiteral("ARV-0001"));

        QCOMPARE(p.Tree()->topLevelItemCount(), 1);
        QCOMPARE(p.Projects()[0].CHNumber, QStringList{"1"});
        const Tool::Struct_CalibrationData row = storedRow(p.Projects()[0].TimeName, "1");
        QVERIFY2(std::fabs(row.A.toDouble() - 3.9083E-3) < 1e-9, qPrintable(row.A));
        QCOMPARE(row.Offset_M, QStringLiteral("1.00"));

        SetCollectionFactoryHook(nullptr);
        CalibrationInstruments::SetFieldFactoryHook(nullptr);
    }
};

QTEST_MAIN(TstCalibration)
#include "tst_calibration.moc"
