#include "ChannelConfigBatch.h"
#include "ui_ChannelConfigBatch.h"

#include "Collection.h"
#include "Tool.h"

ChannelConfigBatch::ChannelConfigBatch(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::ChannelConfigBatch)
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &ChannelConfigBatch::OK_clicked);
    connect(ui->pushButton_Cancel, &QPushButton::clicked, this, &ChannelConfigBatch::Cancel_clicked);
    // The index signal, not the text one: the type box is not editable, and
    // the text overload of currentIndexChanged is deprecated.
    connect(ui->comboBox_Type, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { Type_clicked(index < 0 ? QString() : ui->comboBox_Type->itemText(index)); });
}

ChannelConfigBatch::~ChannelConfigBatch()
{
    delete ui;
}

void ChannelConfigBatch::SetDevice(Collection *device, int channel)
{
    m_Device = device;
    if (!m_Device)
        return;
    // Adding to the empty box makes the first entry current, which fills the
    // three lower boxes for it; an empty type list leaves all four empty.
    ui->comboBox_Type->addItems(Tool::trStringList(m_Device->GetTypeList(channel)));
}

void ChannelConfigBatch::GetValues(QString &type, QString &range, QString &wire, QString &unit) const
{
    type = m_Type;
    range = m_Range;
    wire = m_Wire;
    unit = m_Unit;
}

void ChannelConfigBatch::OK_clicked()
{
    m_Type = Tool::getStoreText(ui->comboBox_Type->currentText());
    m_Range = Tool::getStoreText(ui->comboBox_Range->currentText());
    m_Wire = Tool::getStoreText(ui->comboBox_Wire->currentText());
    m_Unit = Tool::getStoreText(ui->comboBox_Unit->currentText());
    accept();
}

void ChannelConfigBatch::Cancel_clicked()
{
    reject();
}

void ChannelConfigBatch::Type_clicked(const QString &typeText)
{
    const QString type = Tool::getStoreText(typeText);
    ui->comboBox_Range->clear();
    ui->comboBox_Wire->clear();
    ui->comboBox_Unit->clear();
    if (!m_Device || typeText.isEmpty())
        return;
    // Functions and wirings are shown as the table shows them (display
    // texts); units are never translated.
    ui->comboBox_Range->addItems(Tool::trStringList(m_Device->GetRangeList(type)));
    ui->comboBox_Wire->addItems(Tool::trStringList(m_Device->GetWireList(type)));
    ui->comboBox_Unit->addItems(m_Device->GetUnitList(type));
}
