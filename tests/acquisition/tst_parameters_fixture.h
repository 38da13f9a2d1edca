#pragma once

// Shared set-up of the project and channel dialog tests: collector records
// and stored projects (the database is DatabaseFixture's).
#include <QtTest>

#include "DatabaseFixture.h"
#include "Tool.h"

// A collector record with channels "<first>".."<first + n - 1>" in °C.
inline Tool::Struct_Collection collector(const QString &model, const QString &serial, int channels = 2,
                                         int first = 1)
{
    Tool::Struct_Collection c;
    c.Model = model;
    c.Serial = serial;
    c.SignalMode = QStringLiteral("网络");
    c.Signal1 = QStringLiteral("127.0.0.1");
    c.Signal2 = QStringLiteral("502");
    c.Rate = QStringLiteral("快速");
    for (int i = 0; i < channels; ++i) {
        c.CHSerial << QString::number(first + i);
        c.CHUnit << QStringLiteral("℃");
    }
    return c;
}

// A stored project of that name (only the name matters to the dialogs).
inline bool storeProject(const QString &name)
{
    Tool::Struct_Parameters p;
    p.Name = name;
    p.CreateTime = QStringLiteral("2026-01-01 00:00:00");
    p.StartTime = p.CreateTime;
    p.Model << QStringLiteral("Arvel-NTC-16CH");
    p.Serial << QStringLiteral("S1");
    p.Channel << QStringLiteral("1-1");
    p.Interval = QStringLiteral("1");
    return Tool::addParameters(p);
}
