/*
 * Extends QTableWidget with static helpers that fill cells with plain or read-only items or
 * centred check boxes, and with one in-cell editor at a time. EditComboBox or EditLineEdit records
 * the cell and its old text and places the editor as a cell widget. commitEdit writes the editor's
 * text into the cell's item and deletes the editor; EndEdit, a left click on another cell, copy
 * and paste all reach it. The right-click menu copies the selection to the clipboard as tab- and
 * newline-separated text, and pastes such text starting at the current cell.
 */
#include "QTableWidgetL.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRegExpValidator>
#include <algorithm>

QTableWidgetL::QTableWidgetL(QWidget *parent)
    : QTableWidget(parent)
{
    // CustomContextMenu makes the view emit customContextMenuRequested instead of showing a
    // default menu; showContextMenu answers it.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &QTableWidgetL::showContextMenu);
}

void QTableWidgetL::SetItemText(int row, int column, const QString &text, bool editable)
{
    SetItemText(this, row, column, text, editable);
}

void QTableWidgetL::SetCheckBox(int row, int column, bool checked, bool enabled)
{
    SetCheckBox(this, row, column, checked, enabled);
}

void QTableWidgetL::SetItemText(QTableWidget *table, int row, int column, const QString &text, bool editable)
{
    if (!table)
        return;
    // Each call puts a new item in the cell, replacing any item already there. pasteCells checks
    // the cleared ItemIsEditable flag and leaves such a cell untouched.
    auto *item = new QTableWidgetItem(text);
    if (!editable)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    table->setItem(row, column, item);
}

void QTableWidgetL::SetCheckBox(QTableWidget *table, int row, int column, bool checked, bool enabled)
{
    if (!table)
        return;
    // Pages reach the box as the container's second child (after the layout),
    // so the layout must be created first.
    auto *container = new QWidget(table);
    auto *layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *box = new QCheckBox(container);
    box->setChecked(checked);
    box->setEnabled(enabled);
    layout->addWidget(box);
    // The box is centred in the container, and setCellWidget then hands the container to the
    // table.
    layout->setAlignment(box, Qt::AlignHCenter | Qt::AlignVCenter);
    table->setCellWidget(row, column, container);
}

QCheckBox *QTableWidgetL::CellCheckBox(const QTableWidget *table, int row, int column)
{
    if (!table)
        return nullptr;
    QWidget *cell = table->cellWidget(row, column);
    if (!cell)
        return nullptr;
    const QObjectList &children = cell->children();
    if (children.size() < 2)
        return nullptr;
    // Null when the cell has no widget, the widget has fewer than two children, or its second
    // child is not a check box.
    return qobject_cast<QCheckBox *>(children.at(1));
}

void QTableWidgetL::beginEdit(int row, int column)
{
    // m_Editing blocks a second editor until the first is committed.
    m_Editing = true;
    m_EditRow = row;
    m_EditColumn = column;
    // A page may open an editor on a cell it never filled; such a cell
    // starts empty and gets its item at commit time.
    const QTableWidgetItem *it = item(row, column);
    m_TextBeforeEdit = it ? it->text() : QString();
}

