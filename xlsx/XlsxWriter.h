#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

#include "XlsxTypes.h"

class QIODevice;

namespace Xlsx {

// Builds one workbook in memory and writes it once with save(). Office Open
// XML content whatever the file name ends in (reports are saved as ".xls").
//
// Rows and columns count from 1 everywhere, image anchors included
// (column A is 1).
//
// Text is always written as a string cell: "=1+1", "0012" or "NULL" stay
// the text the caller gave; only writeNumber() makes a number cell.
// Sizes are in Excel's own units as a reader of the file sees them: column
// widths in characters of the default font (the <col width> value), row
// heights in points, images in pixels.
//
// Every operation returns false on failure and leaves the reason in
// errorString(). A failed write (a cell outside the sheet, text too long, a
// bad image, overlapping merges, no sheet to write to) marks the workbook
// incomplete, and save() then refuses to write it: a workbook with a cell
// missing is never reported as written. Refused sheet names and an unknown
// active sheet do not mark it, since nothing was written.
//
// One writer serves one workbook on one thread.
class Writer
{
    Q_DECLARE_TR_FUNCTIONS(Xlsx::Writer)

public:
    using FormatId = int;
    static constexpr FormatId NoFormat = 0;

    struct Options
    {
        // Rows go to a temporary file as soon as a later row is written, so
        // memory stays flat however many rows a sheet gets (and saving is
        // faster). Each sheet must then be written in row order: a write or
        // a row height for an earlier row fails. Column formats count only
        // for cells written after them, and a merged range over several rows
        // gets its text through mergeCells().
        bool constantMemory = false;
    };

    Writer();
    explicit Writer(const Options &options);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // The reason for the last failure.
    QString errorString() const { return m_error; }
    // True once a write has failed; save() refuses such a workbook.
    bool isIncomplete() const { return m_incomplete; }

    // Excel's rules for a sheet name: 1 to 31 characters, none of []:*?/\,
    // no apostrophe at either end.
    static bool checkSheetName(const QString &name, QString *error = nullptr);

    // Adds a sheet at the end; later writes go to it. Refuses a bad name and
    // a name the workbook has already (letter case ignored, as Excel does);
    // after a refusal there is no current sheet until the next addSheet.
    bool addSheet(const QString &name);
    bool hasSheet(const QString &name) const;
    QStringList sheetNames() const;
    QString currentSheet() const;
    // The sheet shown when the file is opened (by default the first).
    bool setActiveSheet(const QString &name);

    // A format id for this workbook; equal formats give the same id.
    FormatId format(const Format &format);

    // An empty text with a format makes a formatted empty cell; without one
    // it writes nothing. A text written without a format into the first cell
    // of a merged range keeps the range's format.
    bool writeString(int row, int column, const QString &text, FormatId format = NoFormat);
    bool writeString(int row, int column, const QString &text, const Format &f)
    {
        return writeString(row, column, text, format(f));
    }
    // Finite numbers only: NaN and infinities cannot be stored in a workbook.
    bool writeNumber(int row, int column, double value, FormatId format = NoFormat);
    bool writeNumber(int row, int column, double value, const Format &f)
    {
        return writeNumber(row, column, value, format(f));
    }

    // Merges the range, gives every cell of it the format and writes text
    // into its first cell. Ranges of one sheet may not overlap. A single cell
    // is written with the format, without a merge.
    bool mergeCells(const CellRange &range, FormatId format = NoFormat, const QString &text = QString());
    bool mergeCells(const CellRange &range, const Format &f, const QString &text = QString())
    {
        return mergeCells(range, format(f), text);
    }

    // Width in characters (0 to 255; 0 hides the columns). Width and column
    // format are kept apart: setting one keeps the other. A column format
    // applies to cells written without a format of their own.
    bool setColumnWidth(int firstColumn, int lastColumn, double width);
    bool setColumnFormat(int firstColumn, int lastColumn, FormatId format);
    bool setColumnFormat(int firstColumn, int lastColumn, const Format &f)
    {
        return setColumnFormat(firstColumn, lastColumn, format(f));
    }
    // Height in points (0 to 409).
    bool setRowHeight(int row, double height);

    // A PNG image with its top-left corner at the top-left corner of the
    // cell, shown at its pixel size times the scales. The resolution the
    // PNG declares does not change the size.
    bool insertImage(int row, int column, const QByteArray &png, double xScale = 1.0, double yScale = 1.0);
    // The same, stretched to exactly width x height pixels.
    bool insertImageSized(int row, int column, const QByteArray &png, int width, int height);

    // Writes the workbook to path. The file appears whole or not at all: it
    // is written beside the target under a temporary name and renamed over
    // it, and a failure removes the temporary file and leaves an existing
    // file at path untouched. After a successful save the writer takes no
    // more writes. A failure before the library's final write (missing or
    // unwritable folder) keeps the workbook, so another path may be tried.
    bool save(const QString &path);
    bool isSaved() const { return m_saved; }

    // Records every operation as it reaches the library, one JSON array per
    // line, so another program can rebuild the same workbook (used by the
    // report benchmark). Off unless a device is given; give it before the
    // first sheet or format, and keep it open until save() or destruction.
    // Lines, with rows and columns counted from 0 and sizes as handed to the
    // library (texts as the caller gave them):
    //   ["workbook", {"constant_memory": bool}]
    //   ["format", id, {xlsxwriter format properties}]
    //   ["sheet", name]
    //   ["string", row, col, format, text]      format 0 is none
    //   ["number", row, col, format, value]
    //   ["merge", first_row, first_col, last_row, last_col, format, text]
    //   ["column", first_col, last_col, width, format]
    //   ["row", row, height]
    //   ["image", row, col, x_scale, y_scale, base64 png]
    //   ["activate", name]
    //   ["close"]
    void setDump(QIODevice *device);

    // The width value handed to libxlsxwriter so that the file carries the
    // given width (the library adds the default font's cell padding).
    static double libraryColumnWidth(double width);

private:
    struct Sheet;
    struct Impl;

    bool fail(const QString &message, bool incomplete = true);
    Sheet *writable(int row, int column);
    bool applyColumns(Sheet *sheet, int firstColumn, int lastColumn);
    bool insertImageScaled(int row, int column, const QByteArray &png, double xScale, double yScale,
                           double dpiX, double dpiY);
    void dumpLine(const QByteArray &line);

    std::unique_ptr<Impl> d;
    QString m_error;
    bool m_incomplete = false;
    bool m_saved = false;
    QIODevice *m_dump = nullptr;
};

} // namespace Xlsx
