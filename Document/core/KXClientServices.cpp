/*
 * Answers a client's keyed calls on the document: Get, Set and Notify pack their arguments into a
 * Call, look the key up in one sorted table and run the handler found there. The handlers pass the
 * work to the core, the event list, the clock setup, the preference store or a ProjectStore made
 * for that request, and some writes end in a broadcast to the sinks. An open leaves its failure
 * and notice texts behind for later reads. PostReceived takes a separate road, sending its record
 * as an event to the PostObj.
 */
#include "KXClientServices.h"

#include "BackgroundFileWork.h"
#include "ClockGuids.h"
#include "ClockSetup.h"
#include "CoreGuids.h"
#include "DocLog.h"
#include "DocPath.h"
#include "GuidPath.h"
#include "KXDocCore.h"
#include "KXEventList.h"
#include "KXRxEvent.h"
#include "LinkGuids.h"
#include "LogGuids.h"
#include "PostObj.h"
#include "PreferenceData.h"
#include "PreferenceGuids.h"
#include "ProjectStore.h"
#include "SceneGuids.h"
#include "Trace.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace {

LONG firstLong(const void* data)
{
    LONG value = 0;
    // Copied bytewise, since a caller's record need not be aligned for a LONG.
    std::memcpy(&value, data, sizeof value);
    return value;
}

// A task-memory copy of the text in the out record's string slot.
HRESULT giveText(void* out, const QString& text)
{
    // The copy is made before the record is touched, so on E_OUTOFMEMORY the caller's slot keeps
    // what it held.
    LPWSTR copy = toWideString(text);
    if (!copy)
        return E_OUTOFMEMORY;
    static_cast<tagKXSTR*>(out)->str = copy;
    return S_OK;
}

// The records the core answers for keys of its own: the auto-login text and
// the log setup.
int coreRecordSize(const GUID& key)
{
    // Any key but AutoLogin gets the log setup's size, so a further key routed to getCoreRecord or
    // setCoreRecord needs a case here.
    return int(key == DocGuid::AutoLogin ? kxStrRecordSize : kxLogSetupRecordSize);
}

} // namespace

KXClientServices::KXClientServices(KXDoc* doc) : DocInner(doc), m_postObj(std::make_unique<PostObj>(this))
{
    KXTrace("KXClientServices::KXClientServices() Constructor called - useCount: %u\n", 1u);
}

// Defined here and not in the header, because destroying the unique_ptr needs the complete PostObj
// type.
KXClientServices::~KXClientServices() = default;

KXEventList* KXClientServices::eventList() const
{
    KXDoc* doc = document();
    return doc ? doc->eventList() : nullptr;
}

// ---- the key table ----------------------------------------------------------------------

struct KXClientServices::KeyRule {
    GUID key;
    Handler get;
    Handler set;
    Handler notify;
};

