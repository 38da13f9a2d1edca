/*
 * Checks operator-typed device settings by character set and range before any conversion.
 * isHexDigits and isDecimalDigits refuse empty text and any other character, so toInt only ever
 * sees digits. Each parser stores its result only on success. parseModuleAddress and parsePort
 * also take a null output pointer and then serve as plain checks. serialPortExists asks the
 * system's port list first and falls back to a file check for absolute paths.
 */
#include "OperatorInput.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

bool isHexDigits(const QString &text)
{
    for (QChar c : text) {
        // toLatin1 gives 0 for a character outside Latin-1, which fails every range.
        const char l = c.toLatin1();
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f') || (l >= 'A' && l <= 'F')))
            return false;
    }
    return !text.isEmpty();
}

bool isDecimalDigits(const QString &text)
{
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !text.isEmpty();
}

} // namespace

namespace OperatorInput {

bool parseModuleAddress(const QString &text, quint8 *address)
{
    // Two characters exactly: "1" is refused (it must be "01"), "F8" is 248 and refused, and "00"
    // is refused.
    if (text.size() != 2 || !isHexDigits(text))
        return false;
    const int value = text.toInt(nullptr, 16);
    if (value < 1 || value > 247)
        return false;
    if (address)
        *address = quint8(value);
    return true;
}

bool parseOctets(const QString &text, quint8 octets[4])
{
    // Empty parts are kept so that "1.2..3.4" gives five parts and is refused; dropping them would
    // leave four.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        // A leading zero reads as octal to the system's address parser
        // ("010" is 8), so the text would name another host than it shows.
        if (parts[i].size() > 3 || !isDecimalDigits(parts[i])
            || (parts[i].size() > 1 && parts[i].startsWith(QLatin1Char('0'))))
            return false;
        const int value = parts[i].toInt();
        // "999" passes the digit checks and is refused here.
        if (value > 255)
            return false;
        // Written part by part: a later failing part leaves the earlier octets already written.
        octets[i] = quint8(value);
    }
    return true;
}

bool parsePort(const QString &text, quint16 *port)
{
    // "0" and "080" are refused before toInt; five digits at most keep the value small, and
    // "99999" fails the range test.
    if (text.size() > 5 || !isDecimalDigits(text) || text.startsWith(QLatin1Char('0')))
        return false;
    const int value = text.toInt();
    if (value < 1 || value > 65535)
        return false;
    if (port)
        *port = quint16(value);
    return true;
}

bool serialPortExists(const QString &port)
{
    if (port.isEmpty())
        return false;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (info.portName() == port)
            return true;
    // A name the list lacks is refused unless it is an absolute path.
    if (!QFileInfo(port).isAbsolute())
        return false;
#ifdef Q_OS_UNIX
    struct stat info;
    // stat follows symbolic links, so a link to a character device counts; a regular file does
    // not.
    return ::stat(QFile::encodeName(port).constData(), &info) == 0 && S_ISCHR(info.st_mode);
#else
    return QFileInfo::exists(port);
#endif
}

} // namespace OperatorInput
