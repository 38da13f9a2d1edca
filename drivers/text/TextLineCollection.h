#pragma once

#include "CollectorProfile.h"
#include "ProfiledCollection.h"
#include "QuietLine.h"
#include "RecordedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

// How a text-command family reads its replies and waits for its link.
struct TextLineOptions
{
    // Reply reader: polls x step (ms). Fenwy V2 and Kesmo 300 x 10 ms, the
    // card cage 500, the Lurren readout 400.
    int replyPolls = 300;
    int replyPollMs = 10;
    // What a complete reply line does to the receive buffer: it stays there
    // until the next command (Fenwy V2, Kesmo: a second read after one
    // command reads the same line again), or it is taken off (card cage,
    // Lurren: a second read waits for the next line).
    enum class Complete { Keep, Take };
    Complete complete = Complete::Keep;
    // Link open and close waits: 40 x 100 ms.
    int linkRounds = 40;
    int linkRoundMs = 100;
    // Drain before the command that follows an unanswered read: the line
    // must have been quiet this long (from the failure or the last byte
    // received, whichever is later); never longer than drainMaxMs in all.
    int drainQuietMs = 1000;
    int drainMaxMs = 3000;
};

// The device settings of a text-command family (GetParameters,
// SetParameters): whether the filter count is one of them, and the
// operator messages of SetParameters (translated in the concrete class's
// context, else in the nearest base's that has them).
struct TextLineSettings
{
    bool withFilter = true;
    const char *done = nullptr;
    const char *failed = nullptr;
};

// Shared base of the collectors that speak the SCPI-style line protocol
// (Fenwy V2, the Hestra L card cage, the Kesmo thermometer, the Lurren
// readout): the line I/O, the "SET OK" setters, the channel-set syntax, the
// channel command set, the device settings and clock, the scan request and
// the recorded data files - all of it written once here; a family adds its
// open sequence and its own commands, and its models are rows of a table
// (a CollectorProfile plus the family's own fields).
//
// ---- The line protocol ---------------------------------------------------------
//
// A command is one line of Latin-1 text closed by "\r\n"; there is no
// address or checksum. A reply is one line closed by "\n" (a "\r" may stand
// before it): the reader takes the buffer's first complete line only, so two
// lines that arrive together are never glued into one; the line's CR and LF
// are removed. Setters are answered "SET OK"; the two setters that change
// the parameters of the link in use (the baud rate on a serial link, the
// network address on a TCP link) are not answered at all.
//
// Channel sets are written "(@" + numbers joined by "," + ")". A query over
// channels is the keyword, "?" and the set (WIRE?(@1,2,3)); a setter is the
// keyword, a blank, the values joined by "," and then ",(@" and the
// channels (WIRE 2,3,(@1,2)). A few commands put "(@" right after the value,
// without the comma (TEMP:CALRES 100(@1)): setterLine(..., Comma::Without).
//
// Every reply is checked before it is used: a setter's against "SET OK", a
// query's by its field count and by the form of every field. An empty line,
// no line within the reader's budget, or a line that fails its check is no
// reply, never data; the next command first drains the line (options:
// drainQuietMs), so a late reply never answers another command.
//
// All waits go through the timing hook (platform/Timing.h). One object
// serves one conversation at a time; list operations never touch the link.
class TextLineCollection : public ProfiledCollection
{
    Q_OBJECT
public:
    using Options = TextLineOptions;
    using Settings = TextLineSettings;

    // The row must outlive the object (rows are static tables).
    TextLineCollection(const CollectorProfile &profile, const Options &options,
                       const RecordedFile::Layout &fileLayout, const Settings &settings);
    ~TextLineCollection() override;

    // ---- Device --------------------------------------------------------------
    // One command line; the text ends with "\r\n" already.
    bool WriteData(QString command) override;
    // One reply line without CR and LF.
    bool ReadData(QString &reply) override;

    // ---- Collection: lists ----------------------------------------------------------
    // Channels "1" .. GetChannelCount(): through the interface, so a model
    // that counts its channels its own way lists them so.
    QStringList GetChannelList() override;

