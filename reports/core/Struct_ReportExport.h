#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The report options of one report page: reset for every viewed project,
// edited by the options dialog, read by the report run.
struct Struct_ReportExport
{
    bool Data = false;          // data tables (always on once the dialog was accepted)
    bool Horizontally1 = false; // horizontal analysis of unit group 1
    bool Vertically1 = false;   // vertical analysis of unit group 1
    bool Horizontally2 = false;
    bool Vertically2 = false;
    QString Interval;           // the viewed project's scan interval, seconds
    QString PrintInterval;      // the chosen print interval, seconds
    QString Unit1;              // unit pair of the checked channels
    QString Unit2;
    int Count1 = 0;             // checked channels whose display unit contains Unit1
    int Count2 = 0;
    QString Format;             // "PDF" or "Excel"
    QString Path;
    QString Segment = QStringLiteral("1");
    QDateTime Start;            // first and last sample of the viewed project
    QDateTime End;
    QList<QDateTime> StartTimes;
    QList<QDateTime> EndTimes;
    QStringList Remarks;
};
