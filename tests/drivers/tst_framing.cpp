// The two Modbus framings without any link: request frames, and what each
// makes of a receive buffer - good frames, each check failing, frames that
// have not all arrived yet and buffers holding more than one frame.
#include "ModbusFraming.h"

#include <QtTest>

using namespace Modbus;

namespace {

enum class Kind { Rtu, RtuHighFirst, Tcp };

const Framing &framing(Kind kind)
{
    static const RtuFraming rtu;
    static const RtuFraming rtuHigh(CrcOrder::HighFirst);
    static const TcpFraming tcp;
    switch (kind) {
    case Kind::Rtu: return rtu;
    case Kind::RtuHighFirst: return rtuHigh;
    case Kind::Tcp: break;
    }
    return tcp;
}

// The replies of module 01 to reads, to writes answered by byte count and
// data, and to single-register writes; `echo`: writes answered by the whole
// request instead.
ReplyForm form(int unit = 0x01, bool echo = false)
{
    ReplyForm f;
    f.fromUnit(unit)
        .accept(0x03, ReplyLength::ByteCount)
        .accept(0x10, echo ? ReplyLength::RequestEcho : ReplyLength::ByteCount)
        .accept(0x06, ReplyLength::Fixed, 6);
    return f;
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The same, and Read Device Identification answered as well.
ReplyForm identifying(int unit = 0x01)
{
    ReplyForm f = form(unit);
    f.accept(0x2B, ReplyLength::DeviceIdentification);
    return f;
}

// An identification reply of module 01: header (MEI type 0E, code 01,
// conformity 01, no more, next object 00), the object count, then each
// value as id, length, value.
QByteArray identification(const QList<QByteArray> &values, int count = -1)
{
    QByteArray body = hex("012B0E01010000");
    body.append(char(count < 0 ? values.size() : count));
    for (int k = 0; k < values.size(); ++k)
        body.append(char(k)).append(char(values[k].size())).append(values[k]);
    return body;
}

// What a reader makes of the buffer: "wait" (not all there yet), "refused"
// (no reply: at once or after the whole frame came), "excess" (more than one
// frame), "crc", or "good <body>".
QString verdict(const Framing &f, const QByteArray &buffer, const ReplyForm &form)
{
    const int length = f.replyLength(buffer, form);
    if (length < 0)
        return QStringLiteral("refused");
    if (length == 0 || buffer.size() < length)
        return QStringLiteral("wait");
    if (buffer.size() > length)
        return QStringLiteral("excess");
    QByteArray body;
    switch (f.check(buffer, form, body)) {
    case Framing::Check::Good:
        return QStringLiteral("good ") + QString::fromLatin1(body.toHex()).toUpper();
    case Framing::Check::BadCrc:
        return QStringLiteral("crc");
    case Framing::Check::Refused:
        break;
    }
    return QStringLiteral("refused");
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(ReplyForm)

class TstFraming : public QObject
{
    Q_OBJECT
private slots:
    void requestFrames_data();
    void requestFrames();
    void replies_data();
    void replies();
    void everyPrefixWaits_data();
    void everyPrefixWaits();
};

void TstFraming::requestFrames_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("rtu probe to unit 00") << Kind::Rtu << hex("000300010001") << hex("000300010001D41B");
    QTest::newRow("rtu read") << Kind::Rtu << hex("010300010001") << hex("010300010001D5CA");
    // The same frame with the CRC high byte first.
    QTest::newRow("rtu crc high first") << Kind::RtuHighFirst << hex("010300010001") << hex("010300010001CAD5");
    QTest::newRow("tcp read") << Kind::Tcp << hex("010300110005") << hex("000000000006010300110005");
    QTest::newRow("tcp write") << Kind::Tcp << hex("01100005000204C0A80105")
                               << hex("00000000000B01100005000204C0A80105");
}

void TstFraming::requestFrames()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, frame);
    QCOMPARE(framing(kind).frame(body).toHex(), frame.toHex());
}

