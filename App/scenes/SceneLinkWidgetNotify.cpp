// The scene link widget following the document: notifications become posted
// events by one table, and each event's handler by another.
#include "SceneLinkWidget.h"

#include "CustomCheckListItem.h"
#include "FolderFunctions.h"
#include "GuidLiteral.h"
#include "GuidPath.h"
#include "NotifyEvent.h"
#include "SceneEvents.h"
#include "SceneNotify.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <cstring>

namespace {

// A payload of the kind with a copy of the record when it has the record's
// size, else with an empty record (which every handler passes over).
NotifyData* makePayload(int kind, ULONG expected, const QString& path, int size, const void* record)
{
    KXRecordArea area{};
    // The posted event is handled after notify has returned, so the bytes are copied now and the
    // caller's pointer is not kept. Only an exact size is copied; a shorter or longer record
    // leaves the area all zero.
    if (record && size == int(expected))
        std::memcpy(area.bytes, record, expected);
    return new NotifyData(kind, path, area);
}

} // namespace

// Works in two steps: the user and area give a role number, and the number is the path of the role
// itself, so number 3 is read at "3". The caller's role is changed only when both reads succeed,
// so on false the caller decides what applies.
bool readUserRoleInArea(IKXEventList* list, const GUID& user, const GUID& area, KXRoleInfo& role)
{
    KXStrInfo at(appendPath(guidToString(user), guidToString(area)));
    KXRecordArea areaRole{};
    if (!getDocRecord(list, &DocGuid::UserAreaRole, at.record(), areaRole.bytes))
        return false;
    DWORD number = 0;
    // The role number is the first word of the record. Copying it out avoids reading a DWORD
    // through a pointer into a byte array.
    std::memcpy(&number, areaRole.bytes, sizeof number);
    KXRoleInfo read;
    KXStrInfo rolePath(QString::number(number));
    if (!getDocRecord(list, &DocGuid::Role, rolePath.record(), read.record()))
        return false;
    role.assign(*read.record());
    return true;
}

// Ties a document change to the maker of its payload and to the event code it is posted under.
struct SceneLinkWidget::NotifyRow {
    GUID change;
    NotifyData* (SceneLinkWidget::*make)(const QString& path, int size, const void* record);
    int event;
};

// The maker must build the record type that the event's handler takes out with recordOf. A new
// kind of change needs a row here and, to have any effect, one in handlerTable. Changes not listed
// are ignored by notify.
const SceneLinkWidget::NotifyRow SceneLinkWidget::notifyTable[] = {
    {DocGuid::AreaInserted, &SceneLinkWidget::makeAreaPayload, SceneEvent::AreaInserted},
    {DocGuid::AreaRenamed, &SceneLinkWidget::makeAreaPayload, SceneEvent::AreaChanged},
    {DocGuid::AreaRemoved, &SceneLinkWidget::makeAreaPayload, SceneEvent::AreaRemoved},
    {DocGuid::DeviceInserted, &SceneLinkWidget::makeDevicePayload, SceneEvent::DeviceInserted},
    {DocGuid::DeviceChanged, &SceneLinkWidget::makeDevicePayload, SceneEvent::DeviceChanged},
    {DocGuid::DeviceRemoved, &SceneLinkWidget::makeDevicePayload, SceneEvent::DeviceRemoved},
    {DocGuid::AmpInserted, &SceneLinkWidget::makeAmpPayload, SceneEvent::AmpInserted},
    {DocGuid::AmpChanged, &SceneLinkWidget::makeAmpPayload, SceneEvent::AmpChanged},
    {DocGuid::AmpRemoved, &SceneLinkWidget::makeAmpPayload, SceneEvent::AmpRemoved},
    {DocGuid::CurrentState, &SceneLinkWidget::makeCurrentPayload, SceneEvent::CurrentChanged},
    {DocGuid::SceneInserted, &SceneLinkWidget::makeScenePayload, SceneEvent::SceneInserted},
    {DocGuid::SceneSet, &SceneLinkWidget::makeScenePayload, SceneEvent::SceneSet},
    {DocGuid::SceneDeleted, &SceneLinkWidget::makeScenePayload, SceneEvent::SceneDeleted},
    {DocGuid::AllScenesRemoved, &SceneLinkWidget::makeScenePayload, SceneEvent::ScenesCleared},
    {DocGuid::SceneStore, &SceneLinkWidget::makeScenePayload, SceneEvent::SceneStored},
    {DocGuid::SceneRecall, &SceneLinkWidget::makeScenePayload, SceneEvent::SceneRecalled},
    {DocGuid::SceneLinkItemInserted, &SceneLinkWidget::makeSceneLinkItemPayload, SceneEvent::SLinkItemInserted},
    {DocGuid::SceneLinkItemChanged, &SceneLinkWidget::makeSceneLinkItemPayload, SceneEvent::SLinkItemSet},
    {DocGuid::SceneLinkItemRemoved, &SceneLinkWidget::makeSceneLinkItemPayload, SceneEvent::SLinkItemRemoved},
    {DocGuid::DeviceStatus, &SceneLinkWidget::makeValuePayload, SceneEvent::StateChanged},
    {DocGuid::AppPreferences, &SceneLinkWidget::makePreferencePayload, SceneEvent::Preferences},
};

