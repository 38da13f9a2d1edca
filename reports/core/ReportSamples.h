#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

// The samples of one report, held compactly: a time and one number per
// channel for each sample, in time order. A report of months of samples
// keeps only the rows it writes, so numbers rather than stored texts.
// Copies share their buffers until one of them changes.
class ReportSamples
{
public:
    explicit ReportSamples(int channels = 0) : m_Channels(channels < 0 ? 0 : channels) {}

    int Channels() const { return m_Channels; }
    int Count() const { return m_Times.size(); }
    bool IsEmpty() const { return m_Times.isEmpty(); }

    void Reserve(int samples)
    {
        m_Times.reserve(samples);
        m_Values.reserve(samples * m_Channels);
    }
    // values: Channels() numbers.
    void Append(const QDateTime &time, const double *values)
    {
        m_Times.append(time);
        for (int i = 0; i < m_Channels; ++i)
            m_Values.append(values[i]);
    }
    void Clear()
    {
        m_Times.clear();
        m_Values.clear();
    }

    const QDateTime &Time(int sample) const { return m_Times.at(sample); }
    const double *Values(int sample) const { return m_Values.constData() + qsizetype(sample) * m_Channels; }
    double Value(int sample, int channel) const { return m_Values.at(sample * m_Channels + channel); }

    // Reads a stored value text ("25.1000000000,24.9000000000") into
    // Channels() numbers, keeping the channels whose flag is true (all when
    // keep is empty); a text that is no number gives 0, as everywhere in the
    // reports. False, with nothing written, when the text does not hold
    // exactly fieldCount values.
    static bool ParseValues(const QString &text, int fieldCount, const QVector<bool> &keep, double *out);
    // Number of values in a stored value text.
    static int FieldCount(const QString &text) { return text.count(QLatin1Char(',')) + 1; }

private:
    int m_Channels = 0;
    QVector<QDateTime> m_Times;
    QVector<double> m_Values;
};
