// The window in edit mode: its undo history and what records into it, the
// selection's delete, cut, copy and paste, the edit-mode keys, new controls
// from the tool palette, the grid, the image folder and the tool palette
// that follows the window.

#include "WidgetMng.h"

#include "FormBackground.h"

#include "BackgroundEffect.h"
#include "Command.h"
#include "FormSelection.h"
#include "CommandHistory.h"
#include "DialogFlags.h"
#include "GuardedRun.h"
#include "KXEditorMngCore.h"
#include "MetaDataBase.h"
#include "PropertyTables.h"
#include "ToolPalette.h"
#include "ToolPaletteDrag.h"
#include "UiWriter.h"
#include "WidgetFactory.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include <algorithm>
#include <vector>

namespace {

constexpr int kCommandSteps = 100;
constexpr int kPictureTool = 28;
// Where a control placed without a position goes.
const QPoint kUnplacedPosition(10, 40);

struct ToolProperty {
    const char* name;
    QVariant value;
};

// A tool's control: its class, its size (invalid: the class's own) and the
// properties it starts with, set in this order before it is set up, so that
// the per-class defaults see them.
struct ToolControl {
    int tool;
    const char* className;
    QSize size;
    std::vector<ToolProperty> properties;
};

const ToolControl* toolControl(int tool)
{
    static const QColor grey(102, 102, 102);
    static const std::vector<ToolControl> controls = {
        {24, "KXEDragColorLine", QSize(120, 120), {}},
        {25, "KXEColorBox", QSize(50, 50), {{"topLineWidth", 2}}},
        {26, "KXEColorEllipse", QSize(50, 50), {{"topLineWidth", 2}}},
        {27,
         "KXEParameterText",
         QSize(),
         {{"text", QStringLiteral("Text")},
          {"font", QFont(QStringLiteral("Sorvek PJN15 Condensed"), 15)},
          {"fillBackground", true},
          {"fillColor", grey}}},
        {kPictureTool, "KXEUserPicture", QSize(), {}},
        {30, "KXEButton", QSize(), {}},
        {31, "KXESignDial", QSize(50, 50), {{"fillColor", grey}}},
        {32, "KXEFader", QSize(25, 150), {{"baseColor", grey}}},
        {33, "KXENumberBox", QSize(), {}},
        {35, "KXESceneRecallButton", QSize(), {}},
        {36, "KXESceneStoreButton", QSize(), {}},
        {38, "KXEOnlineButton", QSize(), {}},
        {39, "KXESoloModeButton", QSize(), {}},
        {40, "KXEExitButton", QSize(), {}},
    };
    const auto found =
        std::find_if(controls.begin(), controls.end(), [tool](const ToolControl& c) { return c.tool == tool; });
    return found == controls.end() ? nullptr : &*found;
}

} // namespace

// ---- set-up of a form widget ------------------------------------------------------------------------

void CWidgetMng::setupWidget(QWidget* widget)
{
    MetaDataBase::addEntry(widget);
    markSavedProperties(widget);
    connectWidgetSignals(widget);
}

void CWidgetMng::markSavedProperties(QWidget* widget)
{
    PropertyTables::markSavedProperties(widget);
}

void CWidgetMng::markChangedDefaults(QWidget* widget)
{
    PropertyTables::markChangedDefaults(widget);
}

QWidget* CWidgetMng::createFormWidget(const QString& className, QWidget* parent)
{
    CWidgetFactory factory(this);
    return factory.createWidget(className, parent);
}

// ---- undo history -----------------------------------------------------------------------------------

void CWidgetMng::startCommandHistory()
{
    m_commandHistory = std::make_unique<CommandHistory>(kCommandSteps);
    connect(m_commandHistory.get(), &CommandHistory::undoRedoChanged, this, &CWidgetMng::updateUndoRedo);
}

void CWidgetMng::setModified(bool on)
{
    m_modified = on ? 1 : 0;
    if (on && m_core)
        m_core->setModified(true);
}

void CWidgetMng::insertCommand(QWidgetList& widgets)
{
    if (widgets.isEmpty())
        return;
    m_commandHistory->addCommand(new InsertCommand(tr("Insert Objects"), this, widgets));
    setModified(true);
    if (m_editorType == EDITOR_CCPANEL)
        emit setImageDir(imageDirPath());
}

