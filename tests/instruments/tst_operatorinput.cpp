// The strict parsers of the device settings an operator types: only the
// exact form passes, so nothing else can reach an instrument command.
#include "OperatorInput.h"

#include <QtTest>

class TstOperatorInput : public QObject
{
    Q_OBJECT
private slots:
    void moduleAddress_data();
    void moduleAddress();
    void octets_data();
    void octets();
    void port_data();
    void port();
};

void TstOperatorInput::moduleAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");   // -1: refused
    QTest::newRow("01") << "01" << 1;
    QTest::newRow("0a lower case") << "0a" << 10;
    // Exactly two hex digits in either case are accepted, and only values 1 to 247 pass, so 00 and
    // anything from F8 up are refused.
    QTest::newRow("F7 highest") << "F7" << 247;
    QTest::newRow("00 broadcast") << "00" << -1;
    QTest::newRow("F8") << "F8" << -1;
    QTest::newRow("one digit") << "1" << -1;
    QTest::newRow("three digits") << "001" << -1;
    QTest::newRow("not hex") << "0G" << -1;
    QTest::newRow("blank") << " 1" << -1;
    QTest::newRow("sign") << "+1" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstOperatorInput::moduleAddress()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // The 0x55 start value shows that a refused text leaves the output untouched.
    quint8 address = 0x55;
    QCOMPARE(OperatorInput::parseModuleAddress(text, &address), value >= 0);
    QCOMPARE(int(address), value >= 0 ? value : 0x55);
    // A null output pointer is allowed and gives the same verdict, so the parser can be used just
    // to validate.
    QCOMPARE(OperatorInput::parseModuleAddress(text, nullptr), value >= 0);
}

void TstOperatorInput::octets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("parsed");   // empty: refused
    QTest::newRow("plain") << "192.168.1.100" << "192.168.1.100";
    QTest::newRow("zeros") << "0.0.0.0" << "0.0.0.0";
    // Any octet with a leading zero is refused, even 000, so only a single 0 may start an octet.
    QTest::newRow("leading zeros") << "010.001.000.255" << "";
    QTest::newRow("octal-looking") << "127.000.000.010" << "";
    QTest::newRow("three parts") << "192.168.1" << "";
    QTest::newRow("empty part") << "192.168.1." << "";
    QTest::newRow("five parts") << "1.2.3.4.5" << "";
    QTest::newRow("256") << "192.168.1.256" << "";
    QTest::newRow("four digits") << "1.2.3.0001" << "";
    QTest::newRow("letter") << "192.168.1.a" << "";
    QTest::newRow("negative") << "255.255.-1.0" << "";
    // Trailing characters are not trimmed: a separator, a line feed or an inner blank fails the
    // whole text.
    QTest::newRow("separator") << "192.168.1.5;" << "";
    QTest::newRow("line feed") << "192.168.1.5\n" << "";
    QTest::newRow("blank") << "192.168. 1.5" << "";
}

void TstOperatorInput::octets()
{
    QFETCH(QString, text);
    QFETCH(QString, parsed);
    // The octets are only read after success, so what parseOctets writes on refusal is not checked
    // here.
    quint8 o[4] = {0, 0, 0, 0};
    const bool ok = OperatorInput::parseOctets(text, o);
    QCOMPARE(ok, !parsed.isEmpty());
    if (ok)
        QCOMPARE(QStringLiteral("%1.%2.%3.%4").arg(o[0]).arg(o[1]).arg(o[2]).arg(o[3]), parsed);
}

void TstOperatorInput::port_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");   // -1: refused
    // Ports from 1 to 65535 pass, and 0 is refused.
    QTest::newRow("502") << "502" << 502;
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("65535") << "65535" << 65535;
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("65536") << "65536" << -1;
    // A leading zero is refused even when the number would be in range, so 0502 fails just like
    // 000502.
    QTest::newRow("six digits") << "000502" << -1;
    QTest::newRow("leading zero") << "0502" << -1;
    QTest::newRow("text") << "80a" << -1;
    QTest::newRow("sign") << "+80" << -1;
    QTest::newRow("comma") << "5,02" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TstOperatorInput::port()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    // The start value 7 must survive every refused text.
    quint16 port = 7;
    QCOMPARE(OperatorInput::parsePort(text, &port), value >= 0);
    QCOMPARE(int(port), value >= 0 ? value : 7);
}

QTEST_GUILESS_MAIN(TstOperatorInput)
#include "tst_operatorinput.moc"
