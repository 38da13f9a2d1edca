// The model registry: every model text (default and legacy) against the
// driver it creates, the two model lists and the legacy aliases in
// "config.ini". Runs in its own scratch working directory.
#include "ArvelCollection.h"
#include "CollectionFenwy_All_V1.h"
#include "CollectionGalmor.h"
#include "CollectionJorvel.h"
#include "HestraModels.h"
#include "MavikModels.h"
#include "Collection.h"
#include "CollectionFenwy_V2.h"
#include "ModelRegistry.h"
#include "PellorModels.h"
#include "TransmitterModels.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {
const QString kConfig = QStringLiteral("config.ini");

QVariant configValue(const QString &key)
{
    QSettings s(kConfig, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    return s.value(key);
}

void setConfigValue(const QString &key, const QVariant &value)
{
    QSettings s(kConfig, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    s.setValue(key, value);
}
} // namespace

class TstModelRegistry : public QObject
{
    Q_OBJECT
private slots:
    void init() { QFile::remove(kConfig); }
    void cleanupTestCase() { QFile::remove(kConfig); }

    void everyModelText_data();
    void everyModelText();
    void eachCallCreatesItsOwnObject();
    void everyRowTextCreatesTheRowsDriver();
    void fenwyV2ModelsByType_data();
    void fenwyV2ModelsByType();
    void defaultList();
    void supportedListDefaultsAndIsStored_data();
    void supportedListDefaultsAndIsStored();
    void supportedListFiltersStoredNames();
    void legacyFenwyAliasIsStableFromTheFirstCall_data();
    void legacyFenwyAliasIsStableFromTheFirstCall();
    void storedAliasIsUsed();
};

void TstModelRegistry::everyModelText_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("driver");   // empty: not available (null)
    QTest::addColumn<int>("channels");
    // The class whose behaviour it has, where it shares its meta-object
    // (translation context) with its family's layer.
    QTest::addColumn<QString>("behaviour");

    struct Row { const char *model; const char *driver; int channels; const char *behaviour = ""; };
    const Row rows[] = {
        // The default list.
        {"Arvel", "CollectionArvel_NTC_16CH", 16},
        {"Arvel-Plus", "CollectionArvel_NTC_16CH", 16},
        {"Arvel-RTD", "CollectionArvel_RTD_16CH", 16},
        {"Arvel-TC", "CollectionArvel_TC_68CH", 68},
        {"Arvel-NTC-32CH", "CollectionArvel_NTC_32CH", 32},
        {"Arvel-NTC-36CH", "CollectionArvel_NTC_36CH", 36},
        {"Arvel-RTD-36CH", "CollectionArvel_RTD_36CH", 36},
        {"Arvel-12-4", "CollectionArvel_12NTC_4RH", 16},
        {"Arvel-6-2", "CollectionArvel_6NTC_2Pa", 8},
        {"Brenik-Plus", "CollectionArvel_NTC_16CH", 16},
        {"Brenik-Plus-NTC-32CH", "CollectionBrenik_NTC_32CH", 32},
        {"Brenik-Plus-RTD-32CH", "CollectionBrenik_RTD_32CH", 32},
        {"PellorA", "CollectionPellorA", 4},
        {"PellorB", "CollectionPellorB", 4},
        {"PellorC", "CollectionPellorC", 8},
        {"PellorD", "CollectionPellorD", 8},
        {"PellorE", "CollectionPellorE", 8},
        {"PellorF-P", "CollectionPellorF", 2},
        {"PellorG-P", "CollectionPellorG", 4},
        {"PellorH-P", "CollectionPellorH", 8},
        {"Galmor", "CollectionGalmor", 26},
        {"Fenwy-NTC-V1", "CollectionFenwy_All_V1", 16, "CollectionFenwy_NTC_V1"},
        {"Fenwy-NTC-V1.1", "CollectionFenwy_All_V1", 16, "CollectionFenwy_NTC_V1_1"},
        {"Fenwy-RTD-V1", "CollectionFenwy_All_V1", 16, "CollectionFenwy_RTD_V1"},
        {"Fenwy-TC-V1", "CollectionFenwy_All_V1", 16, "CollectionFenwy_TC_V1"},
        {"Fenwy-PCR", "CollectionFenwy_All_V1", 16, "CollectionFenwy_PCR_V1"},
        // Every board position before Open learns which are filled.
        {"Hestra-N", "CollectionHestra_N", 96},
        {"Jorvel Plus", "CollectionJorvel", 2},
        {"Mavik-NTC", "CollectionMavik_NTC", 21},
        {"Mavik-RTD", "CollectionMavik_RTD", 21},
        {"PellorJ", "CollectionPellorJ", 4},
        {"SovikA", "CollectionSovikA", 1},
        {"SovikC", "CollectionSovikC", 4},
        {"SovikB", "CollectionSovikB", 1},
        {"SovikD", "CollectionSovikD", 4},
        {"Dovrel-NTC", "CollectionDovrel_NTC", 1},
        {"Dovrel-RTD", "CollectionDovrel_RTD", 1},
        // The Fenwy V2 models share their core's meta-object (their types:
        // fenwyV2ModelsByType).
        {"Fenwy-NTC-V2", "CollectionFenwy_All_V2", 8}, {"Fenwy-RTD-V2", "CollectionFenwy_All_V2", 8},
        {"Fenwy-TC-V2", "CollectionFenwy_All_V2", 69}, {"Fenwy-VS", "CollectionFenwy_All_V2", 69},
        {"Fenwy-HT", "CollectionFenwy_All_V2", 19}, {"Fenwy-HT-8P", "CollectionFenwy_All_V2", 16},
        // The text-command instruments of one model each; the card cage counts
        // twelve thermistor boards until it has been opened.
        {"Hestra-L", "CollectionHestra_L", 96}, {"Kesmo", "CollectionKesmo", 4},
        {"Lurren", "CollectionLurren", 21},
        // Names older releases stored.
        {"Arvel-NTC", "CollectionArvel_NTC_16CH", 16},
        {"Arvel-32CH", "CollectionArvel_NTC_32CH", 32},
        {"Brenik", "CollectionArvel_NTC_16CH", 16},   // not a Brenik driver
        {"Brenik-NTC-32CH", "CollectionBrenik_NTC_32CH", 32},
        {"Brenik-RTD-32CH", "CollectionBrenik_RTD_32CH", 32},
        {"Jorvel", "CollectionJorvel", 2},   // not offered, still created
        {"Mavik", "CollectionMavik_NTC", 21},
        {"Hestra", "CollectionHestra_N", 96},
        {"Dovrel", "CollectionDovrel_NTC", 1},
        // Through the alias "-V1" that their first use stores.
        {"Fenwy-NTC", "CollectionFenwy_All_V1", 16, "CollectionFenwy_NTC_V1"},
        {"Fenwy-RTD", "CollectionFenwy_All_V1", 16, "CollectionFenwy_RTD_V1"},
        {"Fenwy-TC", "CollectionFenwy_All_V1", 16, "CollectionFenwy_TC_V1"},
        // Texts that are not in the table.
        {"arvel", "", 0}, {"Arvel ", "", 0}, {" Arvel", "", 0}, {"ARVEL-TC", "", 0},
        {"", "", 0}, {"Unknown", "", 0},
    };
    for (const Row &r : rows)
        QTest::newRow(r.model[0] ? r.model : "(empty)")
            << QString::fromUtf8(r.model) << QString::fromLatin1(r.driver) << r.channels
            << QString::fromLatin1(r.behaviour);
}

