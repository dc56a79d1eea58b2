// The current area, kept fixed while devices are online, and the solo
// commands and display of the current area.
#include "MainPanel.h"

#include "AppGuids.h"
#include "DocQueries.h"
#include "EmbeddedImages.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "MyMessageBox.h"
#include "NaturalOrder.h"
#include "NotifyData.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

#include <algorithm>
#include <numeric>

namespace {

// The right that soloCommandAllowed asks for before the solo buttons act.
constexpr DWORD rightSolo = 0x10;
constexpr int buttonYes = 3;

} // namespace

// Returns positions instead of sorted texts, so that a caller can put records in the order of
// their texts. If the second of two texts belongs first, the result is {1, 0}. Equal texts keep
// the order they came in.
QList<int> MainPanel::naturalOrder(const QStringList& texts)
{
    QList<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&texts](int a, int b) { return naturalCompare(texts.at(a), texts.at(b)) < 0; });
    return order;
}

// Fills areaNames and areaIds in step: the same position in both means the same area. A failed
// read leaves both as they were, while a project without areas clears them and returns false.
bool MainPanel::loadAreaList()
{
    if (!eventList)
        return false;
    KXAreaData areas;
    KXStrInfo root(QString{});
    if (!getDocRecords(eventList.get(), &DocGuid::Area, root.record(), areas.list()))
        return false;
    areaNames.clear();
    areaIds.clear();
    if (areas.count() == 0)
        return false;
    QStringList names;
    for (ULONG i = 0; i < areas.count(); ++i)
        names << wideToString(areas.items()[i].name);
    int position = 0;
    // i is the area's place in the document's list, position its place in the sorted one.
    for (int i : naturalOrder(names)) {
        areaNames << names.at(i);
        areaIds.insert(position++, guidToString(areas.items()[i].id));
    }
    return true;
}

// Brings currentAreaId, currentAreaName and currentAreaIndex in line with the document, or the
// document in line with them while onlineState is 3. On false the remembered area stays unchanged.
bool MainPanel::syncCurrentArea()
{
    KXCurInfo current;
    bool read = false;
    if (loadAreaList())
        read = readCurrentState(current.record(), CurrentPart::Area);
    GUID area = current.record()->area.id;
    QString areaName = wideToString(current.record()->area.name);
    // No area seen yet means none to keep: writing the null area back would
    // leave the project without a current area.
    if (onlineState == 3 && currentAreaId != GUID_NULL && area != currentAreaId) {
        // While devices are online the current area stays: a change made
        // elsewhere is undone here.
        KXCurInfo back;
        // Once the state holds this area again, a further call finds no difference and writes
        // nothing.
        back.record()->area.id = currentAreaId;
        back.record()->area.name = toWideString(currentAreaName);
        back.record()->flags = CurrentPart::Area;
        KXStrInfo root(QString{});
        (void)setDocRecord(eventList.get(), &DocGuid::CurrentState, root.record(), back.record());
        // From here on the kept area counts as the current one, so that the index below is looked
        // up for it.
        area = currentAreaId;
        areaName = currentAreaName;
    }
    if (!read || area == GUID_NULL)
        return false;
    currentAreaId = area;
    currentAreaName = areaName;
    const QString id = guidToString(currentAreaId);
    for (auto it = areaIds.cbegin(); it != areaIds.cend(); ++it) {
        if (it.value() == id)
            currentAreaIndex = it.key();
    }
    return true;
}

// syncCurrentArea goes first because it may put the former area back; refreshSceneLinks then reads
// the current area from the document afresh.
void MainPanel::notifyArea()
{
    syncCurrentArea();
    refreshSceneLinks();
    refreshSoloState();
}

// Shows the mode and state carried by the notification without reading the document. Any mode
// other than 0 counts as Last.
void MainPanel::notifySoloSet(NotifyData* data)
{
    if (!data)
        return;
    KXSoloInfo solo;
    data->copyRecord(data->record(), solo.record());
    if (solo.record()->mode != 0)
        showSoloModeLast();
    else
        showSoloModeMix();
    displayOutSoloState(solo.record()->state != 0);
}

