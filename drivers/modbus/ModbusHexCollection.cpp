/*
 * Drives a Modbus module whose requests and replies travel as hex text. Open emits a signal to
 * bring the link up, then learns the unit address with a probe: first in RTU framing, then, if the
 * options allow, in Modbus TCP framing. It then runs the configured identity and identification
 * checks. Every write goes through writeFrame (settle the line, clear the buffer, emit the framed
 * bytes), and every read goes through readFrame, which polls the receive buffer until the chosen
 * framing reports one whole frame. exchange wraps a send and a read in a TryPolicy; the register,
 * setting and coefficient helpers build on it. Most requests need the moduleAddress that a
 * successful getAddress leaves.
 */
#include "ModbusHexCollection.h"

#include "ChannelRules.h"
#include "OperatorInput.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

ModbusHexCollection::ModbusHexCollection(const ModbusProfile &row)
    : ProfiledCollection(row), profile(row), options(row.options), map(row.map), rtuFraming(row.options.crcOrder)
{
}

ModbusHexCollection::~ModbusHexCollection() = default;

// Every channel must carry the first channel's Range; one differing record sets the message and
// returns false. An empty list passes, and function then takes the Range of a default-constructed
// record from value(0).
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

// ---- Coefficient columns -------------------------------------------------------

QString *ModbusHexCollection::coefficientColumn(Struct_Channel &c, int k)
{
    // k picks one of the seven coefficient columns, 0 for A_C0 through 6 for B4_C6; callers must
    // keep it in 0..6.
    QString *const columns[] = {&c.A_C0, &c.B_C1, &c.C_C2, &c.D_C3, &c.R0_C4, &c.A4_C5, &c.B4_C6};
    return columns[k];
}

// c is taken by value, so the column pointers point into this copy. values is cleared first and
// filled in the order the columns are listed, e.g. {0, 2} gives [A_C0, C_C2]. The first column
// that does not parse ends the call with false, leaving the values parsed before it.
bool ModbusHexCollection::columnFloats(Struct_Channel c, std::initializer_list<int> columns,
                                       QList<float> &values)
{
    values.clear();
    for (int k : columns) {
        float f;
        if (!ChannelRules::parseFloat(*coefficientColumn(c, k), &f))
            return false;
        values << f;
    }
    return true;
}

QList<double> ModbusHexCollection::widened(const QList<float> &values)
{
    QList<double> out;
    for (float f : values)
        out << double(f);
    return out;
}

// ---- Link ---------------------------------------------------------------------

bool ModbusHexCollection::waitLinkOpen()
{
    // Polls IsOpen for at most linkRounds rounds of linkRoundMs; the last IsOpen also counts a
    // link that came up during the final round.
    PollLoop poll(ReadWake(), options.linkRounds, options.linkRoundMs);
    while (poll.next()) {
        if (IsOpen())
            return true;
    }
    return IsOpen();
}

void ModbusHexCollection::useFraming(bool rtu)
{
    // rtuMode and currentFraming are always set together, so the flag and the framing in use
    // cannot disagree.
    rtuMode = rtu;
    currentFraming = rtu ? static_cast<const Modbus::Framing *>(&rtuFraming) : &tcpFraming;
}

bool ModbusHexCollection::Open(QString link, QString address, QString baudOrPort, QString &result)
{
    // Every Open starts in RTU framing, even one refused because the link is already open (that
    // refusal leaves result untouched).
    useFraming(true);
    if (IsOpen())
        return false;
    bool ok = false;
    // A baud or port that is not an integer is passed on as 0.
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
    // Cleared so that replyForm accepts any unit during the probe; the old address comes back only
    // if no address is found.
    moduleAddress.clear();
    bool found = getAddress();
    if (!found && options.tcpFraming) {
        // No answer in RTU framing: the module may speak Modbus TCP framing,
        // on whatever link.
        useFraming(false);
        found = getAddress();
    }
    if (!found) {
        moduleAddress = previous;
        result = QStringLiteral("Address Error");
        emit Close_signals();
        return false;
    }

    // A derived class's step between addressing and identity checks; a failure closes the link and
    // keeps whatever result text the step set.
    if (!afterAddress(result)) {
        emit Close_signals();
        return false;
    }
    const Options::Identification &id = options.identification;
    const bool identifies = !id.vendor.isEmpty();
    // identificationStep closes the link itself on failure, so no Close follows here.
    if (identifies && id.beforeIdentity && !identificationStep(result))
        return false;
    // On success result holds the identity text that checkSerial read.
    if (!identify(result)) {
        result = QStringLiteral("ID Error");
        emit Close_signals();
        return false;
    }
    if (identifies && !id.beforeIdentity && !identificationStep(result))
        return false;
    // Any step above may have let the link drop, so the answer is the link state, not simply true.
    return IsOpen();
}

