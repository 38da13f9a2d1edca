#pragma once

#include "SimProtocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

// A command line of the text-command instruments taken apart, as an
// instrument reads it:
//   "KEY?"  "KEY?(@1,2)"  "KEY?(@1:8)"   queries
//   "KEY arg"                              a plain setter
//   "KEY v1,v2,(@1,2)"                     a setter over a channel set
//   "KEY v(@3)"                            the same without the comma
// Channel numbers are canonical decimals (no sign, no leading zero) from 1
// to `channels`; "a:b" stands for a to b.
struct SimTextCommand
{
    QByteArray keyword;
    bool query = false;
    QByteArray argument;        // a plain setter's text after the blank
    QList<QByteArray> values;   // a channel setter's values
    QList<int> channels;
    bool hasChannels = false;
    bool comma = false;         // a channel setter with "," before "(@"
    bool ok = true;             // false: a malformed line

    static SimTextCommand parse(const QByteArray &line, int channels);

    bool plainQuery() const { return query && !hasChannels; }
    bool plainSetter() const { return !query && !hasChannels; }
    bool channelQuery() const { return query && hasChannels; }
    bool channelSetter() const { return !query && hasChannels; }
    // One channel named.
    int one() const { return channels.size() == 1 ? channels.first() : 0; }

    // A canonical decimal from low to high.
    static bool code(const QByteArray &text, int low, int high, int *value = nullptr);
    // A finite number.
    static bool number(const QByteArray &text, double *value);
};

// The device-wide settings the text instruments keep alike: identity,
// software version, clock, baud rate, network address ("ip;mask;port") and
// filter count. A baud rate is not answered on the serial link, a network
// address not on the TCP link: either changes the link in use.
struct SimTextSettings
{
    QByteArray identity;
    QByteArray version;
    QByteArray baud = "9600";
    QList<QByteArray> bauds{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};
    QByteArray network = "192.168.1.100;255.255.255.0;5025";
    bool hasFilter = true;
    QByteArray filter = "0";
    bool hasClock = true;
    QDateTime clock;

    // The reply when the command is one of these ("*IDN?", "EDITION:SOFT?",
    // "SYST:DATE", "SYST:COMM:BAND", "SYST:NET:IP", "SYST:FILTERING");
    // false for any other command.
    bool respond(const SimTextCommand &c, SimProtocol::Link link, bool *silent, QByteArray &reply);
};
