/*
 * Shows the eight feature switches as boxes paired by index with Keys() and the matching
 * Struct_System fields. SetSystem ticks them from the loaded record. Set_clicked writes every box
 * to its row and closes only when all rows were stored. The record itself is not changed.
 */
#include "SystemSetFunction.h"
#include "ui_SystemSetFunction.h"

#include "MessageSeam.h"
#include "Struct_System.h"
#include "Tool.h"

SystemSetFunction::SystemSetFunction(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SystemSetFunctionClass)
{
    ui->setupUi(this);
    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSetFunction::Set_clicked);
}

SystemSetFunction::~SystemSetFunction()
{
    delete ui;
}

QStringList SystemSetFunction::Keys()
{
    return {QStringLiteral("Switch_ChannelTypeSet"),     QStringLiteral("Switch_ChannelParameterSet"),
            QStringLiteral("Switch_ChannelConfig"),      QStringLiteral("Switch_ChannelCalibration"),
            QStringLiteral("Switch_Notification"),       QStringLiteral("Switch_ExportADvanced"),
            QStringLiteral("Switch_DeviceSupport"),      QStringLiteral("Switch_DeviceSet")};
}

QList<QCheckBox *> SystemSetFunction::Boxes() const
{
    return {ui->checkBox_1, ui->checkBox_2, ui->checkBox_3, ui->checkBox_4,
            ui->checkBox_5, ui->checkBox_6, ui->checkBox_7, ui->checkBox_8};
}

void SystemSetFunction::SetSystem(Struct_System *system)
{
    m_System = system;
    // With no record the boxes keep the states the form gave them.
    if (!m_System)
        return;
    // This order must match Keys() and Boxes(): index i names the same switch in all three.
    const bool on[] = {m_System->Switch_ChannelTypeSet, m_System->Switch_ChannelParameterSet,
                       m_System->Switch_ChannelConfig,  m_System->Switch_ChannelCalibration,
                       m_System->Switch_Notification,   m_System->Switch_ExportADvanced,
                       m_System->Switch_DeviceSupport,  m_System->Switch_DeviceSet};
    const QList<QCheckBox *> boxes = Boxes();
    for (int i = 0; i < boxes.size(); ++i)
        boxes[i]->setChecked(on[i]);
}

void SystemSetFunction::Set_clicked()
{
    const QStringList keys = Keys();
    const QList<QCheckBox *> boxes = Boxes();
    QStringList failed;
    // Each row on its own: one that cannot be written does not hold back
    // the others, and is named to the operator.
    for (int i = 0; i < keys.size(); ++i)
        if (!Tool::modifySystemSetBool(keys.at(i), boxes.at(i)->isChecked()))
            failed << boxes.at(i)->text();
    if (!failed.isEmpty()) {
        MessageSeam::information(this, tr("提示"),
                                 tr("以下功能开关未能保存：") + QLatin1Char('\n') + failed.join(QLatin1Char('\n')));
        return; // stays open, so the operator can try again or close it
    }
    MessageSeam::information(this, tr("提示"), tr("设置成功，重启软件后生效！"));
    // Reached only when every row was written, so accept never hides a partial save.
    accept();
}
