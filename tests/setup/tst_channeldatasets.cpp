// Channel data sets: the data-set workbook (written by us, read back by
// openpyxl; written by openpyxl, read by us), the refusals of an import,
// the list of stored sets, and writing a set into a simulated collector.
#include "ArvelConstants.h"
#include "ChannelConfigAdd.h"
#include "ChannelConfigDisplay.h"
#include "ChannelDataFile.h"
#include "CollectionArvel_12NTC_4RH.h"
#include "Struct_System.h"
#include "Timing.h"
#include "QTableWidgetL.h"
#include "XlsxTypes.h"

#include "tst_setup_support.h"

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTranslator>

namespace {

// Exercises the channel data-set feature end to end: sets are stored with Tool::addChannelData,
// listed by a ChannelConfigDisplay bound to a collection record, exported and imported as
// workbooks, and written to a simulated collector over TCP. Helpers in the anonymous namespace
// build a set (arvelSet), its workbook cells (bookCells, withCell), and workbooks written by an
// external Python script (writeBook), and they drive an import through the wait overlay
// (importBehindOverlay). Each test makes its own ScratchStore and MessageSeamRecorder, so prompts
// are answered from queues and every box is recorded. Answers must be queued before the button
// call that asks for them. initTestCase sets a timing speed-up of 20 once for the whole run.
const QString kModel = QString::fromLatin1(Arvel::Model12Ntc4Rh);
// The type text of every channel arvelSet builds; listShowsNewestFirst expects it back in table
// column 2.
const QString kTh = QStringLiteral("热敏电阻");

// The workbook texts of the English interface, enough to tell the two apart.
class EnglishBook : public QTranslator
{
public:
    // Overridden to report content, since this translator loads no file and answers only through
    // translate below.
    bool isEmpty() const override { return false; }
    // Answers just two texts of the "ChannelDataFile" context: the sheet name and the A3 header.
    // An empty result for anything else lets the source text stand, so only those two differ in an
    // export written while this translator is installed.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        // Other contexts get an empty answer, so every other interface text stays untranslated.
        if (qstrcmp(context, "ChannelDataFile") != 0)
            return QString();
        const QString s = QString::fromUtf8(source);
        if (s == QStringLiteral("参数"))
            return QStringLiteral("Parameters");
        if (s == QStringLiteral("通道号"))
            return QStringLiteral("Channel");
        return QString();
    }
};

// A set of n thermistor channels of the Arvel 12-4 collector, channel 2
// measuring resistance, with 13-digit coefficients.
Tool::Struct_ChannelData arvelSet(const QString &name, int n)
{
    Tool::Struct_ChannelData s;
    s.Name = name;
    s.Mode = kModel;
    // Channel numbers run 1 to n as text, and each list gets exactly one entry per channel.
    // Keeping all lists the same length is what the display treats as a complete set (see
    // incompleteSetIsFlaggedNotUsed).
    for (int i = 1; i <= n; ++i) {
        s.channel << QString::number(i);
        s.Type << kTh;
        // Only channel 2 uses T(R) with unit Ω. writeSetIntoSimulator reads this back as
        // channels.value(1).Range.
        s.Range << (i == 2 ? QStringLiteral("T(R)") : QStringLiteral("R(T)"));
        s.Wire << QStringLiteral("Auto");
        s.Unit << (i == 2 ? QStringLiteral("Ω") : QStringLiteral("℃"));
        // Twelve digits after the point, plus i, make each coefficient unique per channel. For i =
        // 1, A_C0 is "1.234567890121E-03", the text the tamper cases in importRefusals replace,
        // and B_C1 is "-2.345678901231E-04".
        s.A_C0 << QStringLiteral("1.%1E-03").arg(234567890120 + i);
        s.B_C1 << QStringLiteral("-2.%1E-04").arg(345678901230 + i);
        s.C_C2 << QStringLiteral("3.%1E-07").arg(456789012340 + i);
        s.D_C3 << QStringLiteral("0.000000000000E+00");
        s.R0_C4 << QStringLiteral("0");
        s.A4_C5 << QStringLiteral("0");
        s.B4_C6 << QStringLiteral("0");
        s.MX_B_M << QStringLiteral("1");
        s.MX_B_B << QStringLiteral("0");
        s.Parameter1 << QStringLiteral("NULL");
        s.Parameter2 << QStringLiteral("NULL");
    }
    return s;
}

QList<QStringList> listsOf(const Tool::Struct_ChannelData &s)
{
    QList<QStringList> out;
    // The lists are copied in ChannelDataFile::lists order, so index k matches header k and
    // workbook column k + 1.
    for (const QStringList *l : ChannelDataFile::lists(s))
        out << *l;
    return out;
}

Tool::Struct_Collection record(const QString &model = kModel)
{
    Tool::Struct_Collection r;
    // Only gives the dialog a model to list sets for; tests that talk to a collector use tcpRecord
    // instead.
    r.Model = model;
    r.SignalMode = QStringLiteral("网络");
    r.Signal1 = QStringLiteral("127.0.0.1");
    r.Signal2 = QStringLiteral("1");
    return r;
}

