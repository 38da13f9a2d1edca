#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QString>

#include "Tool.h"

// The plain export of a project's stored samples: one sheet with a header
// block of the project and its collectors, a column header in row 9 and one
// row per sample from row 10, values as numbers shown with the system's
// decimals. Samples are read from the store in time order and written row
// by row, so a project of any length is exported without holding it.
class SimpleExportWorkbook
{
    Q_DECLARE_TR_FUNCTIONS(SimpleExportWorkbook)

public:
    struct Options
    {
        Tool::Struct_Parameters Project;
        QList<bool> ChannelChecked; // one flag per channel label: which get a column
        int DataAccuracy = 2;
        bool Range = false;         // only samples from From to To, both included
        QDateTime From;
        QDateTime To;
        QString Path;
    };

    // Writes the workbook from the samples on the given connection (the
    // default one when empty). False with error set when the samples cannot
    // be read or the file cannot be written; no file is left then.
    static bool Write(const Options &options, QString *error, const QString &connectionName = QString());
    // "0." followed by one "0" per decimal ("0." for none).
    static QString NumberFormat(int decimals);
};
