// The dispatcher's table and handlers: what each notification of the
// document does to the open editor windows, the link manager and the state
// the manager keeps; what builds windows is posted to the manager.

#include "EditorGuids.h"
#include "EditorLog.h"
#include "EditorWindow.h"
#include "GuidPath.h"
#include "EditorNotificationDispatch.h"
#include "DocPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "PrmLinkMng.h"
#include "PrmValText.h"
#include "PropertyMng.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The part flags of the current-state record.
constexpr DWORD curArea = 0x1;
// The bits combine, and takeCurrentState acts on a part of the record only when its bit is set.
// Flags 0x6, for example, report a device and an amplifier and leave the kept area, user and role
// as they were.
constexpr DWORD curDevice = 0x2;
constexpr DWORD curAmp = 0x4;
constexpr DWORD curUser = 0x8;
constexpr DWORD curScene = 0x10;
constexpr DWORD curRole = 0x40;

// bulkUpdate matches component paths with this, so a difference in letter case does not keep an
// editor from reloading. The == comparisons of paths elsewhere in the dispatcher are case
// sensitive.
bool sameTextIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A notification the dispatcher takes: its handler and the record size it
// requires. noCheck: neither size nor record is looked at; nullCheck: only a
// null record is refused.
constexpr int noCheck = -1;
// Negative like noCheck, so that the size test in notify, which applies to sizes from 0 up, passes
// over both marks.
constexpr int nullCheck = -2;

} // namespace

// One row of the table: notify finds it by event, tests the data against size and then calls
// handler through the member pointer.
struct EditorNotificationDispatch::Rule {
    GUID event;
    // The handlers share one signature so that a single table can hold them. In a noCheck row data
    // may be null, so such a handler must not read it without a test of its own.
    HRESULT (EditorNotificationDispatch::*handler)(const QString& path, int size, const void* data);
    // Signed, so that it compares directly with the size argument of notify and can hold the
    // negative marks.
    int size;
};

// Every notification the editor takes, in the order of comparison; one it
// does not list answers E_NOTIMPL. A size names one record; where the data is
// a list, it is the size of one element.
const std::vector<EditorNotificationDispatch::Rule>& EditorNotificationDispatch::rules()
{
    using M = EditorNotificationDispatch;
    // Built on the first call and then shared by every dispatcher. The search takes the first row
    // that matches, so a second row for the same GUID would never be reached.
    static const std::vector<Rule> rules = {
        {DocGuid::WindowRequest, &M::takeOpenRequest, int(kxOpenWndRecordSize)},
        {DocGuid::ParametersChanged, &M::forwardParameters, int(kxPrmRecordSize)},
        {DocGuid::SoloStateSet, &M::forwardSoloState, int(kxSoloRecordSize)},
        {DocGuid::Meters, &M::forwardMeters, int(sizeof(MeterItem))},
        {DocGuid::AreaRenamed, &M::takeAreaChanged, int(kxAreaRecordSize)},
        {DocGuid::DeviceChanged, &M::takeDeviceChanged, int(kxDevRecordSize)},
        {DocGuid::AmpChanged, &M::takeAmpChanged, int(kxAmpRecordSize)},
        {DocGuid::GroupSet, &M::takeGroupChanged, int(kxGpRecordSize)},
        {DocGuid::CCPanelSet, &M::takePanelChanged, int(kxCCPanelRecordSize)},
        {DocGuid::SceneStateCleared, &M::takeSceneValue, int(kxDwordRecordSize)},
        {DocGuid::SceneStore, &M::takeSceneChange, int(kxScnRecordSize)},
        {DocGuid::SceneRecall, &M::takeSceneChange, int(kxScnRecordSize)},
        {DocGuid::SceneLinkRecall, &M::takeSceneLinkRecalled, noCheck},
        {DocGuid::SceneSet, &M::takeSceneSet, int(kxScnRecordSize)},
        {DocGuid::User, &M::takeUsersChanged, noCheck},
        {DocGuid::CptPreset, &M::takePresetChanged, int(kxCptPresetRecordSize)},
        {DocGuid::EndOfUpdate, &M::takeEndOfUpdate, noCheck},
        {DocGuid::EditorPreferences, &M::takeFirstPreferences, int(kxPrefRecordSize)},
        {DocGuid::MeterPreferences, &M::takeEditorPreferences, int(kxPrefRecordSize)},
        {DocGuid::MeterPreference, &M::takeMeterPreference, int(kxPrefRecordSize)},
        {DocGuid::AreaRemoved, &M::takeAreaRemoved, noCheck},
        {DocGuid::DeviceRemoved, &M::takeDeviceRemoved, noCheck},
        {DocGuid::AmpRemoved, &M::takeAmpRemoved, noCheck},
        {DocGuid::CptRemoved, &M::takeCptRemoved, noCheck},
        {DocGuid::CurrentState, &M::takeCurrentState, int(kxCurRecordSize)},
        // The link notifications: the link manager's dialog reads them.
        {DocGuid::LinkNew, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::LinkItem, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::LinkItemRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::LinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkAdded, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameLinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameMemberAdded, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::SameMemberRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkCreate, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkEntryRemoved, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::LinkNumbered, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameCptLinkRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameCptLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::SameCptAdded, &M::takeLinkChange, int(kxLinkItemRecordSize)},
        {DocGuid::SameCptRemoved, &M::takeLinkChange, noCheck},
        {DocGuid::SameSubLinkChanged, &M::takeLinkChange, int(kxLinkRecordSize)},
        {DocGuid::MemoryValue, &M::takeWordClock, int(kxDwordRecordSize)},
        {DocGuid::GroupRemoved, &M::takeGroupRemoved, noCheck},
        {DocGuid::GroupInserted, &M::takeGroupInserted, noCheck},
        {DocGuid::DeviceStatus, &M::forwardDeviceState, int(kxDwordRecordSize)},
        {DocGuid::GroupMemberRemoved, &M::takeMembershipChanged, noCheck},
        {DocGuid::GroupMemberInserted, &M::takeMembershipChanged, int(kxGpItemRecordSize)},
        {DocGuid::PresetHeader, &M::takeLinksRewritten, noCheck},
        {DocGuid::LockWorkBegins, &M::takeBulkBegins, noCheck},
        {DocGuid::LockWorkEnds, &M::takeBulkEnds, noCheck},
        {DocGuid::CloseEditors, &M::takeCloseRequest, noCheck},
        {DocGuid::AppPreferences, &M::takePreferenceListForm, nullCheck},
    };
    return rules;
}

