/*
 * Turns a project and its stored samples into the rows, headers and titles of the report tables.
 * One of the SplitData overloads must run first: it sets the project, splits the channels into two
 * unit groups and fills the sample store. SetPages then chooses the tables and SetSegments maps
 * time segments to sample positions. The row builders read the store by sample position and group.
 * Every figure comes from GroupStatistics and is formatted by Number with the one Precision.
 */
#include "ReportData.h"

#include <QDebug>


namespace {

// Sample times show month down to milliseconds without the year; segment bounds show the year but
// only whole seconds.
const QString kTimeText = QStringLiteral("MM-dd hh:mm:ss.zzz");
const QString kSegmentTimeText = QStringLiteral("yyyy-MM-dd hh:mm:ss");

// Only counts are logged, and nothing is logged when every sample was kept.
void logLeftOut(int wrongCount, int badTime, int channels)
{
    if (wrongCount > 0)
        qDebug().noquote() << QStringLiteral("报表：%1个样本的数值个数与通道数%2不符，已略去").arg(wrongCount).arg(channels);
    if (badTime > 0)
        qDebug().noquote() << QStringLiteral("报表：%1个样本的时间无效，已略去").arg(badTime);
}

// Puts the quantity word into a header; a translation may leave the word
// out where the table title already names it.
QString withWord(const QString &text, const QString &word)
{
    // Every "%1" is replaced, and a text without one comes back unchanged.
    QString out = text;
    return out.replace(QLatin1String("%1"), word);
}

} // namespace

void ReportData::SplitGroups(const Tool::Struct_Parameters &project)
{
    Project = project;
    const QStringList &units = project.DisplayUnit;
    const QStringList &labels = project.Channel;
    // Channels are grouped by comparison with Unit1 only, so any channel with another unit goes
    // into group 2, whether or not that unit is Unit2.
    const QStringList pair = Tool::getUnitPair(units);
    Unit1 = pair.value(0);
    Unit2 = pair.value(1);
    Type1 = Tool::getUnitType(Unit1);
    Type2 = Tool::getUnitType(Unit2);
    Channels1.clear();
    Channels2.clear();
    Group1.clear();
    Group2.clear();
    // The label and position lists grow in step: entry k of Channels1 is the label of the channel
    // at Group1[k].
    for (int i = 0; i < labels.size(); ++i) {
        if (units.value(i) == Unit1) {
            Channels1.append(labels.at(i));
            Group1.append(i);
        } else {
            Channels2.append(labels.at(i));
            Group2.append(i);
        }
    }
}

void ReportData::SplitData(const Tool::Struct_Parameters &project, const QList<Tool::Struct_ParametersData> &samples)
{
    SplitGroups(project);
    const int channels = project.Channel.size();
    // The store is rebuilt for the project's channel count, which drops any earlier samples.
    m_Samples = ReportSamples(channels);
    m_Samples.Reserve(samples.size());
    QVector<double> values(channels);
    int wrongCount = 0;
    int badTime = 0;
    for (const Tool::Struct_ParametersData &s : samples) {
        // A sample is kept only with exactly one value per channel and a valid time; the rest are
        // counted for the log.
        if (s.values.size() != channels) {
            ++wrongCount;
            continue;
        }
        if (!s.time.isValid()) {
            ++badTime;
            continue;
        }
        for (int i = 0; i < channels; ++i) {
            bool ok = false;
            const double v = s.values.at(i).toDouble(&ok);
            // A value that does not parse becomes 0 instead of dropping the sample.
            values[i] = ok ? v : 0.0;
        }
        m_Samples.Append(s.time, values.constData());
    }
    logLeftOut(wrongCount, badTime, channels);
}

void ReportData::SplitData(const Tool::Struct_Parameters &project, const ReportSamples &samples)
{
    SplitGroups(project);
    // A store with another channel count cannot be matched to the labels, so all of its samples
    // are left out and logged as wrongly sized.
    if (samples.Channels() == project.Channel.size()) {
        m_Samples = samples;
    } else {
        m_Samples = ReportSamples(project.Channel.size());
        logLeftOut(samples.Count(), 0, project.Channel.size());
    }
}

void ReportData::SetPages(const QList<bool> &flags)
{
    // Flags past the fifth are ignored. The positions are data, then horizontal and vertical for
    // group 1, then horizontal and vertical for group 2.
    Pages = flags.mid(0, 5);
    PageNames.clear();
    // The names come from the same walk that writes the tables, so the k-th name belongs to the
    // k-th selected table.
    ForSelectedTables([this] { PageNames << DataPageName(); return true; },
                      [this](int group) { PageNames << HorizontalPageName(TitleWord(group)); return true; },
                      [this](int group) { PageNames << VerticalPageName(TitleWord(group)); return true; });
}

