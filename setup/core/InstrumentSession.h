#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

#include "OwnedWorker.h"
#include "Struct_Channel.h"
#include "Tool.h"

class Collection;

// One collector and every conversation the setup pages hold with it, without
// any window: the connection test and its first scan (collector list page),
// connect, device settings, disconnect and the baud-rate search (device-
// settings page), the channel configuration, the coefficients and the
// channel data sets (channel dialogs), and the reading of a collector's
// channels with their coefficients before a calibration (calibration
// channel dialog). The pages keep their forms and messages and forward the
// work here.
//
// The driver is either the session's own, made through the model registry
// (SetModel), or one its caller owns (SetDevice). The GUI thread may call
// the driver's option lists and checks directly (Device()); everything that
// talks to the collector runs in the session's worker: one at a time, an
// owned thread that gets copies of what it sends. Each piece of work
// ends by emitting Done_signals(work, ok, message) as its last act, from the
// worker thread, so a receiver in the GUI thread gets it queued; it then
// calls Wait(), which joins at once, and reads the results (TestCollection,
// Channels, Values, ReadList, ConfigWritten, ImportSet). The destructor
// waits for a running worker before the driver goes.
//
// Every conversation but a device-settings connect closes the link before
// it reports, whatever happened; a connect leaves it open on success until
// StartClose. A failure never reads as success: ok is false and the message
// says why (the driver's own word where it gives one).
class InstrumentSession : public QObject
{
    Q_OBJECT

public:
    // The first argument of Done_signals.
    enum Work {
        WorkTest,               // open, clock, identity, channel configuration, close
        WorkScan,               // open, hand over the channels, one scan, close
        WorkOpen,               // open and read the device settings; stays open
        WorkClose,              // close the link of WorkOpen
        WorkWriteSettings,      // write the device settings over the open link
        WorkBaudSearch,         // each baud rate in turn until the settings answer
        WorkWriteChannels,      // open, channel configuration, close
        WorkReadCoefficients,   // open, every channel's coefficients, close
        WorkWriteCoefficients,  // open, every channel's coefficients, close
        WorkWriteDataSet,       // open, channel configuration, every channel's coefficients, close
        WorkImport,             // read a data-set workbook file (no collector)
        WorkReadChannels        // open, channel configuration and every channel's coefficients, close
    };

    // A serial number fit to be stored: not empty, at most MaxSerialLength
    // characters, printable, no list separator ("," or ";", the separators
    // of the stored channel and serial lists).
    static bool IsValidSerial(const QString &serial);
    static constexpr int MaxSerialLength = 64;

    // A TCP link's address and port as the strict parse gives them back;
    // false with the reason for the operator when they do not parse.
    static bool ParseTcpLink(QString &address, QString &port, QString &error);
    // Empty when the serial port exists (listed, or the path of a character
    // device); else what the operator is told.
    static QString SerialPortRefusal(const QString &port);
    // The Bluetooth LE device names an advertisement scan finds (about
    // 1.5 s on the calling thread), the last one used among them: the
    // search of the collector list page and of the calibration link dialog,
    // both on the GUI thread.
    static QStringList SearchBluetooth();
    // Pause between two rates of the baud-rate search.
    static constexpr int SearchPauseMs = 1000;

    explicit InstrumentSession(QObject *parent = nullptr);
    // Waits for a running worker, then deletes the session's own driver
    // (whose destructor closes a link still open).
    ~InstrumentSession() override;

    // Replaces the session's driver by one of `model`; false, the previous
    // driver kept, for a model the registry does not know, and while a
    // worker runs or the link is open.
    bool SetModel(const QString &model);
    // A driver the caller owns and keeps alive while the session lives;
    // false, the previous driver kept, while a worker runs or the link is
    // open.
    bool SetDevice(Collection *device);
    Collection *Device() const { return m_Device; }
    // The model the session's own driver was made for; empty otherwise.
    QString Model() const { return m_Model; }

    // The link every conversation opens (link word, address, baud rate or
    // port), taken when a piece of work starts.
    void SetLink(const QString &mode, const QString &address, const QString &baudOrPort);
    void SetLink(const Tool::Struct_Collection &collection);

    // A worker has been started and not yet waited for (GUI thread).
    bool IsBusy() const { return m_Worker.IsStarted(); }
    bool IsOpen() const;
    // Joins the worker whose report has arrived.
    void Wait();

