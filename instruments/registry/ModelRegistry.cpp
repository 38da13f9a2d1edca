#include "ModelRegistry.h"

#include "ArvelModels.h"
#include "CollectionHestra_L.h"
#include "CollectionKesmo.h"
#include "CollectionLurren.h"
#include "FenwyV1Models.h"
#include "FenwyV2Models.h"
#include "GalmorModels.h"
#include "HestraLConstants.h"
#include "HestraModels.h"
#include "JorvelModels.h"
#include "KesmoConstants.h"
#include "LurrenConstants.h"
#include "MavikModels.h"
#include "PellorModels.h"
#include "TransmitterModels.h"

#include <QSettings>

namespace {

// The default models, in the order of the default list. Which driver a
// text creates is the business of its family's rows (drivers/...); a text
// that no family's row names yet gives null.
const char *const kDefaultModels[] = {
    "Arvel", "Arvel-Plus", "Arvel-RTD", "Arvel-TC", "Arvel-NTC-32CH", "Arvel-NTC-36CH",
    "Arvel-RTD-36CH", "Arvel-12-4", "Arvel-6-2", "Brenik-Plus", "Brenik-Plus-NTC-32CH",
    "Brenik-Plus-RTD-32CH", "PellorA", "PellorB", "PellorC", "PellorD", "PellorE", "PellorF-P",
    "PellorG-P", "PellorH-P", "PellorJ", "SovikA", "SovikC", "SovikB", "SovikD", "Galmor",
    "Hestra-N", "Hestra-L", "Jorvel Plus", "Kesmo", "Fenwy-NTC-V1", "Fenwy-NTC-V1.1",
    "Fenwy-NTC-V2", "Fenwy-RTD-V1", "Fenwy-RTD-V2", "Fenwy-TC-V1", "Fenwy-TC-V2", "Fenwy-VS",
    "Fenwy-HT", "Fenwy-HT-8P", "Fenwy-PCR", "Lurren", "Mavik-NTC", "Mavik-RTD", "Dovrel-NTC",
    "Dovrel-RTD",
};

struct LegacyRow
{
    const char *model;
    bool supported;   // may stand in the supported model list
};

// Names that older releases stored, in the order the supported list knows them.
const LegacyRow kLegacyModels[] = {
    {"Arvel-NTC", true},
    {"Arvel-32CH", true},
    {"Brenik", true},
    {"Brenik-NTC-32CH", true},
    {"Brenik-RTD-32CH", true},
    {"Hestra", true},
    {"Mavik", true},
    {"Fenwy-NTC", true},     // after its alias
    {"Fenwy-RTD", true},     // after its alias
    {"Fenwy-TC", true},
    {"Dovrel", true},
    {"Jorvel", false},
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

bool isKnown(const QString &model)
{
    for (const char *row : kDefaultModels)
        if (model == QLatin1String(row))
            return true;
    for (const LegacyRow &row : kLegacyModels)
        if (model == QLatin1String(row.model))
            return true;
    return false;
}

// The driver of a model text from the rows of the families built so far.
Collection *createFromRows(const QString &model)
{
    if (Collection *c = ArvelModels::create(model))
        return c;
    if (Collection *c = FenwyV1Models::create(model))
        return c;
    if (Collection *c = GalmorModels::create(model))
        return c;
    if (Collection *c = HestraModels::create(model))
        return c;
    if (Collection *c = JorvelModels::create(model))
        return c;
    if (Collection *c = MavikModels::create(model))
        return c;
    if (Collection *c = PellorModels::create(model))
        return c;
    if (Collection *c = TransmitterModels::create(model))
        return c;
    // The text-command families of one instrument each.
    if (model == QLatin1String(HestraL::Model))
        return new CollectionHestra_L;
    if (model == QLatin1String(Kesmo::Model))
        return new CollectionKesmo;
    if (model == QLatin1String(Lurren::Model))
        return new CollectionLurren;
    return FenwyV2Models::create(model);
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
    // Only the texts of the registry's lists: a family row may not add a
    // model the pages never offer.
    return isKnown(model) ? createFromRows(model) : nullptr;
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
    for (const char *row : kDefaultModels)
        list << QString::fromUtf8(row);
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
