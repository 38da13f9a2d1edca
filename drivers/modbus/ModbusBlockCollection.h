#pragma once

#include "ArvelCollection.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Base of the collectors that read a scan as whole register blocks: one
// function-03 request reads the values of one kind (temperatures, then
// resistances or voltages) of channels 1 to N, N being the highest channel
// number of the collect list. A scan therefore costs one or two requests
// whatever the number of active channels.
//
// These blocks are larger than a standard Modbus read allows (up to 192
// registers, 384 data bytes); the modules answer them anyway, and their
// byte-count byte cannot hold the count. It is never read: the RTU reader
// waits for blockLength bytes (computed from N) and checks address and
// CRC, the Modbus TCP reader follows the MBAP length field, and the block
// delivered must then hold exactly the N values asked for - a short frame is
// a failed read, never channels decoded as 0.
//
// The layout of a model's blocks is its row's `blocks` (ArvelModels.cpp).
// A model with another composition of its scan (one block of three floats
// per channel, a second block of voltages) reads the blocks with
// getTempBlock / getResistanceBlock, or readBlock + decodeBlock, itself.
//
// prepareBlocks refuses channel numbers outside 1..GetChannelCount(), so a
// scan never asks for registers past the model's last channel.
class ModbusBlockCollection : public ArvelCollection
{
    Q_OBJECT
public:
    // Where the blocks of a model lie and how a channel's value is coded.
    using BlockLayout = ArvelBlockLayout;

    explicit ModbusBlockCollection(const ArvelModel &row);
    ~ModbusBlockCollection() override;

    // ---- Block preparation and reads -------------------------------------------
    // The block preparation of SetCollect: an empty list, or one with a channel
    // number outside 1..GetChannelCount(), returns false and changes nothing.
    // Otherwise collectList, valueCount (the highest channel number), the
    // two requests, blockLength and both unit flags are set together.
    bool prepareBlocks(const QList<Struct_Channel> &channels);

    // Reads the first (degC) / second block and decodes valueCount values,
    // channel 1 first. layout.tries tries, layout.pauseMs after each failed
    // one. False at once while moduleAddress is empty or the link is closed.
    bool getTempBlock(QList<double> &values);
    bool getResistanceBlock(QList<double> &values);

    // The block scan: the blocks the collect list needs, then one value per
    // record in the list's order ("℃" records from the first block, the rest
    // from the second). On failure the caller's list is left empty (nothing
    // half-read is reported); false while moduleAddress is empty (the list
    // then stays as it was). True with an empty list before any SetCollect.
    bool getScanValues(QList<double> &values);

    // One try of a block read: reads the reply to a request already sent in
    // the framing Open chose; the block holds exactly valueCount channels.
    bool readBlock(QByteArray &block);
    // The block readers of either framing: one reply of blockLength bytes
    // (RTU, CRC checked) or of its MBAP length field (Modbus TCP), from the
    // module's address, function 03, holding valueCount channels; delivered
    // from the address byte on, without CRC or header. The byte-count byte
    // is not read: blocks may be longer than 255 bytes.
    bool ReadChannelRTU(QByteArray &block);
    bool ReadChannelTCP(QByteArray &block);
    // valueCount values from a delivered block (address byte first).
    bool decodeBlock(const QByteArray &block, QList<double> &values) const;

    // ---- State, for derived classes and tests ---------------------------------------
    const BlockLayout &getBlockLayout() const { return layout; }
    const QList<Struct_Channel> &getCollectList() const { return collectList; }
    int getValueCount() const { return valueCount; }
    int getBlockLength() const { return blockLength; }
    bool readsTempBlock() const { return readTempBlock; }
    bool readsResistanceBlock() const { return readResistanceBlock; }
    QString getTempRequest() const { return tempRequest; }
    QString getResistanceRequest() const { return resistanceRequest; }

    // Bytes of one channel in a block.
    int bytesPerChannel() const { return 2 * layout.registersPerChannel; }

protected:
    // One value per record of collectList, in its order: "℃" records from
    // temps, the others from resistances, at index channel - 1. False, with
    // values left empty, when a record's value is missing.
    bool composeScan(const QList<double> &temps, const QList<double> &resistances,
                     QList<double> &values) const;

    // Block request: moduleAddress, "03", start, register count (4 hex digits,
    // lower-case letters) for channels 1..valueCount.
    QString blockRequest(int start) const;

    QList<Struct_Channel> collectList;
    int valueCount = 0;
    int blockLength = 0;               // bytes of a complete RTU block reply
    bool readTempBlock = false;
    bool readResistanceBlock = false;
    QString tempRequest;
    QString resistanceRequest;

private:
    // Sends the request (rebuilt when the address learnt since SetCollect
    // differs from the one it was built with) and reads its block.
    bool getBlock(int start, QString &request, QList<double> &values);
    bool readBlockIn(const Modbus::Framing &f, QByteArray &block);

    const BlockLayout &layout;
};
