// The editor window's event filter over its scroll view, its form and every
// control of the form, its custom events, and its close.
//
// The filter's rules run in a fixed order and the first that applies
// decides. In edit mode the controls never see the pointer, the keys, the
// focus, the wheel or the pointer's coming and going: the window takes them
// for selecting, moving and sizing. Qt 6 reports a window shown minimised or
// shown normal as a change of the window state.

#include "WidgetMng.h"

#include "FormBackground.h"

#include "FormEditInput.h"
#include "FormSelection.h"
#include "FormTabOrder.h"
#include "WindowMeters.h"

#include "EditorLog.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "MetaDataBase.h"
#include "MyMessageBox.h"
#include "ToolPalette.h"
#include "ToolPaletteDrag.h"
#include "UiWriter.h"
#include "WindowDrag.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

namespace {

class ContentsPosEvent : public QEvent {
public:
    ContentsPosEvent(int x, int y) : QEvent(WindowEvent::ContentsPos), m_x(x), m_y(y) {}
    [[nodiscard]] int x() const { return m_x; }
    [[nodiscard]] int y() const { return m_y; }

private:
    int m_x;
    int m_y;
};

class RequestMeterEvent : public QEvent {
public:
    explicit RequestMeterEvent(int on) : QEvent(WindowEvent::RequestMeter), m_on(on) {}
    [[nodiscard]] int on() const { return m_on; }

private:
    int m_on;
};

// The selection handles and drag handles of the shape and router widgets.
bool isEditMarker(const QObject* object)
{
    for (const char* name :
         {"KXEResizeMarker", "KXETerminalMark", "KXELineDragMarker", "KXEBoxDragMarker", "KXERouterResizeMarker"}) {
        if (object->inherits(name))
            return true;
    }
    return false;
}

bool isMouseEvent(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
           || type == QEvent::MouseMove;
}

void post(QObject* receiver, QEvent::Type type)
{
    QCoreApplication::postEvent(receiver, new QEvent(type));
}

// Placards of a signal path view that open the amplifier's property dialog,
// and the dialog's page each opens.
int placardPage(const QString& name)
{
    for (const char* prefix : {"kxePlacard_sensitivity", "kxePlacard_powermode", "kxePlacard_Redundant"}) {
        if (name.startsWith(QLatin1String(prefix)))
            return 0;
    }
    return name.startsWith(QLatin1String("kxePlacard_outputspeaker")) ? 1 : -1;
}

} // namespace

