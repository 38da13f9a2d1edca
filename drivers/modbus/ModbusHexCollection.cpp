#include "ModbusHexCollection.h"

#include "ArvelConstants.h"
#include "ChannelRules.h"
#include "OperatorInput.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace {
const QString kProbe00 = QStringLiteral("000300010001");
const QString kProbe01 = QStringLiteral("010300010001");

} // namespace

ModbusHexCollection::ModbusHexCollection()
{
    options.identityPrefix = QString::fromLatin1(Arvel::IdentityPrefix);
    for (int i = 0; i < Arvel::FilterCount; ++i)
        filterList << QString::number(i);
}

ModbusHexCollection::~ModbusHexCollection() = default;

void ModbusHexCollection::setBaudList(int count)
{
    baudList.clear();
    for (int i = 0; i < count && i < Arvel::BaudRates9Count; ++i)
        baudList << QString::fromLatin1(Arvel::BaudRates9[i]);
    defaultBaud = QString::fromLatin1(Arvel::DefaultBaud);
}

QString ModbusHexCollection::translated(const char *text) const
{
    // The concrete class's own context first, then its bases': the texts
    // every model shares are translated once, in this class's context, and a
    // model may still word one of them its own way.
    const QString source = QString::fromUtf8(text);
    for (const QMetaObject *m = metaObject(); m; m = m->superClass()) {
        const QString t = QCoreApplication::translate(m->className(), text);
        if (t != source)
            return t;
    }
    return source;
}

bool ModbusHexCollection::singleFunction(const QList<Struct_Channel> &channels, QString &function,
                                         QString &message) const
{
    for (const Struct_Channel &c : channels) {
        if (c.Range != channels.first().Range) {
            message = translated(QT_TR_NOOP("通道功能不许超过1个！"));
            return false;
        }
    }
    function = channels.value(0).Range;
    return true;
}

// ---- Lists -------------------------------------------------------------------

QStringList ModbusHexCollection::GetSpeedList() { return speedList; }
QStringList ModbusHexCollection::GetCommList() { return commList; }
QStringList ModbusHexCollection::GetFilterList() { return filterList; }

QStringList ModbusHexCollection::GetBaudList(QString &def)
{
    def = defaultBaud;
    return baudList;
}

QStringList ModbusHexCollection::GetChannelList()
{
    QStringList list;
    const int count = GetChannelCount();
    for (int n = 1; n <= count; ++n)
        list << QString::number(n);
    return list;
}

QList<bool> ModbusHexCollection::GetParameterMask()
{
    return QList<bool>{true, true, true, true, true, true};
}

// ---- Link ---------------------------------------------------------------------

bool ModbusHexCollection::waitLinkOpen()
{
    PollLoop poll(ReadWake(), options.linkRounds, options.linkRoundMs);
    while (poll.next()) {
        if (IsOpen())
            return true;
    }
    return IsOpen();
}

bool ModbusHexCollection::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    rtuMode = true;
    if (IsOpen())
        return false;
    bool ok = false;
    int number = baudOrPort.toInt(&ok);
    if (!ok)
        number = 0;
    emit Open_signals(link, address, number);
    if (!waitLinkOpen()) {
        result = QStringLiteral("Open Error");
        // A connection that comes up after we gave up (a slow TCP candidate)
        // is torn down, so the next Open starts from a closed link.
        emit Close_signals();
        return false;
    }

    // The address is learnt anew at every Open: a module whose address was
    // changed (and restarted) must not be locked out by the old one.
    const QString previous = moduleAddress;
    moduleAddress.clear();
    if (!getAddress()) {
        if (options.tcpFraming) {
            rtuMode = false;
            if (!getAddress()) {
                moduleAddress = previous;
                result = QStringLiteral("Address Error");
                emit Close_signals();
                return false;
            }
        } else {
            moduleAddress = previous;
            result = QStringLiteral("Address Error");
            emit Close_signals();
            return false;
        }
    }

    if (!identify(result)) {
        result = QStringLiteral("ID Error");
        emit Close_signals();
        return false;
    }
    return IsOpen();
}

bool ModbusHexCollection::identify(QString &result)
{
    return checkSerial(result);
}

bool ModbusHexCollection::Close()
{
    emit Close_signals();
    PollLoop poll(ReadWake(), options.linkRounds, options.linkRoundMs);
    while (IsOpen() && poll.next()) {
    }
    return !IsOpen();
}

