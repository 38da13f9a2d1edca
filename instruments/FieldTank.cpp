/*
 * Drives the liquid bath over a serial text protocol. Each query "key" is answered by a
 * "key:value" line, and settings get no reply. The query method is the shared loop for ReadID,
 * ReadTemp and IsStable: it writes the key, reads a line, checks its "key:" head and hands the
 * line to a lambda that parses and stores the value. SetTemp runs its own nested loop, and
 * temperatureOf parses both the "r:" and the "set:" replies.
 */
#include "FieldTank.h"

#include "ToolComm.h"

#include <QDebug>

#include <cmath>

namespace {
// Round count for openIdentified, three times the dry block's.
constexpr int OpenRounds = 120;
constexpr int Tries = 3;
// Read-backs after each write of the set point: up to 3 × 3 = 9 "s" queries in all.
constexpr int ReadBacks = 3;
constexpr double SetPointTolerance = 0.01;

// A temperature value of a reply: the text after the first ":", without
// blanks and the unit letter.
bool temperatureOf(QString reply, double &value)
{
    reply.remove(QLatin1Char(' '));
    // Every "C" is removed, not only the unit: "r: 25.03 C" becomes "r:25.03".
    reply.remove(QLatin1Char('C'));
    const int colon = reply.indexOf(QLatin1Char(':'));
    bool ok = false;
    const double v = reply.mid(colon + 1).toDouble(&ok);
    // With no colon, mid(0) parses the whole text, so the colon test is what refuses a bare
    // "25.03".
    if (colon < 0 || !ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
} // namespace

FieldTank::FieldTank() : FieldLineSource(ReplyPolls)
{
    interfaces = QStringList{ToolComm::linkSerial()};
    models = QStringList{QStringLiteral("Nurab-A"), QStringLiteral("Nurab-B"), QStringLiteral("Nurab-C"),
                         QStringLiteral("Nurab-D"), QStringLiteral("Nurab-E")};
}

bool FieldTank::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // An open link is refused outright, whereas FieldDry::Open opens again.
    if (IsOpen())
        return false;
    return openIdentified(link, address, baudOrPort, OpenRounds, result);
}

bool FieldTank::query(const QString &key, const std::function<bool(const QString &)> &accept)
{
    const QString head = key + QLatin1Char(':');
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        if (!WriteData(key + QStringLiteral("\r\n")))
            return false;
        QString reply;
        if (!ReadData(reply))
            continue;
        // `accept` sees only lines with the right head; if it returns false, as for "st:2", the
        // line counts as refused and another try follows.
        if (reply.startsWith(head) && accept(reply))
            return true;
        qDebug() << "应答无效：" << key << reply;
        replyRefused();
    }
    return false;
}

bool FieldTank::ReadID(QString &id)
{
    return query(QStringLiteral("sn"), [&id](const QString &reply) {
        // Everything after the first colon, blanks kept: "sn: 123" gives " 123".
        id = reply.mid(reply.indexOf(QLatin1Char(':')) + 1);
        return true;
    });
}

bool FieldTank::Init()
{
    // Sent in this order; nothing is read, and a failed write stops the rest.
    static const char *const settings[] = {"lf=on", "u=C", "sa=n", "pc=s", "co=au", "hg=auto"};
    for (const char *setting : settings) {
        if (!WriteData(QString::fromLatin1(setting) + QStringLiteral("\r\n")))
            return false;
    }
    return true;
}

bool FieldTank::ReadTemp(double &temperature)
{
    return query(QStringLiteral("r"), [&temperature](const QString &reply) {
        return temperatureOf(reply, temperature);
    });
}

bool FieldTank::IsStable(bool &stable)
{
    // Taken by value so its blanks can be removed: "st: 1" reads as stable.
    return query(QStringLiteral("st"), [&stable](QString reply) {
        reply.remove(QLatin1Char(' '));
        if (reply == QLatin1String("st:1"))
            stable = true;
        else if (reply == QLatin1String("st:0"))
            stable = false;
        else
            return false;
        return true;
    });
}

bool FieldTank::SetTemp(double setPoint)
{
    if (!std::isfinite(setPoint))
        return false;
    const QString text = QString::number(setPoint, 'f', 2);
    for (int round = 1; round <= Tries; ++round) {
        if (!WriteData(QStringLiteral("s=") + text + QStringLiteral("\r\n")))
            return false;
        for (int readBack = 1; readBack <= ReadBacks; ++readBack) {
            if (!WriteData(QStringLiteral("s\r\n")))
                return false;
            QString reply;
            if (!ReadData(reply))
                continue;
            double value = 0.0;
            // Both a "set:" head and a number are required; an "r:" line here is refused.
            if (!reply.startsWith(QLatin1String("set:")) || !temperatureOf(reply, value)) {
                qDebug() << "设定值应答无效：" << reply;
                replyRefused();
                // Goes on to the next read-back, not to a new write of the set point.
                continue;
            }
            // The bath shows its set point rounded; a hundredth apart is the
            // same point (the margin keeps 25.00 against 25.01 on the right
            // side of binary rounding).
            if (std::fabs(setPoint - value) <= SetPointTolerance + 1e-9)
                return true;
        }
    }
    // Every round and read-back used up without a match.
    return false;
}
