// The event log window's side of the document: binding and loading, the
// notifications it follows, the arriving logs with their bounded arrival
// list, the project's log setup and the requests it raises.
#include "EventLogDlg.h"

#include "AppPreference.h"
#include "DocQueries.h"
#include "FolderFunctions.h"
#include "GuidPath.h"
#include "KXData.h"
#include "KXInfo.h"
#include "LogSetupAccess.h"
#include "LogSetupDlg.h"
#include "NotifyData.h"
#include "NotifyEvent.h"
#include "SharedGuids.h"
#include "UpdateGuard.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr HRESULT nullRecord = HRESULT(0x80004003);
constexpr HRESULT wrongSize = HRESULT(0x80070057);
// One bit for each of the four filter buttons; reload falls back to it when the log setup cannot
// be read, so that no severity is filtered out.
constexpr DWORD allFilters = 0xF;
// The current-state record's change mask: bit 0 says the area changed. The
// window asks for the area and the user.
constexpr DWORD areaChanged = 0x1;
constexpr DWORD currentParts = 0x41;

// The key of a device's own entry: its identifier with the null GUID in the amplifier's place.
// Device and amplifier entries thus both have two-part keys, and receiveLogInfo finds either with
// the first two parts of a log's path.
QString deviceLogKey(const GUID& device)
{
    return concatPath(guidToString(device), QLatin1String(kxNullGuidText));
}

} // namespace

// ---- binding and loading -----------------------------------------------------------------------

bool EventLogDlg::setDocument(IUnknown* document)
{
    if (!document)
        return false;
    // Binding the same document again keeps the reference already held, but the interfaces are
    // queried and the project is loaded anew.
    if (document != m_document.get())
        m_document = KXComPtr<IUnknown>(document);
    m_eventList = m_document.query<IKXEventList>();
    m_services = m_document.query<IKXClientServices>();
    // Both interfaces or neither: later code tests m_services alone before it calls the document,
    // so a half-bound window must not remain.
    if (!m_eventList || !m_services) {
        m_eventList.reset();
        m_services.reset();
        return false;
    }
    // Read into a local first, so that a failed read leaves the current display mode as it was.
    bool hex = false;
    if (!readHexPreference(hex))
        return false;
    m_hex = hex;
    return reload();
}

bool EventLogDlg::readHexPreference(bool& hex) const
{
    KXPrefInfo preference;
    if (!readAppPreference(m_services.get(), DocGuid::HexIdPreference, preference))
        return false;
    hex = preference.record()->value.value.u32 != 0;
    return true;
}

// Takes the current area, then the filter, then the entries, and refreshes the view last, when all
// three are in place. A failed read of the area skips the entries, but the filter is still applied
// and the view still refreshed.
bool EventLogDlg::reload()
{
    bool result = true;
    m_currentArea = GUID_NULL;
    KXCurInfo current;
    if (readCurrent(m_eventList.get(), currentParts, *current.record()))
        m_currentArea = current.record()->area.id;
    else
        result = false;

    KXLogSetup setup;
    const DWORD filter = readLogSetup(m_services.get(), setup) ? setup.record()->filter : allFilters;
    // The order is that of the filter's bits. A stored filter of 0x6, for instance, puts down the
    // buttons of bits 1 and 2, warning and error, and raises information and fault.
    QToolButton* const buttons[] = {toolButtonInformation, toolButtonWarning, toolButtonError, toolButtonFault};
    // As a click, a button that changes filters the rows; the filter it came
    // from is not stored again.
    m_showingStoredFilter = true;
    for (int bit = 0; bit < 4; ++bit) {
        const bool on = filter & (1u << bit);
        if (buttons[bit]->isChecked() != on)
            buttons[bit]->setChecked(on);
    }
    m_showingStoredFilter = false;

    if (result)
        result = loadEntries();
    viewCurrentLog();
    return result;
}

