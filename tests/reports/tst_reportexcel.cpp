// The report workbook as openpyxl reads it (LibreOffice: tst_reportexcel_office).
#include <QtTest>

#include <QJsonArray>
#include <QTemporaryDir>

#include "DatabaseFixture.h"
#include "InterfaceLanguage.h"
#include "ReportFixture.h"
#include "ReportRun.h"
#include "SimpleExportWorkbook.h"
#include "VerificationReportExcel.h"
#include "XlsxTestSupport.h"

using namespace ReportFixture;

// Registers the resources compiled as widgets_res; Q_INIT_RESOURCE is used outside any namespace,
// in a plain function called from initTestCase.
static void initResources()
{
    Q_INIT_RESOURCE(widgets_res);
}

// Each slot writes a workbook into m_Dir and checks it through inspectWorkbook's JSON: sheet
// names, cells, merges, images, widths and heights.
class TestReportExcel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fullReportLayout();
    void dataSheetWidthFollowsChannels_data();
    void dataSheetWidthFollowsChannels();
    void oneQuantityTwoUnits_data();
    void oneQuantityTwoUnits();
    void refusals();
    void tooManyRowsFailsWithoutFile();
    void linkWordInEnglish();

private:
    QString write(const Tool::Struct_Parameters &p, const QList<Tool::Struct_ParametersData> &rows,
                  const QList<bool> &pages, const QList<QDateTime> &starts, const QList<QDateTime> &ends,
                  const QString &name, QString *error = nullptr);
    QJsonObject inspect(const QString &path);
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir m_Dir;
};

void TestReportExcel::initTestCase()
{
    initResources();
    // Every slot writes under m_Dir, so an unusable folder stops the run here.
    QVERIFY(m_Dir.isValid());
}

QString TestReportExcel::write(const Tool::Struct_Parameters &p, const QList<Tool::Struct_ParametersData> &rows,
                               const QList<bool> &pages, const QList<QDateTime> &starts,
                               const QList<QDateTime> &ends, const QString &name, QString *error)
{
    QStringList remarks;
    // One remark per start, 第1段, 第2段 and so on, shown in the sheets' start and end lines.
    for (int i = 0; i < starts.size(); ++i)
        remarks << QStringLiteral("第%1段").arg(i + 1);
    const QString path = m_Dir.filePath(name);
    VerificationReportExcel excel;
    // The version string shows on the home sheet's second row after a fixed name.
    excel.SetData(2, pages, p, rows, starts, ends, remarks, "V2.0.17");
    // The steps run in this order and && stops at the first failure, so Save is reached only when
    // all before it succeed; ErrorString is read either way.
    const bool ok = excel.WriteHome() && excel.InsertChart(chart()) && excel.WriteTables() && excel.Save(path);
    if (error)
        *error = excel.ErrorString();
    return ok ? path : QString();
}

QJsonObject TestReportExcel::inspect(const QString &path)
{
    QString error;
    // An empty object means failure; the error is logged so the following check has its cause
    // beside it.
    const QJsonObject book = inspectWorkbook(path, &error);
    if (book.isEmpty())
        qWarning() << error;
    return book;
}

