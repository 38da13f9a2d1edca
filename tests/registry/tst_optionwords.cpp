// The option words of every collector driver (types, functions, wirings,
// units) survive the trip through the interface in both real translation
// files: a table cell shows Tool::getTrText of the word and is read back with
// Tool::getStoreText. A driver word that equals the translation of another
// stored keyword (the drivers' "Auto" against an English "自动" shown as
// "Auto") would come back as that keyword, and the channel dialog would then
// see a changed channel where the operator changed nothing.
#include "Collection.h"
#include "ModelRegistry.h"
#include "StoredWords.h"
#include "Tool.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

#include <memory>

class TstOptionWords : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void storedWordsAreTheVocabulary();
};

void TstOptionWords::roundTrip_data()
{
    QTest::addColumn<QString>("qm");
    QTest::newRow("English") << QStringLiteral("DAQ_en.qm");
    QTest::newRow("Chinese") << QStringLiteral("DAQ_zh.qm");
}

void TstOptionWords::roundTrip()
{
    QFETCH(QString, qm);
    QTranslator translator;
    QVERIFY2(translator.load(qEnvironmentVariable("DAQ_BINARY_DIR") + QStringLiteral("/app/") + qm),
             qPrintable(qm));
    QCoreApplication::installTranslator(&translator);

    QStringList failures;
    int models = 0;
    for (const QString &model : GetSupportedModelList()) {
        std::unique_ptr<Collection> device(CreateCollection(model));
        if (!device)
            continue;
        ++models;
        QStringList words;
        QStringList types;
        for (const QString &channel : device->GetChannelList())
            for (const QString &type : device->GetTypeList(channel.toInt()))
                if (!types.contains(type))
                    types << type;
        for (const QString &type : types) {
            words << type << device->GetRangeList(type) << device->GetWireList(type)
                  << device->GetUnitList(type);
            // The choices of the first parameter column (cold-junction modes).
            QStringList items;
            if (device->GetParameter1List(type, items))
                words << items;
        }
        words.removeDuplicates();
        for (const QString &word : words) {
            const QString shown = Tool::getTrText(word);
            const QString back = Tool::getStoreText(shown);
            if (back != word)
                failures << QStringLiteral("%1: %2 -> %3 -> %4").arg(model, word, shown, back);
        }
    }
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(models > 0);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// The drivers' constants of types, wirings, links and speeds are the stored
// keywords themselves (a word that differs in one character would be stored
// and never translated).
void TstOptionWords::storedWordsAreTheVocabulary()
{
    using namespace Words;
    const QStringList keywords = Tool::storedKeywords();
    const QList<StoredWord> vocabulary{
        Type::Thermocouple, Type::Thermistor, Type::Platinum, Type::DcVoltage, Type::AcVoltage,
        Type::Resistance, Type::Frequency, Type::Humidity, Type::Pressure, Type::DcCurrent,
        Type::AcCurrent, Type::Automatic, Wire::Two, Wire::Three, Wire::Four, Wire::Automatic,
        Link::Serial, Link::Network, Link::Bluetooth, Speed::Fast, Speed::Medium, Speed::Slow,
        Speed::Default, Speed::Standard};
    for (const StoredWord &w : vocabulary)
        QVERIFY2(keywords.contains(w), qPrintable(w.text()));
    // Compared by their characters, not by the look of them.
    QVERIFY(QStringLiteral("\u2103") == Unit::Celsius);
    QVERIFY(QStringLiteral("\u2126") != Unit::Ohm);
    QVERIFY(QStringLiteral("R(T) ") != Function::RT);
    QVERIFY(Wire::Auto == Function::Auto);
}

QTEST_GUILESS_MAIN(TstOptionWords)
#include "tst_optionwords.moc"
