// The report page, its options dialog and the merge dialog, offscreen on a
// real database file.
#include <QtTest>

#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableWidget>
#include <QVBoxLayout>

#include "InterfaceLanguage.h"
#include "MessageSeam.h"
#include "PageFixture.h"
#include "QCustomPlotL.h"
#include "QTableWidgetL.h"
#include "QWaiting.h"
#include "VerificationMerge.h"
#include "VerificationReportExport.h"
#include "WindowFit.h"
#include "XlsxTestSupport.h"

using namespace ReportFixture;
using namespace PageFixture;

namespace {

QStringList storedNames(const QString &sql)
{
    // Query results come back as a list of strings, so a count is compared as text such as "0".
    return DatabaseFixture::column(sql);
}

} // namespace

class TestVerificationReport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listAndFilter();
    void textsFitInBothLanguages_data();
    void textsFitInBothLanguages();
    void checkMarks();
    void viewProject();
    void viewKeepsThePreviousProject();
    void deleteProject();
    void simpleExport();
    void rangeExportAfterMerge();
    void reportRun_data();
    void reportRun();
    void reportFailures();
    void optionChecks_data();
    void optionChecks();
    void optionDefaults();
    void mergeProjects();
    void mergeRefusals();

private:
    Struct_System m_System;
};

void TestVerificationReport::init()
{
    m_System.DataAccuracy = 2;
    m_System.Switch_ExportADvanced = true;
    m_System.Version = "V2.0.17";
    // An empty runner is set before and after each test. A runner from one test, whose lambda may
    // refer to that test's locals, never reaches the next test.
    VerificationReport::SetDialogRunner({});
}

void TestVerificationReport::cleanup()
{
    VerificationReport::SetDialogRunner({});
}

void TestVerificationReport::listAndFilter()
{
    // Each test opens its own database fixture, so projects stored by one test are not seen by
    // another.
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    {
        // On an empty database the tree has no entries, and a context-menu event does not show the
        // menu.
        VerificationReport page;
        page.SetSystem(&m_System);
        QCOMPARE(tree(page)->topLevelItemCount(), 0);
        QCOMPARE(tree(page)->headerItem()->text(0), QStringLiteral("项目列表"));
        QContextMenuEvent event(QContextMenuEvent::Mouse, tree(page)->geometry().center());
        QApplication::sendEvent(&page, &event);
        QVERIFY(!page.findChild<QMenu *>()->isVisible());
    }
    // The names hold a percent sign, a quote and an equals sign, so the filter is exercised with
    // characters that carry meaning in SQL.
    for (const char *name : {"A", "B'q", "C=1", "50%"})
        QVERIFY(Tool::addParameters(project(QString::fromUtf8(name), labels(2), {"℃", "℃"})));
    VerificationReport page;
    page.SetSystem(&m_System);
    // Newest stored first.
    QCOMPARE(tree(page)->topLevelItemCount(), 4);
    // A top-level entry reads the start time, two spaces, then the project name. Its children are
    // the channel labels.
    QCOMPARE(tree(page)->topLevelItem(0)->text(0), QStringLiteral("2024-03-01 10:00:00  50%"));
    QCOMPARE(tree(page)->topLevelItem(3)->child(1)->text(0), QStringLiteral("1-2"));
    // For each filter text, the expected names are listed in the page's order. "%" keeps all four,
    // a quote or an equals sign keeps only the name holding it, and an unmatched text empties both
    // the list and the tree.
    const QList<QPair<QString, QStringList>> filters = {{"%", {"50%", "C=1", "B'q", "A"}},
                                                        {"'", {"B'q"}},
                                                        {"=", {"C=1"}},
                                                        {"zz", {}}};
    for (const auto &f : filters) {
        page.QueryProject(f.first);
        QStringList names;
        for (const auto &p : page.Projects())
            names << p.Name;
        QCOMPARE(names, f.second);
        QCOMPARE(tree(page)->topLevelItemCount(), f.second.size());
    }
    // The menu opens over the tree once a project is current.
    page.QueryProject("");
    page.show();
    tree(page)->setCurrentItem(tree(page)->topLevelItem(0));
    // The event carries a position in page coordinates plus a global position, because it is sent
    // to the page rather than to the tree.
    QContextMenuEvent event(QContextMenuEvent::Mouse, tree(page)->mapTo(&page, tree(page)->rect().center()),
                            tree(page)->mapToGlobal(tree(page)->rect().center()));
    QApplication::sendEvent(&page, &event);
    QMenu *menu = page.findChild<QMenu *>();
    QTRY_VERIFY(menu->isVisible());
    QStringList texts;
    for (QAction *a : menu->actions())
        texts << a->text();
    // The action texts and their order are what trigger() looks up by name in later tests.
    QCOMPARE(texts, (QStringList{"查看项目", "简单导出", "删除项目", "项目合并"}));
    menu->hide();
}

void TestVerificationReport::textsFitInBothLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese") << "zh";
    QTest::newRow("English") << "en";
}

