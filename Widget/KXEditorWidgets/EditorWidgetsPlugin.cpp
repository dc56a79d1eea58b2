#include "EditorWidgetsPlugin.h"

#include "WidgetCatalogue.h"

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace {

// One catalogue key as a form designer sees it: its group, the shared icon,
// its default size, and no include file, tool tip or "What's this" text.
class CatalogueWidget : public QDesignerCustomWidgetInterface {
public:
    explicit CatalogueWidget(QString key) : m_key(std::move(key)) {}

    QString name() const override { return m_key; }
    QString group() const override { return QLatin1String(WidgetCatalogue::kGroup); }
    QString toolTip() const override { return {}; }
    QString whatsThis() const override { return {}; }
    QString includeFile() const override { return {}; }
    QIcon icon() const override { return WidgetCatalogue::icon(); }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return WidgetCatalogue::create(m_key, parent, nullptr); }
    QString domXml() const override
    {
        const QSize size = WidgetCatalogue::defaultSize(m_key);
        return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"><property name=\"geometry\">"
                              "<rect><x>0</x><y>0</y><width>%3</width><height>%4</height></rect>"
                              "</property></widget></ui>")
            .arg(m_key, m_key.toLower())
            .arg(size.width())
            .arg(size.height());
    }

private:
    QString m_key;
};

} // namespace

EditorWidgetsPlugin::EditorWidgetsPlugin(QObject* parent) : QObject(parent)
{
    // Only keys whose widget exists: Designer instantiates every key it is
    // offered and reports each one that builds nothing.
    const QStringList keys = WidgetCatalogue::builtKeys();
    for (const QString& key : keys)
        m_widgets.append(new CatalogueWidget(key));
}

EditorWidgetsPlugin::~EditorWidgetsPlugin()
{
    qDeleteAll(m_widgets);
}

QList<QDesignerCustomWidgetInterface*> EditorWidgetsPlugin::customWidgets() const
{
    return m_widgets;
}
