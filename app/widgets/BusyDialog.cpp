/*
 * Routes both ways a dialog can end, the close event and reject, through one check that refuses
 * while IsBusy() holds.
 */
#include "BusyDialog.h"

#include "MessageSeam.h"

#include <QCloseEvent>

bool BusyDialog::RefuseWhileBusy()
{
    if (!IsBusy())
        return false;
    const QString text = BusyText();
    if (!text.isEmpty())
        MessageSeam::information(this, tr("提示"), text);
    return true;
}

void BusyDialog::closeEvent(QCloseEvent *event)
{
    if (RefuseWhileBusy())
        event->ignore();
    else
        event->accept();
}

void BusyDialog::reject()
{
    if (!RefuseWhileBusy())
        QDialog::reject();
}
