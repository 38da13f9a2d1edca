/*
 * Checks how Tool converts stored keywords to their shown, translated form and back, how it finds
 * a unit's type word, how it pairs units, and its number-list helpers, using data-driven Qt tests.
 * A QTranslator subclass supplies a fixed English table. Each English row installs it only for its
 * own run and removes it afterwards, so the rows stay independent. Tool is reached only through
 * static functions, so the cases share no state except the application's installed translators.
 */
#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include "Tool.h"

// Stands in for a loaded "DAQ_en.qm": English texts in the context "QObject".
class EnglishVocabulary : public QTranslator
{
public:
    // Answers only for the context "QObject". Any other context, and any source text not in the
    // table, yields an empty QString, which Qt treats as "no translation", so the source text is
    // shown as it is. The table is a function-local static built on the first call.
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "QObject") != 0)
            return QString();
        static const QHash<QString, QString> en{
            {"二线制", "Two-wire"}, {"串口", "Serial"}, {"热电偶", "Thermocouple"},
            {"湿度", "Humidity"},   {"温度", "Temperature"}, {"其他", "Other"},
            {"快速", "Fast"}, {"热电阻", "Resistance thermometer"}};
        // The source arrives as UTF-8 bytes and is decoded before the lookup; for example "快速"
        // gives "Fast".
        return en.value(QString::fromUtf8(source));
    }
    // A plain QTranslator with nothing loaded reports itself empty; this override always reports
    // that it holds texts.
    bool isEmpty() const override { return false; }
};

// QtTest runs each private slot as a test function; a slot ending in _data fills the rows for the
// slot of the same name.
class TstToolVocabulary : public QObject
{
    Q_OBJECT
private slots:
    void keywordsBothWays_data();
    void keywordsBothWays();
    void keywordList();
    void unitType_data();
    void unitType();
    void unitPair();
    void numberLists();
};

// Each row holds the stored text and the text expected on screen. When english is false no
// translator is installed, so the shown text must equal the stored one.
void TstToolVocabulary::keywordsBothWays_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("zh two-wire") << false << "二线制" << "二线制";
    QTest::newRow("en two-wire") << true << "二线制" << "Two-wire";
    QTest::newRow("en serial") << true << "串口" << "Serial";
    // Type words shown like the keywords without being stored ones.
    QTest::newRow("en temperature type") << true << "温度" << "Temperature";
    QTest::newRow("en resistance thermometer") << true << "热电阻" << "Resistance thermometer";
    QTest::newRow("zh temperature type") << false << "温度" << "温度";
    // A keyword missing from the English table stays unchanged in both directions.
    QTest::newRow("en untranslated keyword") << true << "铂电阻" << "铂电阻";
    QTest::newRow("numeric speed") << true << "1" << "1";
    QTest::newRow("Auto") << true << "Auto" << "Auto";
    QTest::newRow("PT100") << true << "PT100" << "PT100";
    // The trailing blank is not trimmed, so this text matches no table entry and passes through
    // unchanged instead of becoming "Serial".
    QTest::newRow("keyword with blank") << true << "串口 " << "串口 ";
}

// Checks a round trip. getTrText must produce the shown text, and getStoreText must map that text
// back to the stored one, so a value survives being displayed and saved again.
void TstToolVocabulary::keywordsBothWays()
{
    QFETCH(bool, english);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    EnglishVocabulary en;
    if (english)
        QCoreApplication::installTranslator(&en);
    QCOMPARE(Tool::getTrText(stored), shown);
    QCOMPARE(Tool::getStoreText(shown), stored);
    // trStringList maps each element in the same way; the unknown "x" checks that an unmatched
    // entry keeps its place.
    QCOMPARE(Tool::trStringList({stored, QStringLiteral("x")}), (QStringList{shown, "x"}));
    if (english)
        QCoreApplication::removeTranslator(&en);
}

// The stored keyword list is pinned at 31 entries with a fixed first and last entry.
// removeDuplicates returning 0 shows that no keyword appears twice, which the two-way mapping
// needs to stay unambiguous.
void TstToolVocabulary::keywordList()
{
    QStringList k = Tool::storedKeywords();
    QCOMPARE(k.size(), 31);
    QCOMPARE(k.first(), QStringLiteral("空"));
    QCOMPARE(k.last(), QStringLiteral("四线制"));
    QCOMPARE(k.removeDuplicates(), 0);
}

