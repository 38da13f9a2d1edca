#pragma once

#include "ModbusFraming.h"
#include "ModbusProfile.h"
#include "ProfiledCollection.h"
#include "QuietLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

// Shared base of every Modbus collector driver: the request-reply exchange
// over a framing backend (RTU or Modbus TCP, Modbus::Framing), the address
// probe, the Open/Close skeleton, the reply reader, the device settings of
// the register map, and the list operations - all of them served from the
// model's profile row (ModbusProfile). The base knows no family's registers:
// a family layer (ArvelCollection) adds the registers only it has, and a
// model class holds only its real behaviour.
//
// ---- How a model derives ---------------------------------------------------
//
//   1. A row in its family's table (for example ArvelModels.cpp): model
//      texts, lists, register map, options, the family's own fields.
//   2. A class, when the model behaves differently from the classes there
//      are, derived from the family layer and constructed with its row:
//        CollectionX::CollectionX(const ArvelModel &row = ArvelModels::row(ArvelModels::X))
//            : ArvelCollection(row) {}
//      It implements the channel, scan and coefficient operations its
//      instrument has, with the register operations of the layers below.
//
// The base implements: Open (skeleton with the map's probe, the fallback to
// Modbus TCP framing, identity check through identify(), the device
// identification where the row asks for one), Close, WriteData,
// ReadData, every list operation from the row, GetParameters and
// SetParameters from the map. A model overrides any of them where it
// departs (identify() for an identity check of its own; a model letter in
// the identity is the row's options.identityLetter).
//
// ---- Conventions -------------------------------------------------------------
//
// Requests are hex text without framing: unit address (moduleAddress), the
// function code, register and count big-endian, then byte count and data.
// Register contents travel least-significant byte first (Collection's
// DoubleToHexLE / HexLEToDouble / HexLEToULongLong / FloatToHexLE).
// ReadData hands back the reply in one layout, whatever the framing:
// address (2), function (2), byte count (2), data from character 6 - without
// CRC or MBAP header (unless options.crcInReply), upper case (unless
// options.lowerCaseReply).
//
// Every reply is checked before it is used (the framing's checks: RTU
// address and CRC over the length the header announces, Modbus TCP header,
// length field and address). A buffer that holds more than that one frame
// fails the try: a stale reply sits in front of, or behind, the one asked
// for, and nothing tells them apart (every MBAP transaction identifier is
// 0, as the collectors expect). A reply that fails its check is no reply:
// the try is spent and nothing is delivered. Writes count as answered only
// when the reader succeeded and the echo equals the data written.
//
// Late replies: after an unanswered or failed try the reply may still be on
// its way, and a reply carries nothing that ties it to its request. So the
// next request first drains the line (QuietLine): it waits until nothing has
// arrived for options.drainQuietMs (at most options.drainMaxMs, for a line
// that never falls silent) and discards what came. Exchanges that succeed
// never wait for it.
//
// All waits go through the timing hook (platform/Timing.h): poll loops wake
// when bytes arrive, and tests can shorten every documented timeout.
//
// One object serves one conversation at a time; its callers must not run
// two of its operations at once. List operations never touch the link.
class ModbusHexCollection : public ProfiledCollection
{
    Q_OBJECT
public:
    using Options = ModbusOptions;

    // How one register exchange is tried.
    struct TryPolicy
    {
        int tries = 1;
        int pauseMs = 0;                  // after each unanswered try, the last included
        bool retryOnSendFail = false;     // a failed WriteData pauses and tries again
        const char *sendFailLog = nullptr; // debug text logged when WriteData fails
        bool logLength = false;           // log "长度匹配失败：" + reply on a wrong length
    };

    // The row must outlive the object (rows are static tables).
    explicit ModbusHexCollection(const ModbusProfile &profile);
    ~ModbusHexCollection() override;

    // ---- Device ------------------------------------------------------------
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    // ---- Collection: device settings, from the register map -------------------
    bool GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                       QString &ip, QString &mask, QString &port, QString &filter) override;
    bool SetParameters(QString address, QString baud, QString ip, QString mask, QString port,
                       QString filter, QString &message) override;
    // The clock of the map (map.clock); a collector without one: true, nothing sent.
    bool SetTime(QDateTime time) override;

    // ---- Framing ----------------------------------------------------------------
    // One reply of the Modbus reply form (replyForm()) in RTU / Modbus TCP
    // framing; ReadData reads in the framing Open chose.
    bool ReadDataRTU(QString &reply);
    bool ReadDataTCP(QString &reply);
    // The address probe of the map (unit 00, then 01): learns moduleAddress.
    bool getAddress();

    // State of the framing, read by tests and by derived classes.
    bool isRtuMode() const { return rtuMode; }
    QString getModuleAddress() const { return moduleAddress; }
    const Options &getOptions() const { return options; }
    const ModbusProfile &getProfile() const { return profile; }

