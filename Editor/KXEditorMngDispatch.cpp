// The dispatcher's handlers: what each notification of the document does to
// the open editor windows, the link manager and the manager's own state.
// Everything runs inside the document's notification; what builds windows is
// posted to the manager (KXEditorMngEvents.cpp). A handler that closes
// windows collects them first, since closing takes a window out of the list.

#include "EditorGuids.h"
#include "EditorLog.h"
#include "EditorWindow.h"
#include "GuidPath.h"
#include "KXEditorMngCore.h"
#include "KXInfo.h"
#include "PrmLinkMng.h"
#include "PrmValText.h"
#include "PropertyMng.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>

namespace {

// The part flags of the current-state record.
constexpr DWORD curArea = 0x1;
// With this bit set, takeCurrentState compares the first part of a window's path with the record's
// device id; curAmp does the same for the second part. A clear bit means that the part takes no
// part in the comparison, even though its id is still turned into text.
constexpr DWORD curDevice = 0x2;
constexpr DWORD curAmp = 0x4;
constexpr DWORD curUser = 0x8;
constexpr DWORD curScene = 0x10;
// The values are bits to be tested one by one and aren't consecutive: 0x20 isn't tested here, so
// the role bit is 0x40.
constexpr DWORD curRole = 0x40;

// bulkUpdate matches component windows with this, so two paths that differ only in the case of
// their letters still name the same item there. The other path comparisons in these handlers use
// == and are exact.
bool sameTextIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

// The copy also settles who is visited: a window that a visit adds to the list isn't in the copy
// and gets no call in this round.
void CKXEditorMngCore::forEachWindow(const std::function<void(EditorWindow*)>& visit)
{
    // A window may close while it takes a call: walk a copy, and pass over
    // a window that has gone meanwhile.
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (liveWindow(window))
            visit(window);
    }
}

// Looks for the pointer in the list without following it, so it can be asked about a window that
// may already be deleted. Null gives null.
EditorWindow* CKXEditorMngCore::liveWindow(EditorWindow* window) const
{
    return window && m_windows.contains(window) ? window : nullptr;
}

// The pick function runs while the manager's own list is being walked, so it must only inspect a
// window and not open or close one. All closing waits for the second loop.
void CKXEditorMngCore::closeWindowsWhere(const std::function<bool(EditorWindow*)>& pick)
{
    QList<EditorWindow*> chosen;
    for (EditorWindow* window : std::as_const(m_windows)) {
        if (pick(window))
            chosen << window;
    }
    for (EditorWindow* window : std::as_const(chosen)) {
        // Closing one chosen window can take another chosen one with it, so each pointer is
        // checked against the list again before it is used.
        if (liveWindow(window))
            window->closeWindow();
    }
}

// Returns the first match in list order, or null when no window edits this item as this kind. The
// window itself decides what counts as a match.
EditorWindow* CKXEditorMngCore::findEditor(const QString& path, int kind) const
{
    for (EditorWindow* window : m_windows) {
        if (window->isEditorFor(path, kind))
            return window;
    }
    return nullptr;
}

void CKXEditorMngCore::postLinksChanged()
{
    // The event is posted, not sent, so the link manager acts on it after the running notification
    // has returned to the event loop. Qt takes over the event and deletes it, which is why it is
    // made with new.
    QCoreApplication::postEvent(m_linkMng.get(), new QEvent(EditorEvent::LinksChanged));
}

// ---- open request --------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::takeOpenRequest(const QString& path, int, const void* data)
{
    const auto* request = static_cast<const tagKXOPENWND*>(data);
    // Only the lowest bit is read here. When it is clear, the handle estimate is skipped and the
    // open…Req functions are called with false.
    const bool open = (request->flags & 0x1) != 0;
    if (open) {
        EditorWindowFactory* factory = windowFactory();
        // Without a factory the estimate is 0. A negative estimate is raised to 0 before the cast
        // to DWORD, since -1 would otherwise turn into 4294967295 handles and fail the quota.
        const int estimate = factory ? factory->handleEstimate(this, path, *request) : 0;
        // Hidden windows give their handles back first.
        if (!handleQuotaOk(DWORD(std::max(estimate, 0))))
            closeWindowsWhere([](EditorWindow* w) { return w->editorKind() != kindPanel && !w->isWindowVisible(); });
    }
    const GUID& kind = request->kind;
    // The item bytes have no type of their own: the kind tells which record they hold. Each cast
    // below must therefore stay behind the test of its kind, and a new kind needs the record type
    // its sender fills in.
    const void* item = request->item.bytes;
    if (kind == DocGuid::Amplifier)
        return openAmpViewReq(path, *static_cast<const tagKXAMP*>(item), open, false);
    // Shares the amplifier's function and record; only the last argument tells the properties
    // window from the amplifier view.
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
        m_linkMng->showLinkDialog(true);
    // Reached by the link dialog, whose call gives no result to pass on, and by a kind that
    // matches no test, which is ignored without an error.
    return S_OK;
}

