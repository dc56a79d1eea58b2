// The panel state document: where the main window and its tool windows
// stand, which are open, the folders some dialogs last used and the
// synchronisation dialog's option and size. Kept as an application
// preference and as the "Panel" section of every project.
#include "MainPanel.h"

#include "AlertDlg.h"
#include "AutoIpAssignDlg.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainLog.h"
#include "SafeXml.h"
#include "SharedGuids.h"
#include "WindowPlacement.h"
#include "WindowStateXml.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The tool windows in the order the document lists them. A window that is
// not held writes nothing of its own and counts as hidden; visibility is
// restored from a project only for rows with an action.
struct ToolWindowRow {
    // The tag name used for both writing and reading; changing one makes state that was saved
    // under the old name go unread.
    const char* element;
    int window; // a SubWindowId, or -1 for a window the main window does not hold yet
    // Pointers to members rather than to objects, so that one constant table can be applied to the
    // window through this. Both are null in rows whose visibility is not restored.
    QAction* MainPanel::*action;
    void (MainPanel::*toggled)(bool);
};

const ToolWindowRow toolWindowRows[] = {
    {"SceneManager", int(SubWindowId::SceneMemoryManager), &MainPanel::actionSceneManager,
     &MainPanel::actionSceneManager_toggled},
    {"SceneLink", int(SubWindowId::SceneLinkDlg), &MainPanel::actionSceneLinkManager,
     &MainPanel::actionSceneLinkManager_toggled},
    {"DeviceInformation", int(SubWindowId::DeviceInformationDlg), &MainPanel::actionDeviceInformation,
     &MainPanel::actionDeviceInformation_toggled},
    {"TreeView", int(SubWindowId::TreeView), &MainPanel::actionTree, &MainPanel::actionTree_toggled},
    {"EventLog", int(SubWindowId::EventLogDlg), &MainPanel::actionEventLog, &MainPanel::actionEventLog_toggled},
    {"NotifyMessage", int(SubWindowId::NotifyMessageDlg), nullptr, nullptr},
    {"Alert", -1, nullptr, nullptr},
};

const char* const networkSetupElement = "NetworkSetup";
constexpr int windowGap = 4;

// The part of the primary screen that is free of task bars. Without a screen the rectangle is
// empty and its top left corner is 0, 0.
QRect workArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

// Just the top left corner of the frame is considered; the size has no influence on the result.
QPoint MainPanel::fitToScreen(const QRect& frame)
{
    return WindowPlacement::fitToScreen(frame.topLeft());
}

// Sets default places first and lets the stored state override them. If the preference is missing
// or is not readable XML, the defaults simply remain.
void MainPanel::loadAPPPrefInfo()
{
    WindowPlacement::place(this, workArea().topLeft());
    placeBesideMainWindow();

    KXPrefInfo preference;
    if (!readAppPreference(DocGuid::PanelState, KXPrmType::Text, preference))
        return;
    QDomDocument document;
    if (setXmlContent(document, wideToString(preference.record()->value.value.str).toUtf8()))
        readPanelState(document);
}

void MainPanel::placeBesideMainWindow()
{
    // The tree stands below the main window's frame, the messages right of
    // it. Before the window system has framed a first window nobody knows
    // how tall a title bar is: they are placed again once it is known.
    m_besidePending = WindowPlacement::frameMargins(this).isNull();
    // bottom() and right() name the last pixel inside a QRect, hence the extra 1. A frame from 0
    // with height 100 has bottom 99, so the tree starts at 104, leaving 4 free pixels.
    const QRect frame = WindowPlacement::frameAt(this, pos());
    if (QWidget* tree = subWindow(SubWindowId::TreeView))
        WindowPlacement::place(tree, QPoint(0, frame.bottom() + 1 + windowGap));
    if (QWidget* messages = subWindow(SubWindowId::NotifyMessageDlg))
        WindowPlacement::place(messages, QPoint(frame.right() + 1 + windowGap, 0));
}

// Places the two neighbours a second time, once the frame is known. placeBesideMainWindow then
// clears m_besidePending, so later moves of the main window do not drag them along.
void MainPanel::moveEvent(QMoveEvent* event)
{
    KXMainWindow::moveEvent(event);
    // The window system moves the contents when it puts its frame around
    // the window: now the frame is known.
    if (m_besidePending && isVisible() && !WindowPlacement::frameMargins(this).isNull())
        placeBesideMainWindow();
}

// Writes the state as XML text into the application preference that loadAPPPrefInfo reads back.
// The result of Set is not looked at, so a failure here goes unreported.
void MainPanel::saveAPPPrefInfo()
{
    if (!clientServices)
        return;
    QDomDocument document;
    writePanelState(document);
    KXPrefInfo preference;
    preference.record()->kind = DocGuid::PanelState;
    preference.record()->value.type = KXPrmType::Text;
    preference.record()->value.value.str = toWideString(document.toString());
    clientServices->Set(&DocGuid::AppPreference, nullptr, int(kxPrefRecordSize), preference.record());
}

