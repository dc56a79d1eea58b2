/*
 * Builds shape controls from form text and drives them without a user. The value helpers produce
 * the markup that shapeProperty wraps, and loadShapeForm turns it into widgets whose signals
 * ShapeHost answers. DialogScript swaps the global dialog hooks for scripted answers while it
 * lives, and the event helpers deliver mouse and timer events synchronously.
 */
#include "ShapeFixtures.h"

#include "WidgetCatalogue.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimerEvent>

std::unique_ptr<QWidget> loadShapeForm(const QByteArray& body)
{
    return loadCatalogueForm(body, QSize(400, 300), &WidgetCatalogue::create);
}

void ShapeHost::attach(QWidget* shape)
{
    // Signatures in text are matched at run time, so a misspelt one gives a warning, not a compile
    // error. The reference arguments work because a direct connection runs the slot before the
    // emit returns.
    connect(shape, SIGNAL(isEditMode(bool&)), this, SLOT(answerEditMode(bool&)));
    connect(shape, SIGNAL(getEditorType(int&)), this, SLOT(answerEditorType(int&)));
    connect(shape, SIGNAL(grid(QPoint&)), this, SLOT(answerGrid(QPoint&)));
    connect(shape, SIGNAL(resizeEnd(QRect, QRect)), this, SLOT(takeResize(QRect, QRect)));
    connect(shape, SIGNAL(propertiesChanged(QStringList)), this, SLOT(takeChanges(QStringList)));
    connect(shape, SIGNAL(prepareProperty()), this, SLOT(takePrepare()));
}

DialogScript::DialogScript(std::function<int(QDialog*)> answer)
{
    // The hooks keep this pointer, so the script must outlive every dialog run through them. The
    // answer is copied because the constructor's parameter is gone by then.
    setPropertyDialogRunner([this, answer](QDialog* dialog) {
        ++runs;
        return answer(dialog);
    });
    setColorChooser([this](const QColor&, QWidget*) { return nextColour; });
    setFontChooser([this](bool* ok, const QFont& initial, QWidget*) {
        *ok = nextFont.has_value();
        return nextFont.value_or(initial);
    });
    setParameterChooser([this](KXEPrmAssignDialog* dialog, const QString& current) {
        // Noted before answering, so a cancelled choice is counted too.
        parameterAsks.append({dialog, current});
        return nextParameter;
    });
}

DialogScript::~DialogScript()
{
    // The installed lambdas point into this object and must be removed before it goes.
    setPropertyDialogRunner({});
    setColorChooser({});
    setFontChooser({});
    setParameterChooser({});
}

void sendShapeMouse(QWidget* w, QEvent::Type type, const QPoint& at)
{
    // Qt's buttons() is the state after the event, so the released button is no longer in it.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void fireTimer(QObject* o, int timerId)
{
    // Delivered at once without waiting; the real timer, if running, keeps its own schedule.
    QTimerEvent e(timerId);
    QCoreApplication::sendEvent(o, &e);
}

int timerInterval(QObject* o, int timerId)
{
    for (const QAbstractEventDispatcher::TimerInfo& info : QAbstractEventDispatcher::instance()->registeredTimers(o))
        if (info.timerId == timerId)
            return info.interval;
    return -1;
}

QByteArray shapeProperty(const char* name, const QByteArray& value)
{
    // The value goes in unescaped, so it must already be an element such as numberValue returns.
    return QByteArray("<property name=\"") + name + "\">" + value + "</property>";
}

QByteArray numberValue(int n)
{
    return "<number>" + QByteArray::number(n) + "</number>";
}

QByteArray pointValue(const QPoint& p)
{
    return QStringLiteral("<point><x>%1</x><y>%2</y></point>").arg(p.x()).arg(p.y()).toUtf8();
}
