/*
 * Each constructor only hands its row down the hierarchy. PellorF and PellorG go through the
 * CollectionPellorH constructor, so the row alone decides how each model reads, writes and scans.
 */
#include "PellorCollections.h"

CollectionPellorA::CollectionPellorA(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorB::CollectionPellorB(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorH::CollectionPellorH(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorF::CollectionPellorF(const ModuleModel &row) : CollectionPellorH(row) {}
CollectionPellorG::CollectionPellorG(const ModuleModel &row) : CollectionPellorH(row) {}
CollectionPellorC::CollectionPellorC(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorE::CollectionPellorE(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorD::CollectionPellorD(const ModuleModel &row) : ModuleCollection(row) {}
CollectionPellorJ::CollectionPellorJ(const ModuleModel &row) : ModuleCollection(row) {}
