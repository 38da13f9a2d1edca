#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include "ToolUpdate.h"

namespace Ui {
class AboutUs;
}

// The product's name, the running version and the update check.
class AboutUs : public QDialog
{
    Q_OBJECT

public:
    explicit AboutUs(QWidget *parent = nullptr);
    ~AboutUs() override;

    // Shows "版本：" and the version; the update query uses the version
    // without its first character ("V2.0.17" asks for 2.0.17).
    void SetVersion(QString version);
    // The running check, null when none runs.
    ToolUpdate *Update() const { return m_Update; }

public slots:
    void OK_clicked();
    void UpData_clicked();

private:
    Ui::AboutUs *ui;
    QString m_Version;
    QPointer<ToolUpdate> m_Update;
};