bool EventLogDlg::loadEntries()
{
    // Destroys every entry, so a pointer got earlier from entry() or addEntry must not be used
    // after a reload.
    m_entries.clear();
    m_areaNames.clear();
    // The braces matter: with QString() in their place the line would declare a function instead
    // of a variable.
    KXStrInfo root(QString{});
    KXAreaData areas;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Area, root.record(), areas.list()))
        return false;
    for (ULONG i = 0; i < areas.count(); ++i)
        m_areaNames.insert(guidToString(areas.items()[i].id), wideToString(areas.items()[i].name));
    KXDevData devices;
    if (!getDocRecords(m_eventList.get(), &DocGuid::Device, root.record(), devices.list()))
        return false;
    for (ULONG i = 0; i < devices.count(); ++i) {
        const tagKXDEV& device = devices.items()[i];
        const QString deviceId = guidToString(device.id);
        addEntry(deviceLogKey(device.id), std::make_unique<CFromDeviceInfo>(device));
        KXStrInfo path(deviceId);
        KXAmpData amps;
        // A device whose amplifiers cannot be read has no amplifier entries.
        if (!getDocRecords(m_eventList.get(), &DocGuid::Amplifier, path.record(), amps.list()))
            continue;
        for (ULONG a = 0; a < amps.count(); ++a) {
            const tagKXAMP& amp = amps.items()[a];
            // An amplifier with the null GUID would get the key of the device's own entry and
            // replace it.
            if (amp.id != GUID_NULL)
                addEntry(concatPath(deviceId, guidToString(amp.id)), std::make_unique<CFromDeviceInfo>(device, amp));
        }
    }
    return true;
}

// Stores the entry under the key and destroys the one held there before, if any. The map owns the
// entry; the returned pointer is good until the key is erased or replaced, or the map cleared.
CFromDeviceInfo* EventLogDlg::addEntry(const QString& key, std::unique_ptr<CFromDeviceInfo> entry)
{
    if (m_clock)
        entry->setClock(m_clock);
    // Taken before the move, which leaves the argument null.
    CFromDeviceInfo* held = entry.get();
    m_entries[key] = std::move(entry);
    return held;
}

// Walks all entries and returns copies of the keys, so a caller can erase entries while it goes
// through the list.
QStringList EventLogDlg::ampEntryKeys(const QString& deviceId) const
{
    QStringList keys;
    const QString ownKey = concatPath(deviceId, QLatin1String(kxNullGuidText));
    for (const auto& [key, entry] : m_entries) {
        if (firstPathPart(key).compare(deviceId, Qt::CaseInsensitive) == 0 && key != ownKey)
            keys << key;
    }
    return keys;
}

// ---- the log setup -----------------------------------------------------------------------------

void EventLogDlg::writeLogSetup(const DWORD& filter)
{
    // Without the right to change the log setup the filter only filters the
    // view; and a record that could not be read is not written back, which
    // would zero the project's other log settings.
    if (!m_services || !mayChangeLogSetup(m_eventList))
        return;
    KXLogSetup setup;
    if (!readLogSetup(m_services.get(), setup))
        return;
    // Only the filter changes; the other settings go back as just read. The write below needs its
    // leading colons, because this method hides the global function of the same name.
    setup.record()->filter = filter;
    ::writeLogSetup(m_services.get(), *setup.record());
}

// ---- notifications -----------------------------------------------------------------------------

void EventLogDlg::documentNotify(const GUID* event, tagKXSTR* path, int size, const void* data)
{
    onDocumentNotify(event, path ? path->str : nullptr, size, data);
}

