#pragma once

#include "Device.h"
#include "Struct_Channel.h"
#include "TransportThread.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QStringList>

// The collector interface. Every collector driver derives from it and every
// page talks to collectors only through its virtual operations.
//
// A Collection owns its transport (ToolComm) and the thread the transport
// lives in (TransportThread). It asks the transport to open, write and close only through the
// three queued signals below (delivered in emission order in the transport
// thread) and reads replies by polling the receive buffer.
//
// List operations (speeds, links, baud rates, types, units, ...) touch no
// link and may be called from the GUI thread at any time. Conversations
// with the instrument block the calling thread; callers run one operation
// of an object at a time.
class Collection : public Device
{
    Q_OBJECT
public:
    Collection();
    // Ends the transport thread and waits for it (the transport member); the
    // transport closes a link that is still open while it is deleted in its
    // own thread.
    ~Collection() override = default;

    // Device
    bool IsOpen() override;

    virtual QStringList GetSpeedList() = 0;
    virtual QStringList GetCommList() = 0;
    virtual QStringList GetFilterList() = 0;
    virtual QStringList GetBaudList(QString &defaultBaud) = 0;
    virtual double GetScanTime(QString speed, int channelCount) = 0;
    virtual QStringList GetParameterHeaders() = 0;
    virtual bool GetParameter1List(QString type, QStringList &items);
    virtual bool GetParameter2List(QString type, QStringList &items);
    virtual bool CheckParameters(QList<Struct_Channel> channels, QString &message);
    virtual QList<bool> GetParameterEnable(QString range) = 0;
    virtual int GetChannelCount() = 0;
    virtual QStringList GetChannelList() = 0;
    virtual QStringList GetTypeList(int channel) = 0;
    virtual QStringList GetUnitList(QString type) = 0;
    virtual QStringList GetWireList(QString type) = 0;
    virtual QStringList GetRangeList(QString type) = 0;
    virtual bool SetTime(QDateTime time);
    virtual bool ReadScan(QList<double> &values) = 0;
    virtual bool RequestData();
    virtual bool ReadOneScan(QList<double> &values) = 0;
    virtual bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) = 0;
    virtual bool SetChannelParameter(Struct_Channel channel) = 0;
    virtual bool GetChannelParameter(Struct_Channel &channel) = 0;
    virtual bool GetChannels(QList<Struct_Channel> &channels) = 0;
    virtual bool SetChannels(QList<Struct_Channel> channels, QString &message) = 0;
    virtual bool OpenCSV(QString fileName, QList<Struct_Channel> &channels);
    virtual bool GetCSVData(QDateTime &time, QStringList &values);
    virtual bool CloseCSV();
    // Values of the recorded file opened last that were no number and were
    // read as "-1000" (a damaged field), counted since OpenCSV; 0 for the
    // families that refuse such a line instead.
    virtual int GetCSVDamagedCount();
    // Six flags: address, baud rate, IP address, subnet mask, port, filter.
    virtual QList<bool> GetParameterMask() = 0;
    virtual bool GetParameters(QString &serial, QString &version, QString &address, QString &baud,
                               QString &ip, QString &mask, QString &port, QString &filter) = 0;
    virtual bool SetParameters(QString address, QString baud, QString ip, QString mask, QString port,
                               QString filter, QString &message) = 0;

    // Receive buffer of the transport (under its lock).
    void ClearReadBuffer();
    QByteArray GetReadBuffer();
    // Contents taken and emptied in one step.
    QByteArray TakeReadBuffer();
    // The first complete line ("\n" included) under the transport's lock,
    // kept in the buffer or taken off it; empty while no line is complete.
    QByteArray FirstReadLine(bool take);
    // Protocol time (Timing::nowMs) of the last received chunk; -1: none yet.
    qint64 LastReceiveMs() const;
    // Fires on every received chunk and every link state change.
    WakeSignal *ReadWake();
    // Kind of the open link (ToolComm::LinkType).
    int GetCommType() const;

    // ---- Hex conversions and CRC-16 -------------------------------------
    // Frames are built and parsed as hex text; register contents travel
    // least-significant byte first. Stateless, any thread.

    // The 8 bytes of the double, LSB first, 16 lower-case hex digits.
    static QString DoubleToHexLE(double value);
    // The 4 bytes of the float, LSB first, 8 lower-case hex digits.
    static QString FloatToHexLE(float value);
    // Inverses: blanks are removed; too short or non-hex text gives 0.
    static double HexLEToDouble(QString hex);
    static float HexLEToFloat(QString hex);
    static quint64 HexLEToULongLong(QString hex);
    // CRC-16/MODBUS of the bytes the hex text stands for (non-hex characters
    // skipped), as 4 upper-case hex digits, low byte first: the order in
    // which it travels, ready to append.
    static QString GetCRC16(QString hexFrame);
    // The same over raw bytes; two bytes, low byte first.
    static QByteArray GetCRC16Bytes(const QByteArray &bytes);
    static quint16 crc16(const QByteArray &bytes);

signals:
    void Open_signals(QString link, QString address, int baudOrPort);
    void Write_signals(QByteArray bytes);
    void Close_signals();

protected:
    int csvChannelCount = 0;
    QFile csvFile;
    // Declared after csvFile: the transport thread ends before the file
    // closes.
    TransportThread transport;
    ToolComm *const comm = transport.comm();
};
