#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ReportSamples.h"
#include "Struct_ReportExport.h"
#include "Tool.h"

class QIODevice;

// The report run without its page: what a report worker does with copies of
// the page's state. It reads the project's samples from the store on a
// connection of its own, keeps the checked channels and the samples on the
// print interval that the chosen time segments show, and drives the
// workbook or PDF writer.
namespace ReportRun {

struct Job
{
    QString DatabaseFile;             // the store the page reads
    Tool::Struct_Parameters Project;  // the viewed project, every channel
    QList<bool> ChannelChecked;       // one flag per channel label
    Struct_ReportExport Options;      // as the options dialog accepted them
    int DataAccuracy = 2;
    QString Version;
    QImage Chart;
};

struct Outcome
{
    bool Ok = false;
    QString Error;   // why it failed, for the operator
    int Samples = 0; // samples the report was made of
};

// Whole milliseconds of a seconds text, the fraction dropped (a text that
// is no number counts as 0). Decimal texts are taken as written: "2.3" is
// 2300, not the 2299 its binary approximation would truncate to.
qint64 Milliseconds(const QString &seconds);
// Every k-th sample is reported: print interval / scan interval, at least 1.
int ThinningFactor(const QString &scanInterval, const QString &printInterval);
// The project as the report names it: the print interval as its interval,
// and only the checked channels' labels and display units.
Tool::Struct_Parameters ReportProject(Tool::Struct_Parameters project, const QList<bool> &checked,
                                      const QString &printInterval);
// Data, horizontal 1, vertical 1, horizontal 2, vertical 2.
QList<bool> Pages(const Struct_ReportExport &options);
void Segments(const Struct_ReportExport &options, QList<QDateTime> &starts, QList<QDateTime> &ends,
              QStringList &remarks);

// Takes the stored samples of a project in time order and keeps those a
// report shows: samples with a valid time and one value per channel are
// counted, every k-th of them from the first is on the print interval, and
// of these only the ones that fall in a segment, bound one, or are the
// last, are kept (as numbers of the checked channels). The segment ranges
// of the kept samples are those of the whole thinned list.
class SampleSelector
{
public:
    SampleSelector(int channels, const QList<bool> &checked, int k, const QList<QDateTime> &starts,
                   const QList<QDateTime> &ends);
    void Add(const QDateTime &time, const QString &valuesText);
    ReportSamples Finish();
    int Counted() const { return m_Index; }
    int WrongCount() const { return m_WrongCount; }
    int BadTime() const { return m_BadTime; }

private:
    bool Wanted(const QDateTime &time);
    void Keep(const QDateTime &time, const QString &valuesText);

    int m_Channels;
    QVector<bool> m_Keep;
    int m_K;
    QList<QDateTime> m_Starts;
    QList<QDateTime> m_Ends;
    QVector<bool> m_StartSeen;
    QVector<bool> m_EndSeen;
    ReportSamples m_Samples;
    QVector<double> m_Buffer;
    int m_Index = 0;
    int m_WrongCount = 0;
    int m_BadTime = 0;
    bool m_HaveLast = false;
    bool m_LastKept = false;
    QDateTime m_LastTime;
    QString m_LastText;
};

// Streams the project's samples from the store (connection: empty for the
// default one) through the selector.
bool LoadSamples(const QString &name, const QString &connectionName, SampleSelector &selector);

Outcome ExcelReport(const Job &job, const Tool::Struct_Parameters &project, const ReportSamples &samples,
                    QIODevice *dump = nullptr);
Outcome PDFReport(const Job &job, const Tool::Struct_Parameters &project, const ReportSamples &samples);
// The whole run on the calling thread: "PDF" format gives a PDF file,
// anything else a workbook.
Outcome Run(const Job &job);

} // namespace ReportRun