// The revision is not used here; only whether the identification matched counts.
bool ModbusHexCollection::identificationStep(QString &result)
{
    QString revision;
    if (getIdentification(revision))
        return true;
    result = options.identification.failure;
    emit Close_signals();
    return false;
}

bool ModbusHexCollection::identify(QString &result)
{
    // result receives the identity string checkSerial reads, so a successful Open reports it.
    return checkSerial(result);
}

bool ModbusHexCollection::afterAddress(QString &)
{
    // Accepts by default and leaves the result text as it is.
    return true;
}

bool ModbusHexCollection::Close()
{
    // Waits until the link reports closed or linkRounds run out; false means it still looked open.
    emit Close_signals();
    PollLoop poll(ReadWake(), options.linkRounds, options.linkRoundMs);
    while (IsOpen() && poll.next()) {
    }
    return !IsOpen();
}

// ---- Framing ------------------------------------------------------------------

bool ModbusHexCollection::WriteData(QString command)
{
    // The hex command text becomes bytes and is framed in the framing Open settled on.
    return writeFrame(framing(), QByteArray::fromHex(command.toLatin1()));
}

bool ModbusHexCollection::writeFrame(const Modbus::Framing &f, const QByteArray &body)
{
    // Waiting for a quiet line before clearing keeps late bytes of an earlier reply from being
    // read as the answer to this request. The buffer is cleared even when the link turns out to be
    // closed.
    quietLine.settle(options.drainQuietMs, options.drainMaxMs);
    ClearReadBuffer();
    if (!IsOpen())
        return false;
    emit Write_signals(f.frame(body));
    return true;
}

Modbus::ReplyForm ModbusHexCollection::replyForm() const
{
    using Modbus::ReplyLength;
    Modbus::ReplyForm form;
    // While moduleAddress is empty (the address probe), the unit is -1 and any unit is accepted;
    // otherwise the address text is read as hex.
    form.fromUnit(moduleAddress.isEmpty() ? -1 : int(moduleAddress.toUInt(nullptr, 16)))
        .accept(0x03, ReplyLength::ByteCount)
        .accept(0x10, map.writeEcho == ModbusRegisterMap::WriteEcho::WholeRequest
                          ? ReplyLength::RequestEcho : ReplyLength::ByteCount)
        .accept(0x06, ReplyLength::Fixed, 6);
    // Read Device Identification replies are accepted only for modules configured with a vendor to
    // check.
    if (!options.identification.vendor.isEmpty())
        form.accept(0x2B, ReplyLength::DeviceIdentification);
    return form;
}

Modbus::ReplyForm ModbusHexCollection::replyFormFor(const QString &request, int expectedChars) const
{
    using Modbus::ReplyLength;
    Modbus::ReplyForm form = replyForm();
    // The expected length less the trailer characters, halved, is the body size. For example, an
    // 06 request with replyChars(12) and RTU CRC kept is 16 characters, so (16 - 4) / 2 = 6 bytes.
    const int bodyBytes = (expectedChars - replyChars(0)) / 2;
    // The function code is characters 2..3, behind a two-character address.
    const QString function = request.mid(2, 2);
    if (function == QLatin1String("06")) {
        form.accept(0x06, ReplyLength::Fixed, bodyBytes);
    } else if (function == QLatin1String("10")) {
        // The whole request answers it, or the byte count and the data: the
        // two differ in length by the four bytes of register and count.
        form.accept(0x10, bodyBytes == request.size() / 2 ? ReplyLength::RequestEcho
                                                          : ReplyLength::ByteCount);
    }
    return form;
}

bool ModbusHexCollection::ReadData(QString &reply)
{
    return readText(framing(), replyForm(), reply);
}