namespace {
// The class of a driver without a meta-object of its own.
QString behaviourOf(Collection *c)
{
    if (dynamic_cast<CollectionFenwy_NTC_V1 *>(c))
        return QStringLiteral("CollectionFenwy_NTC_V1");
    if (dynamic_cast<CollectionFenwy_NTC_V1_1 *>(c))
        return QStringLiteral("CollectionFenwy_NTC_V1_1");
    if (dynamic_cast<CollectionFenwy_RTD_V1 *>(c))
        return QStringLiteral("CollectionFenwy_RTD_V1");
    if (dynamic_cast<CollectionFenwy_TC_V1 *>(c))
        return QStringLiteral("CollectionFenwy_TC_V1");
    if (dynamic_cast<CollectionFenwy_PCR_V1 *>(c))
        return QStringLiteral("CollectionFenwy_PCR_V1");
    return QString();
}
} // namespace

void TstModelRegistry::everyModelText()
{
    QFETCH(QString, model);
    QFETCH(QString, driver);
    QFETCH(int, channels);
    QFETCH(QString, behaviour);
    std::unique_ptr<Collection> c(CreateCollection(model));
    if (driver.isEmpty()) {
        QVERIFY(!c);
        return;
    }
    QVERIFY(c);
    QCOMPARE(QString::fromLatin1(c->metaObject()->className()), driver);
    if (!behaviour.isEmpty())
        QCOMPARE(behaviourOf(c.get()), behaviour);
    QCOMPARE(c->GetChannelCount(), channels);
    QVERIFY(!c->IsOpen());   // creating sends nothing and opens nothing
}

