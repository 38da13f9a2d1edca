/*
 * Runs one report job from start to finish on the calling thread. Run works out the thinning
 * factor, the report's project and the segment bounds from the job. It then opens a private
 * read-only connection and streams the project's stored samples through a SampleSelector. The kept
 * samples go to the workbook or PDF writer. The selector keeps state between calls: it must get
 * samples in time order through Add and then one Finish, which appends the held last sample. The
 * connection is closed and removed before Finish and the writers run.
 */
#include "ReportRun.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>

#include <cmath>

#include "VerificationReportExcel.h"
#include "VerificationReportPDF.h"

namespace ReportRun {

namespace {

// Gives each OwnConnection its own name, so two workers never share a named connection;
// fetchAndAddRelaxed returns the value before the increment, so names run _0, _1, and so on.
QAtomicInt connectionCounter;

// A read-only connection of the worker's own on the store's file, removed
// when the worker is done with it.
class OwnConnection
{
public:
    explicit OwnConnection(const QString &file)
        : m_Name(QStringLiteral("VerificationReport_%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
    {
        // Opening read-only with a busy timeout of 10000 ms lets a read wait out another
        // connection's lock instead of failing at once.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_Name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        // isOpen is derived only from whether error text was recorded here.
        if (!db.open())
            m_Error = db.lastError().text();
    }
    ~OwnConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_Name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_Name);
    }
    QString name() const { return m_Name; }
    bool isOpen() const { return m_Error.isEmpty(); }
    QString error() const { return m_Error; }

private:
    QString m_Name;
    QString m_Error;
};

} // namespace

qint64 Milliseconds(const QString &seconds)
{
    bool ok = false;
    const double v = seconds.trimmed().toDouble(&ok);
    // Infinite or NaN values count as 0, as non-numbers do.
    if (!ok || !std::isfinite(v))
        return 0;
    // A hair above the binary value, so that a decimal written with at most
    // three places keeps its last millisecond.
    const double ms = std::floor(v * 1000.0 + 1e-6);
    // Beyond about 2^53 a double no longer holds every whole number exactly, so such magnitudes
    // give 0 instead of a rounded or out-of-range cast.
    if (ms > 9.0e15 || ms < -9.0e15)
        return 0;
    return qint64(ms);
}

int ThinningFactor(const QString &scanInterval, const QString &printInterval)
{
    const qint64 scan = Milliseconds(scanInterval);
    const qint64 print = Milliseconds(printInterval);
    // A zero, negative or non-numeric scan interval keeps every sample.
    if (scan <= 0)
        return 1;
    // For example, scan "0.5" and print "2" give 500 and 2000 ms, so k is 4. A print interval
    // shorter than the scan interval gives 0, which is raised to 1.
    const qint64 k = print / scan;
    return int(qBound<qint64>(1, k, 1 << 30));
}

Tool::Struct_Parameters ReportProject(Tool::Struct_Parameters project, const QList<bool> &checked,
                                      const QString &printInterval)
{
    project.Interval = printInterval;
    // Walks backwards so that removeAt never shifts an index not yet visited. With checked
    // [true,false,false], index 2 goes first, then index 1. Channels past the end of checked are
    // kept.
    for (int i = checked.size() - 1; i >= 0; --i) {
        if (checked.at(i))
            continue;
        if (i < project.Channel.size())
            project.Channel.removeAt(i);
        if (i < project.DisplayUnit.size())
            project.DisplayUnit.removeAt(i);
    }
    return project;
}

QList<bool> Pages(const Struct_ReportExport &options)
{
    // Follows the page order that ReportData walks.
    return {options.Data, options.Horizontally1, options.Vertically1, options.Horizontally2, options.Vertically2};
}

void Segments(const Struct_ReportExport &options, QList<QDateTime> &starts, QList<QDateTime> &ends,
              QStringList &remarks)
{
    starts.clear();
    ends.clear();
    remarks.clear();
    // The count text and both time lists together bound the segments taken: "3" with two start
    // times gives two segments, and a non-numeric count gives none. A missing remark becomes empty
    // text.
    const int n = options.Segment.toInt();
    for (int i = 0; i < n && i < options.StartTimes.size() && i < options.EndTimes.size(); ++i) {
        starts << options.StartTimes.at(i);
        ends << options.EndTimes.at(i);
        remarks << options.Remarks.value(i);
    }
}

SampleSelector::SampleSelector(int channels, const QList<bool> &checked, int k, const QList<QDateTime> &starts,
                               const QList<QDateTime> &ends)
    : m_Channels(channels), m_K(std::max(1, k)), m_Starts(starts), m_Ends(ends)
{
    int kept = 0;
    for (int i = 0; i < channels; ++i) {
        // A channel without a flag is kept. The buffer spans every channel, but ParseValues packs
        // only the kept ones at its front, and that is what Append reads.
        const bool keep = checked.value(i, true);
        m_Keep.append(keep);
        if (keep)
            ++kept;
    }
    m_Samples = ReportSamples(kept);
    m_Buffer.resize(channels);
    // One seen flag per bound, so each bound marks only its first sample.
    m_StartSeen.fill(false, starts.size());
    m_EndSeen.fill(false, ends.size());
}

bool SampleSelector::Wanted(const QDateTime &time)
{
    // A sample is needed when a segment shows it, or when it is the first
    // at or after a segment bound (where a range starts or closes).
    bool wanted = false;
    // With start 10:00 and end 11:00, samples at 09:59 and 11:01 are dropped. 10:00 is kept as the
    // start bound and as in range, 10:59 as in range, and 11:00 as the first at or past the end
    // bound.
    for (int k = 0; k < m_Starts.size() && k < m_Ends.size(); ++k) {
        if (!m_StartSeen.at(k) && time >= m_Starts.at(k)) {
            m_StartSeen[k] = true;
            wanted = true;
        }
        if (!m_EndSeen.at(k) && time >= m_Ends.at(k)) {
            m_EndSeen[k] = true;
            wanted = true;
        }
        if (time >= m_Starts.at(k) && time < m_Ends.at(k))
            wanted = true;
    }
    return wanted;
}

void SampleSelector::Keep(const QDateTime &time, const QString &valuesText)
{
    ReportSamples::ParseValues(valuesText, m_Channels, m_Keep, m_Buffer.data());
    m_Samples.Append(time, m_Buffer.constData());
}

void SampleSelector::Add(const QDateTime &time, const QString &valuesText)
{
    if (!time.isValid()) {
        ++m_BadTime;
        return;
    }
    // Samples with a bad time or the wrong value count return before m_Index grows, so thinning
    // counts only usable samples.
    if (ReportSamples::FieldCount(valuesText) != m_Channels) {
        ++m_WrongCount;
        return;
    }
    const int index = m_Index++;
    // With k = 4, usable samples 0, 4, 8 and so on are on the print interval.
    if (index % m_K != 0)
        return;
    m_HaveLast = true;
    m_LastKept = Wanted(time);
    if (m_LastKept) {
        Keep(time, valuesText);
    } else {
        // Held as text until a later sample replaces it: the last sample
        // closes every segment that finds no sample of its own.
        m_LastTime = time;
        m_LastText = valuesText;
    }
}

ReportSamples SampleSelector::Finish()
{
    // Appends the newest thinned sample that was not kept. Setting m_LastKept stops a second
    // Finish from appending it again.
    if (m_HaveLast && !m_LastKept) {
        Keep(m_LastTime, m_LastText);
        m_LastKept = true;
    }
    if (m_WrongCount > 0)
        qDebug().noquote() << QStringLiteral("报表：%1个样本的数值个数与通道数%2不符，已略去").arg(m_WrongCount).arg(m_Channels);
    if (m_BadTime > 0)
        qDebug().noquote() << QStringLiteral("报表：%1个样本的时间无效，已略去").arg(m_BadTime);
    return m_Samples;
}

bool LoadSamples(const QString &name, const QString &connectionName, SampleSelector &selector)
{
    return Tool::visitParametersData(
        name,
        [&selector](const QDateTime &time, const QString &, const QString &values) {
            selector.Add(time, values);
            return true;
        },
        connectionName);
}

Outcome ExcelReport(const Job &job, const Tool::Struct_Parameters &project, const ReportSamples &samples,
                    QIODevice *dump)
{
    QList<QDateTime> starts, ends;
    QStringList remarks;
    Segments(job.Options, starts, ends, remarks);
    VerificationReportExcel excel(dump);
    excel.SetData(job.DataAccuracy, Pages(job.Options), project, samples, starts, ends, remarks, job.Version);
    Outcome out;
    out.Samples = samples.Count();
    // The steps short-circuit: chart, tables and save run only after each earlier step succeeds.
    // Samples is set even on failure.
    out.Ok = excel.WriteHome() && excel.InsertChart(job.Chart) && excel.WriteTables() && excel.Save(job.Options.Path);
    if (!out.Ok)
        out.Error = excel.ErrorString();
    return out;
}

Outcome PDFReport(const Job &job, const Tool::Struct_Parameters &project, const ReportSamples &samples)
{
    QList<QDateTime> starts, ends;
    QStringList remarks;
    Segments(job.Options, starts, ends, remarks);
    VerificationReportPDF pdf(job.Options.Path);
    pdf.SetData(job.DataAccuracy, Pages(job.Options), project, samples, starts, ends, remarks, job.Version);
    bool ok = pdf.DrawHome() && pdf.DrawTables() && pdf.DrawChart(job.Chart);
    // EndReport is called after the drawing steps and outside their chain, so it runs even when
    // drawing failed; ok stays false if either part failed.
    ok = pdf.EndReport() && ok;
    Outcome out;
    out.Samples = samples.Count();
    out.Ok = ok;
    if (!ok)
        out.Error = pdf.ErrorString();
    return out;
}

Outcome Run(const Job &job)
{
    Outcome out;
    // The scan interval comes from the stored project, before ReportProject replaces Interval with
    // the print interval.
    const int k = ThinningFactor(job.Project.Interval, job.Options.PrintInterval);
    const Tool::Struct_Parameters project = ReportProject(job.Project, job.ChannelChecked, job.Options.PrintInterval);
    QList<QDateTime> starts, ends;
    QStringList remarks;
    Segments(job.Options, starts, ends, remarks);
    // Sized by every channel of the stored project, because each stored value text holds all
    // channels; filtering to checked channels happens in the selector.
    SampleSelector selector(job.Project.Channel.size(), job.ChannelChecked, k, starts, ends);
    {
        OwnConnection connection(job.DatabaseFile);
        if (!connection.isOpen()) {
            out.Error = QCoreApplication::translate("ReportRun", "无法打开数据库：%1").arg(connection.error());
            return out;
        }
        if (!LoadSamples(job.Project.Name, connection.name(), selector)) {
            out.Error = QCoreApplication::translate("ReportRun", "读取项目的采集数据失败");
            return out;
        }
    }
    const ReportSamples samples = selector.Finish();
    if (samples.IsEmpty()) {
        out.Error = QCoreApplication::translate("ReportRun", "当前项目没有可用的采集数据");
        return out;
    }
    // Only the exact text "PDF" selects the PDF writer.
    if (job.Options.Format == QLatin1String("PDF"))
        return PDFReport(job, project, samples);
    return ExcelReport(job, project, samples);
}

} // namespace ReportRun