void TestReportExcel::fullReportLayout()
{
    // Two collectors with a ℃ and a %RH channel each, two segments, every page.
    const Tool::Struct_Parameters p =
        project("=1+1 炉温 'A' 50%", {"1-1", "1-2", "2-1", "2-2"}, {"℃", "%RH", "℃", "%RH"});
    // Eight samples a second apart; channel c of sample s holds 20 + s + c·0.25, so 1-1, 1-2, 2-1,
    // 2-2 start at 20, 20.25, 20.5, 20.75.
    const auto rows = samples(p.Name, at("2024-03-01 10:00:00"), 8, 4, 1000,
                              [](int s, int c) { return 20 + s + c * 0.25; });
    // Segment 1 covers samples 0 to 3, segment 2 samples 4 to 7.
    const QString path = write(p, rows, {true, true, true, true, true},
                               {at("2024-03-01 10:00:00"), at("2024-03-01 10:00:04")},
                               {at("2024-03-01 10:00:03"), at("2024-03-01 10:00:07")}, "full.xls");
    QVERIFY(!path.isEmpty());
    const QJsonObject b = inspect(path);
    QVERIFY(!b.isEmpty());
    // Home, two data sheets, then horizontal and vertical sheets of temperature followed by
    // humidity.
    QCOMPARE(sheets(b), (QStringList{"首页", "工作数据表1", "工作数据表2", "温度横向分析表", "温度竖向分析表",
                                     "湿度横向分析表", "湿度竖向分析表"}));
    QCOMPARE(b.value("active").toString(), QStringLiteral("首页"));

    // Home sheet.
    const QString h = "首页";
    QCOMPARE(cell(b, h, "A1"), QStringLiteral("采集报告"));
    QCOMPARE(cell(b, h, "A2"), QStringLiteral("Quelmar V2.0.17"));
    QCOMPARE(cell(b, h, "H2"), QStringLiteral("打印时间："));
    // The name starts with = and holds quotes and %, and must come back as the same text, not as a
    // formula.
    QCOMPARE(cell(b, h, "B4"), p.Name);
    QCOMPARE(cell(b, h, "B5"), QStringLiteral("2024-03-01 09:00:00"));
    QCOMPARE(cell(b, h, "A7"), QStringLiteral("设备列表:"));
    QCOMPARE(cell(b, h, "D8"), QStringLiteral("设备序列号"));
    // Two collectors fill device rows 9 and 10; row 11 stays empty before the page list.
    QCOMPARE(cell(b, h, "A9"), QStringLiteral("1"));
    QCOMPARE(cell(b, h, "D10"), QStringLiteral("SN1002"));
    QCOMPARE(cell(b, h, "H10"), QStringLiteral("网络"));
    QCOMPARE(cell(b, h, "J10"), QStringLiteral("2"));
    QVERIFY(cell(b, h, "A11").isEmpty());
    QCOMPARE(cell(b, h, "A12"), QStringLiteral("报告概述:"));
    QCOMPARE(QStringList({cell(b, h, "A13"), cell(b, h, "C13"), cell(b, h, "E13"), cell(b, h, "G13"),
                          cell(b, h, "I13")}),
             (QStringList{"1.数据表", "2.温度横向表", "3.温度竖向表", "4.湿度横向表", "5.湿度竖向表"}));
    QCOMPARE(cell(b, h, "A15"), QStringLiteral("趋势图:"));
    const QStringList homeMerges = merges(b, h);
    for (const char *m : {"A1:J1", "A2:B2", "I2:J2", "B4:D4", "A7:J7", "B8:C8", "D8:G8", "H8:I8", "D9:G9",
                          "A12:J12", "A13:B13", "I13:J13", "A15:J15"})
        QVERIFY2(homeMerges.contains(m), m);
    const QJsonArray images = b.value("images").toObject().value(h).toArray();
    // Two images on the home sheet: 450 × 171 at row 0 and the chart, 2500 × 900, at row 16.
    QCOMPARE(images.size(), 2);
    QCOMPARE(images.at(0).toObject().value("row").toInt(), 0);
    QCOMPARE(images.at(0).toObject().value("width").toDouble(), 450.0);
    QCOMPARE(images.at(0).toObject().value("height").toDouble(), 171.0);
    QCOMPARE(images.at(1).toObject().value("row").toInt(), 16); // row 17
    QCOMPARE(images.at(1).toObject().value("col").toInt(), 0);
    QCOMPARE(images.at(1).toObject().value("width").toDouble(), 2500.0);
    QCOMPARE(images.at(1).toObject().value("height").toDouble(), 900.0);
    QCOMPARE(b.value("heights").toObject().value(h).toObject().value("1").toDouble(), 28.0);

    // First data sheet: title, header, start line, first sample banded.
    const QString d = "工作数据表1";
    QCOMPARE(cell(b, d, "A1"), QStringLiteral("工作数据表"));
    QVERIFY(merges(b, d).contains("A1:H1"));
    QCOMPARE(cell(b, d, "A2"), QStringLiteral("时间"));
    QCOMPARE(cell(b, d, "C2"), QStringLiteral("1-2(%RH)"));
    // The start line holds the remark and 开始, then the segment's start time in D and end time in
    // G.
    QCOMPARE(cell(b, d, "A3"), QStringLiteral("第1段    开始"));
    QCOMPARE(cell(b, d, "C3"), QStringLiteral("开始时间："));
    QCOMPARE(cell(b, d, "D3"), QStringLiteral("2024-03-01 10:00:00"));
    QCOMPARE(cell(b, d, "G3"), QStringLiteral("2024-03-01 10:00:03"));
    QCOMPARE(cell(b, d, "A4"), QStringLiteral("03-01 10:00:00.000"));
    QCOMPARE(cell(b, d, "B4"), QStringLiteral("20.00"));
    // E7 is sample 3 on 2-2: 20 + 3 + 3·0.25 = 23.75; samples fill rows 4 to 7 and the end line
    // row 8.
    QCOMPARE(cell(b, d, "E7"), QStringLiteral("23.75"));
    QCOMPARE(cell(b, d, "A8"), QStringLiteral("第1段    结束"));
    // The first sample row is filled across to E; the row after has no fill.
    QCOMPARE(cellInfo(b, d, "A4").value("fill").toString(), QStringLiteral("CDCDC1"));
    QCOMPARE(cellInfo(b, d, "E4").value("fill").toString(), QStringLiteral("CDCDC1"));
    QVERIFY(cellInfo(b, d, "A5").value("fill").isNull());
    QCOMPARE(cellInfo(b, d, "B5").value("font").toString(), QStringLiteral("宋体"));
    QCOMPARE(cellInfo(b, d, "B5").value("border").toArray().at(0).toString(), QStringLiteral("thin"));
    const QJsonObject widths = b.value("widths").toObject().value(d).toObject();
    // Time column 24 wide, channel columns 16, through H.
    QCOMPARE(widths.value("A").toDouble(), 24.0);
    QCOMPARE(widths.value("H").toDouble(), 16.0);

    // Horizontal sheet: both segments under one header, one empty row apart.
    const QString x = "温度横向分析表";
    QVERIFY(merges(b, x).contains("A1:J1"));
    QCOMPARE(cell(b, x, "J2"), QStringLiteral("标准偏差"));
    QCOMPARE(cell(b, x, "A3"), QStringLiteral("第1段    开始"));
    // Segment 1 holds samples 0..3; row of sample 0: ℃ channels 1-1 (20) and 2-1 (20.5).
    QCOMPARE((QStringList{cell(b, x, "B4"), cell(b, x, "C4"), cell(b, x, "D4"), cell(b, x, "E4"), cell(b, x, "F4"),
                          cell(b, x, "J4")}),
             (QStringList{"20.50", "2-1", "20.00", "1-1", "20.25", "0.25"}));
    // 20 and 20.5 give mean 20.25, each 0.25 away, so the deviation is 0.25; four sample rows put
    // the end line in row 8, row 9 stays empty and segment 2 starts in row 10.
    QCOMPARE(cell(b, x, "A8"), QStringLiteral("第1段    结束"));
    QVERIFY(cell(b, x, "A9").isEmpty());
    QCOMPARE(cell(b, x, "A10"), QStringLiteral("第2段    开始"));

    // Vertical sheet: start line, summary, empty row, header, channel rows.
    const QString v = "湿度竖向分析表";
    QCOMPARE(cell(b, v, "A2"), QStringLiteral("第1段    开始"));
    QCOMPARE(cell(b, v, "A3"), QStringLiteral("最小平均湿度及通道"));
    QVERIFY(merges(b, v).contains("A3:B3"));
    QVERIFY(merges(b, v).contains("G7:H7"));
    // Humidity channels 1-2 and 2-2 over samples 0 to 3: 1-2 holds 20.25 to 23.25, mean 21.75, the
    // smaller mean.
    QCOMPARE(cell(b, v, "C3"), QStringLiteral("1-2/21.75"));
    // The summary runs rows 3 to 7 with 全均值 last, then one empty row, the header and one row per
    // channel.
    QCOMPARE(cell(b, v, "A7"), QStringLiteral("全均值"));
    QVERIFY(cell(b, v, "A8").isEmpty());
    QCOMPARE(cell(b, v, "A9"), QStringLiteral("通道"));
    QCOMPARE(cell(b, v, "A10"), QStringLiteral("1-2"));
    QCOMPARE(cell(b, v, "A11"), QStringLiteral("2-2"));
    // 2-2 runs 20.75 to 23.75; its largest is in column B.
    QCOMPARE(cell(b, v, "B11"), QStringLiteral("23.75"));

    // Every cell of the workbook holds text.
    const QJsonObject all = b.value("cells").toObject();
    // Every cell with a value, figures included, must be of string type "s".
    for (const QString &sheet : all.keys()) {
        const QJsonObject cells = all.value(sheet).toObject();
        for (const QString &ref : cells.keys()) {
            const QJsonObject c = cells.value(ref).toObject();
            if (!c.value("v").isNull())
                QVERIFY2(c.value("t").toString() == "s", qPrintable(sheet + "!" + ref));
        }
    }
}