// At the main window's size the tool buttons show their captions whole,
// and projects started at the same time are told apart by their names.
void TestVerificationReport::textsFitInBothLanguages()
{
    QFETCH(QString, language);
    InterfaceLanguage tr(language);
    QVERIFY(tr.IsLoaded());
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    for (const char *name : {"Arvel-Run-Chamber-1", "Arvel-Run-Chamber-2"})
        QVERIFY(Tool::addParameters(project(QString::fromUtf8(name), labels(2), {"℃", "℃"})));
    // The available width is set to 1920 only while the page is built and shown, then reset to 0
    // so later tests do not inherit it.
    WindowFit::SetAvailableWidth(1920);
    // Built alone, then placed in a window of a larger font, as the main
    // window does with its pages.
    auto *built = new VerificationReport;
    VerificationReport &page = *built;
    page.SetSystem(&m_System);
    QWidget window;
    // The window uses a 14-point font, as the main window does, so the captions are measured at
    // the larger size.
    window.setFont(QFont(window.font().family(), 14));
    (new QVBoxLayout(&window))->addWidget(built);
    window.resize(1170, 640);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WindowFit::SetAvailableWidth(0);

    // A caption may run over several lines. Each line must be narrower than its button, or part of
    // it would be cut off.
    for (const char *name : {"toolButton_TimeOut", "toolButton_CalibrationReport"}) {
        auto *button = child<QToolButton>(page, name);
        for (const QString &line : button->text().split(QLatin1Char('\n')))
            QVERIFY2(button->fontMetrics().horizontalAdvance(line) < button->width(),
                     qPrintable(QStringLiteral("%1: %2 px").arg(line).arg(button->width())));
    }
    QTreeWidget *t = tree(page);
    // A maximum of 0 means the tree never needs horizontal scrolling.
    QCOMPARE(t->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < t->topLevelItemCount(); ++i) {
        const QString text = t->topLevelItem(i)->text(0);
        // Newest first: the entry at row 0 ends in "Chamber-2" and row 1 ends in "Chamber-1".
        QVERIFY(text.endsWith(QStringLiteral("Chamber-%1").arg(2 - i)));
        // The entry's cell holds its check box and its whole text.
        const int needed = t->style()->pixelMetric(QStyle::PM_IndicatorWidth) + t->fontMetrics().horizontalAdvance(text);
        QVERIFY2(t->visualItemRect(t->topLevelItem(i)).width() > needed, qPrintable(text));
        // The tooltip repeats the full text, in case the cell is narrowed later.
        QCOMPARE(t->topLevelItem(i)->toolTip(0), text);
    }
}

void TestVerificationReport::checkMarks()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    QVERIFY(Tool::addParameters(project("A", labels(2), {"℃", "℃"})));
    QVERIFY(Tool::addParameters(project("B", labels(3), {"℃", "℃", "℃"})));
    VerificationReport page;
    page.SetSystem(&m_System);
    QTreeWidgetItem *a = tree(page)->topLevelItem(row(page, "A"));
    QTreeWidgetItem *b = tree(page)->topLevelItem(row(page, "B"));
    // Checking a project checks all of its channels.
    click(page, a);
    QCOMPARE(a->child(1)->checkState(0), Qt::Checked);
    // Checking a channel of another project clears the first project completely, so only one
    // project holds checks at a time.
    click(page, b->child(0));
    QCOMPARE(a->checkState(0), Qt::Unchecked);
    QCOMPARE(a->child(0)->checkState(0), Qt::Unchecked);
    // One channel of three is checked, so the project shows a partial check.
    QCOMPARE(b->checkState(0), Qt::PartiallyChecked);
    click(page, b->child(1));
    click(page, b->child(2));
    QCOMPARE(b->checkState(0), Qt::Checked);
    // Clicking a fully checked project clears all of its channels.
    click(page, b);
    QCOMPARE(b->child(2)->checkState(0), Qt::Unchecked);
    click(page, b->child(2));
    // Checking and then unchecking the only checked channel returns the project to fully
    // unchecked.
    click(page, b->child(2));
    QCOMPARE(b->checkState(0), Qt::Unchecked);
}

void TestVerificationReport::viewProject()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    const Tool::Struct_Parameters p = project("V", labels(3), {"℃", "℃", "%RH"});
    // The project gets 10 samples one second apart, from 10:00:00 to 10:00:09.
    QVERIFY(addProject(p, 10));
    // A sample with a value missing is left out of the chart.
    QVERIFY(Tool::addParametersData({"V", at("2024-03-01 10:00:30"), {"1", "2"}}));
    QVERIFY(addProject(project("Three", labels(3), {"℃", "V", "%RH"}), 2));
    QVERIFY(addProject(project("One", labels(2), {"℃", "℃"}), 2));
    VerificationReport page;
    page.SetSystem(&m_System);

    QTreeWidgetItem *v = tree(page)->topLevelItem(row(page, "V"));
    // Channels 0 and 2 are checked, leaving the middle ℃ channel out.
    click(page, v->child(0));
    click(page, v->child(2));
    trigger(page, "查看项目");
    QCOMPARE(page.Project().Name, QStringLiteral("V"));
    QCOMPARE(page.SampleCount(), 10);
    QCOMPARE(page.ChannelChecked(), (QList<bool>{true, false, true}));
    const QStringList lines =
        child<QPlainTextEdit>(page, "plainTextEdit_Data")->toPlainText().split('\n');
    // The project text has 17 lines. The checks pick the name, link, scan interval, channel count
    // and unit lines.
    QCOMPARE(lines.size(), 17);
    QCOMPARE(lines.at(0), QStringLiteral("项目名称:V"));
    QCOMPARE(lines.at(6), QStringLiteral("通讯方式：网络"));
    QCOMPARE(lines.at(9), QStringLiteral("扫描间隔：1s"));
    QCOMPARE(lines.at(11), QStringLiteral("通道数量：3")); // every channel, checked or not
    QCOMPARE(lines.at(16), QStringLiteral("通道单位：℃,℃,%RH"));
    QCustomPlotL *plot = page.Plot();
    // Every channel gets a graph, and the unchecked channel's graph is hidden.
    QCOMPARE(plot->graphCount(), 3);
    QVERIFY(plot->graph(0)->visible());
    QVERIFY(!plot->graph(1)->visible());
    QCOMPARE(plot->graph(2)->data()->size(), 10);
    QCOMPARE(plot->graph(0)->data()->size(), 10);
    // The right axis is shown because the checked channels use a second unit, %RH.
    QVERIFY(plot->yAxis2->visible());
    QVERIFY(plot->IsInteractive());
    QCOMPARE(child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange2")->dateTime(), at("2024-03-01 10:00:09"));
    QVERIFY(child<QToolButton>(page, "toolButton_TimeOut")->isEnabled());
    QVERIFY(child<QToolButton>(page, "toolButton_CalibrationReport")->isEnabled());
    // Options for the checked channels: one ℃ and one %RH channel.
    const Struct_ReportExport &r = page.ReportExport();
    QCOMPARE(QStringList({r.Unit1, r.Unit2}), (QStringList{"℃", "%RH"}));
    QCOMPARE(r.Count1, 1);
    QCOMPARE(r.Count2, 1);
    QCOMPARE(r.Interval, QStringLiteral("1"));
    QCOMPARE(r.Start, at("2024-03-01 10:00:00"));

    // Three display units: the chart stays empty; one unit: no right axis.
    checkProject(page, "Three");
    page.ViewProject();
    QCOMPARE(page.Project().Name, QStringLiteral("Three"));
    QCOMPARE(plot->graphCount(), 0);
    // A double click views the checked project, whatever was clicked.
    checkProject(page, "One");
    // The slot is invoked with row 0, whatever project that row holds. The view still follows the
    // checked project, "One".
    QMetaObject::invokeMethod(&page, "treeDoubleChanged", Q_ARG(QTreeWidgetItem *, tree(page)->topLevelItem(0)),
                              Q_ARG(int, 0));
    QCOMPARE(page.Project().Name, QStringLiteral("One"));
    QCOMPARE(plot->graphCount(), 2);
    // With a single unit the right axis is hidden.
    QVERIFY(!plot->yAxis2->visible());

    // With advanced export switched off, the time-out report button is hidden, while the
    // calibration report button stays.
    m_System.Switch_ExportADvanced = false;
    VerificationReport plain;
    plain.SetSystem(&m_System);
    QVERIFY(child<QToolButton>(plain, "toolButton_TimeOut")->isHidden());
    QVERIFY(!child<QToolButton>(plain, "toolButton_CalibrationReport")->isHidden());
}

