#pragma once

#include "Device.h"
#include "QuietLine.h"
#include "TransportThread.h"

#include <QByteArray>
#include <QStringList>

// Temperature-source interface (dry-block calibrator, liquid bath). Like a
// Collection it owns a transport in a thread of its own and drives it only
// through the three queued signals. The concrete sources speak text
// commands ending in CR LF and answer with one line.
class Field : public Device
{
    Q_OBJECT
public:
    Field();
    // Ends the transport thread and waits for it (the transport member); the
    // transport releases a link still open.
    ~Field() override = default;

    bool IsOpen() override;

    virtual QStringList GetModels() = 0;
    virtual QStringList GetInterfaces() = 0;
    virtual bool ReadID(QString &id) = 0;
    // Start-up commands after Open.
    virtual bool Init() = 0;
    virtual bool ReadTemp(double &temperature) = 0;
    virtual bool SetTemp(double setPoint) = 0;
    // Result: whether the query was answered; stable: the source's answer.
    virtual bool IsStable(bool &stable) = 0;

    void ClearReadBuffer();
    QByteArray GetReadBuffer();
    WakeSignal *ReadWake();

signals:
    void Open_signals(QString link, QString address, int baudOrPort);
    void Write_signals(QByteArray bytes);
    void Close_signals();

protected:
    // Emits Open_signals and waits up to rounds x 100 ms for the link.
    bool openLink(const QString &link, const QString &address, const QString &baudOrPort, int rounds);
    // Emits Close_signals and waits up to 40 x 100 ms for the link to close.
    bool closeLink();
    // Clears the receive buffer and sends the command as Latin-1 text; false
    // when the link is closed. After an unanswered command the line is first
    // let fall quiet for the reply wait of that command (what comes
    // meanwhile is its late reply, thrown away); a line that is still
    // talking at twice that wait gets no command: false, nothing sent.
    bool writeLine(const QString &command);
    // One reply line: polls the buffer every 10 ms, at most `polls` times,
    // until it ends with a line feed; the reply has every CR and LF removed.
    // Nothing but line ends, or more than one line (an earlier reply in
    // front of or behind this one), is no reply.
    bool readLine(int polls, QString &reply);
    // The line read is not an answer to the command (not of its form): the
    // command counts as unanswered, its answer may still be on its way.
    void replyRefused();

    // Decimal number of a reply text; false for anything else (a blank, a
    // unit, garbage, inf or nan).
    static bool parseNumber(const QString &text, double &value);

    TransportThread transport;
    ToolComm *const comm = transport.comm();

private:
    QuietLine quietLine{comm}; // the wait of writeLine
    int replyWaitMs = 0;       // the last reader's wait: the quiet after it went unanswered
};

// A source with fixed lists of models and links whose replies are single
// lines, each awaited for the model's own number of 10 ms polls.
class FieldLineSource : public Field
{
    Q_OBJECT
public:
    bool Close() override;
    bool ReadData(QString &reply) override;
    bool WriteData(QString command) override;

    QStringList GetModels() override;
    QStringList GetInterfaces() override;

protected:
    explicit FieldLineSource(int replyPolls);

    // Opens (waiting up to rounds x 100 ms) and checks the identity; "ID
    // Error" when the identity is missing or foreign (also when the link did
    // not open: the query cannot be sent), and the link is closed again.
    bool openIdentified(const QString &link, const QString &address, const QString &baudOrPort, int rounds,
                        QString &result);

    QStringList interfaces;
    QStringList models;

private:
    const int replyPolls;
};
