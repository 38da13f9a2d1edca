#include "GroupStatistics.h"

#include <cmath>

GroupStatistics GroupStatistics::Compute(const QList<double> &values)
{
    GroupStatistics out;
    const int n = values.size();
    if (n == 0)
        return out;
    out.Count = n;
    // Both extremes start from the first value: for numbers the same as
    // starting from the widest doubles, and a first value that is no number
    // stays named, as the live view has always shown it.
    out.Max = out.Min = values.first();
    out.MaxIndex = out.MinIndex = 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    out.Mean = sum / n;
    double squares = 0;
    for (int k = 0; k < n; ++k) {
        const double v = values.at(k);
        if (v > out.Max) {
            out.Max = v;
            out.MaxIndex = k;
        }
        if (v < out.Min) {
            out.Min = v;
            out.MinIndex = k;
        }
        squares += (v - out.Mean) * (v - out.Mean);
    }
    out.Deviation = std::sqrt(squares / n);
    return out;
}
