#pragma once

#include <QList>

// The statistics that the live statistics view and the verification reports
// show for a list of values: those of the channels of one unit group in one
// sample, or those of one channel over the samples of a time segment.
//
// Largest and smallest value with the position where each first occurs
// (strict comparisons: among equal extremes the first position is named),
// the mean, the population standard deviation (divisor n, not n - 1) and
// the three spreads. Plain arithmetic on doubles, no rounding: the caller
// formats with its number of decimals.
struct GroupStatistics
{
    int Count = 0;
    double Max = 0;
    double Min = 0;
    double Mean = 0;
    double Deviation = 0;
    int MaxIndex = -1; // position in the values; -1 for no values
    int MinIndex = -1;

    double MaxMinusMin() const { return Max - Min; }
    double MaxMinusMean() const { return Max - Mean; }
    double MeanMinusMin() const { return Mean - Min; }

    // The statistics of the values in their order. No values: Count 0,
    // figures 0 and positions -1.
    static GroupStatistics Compute(const QList<double> &values);
};
