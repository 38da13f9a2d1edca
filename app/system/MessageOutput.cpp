#include "MessageOutput.h"

#include <QFile>
#include <QMutex>
#include <QTextStream>

#include <mutex>

namespace {

// One lock for the whole handler, from building the line to closing the file,
// so lines of different threads never interleave. Not recursive: nothing in
// here may log.
QMutex &handlerLock()
{
    static QMutex lock;
    return lock;
}

std::mutex clockLock;
std::function<QDateTime()> clockOverride;

QDateTime now()
{
    std::lock_guard<std::mutex> g(clockLock);
    return clockOverride ? clockOverride() : QDateTime::currentDateTime();
}

} // namespace

namespace MessageLog {

QString formatLine(QtMsgType type, const QMessageLogContext &context, const QString &msg,
                   const QDateTime &time)
{
    QString level;
    switch (type) {
    case QtDebugMsg: level = QStringLiteral("Debug:"); break;
    case QtWarningMsg: level = QStringLiteral("Warning:"); break;
    case QtCriticalMsg: level = QStringLiteral("Critical:"); break;
    case QtFatalMsg: level = QStringLiteral("Fatal:"); break;
    default: break; // information: empty level word
    }
    const QString location = QStringLiteral("File:(%1) Line:(%2)")
                                 .arg(QString::fromUtf8(context.file ? context.file : ""))
                                 .arg(context.line);
    const QString timeText =
        QStringLiteral("(%1)").arg(time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")));
    // Filled one after the other so a "%1" inside the message stays as it is.
    return QStringLiteral("%1 %2   %3 %4").arg(level, timeText, location, msg);
}

QString fileName(const QDate &date)
{
    return QStringLiteral("log_") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log");
}

void setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> g(clockLock);
    clockOverride = std::move(clock);
}

} // namespace MessageLog

void MessageOutput(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    QMutexLocker locker(&handlerLock());
    const QString line = MessageLog::formatLine(type, context, msg, now());
    // The date is read again for the file name.
    QFile file(MessageLog::fileName(now().date()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // lost without a report; the next message tries again
    QTextStream stream(&file);
    // Our messages carry Chinese labels; write them as UTF-8 whatever the
    // locale says, so the log stays readable.
    stream.setCodec("UTF-8");
    stream << line << "\n";
    stream.flush();
    file.close();
}
