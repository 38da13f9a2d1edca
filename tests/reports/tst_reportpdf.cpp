// The PDF report as poppler's tools read it.
#include <QtTest>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "InterfaceLanguage.h"
#include "ReportFixture.h"
#include "VerificationReportExcel.h"
#include "VerificationReportPDF.h"

using namespace ReportFixture;

static void initResources()
{
    // Q_INIT_RESOURCE is called from a free function because the macro cannot be used inside a
    // namespace.
    Q_INIT_RESOURCE(widgets_res);
}

namespace {

// Runs a poppler tool and returns its standard output. The result is empty when the tool runs past
// 60 s or exits with a nonzero code, so a later contains() check fails instead of the test
// hanging.
QString tool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of every page, in order.
QStringList pages(const QString &pdf)
{
    // pdftotext ends each page with a form feed, so splitting on it leaves an empty piece after
    // the last page, which is dropped. The -layout option keeps table columns apart, which is why
    // the checks match columns with \s+.
    QStringList out = tool("pdftotext", {"-layout", pdf, "-"}).split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty())
        out.removeLast();
    return out;
}

} // namespace

class TestReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twelvePageReport();
    void pageBreaks_data();
    void pageBreaks();
    void oneQuantityTwoUnits();
    void failuresLeaveNoFile();
    void linkWordInEnglish();

private:
    // Draws a full PDF report into a new file and returns its path, or an empty string on failure.
    // The page total predicted before drawing is returned through total.
    QString draw(const Tool::Struct_Parameters &p, const QList<Tool::Struct_ParametersData> &rows,
                 const QList<bool> &flags, int *total, const QString &remark = "RMK");
    QTemporaryDir m_Dir;
    int m_Count = 0;
};

void TestReportPdf::initTestCase()
{
    initResources();
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("poppler-utils not installed");
}

QString TestReportPdf::draw(const Tool::Struct_Parameters &p, const QList<Tool::Struct_ParametersData> &rows,
                            const QList<bool> &flags, int *total, const QString &remark)
{
    // m_Count numbers the files r1.pdf, r2.pdf and so on, so no test overwrites another test's
    // report.
    const QString path = m_Dir.filePath(QStringLiteral("r%1.pdf").arg(++m_Count));
    VerificationReportPDF pdf(path);
    // rows.first() and rows.last() give the single segment's bounds, so callers must pass at least
    // one sample.
    pdf.SetData(2, flags, p, rows, {rows.first().time}, {rows.last().time}, {remark}, "V2.0.17");
    *total = pdf.PageTotal();
    bool ok = pdf.DrawHome() && pdf.DrawTables() && pdf.DrawChart(chart());
    // EndReport comes first in the expression so it runs even after a drawing step has failed.
    ok = pdf.EndReport() && ok;
    if (!ok)
        qWarning() << pdf.ErrorString();
    return ok ? path : QString();
}

void TestReportPdf::twelvePageReport()
{
    // One segment of 30 samples, 12 channels (8 ℃, 4 %RH), every table:
    // 2 + 4 data + 2 + 1 + 2 + 1 pages.
    QStringList units = repeat("℃", 8) + repeat("%RH", 4);
    // The quotes, spaces and equals sign in the project name must survive into the home page text.
    const Tool::Struct_Parameters p = project("报告 \"P\" = 1", labels(12, 6), units);
    const auto rows = samples(p.Name, at("2024-03-01 10:00:00"), 30, 12, 1000,
                              [](int s, int c) { return c < 8 ? 20 + s * 0.1 + c : 40 + s; });
    int total = 0;
    const QString pdf = draw(p, rows, {true, true, true, true, true}, &total);
    QVERIFY(!pdf.isEmpty());
    // The total predicted before drawing must equal the 12 pages that pdfinfo counts.
    QCOMPARE(total, 12);
    const QString info = tool("pdfinfo", {pdf});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+12\\n")), qPrintable(info));
    // A width of about 841 pt and a height of 595 pt means landscape A4.
    QVERIFY2(info.contains(QRegularExpression("Page size:\\s+84[12][.0-9]* x 595[.0-9]* pts \\(A4\\)")), qPrintable(info));

    const QStringList text = pages(pdf);
    QCOMPARE(text.size(), 12);
    QVERIFY(text.at(0).contains("采集报告"));
    QVERIFY(text.at(0).contains("第1页,共12页"));
    QVERIFY(text.at(0).contains("Quelmar V2.0.17"));
    QVERIFY(text.at(0).contains("项目名称:" + p.Name));
    QVERIFY(text.at(0).contains("1.数据表"));
    QVERIFY(text.at(0).contains("5.湿度竖向表"));
    QVERIFY(text.at(0).contains("SN1002"));
    const QStringList titles = {"", "工作数据表", "工作数据表", "工作数据表", "工作数据表", "温度横向分析表",
                                "温度横向分析表", "温度竖向分析表", "湿度横向分析表", "湿度横向分析表",
                                "湿度竖向分析表", ""};
    // The first and last pages have no table title, so only pages 2 to 11 are checked for a title,
    // a page number and the start time.
    for (int i = 1; i < 11; ++i) {
        QVERIFY2(text.at(i).contains(titles.at(i)), qPrintable(QString::number(i + 1)));
        QVERIFY(text.at(i).contains(QStringLiteral("第%1页,共12页").arg(i + 1)));
        QVERIFY(text.at(i).contains("开始时间：2024-03-01 10:00:00"));
    }
    // Block 1 of the data table holds channels 1-1 .. 2-4, block 2 the rest.
    QVERIFY(text.at(1).contains("1-1(℃)"));
    QVERIFY(!text.at(1).contains("2-5(%RH)"));
    QVERIFY(text.at(3).contains("2-5(%RH)"));
    // The first block of the data table runs over two pages: sample 22 is on page 2 and the last
    // sample, 29, is on page 3.
    QVERIFY(text.at(1).contains("03-01 10:00:22.000"));
    QVERIFY(text.at(2).contains("03-01 10:00:29.000"));
    QVERIFY(text.at(5).contains("最大温度通道"));
    QVERIFY(text.at(7).contains("最小平均温度及通道"));
    QVERIFY(text.at(10).contains("2-3/54.50")); // largest humidity mean: 40 + 14.5 on 2-3
    QVERIFY(text.at(11).contains("第12页,共12页"));

    const QString fonts = tool("pdffonts", {pdf});
    QVERIFY2(fonts.contains("WenQuanYi"), qPrintable(fonts));
    // pdffonts prints two header lines first. In each font line, the fifth field from the end is
    // the "emb" column: it comes after sub, uni and the two-part object number. Every font must
    // therefore be embedded. Lines with fewer than five fields, such as the trailing empty one,
    // are skipped.
    for (const QString &line : fonts.split('\n').mid(2)) {
        const QStringList f = line.split(' ', Qt::SkipEmptyParts);
        if (f.size() >= 5)
            QVERIFY2(f.at(f.size() - 5) == "yes", qPrintable(line));
    }
}

