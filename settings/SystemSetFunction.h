#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QList>

struct Struct_System;

namespace Ui {
class SystemSetFunctionClass;
}

// The eight feature switches. The dialog writes their rows of table
// SystemSet; the program keeps the switches it loaded at start-up, so the
// new ones apply from the next start.
class SystemSetFunction : public QDialog
{
    Q_OBJECT

public:
    explicit SystemSetFunction(QWidget *parent = nullptr);
    ~SystemSetFunction() override;

    // Ticks each box from the switches loaded at start-up.
    void SetSystem(Struct_System *system);

    // The settings keys, in row order (also the order they are written in).
    static QStringList Keys();

public slots:
    void Set_clicked();

private:
    QList<QCheckBox *> Boxes() const;

    Ui::SystemSetFunctionClass *ui;
    Struct_System *m_System = nullptr;
};