// The area-changed event has no handler: it is dropped.
struct SceneLinkWidget::Handler {
    int event;
    void (SceneLinkWidget::*handle)(NotifyData* data);
};

// Some events share a handler because the row ends up the same: inserted and set scenes, stored
// and recalled scenes, inserted and set link items.
const SceneLinkWidget::Handler SceneLinkWidget::handlerTable[] = {
    {SceneEvent::AreaInserted, &SceneLinkWidget::onAreaInserted},
    {SceneEvent::AreaRemoved, &SceneLinkWidget::onAreaRemoved},
    {SceneEvent::DeviceInserted, &SceneLinkWidget::onDeviceInserted},
    {SceneEvent::DeviceChanged, &SceneLinkWidget::onDeviceChanged},
    {SceneEvent::DeviceRemoved, &SceneLinkWidget::onDeviceRemoved},
    {SceneEvent::AmpInserted, &SceneLinkWidget::onAmpInserted},
    {SceneEvent::AmpChanged, &SceneLinkWidget::onAmpChanged},
    {SceneEvent::AmpRemoved, &SceneLinkWidget::onAmpRemoved},
    {SceneEvent::CurrentChanged, &SceneLinkWidget::onCurrentChanged},
    {SceneEvent::SceneInserted, &SceneLinkWidget::onSceneChanged},
    {SceneEvent::SceneSet, &SceneLinkWidget::onSceneChanged},
    {SceneEvent::SceneDeleted, &SceneLinkWidget::onSceneDeleted},
    {SceneEvent::ScenesCleared, &SceneLinkWidget::onScenesCleared},
    {SceneEvent::SceneStored, &SceneLinkWidget::onSceneStored},
    {SceneEvent::SceneRecalled, &SceneLinkWidget::onSceneStored},
    {SceneEvent::SLinkItemInserted, &SceneLinkWidget::onSLinkItemSet},
    {SceneEvent::SLinkItemSet, &SceneLinkWidget::onSLinkItemSet},
    {SceneEvent::SLinkItemRemoved, &SceneLinkWidget::onSLinkItemRemoved},
    {SceneEvent::StateChanged, &SceneLinkWidget::onStateChanged},
    {SceneEvent::Preferences, &SceneLinkWidget::notifyAppPrefs},
};

// Nothing in the widget is touched here. The change is only turned into a posted event, and the
// rows change later, when customEvent receives it. The result is 0 in every case, also for a null
// or unlisted change.
int SceneLinkWidget::notify(const GUID* change, LPCWSTR path, int size, const void* record)
{
    if (!change)
        return 0;
    for (const NotifyRow& row : notifyTable) {
        if (row.change == *change) {
            postNotifyData(this, row.event, (this->*row.make)(wideToString(path), size, record));
            // One change posts at most one event, that of the first matching row.
            break;
        }
    }
    return 0;
}

// This maker and those after it that take a record differ only in the payload kind and the record
// size they expect. The size decides whether makePayload copies the record or leaves it empty.
NotifyData* SceneLinkWidget::makeAreaPayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::areaKind, kxAreaRecordSize, path, size, record);
}

NotifyData* SceneLinkWidget::makeDevicePayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::deviceKind, kxDevRecordSize, path, size, record);
}

NotifyData* SceneLinkWidget::makeAmpPayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::ampKind, kxAmpRecordSize, path, size, record);
}

NotifyData* SceneLinkWidget::makeSceneLinkItemPayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::sLinkItemKind, kxSLinkItemRecordSize, path, size, record);
}

// Also used when all scenes of a device are removed. onScenesCleared looks only at the path, so an
// empty record does no harm there.
NotifyData* SceneLinkWidget::makeScenePayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::sceneKind, kxScnRecordSize, path, size, record);
}

NotifyData* SceneLinkWidget::makeCurrentPayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::currentKind, kxCurRecordSize, path, size, record);
}

