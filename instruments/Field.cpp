#include "Field.h"

#include <QDebug>

#include <cmath>

namespace {
constexpr int LinkRoundMs = 100;
constexpr int CloseRounds = 40;
constexpr int ReplyPollMs = 10;
} // namespace

Field::Field()
{
    transport.Start(this);
}

bool Field::IsOpen()
{
    return comm->IsConnected();
}

void Field::ClearReadBuffer()
{
    comm->ClearReadBuffer();
}

QByteArray Field::GetReadBuffer()
{
    return comm->GetReadBuffer();
}

WakeSignal *Field::ReadWake()
{
    return comm->wakeSignal();
}

bool Field::openLink(const QString &link, const QString &address, const QString &baudOrPort, int rounds)
{
    bool ok = false;
    int number = baudOrPort.toInt(&ok);
    if (!ok)
        number = 0;
    quietLine.forget();
    emit Open_signals(link, address, number);
    PollLoop poll(ReadWake(), rounds, LinkRoundMs);
    while (poll.next()) {
        if (IsOpen())
            return true;
    }
    return IsOpen();
}

bool Field::closeLink()
{
    emit Close_signals();
    PollLoop poll(ReadWake(), CloseRounds, LinkRoundMs);
    while (IsOpen() && poll.next()) {
    }
    return !IsOpen();
}

bool Field::writeLine(const QString &command)
{
    // A source's reply carries nothing that ties it to its command, and a
    // busy source may answer a command it was given up on well after the
    // reader's wait. So the line must stay quiet for one whole reply wait
    // of that command, counted again from every late byte, before the next
    // command may go; the cap of two waits still outwaits a late reply that
    // comes anywhere within the first. Dry block: 3 s quiet, 6 s cap; bath:
    // 6 s and 12 s.
    if (!quietLine.settle(replyWaitMs, 2 * replyWaitMs)) {
        if (IsOpen()) {
            // Still talking: whatever the command read back could carry
            // bytes of an earlier reply. Nothing is sent; the next command
            // waits again.
            qDebug() << "线路未静止，命令未发送：" << command.trimmed();
            quietLine.markUnanswered();
        }
        return false;
    }
    ClearReadBuffer();
    if (!IsOpen())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool Field::readLine(int polls, QString &reply)
{
    replyWaitMs = polls * ReplyPollMs;
    PollLoop poll(ReadWake(), polls, ReplyPollMs);
    while (poll.next()) {
        const QByteArray bytes = GetReadBuffer();
        if (bytes.endsWith('\n')) {
            QString text = QString::fromLatin1(bytes);
            text.remove(QLatin1Char('\r'));
            const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() == 1) {
                reply = lines.first();
                return true;
            }
            // Two lines for one command: one of them answered another, and
            // nothing tells which.
            if (!lines.isEmpty())
                qDebug() << "读取失败：" << bytes.left(QuietLine::kLogBytes);
            ClearReadBuffer();
            quietLine.markUnanswered();
            return false;
        }
        if (!IsOpen())
            break;
    }
    qDebug() << "读取失败：" << GetReadBuffer();
    ClearReadBuffer();
    quietLine.markUnanswered();
    return false;
}

void Field::replyRefused()
{
    quietLine.markUnanswered();
}

bool Field::parseNumber(const QString &text, double &value)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

// ---- Line sources ---------------------------------------------------------------------------

FieldLineSource::FieldLineSource(int replyPolls) : replyPolls(replyPolls) {}

bool FieldLineSource::openIdentified(const QString &link, const QString &address, const QString &baudOrPort,
                                     int rounds, QString &result)
{
    openLink(link, address, baudOrPort, rounds);
    if (ReadID(result))
        return IsOpen();
    result = QStringLiteral("ID Error");
    emit Close_signals();
    return false;
}

bool FieldLineSource::Close()
{
    return closeLink();
}

bool FieldLineSource::ReadData(QString &reply)
{
    return readLine(replyPolls, reply);
}

bool FieldLineSource::WriteData(QString command)
{
    return writeLine(command);
}

QStringList FieldLineSource::GetModels()
{
    return models;
}

QStringList FieldLineSource::GetInterfaces()
{
    return interfaces;
}
