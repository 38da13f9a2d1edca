#include "Message.h"
#include "ui_Message.h"

Message::Message(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::Message)
{
    ui->setupUi(this);
    connect(ui->pushButton_OK, &QPushButton::clicked, this, &Message::OK_clicked);
    // The form's size fits the Chinese texts; longer translations (word
    // wrapped at 16 pt) need more room.
    const QSize initial = size();
    adjustSize();
    resize(size().expandedTo(initial));
}

Message::~Message()
{
    delete ui;
}

void Message::OK_clicked()
{
    accept();
}
