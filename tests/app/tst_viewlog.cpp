/*
 * Drives the ViewLog page the way an operator would, through its named child widgets, against a
 * SQLite AuditLog table. Before each test function the table is refilled with the six kRows
 * records; after it the default connection is closed and removed and the scratch directory is
 * deleted. The tests cover listing order, filtering by time range and type text, deleting what is
 * listed after a confirmation, and PDF export. Exported files are inspected with poppler's
 * pdfinfo, pdftotext and pdffonts. Message boxes and file questions go through a
 * MessageSeamRecorder, whose queued answers stand in for the operator, and whose records show what
 * was asked.
 */
#include <QApplication>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "AppTestSupport.h"
#include "InterfaceLanguage.h"
#include "MessageSeam.h"
#include "ToolSqlUp.h"
#include "ViewLog.h"

namespace {

// One audit record as three UTF-8 C strings, in the column order of the AuditLog insert: time,
// type, content.
struct Row
{
    // Text in the form yyyy-MM-dd hh:mm:ss, the same form that search parses and the page lists.
    const char *time;
    const char *type;
    const char *content;
};

// Stored in time order, as the acquisition run writes them.
const Row kRows[] = {
    {"2024-01-01 00:00:00", "通讯异常", "采集器 A01 无应答"},
    {"2024-01-15 08:30:00", "下限通知", "项目1 通道3 低于下限"},
    {"2024-01-31 23:59:59", "上限通知", "项目1 通道5 高于上限"},
    {"2024-02-01 00:00:00", "通讯异常", "采集器 A02 无应答"},
    {"2024-02-10 12:00:00", "上限通知", "项目2 通道1 高于上限"},
    {"2024-02-10 12:00:00", "通讯异常", "采集器 A03 无应答"}, // same second as the row above
};

} // namespace

// Every private slot runs between init and cleanup, so each test starts from exactly the six kRows
// records unless it deletes or adds rows itself.
class TestViewLog : public QObject
{
    Q_OBJECT

    ScratchDir *m_dir = nullptr;

    // Reads one column from every table row, top to bottom: column 0 is the time, 1 the type and 2
    // the content. The result reflects whatever the last search, refresh or deletion left on
    // screen.
    static QStringList listed(ViewLog &page, int column = 0)
    {
        auto *t = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
        QStringList out;
        for (int r = 0; r < t->rowCount(); ++r)
            out << t->item(r, column)->text();
        return out;
    }