// Finds the event's row in a table, checks the record against the size given there and calls the
// row's handler. The handlers cast or copy the record without further checks, so a new row must
// name the exact size of the record its handler reads.
int EventLogDlg::onDocumentNotify(const GUID* event, LPCWSTR path, int size, const void* record)
{
    if (!event)
        return S_OK;
    // Comes before the table and its checks, so the open dialog also gets events this window does
    // not follow and records it refuses.
    if (m_logSetupDlg)
        m_logSetupDlg->onDocumentNotify(event, path, size, record);
    struct Row {
        GUID event;
        // 0: any record, or none.
        ULONG size;
        void (EventLogDlg::*handle)(const GUID& event, const QString& path, const void* record);
    };
    static const Row rows[] = {
        {DocGuid::AlertRecord, kxLogRecordSize, &EventLogDlg::logNotified},
        {DocGuid::CurrentState, kxCurRecordSize, &EventLogDlg::currentNotified},
        {DocGuid::AreaInserted, kxAreaRecordSize, &EventLogDlg::areaNotified},
        {DocGuid::AreaRenamed, kxAreaRecordSize, &EventLogDlg::areaNotified},
        {DocGuid::AreaRemoved, kxAreaRecordSize, &EventLogDlg::areaNotified},
        {DocGuid::DeviceInserted, kxDevRecordSize, &EventLogDlg::deviceNotified},
        {DocGuid::DeviceChanged, kxDevRecordSize, &EventLogDlg::deviceNotified},
        {DocGuid::DeviceRemoved, kxDevRecordSize, &EventLogDlg::deviceNotified},
        {DocGuid::AmpInserted, kxAmpRecordSize, &EventLogDlg::ampNotified},
        {DocGuid::AmpChanged, kxAmpRecordSize, &EventLogDlg::ampNotified},
        {DocGuid::AmpRemoved, kxAmpRecordSize, &EventLogDlg::ampNotified},
        {DocGuid::WindowRequest, kxOpenWndRecordSize, &EventLogDlg::windowRequested},
        {DocGuid::AppPreferences, 0, &EventLogDlg::preferencesNotified},
    };
    for (const Row& row : rows) {
        if (row.event != *event)
            continue;
        // The preferences row has size 0 and passes with a null record, which its handler does not
        // look at.
        if (row.size != 0) {
            if (!record)
                return nullRecord;
            if (size != int(row.size))
                return wrongSize;
        }
        (this->*row.handle)(*event, wideToString(path), record);
        return S_OK;
    }
    return S_OK;
}

void EventLogDlg::logNotified(const GUID&, const QString& path, const void* record)
{
    receiveLogInfo(path, static_cast<const KXLOG*>(record));
}

void EventLogDlg::currentNotified(const GUID&, const QString&, const void* record)
{
    // The two fields are copied out by offset instead of through a cast pointer, so the record
    // needs no particular alignment.
    const auto* bytes = static_cast<const BYTE*>(record);
    DWORD changes = 0;
    std::memcpy(&changes, bytes + offsetof(tagKXCUR, flags), sizeof changes);
    GUID area{};
    std::memcpy(&area, bytes + offsetof(tagKXCUR, area) + offsetof(tagKXAREA, id), sizeof area);
    // The area counts only when its bit is set. A record with changes 0x40 leaves the view alone
    // whatever area it carries, and so does one that names the area already shown.
    if (!(changes & areaChanged) || area == m_currentArea)
        return;
    m_currentArea = area;
    viewCurrentLog();
}

// Insertion and renaming share one path, since inserting under a known key replaces the name.
void EventLogDlg::areaNotified(const GUID& event, const QString&, const void* record)
{
    const auto& area = *static_cast<const tagKXAREA*>(record);
    if (event == DocGuid::AreaRemoved)
        m_areaNames.remove(guidToString(area.id));
    else
        m_areaNames.insert(guidToString(area.id), wideToString(area.name));
}

void EventLogDlg::windowRequested(const GUID&, const QString& path, const void* record)
{
    // The tree's request to open a device's individual event log: the modal
    // dialog runs from the event loop, not inside the document's call.
    if (std::memcmp(record, &DocGuid::EventLogWindow, sizeof(GUID)) == 0)
        postNotifyData(this, OpenDetailEvent, new NotifyData(0, path, KXRecordArea{}));
}