void TestVerificationReport::viewKeepsThePreviousProject()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    QVERIFY(addProject(project("Full", labels(2), {"℃", "℃"}), 5));
    QVERIFY(Tool::addParameters(project("Empty", labels(2), {"℃", "℃"})));
    // Samples that cannot be shown do not make a project viewable either.
    QVERIFY(Tool::addParameters(project("Short", labels(2), {"℃", "℃"})));
    QVERIFY(Tool::addParametersData({"Short", at("2024-03-01 10:00:00"), {"1"}}));
    VerificationReport page;
    page.SetSystem(&m_System);
    checkProject(page, "Full");
    page.ViewProject();
    const QString shown = child<QPlainTextEdit>(page, "plainTextEdit_Data")->toPlainText();
    for (const char *name : {"Empty", "Short"}) {
        // Each failed view shows one message and leaves the project name, checks, sample count,
        // text and chart of "Full" unchanged.
        MessageSeamRecorder rec;
        checkProject(page, QString::fromUtf8(name));
        page.ViewProject();
        QCOMPARE(rec.texts(), QStringList{"当前项目没有采集的数据!"});
        QCOMPARE(page.Project().Name, QStringLiteral("Full"));
        QCOMPARE(page.ChannelChecked(), (QList<bool>{true, true}));
        QCOMPARE(page.SampleCount(), 5);
        QCOMPARE(child<QPlainTextEdit>(page, "plainTextEdit_Data")->toPlainText(), shown);
        QCOMPARE(page.Plot()->graphCount(), 2);
    }
}

void TestVerificationReport::deleteProject()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    QVERIFY(addProject(project("A", labels(2), {"℃", "℃"}), 3));
    QVERIFY(addProject(project("B", labels(2), {"℃", "℃"}), 3));
    VerificationReport page;
    page.SetSystem(&m_System);
    {
        MessageSeamRecorder rec;
        // With no project checked, deletion only asks for a selection.
        page.DeleteProject();
        QCOMPARE(rec.texts(), QStringList{"请先选择需要删除的项目!"});
    }
    checkProject(page, "A");
    page.ViewProject();
    page.DeleteProject();
    // Both the project row and its samples are gone.
    QCOMPARE(storedNames("select Name from Parameters"), QStringList{"B"});
    QCOMPARE(storedNames("select count(*) from ParametersData where Name = 'A'"), QStringList{"0"});
    QCOMPARE(page.Projects().size(), 1);
    // The text area still shows the deleted project's details, which is how the page behaves after
    // a delete.
    QVERIFY(child<QPlainTextEdit>(page, "plainTextEdit_Data")->toPlainText().startsWith("项目名称:A"));

    // The samples cannot be deleted: the project row stays with them.
    QVERIFY(DatabaseFixture::exec("create trigger keep before delete on ParametersData "
                               "begin select raise(abort, 'kept'); end"));
    MessageSeamRecorder rec;
    checkProject(page, "B");
    page.DeleteProject();
    QCOMPARE(rec.texts(), QStringList{"删除数据失败!"});
    // The project row of "B" survives the failed sample delete, so the project is never left
    // without its samples.
    QCOMPARE(storedNames("select Name from Parameters"), QStringList{"B"});
    QCOMPARE(storedNames("select count(*) from ParametersData where Name = 'B'"), QStringList{"3"});
}