bool ModbusHexCollection::readReply(const Modbus::ReplyForm &form, QString &reply)
{
    return readText(framing(), form, reply);
}

bool ModbusHexCollection::ReadDataRTU(QString &reply)
{
    return readText(rtuFraming, replyForm(), reply);
}

bool ModbusHexCollection::ReadDataTCP(QString &reply)
{
    return readText(tcpFraming, replyForm(), reply);
}

// These three readers differ only in framing: the current one, or RTU or TCP forced.
bool ModbusHexCollection::readText(const Modbus::Framing &f, const Modbus::ReplyForm &form,
                                   QString &reply)
{
    QByteArray frame;
    QByteArray body;
    if (!readFrame(f, form, options.replyPolls, options.replyPollMs, frame, body))
        return false;
    // With crcInReply the framing's trailer (two CRC bytes in RTU, none in TCP) is appended back
    // behind the body before it becomes text.
    reply = finishReply(options.crcInReply ? body + frame.right(f.trailerBytes()) : body);
    return true;
}

bool ModbusHexCollection::readFrame(const Modbus::Framing &f, const Modbus::ReplyForm &form,
                                    int polls, int pollMs, QByteArray &frame, QByteArray &body)
{
    // Each poll judges the whole buffer: -1 gives up at once, 0 or a short buffer keeps waiting.
    // For example, an RTU read of two registers shows 01 03 04 after three bytes, which announces
    // 3 + 4 + 2 = 9 bytes.
    PollLoop poll(ReadWake(), polls, pollMs);
    while (poll.next()) {
        const QByteArray buffer = GetReadBuffer();
        const int length = f.replyLength(buffer, form);
        if (length < 0)
            break; // not a frame this reader takes: no reply
        if (length == 0 || buffer.size() < length)
            continue;
        // A buffer longer than the announced frame is abandoned; readFailed then logs and discards
        // it.
        if (buffer.size() > length)
            break; // more than the one frame: which of them answers is unknown

        ClearReadBuffer();
        // Something came, even if the check below refuses it, so this is not silence.
        heardNothing = false;
        switch (f.check(buffer, form, body)) {
        case Modbus::Framing::Check::Good:
            frame = buffer;
            return true;
        case Modbus::Framing::Check::BadCrc:
            qDebug() << "Crc失败：" << hexForLog(buffer);
            break;
        case Modbus::Framing::Check::Refused:
            qDebug() << "读取失败：" << hexForLog(buffer);
            break;
        }
        markUnanswered();
        return false;
    }
    // Polls ran out or the bytes were refused before a whole frame came.
    return readFailed();
}

QString ModbusHexCollection::finishReply(const QByteArray &bytes) const
{
    // toHex gives lower-case digits; the reply is upper-cased unless lowerCaseReply is set, so
    // echo compares must ignore case.
    const QString text = QString::fromLatin1(bytes.toHex());
    return options.lowerCaseReply ? text : text.toUpper();
}

QString ModbusHexCollection::hexForLog(const QByteArray &bytes, qint64 total)
{
    // Only the first kLogBytes bytes are logged; total (the buffer size by default) is added when
    // it is larger.
    if (total < 0)
        total = bytes.size();
    QString text = QString::fromLatin1(bytes.left(kLogBytes).toHex()).toUpper();
    if (total > kLogBytes)
        text += QStringLiteral("... (%1 bytes)").arg(total);
    return text;
}

QString ModbusHexCollection::textForLog(const QString &hexText)
{
    // Same cut for hex text: 2 * kLogBytes characters, and the byte count is half the text length.
    if (hexText.size() <= 2 * kLogBytes)
        return hexText;
    return hexText.left(2 * kLogBytes) + QStringLiteral("... (%1 bytes)").arg(hexText.size() / 2);
}

void ModbusHexCollection::markUnanswered()
{
    // Every refused, mismatched or missing reply is reported to quietLine through this one call.
    quietLine.markUnanswered();
}

bool ModbusHexCollection::readFailed()
{
    // What did arrive goes to the log, then away: it is no reply.
    const QByteArray received = TakeReadBuffer();
    // heardNothing is true only when not a single byte came, which tells silence apart from a
    // garbled answer.
    heardNothing = received.isEmpty();
    qDebug() << "读取失败：" << hexForLog(received);
    markUnanswered();
    return false;
}

