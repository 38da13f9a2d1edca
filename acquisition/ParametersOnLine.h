#pragma once

#include "OnLineRun.h"
#include "RunMessageLine.h"
#include "Struct_ParametersChannel.h"

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class ParametersChart;
class ParametersStatistics;
class QTimer;
class QWaiting;
struct Struct_System;

namespace Ui {
class ParametersOnLine;
}

// The online acquisition run's window: one result tab and one statistics
// tab per project, a message line with the run's state and the conditions
// beside it, and one button that stops, continues and finally closes the
// run. The run itself (set-up, time grid, recovery, storage, limits and
// alarm mails, CSV files) is its engine, OnLineRun; the dialog starts it,
// forwards the operator's choices to it and shows what it reports. Its
// static helpers are the engine's.
//
// The engine's workers report through the dialog's four queued "_signals";
// the display tick (1 s, GUI thread) takes the engine's queued samples and
// shows the newest one in each project's tabs.
class ParametersOnLine : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersOnLine(QWidget *parent = nullptr);
    ~ParametersOnLine() override;

    // Prepares and starts the run; called once, before the dialog is shown.
    void SetSystem(Struct_System *system);

    static constexpr qint64 kNoEnd = OnLineRun::kNoEnd;
    static qint64 ComputeSampleCount(const QDateTime &start, const QDateTime &end, qint64 intervalMs)
    {
        return OnLineRun::ComputeSampleCount(start, end, intervalMs);
    }
    static constexpr qint64 kMaxIntervalMs = OnLineRun::kMaxIntervalMs;
    static qint64 IntervalMsOf(double seconds) { return OnLineRun::IntervalMsOf(seconds); }
    static void SkipOverrun(qint64 started, qint64 now, qint64 intervalMs, qint64 &next, qint64 &index)
    {
        OnLineRun::SkipOverrun(started, now, intervalMs, next, index);
    }
    static int BacklogLimitFor(int projectCount, int channelCount)
    {
        return OnLineRun::BacklogLimitFor(projectCount, channelCount);
    }
    static QString ChannelLabel(const Struct_ParametersChannel &channel) { return OnLineRun::ChannelLabel(channel); }
    static QString AlarmBody(const QDateTime &time, const QStringList &notifications)
    {
        return OnLineRun::AlarmBody(time, notifications);
    }

    using Struct_CycleCost = OnLineRun::Struct_CycleCost;
    Struct_CycleCost CycleCost() const { return Run->CycleCost(); }

signals:
    void SetDialog_signals(bool ok, QString message);
    void Information_signals(QString text);
    void SaveAuditLog_signals(QString text);
    void MessageBox_signals(QString title, QString text);

public slots:
    void OK_clicked();
    void Display_slots();
    void SetDialog_slots(bool ok, QString message);
    void Information_slots(QString text);
    void SaveAuditLog_slots(QString text);
    void MessageBox_slots(QString title, QString text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class TstOnLine;

    // Tests: how the run's mail queue makes its sessions.
    static ToolEmailQueue::SessionFactory &EmailFactory() { return OnLineRun::EmailFactory(); }

    // The engine's outcome of storing the project rows.
    void RunStarted(int result);
    // The acquisition worker has ended.
    void RunFinished();
    // Before the ended dialog closes: true unless cycles still wait for the
    // database and the operator keeps the dialog open.
    bool ConfirmUnsaved();

    // ---- message line -----------------------------------------------------------
    void ShowState(const QString &text);
    void ShowNote(int topic, const QString &text);
    void ShowMessages();

    Ui::ParametersOnLine *ui;

    OnLineRun *Run = nullptr;                // owned; deleted before the form
    QList<ParametersChart *> Charts;
    QList<ParametersStatistics *> StatisticsViews;
    int ProjectCount = 0;

    QTimer *DisplayTimer = nullptr;
    QWaiting *Waiting = nullptr;
    QString TitleTip;
    RunMessageLine Messages;
};
