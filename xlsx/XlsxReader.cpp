#include "XlsxReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <zip.h>

#include <cmath>

namespace Xlsx {

namespace {

// One part of a workbook is read into memory whole; anything larger than
// this is no workbook this program wrote or could sensibly import.
constexpr qint64 MaxPartSize = qint64(1) << 30;

quint64 cellKey(int row, int column)
{
    return (quint64(quint32(row)) << 32) | quint32(column);
}

zip_t *zipOf(void *p)
{
    return static_cast<zip_t *>(p);
}

// Excel writes characters that XML cannot carry (and a literal "_x" that
// would read as such a code) as _xHHHH_; decode them as Excel does.
QString decodeUnderscoreCodes(const QString &text)
{
    int at = text.indexOf(QLatin1String("_x"));
    if (at < 0)
        return text;
    QString out;
    out.reserve(text.size());
    int from = 0;
    while (at >= 0) {
        bool decoded = false;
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
        at = text.indexOf(QLatin1String("_x"), decoded ? from : at + 1);
    }
    out += text.midRef(from);
    return out;
}

// The text of a string item (<si> or <is>): its own <t> and the <t> of its
// rich-text runs, without the phonetic guide (<rPh>).
QString readStringItem(QXmlStreamReader &xml)
{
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
    return decodeUnderscoreCodes(text);
}

QString relationshipId(const QXmlStreamAttributes &attrs)
{
    // r:id, whichever prefix and namespace (transitional or strict) it has.
    for (const QXmlStreamAttribute &a : attrs) {
        if (a.name() == QLatin1String("id") && !a.namespaceUri().isEmpty())
            return a.value().toString();
    }
    return QString();
}

QString partDir(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const QString dir = partDir(sourcePart);
    return QDir::cleanPath(dir.isEmpty() ? target : dir + QLatin1Char('/') + target);
}

QString relsPartOf(const QString &part)
{
    const QString dir = partDir(part);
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

QVector<Relationship> parseRelationships(const QByteArray &data, QString *xmlError)
{
    QVector<Relationship> rels;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship")) {
            const QXmlStreamAttributes a = xml.attributes();
            if (a.value(QLatin1String("TargetMode")) == QLatin1String("External"))
                continue;
            rels.append({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                         a.value(QLatin1String("Target")).toString()});
        }
    }
    if (xml.hasError())
        *xmlError = xml.errorString();
    return rels;
}

} // namespace

QString Sheet::cell(int row, int column) const
{
    return m_cells.value(cellKey(row, column));
}

QString Sheet::cell(const QString &name) const
{
    int row = 0;
    int column = 0;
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
    m_sharedStrings.clear();
    m_active = 0;
}

bool Reader::fail(const QString &message)
{
    m_error = message;
    return false;
}

bool Reader::open(const QString &path)
{
    close();
    m_path = path;
    const QString shown = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.exists())
        return fail(tr("文件不存在：%1").arg(shown));
    if (!info.isFile())
        return fail(tr("不是文件：%1").arg(shown));
    int code = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!zip) {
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
        const QString why = m_error;
        close();
        m_error = why;
        return false;
    }
    return true;
}