// The cells of a sound data-set workbook of the set, as dataset_book.py
// takes them ([row, column, value]); `numbers` writes the channel numbers
// and the numeric columns as number cells, as another program may.
QJsonArray bookCells(const Tool::Struct_ChannelData &s, bool numbers = false)
{
    QJsonArray cells;
    // Each cell is a [row, column, value] triple, 1-based as in the workbook.
    auto put = [&cells](int row, int column, const QJsonValue &v) { cells.append(QJsonArray{row, column, v}); };
    // Rows 1 and 2 hold the name and model in column A (merged to P by writeBook), row 3 holds the
    // headers, and rows 4 on hold one channel each.
    put(1, 1, s.Name);
    put(2, 1, s.Mode);
    const QStringList headers = ChannelDataFile::headers();
    for (int k = 0; k < headers.size(); ++k)
        put(3, k + 1, headers.at(k));
    const QList<QStringList> lists = listsOf(s);
    for (int i = 0; i < s.channel.size(); ++i) {
        for (int k = 0; k < lists.size(); ++k) {
            const QString text = lists.at(k).at(i);
            const bool numeric = numbers && (k == 0 || (k >= 5 && k <= 13));
            put(4 + i, k + 1, numeric ? QJsonValue(text.toDouble()) : QJsonValue(text));
        }
    }
    return cells;
}

// `rowOrder`: the rows stored in that order, not ascending (dataset_book.py).
bool writeBook(const QString &path, const QJsonArray &cells, QString *error, const QJsonArray &rowOrder = {})
{
    // The sheet is named and merged like an exported book, as workbookRoundTrip checks.
    const QJsonObject sheet{{"name", QStringLiteral("参数")}, {"cells", cells},
                            {"merges", QJsonArray{"A1:P1", "A2:P2"}}};
    const QJsonObject book{{"sheets", QJsonArray{sheet}}, {"active", 0}, {"row_order", rowOrder}};
    // If DAQ_SOURCE_DIR is unset, the path starts at the root as /tests/setup/dataset_book.py.
    const QString script = qEnvironmentVariable("DAQ_SOURCE_DIR") + QStringLiteral("/tests/setup/dataset_book.py");
    // The whole book goes as one compact JSON argument after the script and target path; error
    // receives the failure text.
    return runPython({script, path, QString::fromUtf8(QJsonDocument(book).toJson(QJsonDocument::Compact))},
                     nullptr, error);
}

// Replaces (or with an empty value removes) cell (row, column).
QJsonArray withCell(QJsonArray cells, int row, int column, const QJsonValue &value)
{
    // Runs backwards so removeAt(i) never shifts an entry not yet checked; every cell at (row,
    // column) goes, duplicates included.
    for (int i = cells.size() - 1; i >= 0; --i) {
        const QJsonArray c = cells.at(i).toArray();
        if (c.at(0).toInt() == row && c.at(1).toInt() == column)
            cells.removeAt(i);
    }
    // An empty string means removal: no cell is left there, so withCell(cells, 5, 1, QString())
    // leaves row 5 without a channel number. A non-string value such as 1.5 is appended as a
    // number cell.
    if (!(value.isString() && value.toString().isEmpty()))
        cells.append(QJsonArray{row, column, value});
    return cells;
}

// Imports `path` as the operator does: the file is chosen, the workbook is
// read by a worker under the wait overlay, which keeps the dialog from
// closing, and the result follows once the worker has reported and is
// joined.
void importBehindOverlay(ChannelConfigDisplay &d, MessageSeamRecorder &rec, const QString &path)
{
    // The file answer must be queued before Import_clicked asks for it; any name answer is queued
    // by the caller.
    rec.queueFile(path);
    d.Import_clicked();
    // Checked as soon as the click returns: the overlay is already up and the Import button
    // disabled while the worker reads.
    QWaiting *waiting = d.findChild<QWaiting *>();
    // A failed QVERIFY returns only from this helper, so callers check QTest::currentTestFailed()
    // afterwards.
    QVERIFY(waiting && waiting->isVisible());
    QCOMPARE(waiting->Text(), QStringLiteral("数据读取中，请稍等..."));
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->isEnabled());
    d.close(); // refused while the worker runs
    // The dialog must still be busy after close(), proving the close was refused.
    QVERIFY(d.IsBusy());
    // Waits up to 20 s for the worker to finish. A null findChild shows the overlay was removed,
    // not just hidden.
    QTRY_VERIFY_WITH_TIMEOUT(!d.IsBusy() && !d.findChild<QWaiting *>(), 20000);
    QVERIFY(d.findChild<QPushButton *>(QStringLiteral("pushButton_Import"))->isEnabled());
}

QStringList comboTexts(QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

QString cellText(QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *item = t->item(row, column);
    // A cell without an item reads as an empty string, so a missing cell and an empty one compare
    // alike.
    return item ? item->text() : QString();
}

} // namespace

class TstChannelDataSets : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Timing::setSpeedUp(20.0); }

    void workbookRoundTrip();
    void workbooksOfOtherProgramsImport();
    void importRefusals_data();
    void importRefusals();
    void listShowsNewestFirst();
    void incompleteSetIsFlaggedNotUsed();
    void deleteKeepsOtherModelsAndEmptiesTable();
    void writeSetIntoSimulator();
    void writeFailures_data();
    void writeFailures();
    void dataButtonTakesWrittenListBack();
    void failedExportAndModelWithoutDriver();
};

