/*
 * Reads cell text out of an xlsx workbook, which is a zip package, through libzip. open() checks
 * the file, refuses packages whose end record announces too many entries, opens the zip and has
 * loadWorkbook() follow the package and workbook relationships to the sheet list and active tab.
 * readSheet() then streams one sheet part through parseSheet(), optionally keeping only cells
 * inside a window, and resolveSharedStrings() afterwards looks up only the shared strings those
 * cells use. Every part goes through parsePart(), whose PartDevice counts unpacked bytes into
 * m_bytesRead against m_readLimit; that counter is reset only by open(), so the limit covers all
 * parts read since then. Errors go through fail() into m_error, and open() must succeed before
 * readSheet().
 */
#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace Xlsx {

namespace {

// The declared size of one part may not exceed this; nothing this program
// wrote or could sensibly import comes near it.
constexpr qint64 MaxPartSize = qint64(1) << 30;
// A workbook is a few dozen parts; the package's directory is read whole
// when it is opened, so a package announcing more is refused first.
constexpr qint64 MaxEntries = 10000;

// Columns take 14 bits, rows the bits above: every cell has its own key and
// the hash of a key spreads rows and columns alike.
quint64 cellKey(int row, int column)
{
    // The column minus one fills the low 14 bits (columns 1 to 16384) and the row sits above them,
    // so keys sort in reading order. For example, row 3, column 2 gives (3 << 14) | 1 = 49153.
    return (quint64(quint32(row)) << 14) | quint32(column - 1);
}

int keyRow(quint64 key)
{
    // Inverse of cellKey for the row: 49153 >> 14 = 3.
    return int(key >> 14);
}

int keyColumn(quint64 key)
{
    // Inverse of cellKey for the column: 49153 & 0x3FFF = 1, plus one gives column 2.
    return int(key & 0x3FFF) + 1;
}

zip_t *zipOf(void *p)
{
    // m_zip is kept as an untyped pointer; this casts it back for the libzip calls.
    return static_cast<zip_t *>(p);
}

quint64 littleEndian(const char *p, int bytes)
{
    // Reading from the last byte to the first builds a little-endian value. For example, bytes
    // 0x34 0x12 with bytes = 2 give 0x1234.
    quint64 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(p[i]);
    return v;
}

// The number of entries the package's end record announces, which is what
// opening it allocates for; -1 when the file has no such record (opening
// then tells what is wrong).
qint64 announcedEntries(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const qint64 size = f.size();
    // The end record is 22 bytes long, followed by a comment of at most 0xFFFF bytes, so it must
    // start within that many bytes of the end.
    const qint64 tail = qMin<qint64>(size, 22 + 0xFFFF);
    if (tail < 22 || !f.seek(size - tail))
        return -1;
    const QByteArray b = f.read(tail);
    // Scanning backwards finds the record nearest the end of the file first. Starting at size − 22
    // keeps all 22 bytes of a candidate inside the buffer.
    for (int i = b.size() - 22; i >= 0; --i) {
        if (b.at(i) != 'P' || b.mid(i, 4) != QByteArray("PK\x05\x06", 4))
            continue;
        // Offset 10 of the end record holds the 16-bit total count of entries.
        qint64 count = qint64(littleEndian(b.constData() + i + 10, 2));
        // A Zip64 package keeps the real count in a record of its own.
        if (i >= 20 && b.mid(i - 20, 4) == QByteArray("PK\x06\x07", 4)) {
            // The Zip64 locator sits 20 bytes before the end record; its offset 8 holds where the
            // Zip64 end record starts.
            const quint64 at = littleEndian(b.constData() + i - 20 + 8, 8);
            if (at < quint64(size) && f.seek(qint64(at))) {
                const QByteArray z = f.read(56);
                if (z.size() == 56 && z.startsWith(QByteArray("PK\x06\x06", 4))) {
                    // The Zip64 end record keeps the 64-bit total count of entries at its offset
                    // 32.
                    const quint64 count64 = littleEndian(z.constData() + 32, 8);
                    // The larger count wins. It is capped at 2^62 so that converting it to qint64
                    // stays positive.
                    count = count64 > quint64(count) ? qint64(qMin<quint64>(count64, quint64(1) << 62)) : count;
                }
            }
        }
        return count;
    }
    return -1;
}

// One part of the package as a stream: unpacked on demand, every byte
// counted against the reader's limit.
class PartDevice : public QIODevice
{
public:
    // The device opens itself, so a QXmlStreamReader can read from it at once. count points to the
    // reader's shared byte counter, and a limit of zero or less turns off the limit check.
    PartDevice(zip_file_t *file, qint64 *count, qint64 limit)
        : m_file(file)
        , m_count(count)
        , m_limit(limit)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool overLimit() const { return m_overLimit; }
    QString unpackError() const { return m_unpackError; }

