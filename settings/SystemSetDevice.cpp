/*
 * Builds the supported-devices page: one box per default model, paired by index with the model
 * list, and ticked from the names stored in config.ini. Every box click and the select-all button
 * rewrite the whole ticked list through StoreOrReport, and the destructor writes it once more. A
 * failed write is logged each time, but shown to the operator only once until a write succeeds
 * again.
 */
#include "SystemSetDevice.h"
#include "ui_SystemSetDevice.h"

#include <QDebug>
#include <QSettings>

#include "MessageSeam.h"
#include "ModelRegistry.h"

namespace {

const QString kConfigFile = QStringLiteral("config.ini");
const QString kModeKey = QStringLiteral("/Acquisition/Mode");

} // namespace

SystemSetDevice::SystemSetDevice(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::SystemSetDeviceClass)
{
    ui->setupUi(this);
    m_Models = GetDefaultModelList();
    InitCheckBoxes();

    QSettings settings(kConfigFile, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    const QStringList stored = settings.value(kModeKey).toStringList();
    for (const QString &name : stored) {
        // A stored name no longer in the default list (index -1), or one past the boxes found, is
        // skipped; since Store writes only ticked models, it drops out at the next write.
        const int i = m_Models.indexOf(name);
        if (i >= 0 && i < m_Boxes.size())
            m_Boxes[i]->setChecked(true);
    }

    connect(ui->pushButton, &QPushButton::clicked, this, &SystemSetDevice::All_clicked);
    for (QCheckBox *box : m_Boxes)
        connect(box, &QCheckBox::clicked, this, &SystemSetDevice::StoreOrReport);
}

SystemSetDevice::~SystemSetDevice()
{
    if (!Store())
        qDebug() << "支持的设备未能写入" << kConfigFile;
    delete ui;
}

void SystemSetDevice::InitCheckBoxes()
{
    m_Boxes.clear();
    for (int i = 1; i <= 46; ++i) {
        // The first box carries no suffix; for example, i = 3 looks for "checkBox_3". Boxes the
        // form lacks are skipped, so m_Boxes holds only those found, in number order.
        const QString name = i == 1 ? QStringLiteral("checkBox") : QStringLiteral("checkBox_%1").arg(i);
        QCheckBox *box = findChild<QCheckBox *>(name);
        if (box)
            m_Boxes << box;
    }
    for (int i = 0; i < m_Boxes.size(); ++i) {
        m_Boxes[i]->setText(m_Models.value(i));
        // QStringList::value returns an empty string past the end, so boxes beyond the model list
        // get no text and are hidden.
        m_Boxes[i]->setVisible(i < m_Models.size());
    }
}

QStringList SystemSetDevice::Chosen() const
{
    QStringList chosen;
    // Bounded by both sizes, so surplus boxes or surplus models are never indexed.
    for (int i = 0; i < m_Boxes.size() && i < m_Models.size(); ++i)
        if (m_Boxes.at(i)->isChecked())
            chosen << m_Models.at(i);
    return chosen;
}

bool SystemSetDevice::Store()
{
    QSettings settings(kConfigFile, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    settings.setValue(kModeKey, Chosen());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void SystemSetDevice::StoreOrReport()
{
    if (Store()) {
        // Clearing the flag lets the next failure be shown again.
        m_FailureShown = false;
        return;
    }
    qDebug() << "支持的设备未能写入" << kConfigFile;
    // Once per run of failures, not at every box.
    if (!m_FailureShown) {
        m_FailureShown = true;
        MessageSeam::information(this, tr("提示"), tr("支持的设备未能保存：无法写入 config.ini。"));
    }
}

void SystemSetDevice::All_clicked()
{
    // The button's caption tells the mode: while it reads "全选" the press ticks every box, and the
    // caption flips to "取消全选".
    const bool all = ui->pushButton->text() == tr("全选");
    ui->pushButton->setText(all ? tr("取消全选") : tr("全选"));
    for (QCheckBox *box : m_Boxes)
        box->setChecked(all);
    StoreOrReport();
}

void SystemSetDevice::reject()
{
}