void TstChannelDataSets::workbookRoundTrip()
{
    ScratchStore store;
    QVERIFY(store.ok());
    MessageSeamRecorder rec;
    // The name carries an apostrophe and double quotes; A1 must return it unchanged.
    const Tool::Struct_ChannelData set = arvelSet(QStringLiteral("2025-03-01 09:30:12 it's \"bath\""), 3);
    QVERIFY(Tool::addChannelData(set));

    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    // The only stored set is selected as soon as SetDevice runs.
    QCOMPARE(d.Index(), 0);
    const QString path = store.path(QStringLiteral("set.xlsx"));
    rec.queueFile(path);
    d.Out_clicked();
    QCOMPARE(rec.texts(), QStringList{"数据导出成功!"});
    QCOMPARE(rec.fileAsks.last().kind, MessageSeam::SaveFile);
    // Export asks for a save file with this filter; the path answer was queued just before.
    QCOMPARE(rec.fileAsks.last().filter, QStringLiteral("Text Files (*.xlsx)"));

    // What another program reads.
    QString error;
    // The workbook is read back by the external tool; the result has sheets, the active sheet,
    // merges and cells keyed by cell name.
    const QJsonObject book = inspectWorkbook(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(book["sheets"].toArray(), QJsonArray{"参数"});
    QCOMPARE(book["active"].toString(), QStringLiteral("参数"));
    QCOMPARE(book["merges"].toObject()["参数"].toArray(), (QJsonArray{"A1:P1", "A2:P2"}));
    const QJsonObject cells = book["cells"].toObject()["参数"].toObject();
    // Both merged heading cells are centred horizontally and vertically.
    for (const char *first : {"A1", "A2"}) {
        const QJsonObject c = cells[first].toObject();
        QCOMPARE(c["h"].toString(), QStringLiteral("center"));
        QCOMPARE(c["vert"].toString(), QStringLiteral("center"));
    }
    QCOMPARE(cells["A1"].toObject()["v"].toString(), set.Name);
    QCOMPARE(cells["A2"].toObject()["v"].toString(), kModel);
    const QStringList headers{"通道号", "类型", "功能", "线制", "单位", "A/B0", "B/B1", "C/B2",
                              "D/B3", "R0", "A4", "B4", "Offset_M", "Offset_B", "Parameter1", "Parameter2"};
    const QList<QStringList> lists = listsOf(set);
    // For 16 columns by 3 channels: the header sits in row 3, and every data cell is a string cell
    // ("t" == "s") holding the stored text, so coefficients keep all their digits.
    for (int k = 0; k < 16; ++k) {
        QCOMPARE(cells[Xlsx::cellName(3, k + 1)].toObject()["v"].toString(), headers.at(k));
        for (int i = 0; i < 3; ++i) {
            const QJsonObject c = cells[Xlsx::cellName(4 + i, k + 1)].toObject();
            QCOMPARE(c["t"].toString(), QStringLiteral("s"));
            QCOMPARE(c["v"].toString(), lists.at(k).at(i));
        }
    }
    // Nothing is written past the three channel rows.
    QVERIFY(!cells.contains(QStringLiteral("A7")));

    // Imported again under another name: a second set with the same lists,
    // listed first and shown; the file is only read.
    const QByteArray bytes = fileBytes(path);
    const QStringList folder = folderEntries(store.dir());
    // Answer to the name prompt, queued before the import asks.
    rec.queueText(QStringLiteral("copy"));
    importBehindOverlay(d, rec, path);
    if (QTest::currentTestFailed())
        return;
    // The one text is still the export's success message, so the import raised no box.
    QCOMPARE(rec.texts().size(), 1);
    QCOMPARE(rec.textAsks.size(), 1);
    QCOMPARE(rec.textAsks[0].title, QStringLiteral("名称"));
    QCOMPARE(rec.textAsks[0].label, QStringLiteral("通道数据名称："));
    // The name prompt is prefilled with its title text.
    QCOMPARE(rec.textAsks[0].text, QStringLiteral("名称"));
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(folderEntries(store.dir()), folder);
    const QList<Tool::Struct_ChannelData> sets = storedSets(kModel);
    QCOMPARE(sets.size(), 2);
    // The new set is listed first and selected.
    QCOMPARE(d.Index(), 0);
    const Tool::Struct_ChannelData copy = d.DataList().at(0);
    // The stored name is the typed one after a 19-character "yyyy-MM-dd hh:mm:ss" timestamp and a
    // space.
    QVERIFY(copy.Name.endsWith(QLatin1String(" copy")));
    QVERIFY(QDateTime::fromString(copy.Name.left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid());
    QCOMPARE(copy.Mode, kModel);
    QCOMPARE(listsOf(copy), lists);
    QCOMPARE(d.Table()->rowCount(), 3);
}

void TstChannelDataSets::workbooksOfOtherProgramsImport()
{
    ScratchStore store;
    QVERIFY(store.ok());
    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    QString error;

    // Numbers as number cells: each comes in as the text of its value.
    Tool::Struct_ChannelData set = arvelSet(QStringLiteral("x"), 2);
    // Plain decimal texts, so the number cells can come back as these exact texts.
    set.A_C0 = QStringList{"0.001", "1e-05"};
    set.MX_B_M = QStringList{"1", "1.0625"};
    set.MX_B_B = QStringList{"-0.5", "0"};
    const QString numbers = store.path(QStringLiteral("numbers.xlsx"));
    QVERIFY2(writeBook(numbers, bookCells(set, true), &error), qPrintable(error));

    // Rows after the first empty channel cell are not looked at.
    const QString gap = store.path(QStringLiteral("gap.xlsx"));
    QJsonArray cells = bookCells(arvelSet(QStringLiteral("x"), 3));
    // Clearing A5 of a three-channel book ends the channel rows there: row 6 is ignored and only
    // channel 1 is imported.
    cells = withCell(cells, 5, 1, QString());
    QVERIFY2(writeBook(gap, cells, &error), qPrintable(error));

    // At most 200 channels: row 204 is never read.
    const QString big = store.path(QStringLiteral("big.xlsx"));
    // 201 channels fill rows 4 to 204; the import keeps channels 1 to 200 (rows 4 to 203).
    QVERIFY2(writeBook(big, bookCells(arvelSet(QStringLiteral("x"), 201)), &error), qPrintable(error));

    for (const QString &path : {numbers, gap, big}) {
        // Each name prompt is answered with the file's base name.
        rec.queueText(QFileInfo(path).baseName());
        importBehindOverlay(d, rec, path);
        if (QTest::currentTestFailed())
            return;
        // On failure, the recorded texts are printed.
        QVERIFY2(rec.boxes.isEmpty(), qPrintable(rec.texts().join(" | ")));
    }
    const QList<Tool::Struct_ChannelData> sets = storedSets(kModel);
    // storedSets gives them in import order: numbers, gap, big.
    QCOMPARE(sets.size(), 3);
    QCOMPARE(sets[0].channel, (QStringList{"1", "2"}));
    QCOMPARE(sets[0].A_C0, (QStringList{"0.001", "1e-05"}));
    QCOMPARE(sets[0].MX_B_M, (QStringList{"1", "1.0625"}));
    QCOMPARE(sets[0].MX_B_B, (QStringList{"-0.5", "0"}));
    // A number cell holds the value, not the text it was typed as.
    QCOMPARE(sets[0].B_C1[0], QStringLiteral("-0.0002345678901231"));
    QCOMPARE(sets[0].B_C1[0].toDouble(), set.B_C1[0].toDouble());
    QCOMPARE(sets[0].Parameter1, (QStringList{"NULL", "NULL"}));
    QCOMPARE(sets[1].channel, QStringList{"1"});
    QCOMPARE(sets[2].channel.size(), 200);
    QCOMPARE(sets[2].channel.last(), QStringLiteral("200"));
}

void TstChannelDataSets::importRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected"); // empty: no box at all; %1 stands for the file
    // The reason follows the refusal on its own line.
    auto format = [](const char *why) { return QStringLiteral("数据格式异常!\n") + QString::fromUtf8(why); };
    QTest::newRow("another model") << "model"
                                   << format("工作簿的型号“Arvel-16”与采集器的型号“%2”不符").replace("%2", kModel);
    QTest::newRow("other interface language")
        << "language" << format("单元格A3不是“通道号”（工作簿可能是在另一种界面语言下导出的）");
    QTest::newRow("not a workbook") << "text" << format("不是有效的工作簿：%1");
    QTest::newRow("truncated workbook") << "truncated" << format("不是有效的工作簿：%1");
    QTest::newRow("no channel row") << "norows" << format("单元格A4为空，没有通道数据");
    QTest::newRow("empty coefficient cell") << "emptycell" << format("单元格H5为空");
    QTest::newRow("channel 3a") << "3a" << format("单元格A5的通道号“3a”不是整数");
    QTest::newRow("channel 1.5") << "1.5" << format("单元格A5的通道号“1.5”不是整数");
    // A channel cell with a trailing line feed must not be read as 1.
    QTest::newRow("channel 1 and a line feed") << "1\n" << format("单元格A4的通道号“1\n”不是整数");
    // Damage past the rows a set uses is refused all the same: channel rows
    // 4 to 10 with a row 300 stored right after row 4, a digit of a
    // coefficient changed after packing (in the sheet, or in the shared
    // strings our export writes).
    QTest::newRow("row 300 between rows 4 and 5") << "unordered" << format("工作簿已损坏：%1（第5行排在第300行之后）");
    QTest::newRow("sheet changed after packing")
        << "storedsheet" << format("工作簿已损坏：%1（xl/worksheets/sheet1.xml：CRC error）");
    QTest::newRow("shared strings changed after packing")
        << "storedtexts" << format("工作簿已损坏：%1（xl/sharedStrings.xml：CRC error）");
    QTest::newRow("coefficient no number") << "abc" << format("通道1的参数不是有效数字：abc");
    // Column 13 is Offset_M. 1e39 fits a double but is beyond the largest single-precision float
    // (about 3.4e38), so it is refused.
    QTest::newRow("gain beyond single precision") << "1e39" << format("通道1的参数不是有效数字：1e39");
    QTest::newRow("comma in a cell") << "comma" << format("数据中不能含有“,”或“;”：a,b");
    QTest::newRow("semicolon in a cell") << "semicolon" << format("数据中不能含有“,”或“;”：℃;");
    // No format prefix here: this refusal comes from the name check after the workbook was read.
    QTest::newRow("name with a line feed") << "linefeed" << QStringLiteral("项目名称中不能有换行符!");
    // Cancelling the name prompt refuses silently, with no box.
    QTest::newRow("name cancelled") << "cancel" << QString();
}

void TstChannelDataSets::importRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    ScratchStore store;
    QVERIFY(store.ok());
    const QString path = store.path(QStringLiteral("in.xlsx"));
    const QJsonArray sound = bookCells(arvelSet(QStringLiteral("x"), 2));
    QString error;
    bool made = true;
    // The export is written with EnglishBook installed, so its sheet name and A3 header are the
    // English texts. The translator is removed before the import, which then expects the default
    // texts.
    if (kind == QLatin1String("language")) {
        EnglishBook english;
        QCoreApplication::installTranslator(&english);
        made = ChannelDataFile::writeWorkbook(arvelSet(QStringLiteral("x"), 2), path, &error);
        QCoreApplication::removeTranslator(&english);
    } else if (kind == QLatin1String("text") || kind == QLatin1String("truncated")) {
        QByteArray bytes = "not a workbook\n";
        if (kind == QLatin1String("truncated")) {
            made = writeBook(path, sound, &error);
            bytes = fileBytes(path);
            bytes.truncate(bytes.size() / 2);
        }
        QFile f(path);
        made = made && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    } else if (kind == QLatin1String("storedsheet") || kind == QLatin1String("storedtexts")) {
        // Channel 1's first coefficient 1.234567890121E-03 becomes 1.934567890121E-03.
        const QString packed = store.path(QStringLiteral("packed.xlsx"));
        const bool sheet = kind == QLatin1String("storedsheet");
        made = sheet ? writeBook(packed, sound, &error)
                     : ChannelDataFile::writeWorkbook(arvelSet(QStringLiteral("x"), 2), packed, &error);
        // packed.xlsx is removed afterwards so the folder holds only in.xlsx when the listing is
        // taken.
        made = made
            && tamperWorkbook(packed, path,
                              sheet ? QStringLiteral("xl/worksheets/sheet1.xml") : QStringLiteral("xl/sharedStrings.xml"),
                              QStringLiteral(">1.234567890121E-03<"), QStringLiteral(">1.934567890121E-03<"), &error)
            && QFile::remove(packed);
    } else if (kind == QLatin1String("unordered")) {
        // Eight channel rows, the last one moved to row 300 and stored
        // right after row 4.
        QJsonArray cells;
        // Eight channels occupy rows 4 to 11; row 11 becomes 300 and is stored right after row 4.
        for (const QJsonValue &v : bookCells(arvelSet(QStringLiteral("x"), 8))) {
            QJsonArray c = v.toArray();
            if (c.at(0).toInt() == 11)
                c[0] = 300;
            cells.append(c);
        }
        made = writeBook(path, cells, &error, QJsonArray{1, 2, 3, 4, 300});
    } else {
        // The remaining kinds are single-cell edits of the two-channel book. For example,
        // "emptycell" clears H5, column 8 (C/B2) of channel 2, and "norows" clears A4 and A5.
        QJsonArray cells = sound;
        if (kind == QLatin1String("model"))
            cells = withCell(cells, 2, 1, QStringLiteral("Arvel-16"));
        else if (kind == QLatin1String("norows"))
            cells = withCell(withCell(cells, 4, 1, QString()), 5, 1, QString());
        else if (kind == QLatin1String("emptycell"))
            cells = withCell(cells, 5, 8, QString());
        else if (kind == QLatin1String("3a"))
            cells = withCell(cells, 5, 1, QStringLiteral("3a"));
        else if (kind == QLatin1String("1.5"))
            cells = withCell(cells, 5, 1, 1.5);
        else if (kind == QLatin1String("1\n"))
            cells = withCell(cells, 4, 1, QStringLiteral("1\n"));
        else if (kind == QLatin1String("abc"))
            cells = withCell(cells, 4, 6, QStringLiteral("abc"));
        else if (kind == QLatin1String("1e39"))
            cells = withCell(cells, 4, 13, QStringLiteral("1e39"));
        else if (kind == QLatin1String("comma"))
            cells = withCell(cells, 4, 16, QStringLiteral("a,b"));
        else if (kind == QLatin1String("semicolon"))
            cells = withCell(cells, 4, 5, QStringLiteral("℃;"));
        made = writeBook(path, cells, &error);
    }
    QVERIFY2(made, qPrintable(error));

    MessageSeamRecorder rec;
    // Only these two kinds reach the name prompt; all the others are refused before it.
    if (kind == QLatin1String("linefeed"))
        rec.queueText(QStringLiteral("a\nb"));
    else if (kind == QLatin1String("cancel"))
        rec.queueTextCancel();
    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    const QByteArray bytes = fileBytes(path);
    const QStringList folder = folderEntries(store.dir());
    importBehindOverlay(d, rec, path);
    if (QTest::currentTestFailed())
        return;

    // The path is shown with native separators, as the dialog reports it.
    expected.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
    QCOMPARE(rec.texts(), expected.isEmpty() ? QStringList() : QStringList{expected});
    if (!expected.isEmpty())
        QCOMPARE(rec.last().title, QStringLiteral("提示"));
    // The name is asked only for a workbook that was read.
    QCOMPARE(rec.textAsks.size(), kind == QLatin1String("linefeed") || kind == QLatin1String("cancel") ? 1 : 0);
    // A refused import stores nothing, selects nothing (-1) and changes neither the file nor the
    // folder.
    QVERIFY(storedSets(kModel).isEmpty());
    QCOMPARE(d.Index(), -1);
    QCOMPARE(fileBytes(path), bytes);
    QCOMPARE(folderEntries(store.dir()), folder);
}