void TstModelRegistry::eachCallCreatesItsOwnObject()
{
    std::unique_ptr<Collection> a(CreateCollection("Arvel-TC"));
    std::unique_ptr<Collection> b(CreateCollection("Arvel-TC"));
    QVERIFY(a && b);
    QVERIFY(a.get() != b.get());
}

// A text a family row names but the registry's lists do not would never be
// offered; every row text creates a driver working from that very row.
void TstModelRegistry::everyRowTextCreatesTheRowsDriver()
{
    QList<const ArvelModel *> rows;
    for (const ArvelModel &row : ArvelModels::rows())
        rows << &row;
    for (const ModuleModel &row : PellorModels::rows())
        rows << &row;
    for (const ArvelModel &row : HestraModels::rows())
        rows << &row;
    for (const ArvelModel &row : MavikModels::rows())
        rows << &row;
    for (const ModuleModel &row : TransmitterModels::rows())
        rows << &row;
    for (const ArvelModel *row : qAsConst(rows)) {
        for (const QString &model : row->models) {
            std::unique_ptr<Collection> c(CreateCollection(model));
            auto *driver = qobject_cast<ArvelCollection *>(c.get());
            QVERIFY2(driver, qPrintable(model));
            QVERIFY2(&driver->getModel() == row, qPrintable(model));
        }
    }
    for (const FenwyV1Model &row : FenwyV1Models::rows()) {
        for (const QString &model : row.models) {
            std::unique_ptr<Collection> c(CreateCollection(model));
            auto *driver = qobject_cast<CollectionFenwy_All_V1 *>(c.get());
            QVERIFY2(driver, qPrintable(model));
            QVERIFY2(&driver->getModel() == &row, qPrintable(model));
        }
    }
    for (const JorvelModel &row : JorvelModels::rows()) {
        for (const QString &model : row.models) {
            std::unique_ptr<Collection> c(CreateCollection(model));
            auto *driver = qobject_cast<CollectionJorvel *>(c.get());
            QVERIFY2(driver, qPrintable(model));
            QVERIFY2(&driver->getProfile() == &row, qPrintable(model));
        }
    }
    for (const GalmorModel &row : GalmorModels::rows()) {
        for (const QString &model : row.models) {
            std::unique_ptr<Collection> c(CreateCollection(model));
            auto *driver = qobject_cast<CollectionGalmor *>(c.get());
            QVERIFY2(driver, qPrintable(model));
            QVERIFY2(&driver->getProfile() == &row, qPrintable(model));
        }
    }
}

