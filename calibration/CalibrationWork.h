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
// worker, in one transaction: a failed save keeps the rows stored before.
// A channel left unfitted (too few points, a refused fit) is named with the
// reason in the log and a box, and nothing is written for it; a failed write
// is reported with its channels. Once the run has ended, "结束" closes the
// dialog.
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
    // Fits every record by its function; a channel left unfitted keeps its
    // record and channel as they were and is listed in m_FitFailures. The
    // indices of the fitted channels go to m_Fitted.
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

    // Runs body on the worker thread; when it has ended, "结束" becomes the
    // way out if the dialog may close.
    bool StartWorker(std::function<void()> body);
    // The collector is closed and no run goes on; MayClose: nor does a worker.
    bool RunEnded() const;
    bool MayClose() const;
    // Refuses to start with the reason; "结束" closes the dialog.
    void Refuse(const QString &text);
    // A log line with the time of day in front.
    void Log(const QString &text);
    // The reference, then the collector, then the source.
    void CloseDevices();
    // Reference temperature and one scan (worker). False with the text.
    bool ReadPoint(double &reference, QList<double> &values, QString &error);
    // Copies the project for Save_slots and emits Save_signals (worker);
    // `logLine` is what a successful save adds to the run log. A copy that
    // is no newer than the rows already stored is not stored again.
    void RequestSave(const QString &logLine);
    // Writes the coefficients of every fitted channel into the collector;
    // the channel numbers the collector took and those it refused.
    void WriteCoefficients(QStringList &written, QStringList &refused);
    // Logs and reports what did not reach the records or the collector.
    void ReportEnd(const QStringList &written, const QStringList &refused);
    // The log line of the save that ends a run.
    QString EndSaveLine() const;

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
    QSet<int> m_Fitted;

    // The copies saves store, handed from the worker to Save_slots in order.
    // Each carries the count of changes it holds (m_Changes, worker), so a
    // copy already stored (m_StoredChanges, GUI thread) is not saved twice.
    struct PendingSave
    {
        Tool::Struct_Calibration project;
        QList<Tool::Struct_CalibrationData> records;
        quint64 changes = 0;
        QString logLine;
    };
    QMutex m_SaveMutex;
    QList<PendingSave> m_PendingSaves;
    quint64 m_Changes = 1;
    quint64 m_StoredChanges = 0;

    // Manual run: point buttons enabled before a reading started.
    QList<bool> m_EnabledBefore;

    std::atomic<bool> m_Busy{false};
    std::thread m_Worker;
};