    // Reads what is left, so that the entry's check sum is verified.
    void drain()
    {
        // Stops at the end of the part (0) or on any failure (-1); the result is read back through
        // overLimit() and unpackError().
        char scratch[16384];
        while (readData(scratch, sizeof scratch) > 0) {
        }
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once the part has ended, it keeps reporting end.
        if (m_end || maxSize <= 0)
            return 0;
        // After the limit is passed or unpacking fails, every later read fails, so the parser
        // cannot continue past the damage.
        if (m_overLimit || !m_unpackError.isEmpty())
            return -1;
        char probe;
        if (m_limit > 0) {
            // If no room is left, one byte is read into a probe. Zero bytes means the part ended
            // exactly at the limit. For example, with a limit of 100 and a count of 90, a
            // 16384-byte request shrinks to 10.
            const qint64 room = m_limit - *m_count;
            if (room <= 0) {
                // A part that ends exactly at the limit is still whole.
                data = &probe;
                maxSize = 1;
            } else {
                maxSize = qMin(maxSize, room);
            }
        }
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0) {
            m_unpackError = QString::fromLocal8Bit(zip_file_strerror(m_file));
            return -1;
        }
        if (n == 0) {
            m_end = true;
            return 0;
        }
        // A byte arrived while no room was left, so the part exceeds the limit; that byte is not
        // counted.
        if (data == &probe) {
            m_overLimit = true;
            return -1;
        }
        *m_count += n;
        return n;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Not owned here; parsePart closes it with zip_fclose after closing the device.
    zip_file_t *m_file;
    // Shared counter for every part read since open(), updated by each successful read.
    qint64 *m_count;
    qint64 m_limit;
    bool m_end = false;
    bool m_overLimit = false;
    QString m_unpackError;
};

// Excel writes characters that XML cannot carry (and a literal "_x" that
// would read as such a code) as _xHHHH_; decode them as Excel does.
QString decodeUnderscoreCodes(const QString &text)
{
    // Text without "_x" is returned as it is, without copying.
    int at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    int from = 0;
    while (at >= 0) {
        bool decoded = false;
        // A code needs seven characters, "_xHHHH_". For example, "a_x000D_b" finds "000D" at 3,
        // emits "a" plus U+000D, and then copies "b" from position 8.
        if (at + 7 <= text.size() && text.at(at + 6) == QLatin1Char('_')) {
            bool ok = false;
            const uint code = text.midRef(at + 2, 4).toUInt(&ok, 16);
            if (ok) {
                out += text.midRef(from, at - from);
                out += QChar(ushort(code));
                from = at + 7;
                decoded = true;
            }
        }
        // If the code was not valid, the search resumes one character later, and the "_x" is
        // copied as plain text.
        at = text.indexOf(QLatin1String("_x"), decoded ? from : at + 1);
    }
    out += text.midRef(from);
    return out;
}

// The text of a string item (<si> or <is>): its own <t> and the <t> of its
// rich-text runs, without the phonetic guide (<rPh>).
QString readStringItem(QXmlStreamReader &xml)
{
    // The element's own name marks where the loop stops. Other children such as rich-text runs are
    // entered rather than skipped, so their <t> text is collected.
    const QString endName = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType tok = xml.readNext();
        if (tok == QXmlStreamReader::StartElement) {
            if (xml.name() == QLatin1String("t"))
                text += xml.readElementText();
            else if (xml.name() == QLatin1String("rPh") || xml.name() == QLatin1String("phoneticPr"))
                xml.skipCurrentElement();
        } else if (tok == QXmlStreamReader::EndElement && xml.name() == endName) {
            break;
        }
    }
    // Codes are decoded after the runs are joined.
    return decodeUnderscoreCodes(text);
}