// The manager must outlive the dispatcher, and its window set must already be usable, as windowSet
// is called during this construction.
EditorNotificationDispatch::EditorNotificationDispatch(CKXEditorMngCore& mng) : m_mng(mng), m_windows(mng.windowSet())
{
}

void EditorNotificationDispatch::post(QEvent* event) const
{
    // The event queue takes ownership, so the event must come from new and must not be touched
    // after this call. The manager receives it from the event loop, which keeps the building of
    // windows out of the document's notification.
    QCoreApplication::postEvent(&m_mng, event);
}

// Entry point for the document's notifications. The answer tells the refusals apart: E_POINTER for
// a missing GUID or record, E_NOTIMPL for a notification without a row, E_INVALIDARG for a record
// of another size. The tests come before the call, so the handlers can cast data without looking
// at its size again.
HRESULT EditorNotificationDispatch::notify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (!event)
        return E_POINTER;
    const std::vector<Rule>& rules = EditorNotificationDispatch::rules();
    const auto rule = std::find_if(rules.begin(), rules.end(), [event](const Rule& r) { return r.event == *event; });
    if (rule == rules.end())
        return E_NOTIMPL;
    // Sized rows and nullCheck rows both need a record; only noCheck rows go on with a null
    // pointer.
    if (rule->size != noCheck && !data)
        return E_POINTER;
    // The size must match exactly. For a list it is the size of one element whatever the count:
    // ten meter values still arrive with sizeof(MeterItem). The list's own count and pointer are
    // therefore left for the handler to test.
    if (rule->size >= 0 && size != rule->size)
        return E_INVALIDARG;
    // The link rows share one handler: the link manager tells them apart by
    // the notification's GUID.
    if (rule->handler == &EditorNotificationDispatch::takeLinkChange)
        return m_mng.linkManager()->takeLinkNotification(*event, DocPath::text(path), data) ? S_OK : E_NOTIMPL;
    return (this->*rule->handler)(DocPath::text(path), size, data);
}

HRESULT EditorNotificationDispatch::forwardMeters(const QString& path, int, const void* data)
{
    const auto* list = static_cast<const KXRecordList<MeterItem>*>(data);
    // An empty list may come with a null items pointer; it is still forwarded, and the windows
    // then get a count of 0.
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // The loop walks a copy, since a window may close while it handles the data. live looks the
    // address up before it is used, so a window that an earlier turn closed is skipped instead of
    // called.
    const QList<EditorWindow*> windows = m_windows.windows();
    for (EditorWindow* window : windows) {
        if (m_windows.live(window))
            window->receiveMeterData(path, list->items, list->count);
    }
    return S_OK;
}

HRESULT EditorNotificationDispatch::forwardDeviceState(const QString& path, int, const void* data)
{
    DWORD state = 0;
    // Copied out rather than read through a cast pointer, so the record need not be aligned for a
    // DWORD.
    std::memcpy(&state, data, sizeof state);
    // Only an amplifier's state concerns the windows.
    if (pathPartCount(path) >= 2) {
        // A path that names only a device has one part and never gets here. A longer path is cut
        // to its first two parts, so for a/b/c the windows are told about a/b.
        const QList<EditorWindow*> windows = m_windows.windows();
        for (EditorWindow* window : windows) {
            if (m_windows.live(window))
                window->deviceStateChanged(pathHead(2, path), state);
        }
    }
    // The managers and the meter retry hear of every state, the device's own included, and the
    // path they are given is not shortened.
    m_mng.propertyManager()->deviceStateChanged(path, int(state));
    m_mng.linkManager()->deviceStateChanged(int(state));
    m_mng.retryMeters(path, state);
    return S_OK;
}

