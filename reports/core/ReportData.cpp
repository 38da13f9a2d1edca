#include "ReportData.h"

#include <QDebug>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

const QString kTimeText = QStringLiteral("MM-dd hh:mm:ss.zzz");
const QString kSegmentTimeText = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const double kNaN = std::numeric_limits<double>::quiet_NaN();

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
    QString out = text;
    return out.replace(QLatin1String("%1"), word);
}

} // namespace

void ReportData::SplitGroups(const Tool::Struct_Parameters &project)
{
    Project = project;
    const QStringList &units = project.DisplayUnit;
    const QStringList &labels = project.Channel;
    const QStringList pair = Tool::getUnitPair(units);
    Unit1 = pair.value(0);
    Unit2 = pair.value(1);
    Type1 = Tool::getUnitType(Unit1);
    Type2 = Tool::getUnitType(Unit2);
    Channels1.clear();
    Channels2.clear();
    Group1.clear();
    Group2.clear();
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
    m_Samples = ReportSamples(channels);
    m_Samples.Reserve(samples.size());
    QVector<double> values(channels);
    int wrongCount = 0;
    int badTime = 0;
    for (const Tool::Struct_ParametersData &s : samples) {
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
            values[i] = ok ? v : 0.0;
        }
        m_Samples.Append(s.time, values.constData());
    }
    logLeftOut(wrongCount, badTime, channels);
}

void ReportData::SplitData(const Tool::Struct_Parameters &project, const ReportSamples &samples)
{
    SplitGroups(project);
    if (samples.Channels() == project.Channel.size()) {
        m_Samples = samples;
    } else {
        m_Samples = ReportSamples(project.Channel.size());
        logLeftOut(samples.Count(), 0, project.Channel.size());
    }
}

void ReportData::SetPages(const QList<bool> &flags)
{
    Pages = flags.mid(0, 5);
    PageNames.clear();
    for (int i = 0; i < Pages.size(); ++i) {
        if (!Pages.at(i))
            continue;
        switch (i) {
        case 0: PageNames << DataPageName(); break;
        case 1: PageNames << HorizontalPageName(Type1); break;
        case 2: PageNames << VerticalPageName(Type1); break;
        case 3: PageNames << HorizontalPageName(Type2); break;
        default: PageNames << VerticalPageName(Type2); break;
        }
    }
}

