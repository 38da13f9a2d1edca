/*
 * Simulates the Ilvane thermometer's protocol. take() cuts five-byte commands out of the incoming
 * bytes and checks their XOR byte. answer() flips the shared started flag on the start and stop
 * commands and never produces a reply. While started, stream() turns the current reading into a
 * frame built by frame(), numbered by a wrapping sequence counter. The reading comes from a
 * function that the test can swap under mutex_. SimIlvaneServer keeps a typed pointer to the same
 * protocol object it hands to SimLinkServer, so its setters reach the instance the link layer
 * uses.
 */
#include "SimIlvane.h"

#include "IlvaneConstants.h"
#include "Timing.h"

#include <QMutexLocker>

#include <cstring>

namespace {
constexpr int CommandLength = 5;
const QByteArray FrameBody = QByteArrayLiteral("frame");

// XORs the first count bytes, stopping early if the array is shorter; for 04 05 02 00 this gives
// 03, the check byte of the start command.
quint8 xorOf(const QByteArray &bytes, int count)
{
    quint8 x = 0;
    for (int i = 0; i < count && i < bytes.size(); ++i)
        x ^= quint8(bytes.at(i));
    return x;
}
} // namespace

SimIlvaneProtocol::SimIlvaneProtocol() : reading_([] { return 25.0; })
{
}

SimProtocol::Take SimIlvaneProtocol::take(QByteArray &buffer, Request &request)
{
    // A wrong first byte is rejected before waiting for more input, so stray bytes are dropped one
    // burst at a time rather than stalling the buffer.
    if (buffer.at(0) != 0x04)
        return Take::Garbage;
    if (buffer.size() < CommandLength)
        return Take::NeedMore;
    const QByteArray command = buffer.left(CommandLength);
    // Byte 4 must equal the XOR of bytes 0-3; a mismatch is noise, as the header describes.
    if (quint8(command.at(4)) != xorOf(command, 4))
        return Take::Garbage;
    // Only the five bytes are consumed; anything after them stays in the buffer for the next call.
    buffer.remove(0, CommandLength);
    request.raw = command;
    request.body = command;
    return Take::Request;
}

bool SimIlvaneProtocol::answer(const Request &request, QByteArray &)
{
    const QByteArray start = QByteArray::fromHex(Ilvane::CommandStart);
    const QByteArray stop = QByteArray::fromHex(Ilvane::CommandStop);
    // Compares only the first four bytes, so the check byte already verified in take() plays no
    // part here; returning false sends nothing back.
    if (request.body.left(4) == start)
        started = true;
    else if (request.body.left(4) == stop)
        started = false;
    return false;
}

bool SimIlvaneProtocol::matches(const SimFault &fault, const Request &request) const
{
    // A fault with an empty command applies to every request, streamed frames included.
    return fault.command.isEmpty() || request.body.startsWith(fault.command);
}

QByteArray SimIlvaneProtocol::wire(const Request &, QByteArray reply, const QList<SimFault> &)
{
    return reply;
}

int SimIlvaneProtocol::streamPeriodMs() const
{
    return Timing::realMs(periodMs.load());
}

bool SimIlvaneProtocol::stream(Request &request, QByteArray &out)
{
    if (!started)
        return false;
    // Streamed frames carry the body "frame", so a fault whose command is "frame" matches them.
    request.body = FrameBody;
    // The counter is cast to quint8, so sequence bytes run 0…255 and then wrap to 0.
    out = frame(float(reading()), quint8(sequence_.fetch_add(1)));
    ++framesSent;
    return true;
}

QByteArray SimIlvaneProtocol::frame(float reading, quint8 sequence)
{
    // Starts zero-filled, so every byte not written below, including the last, stays 00.
    QByteArray f(Ilvane::FrameLength, '\0');
    f[0] = Ilvane::FrameStart0;
    f[1] = Ilvane::FrameStart1;
    f[2] = char(sequence);
    // Bytes the program does not read: a device class and zeros.
    f[3] = char(0x01);
    f[4] = char(0x0A);
    quint32 bits;
    // Copies the float's bits into an integer, and the loop emits them most significant byte
    // first: 25.0f is 0x41C80000, which becomes 41 C8 00 00.
    std::memcpy(&bits, &reading, sizeof bits);
    for (int i = 0; i < 4; ++i)
        f[Ilvane::ReadingOffset + i] = char((bits >> (8 * (3 - i))) & 0xFF);
    // The check byte at 22 covers bytes 0-21, after the reading is in place.
    f[22] = char(xorOf(f, 22));
    return f;
}

void SimIlvaneProtocol::setReading(std::function<double()> reading)
{
    QMutexLocker lock(&mutex_);
    reading_ = std::move(reading);
}

double SimIlvaneProtocol::reading()
{
    // The function is copied under the lock and called outside it, so a slow reading function does
    // not hold mutex_; an empty function yields 0.0.
    std::function<double()> f;
    {
        QMutexLocker lock(&mutex_);
        f = reading_;
    }
    return f ? f() : 0.0;
}

SimIlvaneServer::SimIlvaneServer() : SimIlvaneServer(std::make_shared<SimIlvaneProtocol>())
{
}

SimIlvaneServer::SimIlvaneServer(std::shared_ptr<SimIlvaneProtocol> protocol)
    : SimLinkServer(protocol), ilvane_(std::move(protocol))
{
}

void SimIlvaneServer::setReading(std::function<double()> reading) { ilvane_->setReading(std::move(reading)); }
// Clamped to at least 1 ms of protocol time.
void SimIlvaneServer::setPeriodMs(int protocolMs) { ilvane_->periodMs = qMax(1, protocolMs); }
bool SimIlvaneServer::streaming() const { return ilvane_->started; }
int SimIlvaneServer::framesSent() const { return ilvane_->framesSent; }