// Sets both master actions from one value, so that exactly one of them is ticked. Mix and Last can
// be chosen only while solo is on.
void MainPanel::displayOutSoloState(const bool& on)
{
    actionSoloMasterEnable->setChecked(on);
    actionSoloMasterDisable->setChecked(!on);
    actionSoloMix->setEnabled(on);
    actionSoloLast->setEnabled(on);
    const QString file =
        imageFolderPath() + (on ? QStringLiteral("/Button_Solo_On.png") : QStringLiteral("/Button_Solo_Off.png"));
    pushBtnSolo->setPixmapAt(QPixmap::fromImage(lookupImage(file)), QSize(77, 19));
    pushBtnSolo->setProperty("soloOn", on);
}

// An action holds a tick only while it is checkable, so Mix is made checkable before it is ticked
// and Last loses its tick before it stops being checkable. A click on Last then cannot tick it,
// and actionSoloLast_activated goes on to write the mode.
void MainPanel::showSoloModeMix()
{
    actionSoloMix->setCheckable(true);
    actionSoloMix->setChecked(true);
    actionSoloLast->setChecked(false);
    actionSoloLast->setCheckable(false);
    textLSoloMode->setText(QStringLiteral(" Mix"));
    // chooseSoloMode ticks its entry from this value.
    soloMode = 0;
}

// The mirror of showSoloModeMix, with the same order of ticking and checkable for each action.
void MainPanel::showSoloModeLast()
{
    actionSoloMix->setChecked(false);
    actionSoloMix->setCheckable(false);
    actionSoloLast->setCheckable(true);
    actionSoloLast->setChecked(true);
    textLSoloMode->setText(QStringLiteral(" Last"));
    soloMode = 1;
}

// Acts only when the availability of solo changes, so it costs little to call on each device
// notification. Changes of the solo state in between reach the display through notifySoloSet.
void MainPanel::refreshSoloState()
{
    const bool available = anyDeviceInState3(eventList.get());
    if (available == soloAvailable)
        return;
    soloAvailable = available;
    actionSoloMasterEnable->setEnabled(available);
    actionSoloMasterDisable->setEnabled(available);
    if (!available) {
        displayOutSoloState(false);
        actionSoloMix->setEnabled(false);
        actionSoloLast->setEnabled(false);
        actionSolo->setEnabled(false);
        return;
    }
    QString area;
    KXSoloInfo solo;
    // Without a readable solo record for the current area the display stays as it is.
    if (!readAreaSolo(area, solo))
        return;
    const bool on = solo.record()->state != 0;
    displayOutSoloState(on);
    if (!on) {
        actionSoloMix->setEnabled(false);
        actionSoloLast->setEnabled(false);
    } else if (solo.record()->mode != 0) {
        showSoloModeLast();
    } else {
        showSoloModeMix();
    }
    actionSolo->setEnabled(true);
}

// The null GUID as text means that there is no area, so no record is asked for.
bool MainPanel::getSoloModeStatus(const QString& areaId, KXSoloInfo& solo)
{
    if (areaId == QLatin1String(kxNullGuidText))
        return false;
    KXStrInfo path(areaId);
    return getDocRecord(eventList.get(), &DocGuid::SoloState, path.record(), solo.record());
}

// Writes the whole record. Callers read it first and change one field, so that a change of state
// keeps the mode and a change of mode keeps the state.
void MainPanel::setSoloModeStatus(const QString areaId, KXSoloInfo& solo)
{
    if (areaId == QLatin1String(kxNullGuidText))
        return;
    KXStrInfo path(areaId);
    (void)setDocRecord(eventList.get(), &DocGuid::SoloState, path.record(), solo.record());
}

// Turns solo off area by area and keeps each area's mode. An area whose record cannot be read is
// passed over and the others are still cleared.
void MainPanel::clearSoloInAllAreas()
{
    KXAreaData areas;
    KXStrInfo root(QString{});
    if (!getDocRecords(eventList.get(), &DocGuid::Area, root.record(), areas.list()))
        return;
    for (ULONG i = 0; i < areas.count(); ++i) {
        const QString id = guidToString(areas.items()[i].id);
        KXSoloInfo solo;
        if (!getSoloModeStatus(id, solo))
            continue;
        solo.record()->state = 0;
        setSoloModeStatus(id, solo);
    }
}