QString relationshipId(const QXmlStreamAttributes &attrs)
{
    // r:id, whichever prefix and namespace (transitional or strict) it has.
    for (const QXmlStreamAttribute &a : attrs) {
        // The first attribute named id that has any namespace is taken.
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

QString partDir(const QString &part)
{
    // For example, "xl/workbook.xml" gives "xl", and a name without a slash gives an empty
    // directory.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // A leading slash means the target is relative to the package root. cleanPath folds "..", so
    // "xl/workbook.xml" plus "../x.xml" gives "x.xml".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const QString dir = partDir(sourcePart);
    return QDir::cleanPath(dir.isEmpty() ? target : dir + QLatin1Char('/') + target);
}

QString relsPartOf(const QString &part)
{
    const QString dir = partDir(part);
    // For example, "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and "book.xml" gives
    // "_rels/book.xml.rels".
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file
           + QStringLiteral(".rels");
}

struct Relationship
{
    QString id;
    QString type;
    QString target;
};

QVector<Relationship> parseRelationships(QXmlStreamReader &xml)
{
    QVector<Relationship> rels;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            // External targets lie outside the package and cannot be read as parts, so they are
            // left out.
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                         a.value(QLatin1String("Target")).toString()});
        }
    }
    return rels;
}

} // namespace

void Sheet::put(int row, int column, const QString &text)
{
    // Empty text is not stored, so it neither takes space nor widens the sheet's maximum row and
    // column.
    if (text.isEmpty())
        return;
    // A second value for the same cell replaces the first.
    m_cells.insert(cellKey(row, column), text);
    m_maxRow = qMax(m_maxRow, row);
    m_maxColumn = qMax(m_maxColumn, column);
}

QString Sheet::cell(int row, int column) const
{
    // Out-of-range coordinates are turned away before cellKey is built, because keys are only
    // distinct inside these bounds.
    if (row < 1 || row > MaxRows || column < 1 || column > MaxColumns)
        return QString();
    return m_cells.value(cellKey(row, column));
}

QString Sheet::cell(const QString &name) const
{
    int row = 0;
    int column = 0;
    // A name that parseCellName rejects reads as an empty cell.
    return parseCellName(name, &row, &column) ? cell(row, column) : QString();
}

Reader::Reader() = default;

Reader::~Reader()
{
    close();
}

void Reader::close()
{
    if (m_zip)
        zip_discard(zipOf(m_zip)); // read-only: nothing to write back
    m_zip = nullptr;
    m_sheets.clear();
    m_sharedStringsPart.clear();
    m_active = 0;
}

bool Reader::fail(const QString &message)
{
    // Returns false so that callers can write "return fail(...)".
    m_error = message;
    return false;
}

bool Reader::open(const QString &path)
{
    close();
    m_path = path;
    m_bytesRead = 0;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(tr("文件不存在：%1").arg(shown));
    if (!info.isFile())
        return fail(tr("不是文件：%1").arg(shown));
    // The announced count is checked before zip_open, because opening reads the whole directory. A
    // result of -1 passes on, and zip_open then reports the problem.
    const qint64 entries = announcedEntries(path);
    if (entries > MaxEntries)
        return fail(tr("不是有效的工作簿：%1（包含 %2 个部件）").arg(shown).arg(entries));
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
        // A file that is not a zip, or whose directory is inconsistent, is reported as an invalid
        // workbook rather than with libzip's own wording.
        if (code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS)
            return fail(tr("不是有效的工作簿：%1").arg(shown));
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        const QString why = QString::fromLocal8Bit(zip_error_strerror(&e));
        zip_error_fini(&e);
        return fail(tr("无法打开工作簿 %1：%2").arg(shown, why));
    }
    m_zip = zip;
    if (!loadWorkbook()) {
        // The message from loadWorkbook is saved around close(), so the cause of the failure is
        // what gets reported.
        const QString why = m_error;
        close();
        m_error = why;
        return false;
    }
    return true;
}

