#ifndef PARAMETERSMODE_H
#define PARAMETERSMODE_H

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include "Tool.h"

class QComboBox;
struct Struct_System;

namespace Ui {
class ParametersMode;
}

// First dialog of an acquisition: mode (online or import), 1 to 3 projects
// and their names, 1 to 3 collectors, planned start and end, and whether the
// samples also go to CSV files. Nothing reaches Struct_System before every
// check has passed; "下一步" then writes the choices and accepts.
class ParametersMode : public QDialog
{
    Q_OBJECT

public:
    explicit ParametersMode(QWidget *parent = nullptr);
    ~ParametersMode() override;

    // Keeps the record (not owned) and offers the online mode first, which
    // fills the collector boxes with the connected collectors. Call once,
    // before the dialog is shown.
    void SetSystem(Struct_System *system);

    // The models whose collectors keep recorded data files the import reads.
    static QStringList GetImportModelList();

    // Check results of the "下一步" slot (0: passed).
    enum CheckResult {
        CheckOk = 0,
        DeviceEmpty = 1,
        DeviceSame = 2,
        ProjectEmpty = 10,
        ProjectSame = 11,
        ProjectQueryFailed = 12,
        ProjectExists = 13
    };
    int CheckDevices(int deviceCount) const;
    int CheckProjects(int projectCount) const;

    // Candidates in the order of every collector box's items.
    const QList<Tool::Struct_Collection> &Candidates() const { return m_Collections; }

public slots:
    void OK_clicked();
    void Mode_clicked(const QString &mode);
    void Device_clicked(const QString &count);
    void Project_clicked(const QString &count);

private:
    void WriteSystem(int deviceCount, int projectCount);

    Ui::ParametersMode *ui;
    Struct_System *m_System = nullptr;
    QString m_Title;
    QStringList m_Modes;               // tr("在线"), tr("导入")
    QList<QComboBox *> m_DeviceBoxes;  // comboBox_Device1..3
    QList<Tool::Struct_Collection> m_Collections;
};

#endif // PARAMETERSMODE_H
