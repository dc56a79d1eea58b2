#include "SceneLinkDisplay.h"

#include "AppGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MainDocument.h"
#include "NaturalOrder.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCursor>
#include <QLCDNumber>
#include <QLabel>
#include <QMenu>
#include <QPointer>

namespace {

constexpr DWORD currentSceneLinkPart = 0x20;
constexpr int sceneLinkMenuLimit = 99;

} // namespace

SceneLinkDisplay::SceneLinkDisplay(const MainDocument& document) : m_document(document) {}

SceneLinkDisplay::~SceneLinkDisplay()
{
    clearLinks();
}

void SceneLinkDisplay::setControls(const Controls& controls)
{
    m_controls = controls;
}

void SceneLinkDisplay::clearLinks()
{
    qDeleteAll(m_state.sceneLinks);
    m_state.sceneLinks.clear();
}

bool SceneLinkDisplay::getSceneLinkList()
{
    IKXEventList* list = m_document.eventList().get();
    if (!list)
        return false;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area))
        return false;
    KXSLinkData links;
    KXStrInfo path(guidToString(current.record()->area.id));
    if (!getDocRecords(list, &DocGuid::SceneLink, path.record(), links.list()))
        return false;
    clearLinks();
    // The sort text leads with the number in three digits, so that links
    // order by number and then by name.
    QStringList texts;
    for (ULONG i = 0; i < links.count(); ++i) {
        const tagKXSLINK& link = links.items()[i];
        texts << QStringLiteral("%1 : %2").arg(link.number, 3, 10, QLatin1Char('0')).arg(wideToString(link.label));
    }
    int position = 0;
    for (int i : naturalOrder(texts))
        m_state.sceneLinks.insert(position++, new KXSLinkInfo(links.items()[i]));
    return links.count() > 0;
}

void SceneLinkDisplay::refreshSceneLinks()
{
    const KXSLinkInfo* shown = m_state.sceneLinks.value(m_state.currentSceneLinkIndex);
    if (!shown) {
        getSceneLinkList();
        return;
    }
    const DWORD number = shown->record()->number;
    getSceneLinkList();
    for (auto it = m_state.sceneLinks.cbegin(); it != m_state.sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == number) {
            m_state.currentSceneLinkIndex = it.key();
            displayOutSceneLink(number, wideToString(it.value()->record()->label));
            return;
        }
    }
    displayOutSceneLink(0, QString());
    m_state.currentSceneLinkIndex = -1;
}

void SceneLinkDisplay::notifySLinkRecall(NotifyData* data)
{
    if (!data)
        return;
    KXSLinkInfo link;
    data->copyRecord(data->record(), link.record());
    for (auto it = m_state.sceneLinks.cbegin(); it != m_state.sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == link.record()->number)
            m_state.currentSceneLinkIndex = it.key();
    }
    displayOutSceneLink(link.record()->number, wideToString(link.record()->label));
}

void SceneLinkDisplay::displayOutSceneLink(DWORD number, const QString& name)
{
    if (number != 0 || !name.isEmpty()) {
        m_controls.name->setText(name);
        m_controls.number->display(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
        m_controls.number->show();
        m_controls.noLink->hide();
    } else {
        m_controls.noLink->setText(QStringLiteral(" ---"));
        m_controls.name->setText(QStringLiteral("---"));
        m_controls.noLink->show();
        m_controls.number->hide();
    }
}

void SceneLinkDisplay::redrawMainPanel()
{
    if (!m_document.eventList())
        return;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area | currentSceneLinkPart))
        return;
    const DWORD number = current.record()->sLink.number;
    displayOutSceneLink(number, wideToString(current.record()->sLink.label));
    // Numbers need not run 1 to n: the link is found by its number, not
    // taken as the position number - 1.
    m_state.currentSceneLinkIndex = -1;
    if (number == 0)
        return;
    for (auto it = m_state.sceneLinks.cbegin(); it != m_state.sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == number) {
            m_state.currentSceneLinkIndex = it.key();
            break;
        }
    }
}

void SceneLinkDisplay::sceneLinkMenuItems(QList<QPair<QString, int>>& items, int& checked) const
{
    items.clear();
    int i = 0;
    for (auto it = m_state.sceneLinks.cbegin(); it != m_state.sceneLinks.cend(); ++it, ++i) {
        const tagKXSLINK* link = it.value()->record();
        items.append(
            {QStringLiteral("%1 : %2").arg(link->number, 2, 10, QLatin1Char('0')).arg(wideToString(link->label)), i});
    }
    if (m_state.sceneLinks.size() < sceneLinkMenuLimit) {
        // The separator takes an index of its own, and so pushes the id of
        // "New..." one further.
        if (!m_state.sceneLinks.isEmpty()) {
            items.append({QString(), -1});
            ++i;
        }
        items.append({tr("New..."), i});
    }
    checked = m_state.currentSceneLinkIndex;
}

int SceneLinkDisplay::popupSceneLinkMenu()
{
    // The menu goes with the window should the window go while it is open.
    const QPointer<SceneLinkDisplay> alive(this);
    const QPointer<QMenu> menu = new QMenu(m_document.window());
    menu->setMouseTracking(true);
    QList<QPair<QString, int>> items;
    int checked = -1;
    sceneLinkMenuItems(items, checked);
    int newId = -1;
    for (const auto& [text, id] : items) {
        if (id < 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(id == checked);
        if (!m_state.sceneLinks.contains(id))
            newId = id;
    }
    QAction* chosen = menu->exec(QCursor::pos());
    const int id = chosen && menu ? chosen->data().toInt() : -1;
    delete menu.data();
    if (!alive)
        return -1;
    if (KXSLinkInfo* link = m_state.sceneLinks.value(id)) {
        m_controls.name->setText(wideToString(link->record()->label));
        m_state.currentSceneLinkIndex = id;
    } else if (id >= 0 && id == newId) {
        emit newSceneLinkWanted();
    }
    return id;
}

void SceneLinkDisplay::recallSceneLink()
{
    if (!m_document.eventList())
        return;
    const int id = popupSceneLinkMenu();
    if (id < 0)
        return;
    KXCurInfo current;
    if (!m_document.readCurrentState(current.record(), CurrentPart::Area | currentSceneLinkPart))
        return;
    const KXSLinkInfo* link = m_state.sceneLinks.value(id);
    if (!link)
        return;
    KXSLinkInfo recall;
    recall.record()->number = link->record()->number;
    recall.setName(m_controls.name->text());
    KXStrInfo path(appendPath(guidToString(current.record()->area.id), QString::number(link->record()->number)));
    (void)setDocRecord(m_document.eventList().get(), &DocGuid::SceneLinkRecall, path.record(), recall.record());
}

void SceneLinkDisplay::listButtonClicked()
{
    if (!getSceneLinkList()) {
        displayOutSceneLink(0, QString());
        m_state.currentSceneLinkIndex = -1;
    }
    recallSceneLink();
}

void SceneLinkDisplay::setSLinkStore(DWORD number, const QString& name)
{
    // The shown link is kept by its position in the sorted copy, as every
    // other writer keeps it: numbers need not run 1 to n.
    for (auto it = m_state.sceneLinks.cbegin(); it != m_state.sceneLinks.cend(); ++it) {
        if (it.value() && it.value()->record()->number == number)
            m_state.currentSceneLinkIndex = it.key();
    }
    displayOutSceneLink(number, name);
}
