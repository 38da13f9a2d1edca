/*
 * Moves channel data sets between four forms: sixteen parallel string lists, channel records for a
 * collector, .xlsx workbooks and coefficient INI files. It also checks sets before they go
 * anywhere. Every conversion walks the lists through lists(). Its fixed order matches workbook
 * columns A to P and the ListCount, FirstNumericList and GainList indexes, so that order,
 * headers() and those constants must change together. Imports build a fresh set and copy it into
 * the caller's set only after every check has passed.
 */
#include "ChannelDataFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cmath>

#include "XlsxReader.h"
#include "XlsxWriter.h"

namespace {

const QString kGroup = QStringLiteral("Standardizer");

// One template serves both the mutable and the const overload of lists(). Inserting or moving an
// address here shifts every column and index that the numeric checks and the workbook layout
// depend on.
template <class Set, class List>
QList<List *> listsOf(Set &set)
{
    return {&set.channel, &set.Type,  &set.Range, &set.Wire,  &set.Unit,   &set.A_C0,
            &set.B_C1,    &set.C_C2,  &set.D_C3,  &set.R0_C4, &set.A4_C5,  &set.B4_C6,
            &set.MX_B_M,  &set.MX_B_B, &set.Parameter1, &set.Parameter2};
}

// Either character would split the stored list, so any cell holding one is refused before storing
// or exporting.
bool hasSeparator(const QString &text)
{
    return text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';'));
}

} // namespace

QList<QStringList *> ChannelDataFile::lists(Tool::Struct_ChannelData &set)
{
    return listsOf<Tool::Struct_ChannelData, QStringList>(set);
}

QList<const QStringList *> ChannelDataFile::lists(const Tool::Struct_ChannelData &set)
{
    return listsOf<const Tool::Struct_ChannelData, const QStringList>(set);
}

QStringList ChannelDataFile::headers()
{
    return {tr("通道号"),     tr("类型"),       tr("功能"),       tr("线制"),
            tr("单位"),       QStringLiteral("A/B0"), QStringLiteral("B/B1"), QStringLiteral("C/B2"),
            QStringLiteral("D/B3"), QStringLiteral("R0"), QStringLiteral("A4"), QStringLiteral("B4"),
            QStringLiteral("Offset_M"), QStringLiteral("Offset_B"), QStringLiteral("Parameter1"),
            QStringLiteral("Parameter2")};
}

QString ChannelDataFile::sheetName()
{
    return tr("参数");
}

bool ChannelDataFile::isComplete(const Tool::Struct_ChannelData &set)
{
    // Every list is compared with the channel list's length. An empty channel list with all other
    // lists empty also counts as complete.
    for (const QStringList *l : lists(set))
        if (l->size() != set.channel.size())
            return false;
    return true;
}