void TestReportPdf::pageBreaks_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("channels");
    QTest::addColumn<bool>("vertical");
    QTest::addColumn<int>("total");
    // Each row gives the sample count, the channel count, whether the vertical table is drawn, the
    // expected page total and the 1-based pages whose text holds an end line.
    QTest::addColumn<QList<int>>("endPages"); // pages holding an end line
    // 24 samples: the start line and 24 rows fill the page; the end line
    // stands alone on the next one.
    QTest::newRow("24 samples") << 24 << 1 << false << 4 << QList<int>{3};
    QTest::newRow("23 samples") << 23 << 1 << false << 3 << QList<int>{2};
    // Every block of ten channels is a table of its own.
    QTest::newRow("11 channels, two blocks") << 2 << 11 << false << 4 << QList<int>{2, 3};
    // The vertical table's first page holds 17 channel rows and the end line.
    QTest::newRow("17 channels fit") << 2 << 17 << true << 5 << QList<int>{2, 3, 4};
    // One more channel than fits pushes the vertical table's end line onto its own page. The total
    // grows to 6 and the last end line moves from page 4 to page 5.
    QTest::newRow("18 channels break") << 2 << 18 << true << 6 << QList<int>{2, 3, 5};
}

void TestReportPdf::pageBreaks()
{
    QFETCH(int, samples);
    QFETCH(int, channels);
    QFETCH(bool, vertical);
    QFETCH(QList<int>, endPages);
    const Tool::Struct_Parameters p = project("B", labels(channels), repeat("℃", channels));
    const auto rows = ReportFixture::samples("B", at("2024-03-01 10:00:00"), samples, channels, 1000,
                                             [](int s, int c) { return s + c; });
    int total = 0;
    // Only the data table is drawn, plus the vertical table when the row asks for it.
    const QString pdf = draw(p, rows, {true, false, vertical, false, false}, &total);
    QVERIFY(!pdf.isEmpty());
    QTEST(total, "total");
    const QStringList text = pages(pdf);
    QCOMPARE(text.size(), total);
    // The end line is the segment remark "RMK" followed by the end word. Layout spacing between
    // them varies.
    const QRegularExpression end("RMK\\s+结束");
    QList<int> found;
    for (int i = 0; i < text.size(); ++i)
        if (text.at(i).contains(end))
            found << i + 1;
    QCOMPARE(found, endPages);
    // A page that continues a table repeats its column header.
    QVERIFY(text.at(endPages.last() - 1).contains(vertical ? "通道" : "时间"));
}

