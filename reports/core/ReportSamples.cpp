/*
 * Parses a stored comma-separated value text, field by field, into the compact sample buffer.
 */
#include "ReportSamples.h"

#include <QStringRef>

bool ReportSamples::ParseValues(const QString &text, int fieldCount, const QVector<bool> &keep, double *out)
{
    if (FieldCount(text) != fieldCount)
        return false;
    int from = 0;
    int kept = 0;
    for (int field = 0; field < fieldCount; ++field) {
        int to = text.indexOf(QLatin1Char(','), from);
        if (to < 0)
            to = text.size();
        // Kept fields are packed: with keep [true,false,true], fields 0 and 2 go to out[0] and
        // out[1].
        if (keep.isEmpty() || keep.value(field)) {
            bool ok = false;
            const double v = QStringRef(&text, from, to - from).toDouble(&ok);
            out[kept++] = ok ? v : 0.0;
        }
        from = to + 1;
    }
    return true;
}