// Each row gives the channel count, the merge the title must span and the last column set to width
// 16.
void TestReportExcel::dataSheetWidthFollowsChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lastWide");
    QTest::newRow("12 channels") << 12 << "A1:M1" << "M";
    // Three channels fill B to D, yet the title still spans A to H and H is 16 wide.
    QTest::newRow("3 channels") << 3 << "A1:H1" << "H";
}

void TestReportExcel::dataSheetWidthFollowsChannels()
{
    QFETCH(int, channels);
    QFETCH(QString, title);
    QFETCH(QString, lastWide);
    const Tool::Struct_Parameters p = project("W", labels(channels), repeat("℃", channels));
    const auto rows = samples("W", at("2024-03-01 10:00:00"), 2, channels, 1000, [](int s, int) { return s; });
    // Only the data table page is on.
    const QString path = write(p, rows, {true, false, false, false, false}, {at("2024-03-01 10:00:00")},
                               {at("2024-03-01 10:00:01")}, QStringLiteral("w%1.xls").arg(channels));
    QVERIFY(!path.isEmpty());
    const QJsonObject b = inspect(path);
    QCOMPARE(sheets(b), (QStringList{"首页", "工作数据表1"}));
    QVERIFY(merges(b, "工作数据表1").contains(title));
    const QJsonObject widths = b.value("widths").toObject().value("工作数据表1").toObject();
    QCOMPARE(widths.value(lastWide).toDouble(), 16.0);
    QCOMPARE(widths.value("B").toDouble(), 16.0);
    QCOMPARE(cell(b, "首页", "A12"), QStringLiteral("1.数据表")); // one collector
}

