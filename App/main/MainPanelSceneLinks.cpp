// The scene links of the current area on the main panel: the sorted copy, the
// display of the link last recalled, and the popup that recalls one.
#include "MainPanel.h"

#include "AppGuids.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace {

// Joined with CurrentPart::Area in the selector for readCurrentState; redrawMainPanel then reads
// sLink from the record.
constexpr DWORD currentSceneLinkPart = 0x20;
// The menu offers "New..." up to 98 links and drops it from 99 on.
constexpr int sceneLinkMenuLimit = 99;

} // namespace

// Rebuilds sceneLinks for the current area with keys 0 to n - 1 in display order. If the area or
// its links cannot be read, the old list stays. An area without links empties the list and also
// returns false.
bool MainPanel::getSceneLinkList()
{
    if (!eventList)
        return false;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area))
        return false;
    KXSLinkData links;
    KXStrInfo path(guidToString(current.record()->area.id));
    if (!getDocRecords(eventList.get(), &DocGuid::SceneLink, path.record(), links.list()))
        return false;
    // The old records are deleted only once the new ones have been read. Pointers taken from
    // sceneLinks before this call dangle afterwards.
    qDeleteAll(sceneLinks);
    sceneLinks.clear();
    // The sort text leads with the number in three digits, so that links
    // order by number and then by name.
    QStringList texts;
    for (ULONG i = 0; i < links.count(); ++i) {
        const tagKXSLINK& link = links.items()[i];
        // Number 7 with the label "Intro" gives "007 : Intro".
        texts << QStringLiteral("%1 : %2").arg(link.number, 3, 10, QLatin1Char('0')).arg(wideToString(link.label));
    }
    int position = 0;
    // naturalOrder gives indexes into links, so i picks the record while position becomes its key.
    for (int i : naturalOrder(texts))
        sceneLinks.insert(position++, new KXSLinkInfo(links.items()[i]));
    return links.count() > 0;
}

// Reloads the links and finds the shown one again by its number, since its key may have moved.
// After a change of area this is the link of the new area with the same number.
void MainPanel::refreshSceneLinks()
{
    const KXSLinkInfo* shown = sceneLinks.value(currentSceneLinkIndex);
    if (!shown) {
        getSceneLinkList();
        return;
    }
    // The number is copied out because getSceneLinkList deletes the record that shown points to.
    const DWORD number = shown->record()->number;
    getSceneLinkList();
    for (auto it = sceneLinks.cbegin(); it != sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == number) {
            currentSceneLinkIndex = it.key();
            displayOutSceneLink(number, wideToString(it.value()->record()->label));
            return;
        }
    }
    // The new list has no link of that number, so display and index go back to "none".
    displayOutSceneLink(0, QString());
    currentSceneLinkIndex = -1;
}

void MainPanel::notifySLinkRecall(NotifyData* data)
{
    if (!data)
        return;
    KXSLinkInfo link;
    data->copyRecord(data->record(), link.record());
    for (auto it = sceneLinks.cbegin(); it != sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == link.record()->number)
            currentSceneLinkIndex = it.key();
    }
    // The display takes number and label from the notification itself, so it does not depend on
    // the link being in sceneLinks.
    displayOutSceneLink(link.record()->number, wideToString(link.record()->label));
}

// Number 0 with an empty name stands for "no link" and shows dashes in place of the number
// display. Number 7 shows as "07"; the width is a minimum, so 100 keeps its three digits.
void MainPanel::displayOutSceneLink(DWORD number, const QString& name)
{
    if (number != 0 || !name.isEmpty()) {
        textLabelSceneName->setText(name);
        lCDSlinkId->display(QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')));
        lCDSlinkId->show();
        labeLEdit->hide();
    } else {
        labeLEdit->setText(QStringLiteral(" ---"));
        textLabelSceneName->setText(QStringLiteral("---"));
        labeLEdit->show();
        lCDSlinkId->hide();
    }
}

// Takes number and label from the current state, not from sceneLinks, so the display is right even
// while the list is empty. The index then stays -1 and the menu ticks no entry.
void MainPanel::redrawMainPanel()
{
    if (!eventList)
        return;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area | currentSceneLinkPart))
        return;
    const DWORD number = current.record()->sLink.number;
    displayOutSceneLink(number, wideToString(current.record()->sLink.label));
    // Numbers need not run 1 to n: the link is found by its number, not
    // taken as the position number - 1.
    currentSceneLinkIndex = -1;
    if (number == 0)
        return;
    for (auto it = sceneLinks.cbegin(); it != sceneLinks.cend(); ++it) {
        if (it.value()->record()->number == number) {
            currentSceneLinkIndex = it.key();
            break;
        }
    }
}