void TstChannelDataSets::listShowsNewestFirst()
{
    ScratchStore store;
    QVERIFY(store.ok());
    Tool::Struct_ChannelData a = arvelSet(QStringLiteral("2025-03-01 09:00:00 a"), 1);
    Tool::Struct_ChannelData b = arvelSet(QStringLiteral("2025-03-01 10:00:00 b"), 1);
    // Twelve channels, with first-row values edited to test table formatting, including one
    // coefficient that is not a number.
    Tool::Struct_ChannelData c = arvelSet(QStringLiteral("2025-03-01 11:00:00 bath"), 12);
    c.A_C0[0] = QStringLiteral("0.001");
    c.B_C1[0] = QStringLiteral("not a number");
    c.MX_B_M[0] = QStringLiteral("1");
    c.MX_B_B[0] = QStringLiteral("-0.255");
    c.Wire[0] = QStringLiteral("四线制");
    Tool::Struct_ChannelData other = arvelSet(QStringLiteral("2025-03-01 12:00:00 other"), 1);
    // A set of another model, which must not appear in this model's list.
    other.Mode = QStringLiteral("Arvel-16");
    for (const Tool::Struct_ChannelData &s : {a, b, c, other})
        QVERIFY(Tool::addChannelData(s));

    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    auto *names = d.findChild<QComboBox *>(QStringLiteral("comboBox_Name"));
    // Each entry is the name plus the channel count as "NCH". The order is the reverse of the
    // order added, which here is also newest name first.
    QCOMPARE(comboTexts(names), (QStringList{"2025-03-01 11:00:00 bath 12CH", "2025-03-01 10:00:00 b 1CH",
                                             "2025-03-01 09:00:00 a 1CH"}));
    QCOMPARE(d.Index(), 0);
    QTableWidget *t = d.Table();
    QCOMPARE(t->rowCount(), 12);
    // 17 columns for the 16 lists: channel at 0, type at 2, wire at 4, coefficients from 6.
    QCOMPARE(t->columnCount(), 17);
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(cellText(t, 0, 0), QStringLiteral("1"));
    QCOMPARE(cellText(t, 11, 0), QStringLiteral("12"));
    QCOMPARE(cellText(t, 0, 2), QStringLiteral("热敏电阻"));
    QCOMPARE(cellText(t, 0, 4), QStringLiteral("四线制"));
    // Coefficients show 5 decimals in exponent form (0.001 becomes 1.00000E-03); gain and offset
    // show 2 decimals (-0.255 becomes -0.26).
    QCOMPARE(cellText(t, 0, 6), QStringLiteral("1.00000E-03"));
    QCOMPARE(cellText(t, 0, 7), QStringLiteral("0.00000E+00")); // no number shows as zero
    QCOMPARE(cellText(t, 0, 13), QStringLiteral("1.00"));
    QCOMPARE(cellText(t, 0, 14), QStringLiteral("-0.26"));
    QCOMPARE(cellText(t, 0, 15), QStringLiteral("NULL"));

    // Index 2 is the third entry, the one-channel set "a".
    d.Name_clicked(2);
    QCOMPARE(d.Index(), 2);
    QCOMPARE(t->rowCount(), 1);
    // An index past the list is ignored without a box.
    d.Name_clicked(7); // no such set: nothing changes
    QCOMPARE(d.Index(), 2);
    QVERIFY(rec.boxes.isEmpty());
}

