/*
 * Writes workbooks with Xlsx::Writer and checks them two ways. xlsx_inspect.py reports, as JSON,
 * what openpyxl reads back (values, formats, sizes, merges and images), and Xlsx::Reader reads the
 * cell texts. buildReport makes a three-sheet report that both the formatting test and the dump
 * test use. kTrickyTexts are written as strings and must come back character for character.
 * Further slots replay a writer's dump through a Python script and compare the two workbooks,
 * check that save replaces an existing file in one piece and is refused a second time, and check
 * constant-memory mode, which accepts rows only in ascending order.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include "XlsxReader.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

using Xlsx::CellRange;
using Xlsx::Format;

namespace {

// Texts an operator may type that a careless writer turns into a formula,
// a number, a boolean or an error value, or garbles through Excel's escapes.
const QStringList kTrickyTexts = {
    QStringLiteral("=1+1"),    QStringLiteral("0012"),     QStringLiteral("NULL"),
    QStringLiteral("'quoted"), QStringLiteral("\"dq\""),   QStringLiteral("1e5"),
    QStringLiteral("  lead"),  QStringLiteral("TRUE"),     QStringLiteral("#N/A"),
    QStringLiteral("-0"),      QStringLiteral("a\nb"),     QStringLiteral("名称 \"x\""),
    QStringLiteral("12"),      QStringLiteral("+3"),       QStringLiteral("_x0041_"),
    QStringLiteral("@SUM(A1)"), QStringLiteral("x_x0041__x0042_ _x12_"),
};

// The declared resolution is converted to dots per metre, for example 72 dpi / 0.0254 = 2834.6,
// rounded to 2835. This lets the report test show that image sizes do not depend on the PNG's own
// resolution.
QByteArray pngOf(int width, int height, int dpi, QColor color = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The common report format; buildReport and the constant-memory merge derive their formats by
// copying it.
Format reportBase()
{
    Format f;
    f.fontName = QStringLiteral("宋体");
    f.fontSize = 12;
    f.horizontal = Format::HAlign::Left;
    f.vertical = Format::VAlign::Center;
    f.border = Format::Border::Thin;
    return f;
}

// A workbook shaped like a report: several sheets, formats, column and row
// sizes, formatted merges, a column format, images.
bool buildReport(Xlsx::Writer &w)
{
    const Format base = reportBase();
    Format banded = base;
    // The colour is given as 0xRRGGBB, and the inspector later reports it as the hex text CDCDC1.
    banded.fillColor = 0xCDCDC1;
    Format title = base;
    title.fontSize = 16;
    title.border = Format::Border::None;
    title.horizontal = Format::HAlign::Center;
    Format wrapped = base;
    wrapped.wrap = true;
    wrapped.bold = true;
    wrapped.fontColor = 0x90A6BC;
    Format centre;
    centre.horizontal = Format::HAlign::Center;
    centre.vertical = Format::VAlign::Center;
    Format value = centre;
    value.numberFormat = QStringLiteral("0.000");

    // Every call is chained on `ok`, so the first failure skips all later calls and errorString()
    // still describes that first failure.
    bool ok = w.addSheet(QStringLiteral("首页"));
    ok = ok && w.setColumnWidth(1, 10, 12) && w.setRowHeight(1, 28);
    ok = ok && w.mergeCells(CellRange(1, 1, 1, 10), title) && w.writeString(1, 1, QStringLiteral("采集报告"));
    // An explicit pixel size: the 90 x 30 source must come out 450 x 171.
    ok = ok && w.insertImageSized(1, 1, pngOf(90, 30, 72), 450, 171);
    // A merge with text also writes that text into the first cell, which the report test reads
    // back from A2.
    ok = ok && w.mergeCells(CellRange(2, 1, 2, 2), base, QStringLiteral("Quelmar V2.0.17"));
    ok = ok && w.insertImage(17, 1, pngOf(250, 90, 96), 10, 10);
    ok = ok && w.insertImage(40, 3, pngOf(40, 20, 300), 2, 1.5);

    ok = ok && w.addSheet(QStringLiteral("工作数据表1"));
    ok = ok && w.setColumnWidth(1, 1, 24) && w.setColumnWidth(2, 8, 16) && w.setColumnWidth(9, 9, 12.5);
    ok = ok && w.setRowHeight(2, 20) && w.setRowHeight(3, 15.75);
    ok = ok && w.writeString(2, 1, QStringLiteral("时间"), wrapped);
    for (int row = 3; row <= 6; ++row) {
        for (int col = 1; col <= 3; ++col)
            ok = ok && w.writeString(row, col, QStringLiteral("%1-%2").arg(row).arg(col), row % 5 == 4 ? banded : base);
    }

    ok = ok && w.addSheet(QStringLiteral("温度横向分析表"));
    // A column format applies to cells written without a format; the first
    // cell of a merged range keeps the merge's format even then.
    ok = ok && w.setColumnFormat(1, 3, value) && w.setColumnWidth(1, 1, 25) && w.setColumnFormat(1, 1, centre);
    ok = ok && w.mergeCells(CellRange(1, 1, 1, 8), title) && w.writeString(1, 1, QStringLiteral("温度横向分析表"));
    // B5 has no format of its own, so it takes column B's "0.000" number format. B6's text takes
    // the centred alignment that `value` copied from `centre`.
    ok = ok && w.writeNumber(5, 2, 12.3456789) && w.writeString(6, 2, QStringLiteral("text"));
    // An explicit format wins over the column format, so C7 reports General and not "0.000".
    ok = ok && w.writeNumber(7, 3, -0.5, base);
    // Without this call the first sheet would be the active one, as
    // saveReplacesTheFileWholeUnderAnyName shows.
    ok = ok && w.setActiveSheet(QStringLiteral("工作数据表1"));
    return ok;
}

// Follows cells, then sheet, then reference. A missing level gives an empty object, so asking it
// for any key returns a null value; A3's missing alignment below relies on this.
QJsonObject cellOf(const QJsonObject &book, const QString &sheet, const QString &ref)
{
    return book.value(QStringLiteral("cells")).toObject().value(sheet).toObject().value(ref).toObject();
}

} // namespace

class TestXlsxWriter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

private slots:
    // Writes a data-set sheet whose name in A1 holds an apostrophe and double quotes. Rows 4 to 6
    // are filled with the tricky texts, which must reach both openpyxl and our reader as string
    // cells with unchanged text.
    void dataSetWorkbookKeepsEveryCellText()
    {
        const QString path = m_dir.filePath(QStringLiteral("set.xlsx"));
        const QString name = QStringLiteral("2024-05-06 07:08:09 O'Brien \"A\"");
        Xlsx::Writer w;
        Format centred;
        centred.horizontal = Format::HAlign::Center;
        centred.vertical = Format::VAlign::Center;
        QVERIFY(w.addSheet(QStringLiteral("参数")));
        QVERIFY(w.mergeCells(CellRange(1, 1, 1, 16), centred));
        QVERIFY(w.mergeCells(CellRange(2, 1, 2, 16), centred));
        QVERIFY(w.writeString(1, 1, name));
        QVERIFY(w.writeString(2, 1, QStringLiteral("Arvel-12-4")));
        QVERIFY(w.writeString(3, 1, QStringLiteral("通道号")));
        QStringList expected; // row-major texts of rows 4 to 6
        for (int row = 4; row <= 6; ++row) {
            for (int col = 1; col <= 16; ++col) {
                // Cycles through the 17 texts. For example row 4, column 1 gives (4 * 16 + 1) % 17
                // = 14, which is "_x0041_". The 48 cells cover every text at least twice.
                const QString text = kTrickyTexts.at((row * 16 + col) % kTrickyTexts.size());
                QVERIFY2(w.writeString(row, col, text), qPrintable(w.errorString()));
                expected << text;
            }
        }
        QVERIFY2(w.save(path), qPrintable(w.errorString()));
        QVERIFY(w.isSaved());

        QString error;
        const QJsonObject book = inspectWorkbook(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({QStringLiteral("参数")}));
        QCOMPARE(book.value("active").toString(), QStringLiteral("参数"));
        QCOMPARE(book.value("merges").toObject().value("参数").toArray(), QJsonArray({"A1:P1", "A2:P2"}));
        // Only the merged ranges carry a format; no sizes of our choosing.
        QCOMPARE(book.value("widths").toObject().value("参数").toObject(), QJsonObject());
        QCOMPARE(book.value("heights").toObject().value("参数").toObject(), QJsonObject());
        const QJsonObject a1 = cellOf(book, "参数", "A1");
        QCOMPARE(a1.value("v").toString(), name);
        QCOMPARE(a1.value("h").toString(), QStringLiteral("center"));
        QCOMPARE(a1.value("vert").toString(), QStringLiteral("center"));
        QCOMPARE(cellOf(book, "参数", "A2").value("h").toString(), QStringLiteral("center"));
        // A3 lies outside both merges and was written without a format, so it has no horizontal
        // alignment.
        QVERIFY(cellOf(book, "参数", "A3").value("h").isNull());
        for (int i = 0; i < expected.size(); ++i) {
            // Maps the running index back to a cell: i = 17 gives row 4 + 1 = 5 and column 1 + 1 =
            // 2, which is B5.
            const QString ref = Xlsx::cellName(4 + i / 16, 1 + i % 16);
            const QJsonObject c = cellOf(book, "参数", ref);
            // Type "s" means a string cell. "=1+1", "12" or "TRUE" stored as a formula, a number
            // or a boolean would fail here.
            QVERIFY2(c.value("t").toString() == QLatin1String("s"), qPrintable(ref + " is no string cell"));
            // openpyxl shows Excel's _xHHHH_ escapes undecoded; our reader checks those below.
            if (!expected.at(i).contains(QLatin1String("_x")))
                QCOMPARE(c.value("v").toString(), expected.at(i));
        }

        Xlsx::Reader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        Xlsx::Sheet sheet;
        QVERIFY2(r.readActiveSheet(&sheet), qPrintable(r.errorString()));
        QCOMPARE(sheet.cell("A1"), name);
        // Rows 1 to 6 and the 16-column merges give this extent.
        QCOMPARE(sheet.maxRow(), 6);
        QCOMPARE(sheet.maxColumn(), 16);
        QCOMPARE(sheet.merges(), QVector<CellRange>({CellRange(1, 1, 1, 16), CellRange(2, 1, 2, 16)}));
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(sheet.cell(4 + i / 16, 1 + i % 16), expected.at(i));
    }

    void reportFormattingReadsBack()
    {
        const QString path = m_dir.filePath(QStringLiteral("report.xlsx"));
        Xlsx::Writer w;
        QVERIFY2(buildReport(w), qPrintable(w.errorString()));
        QVERIFY2(w.save(path), qPrintable(w.errorString()));

        QString error;
        const QJsonObject book = inspectWorkbook(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        QCOMPARE(book.value("sheets").toArray(), QJsonArray({"首页", "工作数据表1", "温度横向分析表"}));
        QCOMPARE(book.value("active").toString(), QStringLiteral("工作数据表1"));
        // Only the active sheet is selected: two selected tabs would be grouped.
        QCOMPARE(book.value("selected").toArray(), QJsonArray({"工作数据表1"}));

        // Widths as asked (whole pixels of the default font), heights as asked.
        const QJsonObject widths = book.value("widths").toObject();
        // Widths are compared within 0.08 because they are stored in whole pixels of the default
        // font, so 12.5 may come back slightly different.
        const struct { const char *sheet, *column; double width; } widthCases[] = {
            {"首页", "A", 12}, {"首页", "J", 12}, {"工作数据表1", "A", 24}, {"工作数据表1", "B", 16},
            {"工作数据表1", "H", 16}, {"工作数据表1", "I", 12.5}, {"温度横向分析表", "A", 25},
        };
        for (const auto &c : widthCases) {
            const double got = widths.value(c.sheet).toObject().value(c.column).toDouble();
            QVERIFY2(qAbs(got - c.width) < 0.08, qPrintable(QStringLiteral("%1!%2 width %3").arg(c.sheet, c.column).arg(got)));
        }
        // The first sheet's widths cover A to J only; K must carry no width.
        QVERIFY(!widths.value("首页").toObject().contains("K"));
        const QJsonObject heights = book.value("heights").toObject();
        QCOMPARE(heights.value("首页").toObject().value("1").toDouble(), 28.0);
        QCOMPARE(heights.value("工作数据表1").toObject().value("2").toDouble(), 20.0);
        QCOMPARE(heights.value("工作数据表1").toObject().value("3").toDouble(), 15.75);

        const QJsonObject title = cellOf(book, "首页", "A1");
        QCOMPARE(title.value("v").toString(), QStringLiteral("采集报告"));
        QCOMPARE(title.value("font").toString(), QStringLiteral("宋体"));
        QCOMPARE(title.value("size").toDouble(), 16.0);
        QCOMPARE(title.value("h").toString(), QStringLiteral("center"));
        QCOMPARE(book.value("merges").toObject().value("首页").toArray(), QJsonArray({"A1:J1", "A2:B2"}));
        QCOMPARE(cellOf(book, "首页", "A2").value("v").toString(), QStringLiteral("Quelmar V2.0.17"));

        const QJsonObject plain = cellOf(book, "工作数据表1", "A3");
        QCOMPARE(plain.value("font").toString(), QStringLiteral("宋体"));
        QCOMPARE(plain.value("size").toDouble(), 12.0);
        QCOMPARE(plain.value("h").toString(), QStringLiteral("left"));
        QCOMPARE(plain.value("vert").toString(), QStringLiteral("center"));
        QCOMPARE(plain.value("border").toArray(), QJsonArray({"thin", "thin", "thin", "thin"}));
        QVERIFY(plain.value("fill").isNull());
        QCOMPARE(cellOf(book, "工作数据表1", "C4").value("fill").toString(), QStringLiteral("CDCDC1"));
        const QJsonObject header = cellOf(book, "工作数据表1", "A2");
        QVERIFY(header.value("wrap").toBool());
        QVERIFY(header.value("bold").toBool());
        QCOMPARE(header.value("fontColor").toString(), QStringLiteral("90A6BC"));

        const QString analysis = QStringLiteral("温度横向分析表");
        QCOMPARE(cellOf(book, analysis, "A1").value("size").toDouble(), 16.0);
        QCOMPARE(cellOf(book, analysis, "A1").value("v").toString(), analysis);
        const QJsonObject number = cellOf(book, analysis, "B5");
        QCOMPARE(number.value("t").toString(), QStringLiteral("n"));
        QCOMPARE(number.value("v").toDouble(), 12.3456789);
        QCOMPARE(number.value("nf").toString(), QStringLiteral("0.000"));
        QCOMPARE(cellOf(book, analysis, "B6").value("h").toString(), QStringLiteral("center"));
        // C7 was written with an explicit format that has no number format, so it shows General
        // even though its column carries "0.000".
        QCOMPARE(cellOf(book, analysis, "C7").value("nf").toString(), QStringLiteral("General"));

        // Images at their cell with the asked pixel size, whatever resolution the PNG declares.
        const QJsonArray images = book.value("images").toObject().value("首页").toArray();
        // The inspector gives zero-based anchors. The image placed at row 17, column 1 is reported
        // at 16, 0, and the one at 40, 3 at 39, 2. The expected sizes are the asked size or the
        // scaled ones, for example 250 x 90 times 10.
        QCOMPARE(images.size(), 3);
        const struct { int row, col; double width, height; } imageCases[] = {
            {0, 0, 450, 171}, {16, 0, 2500, 900}, {39, 2, 80, 30},
        };
        for (int i = 0; i < 3; ++i) {
            const QJsonObject im = images.at(i).toObject();
            QCOMPARE(im.value("row").toInt(), imageCases[i].row);
            QCOMPARE(im.value("col").toInt(), imageCases[i].col);
            QVERIFY2(qAbs(im.value("width").toDouble() - imageCases[i].width) < 0.5
                         && qAbs(im.value("height").toDouble() - imageCases[i].height) < 0.5,
                     qPrintable(QStringLiteral("image %1: %2 x %3").arg(i).arg(im.value("width").toDouble())
                                    .arg(im.value("height").toDouble())));
        }
    }

    void dumpRebuildsTheSameWorkbook()
    {
        const QString ours = m_dir.filePath(QStringLiteral("dumped.xlsx"));
        const QString dumpPath = m_dir.filePath(QStringLiteral("dumped.jsonl"));
        const QString replayed = m_dir.filePath(QStringLiteral("replayed.xlsx"));
        {
            // The dump file and the writer live inside this block, so QFile's destructor closes
            // and flushes the file before the replay script reads it.
            QFile dump(dumpPath);
            QVERIFY(dump.open(QIODevice::WriteOnly));
            Xlsx::Writer w;
            w.setDump(&dump);
            QVERIFY2(buildReport(w), qPrintable(w.errorString()));
            // Adds a sheet of tricky texts to the report, so the replay must also carry these
            // texts exactly.
            QVERIFY(w.addSheet(QStringLiteral("texts")));
            for (int i = 0; i < kTrickyTexts.size(); ++i)
                QVERIFY(w.writeString(i + 1, 1, kTrickyTexts.at(i)));
            QVERIFY2(w.save(ours), qPrintable(w.errorString()));
        }
        QString error;
        QVERIFY2(runPython({xlsxScript(QStringLiteral("xlsx_replay.py")), dumpPath, replayed}, nullptr, &error),
                 qPrintable(error));
        const QJsonObject a = inspectWorkbook(ours, &error);
        QVERIFY2(!a.isEmpty(), qPrintable(error));
        const QJsonObject b = inspectWorkbook(replayed, &error);
        QVERIFY2(!b.isEmpty(), qPrintable(error));
        // Workbook-wide keys are compared whole. Cells are compared one by one further down, so a
        // mismatch is reported as sheet!reference.
        for (const char *key : {"sheets", "active", "selected", "merges", "widths", "heights", "images"})
            QCOMPARE(a.value(key), b.value(key));
        const QJsonObject cellsA = a.value("cells").toObject();
        const QJsonObject cellsB = b.value("cells").toObject();
        QCOMPARE(cellsA.keys(), cellsB.keys());
        for (const QString &sheet : cellsA.keys()) {
            const QJsonObject sa = cellsA.value(sheet).toObject();
            const QJsonObject sb = cellsB.value(sheet).toObject();
            QCOMPARE(sa.keys(), sb.keys());
            for (const QString &ref : sa.keys())
                QVERIFY2(sa.value(ref) == sb.value(ref), qPrintable(sheet + QLatin1Char('!') + ref));
        }
    }

    void saveReplacesTheFileWholeUnderAnyName()
    {
        QTemporaryDir dir;
        // A .xls name holding older bytes: save must replace it completely, whatever the file
        // name's extension.
        const QString path = dir.filePath(QStringLiteral("报表.xls"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older report");
        old.close();

        Xlsx::Writer w;
        QVERIFY(w.addSheet(QStringLiteral("首页")) && w.addSheet(QStringLiteral("二")));
        QVERIFY(w.writeString(1, 1, QStringLiteral("new")));
        QVERIFY2(w.save(path), qPrintable(w.errorString()));
        // Only the target remains in the folder, so no temporary file was left beside it.
        QCOMPARE(folderEntries(dir.path()), QStringList({QStringLiteral("报表.xls")}));
        // A saved workbook takes no more writes and is not written twice.
        QVERIFY(!w.writeString(2, 1, QStringLiteral("late")));
        QVERIFY(!w.save(path));

        QString error;
        const QJsonObject book = inspectWorkbook(path, &error);
        QVERIFY2(!book.isEmpty(), qPrintable(error));
        // No sheet was made active, so the first sheet added is the active one.
        QCOMPARE(book.value("active").toString(), QStringLiteral("首页"));
        QCOMPARE(cellOf(book, "二", "A1").value("v").toString(), QStringLiteral("new"));

        // A failed save leaves the file that was there as it was.
        const QByteArray before = fileBytes(path);
        Xlsx::Writer bad;
        QVERIFY(bad.addSheet(QStringLiteral("a")));
        // NaN cannot be written; the writer marks the workbook incomplete, and its save is refused
        // with a message naming cell A1.
        QVERIFY(!bad.writeNumber(1, 1, qQNaN()));
        QVERIFY(bad.isIncomplete());
        QVERIFY(!bad.save(path));
        QVERIFY(bad.errorString().contains(QStringLiteral("A1")));
        // The earlier good report must still be there unchanged after the refused save.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(folderEntries(dir.path()), QStringList({QStringLiteral("报表.xls")}));
    }

    void constantMemoryWritesRowsInOrder()
    {
        const QString path = m_dir.filePath(QStringLiteral("streamed.xlsx"));
        Xlsx::Writer::Options options;
        options.constantMemory = true;
        // In this mode rows must arrive in ascending order, as the second writer below shows.
        Xlsx::Writer w(options);
        QVERIFY(w.addSheet(QStringLiteral("data")));
        QVERIFY(w.setColumnWidth(1, 2, 20));
        QVERIFY(w.mergeCells(CellRange(1, 1, 1, 4), reportBase()));
        QVERIFY(w.writeString(1, 1, QStringLiteral("title")));
        // Rows go 2 to 2000 in order, each holding a text and a number. Row 2000 gives 2000 * 0.5
        // = 1000, read back as "1000", and row 3 gives 1.5.
        for (int row = 2; row <= 2000; ++row) {
            QVERIFY(w.writeString(row, 1, QStringLiteral("r%1").arg(row)));
            QVERIFY(w.writeNumber(row, 2, row * 0.5));
        }
        QVERIFY(w.addSheet(QStringLiteral("second")));
        QVERIFY(w.writeString(3, 3, QStringLiteral("x")));
        QVERIFY2(w.save(path), qPrintable(w.errorString()));

        Xlsx::Reader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        Xlsx::Sheet sheet;
        QVERIFY2(r.readSheet(QStringLiteral("data"), &sheet), qPrintable(r.errorString()));
        QCOMPARE(sheet.cell(1, 1), QStringLiteral("title"));
        QCOMPARE(sheet.cell(2000, 1), QStringLiteral("r2000"));
        QCOMPARE(sheet.cell(2000, 2), QStringLiteral("1000"));
        QCOMPARE(sheet.cell(3, 2), QStringLiteral("1.5"));
        QCOMPARE(sheet.maxRow(), 2000);

        // Going back to an earlier row cannot be written in this mode, and
        // the workbook is then refused rather than saved without it.
        Xlsx::Writer back(options);
        QVERIFY(back.addSheet(QStringLiteral("data")));
        QVERIFY(back.writeString(5, 1, QStringLiteral("five")));
        QVERIFY(back.writeString(6, 1, QStringLiteral("six")));
        // Row 2 comes after row 6 was written, so it is refused. The workbook is then incomplete
        // and its save must leave no file.
        QVERIFY(!back.writeString(2, 1, QStringLiteral("two")));
        QVERIFY(!back.save(m_dir.filePath(QStringLiteral("back.xlsx"))));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("back.xlsx"))));
    }
};

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsxwriter.moc"
