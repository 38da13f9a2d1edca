/*
 * Paints the verification report onto A4 landscape pages with a QPainter on a QPdfWriter whose
 * output is a QSaveFile, so the target file appears only when Close commits it. The constructor
 * opens the file, writer and painter; if any of them fails, m_Open stays false and later drawing
 * calls fail with the stored error. SetData fills ReportData and works out the page total that
 * every footer prints. NewPage starts each page, numbers it and paints its header and footer.
 * Table pages share a grid of kRows row positions, and BreakRow turns to a new page through a
 * per-table pageTop callback. EndReport keeps the file only when nothing failed and the chart was
 * drawn; otherwise the file is discarded.
 */
#include "VerificationReportPDF.h"

#include <QDebug>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

const QColor kBand(205, 205, 193);
const QColor kGrey(144, 166, 188);
const QString kFamily = QStringLiteral("宋体");
const QString kProduct = QStringLiteral("Quelmar ");
const int kRows = 25;        // row positions on a table page
const int kRowTop = 470;     // y of position 0
const int kRowHeight = 70;
// All coordinates are device pixels at the 300 dpi set in the constructor. The time column takes
// this width, and the other columns share the rest of W.
const int kTimeWidth = 480;

// Rounds up for positive b: ceilDiv(23, 10) = 3, and ceilDiv(0, 10) = 0.
int ceilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

QFont font(int points)
{
    // Where "宋体" is not installed, digits and Latin text come from a
    // condensed face narrow enough for the time column (as SimSun's are),
    // which also draws "℃"; Chinese comes from the system's CJK font.
    QFont f(kFamily, points);
    f.setFamilies({kFamily, QStringLiteral("DejaVu Sans Condensed")});
    return f;
}

} // namespace

// Writing goes to the QSaveFile's temporary file. If the open fails, the writer and painter are
// never made and m_Open stays false.
VerificationReportPDF::VerificationReportPDF(const QString &path) : m_File(new QSaveFile(path))
{
    if (!m_File->open(QIODevice::WriteOnly)) {
        Fail(tr("无法写入文件 %1：%2").arg(path, m_File->errorString()));
        return;
    }
    m_PrintTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QImage logo(QStringLiteral(":/Tavrion/Image/Logo.png"));
    if (logo.isNull())
        qDebug().noquote() << "报表标志图片缺失：:/Tavrion/Image/Logo.png";
    else
        m_Logo = logo.scaled(250, 90, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_Writer.reset(new QPdfWriter(m_File.get()));
    m_Writer->setResolution(300);
    m_Writer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                        QMarginsF(20, 20, 20, 20), QPageLayout::Point));
    m_Painter.reset(new QPainter);
    // When begin fails, the painter and writer are dropped and the save is cancelled, so no file
    // is produced. m_File stays set, and a later EndReport reaches Close and discards it.
    if (!m_Painter->begin(m_Writer.get())) {
        Fail(tr("无法创建PDF文件：%1").arg(path));
        m_Painter.reset();
        m_Writer.reset();
        m_File->cancelWriting();
        return;
    }
    // Viewport size in device pixels; all page layouts below are placed relative to W and H.
    W = m_Painter->viewport().width();
    H = m_Painter->viewport().height();
    m_Open = true;
}

// A report that was never ended is closed without keeping its file.
VerificationReportPDF::~VerificationReportPDF()
{
    if (m_Open)
        Close(false);
}

// Only the first message is kept in m_Error. Every call still sets m_Failed, which makes EndReport
// discard the file.
bool VerificationReportPDF::Fail(const QString &message)
{
    m_Failed = true;
    if (m_Error.isEmpty())
        m_Error = message;
    qDebug().noquote() << "生成PDF报表失败：" << message;
    return false;
}

void VerificationReportPDF::SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                                    QList<Tool::Struct_ParametersData> samples, QList<QDateTime> starts,
                                    QList<QDateTime> ends, QStringList remarks, QString version)
{
    m_Data.SplitData(project, samples);
    AfterSetData(precision, pages, starts, ends, remarks, version);
}

void VerificationReportPDF::SetData(int precision, QList<bool> pages, Tool::Struct_Parameters project,
                                    const ReportSamples &samples, QList<QDateTime> starts, QList<QDateTime> ends,
                                    QStringList remarks, QString version)
{
    m_Data.SplitData(project, samples);
    AfterSetData(precision, pages, starts, ends, remarks, version);
}

