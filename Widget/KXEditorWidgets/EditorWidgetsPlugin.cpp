#include "EditorWidgetsPlugin.h"

#include "DesignerCatalogueWidget.h"
#include "WidgetCatalogue.h"

EditorWidgetsPlugin::EditorWidgetsPlugin(QObject* parent) : QObject(parent)
{
    // Only keys whose widget exists: Designer instantiates every key it is
    // offered and reports each one that builds nothing.
    const QStringList keys = WidgetCatalogue::builtKeys();
    for (const QString& key : keys)
        m_widgets.append(new DesignerCatalogueWidget(key, QLatin1String(WidgetCatalogue::kGroup),
                                                     WidgetCatalogue::icon(key), WidgetCatalogue::defaultSize(key),
                                                     &WidgetCatalogue::create));
}

EditorWidgetsPlugin::~EditorWidgetsPlugin()
{
    qDeleteAll(m_widgets);
}

QList<QDesignerCustomWidgetInterface*> EditorWidgetsPlugin::customWidgets() const
{
    return m_widgets;
}