void TestVerificationReport::simpleExport()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    QVERIFY(addProject(project("Viewed", labels(2), {"℃", "℃"}), 3));
    // The name holds quotes and an equals sign, and the scan interval is half a second.
    const Tool::Struct_Parameters p = project("E 'x' =1", labels(5), repeat("℃", 5), "0.5");
    QVERIFY(Tool::addParameters(p));
    // The first sample has a long decimal, a "nan" and a non-number "x".
    QVERIFY(Tool::addParametersData({p.Name, at("2024-03-01 10:00:00.250"), {"12.3456789", "1", "nan", "3", "x"}}));
    QVERIFY(Tool::addParametersData({p.Name, at("2024-03-01 10:00:00.750"), {"1", "2", "3", "4", "5"}}));
    // Accuracy 3 should become the cell number format "0.000".
    m_System.DataAccuracy = 3;
    VerificationReport page;
    page.SetSystem(&m_System);
    // A different project is viewed first, to show that simple export does not replace the viewed
    // project.
    checkProject(page, "Viewed");
    page.ViewProject();

    QTreeWidgetItem *e = tree(page)->topLevelItem(row(page, p.Name));
    // Channels 0, 2 and 4 are checked, so the table has columns 1-1, 1-3 and 1-5, and E9 stays
    // empty.
    for (int c : {0, 2, 4})
        click(page, e->child(c));
    QTemporaryDir dir;
    const QString path = dir.filePath("simple.xls");
    MessageSeamRecorder rec;
    // The recorder answers the save-file question with this path.
    rec.queueFile(path);
    trigger(page, "简单导出");
    QCOMPARE(rec.fileAsks.size(), 1);
    QCOMPARE(rec.fileAsks.first().filter, QStringLiteral("Image Files (*.xls)"));
    QCOMPARE(rec.texts(), QStringList{"报表生成成功!"});
    // The viewed project is left as it was.
    QCOMPARE(page.Project().Name, QStringLiteral("Viewed"));
    QCOMPARE(page.ChannelChecked().size(), 2);

    QString error;
    const QJsonObject b = inspectWorkbook(path, &error);
    QVERIFY2(!b.isEmpty(), qPrintable(error));
    const QString s = sheets(b).first();
    // These cells check the project name, serial, link word, address label and the scan interval
    // written as "0.5s".
    QCOMPARE((QStringList{cell(b, s, "A1"), cell(b, s, "B1"), cell(b, s, "B3"), cell(b, s, "B4"), cell(b, s, "A5"),
                          cell(b, s, "B7")}),
             (QStringList{"项目名称:", p.Name, "SN1001", "网络", "IP/COM：", "0.5s"}));
    QVERIFY(merges(b, s).contains("B1:D1"));
    QVERIFY(merges(b, s).contains("B7:D7"));
    QCOMPARE((QStringList{cell(b, s, "A9"), cell(b, s, "B9"), cell(b, s, "C9"), cell(b, s, "D9"), cell(b, s, "E9")}),
             (QStringList{"时间", "1-1(℃)", "1-3(℃)", "1-5(℃)", ""}));
    QCOMPARE(cell(b, s, "A10"), QStringLiteral("2024-03-01 10:00:00.250"));
    const QJsonObject b10 = cellInfo(b, s, "B10");
    QCOMPARE(b10.value("t").toString(), QStringLiteral("n"));
    QCOMPARE(b10.value("v").toDouble(), 12.3456789);
    QCOMPARE(b10.value("nf").toString(), QStringLiteral("0.000"));
    // C10 is channel 2's "nan", which is kept as text.
    QCOMPARE(cellInfo(b, s, "C10").value("v").toString(), QStringLiteral("nan")); // kept as text
    // D10 is channel 4's "x", which is written as 0.
    QCOMPARE(cellInfo(b, s, "D10").value("v").toDouble(), 0.0);                   // "x"
    // D11 is channel 4's second sample, 5.
    QCOMPARE(cellInfo(b, s, "D11").value("v").toDouble(), 5.0);
    // Column A is 25 wide. The columns after it up to F are 12 wide, and no width is set beyond F.
    const QJsonObject widths = b.value("widths").toObject().value(s).toObject();
    QCOMPARE(widths.value("A").toDouble(), 25.0);
    QCOMPARE(widths.value("F").toDouble(), 12.0);
    QVERIFY(!widths.contains("G"));
}

void TestVerificationReport::rangeExportAfterMerge()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    // A merged project: the later half was stored first.
    const Tool::Struct_Parameters p = project("M", labels(1), {"℃"});
    QVERIFY(Tool::addParameters(p));
    // The later five samples, 10:00:05 to 10:00:09, are stored before the earlier five, as a merge
    // leaves them.
    QVERIFY(store(samples("M", at("2024-03-01 10:00:05"), 5, 1, 1000, [](int s, int) { return 5 + s; })));
    QVERIFY(store(samples("M", at("2024-03-01 10:00:00"), 5, 1, 1000, [](int s, int) { return s; })));
    // Accuracy 0 should give the number format "0.".
    m_System.DataAccuracy = 0;
    VerificationReport page;
    page.SetSystem(&m_System);
    checkProject(page, "M");
    page.ViewProject();
    QCOMPARE(page.SampleCount(), 10);
    // The range 10:00:03 to 10:00:07 includes both bounds.
    child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange1")->setDateTime(at("2024-03-01 10:00:03"));
    child<QDateTimeEdit>(page, "dateTimeEdit_DisplayRange2")->setDateTime(at("2024-03-01 10:00:07"));
    QTemporaryDir dir;
    MessageSeamRecorder rec;
    rec.queueFile(dir.filePath("range.xls"));
    // The calibration report exports the checked channels over the chosen display range.
    QVERIFY(QMetaObject::invokeMethod(&page, "CalibrationReport_clicked"));
    QCOMPARE(rec.texts(), QStringList{"报表生成成功!"});
    QString error;
    const QJsonObject b = inspectWorkbook(dir.filePath("range.xls"), &error);
    const QString s = sheets(b).first();
    QStringList times;
    for (int r = 10; r < 20; ++r)
        if (!cell(b, s, QStringLiteral("A%1").arg(r)).isEmpty())
            times << cell(b, s, QStringLiteral("A%1").arg(r)).mid(17, 2) + "=" + cell(b, s, QStringLiteral("B%1").arg(r));
    // The rows come out in time order, although they were stored out of order, and both bounds are
    // included.
    QCOMPARE(times, (QStringList{"03=3", "04=4", "05=5", "06=6", "07=7"}));
    QCOMPARE(cellInfo(b, s, "B10").value("nf").toString(), QStringLiteral("0."));
}

// Fills and accepts the options dialog the way the operator would; the
// caller's recorder answers the file question with o.path.
struct Options
{
    // The format is the combo box text, "Excel" or "PDF".
    QString format;
    // The print interval is typed into the dialog, as a number of seconds in text.
    QString interval;
    // The path is not typed into the dialog. It is the answer the caller queues on its recorder.
    QString path;
    QList<int> boxes; // 1..4: horizontal 1, vertical 1, horizontal 2, vertical 2
};