// Gives each link an id equal to its key in sceneLinks, which relies on the entries being visited
// in key order. Three links get 0, 1 and 2, the separator -1 and "New..." 4; without links
// "New..." gets 0.
void MainPanel::sceneLinkMenuItems(QList<QPair<QString, int>>& items, int& checked) const
{
    items.clear();
    int i = 0;
    for (auto it = sceneLinks.cbegin(); it != sceneLinks.cend(); ++it, ++i) {
        const tagKXSLINK* link = it.value()->record();
        items.append(
            {QStringLiteral("%1 : %2").arg(link->number, 2, 10, QLatin1Char('0')).arg(wideToString(link->label)), i});
    }
    if (sceneLinks.size() < sceneLinkMenuLimit) {
        // The separator takes an index of its own, and so pushes the id of
        // "New..." one further.
        if (!sceneLinks.isEmpty()) {
            items.append({QString(), -1});
            ++i;
        }
        items.append({tr("New..."), i});
    }
    checked = currentSceneLinkIndex;
}

int MainPanel::runSceneLinkMenu(QMenu& menu)
{
    QAction* chosen = menu.exec(QCursor::pos());
    // A menu closed without a choice returns no action and so gives -1.
    return chosen ? chosen->data().toInt() : -1;
}

int MainPanel::popupSceneLinkMenu()
{
    QMenu menu(this);
    menu.setMouseTracking(true);
    QList<QPair<QString, int>> items;
    int checked = -1;
    sceneLinkMenuItems(items, checked);
    int newId = -1;
    for (const auto& [text, id] : items) {
        if (id < 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(text);
        action->setData(id);
        action->setCheckable(true);
        action->setChecked(id == checked);
        // The id of "New..." is the one that is no key of sceneLinks, which is how it is told from
        // a link.
        if (!sceneLinks.contains(id))
            newId = id;
    }
    const int id = runSceneLinkMenu(menu);
    // The link is looked up only now: the menu runs its own event loop, in which the list may have
    // been rebuilt and its records deleted.
    if (KXSLinkInfo* link = sceneLinks.value(id)) {
        // Only name and index change here; the number display changes when displayOutSceneLink
        // runs.
        textLabelSceneName->setText(wideToString(link->record()->label));
        currentSceneLinkIndex = id;
    } else if (id >= 0 && id == newId) {
        actionSceneLinkManager_toggled(true);
        emit newSceneLinkMainPanel();
    }
    return id;
}

void MainPanel::recallSceneLink()
{
    if (!eventList)
        return;
    const int id = popupSceneLinkMenu();
    if (id < 0)
        return;
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area | currentSceneLinkPart))
        return;
    // The id of "New..." also arrives here; it has no entry in sceneLinks, so nothing is recalled.
    const KXSLinkInfo* link = sceneLinks.value(id);
    if (!link)
        return;
    KXSLinkInfo recall;
    recall.record()->number = link->record()->number;
    // popupSceneLinkMenu has put the chosen link's label into this text, so it must run before the
    // recall is filled in.
    recall.setName(textLabelSceneName->text());
    KXStrInfo path(appendPath(guidToString(current.record()->area.id), QString::number(link->record()->number)));
    (void)setDocRecord(eventList.get(), &DocGuid::SceneLinkRecall, path.record(), recall.record());
}

void MainPanel::pushBtnSceneLinkList_clicked()
{
    // An area without links also ends up here. The menu opens all the same, as it can still offer
    // "New...".
    if (!getSceneLinkList()) {
        displayOutSceneLink(0, QString());
        currentSceneLinkIndex = -1;
    }
    recallSceneLink();
}