void CWidgetMng::checkMoveCommand()
{
    m_formSelection->recordMove();
}

void CWidgetMng::checkResizeCommand(QRect before, QRect after)
{
    auto* widget = qobject_cast<QWidget*>(sender());
    if (!widget || before == after)
        return;
    m_commandHistory->addCommand(new ResizeCommand(tr("Resize"), this, widget, before, after));
    setModified(true);
}

void CWidgetMng::updateUndoRedo(bool undo, bool redo, const QString& undoText, const QString& redoText)
{
    if (m_toolPalette)
        m_toolPalette->setUndoRedoEnabled(undo, redo, undoText, redoText);
}

void CWidgetMng::deleteSelection()
{
    const QList<QWidget*> widgets = selectedWidgets();
    if (widgets.isEmpty())
        return;
    clearSelection();
    auto* command = new DeleteCommand(tr("Delete Objects"), this, widgets);
    m_commandHistory->addCommand(command);
    command->execute();
    refreshToolPalette();
    if (m_core)
        m_core->setModified(true);
    setModified(true);
}

void CWidgetMng::cutSelection()
{
    if (selectedWidgets().isEmpty())
        return;
    copySelection();
    deleteSelection();
}

void CWidgetMng::pasteClipboard()
{
    if (m_editorType != EDITOR_CCPANEL || !m_formWidget || !m_core || !m_core->canPaste())
        return;
    pasteText(QGuiApplication::clipboard()->text(), m_formWidget);
}

void CWidgetMng::pasteText(const QString& text, QWidget* parent)
{
    if (text.isEmpty() || !parent)
        return;
    UiWriter writer(this);
    writer.paste(text, parent);
    emit updateParam(1);
}

// ---- new controls from the tool palette -------------------------------------------------------------

bool CWidgetMng::applyToolDefaults(int tool, QWidget* widget)
{
    const ToolControl* control = toolControl(tool);
    if (control->size.isValid())
        widget->resize(control->size);
    for (const ToolProperty& property : control->properties)
        widget->setProperty(property.name, property.value);
    if (tool != kPictureTool)
        return true;
    // The picture widget asks the user for its file when its path is set
    // empty, starting in the folder it is told.
    connectImageFolder(widget);
    emit setImageDir(imageDirPath());
    const QPointer<QWidget> picture(widget);
    const QPointer<CWidgetMng> self(this);
    widget->setProperty("pixFilePath", QString());
    if (!self || !picture)
        return false;
    const QString path = picture->property("pixFilePath").toString();
    if (path.isEmpty())
        return false;
    if (QDir::isAbsolutePath(path)) {
        // The widget's own file dialog asked the user for it.
        const QString name = importImage(path, true);
        if (!name.isEmpty())
            picture->setProperty("pixFilePath", name);
    }
    return true;
}

void CWidgetMng::createWidgetWithDefaults(int tool, int x, int y)
{
    const ToolControl* control = toolControl(tool);
    if (!control || !m_formWidget)
        return;
    const QPointer<CWidgetMng> self(this);
    QPointer<QWidget> widget = createFormWidget(QString::fromLatin1(control->className), m_formWidget);
    if (widget && !applyToolDefaults(tool, widget)) {
        delete widget.data();
        widget = nullptr;
    }
    // The picture's file dialog ran a loop of its own, which may have closed
    // this window.
    if (!self)
        return;
    if (tool == kPictureTool && isWindowVisible())
        updateToolPalette(true);
    if (!widget)
        return;
    widget->move(x == 0 && y == 0 ? kUnplacedPosition : snapToGrid(QPoint(x, y)));
    setupWidget(widget);
    prepareWidget(widget, m_addressMap);
    clearSelection();
    selectWidget(widget, true);
    widget->show();
    QWidgetList inserted{widget};
    insertCommand(inserted);
    m_background->refresh();
}

// ---- grid, image folder and background --------------------------------------------------------------

QSize CWidgetMng::gridSize() const
{
    if (!m_core || !m_core->gridOn())
        return QSize(1, 1);
    return QSize(qMax(1, m_core->gridStepX()), qMax(1, m_core->gridStepY()));
}