bool CWidgetMng::eventFilter(QObject* watched, QEvent* event)
{
    if (m_destroying || m_editInput->isDragging() || isEditMarker(watched))
        return QObject::eventFilter(watched, event);
    const bool editing = m_core && m_core->editMode();
    const QEvent::Type type = event->type();
    if (m_window && watched == m_window.data()) {
        if (type == QEvent::Close) {
            closeSequence(true);
            event->ignore();
            return true;
        }
        if (windowEvent(event))
            return true;
    }
    if (m_formWidget && watched == m_formWidget.data() && type == QEvent::Resize)
        return formResized(static_cast<QResizeEvent*>(event));
    // In edit mode the wheel scrolls the form, never a control.
    if (type == QEvent::Wheel && (!editing || watched == m_formWidget.data() || watched == m_window.data()))
        return QObject::eventFilter(watched, event);
    if (m_formWidget && watched == m_formWidget.data() && type == QEvent::Paint) {
        m_background->paint(static_cast<QPaintEvent*>(event));
        if (QApplication::activeModalWidget())
            updateToolPalette(false);
        return true;
    }
    if (type == QEvent::ContextMenu && !editing && isUnderEditBox(static_cast<QContextMenuEvent*>(event)))
        return QObject::eventFilter(watched, event);
    if (type == QEvent::ContextMenu) {
        QObject* target = watched;
        if (watched == m_formWidget.data()) {
            target = m_formSelection->widgetAt(static_cast<QContextMenuEvent*>(event)->pos());
            if (!target)
                target = m_formWidget;
        }
        if (showContextMenu(static_cast<QContextMenuEvent*>(event), target))
            return true;
        return QObject::eventFilter(watched, event);
    }
    if (type == QEvent::KeyPress && isFullScreen() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        setFullScreen(false);
        return true;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (type == QEvent::KeyPress && widget && (widget == m_formWidget.data() || widget == m_window.data())) {
        m_editInput->keyPressOnForm(static_cast<QKeyEvent*>(event));
        // Taken here: a key the window marked ignored would otherwise go on
        // to the form's parents and be handled again.
        event->accept();
        return true;
    }
    if (m_editInput->mouseGrabber())
        widget = m_editInput->mouseGrabber();
    if (editing && widget && widget == m_formWidget.data() && isMouseEvent(type)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint at = m_formWidget->mapFromGlobal(mouse->globalPosition().toPoint());
        QObject* hit = m_formSelection->widgetAt(at);
        if (!hit || type == QEvent::MouseMove) {
            switch (type) {
            case QEvent::MouseButtonPress:
                m_editInput->mousePressOnForm(mouse, widget);
                return true;
            case QEvent::MouseButtonRelease:
                m_editInput->mouseReleaseOnForm(mouse, widget);
                m_editInput->mouseGrabber() = nullptr;
                return true;
            case QEvent::MouseMove:
                m_editInput->mouseMoveOnForm(mouse, widget);
                return true;
            default:
                break;
            }
        } else {
            if (type == QEvent::MouseButtonRelease)
                m_editInput->mouseReleaseOnForm(mouse, widget);
            widget = qobject_cast<QWidget*>(hit);
        }
    }
    if (editing && watched->isWidgetType() && watched != m_window.data())
        return editDispatch(watched, widget, event);
    if (m_editorType == EDITOR_AMP_SGPR && type == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const int page = placardPage(watched->objectName());
        if (page < 0)
            return QObject::eventFilter(watched, event);
        if (m_core)
            m_core->openEditor(QStringLiteral("AmpProp"), m_path, 0, page);
        return editDispatch(watched, widget, event);
    }
    return QObject::eventFilter(watched, event);
}

bool CWidgetMng::windowEvent(QEvent* event)
{
    const bool editing = m_core && m_core->editMode();
    QEvent::Type type = event->type();
    bool minimised = false;
    bool shownNormal = false;
    if (type == QEvent::WindowStateChange) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        minimised = m_window->isMinimized();
        shownNormal = !minimised && (old & Qt::WindowMinimized);
        if (!minimised && !shownNormal)
            return false;
    }
    switch (type) {
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::Move:
    case QEvent::WindowStateChange:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::Show:
        break;
    default:
        return false;
    }
    if (editing) {
        if (type == QEvent::Hide || minimised || type == QEvent::WindowDeactivate)
            post(this, WindowEvent::DropPalette);
        if (type == QEvent::WindowActivate || shownNormal) {
            // Activation under a modal dialog, or of a hidden or minimised
            // window, brings no palette.
            if (QApplication::activeModalWidget() || m_window->isHidden() || m_window->isMinimized())
                return true;
            post(this, WindowEvent::ShowPalette);
        }
        if (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
            post(this, WindowEvent::MovePalette);
    } else if (type == QEvent::WindowActivate) {
        // The active window is the manager's current one in either mode.
        updateToolPalette(true);
    }
    if (type == QEvent::Show)
        QCoreApplication::postEvent(this, new RequestMeterEvent(1));
    else if (type == QEvent::Hide)
        QCoreApplication::postEvent(this, new RequestMeterEvent(0));
    if ((type == QEvent::Resize || type == QEvent::Move) && !m_window->isHidden()) {
        saveGeometry();
        // An edited panel's form follows the window the user sizes.
        if (type == QEvent::Resize && editing && m_editorType == EDITOR_CCPANEL && event->spontaneous()
            && m_formWidget) {
            m_formWidget->resize(m_window->viewport()->size());
            setScrollMode(true);
        }
    }
    if (!m_closing)
        m_window->update();
    return false;
}

bool CWidgetMng::formResized(QResizeEvent* event)
{
    if (m_editorType == EDITOR_CCPANEL && m_core && m_core->editMode() && event->oldSize().isValid()) {
        const int dw = event->size().width() - event->oldSize().width();
        const int dh = event->size().height() - event->oldSize().height();
        if (dw != 0 && (m_loading || !m_formWidget->isHidden()))
            shiftLibraryAreas(dw, dh);
        applyBackground();
        setModified(true);
    }
    m_formWidget->update();
    return false;
}

bool CWidgetMng::editDispatch(QObject* watched, QWidget* widget, QEvent* event)
{
    if (!widget)
        return QObject::eventFilter(watched, event);
    if (widget->inherits("KXEResizeMarkerGroup") || isEditMarker(widget) || widget->inherits("QAbstractScrollArea"))
        return true;
    const bool onForm = watched == m_formWidget.data();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_editInput->mouseGrabber() = widget;
        m_editInput->mousePressOnForm(static_cast<QMouseEvent*>(event), widget);
        return true;
    case QEvent::MouseButtonRelease:
        m_editInput->mouseReleaseOnForm(static_cast<QMouseEvent*>(event), widget);
        m_editInput->mouseGrabber() = nullptr;
        return true;
    case QEvent::MouseMove:
        if (!m_editInput->mouseMoveOnForm(static_cast<QMouseEvent*>(event), widget))
            return QObject::eventFilter(watched, event);
        return true;
    case QEvent::MouseButtonDblClick:
        if (m_editorType != EDITOR_CCPANEL || !m_core || !m_core->editMode())
            return true;
        if (m_editInput->mouseGrabber() == widget) {
            m_editInput->mouseGrabber() = nullptr;
            return QObject::eventFilter(watched, event);
        }
        // A control opens its property dialog when told so.
        m_editInput->mouseGrabber() = widget;
        if (widget != m_formWidget.data())
            widget->setProperty("propertyStatus", true);
        m_editInput->mouseGrabber() = nullptr;
        return true;
    case QEvent::KeyPress:
        m_editInput->keyPressOnForm(static_cast<QKeyEvent*>(event));
        event->accept();
        return true;
    case QEvent::KeyRelease:
        m_editInput->keyReleaseOnForm(static_cast<QKeyEvent*>(event));
        event->accept();
        return true;
    // A control gets no focus, hover or wheel while it is edited. Its own
    // move, resize, show and hide still reach it: the controls lay
    // themselves out in those handlers, and a control resized by its
    // handles would otherwise keep the old layout.
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::Wheel:
    case QEvent::DragMove:
    case QEvent::DragLeave:
        return true;
    case QEvent::Close: {
        if (!onForm)
            return true;
        // The manager may delete the window when it hears of the close.
        const QPointer<CWidgetMng> self(this);
        emit closed(this);
        return self ? QObject::eventFilter(watched, event) : false;
    }
    case QEvent::DragEnter:
        if (onForm)
            formDragEnter(static_cast<QDragEnterEvent*>(event));
        return true;
    case QEvent::Drop:
        if (onForm)
            m_editInput->dropOnForm(static_cast<QDropEvent*>(event));
        return true;
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent*>(event), widget);
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}

