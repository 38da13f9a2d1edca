#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ReportData.h"
#include "Tool.h"
#include "XlsxWriter.h"

class QIODevice;

// Writes the verification report of one project as a workbook: the sheet
// "首页" (title block, project, collectors, table list, trend chart), one
// data sheet per time segment, then the selected analysis sheets. Every cell
// holds text. Rows go to the file as they are written, so memory stays flat
// however long the report is.
//
// Call in this order: SetData, WriteHome, InsertChart, WriteTables, Save;
// stop at the first false (ErrorString() tells why). One writer serves one
// report on one thread.
class VerificationReportExcel : public QObject
{
    Q_OBJECT

public:
    // dump: records every workbook operation (see Xlsx::Writer::setDump).
    explicit VerificationReportExcel(QIODevice *dump = nullptr);
    ~VerificationReportExcel() override;

    void SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                 QList<Tool::Struct_ParametersData> samples, QList<QDateTime> starts, QList<QDateTime> ends,
                 QStringList remarks, QString version);
    void SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project, const ReportSamples &samples,
                 QList<QDateTime> starts, QList<QDateTime> ends, QStringList remarks, QString version);
    bool WriteHome();
    bool InsertChart(const QImage &chart);
    bool WriteTables();
    bool Save(const QString &path);

    QString ErrorString() const { return m_Error; }
    const ReportData &Data() const { return m_Data; }
    // Sheet name and title of analysis page 1..4 (page-flag order).
    QString SheetName(int page) const { return m_SheetNames.value(page); }
    QString SheetTitle(int page) const { return m_SheetTitles.value(page); }

    // A sheet name Excel accepts made from text: []:*?/\ and an apostrophe
    // at either end become "_", and the name is cut to 31 characters.
    static QString SafeSheetName(const QString &text);

private:
    void AfterSetData(int precision, const QList<bool> &pages, const QList<QDateTime> &starts,
                      const QList<QDateTime> &ends, const QStringList &remarks, const QString &version);
    bool Fail(const QString &message);
    bool Check(bool ok);
    bool AddSheet(const QString &name);
    bool CheckRows(const QString &sheet, qint64 lastRow);
    bool WriteTitle();
    bool WriteText(const QString &text);
    bool WriteDeviceList();
    bool WriteSheetTitle(const QString &title, int columns);
    bool WriteCell(const QString &text, Xlsx::Writer::FormatId format, int row, int column, int span);
    bool WriteStartLine(const ReportData::Segment &segment);
    bool WriteEndLine(const ReportData::Segment &segment);
    bool WriteDataTable();
    bool WriteDataHeader(const QStringList &headers);
    bool WriteDataRow(const QStringList &texts);
    bool WriteHorizontalTable(int group);
    bool WriteHorizontalHeader(const QString &word);
    bool WriteVerticalTable(int group);
    bool WriteVerticalSummary(const QString &word, const QStringList &values);
    bool WriteVerticalHeader(const QString &word);

    Xlsx::Format CellFormat;
    Xlsx::Writer Document;
    int Row = 1;
    QImage Logo;
    QString PrintTime;
    QString Version;
    int DataAccuracy = 2;
    Tool::Struct_Parameters Parameters;
    ReportData m_Data;

    QStringList m_SheetNames;  // [0] unused, 1..4 analysis pages
    QStringList m_SheetTitles;
    QStringList m_GroupWords;  // [0] unused, words of groups 1 and 2 as the sheets name them
    QString m_Error;
    bool m_Failed = false;

    Xlsx::Writer::FormatId m_Base = 0;
    Xlsx::Writer::FormatId m_Banded = 0;
    Xlsx::Writer::FormatId m_PageTitle = 0;
    Xlsx::Writer::FormatId m_TitleLine = 0;
    Xlsx::Writer::FormatId m_Caption = 0;
    Xlsx::Writer::FormatId m_Plain = 0;
    Xlsx::Writer::FormatId m_Device = 0;
    Xlsx::Writer::FormatId m_SheetTitle = 0;
    Xlsx::Writer::FormatId m_Header = 0;
};
