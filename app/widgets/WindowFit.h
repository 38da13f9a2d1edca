#ifndef WINDOWFIT_H
#define WINDOWFIT_H

class QLineEdit;
class QTableView;
class QWidget;

// Window and table widths that follow their texts, which differ in length
// between the interface languages. A window grows to show what it holds,
// but never beyond the screen it is on and never shrinks below its form.
namespace WindowFit {

// The width windows may grow to: the available width of the widget's
// screen, or what tests set.
int AvailableWidth(const QWidget *widget);
// Tests: the width AvailableWidth gives instead of the screen's (0: the
// screen's again).
void SetAvailableWidth(int pixels);

// The width of a text box that shows that many characters of its font
// (of average width: a name in Latin letters, or half as many Chinese).
int TextBoxWidth(const QLineEdit *edit, int characters);

// The width the table needs to show every column without scrolling
// sideways: its sections, its vertical header, frame and vertical bar.
int TableWidth(const QTableView *table);

// Widens the table's window so that every column is in view, up to the
// available width; never narrows it. Works on a window not yet shown (the
// table may sit in a group box), so that it opens at its final size.
void WidenForTable(QWidget *window, QTableView *table);

} // namespace WindowFit

#endif // WINDOWFIT_H
