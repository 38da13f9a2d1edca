#ifndef ACQUISITIONSET_H
#define ACQUISITIONSET_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include "InstrumentSession.h"

class Collection;
class QComboBox;
class QWaiting;

namespace Ui {
class AcquisitionSetClass;
}

// Page "设备设置": connects to one collector over a serial port or TCP,
// reads its device settings (serial number, hardware version, module
// address, baud rate, IP address, subnet mask, port, filter count), writes
// the writable ones back, and searches a serial line for the baud rate at
// which the collector answers. Nothing is stored; the page keeps no record.
//
// The serial port is chosen from the system's list or typed as a device
// path. The link stays open from a connect until the disconnect; the model
// cannot change meanwhile, and a change of model clears the values read.
// Every conversation runs in the page's InstrumentSession, which owns the
// driver (one worker at a time, waited for when its report arrives and when
// the page goes), under the modal wait overlay, the disconnect included, so
// the page is never destroyed under a worker. Workers report through
// therad_signals (kind 0 connect, 1 disconnect, 2 write, 3 baud-rate search;
// ok is the result of the worker's last real operation) and
// theradGet_signals (the eight values, always before the result of the same
// worker).
class AcquisitionSet : public QDialog
{
    Q_OBJECT

public:
    enum Kind { KindOpen = 0, KindClose = 1, KindSet = 2, KindTest = 3 };

    explicit AcquisitionSet(QWidget *parent = nullptr);
    ~AcquisitionSet() override;

    // Read by tests.
    bool IsWorkerRunning() const { return m_Session->IsBusy(); }
    QWaiting *Waiting() const { return m_Waiting; }
    Collection *Device() const { return m_Session->Device(); }

signals:
    void therad_signals(int kind, bool ok, QString message);
    void theradGet_signals(QStringList values);

public slots:
    // Esc: an embedded page stays; a page shown as a window closes as above.
    void reject() override;
    void Com_clicked();
    void Tcp_clicked();
    void Set_clicked();
    void Test_clicked();
    void Mode_clicked(QString model);
    void therad_slots(int kind, bool ok, QString message);
    void theradGet_slots(QStringList values);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The driver in hand is the one of the model shown; else a box.
    bool DeviceReady();
    // The serial port typed or chosen, when it exists; else a box.
    bool SerialPortReady(QString &port);
    // The collector's values back to what the form shows unconnected.
    void ClearValues();
    // Covers the page while the session's worker runs; false when none
    // started.
    bool StartWorker(bool started, const QString &text);
    // The session's report, as the page's own signals.
    void Forward(int work, bool ok, const QString &message);
    void SetConnectControlsEnabled(bool enabled);
    // Selects the entry equal to value (letter case ignored); a value the
    // list does not hold selects nothing and is shown as unknown, so "设置"
    // never writes a stale entry.
    void SelectValue(QComboBox *combo, const QString &value);

    Ui::AcquisitionSetClass *ui;
    QString m_SignalMode;
    QString m_Signal1;
    QString m_Signal2;
    QWaiting *m_Waiting = nullptr;
    InstrumentSession *m_Session = nullptr; // a child of the page; owns the driver
    QStringList m_FormTexts; // the form's own IP address, mask and port
};

#endif // ACQUISITIONSET_H
