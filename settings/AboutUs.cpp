#include "AboutUs.h"
#include "ui_AboutUs.h"

#include "ToolUpdate.h"

AboutUs::AboutUs(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutUs)
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &AboutUs::OK_clicked);
    connect(ui->pushButton_UpData, &QPushButton::clicked, this, &AboutUs::UpData_clicked);
}

AboutUs::~AboutUs()
{
    delete m_Update; // a running check or download ends with the dialog
    delete ui;
}

void AboutUs::SetVersion(QString version)
{
    ui->label_2->setText(tr("版本：") + version);
    m_Version = version.mid(1);
    // The form's size fits the Chinese texts; longer translations (word
    // wrapped at 16 pt) need more room.
    const QSize initial = size();
    adjustSize();
    resize(size().expandedTo(initial));
}

void AboutUs::OK_clicked()
{
    accept();
}

void AboutUs::UpData_clicked()
{
    if (m_Update)
        return;
    // The button stays off while the check (and a download) runs; each
    // press afterwards starts a new, independent check.
    ui->pushButton_UpData->setEnabled(false);
    m_Update = new ToolUpdate(this);
    ToolUpdate *update = m_Update;
    connect(update, &ToolUpdate::Finished, this, [this, update] {
        ui->pushButton_UpData->setEnabled(true);
        update->deleteLater();
    });
    update->UpData(QStringLiteral("Quelmar_Temp"), QStringLiteral("version=") + m_Version);
}
