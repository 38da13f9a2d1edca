// Hex conversions and CRC-16/MODBUS of the collector frames.
#include "Collection.h"

#include <QtTest>
#include <cmath>
#include <cstring>
#include <limits>

// QtTest runs each slot that has a matching _data slot once per row added there, fetching that
// row's columns by name with QFETCH.
class TstHexCrc : public QObject
{
    Q_OBJECT
private slots:
    void crc_data();
    void crc();
    void crcBytes();
    void doubleToHex_data();
    void doubleToHex();
    void floatToHex();
    void hexToDouble_data();
    void hexToDouble();
    void hexToFloat_data();
    void hexToFloat();
    void roundTripKeepsBitPatterns();
    void hexToULongLong();
};

void TstHexCrc::crc_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("crc");
    QTest::newRow("read one register") << "010300000001" << "840A";
    // Blanks between byte pairs must be skipped, so this row expects the same CRC as the packed
    // frame above.
    QTest::newRow("blanks between pairs") << "01 03 00 00 00 01" << "840A";
    // The expected value is computed from the upper-case frame rather than written out, so the row
    // checks only that digit case does not change the CRC.
    QTest::newRow("lower-case digits") << "0103000a0001" << Collection::GetCRC16("0103000A0001");
    // With no bytes to process, the result is the untouched starting register 0xFFFF.
    QTest::newRow("empty") << "" << "FFFF";
    // The standard check input "123456789" gives 0x4B37, low byte first.
    QTest::newRow("check input") << QString::fromLatin1(QByteArray("123456789").toHex()) << "374B";
    QTest::newRow("probe unit 01") << "010300010001" << "D5CA";
}

void TstHexCrc::crc()
{
    QFETCH(QString, frame);
    QFETCH(QString, crc);
    // The comparison is between strings, so GetCRC16 must return upper-case digits, low byte
    // first, to match these rows.
    QCOMPARE(Collection::GetCRC16(frame), crc);
}

void TstHexCrc::crcBytes()
{
    // The byte form takes raw bytes and returns the two CRC bytes in the same low-first order as
    // the text form.
    QCOMPARE(Collection::GetCRC16Bytes(QByteArray::fromHex("010300000001")), QByteArray::fromHex("840A"));
    QCOMPARE(Collection::GetCRC16Bytes(QByteArray()), QByteArray::fromHex("FFFF"));
}

void TstHexCrc::doubleToHex_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("hex");
    // IEEE 754 gives 1.0 the bits 0x3FF0000000000000; little-endian order writes the zero bytes
    // first and 3f last, in lower-case digits.
    QTest::newRow("1.0") << 1.0 << "000000000000f03f";
    // -2.5 is 0xC004000000000000, so reversed it ends in 04c0.
    QTest::newRow("-2.5") << -2.5 << "00000000000004c0";
    QTest::newRow("0") << 0.0 << "0000000000000000";
}

void TstHexCrc::doubleToHex()
{
    QFETCH(double, value);
    QFETCH(QString, hex);
    QCOMPARE(Collection::DoubleToHexLE(value), hex);
}

void TstHexCrc::floatToHex()
{
    // 1.0f is 0x3F800000 and 25.5f is 0x41CC0000, each written lowest byte first.
    QCOMPARE(Collection::FloatToHexLE(1.0f), QString("0000803f"));
    QCOMPARE(Collection::FloatToHexLE(25.5f), QString("0000cc41"));
}

void TstHexCrc::hexToDouble_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<double>("value");
    // Blanks and either digit case are accepted, and anything after the sixteenth digit is
    // ignored; too few digits or a non-hex digit make the whole result 0.0.
    QTest::newRow("blanks") << "00 00 00 00 00 00 F0 3F" << 1.0;
    QTest::newRow("upper case") << "00000000000004C0" << -2.5;
    QTest::newRow("extra characters ignored") << "000000000000f03fFFFF" << 1.0;
    QTest::newRow("15 digits") << "000000000000f03" << 0.0;
    QTest::newRow("not hex") << "00000000000zf03f" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TstHexCrc::hexToDouble()
{
    QFETCH(QString, hex);
    QFETCH(double, value);
    QCOMPARE(Collection::HexLEToDouble(hex), value);
}

void TstHexCrc::hexToFloat_data()
{
    QTest::addColumn<QString>("hex");
    QTest::addColumn<float>("value");
    QTest::newRow("lower") << "0000803f" << 1.0f;
    QTest::newRow("upper") << "0000803F" << 1.0f;
    QTest::newRow("eighth not hex") << "0000803g" << 0.0f;
    QTest::newRow("7 digits") << "0000803" << 0.0f;
    QTest::newRow("sign is not a digit") << "+000803f" << 0.0f;
}

void TstHexCrc::hexToFloat()
{
    QFETCH(QString, hex);
    QFETCH(float, value);
    QCOMPARE(Collection::HexLEToFloat(hex), value);
}

void TstHexCrc::roundTripKeepsBitPatterns()
{
    // Negative zero, the infinities, NaN and the smallest denormal test exact bit patterns, so the
    // check uses memcmp: == would count -0.0 equal to 0.0 and NaN unequal to itself.
    const double doubles[] = {-0.0, std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::denorm_min(), 1.234567890123e-3, -1e300};
    for (double v : doubles) {
        const double back = Collection::HexLEToDouble(Collection::DoubleToHexLE(v));
        QVERIFY(std::memcmp(&v, &back, sizeof v) == 0);
    }
    const float floats[] = {-0.0f, std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 3.4e38f, 1e-40f};
    for (float v : floats) {
        const float back = Collection::HexLEToFloat(Collection::FloatToHexLE(v));
        QVERIFY(std::memcmp(&v, &back, sizeof v) == 0);
    }
}

void TstHexCrc::hexToULongLong()
{
    // The first byte pair becomes the lowest byte, so 01 ends up in the low eight bits; fourteen
    // digits give 0, and blanks are skipped.
    QCOMPARE(Collection::HexLEToULongLong("0102030405060708"), Q_UINT64_C(0x0807060504030201));
    QCOMPARE(Collection::HexLEToULongLong("01020304050607"), Q_UINT64_C(0));
    QCOMPARE(Collection::HexLEToULongLong("01 02 03 04 05 06 07 08"), Q_UINT64_C(0x0807060504030201));
}

QTEST_GUILESS_MAIN(TstHexCrc)
#include "tst_hexcrc.moc"