void VerificationReportPDF::AfterSetData(int precision, const QList<bool> &pages, const QList<QDateTime> &starts,
                                         const QList<QDateTime> &ends, const QStringList &remarks,
                                         const QString &version)
{
    m_Version = version;
    m_Data.Precision = precision;
    m_Data.SetPages(pages);
    m_Data.SetSegments(starts, ends, remarks);
    QList<int> records;
    for (const ReportData::Segment &s : qAsConst(m_Data.Segments))
        records << m_Data.RecordsIn(s);
    // The total is counted before any page is drawn, because every footer prints it.
    m_PageTotal = CountPages(m_Data.Project.Channel.size(), m_Data.Channels1.size(), m_Data.Channels2.size(),
                             m_Data.Pages, records);
}

int VerificationReportPDF::CountPages(int channels, int group1, int group2, const QList<bool> &pages,
                                      const QList<int> &segmentRecords)
{
    // Data pages repeat per block of ten channels. p covers the start line, n records and the end
    // line (n + 2 positions). v covers the seven positions above the first channel row, g rows and
    // the end line (g + 8). Worked example: 23 channels, 60 records and pages 1 and 2 on with five
    // group-1 channels give 2 + 3·3 + 3 + 1 = 15 pages.
    const int blocks = ceilDiv(channels, 10);
    auto p = [](int n) { return ceilDiv(n + 2, kRows); };
    auto v = [](int g) { return ceilDiv(g + 8, kRows); };
    // These two pages are the home page and the chart page.
    int total = 2;
    for (int n : segmentRecords) {
        total += blocks * p(n);
        if (pages.value(1))
            total += p(n);
        if (pages.value(2))
            total += v(group1);
        if (pages.value(3))
            total += p(n);
        if (pages.value(4))
            total += v(group2);
    }
    return total;
}

bool VerificationReportPDF::NewPage()
{
    if (!m_Open)
        return false;
    // The first page already exists once the painter has begun, so newPage is only called from the
    // second page on.
    if (m_PageNumber == 0)
        m_ContentHeight = H - 290;
    else if (!m_Writer->newPage())
        return Fail(tr("无法添加PDF页面"));
    // The page number is raised before the header and footer are drawn, so the footer shows the
    // number of the page it is on.
    ++m_PageNumber;
    DrawHeader();
    DrawFooter();
    return true;
}

void VerificationReportPDF::DrawHeader()
{
    QPainter &p = *m_Painter;
    if (!m_Logo.isNull())
        p.drawImage(QRect(0, 0, 250, 90), m_Logo);
    p.setFont(font(16));
    p.setPen(QPen(Qt::black));
    // The title is centred between the 250-wide logo on the left and an equal margin on the right.
    // Below the grey rule at y 100, the version is on the left and the print time on the right.
    p.drawText(QRect(250, 0, W - 500, 90), Qt::AlignCenter, tr("采集报告"));
    p.setPen(QPen(kGrey, 6));
    p.drawLine(0, 100, W, 100);
    p.setFont(font(10));
    p.drawText(QRect(0, 106, W / 2, 50), Qt::AlignLeft | Qt::AlignTop, kProduct + m_Version);
    p.drawText(QRect(W / 2, 106, W / 2, 50), Qt::AlignRight | Qt::AlignTop, tr("打印时间：") + m_PrintTime);
}

void VerificationReportPDF::DrawFooter()
{
    QPainter &p = *m_Painter;
    p.setPen(QPen(kGrey, 6));
    p.drawLine(0, H - 80, W, H - 80);
    p.setFont(font(12));
    p.setPen(QPen(Qt::black, 6));
    // The page label sits in the rightmost seventh of the width, between the grey rules at H − 80
    // and H.
    p.drawText(QRect((W / 7) * 6, H - 70, W / 7, 70), Qt::AlignRight | Qt::AlignTop,
               tr("第%1页,共%2页").arg(m_PageNumber).arg(m_PageTotal));
    p.setPen(QPen(kGrey, 6));
    p.drawLine(0, H, W, H);
}