// ---- immediate forwards ----------------------------------------------------------------------------

HRESULT CKXEditorMngCore::forwardParameters(const QString& path, int, const void* data)
{
    const auto* list = static_cast<const tagKXPRMS*>(data);
    // An empty list may come without an items pointer; a count above zero may not, because the
    // records are read below.
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // While an item is rewritten in bulk, its own changes reach only the
    // amplifier views: the others read the item again when the bulk ends.
    bool tellAll = true;
    // Two cases hold the news back. With bulk path A/B/3, a list for A/B/3 is held back. With bulk
    // path A/B/3/7, so is a list for A/B/3 whose first record has component id 7. Only the first
    // record is looked at, so it speaks for the whole list, and the count test keeps items[0] from
    // being read in an empty one.
    if (!m_bulkPath.isEmpty() && list->count > 0) {
        if (pathPartCount(m_bulkPath) == 3 && m_bulkPath == path)
            tellAll = false;
        else if (appendPath(path, QString::number(list->items[0].id.cpt)) == m_bulkPath)
            tellAll = false;
    }
    // The property manager takes the whole list in one call, before the windows get it record by
    // record.
    if (tellAll)
        m_propertyMng->prmsChanged(path, *list);
    // A window may close while it takes a record: walk a copy, and skip a
    // window that has gone meanwhile.
    const QList<EditorWindow*> windows = m_windows;
    // Records form the outer loop, so the windows have all been offered record 0 before one of
    // them sees record 1.
    for (ULONG i = 0; i < list->count; ++i) {
        for (EditorWindow* window : windows) {
            if (!liveWindow(window))
                continue;
            const int kind = window->editorKind();
            // The three amplifier kinds get the record in both cases; the other kinds get it only
            // while nothing holds it back.
            if (tellAll || kind == kindAmpView || kind == kindAmpCh || kind == kindPanelAmp)
                window->updateFromPrm(path, list->items[i]);
        }
    }
    return S_OK;
}

HRESULT CKXEditorMngCore::forwardSoloState(const QString& path, int, const void* data)
{
    tagKXSOLO solo{};
    // The bytes are copied into a local record, which puts no demand on the alignment of the data
    // and gives the windows the same value in turn.
    std::memcpy(&solo, data, sizeof solo);
    forEachWindow([&](EditorWindow* window) { window->onSoloState(path, solo); });
    return S_OK;
}

// ---- items changed -----------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::takeAreaChanged(const QString& path, int, const void* data)
{
    // Only the link manager hears of a changed area; the open windows aren't told here.
    m_linkMng->areaChanged(path, *static_cast<const tagKXAREA*>(data));
    return S_OK;
}

