/*
 * Serves the text protocols of two temperature sources that share one SimThermal. take() splits
 * the input into lines, answer() hands each body to the kind's answerLine(), and wire() appends
 * CRLF to the reply. Setting commands and unknown lines return false, so they get no reply. The
 * server picks its protocol by kind name.
 */
#include "SimSource.h"

#include "VelkoConstants.h"

#include <cmath>

namespace {
// A line longer than this without its end is no command.
constexpr int MaxLine = 256;

// A null thermal gets a fresh one before the kind is checked; an unknown kind gives nullptr.
std::shared_ptr<SimSourceProtocol> makeProtocol(const QString &kind, std::shared_ptr<SimThermal> thermal)
{
    if (!thermal)
        thermal = std::make_shared<SimThermal>();
    if (kind == QLatin1String("Velko"))
        return std::make_shared<SimVelkoProtocol>(thermal);
    if (kind == QLatin1String("Nurab"))
        return std::make_shared<SimNurabProtocol>(thermal);
    return nullptr;
}
} // namespace

// ---- line protocol ---------------------------------------------------------------

SimSourceProtocol::SimSourceProtocol(std::shared_ptr<SimThermal> t) : thermal(std::move(t))
{
}

SimProtocol::Take SimSourceProtocol::take(QByteArray &buffer, Request &request)
{
    const int end = buffer.indexOf('\n');
    // With no newline yet, more than MaxLine bytes counts as garbage; otherwise the protocol waits
    // for more input.
    if (end < 0)
        return buffer.size() > MaxLine ? Take::Garbage : Take::NeedMore;
    // raw keeps the line end for the request log. body drops every CR and LF anywhere in the line,
    // so "s 25\r\n" becomes "s 25".
    request.raw = buffer.left(end + 1);
    buffer.remove(0, end + 1);
    QByteArray line = request.raw;
    line.replace("\r", "");
    line.replace("\n", "");
    request.body = line;
    return Take::Request;
}

bool SimSourceProtocol::answer(const Request &request, QByteArray &reply)
{
    return answerLine(request.body, reply);
}

bool SimSourceProtocol::matches(const SimFault &fault, const Request &request) const
{
    // A fault with an empty command matches every line; otherwise it matches a body prefix.
    return fault.command.isEmpty() || request.body.startsWith(fault.command);
}

QByteArray SimSourceProtocol::wire(const Request &, QByteArray reply, const QList<SimFault> &)
{
    return reply + "\r\n";
}

bool SimSourceProtocol::number(const QByteArray &text, double &value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // trimmed() allows surrounding spaces. NaN and infinity are refused, so "s nan" fails its
    // branch and falls through to silence.
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

void SimSourceProtocol::takeSetPoint(double value)
{
    // With ignoresSetPoint on, the command still goes unanswered as usual, but the set point stays
    // as it was.
    if (!ignoresSetPoint)
        thermal->setSetPoint(value);
}

// ---- Velko -------------------------------------------------------------------------

QByteArray SimVelkoProtocol::identity()
{
    return QByteArray(Velko::IdentityPrefix) + "650,240117,V2.03";
}

bool SimVelkoProtocol::answerLine(const QByteArray &line, QByteArray &reply)
{
    double value = 0.0;
    if (line == "*IDN?") {
        // The identity is followed by two spaces.
        reply = identity() + "  ";
    } else if (line == "OUTP:STAT 1" || line == "OUTP:STAT 0") {
        thermal->setOutput(line.endsWith('1'));
        return false;
    } else if (line == "u C") {
        return false;
    } else if (line == "s") {
        // The precision differs by command; a set point or temperature of 21.5 gives "21.50" here,
        // "21.500" for "t" and "21.5000" for "READ?".
        reply = QByteArray::number(thermal->setPoint(), 'f', 2);
    } else if (line.startsWith("s ") && number(line.mid(2), value)) {
        takeSetPoint(value);
        return false;
    } else if (line == "t") {
        reply = QByteArray::number(thermal->temperature(), 'f', 3);
    } else if (line == "READ?") {
        reply = QByteArray::number(thermal->temperature(), 'f', 4);
    } else if (line == "SOUR1:STAB:TEST?") {
        reply = thermal->stable() ? "1" : "0";
    } else {
        return false;
    }
    return true;
}

// ---- Nurab -------------------------------------------------------------------------

SimNurabProtocol::SimNurabProtocol(std::shared_ptr<SimThermal> t) : SimSourceProtocol(std::move(t))
{
    // A Nurab source has its output on from construction.
    thermal->setOutput(true);
}

QByteArray SimNurabProtocol::serial()
{
    return "NB5-240117";
}

bool SimNurabProtocol::answerLine(const QByteArray &line, QByteArray &reply)
{
    // These settings lines are accepted without a reply.
    static const QList<QByteArray> settings{"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto"};
    double value = 0.0;
    if (line == "sn") {
        reply = "sn:" + serial();
    } else if (settings.contains(line)) {
        return false;
    } else if (line == "s") {
        // For example set point 21.5 gives "set: 21.50 C".
        reply = "set: " + QByteArray::number(thermal->setPoint(), 'f', 2) + " C";
    } else if (line.startsWith("s=") && number(line.mid(2), value)) {
        takeSetPoint(value);
        return false;
    } else if (line == "r") {
        reply = "r: " + QByteArray::number(thermal->temperature(), 'f', 3) + " C";
    } else if (line == "st") {
        reply = thermal->stable() ? "st:1" : "st:0";
    } else {
        return false;
    }
    return true;
}

// ---- server ----------------------------------------------------------------------------

SimSourceServer::SimSourceServer(const QString &kind, std::shared_ptr<SimThermal> thermal)
    : SimSourceServer(kind, makeProtocol(kind, std::move(thermal)))
{
}

SimSourceServer::SimSourceServer(const QString &kind, std::shared_ptr<SimSourceProtocol> protocol)
    : SimLinkServer(protocol), kind_(kind), source_(std::move(protocol))
{
}

QStringList SimSourceServer::kinds()
{
    return {QStringLiteral("Velko"), QStringLiteral("Nurab")};
}

QString SimSourceServer::kind() const { return kind_; }

SimThermal &SimSourceServer::thermal() { return *source_->thermal; }

std::shared_ptr<SimThermal> SimSourceServer::thermalModel() const { return source_->thermal; }

void SimSourceServer::setNeverStable(bool on) { source_->thermal->setNeverStable(on); }

void SimSourceServer::setIgnoresSetPoint(bool on) { source_->ignoresSetPoint = on; }