// Reads the current area afresh, so a command acts on the area in the document. False means no
// readable area, a null area or no solo record; areaId may already be set by then.
bool MainPanel::readAreaSolo(QString& areaId, KXSoloInfo& solo)
{
    KXCurInfo current;
    if (!readCurrentState(current.record(), CurrentPart::Area))
        return false;
    areaId = guidToString(current.record()->area.id);
    return getSoloModeStatus(areaId, solo);
}

bool MainPanel::soloCommandAllowed()
{
    // Without a logged-on user the solo right holds only while the project
    // uses no access management (hasAccessRight).
    return eventList && hasAccessRight(eventList, rightSolo) && anyDeviceInState3(eventList.get());
}

// Only buttonYes lets pushBtnSolo_clicked go on; any other answer counts as a refusal.
int MainPanel::askSolo(const QString& text)
{
    return questionBox(this, text, buttonYes, 4);
}

// Turns solo for the current area into its opposite after a question. The menu's enable and
// disable actions come through here as well, so the right and the question apply to them too.
void MainPanel::pushBtnSolo_clicked()
{
    if (!soloCommandAllowed())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    if (solo.record()->state != 0) {
        if (askSolo(tr("Are you sure you want to disable Solo Master?")) != buttonYes) {
            // The menu click may have ticked this action; after a refusal solo is still on and the
            // tick must go.
            actionSoloMasterDisable->setChecked(false);
            return;
        }
    } else if (askSolo(tr("Are you sure you want to enable Solo Master?\n\nNote: RLQ series does not support Solo "
                          "function.\nPlease mute manually, as required."))
               != buttonYes) {
        actionSoloMasterEnable->setChecked(false);
        return;
    }
    // Any state other than 0 turns into 0, and 0 turns into 1.
    solo.record()->state = solo.record()->state != 0 ? 0 : 1;
    setSoloModeStatus(area, solo);
}

void MainPanel::actionSoloMasterEnable_activated()
{
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    // Solo is already on, so there is nothing to switch; the tick is put back because the click
    // may have taken it away.
    if (solo.record()->state != 0)
        actionSoloMasterEnable->setChecked(true);
    else
        pushBtnSolo_clicked();
}

void MainPanel::actionSoloMasterDisable_activated()
{
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    if (solo.record()->state != 0)
        pushBtnSolo_clicked();
    else
        actionSoloMasterDisable->setChecked(true);
}

void MainPanel::actionSoloMix_activated()
{
    if (actionSoloMix->isChecked())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    // Only the mode changes; the state read by readAreaSolo goes back as it was.
    solo.record()->mode = 0;
    setSoloModeStatus(area, solo);
}

void MainPanel::actionSoloLast_activated()
{
    if (actionSoloLast->isChecked())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo))
        return;
    solo.record()->mode = 1;
    setSoloModeStatus(area, solo);
}

// Returns the mode in the record's own values, 0 for Mix and 1 for Last, or -1 when the menu is
// closed without a choice.
int MainPanel::chooseSoloMode()
{
    QMenu menu(this);
    menu.setMouseTracking(true);
    QAction* mix = menu.addAction(tr("Mix"));
    QAction* last = menu.addAction(tr("Last"));
    mix->setCheckable(true);
    last->setCheckable(true);
    (soloMode == 0 ? mix : last)->setChecked(true);
    QAction* chosen = menu.exec(QCursor::pos());
    return chosen == mix ? 0 : chosen == last ? 1 : -1;
}

// The mode can be changed here only while solo is on.
void MainPanel::pushBtnSoloMode_clicked()
{
    if (!soloCommandAllowed())
        return;
    QString area;
    KXSoloInfo solo;
    if (!readAreaSolo(area, solo) || solo.record()->state == 0)
        return;
    const int chosen = chooseSoloMode();
    // The test for -1 comes first, as the cast would turn it into a huge DWORD that passes for a
    // new mode. A choice equal to the stored mode writes nothing.
    if (chosen < 0 || DWORD(chosen) == solo.record()->mode)
        return;
    solo.record()->mode = DWORD(chosen);
    setSoloModeStatus(area, solo);
}
