#pragma once

#include <QDialog>
#include <QList>

#include "Tool.h"

class QTableWidgetL;

namespace Ui {
class VerificationMergeClass;
}

// Joins stored projects recorded with the same collectors and channels into
// one project under a new name: their project rows become one row and all
// their samples take the new name, in one transaction.
class VerificationMerge : public QDialog
{
    Q_OBJECT

public:
    explicit VerificationMerge(QWidget *parent = nullptr);
    ~VerificationMerge() override;

    // The project the dialog is for is projects[index]; the others that
    // match it are offered.
    void SetData(int index, QList<Tool::Struct_Parameters> projects);

    QTableWidgetL *Table() const { return m_Table; }
    const QList<Tool::Struct_Parameters> &Candidates() const { return m_Candidates; }
    // Whether two projects may be merged: same collectors, interval and
    // channels (labels, types, units, display units).
    static bool Matches(const Tool::Struct_Parameters &a, const Tool::Struct_Parameters &b);

private slots:
    void Set_clicked();

private:
    bool Refuse(const QString &text);

    Ui::VerificationMergeClass *ui;
    QTableWidgetL *m_Table = nullptr;
    Tool::Struct_Parameters m_Project;
    QList<Tool::Struct_Parameters> m_Candidates;
};