// ---- Framing ------------------------------------------------------------------

bool ModbusHexCollection::WriteData(QString command)
{
    if (drainPending() && IsOpen())
        drainLine();
    ClearReadBuffer();
    if (!IsOpen())
        return false;
    QString frame;
    if (rtuMode || !options.tcpFraming)
        frame = command + GetCRC16(command);
    else
        frame = mbapHead + QStringLiteral("%1").arg(command.size() / 2, 4, 16, QLatin1Char('0')) + command;
    emit Write_signals(QByteArray::fromHex(frame.toLatin1()));
    return true;
}

bool ModbusHexCollection::ReadData(QString &reply)
{
    if (rtuMode || !options.tcpFraming)
        return ReadDataRTU(reply);
    return ReadDataTCP(reply);
}

quint8 ModbusHexCollection::addressByte() const
{
    return quint8(moduleAddress.toUInt(nullptr, 16));
}

QString ModbusHexCollection::finishReply(const QByteArray &bytes) const
{
    const QString text = QString::fromLatin1(bytes.toHex());
    return options.lowerCaseReply ? text : text.toUpper();
}

QString ModbusHexCollection::hexForLog(const QByteArray &bytes, qint64 total)
{
    if (total < 0)
        total = bytes.size();
    QString text = QString::fromLatin1(bytes.left(kLogBytes).toHex()).toUpper();
    if (total > kLogBytes)
        text += QStringLiteral("... (%1 bytes)").arg(total);
    return text;
}

QString ModbusHexCollection::textForLog(const QString &hexText)
{
    if (hexText.size() <= 2 * kLogBytes)
        return hexText;
    return hexText.left(2 * kLogBytes) + QStringLiteral("... (%1 bytes)").arg(hexText.size() / 2);
}

void ModbusHexCollection::markUnanswered()
{
    unansweredSince = Timing::nowMs();
}

void ModbusHexCollection::drainLine()
{
    WakeSignal *wake = ReadWake();
    const qint64 giveUp = Timing::nowMs() + options.drainMaxMs;
    QByteArray sample;
    qint64 discarded = 0;
    for (;;) {
        const quint64 seen = wake->sequence();
        const QByteArray stray = TakeReadBuffer();
        if (!stray.isEmpty()) {
            if (sample.size() < kLogBytes)
                sample += stray.left(kLogBytes - sample.size());
            discarded += stray.size();
        }
        // Quiet since the failed try or since the last byte, whichever came later.
        const qint64 quietEnd = qMax(unansweredSince, LastReceiveMs()) + options.drainQuietMs;
        const qint64 end = qMin(quietEnd, giveUp);
        const qint64 now = Timing::nowMs();
        if (now >= end || !IsOpen())
            break;
        wake->wait(seen, int(end - now));
    }
    unansweredSince = -1;
    if (discarded > 0)
        qDebug() << "丢弃迟到数据：" << hexForLog(sample, discarded);
}

bool ModbusHexCollection::readFailed()
{
    // What did arrive goes to the log, then away: it is no reply.
    qDebug() << "读取失败：" << hexForLog(TakeReadBuffer());
    markUnanswered();
    return false;
}

bool ModbusHexCollection::takeRtuFrame(int polls, int pollMs,
                                       const std::function<int(const QByteArray &)> &frameBytes,
                                       QByteArray &frame)
{
    PollLoop poll(ReadWake(), polls, pollMs);
    QByteArray buffer;
    while (poll.next()) {
        buffer = GetReadBuffer();
        if (buffer.size() < 3)
            continue;
        const int length = frameBytes(buffer);
        if (length < 0)
            break; // not a frame this reader takes: no reply
        if (length == 0 || buffer.size() < length)
            continue;
        if (buffer.size() > length)
            break; // more than the one frame: which of them answers is unknown

        frame = buffer;
        ClearReadBuffer();
        if (GetCRC16Bytes(frame.left(length - 2)) != frame.right(2)) {
            qDebug() << "Crc失败：" << hexForLog(frame);
            markUnanswered();
            return false;
        }
        return true;
    }
    return readFailed();
}