// Both units of one quantity in one report: each sheet name carries its unit and must stay
// distinct within the length limit.
void TestReportExcel::oneQuantityTwoUnits_data()
{
    QTest::addColumn<QStringList>("units");
    QTest::addColumn<QStringList>("names");  // sheets after the data sheet
    QTest::addColumn<QString>("title");      // title of the first analysis sheet
    QTest::addColumn<QString>("pageList");   // second entry of the page list
    QTest::newRow("℃ and ℉") << QStringList{"℃", "℉"}
                             << QStringList{"温度(℃)横向分析表", "温度(℃)竖向分析表", "温度(℉)横向分析表",
                                            "温度(℉)竖向分析表"}
                             << "温度(℃)横向分析表" << "2.温度(℃)横向表";
    // The pair of two voltages leads with the second unit to appear.
    QTest::newRow("V and mV") << QStringList{"V", "mV"}
                              << QStringList{"电压(mV)横向分析表", "电压(mV)竖向分析表", "电压(V)横向分析表",
                                             "电压(V)竖向分析表"}
                              << "电压(mV)横向分析表" << "2.电压(mV)横向表";
    // Units that differ only in characters a sheet name cannot hold.
    QTest::newRow("forbidden characters") << QStringList{"a/b", "a:b"}
                                          << QStringList{"其他(a_b)横向分析表", "其他(a_b)竖向分析表",
                                                         "其他(a_b)横向分析表2", "其他(a_b)竖向分析表2"}
                                          << "其他(a:b)横向分析表" << "2.其他(a:b)横向表";
    // Long units are shortened so the table kind stays in the name; units
    // that still agree then give the second group's sheets a "2".
    QTest::newRow("long units") << QStringList{"unit-of-a-very-long-name-number-1", "unit-of-a-very-long-name-number-2"}
                                << QStringList{"其他(unit-of-a-very-long-na)横向分析表", "其他(unit-of-a-very-long-na)竖向分析表",
                                               "其他(unit-of-a-very-long-na)横向分析2", "其他(unit-of-a-very-long-na)竖向分析2"}
                                << "其他(unit-of-a-very-long-name-number-2)横向分析表"
                                << "2.其他(unit-of-a-very-long-name-number-2)横向表";
}

