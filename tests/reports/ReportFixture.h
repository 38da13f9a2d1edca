/*
 * Builds the data the report tests work on: a project's channel configuration, timed sample rows,
 * a plain chart image, and readers for a workbook that has been inspected into JSON. project()
 * takes its channel labels from labels() and its units from repeat() or a list of the caller's
 * own. samples() generates one row per time step with a value for each channel, and store() writes
 * those rows through Tool in a single transaction. The JSON readers expect a "cells" object keyed
 * by sheet and then by cell reference, each cell holding "v", plus a "merges" object of arrays per
 * sheet and a "sheets" array.
 */
#pragma once

#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPainter>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <functional>

#include "Tool.h"

// Builds projects and samples for the report tests.
namespace ReportFixture {

inline QDateTime at(const QString &text)
{
    // The millisecond form is tried first, and a text without ".zzz" falls back to whole seconds;
    // text that fits neither form gives an invalid QDateTime.
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return t;
}

// A project of the given channels ("1-1" ...), collectors numbered from the
// labels' first field.
inline Tool::Struct_Parameters project(const QString &name, const QStringList &labels, const QStringList &units,
                                       const QString &interval = QStringLiteral("1"))
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.CreateTime = QStringLiteral("2024-03-01 09:00:00");
    p.StartTime = QStringLiteral("2024-03-01 10:00:00");
    // The collector count is the highest first field among the labels: "1-1" and "2-3" give two
    // collectors. A first field that is not a number counts as 0.
    int collectors = 0;
    for (const QString &l : labels)
        collectors = std::max(collectors, l.section(QLatin1Char('-'), 0, 0).toInt());
    for (int i = 1; i <= collectors; ++i) {
        p.Model << QStringLiteral("Arvel-NTC-%1").arg(i);
        p.Serial << QStringLiteral("SN%1").arg(1000 + i);
        p.SignalMode << QStringLiteral("网络");
        p.Signal1 << QStringLiteral("192.168.1.%1").arg(10 + i);
        p.Signal2 << QStringLiteral("502");
        p.Rate << QStringLiteral("快速");
    }
    p.Interval = interval;
    p.Channel = labels;
    for (int i = 0; i < labels.size(); ++i) {
        p.Type << QStringLiteral("热敏电阻");
        p.Range << QStringLiteral("10K");
        p.Wire << QStringLiteral("二线制");
        // QStringList::value gives an empty unit when the units list is shorter than the labels.
        p.Unit << units.value(i);
        p.MX_B_M << QStringLiteral("1");
        p.MX_B_B << QStringLiteral("0");
    }
    p.DisplayUnit = units;
    return p;
}

// "1-1" ... "1-n" (collector 1), or split over collectors of perCollector.
inline QStringList labels(int n, int perCollector = 1000)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QStringLiteral("%1-%2").arg(i / perCollector + 1).arg(i % perCollector + 1);
    return out;
}

inline QStringList repeat(const QString &unit, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << unit;
    return out;
}

// n samples from start, step milliseconds apart; value(sample, channel).
inline QList<Tool::Struct_ParametersData> samples(const QString &name, const QDateTime &start, int n, int channels,
                                                  qint64 stepMs,
                                                  const std::function<double(int, int)> &value)
{
    QList<Tool::Struct_ParametersData> out;
    for (int s = 0; s < n; ++s) {
        Tool::Struct_ParametersData d;
        d.Name = name;
        // Sample s is stamped at start plus s * stepMs, so with stepMs = 1000 the third sample
        // lies two seconds after start.
        d.time = start.addMSecs(s * stepMs);
        for (int c = 0; c < channels; ++c)
            d.values << QString::number(value(s, c), 'f', 10);
        out << d;
    }
    return out;
}

inline bool store(const QList<Tool::Struct_ParametersData> &rows)
{
    Tool::Transaction tx;
    for (const Tool::Struct_ParametersData &r : rows)
        if (!Tool::addParametersData(r))
            return false;
    return tx.commit();
}

inline QImage chart(int w = 800, int h = 400)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QPen(Qt::blue, 3));
    // A diagonal from the bottom-left corner to the top-right corner gives the image content that
    // is not uniform.
    p.drawLine(0, h, w, 0);
    return img;
}

// Cell texts of one sheet of an inspected workbook ("A1" -> text).
inline QString cell(const QJsonObject &book, const QString &sheet, const QString &ref)
{
    // A missing key at any level turns into an empty object or value, so an absent sheet or cell
    // reads as an empty string.
    return book.value(QStringLiteral("cells")).toObject().value(sheet).toObject().value(ref).toObject()
        .value(QStringLiteral("v")).toVariant().toString();
}

inline QJsonObject cellInfo(const QJsonObject &book, const QString &sheet, const QString &ref)
{
    return book.value(QStringLiteral("cells")).toObject().value(sheet).toObject().value(ref).toObject();
}

inline QStringList merges(const QJsonObject &book, const QString &sheet)
{
    QStringList out;
    for (const QJsonValue &v : book.value(QStringLiteral("merges")).toObject().value(sheet).toArray())
        out << v.toString();
    return out;
}

inline QStringList sheets(const QJsonObject &book)
{
    QStringList out;
    for (const QJsonValue &v : book.value(QStringLiteral("sheets")).toArray())
        out << v.toString();
    return out;
}

} // namespace ReportFixture