void TstChannelDataSets::incompleteSetIsFlaggedNotUsed()
{
    ScratchStore store;
    QVERIFY(store.ok());
    Tool::Struct_ChannelData s = arvelSet(QStringLiteral("2025-03-01 09:00:00 short"), 3);
    // Unit is one short and Parameter2 empty, so the lists no longer share one length.
    s.Unit.removeLast();
    s.Parameter2.clear();
    QVERIFY(Tool::addChannelData(s));

    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    auto *names = d.findChild<QComboBox *>(QStringLiteral("comboBox_Name"));
    // An incomplete set is still listed, marked by this suffix.
    QVERIFY(names->itemText(0).endsWith(QStringLiteral("3CH (数据不完整)")));
    QTableWidget *t = d.Table();
    QCOMPARE(t->rowCount(), 3);
    QCOMPARE(cellText(t, 1, 5), QStringLiteral("Ω"));
    // The third row has no unit, so its cell stays empty.
    QCOMPARE(cellText(t, 2, 5), QString());
    // The stored Parameter2 column is one empty text: shown for the first row only.
    QCOMPARE(cellText(t, 2, 16), QString());

    const QString path = store.path(QStringLiteral("short.xlsx"));
    rec.queueFile(path);
    d.Out_clicked();
    // Export and write are both refused with the same text, before any file prompt or overlay.
    d.Set_clicked();
    QCOMPARE(rec.texts(), (QStringList{"该通道数据不完整，无法使用！", "该通道数据不完整，无法使用！"}));
    QVERIFY(rec.fileAsks.isEmpty());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!d.findChild<QWaiting *>());
}

