#pragma once

#include <QHashFunctions>
#include <QString>

// Plain values shared by the workbook writer and reader. Rows and columns
// count from 1 (row 1, column A = 1), as a person reads a sheet; Excel's
// limits are 1,048,576 rows and 16,384 columns.
namespace Xlsx {

constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

// "A" for 1, "Z" for 26, "AA" for 27; empty outside 1..MaxColumns.
QString columnName(int column);
// "B3" for row 3, column 2; empty when out of range.
QString cellName(int row, int column);
// Parses "B3" (also "$B$3", any letter case) into row and column; false for
// anything else or a cell outside the sheet.
bool parseCellName(const QString &name, int *row, int *column);

struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    CellRange() = default;
    CellRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
        : firstRow(firstRow), firstColumn(firstColumn), lastRow(lastRow), lastColumn(lastColumn)
    {
    }

    // Inside the sheet and first <= last in both directions.
    bool isValid() const;
    bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
    bool intersects(const CellRange &other) const;
    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    // "A1:P1" ("A1" for a single cell).
    QString toString() const;
    // Parses "A1:P1" or "A1"; an invalid range when the text is not one.
    static CellRange fromString(const QString &text);

    bool operator==(const CellRange &o) const
    {
        return firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow
               && lastColumn == o.lastColumn;
    }
    bool operator!=(const CellRange &o) const { return !(*this == o); }
};

// The look of a cell. A default-constructed Format is Excel's default
// (Calibri 11, general alignment, no fill, no border, number format General).
struct Format
{
    enum class HAlign { General, Left, Center, Right, Fill, Justify, CenterAcross, Distributed };
    enum class VAlign { Bottom, Top, Center, Justify, Distributed };
    enum class Border { None, Thin, Medium, Dashed, Dotted, Thick, Double, Hair };
    static constexpr quint32 NoColor = 0xFFFFFFFFu;

    QString fontName;             // empty: the workbook's default font
    double fontSize = 0;          // points; 0: the default size
    bool bold = false;
    bool italic = false;
    quint32 fontColor = NoColor;  // 0xRRGGBB
    quint32 fillColor = NoColor;  // solid fill, 0xRRGGBB
    Border border = Border::None; // all four sides
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    bool wrap = false;
    QString numberFormat;         // Excel format code such as "0.00"; empty: General

    bool operator==(const Format &o) const;
    bool operator!=(const Format &o) const { return !(*this == o); }
};

uint qHash(const Format &format, uint seed = 0);

} // namespace Xlsx