bool ModbusHexCollection::getAddress()
{
    // Unit 00 first, then (when nothing came back) the unit the modules
    // answer by default.
    const auto probe = [this](int unit) {
        // The probe reads one register at map.probe.reg from the given unit. hex2 upper-cases the
        // unit and hex4 lower-cases the register, which fromHex accepts alike.
        return hex2(unit) + QStringLiteral("03") + hex4(map.probe.reg) + QStringLiteral("0001");
    };
    if (!WriteData(probe(0x00)))
        return false;
    QString reply;
    if (!ReadData(reply)) {
        // A negative secondUnit means there is no second probe.
        if (map.probe.secondUnit < 0 || !WriteData(probe(map.probe.secondUnit)) || !ReadData(reply))
            return false;
    }
    const int shortest = map.probe.shortestReplyChars > 0 ? map.probe.shortestReplyChars
                                                          : map.probe.replyChars;
    // A reply is accepted only if its length lies between the shortest and the longest probe
    // reply, each widened by the trailer characters when CRC is kept.
    if (reply.size() < replyChars(shortest) || reply.size() > replyChars(map.probe.replyChars)) {
        markUnanswered();
        return false;
    }
    // Characters 0..5 are the address, function and byte count; dataByte picks a data byte, e.g. 1
    // gives characters 8..9. The address keeps the reply's letter case.
    moduleAddress = reply.mid(6 + 2 * map.probe.dataByte, 2);
    return true;
}

// ---- Requests -------------------------------------------------------------------