HRESULT CKXEditorMngCore::takeDeviceChanged(const QString& path, int, const void* data)
{
    // One wrapper is built from the raw record and serves all the receivers below. It ends with
    // the handler.
    const KXDevInfo device(*static_cast<const tagKXDEV*>(data));
    forEachWindow([&](EditorWindow* window) { window->deviceChanged(path, *device.record()); });
    m_linkMng->deviceChanged(path, *device.record());
    m_propertyMng->postDeviceLabelUpdates(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeAmpChanged(const QString& path, int, const void* data)
{
    const KXAmpInfo amp(*static_cast<const tagKXAMP*>(data));
    forEachWindow([&](EditorWindow* window) { window->ampChanged(path, *amp.record()); });
    // The windows come first, then the link manager, and the property label last.
    // takeDeviceChanged keeps the same order.
    m_linkMng->ampChanged(path, *amp.record());
    m_propertyMng->postLabelUpdate(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeGroupChanged(const QString& path, int, const void* data)
{
    const KXGpInfo group(*static_cast<const tagKXGP*>(data));
    // Only the two group kinds take the changed record. Amplifier views aren't told here; they are
    // closed and built again when a group is added, removed or gets other members.
    forEachWindow([&](EditorWindow* window) {
        if ((window->editorKind() == kindGroup || window->editorKind() == kindChGroup))
            window->groupChanged(path, *group.record());
    });
    return S_OK;
}

HRESULT CKXEditorMngCore::takePanelChanged(const QString&, int, const void*)
{
    // A panel reads its own record when it opens; nothing of it changes in
    // an open panel.
    return S_OK;
}

HRESULT CKXEditorMngCore::takeUsersChanged(const QString&, int, const void*)
{
    return S_OK;
}

HRESULT CKXEditorMngCore::takePresetChanged(const QString& path, int, const void* data)
{
    const KXCptPresetInfo preset(*static_cast<const tagKXCPT_PRESET*>(data));
    forEachWindow([&](EditorWindow* window) {
        // Presets belong to components, so only component editors are asked; the path lets each
        // one decide whether the preset is its own.
        if (window->editorKind() == kindCpt)
            window->presetChanged(path, *preset.record());
    });
    return S_OK;
}

HRESULT CKXEditorMngCore::takeEndOfUpdate(const QString&, int, const void*)
{
    // Nothing hangs on the end of an update here. Windows that must read their item again are told
    // by takeBulkEnds.
    return S_OK;
}

HRESULT CKXEditorMngCore::takeWordClock(const QString& path, int, const void* data)
{
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    forEachWindow([&](EditorWindow* window) { window->wordClockChanged(path, value); });
    postLinksChanged();
    return S_OK;
}

HRESULT CKXEditorMngCore::takeLinkChange(const QString&, int, const void*)
{
    // Never called: notify hands the link rows to the link manager.
    return S_OK;
}

HRESULT CKXEditorMngCore::takeLinksRewritten(const QString& path, int, const void*)
{
    m_linkMng->linksRewritten(path);
    return S_OK;
}

// ---- scenes --------------------------------------------------------------------------------------------

void CKXEditorMngCore::sceneChange(const QString& path, const tagKXSCN& scene)
{
    // Shared by the scene notification and by takeCurrentState, so a scene that arrives within a
    // current-state record has the same effect as one sent alone.
    forEachWindow([&](EditorWindow* window) { window->sceneChanged(path, scene); });
    postLinksChanged();
}

HRESULT CKXEditorMngCore::takeSceneChange(const QString& path, int, const void* data)
{
    const KXScnInfo scene(*static_cast<const tagKXSCN*>(data));
    sceneChange(path, *scene.record());
    return S_OK;
}

HRESULT CKXEditorMngCore::takeSceneValue(const QString& path, int, const void* data)
{
    DWORD value = 0;
    std::memcpy(&value, data, sizeof value);
    forEachWindow([&](EditorWindow* window) {
        // The bare number goes to panels alone, and unlike a full scene change it doesn't wake the
        // link manager.
        if (window->editorKind() == kindPanel)
            window->sceneValueChanged(path, value);
    });
    return S_OK;
}

HRESULT CKXEditorMngCore::takeSceneLinkRecalled(const QString& path, int, const void*)
{
    forEachWindow([&](EditorWindow* window) {
        if (window->editorKind() == kindPanel)
            window->sceneLinkRecalled(path);
    });
    postLinksChanged();
    return S_OK;
}

HRESULT CKXEditorMngCore::takeSceneSet(const QString& path, int, const void* data)
{
    // The scene is set when the event reaches the manager, after the document's notification is
    // over.
    QCoreApplication::postEvent(this, new SetSceneEvent(path, *static_cast<const tagKXSCN*>(data)));
    return S_OK;
}

// ---- preferences ---------------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::takeFirstPreferences(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // Picks out the two operation types and passes over the other entries, which aren't put into
    // m_prefValues either. If a kind comes twice, the later entry wins.
    for (ULONG i = 0; i < list->count; ++i) {
        const tagKXPREFERENCE& pref = list->items[i];
        if (pref.kind == EditorGuid::OperationType1)
            m_operationType1 = pref.value.value.u32;
        else if (pref.kind == EditorGuid::OperationType2)
            m_operationType2 = pref.value.value.u32;
    }
    return S_OK;
}

// Keeps the raw number under the text form of the kind and, for the two meter kinds, a plain 0 or
// 1 as well. A meter flag of 5 is stored as 5 in the map and as 1 in m_meterFlag.
void CKXEditorMngCore::storePreference(const tagKXPREFERENCE& pref, bool trace)
{
    const QString kind = guidToString(pref.kind);
    const DWORD value = pref.value.value.u32;
    m_prefValues.insert(kind, value);
    if (trace)
        qCDebug(lcEditor).noquote() << QStringLiteral("%1->%2").arg(kind).arg(value);
    if (pref.kind == EditorGuid::MeterFlag)
        m_meterFlag = value != 0 ? 1 : 0;
    else if (pref.kind == EditorGuid::PeakHold)
        m_peakHold = value != 0 ? 1 : 0;
}

HRESULT CKXEditorMngCore::takeEditorPreferences(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    if (list->count > 0 && !list->items)
        return E_POINTER;
    // The whole list is stored before the first window is told, so a window that asks for one
    // preference while applying another finds the new value of both.
    for (ULONG i = 0; i < list->count; ++i)
        storePreference(list->items[i], true);
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (!liveWindow(window))
            continue;
        window->applyPeakHoldPref();
        window->resetMeters();
        window->applyMeterPreference();
        window->refreshUnitTypes();
    }
    // The property manager is refreshed once, after the last window, and not once for each window.
    m_propertyMng->refreshAll();
    return S_OK;
}

HRESULT CKXEditorMngCore::takeMeterPreference(const QString&, int, const void* data)
{
    const auto* pref = static_cast<const tagKXPREFERENCE*>(data);
    storePreference(*pref, false);
    // A single preference redraws the meter display only if it is the meter flag itself. Peak
    // hold, meter reset and unit types are applied again whatever kind has changed.
    const bool display = pref->kind == EditorGuid::MeterFlag;
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (!liveWindow(window))
            continue;
        window->applyPeakHoldPref();
        window->resetMeters();
        if (display)
            window->applyMeterPreference();
        window->refreshUnitTypes();
    }
    return S_OK;
}

HRESULT CKXEditorMngCore::takePreferenceListForm(const QString&, int, const void* data)
{
    const auto* list = static_cast<const tagKXPREFERENCES*>(data);
    // The items pointer is part of the loop condition, so a list without items falls through to
    // the same answer as a full one.
    for (ULONG i = 0; list->items && i < list->count; ++i) {
        const tagKXPREFERENCE& pref = list->items[i];
        if (pref.kind == EditorGuid::LibraryFolder) {
            // The folder is kept with backslashes: C:/Lib/User becomes C:\Lib\User. The first
            // entry of this kind ends the search.
            m_notifiedLibraryFolder = prmValToString(pref.value).replace(QLatin1Char('/'), QLatin1Char('\\'));
            break;
        }
    }
    // The list form is taken, but its senders expect this answer.
    return E_NOTIMPL;
}

// ---- items removed -------------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::takeAreaRemoved(const QString& path, int, const void*)
{
    m_linkMng->areaRemoved(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeDeviceRemoved(const QString& path, int, const void*)
{
    m_linkMng->deviceRemoved(path);
    for (EditorWindow* window : std::as_const(m_windows)) {
        // The close is posted, so the list doesn't change under the loop and can be walked without
        // a copy. The event carries the window to be closed.
        if (firstPathPart(window->itemPath()) == path)
            QCoreApplication::postEvent(this, new EditorWindowEvent(EditorEvent::CloseWindow, window));
    }
    return S_OK;
}

HRESULT CKXEditorMngCore::takeAmpRemoved(const QString& path, int, const void*)
{
    // Everything below the amplifier goes with it: for path A/B, windows on A/B and on A/B/3/7
    // both have the head A/B. They close at once, before the property dialog and the links of the
    // amplifier.
    closeWindowsWhere([&path](EditorWindow* w) { return pathHead(2, w->itemPath()) == path; });
    m_propertyMng->closeDialog(path);
    m_linkMng->ampRemoved(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeCptRemoved(const QString& path, int, const void*)
{
    // Closes component editors only; a window of another kind on the same path stays open.
    closeWindowsWhere([&path](EditorWindow* w) { return w->isEditorFor(path, kindCpt); });
    return S_OK;
}

HRESULT CKXEditorMngCore::takeCloseRequest(const QString&, int, const void*)
{
    closeEditors();
    return S_OK;
}

// ---- groups ----------------------------------------------------------------------------------------------

QList<EditorWindow*> CKXEditorMngCore::visibleWindowsWithin(const QString& path) const
{
    // The test asks whether the given path contains the window's path, so it finds windows on the
    // item itself or above it. Path A/B/3 picks a window on A/B but not one on A/B/3/7. A visible
    // window with an empty path is picked too, since every string contains the empty one.
    QList<EditorWindow*> chosen;
    for (EditorWindow* window : std::as_const(m_windows)) {
        if (window->isWindowVisible() && path.contains(window->itemPath()))
            chosen << window;
    }
    return chosen;
}

void CKXEditorMngCore::closeAndReopen(const QList<EditorWindow*>& windows, const QString& geometryKey,
                                      const QString& element)
{
    // Closing a window may close others: each is looked up again first.
    for (EditorWindow* window : windows) {
        if (!liveWindow(window))
            continue;
        // Path and geometry are read and stored before the close, because the window may be gone
        // afterwards. A null key stores the geometry under the window's own path; an empty but
        // non-null key is used as it is.
        const QString itemPath = window->itemPath();
        WindowGeometry geometry;
        window->windowGeometry(&geometry);
        storeGeometry(geometryKey.isNull() ? itemPath : geometryKey, geometry);
        window->closeWindow();
        QCoreApplication::postEvent(this, new OpenAmpGpViewEvent2(itemPath, element));
    }
}

void CKXEditorMngCore::reopenGroupViews(const QString& path)
{
    closeAndReopen(visibleWindowsWithin(path), QString(), QStringLiteral("0"));
}

void CKXEditorMngCore::reopenAmpViews(const QString& path)
{
    const int parts = pathPartCount(path);
    // The last three parts become the tail. For A/B/1/2/7 the tail is 1/2/7 and the rest is A/B/,
    // which picks a visible window on A/B and is also the key for its geometry. The element passed
    // on is the last part, 7.
    const QString tail = parts >= 3 ? path.section(QLatin1Char('/'), parts - 3) : path;
    QString rest = path;
    rest.remove(tail);
    closeAndReopen(visibleWindowsWithin(rest), rest, lastPathPart(tail));
}

HRESULT CKXEditorMngCore::takeGroupRemoved(const QString& path, int, const void*)
{
    // The removed group's own windows must go first. Otherwise the next call would find them among
    // the visible ones and post their reopening for a group that no longer exists.
    closeWindowsWhere([&path](EditorWindow* w) { return w->itemPath() == path; });
    reopenGroupViews(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeGroupInserted(const QString& path, int, const void*)
{
    reopenGroupViews(path);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeMembershipChanged(const QString& path, int, const void*)
{
    reopenAmpViews(path);
    return S_OK;
}

// ---- current state ---------------------------------------------------------------------------------------

HRESULT CKXEditorMngCore::takeCurrentState(const QString& path, int, const void* data)
{
    const auto* cur = static_cast<const tagKXCUR*>(data);
    // Both managers get the record before the members below change, so while they handle it the
    // manager still holds the old area and user.
    m_propertyMng->currentChanged(*cur);
    m_linkMng->currentStateChanged(path, *cur);
    const DWORD f = cur->flags;
    // The ids are turned into text whether or not their flag is set; the tests below must check
    // the flag before trusting them.
    const QString area = guidToString(cur->area.id);
    const QString device = guidToString(cur->dev.id);
    const QString amp = guidToString(cur->amp.id);
    if (f & curUser)
        m_userId = guidToString(cur->user.id);
    // The same area sent again changes nothing and leaves the clipboard alone.
    if ((f & curArea) && area != m_areaId) {
        m_areaId = area;
        // A copied selection belongs to the area it was copied in.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->clear();
    }
    if (f & curRole)
        m_accessLevel = LONG(cur->role.id);
    if (f & curScene) {
        const KXScnInfo scene(cur->scn);
        sceneChange(path, *scene.record());
    }
    const QList<EditorWindow*> windows = m_windows;
    for (EditorWindow* window : windows) {
        if (!liveWindow(window) || !window->isWindowVisible())
            continue;
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        // A part without its flag can't rule a window out. Group, channel group and panel windows
        // are judged by area alone, the other kinds by device and amplifier too.
        bool fits = !((f & curArea) && window->areaId() != area);
        if (fits && kind != kindGroup && kind != kindChGroup && kind != kindPanel) {
            if ((f & curDevice) && pathPart(itemPath, 0) != device)
                fits = false;
            else if ((f & curAmp) && pathPart(itemPath, 1) != amp)
                fits = false;
        }
        // Hidden, not closed, so the next pass or a later record can bring the window back.
        if (!fits)
            window->hideWindow();
    }
    for (EditorWindow* window : windows) {
        if (!liveWindow(window) || window->isWindowVisible())
            continue;
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        // Compared with the stored area, which is already the new one here, so the test also works
        // for a record without an area part. Panels aren't brought back by this pass.
        const bool inArea = kind != kindPanel && window->areaId() == m_areaId;
        if ((f & curAmp) && inArea) {
            // With both flags, device D and amplifier A select a window on D/A/3, whose head is
            // D/A. Without the device flag, the second part of the path is enough.
            const bool selected =
                (f & curDevice) ? pathHead(2, itemPath) == appendPath(device, amp) : pathPart(itemPath, 1) == amp;
            if (selected) {
                window->showWindow(false);
                continue;
            }
        }
        // Component editors, and windows whose amplifier value is 0, come back on a matching
        // device alone, without a matching amplifier.
        if ((kind == kindCpt || window->ampValue() == 0) && (f & curDevice) && inArea
            && firstPathPart(itemPath) == device)
            window->showWindow(false);
    }
    // Both user and area must be flagged in the same record, not merely known from earlier ones.
    // Clearing the flag first makes the restore a single event.
    if (m_firstLogOn && !m_areaId.isEmpty() && !m_userId.isEmpty() && (f & curUser) && (f & curArea)) {
        m_firstLogOn = false;
        QCoreApplication::postEvent(this, new QEvent(EditorEvent::LogOnRestore));
    }
    return S_OK;
}

// ---- bulk update -----------------------------------------------------------------------------------------

void CKXEditorMngCore::bulkUpdate(const QString& path, bool begins)
{
    // One bulk is open at a time. Beginning the same path again does nothing; beginning another
    // one ends the open bulk first, so its windows still get their reload.
    if (begins) {
        if (path == m_bulkPath)
            return;
        if (!m_bulkPath.isEmpty())
            bulkUpdate(m_bulkPath, false);
        m_bulkPath = path;
        m_linkMng->bulkUpdateBegins(path);
        return;
    }
    // An end for a path that isn't the open bulk is ignored, such as the late end of a bulk that a
    // newer one has already closed.
    if (path != m_bulkPath)
        return;
    const int parts = pathPartCount(m_bulkPath);
    for (EditorWindow* window : std::as_const(m_windows)) {
        const int kind = window->editorKind();
        const QString itemPath = window->itemPath();
        // For bulk path A/B/3, a component window on A/B/3/7 belongs by its first three parts, and
        // a signal path window on A/B by the first two of the bulk path. Panels belong without a
        // test and get the first three parts to sort out themselves.
        bool belongs = false;
        if (kind == kindPanel)
            belongs = true;
        else if (kind == kindCpt)
            belongs = sameTextIgnoringCase(pathHead(4, itemPath), m_bulkPath)
                      || (parts == 3 && sameTextIgnoringCase(pathHead(3, itemPath), m_bulkPath));
        else if (kind == kindSignalPath)
            belongs = pathHead(2, m_bulkPath) == itemPath;
        if (!belongs)
            continue;
        if (kind == kindPanel)
            QCoreApplication::postEvent(
                this, new UpdateCCPanelEvent(EditorEvent::UpdateCCPanel, window, pathHead(3, m_bulkPath)));
        else
            QCoreApplication::postEvent(this, new EditorWindowEvent(EditorEvent::ReloadWindow, window));
    }
    // Cleared before the posted reloads are delivered, so parameter changes that arrive by then
    // reach all windows again.
    m_bulkPath.clear();
    postLinksChanged();
}

HRESULT CKXEditorMngCore::takeBulkBegins(const QString& path, int, const void*)
{
    bulkUpdate(path, true);
    return S_OK;
}

HRESULT CKXEditorMngCore::takeBulkEnds(const QString& path, int, const void*)
{
    bulkUpdate(path, false);
    return S_OK;
}