void EventLogDlg::preferencesNotified(const GUID&, const QString&, const void*)
{
    preferencesChanged();
}

void EventLogDlg::customEvent(QEvent* e)
{
    auto* posted = dynamic_cast<NotifyEvent*>(e);
    // Other custom events, and a request without data, are ignored.
    if (!posted || posted->code() != OpenDetailEvent || !posted->data())
        return;
    // The request carries only a path and names no log, hence the 0 as log ID.
    displayoutDetailView(posted->data()->path(), 0);
}

// ---- arriving logs -----------------------------------------------------------------------------

void EventLogDlg::receiveLogInfo(const QString& id, const KXLOG* logInfo)
{
    // The first two parts of the path name the entry; a shorter path cannot.
    if (!logInfo || pathPartCount(id) < 2)
        return;
    const QString key = pathHead(2, id);
    CFromDeviceInfo* owner = entry(key);
    if (!owner)
        return;
    const DWORD logID = logInfo->alertNo;
    // The result counts the logs now held for this ID: 1 means the first one, which needs a new
    // row, and a higher count updates the row.
    const int items = owner->appendLog(logID, *logInfo);
    // Three parts: device, amplifier and decimal log ID. dropOldestArrival takes the key apart
    // again in this form, whatever the ID display preference.
    const QString rowKey = concatPath(key, QString::number(logID));
    m_arrivals.append(rowKey);
    if (inCurrentArea(*owner) && (logInfo->alertType & filterMask())) {
        if (items == 1)
            addViewLastLog(rowKey, logID, owner);
        else
            modViewLastLog(rowKey, logID, owner);
    }
    displayAlartDialog(rowKey, logID, owner);
    // Each call appends one arrival, so dropping one is enough: the 10001st log brings the list
    // back to 10000.
    if (m_arrivals.size() > maxArrivals)
        dropOldestArrival();
}

void EventLogDlg::dropOldestArrival()
{
    // Taken off the list before the owner is looked up, so arrivals of a device removed since then
    // still make room.
    const QString oldest = m_arrivals.takeFirst();
    CFromDeviceInfo* owner = entry(pathHead(2, oldest));
    if (!owner)
        return;
    const DWORD logID = lastPathPart(oldest).toUInt();
    // The drop must stay left of the area test, or logs of devices in other areas would never be
    // released. The row goes only with the last log of its ID.
    if (owner->dropOldestLog(logID) == 0 && inCurrentArea(*owner))
        delViewLastLog(oldest, logID, owner);
}

// ---- devices and amplifiers --------------------------------------------------------------------

void EventLogDlg::deviceNotified(const GUID& event, const QString&, const void* record)
{
    const auto& device = *static_cast<const tagKXDEV*>(record);
    const QString key = deviceLogKey(device.id);
    if (event == DocGuid::DeviceInserted) {
        addEntry(key, std::make_unique<CFromDeviceInfo>(device));
        return;
    }
    // A change or removal of a device that has no entry is ignored.
    CFromDeviceInfo* own = entry(key);
    if (!own)
        return;
    const QStringList ampKeys = ampEntryKeys(guidToString(device.id));
    if (event == DocGuid::DeviceChanged) {
        deviceChanged(key, *own, device);
        return;
    }
    // The rows go first, while the entries they are found through still exist; the entries are
    // erased below for any area.
    if (inCurrentArea(*own)) {
        removeDeviceLogItems(key, own);
        for (const QString& ampKey : ampKeys) {
            CFromDeviceInfo* amp = entry(ampKey);
            amp->updateDevice(device);
            removeDeviceLogItems(ampKey, amp);
        }
    }
    m_entries.erase(key);
    for (const QString& ampKey : ampKeys)
        m_entries.erase(ampKey);
}

