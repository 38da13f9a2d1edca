#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "XlsxTypes.h"

class QXmlStreamReader;

namespace Xlsx {

// The cells of one worksheet, each as the text it holds: strings as they
// are (rich-text runs joined), numbers as the text of their value in the
// shortest form that reads back to the same value ("0.1", "12", "1e-05"),
// booleans as "TRUE" or "FALSE", error cells as their code ("#N/A"), a
// formula as its stored result.
class Sheet
{
public:
    QString name() const { return m_name; }
    // Empty for a cell that holds nothing (rows and columns from 1).
    QString cell(int row, int column) const;
    // The same by name: cell("A2").
    QString cell(const QString &name) const;
    // The last row and column that hold a non-empty cell; 0 for an empty sheet.
    int maxRow() const { return m_maxRow; }
    int maxColumn() const { return m_maxColumn; }
    // Merged ranges; a read limited to a window of cells keeps none.
    QVector<CellRange> merges() const { return m_merges; }

private:
    friend class Reader;
    QString m_name;
    void put(int row, int column, const QString &text);
    QHash<quint64, QString> m_cells;
    QVector<CellRange> m_merges;
    int m_maxRow = 0;
    int m_maxColumn = 0;
};

// Reads Office Open XML workbooks (".xlsx", or ".xls" files that hold the
// same content). Opens the file read-only and never changes it. Every
// failure (not a workbook, a damaged or truncated file, a missing sheet, a
// package beyond the limits) returns false with the reason in errorString().
//
// Parts are unpacked and parsed as a stream, never held whole, and every
// part a read uses is read to its end, so that damage anywhere in it (a
// check sum that fails, rows out of order, broken XML) refuses the read. A
// sheet read limited to a window of cells keeps only the cells inside it and
// the shared strings those cells use; with a read limit set, which bounds
// what is read, the work and memory of a read stay small whatever the file
// holds.
class Reader
{
    Q_DECLARE_TR_FUNCTIONS(Xlsx::Reader)

public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The most bytes, unpacked, that open() and the reads after it may take
    // from the package together; 0 (the default) sets no limit beyond the
    // size of each part. Set before open(); open() starts the count anew.
    void setReadLimit(qint64 bytes) { m_readLimit = bytes; }
    qint64 bytesRead() const { return m_bytesRead; }

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }

    // Sheet names in workbook order.
    QStringList sheetNames() const;
    // The sheet shown when the workbook is opened.
    QString activeSheetName() const;

    // Reads the cells of a sheet; with a valid window keeps only the cells
    // inside it, the whole sheet being read all the same (rows of a sheet
    // must come in ascending order, as every writer stores them, and a row
    // out of order is refused as damage, inside the window or past it).
    bool readSheet(const QString &name, Sheet *sheet, const CellRange &window = CellRange());
    bool readActiveSheet(Sheet *sheet, const CellRange &window = CellRange())
    {
        return readSheet(activeSheetName(), sheet, window);
    }

    // The text of a stored number value: the shortest form that reads back
    // to the same double; the stored text itself when it is no number.
    static QString numberText(const QString &stored);

private:
    struct SheetEntry
    {
        QString name;
        QString part; // path inside the package
    };

    // What a parser made of a part: failed (m_error set) or read to its end.
    enum class Parsed { Failed, Whole };
    using PartParser = std::function<Parsed(QXmlStreamReader &)>;

    bool fail(const QString &message);
    // Streams one part through `parse`. A missing part that is not required
    // parses as an empty document. A part parsed whole has its check sum
    // verified.
    bool parsePart(const QString &part, bool required, const PartParser &parse);
    bool loadWorkbook();
    Parsed parseSheet(QXmlStreamReader &xml, const CellRange &window, Sheet *sheet,
                      QHash<quint64, int> *sharedCells);
    // Fills the cells that refer to shared strings, keeping only the strings
    // they use.
    bool resolveSharedStrings(const QHash<quint64, int> &sharedCells, Sheet *sheet);

    void *m_zip = nullptr; // zip_t
    QString m_path;
    QString m_error;
    QVector<SheetEntry> m_sheets;
    int m_active = 0;
    QString m_sharedStringsPart;
    qint64 m_readLimit = 0;
    qint64 m_bytesRead = 0;
};

} // namespace Xlsx
