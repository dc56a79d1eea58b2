#include "CustomPanelMenu.h"

#include "AccessRules.h"
#include "AppGuids.h"
#include "DocQueries.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MainDocument.h"
#include "NaturalOrder.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCursor>
#include <QDomElement>
#include <QMenu>
#include <QWidget>

#include <cstring>

namespace {

constexpr DWORD rightCreatePanels = 0x01;
// Both words say where a request came from: the menu (20) or openPanel (0).
constexpr DWORD fromMenu = 20;

} // namespace

CustomPanelMenu::CustomPanelMenu(const MainDocument& document) : m_document(document) {}

CustomPanelMenu::~CustomPanelMenu()
{
    clearPanels();
    clearActions();
}

void CustomPanelMenu::setControls(const Controls& controls)
{
    m_controls = controls;
}

void CustomPanelMenu::clearPanels()
{
    qDeleteAll(m_state.panels);
    m_state.panels.clear();
}

void CustomPanelMenu::clearActions()
{
    qDeleteAll(m_state.panelActions);
    m_state.panelActions.clear();
}

bool CustomPanelMenu::currentRoleNumber(DWORD& roleNumber)
{
    if (!m_document.eventList())
        return false;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area | CurrentPart::User)
        || current.record()->area.id == GUID_NULL)
        return false;
    DWORD roleId = 0;
    if (!readUserRole(current.record()->user.id, current.record()->area.id, roleId))
        return false;
    roleNumber = DWORD(roleNumberFromBit(roleId));
    return true;
}

QStringList CustomPanelMenu::panelNames() const
{
    QStringList names;
    for (const KXCCPanelInfo* panel : std::as_const(m_state.panels))
        names << wideToString(panel->record()->label);
    return names;
}

void CustomPanelMenu::popUp()
{
    m_controls.viewMenu->removeAction(m_controls.newPanel);
    loadPanelList();
    rebuildPanelMenu();
    m_controls.menu->popup(QCursor::pos());
}

void CustomPanelMenu::saveOpenPanels(QDomElement& element)
{
    for (auto it = m_state.panels.cbegin(); it != m_state.panels.cend(); ++it) {
        bool open = false;
        if (!isPanelOpen(*it.value()->record(), open) || !open)
            continue;
        QDomElement panel = element.ownerDocument().createElement(QStringLiteral("CCPanel"));
        panel.setAttribute(QStringLiteral("ID"), guidToString(it.value()->record()->id));
        element.appendChild(panel);
    }
}

void CustomPanelMenu::setOpenList(const QDomElement& element)
{
    m_state.ccPanelsToOpen.clear();
    for (QDomElement panel = element.firstChildElement(QStringLiteral("CCPanel")); !panel.isNull();
         panel = panel.nextSiblingElement(QStringLiteral("CCPanel")))
        m_state.ccPanelsToOpen.append(panel.attribute(QStringLiteral("ID")));
}

bool CustomPanelMenu::readUserRole(const GUID& user, const GUID& area, DWORD& roleId)
{
    KXStrInfo path(appendPath(guidToString(user), guidToString(area)));
    KXRecordArea record{};
    if (!getDocRecord(m_document.eventList().get(), &DocGuid::UserAreaRole, path.record(), record.bytes))
        return false;
    std::memcpy(&roleId, record.bytes, sizeof roleId);
    return true;
}

bool CustomPanelMenu::loadPanelList()
{
    if (!m_document.eventList())
        return false;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area))
        return false;
    KXCCPanelData list;
    KXStrInfo path(guidToString(current.record()->area.id));
    if (!getDocRecords(m_document.eventList().get(), &DocGuid::CCPanel, path.record(), list.list()))
        return false;
    clearPanels();
    if (list.count() == 0)
        return false;
    QStringList names;
    for (ULONG i = 0; i < list.count(); ++i)
        names << wideToString(list.items()[i].label);
    int position = 0;
    for (int i : naturalOrder(names))
        m_state.panels.insert(position++, new KXCCPanelInfo(list.items()[i]));
    return true;
}

bool CustomPanelMenu::panelRoleAllowed(const tagKXCCPANEL& panel, bool& allowed)
{
    DWORD roleNumber = 0;
    if (!currentRoleNumber(roleNumber))
        return false;
    const DWORD bit = roleBitFromNumber(int(roleNumber));
    allowed = (panel.role & bit) == bit;
    return true;
}

