/*
 * Drives the two-channel thermometer in three ways. Scans read both temperatures from one register
 * block and return them in the order of the SetCollect list. Channel settings go to each channel's
 * probe in a second framing on the same link: the probe's record is read, decoded or re-encoded,
 * written, and its short acknowledgement is checked. Recorded data files are parsed column by
 * column, and OpenCSV must run before GetCSVData because it fills the csvColumns they share.
 */
#include "CollectionJorvel.h"
#include "RecordedCsv.h"
#include "RecordedTime.h"

#include "ChannelRules.h"
#include "JorvelConstants.h"
#include "StoredWords.h"

#include <QDebug>

using namespace Words;

CollectionJorvel::CollectionJorvel(const JorvelModel &row) : ModbusHexCollection(row)
{
}

// ---- Scan ---------------------------------------------------------------------------

bool CollectionJorvel::SetCollect(QString, double, QList<Struct_Channel> channels)
{
    // An empty list, or any channel outside 1..ChannelCount, refuses the whole list and leaves the
    // previous collectList in force.
    if (channels.isEmpty())
        return false;
    for (const Struct_Channel &c : qAsConst(channels))
        if (c.channel < 1 || c.channel > Jorvel::ChannelCount)
            return false;
    collectList = channels;
    return true;
}

bool CollectionJorvel::ReadScan(QList<double> &values)
{
    return getOneData(values);
}

bool CollectionJorvel::ReadOneScan(QList<double> &values)
{
    return getOneData(values);
}

// One read with retries returns the block as hex text, so byte b starts at character 2*b. Each
// float is 8 characters (4 bytes), least-significant byte first.
bool CollectionJorvel::getTemp(double &channel1, double &channel2)
{
    QString data;
    if (!readRegisters(Jorvel::RegMeasurements, Jorvel::MeasurementRegisters, data, retriedReads()))
        return false;
    channel1 = double(HexLEToFloat(data.mid(0, 8)));
    channel2 = double(HexLEToFloat(data.mid(2 * Jorvel::Channel2Byte, 8)));
    return true;
}

bool CollectionJorvel::getOneData(QList<double> &values)
{
    if (moduleAddress.isEmpty())
        return false;
    // Without an address the caller's list is left untouched; from here on every failure leaves it
    // empty.
    values.clear();
    if (collectList.isEmpty())
        return false;
    double t[2];
    if (!getTemp(t[0], t[1]))
        return false;
    for (const Struct_Channel &c : qAsConst(collectList))
        values << t[c.channel - 1];
    return true;
}

// ---- Probe memory -------------------------------------------------------------------------

bool CollectionJorvel::ReadOther(QByteArray &frame)
{
    QByteArray body;
    // The probe framing is polled ProbeReplyPolls times, ProbeReplyPollMs apart; only the whole
    // frame goes back, and the body is dropped.
    return readFrame(probeFraming, Modbus::ReplyForm(), Jorvel::ProbeReplyPolls,
                     Jorvel::ProbeReplyPollMs, frame, body);
}

bool CollectionJorvel::queryProbe(int channel, QByteArray &record)
{
    // The channel is checked before anything is sent on the link.
    if (channel < 1 || channel > Jorvel::ChannelCount)
        return false;
    if (!writeFrame(probeFraming, JorvelProbe::query(channel)))
        return false;
    return ReadOther(record);
}

bool CollectionJorvel::getProbe(Struct_Channel &channel)
{
    QByteArray record;
    if (!queryProbe(channel.channel, record))
        return false;
    if (JorvelProbe::isNoProbe(record))
        return true;
    // An undecodable record is logged as hex and fails; the record's fields may already be partly
    // set.
    if (!JorvelProbe::decode(record, channel.channel, channel)) {
        qDebug() << "探头数据无效：" << hexForLog(record);
        return false;
    }
    return true;
}

bool CollectionJorvel::setProbe(const Struct_Channel &channel)
{
    QByteArray record;
    // The current record is read first because encode builds the new frame from it together with
    // the caller's record.
    if (!queryProbe(channel.channel, record))
        return false;
    // Nothing can be stored where no probe is plugged in.
    if (JorvelProbe::isNoProbe(record))
        return false;
    QByteArray body;
    switch (JorvelProbe::encode(record, channel, body)) {
    case JorvelProbe::Write::Nothing:
        return true;
    case JorvelProbe::Write::Refused:
        return false;
    case JorvelProbe::Write::Frame:
        break;
    }
    QByteArray ack;
    if (!writeFrame(probeFraming, body) || !ReadOther(ack))
        return false;
    // Only an acknowledgement of exactly ProbeAckBytes counts as success.
    return ack.size() == Jorvel::ProbeAckBytes;
}