bool ModbusHexCollection::takeTcpFrame(int polls, int pollMs,
                                       const std::function<bool(const QByteArray &)> &accept,
                                       QByteArray &body)
{
    PollLoop poll(ReadWake(), polls, pollMs);
    QByteArray buffer;
    while (poll.next()) {
        buffer = GetReadBuffer();
        if (buffer.size() < 6)
            continue;
        if (buffer.left(4) != QByteArray(4, '\0'))
            break;
        const int length = (quint8(buffer[4]) << 8) | quint8(buffer[5]);
        if (buffer.size() < length + 6)
            continue;
        if (buffer.size() > length + 6)
            break; // more than the one frame
        const QByteArray pdu = buffer.mid(6, length);
        if (pdu.size() < 2 || !accept(pdu))
            break;
        ClearReadBuffer();
        body = pdu;
        return true;
    }
    return readFailed();
}

bool ModbusHexCollection::ReadDataRTU(QString &reply)
{
    QByteArray frame;
    const bool ok = takeRtuFrame(options.replyPolls, options.replyPollMs,
                                 [this](const QByteArray &buffer) {
        if (!moduleAddress.isEmpty() && quint8(buffer[0]) != addressByte())
            return -1; // another module's frame
        const quint8 function = quint8(buffer[1]);
        if (function == 0x03 || function == 0x10)
            return quint8(buffer[2]) + 5;
        if (function == 0x06)
            return 8;
        return -1;     // exception replies and unknown functions
    }, frame);
    if (!ok)
        return false;
    reply = finishReply(options.crcInReply ? frame : frame.chopped(2));
    return true;
}

bool ModbusHexCollection::ReadDataTCP(QString &reply)
{
    QByteArray body;
    const bool ok = takeTcpFrame(options.replyPolls, options.replyPollMs,
                                 [this](const QByteArray &pdu) {
        if (!moduleAddress.isEmpty() && quint8(pdu[0]) != addressByte())
            return false;
        const quint8 function = quint8(pdu[1]);
        if (function == 0x03 || function == 0x10) // the byte count agrees with the length field
            return pdu.size() >= 3 && pdu.size() == quint8(pdu[2]) + 3;
        if (function == 0x06)
            return pdu.size() == 6;
        return false;
    }, body);
    if (!ok)
        return false;
    reply = finishReply(body);
    return true;
}

bool ModbusHexCollection::ReadChannelRTU(QByteArray &block)
{
    QByteArray frame;
    const bool ok = takeRtuFrame(options.blockPolls, options.blockPollMs,
                                 [this](const QByteArray &buffer) {
        if (quint8(buffer[0]) != addressByte() || quint8(buffer[1]) != 0x03)
            return -1;
        return blockLength < 5 ? 0 : blockLength;
    }, frame);
    if (!ok)
        return false;
    block = frame.chopped(2);
    return true;
}

bool ModbusHexCollection::ReadChannelTCP(QByteArray &block)
{
    // The byte count is not checked: blocks may be longer than 255 bytes.
    return takeTcpFrame(options.blockPolls, options.blockPollMs, [this](const QByteArray &pdu) {
        return pdu.size() >= 3 && quint8(pdu[0]) == addressByte() && quint8(pdu[1]) == 0x03;
    }, block);
}

bool ModbusHexCollection::getAddress()
{
    if (!WriteData(kProbe00))
        return false;
    QString reply;
    if (!ReadData(reply)) {
        if (!WriteData(kProbe01) || !ReadData(reply))
            return false;
    }
    if (reply.size() != replyChars(10)) {
        markUnanswered();
        return false;
    }
    moduleAddress = reply.mid(6, 2);
    return true;
}

// ---- Requests -------------------------------------------------------------------

QString ModbusHexCollection::hex2(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString ModbusHexCollection::hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0'));
}

QString ModbusHexCollection::u16LE(quint16 value)
{
    return hex2(value & 0xFF) + hex2(value >> 8);
}

QString ModbusHexCollection::u32LE(quint32 value)
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += hex2(int((value >> (8 * i)) & 0xFF));
    return out;
}

QString ModbusHexCollection::u64LE(quint64 value)
{
    QString out;
    for (int i = 0; i < 8; ++i)
        out += hex2(int((value >> (8 * i)) & 0xFF));
    return out;
}

quint64 ModbusHexCollection::hexLEToUInt(const QString &hex, int bytes)
{
    quint64 value = 0;
    for (int i = 0; i < bytes && 2 * i + 2 <= hex.size(); ++i)
        value |= quint64(hex.midRef(2 * i, 2).toUInt(nullptr, 16)) << (8 * i);
    return value;
}

QString ModbusHexCollection::readRequest(int reg, int count) const
{
    return moduleAddress + QStringLiteral("03") + hex4(reg) + hex4(count);
}

