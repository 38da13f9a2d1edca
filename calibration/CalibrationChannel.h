#pragma once

#include "BusyDialog.h"
#include <QList>
#include <QString>
#include <QStringList>

#include "Tool.h"

class InstrumentSession;
class QCheckBox;
class QLineEdit;
class QTableWidgetL;
class QWaiting;
struct Struct_System;

namespace Ui {
class CalibrationChannelClass;
}

// Modal dialog "通道校准", run by the calibration page before a calibration
// run: shows what the run will use (collector, source, reference and the
// point rules of the fits), lists the collector's channels, and takes the
// channels to calibrate, up to nine set points and the stability delay.
//
//     CalibrationChannel dialog;            // no parent
//     dialog.SetSystem(system);             // once, before exec
//     if (dialog.exec() == QDialog::Accepted) ... // choices are in system
//
// A new project reads the collector's channels and coefficients in the
// worker of an instrument session (under the wait overlay; the dialog
// cannot be left meanwhile); when the read fails partway, the channels
// whose coefficients were not read are shown as missing and cannot be
// chosen. A continued project shows its stored channel
// rows, all chosen; a channel whose stored row is missing is shown as
// missing and is not part of the run, so it is never stored again as an
// empty row. The delay and the set points shown are kept as the next
// calibration's defaults whenever the dialog goes.
class CalibrationChannel : public BusyDialog
{
    Q_OBJECT

public:
    explicit CalibrationChannel(QWidget *parent = nullptr);
    // Stores the delay and set points shown as defaults, waits for a
    // running read, then releases the collector object.
    ~CalibrationChannel() override;

    void SetSystem(Struct_System *system);

    // The functions whose coefficients the calibration fits.
    static bool IsCalibratable(const QString &range);

    // Read by tests.
    QTableWidgetL *Table() const { return m_Table; }
    bool IsBusy() const override;
    const QList<Tool::Struct_CalibrationData> &Rows() const { return m_Rows; }

signals:
    void Channel_signals(bool ok, QString message);

public slots:
    void All_clicked();
    void Next_clicked();
    void Channel_slots(bool ok, QString message);

protected:
    QString BusyText() const override { return tr("设备通信中，请稍等！"); }

private:
    void InitTable();
    void LoadSettings();
    void SaveSettings();
    void ShowInfo();
    void ShowChannels(bool checked);
    QCheckBox *CheckBoxAt(int row) const;
    // Set-point texts from the first line edit up to the first empty one.
    QStringList SetPointTexts() const;

    Ui::CalibrationChannelClass *ui;
    Struct_System *m_System = nullptr;
    Tool::Struct_Calibration m_Calibration;
    Tool::Struct_Collection m_Collection;
    QList<Tool::Struct_CalibrationData> m_Rows;   // one per table row
    QList<bool> m_Missing;                        // per row: no stored row, or coefficients not read
    bool m_Continued = false;
    QList<QLineEdit *> m_Temps;
    QTableWidgetL *m_Table = nullptr;
    QWaiting *m_Waiting = nullptr;

    // The collector's driver and the read of its channels: started by
    // SetSystem, waited for when its report arrives and in the destructor.
    InstrumentSession *m_Session = nullptr;
};
