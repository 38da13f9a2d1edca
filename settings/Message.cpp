#include "Message.h"
#include "ui_Message.h"

Message::Message(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Message)
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &Message::OK_clicked);
}

Message::~Message()
{
    delete ui;
}

void Message::OK_clicked()
{
    accept();
}