void TstFraming::replies_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<ReplyForm>("form");
    QTest::addColumn<QByteArray>("buffer");
    QTest::addColumn<QString>("verdict");

    const RtuFraming rtu;
    const RtuFraming rtuHigh(CrcOrder::HighFirst);
    auto withCrc = [&](const char *body) { return rtu.frame(hex(body)); };
    auto withHighCrc = [&](const char *body) { return rtuHigh.frame(hex(body)); };
    auto mbap = [](const char *body) { return TcpFraming().frame(hex(body)); };

    // ---- RTU --------------------------------------------------------------------
    QTest::newRow("rtu read") << Kind::Rtu << form() << withCrc("0103020A00") << "good 0103020A00";
    QTest::newRow("rtu write echo of byte count and data")
        << Kind::Rtu << form() << withCrc("011004C0A80105") << "good 011004C0A80105";
    QTest::newRow("rtu 06 acknowledgement")
        << Kind::Rtu << form() << withCrc("0106000E0300") << "good 0106000E0300";
    QTest::newRow("rtu whole-request echo")
        << Kind::Rtu << form(0x01, true) << withCrc("01100005000204C0A80105")
        << "good 01100005000204C0A80105";
    QTest::newRow("rtu probe reply from any unit")
        << Kind::Rtu << form(-1) << withCrc("0703020700") << "good 0703020700";
    QTest::newRow("rtu high-first crc") << Kind::RtuHighFirst << form() << withHighCrc("0103020A00")
                                        << "good 0103020A00";
    // Each check failing.
    QTest::newRow("rtu another unit") << Kind::Rtu << form() << withCrc("0203020A00") << "refused";
    QTest::newRow("rtu exception") << Kind::Rtu << form() << withCrc("018302") << "refused";
    QTest::newRow("rtu unknown function") << Kind::Rtu << form() << withCrc("012B0E01") << "refused";
    QTest::newRow("rtu crc wrong") << Kind::Rtu << form() << hex("0103020A00FFFF") << "crc";
    QTest::newRow("rtu crc in the other order") << Kind::Rtu << form() << withHighCrc("0103020A00") << "crc";
    QTest::newRow("rtu low-first crc where high first is spoken")
        << Kind::RtuHighFirst << form() << withCrc("0103020A00") << "crc";
    // A byte-count echo where the whole request is the answer: the length
    // its header announces is not the frame's.
    QTest::newRow("rtu byte-count echo where the request is echoed")
        << Kind::Rtu << form(0x01, true) << withCrc("011004C0A80105") << "wait";
    // Single-register acknowledgements shorter than the request, where an
    // instrument answers so: the exchange knows the length, not the header.
    QTest::newRow("rtu 06 acknowledgement of 4 bytes")
        << Kind::Rtu << ReplyForm(form()).accept(0x06, ReplyLength::Fixed, 4) << withCrc("01060000")
        << "good 01060000";
    QTest::newRow("rtu 06 acknowledgement of 5 bytes")
        << Kind::Rtu << ReplyForm(form()).accept(0x06, ReplyLength::Fixed, 5) << withCrc("0106028220")
        << "good 0106028220";
    // A data frame in answer to a trigger: any function, a fixed length;
    // still from the unit, and never an exception.
    QTest::newRow("rtu data frame")
        << Kind::Rtu << ReplyForm().fromUnit(0x01).acceptAnyFunction(11) << withCrc("0103080000A0410000C841")
        << "good 0103080000A0410000C841";
    QTest::newRow("rtu data frame with another header")
        << Kind::Rtu << ReplyForm().fromUnit(0x01).acceptAnyFunction(7) << withCrc("010604000020C1")
        << "good 010604000020C1";
    QTest::newRow("rtu data frame, exception instead")
        << Kind::Rtu << ReplyForm().fromUnit(0x01).acceptAnyFunction(3) << withCrc("018602") << "refused";
    QTest::newRow("rtu data frame from another unit")
        << Kind::Rtu << ReplyForm().fromUnit(0x01).acceptAnyFunction(5) << withCrc("0203040000A041")
        << "refused";
    // More than one frame.
    QTest::newRow("rtu trailing byte") << Kind::Rtu << form() << withCrc("0103020A00") + hex("00") << "excess";
    QTest::newRow("rtu two frames") << Kind::Rtu << form() << withCrc("0103020A00").repeated(2) << "excess";

    // ---- Modbus TCP -------------------------------------------------------------
    QTest::newRow("tcp read") << Kind::Tcp << form() << mbap("0103020A00") << "good 0103020A00";
    QTest::newRow("tcp write echo") << Kind::Tcp << form() << mbap("011004C0A80105") << "good 011004C0A80105";
    QTest::newRow("tcp 06 acknowledgement") << Kind::Tcp << form() << mbap("0106000E0300") << "good 0106000E0300";
    QTest::newRow("tcp whole-request echo") << Kind::Tcp << form(0x01, true) << mbap("01100005000204C0A80105")
                                            << "good 01100005000204C0A80105";
    QTest::newRow("tcp header not zero") << Kind::Tcp << form() << hex("000000010005") + hex("0103020A00")
                                         << "refused";
    QTest::newRow("tcp another unit") << Kind::Tcp << form() << mbap("0203020A00") << "refused";
    QTest::newRow("tcp exception") << Kind::Tcp << form() << mbap("018302") << "refused";
    // The length field says 7 bytes follow, the byte count 8 data bytes.
    QTest::newRow("tcp length field against byte count")
        << Kind::Tcp << form() << hex("000000000007" "01030800000000") << "refused";
    QTest::newRow("tcp 06 of 7 bytes") << Kind::Tcp << form() << mbap("0106000E030000") << "refused";
    QTest::newRow("tcp body of one byte") << Kind::Tcp << form() << mbap("01") << "refused";
    QTest::newRow("tcp trailing byte") << Kind::Tcp << form() << mbap("0103020A00") + hex("00") << "excess";
    QTest::newRow("tcp two frames") << Kind::Tcp << form() << mbap("0103020A00").repeated(2) << "excess";
    // ---- Read Device Identification: the objects tell the length ----------------
    const QByteArray id3 = identification({"VESKA", "PLJ04", "V1.03"});
    const QString good3 = QStringLiteral("good ") + QString::fromLatin1(id3.toHex()).toUpper();
    QTest::newRow("rtu identification") << Kind::Rtu << identifying() << rtu.frame(id3) << good3;
    const QByteArray longRevision = identification({"VESKA", "PLJ04", QByteArray(40, 'r')});
    QTest::newRow("rtu identification, long revision")
        << Kind::Rtu << identifying() << rtu.frame(longRevision)
        << QStringLiteral("good ") + QString::fromLatin1(longRevision.toHex()).toUpper();
    const QByteArray noObjects = identification({});
    QTest::newRow("rtu identification without objects")
        << Kind::Rtu << identifying() << rtu.frame(noObjects)
        << QStringLiteral("good ") + QString::fromLatin1(noObjects.toHex()).toUpper();
    // Counted objects that have not come: waited for, never read beyond.
    QTest::newRow("rtu identification, a counted object missing")
        << Kind::Rtu << identifying() << rtu.frame(identification({"VESKA", "PLJ04"}, 3)) << "wait";
    // Lengths that add up beyond the longest Modbus frame.
    QTest::newRow("rtu identification beyond a frame")
        << Kind::Rtu << identifying()
        << rtu.frame(identification({QByteArray(120, 'v'), QByteArray(120, 'p'), QByteArray(20, 'r')}))
        << "refused";
    QTest::newRow("rtu identification, another MEI type")
        << Kind::Rtu << identifying() << rtu.frame(hex("012B0D0101000003")) << "refused";
    QTest::newRow("rtu identification crc wrong")
        << Kind::Rtu << identifying() << id3 + hex("FFFF") << "crc";
    QTest::newRow("rtu identification where none is asked")
        << Kind::Rtu << form() << rtu.frame(id3) << "refused";
    QTest::newRow("tcp identification") << Kind::Tcp << identifying() << TcpFraming().frame(id3) << good3;
    // The length field and the objects disagree.
    QTest::newRow("tcp identification, objects beyond the length field")
        << Kind::Tcp << identifying() << TcpFraming().frame(identification({"VESKA", "PLJ04"}, 3))
        << "refused";
    QTest::newRow("tcp identification, bytes after the objects")
        << Kind::Tcp << identifying() << TcpFraming().frame(id3 + hex("00")) << "refused";

    // A TCP frame on an RTU reader and the other way round.
    QTest::newRow("tcp frame to the rtu reader") << Kind::Rtu << form() << mbap("0103020A00") << "refused";
    QTest::newRow("rtu frame to the tcp reader") << Kind::Tcp << form() << withCrc("0103020A00") << "refused";
}