bool VerificationReportPDF::DrawHome()
{
    if (!m_Open)
        return Fail(m_Error.isEmpty() ? tr("PDF文件未打开") : m_Error);
    // An empty report fails before any page is added, so the page count never starts.
    if (m_Data.RecordCount() == 0)
        return Fail(tr("没有可写入报表的采集数据"));
    if (!NewPage())
        return false;
    QPainter &p = *m_Painter;
    p.setFont(font(14));
    p.setPen(QPen(Qt::black, 3));
    p.drawText(QRect(30, 190, W / 2, 90), Qt::AlignLeft | Qt::AlignTop, tr("项目名称:") + m_Data.Project.Name);
    p.drawText(QRect(30, 280, W / 2, 90), Qt::AlignLeft | Qt::AlignTop,
               tr("项目时间:") + m_Data.Project.CreateTime);
    const int bottom = DrawDeviceList();
    p.setFont(font(14));
    p.setPen(QPen(Qt::black, 3));
    p.drawText(QRect(30, bottom + 45, W / 2, 90), Qt::AlignLeft | Qt::AlignTop, tr("报告概述:"));
    p.setFont(font(12));
    // Page names are laid out five per line, 700 pixels apart, with a new line every fifth entry.
    // Unlike the workbook, every name is drawn.
    for (int k = 1; k <= m_Data.PageNames.size(); ++k) {
        const QRect r(60 + 700 * ((k - 1) % 5), bottom + 155 + 100 * ((k - 1) / 5), W / 2, 90);
        p.drawText(r, Qt::AlignLeft | Qt::AlignTop, QString::number(k) + QLatin1Char('.') + m_Data.PageNames.at(k - 1));
    }
    return true;
}

int VerificationReportPDF::DrawDeviceList()
{
    QPainter &p = *m_Painter;
    const Tool::Struct_Parameters &project = m_Data.Project;
    const int n = project.Model.size();
    p.setFont(font(14));
    p.setPen(QPen(Qt::black, 3));
    p.drawText(QRect(30, 400, W / 2, 90), Qt::AlignLeft | Qt::AlignTop, tr("设备列表:"));
    // There are n + 2 horizontal rules: the top of the 110-high header row plus the bottom of it
    // and of each device row. For n = 2 the rules are at 500, 610, 720 and 830.
    for (int i = 0; i <= n + 1; ++i)
        p.drawLine(30, 500 + 110 * i, W - 60, 500 + 110 * i);
    for (int x : {30, 280, 750, 2400, W - 310, W - 60})
        p.drawLine(x, 500, x, 610 + 110 * n);
    p.setFont(font(12));
    // Each text box runs from one vertical rule to the next. The fourth width, W − 2710, is (W −
    // 310) − 2400.
    const int xs[5] = {30, 280, 750, 2400, W - 310};
    const int ws[5] = {250, 470, 1650, W - 2710, 250};
    const QStringList head = {tr("序号"), tr("设备型号"), tr("设备序列号"), tr("采集方式"), tr("通道个数")};
    for (int c = 0; c < 5; ++c)
        p.drawText(QRect(xs[c], 500, ws[c], 110), Qt::AlignCenter, head.at(c));
    for (int i = 1; i <= n; ++i) {
        const QString prefix = QString::number(i) + QLatin1Char('-');
        int channels = 0;
        for (const QString &label : project.Channel)
            if (label.startsWith(prefix))
                ++channels;
        // The link is stored as a fixed keyword; the report shows its word.
        const QStringList row = {QString::number(i), project.Model.at(i - 1), project.Serial.value(i - 1),
                                 Tool::getTrText(project.SignalMode.value(i - 1)), QString::number(channels)};
        const int y = 610 + 110 * (i - 1);
        for (int c = 0; c < 5; ++c)
            p.drawText(QRect(xs[c], y, ws[c], 110), Qt::AlignCenter, row.at(c));
    }
    // Returns the bottom of the grid, 830 for two devices, so the report summary is placed below
    // it.
    return 610 + 110 * n;
}

bool VerificationReportPDF::DrawSegmentTimes(const QString &title, const ReportData::Segment &segment)
{
    // Every table page starts here: a new page, the banded title at y 200–290, then the start and
    // end times at y 300.
    if (!NewPage())
        return false;
    QPainter &p = *m_Painter;
    p.setPen(QPen(kBand, 3));
    p.setBrush(kBand);
    p.drawRoundedRect(QRect(0, 200, W, 90), 5, 5);
    p.setBrush(Qt::NoBrush);
    p.setFont(font(14));
    p.setPen(QPen(Qt::black, 3));
    p.drawText(QRect(0, 200, W, 90), Qt::AlignCenter, title);
    // The empty-start check comes after the page is added. Failing here marks the report, so
    // EndReport discards it.
    if (segment.StartText.isEmpty())
        return Fail(tr("时间段没有开始时间"));
    p.setFont(font(12));
    p.drawText(QRect(30, 300, W / 2, 70), Qt::AlignLeft | Qt::AlignTop, tr("开始时间：") + segment.StartText);
    p.drawText(QRect(W / 2 - 30, 300, W / 2, 70), Qt::AlignRight | Qt::AlignTop, tr("结束时间：") + segment.EndText);
    return true;
}

