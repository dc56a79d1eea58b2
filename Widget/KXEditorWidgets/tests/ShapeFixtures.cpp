#include "ShapeFixtures.h"

#include "WidgetCatalogue.h"

std::unique_ptr<QWidget> loadShapeForm(const QByteArray& body)
{
    return loadCatalogueForm(body, QSize(400, 300), &WidgetCatalogue::create);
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