const std::vector<KXClientServices::KeyRule>& KXClientServices::keyRules()
{
    // What each key does on a read, a write and a notification; a key or an
    // operation the table leaves empty reads through the core, fails a write
    // and passes a notification on to every sink.
    static const std::vector<KeyRule> table = [] {
        using K = KXClientServices;
        std::vector<KeyRule> rules = {
            {DocGuid::NextGlobalLink, &K::getNextGlobalLink, &K::setNextGlobalLink, nullptr},
            {DocGuid::TranslatorInterface, &K::getServer, nullptr, nullptr},
            {DocGuid::EditorInterface, &K::getServer, nullptr, nullptr},
            {DocGuid::WorkingSetupFolder, &K::getWorkingSetupFolder, nullptr, nullptr},
            {DocGuid::ProjectPath, &K::getProjectPath, nullptr, nullptr},
            {DocGuid::Modified, &K::getModified, nullptr, nullptr},
            {DocGuid::SaveProject, nullptr, &K::setProject, nullptr},
            {DocGuid::OpenProject, nullptr, &K::setProject, nullptr},
            {DocGuid::OpenProjectAsItIs, nullptr, &K::setProject, nullptr},
            {DocGuid::SaveRecoveryCopy, nullptr, &K::setProject, nullptr},
            {DocGuid::RecoveredProject, nullptr, &K::setProject, nullptr},
            {DocGuid::OpenFailure, &K::getOpenFailure, nullptr, nullptr},
            {DocGuid::OpenNotice, &K::getOpenNotice, nullptr, nullptr},
            {DocGuid::AutoLogin, &K::getCoreRecord, &K::setCoreRecord, nullptr},
            {DocGuid::LogSetup, &K::getCoreRecord, &K::setCoreRecord, nullptr},
            {DocGuid::AppPreference, &K::getPreference, &K::setPreference, nullptr},
            {DocGuid::EditorPreference, &K::getPreference, &K::setPreference, nullptr},
            {DocGuid::MeterPreference, &K::getPreference, &K::setPreference, nullptr},
            {DocGuid::AppPreferences, &K::getPreferences, &K::setPreference, nullptr},
            {DocGuid::EditorPreferences, &K::getPreferences, &K::setPreference, nullptr},
            {DocGuid::MeterPreferences, &K::getPreferences, &K::setPreference, nullptr},
            {DocGuid::Clock, &K::getClock, &K::setClock, nullptr},
            {DocGuid::DeviceStatus, nullptr, nullptr, &K::notifyDeviceStatus},
            {DocGuid::AmpValue, nullptr, nullptr, &K::notifyAmpValue},
        };
        // keyRule searches by halves, so the table must be in the order of GUID's operator<; the
        // rows above may be listed in any order.
        auto before = [](const KeyRule& a, const KeyRule& b) { return a.key < b.key; };
        std::sort(rules.begin(), rules.end(), before);
        // Sorting has brought equal keys side by side. A double key is only warned about, and
        // std::sort does not keep the order of equals, so which of the two rows then answers is
        // not defined.
        if (std::adjacent_find(rules.begin(), rules.end(),
                               [](const KeyRule& a, const KeyRule& b) { return a.key == b.key; })
            != rules.end())
            qCWarning(lcDoc) << "the client services' key table lists a key twice";
        return rules;
    }();
    return table;
}

const KXClientServices::KeyRule* KXClientServices::keyRule(const GUID& key)
{
    const std::vector<KeyRule>& table = keyRules();
    // Finds the first rule whose key is not less than the one asked for. For a missing key that is
    // its neighbour or the end, hence the equality test after it.
    const auto it = std::lower_bound(table.begin(), table.end(), key,
                                     [](const KeyRule& rule, const GUID& k) { return rule.key < k; });
    return it != table.end() && it->key == key ? &*it : nullptr;
}

HRESULT KXClientServices::Get(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    if (!doc || !key || !data)
        return E_FAIL;
    Call call{*doc, *key, path, size, data};
    const KeyRule* rule = keyRule(*key);
    if (rule && rule->get)
        return (this->*rule->get)(call);
    // The core is null once the document is uninitialized; keys without a read handler then fail,
    // while those served from elsewhere still answer.
    KXDocCore* core = doc->core();
    return core ? core->getComponentData(key, path, size, data) : E_FAIL;
}

HRESULT KXClientServices::Set(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    // Unlike Get, a null data passes here and in Notify; the write and notification handlers test
    // for it themselves.
    if (!doc || !key)
        return E_FAIL;
    Call call{*doc, *key, path, size, data};
    const KeyRule* rule = keyRule(*key);
    return rule && rule->set ? (this->*rule->set)(call) : E_FAIL;
}

HRESULT KXClientServices::Notify(const GUID* key, tagKXSTR* path, int size, void* data)
{
    KXDoc* doc = document();
    if (!doc || !key)
        return E_FAIL;
    Call call{*doc, *key, path, size, data};
    const KeyRule* rule = keyRule(*key);
    if (rule && rule->notify)
        return (this->*rule->notify)(call);
    if (*key == DocGuid::ParametersChanged) {
        // The core is told before the sinks are. Without a core the broadcast still goes out.
        if (KXDocCore* core = doc->core())
            core->noteEngineReport(path, data);
    }
    doc->broadcast(*key, path, size, data);
    return S_OK;
}

