#ifndef PARAMETERSCHANNEL_H
#define PARAMETERSCHANNEL_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QTableWidgetL;
struct Struct_System;

namespace Ui {
class ParametersChannel;
}

// Second dialog of an online acquisition: one row per channel of the chosen
// collectors, where the operator assigns each channel to a project and sets
// its display unit, its scaling M * x + B and, with the notification
// feature on, its limits. A value typed into a cell is copied into every row
// below it as soon as another cell is clicked (fill-down), so one edit of
// the top row sets a whole column. "下一步" checks the table and rebuilds the
// project channel list of Struct_System from it, in table order.
class ParametersChannel : public QDialog
{
    Q_OBJECT

public:
    enum Column {
        ColDevice = 0,
        ColModel = 1,
        ColChannel = 2,
        ColUnit = 3,
        ColProject = 4,
        ColDisplayUnit = 5,
        ColM = 6,
        ColB = 7,
        ColLowEnable = 8,
        ColLow = 9,
        ColHighEnable = 10,
        ColHigh = 11
    };

    explicit ParametersChannel(QWidget *parent = nullptr);
    ~ParametersChannel() override;

    // Keeps the record (not owned) and fills the table. Call once, before
    // the dialog is shown.
    void SetSystem(Struct_System *system);

    QTableWidgetL *Table() const { return m_Table; }

public slots:
    void OK_clicked();
    void Low_clicked();
    void Hight_clicked();
    void tw_cellClicked(int row, int column);

private:
    void InitTable();
    void FillDown();
    void SaveChannel();
    void SetAllChecked(int column, bool checked);
    QString CellText(int row, int column) const;
    bool CellChecked(int row, int column) const;

    Ui::ParametersChannel *ui;
    QTableWidgetL *m_Table = nullptr;
    Struct_System *m_System = nullptr;
    QString m_Title;
    bool m_Notification = false;
    int m_EditRow = -1;
    int m_EditColumn = -1;
    QStringList m_Projects;
};

#endif // PARAMETERSCHANNEL_H