void EditorNotificationDispatch::postLinksChanged()
{
    // Posted to the link manager and not to the editor manager, unlike the events sent through
    // post. The dialog reads its links again later, outside the notification that caused it.
    QCoreApplication::postEvent(m_mng.linkManager(), new QEvent(EditorEvent::LinksChanged));
}

// ---- open request --------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::takeOpenRequest(const QString& path, int, const void* data)
{
    // Bit 0 of the flags asks for a window to be opened; without it the same request closes one.
    // The request's kind then decides which window is meant and which record its item bytes hold.
    const auto* request = static_cast<const tagKXOPENWND*>(data);
    const bool open = (request->flags & 0x1) != 0;
    // Handles are counted only when something is to be opened. If the quota is not met, hidden
    // windows other than panels are closed; visible ones stay, and the request goes on in either
    // case.
    if (open) {
        EditorWindowFactory* factory = CKXEditorMngCore::windowFactory();
        // Without a registered factory the estimate is 0. A negative estimate is raised to 0
        // before the cast below, because -1 as a DWORD would ask for 4294967295 handles.
        const int estimate = factory ? factory->handleEstimate(&m_mng, path, *request) : 0;
        // Hidden windows give their handles back first.
        if (!m_mng.handleQuotaOk(DWORD(std::max(estimate, 0))))
            m_windows.closeWhere([](EditorWindow* w) { return w->editorKind() != kindPanel && !w->isWindowVisible(); });
    }
    const GUID& kind = request->kind;
    // The item is a plain byte area. Each cast below relies on the sender having filled in the
    // record that belongs to the kind, so a new kind needs its test and its record type added
    // together.
    const void* item = request->item.bytes;
    if (kind == DocGuid::Amplifier)
        return openAmpViewReq(path, *static_cast<const tagKXAMP*>(item), open, false);
    // The same record and the same function as for the amplifier's view; only the last argument
    // makes it the property dialog.
    if (kind == DocGuid::PropertiesWindow)
        return openAmpViewReq(path, *static_cast<const tagKXAMP*>(item), open, true);
    if (kind == EditorGuid::AmpChannelWindow)
        return openAmpChViewReq(path, *static_cast<const tagKXAMP*>(item), open);
    if (kind == DocGuid::Group)
        return openGpViewReq(path, *static_cast<const tagKXGP*>(item), open);
    if (kind == EditorGuid::GroupChannelWindow)
        return openChGpViewReq(path, *static_cast<const tagKXGP*>(item), open);
    if (kind == DocGuid::CCPanel)
        return openCCPanelReq(path, *static_cast<const tagKXCCPANEL*>(item), open);
    if (kind == DocGuid::Component)
        return openCptEditorReq(path, *static_cast<const tagKXCPT*>(item), open);
    if (kind == DocGuid::SignalPathWindow)
        return openSignalPathReq(path, *static_cast<const tagKXAMP*>(item), open);
    if (kind == DocGuid::ParameterLinkWindow)
        m_mng.linkManager()->showLinkDialog(true);
    // A kind that none of the tests above knows is also answered with S_OK and has no effect on
    // the windows.
    return S_OK;
}

// ---- immediate forwards ----------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::forwardParameters(const QString& path, int, const void* data)
{
    const auto* list = static_cast<const tagKXPRMS*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // While an item is rewritten in bulk, its own changes reach only the
    // amplifier views: the others read the item again when the bulk ends.
    bool tellAll = true;
    // Two forms of bulk path hold a list back. With three parts, a/b/c, it is a list sent for
    // exactly that path. Otherwise the first entry's component number is appended: a list for
    // a/b/c whose first id.cpt is 7 matches the bulk path a/b/c/7. Only the first entry is looked
    // at, so a list is held back or passed on as a whole.
    if (!m_kept.bulkPath.isEmpty() && list->count > 0) {
        if (pathPartCount(m_kept.bulkPath) == 3 && m_kept.bulkPath == path)
            tellAll = false;
        else if (appendPath(path, QString::number(list->items[0].id.cpt)) == m_kept.bulkPath)
            tellAll = false;
    }
    // The property manager takes the whole list in one call, before any window sees its first
    // record.
    if (tellAll)
        m_mng.propertyManager()->prmsChanged(path, *list);
    // A window may close while it takes a record: walk a copy, and skip a
    // window that has gone meanwhile.
    const QList<EditorWindow*> windows = m_windows.windows();
    // The records form the outer loop, so every window has been offered one record before the next
    // is handed out. For the same reason live is asked again for each record and not once per
    // window.
    for (ULONG i = 0; i < list->count; ++i) {
        for (EditorWindow* window : windows) {
            if (!m_windows.live(window))
                continue;
            // The kind is read only after the live test, as it already uses the window. Component
            // editors, panels and signal path windows that miss records here get a reload event
            // from bulkUpdate when the bulk work ends.
            const int kind = window->editorKind();
            if (tellAll || kind == kindAmpView || kind == kindAmpCh || kind == kindPanelAmp)
                window->updateFromPrm(path, list->items[i]);
        }
    }
    return S_OK;
}