void TstChannelDataSets::deleteKeepsOtherModelsAndEmptiesTable()
{
    ScratchStore store;
    QVERIFY(store.ok());
    const QString name = QStringLiteral("2025-03-01 09:00:00 same");
    Tool::Struct_ChannelData mine = arvelSet(name, 2);
    // Same name, other model.
    Tool::Struct_ChannelData theirs = arvelSet(name, 1);
    theirs.Mode = QStringLiteral("Arvel-16");
    QVERIFY(Tool::addChannelData(mine));
    QVERIFY(Tool::addChannelData(theirs));

    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    d.SetDevice(record(), {});
    // Answering No keeps the set.
    rec.queueAnswer(QMessageBox::No);
    d.Delete_clicked();
    QCOMPARE(rec.last().text, name + QStringLiteral("：是否删除?"));
    QCOMPARE(rec.last().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(storedSets(kModel).size(), 1);

    rec.queueAnswer(QMessageBox::Yes);
    d.Delete_clicked();
    QVERIFY(storedSets(kModel).isEmpty());
    // The same-named set of the other model survives, so deletion matches model as well as name.
    QCOMPARE(storedSets(QStringLiteral("Arvel-16")).size(), 1);
    // Nothing left: no rows of the deleted set stay on screen.
    QCOMPARE(d.Index(), -1);
    QCOMPARE(d.Table()->rowCount(), 0);
    QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("comboBox_Name"))->count(), 0);

    // With nothing shown, delete asks to choose, export and write do nothing.
    d.Delete_clicked();
    d.Out_clicked();
    d.Set_clicked();
    // The three texts are the two confirmations and "choose first"; export and write added none.
    QCOMPARE(rec.texts().size(), 3);
    QCOMPARE(rec.last().text, QStringLiteral("请先选择需要删除的数据！"));
    QVERIFY(rec.fileAsks.isEmpty());
}