QString ModbusHexCollection::writeRequest(int reg, const QString &dataHex) const
{
    const int count = dataHex.size() / 4;
    return moduleAddress + QStringLiteral("10") + hex4(reg) + hex4(count) + hex2(2 * count) + dataHex;
}

int ModbusHexCollection::replyChars(int chars) const
{
    return (options.crcInReply && (rtuMode || !options.tcpFraming)) ? chars + 4 : chars;
}

ModbusHexCollection::TryPolicy ModbusHexCollection::once() const
{
    return TryPolicy{};
}

ModbusHexCollection::TryPolicy ModbusHexCollection::writes() const
{
    TryPolicy p;
    p.tries = options.writeTries;
    return p;
}

ModbusHexCollection::TryPolicy ModbusHexCollection::retriedReads() const
{
    TryPolicy p;
    p.tries = options.retriedReadTries;
    p.pauseMs = options.retriedReadPauseMs;
    p.retryOnSendFail = true;
    return p;
}

// ---- Exchange ----------------------------------------------------------------------

bool ModbusHexCollection::exchange(const QString &request, int expectedChars, QString &reply,
                                   const TryPolicy &policy, const QString &echo, bool anyAddress)
{
    if (moduleAddress.isEmpty() && !anyAddress)
        return false;
    for (int attempt = 0; attempt < policy.tries; ++attempt) {
        if (!WriteData(request)) {
            if (policy.sendFailLog)
                qDebug() << policy.sendFailLog;
            if (!policy.retryOnSendFail)
                return false;
        } else {
            QString text;
            if (ReadData(text)) {
                if (text.size() == expectedChars) {
                    const QString compared = options.crcInReply && (rtuMode || !options.tcpFraming)
                        ? text.left(text.size() - 4) : text;
                    if (echo.isEmpty() || compared.compare(echo, Qt::CaseInsensitive) == 0) {
                        reply = text;
                        return true;
                    }
                    qDebug() << "回显不符：" << textForLog(text);
                } else if (policy.logLength) {
                    qDebug() << "长度匹配失败：" << textForLog(text);
                }
                // A reply, but not the one asked for: the right one may follow.
                markUnanswered();
            }
        }
        if (policy.pauseMs > 0)
            Timing::sleepMs(policy.pauseMs);
    }
    return false;
}

bool ModbusHexCollection::readRegisters(int reg, int count, QString &data, const TryPolicy &policy)
{
    QString reply;
    if (!exchange(readRequest(reg, count), replyChars(6 + 4 * count), reply, policy))
        return false;
    data = reply.mid(6, 4 * count);
    return true;
}

bool ModbusHexCollection::writeRegisters(int reg, const QString &dataHex)
{
    const QString request = writeRequest(reg, dataHex);
    const int count = dataHex.size() / 4;
    QString echo;
    int expected;
    if (options.writeEchoIsRequest) {
        echo = request;
        expected = replyChars(request.size());
    } else {
        echo = moduleAddress + QStringLiteral("10") + hex2(2 * count) + dataHex;
        expected = replyChars(6 + 4 * count);
    }
    QString reply;
    return exchange(request, expected, reply, writes(), echo);
}

// ---- Device settings -------------------------------------------------------------

bool ModbusHexCollection::checkSerial(QString &identity)
{
    QString reply;
    if (!exchange(readRequest(options.identityRegister, 5), replyChars(26), reply, once(), QString(),
                  true))
        return false;
    identity = QString::fromLatin1(QByteArray::fromHex(reply.mid(6, 20).toLatin1()));
    return identity.startsWith(options.identityPrefix, Qt::CaseSensitive);
}

bool ModbusHexCollection::getVersion(QString &version)
{
    QString data;
    if (!readRegisters(options.versionRegister, 1, data, once()))
        return false;
    version = data;
    return true;
}

bool ModbusHexCollection::getBaudRate(QString &baud)
{
    QString data;
    if (!readRegisters(Arvel::RegBaudIndex, 1, data, once()))
        return false;
    const int index = data.mid(0, 2).toInt(nullptr, 16);
    if (index >= baudList.size())
        return false;
    baud = baudList.at(index);
    return true;
}

bool ModbusHexCollection::getFiltering(QString &filter)
{
    QString data;
    if (!readRegisters(options.filterRegister, 1, data, once()))
        return false;
    const int index = data.mid(0, 2).toInt(nullptr, 16);
    if (index >= filterList.size())
        return false;
    filter = filterList.at(index);
    return true;
}

