/*
 * Runs every refusal of Xlsx::Writer and Xlsx::Reader from one table of named cases. The input
 * files are prepared in a temporary folder first: a good workbook, a text file, an empty file, a
 * truncated copy, a damaged copy, a zip with no workbook, and packages made by xlsx_make.py. Each
 * case's lambda calls one of the helpers, which returns an Outcome whose ok is true when the case
 * was not refused as required. The folder listing is taken once all inputs exist, and after every
 * case it must be unchanged. At the end the good workbook's bytes are compared again.
 */
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "XlsxReader.h"
#include "XlsxTestSupport.h"
#include "XlsxWriter.h"

using Xlsx::CellRange;

namespace {

// ok is the opposite of success: true means the helper found something accepted that should have
// been refused, and message then says what. false with the writer's or reader's own text is the
// expected result.
struct Outcome
{
    bool ok = false;
    QString message;
};

// Gives a valid 4 x 4 PNG for the image cases. Its first 20 bytes serve as the truncated image.
QByteArray smallPng()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// One refused write: the call fails, and the workbook is then refused as a
// whole, so no file appears.
Outcome refusedWrite(const QString &path, const std::function<bool(Xlsx::Writer &)> &write)
{
    Xlsx::Writer w;
    // A sheet holding one written cell, so the refused call comes after real content. Saving that
    // content would therefore leave a file behind.
    if (!w.addSheet(QStringLiteral("Sheet1")) || !w.writeString(1, 1, QStringLiteral("kept")))
        return {true, QStringLiteral("set-up failed: ") + w.errorString()};
    if (write(w))
        return {true, QStringLiteral("write accepted")};
    const QString message = w.errorString();
    // A refused write must also mark the workbook incomplete. The save that follows must then
    // fail, and because the caller compares the folder listing, a partial or temporary file would
    // fail the case as well.
    if (!w.isIncomplete())
        return {true, QStringLiteral("workbook not marked incomplete: ") + message};
    if (w.save(path))
        return {true, QStringLiteral("incomplete workbook saved")};
    return {false, message};
}

// A refused sheet name: nothing was written, so the workbook stays whole,
// but there is no sheet to write to until another one is added.
Outcome refusedSheet(const QString &existing, const QString &name)
{
    Xlsx::Writer w;
    // An existing sheet is added only for the duplicate-name cases; an empty `existing` skips it.
    if (!existing.isEmpty() && !w.addSheet(existing))
        return {true, QStringLiteral("set-up failed")};
    if (w.addSheet(name))
        return {true, QStringLiteral("name accepted")};
    const QString message = w.errorString();
    // The write must fail even when `existing` was added first: a refused addSheet leaves no sheet
    // to write to, so the text cannot land in the earlier sheet. A refused name must not mark the
    // workbook incomplete either.
    if (w.isIncomplete() || w.writeString(1, 1, QStringLiteral("x")))
        return {true, QStringLiteral("write after refused sheet went somewhere")};
    return {false, message};
}

Outcome refusedSave(const QString &path)
{
    Xlsx::Writer w;
    // The content is valid, so only the target path can make this save fail. ok is passed on
    // unchanged.
    if (!w.addSheet(QStringLiteral("Sheet1")) || !w.writeString(1, 1, QStringLiteral("x")))
        return {true, QStringLiteral("set-up failed")};
    const bool ok = w.save(path);
    return {ok, w.errorString()};
}

Outcome refusedRead(const QString &path, const QString &sheet = QString())
{
    Xlsx::Reader r;
    // Failing to open already counts as the refusal. An empty `sheet` reads the active sheet
    // instead of one by name.
    if (!r.open(path))
        return {false, r.errorString()};
    Xlsx::Sheet s;
    const bool ok = sheet.isEmpty() ? r.readActiveSheet(&s) : r.readSheet(sheet, &s);
    return {ok, r.errorString()};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the whole byte array was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestXlsxRefusals : public QObject
{
    Q_OBJECT

private slots:
    // Every refusal of the adapter: false with a message, no crash, no file
    // left behind in the folder written to.
    void refusals()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("out.xlsx"));
        const QString good = dir.filePath(QStringLiteral("good.xlsx"));
        {
            // Two hundred rows of repeated text make the sheet part large and compressed. Because
            // of that, the bytes flipped further down lie inside its compressed data.
            Xlsx::Writer w;
            QVERIFY(w.addSheet(QStringLiteral("Sheet1")));
            for (int row = 1; row <= 200; ++row)
                QVERIFY(w.writeString(row, 1, QStringLiteral("row %1 of a sheet long enough to compress").arg(row)));
            QVERIFY(w.save(good));
        }
        const QByteArray goodBytes = fileBytes(good);
        const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
        QVERIFY(writeFile(text, "Name,Mode\r\nA,B\r\n"));
        const QString empty = dir.filePath(QStringLiteral("empty.xlsx"));
        QVERIFY(writeFile(empty, QByteArray()));
        const QString truncated = dir.filePath(QStringLiteral("truncated.xlsx"));
        QVERIFY(writeFile(truncated, goodBytes.left(goodBytes.size() / 2)));
        // Flip bytes inside the sheet's compressed data: the entry's check fails.
        const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
        {
            QByteArray bytes = goodBytes;
            // The entry name first appears in the entry's local header, which comes before its
            // compressed data. Bytes 60 to 119 past the name are XOR-ed with 0x5A, which changes
            // every one of them, so the entry's stored check no longer matches.
            const int at = bytes.indexOf("xl/worksheets/sheet1.xml");
            QVERIFY(at > 0);
            for (int i = at + 60; i < at + 120; ++i)
                bytes[i] = char(bytes[i] ^ 0x5A);
            QVERIFY(writeFile(damaged, bytes));
        }
        const QString plainZip = dir.filePath(QStringLiteral("plain.xlsx"));
        QString error;
        // Makes a well-formed zip archive that holds only readme.txt, to test an archive that has
        // no workbook parts.
        QVERIFY2(runPython({QStringLiteral("-c"),
                            QStringLiteral("import sys,zipfile\nwith zipfile.ZipFile(sys.argv[1],'w') as z: "
                                           "z.writestr('readme.txt','no workbook')"),
                            plainZip},
                           nullptr, &error),
                 qPrintable(error));
        // Packages beyond what a workbook is: too many parts, rows out of
        // order, a cell filed under another row.
        QHash<QString, QString> made;
        // Three malformed packages made by xlsx_make.py, each refused as a whole read further
        // down.
        for (const char *kind : {"manyparts", "unordered", "misplaced"}) {
            made[kind] = dir.filePath(QLatin1String(kind) + QStringLiteral(".xlsx"));
            QVERIFY2(makeForeignWorkbook(QLatin1String(kind), made[kind], &error), qPrintable(error));
        }
        // A plain file used as a parent folder in a save path, and a folder with a workbook name
        // used both as a save target and as a read source.
        const QString aFile = dir.filePath(QStringLiteral("a-file"));
        QVERIFY(writeFile(aFile, "x"));
        const QString aFolder = dir.filePath(QStringLiteral("a-folder.xlsx"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("a-folder.xlsx")));

        // 32 characters, one more than the 31 Excel allows in a sheet name.
        const QString longName(32, QLatin1Char('x'));
        const QByteArray png = smallPng();
        // The lambdas capture the paths, `png` and `made` by reference. All of them outlive the
        // loop that runs the cases.
        const struct Case
        {
            const char *name;
            std::function<Outcome()> run;
        } cases[] = {
            // Sheet names Excel refuses.
            {"empty sheet name", [&] { return refusedSheet({}, QString()); }},
            {"32-character sheet name", [&] { return refusedSheet({}, longName); }},
            {"sheet name with [", [&] { return refusedSheet({}, QStringLiteral("a[1")); }},
            {"sheet name with ]", [&] { return refusedSheet({}, QStringLiteral("a]1")); }},
            {"sheet name with :", [&] { return refusedSheet({}, QStringLiteral("10:30")); }},
            {"sheet name with *", [&] { return refusedSheet({}, QStringLiteral("a*")); }},
            {"sheet name with ?", [&] { return refusedSheet({}, QStringLiteral("why?")); }},
            {"sheet name with /", [&] { return refusedSheet({}, QStringLiteral("℃/℉")); }},
            {"sheet name with \\", [&] { return refusedSheet({}, QStringLiteral("a\\b")); }},
            {"sheet name starting with '", [&] { return refusedSheet({}, QStringLiteral("'a")); }},
            {"sheet name ending with '", [&] { return refusedSheet({}, QStringLiteral("a'")); }},
            {"sheet name used", [&] { return refusedSheet(QStringLiteral("温度横向分析表"), QStringLiteral("温度横向分析表")); }},
            {"sheet name used in other case", [&] { return refusedSheet(QStringLiteral("Data"), QStringLiteral("DATA")); }},
            // Writes that cannot go into a sheet.
            {"row 0", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeString(0, 1, "x"); }); }},
            {"row past the last", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeString(1048577, 1, "x"); }); }},
            {"column past the last", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeNumber(1, 16385, 1); }); }},
            {"not a number", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeNumber(2, 1, qQNaN()); }); }},
            {"infinity", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeNumber(2, 1, -qInf()); }); }},
            {"text over 32767 characters", [&] { return refusedWrite(out, [](Xlsx::Writer &w) {
                 return w.writeString(2, 1, QString(32768, QLatin1Char('a'))); }); }},
            {"overlapping merges", [&] { return refusedWrite(out, [](Xlsx::Writer &w) {
                 return w.mergeCells(CellRange(2, 1, 3, 4)) && w.mergeCells(CellRange(3, 4, 3, 6)); }); }},
            {"reversed merge", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.mergeCells(CellRange(2, 4, 2, 1)); }); }},
            {"image not a PNG", [&] { return refusedWrite(out, [](Xlsx::Writer &w) {
                 return w.insertImage(2, 1, QByteArray("GIF89a not really")); }); }},
            {"truncated PNG", [&] { return refusedWrite(out, [&](Xlsx::Writer &w) { return w.insertImage(2, 1, png.left(20)); }); }},
            {"image of no size", [&] { return refusedWrite(out, [&](Xlsx::Writer &w) { return w.insertImageSized(2, 1, png, 0, 10); }); }},
            {"column width over 255", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.setColumnWidth(1, 1, 256); }); }},
            {"negative row height", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.setRowHeight(1, -1); }); }},
            {"unknown format id", [&] { return refusedWrite(out, [](Xlsx::Writer &w) { return w.writeString(2, 1, "x", 99); }); }},
            {"write before any sheet", [&] {
                 // No sheet was ever added. The case counts as refused only if the write fails,
                 // marks the workbook incomplete, and the save is then refused too.
                 Xlsx::Writer w;
                 const bool ok = w.writeString(1, 1, QStringLiteral("x"));
                 return Outcome{ok || !w.isIncomplete() || w.save(out), w.errorString()}; }},
            // Places a workbook cannot be saved.
            {"missing folder", [&] { return refusedSave(dir.filePath(QStringLiteral("no/such/folder/out.xlsx"))); }},
            {"folder is a file", [&] { return refusedSave(aFile + QStringLiteral("/out.xlsx")); }},
            {"unwritable folder", [&] { return refusedSave(QStringLiteral("/proc/daq-test-out.xlsx")); }},
            {"target is a folder", [&] { return refusedSave(aFolder); }},
            {"no file name", [&] { return refusedSave(QString()); }},
            // Files that are no workbook, or a workbook without what is asked.
            {"missing file", [&] { return refusedRead(dir.filePath(QStringLiteral("none.xlsx"))); }},
            {"a folder", [&] { return refusedRead(aFolder); }},
            {"empty file", [&] { return refusedRead(empty); }},
            {"text file", [&] { return refusedRead(text); }},
            {"truncated workbook", [&] { return refusedRead(truncated); }},
            {"damaged sheet data", [&] { return refusedRead(damaged); }},
            {"zip without workbook", [&] { return refusedRead(plainZip); }},
            {"missing sheet", [&] { return refusedRead(good, QStringLiteral("参数")); }},
            {"10,000 parts more", [&] { return refusedRead(made["manyparts"]); }},
            {"rows out of order", [&] { return refusedRead(made["unordered"]); }},
            {"cell in another row", [&] { return refusedRead(made["misplaced"]); }},
        };

        // Taken after every input file and folder exists, so any later difference can only come
        // from a case.
        const QStringList entriesBefore = folderEntries(dir.path());
        for (const Case &c : cases) {
            const Outcome o = c.run();
            QVERIFY2(!o.ok, qPrintable(QStringLiteral("%1: %2").arg(c.name, o.message)));
            QVERIFY2(!o.message.isEmpty(), c.name);
            // Checked right after each case, so a stray file is reported under the case that left
            // it.
            QVERIFY2(folderEntries(dir.path()) == entriesBefore, c.name);
        }
        // The missing-sheet case reads this file; it must still match the bytes captured before
        // any case ran.
        QCOMPARE(fileBytes(good), goodBytes);
    }
};

QTEST_GUILESS_MAIN(TestXlsxRefusals)
#include "tst_xlsxrefusals.moc"