void EventLogDlg::deviceChanged(const QString& key, CFromDeviceInfo& own, const tagKXDEV& device)
{
    // Must be read before updateDevice, which gives the entry the new record and with it the new
    // area.
    const bool wasHere = inCurrentArea(own);
    const bool isHere = device.area == m_currentArea;
    const QStringList ampKeys = ampEntryKeys(guidToString(device.id));
    const bool labelChanged = own.updateDevice(device);
    if (!wasHere && !isHere)
        return;
    // What the device's rows need: gone, added, or their label and ID again.
    void (EventLogDlg::*apply)(const QString&, CFromDeviceInfo*) = nullptr;
    // With area A shown, a device moving from A to B loses its rows, one moving from B to A gains
    // them, and one staying in A has them rewritten only if its label changed.
    if (wasHere && !isHere)
        apply = &EventLogDlg::removeDeviceLogItems;
    else if (!wasHere && isHere)
        apply = &EventLogDlg::appendDeviceLogItem;
    else if (labelChanged)
        apply = &EventLogDlg::rewriteDeviceLogItem;
    if (!apply)
        return;
    (this->*apply)(key, &own);
    for (const QString& ampKey : ampKeys) {
        CFromDeviceInfo* amp = entry(ampKey);
        amp->updateDevice(device);
        (this->*apply)(ampKey, amp);
    }
}

void EventLogDlg::ampNotified(const GUID& event, const QString& path, const void* record)
{
    const auto& amp = *static_cast<const tagKXAMP*>(record);
    // The document names the amplifier by its device alone when it was
    // inserted that way: the record says which amplifier it is.
    const QString deviceId = firstPathPart(path);
    // The null GUID would address the device's own entry, which a removal would then erase.
    if (deviceId.isEmpty() || amp.id == GUID_NULL)
        return;
    const QString key = concatPath(deviceId, guidToString(amp.id));
    if (event == DocGuid::AmpInserted) {
        // An amplifier's entry needs its device's record too, so an amplifier of an unknown device
        // is not added.
        if (const CFromDeviceInfo* own = entry(concatPath(deviceId, QLatin1String(kxNullGuidText))))
            addEntry(key, std::make_unique<CFromDeviceInfo>(own->device(), amp));
        return;
    }
    CFromDeviceInfo* held = entry(key);
    if (!held)
        return;
    if (event == DocGuid::AmpChanged) {
        if (held->updateAmp(amp) && inCurrentArea(*held))
            rewriteDeviceLogItem(key, held);
        return;
    }
    // Rows before the entry, as for a device: the erase below destroys what held points to.
    if (inCurrentArea(*held))
        removeDeviceLogItems(key, held);
    m_entries.erase(key);
}

void EventLogDlg::preferencesChanged()
{
    bool hex = m_hex;
    // The comparison is also what keeps the conversion below right: it reads each ID in the form
    // opposite to the new one, so running it twice for the same mode would misread the texts.
    if (!m_services || !readHexPreference(hex) || hex == m_hex)
        return;
    m_hex = hex;
    // Converts the shown texts in place, so no row is rebuilt. The const view keeps the loop from
    // detaching the shared hash.
    for (QTreeWidgetItem* row : std::as_const(m_rows)) {
        const QString text = row->text(Id);
        row->setText(Id, hex ? toHexText(text.toUInt()) : QString::number(fromHexText(text)));
    }
}

// ---- requests ----------------------------------------------------------------------------------

void EventLogDlg::broadcastToTree(const QString& key)
{
    // The tree is asked to open before the request goes out, and even when no document is bound.
    emit openTreeView(true);
    if (!m_services)
        return;
    tagKXOPENWND request{};
    request.kind = DocGuid::TreeWindow;
    KXStrInfo path(key);
    m_services->Notify(&DocGuid::WindowRequest, path.record(), int(kxOpenWndRecordSize), &request);
}