QString ModbusHexCollection::hex2(int value)
{
    // Low byte only, upper-case: 255 gives "FF", 0x1A3 gives "A3".
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString ModbusHexCollection::hex4(int value)
{
    // Low 16 bits, lower-case, zero-padded: 0x1A gives "001a".
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0'));
}

QString ModbusHexCollection::u16LE(quint16 value)
{
    // Low byte first: 0x1234 gives "3412". u32LE and u64LE below follow the same order over 4 and
    // 8 bytes.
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
    // Reads up to `bytes` pairs, least significant first, and stops early on short text: "3412"
    // with 2 bytes gives 0x1234.
    for (int i = 0; i < bytes && 2 * i + 2 <= hex.size(); ++i)
        value |= quint64(hex.midRef(2 * i, 2).toUInt(nullptr, 16)) << (8 * i);
    return value;
}

QString ModbusHexCollection::settingWord(quint16 value) const
{
    // LowFirst writes 0x0102 as "0201"; otherwise "0102".
    if (map.wordOrder == ModbusRegisterMap::WordOrder::LowFirst)
        return u16LE(value);
    return hex2(value >> 8) + hex2(value & 0xFF);
}

int ModbusHexCollection::settingIndex(const QString &data) const
{
    // The index is the low byte; the other byte of the register is not read.
    const int low = map.wordOrder == ModbusRegisterMap::WordOrder::LowFirst ? 0 : 2;
    // data is the four hex characters of one register; the low byte sits at characters 0..1 for
    // LowFirst, else at 2..3.
    return data.mid(low, 2).toInt(nullptr, 16);
}

quint16 ModbusHexCollection::settingNumber(const QString &data) const
{
    if (map.wordOrder == ModbusRegisterMap::WordOrder::LowFirst)
        return quint16(hexLEToUInt(data, 2));
    return quint16(data.left(4).toUInt(nullptr, 16));
}

QString ModbusHexCollection::readRequest(int reg, int count) const
{
    return moduleAddress + QStringLiteral("03") + hex4(reg) + hex4(count);
}

QString ModbusHexCollection::writeRequest(int reg, const QString &dataHex) const
{
    // Four hex characters per register. For "00010002", count is 2 and the byte count is "04".
    const int count = dataHex.size() / 4;
    return moduleAddress + QStringLiteral("10") + hex4(reg) + hex4(count) + hex2(2 * count) + dataHex;
}

int ModbusHexCollection::replyChars(int chars) const
{
    // Adds two characters per trailer byte when CRC is kept: 4 in RTU, 0 in TCP.
    return options.crcInReply ? chars + 2 * framing().trailerBytes() : chars;
}

ModbusHexCollection::TryPolicy ModbusHexCollection::once() const
{
    // A default-constructed TryPolicy.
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
    // Unlike the other policies, a failed send here is also retried.
    p.retryOnSendFail = true;
    return p;
}

// ---- Exchange ----------------------------------------------------------------------

bool ModbusHexCollection::exchange(const QString &request, int expectedChars, QString &reply,
                                   const TryPolicy &policy, const QString &echo, bool anyAddress)
{
    // anyAddress lets a request go out before an address is known. Each attempt sends, reads with
    // a reply form fitted to this request, and needs exactly expectedChars characters. The echo
    // compare ignores case and trailer characters. After every failed attempt, the last included,
    // the policy's pause is taken.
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
            if (readReply(replyFormFor(request, expectedChars), text)) {
                if (text.size() == expectedChars) {
                    const QString compared = text.left(text.size() - replyChars(0));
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
    // A negative register means the map has no such register.
    if (reg < 0)
        return false;
    QString reply;
    // 6 characters of address, function and byte count, then 4 per register: two registers give 14
    // characters, plus 4 with RTU CRC kept.
    if (!exchange(readRequest(reg, count), replyChars(6 + 4 * count), reply, policy))
        return false;
    data = reply.mid(6, 4 * count);
    return true;
}

bool ModbusHexCollection::writeRegisters(int reg, const QString &dataHex)
{
    // These overloads fill in the map's echo form and the writes() policy where they are not
    // given.
    return writeRegisters(reg, dataHex, map.writeEcho);
}

bool ModbusHexCollection::writeRegisters(int reg, const QString &dataHex,
                                         ModbusRegisterMap::WriteEcho form)
{
    return writeRegisters(reg, dataHex, form, writes());
}

bool ModbusHexCollection::writeRegisters(int reg, const QString &dataHex, const TryPolicy &policy)
{
    return writeRegisters(reg, dataHex, map.writeEcho, policy);
}

bool ModbusHexCollection::writeRegisters(int reg, const QString &dataHex,
                                         ModbusRegisterMap::WriteEcho form, const TryPolicy &policy)
{
    if (reg < 0)
        return false;
    const QString request = writeRequest(reg, dataHex);
    const int count = dataHex.size() / 4;
    QString echo;
    int expected;
    // WholeRequest expects the request itself back. Otherwise the expected echo is address, 10,
    // byte count and data, e.g. 14 characters for two registers.
    if (form == ModbusRegisterMap::WriteEcho::WholeRequest) {
        echo = request;
        expected = replyChars(request.size());
    } else {
        echo = moduleAddress + QStringLiteral("10") + hex2(2 * count) + dataHex;
        expected = replyChars(6 + 4 * count);
    }
    QString reply;
    return exchange(request, expected, reply, policy, echo);
}

bool ModbusHexCollection::writeRegister(int reg, const QString &data4, const TryPolicy &policy,
                                        int ackBytes)
{
    // data4 must be exactly one register of four hex characters. With ackBytes of 6 the reply must
    // echo the request; for other sizes only its length is checked.
    if (reg < 0 || data4.size() != 4 || ackBytes < 2)
        return false;
    // A single-register write is answered by the request itself, unless the
    // instrument has an acknowledgement of its own.
    const QString request = moduleAddress + QStringLiteral("06") + hex4(reg) + data4;
    QString reply;
    return exchange(request, replyChars(2 * ackBytes), reply, policy,
                    ackBytes == 6 ? request : QString());
}

bool ModbusHexCollection::setSpeed(const QString &speed)
{
    if (map.speed < 0 || moduleAddress.isEmpty())
        return false;
    const int position = profile.speeds.indexOf(speed);
    // Codes count from the end of the list: with three speeds, the first gives 3 and the last 1. A
    // speed not in the list gives 0.
    const int code = position < 0 ? 0 : profile.speeds.size() - position;
    TryPolicy p;
    p.tries = options.speedTries;
    return writeRegister(map.speed, hex2(code >> 8) + hex2(code), p);
}

bool ModbusHexCollection::writeSetting(int reg, quint16 value)
{
    // Single writes with function 06; otherwise one register is written with function 10.
    if (map.settingWrite == ModbusRegisterMap::SettingWrite::Single)
        return writeRegister(reg, settingWord(value), writes());
    return writeRegisters(reg, settingWord(value));
}

// ---- Device settings -------------------------------------------------------------

bool ModbusHexCollection::checkSerial(QString &identity)
{
    if (map.identity < 0)
        return false;
    QString reply;
    // Five registers are ten bytes of text: 6 + 20 = 26 characters. anyAddress lets this run
    // without moduleAddress.
    if (!exchange(readRequest(map.identity, 5), replyChars(26), reply, once(), QString(), true))
        return false;
    const QByteArray bytes = QByteArray::fromHex(reply.mid(6, 20).toLatin1());
    // Either the text up to the first NUL, read as UTF-8, or all ten bytes as Latin-1.
    if (options.identityEndsAtZero) {
        const int end = bytes.indexOf('\0');
        identity = QString::fromUtf8(end < 0 ? bytes : bytes.left(end));
    } else {
        identity = QString::fromLatin1(bytes);
    }
    if (!identity.startsWith(options.identityPrefix, Qt::CaseSensitive))
        return false;
    const int at = options.identityLetterIndex;
    // A negative identityLetterIndex skips the letter check.
    return at < 0 || (at < identity.size() && identity.at(at) == options.identityLetter);
}

bool ModbusHexCollection::getIdentification(QString &revision)
{
    if (moduleAddress.isEmpty())
        return false;
    // Basic identification (code 01) from object 0: vendor name, product
    // code, revision. The reader has taken the reply only once its object
    // count and lengths added up to the frame; the objects are still read
    // within it.
    if (!WriteData(moduleAddress + QStringLiteral("2B0E0100")))
        return false;
    QString reply;
    if (!ReadData(reply)) {
        return false;
    }
    const QByteArray body = QByteArray::fromHex(reply.left(reply.size() - replyChars(0)).toLatin1());
    constexpr int header = 8;
    // Byte 7 of the header is the object count, and exactly three objects are required.
    if (body.size() < header || quint8(body[1]) != 0x2B || quint8(body[header - 1]) != 3) {
        qDebug() << "!LengthNum:" << textForLog(reply);
        markUnanswered();
        return false;
    }
    QStringList objects;
    int at = header;
    // Each object is an id, a length and that many bytes, and must lie wholly inside the body.
    for (int k = 0; k < 3; ++k) {
        const int length = at + 2 <= body.size() ? quint8(body[at + 1]) : -1;
        if (length < 0 || at + 2 + length > body.size()) {
            qDebug() << "!LengthNum:" << textForLog(reply);
            markUnanswered();
            return false;
        }
        objects << QString::fromUtf8(body.mid(at + 2, length));
        at += 2 + length;
    }
    const Options::Identification &id = options.identification;
    // The vendor must match exactly and the product code must be one of the listed ones; the
    // revision is what comes out.
    if (objects[0] != id.vendor) {
        qDebug() << "Company = " << objects[0] << " " << textForLog(reply);
        return false;
    }
    if (!id.products.contains(objects[1])) {
        qDebug() << "Code = " << objects[1] << " " << textForLog(reply);
        return false;
    }
    revision = objects[2];
    return true;
}

bool ModbusHexCollection::getVersion(QString &version)
{
    // With a vendor configured, the identification revision is the version; otherwise the version
    // is the raw hex of one register.
    if (!options.identification.vendor.isEmpty())
        return getIdentification(version);

    QString data;
    if (!readRegisters(map.version, 1, data, once()))
        return false;
    version = data;
    return true;
}

bool ModbusHexCollection::getBaudRate(QString &baud)
{
    QString data;
    if (!readRegisters(map.baud, 1, data, once()))
        return false;
    const int index = settingIndex(data);
    // The index is one byte, so it is never negative; one past the profile's list fails.
    if (index >= profile.bauds.size())
        return false;
    baud = profile.bauds.at(index);
    return true;
}

bool ModbusHexCollection::getFiltering(QString &filter)
{
    QString data;
    if (!readRegisters(map.filter, 1, data, once()))
        return false;
    const int index = settingIndex(data);
    if (index >= profile.filters.size())
        return false;
    filter = profile.filters.at(index);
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
    if (!readRegisters(map.ip, 2, data, once()))
        return false;
    ip = octetsText(data);
    return true;
}

bool ModbusHexCollection::getMask(QString &mask)
{
    QString data;
    if (!readRegisters(map.subnetMask, 2, data, once()))
        return false;
    mask = octetsText(data);
    return true;
}

bool ModbusHexCollection::getPort(QString &port)
{
    QString data;
    if (!readRegisters(map.port, 1, data, once()))
        return false;
    // Read in the map's word order, as settingWord writes it.
    port = QString::number(settingNumber(data));
    return true;
}

bool ModbusHexCollection::setAddress(QString address)
{
    quint8 value;
    if (moduleAddress.isEmpty() || !OperatorInput::parseModuleAddress(address, &value))
        return false;
    // The module answers under the new address only after a restart, so
    // moduleAddress stays; the next Open learns the new one.
    return writeSetting(map.address, value);
}

bool ModbusHexCollection::setBaudRate(QString baud)
{
    const int index = profile.bauds.indexOf(baud);
    if (moduleAddress.isEmpty() || index < 0)
        return false;
    return writeSetting(map.baud, quint16(index));
}

bool ModbusHexCollection::setFiltering(QString filter)
{
    const int index = profile.filters.indexOf(filter);
    if (moduleAddress.isEmpty() || index < 0)
        return false;
    return writeSetting(map.filter, quint16(index));
}

bool ModbusHexCollection::setIP(QString ip)
{
    quint8 o[4];
    if (moduleAddress.isEmpty() || !OperatorInput::parseOctets(ip, o))
        return false;
    // The four octets fill two registers, first octet first, always with function 10 whatever
    // settingWrite says; setMask does the same.
    return writeRegisters(map.ip, hex2(o[0]) + hex2(o[1]) + hex2(o[2]) + hex2(o[3]));
}

bool ModbusHexCollection::setMask(QString mask)
{
    quint8 o[4];
    if (moduleAddress.isEmpty() || !OperatorInput::parseOctets(mask, o))
        return false;
    return writeRegisters(map.subnetMask, hex2(o[0]) + hex2(o[1]) + hex2(o[2]) + hex2(o[3]));
}

bool ModbusHexCollection::setPort(QString port)
{
    quint16 value;
    if (moduleAddress.isEmpty() || !OperatorInput::parsePort(port, &value))
        return false;
    return writeSetting(map.port, value);
}

bool ModbusHexCollection::GetParameters(QString &serial, QString &version, QString &address,
                                        QString &baud, QString &ip, QString &mask, QString &port,
                                        QString &filter)
{
    // address is filled before the check, so an empty address is reported as it is.
    address = moduleAddress;
    if (moduleAddress.isEmpty())
        return false;
    // Fixed texts stand in only for settings that have no register.
    if (map.version < 0 && !map.fixedVersion.isEmpty())
        version = map.fixedVersion;
    if (map.filter < 0 && !map.fixedFilter.isEmpty())
        filter = map.fixedFilter;
    if (!checkSerial(serial))
        return false;
    // The settings the module keeps, in this order; the others stay as passed.
    struct Read
    {
        int reg;
        bool (ModbusHexCollection::*read)(QString &);
        QString *out;
    };
    // The version comes from the device identification where the module has one.
    const int versionSource = options.identification.vendor.isEmpty() ? map.version : 0;
    const Read reads[] = {
        {versionSource, &ModbusHexCollection::getVersion, &version},
        {map.baud, &ModbusHexCollection::getBaudRate, &baud},
        {map.ip, &ModbusHexCollection::getIP, &ip},
        {map.subnetMask, &ModbusHexCollection::getMask, &mask},
        {map.port, &ModbusHexCollection::getPort, &port},
        {map.filter, &ModbusHexCollection::getFiltering, &filter},
    };
    // Read in table order, with a pause before each read. The first failure stops the loop, and
    // the outputs already read keep their new values.
    for (const Read &r : reads) {
        if (r.reg < 0)
            continue;
        if (options.settingReadPauseMs > 0)
            Timing::sleepMs(options.settingReadPauseMs);
        if (!(this->*r.read)(*r.out))
            return false;
    }
    return true;
}

bool ModbusHexCollection::SetTime(QDateTime time)
{
    // Without a clock register the base class handles the time.
    if (map.clock.reg < 0)
        return Collection::SetTime(time);
    // One byte a field: the year counts from 2000 and ends at 2255.
    const QDate d = time.date();
    const QTime t = time.time();
    if (moduleAddress.isEmpty() || !time.isValid() || d.year() < 2000 || d.year() > 2000 + 255)
        return false;
    // Six bytes fill three registers; the year is sent as its offset from 2000.
    const QString data = hex2(d.year() - 2000) + hex2(d.month()) + hex2(d.day()) + hex2(t.hour())
        + hex2(t.minute()) + hex2(t.second());
    return writeRegisters(map.clock.reg, data, map.clock.echo);
}

bool ModbusHexCollection::SetParameters(QString address, QString baud, QString ip, QString mask,
                                        QString port, QString filter, QString &message)
{
    // Every value is checked before anything is sent, so a typing error never
    // leaves the module half-configured. Settings the module does not keep
    // are neither checked nor written.
    struct Setting
    {
        int reg;
        const char *name;
        QString value;
        bool valid;
        bool (ModbusHexCollection::*write)(QString);
    };
    quint8 octets[4];
    // octets is only scratch for parseOctets; each setter parses its text again. Validity is
    // worked out for every entry, but only entries with a register are checked.
    const Setting all[] = {
        {map.address, QT_TR_NOOP("模块地址"), address, OperatorInput::parseModuleAddress(address, nullptr), &ModbusHexCollection::setAddress},
        {map.baud, QT_TR_NOOP("波特率"), baud, profile.bauds.contains(baud), &ModbusHexCollection::setBaudRate},
        {map.ip, QT_TR_NOOP("IP地址"), ip, OperatorInput::parseOctets(ip, octets), &ModbusHexCollection::setIP},
        {map.subnetMask, QT_TR_NOOP("子网掩码"), mask, OperatorInput::parseOctets(mask, octets), &ModbusHexCollection::setMask},
        {map.port, QT_TR_NOOP("端口"), port, OperatorInput::parsePort(port, nullptr), &ModbusHexCollection::setPort},
        {map.filter, QT_TR_NOOP("滤波"), filter, profile.filters.contains(filter), &ModbusHexCollection::setFiltering},
    };
    QList<const Setting *> settings;
    for (const Setting &s : all)
        if (s.reg >= 0)
            settings << &s;
    for (const Setting *s : qAsConst(settings)) {
        if (!s->valid) {
            message = translated(QT_TR_NOOP("参数无效：")) + translated(s->name) + QStringLiteral(" \"")
                + s->value + QStringLiteral("\"");
            return false;
        }
    }
    for (int i = 0; i < settings.size(); ++i) {
        const Setting &s = *settings[i];
        if (!(this->*s.write)(s.value)) {
            // The operator is told only that the settings did not all go
            // through; which write failed (those before it stay in the
            // module) is for the log.
            qDebug().noquote() << QStringLiteral("设置失败：") + QString::fromUtf8(s.name) << s.value;
            message = translated(QT_TR_NOOP("设置失败，请检查设备连接。"));
            return false;
        }
        // The pause falls between writes, never after the last one.
        if (i + 1 < settings.size())
            Timing::sleepMs(options.settingPauseMs);
    }
    message = translated(QT_TR_NOOP("设置成功，重启后生效。"));
    return true;
}

// ---- Register contents ---------------------------------------------------------------

bool ModbusHexCollection::getDoubles(int reg, int count, QList<double> &values,
                                     const TryPolicy &policy)
{
    QString data;
    // Four registers, 16 hex characters, per double: three values read 12 registers and are sliced
    // at 0, 16 and 32.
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
    // The values are written back to back in one function-10 write.
    for (double v : values)
        data += DoubleToHexLE(v);
    return writeRegisters(reg, data);
}

bool ModbusHexCollection::getFloatPair(int reg, float &a, float &b)
{
    QString data;
    // Four registers hold two floats of eight hex characters each, a first.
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
    // Both floats go in one function-10 write, a first.
    return writeRegisters(reg, FloatToHexLE(a) + FloatToHexLE(b));
}