    // Sets both date-time edits and the type text, then clicks the search button, so the page's
    // own click handling does the filtering. A string not in yyyy-MM-dd hh:mm:ss parses to an
    // invalid QDateTime.
    static void search(ViewLog &page, const QString &start, const QString &end, const QString &type)
    {
        const QString form = QStringLiteral("yyyy-MM-dd hh:mm:ss");
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_Start"))
            ->setDateTime(QDateTime::fromString(start, form));
        page.findChild<QDateTimeEdit *>(QStringLiteral("dateTimeEdit_End"))
            ->setDateTime(QDateTime::fromString(end, form));
        page.findChild<QLineEdit *>(QStringLiteral("lineEdit_Type"))->setText(type);
        QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("pushButton_Search")), Qt::LeftButton);
    }

    // Inserts kRows[i % 6] for i in [from, to), so records repeat cyclically. For example,
    // addRows(6, 60) adds 54 rows, nine of each record, which gives 60 with init's six. The one
    // prepared query is reused, and each exec consumes the three values bound just before it.
    // QVERIFY2 returns only from this helper, so a failed insert fails the test, but the caller
    // keeps running.
    static void addRows(int from, int to)
    {
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into AuditLog values (?,?,?)"));
        for (int i = from; i < to; ++i) {
            const Row &r = kRows[i % 6];
            q.addBindValue(QString::fromUtf8(r.time));
            q.addBindValue(QString::fromUtf8(r.type));
            q.addBindValue(QString::fromUtf8(r.content));
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    }

    // Returns the whole file, or an empty array when it cannot be opened, so a missing file never
    // equals a nonempty expectation.
    static QByteArray fileBytes(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Counts rows straight from the database rather than from the page. Returns -1 when the count
    // query yields no row.
    static int auditCount()
    {
        QSqlQuery q(QStringLiteral("select count(*) from AuditLog"));
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void init()
    {
        m_dir = new ScratchDir;
        // Without a connection name this becomes the default connection, which every QSqlQuery
        // here uses because none of them names a database.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
        db.setDatabaseName(QStringLiteral("DAQ.db3"));
        QVERIFY(db.open());
        // Runs on the freshly opened database before any row is inserted.
        ToolSqlUp().IsUpDataV2_0_4();
        addRows(0, 6);
    }

    void cleanup()
    {
        QSqlDatabase::database().close();
        // The temporary handle that database() returned was destroyed at the end of the previous
        // statement, so no handle of this connection is still held here.
        QSqlDatabase::removeDatabase(QString::fromLatin1(QSqlDatabase::defaultConnection));
        delete m_dir;
        m_dir = nullptr;
    }

    // A freshly built page lists every row without any search. The first time is the latest one,
    // which two rows share, and the last time is the earliest. The content column's last entry
    // belongs to that earliest row, so each text stays in the same row as its time.
    void listsEverythingNewestFirst()
    {
        ViewLog page;
        auto *t = page.findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
        QCOMPARE(t->columnCount(), 3);
        QCOMPARE(t->horizontalHeaderItem(2)->text(), QStringLiteral("详细信息"));
        QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QStringList times = listed(page);
        QCOMPARE(times.size(), 6);
        QCOMPARE(times.first(), QStringLiteral("2024-02-10 12:00:00"));
        QCOMPARE(times.last(), QStringLiteral("2024-01-01 00:00:00"));
        QCOMPARE(listed(page, 2).last(), QStringLiteral("采集器 A01 无应答"));
    }

    // The type column holds its longest word in either language, and
    // keeps its form width for short ones.
    void typeColumnHoldsItsWords_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Chinese") << "zh";
        QTest::newRow("English") << "en";
    }

    void typeColumnHoldsItsWords()
    {
        QFETCH(QString, language);
        // Must stay alive for the whole test. If no translation is loaded, translate hands back
        // the source texts, and the English row would test the Chinese words again.
        InterfaceLanguage tr(language);
        QVERIFY(tr.IsLoaded());
        // The run stores the type in the language of the day.
        QSqlQuery(QStringLiteral("delete from AuditLog"));
        QSqlQuery q;
        q.prepare(QStringLiteral("insert into AuditLog values (?,?,?)"));
        // The translate calls use the context OnLineRun, so the table holds exactly the strings
        // whose widths are measured at the end.
        const QStringList types{QCoreApplication::translate("OnLineRun", "上限通知"),
                                QCoreApplication::translate("OnLineRun", "下限通知"),
                                QCoreApplication::translate("OnLineRun", "通讯异常")};
        for (const QString &type : types) {
            q.addBindValue(QStringLiteral("2024-01-01 00:00:00"));
            q.addBindValue(type);
            q.addBindValue(QStringLiteral("1-1"));
            QVERIFY(q.exec());
        }
        // Built alone, then placed in a window of a larger font, as the
        // main window does with its pages.
        auto *page = new ViewLog;
        QWidget window;
        // The window's 16-point font reaches the page only after the layout reparents it, which is
        // after the page's constructor has run. The width check therefore has to hold for the font
        // the table ends up with.
        window.setFont(QFont(window.font().family(), 16));
        (new QVBoxLayout(&window))->addWidget(page);
        window.resize(1170, 600);
        window.show();
        // Widths are read only once the window is exposed, after layout and resizing have been
        // applied.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *t = page->findChild<QTableWidget *>(QStringLiteral("tableWidget_List"));
        // Two bounds apply: at least 150 px, and at least each type's advance in the table's own
        // font plus 6 px. For example, a word 180 px wide needs a column of 186 px or more.
        QVERIFY(t->columnWidth(1) >= 150);
        const QFontMetrics fm = t->fontMetrics();
        for (const QString &type : types)
            QVERIFY2(t->columnWidth(1) >= fm.horizontalAdvance(type) + 6,
                     qPrintable(QStringLiteral("%1: %2 px").arg(type).arg(t->columnWidth(1))));
    }

    void filter_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("count");
        // Both bounds are inclusive: the rows at 2024-01-01 00:00:00 and 2024-01-31 23:59:59
        // count, together with the one between, giving 3.
        QTest::newRow("January, both bounds included") << "2024-01-01 00:00:00" << "2024-01-31 23:59:59" << "" << 3;
        // In January, 通讯 matches only the fault of 2024-01-01.
        QTest::newRow("January, faults only") << "2024-01-01 00:00:00" << "2024-01-31 23:59:59" << "通讯" << 1;
        // 限 occurs in both limit types, which make up three of the six records.
        QTest::newRow("one character of the type") << "2020-01-01 00:00:00" << "2040-01-01 00:00:00" << "限" << 3;
        // A reversed range is not swapped; it lists nothing.
        QTest::newRow("start after end") << "2024-02-01 00:00:00" << "2024-01-01 00:00:00" << "" << 0;
        // A start equal to the end still catches both rows of that second.
        QTest::newRow("one second, both types") << "2024-02-10 12:00:00" << "2024-02-10 12:00:00" << "" << 2;
        // A lone apostrophe is matched as text: it yields zero rows, and the search still
        // completes.
        QTest::newRow("quote in the type is data") << "2020-01-01 00:00:00" << "2040-01-01 00:00:00" << "'" << 0;
    }

    void filter()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, type);
        QFETCH(int, count);
        ViewLog page;
        search(page, start, end, type);
        QCOMPARE(listed(page).size(), count);
        // An empty type text is contained in every string, so this loop constrains only the rows
        // that a nonempty type filtered.
        for (const QString &t : listed(page, 1))
            QVERIFY(t.contains(type));
    }

    // The search leaves a single row, the 上限通知 of 2024-02-10 12:00:00. After Yes, only that row is
    // gone, and the page relists all five remaining rows. The fault of the same second survives,
    // so deletion follows the listed row and not its time alone.
    void deleteRemovesExactlyTheListedRows()
    {
        MessageSeamRecorder rec;
        rec.queueAnswer(QMessageBox::Yes);
        ViewLog page;
        // Shows only the limit notification of 12:00:00, not the fault of the same second.
        search(page, QStringLiteral("2024-02-10 00:00:00"), QStringLiteral("2024-02-10 23:59:59"),
               QStringLiteral("上限"));
        QCOMPARE(listed(page).size(), 1);
        // DeleteLog is called directly; the queued Yes answers its one confirmation box.
        page.DeleteLog();
        QCOMPARE(rec.boxes.size(), 1);
        QCOMPARE(rec.last().title, QStringLiteral("删除"));
        QCOMPARE(rec.last().text, QStringLiteral("确认删除通知？"));
        // The list goes back to all notifications; the hidden one of the same second stays.
        QCOMPARE(listed(page).size(), 5);
        QCOMPARE(auditCount(), 5);
        QVERIFY(listed(page, 2).contains(QStringLiteral("采集器 A03 无应答")));
        QVERIFY(!listed(page, 2).contains(QStringLiteral("项目2 通道1 高于上限")));
    }

    void deleteEverythingListed_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        // No leaves all six rows in both the database and the list.
        QTest::newRow("answered No keeps all") << int(QMessageBox::No) << 6;
        // Without a search the list shows every row, so Yes empties the table.
        QTest::newRow("answered Yes deletes all listed") << int(QMessageBox::Yes) << 0;
    }

    void deleteEverythingListed()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        MessageSeamRecorder rec;
        rec.queueAnswer(QMessageBox::StandardButton(answer));
        ViewLog page;
        page.DeleteLog();
        QCOMPARE(auditCount(), left);
        QCOMPARE(listed(page).size(), left);
    }

    void pdfOfEmptyListIsOnePageWithHead()
    {
        // With an empty table, the export must still give one A4 page that carries the heading
        // texts.
        QSqlQuery(QStringLiteral("delete from AuditLog"));
        MessageSeamRecorder rec;
        const QString pdf = m_dir->file(QStringLiteral("empty.pdf"));
        rec.queueFile(pdf);
        ViewLog page;
        page.DownloadLog();
        QCOMPARE(rec.fileAsks.size(), 1);
        QCOMPARE(rec.fileAsks.first().filter, QStringLiteral("Image Files (*.pdf)"));
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        // runTool returns a null string when the tool cannot be run, and the test then skips
        // instead of failing.
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        if (info.isNull())
            QSKIP("pdfinfo (poppler-utils) not available");
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
        QVERIFY(info.contains(QStringLiteral("A4")));
        const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("警告信息")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("操作说明")));
    }

    void pdfRepeatsHeadOnEveryPage()
    {
        // At 24 rows a page, 60 rows fill pages of 24, 24 and 12, so there are 3 pages and each
        // heading word appears 3 times.
        addRows(6, 60); // 60 rows in all, 24 to a page
        MessageSeamRecorder rec;
        const QString pdf = m_dir->file(QStringLiteral("many.pdf"));
        rec.queueFile(pdf);
        ViewLog page;
        QCOMPARE(listed(page).size(), 60);
        page.DownloadLog();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        const QString info = runTool(QStringLiteral("pdfinfo"), {pdf});
        if (info.isNull())
            QSKIP("pdfinfo (poppler-utils) not available");
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
        const QString text = runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QCOMPARE(text.count(QStringLiteral("警告信息")), 3);
        QCOMPARE(text.count(QStringLiteral("操作类型")), 3);
        QVERIFY(text.contains(QStringLiteral("采集器 A02 无应答")));
        QVERIFY(text.contains(QStringLiteral("2024-01-31 23:59:59")));
        // The Chinese glyphs come from an embedded CJK font, not from boxes.
        const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
        QVERIFY2(fonts.contains(QStringLiteral("WenQuanYi")), qPrintable(fonts));
        // Every font is embedded: the "emb" column is the fifth from the right.
        for (const QString &line : fonts.split(QLatin1Char('\n')).mid(2)) {
            const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (f.size() >= 5)
                QVERIFY2(f.at(f.size() - 5) == QStringLiteral("yes"), qPrintable(line));
        }
    }

    // Texts wider than their column wrap inside it, and their row grows:
    // nothing is cut off, and no text runs into its neighbour.
    void pdfWrapsLongTexts()
    {
        QSqlQuery(QStringLiteral("delete from AuditLog"));
        const QString type = QStringLiteral("Communication Error while reconnecting");
        // The content mixes repeated Chinese phrases, one unbroken 63-character token and plain
        // English, so wrapping must happen both at spaces and inside a single word.
        const QString content = QStringLiteral("项目1 通道3 低于下限 ").repeated(8)
                              + QStringLiteral("SN-") + QString(60, QLatin1Char('7'))
                              + QStringLiteral(" collector did not answer the request in time");
        {
            QSqlQuery q;
            q.prepare(QStringLiteral("insert into AuditLog values (?,?,?)"));
            q.addBindValue(QStringLiteral("2024-03-01 10:00:00"));
            q.addBindValue(type);
            q.addBindValue(content);
            QVERIFY(q.exec());
        }
        // Two ordinary rows follow the long one, which lists first as the newest, so its grown row
        // has neighbours to collide with.
        addRows(0, 2);
        MessageSeamRecorder rec;
        const QString pdf = m_dir->file(QStringLiteral("long.pdf"));
        rec.queueFile(pdf);
        ViewLog page;
        page.DownloadLog();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("保存成功！")});
        // With -bbox, pdftotext emits one page element with a width and one word element per word,
        // carrying its box in points.
        const QString html = runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        if (html.isNull())
            QSKIP("pdftotext (poppler-utils) not available");

        QRegularExpression pageRe(QStringLiteral("<page width=\"([0-9.]+)\""));
        const double pageWidth = pageRe.match(html).captured(1).toDouble();
        QVERIFY(pageWidth > 0);
        struct Word
        {
            QRectF box;
            QString text;
        };
        QList<Word> words;
        QRegularExpression wordRe(QStringLiteral(
            "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
        auto it = wordRe.globalMatch(html);
        while (it.hasNext()) {
            const auto m = it.next();
            const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
            const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
            words.append({QRectF(topLeft, bottomRight), m.captured(5)});
        }
        QVERIFY(words.size() > 20);
        for (int i = 0; i < words.size(); ++i) {
            // Each box shrinks by half a point per side, so boxes that merely touch do not count
            // as overlapping. Every pair is compared once.
            const QRectF a = words[i].box.adjusted(0.5, 0.5, -0.5, -0.5);
            QVERIFY2(a.left() >= 0 && a.right() <= pageWidth, qPrintable(words[i].text));
            for (int j = i + 1; j < words.size(); ++j)
                QVERIFY2(!a.intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)),
                         qPrintable(words[i].text + QStringLiteral(" / ") + words[j].text));
        }
        // Every character is there: a column's words read in order give its
        // texts back (the columns are 7, 5 and 12 parts of 24 of the width
        // inside the 30-point margins).
        const double left = 30, width = pageWidth - 60;
        // Joins, in the order pdftotext emitted them, the words whose centre x lies in the [from,
        // to) 24ths of the inner width. For an A4 width of 595.28, width is 535.28, and column(0,
        // 7) spans 30 to about 186.12.
        auto column = [&](double from, double to) {
            QString text;
            for (const Word &w : words) {
                const double x = w.box.center().x();
                if (x >= left + width * from / 24 && x < left + width * to / 24)
                    text += w.text;
            }
            return text;
        };
        // Wrapping drops spaces at line ends, and column joins words without separators, so all
        // whitespace is removed before comparing.
        const auto squeeze = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        QVERIFY2(column(7, 12).contains(squeeze(type)), qPrintable(column(7, 12)));
        QVERIFY2(column(12, 24).contains(squeeze(content)), qPrintable(column(12, 24)));
        QVERIFY(column(0, 7).contains(QStringLiteral("2024-03-01")));
    }

    // The ".pdf" suffix is added when the operator left it out; a file of
    // the completed name is replaced only when the operator says so.
    void pdfSuffixAdded_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("answer");
        // log becomes log.pdf, and no question is asked because nothing of that name exists.
        QTest::newRow("no suffix") << "log" << "log.pdf" << false << 0;
        QTest::newRow("other suffix") << "log.txt" << "log.txt.pdf" << false << 0;
        // The suffix check ignores case: log.PDF already counts as complete.
        QTest::newRow("upper-case suffix kept") << "log.PDF" << "log.PDF" << false << 0;
        QTest::newRow("completed name exists, replace") << "log" << "log.pdf" << true << int(QMessageBox::Yes);
        // An empty written name means nothing may be saved after the operator answers No.
        QTest::newRow("completed name exists, keep") << "log" << "" << true << int(QMessageBox::No);
    }

    void pdfSuffixAdded()
    {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QFETCH(int, answer);
        // log.pdf in the scratch directory is the completed name in every row.
        const QString old = m_dir->file(QStringLiteral("log.pdf"));
        if (existing) {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        MessageSeamRecorder rec;
        rec.queueFile(m_dir->file(typed));
        // An answer of 0 means no replace question is expected, so none is queued.
        if (answer)
            rec.queueAnswer(QMessageBox::StandardButton(answer));
        ViewLog page;
        page.DownloadLog();
        // No file may appear under the typed name unless the typed name is itself the name
        // written.
        QVERIFY(!QFile::exists(m_dir->file(typed)) || typed == written);
        if (written.isEmpty()) {
            QCOMPARE(rec.boxes.size(), 1); // the question, nothing saved
            QCOMPARE(fileBytes(old), QByteArray("old"));
            return;
        }
        QCOMPARE(rec.texts().last(), QStringLiteral("保存成功！"));
        // An existing file adds the replace question before the success box.
        QCOMPARE(rec.boxes.size(), existing ? 2 : 1);
        // The content starts with %PDF, so the three-byte old file was replaced.
        QVERIFY(fileBytes(m_dir->file(written)).startsWith("%PDF"));
    }

    void pdfToUnwritablePlaceIsReported()
    {
        MessageSeamRecorder rec;
        // The folder does not exist, so the write must fail.
        const QString pdf = m_dir->file(QStringLiteral("no-such-folder/log.pdf"));
        rec.queueFile(pdf);
        ViewLog page;
        page.DownloadLog();
        QCOMPARE(rec.boxes.size(), 1);
        QVERIFY(!rec.texts().contains(QStringLiteral("保存成功！")));
        // A single box reports the failure with a text that begins 保存失败！, and no file is left
        // behind.
        QVERIFY(rec.last().text.startsWith(QStringLiteral("保存失败！")));
        QVERIFY(!QFile::exists(pdf));
    }

    void pdfCancelledWritesNothing()
    {
        // With no queued file, the file question comes back cancelled: it is asked once, and no
        // box follows.
        MessageSeamRecorder rec; // no file queued: the question is cancelled
        ViewLog page;
        page.DownloadLog();
        QCOMPARE(rec.fileAsks.size(), 1);
        QVERIFY(rec.boxes.isEmpty());
    }
};

QTEST_MAIN(TestViewLog)
#include "tst_viewlog.moc"
