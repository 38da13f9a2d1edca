#pragma once

#include "BusyDialog.h"
#include <QString>
#include <QStringList>

#include "Struct_CalibrationLink.h"

class CalibrationLinkTest;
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
// The test runs in the worker of the dialog's CalibrationLinkTest, which
// owns the instrument object; meanwhile the dialog cannot be left (确定,
// the close button and Esc are refused), and the test never outlives the
// instrument object.
class CalibrationScan : public BusyDialog
{
    Q_OBJECT

public:
    explicit CalibrationScan(QWidget *parent = nullptr);
    // Waits for a running test, then the instrument object goes.
    ~CalibrationScan() override;

    void CreateDevice(Struct_CalibrationLink link);
    Struct_CalibrationLink GetLink() const;

    bool IsTesting() const;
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
    // The test's report (GUI thread): the record's state, the buttons, then
    // the box through MessageBox_signals.
    void TestDone(bool ok, const QString &message);
    static void SelectText(QComboBox *combo, const QString &text);

    Ui::CalibrationScanClass *ui;
    Struct_CalibrationLink m_Link;
    // The instrument object of the record's type (none for "Other" and
    // unavailable drivers) and its test.
    CalibrationLinkTest *m_Test = nullptr;
};
