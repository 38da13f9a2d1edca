#ifndef ACQUISITIONSET_H
#define ACQUISITIONSET_H

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <thread>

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
// cannot change meanwhile, and a change of model clears the values read. Every conversation runs in a worker (one at a time, a
// std::thread member joined when its report arrives and in the destructor)
// under the modal wait overlay, the disconnect included, so the page is
// never destroyed under a worker. Workers report through therad_signals
// (kind 0 connect, 1 disconnect, 2 write, 3 baud-rate search; ok is the
// result of the worker's last real operation) and theradGet_signals (the
// eight values, always before the result of the same worker).
class AcquisitionSet : public QDialog
{
    Q_OBJECT

public:
    enum Kind { KindOpen = 0, KindClose = 1, KindSet = 2, KindTest = 3 };

    explicit AcquisitionSet(QWidget *parent = nullptr);
    ~AcquisitionSet() override;

    // Read by tests.
    bool IsWorkerRunning() const { return m_Worker.joinable(); }
    QWaiting *Waiting() const { return m_Waiting; }
    Collection *Device() const { return m_Device; }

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
    void StartWorker(const QString &text, std::function<void()> body);
    void SetConnectControlsEnabled(bool enabled);
    // Selects the entry equal to value (letter case ignored); a value the
    // list does not hold selects nothing and is shown as unknown, so "设置"
    // never writes a stale entry.
    void SelectValue(QComboBox *combo, const QString &value);

    void therad_Open();
    void therad_Close();
    void therad_Set(QStringList values);
    void therad_Test();

    Ui::AcquisitionSetClass *ui;
    QString m_SignalMode;
    QString m_Signal1;
    QString m_Signal2;
    QWaiting *m_Waiting = nullptr;
    Collection *m_Device = nullptr;
    QString m_DeviceModel; // the model m_Device was made for
    QStringList m_FormTexts; // the form's own IP address, mask and port
    std::thread m_Worker;
};

#endif // ACQUISITIONSET_H