void MainPanel::saveAPPSPConvertPath(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Open"), spConvertOpenPath);
    element.setAttribute(QStringLiteral("Save"), spConvertSavePath);
}

void MainPanel::saveAPPGetLogPath(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Path"), logPath);
}

void MainPanel::saveAPPFirmUpdatePath(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Path"), firmUpdatePath);
}

void MainPanel::saveAPPSynchronizationInfo(QDomElement& element)
{
    element.setAttribute(QStringLiteral("CloseWindowFlag"), QString::number(syncDialogFlag));
    // Copies of a QDomElement refer to the same node, so what is written through the copy ends up
    // in the document.
    QDomElement child = element;
    WindowStateXml::writeGeometryElement(child, QStringLiteral("SynchroDlgSize"), syncDialogRect);
}

void MainPanel::saveAPPSpLibraryManagerAddPath(QDomElement& element)
{
    element.setAttribute(QStringLiteral("Path"), spLibraryManagerAddPath);
}

// Lists the IDs of the panels that are open now. A panel whose state cannot be determined is left
// out, as a closed one is.
void MainPanel::saveAPPCCPanelOpen(QDomElement& element)
{
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        bool open = false;
        if (!isPanelOpen(*it.value()->record(), open) || !open)
            continue;
        QDomElement panel = element.ownerDocument().createElement(QStringLiteral("CCPanel"));
        panel.setAttribute(QStringLiteral("ID"), guidToString(it.value()->record()->id));
        element.appendChild(panel);
    }
}

// Takes note of the panel IDs without opening anything. The list is emptied first, so IDs from a
// state read earlier do not linger.
void MainPanel::setCCPanelOpenList(QDomElement& element)
{
    ccPanelsToOpen.clear();
    for (QDomElement panel = element.firstChildElement(QStringLiteral("CCPanel")); !panel.isNull();
         panel = panel.nextSiblingElement(QStringLiteral("CCPanel")))
        ccPanelsToOpen.append(panel.attribute(QStringLiteral("ID")));
}

void MainPanel::saveDlgState(QDomElement element, bool show)
{
    element.setAttribute(QStringLiteral("show"), show ? QStringLiteral("1") : QStringLiteral("0"));
}

// A missing attribute, a text that is not a number and 0 all mean hidden.
bool MainPanel::readShowFlag(const QDomElement& element)
{
    const QString show = element.attribute(QStringLiteral("show"));
    return !show.isEmpty() && show.toInt() != 0;
}

void MainPanel::writeMainPanelGeometry(QDomElement& root)
{
    QDomElement child = root;
    WindowStateXml::writeGeometryElement(child, QStringLiteral("MainPanel"), WindowPlacement::storedGeometry(this));
}

void MainPanel::readMainPanelGeometry(QDomElement& root)
{
    QRect rect = WindowPlacement::storedGeometry(this);
    QDomElement child = root;
    WindowStateXml::readGeometryElement(child, QStringLiteral("MainPanel"), rect);
    // The stored place may lie on a screen that is no longer there. moveTopLeft shifts the
    // rectangle and keeps its size.
    rect.moveTopLeft(fitToScreen(rect));
    WindowPlacement::setStoredGeometry(this, rect);
}

// Writes one element per tool window, then the network setup, the dialogs' folders and options,
// the open panels and last the main window's geometry. The tag and attribute names must match
// those in readPanelState.
void MainPanel::writePanelState(QDomDocument& document)
{
    QDomElement root = document.createElement(QStringLiteral("MainPanel"));
    document.appendChild(root);
    // The element joins the tree before it is filled; the returned handle still points to that
    // node, so attributes set afterwards are part of the document.
    const auto append = [&](const char* name) {
        QDomElement element = document.createElement(QLatin1String(name));
        root.appendChild(element);
        return element;
    };
    for (const ToolWindowRow& row : toolWindowRows) {
        QDomElement element = append(row.element);
        QWidget* window = row.window >= 0 ? subWindow(SubWindowId(row.window)) : nullptr;
        // The SubWindowId doubles as the index into subWindowTable, so the table's order must
        // follow the enumeration. Rows without a saveState function write just the show flag.
        if (window && subWindowTable[std::size_t(row.window)].saveState)
            subWindowTable[std::size_t(row.window)].saveState(window, element);
        if (row.window < 0 && alertDlg)
            alertDlg->saveGeometry(element);
        // Rows without a held window write 0; for the Alert row that is so even while its dialog
        // is open, and reading does not use the flag there.
        saveDlgState(element, window && window->isVisible());
    }
    QDomElement networkSetup = append(networkSetupElement);
    if (AutoIpAssignDlg* dialog = autoIpAssignDlg())
        dialog->saveSetting(networkSetup);
    QDomElement element = append("SpLibraryConvert");
    saveAPPSPConvertPath(element);
    element = append("LogSetup");
    saveAPPGetLogPath(element);
    element = append("FirmUpdate");
    saveAPPFirmUpdatePath(element);
    element = append("Synchronization");
    saveAPPSynchronizationInfo(element);
    element = append("SpLibraryManager");
    saveAPPSpLibraryManagerAddPath(element);
    element = append("CCPanelOpen");
    saveAPPCCPanelOpen(element);
    writeMainPanelGeometry(root);
}