// ---- reads -------------------------------------------------------------------------------------

HRESULT KXClientServices::getNextGlobalLink(Call& c)
{
    // Reading does not advance the number: two reads with no Set between them give the same value,
    // 1 at first. A client that uses a number has to write the next one back.
    const LONG next = m_nextGlobalLink.load();
    std::memcpy(c.data, &next, sizeof next);
    return S_OK;
}

HRESULT KXClientServices::getServer(Call& c)
{
    // The document has already added a reference for the caller, so the pointer is passed on
    // without another AddRef and the client must release it.
    IUnknown* server = c.doc.getComponentInterface(c.key);
    if (!server)
        return E_FAIL;
    *static_cast<IUnknown**>(c.data) = server;
    return S_OK;
}

HRESULT KXClientServices::getWorkingSetupFolder(Call& c)
{
    // The size shows that the caller's record is the one with a string slot; the text put there is
    // task memory and becomes the caller's to free.
    return c.size == int(kxStrRecordSize) ? giveText(c.data, c.doc.workingSetupFolder()) : E_FAIL;
}

HRESULT KXClientServices::getProjectPath(Call& c)
{
    return c.size == int(kxStrRecordSize) ? giveText(c.data, c.doc.projectPath()) : E_FAIL;
}

HRESULT KXClientServices::getOpenFailure(Call& c)
{
    return c.size == int(kxStrRecordSize) ? giveText(c.data, m_openFailure) : E_FAIL;
}

HRESULT KXClientServices::getOpenNotice(Call& c)
{
    return c.size == int(kxStrRecordSize) ? giveText(c.data, m_openNotice) : E_FAIL;
}

HRESULT KXClientServices::getModified(Call& c)
{
    if (c.size != int(kxDwordRecordSize))
        return E_FAIL;
    IPersistStream* editor = c.doc.editorPersist();
    // IsDirty answers S_FALSE for an unchanged object, which SUCCEEDED would accept, so the test
    // is for S_OK itself. Without an editor the document's own flag decides alone.
    const DWORD modified = (editor && editor->IsDirty() == S_OK) || c.doc.isModified() ? 1 : 0;
    std::memcpy(c.data, &modified, sizeof modified);
    return S_OK;
}

HRESULT KXClientServices::getCoreRecord(Call& c)
{
    const int expected = coreRecordSize(c.key);
    KXDocCore* core = c.doc.core();
    if (c.size != expected || !core)
        return E_FAIL;
    // The record's strings pass to the caller with it.
    KXRecordArea record{};
    // The core writes into a whole record area, and just the expected bytes go on to the caller,
    // whose record may be shorter. A failed read leaves the caller's record as it was.
    if (FAILED(core->requestGet(&c.key, c.path, record.bytes)))
        return E_FAIL;
    std::memcpy(c.data, record.bytes, std::size_t(expected));
    return S_OK;
}

HRESULT KXClientServices::getPreference(Call& c)
{
    PreferenceData* store = c.doc.preferenceData();
    if (c.size != int(kxPrefRecordSize) || !store)
        return E_FAIL;
    // The caller names the preference by the kind at the start of its record.
    const QString kind = guidToString(static_cast<const tagKXPREFERENCE*>(c.data)->kind);
    // The record is both input and output: its kind must be filled in before the call, as the
    // document's armTimer does when it reads the automatic-save preferences.
    return store->Get(&c.key, kind, c.data);
}

HRESULT KXClientServices::getPreferences(Call& c)
{
    PreferenceData* store = c.doc.preferenceData();
    // A list is asked for with the size of a single preference's record, the same size
    // setPreference demands when one is written.
    if (c.size != int(kxPrefRecordSize) || !store)
        return E_FAIL;
    return store->GetList(&c.key, QString(), c.data);
}

