// The custom control panels of the current area in the View menu: listed by
// name, marked while the editor shows them, greyed for roles that may not
// use them; the editor opens and closes them on a window request.
#include "MainPanel.h"

#include "AccessRules.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QMenu>

#include <cstring>

namespace {

constexpr DWORD rightCreatePanels = 0x01;
// Both words say where a request came from: the menu (20) or openPanel (0).
constexpr DWORD fromMenu = 20;

} // namespace

// Looks the role up under the user's GUID followed by the area's, and takes the first DWORD of the
// record. On failure roleId is left unchanged.
bool MainPanel::readUserRole(const GUID& user, const GUID& area, DWORD& roleId)
{
    KXStrInfo path(appendPath(guidToString(user), guidToString(area)));
    KXRecordArea record{};
    if (!getDocRecord(eventList.get(), &DocGuid::UserAreaRole, path.record(), record.bytes))
        return false;
    std::memcpy(&roleId, record.bytes, sizeof roleId);
    return true;
}

DWORD MainPanel::roleBit(DWORD roleNumber)
{
    return roleBitFromNumber(int(roleNumber));
}

// Fills the panels map with the current area's panels, keyed from 0 in natural order of their
// names. It returns false for an area without panels as well as for a failed read, but only the
// first empties the map.
bool MainPanel::loadPanelList()
{
    if (!eventList)
        return false;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area))
        return false;
    KXCCPanelData list;
    KXStrInfo path(guidToString(current.record()->area.id));
    if (!getDocRecords(eventList.get(), &DocGuid::CCPanel, path.record(), list.list()))
        return false;
    // The map owns its entries, so they are deleted before it is cleared. This waits until the new
    // list has been read, so a failed read keeps the old panels.
    qDeleteAll(panels);
    panels.clear();
    if (list.count() == 0)
        return false;
    QStringList names;
    for (ULONG i = 0; i < list.count(); ++i)
        names << wideToString(list.items()[i].label);
    int position = 0;
    // naturalOrder yields indexes into names. If it yields 1, 0, the second panel read gets key 0
    // and the first gets key 1.
    for (int i : naturalOrder(names))
        panels.insert(position++, new KXCCPanelInfo(list.items()[i]));
    return true;
}

// The result says whether the question could be answered, and allowed holds the answer. allowed is
// written only when the result is true, so the caller must set its own value for false.
bool MainPanel::panelRoleAllowed(const tagKXCCPANEL& panel, bool& allowed)
{
    if (!eventList)
        return false;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area | CurrentPart::User)
        || current.record()->area.id == GUID_NULL)
        return false;
    DWORD roleId = 0;
    if (!readUserRole(current.record()->user.id, current.record()->area.id, roleId))
        return false;
    const DWORD bit = roleBit(DWORD(roleNumberFromBit(roleId)));
    allowed = maskRoles(panel.role, bit) == bit;
    return true;
}

// False means the editor could not be asked. True with open false means it answered and the panel
// was not among the open ones.
bool MainPanel::isPanelOpen(const tagKXCCPANEL& panel, bool& open)
{
    open = false;
    IKXEditor* editor = editorInterface();
    if (!editor)
        return false;
    KXStrData openPanels;
    KXStrInfo path(QString{});
    if (FAILED(editor->Execute(&DocGuid::CCPanel, path.record(), 4, openPanels.list())))
        return false;
    const QString id = guidToString(panel.id);
    // Two texts per open panel; the second names it by "<area>/<panel>".
    for (ULONG i = 1; i < openPanels.count(); i += 2) {
        // Section 1 is the part after the first slash. With two panels open there are four texts,
        // and those at 1 and 3 are compared.
        if (wideToString(openPanels.items()[i].str).section(QLatin1Char('/'), 1, 1) == id) {
            open = true;
            break;
        }
    }
    return true;
}

bool MainPanel::mayCreatePanels()
{
    // Nobody logged on, or no document to ask, grants it only while the
    // project uses no access management (hasAccessRight).
    return eventList && hasAccessRight(eventList, rightCreatePanels);
}

