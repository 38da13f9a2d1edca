/*
 * Runs the first acquisition dialog. The mode box decides what the collector boxes offer: the
 * system's connected collectors for the online mode, or the stored collectors whose model can be
 * imported, with the count and time boxes locked for an import. The count boxes enable as many
 * collector boxes and name fields as chosen. OK_clicked checks the collectors first, then the
 * project names (including a database lookup). Only when both pass does WriteSystem copy the
 * choices into Struct_System and the dialog accept. m_Collections holds the candidates in the same
 * order as every collector box's items, so a box's current index picks its collector.
 */
#include "ParametersMode.h"
#include "ui_ParametersMode.h"

#include <QDateTime>

#include "MessageSeam.h"
#include "Struct_System.h"
#include "WindowFit.h"

namespace {

// A project name the operator can read whole while typing it.
const int kNameCharacters = 24;

} // namespace

ParametersMode::ParametersMode(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ParametersMode)
{
    m_Title = tr("警告");
    // Mode_clicked treats the first entry as online and any other as import, so this order
    // matters.
    m_Modes << tr("在线") << tr("导入");
    ui->setupUi(this);

    const QDateTime now = QDateTime::currentDateTime();
    ui->dateTimeEdit_Start->setDateTime(now);
    ui->dateTimeEdit_End->setDateTime(now);

    // This order is the collector order: Device_clicked enables the first n boxes, and
    // CheckDevices and WriteSystem read the first deviceCount.
    m_DeviceBoxes << ui->comboBox_Device1 << ui->comboBox_Device2 << ui->comboBox_Device3;
    // The collector boxes take the width of their longest item; without a
    // width of their own the name boxes beside them would keep a sliver.
    for (QLineEdit *name : {ui->lineEdit_Name1, ui->lineEdit_Name2, ui->lineEdit_Name3})
        name->setMinimumWidth(WindowFit::TextBoxWidth(name, kNameCharacters));

    connect(ui->pushButton_OK, &QPushButton::clicked, this, &ParametersMode::OK_clicked);
    // The slots take the item text; currentIndexChanged(int) fires on every
    // change of the current item, including the first item added to an
    // empty box, which SetSystem relies on.
    connect(ui->comboBox_Device, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Device_clicked(ui->comboBox_Device->itemText(i)); });
    connect(ui->comboBox_Project, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Project_clicked(ui->comboBox_Project->itemText(i)); });
    // The mode box is empty until SetSystem adds the modes, so that first addItems moves its index
    // from -1 to 0 and runs Mode_clicked for the online mode.
    connect(ui->comboBox_Mode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int i) { Mode_clicked(ui->comboBox_Mode->itemText(i)); });
}

ParametersMode::~ParametersMode()
{
    delete ui;
}

void ParametersMode::SetSystem(Struct_System *system)
{
    m_System = system;
    // With a null system the candidates stay empty, and so do the collector boxes.
    if (m_System)
        m_Collections = m_System->ConnectedCollection;
    // Adding to the empty box makes the first mode current and fires Mode_clicked; a second call
    // would add the modes again without refilling the boxes.
    ui->comboBox_Mode->addItems(m_Modes);
}

QStringList ParametersMode::GetImportModelList()
{
    return {QStringLiteral("Galmor"),         QStringLiteral("Hestra-L"),
            QStringLiteral("Jorvel"),         QStringLiteral("Jorvel Plus"),
            QStringLiteral("Kesmo"),          QStringLiteral("Fenwy-NTC"),
            QStringLiteral("Fenwy-NTC-V1"),   QStringLiteral("Fenwy-NTC-V1.1"),
            QStringLiteral("Fenwy-NTC-V2"),   QStringLiteral("Fenwy-RTD"),
            QStringLiteral("Fenwy-RTD-V1"),   QStringLiteral("Fenwy-RTD-V2"),
            QStringLiteral("Fenwy-TC"),       QStringLiteral("Fenwy-TC-V1"),
            QStringLiteral("Fenwy-TC-V2"),    QStringLiteral("Fenwy-VS"),
            QStringLiteral("Fenwy-HT"),       QStringLiteral("Fenwy-PCR"),
            QStringLiteral("Fenwy-HT-8P"),    QStringLiteral("Lurren")};
}

