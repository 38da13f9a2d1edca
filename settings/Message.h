/*
 * Declares the dialog whose generated form ui builds and whose OK button accepts it.
 */
#pragma once

#include <QDialog>

namespace Ui {
class Message;
}

// The maker's contact data.
class Message : public QDialog
{
    Q_OBJECT

public:
    explicit Message(QWidget *parent = nullptr);
    ~Message() override;

public slots:
    void OK_clicked();

private:
    Ui::Message *ui;
};