    // ---- Collection: device settings ------------------------------------------------
    // Address "01", then identity, version, baud rate, network address and
    // (with the filter) the filter count; the first failing step ends it,
    // earlier values stay.
    bool GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                       QString &ip, QString &mask, QString &port, QString &filter) override;
    // Every value checked before anything is sent (a refused one is named in
    // the message), then the writes of writeSettings; the address is not used.
    bool SetParameters(QString address, QString baud, QString ip, QString mask, QString port,
                       QString filter, QString &message) override;

    // ---- Collection: clock and recorded files ------------------------------------
    // "SYST:DATE yyyy,MM,dd,hh,mm,ss", acknowledged "SET OK".
    bool SetTime(QDateTime time) override;
    bool OpenCSV(QString fileName, QList<Struct_Channel> &channels) override;
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;
    int GetCSVDamagedCount() override;

    // ---- Line syntax ------------------------------------------------------------------
    enum class Comma { With, Without };
    // "(@1,2,3)"
    static QString channelSet(const QStringList &channels);
    // keyword + "?" + channel set + "\r\n"; no channels: keyword + "?\r\n".
    static QString queryLine(const QString &keyword, const QStringList &channels = QStringList());
    // keyword + " " + values joined by "," + ("," when With) + channel set +
    // "\r\n"; no channels: keyword + " " + values + "\r\n".
    static QString setterLine(const QString &keyword, const QStringList &values,
                              const QStringList &channels = QStringList(), Comma comma = Comma::With);

    const Options &getOptions() const { return options; }
    const CollectorProfile &getProfile() const { return profile; }
    // The channels handed to the last SetCollect, in the caller's order.
    QList<Struct_Channel> activeChannels() const { return m_ActiveChannels; }

    // Six coefficients an instrument keeps per channel, and the coefficient
    // columns (0-6: A_C0, B_C1, C_C2, D_C3, R0_C4, A4_C5, B4_C6) they are
    // shown in: entry k is the column of coefficient k, or -1 for one the
    // channel function does not use (written as 0, never shown).
    using CoefficientColumns = std::array<int, 6>;
    // The six numbers to write: a column the function edits (`editable`,
    // GetParameterEnable) must hold a number, blank being 0; one it does not
    // edit stands for 0 whatever it shows. False, and nothing to write, for
    // an edited column that holds no number.
    static bool coefficientsFrom(const Struct_Channel &channel, const CoefficientColumns &columns,
                                 const QList<bool> &editable, QList<double> &values);
    // The numbers read into their columns (ChannelRules::coefficientText);
    // columns the map does not name are left as they are.
    static void coefficientsInto(Struct_Channel &channel, const CoefficientColumns &columns,
                                 const QList<double> &values);
    // A code as the instruments write it: decimal digits, no sign, no
    // leading zero, low..high. False for anything else.
    static bool codeIn(const QString &text, int low, int high, int *value = nullptr);
    // A code table of the instrument's constants (UTF-8 texts, index = code).
    template <std::size_t N>
    static QStringList wordsOf(const char *const (&table)[N])
    {
        QStringList out;
        for (const char *w : table)
            out << QString::fromUtf8(w);
        return out;
    }

