// The scene manager following the document: notifications become posted
// events by one table, and each event's handler by another.
#include "SceneMemoryManager.h"

#include "DocQueries.h"
#include "GuidPath.h"
#include "MyMessageBox.h"
#include "NotifyEvent.h"
#include "SceneEvents.h"
#include "SceneNotify.h"
#include "ScnViewItem.h"
#include "SharedGuids.h"

namespace {

// Scene paths carry the scene id as a third part; the first two identify the amplifier, which is
// what m_shownPath is compared with.
QString firstTwoParts(const QString& path)
{
    return appendPath(pathPart(path, 0), pathPart(path, 1));
}

} // namespace

// Maps a document GUID to an event code, a payload kind and the record size expected. Several
// changes may share a code when one handler suits them: both area changes lead to onAreaChanged(),
// and a stored and an inserted scene both to onSceneStored(). A size of 0 posts the path alone, so
// those handlers must not read a record. A new event needs a row here and one in handlerTable.
const SceneNotifyRow SceneMemoryManager::notifyTable[] = {
    {DocGuid::AreaInserted, SceneEvent::AreaChanged, ScenePayload::areaKind, kxAreaRecordSize},
    {DocGuid::AreaRemoved, SceneEvent::AreaChanged, ScenePayload::areaKind, kxAreaRecordSize},
    {DocGuid::DeviceInserted, SceneEvent::DeviceInserted, ScenePayload::deviceKind, kxDevRecordSize},
    {DocGuid::DeviceRemoved, SceneEvent::DeviceRemoved, ScenePayload::deviceKind, kxDevRecordSize},
    {DocGuid::DeviceChanged, SceneEvent::DeviceChanged, ScenePayload::deviceKind, kxDevRecordSize},
    {DocGuid::AmpInserted, SceneEvent::AmpInserted, ScenePayload::ampKind, kxAmpRecordSize},
    {DocGuid::AmpRemoved, SceneEvent::AmpRemoved, ScenePayload::ampKind, kxAmpRecordSize},
    {DocGuid::AmpChanged, SceneEvent::AmpChanged, ScenePayload::ampKind, kxAmpRecordSize},
    {DocGuid::CurrentState, SceneEvent::CurrentChanged, ScenePayload::currentKind, kxCurRecordSize},
    {DocGuid::DeviceStatus, SceneEvent::StateChanged, ScenePayload::valueKind, 0},
    {DocGuid::SceneRecall, SceneEvent::SceneRecalled, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneStore, SceneEvent::SceneStored, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneInserted, SceneEvent::SceneStored, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneSet, SceneEvent::SceneSet, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::SceneDeleted, SceneEvent::SceneDeleted, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::AllScenesRemoved, SceneEvent::ScenesCleared, ScenePayload::sceneKind, kxScnRecordSize},
    {DocGuid::AppPreferences, SceneEvent::Preferences, ScenePayload::pathKind, 0},
};

// Pairs an event code with the member that handles it. The first matching row is run, so a code
// listed twice would reach only its first handler.
struct SceneMemoryManager::Handler {
    int event;
    void (SceneMemoryManager::*handle)(NotifyData* data);
};

// A code without a row here is dropped silently, because dispatchSceneEvent() still reports the
// event as taken.
const SceneMemoryManager::Handler SceneMemoryManager::handlerTable[] = {
    {SceneEvent::AreaChanged, &SceneMemoryManager::onAreaChanged},
    {SceneEvent::DeviceInserted, &SceneMemoryManager::onDeviceInserted},
    {SceneEvent::DeviceRemoved, &SceneMemoryManager::onDeviceRemoved},
    {SceneEvent::DeviceChanged, &SceneMemoryManager::onDeviceChanged},
    {SceneEvent::AmpInserted, &SceneMemoryManager::onAmpInserted},
    {SceneEvent::AmpRemoved, &SceneMemoryManager::onAmpRemoved},
    {SceneEvent::AmpChanged, &SceneMemoryManager::onAmpChanged},
    {SceneEvent::CurrentChanged, &SceneMemoryManager::onCurrentChanged},
    {SceneEvent::StateChanged, &SceneMemoryManager::onStateChanged},
    {SceneEvent::SceneRecalled, &SceneMemoryManager::onSceneRecalled},
    {SceneEvent::SceneStored, &SceneMemoryManager::onSceneStored},
    {SceneEvent::SceneSet, &SceneMemoryManager::onSceneChanged},
    {SceneEvent::SceneDeleted, &SceneMemoryManager::onSceneDeleted},
    {SceneEvent::ScenesCleared, &SceneMemoryManager::onScenesCleared},
    {SceneEvent::Preferences, &SceneMemoryManager::notifyAppPrefs},
};

// Only posts, so the document's call returns before any row changes. The result is 0 whether or
// not the table has a row for the event.
int SceneMemoryManager::notifyDocument(const GUID& event, LPCWSTR path, int size, const void* record)
{
    postSceneNotification(this, notifyTable, event, path, size, record);
    return 0;
}