bool Reader::parsePart(const QString &part, bool required, const PartParser &parse)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // Part names of a package compare without regard to case.
    if (zip_stat(zipOf(m_zip), name.constData(), ZIP_FL_NOCASE, &st) != 0) {
        // A missing optional part counts as success, and its parser is never called.
        if (!required)
            return true;
        return fail(tr("不是有效的工作簿：%1（缺少 %2）").arg(shown, part));
    }
    // The declared size is checked before anything is unpacked; a size libzip cannot state is
    // refused as well.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(MaxPartSize))
        return fail(tr("工作簿内容过大或已损坏：%1（%2）").arg(shown, part));
    zip_file_t *f = zip_fopen(zipOf(m_zip), name.constData(), ZIP_FL_NOCASE);
    if (!f) {
        return fail(tr("工作簿已损坏：%1（%2：%3）")
                        .arg(shown, part, QString::fromLocal8Bit(zip_strerror(zipOf(m_zip)))));
    }
    Parsed parsed = Parsed::Failed;
    bool xmlError = false;
    QString xmlWhy;
    // The device adds to m_bytesRead, so the limit covers all parts read since open().
    PartDevice device(f, &m_bytesRead, m_readLimit);
    {
        // The XML reader lives in its own scope and is gone before the device is drained and
        // closed.
        QXmlStreamReader xml(&device);
        parsed = parse(xml);
        xmlError = xml.hasError();
        xmlWhy = xml.errorString();
    }
    // The check sum is compared when the part's last byte is unpacked: read
    // whatever the parser left after the document.
    if (parsed == Parsed::Whole && !xmlError)
        device.drain();
    const bool overLimit = device.overLimit();
    const QString unpackError = device.unpackError();
    device.close();
    zip_fclose(f);
    // The order of checks sets the reported cause: the limit first, then unpacking, then the
    // parser's own message (already in m_error), then XML errors. A read cut off by the limit also
    // surfaces as an XML error, which is why the limit comes first.
    if (overLimit) {
        return fail(tr("工作簿内容过多：%1（所需内容解压后超过 %2 MB）")
                        .arg(shown)
                        .arg(double(m_readLimit) / (1 << 20), 0, 'g', 3));
    }
    if (!unpackError.isEmpty())
        return fail(tr("工作簿已损坏：%1（%2：%3）").arg(shown, part, unpackError));
    if (parsed == Parsed::Failed)
        return false;
    if (xmlError)
        return fail(tr("工作簿已损坏：%1（%2）").arg(shown, xmlWhy));
    return true;
}

bool Reader::loadWorkbook()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QString officeDocument = QStringLiteral("/officeDocument");
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    // Without package relationships the workbook is looked for where every
    // known writer puts it.
    const bool packageRead = parsePart(QStringLiteral("_rels/.rels"), false, [&](QXmlStreamReader &xml) {
        for (const Relationship &r : parseRelationships(xml)) {
            if (r.type.endsWith(officeDocument)) {
                // Package-level targets are resolved from the root, hence the empty source part.
                workbookPart = resolveTarget(QString(), r.target);
                break;
            }
        }
        return Parsed::Whole;
    });
    if (!packageRead)
        return false;

    QHash<QString, QString> targets;
    // The workbook's relationships are required: the sheets and the shared strings are found only
    // through them.
    const bool relsRead = parsePart(relsPartOf(workbookPart), true, [&](QXmlStreamReader &xml) {
        for (const Relationship &r : parseRelationships(xml)) {
            targets.insert(r.id, resolveTarget(workbookPart, r.target));
            if (r.type.endsWith(QLatin1String("/sharedStrings")))
                m_sharedStringsPart = resolveTarget(workbookPart, r.target);
        }
        return Parsed::Whole;
    });
    if (!relsRead)
        return false;

    // Only the first workbookView's activeTab is used; a missing or non-numeric value reads as 0.
    bool sawView = false;
    const bool bookRead = parsePart(workbookPart, true, [&](QXmlStreamReader &xml) {
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("sheet")) {
                const QXmlStreamAttributes a = xml.attributes();
                const QString name = a.value(QLatin1String("name")).toString();
                const QString part = targets.value(relationshipId(a));
                // A sheet without a name, or whose id matches no relationship, fails the whole
                // load.
                if (name.isEmpty() || part.isEmpty()) {
                    fail(tr("工作簿已损坏：%1（工作表 %2 无内容）").arg(shown, name));
                    return Parsed::Failed;
                }
                m_sheets.append({name, part});
            } else if (xml.name() == QLatin1String("workbookView") && !sawView) {
                sawView = true;
                m_active = xml.attributes().value(QLatin1String("activeTab")).toInt();
            }
        }
        return Parsed::Whole;
    });
    if (!bookRead)
        return false;
    if (m_sheets.isEmpty())
        return fail(tr("工作簿中没有工作表：%1").arg(shown));
    // An active tab outside the sheet list falls back to the first sheet.
    if (m_active < 0 || m_active >= m_sheets.size())
        m_active = 0;
    return true;
}

QStringList Reader::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &s : m_sheets)
        names << s.name;
    return names;
}

QString Reader::activeSheetName() const
{
    return m_sheets.isEmpty() ? QString() : m_sheets.at(m_active).name;
}

