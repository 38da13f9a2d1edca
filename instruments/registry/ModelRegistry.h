#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Collection;

// The model registry: turns the model text stored with a collector into a
// driver object, and gives the model lists the pages offer.
//
// The registry keeps the model lists (the 46 default texts in their order,
// the legacy texts); which driver a text creates is said by the rows of the
// driver families (for example drivers/modbus/ArvelModels.cpp), each of
// which names its model texts. A text that no family's row names yet gives
// null ("not available" for every caller); adding that model is adding its
// family's row.
//
// "config.ini" (working directory, INI, UTF-8) holds "/Acquisition/Mode",
// the supported model list, and "/Name/<legacy Fenwy name>", the model text
// the legacy name stands for. Every call opens and releases the file anew;
// all callers are on the GUI thread.

// A new driver object for the model text (exact, case-sensitive), owned by
// the caller; null for a text that is not in the table or whose driver is
// not available in this build. Each call creates a new object with its own
// transport thread.
Collection *CreateCollection(QString model);

// Test hook: while set, CreateCollection asks it first and a non-null
// object it returns is the new driver (owned by the caller as usual); null
// falls through to the table. An empty function removes the hook.
using CollectionFactoryHook = std::function<Collection *(const QString &model)>;
void SetCollectionFactoryHook(CollectionFactoryHook hook);

// The model text a legacy Fenwy name ("Fenwy-NTC", "Fenwy-RTD") stands for,
// from "/Name/<model>". With no entry yet, "<model>-V1" is stored and
// returned, so the first and every later use create the same driver.
QString GetModelAlias(QString model);

// The 46 default model texts, in order.
QStringList GetDefaultModelList();

// The model texts the pages offer: "/Acquisition/Mode" filtered to known
// names (the default list and the legacy names it accepts), in the stored
// order. When the stored list is empty, the default list is stored and
// returned.
QStringList GetSupportedModelList();
