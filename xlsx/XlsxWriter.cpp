/*
 * Builds an .xlsx workbook through libxlsxwriter. The library workbook is created at construction
 * under a placeholder file name. addSheet makes a new sheet current, and every write, merge,
 * column and row call goes to that sheet after writable() has checked the workbook state and the
 * cell. format() turns each distinct Format into a small integer id that indexes the library
 * formats, and per-sheet bookkeeping (column settings, merged ranges, merge anchors) lives in
 * Writer::Sheet. When a dump device is set, each successful call also appends one JSON array line
 * to it. save() writes once to a temporary file beside the target, renames it into place, and then
 * refuses all later writes.
 */
#include "XlsxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QMap>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Xlsx {

namespace {

// libxlsxwriter measures columns with the default font (Calibri 11): a digit
// is 7 pixels wide and every column carries 5 pixels of padding, which it
// adds to the width it is given before storing it.
constexpr int DigitPixels = 7;
constexpr int PaddingPixels = 5;
constexpr double DefaultColumnWidth = LXW_DEF_COL_WIDTH;
constexpr double MaxColumnWidth = 255;
constexpr double MaxRowHeight = 409;

quint64 cellKey(int row, int column)
{
    // Row in the high 32 bits and column in the low 32: row 3, column 2 gives 0x0000000300000002.
    return (quint64(quint32(row)) << 32) | quint32(column);
}

QByteArray jsonString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (const char ch : utf8) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
    return out;
}

