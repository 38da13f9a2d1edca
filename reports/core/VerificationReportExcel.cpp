/*
 * Builds the verification report workbook cell by cell through an Xlsx::Writer in constant-memory
 * mode. SetData hands the project and samples to ReportData, and AfterSetData then derives the
 * analysis sheet titles and names from the unit groups. WriteHome, InsertChart and WriteTables
 * append sheets in that order, all moving the one Row cursor that AddSheet resets to 1 for each
 * new sheet. Every writer call goes through Check, so the first failing call reaches Fail, which
 * stores the message and sets m_Failed; Save then refuses to write the file.
 */
#include "VerificationReportExcel.h"

#include <QBuffer>
#include <QDebug>

namespace {

const QString kLogo = QStringLiteral(":/Tavrion/Image/Logo.png");
const QString kProduct = QStringLiteral("Quelmar ");

// Encodes an image as PNG bytes in memory, the form Document.insertImage takes for both the logo
// and the trend chart.
QByteArray pngBytes(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Constant-memory mode is what lets rows go to the file as they are written, as the class comment
// states, instead of holding the whole report.
Xlsx::Writer::Options reportOptions()
{
    Xlsx::Writer::Options o;
    o.constantMemory = true;
    return o;
}

} // namespace

// Formats are registered once here and used afterwards only by their ids. A dump device, when
// given, goes to setDump before any sheet is written.
VerificationReportExcel::VerificationReportExcel(QIODevice *dump) : Document(reportOptions())
{
    if (dump)
        Document.setDump(dump);
    CellFormat.fontName = QStringLiteral("宋体");
    CellFormat.fontSize = 12;
    CellFormat.horizontal = Xlsx::Format::HAlign::Left;
    CellFormat.vertical = Xlsx::Format::VAlign::Center;
    CellFormat.border = Xlsx::Format::Border::Thin;

    // m_Base and m_Banded differ only in their fill. WriteDataRow uses the banded one on every
    // fifth sheet row.
    Xlsx::Format f = CellFormat;
    m_Base = Document.format(f);
    f.fillColor = 0xCDCDC1; // RGB(205,205,193)
    m_Banded = Document.format(f);

    f = CellFormat;
    f.fontSize = 16;
    f.border = Xlsx::Format::Border::None;
    f.horizontal = Xlsx::Format::HAlign::Center;
    m_PageTitle = Document.format(f);

    // m_Plain is the same id as m_TitleLine: 12pt, left-aligned, no border. The caption format is
    // that same format at 14pt.
    f = CellFormat;
    f.border = Xlsx::Format::Border::None;
    m_TitleLine = Document.format(f);
    m_Plain = m_TitleLine;
    f.fontSize = 14;
    m_Caption = Document.format(f);

    f = CellFormat;
    f.border = Xlsx::Format::Border::None;
    f.horizontal = Xlsx::Format::HAlign::Center;
    m_Device = Document.format(f);

    // Unlike the title-block formats, sheet titles and column headers keep the thin border: 16pt
    // for titles, 14pt for headers.
    f = CellFormat;
    f.fontSize = 16;
    f.horizontal = Xlsx::Format::HAlign::Center;
    m_SheetTitle = Document.format(f);
    f.fontSize = 14;
    m_Header = Document.format(f);

    // The print time is fixed at construction, so the title block shows when the writer was made,
    // not when the file was saved.
    PrintTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // A missing logo is only logged. Logo then stays null and WriteTitle leaves the picture out.
    const QImage logo(kLogo);
    if (logo.isNull())
        qDebug().noquote() << "报表标志图片缺失：" << kLogo;
    else
        Logo = logo.scaled(450, 171, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

VerificationReportExcel::~VerificationReportExcel() = default;

// The two overloads differ only in how the samples are held. Parameters keeps its own copy of the
// project for the home sheet's name, time and device list.
void VerificationReportExcel::SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                                      QList<Tool::Struct_ParametersData> samples, QList<QDateTime> starts,
                                      QList<QDateTime> ends, QStringList remarks, QString version)
{
    Parameters = project;
    m_Data.SplitData(project, samples);
    AfterSetData(precision, pages, starts, ends, remarks, version);
}

void VerificationReportExcel::SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                                      const ReportSamples &samples, QList<QDateTime> starts, QList<QDateTime> ends,
                                      QStringList remarks, QString version)
{
    Parameters = project;
    m_Data.SplitData(project, samples);
    AfterSetData(precision, pages, starts, ends, remarks, version);
}

// Worked example: "a/b'" becomes "a_b_". The cut to 31 characters comes before the apostrophe
// checks, so an apostrophe that becomes the last character after the cut is replaced as well.
QString VerificationReportExcel::SafeSheetName(const QString &text)
{
    QString name = text;
    for (QChar &c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    name = name.left(31);
    if (name.startsWith(QLatin1Char('\'')))
        name[0] = QLatin1Char('_');
    if (name.endsWith(QLatin1Char('\'')))
        name[name.size() - 1] = QLatin1Char('_');
    return name;
}

void VerificationReportExcel::AfterSetData(int precision, const QList<bool> &pages, const QList<QDateTime> &starts,
                                           const QList<QDateTime> &ends, const QStringList &remarks,
                                           const QString &version)
{
    // DataAccuracy is only stored. The number of decimals in the cells comes from
    // m_Data.Precision.
    DataAccuracy = precision;
    Version = version;
    m_Data.Precision = precision;
    m_Data.SetPages(pages);
    m_Data.SetSegments(starts, ends, remarks);

    // Two groups of one quantity (℃ with ℉, V with mV, two "其他" units)
    // would give two sheets of one name, which a workbook cannot hold: then
    // the analysis sheets, their titles and the page list name each group
    // with its unit.
    const bool clash = m_Data.GroupsShareWord();
    // Index 0 is left empty so that the index equals the group number, as it does in m_SheetNames
    // and m_SheetTitles.
    m_GroupWords = QStringList{QString(), m_Data.TitleWord(1), m_Data.TitleWord(2)};
    // Words that fit a sheet name: a long unit is shortened so that the
    // table kind at the end of the name stays.
    QStringList nameWords = m_GroupWords;
    if (clash) {
        const QString units[3] = {QString(), m_Data.Unit1, m_Data.Unit2};
        for (int g = 1; g <= 2; ++g) {
            const QString &type = g == 1 ? m_Data.Type1 : m_Data.Type2;
            // over counts how many characters the longer of the two titles runs past 31. Worked
            // example: a 35-character title gives an over of 4, so the unit "abcdefg" is cut to
            // "abc" and the name word becomes type + "(abc)". Titles of 31 characters or fewer
            // leave the word unchanged.
            const int longest = std::max(ReportData::HorizontalTitle(m_GroupWords.at(g)).size(),
                                         ReportData::VerticalTitle(m_GroupWords.at(g)).size());
            const int over = longest - 31;
            if (over > 0)
                nameWords[g] = type + QLatin1Char('(') + units[g].left(std::max(0, units[g].size() - over))
                               + QLatin1Char(')');
        }
    }
    // Titles are always built from the full group words. Names use the possibly shortened words,
    // so a sheet's title row can be longer than its tab name.
    m_SheetTitles = QStringList{QString(), ReportData::HorizontalTitle(m_GroupWords.at(1)),
                                ReportData::VerticalTitle(m_GroupWords.at(1)),
                                ReportData::HorizontalTitle(m_GroupWords.at(2)),
                                ReportData::VerticalTitle(m_GroupWords.at(2))};
    // Entries 1 and 2 are group 1's horizontal and vertical sheets, and 3 and 4 are group 2's.
    // This is the page-flag order that WriteHorizontalTable and WriteVerticalTable index by.
    m_SheetNames = QStringList{QString(), ReportData::HorizontalTitle(nameWords.at(1)),
                               ReportData::VerticalTitle(nameWords.at(1)),
                               ReportData::HorizontalTitle(nameWords.at(2)),
                               ReportData::VerticalTitle(nameWords.at(2))};
    // Only when the two groups clash are the names sanitized and compared. Otherwise they go to
    // addSheet exactly as built.
    if (clash) {
        for (int page = 1; page <= 4; ++page)
            m_SheetNames[page] = SafeSheetName(m_SheetNames.at(page));
        // Units that differ only in characters a name cannot hold: the
        // second group's sheets end in "2".
        for (int page = 3; page <= 4; ++page) {
            QString &second = m_SheetNames[page];
            // Sheet names are compared without regard to case. Keeping 30 characters before adding
            // "2" keeps the name within the 31-character limit.
            if (second.compare(m_SheetNames.at(page - 2), Qt::CaseInsensitive) == 0)
                second = second.left(30) + QLatin1Char('2');
        }
    }
}

// Each call replaces m_Error with the latest message. Returning false lets callers write "return
// Fail(...)".
bool VerificationReportExcel::Fail(const QString &message)
{
    m_Failed = true;
    m_Error = message;
    qDebug().noquote() << "生成Excel报表失败：" << message;
    return false;
}

// Turns a writer call's bool into the shared failure path, taking the message from the writer's
// own error string.
bool VerificationReportExcel::Check(bool ok)
{
    return ok || Fail(Document.errorString());
}

// Row numbers are per sheet, so each new sheet starts its writing again at row 1.
bool VerificationReportExcel::AddSheet(const QString &name)
{
    Row = 1;
    return Check(Document.addSheet(name));
}

// Called before AddSheet, so a sheet that could not hold its rows is never started. lastRow is
// 64-bit so that summed record counts cannot overflow.
bool VerificationReportExcel::CheckRows(const QString &sheet, qint64 lastRow)
{
    if (lastRow <= Xlsx::MaxRows)
        return true;
    return Fail(tr("工作表“%1”需要%2行，超过了工作表最多%3行的限制，请缩短时间段或加大打印间隔")
                    .arg(sheet)
                    .arg(lastRow)
                    .arg(Xlsx::MaxRows));
}

// With a span of 0 or less, one cell is written. A span of n merges n + 1 cells, from column to
// column + n: a span of 9 from column 1 covers columns 1 to 10.
bool VerificationReportExcel::WriteCell(const QString &text, Xlsx::Writer::FormatId format, int row, int column,
                                        int span)
{
    if (span <= 0)
        return Check(Document.writeString(row, column, text, format));
    return Check(Document.mergeCells(Xlsx::CellRange(row, column, row, column + span), format, text));
}

bool VerificationReportExcel::WriteTitle()
{
    // Columns 1 to 10 are set to width 12. The report title is merged across row 1, and the logo
    // is placed over the same top-left cell.
    if (!Check(Document.setColumnWidth(1, 10, 12)) || !Check(Document.setRowHeight(1, 28))
        || !WriteCell(tr("采集报告"), m_PageTitle, 1, 1, 9))
        return false;
    if (!Logo.isNull() && !Check(Document.insertImage(1, 1, pngBytes(Logo))))
        return false;
    // Row 2 holds the product name and version in columns 1–2, the print-time label in column 8,
    // and the time itself in columns 9–10. Row 3 stays empty.
    if (!WriteCell(kProduct + Version, m_TitleLine, 2, 1, 1) || !WriteCell(tr("打印时间："), m_TitleLine, 2, 8, 0)
        || !WriteCell(PrintTime, m_TitleLine, 2, 9, 1))
        return false;
    Row = 4;
    return true;
}

bool VerificationReportExcel::WriteText(const QString &text)
{
    // Each caption is one 20-high row merged across columns 1 to 10.
    if (!Check(Document.setRowHeight(Row, 20)) || !WriteCell(text, m_Caption, Row, 1, 9))
        return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteHome()
{
    // An empty report fails before any sheet is added.
    if (m_Data.RecordCount() == 0)
        return Fail(tr("没有可写入报表的采集数据"));
    if (!AddSheet(tr("首页")) || !WriteTitle())
        return false;
    // The project name and time go in rows 4 and 5, with their values merged over columns 2–4. Row
    // 6 is left blank, and the device list starts at row 7.
    if (!WriteCell(tr("项目名称:"), m_Plain, 4, 1, 0) || !WriteCell(Parameters.Name, m_Plain, 4, 2, 2)
        || !WriteCell(tr("项目时间:"), m_Plain, 5, 1, 0) || !WriteCell(Parameters.CreateTime, m_Plain, 5, 2, 2))
        return false;
    Row = 7;
    if (!WriteDeviceList() || !WriteText(tr("报告概述:")))
        return false;
    // The page list is one row with entries two columns wide: entry k covers columns 2k+1 and
    // 2k+2. Only the first five names fit, and any further names are not written.
    for (int k = 0; k < m_Data.PageNames.size() && k < 5; ++k) {
        const QString text = QString::number(k + 1) + QLatin1Char('.') + m_Data.PageNames.at(k);
        if (!WriteCell(text, m_Plain, Row, 2 * k + 1, 1))
            return false;
    }
    // Skips one blank row, so the trend chart caption that InsertChart writes comes after a gap.
    Row += 2;
    return true;
}

bool VerificationReportExcel::WriteDeviceList()
{
    if (!WriteText(tr("设备列表:")))
        return false;
    // Header columns: number in 1, model in 2–3, serial in 4–7, link in 8–9, channel count in 10.
    // The data rows below use the same spans.
    if (!WriteCell(tr("序号"), m_Device, Row, 1, 0) || !WriteCell(tr("设备型号"), m_Device, Row, 2, 1)
        || !WriteCell(tr("设备序列号"), m_Device, Row, 4, 3) || !WriteCell(tr("采集方式"), m_Device, Row, 8, 1)
        || !WriteCell(tr("通道个数"), m_Device, Row, 10, 0))
        return false;
    ++Row;
    for (int i = 1; i <= Parameters.Model.size(); ++i) {
        // A channel belongs to device i when its label starts with "i-". For device 2, "2-5"
        // counts but "12-1" does not. Serial and SignalMode are read with value(), so shorter
        // lists give empty cells.
        const QString prefix = QString::number(i) + QLatin1Char('-');
        int channels = 0;
        for (const QString &label : qAsConst(Parameters.Channel))
            if (label.startsWith(prefix))
                ++channels;
        if (!WriteCell(QString::number(i), m_Device, Row, 1, 0)
            || !WriteCell(Parameters.Model.at(i - 1), m_Device, Row, 2, 1)
            || !WriteCell(Parameters.Serial.value(i - 1), m_Device, Row, 4, 3)
            || !WriteCell(Tool::getTrText(Parameters.SignalMode.value(i - 1)), m_Device, Row, 8, 1)
            || !WriteCell(QString::number(channels), m_Device, Row, 10, 0))
            return false;
        ++Row;
    }
    ++Row;
    return true;
}

bool VerificationReportExcel::InsertChart(const QImage &chart)
{
    // The caption is written before the null check, so a null chart fails with the caption already
    // on the sheet, and Save then refuses the workbook.
    if (!WriteText(tr("趋势图:")))
        return false;
    if (chart.isNull())
        return Fail(tr("没有趋势图图像"));
    const QImage image = chart.scaled(2500, 900, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // One empty row between the caption and the picture.
    if (!Check(Document.insertImage(Row + 1, 1, pngBytes(image))))
        return false;
    // The caption row is already behind Row. These 23 rows cover the blank row and the picture, so
    // nothing written later lands under it.
    Row += 23;
    return true;
}

bool VerificationReportExcel::WriteSheetTitle(const QString &title, int columns)
{
    // The title is merged over columns 1 to max(columns, 8). A 12-column table gets a title across
    // columns 1–12, and a narrower table still gets one across 1–8.
    if (!Check(Document.setRowHeight(Row, 28)) || !WriteCell(title, m_SheetTitle, Row, 1, std::max(columns, 8) - 1))
        return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteStartLine(const ReportData::Segment &segment)
{
    // Row layout: start-line text in 1–2, start label in 3, start time in 4–5, end label in 6, end
    // time in 7–8.
    if (!WriteCell(m_Data.StartLine(segment), m_Base, Row, 1, 1) || !WriteCell(tr("开始时间："), m_Base, Row, 3, 0)
        || !WriteCell(segment.StartText, m_Base, Row, 4, 1) || !WriteCell(tr("结束时间："), m_Base, Row, 6, 0)
        || !WriteCell(segment.EndText, m_Base, Row, 7, 1))
        return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteEndLine(const ReportData::Segment &segment)
{
    if (!WriteCell(m_Data.EndLine(segment), m_Base, Row, 1, 1))
        return false;
    // Steps past the end line and one blank row, so the next segment starts after a gap.
    Row += 2;
    return true;
}

bool VerificationReportExcel::WriteDataRow(const QStringList &texts)
{
    // Banding is by sheet row number, so rows 4, 9, 14 and so on get the fill, whatever their
    // place in a segment.
    const Xlsx::Writer::FormatId format = Row % 5 == 4 ? m_Banded : m_Base;
    for (int i = 0; i < texts.size(); ++i)
        if (!Check(Document.writeString(Row, i + 1, texts.at(i), format)))
            return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteDataHeader(const QStringList &headers)
{
    const int n = headers.size();
    // Column 1 holds the time. Columns 2 to max(n, 7)+1 are set to width 16, so at least columns
    // 2–8 are widened even for few channels.
    if (!Check(Document.setColumnWidth(1, 1, 24)) || !Check(Document.setColumnWidth(2, std::max(n, 7) + 1, 16))
        || !Check(Document.setRowHeight(Row, 20)) || !WriteCell(tr("时间"), m_Header, Row, 1, 0))
        return false;
    for (int i = 0; i < n; ++i)
        if (!WriteCell(headers.at(i), m_Header, Row, i + 2, 0))
            return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteDataTable()
{
    const QStringList headers = m_Data.ChannelHeaders();
    for (int k = 0; k < m_Data.Segments.size(); ++k) {
        const ReportData::Segment &segment = m_Data.Segments.at(k);
        // There is one sheet per segment, numbered from 1.
        const QString name = tr("工作数据表%1").arg(k + 1);
        // The layout is title in row 1, header in row 2, start line in row 3, records from row 4,
        // then the end line. A segment of 100 records therefore ends on row 104, which is 4 + 100.
        if (!CheckRows(name, 4 + qint64(m_Data.RecordsIn(segment))) || !AddSheet(name)
            || !WriteSheetTitle(ReportData::DataTitle(), headers.size() + 1) || !WriteDataHeader(headers)
            || !WriteStartLine(segment))
            return false;
        for (int r = segment.Start; r <= segment.End; ++r)
            if (!WriteDataRow(m_Data.DataRow(r)))
                return false;
        if (!WriteEndLine(segment))
            return false;
    }
    return true;
}

bool VerificationReportExcel::WriteHorizontalHeader(const QString &word)
{
    if (!Check(Document.setRowHeight(Row, 20)) || !Check(Document.setColumnWidth(1, 1, 24))
        || !Check(Document.setColumnWidth(2, 10, 17)))
        return false;
    const QStringList headers = ReportData::HorizontalHeaders(word);
    for (int i = 0; i < headers.size(); ++i)
        if (!WriteCell(headers.at(i), m_Header, Row, i + 1, 0))
            return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteHorizontalTable(int group)
{
    const int page = group == 1 ? 1 : 3;
    // The count starts at 2 for the title and header, and each segment adds its records plus start
    // line, end line and blank row. For segments of 10 and 20 records: 2 + 13 + 23 = 38. The last
    // row written is 37, because the final blank row is never written.
    qint64 lastRow = 2;
    for (const ReportData::Segment &s : qAsConst(m_Data.Segments))
        lastRow += m_Data.RecordsIn(s) + 3;
    if (!CheckRows(m_SheetNames.at(page), lastRow - 1) || !AddSheet(m_SheetNames.at(page))
        || !WriteSheetTitle(m_SheetTitles.at(page), 10) || !WriteHorizontalHeader(m_Data.GroupWord(group)))
        return false;
    for (const ReportData::Segment &segment : qAsConst(m_Data.Segments)) {
        if (!WriteStartLine(segment))
            return false;
        for (int r = segment.Start; r <= segment.End; ++r)
            if (!WriteDataRow(m_Data.HorizontalRow(r, group)))
                return false;
        if (!WriteEndLine(segment))
            return false;
    }
    return true;
}

bool VerificationReportExcel::WriteVerticalSummary(const QString &word, const QStringList &values)
{
    // Each of the five rows has a left label in 1–2 and its value (0–4) in 3–4, then a right label
    // in 5–6 and its value (5–9) in 7–8. value() leaves cells empty when fewer than ten values
    // come back.
    const QStringList left = ReportData::SummaryLeftLabels(word);
    const QStringList right = ReportData::SummaryRightLabels();
    for (int j = 0; j < 5; ++j) {
        if (!Check(Document.setRowHeight(Row, 20)) || !WriteCell(left.at(j), m_Header, Row, 1, 1)
            || !WriteCell(values.value(j), m_Header, Row, 3, 1) || !WriteCell(right.at(j), m_Header, Row, 5, 1)
            || !WriteCell(values.value(j + 5), m_Header, Row, 7, 1))
            return false;
        ++Row;
    }
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteVerticalHeader(const QString &word)
{
    // Columns 1–8 are set to width 17, which overrides the widths of any earlier header on this
    // sheet.
    if (!Check(Document.setRowHeight(Row, 20)) || !Check(Document.setColumnWidth(1, 8, 17)))
        return false;
    const QStringList headers = ReportData::VerticalHeaders(word);
    for (int i = 0; i < headers.size(); ++i)
        if (!WriteCell(headers.at(i), m_Header, Row, i + 1, 0))
            return false;
    ++Row;
    return true;
}

bool VerificationReportExcel::WriteVerticalTable(int group)
{
    const int page = group == 1 ? 2 : 4;
    if (!AddSheet(m_SheetNames.at(page)) || !WriteSheetTitle(m_SheetTitles.at(page), 8))
        return false;
    const QString word = m_Data.GroupWord(group);
    // labels.value(i) gives an empty label when there are more figures than group labels.
    const QStringList &labels = m_Data.GroupLabels(group);
    for (const ReportData::Segment &segment : qAsConst(m_Data.Segments)) {
        const QVector<ReportData::Figures> figures = m_Data.ChannelFigures(segment, group);
        // Each segment gets, in order: its start line, the five-row summary, the column header,
        // one row per channel, and the end line.
        if (!WriteStartLine(segment) || !WriteVerticalSummary(word, m_Data.Summary(figures, group))
            || !WriteVerticalHeader(word))
            return false;
        for (int i = 0; i < figures.size(); ++i)
            if (!WriteDataRow(m_Data.ChannelRow(labels.value(i), figures.at(i))))
                return false;
        if (!WriteEndLine(segment))
            return false;
    }
    return true;
}

bool VerificationReportExcel::WriteTables()
{
    if (m_Data.RecordCount() == 0)
        return Fail(tr("没有可写入报表的采集数据"));
    // any comes back through ForSelectedTables. When it is still false, the report fails even
    // though no write failed.
    bool any = false;
    // A table that failed leaves the workbook short of it: the report fails,
    // whatever the tables after it would give.
    if (!m_Data.ForSelectedTables([this] { return WriteDataTable(); },
                                  [this](int group) { return WriteHorizontalTable(group); },
                                  [this](int group) { return WriteVerticalTable(group); }, &any))
        return false;
    return any || Fail(tr("没有选择任何报表页"));
}

bool VerificationReportExcel::Save(const QString &path)
{
    // A workbook short of a sheet that failed is never saved.
    if (m_Failed)
        return false;
    // Activating the first sheet, which is the home sheet when WriteHome ran first, makes the
    // workbook open on it.
    const QStringList sheets = Document.sheetNames();
    if (!sheets.isEmpty() && !Check(Document.setActiveSheet(sheets.first())))
        return false;
    return Check(Document.save(path));
}
