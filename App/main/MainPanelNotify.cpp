// The notification intake (document notifications to events) and the event
// dispatch of the main window.
#include "MainPanel.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainEvents.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "TreeView.h"

#include <cstddef>
#include <cstring>

namespace {

// Tells documentNotify what to do with a matched row. The actions that read the notification's
// data belong to rows with a fixed size, so the size check has passed before they run.
enum class Intake {
    PostEmpty,     // the event with no data
    PostRecord,    // the record, copied by the kind
    CurrentState,  // 1003, 1018 or 1044 by the record's flags word
    AutoSavePref,  // 1060 for the two auto-save preferences only
    Quit,          // the main window's close, at once
    WindowRequest, // 1051 for the open-window request only
};

// Any size: the row takes whatever size the notification names.
constexpr int anySize = -1;

// Pairs a document notification with the event posted for it. The size is an exact byte count or
// anySize, kind is the tag stored in the NotifyData, and code is the number customEvent switches
// on. PostEmpty rows leave kind at 0 because they post no data.
struct IntakeRow {
    GUID event;
    int size;
    Intake action;
    int kind;
    int code;
};

// Searched from the top, and the first matching GUID wins. A row whose action reads the data must
// name a fixed size: with anySize neither the length nor a null pointer is checked. A PostRecord
// size must also fit into the bytes of KXRecordArea, because that many bytes are copied there.
const IntakeRow intakeRows[] = {
    {DocGuid::AreaInserted, anySize, Intake::PostEmpty, 0, MainEvent::AreaInserted},
    {DocGuid::AreaRenamed, anySize, Intake::PostEmpty, 0, MainEvent::AreaChanged},
    {DocGuid::AreaRemoved, anySize, Intake::PostEmpty, 0, MainEvent::AreaRemoved},
    {DocGuid::SceneLinkRecall, int(kxSLinkRecordSize), Intake::PostRecord, 46, MainEvent::SceneLinkRecalled},
    {DocGuid::SceneLinkInserted, int(kxSLinkRecordSize), Intake::PostRecord, 46, MainEvent::SceneLinkInserted},
    {DocGuid::SceneLinkChanged, anySize, Intake::PostEmpty, 0, MainEvent::SceneLinkChanged},
    {DocGuid::SceneLinkRemoved, anySize, Intake::PostEmpty, 0, MainEvent::SceneLinkRemoved},
    {DocGuid::DeviceStatus, int(kxDwordRecordSize), Intake::PostRecord, 51, MainEvent::DeviceState},
    {DocGuid::CurrentState, int(kxCurRecordSize), Intake::CurrentState, 14, MainEvent::CurrentChanged},
    {DocGuid::SoloStateSet, int(kxSoloRecordSize), Intake::PostRecord, 50, MainEvent::SoloChanged},
    {DocGuid::FlashWriting, int(kxDwordRecordSize), Intake::PostRecord, 58, MainEvent::FlashWriting},
    {DocGuid::AppPreferences, anySize, Intake::PostEmpty, 0, MainEvent::PreferenceList},
    {DocGuid::AppPreference, int(kxPrefRecordSize), Intake::AutoSavePref, 0, MainEvent::AutoSavePreference},
    {DocGuid::ExitApp, anySize, Intake::Quit, 0, 0},
    {DocGuid::WindowRequest, int(kxNotifyRawSize), Intake::WindowRequest, 57, MainEvent::OpenWindow},
    {DocGuid::AccelKey, int(kxAccelKeyRecordSize), Intake::PostRecord, 59, MainEvent::AccelKey},
    {DocGuid::ShowDevice, int(kxResultRecordSize), Intake::PostRecord, 37, MainEvent::ShowDevice},
};

constexpr GUID autoSaveOn = DocGuid::AutoSaveOn;
constexpr GUID autoSaveMinutes = DocGuid::AutoSaveMinutes;
constexpr GUID openWindowRequest = DocGuid::OnlineRequest;
// The part of a window request that is passed on: the request GUID and the
// five words after it.
constexpr std::size_t windowRequestKept = 36;

constexpr DWORD currentAreaChanged = 0x01;
constexpr DWORD currentSceneLinkChanged = 0x20;

} // namespace