static QString octetsText(const QString &data)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << QString::number(data.mid(2 * i, 2).toInt(nullptr, 16));
    return parts.join(QLatin1Char('.'));
}

bool ModbusHexCollection::getIP(QString &ip)
{
    QString data;
    if (!readRegisters(options.ipRegister, 2, data, once()))
        return false;
    ip = octetsText(data);
    return true;
}

bool ModbusHexCollection::getMask(QString &mask)
{
    QString data;
    if (!readRegisters(options.subnetMaskRegister, 2, data, once()))
        return false;
    mask = octetsText(data);
    return true;
}

bool ModbusHexCollection::getPort(QString &port)
{
    QString data;
    if (!readRegisters(options.portRegister, 1, data, once()))
        return false;
    port = QString::number(hexLEToUInt(data, 2));
    return true;
}

bool ModbusHexCollection::setAddress(QString address)
{
    quint8 value;
    if (moduleAddress.isEmpty() || !OperatorInput::parseModuleAddress(address, &value))
        return false;
    // The module answers under the new address only after a restart, so
    // moduleAddress stays; the next Open learns the new one.
    return writeRegisters(Arvel::RegAddress, hex2(value) + QStringLiteral("00"));
}

bool ModbusHexCollection::setBaudRate(QString baud)
{
    const int index = baudList.indexOf(baud);
    if (moduleAddress.isEmpty() || index < 0)
        return false;
    return writeRegisters(Arvel::RegBaudIndex, u16LE(quint16(index)));
}

bool ModbusHexCollection::setFiltering(QString filter)
{
    const int index = filterList.indexOf(filter);
    if (moduleAddress.isEmpty() || index < 0)
        return false;
    return writeRegisters(options.filterRegister, u16LE(quint16(index)));
}

bool ModbusHexCollection::setIP(QString ip)
{
    quint8 o[4];
    if (moduleAddress.isEmpty() || !OperatorInput::parseOctets(ip, o))
        return false;
    return writeRegisters(options.ipRegister, hex2(o[0]) + hex2(o[1]) + hex2(o[2]) + hex2(o[3]));
}

bool ModbusHexCollection::setMask(QString mask)
{
    quint8 o[4];
    if (moduleAddress.isEmpty() || !OperatorInput::parseOctets(mask, o))
        return false;
    return writeRegisters(options.subnetMaskRegister, hex2(o[0]) + hex2(o[1]) + hex2(o[2]) + hex2(o[3]));
}

bool ModbusHexCollection::setPort(QString port)
{
    quint16 value;
    if (moduleAddress.isEmpty() || !OperatorInput::parsePort(port, &value))
        return false;
    return writeRegisters(options.portRegister, u16LE(value));
}

bool ModbusHexCollection::GetParameters(QString &serial, QString &version, QString &address,
                                        QString &baud, QString &ip, QString &mask, QString &port,
                                        QString &filter)
{
    address = moduleAddress;
    if (moduleAddress.isEmpty())
        return false;
    if (!checkSerial(serial))
        return false;
    return getVersion(version) && getBaudRate(baud) && getIP(ip) && getMask(mask) && getPort(port)
        && getFiltering(filter);
}

bool ModbusHexCollection::SetParameters(QString address, QString baud, QString ip, QString mask,
                                        QString port, QString filter, QString &message)
{
    // Every value is checked before anything is sent, so a typing error never
    // leaves the module half-configured.
    struct Setting
    {
        const char *name;
        QString value;
        bool valid;
        bool (ModbusHexCollection::*write)(QString);
    };
    quint8 octets[4];
    const Setting settings[] = {
        {QT_TR_NOOP("模块地址"), address, OperatorInput::parseModuleAddress(address, nullptr), &ModbusHexCollection::setAddress},
        {QT_TR_NOOP("波特率"), baud, baudList.contains(baud), &ModbusHexCollection::setBaudRate},
        {QT_TR_NOOP("IP地址"), ip, OperatorInput::parseOctets(ip, octets), &ModbusHexCollection::setIP},
        {QT_TR_NOOP("子网掩码"), mask, OperatorInput::parseOctets(mask, octets), &ModbusHexCollection::setMask},
        {QT_TR_NOOP("端口"), port, OperatorInput::parsePort(port, nullptr), &ModbusHexCollection::setPort},
        {QT_TR_NOOP("滤波"), filter, filterList.contains(filter), &ModbusHexCollection::setFiltering},
    };
    for (const Setting &s : settings) {
        if (!s.valid) {
            message = translated(QT_TR_NOOP("参数无效：")) + translated(s.name) + QStringLiteral(" \"")
                + s.value + QStringLiteral("\"");
            return false;
        }
    }
    const int count = int(sizeof settings / sizeof settings[0]);
    for (int i = 0; i < count; ++i) {
        const Setting &s = settings[i];
        if (!(this->*s.write)(s.value)) {
            message = translated(QT_TR_NOOP("设置失败，请检查设备连接。")) + QStringLiteral(" (")
                + translated(s.name) + QStringLiteral(")");
            return false;
        }
        if (i + 1 < count)
            Timing::sleepMs(options.settingPauseMs);
    }
    message = translated(QT_TR_NOOP("设置成功，重启后生效。"));
    return true;
}