// Unpacks the document's pointers; a notification without an event GUID is ignored, one without a
// path goes on with a null path.
void SceneMemoryManager::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* record)
{
    if (event)
        notifyDocument(*event, path ? path->str : nullptr, size, record);
}

// While the window is hidden and holding is on, the payload is kept and the event ends here.
// Otherwise it is handled at once, and events that are not notifications go to the base class.
void SceneMemoryManager::customEvent(QEvent* event)
{
    auto* posted = dynamic_cast<NotifyEvent*>(event);
    if (posted && m_holdWhileHidden && !isVisible()) {
        // A state change only reloads the shown amplifier's scenes from the
        // document, so the newest one of a path is all it needs.
        m_held.hold(*posted, posted->code() == SceneEvent::StateChanged);
        // At the limit everything held is handled although the window is hidden, so the store
        // starts again from empty.
        if (m_held.isFull())
            catchUp();
        return;
    }
    // Older held notifications go first; otherwise a kept deletion, for example, could undo a
    // store that came after it.
    if (posted)
        catchUp();
    if (!dispatchSceneEvent(this, event, handlerTable))
        FormDialog::customEvent(event);
}

// Switching off handles what was kept at once, as later events would no longer be held.
void SceneMemoryManager::holdWhileHidden(bool on)
{
    m_holdWhileHidden = on;
    if (!on)
        catchUp();
}

// The held list is swapped out before the first handler runs. A handler that opens a box, and so
// lets further events in, therefore cannot have the same notifications handled twice.
void SceneMemoryManager::catchUp()
{
    m_held.release([this](int code, NotifyData* data) { runSceneHandler(this, code, data, handlerTable); });
}

// Runs before the base class sees the event, so the rows are up to date when the window appears.
void SceneMemoryManager::showEvent(QShowEvent* event)
{
    catchUp();
    FormDialog::showEvent(event);
}

// Accepts the amplifier's own path as well as that of a scene below it. Case is ignored because
// the parts are GUID text. With no amplifier shown nothing matches, not even an empty path.
bool SceneMemoryManager::isShownAmp(const QString& path) const
{
    return !m_shownPath.isEmpty() && firstTwoParts(path).compare(m_shownPath, Qt::CaseInsensitive) == 0;
}

// ---- the picker ---------------------------------------------------------------------------

void SceneMemoryManager::onAreaChanged(NotifyData*)
{
    // Cleared first, so a failed read leaves an empty role instead of the former area's, and the
    // rows are taken away too.
    m_role.assign(tagKXROLE{});
    KXCurInfo role;
    if (readCurrent(m_eventList.get(), SceneCurrentPart::rolePart, *role.record()))
        m_role.assign(role.record()->role);
    else
        clearView();
    if (!CmbboxAmpList->fillList(m_shownPath))
        warningBoxWithTexts(this, tr("Internal Error ( 0007 )"));
}

// Passes the change on to the amplifier picker along with the shown path. The scene rows are not
// touched here.
void SceneMemoryManager::notifyDevice(DWORD event, NotifyData* data)
{
    if (!data)
        return;
    const auto& device = recordOf<tagKXDEV>(data);
    if (event == DWORD(SceneEvent::DeviceInserted))
        CmbboxAmpList->addDevice(device, m_shownPath);
    else if (event == DWORD(SceneEvent::DeviceRemoved))
        CmbboxAmpList->removeDevice(device, m_shownPath);
    else if (event == DWORD(SceneEvent::DeviceChanged))
        CmbboxAmpList->updateDevice(device, m_shownPath);
}

// Works like notifyDevice(), but an amplifier is identified by its path, so the first two parts
// are handed on with the record.
void SceneMemoryManager::notifyAmp(DWORD event, NotifyData* data)
{
    if (!data)
        return;
    const QString amp = firstTwoParts(data->path());
    const auto& record = recordOf<tagKXAMP>(data);
    if (event == DWORD(SceneEvent::AmpInserted))
        CmbboxAmpList->addAmp(amp, record, m_shownPath);
    else if (event == DWORD(SceneEvent::AmpRemoved))
        CmbboxAmpList->removeAmp(amp, record, m_shownPath);
    else if (event == DWORD(SceneEvent::AmpChanged))
        CmbboxAmpList->updateAmp(amp, record, m_shownPath);
}

// Handlers receive the payload without its code, so this one and the five after it each supply
// their own code to the shared method.
void SceneMemoryManager::onDeviceInserted(NotifyData* data)
{
    notifyDevice(SceneEvent::DeviceInserted, data);
}

void SceneMemoryManager::onDeviceRemoved(NotifyData* data)
{
    notifyDevice(SceneEvent::DeviceRemoved, data);
}

void SceneMemoryManager::onDeviceChanged(NotifyData* data)
{
    notifyDevice(SceneEvent::DeviceChanged, data);
}

