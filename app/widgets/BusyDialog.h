#ifndef BUSYDIALOG_H
#define BUSYDIALOG_H

#include <QDialog>

class QCloseEvent;

// A dialog whose worker talks to an instrument. While the worker runs the
// dialog cannot go (close button, Alt+F4, Esc, Cancel): the worker writes
// into it when it reports back, and a collector left half-written is worse
// than a dialog that waits a moment longer.
class BusyDialog : public QDialog
{
    Q_OBJECT

public:
    using QDialog::QDialog;

    virtual bool IsBusy() const = 0;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

    // True (after telling the operator, when BusyText() is not empty) while
    // the worker runs; buttons that would end the dialog ask it first.
    bool RefuseWhileBusy();
    // What the operator is told when the dialog refuses to go; empty for a
    // dialog whose wait overlay already says it.
    virtual QString BusyText() const { return QString(); }
};

#endif // BUSYDIALOG_H