bool Reader::readEntry(const QString &part, QByteArray *data, bool required)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QByteArray name = part.toUtf8();
    zip_stat_t st;
    zip_stat_init(&st);
    // Part names of a package compare without regard to case.
    if (zip_stat(zipOf(m_zip), name.constData(), ZIP_FL_NOCASE, &st) != 0) {
        if (!required) {
            data->clear();
            return true;
        }
        return fail(tr("不是有效的工作簿：%1（缺少 %2）").arg(shown, part));
    }
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > quint64(MaxPartSize))
        return fail(tr("工作簿内容过大或已损坏：%1（%2）").arg(shown, part));
    zip_file_t *f = zip_fopen(zipOf(m_zip), name.constData(), ZIP_FL_NOCASE);
    if (!f) {
        return fail(tr("工作簿已损坏：%1（%2：%3）")
                        .arg(shown, part, QString::fromLocal8Bit(zip_strerror(zipOf(m_zip)))));
    }
    data->resize(int(st.size));
    qint64 done = 0;
    bool ok = true;
    while (done < qint64(st.size)) {
        const zip_int64_t n = zip_fread(f, data->data() + done, zip_uint64_t(qint64(st.size) - done));
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    QString why;
    if (!ok)
        why = QString::fromLocal8Bit(zip_file_strerror(f));
    // Reading past the end checks the CRC of a stored or deflated entry.
    char extra;
    if (ok && zip_fread(f, &extra, 1) != 0) {
        ok = false;
        why = QString::fromLocal8Bit(zip_file_strerror(f));
    }
    zip_fclose(f);
    if (!ok) {
        data->clear();
        return fail(tr("工作簿已损坏：%1（%2：%3）").arg(shown, part, why));
    }
    return true;
}

bool Reader::loadWorkbook()
{
    const QString shown = QDir::toNativeSeparators(m_path);
    const QString officeDocument = QStringLiteral("/officeDocument");
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    QByteArray data;
    QString xmlError;
    if (!readEntry(QStringLiteral("_rels/.rels"), &data, false))
        return false;
    // Without package relationships the workbook is looked for where every
    // known writer puts it.
    const QVector<Relationship> packageRels =
        data.isEmpty() ? QVector<Relationship>() : parseRelationships(data, &xmlError);
    for (const Relationship &r : packageRels) {
        if (r.type.endsWith(officeDocument)) {
            workbookPart = resolveTarget(QString(), r.target);
            break;
        }
    }
    if (!xmlError.isEmpty())
        return fail(tr("工作簿已损坏：%1（%2）").arg(shown, xmlError));

    QHash<QString, QString> targets;
    QString sharedStringsPart;
    if (!readEntry(relsPartOf(workbookPart), &data, true))
        return false;
    for (const Relationship &r : parseRelationships(data, &xmlError)) {
        targets.insert(r.id, resolveTarget(workbookPart, r.target));
        if (r.type.endsWith(QLatin1String("/sharedStrings")))
            sharedStringsPart = resolveTarget(workbookPart, r.target);
    }
    if (!xmlError.isEmpty())
        return fail(tr("工作簿已损坏：%1（%2）").arg(shown, xmlError));

    if (!readEntry(workbookPart, &data, true))
        return false;
    QXmlStreamReader xml(data);
    bool sawView = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("sheet")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString name = a.value(QLatin1String("name")).toString();
            const QString part = targets.value(relationshipId(a));
            if (name.isEmpty() || part.isEmpty())
                return fail(tr("工作簿已损坏：%1（工作表 %2 无内容）").arg(shown, name));
            m_sheets.append({name, part});
        } else if (xml.name() == QLatin1String("workbookView") && !sawView) {
            sawView = true;
            m_active = xml.attributes().value(QLatin1String("activeTab")).toInt();
        }
    }
    if (xml.hasError())
        return fail(tr("工作簿已损坏：%1（%2）").arg(shown, xml.errorString()));
    if (m_sheets.isEmpty())
        return fail(tr("工作簿中没有工作表：%1").arg(shown));
    if (m_active < 0 || m_active >= m_sheets.size())
        m_active = 0;
    return sharedStringsPart.isEmpty() || loadSharedStrings(sharedStringsPart);
}

bool Reader::loadSharedStrings(const QString &part)
{
    QByteArray data;
    if (!readEntry(part, &data, true))
        return false;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            m_sharedStrings.append(readStringItem(xml));
    }
    if (xml.hasError()) {
        return fail(tr("工作簿已损坏：%1（%2）").arg(QDir::toNativeSeparators(m_path), xml.errorString()));
    }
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