bool CollectionJorvel::GetChannelParameter(Struct_Channel &channel)
{
    return getProbe(channel);
}

bool CollectionJorvel::SetChannelParameter(Struct_Channel channel)
{
    return setProbe(channel);
}

bool CollectionJorvel::GetChannels(QList<Struct_Channel> &channels)
{
    QList<Struct_Channel> list;
    // Gain 1 and offset 0 are preset so a channel without a probe still reports them. Any failure
    // returns at once and leaves the caller's list unchanged, since the list is assigned only at
    // the end.
    for (int n = 1; n <= Jorvel::ChannelCount; ++n) {
        Struct_Channel c;
        c.channel = n;
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        if (!getProbe(c))
            return false;
        list << c;
    }
    channels = list;
    return true;
}

bool CollectionJorvel::SetChannels(QList<Struct_Channel> channels, QString &message)
{
    if (!ChannelRules::validate(*this, channels, message))
        return false;
    // Writes run in list order, so a failure leaves the earlier probes already rewritten.
    for (const Struct_Channel &c : qAsConst(channels)) {
        // "自动": whatever probe is plugged in stays as it is.
        if (c.Type == Type::Automatic)
            continue;
        if (!setProbe(c)) {
            message = QStringLiteral("Set Range Error！");
            return false;
        }
    }
    return true;
}

// ---- Recorded data files -------------------------------------------------------------------

namespace {

constexpr int kFields = 1 + Jorvel::ChannelCount;   // time, channel 1, channel 2

} // namespace

bool CollectionJorvel::OpenCSV(QString fileName, QList<Struct_Channel> &channels)
{
    // The columns and count of the previous file are dropped before the new file is checked.
    if (csvFile.isOpen())
        csvFile.close();
    csvColumns.clear();
    csvChannelCount = 0;
    csvFile.setFileName(fileName);
    // Binary: every line is decoded as UTF-8 here, never by the locale.
    if (!csvFile.open(QIODevice::ReadOnly) || csvFile.atEnd())
        return false;
    if (!RecordedCsv::readLine(csvFile).startsWith(QLatin1String(Jorvel::FileDesignation)) || csvFile.atEnd())
        return false;
    // The second line is skipped unread; each atEnd check makes sure the next header line exists.
    RecordedCsv::readLine(csvFile);
    if (csvFile.atEnd())
        return false;
    const QStringList header = RecordedCsv::readLine(csvFile).split(QLatin1Char(','));
    if (header.size() != kFields || !header.first().startsWith(QStringLiteral("时间")))
        return false;
    QList<Struct_Channel> found;
    for (int k = 1; k < kFields; ++k) {
        const QString &title = header[k];
        if (!title.startsWith(QStringLiteral("通道")))
            continue;
        Struct_Channel c;
        // The column's position names the channel, whatever number the title carries.
        c.channel = k;
        // For a title "通道1(℃)", '(' is at 3 and ')' at 5, so mid(4, 1) gives the unit "℃".
        const int open = title.indexOf(QLatin1Char('('));
        const int close = title.indexOf(QLatin1Char(')'));
        if (open >= 0 && close > open)
            c.Unit = title.mid(open + 1, close - open - 1);
        c.MX_B_M = 1.0f;
        c.MX_B_B = 0.0f;
        found << c;
        csvColumns << k;
    }
    csvChannelCount = csvColumns.size();
    // The found channels are appended to the caller's list, not put in its place.
    channels << found;
    return true;
}

bool CollectionJorvel::GetCSVData(QDateTime &time, QStringList &values)
{
    values.clear();
    if (!csvFile.isOpen())
        return false;
    // A file without a channel column holds nothing to import.
    if (csvFile.atEnd() || csvColumns.isEmpty())
        return true;
    const QStringList fields = RecordedCsv::readLine(csvFile).split(QLatin1Char(','));
    if (fields.size() != kFields)
        return false;
    const QDateTime at = RecordedTime::read(fields.first().trimmed(), false);
    if (!at.isValid())
        return false;
    QStringList read;
    for (int k : qAsConst(csvColumns)) {
        // A value that is no number is no data: the line is refused rather
        // than a channel shown a value it never had.
        const QString v = fields[k].trimmed();
        bool ok = false;
        v.toDouble(&ok);
        if (!ok)
            return false;
        read << v;
    }
    // Time and values are assigned only once the whole line has passed; the values stay as trimmed
    // text.
    time = at;
    values = read;
    return true;
}

bool CollectionJorvel::CloseCSV()
{
    csvFile.close();
    return true;
}