protected:
    // ---- Link ----------------------------------------------------------------------
    // Asks the transport to open (baudOrPort read as a base-10 number, 0
    // when it is none) and waits linkRounds x linkRoundMs for it.
    bool openLink(const QString &link, const QString &address, const QString &baudOrPort);
    // Asks the transport to close and waits as long for it; true when closed.
    bool closeLink();
    // The opening every family shares: the link ("Open Error"), one setter
    // that readies the instrument (`ready`, acknowledged "SET OK", e.g. the
    // keypad lock or the scan stop; failure: `readyError`), then the
    // identity, which must begin with `tag` (any non-empty line when the tag
    // is empty; failure "ID Error"). Success: result is the identity line.
    // A failure after the link came up asks the transport to close it.
    bool openIdentified(const QString &link, const QString &address, const QString &baudOrPort,
                        const QString &ready, const char *readyError, const QString &tag, QString &result);
    // Unlocks the keypad (result ignored: it fails at once on a closed
    // link) and closes the link.
    bool closeUnlocked();

    // ---- Exchanges --------------------------------------------------------------------
    // One reply line within `polls` x replyPollMs; `complete` says what the
    // line does to the buffer. No line (logged "读取失败：" with the bytes
    // received, unless quiet) or an empty one: false, the buffer emptied.
    bool readLine(QString &reply, int polls, TextLineOptions::Complete complete, bool quiet = false);
    // WriteData + ReadData.
    bool query(const QString &command, QString &reply);
    // WriteData + ReadData, true only on the reply "SET OK".
    bool set(const QString &command);
    // A reply that failed its check (a wrong field count, a field that is
    // no number, a word outside its table): no answer, so the next command
    // drains the line first.
    bool refuse(const char *why, const QString &reply);
    void markUnanswered();

    // A query over every channel of the model (GetChannelList): exactly one
    // field per channel, else false.
    bool queryChannels(const QString &keyword, QStringList &fields);
    // queryChannels whose every field must be a code of `words` (codeIn,
    // index = code): the words are appended only when all are; the first
    // field that is none refuses the reply with `why`.
    bool queryWords(const QString &keyword, const QStringList &words, const char *why, QStringList &out);

    // ---- Channel commands -----------------------------------------------------------
    // Queries over every channel, one element appended per channel.
    bool getChannelState(QList<bool> &on);
    bool getNTCType(QStringList &ranges);
    bool getNTCUnit(QList<bool> &temperatureUnit);
    bool getRTDType(QStringList &ranges);
    bool getRTDUnit(QList<bool> &temperatureUnit);
    bool getTCUnit(QList<bool> &temperatureUnit);
    bool getWire(QStringList &wires);
    // One thermocouple letter for the whole instrument ("TEMP:TC:TYPE?"): the
    // letter for every channel but the last, "Auto" for the last (the
    // pressure channel). A letter outside `letters` fails.
    bool getTCType(QStringList &ranges, const QStringList &letters);
    // "TEMP:VOLT?" over every channel: the unit flag (true: the
    // temperature unit, reply "0").
    bool getVoltUnit(QList<bool> &temperatureUnit);
    // One channel.
    bool getScale(int channel, float &gain, float &offset);
    bool getNTCCoef(int channel, QList<double> &values);   // 4 values
    bool getRTDCoef(int channel, QList<double> &values);   // 6 values: R0, A, B, C, A4, B4
    // The general forms: the gain and offset queries (each reply a number)
    // and a coefficient query of exactly `count` numbers, for a channel set
    // written as `channel` ("3", or a card-cage input).
    bool getScaleOn(const QString &gainKeyword, const QString &offsetKeyword, const QString &channel,
                    float &gain, float &offset);
    bool getCoefficients(const QString &keyword, const QString &channel, int count, QList<double> &values);
    // The reference resistor of channel n ("TEMP:CALRES?(@n)"): the reply
    // must be a code of `words` (index = code); any other reply fails.
    bool getCalres(int channel, const QStringList &words, QString &word);

    // Setters; the list setters send the records in list order.
    bool cleanChannel();
    bool setChannelState(const QList<Struct_Channel> &channels);
    bool setWire(const QList<Struct_Channel> &channels);
    bool setNTCType(const QList<Struct_Channel> &channels);
    bool setNTCUnit(const QList<Struct_Channel> &channels);
    bool setRTDType(const QList<Struct_Channel> &channels);
    bool setRTDUnit(const QList<Struct_Channel> &channels);
    bool setTCUnit(const QList<Struct_Channel> &channels);
    // The letter of the first thermocouple record (`thermocouple` type); a
    // list without one sends nothing and succeeds.
    bool setTCType(const QList<Struct_Channel> &channels, const QString &thermocouple);
    bool setScale(int channel, float gain, float offset);
    bool setNTCCoef(int channel, const QList<double> &values);
    bool setRTDCoef(int channel, const QList<double> &values);
    // "TEMP:VOLT" flags per record: "0" for "℃", "1" for any other unit.
    bool setVoltUnit(const QList<Struct_Channel> &channels);
    // The general forms: gain, a 500 ms pause after its "SET OK", offset,
    // both written with QString::number(value, format, 6); the six (or
    // four) coefficients in exponent form with ten digits after the point.
    bool setScaleOn(const QString &gainKeyword, const QString &offsetKeyword, const QString &channel,
                    float gain, float offset, char format);
    bool setCoefficients(const QString &keyword, const QString &channel, const QList<double> &values);
    // The reference resistor of channel n: "TEMP:CALRES <code>(@n)" with the
    // code of `word` in `words`, retried (setRetried). An empty word sends
    // nothing and succeeds; a word outside `words` is refused (false).
    bool setCalres(int channel, const QStringList &words, const QString &word);
    // A setting the instrument may miss while it switches its measuring
    // circuit: up to three tries, 1000 ms apart, until "SET OK"; every
    // other answer (or none) is logged with `label`. A failed write ends it.
    bool setRetried(const QString &line, const char *label);

    // ---- Device settings --------------------------------------------------------------
    bool setKeyLock(bool locked);
    // "RATE FAST/MED/SLOW" for "快速"/"中速"/"慢速", an empty argument otherwise.
    bool setRate(const QString &speed);
    bool getIDN(QString &text);
    bool getEdition(QString &text);
    bool getBaudRate(QString &text);
    bool getNetIP(QString &ip, QString &mask, QString &port);
    bool getFiltering(QString &text);
    bool setFiltering(const QString &filter);
    // Not answered on a serial link (it changes that link's speed).
    bool setBaudRate(const QString &baud);
    // Written only when the instrument holds another value; not answered on
    // a TCP link (it changes that link's address).
    bool setNetIP(const QString &ip, const QString &mask, const QString &port);

    // The device-settings sequences (GetParameters and SetParameters with
    // the family's settings row). read: address "01", then identity,
    // version, baud rate, network address and (withFilter) the filter count;
    // the first failing step ends it, earlier values stay.
    bool readSettings(bool withFilter, QString &serial, QString &version, QString &address,
                      QString &baud, QString &ip, QString &mask, QString &port, QString &filter);
    // write: every value checked first (the baud rate and filter count
    // against the model's lists, IP address and mask as dotted quads, the
    // port 1-65535); a refused one sets `refused` to its message and nothing
    // is sent. Then the filter count (withFilter), and the baud rate and the
    // network address in the order that keeps the link in use answering
    // to the end: on a serial link the network address first, on any other
    // the baud rate first.
    bool writeSettings(bool withFilter, const QString &baud, const QString &ip, const QString &mask,
                       const QString &port, const QString &filter, QString &refused);

    // ---- Scans ---------------------------------------------------------------------------
    // SetCollect of the families that scan with "DATA:OFFS?": an empty list
    // fails and changes nothing; otherwise the list is kept (also when the
    // rate command then fails) and, with `rateCommand`, the speed is sent
    // as "RATE" (setRate).
    bool collect(const QString &speed, const QList<Struct_Channel> &channels, bool rateCommand);
    // "DATA:OFFS?"; no read.
    bool requestScan();
    // The reply to an earlier requestScan: up to three reads of it, no
    // command sent again; values in the order of m_ActiveChannels.
    bool readRequestedScan(QList<double> &values);
    // requestScan and one read.
    bool getOneData(QList<double> &values);
    // A scan reply of the instrument (one field per listed channel, in
    // ascending channel order) as the values of `channels` in their order:
    // the field count must match and every field must be a number.
    bool parseScan(const QString &reply, const QList<Struct_Channel> &channels, QList<double> &values);

    // ---- Messages ---------------------------------------------------------------------------
    // Received bytes for a log line, at most kLogBytes of them.
    static QString bytesForLog(const QByteArray &bytes);
    static constexpr int kLogBytes = QuietLine::kLogBytes;

    const CollectorProfile &profile;
    Options options;
    const RecordedFile::Layout fileLayout;
    const Settings settings;
    // The channels every scan reports, in the caller's order (SetCollect).
    QList<Struct_Channel> m_ActiveChannels;

private:
    bool waitLink(bool open);

    QuietLine quietLine{comm};                // the drain of WriteData
    QList<RecordedFile::Column> csvColumns;   // the channel columns of the open file
    int csvLine = 0;                          // lines of the open file read so far
    int csvDamaged = 0;                       // its values read as -1000 for being no number
};
