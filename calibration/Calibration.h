#pragma once

#include <QList>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

#include "Struct_CalibrationLink.h"
#include "Tool.h"

class QAction;
class QDialog;
class QMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
struct Struct_System;

namespace Ui {
class CalibrationClass;
}

// The calibration page: choice of a connected collector, a temperature
// source and a reference, the link settings of source and reference, and the
// start of a new calibration project ("校准") through the channel dialog and
// the run dialog. The lower half lists the stored projects (newest first,
// one item per project with one child per channel) and shows the stored
// rows of the chosen channels; its context menu views, recalculates,
// deletes, continues and exports (coefficient INI file) projects.
//
// Everything here runs on the GUI thread; the dialogs it runs have their own
// workers. A stored row that is missing is shown as missing and is never
// recalculated into an empty row or exported.
class Calibration : public QWidget
{
    Q_OBJECT

public:
    explicit Calibration(QWidget *parent = nullptr);
    ~Calibration() override;

    void SetSystem(Struct_System *system);

    bool CheckDevices();
    void StartCalibration(Tool::Struct_Calibration project);

    // Project list and records.
    void RefreshProjects();
    void ViewProject();
    void Recalculate();
    void DeleteProject();
    void ContinueProject();
    void ExportIni();
    void ShowData();
    // The stored row of that project and channel; found tells whether there
    // is exactly one (otherwise the record is empty).
    Tool::Struct_CalibrationData GetCalibrationData(QString name, QString number, bool *found = nullptr);

    // Every modal dialog the page runs (link, channel and run dialogs) goes
    // through here; the default runs QDialog::exec(). Tests answer them.
    using DialogRunner = std::function<int(QDialog &)>;
    static void SetDialogRunner(DialogRunner runner);
    // The context menu likewise (default: QMenu::exec at the position).
    using MenuRunner = std::function<void(QMenu &, const QPoint &)>;
    static void SetMenuRunner(MenuRunner runner);

    // Read by tests.
    Struct_CalibrationLink FieldLink() const { return m_FieldLink; }
    Struct_CalibrationLink CriteriaLink() const { return m_CriteriaLink; }
    QTreeWidget *Tree() const;
    QTableWidget *DataTable() const;
    const QList<Tool::Struct_CalibrationData> &ShownRows() const { return m_ShownRows; }
    const QList<Tool::Struct_Calibration> &Projects() const { return m_Projects; }
    QMenu *Menu() const { return m_Menu; }
    // The menu actions: view, recalculate, delete, continue, export.
    QList<QAction *> Actions() const;

public slots:
    void Calibration_clicked();
    void FieldScan_clicked();
    void CriteriaScan_clicked();
    void Field_clicked(QString label);
    void Criteria_clicked(QString label);
    void onGrpMenuTriggered(QAction *action);
    void treeItemChanged(QTreeWidgetItem *item, int column);
    void treeDoubleChanged(QTreeWidgetItem *item, int column);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    int RunDialog(QDialog &dialog);
    void RunLinkDialog(Struct_CalibrationLink &link);
    // Index of the chosen project (first top-level item checked or partly
    // checked), or -1.
    int ChosenProject() const;
    // Fills the shown rows from the chosen project's checked channels;
    // false when no project is chosen.
    bool ReadChosenRows();
    // The shown rows that were found in the database.
    QList<Tool::Struct_CalibrationData> StoredShownRows() const;
    static QString LabelText(const QString &label);

    Ui::CalibrationClass *ui;
    Struct_System *m_System = nullptr;
    QList<Tool::Struct_Collection> m_Collections;
    Struct_CalibrationLink m_FieldLink;
    Struct_CalibrationLink m_CriteriaLink;
    QString m_Tip;

    QMenu *m_Menu = nullptr;
    QAction *m_ActView = nullptr;
    QAction *m_ActRecalculate = nullptr;
    QAction *m_ActDelete = nullptr;
    QAction *m_ActContinue = nullptr;
    QAction *m_ActExport = nullptr;
    bool m_MenuFilled = false;

    QList<Tool::Struct_Calibration> m_Projects;
    Tool::Struct_Calibration m_Current;
    QList<Tool::Struct_CalibrationData> m_ShownRows;
    QList<bool> m_ShownMissing;
};
