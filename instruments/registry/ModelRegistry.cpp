#include "ModelRegistry.h"

#include "CollectionArvel_12NTC_4RH.h"
#include "CollectionArvel_6NTC_2Pa.h"
#include "CollectionArvel_NTC_16CH.h"
#include "CollectionArvel_NTC_32CH.h"
#include "CollectionArvel_NTC_36CH.h"
#include "CollectionArvel_RTD_16CH.h"
#include "CollectionArvel_RTD_36CH.h"
#include "CollectionArvel_TC_68CH.h"
#include "CollectionBrenik_NTC_32CH.h"
#include "CollectionBrenik_RTD_32CH.h"

#include <QSettings>

namespace {

using Factory = Collection *(*)();

template <class Driver>
Collection *make()
{
    return new Driver;
}

// A model whose driver comes with a later family (text-command collectors,
// the Modbus collectors of other makers, modules and transmitters).
constexpr Factory notBuilt = nullptr;

struct ModelRow
{
    const char *model;
    Factory create;
};

// The default models, in the order of the default list.
const ModelRow kDefaultModels[] = {
    {"Arvel", make<CollectionArvel_NTC_16CH>},
    {"Arvel-Plus", make<CollectionArvel_NTC_16CH>},
    {"Arvel-RTD", make<CollectionArvel_RTD_16CH>},
    {"Arvel-TC", make<CollectionArvel_TC_68CH>},
    {"Arvel-NTC-32CH", make<CollectionArvel_NTC_32CH>},
    {"Arvel-NTC-36CH", make<CollectionArvel_NTC_36CH>},
    {"Arvel-RTD-36CH", make<CollectionArvel_RTD_36CH>},
    {"Arvel-12-4", make<CollectionArvel_12NTC_4RH>},
    {"Arvel-6-2", make<CollectionArvel_6NTC_2Pa>},
    {"Brenik-Plus", make<CollectionArvel_NTC_16CH>},
    {"Brenik-Plus-NTC-32CH", make<CollectionBrenik_NTC_32CH>},
    {"Brenik-Plus-RTD-32CH", make<CollectionBrenik_RTD_32CH>},
    {"PellorA", notBuilt},
    {"PellorB", notBuilt},
    {"PellorC", notBuilt},
    {"PellorD", notBuilt},
    {"PellorE", notBuilt},
    {"PellorF-P", notBuilt},              // CollectionPellorF (built as CollectionPellorH)
    {"PellorG-P", notBuilt},              // CollectionPellorG (built as CollectionPellorH)
    {"PellorH-P", notBuilt},
    {"PellorJ", notBuilt},
    {"SovikA", notBuilt},                 // CollectionSovikA (built as CollectionSovikC)
    {"SovikC", notBuilt},
    {"SovikB", notBuilt},                 // CollectionSovikB (built as CollectionSovikD)
    {"SovikD", notBuilt},
    {"Galmor", notBuilt},
    {"Hestra-N", notBuilt},
    {"Hestra-L", notBuilt},
    {"Jorvel Plus", notBuilt},            // CollectionJorvel
    {"Kesmo", notBuilt},
    {"Fenwy-NTC-V1", notBuilt},
    {"Fenwy-NTC-V1.1", notBuilt},
    {"Fenwy-NTC-V2", notBuilt},
    {"Fenwy-RTD-V1", notBuilt},
    {"Fenwy-RTD-V2", notBuilt},
    {"Fenwy-TC-V1", notBuilt},
    {"Fenwy-TC-V2", notBuilt},            // CollectionFenwy_TC_V2 (built as CollectionFenwy_VS_V2)
    {"Fenwy-VS", notBuilt},
    {"Fenwy-HT", notBuilt},
    {"Fenwy-HT-8P", notBuilt},
    {"Fenwy-PCR", notBuilt},
    {"Lurren", notBuilt},
    {"Mavik-NTC", notBuilt},
    {"Mavik-RTD", notBuilt},              // CollectionMavik_RTD (built as CollectionMavik_NTC)
    {"Dovrel-NTC", notBuilt},             // CollectionDovrel_NTC (built as CollectionDovrel)
    {"Dovrel-RTD", notBuilt},             // CollectionDovrel_RTD (built as CollectionDovrel)
};

struct LegacyRow
{
    const char *model;
    Factory create;
    bool supported;   // may stand in the supported model list
};

// Names that older releases stored, in the order the supported list knows them.
const LegacyRow kLegacyModels[] = {
    {"Arvel-NTC", make<CollectionArvel_NTC_16CH>, true},
    {"Arvel-32CH", make<CollectionArvel_NTC_32CH>, true},
    {"Brenik", make<CollectionArvel_NTC_16CH>, true},
    {"Brenik-NTC-32CH", make<CollectionBrenik_NTC_32CH>, true},
    {"Brenik-RTD-32CH", make<CollectionBrenik_RTD_32CH>, true},
    {"Hestra", notBuilt, true},                  // CollectionHestra_N
    {"Mavik", notBuilt, true},                   // CollectionMavik_NTC
    {"Fenwy-NTC", notBuilt, true},               // CollectionFenwy_NTC_V2 (after its alias)
    {"Fenwy-RTD", notBuilt, true},               // CollectionFenwy_RTD_V2 (after its alias)
    {"Fenwy-TC", notBuilt, true},                // CollectionFenwy_TC_V1
    {"Dovrel", notBuilt, true},                  // CollectionDovrel_NTC
    {"Jorvel", notBuilt, false},                 // CollectionJorvel
};

// Legacy Fenwy names that "/Name/" may point at another model text.
const char *const kAliasedModels[] = {"Fenwy-NTC", "Fenwy-RTD"};

const QString kConfigFile = QStringLiteral("config.ini");
const QString kSupportedKey = QStringLiteral("Acquisition/Mode");
const QString kAliasGroup = QStringLiteral("Name/");

void openConfig(QSettings &settings)
{
    settings.setIniCodec("UTF-8");
}

Factory factoryFor(const QString &model)
{
    for (const ModelRow &row : kDefaultModels)
        if (model == QLatin1String(row.model))
            return row.create;
    for (const LegacyRow &row : kLegacyModels)
        if (model == QLatin1String(row.model))
            return row.create;
    return nullptr;
}

CollectionFactoryHook &factoryHook()
{
    static CollectionFactoryHook hook;
    return hook;
}

} // namespace

