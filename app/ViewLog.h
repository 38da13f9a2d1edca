#pragma once

#include <QString>
#include <QWidget>

class QPainter;
class QPdfWriter;
struct Struct_System;

namespace Ui {
class ViewLog;
}

// Notification-log page: lists the acquisition notifications of table
// AuditLog by time range and type, exports the listed ones as a PDF file and
// deletes the listed ones.
class ViewLog : public QWidget
{
    Q_OBJECT

public:
    explicit ViewLog(QWidget *parent = nullptr);
    ~ViewLog() override;

    void SetSystem(Struct_System *system);
    // Deletes the listed notifications after a question, then lists all.
    void DeleteLog();
    // Writes the listed notifications to a PDF file the operator names.
    void DownloadLog();

private slots:
    void Search_clicked();

private:
    void SetTableHeader();
    void QueryLog(QString start, QString end, QString type);
    void DrawPDF(QPdfWriter &writer, QPainter &painter, int row, int width);
    bool WritePDF(const QString &fileName, QString &error);

    Ui::ViewLog *ui;
    Struct_System *m_System = nullptr;
    QString m_Start;
    QString m_End;
    QString m_Type;
    QString m_InfoTitle;
};