QString ReportData::TitleWord(int group) const
{
    if (!GroupsShareWord())
        return GroupWord(group);
    // When both groups share a word, the unit is appended to tell them apart.
    return GroupWord(group) + QLatin1Char('(') + (group == 1 ? Unit1 : Unit2) + QLatin1Char(')');
}

bool ReportData::ForSelectedTables(const std::function<bool()> &data, const std::function<bool(int group)> &horizontal,
                                   const std::function<bool(int group)> &vertical, bool *any) const
{
    if (any)
        *any = false;
    // Tables are visited in page order. The first callback that returns false stops the walk with
    // false; with no page selected the result is true and any stays false.
    for (int i = 0; i < Pages.size(); ++i) {
        if (!Pages.at(i))
            continue;
        if (any)
            *any = true;
        bool ok = false;
        switch (i) {
        case 0: ok = data(); break;
        case 1: ok = horizontal(1); break;
        case 2: ok = vertical(1); break;
        case 3: ok = horizontal(2); break;
        default: ok = vertical(2); break;
        }
        if (!ok)
            return false;
    }
    return true;
}

void ReportData::SetSegments(const QList<QDateTime> &starts, const QList<QDateTime> &ends, const QStringList &remarks)
{
    Segments.clear();
    // Only as many segments are built as there are both starts and ends; a missing remark becomes
    // empty.
    const int m = std::min(starts.size(), ends.size());
    const int n = m_Samples.Count();
    QList<int> startIndexes;
    QList<int> endIndexes;
    // c only moves forward, so each search starts where the previous bound was found.
    int c = 0;
    for (int k = 0; k < m; ++k) {
        int j = c;
        // Each bound maps to the first sample at or after its time. With samples at 0, 10, 20 and
        // 30 s, a segment from 5 to 25 s becomes positions 1 to 3.
        while (j < n && m_Samples.Time(j) < starts.at(k))
            ++j;
        if (j < n) {
            startIndexes.append(j);
            c = j;
        }
        j = c;
        while (j < n && m_Samples.Time(j) < ends.at(k))
            ++j;
        if (j < n) {
            endIndexes.append(j);
            c = j;
        }
    }
    // A list left short because a bound found no sample is filled at its end with the last
    // position, n - 1, which is -1 for an empty store.
    while (startIndexes.size() < m)
        startIndexes.append(n - 1);
    while (endIndexes.size() < m)
        endIndexes.append(n - 1);
    for (int k = 0; k < m; ++k) {
        Segment s;
        s.Start = startIndexes.at(k);
        s.End = endIndexes.at(k);
        s.Remark = remarks.value(k);
        // The texts show the times that were asked for, not the times of the matched samples.
        s.StartText = starts.at(k).toString(kSegmentTimeText);
        s.EndText = ends.at(k).toString(kSegmentTimeText);
        Segments.append(s);
    }
}

QString ReportData::TimeText(int index) const
{
    return m_Samples.Time(index).toString(kTimeText);
}

Struct_ReportData ReportData::Record(int index) const
{
    Struct_ReportData r;
    r.Time = TimeText(index);
    // Data holds all channels in order; Data1 and Data2 hold only their group's channels, in group
    // order.
    const double *v = m_Samples.Values(index);
    for (int i = 0; i < m_Samples.Channels(); ++i)
        r.Data.append(v[i]);
    for (int i : Group1)
        r.Data1.append(v[i]);
    for (int i : Group2)
        r.Data2.append(v[i]);
    return r;
}

QString ReportData::Number(double value) const
{
    // Fixed decimals: with Precision 2, 3.14159 prints as "3.14" and 2 as "2.00".
    return QString::number(value, 'f', Precision);
}

QStringList ReportData::ChannelHeaders() const
{
    QStringList out;
    // A channel without a display unit gets empty parentheses.
    for (int i = 0; i < Project.Channel.size(); ++i)
        out << Project.Channel.at(i) + QLatin1Char('(') + Project.DisplayUnit.value(i) + QLatin1Char(')');
    return out;
}

QStringList ReportData::DataRow(int record) const
{
    QStringList out;
    out.reserve(m_Samples.Channels() + 1);
    out << TimeText(record);
    const double *v = m_Samples.Values(record);
    for (int i = 0; i < m_Samples.Channels(); ++i)
        out << Number(v[i]);
    return out;
}

ReportData::Figures ReportData::RowFigures(const double *values, int count, const int *indexes)
{
    QList<double> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(values[indexes ? indexes[i] : i]);
    return GroupStatistics::Compute(list);
}

QStringList ReportData::HorizontalHeaders(const QString &word)
{
    // Ten columns, in the order HorizontalRow fills them.
    return {tr("时间"),           withWord(tr("最大%1"), word), withWord(tr("最大%1通道"), word), withWord(tr("最小%1"), word),
            withWord(tr("最小%1通道"), word), withWord(tr("平均%1"), word), tr("最大-平均"),          tr("平均-最小"),
            tr("最大-最小"),       tr("标准偏差")};
}

