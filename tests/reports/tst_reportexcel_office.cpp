// The report workbook as LibreOffice reads it: the one report test that
// starts the office suite, apart from the quick layout checks.
#include <QtTest>

#include <QStandardPaths>
#include <QTemporaryDir>

#include "ReportFixture.h"
#include "VerificationReportExcel.h"

using namespace ReportFixture;

// Q_INIT_RESOURCE is called from a free function because the macro cannot be used inside a
// namespace. Calling it here makes the widgets_res resources available to the report writer before
// the test slot runs.
static void initResources()
{
    Q_INIT_RESOURCE(widgets_res);
}

class TestReportExcelOffice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initResources();
        // The temporary directory holds both the workbook and the PDF that LibreOffice converts it
        // to. If the directory cannot be created, the whole test case fails here.
        QVERIFY(m_Dir.isValid());
    }
    void libreOfficeReadsTheXlsName();

private:
    QTemporaryDir m_Dir;
};

void TestReportExcelOffice::libreOfficeReadsTheXlsName()
{
    const QString soffice = QStandardPaths::findExecutable("soffice");
    // The test is skipped, not failed, when no soffice program is on the search path.
    if (soffice.isEmpty())
        QSKIP("LibreOffice (libreoffice-calc-nogui) not installed");
    const Tool::Struct_Parameters p = project("LO", {"1-1", "1-2", "1-3"}, {"℃", "℃", "%RH"});
    // There are six samples of three channels, 1000 ms apart, each valued 21 + 0.5·s + c. Sample 5
    // of channel 0 gives 21 + 2.5 + 0 = 23.5, which appears as "23.50" at accuracy 2.
    const auto rows = samples("LO", at("2024-03-01 10:00:00"), 6, 3, 1000, [](int s, int c) { return 21 + s * 0.5 + c; });
    const QString path = m_Dir.filePath("lo.xls");
    {
        // The writer lives in its own block, so it is gone before LibreOffice reads the file.
        VerificationReportExcel excel;
        excel.SetData(2, {true, true, true, false, true}, p, rows, {at("2024-03-01 10:00:00")},
                      {at("2024-03-01 10:00:05")}, {QStringLiteral("第1段")}, "V2.0.17");
        // The && chain stops at the first step that fails, so ErrorString describes that step.
        QVERIFY2(excel.WriteHome() && excel.InsertChart(chart()) && excel.WriteTables() && excel.Save(path),
                 qPrintable(excel.ErrorString()));
    }
    QTemporaryDir profile;
    QProcess lo;
    lo.setWorkingDirectory(m_Dir.path());
    // A separate user profile in a fresh temporary folder keeps the headless conversion apart from
    // any profile already in use. The --outdir option puts lo.pdf next to the workbook.
    lo.start(soffice, {"-env:UserInstallation=file://" + profile.path(), "--headless", "--convert-to", "pdf",
                       "--outdir", m_Dir.path(), path});
    QVERIFY(lo.waitForFinished(180000));
    const QString pdf = m_Dir.filePath("lo.pdf");
    QVERIFY2(QFile::exists(pdf), lo.readAllStandardError().constData());
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    // Each word comes from a different sheet of the workbook, so all of them appear only if
    // LibreOffice read every sheet.
    for (const char *word : {"采集报告", "设备列表:", "1.数据表", "工作数据表", "1-3(%RH)", "03-01 10:00:05.000",
                             "23.50", "温度横向分析表", "最大温度通道", "湿度竖向分析表", "全均值"})
        QVERIFY2(t.contains(QString::fromUtf8(word)), word);
}

QTEST_MAIN(TestReportExcelOffice)
#include "tst_reportexcel_office.moc"