void TstChannelDataSets::writeSetIntoSimulator()
{
    ScratchStore store;
    QVERIFY(store.ok());
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    Tool::Struct_ChannelData set = arvelSet(QStringLiteral("2025-03-01 09:00:00 bath"), 3);
    // A humidity channel keeps gain and offset.
    set.channel << QStringLiteral("13");
    set.Type << QStringLiteral("湿度");
    set.Range << QStringLiteral("Auto");
    set.Wire << QStringLiteral("Auto");
    set.Unit << QStringLiteral("%RH");
    for (QStringList *l : {&set.A_C0, &set.B_C1, &set.C_C2, &set.D_C3, &set.R0_C4, &set.A4_C5, &set.B4_C6})
        *l << QStringLiteral("0");
    set.MX_B_M << QStringLiteral("1.0625");
    set.MX_B_B << QStringLiteral("-0.25");
    set.Parameter1 << QStringLiteral("NULL");
    set.Parameter2 << QStringLiteral("NULL");
    QVERIFY(Tool::addChannelData(set));

    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    const QList<Struct_Channel> before{Struct_Channel()};
    // The dialog starts with one default channel; on success the written list replaces it.
    d.SetDevice(tcpRecord(kModel, sim), before);
    d.Set_clicked();
    QWaiting *waiting = d.findChild<QWaiting *>();
    QVERIFY(waiting && waiting->isVisible());
    QCOMPARE(waiting->Text(), QStringLiteral("参数设置中，请稍等..."));
    QVERIFY(!d.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->isEnabled());
    d.close(); // refused while the worker runs
    QVERIFY(d.IsBusy());
    // Waits for exactly one box, the success message.
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 20000);
    QCOMPARE(rec.last().text, QStringLiteral("参数设置成功！"));
    QVERIFY(!d.findChild<QWaiting *>());
    QVERIFY(d.findChild<QPushButton *>(QStringLiteral("pushButton_Set"))->isEnabled());

    // Configuration first: channels 1-3 on, channel 2 by T(R); then the
    // coefficients of every channel.
    QCOMPARE(sim.registers().u32(Arvel::RegEnableMask32) & 0xFFFu, 0x7u);
    CollectionArvel_12NTC_4RH reader;
    QString identity;
    // A separate driver instance opens the simulator's port to read the result back.
    QVERIFY(reader.Open(QStringLiteral("网络"), QStringLiteral("127.0.0.1"), QString::number(sim.port()), identity));
    QList<Struct_Channel> channels;
    QVERIFY(reader.GetChannels(channels));
    QCOMPARE(channels.value(1).Range, QStringLiteral("T(R)"));
    const QList<Struct_Channel> written = ChannelDataFile::toChannels(set);
    for (const Struct_Channel &w : written) {
        Struct_Channel c = w;
        QVERIFY(reader.GetChannelParameter(c));
        // Coefficients are compared as doubles since their text forms may differ; gain and offset
        // are compared as text.
        QCOMPARE(c.A_C0.toDouble(), w.A_C0.toDouble());
        QCOMPARE(c.B_C1.toDouble(), w.B_C1.toDouble());
        QCOMPARE(c.MX_B_M, w.MX_B_M);
        QCOMPARE(c.MX_B_B, w.MX_B_B);
    }
    reader.Close();
    // The collector now holds the set's configuration: it goes back.
    QCOMPARE(d.m_ChannelList, written);
}

void TstChannelDataSets::writeFailures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");
    // Whether m_ChannelList must end as the set's channels rather than the starting list.
    QTest::addColumn<bool>("configWritten");
    QTest::newRow("collector unreachable") << "unreachable" << "Open Error" << false;
    QTest::newRow("configuration refused") << "badtype" << "14:Type Error！" << false;
    // The configuration is written, then a coefficient write fails.
    QTest::newRow("coefficient write fails") << "coefficient" << "参数设置失败！" << true;
    QTest::newRow("coefficient no number") << "abc" << "通道1的参数不是有效数字：abc" << false;
}