void TstModelRegistry::fenwyV2ModelsByType_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("alias");   // "/Name/<model>" in config.ini; empty: none
    QTest::addColumn<QString>("type");    // empty: null
    const char *const rows[][3] = {
        {"Fenwy-NTC-V2", "", "CollectionFenwy_NTC_V2"},
        {"Fenwy-RTD-V2", "", "CollectionFenwy_RTD_V2"},
        {"Fenwy-VS", "", "CollectionFenwy_VS_V2"},
        {"Fenwy-TC-V2", "", "CollectionFenwy_TC_V2"},
        {"Fenwy-HT", "", "CollectionFenwy_HT_V2"},
        {"Fenwy-HT-8P", "", "CollectionFenwy_HT_8CH_V2"},
        // A legacy name reaches the V2 driver when config.ini names the
        // legacy text itself ...
        {"Fenwy-NTC", "Fenwy-NTC", "CollectionFenwy_NTC_V2"},
        {"Fenwy-RTD", "Fenwy-RTD", "CollectionFenwy_RTD_V2"},
        // ... or the V2 text; by default it stands for the V1 collector.
        {"Fenwy-NTC", "Fenwy-NTC-V2", "CollectionFenwy_NTC_V2"},
        {"Fenwy-NTC", "", "CollectionFenwy_All_V1"},
        {"Fenwy-RTD", "", "CollectionFenwy_All_V1"},
    };
    for (const auto &r : rows)
        QTest::addRow("%s -> %s", r[0], r[1][0] ? r[1] : "(no entry)")
            << QString::fromLatin1(r[0]) << QString::fromLatin1(r[1]) << QString::fromLatin1(r[2]);
}

void TstModelRegistry::fenwyV2ModelsByType()
{
    QFETCH(QString, model);
    QFETCH(QString, alias);
    QFETCH(QString, type);
    if (!alias.isEmpty())
        setConfigValue("Name/" + model, alias);
    std::unique_ptr<Collection> c(CreateCollection(model));
    if (type.isEmpty()) {
        QVERIFY(!c);
        return;
    }
    QVERIFY(c);
    if (type == QLatin1String("CollectionFenwy_All_V1")) {
        QVERIFY(dynamic_cast<CollectionFenwy_All_V1 *>(c.get()));
        QCOMPARE(configValue("Name/" + model).toString(), model + "-V1");
        return;
    }
    const QHash<QString, bool> is{
        {"CollectionFenwy_NTC_V2", bool(dynamic_cast<CollectionFenwy_NTC_V2 *>(c.get()))},
        {"CollectionFenwy_RTD_V2", bool(dynamic_cast<CollectionFenwy_RTD_V2 *>(c.get()))},
        {"CollectionFenwy_VS_V2", bool(dynamic_cast<CollectionFenwy_VS_V2 *>(c.get()))},
        {"CollectionFenwy_TC_V2", bool(dynamic_cast<CollectionFenwy_TC_V2 *>(c.get()))},
        {"CollectionFenwy_HT_V2", bool(dynamic_cast<CollectionFenwy_HT_V2 *>(c.get()))},
        {"CollectionFenwy_HT_8CH_V2", bool(dynamic_cast<CollectionFenwy_HT_8CH_V2 *>(c.get()))},
    };
    for (auto it = is.begin(); it != is.end(); ++it) {
        // The TC scanner is a VS scanner with its own tag.
        const bool expected = it.key() == type
            || (type == QLatin1String("CollectionFenwy_TC_V2") && it.key() == QLatin1String("CollectionFenwy_VS_V2"));
        QVERIFY2(it.value() == expected, qPrintable(it.key()));
    }
    QCOMPARE(QString(c->metaObject()->className()), QString("CollectionFenwy_All_V2"));
    const auto *v2 = dynamic_cast<CollectionFenwy_All_V2 *>(c.get());
    QVERIFY(v2->getModel().models.contains(alias.isEmpty() ? model : alias));
}

void TstModelRegistry::defaultList()
{
    QStringList list = GetDefaultModelList();
    QCOMPARE(list.size(), 46);
    QCOMPARE(list.first(), QString("Arvel"));
    QCOMPARE(list.at(7), QString("Arvel-12-4"));
    QCOMPARE(list.at(28), QString("Jorvel Plus"));
    QCOMPARE(list.last(), QString("Dovrel-RTD"));
    QCOMPARE(list.removeDuplicates(), 0);
    // The default list is fixed: it neither reads nor writes the file.
    QVERIFY(!QFile::exists(kConfig));
}

