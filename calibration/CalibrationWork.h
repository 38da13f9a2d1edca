#pragma once

#include <QDialog>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>

#include "Struct_Channel.h"
#include "Tool.h"

class Collection;
class Criteria;
class Field;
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
// With a temperature source the run is automatic: for every set point not
// yet measured the source is driven there, the run waits for stability and
// the delay, reads the reference and one scan, and stores the point; at the
// end (or after "结束") the coefficients are fitted, written into the
// collector and stored. Without a source the operator takes each point with
// a point button, the reference read from the reference thermometer or
// typed; "结束" fits, stores, writes and closes.
//
// Every conversation with the instruments runs in the dialog's one worker
// thread, one at a time; the dialog cannot be left while a worker runs or
// the collector is open, and the instruments are deleted only after the
// worker has been joined. A save stores a copy of the records taken by the
// worker, in one transaction: a failed save keeps the rows stored before. A
// fit that gives no finite coefficient is reported and that channel's
// coefficients are not written into the collector; a failed write is
// reported with its channels.
class CalibrationWork : public QDialog
{
    Q_OBJECT

public:
    explicit CalibrationWork(QWidget *parent = nullptr);
    // Joins a running worker, then closes and deletes the reference, the
    // source and the collector.
    ~CalibrationWork() override;

    void SetSystem(Struct_System *system);

    bool CreateDevices();
    // Run in a worker; the first failing step gives false with its text.
    bool OpenDevices(QString &error);
    void InitTables();
    // Fits every record by its function; a failed fit leaves its record and
    // channel as they were and is listed in m_FitFailures / m_FitFailed.
    void Calculate();

    // Read by tests.
    bool IsRunning() const { return m_State; }
    bool IsBusy() const { return m_Busy; }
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
    // ---- automatic run ------------------------------------------------
    void therad_Calibration();
    bool SetFieldTemp(int point, double temperature, QString &error);
    // ---- manual run ---------------------------------------------------------
    void therad_Open();
    void TakePoint(int point);
    void therad_Collection(int point, double typed);
    void therad_Close();

    bool StartWorker(std::function<void()> body);
    bool MayClose() const;
    // Refuses to start (box, "结束" disabled) with the reason.
    void Refuse(const QString &text);
    // A log line with the time of day in front.
    void Log(const QString &text);
    // The reference, then the collector, then the source.
    void CloseDevices();
    // Reference temperature and one scan (worker). False with the text.
    bool ReadPoint(double &reference, QList<double> &values, QString &error);
    // Copies the project for Save_slots and emits Save_signals (worker).
    void RequestSave();
    // Writes the coefficients of every channel whose fit did not fail;
    // returns the channel numbers the collector refused.
    QStringList WriteCoefficients();
    // Logs and reports what did not reach the records or the collector.
    void ReportEnd(const QStringList &refusedWrites);
    void SetCloseEnabled(bool on); // from any thread

    Ui::CalibrationWorkClass *ui;
    QString m_Tip;
    QString m_Retake;
    int m_Delay = 0;
    bool m_Automatic = false;
    bool m_CriteriaUsed = false;
    std::atomic<bool> m_State{false};
    double m_TypedTemp = 0.0;
    QList<double> m_Temps;
    Field *m_Field = nullptr;
    Criteria *m_Criteria = nullptr;
    Struct_System *m_System = nullptr;
    Collection *m_Device = nullptr;
    QList<QPushButton *> m_Buttons;
    QList<Struct_Channel> m_Channels;
    Tool::Struct_Calibration m_Calibration;
    Tool::Struct_Collection m_Collection;
    QList<Tool::Struct_CalibrationData> m_CalibrationData;

    // Fit results of the last Calculate (worker).
    QStringList m_FitFailures;
    QSet<int> m_FitFailed;

    // The copy a save stores, handed from the worker to Save_slots.
    QMutex m_SaveMutex;
    Tool::Struct_Calibration m_SaveProject;
    QList<Tool::Struct_CalibrationData> m_SaveData;

    // Manual run: point buttons enabled before a reading started.
    QList<bool> m_EnabledBefore;

    std::atomic<bool> m_Busy{false};
    std::thread m_Worker;
};