static VerificationReport::DialogRunner optionsRunner(const Options &o, bool *seen)
{
    // The lambda copies the options and sets the flag through the pointer, so the test can check
    // that the dialog was actually run.
    return [o, seen](QDialog &d) {
        *seen = true;
        child<QComboBox>(d, "comboBox_Format")->setCurrentText(o.format);
        child<QLineEdit>(d, "lineEdit_Interval")->setText(o.interval);
        // The first segment's remark is filled in, because the dialog refuses an empty remark.
        child<QLineEdit>(d, "lineEdit_TimeRemarks1")->setText("全程");
        // Index 0 is unused, so the boxes are numbered from 1 as in the field's comment.
        const char *names[] = {"", "checkBox_Vertically1", "checkBox_Horizontally1", "checkBox_Vertically2",
                               "checkBox_Horizontally2"};
        for (int b : o.boxes)
            child<QCheckBox>(d, names[b])->setChecked(true);
        // The file question goes to the test's recorder, queued with o.path.
        child<QPushButton>(d, "pushButton_Route")->click();
        child<QPushButton>(d, "pushButton_OK")->click();
        // The result is the dialog's own outcome after OK, so options the dialog refuses come back
        // as not accepted.
        return d.result();
    };
}

void TestVerificationReport::reportRun_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("Excel") << "Excel";
    QTest::newRow("PDF") << "PDF";
}

void TestVerificationReport::reportRun()
{
    QFETCH(QString, format);
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    // Scan interval 1 s, print interval 5 s, 12 samples: samples 0, 5 and 10.
    const Tool::Struct_Parameters p = project("R", labels(4), {"℃", "%RH", "℃", "%RH"});
    // addProject stores 12 samples one second apart, starting at 10:00:00.
    QVERIFY(addProject(p, 12));
    VerificationReport page;
    page.SetSystem(&m_System);
    page.show();
    checkProject(page, "R");
    page.ViewProject();
    QTemporaryDir dir;
    const QString path = dir.filePath(format == "PDF" ? "r.pdf" : "r.xls");
    bool seen = false;
    // All four analysis boxes are ticked, so both unit groups get their horizontal and vertical
    // tables.
    VerificationReport::SetDialogRunner(optionsRunner({format, "5", path, {1, 2, 3, 4}}, &seen));
    MessageSeamRecorder rec;
    rec.queueFile(path);
    // The slot runs the options dialog through the runner, then starts the report under a waiting
    // overlay.
    QVERIFY(QMetaObject::invokeMethod(&page, "TimeOut_clicked"));
    QVERIFY(seen);
    QWaiting *waiting = page.findChild<QWaiting *>();
    QVERIFY(waiting);
    QCOMPARE(waiting->Text(), QStringLiteral("数据导出中，请稍等..."));
    // The report finishes in the background, so the success message is awaited for up to 60 s.
    QTRY_COMPARE_WITH_TIMEOUT(rec.texts(), QStringList{"报表生成成功!"}, 60000);
    QVERIFY(!waiting->isVisible());
    QVERIFY(!page.IsReportRunning());
    // A print interval of 5 s over 12 samples keeps samples 0, 5 and 10, which makes 3.
    QCOMPARE(page.LastOutcome().Samples, 3);
    QVERIFY(QFile::exists(path));
    if (format == "Excel") {
        QString error;
        const QJsonObject b = inspectWorkbook(path, &error);
        QCOMPARE(sheets(b), (QStringList{"首页", "工作数据表1", "温度横向分析表", "温度竖向分析表", "湿度横向分析表",
                                         "湿度竖向分析表"}));
        QCOMPARE(cell(b, "工作数据表1", "A4"), QStringLiteral("03-01 10:00:00.000"));
        QCOMPARE(cell(b, "工作数据表1", "A5"), QStringLiteral("03-01 10:00:05.000"));
        QCOMPARE(cell(b, "工作数据表1", "A6"), QStringLiteral("03-01 10:00:10.000"));
        // The row after the last sample is the segment remark, then "结束" (end).
        QCOMPARE(cell(b, "工作数据表1", "A7"), QStringLiteral("全程    结束"));
    } else {
        QProcess info;
        info.start("pdfinfo", {path});
        QVERIFY(info.waitForFinished(30000));
        // The PDF made from the same options has 7 pages.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression("Pages:\\s+7\\n")));
    }
}

void TestVerificationReport::reportFailures()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    QVERIFY(addProject(project("F", labels(2), {"℃", "℃"}), 4));
    VerificationReport page;
    page.SetSystem(&m_System);
    checkProject(page, "F");
    page.ViewProject();
    QTemporaryDir dir;

    // Cancelled options: no run, no message.
    {
        MessageSeamRecorder rec;
        // This runner rejects without touching the dialog. No report starts and no message box
        // appears.
        VerificationReport::SetDialogRunner([](QDialog &) { return int(QDialog::Rejected); });
        QVERIFY(QMetaObject::invokeMethod(&page, "TimeOut_clicked"));
        QVERIFY(!page.IsReportRunning());
        QVERIFY(rec.boxes.isEmpty());
    }
    // A folder that cannot be written: the failure is told and the overlay goes.
    for (const char *format : {"PDF", "Excel"}) {
        // The file sits in a folder that does not exist, so saving must fail for each format.
        const QString path = dir.filePath(QStringLiteral("missing/r.") + (QString(format) == "PDF" ? "pdf" : "xls"));
        bool seen = false;
        VerificationReport::SetDialogRunner(optionsRunner({format, "1", path, {}}, &seen));
        MessageSeamRecorder rec;
        rec.queueFile(path);
        QVERIFY(QMetaObject::invokeMethod(&page, "TimeOut_clicked"));
        QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 60000);
        // The message starts with the generic failure text, followed on the next line by the
        // writer's detail.
        QVERIFY2(rec.last().text.startsWith("数据异常，生成报表失败!\n"), qPrintable(rec.last().text));
        // The waiting overlay must be hidden again after the failure.
        QVERIFY(!page.findChild<QWaiting *>()->isVisible());
        QVERIFY(!QFile::exists(path));
    }
    // The viewed project's samples were deleted since: told, nothing written.
    QVERIFY(Tool::deleteParametersData("F"));
    bool seen = false;
    VerificationReport::SetDialogRunner(optionsRunner({"Excel", "1", dir.filePath("gone.xls"), {}}, &seen));
    MessageSeamRecorder rec;
    rec.queueFile(dir.filePath("gone.xls"));
    QVERIFY(QMetaObject::invokeMethod(&page, "TimeOut_clicked"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 60000);
    QVERIFY(rec.last().text.contains("没有可用的采集数据"));
    QVERIFY(!QFile::exists(dir.filePath("gone.xls")));
}

