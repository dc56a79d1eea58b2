#include "SubWindowHost.h"

#include "AlertDlg.h"
#include "DevDesc.h"
#include "DialogFlags.h"
#include "EventLogDlg.h"
#include "MainDocument.h"
#include "NotifyMessageDlg.h"
#include "PushButton.h"
#include "TreeView.h"
#include "UpdateGuard.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QAction>
#include <QApplication>
#include <QDomElement>
#include <QGuiApplication>
#include <QScreen>
#include <QSplashScreen>

#include <utility>

namespace {

// The tool windows, each with its toggle action and panel button.
constexpr SubWindowId toolWindows[] = {
    SubWindowId::TreeView,           SubWindowId::EventLogDlg,  SubWindowId::DeviceInformationDlg,
    SubWindowId::SceneMemoryManager, SubWindowId::SceneLinkDlg,
};

// The windows made anew for each project, in the order they are made.
constexpr SubWindowId projectWindows[] = {
    SubWindowId::SceneMemoryManager,   SubWindowId::SceneLinkDlg, SubWindowId::EventLogDlg,
    SubWindowId::DeviceInformationDlg, SubWindowId::TreeView,     SubWindowId::NotifyMessageDlg,
};

// The project's windows made only once they are wanted (shown, handed a
// device, asked for, or their layout written): what they show is read from
// the document when they are made, so that a window made late shows what it
// would have shown had it followed every notification since the project
// began. The others keep what only the notifications tell (the event log's
// logs and alerts, the device information's messages, the tree's and the
// messages' places beside the main window) and are made with the project;
// at the start, once the main window is first exposed, or as soon as a
// notification or a caller wants one of them.
constexpr SubWindowId windowsMadeWhenWanted[] = {
    SubWindowId::SceneMemoryManager,
    SubWindowId::SceneLinkDlg,
};

// The windows in the order the panel state lists them. A window that is not
// held writes nothing of its own and counts as hidden; visibility is restored
// from a project only where the row says so.
struct StateRow {
    const char* element;
    int window; // a SubWindowId, or -1 for the alert window
    bool restoresVisibility;
};

constexpr StateRow stateRows[] = {
    {"SceneManager", int(SubWindowId::SceneMemoryManager), true},
    {"SceneLink", int(SubWindowId::SceneLinkDlg), true},
    {"DeviceInformation", int(SubWindowId::DeviceInformationDlg), true},
    {"TreeView", int(SubWindowId::TreeView), true},
    {"EventLog", int(SubWindowId::EventLogDlg), true},
    {"NotifyMessage", int(SubWindowId::NotifyMessageDlg), false},
    {"Alert", -1, false},
};

constexpr int windowGap = 4;

bool isToolWindow(SubWindowId id)
{
    for (SubWindowId tool : toolWindows) {
        if (tool == id)
            return true;
    }
    return false;
}

QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

SubWindowHost::SubWindowHost(const MainDocument& document) : m_document(document) {}

SubWindowHost::~SubWindowHost()
{
    deleteWindows();
}

void SubWindowHost::makeAlertWindow()
{
    if (!m_state.alertDlg)
        m_state.alertDlg = new AlertDlg(m_document.window(), nullptr, false, kDialogFrameFlags);
}

void SubWindowHost::deleteWindows()
{
    for (QPointer<QWidget>& window : m_windows)
        deleteSubWindow(window);
    m_windows.fill(nullptr);
    forgetWaitingWindows();
    delete m_state.alertDlg;
    m_state.alertDlg = nullptr;
}

void SubWindowHost::setToolControls(SubWindowId id, const ToolControls& controls)
{
    m_tools[std::size_t(id)] = controls;
}

void SubWindowHost::tellWindows(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    // Windows waiting for the main window's expose would miss what only
    // this notification tells: they are made first, once the document can be
    // read.
    makeWindowsWhenReadable();
    for (const SubWindowRow& row : subWindowTable) {
        if (QWidget* window = m_windows[std::size_t(row.id)])
            row.notify(window, event, path, size, data);
    }
}

void SubWindowHost::deleteSubWindow(QPointer<QWidget>& held)
{
    if (held) {
        held->disconnect(this);
        held->disconnect(m_document.window());
    }
    delete held.data();
}

void SubWindowHost::createProjectWindows()
{
    forgetWaitingWindows();
    // At the start nothing the windows show is wanted before the main window
    // stands on the screen, and making them took a sixth of the time to it:
    // they wait for its first expose.
    const bool afterExpose = !m_state.subWindowsCreated && !m_document.window()->isVisible();
    // The fetched logs' folder as it is now, whenever the event log is made.
    m_projectLogPath = m_logPath;
    for (SubWindowId id : projectWindows) {
        deleteSubWindow(m_windows[std::size_t(id)]);
        m_waiting[std::size_t(id)] = true;
        m_storedPlace[std::size_t(id)] = false;
    }
    m_madeWithProjectWaiting = true;
    if (!afterExpose)
        makeWindowsAfterExpose();
}

void SubWindowHost::makeWindowsWhenReadable()
{
    if (!m_madeWithProjectWaiting)
        return;
    // A write of this thread holds the document while it tells of each
    // change, and the windows read it as they are made: they wait for the
    // write's end of update, which comes next, and are made from the
    // document as the write left it.
    IKXEventList* list = m_document.eventList().get();
    bool readable = !list;
    if (list) {
        const UpdateGuard probe(list, UpdateMode::Read);
        readable = probe.isOpen();
    }
    if (readable)
        makeWindowsAfterExpose();
}

void SubWindowHost::makeWindowsAfterExpose()
{
    if (!std::exchange(m_madeWithProjectWaiting, false))
        return;
    // The tree window's model, images and compatibility table each read
    // every device description: one reading of each serves them all, as
    // the Devices folder does not change while the windows are made. At the
    // start that reading is the one the program began before its window.
    const DevDescLoadScope descriptions(DevDescLoadScope::TakePrefetched);
    for (SubWindowId id : projectWindows) {
        if (!madeWhenWanted(id))
            makeWaiting(id);
    }
}

bool SubWindowHost::madeWhenWanted(SubWindowId id)
{
    for (SubWindowId late : windowsMadeWhenWanted) {
        if (late == id)
            return true;
    }
    return false;
}

void SubWindowHost::makeProjectWindow(SubWindowId id)
{
    const SubWindowRow& row = subWindowTable[std::size_t(id)];
    QPointer<QWidget>& held = m_windows[std::size_t(id)];
    // The tree window stands on its own, the others belong to the main
    // window.
    held = row.create(id == SubWindowId::TreeView ? nullptr : m_document.window(), row.className);
    // The program ends with the main window, whatever tool windows still
    // show.
    held->setAttribute(Qt::WA_QuitOnClose, false);
    // The event log window takes the file name for fetched logs and the
    // alert popup before the document.
    if (auto* eventLog = qobject_cast<EventLogDlg*>(held.data())) {
        eventLog->setGetLogPath(m_projectLogPath);
        eventLog->setAlertDlg(m_state.alertDlg);
    }
    row.prepare(held, m_document.eventList().get(), QString());
    if (id != SubWindowId::NotifyMessageDlg && row.reportShown)
        row.reportShown(held, this, [this, id](bool on) { toolWindowReported(id, on); });
    emit windowMade(id, held);
}

QWidget* SubWindowHost::window(SubWindowId id)
{
    // The windows made with the project come together, in their order, and
    // not while a write of this thread holds the document they read.
    const std::size_t index = std::size_t(id);
    if (m_waiting[index] && !madeWhenWanted(id)) {
        makeWindowsWhenReadable();
        if (m_madeWithProjectWaiting)
            return nullptr;
    }
    makeWaiting(id);
    return m_windows[index];
}

void SubWindowHost::makeWaiting(SubWindowId id)
{
    const std::size_t index = std::size_t(id);
    if (m_windows[index] || !m_waiting[index])
        return;
    m_waiting[index] = false;
    makeProjectWindow(id);
    // Beside the main window as it stands now, the panel state's layouts
    // then taking their places, as they did for a window placed with it. A
    // window made before the main window's own place is placed again with it.
    placeBeside(id);
    // The layouts the panel state gave while the window waited, each
    // read and fitted to the screen as a window made with the project
    // had them.
    const QList<QDomElement> layouts = std::exchange(m_waitingLayouts[index], {});
    const SubWindowRow& row = subWindowTable[index];
    for (const QDomElement& element : layouts) {
        if (row.loadState)
            row.loadState(m_windows[index], element);
        fitToScreenNow(m_windows[index]);
    }
}

void SubWindowHost::forgetWaitingWindows()
{
    m_waiting.fill(false);
    for (QList<QDomElement>& layouts : m_waitingLayouts)
        layouts.clear();
    m_madeWithProjectWaiting = false;
}

void SubWindowHost::showCheckedToolWindows()
{
    // The actions may have been set before their windows existed. They show
    // once placed: a window the window system has not framed yet would take
    // its place as the place of its contents.
    for (SubWindowId id : toolWindows) {
        const ToolControls& tool = m_tools[std::size_t(id)];
        if (tool.action && tool.action->isChecked())
            toggleToolWindow(id, true);
    }
}

void SubWindowHost::finishCreation()
{
    if (!m_state.subWindowsCreated)
        hideSplash();
    m_state.subWindowsCreated = true;
}

QWidget* SubWindowHost::makeTracked(SubWindowId id)
{
    QPointer<QWidget>& held = m_windows[std::size_t(id)];
    if (held)
        return nullptr;
    const SubWindowRow& row = subWindowTable[std::size_t(id)];
    held = row.create(m_document.window(), row.className);
    return held;
}

void SubWindowHost::toggleToolWindow(SubWindowId id, bool on)
{
    if (!isToolWindow(id))
        return;
    // A window waiting to be made is as hidden as one made with the
    // project: showing it makes it, hiding it leaves it waiting.
    const bool waiting = m_waiting[std::size_t(id)];
    QWidget* window = on ? this->window(id) : subWindow(id);
    const ToolControls& tool = m_tools[std::size_t(id)];
    if (!window && !waiting)
        return;
    if (tool.button)
        tool.button->setOn(on);
    if (!on) {
        if (window)
            window->hide();
        return;
    }
    // Asked inside a write before the main window's first expose: the
    // expose shows the checked windows once they are made.
    if (!window)
        return;
    window->raise();
    // The tree may have been minimised: it shows at its size again.
    if (id == SubWindowId::TreeView)
        window->showNormal();
    else
        window->show();
}

void SubWindowHost::toolWindowReported(SubWindowId id, bool on)
{
    const ToolControls& tool = m_tools[std::size_t(id)];
    if (tool.action)
        tool.action->setChecked(on);
    if (tool.button)
        tool.button->setOn(on);
    if (on) {
        if (QWidget* window = subWindow(id))
            window->activateWindow();
    }
}

void SubWindowHost::toolButtonReleased(SubWindowId id)
{
    const ToolControls& tool = m_tools[std::size_t(id)];
    if (tool.action && tool.button)
        tool.button->setOn(tool.action->isChecked());
}

void SubWindowHost::showSceneLinkManager()
{
    if (QWidget* manager = window(SubWindowId::SceneLinkDlg)) {
        manager->raise();
        manager->show();
    }
}

void SubWindowHost::setCurrentDevice(const QString& deviceKey)
{
    const SubWindowRow& row = subWindowTable[std::size_t(SubWindowId::SceneMemoryManager)];
    if (QWidget* manager = window(SubWindowId::SceneMemoryManager); manager && row.setCurrentDevice)
        row.setCurrentDevice(manager, deviceKey);
}

void SubWindowHost::showNotification(NotifyData* data)
{
    if (!data)
        return;
    makeWindowsWhenReadable();
    QPointer<QWidget>& held = m_windows[std::size_t(SubWindowId::NotifyMessageDlg)];
    if (!held) {
        const SubWindowRow& row = subWindowTable[std::size_t(SubWindowId::NotifyMessageDlg)];
        held = row.create(m_document.window(), row.className);
        row.prepare(held, m_document.eventList().get(), QString());
    }
    if (auto* messages = qobject_cast<NotifyMessageDlg*>(held.data())) {
        messages->addMessage(data);
        messages->showMessage();
    }
}

void SubWindowHost::showDeviceInTree(const QString& device)
{
    if (auto* tree = qobject_cast<CTreeView*>(window(SubWindowId::TreeView)))
        tree->broadcastToTree(device);
}

void SubWindowHost::setSplashScreen(QSplashScreen* splash)
{
    if (splash)
        m_splash = splash;
}

void SubWindowHost::hideSplash()
{
    if (m_splash)
        m_splash->hide();
}

// ---- placement and the panel state -------------------------------------------------------------

QPoint SubWindowHost::fitToScreen(const QRect& frame)
{
    return WindowPlacement::fitToScreen(frame.topLeft());
}

void SubWindowHost::placeWindows()
{
    WindowPlacement::place(m_document.window(), workArea().topLeft());
    placeBesideMainWindow();
}

void SubWindowHost::placeBesideMainWindow()
{
    // Before the window system has framed a first window nobody knows how
    // tall a title bar is: they are placed again once it is known.
    m_besidePending = WindowPlacement::frameMargins(m_document.window()).isNull();
    for (SubWindowId id : projectWindows)
        placeBeside(id);
}

void SubWindowHost::placeBeside(SubWindowId id)
{
    // A place the panel state gave is kept.
    QWidget* held = subWindow(id);
    if (!held || m_storedPlace[std::size_t(id)])
        return;
    // The tree stands below the main window's frame, the messages right of
    // it, and the other tool windows below it too: none opens over the main
    // window's menus and buttons.
    QWidget* window = m_document.window();
    const QRect frame = WindowPlacement::frameAt(window, window->pos());
    if (id == SubWindowId::TreeView)
        WindowPlacement::place(held, QPoint(0, frame.bottom() + 1 + windowGap));
    else if (id == SubWindowId::NotifyMessageDlg)
        WindowPlacement::place(held, QPoint(frame.right() + 1 + windowGap, 0));
    else
        WindowPlacement::placeClearOf(held, window);
}

void SubWindowHost::mainWindowMoved()
{
    // The window system moves the contents when it puts its frame around
    // the window: now the frame is known.
    QWidget* window = m_document.window();
    if (m_besidePending && window->isVisible() && !WindowPlacement::frameMargins(window).isNull())
        placeBesideMainWindow();
}

bool SubWindowHost::readShowFlag(const QDomElement& element)
{
    const QString show = element.attribute(QStringLiteral("show"));
    return !show.isEmpty() && show.toInt() != 0;
}

void SubWindowHost::writeToolWindows(QDomElement& root)
{
    QDomDocument document = root.ownerDocument();
    for (const StateRow& row : stateRows) {
        QDomElement element = document.createElement(QLatin1String(row.element));
        root.appendChild(element);
        // A window still waiting is made now to write its own layout: the
        // panel state then holds what it held with the window made with the
        // project, at the cost of a save rather than of the start.
        QWidget* window = row.window >= 0 ? this->window(SubWindowId(row.window)) : nullptr;
        if (window && subWindowTable[std::size_t(row.window)].saveState)
            subWindowTable[std::size_t(row.window)].saveState(window, element);
        if (row.window < 0 && m_state.alertDlg)
            m_state.alertDlg->saveGeometry(element);
        saveDlgState(element, window && window->isVisible());
    }
}

void SubWindowHost::saveDlgState(QDomElement element, bool show)
{
    element.setAttribute(QStringLiteral("show"), show ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SubWindowHost::restoresVisibility(const QString& element, SubWindowId& id)
{
    for (const StateRow& row : stateRows) {
        if (element == QLatin1String(row.element) && row.restoresVisibility) {
            id = SubWindowId(row.window);
            return true;
        }
    }
    return false;
}

void SubWindowHost::readToolWindowState(const QDomElement& element)
{
    const QString name = element.tagName();
    if (name == QLatin1String("Alert") && m_state.alertDlg) {
        QDomElement alert = element;
        m_state.alertDlg->loadGeometry(alert);
    }
    for (const StateRow& row : stateRows) {
        if (name != QLatin1String(row.element) || row.window < 0)
            continue;
        // A place the panel state gives is kept.
        m_storedPlace[std::size_t(row.window)] = true;
        const SubWindowRow& table = subWindowTable[std::size_t(row.window)];
        QWidget* window = subWindow(SubWindowId(row.window));
        if (window && table.loadState)
            table.loadState(window, element);
        // The window reads the layout once it is made; the element is the
        // panel state's own, which its reader lets go.
        if (!window && m_waiting[std::size_t(row.window)])
            m_waitingLayouts[std::size_t(row.window)] << element.cloneNode(true).toElement();
    }
}

void SubWindowHost::fitToolWindow(const QString& element)
{
    for (const StateRow& row : stateRows) {
        if (element != QLatin1String(row.element) || row.window < 0)
            continue;
        if (QWidget* window = subWindow(SubWindowId(row.window)))
            fitToScreenNow(window);
    }
}

void SubWindowHost::fitToScreenNow(QWidget* window)
{
    const QPoint fitted = fitToScreen(QRect(window->pos(), window->size()));
    if (fitted != window->pos())
        WindowPlacement::place(window, fitted);
}

void SubWindowHost::writeMainPanelGeometry(QDomElement& root)
{
    QDomElement child = root;
    WindowStateXml::writeGeometryElement(child, QStringLiteral("MainPanel"),
                                         WindowPlacement::storedGeometry(m_document.window()));
}

void SubWindowHost::readMainPanelGeometry(QDomElement& root)
{
    QWidget* window = m_document.window();
    QRect rect = WindowPlacement::storedGeometry(window);
    QDomElement child = root;
    WindowStateXml::readGeometryElement(child, QStringLiteral("MainPanel"), rect);
    rect.moveTopLeft(fitToScreen(rect));
    WindowPlacement::setStoredGeometry(window, rect);
}
