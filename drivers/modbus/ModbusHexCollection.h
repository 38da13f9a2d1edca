#pragma once

#include "ArvelConstants.h"
#include "Collection.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Shared base of every Modbus collector driver: the Modbus-over-hex framing
// (RTU with CRC-16, Modbus TCP with an MBAP header), the address probe, the
// Open/Close skeleton, the reply readers and the register operations that
// all Modbus families share. A family or model derives from it and differs
// by parameters (Options) and by its own register map, not by copies.
//
// ---- How a model derives ---------------------------------------------------
//
//   class CollectionArvel_X : public ModbusHexCollection {
//       Q_OBJECT                       // its own class name: translation context
//   public:
//       CollectionArvel_X() {
//           // family parameters, if they differ from the defaults
//           options.writeTries = 3;  ...
//           // option lists served by the base's accessors
//           speedList = {"标准"};  commList = {"串口", "网络"};
//           setBaudList(8);         // or baudList/defaultBaud directly
//       }
//       int GetChannelCount() override { return 16; }
//       ... the channel, scan and coefficient operations of the model,
//           written with the register operations below ...
//   };
//
// The base implements: Open (skeleton with RTU probe and Modbus TCP
// fallback, identity check through identify()), Close, WriteData, ReadData,
// GetSpeedList, GetCommList, GetFilterList, GetBaudList, GetChannelList,
// GetParameterMask, GetParameters, SetParameters. A model overrides any of
// them where it departs (for example identify() for an identity that must
// also carry a model letter).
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
// options.lowerCaseReply). A function-10 write is answered by these modules
// with the byte count and the data written (6 + 4 x registers characters).
//
// Every reply is checked before it is used: an RTU frame by its address and
// the CRC over the frame length its header announces, a Modbus TCP frame by
// its header, its length field and the address. A buffer that holds more
// than that one frame fails the try: a stale reply sits in front of, or
// behind, the one asked for, and nothing tells them apart (every MBAP
// transaction identifier is 0, as the collectors expect). A reply that fails
// its check is no reply: the try is spent and nothing is delivered. Writes
// count as answered only when the reader succeeded and the echo equals the
// data written.
//
// Late replies: after an unanswered or failed try the reply may still be on
// its way, and a reply carries nothing that ties it to its request. So the
// next request first drains the line - it waits until nothing has arrived
// for options.drainQuietMs (at most options.drainMaxMs, for a line that
// never falls silent) and discards what came. Exchanges that succeed never
// wait for it.
//
// All waits go through the timing hook (platform/Timing.h): poll loops wake
// when bytes arrive, and tests can shorten every documented timeout.
//
// One object serves one conversation at a time; its callers must not run
// two of its operations at once. List operations never touch the link.
class ModbusHexCollection : public Collection
{
    Q_OBJECT
public:
    // Family parameters. Defaults are those of the Arvel and Brenik
    // collectors; a family changes them in its constructor.
    struct Options
    {
        // false: RTU framing only - WriteData always appends the CRC, and
        // Open does not fall back to Modbus TCP framing.
        bool tcpFraming = true;
        // The reader hands back the RTU frame with its 4 CRC characters; every
        // expected reply length then counts them (replyChars() adds 4).
        bool crcInReply = false;
        // The reader hands back lower-case hex; the learnt address is then
        // lower case as well. Only text case changes, never the bytes.
        bool lowerCaseReply = false;
        // How a function-10 write is confirmed: by the byte count and the data
        // written (these collectors), or by the whole request echoed back.
        bool writeEchoIsRequest = false;
        // Identity check of Open/GetParameters: ten characters from this
        // register, beginning with identityPrefix (exact, case-sensitive).
        int identityRegister = 0x0011;
        QString identityPrefix;
        // Device-setting registers of GetParameters/SetParameters (a model
        // with a longer enable mask keeps them shifted).
        int ipRegister = Arvel::RegIp;
        int subnetMaskRegister = Arvel::RegSubnetMask;
        int portRegister = Arvel::RegPort;
        int filterRegister = Arvel::RegFilterIndex;
        int versionRegister = Arvel::RegVersion;
        // Reply reader: polls x step (ms); the documented 300 x 10 ms.
        int replyPolls = 300;
        int replyPollMs = 10;
        // Block reader (raw block replies): 1000 x 1 ms.
        int blockPolls = 1000;
        int blockPollMs = 1;
        // Link open and close waits: 40 x 100 ms.
        int linkRounds = 40;
        int linkRoundMs = 100;
        // Writes: tries without pause.
        int writeTries = 3;
        // The retried reads (function codes, values, resistances): tries and
        // the pause after each unanswered one.
        int retriedReadTries = 3;
        int retriedReadPauseMs = 300;
        // 32-bit enable-mask read: tries without pause.
        int maskReadTries = 3;
        // Pause after each successful write of SetParameters.
        int settingPauseMs = 1000;
        // Drain before the request that follows an unanswered try: the line
        // must have been quiet this long (counted from the failure or the
        // last byte received, whichever is later); never longer than
        // drainMaxMs in all.
        int drainQuietMs = 1000;
        int drainMaxMs = 3000;
    };