void TestVerificationReport::optionChecks_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("rows");  // start|end|remark per segment, times as hh:mm:ss
    QTest::addColumn<QString>("scan");
    QTest::addColumn<QString>("print");
    QTest::addColumn<QString>("message");   // empty: accepted
    const QStringList whole{"10:00:00|10:10:00|a"};
    // A print interval of 3 is a whole multiple of the scan interval 1, so it is accepted.
    QTest::newRow("accepted") << "Excel" << "/tmp/r.xls" << whole << "1" << "3" << "";
    // The suffix check is case-sensitive, so ".XLS" is refused.
    QTest::newRow("suffix in capitals") << "Excel" << "/tmp/r.XLS" << whole << "1" << "1" << "路径设置错误!";
    QTest::newRow("no path") << "PDF" << "" << whole << "1" << "1" << "路径设置错误!";
    QTest::newRow("pdf name for Excel") << "Excel" << "/tmp/r.pdf" << whole << "1" << "1" << "路径设置错误!";
    QTest::newRow("no remark") << "PDF" << "/tmp/r.pdf" << QStringList{"10:00:00|10:10:00|"} << "1" << "1"
                               << "备注信息不能为空!";
    // The first sample is at 10:00:00.500: a second before it fails, the
    // same second passes.
    QTest::newRow("start a second early") << "PDF" << "/tmp/r.pdf" << QStringList{"09:59:59|10:10:00|a"} << "1"
                                          << "1" << "开始时间小于开始采集时间!";
    QTest::newRow("end after the last") << "PDF" << "/tmp/r.pdf" << QStringList{"10:00:00|10:10:01|a"} << "1" << "1"
                                        << "结束时间大于结束采集时间!";
    QTest::newRow("overlap") << "PDF" << "/tmp/r.pdf"
                             << QStringList{"10:00:00|10:02:00|a", "10:01:59|10:03:00|b", "10:03:00|10:04:00|c"}
                             << "1" << "1" << "分段时间错误!";
    QTest::newRow("shared bound") << "PDF" << "/tmp/r.pdf"
                                  << QStringList{"10:00:00|10:02:00|a", "10:02:00|10:03:00|b", "10:03:00|10:04:00|c"}
                                  << "1" << "1" << "";
    // The print interval must be a whole multiple of the scan interval: 2.5 of 1 is refused.
    QTest::newRow("2.5 of 1") << "PDF" << "/tmp/r.pdf" << whole << "1" << "2.5" << "采集间隔设置错误!";
    // A print interval shorter than the scan interval is refused.
    QTest::newRow("0.5 of 1") << "PDF" << "/tmp/r.pdf" << whole << "1" << "0.5" << "采集间隔设置错误!";
    // 1.5 of 0.5 is three scans, so it is accepted.
    QTest::newRow("1.5 of 0.5") << "PDF" << "/tmp/r.pdf" << whole << "0.5" << "1.5" << "";
    // 4.6 of 2.3 is accepted as two scans.
    QTest::newRow("4.6 of 2.3") << "PDF" << "/tmp/r.pdf" << whole << "2.3" << "4.6" << "";
    // Text with two decimal points is not a number, so it is refused.
    QTest::newRow("two points") << "PDF" << "/tmp/r.pdf" << whole << "1" << "1.0.0" << "采集间隔设置错误!";
}

void TestVerificationReport::optionChecks()
{
    QFETCH(QString, format);
    QFETCH(QString, path);
    QFETCH(QStringList, rows);
    QFETCH(QString, scan);
    QFETCH(QString, print);
    QFETCH(QString, message);
    Struct_ReportExport r;
    r.Interval = scan;
    r.Unit1 = "℃";
    r.Count1 = 2;
    // The first sample is half a second past 10:00:00, so a 10:00:00 start is within the same
    // second.
    r.Start = at("2024-03-01 10:00:00.500");
    r.End = at("2024-03-01 10:10:00");
    // A copy of the struct is kept to show that a refused dialog leaves the path and segment
    // fields unchanged.
    const Struct_ReportExport before = r;
    VerificationReportExport d;
    d.SetData(&r);
    child<QComboBox>(d, "comboBox_Format")->setCurrentText(format);
    // The segment count is set on the combo box and its slot is invoked with the same index, so
    // rows 1 to n are enabled before they are filled.
    child<QComboBox>(d, "comboBox_Segment")->setCurrentIndex(rows.size() - 1);
    QMetaObject::invokeMethod(&d, "Segment_clicked", Q_ARG(int, rows.size() - 1));
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList f = rows.at(i).split('|');
        // Each row's end is set before its start. Setting an end also moves the next row's start,
        // and the explicit start written afterwards then takes precedence.
        child<QDateTimeEdit>(d, qPrintable(QStringLiteral("dateTimeEdit_EndTime%1").arg(i + 1)))
            ->setDateTime(at("2024-03-01 " + f.at(1)));
        child<QDateTimeEdit>(d, qPrintable(QStringLiteral("dateTimeEdit_StartTime%1").arg(i + 1)))
            ->setDateTime(at("2024-03-01 " + f.at(0)));
        child<QLineEdit>(d, qPrintable(QStringLiteral("lineEdit_TimeRemarks%1").arg(i + 1)))->setText(f.at(2));
    }
    child<QLineEdit>(d, "lineEdit_Interval")->setText(print);
    child<QCheckBox>(d, "checkBox_Horizontally1")->setChecked(true);
    MessageSeamRecorder rec;
    rec.queueFile(path);
    child<QPushButton>(d, "pushButton_Route")->click();
    // On OK the dialog validates everything and either accepts or shows one message.
    child<QPushButton>(d, "pushButton_OK")->click();
    if (message.isEmpty()) {
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(',')));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // On acceptance, the segment count, times, remarks, interval, format and path are all
        // copied into the struct.
        QCOMPARE(r.Segment, QString::number(rows.size()));
        QCOMPARE(r.StartTimes.size(), rows.size());
        QCOMPARE(r.Remarks.first(), QStringLiteral("a"));
        QCOMPARE(r.PrintInterval, print);
        QCOMPARE(r.Format, format);
        QCOMPARE(r.Path, path);
        QVERIFY(r.Data && r.Vertically1 && !r.Horizontally1 && !r.Horizontally2);
    } else {
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
        QVERIFY(d.result() != QDialog::Accepted);
        // On refusal, the struct keeps its earlier path and segment, and no start times are
        // stored.
        QCOMPARE(r.Path, before.Path);
        QCOMPARE(r.Segment, before.Segment);
        QVERIFY(r.StartTimes.isEmpty());
    }
}