// Builds the menu from the panels map, so loadPanelList has to run first for a current list.
// panelActions gets the same keys as panels, which openCCPanel relies on.
void MainPanel::rebuildPanelMenu()
{
    const bool mayCreate = mayCreatePanels();
    // The panel actions have the main window as parent, so clearing the menu only takes them out.
    // They are deleted in the next step; were the menu their parent, clear would already have
    // deleted them.
    customControlPanelMenu->clear();
    qDeleteAll(panelActions);
    panelActions.clear();
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        const tagKXCCPANEL& panel = *it.value()->record();
        // A panel whose role or open state cannot be found out is still listed, but greyed or
        // unmarked.
        bool enabled = false;
        bool marked = false;
        if (!panelRoleAllowed(panel, enabled))
            enabled = false;
        if (!isPanelOpen(panel, marked))
            marked = false;
        const QString name = wideToString(panel.label);
        auto* action = new QAction(name, this);
        action->setObjectName(QString::fromLatin1(name.toLatin1()));
        action->setCheckable(true);
        action->setChecked(marked);
        action->setEnabled(enabled);
        // Menu ids start at 1 while the map keys start at 0. openCCPanel subtracts the one again.
        action->setData(it.key() + 1);
        // Qt has already flipped the mark when triggered arrives, and openCCPanel reads the mark
        // to choose between opening and closing. For an unmarked panel checked is true, the mark
        // is set back to false, and openCCPanel then asks for opening.
        connect(action, &QAction::triggered, this, [this, action, id = it.key() + 1](bool checked) {
            // The mark changes only once the request went out.
            action->setChecked(!checked);
            openCCPanel(id);
        });
        panelActions.insert(it.key(), action);
        customControlPanelMenu->addAction(action);
    }
    if (!panels.isEmpty())
        customControlPanelMenu->addSeparator();
    customControlPanelMenu->addAction(actionCustomControlPanel);
    customControlPanelMenu->addAction(actionSystemViewCreator);
    actionCustomControlPanel->setEnabled(mayCreate);
    actionSystemViewCreator->setEnabled(mayCreate);
}

// Sends the request through the client services, with the whole panel record inside it. True means
// only that the notification was accepted, not that the editor has acted on it.
bool MainPanel::sendPanelRequest(const tagKXCCPANEL& panel, bool open, DWORD from)
{
    if (!eventList || !clientServices)
        return false;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area))
        return false;
    tagKXOPENWND request{};
    request.kind = DocGuid::CCPanel;
    // The origin goes into bytes 0 to 3 and again into bytes 4 to 7 of the reserved block.
    std::memcpy(request.reserved16, &from, sizeof from);
    std::memcpy(request.reserved16 + 4, &from, sizeof from);
    request.word24 = LONG(winId());
    request.flags = open ? 1 : 0;
    KXCCPanelInfo copy(panel);
    std::memcpy(request.item.bytes, copy.record(), sizeof(tagKXCCPANEL));
    // Area first, then panel: the same order in which isPanelOpen reads the editor's answer.
    KXStrInfo path(appendPath(guidToString(current.record()->area.id), guidToString(panel.id)));
    return SUCCEEDED(
        clientServices->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request));
}

// Takes the menu id, not the map key. An id without a panel or an action finds null and is
// ignored.
void MainPanel::openCCPanel(int id)
{
    const KXCCPanelInfo* panel = panels.value(id - 1);
    QAction* item = panelActions.value(id - 1);
    if (!panel || !item)
        return;
    // Choosing an open panel closes it.
    const bool open = !item->isChecked();
    if (sendPanelRequest(*panel->record(), open, fromMenu))
        item->setChecked(open);
}

// Unlike openCCPanel, this takes the wanted state from the caller, and it leaves the menu's mark
// alone.
void MainPanel::openPanel(const tagKXCCPANEL& panel, bool open)
{
    sendPanelRequest(panel, open, 0);
}

void MainPanel::openCCPanelFromOpenList()
{
    if (!loadPanelList())
        return;
    // openCCPanel needs an action for each panel it handles, so the menu is rebuilt before the
    // loop.
    rebuildPanelMenu();
    for (auto it = panels.cbegin(); it != panels.cend(); ++it) {
        if (ccPanelsToOpen.contains(guidToString(it.value()->record()->id)))
            openCCPanel(it.key() + 1);
    }
}
