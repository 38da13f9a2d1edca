#pragma once

#include "Struct_OnLineData.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// The CSV files of an online run: one file per project and calendar day in
// one folder, named "<project>-yyyy-MM-dd.csv", first line "Time,<label>(<unit>),..."
// and one line per sample. Rows reach the files in batches; each row lands
// in the file of its own date, whatever days a batch spans.
//
// Nothing is lost or mixed up:
// - a file that already exists with the same header is appended to; one
//   with another header (an older run with other channels) is never touched:
//   the project gets a new unique name ("<project>-yyyy-MM-dd(2).csv");
// - rows whose file cannot be opened or written are kept and tried again
//   with the next batch; a batch cut short (a full disk) is taken back to
//   the file's size before it, so no line is ever repeated or cut off;
// - the project name is made safe for a file name, so a file always stays
//   inside the folder, and short enough for the file system's 255 bytes;
//   two projects never share a file.
//
// Not thread-safe: one batch at a time (the run has one writer thread at a time).
class OnLineCsvWriter
{
public:
    // folder: where the files go (created when missing); columns: per
    // project, the column titles after "Time".
    void Setup(const QString &folder, const QStringList &projectNames, const QList<QStringList> &columns);

    // A project name turned into a file-name part: path separators, the
    // characters no file system takes (\ / : * ? " < > |), control characters
    // and a leading dot are replaced by "_"; empty gives "_". A long name is
    // cut (whole characters) so that the part, "-yyyy-MM-dd" and "(999).csv"
    // stay within 255 bytes.
    static QString SafeFileName(const QString &name);

    // Creates the folder and the files of `day` with their header (a file of
    // the same name and header is kept). False with the reasons when a
    // folder or file cannot be made.
    bool CreateFiles(const QDate &day, QString &error);

    // Appends the samples (oldest first) with `decimals` decimals. Rows
    // that could not be written stay queued for the next call; false then,
    // with the reason.
    bool Write(const QList<Struct_OnLineData> &samples, int decimals, QString &error);

    // Rows waiting for a file that could not be opened.
    int PendingRows() const;

    // The file that holds (or will hold) a project's rows of a day; empty
    // until the file has been resolved by CreateFiles or Write.
    QString FileOf(int project, const QDate &day) const;

    QString HeaderLine(int project) const;

private:
    struct Row
    {
        QDateTime time;
        QList<double> values;
    };

    QString resolve(int project, const QDate &day, QString &error);
    bool appendRows(const QString &path, const QList<Row> &rows, int decimals, QString &error);

    QString m_Folder;
    QStringList m_Names;
    QStringList m_Headers;
    QHash<QString, QString> m_Paths;  // "<project>|yyyy-MM-dd" -> file
    QList<QList<Row>> m_Retry;        // per project, rows not yet written
};