HRESULT EditorNotificationDispatch::forwardSoloState(const QString& path, int, const void* data)
{
    tagKXSOLO solo{};
    // All windows are given this one local copy, so none of them works on the sender's memory.
    std::memcpy(&solo, data, sizeof solo);
    m_windows.forEach([&](EditorWindow* window) { window->onSoloState(path, solo); });
    return S_OK;
}

// ---- items changed -----------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::takeAreaChanged(const QString& path, int, const void* data)
{
    m_mng.linkManager()->areaChanged(path, *static_cast<const tagKXAREA*>(data));
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeDeviceChanged(const QString& path, int, const void* data)
{
    // The holder takes the record over first, and the windows, then the link manager, are served
    // from it. The labels of the property dialogs come last, and by posting.
    const KXDevInfo device(*static_cast<const tagKXDEV*>(data));
    m_windows.forEach([&](EditorWindow* window) { window->deviceChanged(path, *device.record()); });
    m_mng.linkManager()->deviceChanged(path, *device.record());
    m_mng.propertyManager()->postDeviceLabelUpdates(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeAmpChanged(const QString& path, int, const void* data)
{
    const KXAmpInfo amp(*static_cast<const tagKXAMP*>(data));
    m_windows.forEach([&](EditorWindow* window) { window->ampChanged(path, *amp.record()); });
    m_mng.linkManager()->ampChanged(path, *amp.record());
    // One label update for this amplifier's path, where a changed device asks for
    // postDeviceLabelUpdates.
    m_mng.propertyManager()->postLabelUpdate(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeGroupChanged(const QString& path, int, const void* data)
{
    const KXGpInfo group(*static_cast<const tagKXGP*>(data));
    m_windows.forEach([&](EditorWindow* window) {
        // Both group kinds are told of every changed group. Nothing is filtered by path here; the
        // path goes along so that the window can compare it with its own.
        if ((window->editorKind() == kindGroup || window->editorKind() == kindChGroup))
            window->groupChanged(path, *group.record());
    });
    return S_OK;
}

HRESULT EditorNotificationDispatch::takePanelChanged(const QString&, int, const void*)
{
    // A panel reads its own record when it opens; nothing of it changes in
    // an open panel.
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeUsersChanged(const QString&, int, const void*)
{
    // Taken without effect: the row exists so that the document gets S_OK and not E_NOTIMPL.
    return S_OK;
}

HRESULT EditorNotificationDispatch::takePresetChanged(const QString& path, int, const void* data)
{
    const KXCptPresetInfo preset(*static_cast<const tagKXCPT_PRESET*>(data));
    m_windows.forEach([&](EditorWindow* window) {
        // Presets concern component editors only; the path is passed on and not compared here.
        if (window->editorKind() == kindCpt)
            window->presetChanged(path, *preset.record());
    });
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeEndOfUpdate(const QString&, int, const void*)
{
    // The end of a write transaction is broadcast to every sink. The editor has nothing to do
    // then, but the row keeps the answer from being E_NOTIMPL.
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeWordClock(const QString& path, int, const void* data)
{
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    m_windows.forEach([&](EditorWindow* window) { window->wordClockChanged(path, value); });
    // The link dialog has to read its data again as well, since this value reaches the windows
    // only through the call above.
    postLinksChanged();
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeLinkChange(const QString&, int, const void*)
{
    // Never called: notify hands the link rows to the link manager.
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeLinksRewritten(const QString& path, int, const void*)
{
    m_mng.linkManager()->linksRewritten(path);
    return S_OK;
}

// ---- scenes --------------------------------------------------------------------------------------------

void EditorNotificationDispatch::sceneChange(const QString& path, const tagKXSCN& scene)
{
    // Shared by the scene notifications and by takeCurrentState when its record carries a scene.
    // Windows of every kind are told at once, while the link dialog follows later through its
    // posted event.
    m_windows.forEach([&](EditorWindow* window) { window->sceneChanged(path, scene); });
    postLinksChanged();
}

HRESULT EditorNotificationDispatch::takeSceneChange(const QString& path, int, const void* data)
{
    // Storing and recalling a scene both end here, and the windows are not told which of the two
    // it was.
    const KXScnInfo scene(*static_cast<const tagKXSCN*>(data));
    sceneChange(path, *scene.record());
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeSceneValue(const QString& path, int, const void* data)
{
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    m_windows.forEach([&](EditorWindow* window) {
        // Only panels take the bare scene value; a full scene record goes to every window through
        // sceneChange.
        if (window->editorKind() == kindPanel)
            window->sceneValueChanged(path, value);
    });
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeSceneLinkRecalled(const QString& path, int, const void*)
{
    // The row is noCheck, so there may be no record and the path is all that the panels are given.
    m_windows.forEach([&](EditorWindow* window) {
        if (window->editorKind() == kindPanel)
            window->sceneLinkRecalled(path);
    });
    postLinksChanged();
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeSceneSet(const QString& path, int, const void* data)
{
    // The event copies the path and the record, as the sender's memory need not last until the
    // manager handles it.
    post(new SetSceneEvent(path, *static_cast<const tagKXSCN*>(data)));
    return S_OK;
}

// ---- preferences ---------------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::takeFirstPreferences(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    for (ULONG i = 0; i < list->count; ++i) {
        const tagKXPREFERENCE& pref = list->items[i];
        // Only the two operation types are kept, and entries of other kinds are passed over
        // without an error. If a kind appears twice in the list, the later entry stands.
        if (pref.kind == EditorGuid::OperationType1)
            m_kept.operationType1 = pref.value.value.u32;
        else if (pref.kind == EditorGuid::OperationType2)
            m_kept.operationType2 = pref.value.value.u32;
    }
    return S_OK;
}

void EditorNotificationDispatch::storePreference(const tagKXPREFERENCE& pref, bool trace)
{
    // Every preference is kept under its GUID text with its raw value, and the two meter kinds
    // also as a flag of 0 or 1. A meter switch sent as 5 is stored as 5 in prefValues and as 1 in
    // meterFlag. A later value for the same kind replaces the earlier one.
    const QString kind = guidToString(pref.kind);
    const DWORD value = pref.value.value.u32;
    m_kept.prefValues.insert(kind, value);
    if (trace)
        qCDebug(lcEditor).noquote() << QStringLiteral("%1->%2").arg(kind).arg(value);
    if (pref.kind == EditorGuid::MeterFlag)
        m_kept.meterFlag = value != 0 ? 1 : 0;
    else if (pref.kind == EditorGuid::PeakHold)
        m_kept.peakHold = value != 0 ? 1 : 0;
}

HRESULT EditorNotificationDispatch::takeEditorPreferences(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // The whole list is stored before any window is told. The window calls below carry no values,
    // so they must not run while only part of the new settings has been kept.
    for (ULONG i = 0; i < list->count; ++i)
        storePreference(list->items[i], true);
    const QList<EditorWindow*> windows = m_windows.windows();
    for (EditorWindow* window : windows) {
        if (!m_windows.live(window))
            continue;
        window->applyPeakHoldPref();
        window->resetMeters();
        window->applyMeterPreference();
        window->refreshUnitTypes();
    }
    // The property dialogs are refreshed only after a whole list, not after the single preference
    // of takeMeterPreference.
    m_mng.propertyManager()->refreshAll();
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeMeterPreference(const QString&, int, const void* data)
{
    const auto* pref = static_cast<const tagKXPREFERENCE*>(data);
    storePreference(*pref, false);
    // Only a change of the meter switch itself makes the windows apply the meter preference. Peak
    // hold, the meter reset and the unit types are gone through for a preference of any kind.
    const bool display = pref->kind == EditorGuid::MeterFlag;
    const QList<EditorWindow*> windows = m_windows.windows();
    for (EditorWindow* window : windows) {
        if (!m_windows.live(window))
            continue;
        window->applyPeakHoldPref();
        window->resetMeters();
        if (display)
            window->applyMeterPreference();
        window->refreshUnitTypes();
    }
    return S_OK;
}

HRESULT EditorNotificationDispatch::takePreferenceListForm(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    // A null items pointer ends the loop at once and is not reported, in contrast to the other two
    // preference lists.
    for (ULONG i = 0; list->items && i < list->count; ++i) {
        const tagKXPREFERENCE& pref = list->items[i];
        if (pref.kind == EditorGuid::LibraryFolder) {
            // The folder is kept with backslashes, so C:/a/b becomes C:\a\b. The first folder
            // entry wins, as the loop stops here.
            m_kept.notifiedLibraryFolder = prmValToString(pref.value).replace(QLatin1Char('/'), QLatin1Char('\\'));
            break;
        }
    }
    // The list form is taken, but its senders expect this answer.
    return E_NOTIMPL;
}

// ---- items removed -------------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::takeAreaRemoved(const QString& path, int, const void*)
{
    m_mng.linkManager()->areaRemoved(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeDeviceRemoved(const QString& path, int, const void*)
{
    m_mng.linkManager()->deviceRemoved(path);
    // The closing is posted and not done here. Posting leaves the window list unchanged, so the
    // loop can walk it without a copy or a live test, and the manager looks each window up again
    // before it acts.
    for (EditorWindow* window : std::as_const(m_windows.windows())) {
        // The first part of an item path is the device: removing a closes the windows for a/b and
        // for a/b/c/7.
        if (firstPathPart(window->itemPath()) == path)
            post(new EditorWindowEvent(EditorEvent::CloseWindow, window));
    }
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeAmpRemoved(const QString& path, int, const void*)
{
    // Comparing the first two parts takes in everything below the amplifier: a/b also closes an
    // editor for a/b/c/7. The windows go at once, before the property dialog and the link manager
    // learn of the removal.
    m_windows.closeWhere([&path](EditorWindow* w) { return pathHead(2, w->itemPath()) == path; });
    m_mng.propertyManager()->closeDialog(path);
    m_mng.linkManager()->ampRemoved(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeCptRemoved(const QString& path, int, const void*)
{
    // isEditorFor is asked instead of comparing item paths, because one component can have editors
    // open under several item paths, and each of them has lost its component.
    m_windows.closeWhere([&path](EditorWindow* w) { return w->isEditorFor(path, kindCpt); });
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeCloseRequest(const QString&, int, const void*)
{
    m_mng.closeEditors();
    return S_OK;
}

// ---- groups ----------------------------------------------------------------------------------------------

void EditorNotificationDispatch::closeAndReopen(const QList<EditorWindow*>& windows, const QString& geometryKey,
                                                const QString& element)
{
    // Closing a window may close others: each is looked up again first.
    for (EditorWindow* window : windows) {
        if (!m_windows.live(window))
            continue;
        // The path and the geometry must be read before closeWindow, after which the window may no
        // longer exist.
        const QString itemPath = window->itemPath();
        WindowGeometry geometry;
        window->windowGeometry(&geometry);
        // A null key stores the geometry under the window's own path, otherwise all windows of the
        // call share the given key. The test is isNull, so an empty text that is not null counts
        // as a key.
        m_windows.storeGeometry(geometryKey.isNull() ? itemPath : geometryKey, geometry);
        window->closeWindow();
        // The view is opened again through a posted event, so it is built after this loop has
        // closed every window on its list. The event holds the copied path and does not need the
        // old window.
        post(new OpenAmpGpViewEvent2(itemPath, element));
    }
}

void EditorNotificationDispatch::reopenGroupViews(const QString& path)
{
    // The null key keeps each view's geometry under its own item path.
    closeAndReopen(m_windows.visibleWithin(path), QString(), QStringLiteral("0"));
}

void EditorNotificationDispatch::reopenAmpViews(const QString& path)
{
    const int parts = pathPartCount(path);
    // The last three parts form the tail, and a path of three parts or fewer is all tail. For
    // a/b/c/d/e the tail is c/d/e, and its last part, e, goes along as the element.
    const QString tail = parts >= 3 ? path.section(QLatin1Char('/'), parts - 3) : path;
    QString rest = path;
    rest.remove(tail);
    closeAndReopen(m_windows.visibleWithin(rest), rest, lastPathPart(tail));
}

HRESULT EditorNotificationDispatch::takeGroupRemoved(const QString& path, int, const void*)
{
    // The windows of the removed group itself are closed first and for good. Were they still open
    // in the next step, they would be closed there with a request to open again.
    m_windows.closeWhere([&path](EditorWindow* w) { return w->itemPath() == path; });
    reopenGroupViews(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeGroupInserted(const QString& path, int, const void*)
{
    reopenGroupViews(path);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeMembershipChanged(const QString& path, int, const void*)
{
    reopenAmpViews(path);
    return S_OK;
}

// ---- current state ---------------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::takeCurrentState(const QString& path, int, const void* data)
{
    const auto* cur = static_cast<const tagKXCUR*>(data);
    // Both managers get the record before any kept value changes, so while they handle it m_kept
    // still holds the previous user, area and access level.
    m_mng.propertyManager()->currentChanged(*cur);
    m_mng.linkManager()->currentStateChanged(path, *cur);
    const DWORD f = cur->flags;
    // These texts are made whatever the flags say; without its bit a part may hold nothing useful,
    // so each use below tests the bit first.
    const QString area = guidToString(cur->area.id);
    const QString device = guidToString(cur->dev.id);
    const QString amp = guidToString(cur->amp.id);
    if (f & curUser)
        m_kept.userId = guidToString(cur->user.id);
    // A repeated report of the same area changes nothing and leaves the clipboard alone. The
    // clipboard exists only with a GUI application, hence the cast before it is cleared.
    if ((f & curArea) && area != m_kept.areaId) {
        m_kept.areaId = area;
        // A copied selection belongs to the area it was copied in.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->clear();
    }
    if (f & curRole)
        m_kept.accessLevel = LONG(cur->role.id);
    if (f & curScene) {
        const KXScnInfo scene(cur->scn);
        sceneChange(path, *scene.record());
    }
    // One copy of the list serves two passes. The first hides visible windows that do not fit the
    // new state; the second shows hidden ones that do, and it also looks again at those just
    // hidden.
    const QList<EditorWindow*> windows = m_windows.windows();
    for (EditorWindow* window : windows) {
        if (!m_windows.live(window) || !window->isWindowVisible())
            continue;
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        // Only parts named by the flags can rule a window out: a report without an area never
        // hides one because of its area.
        bool fits = !((f & curArea) && window->areaId() != area);
        // Group windows and panels are judged by area alone. For the others, a report of device a
        // and amplifier b hides a window for a/c, and one of device a alone keeps it.
        if (fits && kind != kindGroup && kind != kindChGroup && kind != kindPanel) {
            if ((f & curDevice) && pathPart(itemPath, 0) != device)
                fits = false;
            else if ((f & curAmp) && pathPart(itemPath, 1) != amp)
                fits = false;
        }
        if (!fits)
            window->hideWindow();
    }
    for (EditorWindow* window : windows) {
        if (!m_windows.live(window) || window->isWindowVisible())
            continue;
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        // The kept area was brought up to date above, so this also works for a report that carries
        // no area. Panels are excluded from both ways of being shown, so this pass never brings
        // one back.
        const bool inArea = kind != kindPanel && window->areaId() == m_kept.areaId;
        if ((f & curAmp) && inArea) {
            // With a device in the report both parts must match: device a and amplifier b select
            // a/b/c but not d/b/c. Without one, the second part of the path decides alone.
            const bool selected =
                (f & curDevice) ? pathHead(2, itemPath) == appendPath(device, amp) : pathPart(itemPath, 1) == amp;
            if (selected) {
                window->showWindow(false);
                continue;
            }
        }
        // Component editors and windows with an amplifier value of 0 follow the device alone, so
        // they are shown even when the amplifier test above has failed.
        if ((kind == kindCpt || window->ampValue() == 0) && (f & curDevice) && inArea
            && firstPathPart(itemPath) == device)
            window->showWindow(false);
    }
    // The report must carry both user and area, and neither may be empty. The flag is cleared
    // before the event is posted, so later reports do not ask for the saved editors again.
    if (m_kept.firstLogOn && !m_kept.areaId.isEmpty() && !m_kept.userId.isEmpty() && (f & curUser) && (f & curArea)) {
        m_kept.firstLogOn = false;
        post(new QEvent(EditorEvent::LogOnRestore));
    }
    return S_OK;
}

// ---- bulk update -----------------------------------------------------------------------------------------

void EditorNotificationDispatch::bulkUpdate(const QString& path, bool begins)
{
    if (begins) {
        // bulkPath names the one bulk update in progress and is empty when there is none. A
        // repeated begin for the same path is ignored.
        if (path == m_kept.bulkPath)
            return;
        // Bulk updates do not nest: a new one ends the old one first, so that its windows still
        // reload. In that inner call path refers to m_kept.bulkPath itself, so it must not be read
        // after the clear at the end.
        if (!m_kept.bulkPath.isEmpty())
            bulkUpdate(m_kept.bulkPath, false);
        // Set only after the old update has ended, since that clears the member.
        m_kept.bulkPath = path;
        m_mng.linkManager()->bulkUpdateBegins(path);
        return;
    }
    // An end for another path is ignored, such as the late end of an update that a newer begin has
    // already closed.
    if (path != m_kept.bulkPath)
        return;
    const int parts = pathPartCount(m_kept.bulkPath);
    for (EditorWindow* window : std::as_const(m_windows.windows())) {
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        bool belongs = false;
        // Every panel is told, with the first three parts of the bulk path. A component editor
        // belongs if its first four parts match, or its first three for a three-part bulk path:
        // a/b/c reloads the editors of a/b/c/7 and a/b/c/8, while a/b/c/7 reloads only the former.
        // A signal path window matches on device and amplifier.
        if (kind == kindPanel)
            belongs = true;
        else if (kind == kindCpt)
            belongs = sameTextIgnoringCase(pathHead(4, itemPath), m_kept.bulkPath)
                      || (parts == 3 && sameTextIgnoringCase(pathHead(3, itemPath), m_kept.bulkPath));
        else if (kind == kindSignalPath)
            belongs = pathHead(2, m_kept.bulkPath) == itemPath;
        if (!belongs)
            continue;
        if (kind == kindPanel)
            post(new UpdateCCPanelEvent(EditorEvent::UpdateCCPanel, window, pathHead(3, m_kept.bulkPath)));
        else
            post(new EditorWindowEvent(EditorEvent::ReloadWindow, window));
    }
    // Cleared only now, as the loop above still reads it. From here on forwardParameters tells all
    // windows again, and the posted reloads run with no bulk update marked.
    m_kept.bulkPath.clear();
    postLinksChanged();
}

HRESULT EditorNotificationDispatch::takeBulkBegins(const QString& path, int, const void*)
{
    bulkUpdate(path, true);
    return S_OK;
}

HRESULT EditorNotificationDispatch::takeBulkEnds(const QString& path, int, const void*)
{
    bulkUpdate(path, false);
    return S_OK;
}

// ---- open requests -------------------------------------------------------------------------------------

HRESULT EditorNotificationDispatch::openAmpViewReq(const QString& path, const tagKXAMP& amp, bool open,
                                                   bool propertyDialog)
{
    // The property dialog never raises a view: each request asks for it.
    if (!propertyDialog) {
        // An open window is raised or closed directly. Without one, only an open request goes on
        // to post an event, and a close request has nothing left to do.
        if (EditorWindow* window = m_windows.find(path, kindAmpView)) {
            if (open)
                window->showWindow(true);
            else
                window->closeWindow();
            return S_OK;
        }
    }
    if (open)
        post(new OpenAmpViewEvent(path, amp, propertyDialog ? 1 : 0));
    return S_OK;
}

namespace {

// Steps 2 and 4 of an open request of the plain kinds: raise or close the
// window open for the path, else post the event that builds one.
template <class Event, class Record>
HRESULT openOrPost(CKXEditorMngCore* mng, EditorWindow* found, const QString& path, const Record& record, bool open)
{
    // found is the result of the caller's search, and null means that no such window is open. Then
    // only an open request has an effect, and its event carries copies of the path and the record.
    if (found) {
        if (open)
            found->showWindow(true);
        else
            found->closeWindow();
        return S_OK;
    }
    if (open)
        QCoreApplication::postEvent(mng, new Event(path, record));
    return S_OK;
}

} // namespace

HRESULT EditorNotificationDispatch::openAmpChViewReq(const QString& path, const tagKXAMP& amp, bool open)
{
    return openOrPost<OpenAmpChViewEvent>(&m_mng, m_windows.find(path, kindAmpCh), path, amp, open);
}

HRESULT EditorNotificationDispatch::openSignalPathReq(const QString& path, const tagKXAMP& amp, bool open)
{
    return openOrPost<OpenSignalPathEvent>(&m_mng, m_windows.find(path, kindSignalPath), path, amp, open);
}

HRESULT EditorNotificationDispatch::openCCPanelReq(const QString& path, const tagKXCCPANEL& panel, bool open)
{
    return openOrPost<OpenCustomControlPanelEvent>(&m_mng, m_windows.find(path, kindPanel), path, panel, open);
}

HRESULT EditorNotificationDispatch::openGpViewReq(const QString& path, const tagKXGP& group, bool open)
{
    // A window already open for this very group is raised or closed without touching any other.
    if (EditorWindow* window = m_windows.find(path, kindGroup))
        return openOrPost<OpenAmpGpViewEvent>(&m_mng, window, path, group, open);
    // Only one group window is open at a time.
    m_windows.closeWhere(
        [](EditorWindow* w) { return w->editorKind() == kindGroup || w->editorKind() == kindChGroup; });
    // No window was found, so null is passed and the new one is built from the posted event, after
    // the old group window has been closed.
    return openOrPost<OpenAmpGpViewEvent>(&m_mng, nullptr, path, group, open);
}

HRESULT EditorNotificationDispatch::openChGpViewReq(const QString& path, const tagKXGP& group, bool open)
{
    // The search is by kind as well as path. A plain group window for the same group is not found
    // here; it is closed below, and the channel window takes its place.
    if (EditorWindow* window = m_windows.find(path, kindChGroup))
        return openOrPost<OpenAmpChGpViewEvent>(&m_mng, window, path, group, open);
    m_windows.closeWhere(
        [](EditorWindow* w) { return w->editorKind() == kindGroup || w->editorKind() == kindChGroup; });
    return openOrPost<OpenAmpChGpViewEvent>(&m_mng, nullptr, path, group, open);
}

HRESULT EditorNotificationDispatch::openCptEditorReq(const QString& path, const tagKXCPT& cpt, bool open)
{
    // An editor of the component open for another item path (another of its
    // forms) leaves room for a second one.
    for (EditorWindow* window : std::as_const(m_windows.windows())) {
        if (!window->isEditorFor(path, kindCpt))
            continue;
        // Closing ends with the first editor found. The return matters, because closeWindow may
        // change the list that this loop walks without a copy.
        if (!open) {
            window->closeWindow();
            return S_OK;
        }
        // Raising needs the exact item path, whereas closing accepts any editor of the component.
        // If only another form is open, the loop runs out and a new editor is posted.
        if (window->itemPath() == path) {
            window->showWindow(true);
            return S_OK;
        }
    }
    if (open)
        post(new OpenCptEditorEvent(path, cpt));
    return S_OK;
}