// The record is a single DWORD, which onStateChanged takes out with firstWordOf.
NotifyData* SceneLinkWidget::makeValuePayload(const QString& path, int size, const void* record)
{
    return makePayload(ScenePayload::valueKind, kxDwordRecordSize, path, size, record);
}

// Carries no record, since notifyAppPrefs reads the preference itself.
NotifyData* SceneLinkWidget::makePreferencePayload(const QString& path, int, const void*)
{
    return new NotifyData(ScenePayload::preferencesKind, path);
}

void SceneLinkWidget::customEvent(QEvent* event)
{
    auto* posted = dynamic_cast<NotifyEvent*>(event);
    // Custom events of other types belong to the base class.
    if (!posted) {
        QWidget::customEvent(event);
        return;
    }
    // While hidden, events are put aside in arrival order of their handling and not applied to the
    // rows. showEvent, or any operation that starts with catchUp, applies them later.
    if (m_holdWhileHidden && !isVisible()) {
        // A state only sets its row's picture, so the newest one is all a
        // row shown later needs.
        m_held.hold(*posted, posted->code() == SceneEvent::StateChanged);
        // A full store is worked off at once, even though the widget is still hidden, so that the
        // next event finds room.
        if (m_held.isFull())
            catchUp();
        return;
    }
    // Events held earlier go first; otherwise an old change could overwrite the result of this
    // newer one.
    catchUp();
    if (NotifyData* data = posted->data())
        handleNotification(posted->code(), data);
}

// Both direct and held events come through here, so an event has the same effect whether or not it
// was held.
void SceneLinkWidget::handleNotification(int code, NotifyData* data)
{
    runSceneHandler(this, code, data, handlerTable);
}

void SceneLinkWidget::holdWhileHidden(bool on)
{
    m_holdWhileHidden = on;
    // With holding switched off nothing should wait any longer, so the held events are applied
    // right away.
    if (!on)
        catchUp();
}

// Operations that read or change the rows call this first, so that they work on the document's
// present rows and not on those from when the widget was hidden.
void SceneLinkWidget::catchUp()
{
    if (m_held.isEmpty())
        return;
    m_held.release([this](int code, NotifyData* data) { handleNotification(code, data); });
}

void SceneLinkWidget::showEvent(QShowEvent* event)
{
    // Runs before the base class, so the rows are up to date when the widget appears.
    catchUp();
    QWidget::showEvent(event);
}

// ---- areas, devices and amplifiers ------------------------------------------------------

void SceneLinkWidget::onAreaInserted(NotifyData* data)
{
    setArea(recordOf<tagKXAREA>(data));
}

void SceneLinkWidget::onAreaRemoved(NotifyData* data)
{
    const tagKXAREA& area = recordOf<tagKXAREA>(data);
    // The removal of an area that is not shown leaves the rows alone.
    if (area.id == m_area.record()->id)
        setArea(area);
}

void SceneLinkWidget::onDeviceInserted(NotifyData* data)
{
    const tagKXDEV& device = recordOf<tagKXDEV>(data);
    // A null id marks the empty record of a payload whose size did not fit. Devices of other areas
    // have no row here.
    if (device.id == GUID_NULL || device.area != m_area.record()->id)
        return;
    DWORD state = 0;
    // A device's own row has the null GUID as the second part of its path, where an amplifier's
    // row has the amplifier's GUID. The row is added only if the state can be read, and the
    // display is renewed only if a row was added.
    if (readState(appendPath(guidToString(device.id), QLatin1String(kxNullGuidText)), state)
        && addDeviceRow(device, state))
        showSceneNoTop();
}

void SceneLinkWidget::onDeviceChanged(NotifyData* data)
{
    const tagKXDEV& device = recordOf<tagKXDEV>(data);
    if (device.id == GUID_NULL)
        return;
    const QString path = appendPath(guidToString(device.id), QLatin1String(kxNullGuidText));
    // The area in the record decides between three cases: a device that now belongs elsewhere
    // loses its row, a known one is updated, and one that has just come into this area is added.
    if (device.area != m_area.record()->id)
        removeRow(path);
    else if (findRow(path))
        updateDeviceRow(path, device);
    else if (addDeviceRows(device))
        showSceneNoTop();
}

void SceneLinkWidget::onDeviceRemoved(NotifyData* data)
{
    const tagKXDEV& device = recordOf<tagKXDEV>(data);
    if (device.id != GUID_NULL)
        removeRow(appendPath(guidToString(device.id), QLatin1String(kxNullGuidText)));
}

