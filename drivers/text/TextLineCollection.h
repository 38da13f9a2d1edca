#pragma once

#include "Collection.h"
#include "CollectorProfile.h"
#include "RecordedFile.h"

#include <QList>
#include <QString>
#include <QStringList>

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
class TextLineCollection : public Collection
{
    Q_OBJECT
public:
    using Options = TextLineOptions;

    // The row must outlive the object (rows are static tables).
    TextLineCollection(const CollectorProfile &profile, const Options &options,
                       const RecordedFile::Layout &fileLayout);
    ~TextLineCollection() override;

    // ---- Device --------------------------------------------------------------
    // One command line; the text ends with "\r\n" already.
    bool WriteData(QString command) override;
    // One reply line without CR and LF.
    bool ReadData(QString &reply) override;

    // ---- Collection: lists, from the profile row -------------------------------
    QStringList GetSpeedList() override;
    QStringList GetCommList() override;
    QStringList GetFilterList() override;
    QStringList GetBaudList(QString &defaultBaud) override;
    double GetScanTime(QString speed, int channelCount) override;
    QStringList GetParameterHeaders() override;
    QList<bool> GetParameterEnable(QString range) override;
    int GetChannelCount() override;
    QStringList GetChannelList() override;
    QStringList GetTypeList(int channel) override;
    QStringList GetUnitList(QString type) override;
    QStringList GetWireList(QString type) override;
    QStringList GetRangeList(QString type) override;
    QList<bool> GetParameterMask() override;

    // ---- Collection: clock and recorded files ------------------------------------
    // "SYST:DATE yyyy,MM,dd,hh,mm,ss", acknowledged "SET OK".
    bool SetTime(QDateTime time) override;
    bool OpenCSV(QString fileName, QList<Struct_Channel> &channels) override;
    bool GetCSVData(QDateTime &time, QStringList &values) override;
    bool CloseCSV() override;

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

protected:
    // ---- Link ----------------------------------------------------------------------
    // Asks the transport to open (baudOrPort read as a base-10 number, 0
    // when it is none) and waits linkRounds x linkRoundMs for it.
    bool openLink(const QString &link, const QString &address, const QString &baudOrPort);
    // Asks the transport to close and waits as long for it; true when closed.
    bool closeLink();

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
    // One channel.
    bool getScale(int channel, float &gain, float &offset);
    bool getNTCCoef(int channel, QList<double> &values);   // 4 values
    bool getRTDCoef(int channel, QList<double> &values);   // 6 values: R0, A, B, C, A4, B4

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

    // The device-settings sequences. read: address "01", then identity,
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
    // "DATA:OFFS?"; no read.
    bool requestScan();
    // A scan reply of the instrument (one field per listed channel, in
    // ascending channel order) as the values of `channels` in their order:
    // the field count must match and every field must be a number.
    bool parseScan(const QString &reply, const QList<Struct_Channel> &channels, QList<double> &values);

    // ---- Messages ---------------------------------------------------------------------------
    // An operator message, translated in the concrete class's context, else
    // in the nearest base class's context that has the text.
    QString translated(const char *text) const;
    // Received bytes for a log line, at most kLogBytes of them.
    static QString bytesForLog(const QByteArray &bytes);
    static constexpr int kLogBytes = 256;

    const CollectorProfile &profile;
    Options options;
    const RecordedFile::Layout fileLayout;

private:
    void drainLine();
    bool waitLink(bool open);

    qint64 unansweredSince = -1;   // Timing::nowMs() of the last unanswered read; -1: none
    QList<RecordedFile::Column> csvColumns;   // the channel columns of the open file
};