void SceneMemoryManager::onAmpInserted(NotifyData* data)
{
    notifyAmp(SceneEvent::AmpInserted, data);
}

void SceneMemoryManager::onAmpRemoved(NotifyData* data)
{
    notifyAmp(SceneEvent::AmpRemoved, data);
}

void SceneMemoryManager::onAmpChanged(NotifyData* data)
{
    notifyAmp(SceneEvent::AmpChanged, data);
}

void SceneMemoryManager::notifyAppPrefs(NotifyData*)
{
    bool hex = false;
    // An unreadable or unchanged preference ends here, which spares the picker a refill at each
    // preference change that does not concern it.
    if (!readHexIdPreference(hex) || hex == m_hexIds)
        return;
    m_hexIds = hex;
    // The picker's settings must be in place before fillList(), which builds the entries anew.
    CmbboxAmpList->eventList = m_eventList;
    CmbboxAmpList->hexIds = hex;
    CmbboxAmpList->fillList(m_shownPath);
}

// ---- the current state --------------------------------------------------------------------

void SceneMemoryManager::onCurrentChanged(NotifyData* data)
{
    const auto& current = recordOf<tagKXCUR>(data);
    // The first matching part wins: with both the area and scene bits set only the picker is
    // refilled. A record of the wrong size arrives zeroed, so its flags match no branch.
    if (current.flags & SceneCurrentPart::areaPart) {
        CmbboxAmpList->fillList(QString());
    } else if (current.flags & SceneCurrentPart::userPart) {
        // The rows are rebuilt only when readUserAndRole() returns true.
        if (readUserAndRole()) {
            clearView();
            loadScenes(m_shownPath);
        }
    } else if ((current.flags & SceneCurrentPart::scenePart) && isShownAmp(data->path())) {
        // Set before applyButtonRules(), which runs last so that it sees the new current scene.
        m_currentScene = current.scn.id;
        viewCurSceneName(current.scn);
        applyButtonRules();
    }
}

void SceneMemoryManager::onStateChanged(NotifyData* data)
{
    // This notification carries a path but no record, so the scenes are loaded again from the
    // document.
    if (m_shownPath.isEmpty() || data->path() != m_shownPath)
        return;
    clearView();
    loadScenes(m_shownPath);
}

// ---- the scenes ---------------------------------------------------------------------------

void SceneMemoryManager::onSceneRecalled(NotifyData* data)
{
    if (!isShownAmp(data->path()))
        return;
    const auto& scene = recordOf<tagKXSCN>(data);
    // A recall changes which scene is current, not what the rows hold, so no row is set.
    m_currentScene = scene.id;
    viewCurSceneName(scene);
    applyButtonRules();
}

void SceneMemoryManager::onSceneStored(NotifyData* data)
{
    if (!isShownAmp(data->path()))
        return;
    const auto& scene = recordOf<tagKXSCN>(data);
    // The row is found by the record's number, and a number without a row changes nothing but the
    // buttons. A scene just stored also becomes the current one.
    if (ScnViewItem* item = row(scene.no)) {
        setRowScene(item, scene);
        m_currentScene = scene.id;
        viewCurSceneName(scene);
    }
    applyButtonRules();
}

void SceneMemoryManager::onSceneChanged(NotifyData* data)
{
    if (!isShownAmp(data->path()))
        return;
    const auto& scene = recordOf<tagKXSCN>(data);
    if (ScnViewItem* item = row(scene.no)) {
        const tagKXSCN* shown = sceneOf(item);
        // The number finds the row, but the id in the path must match the scene shown there. If
        // scene 6 is moved to 5 while row 5 still shows another scene, the row is left alone;
        // reloadAt() shows the move.
        if (shown && guidToString(shown->id).compare(pathPart(data->path(), 2), Qt::CaseInsensitive) == 0)
            setRowScene(item, scene);
    }
    // Separate from the row test, so the displayed name follows a rename even if no row matched.
    if (isCurrentScene(scene))
        viewCurSceneName(scene);
    applyButtonRules();
}

void SceneMemoryManager::onSceneDeleted(NotifyData* data)
{
    if (!isShownAmp(data->path()))
        return;
    const QString id = pathPart(data->path(), 2);
    // Searched by id and not by the record's number, so the row that shows the scene is the one
    // emptied. It keeps its number and stays in the list.
    for (ScnViewItem* item : std::as_const(m_rowByNumber)) {
        const tagKXSCN* shown = sceneOf(item);
        if (shown && guidToString(shown->id).compare(id, Qt::CaseInsensitive) == 0) {
            setRowEmpty(item, item->number());
            break;
        }
    }
    applyButtonRules();
}

void SceneMemoryManager::onScenesCleared(NotifyData* data)
{
    if (!isShownAmp(data->path()))
        return;
    // Loaded again instead of emptied row by row, so scenes the document still holds come back.
    clearView();
    loadScenes(m_shownPath);
}