bool Reader::readSheet(const QString &name, Sheet *sheet)
{
    if (!m_zip)
        return fail(tr("工作簿未打开"));
    for (const SheetEntry &s : qAsConst(m_sheets)) {
        if (s.name != name)
            continue;
        QByteArray data;
        if (!readEntry(s.part, &data, true))
            return false;
        Sheet result;
        result.m_name = s.name;
        if (!parseSheet(data, &result))
            return false;
        *sheet = result;
        return true;
    }
    return fail(tr("找不到工作表：%1").arg(name));
}

bool Reader::parseSheet(const QByteArray &data, Sheet *sheet)
{
    const QString shown = QDir::toNativeSeparators(m_path);
    QXmlStreamReader xml(data);
    int row = 0;
    int column = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringRef tag = xml.name();
        if (tag == QLatin1String("row")) {
            const QStringRef r = xml.attributes().value(QLatin1String("r"));
            row = r.isEmpty() ? row + 1 : r.toInt();
            column = 0;
            if (row < 1 || row > MaxRows)
                return fail(tr("工作簿已损坏：%1（第%2行）").arg(shown).arg(r.toString()));
        } else if (tag == QLatin1String("c")) {
            const QXmlStreamAttributes a = xml.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            if (ref.isEmpty()) {
                ++column;
                if (row < 1)
                    row = 1;
            } else if (!parseCellName(ref, &row, &column)) {
                return fail(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
            }
            if (column < 1 || column > MaxColumns)
                return fail(tr("工作簿已损坏：%1（单元格 %2）").arg(shown, ref));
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
            if (type == QLatin1String("s")) {
                if (haveValue) {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    if (!ok || index < 0 || index >= m_sharedStrings.size())
                        return fail(tr("工作簿已损坏：%1（单元格 %2 的文本不存在）").arg(shown, cellName(row, column)));
                    text = m_sharedStrings.at(index);
                }
            } else if (type == QLatin1String("inlineStr")) {
                text = inlineText;
            } else if (type == QLatin1String("str")) {
                text = decodeUnderscoreCodes(value);
            } else if (type == QLatin1String("b")) {
                if (haveValue)
                    text = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("e") || type == QLatin1String("d")) {
                text = value;
            } else if (haveValue) {
                text = numberText(value);
            }
            if (!text.isEmpty()) {
                sheet->m_cells.insert(cellKey(row, column), text);
                sheet->m_maxRow = qMax(sheet->m_maxRow, row);
                sheet->m_maxColumn = qMax(sheet->m_maxColumn, column);
            }
        } else if (tag == QLatin1String("mergeCell")) {
            const QString ref = xml.attributes().value(QLatin1String("ref")).toString();
            const CellRange range = CellRange::fromString(ref);
            if (!range.isValid())
                return fail(tr("工作簿已损坏：%1（合并区域 %2）").arg(shown, ref));
            sheet->m_merges.append(range);
        }
    }
    if (xml.hasError())
        return fail(tr("工作簿已损坏：%1（%2）").arg(shown, xml.errorString()));
    return true;
}

QString Reader::numberText(const QString &stored)
{
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return stored;
    if (v == 0)
        return QStringLiteral("0");
    // Shortest round-trip digits, laid out as Python's repr() does: plain
    // notation for exponents -4 to 15, else d.ddde+XX.
    const QString sci = QString::number(v, 'e', QLocale::FloatingPointShortest);
    const int e = sci.indexOf(QLatin1Char('e'));
    const bool negative = sci.startsWith(QLatin1Char('-'));
    QString digits = sci.mid(negative ? 1 : 0, e - (negative ? 1 : 0));
    digits.remove(QLatin1Char('.'));
    const int exponent = sci.midRef(e + 1).toInt();
    QString out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out = QStringLiteral("0.") + QString(-exponent - 1, QLatin1Char('0')) + digits;
        } else if (digits.size() <= exponent + 1) {
            out = digits + QString(exponent + 1 - digits.size(), QLatin1Char('0'));
        } else {
            out = digits.left(exponent + 1) + QLatin1Char('.') + digits.mid(exponent + 1);
        }
    } else {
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