void TstChannelDataSets::writeFailures()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);
    QFETCH(bool, configWritten);
    ScratchStore store;
    QVERIFY(store.ok());
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    Tool::Struct_ChannelData set = arvelSet(QStringLiteral("2025-03-01 09:00:00 s"), 2);
    Tool::Struct_Collection rec0 = tcpRecord(kModel, sim);
    if (kind == QLatin1String("unreachable")) {
        // Stopped before the dialog opens, so opening the collector fails.
        sim.stop();
    } else if (kind == QLatin1String("badtype")) {
        // Channel 2 renamed to 14 puts a humidity channel in a thermistor set; the configuration
        // is refused with a message naming channel 14.
        set.channel[1] = QStringLiteral("14"); // a humidity channel
    } else if (kind == QLatin1String("coefficient")) {
        // Exception 0x04 on every write-multiple-registers request (Modbus function 0x10) to the
        // second channel's coefficient block.
        sim.injectFault(SimFault::exception(0x04, SimFault::Always).onFunction(0x10).onRegister(
            Arvel::RegCoefficientBase + Arvel::CoefficientStride));
    } else if (kind == QLatin1String("abc")) {
        set.A_C0[0] = QStringLiteral("abc");
    }
    QVERIFY(Tool::addChannelData(set));
    // Snapshot of the enable mask, to show a failed configuration left it unchanged.
    const QByteArray mask = registerBytes(sim, Arvel::RegEnableMask32, 2);

    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    const QList<Struct_Channel> before{Struct_Channel()};
    d.SetDevice(rec0, before);
    d.Set_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(rec.boxes.size(), 1, 20000);
    QCOMPARE(rec.last().text, expected);
    QTRY_VERIFY(!d.IsBusy());
    QVERIFY(!d.findChild<QWaiting *>());
    // When only the coefficients fail, the list still takes the set's channels, because the
    // configuration was already written.
    QCOMPARE(d.m_ChannelList, configWritten ? ChannelDataFile::toChannels(set) : before);
    if (kind == QLatin1String("abc"))
        QCOMPARE(sim.requestCount(), 0);
    if (!configWritten)
        QCOMPARE(registerBytes(sim, Arvel::RegEnableMask32, 2), mask);
}

void TstChannelDataSets::dataButtonTakesWrittenListBack()
{
    ScratchStore store;
    QVERIFY(store.ok());
    SimServer sim(kModel);
    QVERIFY2(sim.startTcp(), qPrintable(sim.errorString()));
    const Tool::Struct_ChannelData set = arvelSet(QStringLiteral("2025-03-01 09:00:00 bath"), 3);
    QVERIFY(Tool::addChannelData(set));

    Tool::Struct_Collection record = tcpRecord(kModel, sim);
    CollectionArvel_12NTC_4RH device;
    QList<Struct_Channel> channels;
    QString identity;
    // The collector's channel list is read directly to hand to the add dialog.
    QVERIFY(device.Open(record.SignalMode, record.Signal1, record.Signal2, identity));
    QVERIFY(device.GetChannels(channels));
    QVERIFY(device.Close());

    Struct_System system;
    system.Switch_ChannelConfig = true;
    MessageSeamRecorder rec;
    ChannelConfigAdd add;
    add.SetDevice(&system, &device, record, channels);
    // The add dialog starts with the collector's 16 channels.
    QCOMPARE(add.m_ChannelList.size(), 16);

    // In the data-set dialog: write the shown set, then close the dialog.
    bool seen = false;
    // Runs when Data_clicked opens the data-set dialog modally: it writes the shown set, then
    // rejects the dialog once it is idle.
    whenModal<ChannelConfigDisplay>([&seen](ChannelConfigDisplay *d) {
        // True when the data-set dialog received the add dialog's 16-channel list.
        seen = d->m_ChannelList.size() == 16;
        d->Set_clicked();
        whenTrue([d] { return !d->IsBusy() && !d->findChild<QWaiting *>(); }, [d] { d->done(QDialog::Rejected); });
    });
    add.Data_clicked();
    QVERIFY(seen);
    QCOMPARE(rec.texts(), QStringList{"参数设置成功！"});
    const QList<Struct_Channel> written = ChannelDataFile::toChannels(set);
    // Although the dialog was rejected, the written list comes back: channels, serials, units and
    // table rows.
    QCOMPARE(add.m_ChannelList, written);
    QCOMPARE(add.m_Collection.CHSerial, (QStringList{"1", "2", "3"}));
    QCOMPARE(add.m_Collection.CHUnit, (QStringList{"℃", "Ω", "℃"}));
    QCOMPARE(add.Table()->rowCount(), 3);
    // The table equals what the collector holds: "下一步" accepts.
    add.Next_clicked();
    QCOMPARE(add.result(), int(QDialog::Accepted));
}

void TstChannelDataSets::failedExportAndModelWithoutDriver()
{
    ScratchStore store;
    QVERIFY(store.ok());
    Tool::Struct_ChannelData set = arvelSet(QStringLiteral("2025-03-01 09:00:00 g"), 2);
    // A model no driver handles.
    set.Mode = QStringLiteral("Retired-Model"); // no driver
    QVERIFY(Tool::addChannelData(set));
    MessageSeamRecorder rec;
    ChannelConfigDisplay d;
    const QList<Struct_Channel> before{Struct_Channel()};
    d.SetDevice(record(QStringLiteral("Retired-Model")), before);
    QCOMPARE(d.Index(), 0);

    // A workbook that cannot be written is never reported as exported.
    const QString path = store.path(QStringLiteral("no such folder/set.xlsx"));
    rec.queueFile(path);
    d.Out_clicked();
    QCOMPARE(rec.texts().size(), 1);
    // The message only has to begin with the failure text; more may follow it.
    QVERIFY2(rec.last().text.startsWith(QStringLiteral("数据导出失败!")), qPrintable(rec.last().text));
    QVERIFY(!QFile::exists(path));

    d.Set_clicked();
    // Refused at once for the unsupported model: no worker, no overlay, and the list is unchanged.
    QCOMPARE(rec.last().text, QStringLiteral("当前型号不支持！"));
    QVERIFY(!d.IsBusy());
    QVERIFY(!d.findChild<QWaiting *>());
    QCOMPARE(d.m_ChannelList, before);
}

QTEST_MAIN(TstChannelDataSets)
#include "tst_channeldatasets.moc"