bool CustomPanelMenu::isPanelOpen(const tagKXCCPANEL& panel, bool& open)
{
    open = false;
    IKXEditor* editor = m_document.editor();
    if (!editor)
        return false;
    KXStrData openPanels;
    KXStrInfo path(QString{});
    if (FAILED(editor->Execute(&DocGuid::CCPanel, path.record(), 4, openPanels.list())))
        return false;
    const QString id = guidToString(panel.id);
    // Two texts per open panel; the second names it by "<area>/<panel>".
    for (ULONG i = 1; i < openPanels.count(); i += 2) {
        if (wideToString(openPanels.items()[i].str).section(QLatin1Char('/'), 1, 1) == id) {
            open = true;
            break;
        }
    }
    return true;
}

bool CustomPanelMenu::mayCreatePanels()
{
    // Nobody logged on, or no document to ask, grants it only while the
    // project uses no access management (hasAccessRight).
    const KXComPtr<IKXEventList>& list = m_document.eventList();
    return list && hasAccessRight(list, rightCreatePanels);
}

void CustomPanelMenu::rebuildPanelMenu()
{
    const bool mayCreate = mayCreatePanels();
    m_controls.menu->clear();
    clearActions();
    for (auto it = m_state.panels.cbegin(); it != m_state.panels.cend(); ++it) {
        const tagKXCCPANEL& panel = *it.value()->record();
        bool enabled = false;
        bool marked = false;
        if (!panelRoleAllowed(panel, enabled))
            enabled = false;
        if (!isPanelOpen(panel, marked))
            marked = false;
        const QString name = wideToString(panel.label);
        auto* action = new QAction(name, m_document.window());
        action->setObjectName(QString::fromLatin1(name.toLatin1()));
        action->setCheckable(true);
        action->setChecked(marked);
        action->setEnabled(enabled);
        action->setData(it.key() + 1);
        connect(action, &QAction::triggered, this, [this, action, id = it.key() + 1](bool checked) {
            // The mark changes only once the request went out.
            action->setChecked(!checked);
            openCCPanel(id);
        });
        m_state.panelActions.insert(it.key(), action);
        m_controls.menu->addAction(action);
    }
    if (!m_state.panels.isEmpty())
        m_controls.menu->addSeparator();
    m_controls.menu->addAction(m_controls.newPanel);
    m_controls.menu->addAction(m_controls.viewCreator);
    m_controls.newPanel->setEnabled(mayCreate);
    m_controls.viewCreator->setEnabled(mayCreate);
}

bool CustomPanelMenu::sendPanelRequest(const tagKXCCPANEL& panel, bool open, DWORD from)
{
    IKXClientServices* services = m_document.clientServices().get();
    if (!m_document.eventList() || !services)
        return false;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area))
        return false;
    tagKXOPENWND request{};
    request.kind = DocGuid::CCPanel;
    std::memcpy(request.reserved16, &from, sizeof from);
    std::memcpy(request.reserved16 + 4, &from, sizeof from);
    request.word24 = LONG(m_document.window()->winId());
    request.flags = open ? 1 : 0;
    KXCCPanelInfo copy(panel);
    std::memcpy(request.item.bytes, copy.record(), sizeof(tagKXCCPANEL));
    KXStrInfo path(appendPath(guidToString(current.record()->area.id), guidToString(panel.id)));
    return SUCCEEDED(services->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request));
}

void CustomPanelMenu::openCCPanel(int id)
{
    const KXCCPanelInfo* panel = m_state.panels.value(id - 1);
    QAction* item = m_state.panelActions.value(id - 1);
    if (!panel || !item)
        return;
    // Choosing an open panel closes it.
    const bool open = !item->isChecked();
    if (sendPanelRequest(*panel->record(), open, fromMenu))
        item->setChecked(open);
}

void CustomPanelMenu::openPanel(const tagKXCCPANEL& panel, bool open)
{
    sendPanelRequest(panel, open, 0);
}

void CustomPanelMenu::openCCPanelFromOpenList()
{
    if (!loadPanelList())
        return;
    rebuildPanelMenu();
    for (auto it = m_state.panels.cbegin(); it != m_state.panels.cend(); ++it) {
        if (m_state.ccPanelsToOpen.contains(guidToString(it.value()->record()->id)))
            openCCPanel(it.key() + 1);
    }
}