// Passes the notification to the sub windows first, then turns it into an event that customEvent
// handles. The result is 1 only when a listed notification comes with the wrong size or without
// its data. A null or unlisted event gives 0.
HRESULT MainPanel::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    // Runs before the null test and the table search, so the sub windows also get notifications
    // the table does not list. Windows that do not exist are skipped.
    for (const SubWindowRow& row : subWindowTable) {
        if (QWidget* window = m_subWindows[std::size_t(row.id)])
            row.notify(window, event, path, size, data);
    }
    // The document tells no change of its modified flag: any change may be
    // one.
    scheduleModifiedMark();
    if (!event)
        return 0;
    const IntakeRow* row = nullptr;
    for (const IntakeRow& r : intakeRows) {
        if (r.event == *event) {
            row = &r;
            break;
        }
    }
    if (!row)
        return 0;
    // Guards the copies below, which trust the size and the pointer. Rows with anySize pass even
    // with null data.
    if (row->size != anySize && (size != row->size || !data))
        return 1;
    const QString itemPath = path ? wideToString(path->str) : QString();
    // Copies exactly the checked number of bytes into a zeroed record, so a short record is
    // followed by zeros. The event then holds nothing that points into the caller's buffer.
    const auto postRecord = [&](int code) {
        KXRecordArea record{};
        std::memcpy(record.bytes, data, std::size_t(size));
        postNotifyData(this, code, new NotifyData(row->kind, itemPath, record));
    };
    switch (row->action) {
    case Intake::PostEmpty:
        postNotifyData(this, row->code, nullptr);
        break;
    case Intake::PostRecord:
        postRecord(row->code);
        break;
    case Intake::CurrentState: {
        DWORD flags = 0;
        // memcpy reads the word at its offset whatever the alignment of the caller's buffer.
        std::memcpy(&flags, static_cast<const BYTE*>(data) + offsetof(tagKXCUR, flags), sizeof flags);
        // The area bit wins over the scene link bit: flags 0x21 post AreaInserted alone, 0x20
        // posts SceneLinkInserted, and 0x02 posts the whole record as CurrentChanged. The first
        // two go out without data.
        if (flags & currentAreaChanged)
            postNotifyData(this, MainEvent::AreaInserted, nullptr);
        else if (flags & currentSceneLinkChanged)
            postNotifyData(this, MainEvent::SceneLinkInserted, nullptr);
        else
            postRecord(MainEvent::CurrentChanged);
        break;
    }
    case Intake::AutoSavePref: {
        GUID which;
        std::memcpy(&which, data, sizeof which);
        // Only the leading GUID is looked at. The event carries no value, because
        // applyAutoSaveSetting reads both preferences again.
        if (which == autoSaveOn || which == autoSaveMinutes)
            postNotifyData(this, row->code, nullptr);
        break;
    }
    case Intake::Quit:
        close();
        break;
    case Intake::WindowRequest: {
        GUID which;
        std::memcpy(&which, data, sizeof which);
        if (which != openWindowRequest)
            break;
        KXRawBlock raw{};
        // Copies 16 bytes of GUID and five words of 4 bytes, 36 in all. The rest of the block
        // stays zero.
        std::memcpy(raw.bytes, data, windowRequestKept);
        postNotifyData(this, row->code, new NotifyData(row->kind, itemPath, raw));
        break;
    }
    }
    return 0;
}

// Runs the handler that belongs to the event's number. A handler that is given data may get null,
// and must not keep the pointer, since the data goes with the event.
void MainPanel::customEvent(QEvent* e)
{
    if (!e)
        return;
    const int code = int(e->type());
    // Only NotifyEvents carry data; anything else posted with one of these
    // numbers reaches the handlers without it. The event owns its data and
    // frees it after this returns, whichever row ran.
    auto* notify = dynamic_cast<NotifyEvent*>(e);
    NotifyData* data = notify ? notify->data() : nullptr;
    switch (code) {
    case MainEvent::AreaInserted:
    case MainEvent::AreaRemoved:
    case MainEvent::AreaChanged:
        notifyArea();
        break;
    // The links are refreshed before the recall is handled. documentNotify also posts this number
    // without data, when only the current state's flags report the change, so notifySLinkRecall is
    // then called with null.
    case MainEvent::SceneLinkInserted:
        refreshSceneLinks();
        notifySLinkRecall(data);
        break;
    case MainEvent::SceneLinkRemoved:
    case MainEvent::SceneLinkChanged:
        refreshSceneLinks();
        break;
    case MainEvent::SceneLinkRecalled:
        notifySLinkRecall(data);
        break;
    case MainEvent::SoloChanged:
        notifySoloSet(data);
        break;
    case MainEvent::CurrentChanged:
        notifyCurrent(data);
        break;
    case MainEvent::DeviceState:
        notifyState(data);
        break;
    case MainEvent::OpenWindow:
        notifyOpenWnd(data);
        break;
    // Both events lead to a fresh read of the settings, so neither needs data.
    case MainEvent::AutoSavePreference:
    case MainEvent::PreferenceList:
        applyAutoSaveSetting();
        break;
    case MainEvent::FlashWriting:
        notifyFlashWriting(data);
        break;
    case MainEvent::Message:
        notifyMessage(data);
        break;
    case MainEvent::ShowDevice:
        showDeviceInTree(data);
        break;
    case MainEvent::SyncDir:
        notifySyncDir(data);
        break;
    case MainEvent::AskSyncDir:
        notifyAskSyncDir(data);
        break;
    case MainEvent::RestartAddressServer:
        restartAddressServer();
        break;
    case MainEvent::AccelKey:
        notifyAccelKey(data);
        break;
    case MainEvent::ProjectPath:
        if (data)
            loadProjectFileEvent(data->path());
        break;
    default:
        break;
    }
}

// Takes the device text from the message field of the result record. When the tree view does not
// exist, the cast gives null and nothing is sent.
void MainPanel::showDeviceInTree(NotifyData* data)
{
    if (!data)
        return;
    KXResultInfo result;
    data->copyRecord(data->record(), result.record());
    const QString device = wideToString(result.record()->message);
    if (auto* tree = qobject_cast<CTreeView*>(subWindow(SubWindowId::TreeView)))
        tree->broadcastToTree(device);
}

// Works on its own copy of the key record, because the event keeps ownership of the data it
// carries.
void MainPanel::notifyAccelKey(NotifyData* data)
{
    if (!data)
        return;
    KXAccelKey key;
    data->copyRecord(data->record(), key.record());
    forwardAccelKey(key.record());
}
