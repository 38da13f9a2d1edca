/*
 * Qt Test suite for Xlsx::Reader and the A1-style cell-name helpers. Each workbook slot first has
 * a Python script (xlsx_make.py) write a workbook into the shared temporary folder. It then opens
 * that workbook with a Reader, reads sheets by name or the active one, and compares names, cell
 * texts, merges and extents with the table rows. Other slots cover reads limited to a window, the
 * byte limit set before open(), the normalising of stored numbers by Reader::numberText, and the
 * round trip between parseCellName and cellName. A Reader must be opened before any sheet is read;
 * the first slot also checks that the file's bytes and modification time survive the whole
 * open-read-close cycle.
 */
#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "XlsxReader.h"
#include "XlsxTestSupport.h"

using Xlsx::CellRange;

class TestXlsxReader : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so every workbook a slot makes stays until the run ends.
    // Files are named after the table row's kind, so rows of one slot do not overwrite each other.
    QTemporaryDir m_dir;

private slots:
    // Workbooks other programs wrote: each row names a maker (see
    // xlsx_make.py), the sheets in order, the active one, cells as
    // "sheet|A1|text", merges as "sheet|A1:B2" and the extent of the active
    // sheet as rows x columns. openpyxl stores "=1+1" as a formula without a
    // result, which reads as empty.
    void foreignWorkbooks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("merges");
        // QSize is only used here as a pair: width() holds the active sheet's maxRow and height()
        // its maxColumn, in the order foreignWorkbooks builds it.
        QTest::addColumn<QSize>("extent");

        // B6 and E4 are expected empty, the formula-without-result case named above. The two
        // merges each span 16 columns, A to P. The extent of 2 x 2 matches the active sheet's only
        // listed cell, B2.
        QTest::newRow("openpyxl: inline strings, numbers")
            << "openpyxl" << QStringList{"参数", "第二页"} << "第二页"
            << QStringList{"参数|A1|2024-01-02 03:04:05 名称", "参数|A2|Galmor", "参数|A3|通道号",
                           "参数|A4|1", "参数|B4|热电偶", "参数|C4|0.1", "参数|C5|1e-05",
                           "参数|B6|", "参数|C6|12.3456789", "参数|D4|TRUE", "参数|D5|-2.5e+20",
                           "参数|E4|", "第二页|B2|active"}
            << QStringList{"参数|A1:P1", "参数|A2:P2"} << QSize(2, 2);
        // A5 expects the carriage return kept inside the text. B5 expects the literal characters
        // _x0041_, so this row shows whether an escape-looking string comes back undecoded. The
        // active sheet's only listed cell is A1, hence the 1 x 1 extent.
        QTest::newRow("xlsxwriter: shared and rich strings, formulas")
            << "xlsxwriter" << QStringList{"首页", "Data", "Last"} << "Last"
            << QStringList{"首页|A1|标题", "首页|A2|12", "首页|B2|0.3", "首页|C2|123456789012",
                           "首页|D2|1e-05", "首页|E2|FALSE", "首页|A3|红色字", "首页|A4|2", "首页|B4|ab",
                           "首页|A5|a\rb", "首页|B5|_x0041_", "首页|A7|merged", "Data|C10|C10",
                           "Last|A1|shown"}
            << QStringList{"首页|A7:C8"} << QSize(1, 1);
        QTest::newRow("xlsxwriter constant memory: inline strings")
            << "inline" << QStringList{"首页", "Data", "Last"} << "Last"
            << QStringList{"首页|A1|标题", "首页|B2|0.3", "首页|A5|a\rb", "首页|B5|_x0041_", "首页|A7|merged"}
            << QStringList{"首页|A7:C8"} << QSize(1, 1);
        // C5 expects the error value #N/A as its plain text, and each sheet's cell texts are
        // checked as well as its merge.
        QTest::newRow("handmade: prefixes, no references, absolute target")
            << "handmade" << QStringList{"One", "Two"} << "Two"
            << QStringList{"One|A1|plain", "One|B1|4", "One|A2|rich", "One|B2|in", "One|C5|#N/A",
                           "Two|A1|12"}
            << QStringList{"One|A1:B1"} << QSize(1, 1);
    }

    void foreignWorkbooks()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, sheets);
        QFETCH(QString, active);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, merges);
        QFETCH(QSize, extent);

        const QString path = m_dir.filePath(kind + QStringLiteral(".xlsx"));
        QString error;
        QVERIFY2(makeForeignWorkbook(kind, path, &error), qPrintable(error));
        // Bytes and time are taken before the Reader exists, so the comparisons at the end cover
        // everything the reader does to the file.
        const QByteArray before = fileBytes(path);
        const QDateTime modified = QFileInfo(path).lastModified();

        Xlsx::Reader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        QCOMPARE(r.sheetNames(), sheets);
        QCOMPARE(r.activeSheetName(), active);
        // operator[] default-constructs a Sheet for each name, and readSheet fills it in place.
        // Looking up a sheet name that is not in `sheets` would quietly give an empty Sheet.
        QHash<QString, Xlsx::Sheet> read;
        for (const QString &name : sheets) {
            QVERIFY2(r.readSheet(name, &read[name]), qPrintable(r.errorString()));
            QCOMPARE(read[name].name(), name);
        }
        for (const QString &c : cells) {
            // Each entry splits into sheet, reference and expected text. An empty third part, as
            // in "参数|B6|", means the cell must read as an empty string.
            const QStringList parts = c.split(QLatin1Char('|'));
            QCOMPARE(read[parts[0]].cell(parts[1]), parts[2]);
        }
        QHash<QString, QStringList> gotMerges;
        for (const QString &name : sheets) {
            for (const CellRange &m : read[name].merges())
                gotMerges[name] << m.toString();
        }
        // Merges are matched as a multiset: each expected range removes one occurrence. Ranges
        // that remain afterwards make the loop below fail, so both extra merges and duplicated
        // ones are caught.
        for (const QString &m : merges) {
            const QStringList parts = m.split(QLatin1Char('|'));
            QVERIFY2(gotMerges[parts[0]].removeOne(parts[1]), qPrintable(m));
        }
        for (const QStringList &rest : gotMerges)
            QVERIFY2(rest.isEmpty(), qPrintable(rest.join(',')));

        Xlsx::Sheet shown;
        QVERIFY(r.readActiveSheet(&shown));
        QCOMPARE(QSize(shown.maxRow(), shown.maxColumn()), extent);
        r.close();
        // Reading never writes to the operator's file.
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(QFileInfo(path).lastModified(), modified);
    }

    // A read limited to a window keeps only the cells inside it, yet reads
    // the sheet and the shared strings to their end: damage past the window
    // is refused as the whole read refuses it, rows out of order too (a row
    // past the window stored before one inside it).
    void windowedRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("damage"); // part of the refusal; empty: read
        QTest::newRow("sound") << "window" << QString();
        QTest::newRow("sheet breaks past the window") << "windowcut" << "工作簿已损坏";
        QTest::newRow("strings break past the last used") << "windowtexts" << "工作簿已损坏";
        QTest::newRow("row 300 before row 4") << "windoworder" << "（第4行排在第300行之后）";
    }

    // A CellRange takes first row, first column, last row and last column, so the window below is
    // A1:C3. For a damaged kind, both the windowed read and a following whole read must fail. That
    // shows the window does not hide damage lying outside it.
    void windowedRead()
    {
        QFETCH(QString, kind);
        QFETCH(QString, damage);
        const QString path = m_dir.filePath(kind + QStringLiteral(".xlsx"));
        QString error;
        QVERIFY2(makeForeignWorkbook(kind, path, &error), qPrintable(error));
        Xlsx::Reader r;
        QVERIFY2(r.open(path), qPrintable(r.errorString()));
        Xlsx::Sheet sheet;
        const bool read = r.readActiveSheet(&sheet, CellRange(1, 1, 3, 3));
        if (!damage.isEmpty()) {
            QVERIFY(!read);
            QVERIFY2(r.errorString().contains(damage), qPrintable(r.errorString()));
            Xlsx::Sheet whole;
            QVERIFY(!r.readActiveSheet(&whole));
            return;
        }
        QVERIFY2(read, qPrintable(r.errorString()));
        // Sweeps 5 x 5 cells while the window holds only 3 x 3. For example (4, 2) must be empty,
        // although the sound workbook's whole read (checked below through E5) has cells out to
        // there.
        for (int row = 1; row <= 5; ++row) {
            for (int column = 1; column <= 5; ++column) {
                const QString name = Xlsx::cellName(row, column);
                QCOMPARE(sheet.cell(row, column), row <= 3 && column <= 3 ? name : QString());
            }
        }
        // maxRow and maxColumn count only the cells kept by the window, so the result is 3 x 3 and
        // not the sheet's full size.
        QCOMPARE(QSize(sheet.maxRow(), sheet.maxColumn()), QSize(3, 3));
        Xlsx::Sheet whole;
        QVERIFY2(r.readActiveSheet(&whole), qPrintable(r.errorString()));
        QCOMPARE(whole.cell(5, 5), QStringLiteral("E5"));
    }

    // The read limit counts every unpacked byte from open() on: a workbook
    // whose parts, read whole, take exactly the limit is read, one byte less
    // is refused as too large, and nothing is read past the limit.
    void readLimit()
    {
        const QString path = m_dir.filePath(QStringLiteral("limit.xlsx"));
        QString error;
        QVERIFY2(makeForeignWorkbook(QStringLiteral("openpyxl"), path, &error), qPrintable(error));
        // The first pass runs with no limit and records how many bytes opening and reading this
        // sheet actually takes. The check for more than 1000 makes sure the measurement is real,
        // not zero.
        qint64 needed = 0;
        {
            Xlsx::Reader r;
            Xlsx::Sheet s;
            QVERIFY(r.open(path) && r.readSheet(QStringLiteral("参数"), &s));
            needed = r.bytesRead();
            QVERIFY(needed > 1000);
        }
        // Runs the exact amount and one byte below it. With `needed` the read must succeed; with
        // `needed - 1` it must fail with the too-large message prefix. In both cases bytesRead()
        // stays at or under the limit.
        for (const qint64 limit : {needed, needed - 1}) {
            Xlsx::Reader r;
            r.setReadLimit(limit);
            Xlsx::Sheet s;
            const bool ok = r.open(path) && r.readSheet(QStringLiteral("参数"), &s);
            QCOMPARE(ok, limit == needed);
            QVERIFY(r.bytesRead() <= limit);
            if (ok)
                QCOMPARE(s.cell(QStringLiteral("C6")), QStringLiteral("12.3456789"));
            else
                QVERIFY2(r.errorString().startsWith(QStringLiteral("工作簿内容过多")), qPrintable(r.errorString()));
        }
    }

    // Each row maps a value as stored in a cell to the text the reader gives back. For example
    // "4.0" becomes "4" and "1E-05" becomes "1e-05". Spaces around a number are dropped, text that
    // is not a number is returned unchanged, and the long digit strings show that nothing is
    // rounded.
    void numberTexts_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer") << "12" << "12";
        QTest::newRow("integer written as float") << "4.0" << "4";
        QTest::newRow("tenth") << "0.1" << "0.1";
        QTest::newRow("excel exponent") << "1E-05" << "1e-05";
        QTest::newRow("python exponent") << "1e-05" << "1e-05";
        QTest::newRow("small plain") << "0.0001" << "0.0001";
        QTest::newRow("long integer") << "123456789012" << "123456789012";
        QTest::newRow("sixteen digits") << "1234567890123456" << "1234567890123456";
        QTest::newRow("large") << "1E+16" << "1e+16";
        QTest::newRow("large with digits") << "-2.5E+20" << "-2.5e+20";
        QTest::newRow("rounding noise kept") << "0.30000000000000004" << "0.30000000000000004";
        QTest::newRow("thirteen decimals") << "1.2345678901234" << "1.2345678901234";
        QTest::newRow("negative") << "-0.5" << "-0.5";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("padded") << " 7 " << "7";
        QTest::newRow("no number") << "abc" << "abc";
        QTest::newRow("empty") << "" << "";
    }

    void numberTexts()
    {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        QCOMPARE(Xlsx::Reader::numberText(stored), text);
    }

    // A row of 0 marks a name that must be refused. The good rows include lower-case letters with
    // $ signs and the last cell XFD1048576, which is column 16384, row 1048576. One column or one
    // row past that is refused.
    void cellNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("A1") << "A1" << 1 << 1;
        QTest::newRow("P2") << "P2" << 2 << 16;
        QTest::newRow("AA10") << "AA10" << 10 << 27;
        QTest::newRow("absolute") << "$b$3" << 3 << 2;
        QTest::newRow("last cell") << "XFD1048576" << 1048576 << 16384;
        QTest::newRow("past last column") << "XFE1" << 0 << 0;
        QTest::newRow("past last row") << "A1048577" << 0 << 0;
        QTest::newRow("row 0") << "A0" << 0 << 0;
        QTest::newRow("no row") << "A" << 0 << 0;
        QTest::newRow("trailing text") << "A1x" << 0 << 0;
    }

    void cellNames()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(int, column);
        int r = 0;
        int c = 0;
        // parseCellName must succeed exactly when a row is expected. On success cellName must give
        // back the name in upper case without $, so "$b$3" becomes "B3".
        QCOMPARE(Xlsx::parseCellName(name, &r, &c), row > 0);
        if (row > 0) {
            QCOMPARE(r, row);
            QCOMPARE(c, column);
            QCOMPARE(Xlsx::cellName(r, c), name.toUpper().remove(QLatin1Char('$')));
        }
    }
};

QTEST_GUILESS_MAIN(TestXlsxReader)
#include "tst_xlsxreader.moc"
