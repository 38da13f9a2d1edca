#pragma once

#include "ArvelCollection.h"
#include "HestraModels.h"

#include <QList>
#include <QString>
#include <QStringList>

// The Hestra N card cage (models "Hestra-N" and the older "Hestra"): up to
// twelve plug-in boards of eight channels - thermistor ("NTC"), platinum
// ("RTD") or thermocouple ("TC") boards - numbered board x 100 + channel
// (101-108 ... 1201-1208). Serial or network link, RTU framing or, when the
// RTU probe to units 00 and 01 gets no answer, Modbus TCP framing.
//
// Open learns, after the address and the identity (its row: a letter at 0
// and another at 3), which boards sit in the cage and their types
// ("Card State Error" otherwise); the channel lists follow the boards found
// (all 96 channels before the first Open).
//
// Each board keeps its own registers (HestraConstants.h): a data block of
// sixteen doubles (degC of its channels, then their raw values), sixteen
// 2-bit function codes and sixteen wiring codes, and a coefficient block per
// channel whose layout follows the channel's function and ends with the
// floats -100.0 and 700.0. The codes use the 2-bit packer of the collectors
// (positions c - 1 of the board's code bytes), one code table per board type.
class CollectionHestra_N : public ArvelCollection
{
    Q_OBJECT
public:
    explicit CollectionHestra_N(const ArvelModel &row = HestraModels::row(HestraModels::HestraN));

    bool Open(QString link, QString address, QString baudOrPort, QString &result) override;

    int GetChannelCount() override;
    QStringList GetChannelList() override;
    QStringList GetTypeList(int channel) override;

    bool SetCollect(QString speed, double interval, QList<Struct_Channel> channels) override;
    bool ReadScan(QList<double> &values) override;
    bool ReadOneScan(QList<double> &values) override;
    bool GetChannels(QList<Struct_Channel> &channels) override;
    bool SetChannels(QList<Struct_Channel> channels, QString &message) override;
    bool GetChannelParameter(Struct_Channel &channel) override;
    bool SetChannelParameter(Struct_Channel channel) override;

    // What Open learnt of the cage: one flag and one type word ("NTC",
    // "RTD", "TC") per board position.
    QList<bool> boardsPresent() const { return boardPresent; }
    QStringList boardTypeNames() const { return boardTypes; }

protected:
    // Board index i (0-11) of a channel; -1 unless the channel is one of a
    // present board's eight (GetChannelList).
    int boardOf(int channel) const;

    // Presence and board types (Open's last steps).
    bool readBoards();
    bool getBoardType();
    // The sixteen values of board index i (exactly one block; retried).
    bool getBoardData(int board, QList<double> &values);
    bool getOneData(QList<double> &values);

    // The sixteen code words of a board: functions by its type, wirings.
    bool getSensorType(int board, QStringList &words);
    bool boardWire(int board, QStringList &words);
    bool setSensorType(int board, const QStringList &words);
    bool setBoardWire(int board, const QStringList &words);
    // Every present board whose words the records change is written (the
    // wiring of a board whose channel 1 reads "Auto" is left alone).
    bool setSensorTypes(const QList<Struct_Channel> &channels);
    bool setWires(const QList<Struct_Channel> &channels);

    // The coefficient block register of a channel of a present board.
    static int coefficientBlock(int channel);

private:
    const CodeTable &functionTable(int board) const;
    bool readWords(int reg, const CodeTable &table, QStringList &words);
    bool writeWords(int reg, const CodeTable &table, const QStringList &words);
    TryPolicy boardWrites() const;

    QList<bool> boardPresent;
    QStringList boardTypes;
    // SetCollect: the boards read (ascending) and, per record in its order,
    // its board index and value index in the board's block.
    struct ScanItem
    {
        int board = 0;
        int value = 0;
    };
    QList<int> scanBoards;
    QList<ScanItem> scanItems;
};