bool Reader::readSheet(const QString &name, Sheet *sheet, const CellRange &window)
{
    if (!m_zip)
        return fail(tr("工作簿未打开"));
    // The first sheet whose name matches exactly is read.
    for (const SheetEntry &s : qAsConst(m_sheets)) {
        if (s.name != name)
            continue;
        // The result is built apart from the caller's sheet, which is only overwritten when
        // everything succeeds.
        Sheet result;
        result.m_name = s.name;
        // Maps a cell key to a shared-string index, so the strings part is read once, after the
        // sheet, for just these indexes.
        QHash<quint64, int> sharedCells;
        const bool read = parsePart(s.part, true, [&](QXmlStreamReader &xml) {
            return parseSheet(xml, window, &result, &sharedCells);
        });
        if (!read || !resolveSharedStrings(sharedCells, &result))
            return false;
        *sheet = result;
        return true;
    }
    return fail(tr("找不到工作表：%1").arg(name));
}

Reader::Parsed Reader::parseSheet(QXmlStreamReader &xml, const CellRange &window, Sheet *sheet,
                                  QHash<quint64, int> *sharedCells)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const bool windowed = window.isValid();
    auto failed = [this](const QString &message) {
        fail(message);
        return Parsed::Failed;
    };
    // row and column track the current cell, previousRow the highest row seen, and rowKnown
    // whether the current row's number is still to be taken from its first cell's reference.
    int row = 0;
    int column = 0;
    int previousRow = 0;
    bool rowKnown = true; // the row's number is given, not yet to be learnt from its first cell
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringRef tag = xml.name();
        if (tag == QLatin1String("row")) {
            const QStringRef r = xml.attributes().value(QLatin1String("r"));
            previousRow = qMax(previousRow, row);
            rowKnown = !r.isEmpty();
            // A row without r is one past the highest row seen; for example, r="3" followed by an
            // unnumbered row gives 4. A non-numeric r reads as 0 and fails the range check.
            row = rowKnown ? r.toInt() : previousRow + 1;
            column = 0;
            if (row < 1 || row > MaxRows)
                return failed(tr("工作簿已损坏：%1（第%2行）").arg(shown).arg(r.toString()));
            // Rows come in ascending order, as every writer stores them; a
            // row out of order is damage, past a window as well as inside
            // it. A row without a number is at least the one after the last.
            if (row <= previousRow)
                return failed(tr("工作簿已损坏：%1（第%2行排在第%3行之后）").arg(shown).arg(row).arg(previousRow));
        } else if (tag == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            if (ref.isEmpty()) {
                // A cell without a reference is the next column. A cell before any <row> lands in
                // row 1.
                ++column;
                if (row < 1)
                    row = 1;
            } else {
                int refRow = 0;
                if (!parseCellName(ref, &refRow, &column))
                    return failed(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
                // In an unnumbered row, the first cell's reference sets the row, but it must still
                // be past the previous one.
                if (!rowKnown) {
                    if (refRow <= previousRow)
                        return failed(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
                } else if (refRow != row && row >= 1) {
                    return failed(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
                }
                row = refRow;
            }
            if (column < 1 || column > MaxColumns)
                return failed(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
            // From here on, later cells in the row must agree with this row number.
            rowKnown = true;
            if (windowed && !window.contains(row, column)) {
                // Cells outside the window are skipped before their contents are read, though the
                // row order checks above still apply to them.
                xml.skipCurrentElement();
                continue;
            }
            const QString type = a.value(QLatin1String("t")).toString();
            QString value;
            bool haveValue = false;
            QString inlineText;
            while (!xml.atEnd()) {
                const QXmlStreamReader::TokenType tok = xml.readNext();
                if (tok == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                    break;
                if (tok != QXmlStreamReader::StartElement)
                    continue;
                if (xml.name() == QLatin1String("v")) {
                    value = xml.readElementText();
                    haveValue = true;
                } else if (xml.name() == QLatin1String("is")) {
                    inlineText = readStringItem(xml);
                } else {
                    xml.skipCurrentElement(); // <f>, <extLst>
                }
            }
            QString text;
            // A shared-string cell leaves text empty, so the put below stores nothing yet;
            // resolveSharedStrings fills it in later.
            if (type == QLatin1String("s")) {
                if (haveValue) {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    // A negative or non-integer index can never name a string, so it is reported
                    // against this cell at once.
                    if (!ok || index < 0)
                        return failed(tr("工作簿已损坏：%1（单元格 %2 的文本不存在）").arg(shown, cellName(row, column)));
                    sharedCells->insert(cellKey(row, column), index);
                }
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("str")) {
                // A formula's string result is decoded here; inline strings were already decoded
                // by readStringItem.
                text = decodeUnderscoreCodes(value);
            } else if (type == QLatin1String("b")) {
                if (haveValue)
                    text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
                text = value;
            } else if (haveValue) {
                text = numberText(value);
            }
            sheet->put(row, column, text);
        } else if (tag == QLatin1String("mergeCell")) {
            const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
            const CellRange range = CellRange::fromString(ref);
            // Merges are validated even when they are dropped, so bad ranges fail in windowed
            // reads too.
            if (!range.isValid())
                return failed(tr("工作簿已损坏：%1（合并区域 %2）").arg(shown, ref));
            // Merges are only kept for whole-sheet reads.
            if (!windowed)
                sheet->m_merges.append(range);
        }
    }
    return Parsed::Whole;
}

bool Reader::resolveSharedStrings(const QHash<quint64, int> &sharedCells, Sheet *sheet)
{
    if (sharedCells.isEmpty())
        return true;
    QHash<int, QString> strings;
    // strings is filled in advance with the wanted indexes, and last is the highest of them, so
    // items past it skip the hash lookup.
    int last = 0;
    for (const int index : sharedCells) {
        last = qMax(last, index);
        strings.insert(index, QString());
    }
    QSet<int> found;
    // Without a shared-strings part, every index stays unfound, and the cell that comes first in
    // reading order is reported.
    if (!m_sharedStringsPart.isEmpty()) {
        const bool read = parsePart(m_sharedStringsPart, true, [&](QXmlStreamReader &xml) {
            int index = 0;
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("si"))
                    continue;
                // Only the strings the cells use are kept; the others are
                // still read, so that damage anywhere in the part is seen.
                const auto wanted = index <= last ? strings.find(index) : strings.end();
                if (wanted != strings.end()) {
                    *wanted = readStringItem(xml);
                    found.insert(index);
                } else {
                    xml.skipCurrentElement();
                }
                ++index;
            }
            return Parsed::Whole;
        });
        if (!read)
            return false;
    }
    // The first cell (in reading order) whose string is missing names the damage.
    quint64 missing = 0;
    bool anyMissing = false;
    for (auto it = sharedCells.cbegin(); it != sharedCells.cend(); ++it) {
        if (found.contains(it.value())) {
            sheet->put(keyRow(it.key()), keyColumn(it.key()), strings.value(it.value()));
        } else if (!anyMissing || it.key() < missing) {
            missing = it.key();
            anyMissing = true;
        }
    }
    if (anyMissing) {
        return fail(tr("工作簿已损坏：%1（单元格 %2 的文本不存在）")
                        .arg(QDir::toNativeSeparators(m_path), cellName(keyRow(missing), keyColumn(missing))));
    }
    return true;
}

QString Reader::numberText(const QString &stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // Text that is not a number, or is infinite or NaN, is returned as stored.
    if (!ok || !std::isfinite(v))
        return stored;
    // Both 0 and -0 give "0".
    if (v == 0)
        return QStringLiteral("0");
    // Shortest round-trip digits, laid out as Python's repr() does: plain
    // notation for exponents -4 to 15, else d.ddde+XX.
    const QString sci = QString::number(v, 'e', QLocale::FloatingPointShortest);
    const int e = sci.indexOf(QLatin1Char('e'));
    const bool negative = sci.startsWith(QLatin1Char('-'));
    // The mantissa's digits come without the sign or the point. For example, 1234.5 gives digits
    // "12345" with exponent 3, and so "1234.5".
    QString digits = sci.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.midRef(e + 1).toInt();
    QString out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            // Negative exponents put zeros after "0.": 0.00012 has exponent -4, digits "12",
            // giving "0." + "000" + "12".
            out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        } else if (digits.size() <= exponent + 1) {
            // Too few digits are padded with zeros: 1500 has digits "15" and exponent 3, giving
            // "1500".
            out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
        }
    } else {
        // Outside that range: 1e20 has digits "1" and exponent 20, giving "1e+20"; 1.5e-7 gives
        // "1.5e-07".
        out = digits.left(1);
        if (digits.size() > 1)
            out += QLatin1Char('.') + digits.mid(1);
        out += QLatin1Char('e');
        out += QLatin1Char(exponent < 0 ? '-' : '+');
        out += QStringLiteral("%1").arg(qAbs(exponent), 2, 10, QLatin1Char('0'));
    }
    return negative ? QLatin1Char('-') + out : out;
}

} // namespace Xlsx