void SetCollectionFactoryHook(CollectionFactoryHook hook)
{
    factoryHook() = std::move(hook);
}

Collection *CreateCollection(QString model)
{
    if (factoryHook())
        if (Collection *injected = factoryHook()(model))
            return injected;
    for (const char *aliased : kAliasedModels)
        if (model == QLatin1String(aliased)) {
            model = GetModelAlias(model);
            break;
        }
    const Factory create = factoryFor(model);
    return create ? create() : nullptr;
}

QString GetModelAlias(QString model)
{
    QSettings settings(kConfigFile, QSettings::IniFormat);
    openConfig(settings);
    const QString key = kAliasGroup + model;
    const QString stored = settings.value(key).toString();
    if (!stored.isEmpty())
        return stored;
    // The first use already takes the name it stores, so that the first and
    // every later use of a legacy name create the same driver.
    const QString alias = model + QStringLiteral("-V1");
    settings.setValue(key, alias);
    return alias;
}

QStringList GetDefaultModelList()
{
    QStringList list;
    for (const ModelRow &row : kDefaultModels)
        list << QString::fromUtf8(row.model);
    return list;
}

QStringList GetSupportedModelList()
{
    const QStringList defaults = GetDefaultModelList();
    QStringList known = defaults;
    for (const LegacyRow &row : kLegacyModels)
        if (row.supported)
            known << QString::fromUtf8(row.model);

    QSettings settings(kConfigFile, QSettings::IniFormat);
    openConfig(settings);
    const QStringList stored = settings.value(kSupportedKey).toStringList();
    bool empty = true;
    for (const QString &s : stored)
        if (!s.isEmpty())
            empty = false;
    if (empty) {
        settings.setValue(kSupportedKey, defaults);
        return defaults;
    }
    QStringList supported;
    for (const QString &s : stored)
        if (known.contains(s))
            supported << s;
    return supported;
}