void ReportData::SetSegments(const QList<QDateTime> &starts, const QList<QDateTime> &ends, const QStringList &remarks)
{
    Segments.clear();
    const int m = std::min(starts.size(), ends.size());
    const int n = m_Samples.Count();
    QList<int> startIndexes;
    QList<int> endIndexes;
    int c = 0;
    for (int k = 0; k < m; ++k) {
        int j = c;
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
    while (startIndexes.size() < m)
        startIndexes.append(n - 1);
    while (endIndexes.size() < m)
        endIndexes.append(n - 1);
    for (int k = 0; k < m; ++k) {
        Segment s;
        s.Start = startIndexes.at(k);
        s.End = endIndexes.at(k);
        s.Remark = remarks.value(k);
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
    return QString::number(value, 'f', Precision);
}

QStringList ReportData::ChannelHeaders() const
{
    QStringList out;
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
    Figures f;
    double max = -DBL_MAX;
    double min = DBL_MAX;
    bool maxFound = false;
    bool minFound = false;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double x = values[indexes ? indexes[i] : i];
        sum += x;
        if (x > max) {
            max = x;
            f.MaxChannel = i;
            maxFound = true;
        }
        if (x < min) {
            min = x;
            f.MinChannel = i;
            minFound = true;
        }
    }
    f.Max = maxFound ? max : kNaN;
    f.Min = minFound ? min : kNaN;
    f.Mean = sum / count;
    double squares = 0;
    for (int i = 0; i < count; ++i) {
        const double d = values[indexes ? indexes[i] : i] - f.Mean;
        squares += d * d;
    }
    f.Deviation = std::sqrt(squares / count);
    return f;
}

QStringList ReportData::HorizontalHeaders(const QString &word)
{
    return {tr("时间"),           withWord(tr("最大%1"), word), withWord(tr("最大%1通道"), word), withWord(tr("最小%1"), word),
            withWord(tr("最小%1通道"), word), withWord(tr("平均%1"), word), tr("最大-平均"),          tr("平均-最小"),
            tr("最大-最小"),       tr("标准偏差")};
}

QStringList ReportData::HorizontalRow(int record, int group) const
{
    const QVector<int> &indexes = GroupIndexes(group);
    const QStringList &labels = GroupLabels(group);
    const Figures f = RowFigures(m_Samples.Values(record), indexes.size(), indexes.constData());
    return {TimeText(record),
            Number(f.Max),
            labels.value(f.MaxChannel),
            Number(f.Min),
            labels.value(f.MinChannel),
            Number(f.Mean),
            Number(f.Max - f.Mean),
            Number(f.Mean - f.Min),
            Number(f.Max - f.Min),
            Number(f.Deviation)};
}

QStringList ReportData::VerticalHeaders(const QString &word)
{
    return {tr("通道"),      withWord(tr("最大%1"), word), withWord(tr("最小%1"), word), withWord(tr("平均%1"), word),
            tr("最大-平均"), tr("平均-最小"),        tr("最大-最小"),        tr("标准偏差")};
}

QVector<ReportData::Figures> ReportData::ChannelFigures(const Segment &segment, int group) const
{
    const QVector<int> &indexes = GroupIndexes(group);
    const int g = indexes.size();
    QVector<Figures> out(g);
    QVector<double> sum(g, 0.0);
    QVector<double> max(g, -DBL_MAX);
    QVector<double> min(g, DBL_MAX);
    QVector<bool> maxFound(g, false);
    QVector<bool> minFound(g, false);
    const int n = RecordsIn(segment);
    for (int r = segment.Start; r <= segment.End; ++r) {
        const double *v = m_Samples.Values(r);
        for (int p = 0; p < g; ++p) {
            const double x = v[indexes.at(p)];
            sum[p] += x;
            if (x > max[p]) {
                max[p] = x;
                maxFound[p] = true;
            }
            if (x < min[p]) {
                min[p] = x;
                minFound[p] = true;
            }
        }
    }
    for (int p = 0; p < g; ++p) {
        out[p].Max = maxFound[p] ? max[p] : kNaN;
        out[p].Min = minFound[p] ? min[p] : kNaN;
        out[p].Mean = sum[p] / n;
    }
    QVector<double> squares(g, 0.0);
    for (int r = segment.Start; r <= segment.End; ++r) {
        const double *v = m_Samples.Values(r);
        for (int p = 0; p < g; ++p) {
            const double d = v[indexes.at(p)] - out[p].Mean;
            squares[p] += d * d;
        }
    }
    for (int p = 0; p < g; ++p)
        out[p].Deviation = std::sqrt(squares[p] / n);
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
    const QStringList &labels = GroupLabels(group);
    double maxMean = -DBL_MAX, minMean = DBL_MAX, maxMax = -DBL_MAX, minMin = DBL_MAX;
    int maxMeanAt = 0, minMeanAt = 0, maxMaxAt = 0, minMinAt = 0;
    bool maxMeanFound = false, minMeanFound = false, maxMaxFound = false, minMinFound = false;
    double meanSum = 0;
    for (int i = 0; i < channels.size(); ++i) {
        const Figures &f = channels.at(i);
        meanSum += f.Mean;
        if (f.Mean > maxMean) {
            maxMean = f.Mean;
            maxMeanAt = i;
            maxMeanFound = true;
        }
        if (f.Mean < minMean) {
            minMean = f.Mean;
            minMeanAt = i;
            minMeanFound = true;
        }
        if (f.Max > maxMax) {
            maxMax = f.Max;
            maxMaxAt = i;
            maxMaxFound = true;
        }
        if (f.Min < minMin) {
            minMin = f.Min;
            minMinAt = i;
            minMinFound = true;
        }
    }
    if (!maxMeanFound)
        maxMean = kNaN;
    if (!minMeanFound)
        minMean = kNaN;
    if (!maxMaxFound)
        maxMax = kNaN;
    if (!minMinFound)
        minMin = kNaN;
    const double overall = meanSum / channels.size();
    const QString slash = QStringLiteral("/");
    return {labels.value(minMeanAt) + slash + Number(minMean),
            labels.value(maxMeanAt) + slash + Number(maxMean),
            labels.value(maxMaxAt) + slash + Number(maxMax),
            labels.value(minMinAt) + slash + Number(minMin),
            Number(overall),
            Number(maxMax - overall),
            Number(maxMean - overall),
            Number(overall - minMin),
            Number(overall - minMean),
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
