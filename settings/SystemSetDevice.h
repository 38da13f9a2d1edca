#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QList>
#include <QStringList>

namespace Ui {
class SystemSetDeviceClass;
}

// Supported-devices page: one box per default model of the registry, ticked
// for the models stored as "/Acquisition/Mode" in "config.ini". The choice
// is written on every change (and once more when the page goes), so the
// collector pages built next already offer the new list; a write that does
// not reach the file is reported.
class SystemSetDevice : public QDialog
{
    Q_OBJECT

public:
    explicit SystemSetDevice(QWidget *parent = nullptr);
    ~SystemSetDevice() override;

    // The ticked models, in default-list order.
    QStringList Chosen() const;

public slots:
    void All_clicked();
    // Embedded as a page, the dialog must not hide itself on Esc.
    void reject() override;

private:
    void InitCheckBoxes();
    // Writes the choice; false when it did not reach the file.
    bool Store();
    void StoreOrReport();

    Ui::SystemSetDeviceClass *ui;
    QStringList m_Models;
    QList<QCheckBox *> m_Boxes;
    bool m_FailureShown = false;
};