// ℃ and ℉ channels share the word "温度": the table titles and the page list
// name each group with its unit, as the workbook does.
void TestReportPdf::oneQuantityTwoUnits()
{
    // The four channels alternate between two temperature units, so two unit groups share one
    // quantity.
    const Tool::Struct_Parameters p = project("U", labels(4), {"℃", "℉", "℃", "℉"});
    const auto rows = samples("U", at("2024-03-01 10:00:00"), 3, 4, 1000, [](int s, int c) { return s + c; });
    const QList<bool> all = {true, true, true, true, true};
    int total = 0;
    const QString pdf = draw(p, rows, all, &total);
    QVERIFY(!pdf.isEmpty());
    const QStringList text = pages(pdf);
    QCOMPARE(text.size(), 7);

    // The workbook writer gets the same data only to read its page names and sheet titles. Nothing
    // is saved, and both reports are checked against that one source.
    VerificationReportExcel excel;
    excel.SetData(2, all, p, rows, {rows.first().time}, {rows.last().time}, {"RMK"}, "V2.0.17");
    const QStringList names = excel.Data().PageNames;
    QCOMPARE(names, (QStringList{"数据表", "温度(℃)横向表", "温度(℃)竖向表", "温度(℉)横向表", "温度(℉)竖向表"}));
    // The home page lists each page name after its 1-based number, for example "2.温度(℃)横向表".
    for (int k = 0; k < names.size(); ++k)
        QVERIFY2(text.at(0).contains(QString::number(k + 1) + "." + names.at(k)), qPrintable(text.at(0)));
    // Pages 3 to 6 hold the analysis tables in page-flag order.
    for (int page = 1; page <= 4; ++page) {
        // SheetTitle(1..4) gives the titles of the analysis pages. They sit on PDF pages 3 to 6,
        // which are text indexes 2 to 5.
        const QString title = excel.SheetTitle(page);
        QVERIFY(title.contains(page <= 2 ? "(℃)" : "(℉)"));
        QVERIFY2(text.at(page + 1).contains(title), qPrintable(title + " | " + text.at(page + 1)));
    }
}

void TestReportPdf::failuresLeaveNoFile()
{
    const Tool::Struct_Parameters p = project("F", labels(2), {"℃", "℃"});
    const auto rows = samples("F", at("2024-03-01 10:00:00"), 3, 2, 1000, [](int s, int) { return s; });
    // A folder that cannot be written.
    {
        VerificationReportPDF pdf(m_Dir.filePath("missing/r.pdf"));
        // The file is opened by the constructor, so a folder that does not exist shows up at once
        // as IsOpen() being false.
        QVERIFY(!pdf.IsOpen());
        pdf.SetData(2, {true, false, false, false, false}, p, rows, {rows.first().time}, {rows.last().time},
                    {"r"}, "V");
        QVERIFY(!pdf.DrawHome());
        QVERIFY(!pdf.EndReport());
        QVERIFY(!pdf.ErrorString().isEmpty());
    }
    // No samples: refused, and an earlier file of the name stays as it was.
    const QString path = m_Dir.filePath("kept.pdf");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    {
        VerificationReportPDF pdf(path);
        // An empty sample list is passed directly, because draw() would call first() on it. The
        // segment times are borrowed from the earlier rows.
        pdf.SetData(2, {true, false, false, false, false}, p, QList<Tool::Struct_ParametersData>(),
                    {rows.first().time}, {rows.last().time}, {"r"}, "V");
        QVERIFY(!pdf.DrawHome());
        QVERIFY(!pdf.EndReport());
    }
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("old"));
    // Only one entry in the folder has "kept" in its name, so no temporary or partial file was
    // left next to it. Hidden files are included so a hidden leftover would also be counted.
    QCOMPARE(QDir(m_Dir.path()).entryList(QDir::Files | QDir::Hidden).filter("kept").size(), 1);
}

// The device list names the link in the interface's language, not by the
// keyword it is stored under.
void TestReportPdf::linkWordInEnglish()
{
    InterfaceLanguage english(QStringLiteral("en"));
    // The English translation must be loaded; otherwise the English link words checked below could
    // not appear.
    QVERIFY(english.IsLoaded());
    Tool::Struct_Parameters p = project("P", labels(3, 2), repeat("℃", 3));
    // The two devices store their link type under Chinese keywords. The home page must show the
    // English words instead.
    p.SignalMode = QStringList{QStringLiteral("网络"), QStringLiteral("串口")};
    const auto rows = samples(p.Name, at("2024-03-01 10:00:00"), 3, 3, 1000, [](int s, int c) { return s + c; });
    int total = 0;
    const QString pdf = draw(p, rows, {true, false, false, false, false}, &total);
    QVERIFY(!pdf.isEmpty());
    const QString home = pages(pdf).value(0);
    // A device row reads: index, device, serial and link word, separated by layout spacing.
    QVERIFY2(home.contains(QRegularExpression("1\\s+Arvel-NTC-1\\s+SN1001\\s+Network\\s")), qPrintable(home));
    QVERIFY2(home.contains(QRegularExpression("2\\s+Arvel-NTC-2\\s+SN1002\\s+Serial Port\\s")), qPrintable(home));
    QVERIFY(!home.contains(QStringLiteral("网络")));
}

QTEST_MAIN(TestReportPdf)
#include "tst_reportpdf.moc"