// ---- Channel registers -------------------------------------------------------------

bool ModbusHexCollection::getChannelMask32(quint32 &mask)
{
    TryPolicy p;
    p.tries = options.maskReadTries;
    QString data;
    if (!readRegisters(Arvel::RegEnableMask32, 2, data, p))
        return false;
    mask = quint32(hexLEToUInt(data, 4));
    return true;
}

bool ModbusHexCollection::getChannelMask64(quint64 &mask)
{
    QString data;
    if (!readRegisters(Arvel::RegEnableMask64, 4, data, once()))
        return false;
    mask = hexLEToUInt(data, 8);
    return true;
}

bool ModbusHexCollection::getChannelState(QList<bool> &flags)
{
    quint32 mask;
    if (!getChannelMask32(mask))
        return false;
    flags.clear();
    const int count = qMin(GetChannelCount(), 32);
    for (int i = 0; i < count; ++i)
        flags << bool((mask >> i) & 1u);
    return true;
}

bool ModbusHexCollection::getChannelState64(QList<bool> &flags)
{
    quint64 mask;
    if (!getChannelMask64(mask))
        return false;
    flags.clear();
    const int count = qMin(GetChannelCount(), 64);
    for (int i = 0; i < count; ++i)
        flags << bool((mask >> i) & 1u);
    return true;
}

bool ModbusHexCollection::setChannelState(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    quint32 mask = 0;
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= 32)
            mask |= 1u << (c.channel - 1);
    return writeRegisters(Arvel::RegEnableMask32, u32LE(mask));
}

bool ModbusHexCollection::setChannelState64(const QList<Struct_Channel> &channels)
{
    if (moduleAddress.isEmpty())
        return false;
    quint64 mask = 0;
    for (const Struct_Channel &c : channels)
        if (c.channel >= 1 && c.channel <= 64)
            mask |= quint64(1) << (c.channel - 1);
    return writeRegisters(Arvel::RegEnableMask64, u64LE(mask));
}

bool ModbusHexCollection::getChannelFunction(QByteArray &codes, int reg, int codeRegisters)
{
    QString data;
    if (!readRegisters(reg, codeRegisters, data, retriedReads()))
        return false;
    codes = QByteArray::fromHex(data.toLatin1());
    return true;
}

bool ModbusHexCollection::setChannelFunction(const QList<Struct_Channel> &channels,
                                             const QString &name0, const QString &name1, int reg,
                                             int codeRegisters)
{
    QByteArray codes;
    if (!getChannelFunction(codes, reg, codeRegisters))
        return false;
    const int maxChannel = codes.size() * 4;
    for (const Struct_Channel &c : channels) {
        if (c.channel < 1 || c.channel > maxChannel)
            continue;
        const int code = c.Range == name0 ? 0 : c.Range == name1 ? 1 : 2;
        const int byte = (c.channel - 1) / 4;
        const int shift = 2 * ((c.channel - 1) % 4);
        quint8 value = quint8(codes[byte]);
        value = quint8((value & ~(0x3 << shift)) | (code << shift));
        codes[byte] = char(value);
    }
    return writeRegisters(reg, QString::fromLatin1(codes.toHex()).toUpper());
}

int ModbusHexCollection::channelCode(const QByteArray &codes, int channel)
{
    const int byte = (channel - 1) / 4;
    if (channel < 1 || byte >= codes.size())
        return -1;
    return (quint8(codes[byte]) >> (2 * ((channel - 1) % 4))) & 0x3;
}

