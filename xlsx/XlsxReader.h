#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include "XlsxTypes.h"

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
    QVector<CellRange> merges() const { return m_merges; }

private:
    friend class Reader;
    QString m_name;
    QHash<quint64, QString> m_cells;
    QVector<CellRange> m_merges;
    int m_maxRow = 0;
    int m_maxColumn = 0;
};

// Reads Office Open XML workbooks (".xlsx", or ".xls" files that hold the
// same content). Opens the file read-only and never changes it. Every
// failure (not a workbook, a damaged or truncated file, a missing sheet)
// returns false with the reason in errorString().
class Reader
{
    Q_DECLARE_TR_FUNCTIONS(Xlsx::Reader)

public:
    Reader();
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    bool open(const QString &path);
    void close();
    bool isOpen() const { return m_zip != nullptr; }
    QString errorString() const { return m_error; }

    // Sheet names in workbook order.
    QStringList sheetNames() const;
    // The sheet shown when the workbook is opened.
    QString activeSheetName() const;

    bool readSheet(const QString &name, Sheet *sheet);
    bool readActiveSheet(Sheet *sheet) { return readSheet(activeSheetName(), sheet); }

    // The text of a stored number value: the shortest form that reads back
    // to the same double; the stored text itself when it is no number.
    static QString numberText(const QString &stored);

private:
    struct SheetEntry
    {
        QString name;
        QString part; // path inside the package
    };

    bool fail(const QString &message);
    bool readEntry(const QString &part, QByteArray *data, bool required);
    bool loadWorkbook();
    bool loadSharedStrings(const QString &part);
    bool parseSheet(const QByteArray &xml, Sheet *sheet);

    void *m_zip = nullptr; // zip_t
    QString m_path;
    QString m_error;
    QVector<SheetEntry> m_sheets;
    int m_active = 0;
    QStringList m_sharedStrings;
};

} // namespace Xlsx