QStringList ReportData::HorizontalRow(int record, int group) const
{
    const QVector<int> &indexes = GroupIndexes(group);
    const QStringList &labels = GroupLabels(group);
    // MaxIndex and MinIndex are positions within the group, so they look up the group's labels; an
    // empty group gives -1 and therefore an empty label.
    const Figures f = RowFigures(m_Samples.Values(record), indexes.size(), indexes.constData());
    return {TimeText(record),
            Number(f.Max),
            labels.value(f.MaxIndex),
            Number(f.Min),
            labels.value(f.MinIndex),
            Number(f.Mean),
            Number(f.Max - f.Mean),
            Number(f.Mean - f.Min),
            Number(f.Max - f.Min),
            Number(f.Deviation)};
}

QStringList ReportData::VerticalHeaders(const QString &word)
{
    // Eight columns, in the order ChannelRow fills them.
    return {tr("通道"),      withWord(tr("最大%1"), word), withWord(tr("最小%1"), word), withWord(tr("平均%1"), word),
            tr("最大-平均"), tr("平均-最小"),        tr("最大-最小"),        tr("标准偏差")};
}

QVector<ReportData::Figures> ReportData::ChannelFigures(const Segment &segment, int group) const
{
    const QVector<int> &indexes = GroupIndexes(group);
    QVector<Figures> out;
    out.reserve(indexes.size());
    QList<double> values;
    values.reserve(RecordsIn(segment));
    for (int channel : indexes) {
        values.clear();
        // Both segment bounds are included, and each group channel gets one Figures, in group
        // order.
        for (int r = segment.Start; r <= segment.End; ++r)
            values.append(m_Samples.Value(r, channel));
        out.append(GroupStatistics::Compute(values));
    }
    return out;
}

QStringList ReportData::ChannelRow(const QString &label, const Figures &f) const
{
    return {label,
            Number(f.Max),
            Number(f.Min),
            Number(f.Mean),
            Number(f.Max - f.Mean),
            Number(f.Mean - f.Min),
            Number(f.Max - f.Min),
            Number(f.Deviation)};
}

QStringList ReportData::Summary(const QVector<Figures> &channels, int group) const
{
    // Over the channels: the largest and smallest mean, the largest of the
    // largest values, the smallest of the smallest, and the mean of the
    // channel means (not of all values).
    QList<double> means, maxes, mins;
    for (const Figures &f : channels) {
        means << f.Mean;
        maxes << f.Max;
        mins << f.Min;
    }
    const GroupStatistics mean = GroupStatistics::Compute(means);
    const GroupStatistics largest = GroupStatistics::Compute(maxes);
    const GroupStatistics smallest = GroupStatistics::Compute(mins);
    const QStringList &labels = GroupLabels(group);
    const QString slash = QStringLiteral("/");
    // Example: channel means of 2, 4 and 6 give an overall of 4, and the largest mean lies 2 above
    // it, named by the label at group position 2.
    const double overall = mean.Mean;
    // The first five entries answer SummaryLeftLabels and the next five SummaryRightLabels, in
    // order. With no channels, the label/value entries become a bare slash before a zero.
    return {labels.value(mean.MinIndex) + slash + Number(mean.Min),
            labels.value(mean.MaxIndex) + slash + Number(mean.Max),
            labels.value(largest.MaxIndex) + slash + Number(largest.Max),
            labels.value(smallest.MinIndex) + slash + Number(smallest.Min),
            Number(overall),
            Number(largest.Max - overall),
            Number(mean.Max - overall),
            Number(overall - smallest.Min),
            Number(overall - mean.Min),
            QString()};
}

QStringList ReportData::SummaryLeftLabels(const QString &word)
{
    return {withWord(tr("最小平均%1及通道"), word), withWord(tr("最大平均%1及通道"), word), tr("最大的最大值及通道"),
            tr("最小的最小值及通道"), tr("全均值")};
}

QStringList ReportData::SummaryRightLabels()
{
    return {tr("最大的最大值与全均值之差"), tr("最大平均值与全均值之差"), tr("全均值与最小的最小值之差"),
            tr("全均值与最小平均值之差"), QString()};
}

QString ReportData::StartLine(const Segment &segment) const
{
    return segment.Remark + tr("    开始");
}

QString ReportData::EndLine(const Segment &segment) const
{
    return segment.Remark + tr("    结束");
}

QString ReportData::DataTitle()
{
    return tr("工作数据表");
}

QString ReportData::HorizontalTitle(const QString &word)
{
    return tr("%1横向分析表").arg(word);
}

QString ReportData::VerticalTitle(const QString &word)
{
    return tr("%1竖向分析表").arg(word);
}

QString ReportData::DataPageName()
{
    return tr("数据表");
}

QString ReportData::HorizontalPageName(const QString &word)
{
    return tr("%1横向表").arg(word);
}

QString ReportData::VerticalPageName(const QString &word)
{
    return tr("%1竖向表").arg(word);
}
