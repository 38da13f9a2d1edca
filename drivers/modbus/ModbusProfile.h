#pragma once

#include "CollectorProfile.h"
#include "ModbusFraming.h"

#include <QChar>
#include <QString>
#include <QStringList>

// Where a Modbus collector keeps its device settings, and how they are
// written - the register map the shared operations of ModbusHexCollection
// work from. A family fills it in; the base knows no family's registers.
// A register of -1 is one the collector does not have: its setting is
// neither read nor written.
struct ModbusRegisterMap
{
    int address = -1;    // module address (written as a 16-bit value of the address byte)
    int baud = -1;       // index into the baud list
    int identity = -1;   // five registers: the ten characters of the identity
    int ip = -1;         // two registers: four octets, first first
    int subnetMask = -1; // two registers: four octets
    int port = -1;       // TCP port, 16-bit
    int filter = -1;     // index into the filter list
    int version = -1;    // firmware version: two bytes shown as four hex digits
    // What GetParameters reports as the version of a collector that keeps
    // no version register (version -1); empty: the version is left alone.
    QString fixedVersion;
    // The same for the filter of a collector that keeps no filter register
    // (filter -1) yet reports one fixed setting.
    QString fixedFilter;
    // Acquisition speed, one register written with function 06: the speed
    // at position p of the row's speed list is code (size - p), so the
    // first (fastest) has the highest; any other text is code 0. -1: none.
    int speed = -1;

    // How a 16-bit setting (address, index, port) lies in its register:
    // least-significant byte first (these collectors) or big-endian.
    enum class WordOrder { LowFirst, HighFirst };
    WordOrder wordOrder = WordOrder::LowFirst;

    // A one-register setting is written with function 10 (write multiple)
    // or 06 (write single, acknowledged by the 6-byte echo of the request).
    // Settings of two registers (IP, mask) always go with function 10.
    enum class SettingWrite { Multiple, Single };
    SettingWrite settingWrite = SettingWrite::Multiple;

    // The answer to a function-10 write: the byte count and the data
    // written (these collectors), or the whole request echoed.
    enum class WriteEcho { ByteCountAndData, WholeRequest };
    WriteEcho writeEcho = WriteEcho::ByteCountAndData;

    // The device clock: three registers from `reg`, six bytes - year - 2000,
    // month, day, hour, minute, second - written with function 10 and
    // answered in the form `echo`. reg -1: no clock (SetTime sends nothing).
    struct Clock
    {
        int reg = -1;
        WriteEcho echo = WriteEcho::ByteCountAndData;
    };
    Clock clock;

    // The address probe of Open: one register read from `reg`, sent to unit
    // 00 and, when that gets no answer, to unit 01 (unless secondUnit is
    // -1); a reply of exactly replyChars characters (a kept CRC not
    // counted) holds the address in its data byte `dataByte`. A module that
    // may answer with a shorter byte count (one data byte where the register
    // has two) is probed with shortestReplyChars: any reply from that length
    // up to replyChars is taken; 0: replyChars only.
    struct Probe
    {
        int reg = 0x0001;
        int secondUnit = 0x01;
        int replyChars = 10;
        int shortestReplyChars = 0;
        int dataByte = 0;
    };
    Probe probe;
};

// Parameters of a Modbus family or model: framings, tries, pauses and
// waits. The defaults are the conventions of the Modbus-over-hex framing;
// a row changes what its instrument does otherwise.
struct ModbusOptions
{
    // false: RTU framing only - Open does not fall back to Modbus TCP
    // framing when the RTU probe gets no answer.
    bool tcpFraming = true;
    Modbus::CrcOrder crcOrder = Modbus::CrcOrder::LowFirst;
    // The reader hands back the RTU frame with its 4 CRC characters; every
    // expected reply length then counts them (replyChars() adds them).
    bool crcInReply = false;
    // The reader hands back lower-case hex; the learnt address is then
    // lower case as well. Only text case changes, never the bytes.
    bool lowerCaseReply = false;
    // The identity (ten characters) must begin with this (exact, case-sensitive).
    QString identityPrefix;
    // ... and, where set, carry the model's letter at identityLetterIndex
    // (a text too short to hold it is refused).
    QChar identityLetter;
    int identityLetterIndex = -1;
    // The identity is UTF-8 text ending at its first zero byte (a module
    // pads a short serial number with zeros); false: the ten characters as
    // they come.
    bool identityEndsAtZero = false;
    // Modbus Read Device Identification (function 2B, MEI type 0E, the
    // basic objects), asked at Open where `vendor` is set: the reply must
    // hold exactly three objects, the vendor name equal to `vendor` and a
    // product code among `products`; the third, the revision, is the
    // firmware version GetParameters reports (the version register is then
    // not read). When it fails, Open ends with `failure` as its result.
    // beforeIdentity: asked before the identity registers are read, else after.
    struct Identification
    {
        QString vendor;
        QStringList products;
        QString failure;
        bool beforeIdentity = false;
    };
    Identification identification;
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
    // Pause after each successful write of SetParameters, and after each
    // read of GetParameters (0: none; some collectors need a rest between
    // requests there).
    int settingPauseMs = 1000;
    int settingReadPauseMs = 0;
    // Tries of the speed write (map.speed), without pause.
    int speedTries = 4;
    // Drain before the request that follows an unanswered try: the line
    // must have been quiet this long (counted from the failure or the last
    // byte received, whichever is later); never longer than drainMaxMs in all.
    int drainQuietMs = 1000;
    int drainMaxMs = 3000;
};

// One Modbus collector model: its option lists, its register map and its
// parameters. A family's row type derives from it with what only that
// family needs (its block layout, its coefficient registers, ...).
struct ModbusProfile : CollectorProfile
{
    ModbusRegisterMap map;
    ModbusOptions options;
};