void TstModelRegistry::supportedListDefaultsAndIsStored_data()
{
    QTest::addColumn<bool>("writeKey");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("no file") << false << QVariant();
    QTest::newRow("empty value") << true << QVariant(QString());
    QTest::newRow("empty list") << true << QVariant(QStringList());
}

void TstModelRegistry::supportedListDefaultsAndIsStored()
{
    QFETCH(bool, writeKey);
    QFETCH(QVariant, stored);
    if (writeKey)
        setConfigValue("Acquisition/Mode", stored);
    QCOMPARE(GetSupportedModelList(), GetDefaultModelList());
    QCOMPARE(configValue("Acquisition/Mode").toStringList(), GetDefaultModelList());
    // Read back from the file on the next call, unchanged.
    QCOMPARE(GetSupportedModelList(), GetDefaultModelList());
}

void TstModelRegistry::supportedListFiltersStoredNames()
{
    // "Jorvel" is created but not offered; unknown texts are dropped; order
    // and duplicates stay as stored; nothing is written back.
    setConfigValue("Acquisition/Mode",
                   QStringList{"Kesmo", "Hestra", "Jorvel", "no such model", "Arvel-6-2", "Kesmo"});
    QFile file(kConfig);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    QCOMPARE(GetSupportedModelList(), QStringList({"Kesmo", "Hestra", "Arvel-6-2", "Kesmo"}));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    file.close();

    setConfigValue("Acquisition/Mode", QStringList{"Jorvel", "arvel"});
    QCOMPARE(GetSupportedModelList(), QStringList());
}

void TstModelRegistry::legacyFenwyAliasIsStableFromTheFirstCall_data()
{
    QTest::addColumn<QString>("legacy");
    QTest::newRow("Fenwy-NTC") << QStringLiteral("Fenwy-NTC");
    QTest::newRow("Fenwy-RTD") << QStringLiteral("Fenwy-RTD");
}

void TstModelRegistry::legacyFenwyAliasIsStableFromTheFirstCall()
{
    QFETCH(QString, legacy);
    const QString v1 = legacy + "-V1";
    // First use with no entry: the alias is stored and already used.
    QCOMPARE(GetModelAlias(legacy), v1);
    QCOMPARE(configValue("Name/" + legacy).toString(), v1);
    QCOMPARE(GetModelAlias(legacy), v1);

    // Through CreateCollection: the first and every later call create the
    // same driver as the stored alias does.
    QFile::remove(kConfig);
    std::unique_ptr<Collection> first(CreateCollection(legacy));
    QCOMPARE(configValue("Name/" + legacy).toString(), v1);
    std::unique_ptr<Collection> later(CreateCollection(legacy));
    std::unique_ptr<Collection> direct(CreateCollection(v1));
    QVERIFY(first && later && direct);
    QCOMPARE(behaviourOf(first.get()), behaviourOf(direct.get()));
    QCOMPARE(behaviourOf(later.get()), behaviourOf(direct.get()));
}

void TstModelRegistry::storedAliasIsUsed()
{
    // The stored text may be any model text, for example one of another family.
    setConfigValue("Name/Fenwy-NTC", "Arvel-6-2");
    QCOMPARE(GetModelAlias("Fenwy-NTC"), QString("Arvel-6-2"));
    std::unique_ptr<Collection> c(CreateCollection("Fenwy-NTC"));
    QVERIFY(c);
    QCOMPARE(QString(c->metaObject()->className()), QString("CollectionArvel_6NTC_2Pa"));
    // Only the two Fenwy legacy names are aliased.
    setConfigValue("Name/Arvel-NTC", "Arvel-6-2");
    c.reset(CreateCollection("Arvel-NTC"));
    QCOMPARE(QString(c->metaObject()->className()), QString("CollectionArvel_NTC_16CH"));
}

QTEST_GUILESS_MAIN(TstModelRegistry)
#include "tst_modelregistry.moc"