HRESULT KXClientServices::getClock(Call& c)
{
    CClockSetup* clock = c.doc.clockSetup();
    if (c.size != int(kxClockRecordSize) || !clock)
        return E_FAIL;
    KXRecordArea record{};
    if (FAILED(clock->getClock(reinterpret_cast<tagKXCLOCK*>(record.bytes))))
        return E_FAIL;
    // Reached after a successful read, so a failing clock never leaves the caller with a
    // half-filled record.
    std::memcpy(c.data, record.bytes, sizeof(tagKXCLOCK));
    return S_OK;
}

// ---- writes ------------------------------------------------------------------------------------

HRESULT KXClientServices::setNextGlobalLink(Call& c)
{
    if (!c.data)
        return E_FAIL;
    m_nextGlobalLink.store(firstLong(c.data));
    return S_OK;
}

HRESULT KXClientServices::setProject(Call& c)
{
    if (c.size != int(kxStrRecordSize) || !c.data)
        return E_FAIL;
    const bool opening = c.key == DocGuid::OpenProject || c.key == DocGuid::OpenProjectAsItIs;
    // A save's file work lets the event loop run; a save or an open asked
    // meanwhile (a project handed over by another start, say) would change
    // what it writes, and is refused with the project as it is.
    if (BackgroundFileWork::running()) {
        qCWarning(lcDoc) << "a project request came while a save runs and is refused";
        // A refused save or recovery copy just fails and leaves the texts of the last open alone.
        // A refused open replaces them, so that a client reading OpenFailure next learns the
        // reason.
        if (!opening)
            return E_FAIL;
        m_openFailure = QStringLiteral("The project is being saved; try again when the save has ended.");
        m_openNotice.clear();
        return DocResult::OpenRefused;
    }
    // The store lives for this one request, which is why its failure and notice texts are copied
    // into members before it goes.
    ProjectStore store(c.doc);
    const auto* input = static_cast<const tagKXSTR*>(c.data);
    if (c.key == DocGuid::SaveProject || c.key == DocGuid::SaveRecoveryCopy) {
        const HRESULT hr = c.key == DocGuid::SaveProject ? store.requestSave(input) : store.requestRecoveryCopy(input);
        // Called whatever the save returned, so a failed save gets here as well; one refused above
        // does not.
        m_postObj->writeHeld();
        return hr;
    }
    // Adopting a recovered project reports S_OK in any case and does not touch the failure and
    // notice texts.
    if (c.key == DocGuid::RecoveredProject) {
        store.adoptRecoveredProject(wideToString(input->str));
        return S_OK;
    }
    const HRESULT hr = store.requestOpen(input, c.key == DocGuid::OpenProjectAsItIs);
    // Both texts are taken over whatever the result, so nothing from an earlier open or refusal is
    // left to be read as this one's.
    m_openFailure = store.openFailure();
    m_openNotice = store.openNotice();
    return hr;
}

HRESULT KXClientServices::setCoreRecord(Call& c)
{
    // The size has to be checked first, because setAsEventList copies that many bytes into a fixed
    // record area.
    return c.size == coreRecordSize(c.key) ? setAsEventList(c.key, c.path, c.size, c.data) : E_FAIL;
}

HRESULT KXClientServices::setClock(Call& c)
{
    CClockSetup* clock = c.doc.clockSetup();
    if (c.size != int(kxClockRecordSize) || !c.data || !clock)
        return E_FAIL;
    tagKXCLOCK record{};
    // The clock setup works on an aligned copy, while the sinks get the caller's own bytes.
    std::memcpy(&record, c.data, sizeof record);
    const HRESULT hr = clock->setClock(&record);
    // Every successful set is announced, also one that changed nothing.
    if (SUCCEEDED(hr))
        c.doc.broadcast(DocGuid::Clock, c.path, c.size, c.data);
    return hr;
}

