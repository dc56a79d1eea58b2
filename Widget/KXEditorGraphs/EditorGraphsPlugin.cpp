#include "EditorGraphsPlugin.h"

#include "GraphCatalogue.h"

#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

namespace {

// One graph key as a form designer sees it: its group, the shared icon, no
// include file, tool tip or "What's this" text, never a container. A graph
// takes the size of its picture, which is where Designer places it.
class GraphWidget : public QDesignerCustomWidgetInterface {
public:
    explicit GraphWidget(QString key) : m_key(std::move(key)) {}

    QString name() const override { return m_key; }
    QString group() const override { return QLatin1String(GraphCatalogue::kGroup); }
    QString toolTip() const override { return {}; }
    QString whatsThis() const override { return {}; }
    QString includeFile() const override { return {}; }
    QIcon icon() const override { return GraphCatalogue::icon(); }
    bool isContainer() const override { return false; }
    QWidget* createWidget(QWidget* parent) override { return GraphCatalogue::create(m_key, parent, nullptr); }
    QString domXml() const override
    {
        QWidget probe;
        std::unique_ptr<QWidget> graph(GraphCatalogue::create(m_key, &probe, nullptr));
        const QSize size = graph ? graph->size() : QSize(100, 100);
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

EditorGraphsPlugin::EditorGraphsPlugin(QObject* parent) : QObject(parent)
{
    // Only keys whose graph exists: Designer instantiates every key it is
    // offered and reports each one that builds nothing.
    for (const QString& key : GraphCatalogue::builtKeys())
        m_widgets.append(new GraphWidget(key));
}

EditorGraphsPlugin::~EditorGraphsPlugin()
{
    qDeleteAll(m_widgets);
}

QList<QDesignerCustomWidgetInterface*> EditorGraphsPlugin::customWidgets() const
{
    return m_widgets;
}