protected:
    // ---- Hooks ------------------------------------------------------------
    // Identity check that ends Open (default: checkSerial).
    virtual bool identify(QString &result);
    // What a collector needs done once its address is known, before the
    // identity check (default: nothing). false: Open fails with `result`
    // as its result text and closes the link.
    virtual bool afterAddress(QString &result);

    // The one function of a channel list, for a module that keeps a single
    // function for all its channels: false, with the message
    // "通道功能不许超过1个！", when the list names more than one. The list
    // is not empty (validated before).
    bool singleFunction(const QList<Struct_Channel> &channels, QString &function,
                        QString &message) const;

    // ---- Coefficient columns ------------------------------------------------
    // Coefficient column k (0-6: A_C0, B_C1, C_C2, D_C3, R0_C4, A4_C5, B4_C6).
    static QString *coefficientColumn(Struct_Channel &channel, int k);
    // The listed columns as floats for a module that keeps its coefficients
    // in single precision; false when one of them is no number (blank is 0),
    // and then nothing is to be written.
    static bool columnFloats(Struct_Channel channel, std::initializer_list<int> columns,
                             QList<float> &values);
    // Floats read from a module, for the double-valued column writers.
    static QList<double> widened(const QList<float> &values);

    // ---- Request building --------------------------------------------------
    static QString hex2(int value);   // two hex digits, upper case
    static QString hex4(int value);   // four hex digits, lower-case letters
    // Little-endian hex of a 16/32/64-bit number (register contents).
    static QString u16LE(quint16 value);
    static QString u32LE(quint32 value);
    static QString u64LE(quint64 value);
    static quint64 hexLEToUInt(const QString &hex, int bytes);
    // A 16-bit setting as register data in the map's word order, and back
    // (the low byte alone for an index; the whole word for the port).
    QString settingWord(quint16 value) const;
    int settingIndex(const QString &data) const;
    quint16 settingNumber(const QString &data) const;
    // moduleAddress + "03" + register + count.
    QString readRequest(int reg, int count) const;
    // moduleAddress + "10" + register + count + byte count + data.
    QString writeRequest(int reg, const QString &dataHex) const;
    // Expected reply length: data characters + the CRC when the reader keeps it.
    int replyChars(int chars) const;

    // ---- Replies -----------------------------------------------------------------
    // What ReadData takes: from moduleAddress (any unit before it is learnt),
    // functions 03 and 10 by their byte count (10: the whole request where
    // the map says so), 06 as its 6-byte acknowledgement.
    Modbus::ReplyForm replyForm() const;
    // What the reply of one exchange must be: replyForm(), with the length
    // the exchange expects (`expectedChars`) where the header cannot tell
    // it - a single-register acknowledgement of the instrument's own length,
    // a function-10 answer that is the whole request.
    Modbus::ReplyForm replyFormFor(const QString &request, int expectedChars) const;
    // Sends a body in the given framing (WriteData sends in the framing Open
    // chose): the line drained after an unanswered try, the receive buffer
    // cleared; false when the link is closed. For an instrument that speaks a
    // second protocol of its own on the same link.
    bool writeFrame(const Modbus::Framing &f, const QByteArray &body);
    // One reply of the form in the framing Open chose (ReadData with that form).
    bool readReply(const Modbus::ReplyForm &form, QString &reply);
    // Whether the last failed read heard nothing at all (no byte came before
    // its time ran out), as opposed to a reply that was bad or incomplete.
    bool lastReadHeardNothing() const { return heardNothing; }
    // The framing Open chose.
    const Modbus::Framing &framing() const { return *currentFraming; }
    // Waits up to polls x pollMs for one frame of the form in the receive
    // buffer and checks it; the whole frame and its body on success. A
    // failure is logged, empties the buffer and marks the try unanswered.
    bool readFrame(const Modbus::Framing &f, const Modbus::ReplyForm &form, int polls, int pollMs,
                   QByteArray &frame, QByteArray &body);

    // ---- Late replies and diagnostics -------------------------------------------
    // A try went unanswered (no reply, a bad or unexpected one): its reply may
    // still come, so the next WriteData drains the line first.
    void markUnanswered();
    // Received bytes for a log line: at most kLogBytes of them as hex, then the
    // total (`total`, or the size of `bytes`); a flood of garbage must not make megabyte log lines.
    static QString hexForLog(const QByteArray &bytes, qint64 total = -1);
    static QString textForLog(const QString &hexText);
    static constexpr int kLogBytes = QuietLine::kLogBytes;

    // ---- Register exchange ----------------------------------------------------
    // Tries request/reply until a reply of exactly expectedChars characters
    // arrives (and, when echo is not empty, equals it, ignoring case and a
    // kept CRC). Returns false at once when moduleAddress is empty (unless
    // anyAddress), and when WriteData fails unless policy.retryOnSendFail.
    bool exchange(const QString &request, int expectedChars, QString &reply,
                  const TryPolicy &policy, const QString &echo = QString(),
                  bool anyAddress = false);
    TryPolicy once() const;          // one try
    TryPolicy writes() const;        // options.writeTries, no pause
    TryPolicy retriedReads() const;  // options.retriedReadTries with pauses

    // Reads `count` registers from `reg`; data = the 4 x count data characters.
    bool readRegisters(int reg, int count, QString &data, const TryPolicy &policy);
    // Writes the data (4 hex characters per register) from `reg` with
    // function 10, confirmed by its echo in the map's form (or `echo`, for a
    // collector that answers some writes one way and others the other);
    // options.writeTries tries without pause.
    bool writeRegisters(int reg, const QString &dataHex);
    bool writeRegisters(int reg, const QString &dataHex, ModbusRegisterMap::WriteEcho echo);
    // The same in the map's echo form with tries and pauses of its own (an
    // instrument that needs a rest before it is asked again).
    bool writeRegisters(int reg, const QString &dataHex, const TryPolicy &policy);
    bool writeRegisters(int reg, const QString &dataHex, ModbusRegisterMap::WriteEcho echo,
                        const TryPolicy &policy);
    // Writes one register with function 06 (data: its 4 hex characters as
    // they travel), confirmed by the echo of the request. An instrument that
    // acknowledges with a body of its own length (ackBytes, not the 6 of the
    // echo) is confirmed by that length alone.
    bool writeRegister(int reg, const QString &data4, const TryPolicy &policy, int ackBytes = 6);
    // The speed of the map (map.speed), options.speedTries tries.
    bool setSpeed(const QString &speed);

    // ---- Device settings (register map) ------------------------------------------
    // The identity registers: the prefix (and the model letter) of the
    // options; the identity is given out even when refused.
    bool checkSerial(QString &identity);
    // Modbus Read Device Identification (options.identification): one try;
    // true when the reply holds exactly the three basic objects, the vendor
    // and product the row accepts; the revision out. Logs "!LengthNum:"
    // (object count or lengths), "Company = " or "Code = " with what came.
    bool getIdentification(QString &revision);
    // The version register, or the revision of the device identification
    // where the row asks for one.
    bool getVersion(QString &version);
    bool getBaudRate(QString &baud);
    bool getFiltering(QString &filter);
    bool getIP(QString &ip);
    bool getMask(QString &mask);
    bool getPort(QString &port);
    bool setAddress(QString address);
    bool setBaudRate(QString baud);
    bool setFiltering(QString filter);
    bool setIP(QString ip);
    bool setMask(QString mask);
    bool setPort(QString port);

    // ---- Register contents ----------------------------------------------------------
    // Doubles (4 registers each) from `reg`.
    bool getDoubles(int reg, int count, QList<double> &values, const TryPolicy &policy);
    bool setDoubles(int reg, const QList<double> &values);
    // Two floats (4 registers) from `reg`, one try / written there.
    bool getFloatPair(int reg, float &a, float &b);
    bool setFloatPair(int reg, float a, float b);

    // ---- State ----------------------------------------------------------------
    const ModbusProfile &profile;
    Options options;
    ModbusRegisterMap map;
    bool rtuMode = true;
    QString moduleAddress;             // learnt by the probe at every Open

private:
    // RTU or Modbus TCP framing from now on (rtuMode follows).
    void useFraming(bool rtu);
    // The device identification of Open: false with the row's failure word
    // as the result, the link closed.
    bool identificationStep(QString &result);
    bool readText(const Modbus::Framing &f, const Modbus::ReplyForm &form, QString &reply);
    // A one-register setting in the map's write form.
    bool writeSetting(int reg, quint16 value);
    bool readFailed();   // logs and clears the receive buffer, marks the try unanswered; false
    bool waitLinkOpen();
    QString finishReply(const QByteArray &bytes) const;

    const Modbus::RtuFraming rtuFraming;
    const Modbus::TcpFraming tcpFraming;
    const Modbus::Framing *currentFraming = &rtuFraming;
    QuietLine quietLine{comm, &ModbusHexCollection::hexForLog}; // the drain of WriteData
    bool heardNothing = false;         // the last failed read timed out on an empty line
};