    // ---- the work: false (nothing started) while busy or without a driver ----
    // The connection test of `collection` (link, and the serial and channel
    // lists of the previous test). The identity the collector reports is its
    // serial; the channels are probed with the record's lists, or the
    // selected row's when the identity is its serial. After the report:
    // TestCollection() (identity set; on success the channel lists rebuilt
    // from Channels()).
    bool StartTest(const Tool::Struct_Collection &collection, const Tool::Struct_Collection &selected);
    // Hands the channels, rate and interval of `collection` over and reads
    // one scan. After the report: Values() (each value with ten decimals).
    bool StartScan(const Tool::Struct_Collection &collection, const QList<Struct_Channel> &channels);
    // Device settings: after a successful connect or search Values() holds
    // the eight settings (serial number, hardware version, module address,
    // baud rate, IP address, subnet mask, port, filter count). The search
    // tries the driver's baud rates on the link's port, reports the one that
    // answered as its message, and leaves the link closed.
    bool StartOpen();
    bool StartClose();
    bool StartWriteSettings(const QStringList &six);
    bool StartBaudSearch();
    // Channel dialogs.
    bool StartWriteChannels(const QList<Struct_Channel> &channels);
    bool StartReadCoefficients(const QList<Struct_Channel> &channels);
    bool StartWriteCoefficients(const QList<Struct_Channel> &channels);
    bool StartWriteDataSet(const QList<Struct_Channel> &channels);
    // The collector's channel configuration as it reports it, each channel
    // with its coefficients. After the report: Channels(), also after a
    // failure: empty when the link did not open or the configuration could
    // not be read; every channel when a coefficient read failed, those from
    // the failing one on with only what the configuration gave them (gain 1,
    // offset 0, blank coefficients), which are not the collector's values:
    // only the first CoefficientsRead() channels may be calibrated, as a run
    // writes gain, offset and coefficients back.
    bool StartReadChannels();
    // Reads a data-set workbook of `model`; needs no driver. The file is
    // only read. After the report: ImportSet(); the message is the refusal.
    bool StartImport(const QString &path, const QString &model);

    // Results, read after Wait().
    const Tool::Struct_Collection &TestCollection() const { return m_TestCollection; }
    // The channels of the last connection test or channel read.
    const QList<Struct_Channel> &Channels() const { return m_Channels; }
    // Of the last channel read: how many channels of Channels(), from the
    // first, carry the coefficients the collector reported (all of them
    // after a successful read).
    int CoefficientsRead() const { return m_CoefficientsRead; }
    const QStringList &Values() const { return m_Values; }
    const QList<Struct_Channel> &ReadList() const { return m_ReadList; }
    // The collector holds the data set's channel configuration, whether or
    // not every coefficient write that followed succeeded.
    bool ConfigWritten() const { return m_ConfigWritten; }
    const Tool::Struct_ChannelData &ImportSet() const { return m_ImportSet; }

signals:
    void Done_signals(int work, bool ok, QString message);

private:
    struct Link
    {
        QString Mode;
        QString Address;
        QString BaudOrPort;
    };

    bool Start(bool needsDevice, std::function<void()> body);
    void Report(Work work, bool ok, const QString &message);
    bool Open(const Link &link, QString &result);
    // One conversation: opens the link, runs `talk` with what the open
    // returned (the identity the collector reports), and closes the link
    // whatever happened. When the open fails, talk does not run and message
    // is openFailText, else the driver's word, else "设备连接失败！".
    bool Converse(const Link &link, QString &message, const std::function<bool(const QString &opened)> &talk,
                  const QString &openFailText = QString());
    // Writes the channel configuration over the open link; message: the
    // driver's note, or why it failed.
    bool WriteChannels(const QList<Struct_Channel> &channels, QString &message);
    // One conversation that runs `step` on every channel in order until one
    // fails (the message is then failText).
    bool EachChannel(const Link &link, const QList<Struct_Channel> &channels,
                     const std::function<bool(Struct_Channel &)> &step, const QString &failText,
                     QList<Struct_Channel> *done, QString &message);

    // Worker bodies.
    void therad_Test(Link link, Tool::Struct_Collection collection, Tool::Struct_Collection selected);
    void therad_GetData(Link link, Tool::Struct_Collection collection, QList<Struct_Channel> channels);
    void therad_Open(Link link);
    void therad_Close();
    void therad_SetParameters(QStringList six);
    void therad_BaudSearch(Link link);
    void therad_TypeSet(Link link, QList<Struct_Channel> channels);
    void therad_GetChannelParameter(Link link, QList<Struct_Channel> channels);
    void therad_SetChannelParameter(Link link, QList<Struct_Channel> channels);
    void therad_SetDataSet(Link link, QList<Struct_Channel> channels);
    void therad_Import(QString path, QString model);
    void therad_GetParameter(Link link);

    Collection *m_Device = nullptr;
    bool m_OwnsDevice = false;
    QString m_Model;
    Link m_Link;

    // Written by the worker, read by the GUI thread after the join.
    Tool::Struct_Collection m_TestCollection;
    QList<Struct_Channel> m_Channels;
    int m_CoefficientsRead = 0;
    QStringList m_Values;
    QList<Struct_Channel> m_ReadList;
    bool m_ConfigWritten = false;
    Tool::Struct_ChannelData m_ImportSet;

    OwnedWorker m_Worker; // its body's last act is the report: the join is then immediate
};
