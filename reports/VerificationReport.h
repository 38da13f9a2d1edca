#pragma once

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "ReportRun.h"
#include "Struct_ReportExport.h"
#include "Tool.h"

class QAction;
class QDialog;
class QMenu;
class QTreeWidgetItem;
class QCustomPlotL;
class QWaiting;
struct Struct_System;

namespace Ui {
class VerificationReport;
}

// The reports page ("采集报告"): lists the stored projects, shows one
// project's description and trend chart, deletes and merges projects,
// exports samples as a plain workbook and produces the verification report
// (workbook or PDF) on a worker of its own.
//
// A view replaces the shown project only once its samples have loaded; the
// report worker gets copies of the page's state and reads the samples from
// the store itself, so it needs nothing of the page while it runs.
class VerificationReport : public QWidget
{
    Q_OBJECT

public:
    explicit VerificationReport(QWidget *parent = nullptr);
    ~VerificationReport() override;

    void SetSystem(Struct_System *system);
    void Retranslate();

    void QueryProject(const QString &filter);
    void ViewProject();
    void DeleteProject();
    void ShowInformation();
    void SetExportDefaults();
    void SimpleExport();
    void DataExport(const QString &path, bool range);

    // Runs a modal dialog of the page (options, merge); tests answer them.
    using DialogRunner = std::function<int(QDialog &)>;
    static void SetDialogRunner(DialogRunner runner);

    // State for the main window and tests.
    const Tool::Struct_Parameters &Project() const { return m_Project; }
    const QList<bool> &ChannelChecked() const { return m_ChannelChecked; }
    const QList<Tool::Struct_Parameters> &Projects() const { return m_Projects; }
    const Struct_ReportExport &ReportExport() const { return *m_ReportExport; }
    int SampleCount() const { return m_SampleCount; }
    QCustomPlotL *Plot() const { return m_Plot; }
    bool IsReportRunning() const;
    ReportRun::Outcome LastOutcome() const { return m_LastOutcome; }

signals:
    void MessageBox_signals(bool ok);

private slots:
    void Query_clicked();
    void TimeOut_clicked();
    void DisplayRange_clicked();
    void CalibrationReport_clicked();
    void onGrpMenuTriggered(QAction *action);
    void treeItemChanged(QTreeWidgetItem *item, int column);
    void treeDoubleChanged(QTreeWidgetItem *item, int column);
    void MessageBox_slots(bool ok);
    void ReportFinished();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    // The page takes the main window's font once it is placed there.
    void changeEvent(QEvent *event) override;

private:
    struct ChartData;
    int CheckedProjectIndex() const;
    QList<bool> CheckedChannels(int index) const;
    void ShowInformation(const Tool::Struct_Parameters &project, int channelCount);
    void ShowChart(const ChartData &data);
    bool ExportSamples(const Tool::Struct_Parameters &project, const QList<bool> &checked, const QString &path,
                       bool range);
    void MergeProjects();
    // Widths that follow the texts of the current language: the tool
    // buttons' captions and the project list's entries.
    void FitButtons();
    void FitProjectList();
    static int RunDialog(QDialog &dialog);
    static ReportRun::Outcome therad_Report(ReportRun::Job job);

    Ui::VerificationReport *ui;
    QString m_Tip;
    QString m_Warning;
    QMenu *m_Menu = nullptr;
    QAction *m_ViewAction = nullptr;
    QAction *m_MergeAction = nullptr;
    QAction *m_SimpleExportAction = nullptr;
    QAction *m_DeleteAction = nullptr;
    QWaiting *m_Waiting = nullptr;
    QCustomPlotL *m_Plot = nullptr;
    Struct_System *m_System = nullptr;
    QPixmap m_Pixmap;
    QList<bool> m_ChannelChecked;
    Tool::Struct_Parameters m_Project;
    QList<Tool::Struct_Parameters> m_Projects;
    Struct_ReportExport *m_ReportExport = nullptr;
    Tool::Struct_ParametersData m_FirstData;
    Tool::Struct_ParametersData m_LastData;
    int m_SampleCount = 0;
    QFutureWatcher<ReportRun::Outcome> *m_Watcher = nullptr;
    ReportRun::Outcome m_LastOutcome;
};