bool ChannelDataFile::isCoefficient(const QString &text)
{
    bool ok = false;
    // Both a successful parse and a finite result are required, so no infinite or NaN value
    // passes.
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

bool ChannelDataFile::isScale(const QString &text)
{
    // The collectors keep gain and offset as floats: a number beyond that
    // range would arrive as infinity.
    bool ok = false;
    // Example: 1e39 fits a double and passes isCoefficient. As a float it is out of range, so it
    // is refused here.
    const float v = text.toFloat(&ok);
    return ok && std::isfinite(v);
}

QString ChannelDataFile::scaleText(float value)
{
    // Example: 1.5f gives "1.50", which reads back equal and is kept. 1.234f gives "1.23", which
    // reads back as another float, so it becomes "1.23399997": nine significant digits that read
    // back as 1.234f exactly.
    const QString two = QString::number(double(value), 'f', 2);
    if (two.toFloat() == value)
        return two;
    return QString::number(double(value), 'g', 9);
}

QString ChannelDataFile::separatorRefusal(const Tool::Struct_ChannelData &set)
{
    // The scan goes list by list, so the refusal names the first offending text in list order, not
    // row order.
    for (const QStringList *l : lists(set))
        for (const QString &text : *l)
            if (hasSeparator(text))
                return tr("数据中不能含有“,”或“;”：%1").arg(text);
    return QString();
}

QString ChannelDataFile::numericRefusal(const Tool::Struct_ChannelData &set)
{
    const QList<const QStringList *> all = lists(set);
    // The scan goes row by row, then across lists 6 to 14, so the first bad cell of the lowest
    // channel is reported. value(i) gives an empty text for a short list, and that text then fails
    // as no number.
    for (int i = 0; i < set.channel.size(); ++i) {
        for (int k = FirstNumericList; k <= LastNumericList; ++k) {
            const QString text = all.at(k)->value(i);
            // Indexes 12 and 13, gain and offset, must fit a float. The seven coefficients only
            // need to fit a double.
            const bool ok = k >= GainList ? isScale(text) : isCoefficient(text);
            if (!ok)
                return tr("通道%1的参数不是有效数字：%2").arg(set.channel.at(i), text);
        }
    }
    return QString();
}

QList<Struct_Channel> ChannelDataFile::toChannels(const Tool::Struct_ChannelData &set)
{
    // value(i) fills a missing entry with an empty text, and toInt or toFloat of a text that is no
    // number gives 0. So even an incomplete or unchecked set converts without failing.
    QList<Struct_Channel> list;
    for (int i = 0; i < set.channel.size(); ++i) {
        Struct_Channel c;
        c.channel = set.channel.at(i).toInt();
        c.Type = set.Type.value(i);
        c.Range = set.Range.value(i);
        c.Wire = set.Wire.value(i);
        c.Unit = set.Unit.value(i);
        c.A_C0 = set.A_C0.value(i);
        c.B_C1 = set.B_C1.value(i);
        c.C_C2 = set.C_C2.value(i);
        c.D_C3 = set.D_C3.value(i);
        c.R0_C4 = set.R0_C4.value(i);
        c.A4_C5 = set.A4_C5.value(i);
        c.B4_C6 = set.B4_C6.value(i);
        c.MX_B_M = set.MX_B_M.value(i).toFloat();
        c.MX_B_B = set.MX_B_B.value(i).toFloat();
        c.Parameter1 = set.Parameter1.value(i);
        c.Parameter2 = set.Parameter2.value(i);
        list << c;
    }
    return list;
}

bool ChannelDataFile::writeWorkbook(const Tool::Struct_ChannelData &set, const QString &path, QString *error)
{
    Xlsx::Writer book;
    Xlsx::Format centred;
    centred.horizontal = Xlsx::Format::HAlign::Center;
    centred.vertical = Xlsx::Format::VAlign::Center;
    const QStringList titles = headers();
    // Rows 1 and 2 each span all sixteen columns. After the first failed write every later write
    // is skipped, and save is never reached.
    bool ok = book.addSheet(sheetName())
        && book.mergeCells(Xlsx::CellRange(1, 1, 1, ListCount), centred, set.Name)
        && book.mergeCells(Xlsx::CellRange(2, 1, 2, ListCount), centred, set.Mode);
    for (int k = 0; ok && k < ListCount; ++k)
        ok = book.writeString(3, k + 1, titles.at(k));
    const QList<const QStringList *> all = lists(set);
    // Channel i goes to row 4 + i. Where a list is short, value(i) writes an empty text.
    for (int i = 0; ok && i < set.channel.size(); ++i)
        for (int k = 0; ok && k < ListCount; ++k)
            ok = book.writeString(4 + i, k + 1, all.at(k)->value(i));
    ok = ok && book.save(path);
    // error is optional; with a null pointer only the false return reports the failure.
    if (!ok && error)
        *error = book.errorString();
    return ok;
}

QString ChannelDataFile::readWorkbook(const Xlsx::Sheet &sheet, const QString &model, Tool::Struct_ChannelData &set)
{
    // Every refusal is the common heading, a line break, then the specific reason.
    auto refused = [](const QString &why) { return tr("数据格式异常!") + QLatin1Char('\n') + why; };
    // Another model's set would be written into channels that mean other
    // things; a workbook of the other interface language has other headers.
    if (sheet.cell(2, 1) != model)
        return refused(tr("工作簿的型号“%1”与采集器的型号“%2”不符").arg(sheet.cell(2, 1), model));
    if (sheet.cell(3, 1) != tr("通道号"))
        return refused(tr("单元格A3不是“%1”（工作簿可能是在另一种界面语言下导出的）").arg(tr("通道号")));

    // Anchored at the very end: "$" would let a final line feed through.
    static const QRegularExpression integer(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    Tool::Struct_ChannelData read;
    const QList<QStringList *> all = lists(read);
    // At most 200 rows are read, starting at row 4. Reading stops at the first empty cell in
    // column A, so rows after a gap are ignored.
    for (int row = FirstWorkbookRow; row < FirstWorkbookRow + MaxWorkbookChannels; ++row) {
        const QString number = sheet.cell(row, 1);
        if (number.isEmpty())
            break;
        // The anchored pattern admits only ASCII digits. "12 ", "-1" and "1.0" are refused, while
        // "007" passes.
        if (!integer.match(number).hasMatch())
            return refused(tr("单元格%1的通道号“%2”不是整数").arg(Xlsx::cellName(row, 1), number));
        for (int k = 0; k < ListCount; ++k)
            (*all[k]) << sheet.cell(row, k + 1);
    }
    if (read.channel.isEmpty())
        return refused(tr("单元格A4为空，没有通道数据"));
    // Column A was checked above, so k starts at 1 and requires columns B to P for every read row.
    // Example: an empty F5 is channel index 1 (row 5) and list 5 (A_C0).
    for (int i = 0; i < read.channel.size(); ++i)
        for (int k = 1; k < ListCount; ++k)
            if (all.at(k)->at(i).isEmpty())
                return refused(tr("单元格%1为空").arg(Xlsx::cellName(FirstWorkbookRow + i, k + 1)));

    // The separator check runs first, so a cell with both faults is reported for its separator.
    QString refusal = separatorRefusal(read);
    if (refusal.isEmpty())
        refusal = numericRefusal(read);
    if (!refusal.isEmpty())
        return refused(refusal);

    // Only now is the caller's set touched. All sixteen lists are replaced together, while Name
    // and Mode stay as they were.
    const QList<QStringList *> target = lists(set);
    for (int k = 0; k < ListCount; ++k)
        *target[k] = *all[k];
    return QString();
}

QString ChannelDataFile::importWorkbook(const QString &path, const QString &model, Tool::Struct_ChannelData &set)
{
    Xlsx::Reader reader;
    reader.setReadLimit(ImportReadLimit);
    Xlsx::Sheet sheet;
    // The range spans rows 1 to 203 and columns A to P, the same extent readWorkbook inspects.
    const Xlsx::CellRange used(1, 1, FirstWorkbookRow + MaxWorkbookChannels - 1, ListCount);
    if (!reader.open(path) || !reader.readActiveSheet(&sheet, used))
        return tr("数据格式异常!") + QLatin1Char('\n') + reader.errorString();
    reader.close();
    return readWorkbook(sheet, model, set);
}

bool ChannelDataFile::readIni(const QString &path, QList<QStringList> &columns, QString *error)
{
    const QFileInfo info(path);
    // A missing or unreadable file gets its own message here instead of reaching QSettings.
    if (!info.isFile() || !info.isReadable()) {
        if (error)
            *error = tr("无法读取文件：%1").arg(path);
        return false;
    }
    // Only read: QSettings writes a file back only when a value was set.
    QSettings ini(path, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = tr("数据格式异常!");
        return false;
    }
    ini.beginGroup(kGroup);
    const QStringList keys = ini.childKeys();
    // QSettings compares keys case-sensitively on this platform, and the
    // calibration export writes "Mx_B_M" where the import asks for "MX_B_M".
    bool anyKey = false;
    // The first key that matches while ignoring case is taken, and its value is read as a string
    // list, which QSettings splits at commas. anyKey is set even when that value is empty.
    auto read = [&](const QString &wanted) {
        for (const QString &key : keys) {
            if (key.compare(wanted, Qt::CaseInsensitive) == 0) {
                anyKey = true;
                return ini.value(key).toStringList();
            }
        }
        return QStringList();
    };
    static const char *const names[] = {"A_C0", "B_C1", "C_C2", "D_C3", "R0_C4",
                                        "A4_C5", "B4_C6", "MX_B_M", "MX_B_B"};
    static const char *const older[] = {"B0", "B1", "B2", "B3"};
    QList<QStringList> out;
    // The nine columns come in fixed order. Only A_C0 to D_C3 have an older name, which is tried
    // when the new key gives nothing. A missing key leaves an empty list in its place, so a
    // successful read always yields nine entries.
    for (int k = 0; k < 9; ++k) {
        QStringList values = read(QLatin1String(names[k]));
        if (values.isEmpty() && k < 4)
            values = read(QLatin1String(older[k]));
        out << values;
    }
    ini.endGroup();
    // Finding any one of the thirteen names is enough to pass.
    if (!anyKey) {
        if (error)
            *error = tr("文件中没有通道参数！");
        return false;
    }
    // columns is replaced only on success; on failure the caller's list stays as it was.
    columns = out;
    return true;
}

ChannelDataFile::StoreResult ChannelDataFile::storeNamed(Tool::Struct_ChannelData set, const QString &name,
                                                        const QString &model, QString *refusal)
{
    // Either line-break character refuses the name before anything is stamped or stored.
    if (name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r'))) {
        if (refusal)
            *refusal = tr("项目名称中不能有换行符!");
        return StoreResult::Refused;
    }
    // The set is taken by value, so stamping Name and Mode leaves the caller's set unchanged. The
    // name becomes the local time as yyyy-MM-dd hh:mm:ss, a blank, then the operator's text.
    set.Name = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ")) + name;
    set.Mode = model;
    if (!Tool::addChannelData(set)) {
        if (refusal)
            *refusal = tr("通道数据保存失败！");
        return StoreResult::Failed;
    }
    return StoreResult::Stored;
}