// Units alternate over four channels, so each group holds two.
void TestReportExcel::oneQuantityTwoUnits()
{
    QFETCH(QStringList, units);
    QFETCH(QStringList, names);
    const QStringList u = {units.at(0), units.at(1), units.at(0), units.at(1)};
    const Tool::Struct_Parameters p = project("C", labels(4), u);
    const auto rows = samples("C", at("2024-03-01 10:00:00"), 3, 4, 1000, [](int s, int c) { return s + c; });
    QString error;
    const QString path = write(p, rows, {true, true, true, true, true}, {at("2024-03-01 10:00:00")},
                               {at("2024-03-01 10:00:02")}, "clash.xls", &error);
    QVERIFY2(!path.isEmpty(), qPrintable(error));
    const QJsonObject b = inspect(path);
    // mid(2) skips the home and data sheets. / and : both become _, so the second group's names
    // gain a 2; long names are 2 + 1 + 22 + 1 + 5 = 31 characters, and the suffixed one drops 表 to
    // fit its 2.
    QCOMPARE(sheets(b).mid(2).join(" | "), names.join(" | "));
    // The title cell and page list keep the unit as given, e.g. a:b.
    QTEST(cell(b, names.first(), "A1"), "title");
    QTEST(cell(b, "首页", "C12"), "pageList");
}

void TestReportExcel::refusals()
{
    const Tool::Struct_Parameters p = project("R", labels(2), {"℃", "℃"});
    const auto rows = samples("R", at("2024-03-01 10:00:00"), 3, 2, 1000, [](int s, int) { return s; });
    // A folder that does not exist: nothing is written.
    {
        VerificationReportExcel excel;
        excel.SetData(2, {true, false, false, false, false}, p, rows, {at("2024-03-01 10:00:00")},
                      {at("2024-03-01 10:00:02")}, {"r"}, "V");
        // Every step before Save succeeds.
        QVERIFY(excel.WriteHome() && excel.InsertChart(chart()) && excel.WriteTables());
        // Save into a missing folder fails, names it in the error and creates no folder.
        QVERIFY(!excel.Save(m_Dir.filePath("missing/report.xls")));
        QVERIFY(excel.ErrorString().contains("missing"));
        QVERIFY(!QFile::exists(m_Dir.filePath("missing")));
    }
    // No samples: refused at the first step.
    {
        VerificationReportExcel excel;
        excel.SetData(2, {true, false, false, false, false}, p, QList<Tool::Struct_ParametersData>(),
                      {at("2024-03-01 10:00:00")}, {at("2024-03-01 10:00:02")}, {"r"}, "V");
        // No samples: WriteHome refuses and sets an error.
        QVERIFY(!excel.WriteHome());
        QVERIFY(!excel.ErrorString().isEmpty());
    }
}

