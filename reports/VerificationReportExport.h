#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>

#include "Struct_ReportExport.h"

class QDateTimeEdit;
class QLineEdit;

namespace Ui {
class VerificationReportExport;
}

// The report options dialog ("报表生成"): which tables, PDF or workbook, up
// to six time segments with remarks, the print interval and the output
// file. It shows the page's options record, checks the operator's entries
// and writes them back only when every check passes.
class VerificationReportExport : public QDialog
{
    Q_OBJECT

public:
    explicit VerificationReportExport(QWidget *parent = nullptr);
    ~VerificationReportExport() override;

    // Keeps the record (borrowed from the page) and shows it.
    void SetData(Struct_ReportExport *data);
    void ShowOptions();
    void ShowPages();

private slots:
    void OK_clicked();
    void Route_clicked();
    void Segment_clicked(int index);
    void dateTimeChanged1_clicked(const QDateTime &time);
    void dateTimeChanged2_clicked(const QDateTime &time);
    void dateTimeChanged3_clicked(const QDateTime &time);
    void dateTimeChanged4_clicked(const QDateTime &time);
    void dateTimeChanged5_clicked(const QDateTime &time);
    void dateTimeChanged6_clicked(const QDateTime &time);

private:
    void ChainStart(int row, const QDateTime &time);
    void EnableRows(int count);
    bool Refuse(const QString &text);

    Ui::VerificationReportExport *ui;
    bool m_Shown = false;
    Struct_ReportExport *m_ReportExport = nullptr;
    QList<QDateTimeEdit *> m_StartEdits;
    QList<QDateTimeEdit *> m_EndEdits;
    QList<QLineEdit *> m_RemarkEdits;
};
