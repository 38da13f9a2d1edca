/*
 * Drives the reference thermometer over a transport of its own. Open and Close emit queued
 * signals, then poll the transport's wake signal until the link state changes. Start sends the
 * start command with its XOR check byte, and the thermometer then streams frames on its own.
 * ReadData_slots runs for each received chunk: it cuts fixed-length frames out of frameBuffer,
 * decodes each float reading into readings under the mutex, and wakes ReadTemp. ReadTemp takes the
 * newest reading and empties the list.
 */
#include "CriteriaIlvane.h"

#include "IlvaneConstants.h"

#include <QDebug>
#include <QMutexLocker>

#include <cmath>
#include <cstring>

namespace {
constexpr int LinkRounds = 40;
constexpr int LinkRoundMs = 100;
constexpr int CommandPauseMs = 200;
constexpr int ReadingPolls = 1000;
constexpr int ReadingPollMs = 10;
} // namespace

CriteriaIlvane::CriteriaIlvane() : Criteria(nullptr)
{
    // Set before the transport thread starts, so every chunk is handed on through Read_signals
    // from the first byte.
    comm->SetReadMode(true);
    transport.Start(this);
    connect(comm, &ToolComm::Read_signals, this, &CriteriaIlvane::ReadData_slots);
}

CriteriaIlvane::~CriteriaIlvane() = default;

QString CriteriaIlvane::appendXor(const QString &command)
{
    // Only the first 16 hex digits count; a lone last digit or a non-hex pair is skipped, so
    // "0102" gives 01 XOR 02 = "03".
    const QString head = command.left(16);
    quint8 check = 0;
    for (int i = 0; i + 1 < head.size(); i += 2) {
        bool ok = false;
        const uint byte = head.midRef(i, 2).toUInt(&ok, 16);
        if (ok)
            check ^= quint8(byte);
    }
    return QStringLiteral("%1").arg(check, 2, 16, QLatin1Char('0'));
}

bool CriteriaIlvane::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    if (IsOpen())
        return false;
    bool ok = false;
    // A baud or port text that is no number goes to the transport as 0.
    int number = baudOrPort.toInt(&ok);
    if (!ok)
        number = 0;
    emit Open_signals(link, address, number);
    PollLoop poll(comm->wakeSignal(), LinkRounds, LinkRoundMs);
    while (poll.next()) {
        if (IsOpen())
            break;
    }
    // Set even when the link did not come up.
    result = address;
    id = address;
    return IsOpen();
}

bool CriteriaIlvane::Close()
{
    const QString stop = QString::fromLatin1(Ilvane::CommandStop);
    // A failed stop command is only logged; the link is closed anyway, after a pause that lets the
    // command go out first.
    if (!WriteData(stop + appendXor(stop)))
        qDebug() << "写入数据失败";
    Timing::sleepMs(CommandPauseMs);
    emit Close_signals();
    PollLoop poll(comm->wakeSignal(), LinkRounds, LinkRoundMs);
    while (IsOpen() && poll.next()) {
    }
    return !IsOpen();
}

bool CriteriaIlvane::IsOpen()
{
    return comm->IsConnected();
}

bool CriteriaIlvane::ReadData(QString &)
{
    return false;
}

bool CriteriaIlvane::WriteData(QString command)
{
    {
        QMutexLocker lock(&mutex);
        // Cleared before the open check, so even a refused write drops a partly received frame.
        frameBuffer.clear();
    }
    if (!IsOpen())
        return false;
    emit Write_signals(QByteArray::fromHex(command.toLatin1()));
    return true;
}

bool CriteriaIlvane::GetID(QString &identity)
{
    identity = id;
    return true;
}

bool CriteriaIlvane::Start()
{
    Timing::sleepMs(CommandPauseMs);
    const QString start = QString::fromLatin1(Ilvane::CommandStart);
    return WriteData(start + appendXor(start));
}

void CriteriaIlvane::ReadData_slots(QByteArray chunk)
{
    bool kept = false;
    {
        QMutexLocker lock(&mutex);
        frameBuffer.append(chunk);
        QByteArray start;
        start.append(Ilvane::FrameStart0).append(Ilvane::FrameStart1);
        for (;;) {
            // A frame is found by its start; whatever stands before it (a
            // frame begun before the link, noise) is not one.
            const int at = frameBuffer.indexOf(start);
            if (at < 0) {
                // Keep a last 17: it may be the start of the next frame.
                const bool keep = frameBuffer.endsWith(Ilvane::FrameStart0);
                frameBuffer = keep ? QByteArray(1, Ilvane::FrameStart0) : QByteArray();
                break;
            }
            frameBuffer.remove(0, at);
            // A partial frame waits here for the next chunk, its start kept at the front of the
            // buffer.
            if (frameBuffer.size() < Ilvane::FrameLength)
                break;
            const QByteArray frame = frameBuffer.left(Ilvane::FrameLength);
            // The rest is the beginning of the next frame.
            frameBuffer.remove(0, Ilvane::FrameLength);
            // The four bytes at ReadingOffset are joined most-significant first, then their bits
            // are reinterpreted as a float.
            quint32 bits = 0;
            for (int i = 0; i < 4; ++i)
                bits = (bits << 8) | quint8(frame.at(Ilvane::ReadingOffset + i));
            float reading;
            std::memcpy(&reading, &bits, sizeof reading);
            // A NaN or infinite reading drops only this frame; the loop goes on with the rest of
            // the buffer.
            if (!std::isfinite(reading)) {
                qDebug() << "标准读数无效：" << frame.toHex();
                continue;
            }
            readings.append(double(reading));
            // Bounds the list when ReadTemp takes nothing: an eleventh unread reading empties it,
            // that reading included.
            if (readings.size() > ReadingsKept)
                readings.clear();
            kept = true;
        }
    }
    // Notified after the lock is released, so a woken ReadTemp can take the mutex at once.
    if (kept)
        readingWake.notify();
}

bool CriteriaIlvane::ReadTemp(double &temperature)
{
    // Each wake or 10 ms round checks under the lock; older readings are dropped along with the
    // one returned.
    PollLoop poll(&readingWake, ReadingPolls, ReadingPollMs);
    while (poll.next()) {
        QMutexLocker lock(&mutex);
        if (!readings.isEmpty()) {
            temperature = readings.last();
            readings.clear();
            return true;
        }
    }
    return false;
}