    // How one register exchange is tried.
    struct TryPolicy
    {
        int tries = 1;
        int pauseMs = 0;                  // after each unanswered try, the last included
        bool retryOnSendFail = false;     // a failed WriteData pauses and tries again
        const char *sendFailLog = nullptr; // debug text logged when WriteData fails
        bool logLength = false;           // log "长度匹配失败：" + reply on a wrong length
    };

    ModbusHexCollection();
    ~ModbusHexCollection() override;

    // ---- Device ------------------------------------------------------------
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    // ---- Collection: lists served from the members below -------------------
    QStringList GetSpeedList() override;
    QStringList GetCommList() override;
    QStringList GetFilterList() override;
    QStringList GetBaudList(QString &defaultBaud) override;
    QStringList GetChannelList() override;       // "1" .. GetChannelCount()
    QList<bool> GetParameterMask() override;     // all six editable
    bool GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                       QString &ip, QString &mask, QString &port, QString &filter) override;
    bool SetParameters(QString address, QString baud, QString ip, QString mask, QString port,
                       QString filter, QString &message) override;

    // ---- Framing --------------------------------------------------------------
    bool ReadDataRTU(QString &reply);
    bool ReadDataTCP(QString &reply);
    // The address probe: unit 00, then 01, register 0x0001; learns moduleAddress.
    bool getAddress();

    // State of the framing, read by tests and by derived classes.
    bool isRtuMode() const { return rtuMode; }
    QString getModuleAddress() const { return moduleAddress; }
    const Options &getOptions() const { return options; }

