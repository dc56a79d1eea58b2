#pragma once
// The entry of the graph plug-in: a second Qt Designer custom-widget
// collection beside the widget plug-in, which QUiLoader and Qt Designer find
// in the "designer" folder of a library path. It offers the graph keys that
// build a widget, in catalogue order. Stateless: every call answers from the
// catalogue.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

class EditorGraphsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit EditorGraphsPlugin(QObject* parent = nullptr);
    ~EditorGraphsPlugin() override;

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

private:
    QList<QDesignerCustomWidgetInterface*> m_widgets;
};