QPoint CWidgetMng::snapToGrid(const QPoint& point) const
{
    const QSize step = gridSize();
    return QPoint(point.x() / step.width() * step.width(), point.y() / step.height() * step.height());
}

void CWidgetMng::grid(QPoint& step)
{
    const QSize size = gridSize();
    step = QPoint(size.width(), size.height());
}

QString CWidgetMng::imageDirPath() const
{
    // Component editors and signal paths share the pictures of the shipped
    // signal path forms, a panel's simple views those of theirs; every other
    // window keeps its pictures in the project.
    if (m_editorType == EDITOR_CPT || m_editorType == EDITOR_AMP_SGPR || m_editorType == EDITOR_AMP_SIMPLE) {
        const QString forms = shippedFormFolder();
        if (forms.isEmpty())
            return QString();
        const QString kind =
            m_editorType == EDITOR_AMP_SIMPLE ? QStringLiteral("AmpSimple") : QStringLiteral("SignalPath");
        return QDir::cleanPath(forms + QLatin1Char('/') + kind + QStringLiteral("/image")) + QLatin1Char('/');
    }
    const QString folder = m_core ? m_core->dataFolder() : QString();
    if (folder.isEmpty())
        return QString();
    const QString path = QDir::cleanPath(folder + QStringLiteral("/image"));
    QDir().mkpath(path);
    return path + QLatin1Char('/');
}

void CWidgetMng::adjustScrollView(bool larger)
{
    if (!m_window)
        return;
    const Qt::ScrollBarPolicy bars = larger ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    m_window->setHorizontalScrollBarPolicy(bars);
    m_window->setVerticalScrollBarPolicy(bars);
    if (m_formWidget)
        m_formWidget->update();
}

void CWidgetMng::openBackgroundDialog()
{
    if (!m_formWidget)
        return;
    const QPointer<CWidgetMng> self(this);
    GuardedRun<BackgroundEffect> run(new BackgroundEffect(m_formWidget, nullptr, false, kDialogFrameFlags));
    run->setWindow(this);
    run.exec();
    // The background is applied again whatever the answer.
    if (!self)
        return;
    m_background->refresh();
}

// ---- tool palette -----------------------------------------------------------------------------------

CToolPalette* CWidgetMng::toolPalette() const
{
    return m_toolPalette;
}

void CWidgetMng::dropToolPalette()
{
    CToolPalette* palette = m_toolPalette;
    m_toolPalette = nullptr;
    if (!palette)
        return;
    // The palette may be running the tool that took it away.
    palette->hide();
    palette->deleteLater();
}

void CWidgetMng::updateToolPalette(bool activate)
{
    if (m_closing || m_destroying) {
        dropToolPalette();
        if (m_core && m_core->currentEditor() == this)
            m_core->setCurrentEditor(nullptr);
        return;
    }
    if (activate && m_core)
        m_core->setCurrentEditor(this);
    if (m_editorType != EDITOR_CCPANEL)
        return;
    if (!activate) {
        dropToolPalette();
        return;
    }
    if (!m_core || !m_core->editMode() || !isWindowVisible())
        return;
    if (m_toolPalette) {
        if (!QApplication::activeModalWidget() && !m_window->isActiveWindow())
            m_toolPalette->activateWindow();
        m_toolPalette->raise();
        m_toolPalette->repaint();
        return;
    }
    m_toolPalette = new CToolPalette(m_window, this, m_core);
    m_toolPalette->show();
}

void CWidgetMng::updatePaletteTools(bool undoRedoOnly)
{
    if (m_toolPalette && m_editorType == EDITOR_CCPANEL)
        m_toolPalette->updateTools(undoRedoOnly);
}

void CWidgetMng::refreshToolPalette()
{
    if (m_toolPalette)
        m_toolPalette->updateTools(false);
    if (m_formWidget)
        m_formWidget->update();
}

void CWidgetMng::applyEditMode()
{
    if (!m_core || !m_core->editMode())
        dropToolPalette();
    else if (m_core->currentEditor() == this)
        updateToolPalette(true);
    // The scene buttons are enabled by their own checks, which let every
    // button be edited in edit mode and only the permitted ones be used
    // outside it: both run again in the new mode.
    refreshScenes();
}