void TestReportExcel::tooManyRowsFailsWithoutFile()
{
    // One segment of 1,048,573 samples needs row 1,048,577 on its data
    // sheet. (All of one time: the segment then closes at the last.)
    const int n = Xlsx::MaxRows - 3;
    const Tool::Struct_Parameters p = project("Big", labels(1), {"℃"});
    // One channel; Append takes a time and a pointer to that channel's value.
    ReportSamples s(1);
    s.Reserve(n);
    const QDateTime t0 = at("2024-03-01 00:00:00");
    const double v = 20;
    for (int i = 0; i < n; ++i)
        s.Append(t0, &v);
    VerificationReportExcel excel;
    // The segment ends a second after t0, past the last sample, so it holds all n.
    excel.SetData(2, {true, false, false, false, false}, p, s, {t0}, {t0.addSecs(1)}, {"r"}, "V");
    QVERIFY(excel.WriteHome());
    QVERIFY(excel.InsertChart(chart()));
    // WriteTables fails and names the row; Save then writes no file.
    QVERIFY(!excel.WriteTables());
    QVERIFY2(excel.ErrorString().contains("1048577"), qPrintable(excel.ErrorString()));
    QVERIFY(!excel.Save(m_Dir.filePath("big.xls")));
    QVERIFY(!QFile::exists(m_Dir.filePath("big.xls")));
}

// Both workbooks name the link in the interface's language, not by the
// keyword it is stored under.
void TestReportExcel::linkWordInEnglish()
{
    // The English interface language must load before anything is written.
    InterfaceLanguage english(QStringLiteral("en"));
    QVERIFY(english.IsLoaded());
    DatabaseFixture db;
    Tool::Struct_Parameters p = project("P", labels(3, 2), repeat("℃", 3));
    // SignalMode holds the stored keywords 网络 and 串口 for the two device rows.
    p.SignalMode = QStringList{QStringLiteral("网络"), QStringLiteral("串口")};
    const auto rows = samples(p.Name, at("2024-03-01 10:00:00"), 3, 3, 1000, [](int s, int c) { return s + c; });
    // Puts the samples in the fixture database.
    QVERIFY(store(rows));

    const QString report = write(p, rows, {true, false, false, false, false}, {rows.first().time},
                                 {rows.last().time}, "english.xls");
    QVERIFY(!report.isEmpty());
    const QJsonObject b = inspect(report);
    const QString h = sheets(b).first();
    // H9 and H10 are the link cells of the two device rows.
    QCOMPARE(cell(b, h, "H9"), QStringLiteral("Network"));
    QCOMPARE(cell(b, h, "H10"), QStringLiteral("Serial Port"));

    // The options carry the project, all three channels checked and the path, but no samples.
    SimpleExportWorkbook::Options o;
    o.Project = p;
    o.ChannelChecked = {true, true, true};
    o.Path = m_Dir.filePath("simple-english.xls");
    QString error;
    QVERIFY2(SimpleExportWorkbook::Write(o, &error), qPrintable(error));
    const QJsonObject simple = inspect(o.Path);
    // The simple export joins both link words with a comma in one cell.
    QCOMPARE(cell(simple, sheets(simple).first(), "B4"), QStringLiteral("Network,Serial Port"));
}

QTEST_MAIN(TestReportExcel)
#include "tst_reportexcel.moc"