void TestVerificationReport::optionDefaults()
{
    // A single ℃ channel makes one unit group of one channel.
    Struct_ReportExport r;
    r.Interval = "1";
    r.Unit1 = "℃";
    r.Count1 = 1;
    r.Start = at("2024-03-01 10:00:00");
    r.End = at("2024-03-01 11:00:00");
    {
        VerificationReportExport d;
        d.SetData(&r);
        // The data table is always included, and its box cannot be unticked.
        QVERIFY(child<QCheckBox>(d, "checkBox_Data")->isChecked());
        QVERIFY(!child<QCheckBox>(d, "checkBox_Data")->isEnabled());
        // One group of a single channel: no statistics across channels, no group 2.
        QVERIFY(!child<QCheckBox>(d, "checkBox_Vertically1")->isEnabled());
        QVERIFY(child<QCheckBox>(d, "checkBox_Horizontally1")->isEnabled());
        QCOMPARE(child<QCheckBox>(d, "checkBox_Horizontally1")->text(), QStringLiteral("温度竖向分析表"));
        QVERIFY(child<QCheckBox>(d, "checkBox_Vertically2")->isHidden());
        QVERIFY(child<QCheckBox>(d, "checkBox_Horizontally2")->isHidden());
        QCOMPARE(child<QComboBox>(d, "comboBox_Format")->currentText(), QStringLiteral("PDF"));
        // With one segment, the second row's start is disabled.
        QVERIFY(!child<QDateTimeEdit>(d, "dateTimeEdit_StartTime2")->isEnabled());
        // Chained starts: row 3 follows row 2's end; row 4 follows row 3's
        // end although it is disabled.
        child<QComboBox>(d, "comboBox_Segment")->setCurrentIndex(2);
        QMetaObject::invokeMethod(&d, "Segment_clicked", Q_ARG(int, 2));
        child<QDateTimeEdit>(d, "dateTimeEdit_EndTime1")->setDateTime(at("2024-03-01 10:10:00"));
        child<QDateTimeEdit>(d, "dateTimeEdit_EndTime2")->setDateTime(at("2024-03-01 10:20:00"));
        child<QDateTimeEdit>(d, "dateTimeEdit_EndTime3")->setDateTime(at("2024-03-01 10:30:00"));
        // Row 3's start follows row 2's end, 10:20:00.
        QCOMPARE(child<QDateTimeEdit>(d, "dateTimeEdit_StartTime3")->dateTime(), at("2024-03-01 10:20:00"));
        QVERIFY(!child<QDateTimeEdit>(d, "dateTimeEdit_StartTime4")->isEnabled());
        QCOMPARE(child<QDateTimeEdit>(d, "dateTimeEdit_StartTime4")->dateTime(), at("2024-03-01 10:30:00"));
        for (int i = 1; i <= 3; ++i)
            child<QLineEdit>(d, qPrintable(QStringLiteral("lineEdit_TimeRemarks%1").arg(i)))->setText(QString("段%1").arg(i));
        MessageSeamRecorder rec;
        // The queued path answers the file question asked by the route button.
        rec.queueFile("/tmp/x.pdf");
        child<QPushButton>(d, "pushButton_Route")->click();
        // A print interval of 2 is accepted, but it is not kept for the next opening.
        child<QLineEdit>(d, "lineEdit_Interval")->setText("2");
        child<QPushButton>(d, "pushButton_OK")->click();
        // Accepting writes the three segments back into r, which the second dialog reads.
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }
    // Reopened: the three segments come back, the print interval is the scan
    // interval again and the path is empty.
    VerificationReportExport d;
    d.SetData(&r);
    QCOMPARE(child<QComboBox>(d, "comboBox_Segment")->currentText(), QStringLiteral("3"));
    QCOMPARE(child<QDateTimeEdit>(d, "dateTimeEdit_StartTime3")->dateTime(), at("2024-03-01 10:20:00"));
    QCOMPARE(child<QLineEdit>(d, "lineEdit_TimeRemarks2")->text(), QStringLiteral("段2"));
    QVERIFY(child<QLineEdit>(d, "lineEdit_TimeRemarks3")->isEnabled());
    QVERIFY(!child<QLineEdit>(d, "lineEdit_TimeRemarks4")->isEnabled());
    QCOMPARE(child<QLineEdit>(d, "lineEdit_Interval")->text(), QStringLiteral("1"));
    QVERIFY(child<QLineEdit>(d, "lineEdit_Route")->text().isEmpty());
}