void ParametersMode::Mode_clicked(const QString &mode)
{
    for (QComboBox *box : qAsConst(m_DeviceBoxes))
        box->clear();
    // The list is rebuilt from nothing on each mode change so that positions in it stay equal to
    // the boxes' item indices.
    m_Collections.clear();

    QStringList items;
    bool enable = true;
    if (mode == m_Modes.at(0)) {
        if (m_System)
            m_Collections = m_System->ConnectedCollection;
    } else {
        enable = false;
        QList<Tool::Struct_Collection> stored;
        // If the stored collectors cannot be read, every box stays empty and the count and time
        // boxes keep whatever enabled state they had.
        if (!Tool::getCollection(stored))
            return;
        const QStringList models = GetImportModelList();
        for (const Tool::Struct_Collection &c : qAsConst(stored))
            if (models.contains(c.Model))
                m_Collections.append(c);
        // An import reads one recorded file of one collector into one project.
        ui->comboBox_Device->setCurrentText(QStringLiteral("1"));
        // Through currentIndexChanged these calls run Device_clicked and Project_clicked, which
        // leave only the first collector box and the first name field enabled.
        ui->comboBox_Project->setCurrentText(QStringLiteral("1"));
    }
    // Each item reads model, underscore, serial: model M with serial 42 shows as "M_42". Every box
    // gets the same list.
    for (const Tool::Struct_Collection &c : qAsConst(m_Collections))
        items << c.Model + QLatin1Char('_') + c.Serial;

    ui->comboBox_Device->setEnabled(enable);
    ui->comboBox_Project->setEnabled(enable);
    ui->dateTimeEdit_Start->setEnabled(enable);
    ui->dateTimeEdit_End->setEnabled(enable);

    for (QComboBox *box : qAsConst(m_DeviceBoxes))
        box->addItems(items);
}

void ParametersMode::Device_clicked(const QString &count)
{
    // A text that is not a number gives 0, which disables every box; "2" enables boxes 1 and 2.
    const int n = count.toInt();
    for (int i = 0; i < m_DeviceBoxes.size(); ++i)
        m_DeviceBoxes.at(i)->setEnabled(i < n);
}

void ParametersMode::Project_clicked(const QString &count)
{
    // The first name field is never disabled; any other text leaves the fields unchanged.
    if (count == QLatin1String("1")) {
        ui->lineEdit_Name2->setEnabled(false);
        ui->lineEdit_Name3->setEnabled(false);
    } else if (count == QLatin1String("2")) {
        ui->lineEdit_Name2->setEnabled(true);
        ui->lineEdit_Name3->setEnabled(false);
    } else if (count == QLatin1String("3")) {
        ui->lineEdit_Name2->setEnabled(true);
        ui->lineEdit_Name3->setEnabled(true);
    }
}

int ParametersMode::CheckDevices(int deviceCount) const
{
    QStringList texts;
    for (int i = 0; i < deviceCount && i < m_DeviceBoxes.size(); ++i)
        texts << m_DeviceBoxes.at(i)->currentText();
    // Empty boxes first: with no collector to offer, two empty boxes are
    // "nothing chosen", not "the same collector twice".
    for (const QString &t : qAsConst(texts))
        if (t.isEmpty())
            return DeviceEmpty;
    // Pairs are compared by displayed text: for A, B, A the pair i=0, j=2 matches and gives
    // DeviceSame.
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts.at(i) == texts.at(j))
                return DeviceSame;
    return CheckOk;
}

