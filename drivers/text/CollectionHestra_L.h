#pragma once

#include "TextLineCollection.h"

#include <QMutex>

#include <functional>

// The Hestra L card cage: numbered board slots, each empty or holding one
// board of eight inputs of one sensor family (thermistor, platinum,
// thermocouple). Channel n is input n % 100 of board n / 100 (board 3,
// input 8: 308). The cage reports its slots, their boards and families when
// it is opened; until then twelve thermistor boards are assumed.
//
// Functions and wirings are read per input but written for a whole board
// ("(@1:8)"): a configuration reads each board's eight settings, puts the
// requested ones in and writes the board back only when something changed.
// Rate and filter count belong to a board, state, unit, gain, offset and
// coefficients to an input. A scan is started once ("REAL:STAT 1") and read
// with "DATA?": one value per switched-on input, in board and input order.
class CollectionHestra_L : public TextLineCollection
{
    Q_OBJECT
public:
    CollectionHestra_L();
    ~CollectionHestra_L() override;

    static const CollectorProfile &profileRow();

    // ---- Device ------------------------------------------------------------------
    // Link, scan stop ("Set Scan Error"), identity (any non-empty line; "ID
    // Error"), board slots and families ("Card State Error").
    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;
    // Scan stop (result ignored), then the link closed.
    bool Close() override;

    // ---- Lists (the board members: safe to call while Open rebuilds them) ----------
    int GetChannelCount() override;
    QStringList GetChannelList() override;
    QStringList GetTypeList(int channel) override;
    QStringList GetRangeList(QString type) override;
    bool GetParameter1List(QString type, QStringList &items) override;
    bool GetParameter2List(QString type, QStringList &items) override;
    // Every rate a rate word and every filter count 0-15; within a board one
    // rate and one filter count.
    bool CheckParameters(QList<Struct_Channel> channels, QString &message) override;

    // ---- Clock and scans ------------------------------------------------------------
    // The cage keeps no clock: nothing is sent.
    bool SetTime(QDateTime time) override;
    // Nothing is sent: a scan is requested and read in one step.
    bool RequestData() override;
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    // Every channel on a present board (input 1-8); then the scan started.
    // Values come in the order of this list.
    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;

    // ---- Channels -----------------------------------------------------------------------
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

    // The board slots as the cage reported them (one entry per slot).
    struct Boards
    {
        QList<bool> present;
        QStringList family;   // "NTC", "RTD", "TC"
    };
    Boards boards() const;

protected:
    // Board b and input c of channel n; false for a channel outside the
    // slots, on an empty slot, or with an input outside 1-8.
    bool locate(int channel, int &board, int &input) const;
    // Keyword + "BOARD" + b.
    static QString onBoard(const char *keyword, int board);

    bool setScan(bool on);
    // "ROUT:CHAN:STAT?" and "TYPE:BOARD?": slots, presence, families,
    // swapped in together only when both replies are good.
    bool readBoards();
    bool getOneData(QList<double> &values);

    // One input.
    bool getChannelState(int board, int input, bool &on);
    bool getUnit(int board, int input, bool &temperatureUnit);
    bool getType(int board, int input, const QString &family, QString &function);
    bool getWire(int board, int input, QString &wire);
    bool getCoef(int board, int input, QList<double> &values);
    bool getRate(int board, QString &rate);
    bool getFiltering(int board, QString &count);
    bool setChannelState(int board, int input, bool on);
    bool setUnit(int board, int input, bool temperatureUnit);
    // Read first; written only when it differs.
    bool setRate(int board, const QString &rate);
    bool setFiltering(int board, const QString &count);
    bool setBoardType(int board, const QString &family, const QStringList &functions);
    bool setBoardWire(int board, const QStringList &wires);
    // Every present board: its eight settings read, the list's put in, the
    // board written when they differ (a board reading "Auto" wiring on input
    // 1 keeps its wiring).
    bool setWires(const QList<Struct_Channel> &channels);
    bool setTypes(const QList<Struct_Channel> &channels);
    // The pass both make: `read` one input's setting, `field` the record's
    // wanted one, `write` the board's eight, 300 ms after each write; a board
    // whose input 1 reads `kept` (when not empty) is left alone.
    using InputRead = std::function<bool(int board, const QString &family, int input, QString &value)>;
    using BoardWrite = std::function<bool(int board, const QString &family, const QStringList &values)>;
    bool rewriteBoards(const QList<Struct_Channel> &channels, QString Struct_Channel::*field, const InputRead &read,
                       const BoardWrite &write, const QString &kept);

private:
    // Written by Open on a worker thread, read by the list operations on
    // the GUI thread: guarded.
    mutable QMutex m_BoardsMutex;
    int m_BoardCount;
    QList<bool> m_BoardState;
    QStringList m_BoardType;
};