QByteArray jsonNumber(double v)
{
    // Shortest text that reads back to the same double, so 0.1 prints as "0.1" rather than
    // 0.10000000000000001.
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

QByteArray colorText(quint32 rgb)
{
    char buf[16];
    // Masks to 24 bits and emits a quoted JSON string: 0xFF0000 gives "#FF0000" with the quotes.
    std::snprintf(buf, sizeof buf, "\"#%06X\"", rgb & 0xFFFFFFu);
    return QByteArray(buf);
}

// Excel decodes _xHHHH_ in cell text as the character U+HHHH; the library
// writes control characters that way but leaves such a sequence typed by a
// user as it is, which Excel would then turn into another character. Its
// leading underscore is written as _x005F_ so the text reads back unchanged.
QString escapeUnderscoreCodes(const QString &text)
{
    int at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    auto isHex = [](QChar c) {
        const ushort u = c.unicode();
        return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
    };
    QString out;
    int from = 0;
    bool escaped = false;
    for (; at >= 0; at = text.indexOf(QLatin1String("_x"), at + 1)) {
        // A code needs seven characters, "_x", four hex digits and "_". Anything shorter or
        // differently shaped is left alone.
        if (at + 7 > text.size() || text.at(at + 6) != QLatin1Char('_'))
            continue;
        if (!isHex(text.at(at + 2)) || !isHex(text.at(at + 3)) || !isHex(text.at(at + 4)) || !isHex(text.at(at + 5)))
            continue;
        // Copies the text up to the match and then "_x005F". from stays at the match, so the
        // original "_x0041_" follows: "a_x0041_b" becomes "a_x005F_x0041_b".
        out += text.midRef(from, at - from);
        out += QLatin1String("_x005F");
        from = at;
        escaped = true;
    }
    // Returns the input itself when "_x" occurs but never as a full code.
    if (!escaped)
        return text;
    out += text.midRef(from);
    return out;
}

struct PngInfo
{
    int width = 0;
    int height = 0;
    double dpiX = 96;
    double dpiY = 96;
};

quint32 bigEndian32(const uchar *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Pixel size and the resolution that libxlsxwriter takes from the pHYs
// chunk; it shrinks or grows the picture by 96 / dpi, which we undo so the
// caller's pixel size is what the sheet shows.
bool readPngInfo(const QByteArray &png, PngInfo *info)
{
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes is the eight-byte signature plus one IHDR chunk (12 bytes of framing and 13 of
    // data), the least a PNG can be.
    if (png.size() < 33 || std::memcmp(png.constData(), signature, 8) != 0)
        return false;
    const uchar *p = reinterpret_cast<const uchar *>(png.constData());
    const int size = png.size();
    int pos = 8;
    bool haveHeader = false;
    // Each chunk is a 4-byte length, a 4-byte type, the data and a 4-byte check sum, which is why
    // the next chunk starts 12 + length bytes on. Walking stops at a chunk that would run past the
    // buffer.
    while (pos + 8 <= size) {
        const quint32 length = bigEndian32(p + pos);
        const QByteArray type(reinterpret_cast<const char *>(p + pos + 4), 4);
        if (length > quint32(size - pos - 12))
            break;
        const uchar *data = p + pos + 8;
        if (type == "IHDR" && length >= 8) {
            info->width = int(bigEndian32(data));
            info->height = int(bigEndian32(data + 4));
            haveHeader = true;
        } else if (type == "pHYs" && length >= 9) {
            const quint32 x = bigEndian32(data);
            const quint32 y = bigEndian32(data + 4);
            // Unit 1 means pixels per metre. Multiplying by 0.0254 gives dots per inch, so 3780
            // becomes about 96.
            if (data[8] == 1 && x > 0 && y > 0) {
                info->dpiX = x * 0.0254;
                info->dpiY = y * 0.0254;
            }
        } else if (type == "IEND") {
            break;
        }
        pos += 12 + int(length);
    }
    return haveHeader && info->width > 0 && info->height > 0;
}

// Property values for the dump lines, in the names libxlsxwriter's Python counterpart uses.
// format() never asks for General or Bottom, so the nullptr results are not used there.
const char *pythonAlign(Format::HAlign a)
{
    switch (a) {
    case Format::HAlign::General: return nullptr;
    case Format::HAlign::Left: return "left";
    case Format::HAlign::Center: return "center";
    case Format::HAlign::Right: return "right";
    case Format::HAlign::Fill: return "fill";
    case Format::HAlign::Justify: return "justify";
    case Format::HAlign::CenterAcross: return "center_across";
    case Format::HAlign::Distributed: return "distributed";
    }
    return nullptr;
}

const char *pythonVAlign(Format::VAlign a)
{
    switch (a) {
    case Format::VAlign::Bottom: return nullptr;
    case Format::VAlign::Top: return "top";
    case Format::VAlign::Center: return "vcenter";
    case Format::VAlign::Justify: return "vjustify";
    case Format::VAlign::Distributed: return "vdistributed";
    }
    return nullptr;
}

uint8_t libraryHAlign(Format::HAlign a)
{
    switch (a) {
    case Format::HAlign::General: return LXW_ALIGN_NONE;
    case Format::HAlign::Left: return LXW_ALIGN_LEFT;
    case Format::HAlign::Center: return LXW_ALIGN_CENTER;
    case Format::HAlign::Right: return LXW_ALIGN_RIGHT;
    case Format::HAlign::Fill: return LXW_ALIGN_FILL;
    case Format::HAlign::Justify: return LXW_ALIGN_JUSTIFY;
    case Format::HAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
    case Format::HAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t libraryVAlign(Format::VAlign a)
{
    switch (a) {
    case Format::VAlign::Bottom: return LXW_ALIGN_NONE;
    case Format::VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
    case Format::VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
    case Format::VAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
    case Format::VAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

} // namespace

struct Writer::Sheet
{
    QString name;
    lxw_worksheet *ws = nullptr;
    // Width is kept in the caller's units and the format as an id. Either setter rewrites the
    // whole column entry, so both are remembered.
    struct Column
    {
        double width = -1; // -1: not set
        FormatId format = NoFormat;
    };
    // Keyed by 1-based column. Only columns that have been set appear.
    QMap<int, Column> columns;
    QVector<CellRange> merges;
    // Top-left cell key mapped to the format given to mergeCells. A later write to that cell with
    // NoFormat reuses it, so the merged area keeps its look.
    QHash<quint64, FormatId> mergeAnchors;
};

struct Writer::Impl
{
    Options options;
    lxw_workbook *wb = nullptr;
    QVector<Sheet *> sheets;      // in workbook order
    Sheet *current = nullptr;
    QString activeSheet;
    // Deduplicates formats: equal Format values (qHash and operator== in XlsxTypes.cpp) share one
    // id and one library format.
    QHash<Format, FormatId> formatIds;
    QVector<lxw_format *> formats; // index = id; [0] is null
    bool closed = false;

    ~Impl()
    {
        if (wb)
            lxw_workbook_free(wb); // never saved: free without writing
        qDeleteAll(sheets);
    }
};

Writer::Writer() : Writer(Options()) {}

Writer::Writer(const Options &options) : d(new Impl)
{
    d->options = options;
    // Slot 0 holds null, so the first real format gets id 1 and every id is a valid index into
    // formats.
    d->formats.append(nullptr);
    lxw_workbook_options opt;
    std::memset(&opt, 0, sizeof opt);
    // Constant-memory mode is fixed here, before any sheet exists.
    opt.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    // The real name is set by save(); this one is never created.
    d->wb = workbook_new_opt("/dev/null", &opt);
    if (!d->wb)
        fail(tr("无法创建工作簿：内存不足"));
}

Writer::~Writer() = default;

bool Writer::fail(const QString &message, bool incomplete)
{
    m_error = message;
    // Calls that pass false (bad names, a duplicate sheet, anything in save) leave the workbook
    // saveable. Once m_incomplete is set, save() refuses.
    if (incomplete)
        m_incomplete = true;
    return false;
}

void Writer::setDump(QIODevice *device)
{
    m_dump = device;
    // The header line records the constant-memory choice. Each later successful call adds one
    // line, such as ["sheet","Data"].
    if (m_dump) {
        dumpLine(QByteArray("[\"workbook\",{\"constant_memory\":")
                 + (d->options.constantMemory ? "true" : "false") + "}]");
    }
}

void Writer::dumpLine(const QByteArray &line)
{
    // Requires a device. Every caller checks m_dump first.
    m_dump->write(line);
    m_dump->write("\n", 1);
}

bool Writer::checkSheetName(const QString &name, QString *error)
{
    QString why;
    if (name.isEmpty())
        why = tr("工作表名称不能为空");
    else if (name.size() > 31)
        why = tr("工作表名称超过31个字符：%1").arg(name);
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return QStringLiteral("[]:*?/\\").contains(c); }))
        why = tr("工作表名称不能含有 []:*?/\\ 中的字符：%1").arg(name);
    else if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        why = tr("工作表名称不能以单引号开头或结尾：%1").arg(name);
    if (why.isEmpty())
        return true;
    if (error)
        *error = why;
    return false;
}

bool Writer::addSheet(const QString &name)
{
    if (!d->wb || d->closed)
        return fail(tr("工作簿已保存，不能再添加工作表"));
    // Cleared before any check, so a failed addSheet leaves no current sheet and writes fail until
    // a later addSheet succeeds.
    d->current = nullptr;
    QString why;
    if (!checkSheetName(name, &why))
        return fail(why, false);
    // The check ignores case: "Data" and "DATA" clash.
    if (hasSheet(name))
        return fail(tr("工作表名称已存在：%1").arg(name), false);
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(d->wb, utf8.constData());
    if (!ws)
        return fail(tr("无法添加工作表：%1").arg(name), false);
    auto *sheet = new Sheet;
    sheet->name = name;
    sheet->ws = ws;
    d->sheets.append(sheet);
    d->current = sheet;
    if (Q_UNLIKELY(m_dump))
        dumpLine("[\"sheet\"," + jsonString(name) + "]");
    return true;
}

bool Writer::hasSheet(const QString &name) const
{
    for (const Sheet *s : d->sheets) {
        // Sheet names are stored as given; only this comparison ignores case.
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QStringList Writer::sheetNames() const
{
    QStringList names;
    for (const Sheet *s : d->sheets)
        names << s->name;
    return names;
}

QString Writer::currentSheet() const
{
    return d->current ? d->current->name : QString();
}

bool Writer::setActiveSheet(const QString &name)
{
    for (const Sheet *s : d->sheets) {
        // Here the match is exact, unlike hasSheet, so "data" does not find "Data".
        if (s->name == name) {
            // The library marks every sheet it is asked to activate as
            // selected, which groups them in Excel; only the last choice is
            // handed over, at save time.
            d->activeSheet = name;
            return true;
        }
    }
    return fail(tr("找不到工作表：%1").arg(name), false);
}

Writer::FormatId Writer::format(const Format &f)
{
    // The lookup comes before the closed check, so a known format still returns its id after
    // save().
    const auto it = d->formatIds.constFind(f);
    if (it != d->formatIds.constEnd())
        return it.value();
    if (!d->wb || d->closed)
        return NoFormat;
    lxw_format *lf = workbook_add_format(d->wb);
    if (!lf) {
        fail(tr("无法创建单元格格式：内存不足"));
        return NoFormat;
    }
    QByteArray props;
    // Builds the dump's property object as "key":value pairs separated by commas. It is written
    // only if the format is created.
    auto prop = [&props](const char *key, const QByteArray &value) {
        if (!props.isEmpty())
            props += ',';
        props += '"';
        props += key;
        props += "\":";
        props += value;
    };
    // Only settings that differ from the default are passed to the library and to the dump. A
    // default Format therefore becomes a library format with nothing set.
    if (!f.fontName.isEmpty()) {
        format_set_font_name(lf, f.fontName.toUtf8().constData());
        prop("font_name", jsonString(f.fontName));
    }
    if (f.fontSize > 0) {
        format_set_font_size(lf, f.fontSize);
        prop("font_size", jsonNumber(f.fontSize));
    }
    if (f.bold) {
        format_set_bold(lf);
        prop("bold", "true");
    }
    if (f.italic) {
        format_set_italic(lf);
        prop("italic", "true");
    }
    if (f.fontColor != Format::NoColor) {
        format_set_font_color(lf, f.fontColor & 0xFFFFFFu);
        prop("font_color", colorText(f.fontColor));
    }
    if (f.fillColor != Format::NoColor) {
        format_set_pattern(lf, LXW_PATTERN_SOLID);
        format_set_bg_color(lf, f.fillColor & 0xFFFFFFu);
        prop("pattern", "1");
        prop("bg_color", colorText(f.fillColor));
    }
    if (f.border != Format::Border::None) {
        format_set_border(lf, uint8_t(f.border));
        prop("border", QByteArray::number(int(f.border)));
    }
    if (f.horizontal != Format::HAlign::General) {
        format_set_align(lf, libraryHAlign(f.horizontal));
        prop("align", QByteArray("\"") + pythonAlign(f.horizontal) + '"');
    }
    if (f.vertical != Format::VAlign::Bottom) {
        // Both alignments go through format_set_align; the library constant passed selects the
        // axis.
        format_set_align(lf, libraryVAlign(f.vertical));
        prop("valign", QByteArray("\"") + pythonVAlign(f.vertical) + '"');
    }
    if (f.wrap) {
        format_set_text_wrap(lf);
        prop("text_wrap", "true");
    }
    if (!f.numberFormat.isEmpty()) {
        format_set_num_format(lf, f.numberFormat.toUtf8().constData());
        prop("num_format", jsonString(f.numberFormat));
    }
    // The new id equals the vector size before the append, so id n always refers to formats[n].
    const FormatId id = d->formats.size();
    d->formats.append(lf);
    d->formatIds.insert(f, id);
    if (Q_UNLIKELY(m_dump))
        dumpLine("[\"format\"," + QByteArray::number(id) + ",{" + props + "}]");
    return id;
}

Writer::Sheet *Writer::writable(int row, int column)
{
    // Checks in order: workbook saved or never created, no current sheet, cell outside 1..MaxRows
    // and 1..MaxColumns.
    if (!d->wb || d->closed) {
        fail(tr("工作簿已保存，不能再写入"));
        return nullptr;
    }
    if (!d->current) {
        fail(tr("没有可写入的工作表"));
        return nullptr;
    }
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns) {
        fail(tr("单元格超出工作表范围：第%1行第%2列").arg(row).arg(column));
        return nullptr;
    }
    return d->current;
}

static QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

bool Writer::writeString(int row, int column, const QString &text, FormatId fmt)
{
    Sheet *sheet = writable(row, column);
    if (!sheet)
        return false;
    if (fmt < 0 || fmt >= d->formats.size())
        return fail(tr("未知的单元格格式：%1").arg(fmt));
    // The anchor lookup is skipped when the sheet has no merges, which keeps the common write
    // cheap.
    if (fmt == NoFormat && !sheet->mergeAnchors.isEmpty())
        fmt = sheet->mergeAnchors.value(cellKey(row, column), NoFormat);
    // The library receives the escaped text, while the dump records the caller's text.
    const QString stored = escapeUnderscoreCodes(text);
    const QByteArray utf8 = stored.toUtf8();
    // The library counts rows and columns from 0, so every call and dump line subtracts 1.
    const lxw_error e = worksheet_write_string(sheet->ws, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                               utf8.constData(), d->formats.at(fmt));
    if (e != LXW_NO_ERROR) {
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            return fail(tr("文本超过32767个字符：%1").arg(cellName(row, column)));
        return fail(tr("无法写入单元格 %1：%2").arg(cellName(row, column), libraryError(e)));
    }
    if (Q_UNLIKELY(m_dump)) {
        dumpLine("[\"string\"," + QByteArray::number(row - 1) + ',' + QByteArray::number(column - 1) + ','
                 + QByteArray::number(fmt) + ',' + jsonString(text) + ']');
    }
    return true;
}

bool Writer::writeNumber(int row, int column, double value, FormatId fmt)
{
    Sheet *sheet = writable(row, column);
    if (!sheet)
        return false;
    if (fmt < 0 || fmt >= d->formats.size())
        return fail(tr("未知的单元格格式：%1").arg(fmt));
    // NaN and infinities are refused, since a sheet cell cannot hold them.
    if (!std::isfinite(value))
        return fail(tr("数值无效（非数字或无穷大）：%1").arg(cellName(row, column)));
    if (fmt == NoFormat && !sheet->mergeAnchors.isEmpty())
        fmt = sheet->mergeAnchors.value(cellKey(row, column), NoFormat);
    const lxw_error e = worksheet_write_number(sheet->ws, lxw_row_t(row - 1), lxw_col_t(column - 1), value,
                                               d->formats.at(fmt));
    if (e != LXW_NO_ERROR)
        return fail(tr("无法写入单元格 %1：%2").arg(cellName(row, column), libraryError(e)));
    if (Q_UNLIKELY(m_dump)) {
        dumpLine("[\"number\"," + QByteArray::number(row - 1) + ',' + QByteArray::number(column - 1) + ','
                 + QByteArray::number(fmt) + ',' + jsonNumber(value) + ']');
    }
    return true;
}

bool Writer::mergeCells(const CellRange &range, FormatId fmt, const QString &text)
{
    // This checks only the top-left cell; isValid below then bounds the whole range.
    Sheet *sheet = writable(range.firstRow, range.firstColumn);
    if (!sheet)
        return false;
    if (!range.isValid()) {
        return fail(tr("合并区域无效：第%1行第%2列至第%3行第%4列")
                        .arg(range.firstRow)
                        .arg(range.firstColumn)
                        .arg(range.lastRow)
                        .arg(range.lastColumn));
    }
    if (fmt < 0 || fmt >= d->formats.size())
        return fail(tr("未知的单元格格式：%1").arg(fmt));
    // A single cell is not merged in the library. It is only written and remembered as an anchor,
    // so it is not added to merges and never counts as an overlap.
    if (range.isSingleCell()) {
        sheet->mergeAnchors.insert(cellKey(range.firstRow, range.firstColumn), fmt);
        return writeString(range.firstRow, range.firstColumn, text, fmt);
    }
    // Excel refuses a file whose merged ranges overlap (the library does not
    // check it).
    for (const CellRange &m : qAsConst(sheet->merges)) {
        if (m.intersects(range))
            return fail(tr("合并区域 %1 与已合并的 %2 重叠").arg(range.toString(), m.toString()));
    }
    const QString stored = escapeUnderscoreCodes(text);
    const QByteArray utf8 = stored.toUtf8();
    const lxw_error e = worksheet_merge_range(sheet->ws, lxw_row_t(range.firstRow - 1),
                                              lxw_col_t(range.firstColumn - 1), lxw_row_t(range.lastRow - 1),
                                              lxw_col_t(range.lastColumn - 1), utf8.constData(),
                                              d->formats.at(fmt));
    if (e != LXW_NO_ERROR)
        return fail(tr("无法合并 %1：%2").arg(range.toString(), libraryError(e)));
    // The range is recorded only after the library accepted it, so a failed merge does not block a
    // later one.
    sheet->merges.append(range);
    sheet->mergeAnchors.insert(cellKey(range.firstRow, range.firstColumn), fmt);
    if (Q_UNLIKELY(m_dump)) {
        dumpLine("[\"merge\"," + QByteArray::number(range.firstRow - 1) + ','
                 + QByteArray::number(range.firstColumn - 1) + ',' + QByteArray::number(range.lastRow - 1) + ','
                 + QByteArray::number(range.lastColumn - 1) + ',' + QByteArray::number(fmt) + ','
                 + jsonString(text) + ']');
    }
    return true;
}

double Writer::libraryColumnWidth(double width)
{
    // Zero (and anything below) becomes 0, a hidden column.
    if (width <= 0)
        return 0;
    // The library stores floor((round(w * 7) + 5) / 7 * 256) / 256 for a
    // width w of at least 1, and round(w * 12) / 7 below 1; invert that on
    // whole pixels.
    const int pixels = int(std::lround(width * DigitPixels));
    // Width 10: 70 pixels, so it returns (70 - 5) / 7 = 9.2857, which the library turns back into
    // (65 + 5) / 7 = 10. Width 1: 7 pixels, below 12, so it returns 7 / 12 = 0.5833, which the
    // library maps back to round(7) / 7 = 1.
    if (pixels >= DigitPixels + PaddingPixels)
        return double(pixels - PaddingPixels) / DigitPixels;
    return double(pixels) / (DigitPixels + PaddingPixels);
}

bool Writer::applyColumns(Sheet *sheet, int firstColumn, int lastColumn)
{
    // One library call per column: the library keys its column entries by
    // their first column, so a later range over part of an earlier one would
    // drop the rest of the earlier range (or overlap it in the file).
    for (int c = firstColumn; c <= lastColumn; ++c) {
        // A column not in the map yields the default Column: width -1 (library default width) and
        // format NoFormat.
        const Sheet::Column col = sheet->columns.value(c);
        const double width = col.width < 0 ? DefaultColumnWidth : libraryColumnWidth(col.width);
        const lxw_error e = worksheet_set_column(sheet->ws, lxw_col_t(c - 1), lxw_col_t(c - 1), width,
                                                 d->formats.at(col.format));
        if (e != LXW_NO_ERROR)
            return fail(tr("无法设置第%1列：%2").arg(c).arg(libraryError(e)));
        if (Q_UNLIKELY(m_dump)) {
            dumpLine("[\"column\"," + QByteArray::number(c - 1) + ',' + QByteArray::number(c - 1) + ','
                     + jsonNumber(width) + ',' + QByteArray::number(col.format) + ']');
        }
    }
    return true;
}

bool Writer::setColumnWidth(int firstColumn, int lastColumn, double width)
{
    // The row 1 passed to writable only satisfies its range check. The real test is on
    // firstColumn.
    Sheet *sheet = writable(1, firstColumn);
    if (!sheet)
        return false;
    if (lastColumn < firstColumn || lastColumn > MaxColumns)
        return fail(tr("列范围无效：%1至%2").arg(firstColumn).arg(lastColumn));
    // Written as a negation so that NaN fails too, since every comparison with NaN is false.
    if (!(width >= 0 && width <= MaxColumnWidth))
        return fail(tr("列宽无效：%1").arg(width));
    for (int c = firstColumn; c <= lastColumn; ++c)
        sheet->columns[c].width = width;
    return applyColumns(sheet, firstColumn, lastColumn);
}

bool Writer::setColumnFormat(int firstColumn, int lastColumn, FormatId fmt)
{
    Sheet *sheet = writable(1, firstColumn);
    if (!sheet)
        return false;
    if (lastColumn < firstColumn || lastColumn > MaxColumns)
        return fail(tr("列范围无效：%1至%2").arg(firstColumn).arg(lastColumn));
    if (fmt < 0 || fmt >= d->formats.size())
        return fail(tr("未知的单元格格式：%1").arg(fmt));
    for (int c = firstColumn; c <= lastColumn; ++c)
        sheet->columns[c].format = fmt;
    return applyColumns(sheet, firstColumn, lastColumn);
}

bool Writer::setRowHeight(int row, double height)
{
    Sheet *sheet = writable(row, 1);
    if (!sheet)
        return false;
    // Height is in points, 0 to 409; NaN is refused here the same way.
    if (!(height >= 0 && height <= MaxRowHeight))
        return fail(tr("行高无效：%1").arg(height));
    // Only the height is set. A null format leaves the row's cells unformatted.
    const lxw_error e = worksheet_set_row(sheet->ws, lxw_row_t(row - 1), height, nullptr);
    if (e != LXW_NO_ERROR)
        return fail(tr("无法设置第%1行：%2").arg(row).arg(libraryError(e)));
    if (Q_UNLIKELY(m_dump))
        dumpLine("[\"row\"," + QByteArray::number(row - 1) + ',' + jsonNumber(height) + ']');
    return true;
}

bool Writer::insertImageScaled(int row, int column, const QByteArray &png, double xScale, double yScale,
                               double dpiX, double dpiY)
{
    // No checks here: insertImage and insertImageSized call writable() and validate the PNG before
    // reaching this.
    Sheet *sheet = d->current;
    lxw_image_options opt;
    std::memset(&opt, 0, sizeof opt);
    // Multiplying by dpi / 96 cancels the library's 96 / dpi. A 192-dpi image at scale 1 is passed
    // as 2, and the library halves that back to 1.
    opt.x_scale = xScale * dpiX / 96.0;
    opt.y_scale = yScale * dpiY / 96.0;
    const lxw_error e = worksheet_insert_image_buffer_opt(sheet->ws, lxw_row_t(row - 1), lxw_col_t(column - 1),
                                                          reinterpret_cast<const unsigned char *>(png.constData()),
                                                          size_t(png.size()), &opt);
    if (e != LXW_NO_ERROR)
        return fail(tr("无法插入图片到 %1：%2").arg(cellName(row, column), libraryError(e)));
    if (Q_UNLIKELY(m_dump)) {
        // The dump records the scale handed to the library and the whole image as Base64.
        dumpLine("[\"image\"," + QByteArray::number(row - 1) + ',' + QByteArray::number(column - 1) + ','
                 + jsonNumber(opt.x_scale) + ',' + jsonNumber(opt.y_scale) + ",\"" + png.toBase64() + "\"]");
    }
    return true;
}

bool Writer::insertImage(int row, int column, const QByteArray &png, double xScale, double yScale)
{
    if (!writable(row, column))
        return false;
    PngInfo info;
    if (!readPngInfo(png, &info))
        return fail(tr("图片不是有效的PNG图像：%1").arg(cellName(row, column)));
    // Written as a negation so that NaN and zero or negative scales all fail.
    if (!(xScale > 0 && yScale > 0 && std::isfinite(xScale) && std::isfinite(yScale)))
        return fail(tr("图片缩放比例无效：%1 x %2").arg(xScale).arg(yScale));
    return insertImageScaled(row, column, png, xScale, yScale, info.dpiX, info.dpiY);
}

bool Writer::insertImageSized(int row, int column, const QByteArray &png, int width, int height)
{
    if (!writable(row, column))
        return false;
    PngInfo info;
    if (!readPngInfo(png, &info))
        return fail(tr("图片不是有效的PNG图像：%1").arg(cellName(row, column)));
    if (width <= 0 || height <= 0)
        return fail(tr("图片尺寸无效：%1 x %2").arg(width).arg(height));
    // The target pixel size becomes a scale against the PNG's own size: 200 pixels wide for a
    // 100-pixel image gives 2.
    return insertImageScaled(row, column, png, double(width) / info.width, double(height) / info.height,
                             info.dpiX, info.dpiY);
}

bool Writer::save(const QString &path)
{
    if (!d->wb || d->closed)
        return fail(tr("工作簿已保存或已失效，不能再次保存"), false);
    // One earlier write failure marked the workbook incomplete, and the stored message explains
    // which.
    if (m_incomplete)
        return fail(tr("工作簿内容不完整，未保存：%1").arg(m_error), false);
    if (path.isEmpty())
        return fail(tr("未指定文件名"), false);

    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    if (!dir.exists())
        return fail(tr("文件夹不存在：%1").arg(QDir::toNativeSeparators(dir.path())), false);
    if (target.isDir())
        return fail(tr("无法写入文件：%1 是文件夹").arg(QDir::toNativeSeparators(path)), false);

    // Claim a temporary name beside the target; creating it also proves the
    // folder is writable before the library is asked to write (which it can
    // do only once).
    QString temp;
    for (int attempt = 0; attempt < 20 && temp.isEmpty(); ++attempt) {
        // The hidden name is the target's file name plus eight random hex digits, for example
        // ".report.xlsx.0a1b2c3d.tmp".
        const QString candidate = dir.filePath(QStringLiteral(".%1.%2.tmp")
                                                   .arg(target.fileName())
                                                   .arg(QRandomGenerator::global()->generate(), 8, 16,
                                                        QLatin1Char('0')));
        QFile probe(candidate);
        // NewOnly never reuses an existing file. If opening fails and no file exists, the folder
        // itself cannot be written, so the loop stops. If a file does exist, the name collided and
        // the next attempt draws another.
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // The empty probe file stays on disk, and the library writes over it under this name.
            probe.close();
            temp = candidate;
        } else if (!probe.exists()) {
            return fail(tr("无法写入文件夹 %1：%2").arg(QDir::toNativeSeparators(dir.path()), probe.errorString()),
                        false);
        }
    }
    if (temp.isEmpty())
        return fail(tr("无法在文件夹 %1 中创建临时文件").arg(QDir::toNativeSeparators(dir.path())), false);

    if (!d->activeSheet.isEmpty()) {
        for (Sheet *s : qAsConst(d->sheets)) {
            if (s->name == d->activeSheet) {
                // Only the last name chosen by setActiveSheet reaches the library, and only now.
                worksheet_activate(s->ws);
                if (Q_UNLIKELY(m_dump))
                    dumpLine("[\"activate\"," + jsonString(s->name) + "]");
            }
        }
    }
    if (Q_UNLIKELY(m_dump))
        dumpLine("[\"close\"]");

    // The placeholder name from the constructor is replaced with the temporary path. The string is
    // allocated with strdup, just as the freed one was.
    std::free(d->wb->filename);
    d->wb->filename = strdup(QFile::encodeName(temp).constData());
    const lxw_error e = workbook_close(d->wb);
    d->wb = nullptr; // closed and freed whatever the outcome
    d->closed = true;
    // Whatever the result, the workbook is finished: later writes, merges and saves are refused.
    d->current = nullptr;
    if (e != LXW_NO_ERROR) {
        // The partial temporary file is removed, so the target is never touched on failure.
        QFile::remove(temp);
        return fail(tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), libraryError(e)), false);
    }
    // rename() replaces an existing file in one step, so a reader never sees
    // a half-written workbook under the target name.
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target.absoluteFilePath()).constData())
        != 0) {
        // errno is read first, before QFile::remove can change it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp);
        return fail(tr("无法写入文件 %1：%2").arg(QDir::toNativeSeparators(path), why), false);
    }
    m_saved = true;
    return true;
}

} // namespace Xlsx
