#pragma once

#include "BusyDialog.h"
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

#include "Struct_CalibrationLink.h"

class Device;
class QComboBox;

namespace Ui {
class CalibrationScanClass;
}

// Modal dialog "通信设置": how the temperature source or the reference
// thermometer is reached (link kind and parameters), and a test of that
// link through the same driver the calibration run will use.
//
//     CalibrationScan dialog;              // no parent
//     dialog.CreateDevice(link);           // once, before exec
//     dialog.exec();
//     link = dialog.GetLink();             // however the dialog was left
//
// The test runs in a worker of the dialog; meanwhile the dialog cannot be
// left (确定, the close button and Esc are refused), so the worker never
// outlives the instrument object or the record it works on.
class CalibrationScan : public BusyDialog
{
    Q_OBJECT

public:
    explicit CalibrationScan(QWidget *parent = nullptr);
    // Waits for a running test, then deletes the instrument object.
    ~CalibrationScan() override;

    void CreateDevice(Struct_CalibrationLink link);
    Struct_CalibrationLink GetLink() const;

    bool IsTesting() const { return m_Testing || m_Worker.joinable(); }
    bool IsBusy() const override { return IsTesting(); }
    // The baud rates offered on a serial link, in order.
    static QStringList BaudList();

signals:
    void MessageBox_signals(QString title, QString text);

public slots:
    void OK_clicked();
    void Scan_clicked();
    void Communication_clicked(QString text);
    void MessageBox_slots(QString title, QString text);

protected:
    QString BusyText() const override { return tr("设备测试中，请稍等！"); }

private:
    void TakeWidgets();
    void therad_Test(QString mode, QString signal1, QString signal2);
    static void SelectText(QComboBox *combo, const QString &text);

    Ui::CalibrationScanClass *ui;
    Struct_CalibrationLink m_Link;
    Device *m_Device = nullptr;      // owned; null for "Other" and unavailable drivers
    std::thread m_Worker;
    std::atomic<bool> m_Testing{false};
    std::atomic<bool> m_TestOk{false};
};
