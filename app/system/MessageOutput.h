#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <functional>

// Process-wide message handler: every diagnostic message becomes one line of
// the day's log file "log_yyyy-MM-dd.log" in the working directory:
//   "<level> (yyyy-MM-dd hh:mm:ss.zzz)   File:(<file>) Line:(<line>) <message>"
// The file is opened and closed for each message, so a crash loses no line.
// Install with qInstallMessageHandler(MessageOutput).
void MessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg);

namespace MessageLog {
// Builds the line the handler writes (without the line feed).
QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &msg,
                   const QDateTime &now);
// The file name the handler writes to on that date.
QString fileName(const QDate &date);
// Replaces the handler's clock (tests); an empty function restores the real one.
void setClock(std::function<QDateTime()> clock);
}