void QTableWidgetL::EditComboBox(int row, int column, const QStringList &items)
{
    // A call while an editor is open, or for a cell outside the table, is ignored and changes
    // nothing.
    if (m_Editing)
        return;
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    beginEdit(row, column);
    m_EditIsLineEdit = false;

    auto *combo = new QComboBox(this);
    combo->addItems(items);
    combo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // The match is exact and case-sensitive. When the old text is not among the items, the combo
    // keeps its first item as current.
    const int index = combo->findText(m_TextBeforeEdit, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
    m_ComboBox = combo;
    setCellWidget(row, column, combo);
}

void QTableWidgetL::EditLineEdit(int row, int column, const QString &pattern)
{
    if (m_Editing)
        return;
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return;
    beginEdit(row, column);
    m_EditIsLineEdit = true;

    auto *edit = new QLineEdit(this);
    // An empty pattern means no validator. Otherwise the validator is parented to the edit and
    // goes with it.
    if (!pattern.isEmpty())
        edit->setValidator(new QRegExpValidator(QRegExp(pattern, Qt::CaseSensitive), edit));
    edit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    edit->setText(m_TextBeforeEdit);
    m_LineEdit = edit;
    setCellWidget(row, column, edit);
}

void QTableWidgetL::EndEdit(int row, int column)
{
    if (!m_Editing)
        return;
    // Ending the edit of the same cell keeps the editor open, any other cell commits, and (-1, -1)
    // always commits. Example: while editing (2, 3), EndEdit(2, 3) does nothing, while EndEdit(4,
    // 3) or EndEdit(-1, -1) writes the text.
    if (row == m_EditRow && column == m_EditColumn && !(row == -1 && column == -1))
        return;
    commitEdit();
}

void QTableWidgetL::commitEdit()
{
    // The flag is cleared first. Both editor pointers are cleared below whatever happens, so the
    // next Edit call starts fresh.
    m_Editing = false;
    QWidget *editor = nullptr;
    QString text = m_TextBeforeEdit;
    if (m_EditIsLineEdit && m_LineEdit) {
        editor = m_LineEdit;
        text = m_LineEdit->text();
    } else if (!m_EditIsLineEdit && m_ComboBox) {
        editor = m_ComboBox;
        text = m_ComboBox->currentText();
    }
    m_LineEdit.clear();
    m_ComboBox.clear();

    // The editor is gone when the page removed its row or cleared the table
    // without committing; then there is no cell left to write to.
    if (!editor)
        return;

    // Rows inserted or removed above the edited cell move the editor with
    // its cell; follow it so the text lands where the operator typed it.
    if (cellWidget(m_EditRow, m_EditColumn) != editor) {
        // The search runs row by row; setting r to rowCount and breaking leaves both loops at the
        // first match. If the editor sits in no cell, nothing is written and the editor is only
        // deleted.
        for (int r = 0; r < rowCount() && editor; ++r)
            for (int c = 0; c < columnCount(); ++c)
                if (cellWidget(r, c) == editor) {
                    m_EditRow = r;
                    m_EditColumn = c;
                    r = rowCount();
                    break;
                }
    }
    if (cellWidget(m_EditRow, m_EditColumn) == editor) {
        removeCellWidget(m_EditRow, m_EditColumn);
        // The text goes into the existing item, keeping its flags, or into a new item when the
        // page never filled the cell.
        if (QTableWidgetItem *it = item(m_EditRow, m_EditColumn))
            it->setText(text);
        else
            setItem(m_EditRow, m_EditColumn, new QTableWidgetItem(text));
        // Columns are refitted so the new text shows whole.
        resizeColumnsToContents();
    }
    delete editor;
}

void QTableWidgetL::mousePressEvent(QMouseEvent *event)
{
    // A left press outside the edited cell, empty space included, commits before the base class
    // moves the selection. Presses on the edited cell leave the editor open.
    if (m_Editing && event->button() == Qt::LeftButton) {
        const QModelIndex index = indexAt(event->pos());
        if (!index.isValid() || index.row() != m_EditRow || index.column() != m_EditColumn)
            commitEdit();
    }
    QTableWidget::mousePressEvent(event);
}

void QTableWidgetL::copyCells()
{
    const QList<QTableWidgetItem *> items = selectedItems();
    if (items.isEmpty())
        return;
    // A pending in-cell edit is what the operator sees; copy that.
    if (m_Editing)
        commitEdit();

    // The copy covers the bounding rectangle of the selection, so unselected cells inside it are
    // copied too, and missing items give empty fields. Example: selecting (1,1) and (2,3) gives
    // two lines of three tab-separated fields, each line ending in a newline.
    int top = items.first()->row(), bottom = top;
    int left = items.first()->column(), right = left;
    for (const QTableWidgetItem *it : items) {
        top = std::min(top, it->row());
        bottom = std::max(bottom, it->row());
        left = std::min(left, it->column());
        right = std::max(right, it->column());
    }

    QString text;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (const QTableWidgetItem *it = item(r, c))
                text += it->text();
            if (c < right)
                text += QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void QTableWidgetL::pasteCells()
{
    const QString text = QApplication::clipboard()->text(QClipboard::Clipboard);
    if (text.isEmpty())
        return;
    // Commit first, so the open editor neither hides the pasted text nor
    // overwrites it later with its own.
    if (m_Editing)
        commitEdit();

    // Pasting starts at the current cell; with no current cell nothing is pasted.
    const int startRow = currentRow();
    const int startColumn = currentColumn();
    if (startRow < 0 || startColumn < 0)
        return;

    // Empty lines are dropped, so the trailing newline that copyCells writes adds no row. Empty
    // fields are kept, so a line of a, tab, tab, b fills three columns with the middle one blank.
    const QStringList rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = startRow + i;
        // Rows and columns past the table's end are cut off; the table never grows.
        if (r >= rowCount())
            break;
        const QStringList fields = rows.at(i).split(QLatin1Char('\t'), Qt::KeepEmptyParts);
        for (int j = 0; j < fields.size(); ++j) {
            const int c = startColumn + j;
            if (c >= columnCount())
                break;
            // Read-only cells (channel numbers, names the page fills) keep
            // both their text and their read-only state.
            QTableWidgetItem *old = item(r, c);
            if (old && !(old->flags() & Qt::ItemIsEditable))
                continue;
            // Editable or empty cells get a fresh item with default flags, which replaces any old
            // item.
            setItem(r, c, new QTableWidgetItem(fields.at(j)));
        }
    }
}

void QTableWidgetL::showContextMenu(const QPoint &pos)
{
    QMenu menu(this);
    menu.addAction(tr("复制"), this, &QTableWidgetL::copyCells);
    menu.addAction(tr("粘贴"), this, &QTableWidgetL::pasteCells);
    // The menu runs modally. Its actions work on the selection and the current cell; the clicked
    // position, mapped from viewport coordinates, only places the menu.
    menu.exec(viewport()->mapToGlobal(pos));
}
