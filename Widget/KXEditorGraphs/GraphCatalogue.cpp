/*
 * Binds one table of graph classes, with their factories and sizes, to the shared CatalogueTable
 * functions. Each function passes the same table on, so keys, sizes, icons and construction cannot
 * disagree about its contents. EditorGraphsPlugin builds its Designer entries from these
 * functions, and a new graph needs its header and a row here.
 */
#include "GraphCatalogue.h"

#include "CatalogueTable.h"
#include "DynamicsGraph.h"
#include "LevelGraph.h"
#include "PEQGraph.h"
#include "PEQPhaseGraph.h"
#include "PhaseGraph.h"

namespace {

using CatalogueTable::make;

// In catalogue order; a graph's size is its background picture's.
constexpr CatalogueTable::Entry kCatalogue[] = {
    {"KXEDynamicsGraph", &make<KXEDynamicsGraph>, 131, 122}, {"KXEPEQGraph", &make<KXEPEQGraph>, 664, 102},
    {"KXELevelGraph", &make<KXELevelGraph>, 664, 146},       {"KXEPhaseGraph", &make<KXEPhaseGraph>, 670, 102},
    {"KXEPEQPhaseGraph", &make<KXEPEQPhaseGraph>, 670, 102},
};

} // namespace

QStringList GraphCatalogue::keys()
{
    return CatalogueTable::keys(kCatalogue);
}

QStringList GraphCatalogue::builtKeys()
{
    return CatalogueTable::builtKeys(kCatalogue);
}

QSize GraphCatalogue::defaultSize(const QString& key)
{
    return CatalogueTable::defaultSize(kCatalogue, key);
}

QWidget* GraphCatalogue::create(const QString& key, QWidget* parent, const char* name)
{
    return CatalogueTable::create(kCatalogue, key, parent, name);
}

QIcon GraphCatalogue::icon(const QString& key)
{
    return CatalogueTable::icon(kCatalogue, key);
}