namespace {

// 0 when no project of that name is stored, ProjectExists when one (or,
// after an old-data import, several) is, ProjectQueryFailed when the table
// cannot be read. Names are bound values: a quote in a name is data.
int storedProject(const QString &name)
{
    QList<Tool::Struct_Parameters> rows;
    if (!Tool::queryParameters(rows, QStringLiteral("select * from Parameters where Name = ?"), {name}))
        return ParametersMode::ProjectQueryFailed;
    // The casts give both branches the same int type.
    return rows.isEmpty() ? int(ParametersMode::CheckOk) : int(ParametersMode::ProjectExists);
}

} // namespace

int ParametersMode::CheckProjects(int projectCount) const
{
    const QStringList names{ui->lineEdit_Name1->text(), ui->lineEdit_Name2->text(), ui->lineEdit_Name3->text()};
    // The first failure wins, and names are checked in order. For two names "P" and "P", the first
    // passes its lookup and the second returns ProjectSame before any query is made for it.
    for (int i = 0; i < projectCount && i < names.size(); ++i) {
        const QString &name = names.at(i);
        if (name.isEmpty())
            return ProjectEmpty;
        for (int j = 0; j < i; ++j)
            if (names.at(j) == name)
                return ProjectSame;
        const int stored = storedProject(name);
        if (stored != CheckOk)
            return stored;
    }
    return CheckOk;
}

void ParametersMode::OK_clicked()
{
    // For an import both boxes were set to "1" by Mode_clicked.
    const int projectCount = ui->comboBox_Project->currentText().toInt();
    const int deviceCount = ui->comboBox_Device->currentText().toInt();

    // Collector checks run first, so empty boxes are reported even when names are missing too.
    switch (CheckDevices(deviceCount)) {
    case DeviceEmpty:
        MessageSeam::information(this, m_Title, tr("未选择采集设备！"));
        return;
    case DeviceSame:
        MessageSeam::information(this, m_Title, tr("采集设备不能相同！"));
        return;
    default:
        break;
    }

    switch (CheckProjects(projectCount)) {
    case ProjectEmpty:
        MessageSeam::information(this, m_Title, tr("项目信息未设置！"));
        return;
    case ProjectSame:
        MessageSeam::information(this, m_Title, tr("项目名称相同！"));
        return;
    case ProjectQueryFailed:
        MessageSeam::information(this, m_Title, tr("数据库连接失败！"));
        return;
    case ProjectExists:
        MessageSeam::information(this, m_Title, tr("项目名称已存在！"));
        return;
    default:
        break;
    }

    // Only informs: the run goes on with the choices written as they are.
    if (deviceCount != 1)
        MessageSeam::information(this, m_Title, tr("采集设备参数将以第一台设备为准！"));

    // The choices are written before accept, so the caller finds them in the system record once
    // exec returns.
    WriteSystem(deviceCount, projectCount);
    accept();
}

void ParametersMode::WriteSystem(int deviceCount, int projectCount)
{
    // With no record nothing is written, yet OK_clicked still accepts.
    if (!m_System)
        return;
    m_System->DataSave = ui->checkBox_Save->isChecked();
    m_System->AcquisitionMode = ui->comboBox_Mode->currentText();
    const QString format = QStringLiteral("yyyy-MM-dd hh:mm:ss");
    // Times are stored as text to the second; milliseconds are dropped.
    m_System->StartTime = ui->dateTimeEdit_Start->dateTime().toString(format);
    m_System->EndTime = ui->dateTimeEdit_End->dateTime().toString(format);

    const QStringList names{ui->lineEdit_Name1->text(), ui->lineEdit_Name2->text(), ui->lineEdit_Name3->text()};
    m_System->ProjectName.clear();
    for (int i = 0; i < projectCount && i < names.size(); ++i)
        m_System->ProjectName.append(names.at(i));

    m_System->ProjectCollection.clear();
    for (int i = 0; i < deviceCount && i < m_DeviceBoxes.size(); ++i)
        m_System->ProjectCollection.append(m_Collections.value(m_DeviceBoxes.at(i)->currentIndex()));
}
