#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class CalibrationRun;
class QPushButton;
struct Struct_System;

namespace Ui {
class CalibrationWorkClass;
}

// Modal dialog "校准": carries out one calibration project on chosen
// channels of one connected collector.
//
//     CalibrationWork dialog;          // no parent
//     dialog.SetSystem(system);        // creates the instruments, starts the run
//     dialog.exec();                   // results are in the database
//
// The run itself (instruments, automatic and manual run, fits, write-back,
// saves) is CalibrationRun; the dialog starts it, forwards the operator's
// presses to it, asks for typed reference temperatures, and shows what it
// reports: the run log, the readings, the point rows turning red and green,
// the point buttons and "结束". The dialog cannot be left while the run
// talks to the instruments or the collector is open; once the run has
// ended, "结束" closes the dialog.
class CalibrationWork : public QDialog
{
    Q_OBJECT

public:
    explicit CalibrationWork(QWidget *parent = nullptr);
    // Ends the run (joining its worker) before the form goes.
    ~CalibrationWork() override;

    void SetSystem(Struct_System *system);

    // False, nothing replaced, while the run goes on.
    bool CreateDevices();
    // Run in a worker; the first failing step gives false with its text.
    bool OpenDevices(QString &error);
    void InitTables();
    void Calculate();

    // Read by tests.
    bool IsRunning() const;
    bool IsBusy() const;
    QList<QPushButton *> Buttons() const { return m_Buttons; }

signals:
    void Save_signals();
    void SetButton_signals();
    void TableItem_signals(int point, bool stable);
    void PlainTextEdit_signals(QString line);
    void MessageBox_signals(QString title, QString text);
    void TableWidgetDisplay_signals(QStringList row);

public slots:
    void Close_Clicked();
    void Temp1_Clicked();
    void Temp2_Clicked();
    void Temp3_Clicked();
    void Temp4_Clicked();
    void Temp5_Clicked();
    void Temp6_Clicked();
    void Temp7_Clicked();
    void Temp8_Clicked();
    void Temp9_Clicked();
    // Forwarded to the run, which queues both itself from its worker.
    void Save_slots();
    void SetButton_slots();
    void TableItem_slots(int point, bool stable);
    void PlainTextEdit_slots(QString line);
    void MessageBox_slots(QString title, QString text);
    void TableWidgetDisplay_slots(QStringList row);
    // Esc follows the same rule as closing the window.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void TakePoint(int point);
    // Refuses to start with the reason; "结束" closes the dialog.
    void Refuse(const QString &text);
    // The point buttons and "结束" as the run allows them.
    void ShowControls();

    Ui::CalibrationWorkClass *ui;
    QString m_Tip;
    QString m_Retake;
    QList<QPushButton *> m_Buttons;
    CalibrationRun *m_Run = nullptr; // owned; deleted before the form
};
