/*
 * Writes a project's stored samples straight to a one-sheet workbook, with no report tables. Rows
 * 1–7 hold the project settings, row 9 the channel headers, and each sample gets one row from row
 * 10 on, streamed from the store with the writer in constant-memory mode. Each writer step goes
 * through check, which records the writer's error through fail and ends the export. Unchecked
 * channels are skipped in the headers and in the values alike, so the columns stay aligned.
 */
#include "SimpleExportWorkbook.h"

#include <QDebug>

#include <cmath>

#include "XlsxWriter.h"

QString SimpleExportWorkbook::NumberFormat(int decimals)
{
    // Clamped to 0–30 places; 3 gives "0.000".
    return QStringLiteral("0.") + QString(qBound(0, decimals, 30), QLatin1Char('0'));
}

bool SimpleExportWorkbook::Write(const Options &o, QString *error, const QString &connectionName)
{
    Xlsx::Writer::Options wo;
    wo.constantMemory = true;
    Xlsx::Writer doc(wo);
    // Returns false so that callers can write `return fail(...)`. It also logs the reason.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        qDebug().noquote() << "简单导出失败：" << why;
        return false;
    };
    auto check = [&](bool ok) { return ok || fail(doc.errorString()); };

    const Tool::Struct_Parameters &p = o.Project;
    const int n = p.Channel.size();
    Xlsx::Format centre;
    centre.horizontal = Xlsx::Format::HAlign::Center;
    centre.vertical = Xlsx::Format::VAlign::Center;
    Xlsx::Format value = centre;
    value.numberFormat = NumberFormat(o.DataAccuracy);
    const Xlsx::Writer::FormatId centreId = doc.format(centre);
    const Xlsx::Writer::FormatId valueId = doc.format(value);

    if (!check(doc.addSheet(QStringLiteral("Sheet1"))) || !check(doc.setColumnFormat(1, 1, centreId))
        || !check(doc.setColumnWidth(1, 1, 25)))
        return false;
    // The value format and width cover columns 2 to n+1 for every channel, even though only
    // checked channels fill columns.
    if (n > 0 && (!check(doc.setColumnFormat(2, n + 1, valueId)) || !check(doc.setColumnWidth(2, n + 1, 12))))
        return false;

    const QStringList labels = {tr("项目名称:"), tr("设备型号："), tr("设备序列号："), tr("通讯方式："),
                                QStringLiteral("IP/COM："), QStringLiteral("Port/BaudRate："), tr("扫描间隔：")};
    const QStringList values = {p.Name,
                                p.Model.join(QLatin1Char(',')),
                                p.Serial.join(QLatin1Char(';')),
                                Tool::trStringList(p.SignalMode).join(QLatin1Char(',')),
                                p.Signal1.join(QLatin1Char(',')),
                                p.Signal2.join(QLatin1Char(',')),
                                p.Interval + QLatin1Char('s')};
    // Labels and values pair by index; each value is merged across columns 2–4.
    for (int row = 1; row <= 7; ++row) {
        if (!check(doc.writeString(row, 1, labels.at(row - 1)))
            || !check(doc.mergeCells(Xlsx::CellRange(row, 2, row, 4), centreId, values.at(row - 1))))
            return false;
    }

    if (!check(doc.writeString(9, 1, tr("时间"))))
        return false;
    int column = 2;
    for (int i = 0; i < n; ++i) {
        if (!o.ChannelChecked.value(i))
            continue;
        const QString header = p.Channel.at(i) + QLatin1Char('(') + p.DisplayUnit.value(i) + QLatin1Char(')');
        if (!check(doc.writeString(9, column++, header)))
            return false;
    }

    int row = 10;
    bool ok = true;
    const bool read = Tool::visitParametersData(
        p.Name,
        [&](const QDateTime &time, const QString &timeText, const QString &valueText) {
            // With a range set, an invalid time or a sample before From is skipped. A sample after
            // To returns false, as the error paths below do.
            if (o.Range) {
                if (!time.isValid() || time < o.From)
                    return true;
                if (time > o.To)
                    return false;
            }
            if (row > Xlsx::MaxRows) {
                // The limit shown subtracts the nine header rows.
                ok = fail(tr("样本超过了工作表最多%1行的限制，请缩小时间范围后分次导出").arg(Xlsx::MaxRows - 9));
                return false;
            }
            if (!check(doc.writeString(row, 1, timeText, centreId))) {
                ok = false;
                return false;
            }
            // Fields past the channel count are ignored, a short text leaves its trailing cells
            // empty, and a non-number is written as 0.
            const QStringList texts = valueText.split(QLatin1Char(','));
            int c = 2;
            for (int i = 0; i < texts.size() && i < n; ++i) {
                if (!o.ChannelChecked.value(i))
                    continue;
                bool number = false;
                const double v = texts.at(i).toDouble(&number);
                // A workbook cannot hold "nan" or "inf" as a number: such a
                // stored value is shown as the text it is.
                const bool written = number && !std::isfinite(v) ? doc.writeString(row, c, texts.at(i).trimmed())
                                                                 : doc.writeNumber(row, c, number ? v : 0.0);
                if (!check(written)) {
                    ok = false;
                    return false;
                }
                ++c;
            }
            ++row;
            return true;
        },
        connectionName);
    if (!read)
        return fail(tr("读取项目的采集数据失败"));
    // A false ok means fail has already recorded the error inside the callback.
    if (!ok)
        return false;
    return check(doc.save(o.Path));
}