void VerificationReportPDF::DrawBand(int y)
{
    m_Painter->fillRect(QRect(0, y, W, kRowHeight), kBand);
}

void VerificationReportPDF::DrawLine(int position, const QString &text)
{
    m_Painter->setFont(font(12));
    m_Painter->setPen(QPen(Qt::black, 3));
    m_Painter->drawText(QRect(400, kRowTop + kRowHeight * position, 1500, kRowHeight),
                        Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Positions 0 to 24 map to y 470 to 2150. At position 25, pageTop starts a fresh page with its
// headers, and writing resumes at position 0.
bool VerificationReportPDF::BreakRow(int &position, const std::function<bool()> &pageTop)
{
    if (position < kRows)
        return true;
    if (!pageTop())
        return false;
    position = 0;
    return true;
}

void VerificationReportPDF::DrawTableHeader(const QStringList &labels, const QStringList &units)
{
    QPainter &p = *m_Painter;
    // Ten equal columns share the width after the time column, matching the ten-channel blocks. A
    // missing unit leaves an empty "()".
    const int d = (W - kTimeWidth) / 10;
    DrawBand(400);
    p.setFont(font(12));
    p.setPen(QPen(Qt::black, 3));
    p.drawText(QRect(0, 400, kTimeWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, tr("时间"));
    for (int k = 0; k < labels.size(); ++k)
        p.drawText(QRect(kTimeWidth + k * d, 400, d, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   labels.at(k) + QLatin1Char('(') + units.value(k) + QLatin1Char(')'));
}

void VerificationReportPDF::DrawDataRow(int &position, const QString &time, const QStringList &values)
{
    QPainter &p = *m_Painter;
    const int y = kRowTop + kRowHeight * position;
    const int d = (W - kTimeWidth) / 10;
    // Banding is by page position, so positions 4, 9, 14, 19 and 24 get the fill. The band is
    // drawn first so the text lies on top.
    if (position % 5 == 4)
        DrawBand(y);
    p.drawText(QRect(0, y, kTimeWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, time);
    for (int k = 0; k < values.size(); ++k)
        p.drawText(QRect(kTimeWidth + k * d, y, d, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, values.at(k));
    ++position;
}

bool VerificationReportPDF::DrawDataTable()
{
    const QStringList &labels = m_Data.Project.Channel;
    const QStringList &units = m_Data.Project.DisplayUnit;
    const int channels = labels.size();
    for (const ReportData::Segment &segment : qAsConst(m_Data.Segments)) {
        // Each block of up to ten channels is a full pass over the segment's records on its own
        // pages. A segment with 23 channels is drawn three times: channels 1–10, 11–20 and 21–23.
        for (int first = 0; first < channels; first += 10) {
            const int count = std::min(10, channels - first);
            const QStringList blockLabels = labels.mid(first, count);
            const QStringList blockUnits = units.mid(first, count);
            // pageTop holds the segment and block by reference, so every continuation page repeats
            // this block's title and column headers.
            auto pageTop = [&]() {
                if (!DrawSegmentTimes(ReportData::DataTitle(), segment))
                    return false;
                DrawTableHeader(blockLabels, blockUnits);
                return true;
            };
            if (!pageTop())
                return false;
            DrawLine(0, m_Data.StartLine(segment));
            int position = 1;
            for (int r = segment.Start; r <= segment.End; ++r) {
                if (!BreakRow(position, pageTop))
                    return false;
                // Entries first + k are read from each row, so every row must hold one value per
                // channel label.
                const double *v = m_Data.Samples().Values(r);
                QStringList values;
                for (int k = 0; k < count; ++k)
                    values << m_Data.Number(v[first + k]);
                DrawDataRow(position, m_Data.TimeText(r), values);
            }
            // If the last record filled position 24, the end line moves to a new page of its own.
            if (!BreakRow(position, pageTop))
                return false;
            DrawLine(position, m_Data.EndLine(segment));
        }
    }
    return m_Open;
}

void VerificationReportPDF::DrawHorizontalHeader(const QString &type)
{
    QPainter &p = *m_Painter;
    // headers[0] goes into the time column, and the remaining headers fill nine equal columns.
    const int d = (W - kTimeWidth) / 9;
    DrawBand(400);
    p.setFont(font(12));
    p.setPen(QPen(Qt::black, 3));
    const QStringList headers = ReportData::HorizontalHeaders(type);
    p.drawText(QRect(0, 400, kTimeWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, headers.at(0));
    for (int k = 1; k < headers.size(); ++k)
        p.drawText(QRect(kTimeWidth + (k - 1) * d, 400, d, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   headers.at(k));
}

void VerificationReportPDF::DrawHorizontalRow(int &position, const QStringList &texts)
{
    QPainter &p = *m_Painter;
    const int y = kRowTop + kRowHeight * position;
    const int d = (W - kTimeWidth) / 9;
    if (position % 5 == 4)
        DrawBand(y);
    p.drawText(QRect(0, y, kTimeWidth, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, texts.value(0));
    for (int k = 1; k < texts.size(); ++k)
        p.drawText(QRect(kTimeWidth + (k - 1) * d, y, d, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   texts.at(k));
    ++position;
}

bool VerificationReportPDF::DrawHorizontalTable(int group)
{
    const QString type = m_Data.GroupWord(group);
    // The title is built from TitleWord, while the column headers use GroupWord.
    const QString title = ReportData::HorizontalTitle(m_Data.TitleWord(group));
    for (const ReportData::Segment &segment : qAsConst(m_Data.Segments)) {
        auto pageTop = [&]() {
            if (!DrawSegmentTimes(title, segment))
                return false;
            DrawHorizontalHeader(type);
            return true;
        };
        if (!pageTop())
            return false;
        DrawLine(0, m_Data.StartLine(segment));
        int position = 1;
        for (int r = segment.Start; r <= segment.End; ++r) {
            if (!BreakRow(position, pageTop))
                return false;
            DrawHorizontalRow(position, m_Data.HorizontalRow(r, group));
        }
        if (!BreakRow(position, pageTop))
            return false;
        DrawLine(position, m_Data.EndLine(segment));
    }
    return m_Open;
}

void VerificationReportPDF::DrawVerticalSummary(const QString &type, const QStringList &values)
{
    QPainter &p = *m_Painter;
    // The width is split into twelfths. The grid spans l to 11l with five 83-high rows from y 395
    // to 810: label 3l, value 2l, label 3l, value 2l, with values 0–4 on the left and 5–9 on the
    // right.
    const int l = W / 12;
    p.setFont(font(12));
    p.setPen(QPen(Qt::black, 3));
    for (int k = 0; k <= 5; ++k)
        p.drawLine(l, 395 + 83 * k, 11 * l, 395 + 83 * k);
    for (int x : {l, 4 * l, 6 * l, 9 * l, 11 * l})
        p.drawLine(x, 395, x, 810);
    const QStringList left = ReportData::SummaryLeftLabels(type);
    const QStringList right = ReportData::SummaryRightLabels();
    for (int j = 0; j < 5; ++j) {
        const int y = 395 + 83 * j;
        p.drawText(QRect(l, y, 3 * l, 83), Qt::AlignCenter, left.at(j));
        p.drawText(QRect(4 * l, y, 2 * l, 83), Qt::AlignCenter, values.value(j));
        p.drawText(QRect(6 * l, y, 3 * l, 83), Qt::AlignCenter, right.at(j));
        p.drawText(QRect(9 * l, y, 2 * l, 83), Qt::AlignCenter, values.value(j + 5));
    }
}

void VerificationReportPDF::DrawVerticalHeader(const QString &type, bool continuation)
{
    QPainter &p = *m_Painter;
    // Continuation pages have no summary, so their header sits at y 400 like other tables. The
    // first page puts it at 820, below the summary.
    const int y = continuation ? 400 : 820;
    const int v = W / 10;
    m_Painter->fillRect(QRect(0, y, W, kRowHeight), kBand);
    p.setFont(font(12));
    p.setPen(QPen(Qt::black, 3));
    const QStringList headers = ReportData::VerticalHeaders(type);
    for (int k = 0; k < headers.size(); ++k)
        p.drawText(QRect(k * v, y, v, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, headers.at(k));
}

void VerificationReportPDF::DrawStatisticsRow(int &position, const QStringList &texts)
{
    QPainter &p = *m_Painter;
    const int y = kRowTop + kRowHeight * position;
    const int v = W / 10;
    if (position % 5 == 4)
        DrawBand(y);
    for (int k = 0; k < texts.size(); ++k)
        p.drawText(QRect(k * v, y, v, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, texts.at(k));
    ++position;
}

bool VerificationReportPDF::DrawVerticalTable(int group)
{
    const QString type = m_Data.GroupWord(group);
    const QString title = ReportData::VerticalTitle(m_Data.TitleWord(group));
    const QStringList &labels = m_Data.GroupLabels(group);
    for (const ReportData::Segment &segment : qAsConst(m_Data.Segments)) {
        const QVector<ReportData::Figures> figures = m_Data.ChannelFigures(segment, group);
        if (!DrawSegmentTimes(title, segment))
            return false;
        DrawVerticalSummary(type, m_Data.Summary(figures, group));
        DrawVerticalHeader(type, false);
        // y 890 is kRowTop + 6 × 70, which is position 6. Channel rows therefore start at position
        // 7, and 18 of them fit on the first page.
        m_Painter->drawText(QRect(400, 890, 1500, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                            m_Data.StartLine(segment));
        int position = 7;
        auto pageTop = [&]() {
            if (!DrawSegmentTimes(title, segment))
                return false;
            DrawVerticalHeader(type, true);
            return true;
        };
        for (int i = 0; i < figures.size(); ++i) {
            if (!BreakRow(position, pageTop))
                return false;
            DrawStatisticsRow(position, m_Data.ChannelRow(labels.value(i), figures.at(i)));
        }
        if (!BreakRow(position, pageTop))
            return false;
        DrawLine(position, m_Data.EndLine(segment));
    }
    return m_Open;
}

bool VerificationReportPDF::DrawTables()
{
    if (!m_Open)
        return Fail(m_Error.isEmpty() ? tr("PDF文件未打开") : m_Error);
    if (m_Data.RecordCount() == 0)
        return Fail(tr("没有可写入报表的采集数据"));
    bool any = false;
    if (!m_Data.ForSelectedTables([this] { return DrawDataTable(); },
                                  [this](int group) { return DrawHorizontalTable(group); },
                                  [this](int group) { return DrawVerticalTable(group); }, &any))
        return false;
    return any || Fail(tr("没有选择任何报表页"));
}

bool VerificationReportPDF::DrawChart(const QImage &chart)
{
    // A false from NewPage with the report closed reports the open error. Otherwise NewPage has
    // already called Fail.
    if (!NewPage())
        return m_Open ? false : Fail(m_Error.isEmpty() ? tr("PDF文件未打开") : m_Error);
    if (chart.isNull())
        return Fail(tr("没有趋势图图像"));
    // The chart is stretched to W − 60 by H − 350, ignoring its aspect ratio, and placed below the
    // header at (30, 230).
    const QImage image = chart.scaled(W - 60, H - 350, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    m_Painter->drawImage(QPoint(30, 230), image);
    // EndReport keeps the file only once this flag is set.
    m_ChartDrawn = true;
    return true;
}

bool VerificationReportPDF::EndReport()
{
    // Close resets m_File, so a second EndReport returns false.
    if (!m_File)
        return false;
    const bool keep = m_Open && !m_Failed && m_ChartDrawn;
    Close(keep);
    // A failing commit inside Close sets m_Error, which turns a kept report into a false return.
    return keep && m_Error.isEmpty();
}

void VerificationReportPDF::Close(bool keep)
{
    if (m_Painter) {
        // The painter must end before the writer is dropped and the file committed, so the
        // finished PDF is in the temporary file when it is committed.
        m_Painter->end();
        m_Painter.reset();
    }
    m_Writer.reset();
    m_Open = false;
    if (!m_File)
        return;
    if (keep) {
        if (!m_File->commit())
            Fail(tr("无法写入文件 %1：%2").arg(m_File->fileName(), m_File->errorString()));
    } else if (m_File->isOpen()) {
        m_File->cancelWriting();
        m_File->commit(); // discards the temporary file
    }
    // Dropping m_File marks the report as ended for EndReport.
    m_File.reset();
}