void TstFraming::replies()
{
    QFETCH(Kind, kind);
    QFETCH(ReplyForm, form);
    QFETCH(QByteArray, buffer);
    QFETCH(QString, verdict);
    QCOMPARE(::verdict(framing(kind), buffer, form), verdict);
}

// A frame split anywhere is only waited for until its last byte is there.
void TstFraming::everyPrefixWaits_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("rtu read") << Kind::Rtu << RtuFraming().frame(hex("0103080102030405060708"));
    QTest::newRow("rtu write echo") << Kind::Rtu << RtuFraming().frame(hex("011004C0A80105"));
    QTest::newRow("tcp read") << Kind::Tcp << TcpFraming().frame(hex("0103080102030405060708"));
    QTest::newRow("tcp 06") << Kind::Tcp << TcpFraming().frame(hex("0106000E0300"));
    const QByteArray id = identification({"VESKA", "SVD401", "2.1.07"});
    QTest::newRow("rtu identification") << Kind::Rtu << RtuFraming().frame(id);
    QTest::newRow("tcp identification") << Kind::Tcp << TcpFraming().frame(id);
}

void TstFraming::everyPrefixWaits()
{
    QFETCH(Kind, kind);
    QFETCH(QByteArray, frame);
    for (int n = 0; n < frame.size(); ++n)
        QVERIFY2(verdict(framing(kind), frame.left(n), identifying()) == QLatin1String("wait"),
                 qPrintable(QString::number(n)));
    QVERIFY(verdict(framing(kind), frame, identifying()).startsWith(QLatin1String("good ")));
}

QTEST_GUILESS_MAIN(TstFraming)
#include "tst_framing.moc"
