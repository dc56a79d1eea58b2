#include "EditorGraphsPlugin.h"

#include "DesignerCatalogueWidget.h"
#include "GraphCatalogue.h"

EditorGraphsPlugin::EditorGraphsPlugin(QObject* parent) : QObject(parent)
{
    // Only keys whose graph exists: Designer instantiates every key it is
    // offered and reports each one that builds nothing.
    for (const QString& key : GraphCatalogue::builtKeys())
        m_widgets.append(new DesignerCatalogueWidget(key, QLatin1String(GraphCatalogue::kGroup),
                                                     GraphCatalogue::icon(key), GraphCatalogue::defaultSize(key),
                                                     &GraphCatalogue::create));
}

EditorGraphsPlugin::~EditorGraphsPlugin()
{
    qDeleteAll(m_widgets);
}

QList<QDesignerCustomWidgetInterface*> EditorGraphsPlugin::customWidgets() const
{
    return m_widgets;
}
