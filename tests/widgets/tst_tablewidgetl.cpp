/*
 * Tests QTableWidgetL, a QTableWidget that adds one-at-a-time cell editors, check-box cells and
 * clipboard copy and paste. Each test builds a shown Table helper filled with "r,c" texts, so any
 * cell's expected text follows from its position. Editor tests open a line or combo editor with
 * EditLineEdit or EditComboBox and change it through cellWidget. They then commit with EndEdit on
 * another cell or at -1,-1, and the text lands in the cell's item. Copy and paste tests go through
 * the application clipboard, which init clears before each test.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QValidator>
#include <QtTest>

#include "QTableWidgetL.h"

namespace {

// A 4 x 3 table whose cells hold "r,c" texts.
struct Table
{
    QTableWidgetL t;
    // Every item is created editable. Showing the table gives it real viewport geometry for
    // cellCentre and the mouse presses.
    Table(int rows = 4, int columns = 3)
    {
        t.setRowCount(rows);
        t.setColumnCount(columns);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c)
                t.SetItemText(r, c, QStringLiteral("%1,%2").arg(r).arg(c), true);
        t.resize(400, 300);
        t.show();
    }
    QString text(int r, int c) const { return t.item(r, c) ? t.item(r, c)->text() : QStringLiteral("<none>"); }
    QPoint cellCentre(int r, int c) const { return t.visualRect(t.model()->index(r, c)).center(); }
};

} // namespace

class TestTableWidgetL : public QObject
{
    Q_OBJECT

private slots:
    // Clearing before every test stops a copy left by an earlier test from satisfying a later
    // comparison.
    void init() { QApplication::clipboard()->clear(); }

    void setItemTextKeepsOtherFlags()
    {
        Table tb;
        // Passing false clears only ItemIsEditable; every other default flag of a fresh item stays
        // set.
        tb.t.SetItemText(0, 0, QStringLiteral("CH1"), false);
        const Qt::ItemFlags defaults = QTableWidgetItem().flags();
        QCOMPARE(tb.t.item(0, 0)->flags(), defaults & ~Qt::ItemIsEditable);
        tb.t.SetItemText(0, 1, QStringLiteral("x"), true);
        QCOMPARE(tb.t.item(0, 1)->flags(), defaults);
    }

    void checkBoxCellLayoutAndLookup()
    {
        Table tb;
        // The arguments after the cell are checked true and enabled false, matching the checks
        // below.
        tb.t.SetCheckBox(1, 2, true, false);
        QWidget *cell = tb.t.cellWidget(1, 2);
        QVERIFY(cell);
        // Pages find the box as the second child, after the layout.
        QCOMPARE(cell->children().size(), 2);
        QVERIFY(qobject_cast<QHBoxLayout *>(cell->children().at(0)));
        auto *box = qobject_cast<QCheckBox *>(cell->children().at(1));
        QVERIFY(box);
        QVERIFY(box->isChecked());
        QVERIFY(!box->isEnabled());
        QCOMPARE(cell->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
        QCOMPARE(int(cell->layout()->itemAt(0)->alignment()), 132);
        // CellCheckBox finds the box inside a cell widget and returns null for a cell that has
        // none.
        QCOMPARE(QTableWidgetL::CellCheckBox(&tb.t, 1, 2), box);
        QCOMPARE(tb.text(1, 2), QStringLiteral("1,2")); // item untouched
        QVERIFY(!QTableWidgetL::CellCheckBox(&tb.t, 0, 0));

        // The static form works on a plain form table too.
        QTableWidget plain(2, 2);
        // Here the box is unchecked and enabled, on a plain QTableWidget.
        QTableWidgetL::SetCheckBox(&plain, 0, 1, false, true);
        QVERIFY(QTableWidgetL::CellCheckBox(&plain, 0, 1));
        QVERIFY(!QTableWidgetL::CellCheckBox(&plain, 0, 1)->isChecked());
    }

    void comboEditorLifecycle_data()
    {
        QTest::addColumn<QString>("cellText");
        QTest::addColumn<QString>("startsOn");
        // When the cell text is among the items, the combo starts on it; otherwise it starts on
        // the first item.
        QTest::newRow("text among items") << QStringLiteral("mA") << QStringLiteral("mA");
        QTest::newRow("text not among items") << QStringLiteral("xyz") << QStringLiteral("℃");
    }
    void comboEditorLifecycle()
    {
        QFETCH(QString, cellText);
        QFETCH(QString, startsOn);
        Table tb;
        tb.t.SetItemText(1, 1, cellText, true);
        // Opening an editor makes IsEditing true and puts the combo in as the cell's widget.
        tb.t.EditComboBox(1, 1, {QStringLiteral("℃"), QStringLiteral("mA"), QStringLiteral("V")});
        QVERIFY(tb.t.IsEditing());
        auto *combo = qobject_cast<QComboBox *>(tb.t.cellWidget(1, 1));
        QVERIFY(combo);
        QCOMPARE(combo->currentText(), startsOn);
        QCOMPARE(combo->count(), 3);

        // Its own cell leaves it open; a second open request is ignored.
        tb.t.EndEdit(1, 1);
        QVERIFY(tb.t.IsEditing());
        tb.t.EditLineEdit(2, 2, QString());
        tb.t.EditComboBox(0, 0, {QStringLiteral("a")});
        QVERIFY(!tb.t.cellWidget(2, 2));
        QVERIFY(!tb.t.cellWidget(0, 0));
        // EditRow and EditColumn still name the combo's cell (1,1).
        QCOMPARE(tb.t.EditRow(), 1);
        QCOMPARE(tb.t.EditColumn(), 1);

        // Another cell commits: the combo's text lands in the item.
        tb.t.EndEdit(0, 1);
        QVERIFY(!tb.t.IsEditing());
        // The commit writes the combo's current text into the item and removes the cell widget.
        QCOMPARE(tb.text(1, 1), startsOn);
        QVERIFY(!tb.t.cellWidget(1, 1));
    }

    void lineEditorValidatesAndCommits()
    {
        Table tb;
        tb.t.SetItemText(2, 0, QStringLiteral("1.5"), true);
        // The pattern becomes the editor's validator, and the editor starts with the cell's text.
        tb.t.EditLineEdit(2, 0, QStringLiteral("[-+0-9.Ee]+$"));
        auto *edit = qobject_cast<QLineEdit *>(tb.t.cellWidget(2, 0));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("1.5"));
        QVERIFY(edit->validator());
        QString bad = QStringLiteral("12a");
        int pos = 0;
        // The letter a is outside the pattern's character class, so the whole text is Invalid.
        QCOMPARE(edit->validator()->validate(bad, pos), QValidator::Invalid);
        edit->setText(QStringLiteral("-2.5E3"));
        // -1,-1 is never the edited cell, so it commits like a click on empty space.
        tb.t.EndEdit(-1, -1);
        QVERIFY(!tb.t.IsEditing());
        QCOMPARE(tb.text(2, 0), QStringLiteral("-2.5E3"));

        // Empty pattern: no validator.
        tb.t.EditLineEdit(0, 0, QString());
        QVERIFY(!qobject_cast<QLineEdit *>(tb.t.cellWidget(0, 0))->validator());
        tb.t.EndEdit(-1, -1);
        QVERIFY(!tb.t.IsEditing());
    }

    // Opening and committing on a cell without an item must not crash;
    // the committed text gets a fresh item.
    void editorOnCellWithoutItem()
    {
        Table tb;
        // takeItem hands ownership to the caller, so deleting it leaves the cell with no item.
        delete tb.t.takeItem(3, 2);
        tb.t.EditLineEdit(3, 2, QString());
        auto *edit = qobject_cast<QLineEdit *>(tb.t.cellWidget(3, 2));
        QVERIFY(edit);
        QCOMPARE(edit->text(), QString());
        edit->setText(QStringLiteral("new"));
        tb.t.EndEdit(-1, -1);
        QCOMPARE(tb.text(3, 2), QStringLiteral("new"));

        // An item taken away while the editor is open.
        tb.t.EditComboBox(0, 0, {QStringLiteral("a"), QStringLiteral("b")});
        delete tb.t.takeItem(0, 0);
        tb.t.EndEdit(-1, -1);
        // The combo had no text to match, so it stayed on its first item a, and the commit writes
        // a into a new item.
        QCOMPARE(tb.text(0, 0), QStringLiteral("a"));
    }

    // The page removes the edited row or clears the table without
    // committing: Qt deletes the editor; the next commit must not touch it.
    void editorRowRemovedOrTableCleared()
    {
        Table tb;
        tb.t.EditLineEdit(3, 1, QString());
        tb.t.removeRow(3);
        // Flushing deferred deletions makes sure the editor Qt scheduled for deletion is really
        // gone before EndEdit runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tb.t.EndEdit(-1, -1);
        QVERIFY(!tb.t.IsEditing());
        // The row count stays 3, so the commit does not add back the removed row.
        QCOMPARE(tb.t.rowCount(), 3);

        tb.t.EditComboBox(0, 0, {QStringLiteral("a")});
        tb.t.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        tb.t.EndEdit(-1, -1);
        QVERIFY(!tb.t.IsEditing());

        // A row inserted above: the text follows the editor to its cell.
        Table moved;
        // The edit starts at row 2; after insertRow(0) the editor's cell has moved to row 3.
        moved.t.EditLineEdit(2, 1, QString());
        qobject_cast<QLineEdit *>(moved.t.cellWidget(2, 1))->setText(QStringLiteral("typed"));
        moved.t.insertRow(0);
        moved.t.EndEdit(-1, -1);
        // The commit goes to the editor's new row 3, and row 2 now holds what was row 1.
        QCOMPARE(moved.text(3, 1), QStringLiteral("typed"));
        QCOMPARE(moved.text(2, 1), QStringLiteral("1,1"));
    }

    void mousePressCommitRules_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("commits");
        // The combo at (1,1) starts on a because its text 1,1 is not among a and b. A commit
        // therefore writes a, and no commit leaves 1,1.
        QTest::newRow("left on other cell") << int(Qt::LeftButton) << 0 << 0 << true;
        QTest::newRow("left on edited cell") << int(Qt::LeftButton) << 1 << 1 << false;
        QTest::newRow("right on other cell") << int(Qt::RightButton) << 0 << 0 << false;
        QTest::newRow("left on empty space") << int(Qt::LeftButton) << -1 << -1 << true;
    }
    void mousePressCommitRules()
    {
        QFETCH(int, button);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, commits);
        Table tb(2, 2);
        tb.t.setContextMenuPolicy(Qt::NoContextMenu); // no menu popping up on the right press
        tb.t.EditComboBox(1, 1, {QStringLiteral("a"), QStringLiteral("b")});
        // For empty space, a point near the viewport's bottom-right corner lies beyond the two
        // rows and columns inside the 400 x 300 table.
        const QPoint at = row < 0 ? QPoint(tb.t.viewport()->width() - 2, tb.t.viewport()->height() - 2)
                                  : tb.cellCentre(row, column);
        // This makes sure the point hits no cell; otherwise the empty-space case would really test
        // a press on a cell.
        QVERIFY(row >= 0 || !tb.t.indexAt(at).isValid());
        QTest::mousePress(tb.t.viewport(), Qt::MouseButton(button), Qt::NoModifier, at);
        QCOMPARE(tb.t.IsEditing(), !commits);
        QCOMPARE(tb.text(1, 1), commits ? QStringLiteral("a") : QStringLiteral("1,1"));
    }

    void copyBlockFormat()
    {
        Table tb;
        tb.t.setItem(1, 1, nullptr); // hole inside the block
        delete tb.t.takeItem(1, 1);
        // Two separate ranges are selected: row 0 columns 0..1, and the single cell (2,2).
        tb.t.setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
        tb.t.setRangeSelected(QTableWidgetSelectionRange(2, 2, 2, 2), true);
        tb.t.copyCells();
        // Bounding rectangle rows 0..2, columns 0..2; unselected cells inside
        // it are copied too; every row ends with a line feed.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("0,0\t0,1\t0,2\n1,0\t\t1,2\n2,0\t2,1\t2,2\n"));
    }

    void copyWithoutSelectionKeepsClipboard()
    {
        Table tb;
        QApplication::clipboard()->setText(QStringLiteral("keep"));
        tb.t.clearSelection();
        // With no selection, copyCells leaves the clipboard as it was.
        tb.t.copyCells();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("keep"));
    }

    void copyTakesPendingEdit()
    {
        Table tb;
        // The editor is left open with uncommitted text, and the copy must take the editor's text,
        // not the item's 0,0.
        tb.t.EditLineEdit(0, 0, QString());
        qobject_cast<QLineEdit *>(tb.t.cellWidget(0, 0))->setText(QStringLiteral("edited"));
        tb.t.setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 0), true);
        tb.t.copyCells();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("edited\n"));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("clip");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startColumn");
        // The index of cell (r, c) is r * 3 + c.
        QTest::addColumn<QStringList>("expected"); // row-major texts of the 4 x 3 table
        const QStringList base = {"0,0", "0,1", "0,2", "1,0", "1,1", "1,2", "2,0", "2,1", "2,2", "3,0", "3,1", "3,2"};
        QStringList e = base;
        e[3] = "a"; e[4] = "b"; e[6] = "c"; e[7] = "";
        // Starting at (1,0), a and b fill row 1 and c fills (2,0). The empty field after the tab
        // blanks (2,1), and the trailing line feed adds no row.
        QTest::newRow("block with empty field") << "a\tb\nc\t\n" << 1 << 0 << e;
        e = base;
        e[10] = "x"; e[11] = "y";
        // Starting at (3,1), x and y fill the last two columns. z has no column, and p and q have
        // no rows, so nothing is added to the table.
        QTest::newRow("last row takes only the first row") << "x\ty\tz\np\nq\n" << 3 << 1 << e;
        e = base;
        e[1] = "u"; e[2] = "v\r"; e[4] = "w"; e[5] = "z\r";
        // Rows are split on line feed only, so each row's last field keeps its carriage return.
        QTest::newRow("CRLF keeps the CR") << "u\tv\r\nw\tz\r\n" << 0 << 1 << e;
        e = base;
        e[0] = "m"; e[3] = "n";
        // Empty lines are skipped, so m and n land in consecutive rows 0 and 1.
        QTest::newRow("empty rows dropped") << "\n\nm\n\nn" << 0 << 0 << e;
        // With nothing to paste, the table stays as built.
        QTest::newRow("empty clipboard") << "" << 0 << 0 << base;
    }
    void paste()
    {
        QFETCH(QString, clip);
        QFETCH(int, startRow);
        QFETCH(int, startColumn);
        QFETCH(QStringList, expected);
        Table tb;
        QApplication::clipboard()->setText(clip);
        // Pasting starts at the current cell.
        tb.t.setCurrentCell(startRow, startColumn);
        tb.t.pasteCells();
        QStringList got;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                got << tb.text(r, c);
        QCOMPARE(got, expected);
        // Pasting never grows the table.
        QCOMPARE(tb.t.rowCount(), 4);
        QCOMPARE(tb.t.columnCount(), 3);
    }

    void pasteKeepsReadOnlyCellsAndCheckBoxes()
    {
        Table tb;
        // Cell (0,0) is read-only, (0,2) holds a check box and (1,1) has no item.
        tb.t.SetItemText(0, 0, QStringLiteral("CH1"), false);
        tb.t.SetCheckBox(0, 2, true, true);
        delete tb.t.takeItem(1, 1);
        QApplication::clipboard()->setText(QStringLiteral("p\tq\tr\ns\tt\tu\n"));
        tb.t.setCurrentCell(0, 0);
        tb.t.pasteCells();
        // The read-only cell keeps its text and stays non-editable, while its neighbours take q
        // and r.
        QCOMPARE(tb.text(0, 0), QStringLiteral("CH1"));
        QVERIFY(!(tb.t.item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(tb.text(0, 1), QStringLiteral("q"));
        QCOMPARE(tb.text(0, 2), QStringLiteral("r"));
        QVERIFY(QTableWidgetL::CellCheckBox(&tb.t, 0, 2)); // widget stays
        QCOMPARE(tb.text(1, 1), QStringLiteral("t"));     // cell without item gets one
        // The item created by the paste is editable.
        QVERIFY(tb.t.item(1, 1)->flags() & Qt::ItemIsEditable);
    }

    void pasteCommitsOpenEditorFirst()
    {
        Table tb;
        // The open editor is committed before the paste, so typed is then overwritten by pasted.
        tb.t.EditLineEdit(0, 0, QString());
        qobject_cast<QLineEdit *>(tb.t.cellWidget(0, 0))->setText(QStringLiteral("typed"));
        QApplication::clipboard()->setText(QStringLiteral("pasted\n"));
        tb.t.setCurrentCell(0, 0);
        tb.t.pasteCells();
        QVERIFY(!tb.t.IsEditing());
        QCOMPARE(tb.text(0, 0), QStringLiteral("pasted"));
        // The editor is already closed, so this EndEdit writes nothing and typed does not come
        // back.
        tb.t.EndEdit(-1, -1);
        QCOMPARE(tb.text(0, 0), QStringLiteral("pasted"));
    }

    void contextMenuOffersCopyAndPaste()
    {
        Table tb;
        tb.t.setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 1), true);
        QStringList entries;
        QTimer poll;
        poll.setInterval(10);
        // The timer catches the popup while the menu is open. The checks after emit expect the
        // menu to have been handled by then.
        connect(&poll, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions())
                entries << a->text();
            // The first entry is copy, which copies the selected row 2, columns 0..1.
            menu->actions().at(0)->trigger();
            menu->close();
        });
        poll.start();
        // Emitting the signal directly opens the table's menu without a real right click.
        emit tb.t.customContextMenuRequested(tb.cellCentre(2, 0));
        QCOMPARE(entries, QStringList({QStringLiteral("复制"), QStringLiteral("粘贴")}));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("2,0\t2,1\n"));
    }
};

QTEST_MAIN(TestTableWidgetL)
#include "tst_tablewidgetl.moc"
