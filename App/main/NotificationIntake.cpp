/*
 * Turns a document notification into at most one posted event by looking its GUID up in a fixed
 * table. The matching row sets the record size that must arrive, the action to run, and the kind
 * and code the event carries. Records are copied into the event data before posting, so a posted
 * event does not depend on the caller's buffer. The return value tells the caller whether the size
 * was refused or the program is to quit; anything else, unknown events included, counts as taken.
 */
#include "NotificationIntake.h"

#include "GuidLiteral.h"
#include "GuidPath.h"
#include "KXInfo.h"
#include "MainEvents.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"

#include <cstddef>
#include <cstring>

namespace {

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

// The kind labels the copied data and is used only by actions that build a NotifyData; the code is
// the event posted, except that CurrentState picks its own and Quit posts none.
struct IntakeRow {
    GUID event;
    int size;
    Intake action;
    int kind;
    int code;
};

// The search stops at the first match, so a second row for the same GUID would never run. A row
// whose action reads the data must name an exact size, because anySize also skips the null check
// on the data.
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

IntakeResult takeNotification(QObject* receiver, const GUID* event, tagKXSTR* path, int size, const void* data)
{
    if (!event)
        return IntakeResult::Taken;
    const IntakeRow* row = nullptr;
    for (const IntakeRow& r : intakeRows) {
        if (r.event == *event) {
            row = &r;
            break;
        }
    }
    if (!row)
        return IntakeResult::Taken;
    // With a fixed size this also refuses null data, which lets the actions below copy without
    // checking again. An anySize row accepts null data and size 0.
    if (row->size != anySize && (size != row->size || !data))
        return IntakeResult::WrongSize;
    const QString itemPath = path ? wideToString(path->str) : QString();
    // The size equals the row's by now, so the copy is bounded by the table: a new row's record
    // must fit in KXRecordArea. Bytes past the record stay zero.
    const auto postRecord = [&](int code) {
        KXRecordArea record{};
        std::memcpy(record.bytes, data, std::size_t(size));
        postNotifyData(receiver, code, new NotifyData(row->kind, itemPath, record));
    };
    switch (row->action) {
    case Intake::PostEmpty:
        postNotifyData(receiver, row->code, nullptr);
        break;
    case Intake::PostRecord:
        postRecord(row->code);
        break;
    case Intake::CurrentState: {
        DWORD flags = 0;
        std::memcpy(&flags, static_cast<const BYTE*>(data) + offsetof(tagKXCUR, flags), sizeof flags);
        // One notification gives one event, and the area bit wins: flags 0x21 post only
        // AreaInserted, 0x20 posts SceneLinkInserted, and 0x02 posts CurrentChanged with the
        // record.
        if (flags & currentAreaChanged)
            postNotifyData(receiver, MainEvent::AreaInserted, nullptr);
        else if (flags & currentSceneLinkChanged)
            postNotifyData(receiver, MainEvent::SceneLinkInserted, nullptr);
        else
            postRecord(MainEvent::CurrentChanged);
        break;
    }
    case Intake::AutoSavePref: {
        GUID which;
        std::memcpy(&which, data, sizeof which);
        // Only the GUID at the start of the record is looked at, and the value is not passed on.
        // Other preferences are dropped and still count as taken.
        if (which == autoSaveOn || which == autoSaveMinutes)
            postNotifyData(receiver, row->code, nullptr);
        break;
    }
    case Intake::Quit:
        return IntakeResult::Quit;
    case Intake::WindowRequest: {
        GUID which;
        std::memcpy(&which, data, sizeof which);
        if (which != openWindowRequest)
            break;
        // The size check demanded the full raw record, but just its first 36 bytes are copied; the
        // rest of the block stays zero.
        KXRawBlock raw{};
        std::memcpy(raw.bytes, data, windowRequestKept);
        postNotifyData(receiver, row->code, new NotifyData(row->kind, itemPath, raw));
        break;
    }
    }
    return IntakeResult::Taken;
}