void TestVerificationReport::mergeProjects()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    Tool::Struct_Parameters a = project("A", labels(2), {"℃", "℃"});
    // Project "A" was created and started on March 2. "B" is a day earlier, with its start five
    // seconds after its creation.
    a.CreateTime = "2024-03-02 10:00:00";
    a.StartTime = "2024-03-02 10:00:00";
    Tool::Struct_Parameters b = a;
    b.Name = "B";
    b.CreateTime = "2024-03-01 09:00:00";
    b.StartTime = "2024-03-01 09:00:05";
    b.MX_B_M = QStringList{"2", "2"}; // gains are not compared
    Tool::Struct_Parameters d = a;
    d.Name = "D";
    // A different display unit makes "D" no match for "A".
    d.DisplayUnit = QStringList{"℃", "℉"};
    // The arguments are the sample count, the interval in ms and the first sample time.
    QVERIFY(addProject(a, 3, 1000, at("2024-03-02 10:00:00")));
    QVERIFY(addProject(b, 2, 1000, at("2024-03-01 09:00:05")));
    QVERIFY(addProject(d, 1));
    VerificationReport page;
    page.SetSystem(&m_System);
    checkProject(page, "A");
    QStringList offered;
    VerificationReport::SetDialogRunner([&](QDialog &dialog) {
        // The cast holds because the merge action opens a VerificationMerge dialog.
        auto &merge = static_cast<VerificationMerge &>(dialog);
        for (const auto &c : merge.Candidates())
            offered << c.Name;
        child<QLineEdit>(dialog, "lineEdit_Name")->setText("C");
        // Row 0 is the only candidate, "B", and it is checked before the merge is set.
        QTableWidgetL::CellCheckBox(merge.Table(), 0, 0)->setChecked(true);
        child<QPushButton>(dialog, "pushButton_Set")->click();
        return dialog.result();
    });
    trigger(page, "项目合并");
    QCOMPARE(offered, QStringList{"B"});
    QCOMPARE(storedNames("select Name from Parameters order by Name"), (QStringList{"C", "D"}));
    // The merged project takes the earlier creation and start times, which come from "B".
    QCOMPARE(storedNames("select CreateTime || '|' || StartTime from Parameters where Name = 'C'"),
             QStringList{"2024-03-01 09:00:00|2024-03-01 09:00:05"});
    // A's 3 samples and B's 2 samples are moved under the new name "C".
    QCOMPARE(storedNames("select count(*) from ParametersData where Name = 'C'"), QStringList{"5"});
    QCOMPARE(storedNames("select count(*) from ParametersData where Name in ('A', 'B')"), QStringList{"0"});
    QCOMPARE(page.Projects().size(), 2); // the list was refreshed

    // Keeping the proposed name: C stays, D is no candidate, nothing to merge.
    MessageSeamRecorder rec;
    VerificationMerge merge;
    // Row "C" is passed as the project to merge into. "D" does not match it, so the dialog reports
    // nothing to merge and its table stays empty.
    merge.SetData(row(page, "C"), page.Projects());
    QCOMPARE(rec.texts(), QStringList{"没有匹配的项目可以合并!"});
    QCOMPARE(merge.Table()->rowCount(), 0);
}

void TestVerificationReport::mergeRefusals()
{
    DatabaseFixture db(DatabaseFixture::WriteAheadLog);
    const Tool::Struct_Parameters a = project("A", labels(2), {"℃", "℃"});
    Tool::Struct_Parameters b = a;
    b.Name = "B";
    Tool::Struct_Parameters other = a;
    other.Name = "Other";
    other.Serial = QStringList{"SN9"};
    QVERIFY(addProject(a, 2));
    QVERIFY(addProject(b, 2));
    QVERIFY(addProject(other, 1));
    QList<Tool::Struct_Parameters> projects;
    // The projects are read straight from the database, so the dialog gets the same list the page
    // would pass to it.
    QVERIFY(Tool::queryParameters(projects, "select * from Parameters"));
    // Each attempt builds a fresh dialog for project 0. It returns the messages shown and whether
    // the dialog accepted.
    auto attempt = [&](const QString &name, bool check) {
        MessageSeamRecorder rec;
        VerificationMerge merge;
        merge.SetData(0, projects);
        child<QLineEdit>(merge, "lineEdit_Name")->setText(name);
        if (check)
            QTableWidgetL::CellCheckBox(merge.Table(), 0, 0)->setChecked(true);
        child<QPushButton>(merge, "pushButton_Set")->click();
        return qMakePair(rec.texts(), merge.result() == QDialog::Accepted);
    };
    // A name of only spaces counts as empty.
    QCOMPARE(attempt("  ", true).first, QStringList{"合并后名称不能为空！"});
    QCOMPARE(attempt("C", false).first, QStringList{"请先选择需要合并的项目！"});
    // The name of a project that is not being merged is refused.
    QCOMPARE(attempt("Other", true).first, QStringList{"项目名称已存在！"});
    // A failing insert rolls the whole merge back.
    QVERIFY(DatabaseFixture::exec("create trigger refuse before insert on Parameters "
                               "begin select raise(abort, 'refused'); end"));
    const auto failed = attempt("C", true);
    QCOMPARE(failed.first, QStringList{"项目合并失败，数据库未作任何修改！"});
    // After the failure, the dialog is not accepted, and every project and sample count is as
    // before.
    QVERIFY(!failed.second);
    QCOMPARE(storedNames("select Name from Parameters order by Name"), (QStringList{"A", "B", "Other"}));
    QCOMPARE(storedNames("select count(*) from ParametersData where Name = 'A'"), QStringList{"2"});
    QVERIFY(DatabaseFixture::exec("drop trigger refuse"));
    // The name of a merged project may be kept.
    const auto kept = attempt("B", true);
    QVERIFY(kept.first.isEmpty());
    QVERIFY(kept.second);
    QCOMPARE(storedNames("select Name from Parameters order by Name"), (QStringList{"B", "Other"}));
    QCOMPARE(storedNames("select count(*) from ParametersData where Name = 'B'"), QStringList{"4"});
}

QTEST_MAIN(TestVerificationReport)
#include "tst_verificationreport.moc"