bool CWidgetMng::isUnderEditBox(const QContextMenuEvent* event) const
{
    // Outside edit mode an edit box keeps its own menu, also where it passes
    // the request on to the form and the window.
    if (!m_formWidget)
        return false;
    for (QWidget* under = m_formWidget->childAt(m_formWidget->mapFromGlobal(event->globalPos()));
         under && under != m_formWidget.data(); under = under->parentWidget()) {
        if (under->inherits("KXEBaseEditBox"))
            return true;
    }
    return false;
}

bool CWidgetMng::formDragEnter(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (canDecodeWindowDrag(data)) {
        if (m_editInput->dragEnterFromEditor(event))
            return true;
        event->ignore();
        return false;
    }
    if (canDecodeToolDrag(data) && m_toolPalette) {
        event->acceptProposedAction();
        return true;
    }
    event->ignore();
    return false;
}

// ---- custom events ----------------------------------------------------------------------------------

void CWidgetMng::customEvent(QEvent* event)
{
    switch (int(event->type())) {
    case WindowEvent::Reload:
        reloadParameters(QString());
        break;
    case WindowEvent::ContentsPos:
        if (m_window) {
            const auto* pos = static_cast<ContentsPosEvent*>(event);
            m_window->horizontalScrollBar()->setValue(pos->x());
            m_window->verticalScrollBar()->setValue(pos->y());
        }
        break;
    case WindowEvent::ShowPalette:
        if (m_window && !m_window->isHidden())
            updateToolPalette(true);
        break;
    case WindowEvent::DropPalette:
        if (m_toolPalette && !m_toolPalette->isActiveWindow() && !(m_window && m_window->isActiveWindow()))
            updateToolPalette(false);
        break;
    case WindowEvent::MovePalette:
        if (m_toolPalette && m_window) {
            const QRect frame = m_window->frameGeometry();
            m_toolPalette->move(frame.left(), frame.bottom());
        }
        break;
    case WindowEvent::DisplayOrder: {
        const auto* order = static_cast<DisplayOrderEvent*>(event);
        if (order->widget())
            changeDisplayOrder(order->widget(), order->mode());
        break;
    }
    case WindowEvent::RequestMeter: {
        const bool on = static_cast<RequestMeterEvent*>(event)->on() != 0;
        m_meters->setMeterRequest(on);
        if (on)
            resetMeters();
        break;
    }
    case WindowEvent::HideAndClose:
        closeWindow();
        break;
    case WindowEvent::CreateWidget: {
        const auto* create = static_cast<CreateWidgetEvent*>(event);
        createWidgetWithDefaults(create->tool(), create->x(), create->y());
        break;
    }
    default:
        break;
    }
}