// Checks the root tag and, as a side effect, restores the main window's geometry. For a foreign
// document it returns a null element, which has no children, so the loops of both readers end at
// once.
QDomElement MainPanel::panelStateRoot(const QDomDocument& document)
{
    QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("MainPanel"))
        return {};
    readMainPanelGeometry(root);
    return root;
}

// Restores folders, options and window places from the application preference but leaves
// visibility alone. An element name that is not known falls through to the tool windows, matches
// no row and changes nothing.
void MainPanel::readPanelState(const QDomDocument& document)
{
    QDomElement root = panelStateRoot(document);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.tagName();
        if (name == QLatin1String("SpLibraryConvert")) {
            spConvertOpenPath = element.attribute(QStringLiteral("Open"));
            spConvertSavePath = element.attribute(QStringLiteral("Save"));
        } else if (name == QLatin1String("LogSetup")) {
            logPath = element.attribute(QStringLiteral("Path"));
        } else if (name == QLatin1String("FirmUpdate")) {
            firmUpdatePath = element.attribute(QStringLiteral("Path"));
        } else if (name == QLatin1String("Synchronization")) {
            bool number = false;
            // A stored 257 becomes 1. A missing, negative or non-numeric value fails the
            // conversion and gives 0.
            const uint flag = element.attribute(QStringLiteral("CloseWindowFlag")).toUInt(&number);
            // The option is an 8-bit value; only its low byte is kept.
            syncDialogFlag = number ? int(flag & 0xFF) : 0;
            QDomElement size = element;
            WindowStateXml::readGeometryElement(size, QStringLiteral("SynchroDlgSize"), syncDialogRect);
        } else if (name == QLatin1String("SpLibraryManager")) {
            spLibraryManagerAddPath = element.attribute(QStringLiteral("Path"));
        } else if (name == QLatin1String("CCPanelOpen")) {
            setCCPanelOpenList(element);
        } else {
            readToolWindowState(element);
            fitToolWindow(name);
        }
    }
}

// The reader for a project's state: besides places it restores which tool windows are shown.
// Dialog folders and the synchronisation settings found in the document are not taken over here.
void MainPanel::readPanelStateWithVisibility(const QDomDocument& document)
{
    QDomElement root = panelStateRoot(document);
    for (QDomElement element = root.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const QString name = element.tagName();
        if (name == QLatin1String("CCPanelOpen")) {
            setCCPanelOpenList(element);
            continue;
        }
        readToolWindowState(element, true);
        for (const ToolWindowRow& row : toolWindowRows) {
            if (name != QLatin1String(row.element) || !row.action)
                continue;
            // setChecked signals only a change, so the handler is also called directly; that way
            // it runs when the action already had the wanted state.
            const bool show = readShowFlag(element);
            (this->*row.action)->setChecked(show);
            (this->*row.toggled)(show);
        }
        // Done after the handler has run, so that a place set while showing the window is checked
        // against the screen too.
        fitToolWindow(name);
    }
}

// Hands one element to the window or dialog it belongs to. fromProject matters for the network
// setup alone, which loads project settings by a different method.
void MainPanel::readToolWindowState(const QDomElement& element, bool fromProject)
{
    // A place the panel state gives is kept.
    if (element.tagName() == QLatin1String("TreeView") || element.tagName() == QLatin1String("NotifyMessage"))
        m_besidePending = false;
    if (element.tagName() == QLatin1String(networkSetupElement) && autoIpAssignDlg()) {
        QDomElement networkSetup = element;
        if (fromProject)
            autoIpAssignDlg()->loadProjectSetting(networkSetup);
        else
            autoIpAssignDlg()->loadSetting(networkSetup);
    }
    if (element.tagName() == QLatin1String("Alert") && alertDlg) {
        QDomElement alert = element;
        alertDlg->loadGeometry(alert);
    }
    // The Alert row has no SubWindowId and was dealt with above; a negative number must not reach
    // subWindowTable as an index.
    for (const ToolWindowRow& row : toolWindowRows) {
        if (element.tagName() != QLatin1String(row.element) || row.window < 0)
            continue;
        const SubWindowRow& table = subWindowTable[std::size_t(row.window)];
        QWidget* window = subWindow(SubWindowId(row.window));
        if (window && table.loadState)
            table.loadState(window, element);
    }
}

// Brings a window back onto the screen after its stored place was loaded. Names without a held
// window, such as Alert or NetworkSetup, change nothing.
void MainPanel::fitToolWindow(const QString& element)
{
    for (const ToolWindowRow& row : toolWindowRows) {
        if (element != QLatin1String(row.element) || row.window < 0)
            continue;
        QWidget* window = subWindow(SubWindowId(row.window));
        if (!window)
            continue;
        const QPoint fitted = fitToScreen(QRect(window->pos(), window->size()));
        // A window that already fits is not placed again and stays exactly where its state put it.
        if (fitted != window->pos())
            WindowPlacement::place(window, fitted);
    }
}
