/*
 * Drives the dry-block calibrator with short text commands, each ending in CR LF. Where an answer
 * is expected, the reply line comes through the FieldLineSource base. A write that fails ends an
 * operation at once, while a missing reply only costs a try. Most replies that come but are no
 * valid answer go to replyRefused before the next try or the return. FieldDryR differs only in its
 * temperature query, and readTemperature carries that exchange for both classes.
 */
#include "FieldDry.h"

#include "ToolComm.h"
#include "VelkoConstants.h"

#include <QDebug>

#include <cmath>

namespace {
// Round count handed to openIdentified; the bath uses 120.
constexpr int OpenRounds = 40;
// Attempts each of ReadID and SetTemp make.
constexpr int Tries = 3;
constexpr int InitPauseMs = 500;
constexpr int SetPointSettleMs = 500;
} // namespace

FieldDry::FieldDry() : FieldLineSource(ReplyPolls)
{
    interfaces = QStringList{ToolComm::linkSerial(), ToolComm::linkTcp()};
    models = QStringList{QStringLiteral("Velko-A"), QStringLiteral("Velko-B")};
}

bool FieldDry::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // No check for an open link: openIdentified runs on every call.
    return openIdentified(link, address, baudOrPort, OpenRounds, result);
}

QString FieldDry::trimReply(QString reply)
{
    // Blanks inside the text go too, so " 1 \r\n" compares equal to "1" in IsStable.
    reply.remove(QLatin1Char(' '));
    reply.remove(QLatin1Char('\n'));
    reply.remove(QLatin1Char('\r'));
    return reply;
}

bool FieldDry::ReadID(QString &id)
{
    const QString prefix = QString::fromLatin1(Velko::IdentityPrefix);
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        if (!WriteData(QStringLiteral("*IDN?\r\n")))
            return false;
        QString reply;
        // No reply: another try, without replyRefused.
        if (!ReadData(reply))
            continue;
        if (reply.startsWith(prefix)) {
            // The last two characters are dropped unchecked: "X\r\n" gives "X".
            id = reply.left(reply.size() - 2);
            return true;
        }
        qDebug() << "身份不符：" << reply;
        // A foreign identity is refused before the next try.
        replyRefused();
    }
    return false;
}

bool FieldDry::Init()
{
    Timing::sleepMs(InitPauseMs);
    if (!WriteData(QStringLiteral("OUTP:STAT 1\r\n")))
        return false;
    // Sent only when the first command was written; neither command is read back.
    return WriteData(QStringLiteral("u C\r\n"));
}

bool FieldDry::readTemperature(const QString &command, double &temperature)
{
    if (!WriteData(command))
        return false;
    QString reply;
    if (!ReadData(reply))
        return false;
    double value = 0.0;
    // A reply that is no number is a failed read, never 0 °C.
    if (!parseNumber(trimReply(reply), value)) {
        qDebug() << "温度读取无效：" << reply;
        replyRefused();
        return false;
    }
    temperature = value;
    return true;
}

bool FieldDry::ReadTemp(double &temperature)
{
    return readTemperature(QStringLiteral("t\r\n"), temperature);
}

bool FieldDryR::ReadTemp(double &temperature)
{
    return readTemperature(QStringLiteral("READ?\r\n"), temperature);
}

bool FieldDry::SetTemp(double setPoint)
{
    if (!std::isfinite(setPoint))
        return false;
    // Rounded to two decimals, and `sent` is the value of that text: 25.004 goes out as "25.00"
    // and is expected back as 25.0.
    const QString text = QString::number(setPoint, 'f', 2);
    const double sent = text.toDouble();
    for (int attempt = 1; attempt <= Tries; ++attempt) {
        if (!WriteData(QStringLiteral("s ") + text + QStringLiteral("\r\n")))
            return false;
        // Pause between writing the set point and asking for it back.
        Timing::sleepMs(SetPointSettleMs);
        if (!WriteData(QStringLiteral("s\r\n")))
            return false;
        QString reply;
        if (!ReadData(reply))
            continue;
        double readBack = 0.0;
        const bool number = parseNumber(trimReply(reply), readBack);
        // Compared with the value of the sent text rather than setPoint, so the rounding itself is
        // never a mismatch.
        if (number && readBack == sent)
            return true;
        qDebug() << "设定值未确认：" << text << reply;
        // Another set point is an answer (the source has not taken it yet);
        // a read-back that is no number is none.
        if (!number)
            replyRefused();
    }
    return false;
}

bool FieldDry::IsStable(bool &stable)
{
    if (!WriteData(QStringLiteral("SOUR1:STAB:TEST?\r\n")))
        return false;
    QString reply;
    if (!ReadData(reply))
        return false;
    // Anything but exactly "1" or "0" after trimming, such as "1.0", is refused and leaves
    // `stable` unchanged.
    const QString answer = trimReply(reply);
    if (answer == QLatin1String("1")) {
        stable = true;
        return true;
    }
    if (answer == QLatin1String("0")) {
        stable = false;
        return true;
    }
    qDebug() << "稳定状态无效：" << reply;
    replyRefused();
    return false;
}