// ---- notifications -----------------------------------------------------------------------------

HRESULT KXClientServices::notifyDeviceStatus(Call& c)
{
    // The status is written through the event list; a key without a notify handler would instead
    // go straight to the sinks.
    return isOneWord(c) ? setAsEventList(c.key, c.path, c.size, c.data) : E_FAIL;
}

HRESULT KXClientServices::notifyAmpValue(Call& c)
{
    if (!isOneWord(c))
        return E_FAIL;
    // The value is written first, so a write that fails announces no cleared scene state.
    const HRESULT hr = setAsEventList(c.key, c.path, c.size, c.data);
    if (FAILED(hr))
        return hr;
    DocPath amplifier(pathHead(2, DocPath::text(c.path)));
    // This goes out under the head of the path that pathHead cuts off, not the caller's full path,
    // and carries the same one-word record.
    c.doc.broadcast(DocGuid::SceneStateCleared, amplifier.record(), c.size, c.data);
    return hr;
}

HRESULT KXClientServices::setPreference(Call& c)
{
    PreferenceData* store = c.doc.preferenceData();
    if (c.size != int(kxPrefRecordSize) || !c.data || !store)
        return E_FAIL;
    const GUID& key = c.key;
    void* data = c.data;
    // The store names the notification to send by filling this in. If it is still GUID_NULL after
    // a successful write, nothing is broadcast.
    GUID change = GUID_NULL;
    HRESULT hr = E_FAIL;
    // A list's notification carries the 32-byte record size like a single
    // one's; its list record is shorter, so the sinks get it in a whole
    // record area rather than read past the caller's.
    KXRecordArea announced{};
    if (isOneOf(key, {DocGuid::AppPreferences, DocGuid::EditorPreferences, DocGuid::MeterPreferences})) {
        hr = store->setList(&key, static_cast<const tagKXPREFERENCES*>(data), &change);
        std::memcpy(announced.bytes, data, sizeof(tagKXPREFERENCES));
    } else {
        const QString kind = guidToString(static_cast<const tagKXPREFERENCE*>(data)->kind);
        hr = store->Set(&key, kind, data, &change);
        // The announced record is copied after the store's call, from the caller's record and not
        // from the store.
        std::memcpy(announced.bytes, data, sizeof(tagKXPREFERENCE));
    }
    // Sinks are told the single record's size for a list too; the announced area is zeroed and
    // large enough, so the bytes after a list are zero.
    if (SUCCEEDED(hr) && change != GUID_NULL)
        c.doc.broadcast(change, c.path, int(kxPrefRecordSize), announced.bytes);
    return hr;
}

HRESULT KXClientServices::setAsEventList(const GUID& key, tagKXSTR* path, int size, const void* data)
{
    // The event list reads a whole record area; the caller's record is only
    // `size` bytes long.
    KXEventList* list = eventList();
    if (!list || !data)
        return E_FAIL;
    KXRecordArea record{};
    // Trusts size to fit the record area: the three callers compare it with a fixed record size
    // beforehand, and a new caller must do the same. The rest of the area stays zero.
    std::memcpy(record.bytes, data, std::size_t(size));
    return list->Set(&key, path, record.bytes);
}

HRESULT KXClientServices::PostReceived(const GUID* type, tagKXSTR* path, int size, void* data)
{
    if (!document() || !type)
        return E_FAIL;
    // Without an application the toolkit drops sent events: the record would be
    // lost while the caller is told it arrived.
    if (!QCoreApplication::instance()) {
        qCWarning(lcDoc) << "received data dropped: there is no application object";
        return E_FAIL;
    }
    KXRxEvent event(*type, path, size, data);
    // sendEvent delivers before it returns, so the event can live on the stack and the caller's
    // path and data need to last no longer than this call. S_OK means that the event was sent, not
    // that the record was accepted.
    QCoreApplication::sendEvent(m_postObj.get(), &event);
    return S_OK;
}