void SceneLinkWidget::onAmpInserted(NotifyData* data)
{
    const tagKXAMP& amp = recordOf<tagKXAMP>(data);
    // The first two parts of the path, device and amplifier, name the row.
    const QString path = canonicalPath(data->path(), 0, 2);
    // The parent is found by replacing the amplifier part with the null GUID. Without a device row
    // there is nowhere to put the amplifier, as when its device is in another area.
    CCustomCheckListItem* deviceRow = findRow(appendPath(pathPart(path, 0), QLatin1String(kxNullGuidText)));
    if (!deviceRow || amp.id == GUID_NULL)
        return;
    DWORD state = 0;
    if (readState(path, state))
        addAmpRow(deviceRow, amp, state);
}

void SceneLinkWidget::onAmpChanged(NotifyData* data)
{
    const tagKXAMP& amp = recordOf<tagKXAMP>(data);
    const QString path = canonicalPath(data->path(), 0, 2);
    if (amp.id != GUID_NULL && findRow(path))
        updateAmpRow(path, amp);
}

void SceneLinkWidget::onAmpRemoved(NotifyData* data)
{
    if (recordOf<tagKXAMP>(data).id != GUID_NULL)
        removeRow(canonicalPath(data->path(), 0, 2));
}

void SceneLinkWidget::onStateChanged(NotifyData* data)
{
    setRowState(canonicalPath(data->path(), 0, 2), firstWordOf(*data));
}

// ---- the current state ------------------------------------------------------------------

void SceneLinkWidget::onCurrentChanged(NotifyData* data)
{
    const tagKXCUR& current = recordOf<tagKXCUR>(data);
    // One part is handled per notification, in this order: with both the area and the user flag
    // set, only the area is taken.
    if (current.flags & SceneCurrentPart::areaPart) {
        setArea(current.area);
    } else if (current.flags & SceneCurrentPart::userPart) {
        // The record names only the user, and the role depends on the area too, so it is looked up
        // for the area shown.
        KXRoleInfo role;
        // A user whose role cannot be read gets no right, never the rights
        // of the user before.
        if (!readUserRoleInArea(m_eventList.get(), current.user.id, m_area.record()->id, role))
            role.assign(tagKXROLE{});
        applyRole(*role.record());
    } else if (current.flags & SceneCurrentPart::rolePart) {
        applyRole(current.role);
    }
}

// ---- scenes -------------------------------------------------------------------------------

void SceneLinkWidget::onSceneChanged(NotifyData* data)
{
    const tagKXSCN& scene = recordOf<tagKXSCN>(data);
    const QString path = canonicalPath(data->path(), 0, 2);
    // A scene's path has three parts: the first two name the row and the third is the scene's
    // GUID.
    const QString sceneGuid = canonicalPath(data->path(), 2, 1);
    CCustomCheckListItem* row = findRow(path);
    if (!row)
        return;
    // The GUID finds a row that already shows this scene. The number finds one that shows a number
    // without a scene: a row at 4 with "[No Data]" takes up scene 4 once it is inserted.
    if (row->text(ColSceneGuid) == sceneGuid || row->text(ColSceneNumber) == QString::number(scene.no))
        setRowScene(path, scene);
}

void SceneLinkWidget::onSceneDeleted(NotifyData* data)
{
    const QString path = canonicalPath(data->path(), 0, 2);
    const QString sceneGuid = canonicalPath(data->path(), 2, 1);
    CCustomCheckListItem* row = findRow(path);
    // Rows showing a different scene are not affected by the deletion.
    if (row && row->text(ColSceneGuid) == sceneGuid) {
        KXScnInfo empty;
        setRowScene(path, *empty.record());
    }
}

void SceneLinkWidget::onScenesCleared(NotifyData* data)
{
    const QString path = canonicalPath(data->path(), 0, 2);
    // No GUID is compared here: with all scenes gone, whatever the row showed is gone too.
    if (findRow(path)) {
        KXScnInfo empty;
        setRowScene(path, *empty.record());
    }
}

