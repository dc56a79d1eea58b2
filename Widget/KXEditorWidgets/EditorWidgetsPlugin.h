#pragma once
// The entry of the widget plug-in: a Qt Designer custom-widget collection
// that QUiLoader and Qt Designer find in the "designer" folder of a library
// path. It offers the catalogue's keys that build a widget, in catalogue
// order, each with its default size in the designer.
// Stateless: every call answers from the catalogue.

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

class EditorWidgetsPlugin : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit EditorWidgetsPlugin(QObject* parent = nullptr);
    ~EditorWidgetsPlugin() override;

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

private:
    QList<QDesignerCustomWidgetInterface*> m_widgets;
};
