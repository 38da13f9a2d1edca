#pragma once

#include <QDateTime>
#include <QList>

// One sample of an online run as it travels from the acquisition worker to
// the display tick and the CSV writer.
struct Struct_OnLineData
{
    // Local time of the scan that produced the values: taken just before the
    // collectors were asked for it (also when the scan came out of a recovery).
    QDateTime Time;
    // One list per project, in project order: the project's scaled values in
    // the order of the run's channel list.
    QList<QList<double>> Data;
};
