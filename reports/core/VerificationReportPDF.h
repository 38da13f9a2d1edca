#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

#include "ReportData.h"
#include "Tool.h"

class QPainter;
class QPdfWriter;
class QSaveFile;

// Draws the verification report of one project into an A4 landscape PDF at
// 300 dpi: a home page, the selected tables for every time segment, and the
// trend chart. Every page has the same header and a footer "第n页,共m页".
//
// Call in this order: the constructor (opens the file), SetData, DrawHome,
// DrawTables, DrawChart (only after DrawTables succeeded), EndReport. The
// file appears under its name only when EndReport follows a report whose
// every step succeeded; a failed report leaves no file (and an existing file
// of that name untouched). One writer serves one report on one thread.
class VerificationReportPDF : public QObject
{
    Q_OBJECT

public:
    explicit VerificationReportPDF(const QString &path);
    ~VerificationReportPDF() override;

    void SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                 QList<Tool::Struct_ParametersData> samples, QList<QDateTime> starts, QList<QDateTime> ends,
                 QStringList remarks, QString version);
    void SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project, const ReportSamples &samples,
                 QList<QDateTime> starts, QList<QDateTime> ends, QStringList remarks, QString version);
    bool DrawHome();
    bool DrawTables();
    bool DrawChart(const QImage &chart);
    // Finishes the document; true when the file was written.
    bool EndReport();

    bool IsOpen() const { return m_Open; }
    int PageTotal() const { return m_PageTotal; }
    int PageNumber() const { return m_PageNumber; }
    QString ErrorString() const { return m_Error; }
    const ReportData &Data() const { return m_Data; }

    // The page total of a report: home and chart pages, and for each
    // segment of n records the data blocks of ten channels, the horizontal
    // tables (25 positions a page) and the vertical tables.
    static int CountPages(int channels, int group1, int group2, const QList<bool> &pages,
                          const QList<int> &segmentRecords);

private:
    void AfterSetData(int precision, const QList<bool> &pages, const QList<QDateTime> &starts,
                      const QList<QDateTime> &ends, const QStringList &remarks, const QString &version);
    bool Fail(const QString &message);
    bool NewPage();
    void DrawHeader();
    void DrawFooter();
    int DrawDeviceList();
    bool DrawSegmentTimes(const QString &title, const ReportData::Segment &segment);
    void DrawBand(int y);
    void DrawLine(int position, const QString &text);
    bool BreakRow(int &position, const std::function<bool()> &pageTop);
    bool DrawDataTable();
    void DrawTableHeader(const QStringList &labels, const QStringList &units);
    void DrawDataRow(int &position, const QString &time, const QStringList &values);
    bool DrawHorizontalTable(int group);
    void DrawHorizontalHeader(const QString &type);
    void DrawHorizontalRow(int &position, const QStringList &texts);
    bool DrawVerticalTable(int group);
    void DrawVerticalSummary(const QString &type, const QStringList &values);
    void DrawVerticalHeader(const QString &type, bool continuation);
    void DrawStatisticsRow(int &position, const QStringList &texts);
    void Close(bool keep);

    std::unique_ptr<QSaveFile> m_File;
    std::unique_ptr<QPdfWriter> m_Writer;
    std::unique_ptr<QPainter> m_Painter;
    bool m_Open = false;
    bool m_Failed = false;
    bool m_ChartDrawn = false;
    int W = 0;
    int H = 0;
    int m_ContentHeight = 0;
    QImage m_Logo;
    QString m_PrintTime;
    QString m_Version;
    int m_PageTotal = 0;
    int m_PageNumber = 0;
    ReportData m_Data;
    QString m_Error;
};
