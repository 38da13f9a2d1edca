/*
 * Converts between row and column numbers and A1-style cell names, parses and prints cell ranges,
 * and compares and hashes cell formats. The name functions check against MaxRows and MaxColumns,
 * so every name they produce or accept lies inside the sheet. CellRange::toString and
 * CellRange::fromString build on cellName and parseCellName. An out-of-range input gives an empty
 * string, a false return or a default, invalid CellRange.
 */
#include "XlsxTypes.h"

namespace Xlsx {

QString columnName(int column)
{
    if (column < 1 || column > MaxColumns)
        return QString();
    QString name;
    // Bijective base 26, where no digit stands for zero. For 28: (27 % 26) = 1 gives 'B' and
    // column becomes 1; then 0 gives 'A' and column becomes 0, so the result is "AB".
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

QString cellName(int row, int column)
{
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return QString();
    return columnName(column) + QString::number(row);
}

bool parseCellName(const QString &name, int *row, int *column)
{
    int i = 0;
    const int n = name.size();
    if (i < n && name.at(i) == QLatin1Char('$'))
        ++i;
    qint64 col = 0;
    const int letters = i;
    // Only ASCII letters count. Checking the running value after each letter keeps the qint64
    // small and rejects "XFE" and longer names early.
    while (i < n && name.at(i).isLetter() && name.at(i).unicode() < 128) {
        col = col * 26 + (name.at(i).toUpper().unicode() - 'A' + 1);
        if (col > MaxColumns)
            return false;
        ++i;
    }
    if (i == letters)
        return false;
    if (i < n && name.at(i) == QLatin1Char('$'))
        ++i;
    qint64 r = 0;
    const int digits = i;
    while (i < n && name.at(i).isDigit() && name.at(i).unicode() < 128) {
        r = r * 10 + (name.at(i).unicode() - '0');
        if (r > MaxRows)
            return false;
        ++i;
    }
    // Needs at least one letter, at least one digit and nothing after them. Leading zeros pass
    // ("A01" is row 1), but row 0 ("A0") is refused.
    if (i == digits || i != n || r < 1)
        return false;
    if (row)
        *row = int(r);
    if (column)
        *column = int(col);
    return true;
}

bool CellRange::isValid() const
{
    return firstRow >= 1 && firstColumn >= 1 && lastRow <= MaxRows && lastColumn <= MaxColumns
           && firstRow <= lastRow && firstColumn <= lastColumn;
}

bool CellRange::intersects(const CellRange &o) const
{
    // Closed intervals: ranges that share only an edge cell still intersect.
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
           && o.firstColumn <= lastColumn;
}

QString CellRange::toString() const
{
    if (!isValid())
        return QString();
    const QString first = cellName(firstRow, firstColumn);
    return isSingleCell() ? first : first + QLatin1Char(':') + cellName(lastRow, lastColumn);
}

CellRange CellRange::fromString(const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    CellRange r;
    // A single cell needs no isValid() check, because parseCellName has already bounded it.
    if (colon < 0) {
        if (!parseCellName(text, &r.firstRow, &r.firstColumn))
            return CellRange();
        r.lastRow = r.firstRow;
        r.lastColumn = r.firstColumn;
        return r;
    }
    if (!parseCellName(text.left(colon), &r.firstRow, &r.firstColumn)
        || !parseCellName(text.mid(colon + 1), &r.lastRow, &r.lastColumn))
        return CellRange();
    // A reversed range such as "B2:A1" parses, but it fails isValid and comes back as the default,
    // invalid range.
    return r.isValid() ? r : CellRange();
}

bool Format::operator==(const Format &o) const
{
    return fontName == o.fontName && fontSize == o.fontSize && bold == o.bold && italic == o.italic
           && fontColor == o.fontColor && fillColor == o.fillColor && border == o.border
           && horizontal == o.horizontal && vertical == o.vertical && wrap == o.wrap
           && numberFormat == o.numberFormat;
}

uint qHash(const Format &f, uint seed)
{
    QtPrivate::QHashCombine hash;
    seed = hash(seed, f.fontName);
    seed = hash(seed, f.fontSize);
    // Packs the three flags into distinct bits so that each combination hashes apart. Below,
    // border goes at bit 8, horizontal (eight values) in bits 4 to 7 and vertical (five values) in
    // bits 0 to 3, so the fields do not collide.
    seed = hash(seed, (int(f.bold) << 1) | int(f.italic) | (int(f.wrap) << 2));
    seed = hash(seed, f.fontColor);
    seed = hash(seed, f.fillColor);
    seed = hash(seed, (int(f.border) << 8) | (int(f.horizontal) << 4) | int(f.vertical));
    seed = hash(seed, f.numberFormat);
    return seed;
}

} // namespace Xlsx