void SceneLinkWidget::onSceneStored(NotifyData* data)
{
    const tagKXSCN& scene = recordOf<tagKXSCN>(data);
    const QString path = canonicalPath(data->path(), 0, 2);
    CCustomCheckListItem* row = findRow(path);
    if (!row || !rowHasSceneMemory(row))
        return;
    bool changed = false;
    // In current-scene mode a checked row follows whichever scene was just stored or recalled.
    // Otherwise the row changes only if it already refers to this scene, by GUID or, lacking one,
    // by number.
    if (radioButtonCurrentScene->isChecked()) {
        changed = row->isOn();
    } else if (row->text(ColSceneGuid).isEmpty()) {
        // The test for empty text matters: toUInt() gives 0 for it, so a row without any number
        // would match scene 0.
        changed = !row->text(ColSceneNumber).isEmpty() && row->text(ColSceneNumber).toUInt() == scene.no;
    } else {
        changed = row->text(ColSceneGuid) == guidToString(scene.id);
    }
    if (!changed)
        return;
    setRowScene(path, scene);
    KXSLinkItemInfo item;
    // A link item's path is area, link number, device and amplifier, in that order;
    // isShownLinkPath and onSLinkItemSet take it apart the same way.
    KXStrInfo at(appendPath(appendPath(guidToString(m_area.record()->id), QString::number(m_linkNumber)), path));
    // The row counts as stored only if the document's item for this link exists and names this
    // very scene. If not, the row and the store button turn bold.
    const bool stored = getDocRecord(m_eventList.get(), &DocGuid::SceneLinkItem, at.record(), item.record())
                        && item.record()->scene == scene.id;
    markRow(row, !stored);
    emit setStoreButtonBold(!stored);
}

// ---- scene-link items -------------------------------------------------------------------

bool SceneLinkWidget::isShownLinkPath(const QString& path) const
{
    GUID area{};
    bool number = false;
    // toInt() gives 0 for text that is no number, which would pass for link 0, so the flag is
    // tested as well.
    const int link = pathPart(path, 1).toInt(&number);
    return stringToGuid(pathPart(path, 0), area) && area == m_area.record()->id && number && link == m_linkNumber;
}

void SceneLinkWidget::onSLinkItemSet(NotifyData* data)
{
    // An item of another link or area is no assignment of the rows shown.
    if (!isShownLinkPath(data->path()))
        return;
    const tagKXSLINK_ITEM& item = recordOf<tagKXSLINK_ITEM>(data);
    // Parts 0 and 1 are the area and the link, already checked; parts 2 and 3 are the device and
    // amplifier that name the row.
    const QString path = canonicalPath(data->path(), 2, 2);
    KXScnInfo scene;
    // An item whose scene cannot be read leaves the row and its mark unchanged.
    if (!readScene(path, guidToString(item.scene), scene))
        return;
    // A null result means there is no row to mark. Otherwise the row now shows what the document
    // holds, so the edited mark goes, replacing any unsaved choice in it.
    if (CCustomCheckListItem* row = setRowScene(path, *scene.record())) {
        markRow(row, false);
        emit setStoreButtonBold(false);
    }
}

void SceneLinkWidget::onSLinkItemRemoved(NotifyData* data)
{
    if (!isShownLinkPath(data->path()))
        return;
    const QString path = canonicalPath(data->path(), 2, 2);
    KXScnInfo empty;
    if (CCustomCheckListItem* row = setRowScene(path, *empty.record())) {
        // The empty row matches the document, which no longer has an item for it, so it is not
        // marked as an edit.
        markRow(row, false);
        emit setStoreButtonBold(false);
    }
}

// ---- the ID display ---------------------------------------------------------------------

void SceneLinkWidget::notifyAppPrefs(NotifyData* data)
{
    if (!data)
        return;
    bool hex = false;
    // Leaving when nothing changed is needed and not just quicker: the device IDs below are
    // converted from their shown text, and a second pass would read hexadecimal text as decimal.
    if (!readHexIdPreference(hex) || hex == m_hexIds)
        return;
    m_hexIds = hex;
    for (int i = 0; i < listViewScene->topLevelItemCount(); ++i) {
        QTreeWidgetItem* device = listViewScene->topLevelItem(i);
        const QString id = device->text(ColId);
        // The shown text is the source of the ID, so it is read in the old notation and written in
        // the new one.
        device->setText(ColId, hex ? toHexText(id.toUInt()) : QString::number(fromHexText(id)));
        for (int j = 0; j < device->childCount(); ++j) {
            QTreeWidgetItem* amp = device->child(j);
            const QString name = amp->text(ColName);
            const int colon = name.indexOf(QLatin1Char(':'));
            // Cuts at the first colon only, so a label may contain colons itself: "3:Left:Main"
            // keeps "Left:Main". A name without a colon is taken whole as the label.
            const QString label = colon >= 0 ? name.mid(colon + 1) : name;
            const QString number = amp->text(ColNumber);
            // The amplifier's number comes from its own column, which stays decimal, so the old
            // prefix never has to be read back.
            amp->setText(ColName, (hex ? toHexText(number.toUInt()) : number) + QLatin1Char(':') + label);
        }
    }
}
