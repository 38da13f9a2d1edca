#include "Field.h"

#include <QDebug>

#include <cmath>

namespace {
constexpr int LinkRoundMs = 100;
constexpr int CloseRounds = 40;
constexpr int ReplyPollMs = 10;
// After an unanswered command: the line must be quiet this long (protocol
// ms) before the next command goes out, and the wait never exceeds the cap.
constexpr int DrainQuietMs = 100;
constexpr int DrainMaxMs = 1000;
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
    quietLine.settle(DrainQuietMs, DrainMaxMs);
    ClearReadBuffer();
    if (!IsOpen())
        return false;
    emit Write_signals(command.toLatin1());
    return true;
}

bool Field::readLine(int polls, QString &reply)
{
    PollLoop poll(ReadWake(), polls, ReplyPollMs);
    while (poll.next()) {
        const QByteArray bytes = GetReadBuffer();
        if (bytes.endsWith('\n')) {
            QString text = QString::fromLatin1(bytes);
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
            if (!text.isEmpty()) {
                reply = text;
                return true;
            }
            ClearReadBuffer();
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