// Matching is exact on code points. "kPa" with a small k, U+2126 OHM SIGN instead of Greek U+03A9,
// U+00B5 MICRO SIGN instead of Greek U+03BC, and the empty unit all fall to the fallback word.
void TstToolVocabulary::unitType_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("word");
    QTest::newRow("degC") << "\u2103" << "温度";
    QTest::newRow("degF") << "\u2109" << "温度";
    QTest::newRow("RH") << "%RH" << "湿度";
    QTest::newRow("KPa") << "KPa" << "压力";
    QTest::newRow("kPa small k") << "kPa" << "其他";
    QTest::newRow("psi") << "psi" << "压力";
    QTest::newRow("mV") << "mV" << "电压";
    QTest::newRow("kOhm greek") << "k\u03A9" << "电阻";
    QTest::newRow("ohm sign") << "\u2126" << "其他";
    QTest::newRow("micro greek") << "\u03BCA" << "电流";
    QTest::newRow("micro sign") << "\u00B5A" << "其他";
    QTest::newRow("empty") << "" << "其他";
}

void TstToolVocabulary::unitType()
{
    QFETCH(QString, unit);
    QFETCH(QString, word);
    QCOMPARE(Tool::getUnitType(unit), word);
}

void TstToolVocabulary::unitPair()
{
    // With no units the result is two empty strings; a single unit is padded with an empty second
    // entry.
    QCOMPARE(Tool::getUnitPair({}), (QStringList{"", ""}));
    QCOMPARE(Tool::getUnitPair({"℃"}), (QStringList{"℃", ""}));
    // First-use order gives %RH, ℃. %RH is not a temperature, so it moves behind, which gives ℃,
    // %RH.
    QCOMPARE(Tool::getUnitPair({"%RH", "℃", "%RH"}), (QStringList{"℃", "%RH"}));
    QCOMPARE(Tool::getUnitPair({"℉", "V"}), (QStringList{"℉", "V"}));
    QCOMPARE(Tool::getUnitPair({"a", "b", "c"}).size(), 3);
    // Distinct units in the order of first use, so every call on one project
    // gives the same pair; of two, one that is no temperature is moved back.
    QCOMPARE(Tool::getUnitPair({"V", "mV", "V"}), (QStringList{"mV", "V"}));
    // Both units are temperatures, so their first-use order stays.
    QCOMPARE(Tool::getUnitPair({"℉", "℃"}), (QStringList{"℉", "℃"}));
    QCOMPARE(Tool::getUnitPair({"℃", "℉", "℉"}), (QStringList{"℃", "℉"}));
    // With three distinct units nothing is reordered, even though ℃ comes last.
    QCOMPARE(Tool::getUnitPair({"Pa", "V", "℃", "V"}), (QStringList{"Pa", "V", "℃"}));
}

void TstToolVocabulary::numberLists()
{
    QCOMPARE(Tool::getSum({}), 0.0);
    // 1.5 + 2.25 - 1 = 2.75 is exact in binary, so comparing for equality is reliable.
    QCOMPARE(Tool::getSum({1.5, 2.25, -1}), 2.75);
    // The first argument is the number of decimals: 3 gives "1.500", and -0.0004 rounds to
    // "-0.000" with its sign kept.
    QCOMPARE(Tool::doubleToStringList(3, {1.5, -0.0004}), (QStringList{"1.500", "-0.000"}));
    QCOMPARE(Tool::doubleToStringList(10, {21.5}), QStringList{"21.5000000000"});
    // An empty text and a non-numeric text both become 0.0.
    QCOMPARE(Tool::stringToDoubleList({"1.5", "", "abc"}), (QList<double>{1.5, 0.0, 0.0}));
    // Which ports exist depends on the machine, so only the sorted order of the result is checked.
    const QStringList ports = Tool::getSerialPorts();
    QStringList sorted = ports;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(ports, sorted);
}

// Runs the tests inside a QCoreApplication without a GUI.
QTEST_GUILESS_MAIN(TstToolVocabulary)
#include "tst_tool_vocabulary.moc"