protected:
    // ---- Hooks ------------------------------------------------------------
    // Identity check that ends Open (default: checkSerial).
    virtual bool identify(QString &result);
    // Operator messages, translated in the concrete class's context, else in
    // the nearest base class's context that has the text.
    QString translated(const char *text) const;

    // The one function of a channel list, for a module that keeps a single
    // function for all its channels: false, with the message
    // "通道功能不许超过1个！", when the list names more than one. The list
    // is not empty (validated before).
    bool singleFunction(const QList<Struct_Channel> &channels, QString &function,
                        QString &message) const;

    // ---- Request building --------------------------------------------------
    static QString hex2(int value);   // two hex digits, upper case
    static QString hex4(int value);   // four hex digits, lower-case letters
    // Little-endian hex of a 16/32/64-bit number (register contents).
    static QString u16LE(quint16 value);
    static QString u32LE(quint32 value);
    static QString u64LE(quint64 value);
    static quint64 hexLEToUInt(const QString &hex, int bytes);
    // moduleAddress + "03" + register + count.
    QString readRequest(int reg, int count) const;
    // moduleAddress + "10" + register + count + byte count + data.
    QString writeRequest(int reg, const QString &dataHex) const;
    // Expected reply length: data characters + the CRC when kept.
    int replyChars(int chars) const;

    // ---- Late replies and diagnostics -------------------------------------------
    // A try went unanswered (no reply, a bad or unexpected one): its reply may
    // still come, so the next WriteData drains the line first.
    void markUnanswered();
    bool drainPending() const { return unansweredSince >= 0; }
    // Received bytes for a log line: at most kLogBytes of them as hex, then the
    // total (`total`, or the size of `bytes`); a flood of garbage must not make megabyte log lines.
    static QString hexForLog(const QByteArray &bytes, qint64 total = -1);
    static QString textForLog(const QString &hexText);
    static constexpr int kLogBytes = 256;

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
    // Writes the data (4 hex characters per register) from `reg`, confirmed
    // by its echo; options.writeTries tries without pause.
    bool writeRegisters(int reg, const QString &dataHex);

    // ---- Shared register operations (common register map) -------------------
    bool checkSerial(QString &identity);      // identity given out even when refused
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

    // Enable masks: bit n-1 is channel n.
    bool getChannelMask32(quint32 &mask);     // 0x0003, options.maskReadTries, no pause
    bool getChannelMask64(quint64 &mask);     // 0x000D, one try
    // Flags for channels 1..GetChannelCount() from the 32- or 64-bit mask.
    bool getChannelState(QList<bool> &flags);
    bool getChannelState64(QList<bool> &flags);
    // Exactly the listed channels enabled (numbers outside 1-32 / 1-64 skipped).
    bool setChannelState(const QList<Struct_Channel> &channels);
    bool setChannelState64(const QList<Struct_Channel> &channels);

    // Function codes: 2 bits per channel, four channels per byte, lowest
    // channel in the lowest bits. codeRegisters 4 (0x000B, 32 channels) or
    // 8 (0x0021, 64 channels).
    bool getChannelFunction(QByteArray &codes, int reg = 0x000B, int codeRegisters = 4);
    // Read-modify-write: function name0 -> 0, name1 -> 1, anything else -> 2.
    bool setChannelFunction(const QList<Struct_Channel> &channels, const QString &name0,
                            const QString &name1, int reg = 0x000B, int codeRegisters = 4);
    static int channelCode(const QByteArray &codes, int channel);
    // One name per channel 1..count: names[code], code 3 reads as names[2].
    static QStringList functionNames(const QByteArray &codes, int count, const QStringList &names);

    // Doubles (4 registers each) from `reg`.
    bool getDoubles(int reg, int count, QList<double> &values, const TryPolicy &policy);
    bool setDoubles(int reg, const QList<double> &values);
    // Two floats (4 registers) from `reg`, one try / written there.
    bool getFloatPair(int reg, float &a, float &b);
    bool setFloatPair(int reg, float a, float b);
    // Values and resistances of channels first+1 .. first+count (blocks of
    // the collectors of up to 16 channels); retried reads.
    bool getTemp(int first, int count, QList<double> &values);
    bool getResistance(int first, int count, QList<double> &values);
    // The four doubles of a coefficient block (index = channel - 1).
    bool getCoefficient(int index, double &d0, double &d1, double &d2, double &d3);
    bool setCoefficient(int index, double d0, double d1, double d2, double d3);
    // Coefficients of a thermistor channel whose block at `reg` holds the four
    // doubles of a double function, or (fourDoubles false, "Other") the two
    // floats Rp and beta in its first four registers; shown in and read from
    // the record's coefficient columns (ChannelRules).
    bool getThermistorCoefficients(int reg, bool fourDoubles, Struct_Channel &channel);
    bool setThermistorCoefficients(int reg, bool fourDoubles, const Struct_Channel &channel);
    // Third and fourth double of the block (gain M, offset B).
    bool getScale(int index, float &m, float &b);
    bool setScale(int index, double m, double b);   // writes 0, 0, M, B

    // ---- Block reads (raw bytes) ----------------------------------------------
    // Read one block reply of blockLength bytes (RTU) or of its MBAP length
    // (TCP) from the receive buffer; deliver it from the address byte on,
    // without CRC or header. The byte-count byte is not read: blocks may be
    // longer than 255 bytes.
    bool ReadChannelRTU(QByteArray &block);
    bool ReadChannelTCP(QByteArray &block);

    // ---- State ----------------------------------------------------------------
    Options options;
    bool rtuMode = true;
    QString moduleAddress;             // learnt by the probe at every Open
    const QString mbapHead = QStringLiteral("00000000");
    int blockLength = 0;               // bytes of a complete RTU block reply

    // Lists served by the accessors above; filled by the model's constructor.
    QStringList speedList;
    QStringList commList;
    QStringList baudList;
    QString defaultBaud = QStringLiteral("9600");
    QStringList filterList;

    // Fills baudList with the first `count` family rates (ArvelConstants).
    void setBaudList(int count);

private:
    // The reply-reader loops. An RTU frame: frameBytes(buffer) gives the
    // length the header announces (-1: not a frame to take, 0: not known
    // yet); the frame comes back with its CRC, checked. A Modbus TCP frame:
    // header and length field checked, accept(pdu) decides on the rest; the
    // PDU comes back. A failure clears the receive buffer and logs it.
    bool takeRtuFrame(int polls, int pollMs,
                      const std::function<int(const QByteArray &)> &frameBytes, QByteArray &frame);
    bool takeTcpFrame(int polls, int pollMs, const std::function<bool(const QByteArray &)> &accept,
                      QByteArray &body);
    bool readFailed();   // logs and clears the receive buffer, marks the try unanswered; false
    void drainLine();    // the drain of WriteData after an unanswered try
    bool waitLinkOpen();
    quint8 addressByte() const;
    QString finishReply(const QByteArray &bytes) const;

    qint64 unansweredSince = -1;       // Timing::nowMs() of the last unanswered try; -1: none
};
