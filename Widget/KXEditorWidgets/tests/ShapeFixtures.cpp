#include "ShapeFixtures.h"

#include "WidgetCatalogue.h"

#include <QBuffer>
#include <QUiLoader>

namespace {

// The plug-in's classes from its catalogue, Qt's own from QUiLoader.
class ShapeFormLoader : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        QWidget* widget = WidgetCatalogue::create(className, parent, nullptr);
        if (!widget)
            return QUiLoader::createWidget(className, parent, name);
        widget->setObjectName(name);
        return widget;
    }
};

} // namespace

std::unique_ptr<QWidget> loadShapeForm(const QByteArray& body)
{
    QBuffer form;
    form.setData("<ui version=\"4.0\"><class>Form</class><widget class=\"QWidget\" name=\"Form\">"
                 "<property name=\"geometry\"><rect><x>0</x><y>0</y><width>400</width><height>300</height></rect>"
                 "</property>"
                 + body + "</widget></ui>");
    form.open(QIODevice::ReadOnly);
    ShapeFormLoader loader;
    return std::unique_ptr<QWidget>(loader.load(&form));
}

QByteArray shapeElement(const char* className, const char* name, const QRect& g, const QByteArray& properties)
{
    return QStringLiteral("<widget class=\"%1\" name=\"%2\"><property name=\"geometry\"><rect><x>%3</x><y>%4</y>"
                          "<width>%5</width><height>%6</height></rect></property>")
               .arg(QLatin1String(className), QLatin1String(name))
               .arg(g.x())
               .arg(g.y())
               .arg(g.width())
               .arg(g.height())
               .toUtf8()
           + properties + "</widget>";
}

void ShapeHost::attach(QWidget* shape)
{
    connect(shape, SIGNAL(isEditMode(bool&)), this, SLOT(answerEditMode(bool&)));
    connect(shape, SIGNAL(getEditorType(int&)), this, SLOT(answerEditorType(int&)));
    connect(shape, SIGNAL(grid(QPoint&)), this, SLOT(answerGrid(QPoint&)));
    connect(shape, SIGNAL(resizeEnd(QRect, QRect)), this, SLOT(takeResize(QRect, QRect)));
    connect(shape, SIGNAL(propertiesChanged(QStringList)), this, SLOT(takeChanges(QStringList)));
    connect(shape, SIGNAL(prepareProperty()), this, SLOT(takePrepare()));
}

DialogScript::DialogScript(std::function<int(QDialog*)> answer)
{
    setPropertyDialogRunner([this, answer](QDialog* dialog) {
        ++runs;
        return answer(dialog);
    });
    setColorChooser([this](const QColor&, QWidget*) { return nextColour; });
}

DialogScript::~DialogScript()
{
    setPropertyDialogRunner({});
    setColorChooser({});
}