QStringList ModbusHexCollection::functionNames(const QByteArray &codes, int count,
                                               const QStringList &names)
{
    QStringList list;
    for (int n = 1; n <= count; ++n) {
        int code = channelCode(codes, n);
        if (code < 0)
            code = 0;
        if (code == 3)
            code = 2;
        list << names.value(code);
    }
    return list;
}

// ---- Values and coefficients ----------------------------------------------------------

bool ModbusHexCollection::getDoubles(int reg, int count, QList<double> &values,
                                     const TryPolicy &policy)
{
    QString data;
    if (!readRegisters(reg, 4 * count, data, policy))
        return false;
    values.clear();
    for (int k = 0; k < count; ++k)
        values << HexLEToDouble(data.mid(16 * k, 16));
    return true;
}

bool ModbusHexCollection::setDoubles(int reg, const QList<double> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    QString data;
    for (double v : values)
        data += DoubleToHexLE(v);
    return writeRegisters(reg, data);
}

bool ModbusHexCollection::getFloatPair(int reg, float &a, float &b)
{
    QString data;
    if (!readRegisters(reg, 4, data, once()))
        return false;
    a = HexLEToFloat(data.mid(0, 8));
    b = HexLEToFloat(data.mid(8, 8));
    return true;
}

bool ModbusHexCollection::setFloatPair(int reg, float a, float b)
{
    if (moduleAddress.isEmpty())
        return false;
    return writeRegisters(reg, FloatToHexLE(a) + FloatToHexLE(b));
}

bool ModbusHexCollection::getThermistorCoefficients(int reg, bool fourDoubles,
                                                    Struct_Channel &channel)
{
    if (fourDoubles) {
        QList<double> v;
        if (!getDoubles(reg, 4, v, once()))
            return false;
        ChannelRules::showCoefficients(channel, v);
    } else {
        float rp, beta;
        if (!getFloatPair(reg, rp, beta))
            return false;
        ChannelRules::showCoefficients(channel, {rp, beta});
    }
    return true;
}

bool ModbusHexCollection::setThermistorCoefficients(int reg, bool fourDoubles,
                                                    const Struct_Channel &channel)
{
    if (fourDoubles) {
        QList<double> v;
        if (!ChannelRules::readCoefficients(channel, 4, v))
            return false;
        return setDoubles(reg, v);
    }
    float rp, beta;
    if (!ChannelRules::parseFloat(channel.A_C0, &rp) || !ChannelRules::parseFloat(channel.B_C1, &beta))
        return false;
    return setFloatPair(reg, rp, beta);
}

bool ModbusHexCollection::getTemp(int first, int count, QList<double> &values)
{
    values.clear();
    TryPolicy p = retriedReads();
    p.sendFailLog = "写入读取温度失败！";
    p.logLength = true;
    return getDoubles(Arvel::RegValueBase + Arvel::ValueStride * first, count, values, p);
}

bool ModbusHexCollection::getResistance(int first, int count, QList<double> &values)
{
    values.clear();
    TryPolicy p = retriedReads();
    p.sendFailLog = "写入读取阻值失败！";
    p.logLength = true;
    return getDoubles(Arvel::RegResistanceBase + Arvel::ValueStride * first, count, values, p);
}

bool ModbusHexCollection::getCoefficient(int index, double &d0, double &d1, double &d2, double &d3)
{
    QList<double> v;
    if (!getDoubles(Arvel::RegCoefficientBase + Arvel::CoefficientStride * index, 4, v, once()))
        return false;
    d0 = v[0];
    d1 = v[1];
    d2 = v[2];
    d3 = v[3];
    return true;
}

bool ModbusHexCollection::setCoefficient(int index, double d0, double d1, double d2, double d3)
{
    return setDoubles(Arvel::RegCoefficientBase + Arvel::CoefficientStride * index, {d0, d1, d2, d3});
}

bool ModbusHexCollection::getScale(int index, float &m, float &b)
{
    QList<double> v;
    if (!getDoubles(Arvel::RegCoefficientBase + Arvel::CoefficientStride * index, 4, v, once()))
        return false;
    m = float(v[2]);
    b = float(v[3]);
    return true;
}

bool ModbusHexCollection::setScale(int index, double m, double b)
{
    return setDoubles(Arvel::RegCoefficientBase + Arvel::CoefficientStride * index, {0.0, 0.0, m, b});
}