void CWidgetMng::postContentsPos(int x, int y)
{
    QCoreApplication::postEvent(this, new ContentsPosEvent(x, y));
}

// ---- close ------------------------------------------------------------------------------------------

void CWidgetMng::closeWindow()
{
    if (!m_window)
        return;
    // The manager closes its windows with the project: a form that cannot
    // be written is reported, and the window goes all the same.
    closeSequence(false);
}

bool CWidgetMng::closeSequence(bool keepOnFailure)
{
    if (m_closing)
        return true;
    // The form is written before anything of the window is taken down, so
    // that a failed write leaves a window the user can go on with.
    if (m_editorType == EDITOR_CCPANEL && !saveLayoutData()) {
        showSaveFailure();
        if (keepOnFailure)
            return false;
    }
    m_closing = true;
    if (m_window)
        m_window->hide();
    releaseLinkedWidgets();
    clearSelection();
    updateToolPalette(false);
    m_tabOrder->clearOrderIndicators();
    m_meters->setMeterRequest(false);
    saveGeometry();
    forgetFormWidgets();
    if (m_core)
        m_core->removeWindow(this);
    emit closed(this);
    return true;
}

void CWidgetMng::showSaveFailure()
{
    // The panel's name and its file are known only now.
    const QString text = tr("The custom control panel \"%1\" could not be saved.").arg(m_name);
    GuardedRun<MyMessageBox> run(
        new MyMessageBox(m_window, text, QMessageBox::Warning, MyButton::Ok | MyButton::Default, 0, 0));
    run.exec(m_modalRunner);
}

bool CWidgetMng::saveLayoutData()
{
    if (m_editorType != EDITOR_CCPANEL || !m_modified)
        return true;
    if (!m_formWidget || !m_core)
        return false;
    m_formWidget->setMaximumSize(m_formWidget->size());
    const QString data = m_core->dataFolder();
    const QString panel = lastPathPart(m_path);
    if (data.isEmpty() || !isPlainFileName(panel))
        return false;
    const QString folder = QDir::cleanPath(data + QStringLiteral("/UI/CCPanel"));
    if (!QDir().mkpath(folder))
        return false;
    UiWriter writer(this);
    if (!writer.saveForm(folder + QLatin1Char('/') + panel + QStringLiteral(".ui")))
        return false;
    m_modified = 0;
    return true;
}

void CWidgetMng::forgetFormWidgets()
{
    if (!m_formWidget)
        return;
    for (QWidget* widget : m_formWidget->findChildren<QWidget*>())
        MetaDataBase::removeEntry(widget);
    MetaDataBase::removeEntry(m_formWidget);
}

void CWidgetMng::setScrollMode(bool scroll)
{
    adjustScrollView(scroll);
}
