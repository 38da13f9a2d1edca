#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "GroupStatistics.h"
#include "ReportSamples.h"
#include "Tool.h"

// One sample of a report as the tables show it.
struct Struct_ReportData
{
    QString Time;        // "MM-dd hh:mm:ss.zzz"
    QList<double> Data;  // every channel, channel order
    QList<double> Data1; // the channels of unit group 1
    QList<double> Data2; // the channels of unit group 2
};

// What both report writers (workbook and PDF) make of a project and its
// samples: the two unit groups, the per-sample records, the time segments
// with their sample ranges, the selected pages and every table row as text.
// The writers differ only in layout.
//
// Numbers are written fixed-point with Precision decimals. The statistics
// are those of GroupStatistics: population standard deviation, a largest or
// smallest value credited to the first channel that holds it, and a stored
// "nan" shown as "nan", never as a search bound.
class ReportData
{
    Q_DECLARE_TR_FUNCTIONS(ReportData)

public:
    struct Segment
    {
        int Start = 0;     // index of the first record, inclusive
        int End = 0;       // index of the last record, inclusive
        QString Remark;
        QString StartText; // "yyyy-MM-dd hh:mm:ss"
        QString EndText;
    };

    // Figures of one list of values (a horizontal row, or one channel over
    // a segment), with positions into that list.
    using Figures = GroupStatistics;

    int Precision = 2;
    Tool::Struct_Parameters Project;
    QString Type1;
    QString Type2;
    QString Unit1;
    QString Unit2;
    QStringList Channels1;
    QStringList Channels2;
    QVector<int> Group1; // channel indexes of group 1, channel order
    QVector<int> Group2;
    QList<bool> Pages;
    QStringList PageNames;
    QList<Segment> Segments;

    // Stores the project and splits samples into groups and records. A
    // sample whose value count differs from the channel count is left out
    // (and logged), as the chart leaves it out.
    void SplitData(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples);
    // The same from numbers already read; samples.Channels() must equal the
    // project's channel count (else no record is kept).
    void SplitData(const Tool::Struct_Parameters &project, const ReportSamples &samples);
    void SetPages(const QList<bool> &flags);
    // Walks the selected pages in page order (the data table; the horizontal
    // and the vertical table of group 1; those of group 2), handing each to
    // its writer, and stops at the first writer that fails (false). *any:
    // whether any page is selected.
    bool ForSelectedTables(const std::function<bool()> &data, const std::function<bool(int group)> &horizontal,
                           const std::function<bool(int group)> &vertical, bool *any = nullptr) const;
    // Segment ranges: each bound is the first record at or after its time
    // (to the millisecond), searched from the previous bound on; a bound
    // that finds none is the last record.
    void SetSegments(const QList<QDateTime> &starts, const QList<QDateTime> &ends, const QStringList &remarks);

    int RecordCount() const { return m_Samples.Count(); }
    const ReportSamples &Samples() const { return m_Samples; }
    Struct_ReportData Record(int index) const;
    QString TimeText(int index) const;
    int RecordsIn(const Segment &segment) const { return segment.End - segment.Start + 1; }

    QString Number(double value) const;

    // --- Table texts ---------------------------------------------------
    // "1-3(℃)" for every channel.
    QStringList ChannelHeaders() const;
    // Time, then every value.
    QStringList DataRow(int record) const;
    QString GroupWord(int group) const { return group == 1 ? Type1 : Type2; }
    // The word that names a group in table titles and the page list: the
    // group word, followed by the group's unit in parentheses when both
    // groups have the same word (℃ with ℉: "温度(℃)", "温度(℉)"), so that
    // the two groups' tables can be told apart.
    QString TitleWord(int group) const;
    // Whether both groups have channels and the same word (℃ with ℉, V
    // with mV, two "其他" units): their tables then need the units to be
    // told apart.
    bool GroupsShareWord() const { return !Channels2.isEmpty() && Type1 == Type2; }
    const QStringList &GroupLabels(int group) const { return group == 1 ? Channels1 : Channels2; }
    const QVector<int> &GroupIndexes(int group) const { return group == 1 ? Group1 : Group2; }
    static QStringList HorizontalHeaders(const QString &word);
    // Time, largest, its channel, smallest, its channel, mean, largest -
    // mean, mean - smallest, largest - smallest, deviation.
    QStringList HorizontalRow(int record, int group) const;
    static QStringList VerticalHeaders(const QString &word);
    // Figures of each channel of the group over the segment's records.
    QVector<Figures> ChannelFigures(const Segment &segment, int group) const;
    // Label, then largest, smallest, mean, largest - mean, mean - smallest,
    // largest - smallest, deviation.
    QStringList ChannelRow(const QString &label, const Figures &f) const;
    // The ten summary values of a vertical table.
    QStringList Summary(const QVector<Figures> &channels, int group) const;
    static QStringList SummaryLeftLabels(const QString &word);
    static QStringList SummaryRightLabels();
    QString StartLine(const Segment &segment) const;
    QString EndLine(const Segment &segment) const;

    // Titles and page-list words of the tables (without any unit).
    static QString DataTitle();
    static QString HorizontalTitle(const QString &word);
    static QString VerticalTitle(const QString &word);
    static QString DataPageName();
    static QString HorizontalPageName(const QString &word);
    static QString VerticalPageName(const QString &word);

    // Figures of values[indexes[0..]] (or of the whole list when indexes is
    // null), with the strict comparisons of the tables.
    static Figures RowFigures(const double *values, int count, const int *indexes = nullptr);

private:
    void SplitGroups(const Tool::Struct_Parameters &project);

    ReportSamples m_Samples;
};
