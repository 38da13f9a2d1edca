#ifndef QTABLEWIDGETL_H
#define QTABLEWIDGETL_H

#include <QPointer>
#include <QStringList>
#include <QTableWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The channel tables of the setup, acquisition, calibration and merge
// dialogs. On top of QTableWidget it offers one in-cell editor at a time (a
// drop-down list or a validated text field) that writes its text back into
// the cell's item when committed, centred check-box cells, and copy / paste
// of rectangular cell blocks as tab-separated text.
//
// Pages open editors from their own cell-click handlers and call
// EndEdit(-1, -1) before they read, save or rebuild the table.
class QTableWidgetL : public QTableWidget
{
    Q_OBJECT

public:
    explicit QTableWidgetL(QWidget *parent = nullptr);

    // New item with the text; editable false clears only the editable flag.
    void SetItemText(int row, int column, const QString &text, bool editable);
    // A plain container (layout first, check box second child) centring one
    // check box, placed as the cell's widget. The cell's item is untouched.
    void SetCheckBox(int row, int column, bool checked, bool enabled);
    // The same two operations on any table (the merge dialog's form table).
    static void SetItemText(QTableWidget *table, int row, int column, const QString &text, bool editable);
    static void SetCheckBox(QTableWidget *table, int row, int column, bool checked, bool enabled);
    // The check box of a cell made by SetCheckBox, or null.
    static QCheckBox *CellCheckBox(const QTableWidget *table, int row, int column);

    // Ignored while an editor is open.
    void EditComboBox(int row, int column, const QStringList &items);
    // An empty pattern means no validator. Ignored while an editor is open.
    void EditLineEdit(int row, int column, const QString &pattern);
    // Commits the open editor unless (row, column) is its own cell;
    // (-1, -1) always commits. Nothing happens when no editor is open.
    void EndEdit(int row, int column);

    bool IsEditing() const { return m_Editing; }
    int EditRow() const { return m_EditRow; }
    int EditColumn() const { return m_EditColumn; }

public slots:
    void copyCells();
    void pasteCells();
    void showContextMenu(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void beginEdit(int row, int column);
    void commitEdit();

    int m_EditRow = -1;
    int m_EditColumn = -1;
    bool m_Editing = false;
    bool m_EditIsLineEdit = false;
    QString m_TextBeforeEdit;
    // Guarded: Qt deletes a cell widget itself when its row or column is
    // removed or the table cleared.
    QPointer<QLineEdit> m_LineEdit;
    QPointer<QComboBox> m_ComboBox;
};

#endif // QTABLEWIDGETL_H
